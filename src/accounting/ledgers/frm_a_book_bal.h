#pragma once
// frmABookBal "科目余额表": the balances of the chart for one year and
// period as the account rows hold them after posting, with the "合计" row
// over the first-level accounts.
#include "accounting/ledgers/ledger_frame.h"

class frmABookBal : public LedgerWindow {
    Q_OBJECT
public:
    explicit frmABookBal(QWidget* parent = nullptr);

    kvText* kvTPeriod = nullptr;
    QCheckBox* ChkNotBuy = nullptr;
    FlexGrid* vsFGBalance = nullptr;
    int LastPeriod = 0;

    void BuildBalanceHeader(bool reset);
    void QueryBalanceTable();

protected:
    void RunQuery() override { QueryBalanceTable(); }
    void PrintLedger() override;
};
