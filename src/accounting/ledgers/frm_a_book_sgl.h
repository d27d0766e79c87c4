#pragma once
// frmABookSGL "分类明细账": for one account and a range of periods, each
// period's opening balance, the audited lines of the account and its
// sub-accounts with the running balance, the period total and the year to
// date. "明细" opens the voucher of the selected line read-only.
#include "accounting/ledgers/ledger_frame.h"

class QLabel;

class frmABookSGL : public LedgerWindow {
    Q_OBJECT
public:
    explicit frmABookSGL(QWidget* parent = nullptr);

    kvText* kvtFromPeriod = nullptr;
    kvText* kvtToPeriod = nullptr;
    kvText* kvtAccID = nullptr;
    QLabel* lblAccName = nullptr;
    QLabel* LblDC = nullptr;
    QCheckBox* ChkNotPost = nullptr;
    FlexGrid* vsF1 = nullptr;
    int LastFromPeriod = 0;
    int LastToPeriod = 0;

    // Shows the window on the account and range and builds the ledger; a
    // blank account, name or side, or a year or first period of 0, closes it.
    Q_INVOKABLE void pubShowMe(const QString& strValue, const QString& strName, const QString& strDC, int lngCurYear,
                               int lngCurPeriod, int lngToPeriod);
    void BuildDetailLedger();
    void SetupDetailGrid();
    // "明细": the voucher of the selected line.
    void ShowVoucher();
    // The account side ("借" or "贷"), kept in the direction label's tag.
    QString AccountSide() const;
    // The period a grid row's voucher line was read from (0 for other rows).
    int RowPeriod(int row) const { return periods_.value(row); }

    void kvbGroup_Click(int index) override;

protected:
    void RunQuery() override { BuildDetailLedger(); }
    void PrintLedger() override;

private:
    void SetAccount(const QString& code, const QString& name, const QString& side);
    void PickAccount();
    void CheckAccount();
    QVector<int> periods_;
};
