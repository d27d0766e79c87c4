#pragma once
// frmAJournal "日记账": for one last-level account of the current year and a
// range of its periods, every audited line in date order with the running
// balance, day, period and year totals, and on request the counter lines of
// each voucher. A double-click opens the line's voucher read-only and closes
// the journal.
#include "accounting/ledgers/ledger_frame.h"

class QLabel;

class frmAJournal : public LedgerWindow {
    Q_OBJECT
public:
    explicit frmAJournal(QWidget* parent = nullptr);

    kvText* kvtJType = nullptr;
    QLabel* LblCDest = nullptr;
    QLabel* LblDC = nullptr;
    QVector<kvText*> kvTPeriod; // (0) first, (1) last period
    QCheckBox* ChkNotPost = nullptr;
    QCheckBox* ChkWhiplash = nullptr;
    FlexGrid* vsF1 = nullptr;
    int DefaultPeriod = 0;

    void BuildJournal(const QString& accID);
    void SetupJournalGrid();
    // The double-click on the grid.
    void OpenVoucher();
    QString AccountSide() const;

    // The account picker and the account check of the account box.
    void PickAccount();
    void CheckAccount();

protected:
    void RunQuery() override;
    void PrintLedger() override;

private:
    void PickPeriod(int index);
    void CheckPeriod(int index);
    void SetAccount(const QString& code, const QString& name, const QString& side);
};
