#pragma once
// frmABookGL "总分类账": for a range of periods, accounts and levels, each
// account's opening balance and its period and year totals as the account
// rows hold them after posting. "明细" opens the detail ledger on the
// account of the selected opening row.
#include "accounting/ledgers/ledger_frame.h"

class QLabel;

class frmABookGL : public LedgerWindow {
    Q_OBJECT
public:
    explicit frmABookGL(QWidget* parent = nullptr);

    kvText* kvtFromPeriod = nullptr;
    kvText* kvtToPeriod = nullptr;
    QLineEdit* txtCount = nullptr;
    QCheckBox* ChkNotBuy = nullptr;
    kvText* kvtFromAccID = nullptr;
    kvText* kvtToAccID = nullptr;
    FlexGrid* vsFGBookGL = nullptr;
    int LastFromPeriod = 0;
    int LastToPeriod = 0;

    void RefreshGeneralLedger();
    void LevelCheck();
    // "明细": the detail ledger of the selected opening row's account.
    void ShowDetail();
    // The account side kept with a grid row ("" for a row that is no opening row).
    QString RowSide(int row) const { return sides_.value(row); }

    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;

protected:
    void RunQuery() override { RefreshGeneralLedger(); }
    void PrintLedger() override;

private:
    void PickAccount(kvText* box);
    void CheckAccount(kvText* box);
    void SetUpGrid();
    QStringList sides_;
};
