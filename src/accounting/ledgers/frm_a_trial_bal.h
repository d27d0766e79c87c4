#pragma once
// frmATrialBal "试算平衡表": the first-level accounts of one period with
// subtotals per run of one account type and the grand total, the balance
// test of the closing balances, and under it the trial profit with the
// trial income tax.
#include "accounting/ledgers/ledger_frame.h"

class QLabel;

class frmATrialBal : public LedgerWindow {
    Q_OBJECT
public:
    explicit frmATrialBal(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    kvText* kvTPeriod = nullptr;
    QCheckBox* ChkNotPost = nullptr;
    QLabel* LblResult = nullptr;
    FlexGrid* vsFG = nullptr;
    FlexGrid* vsFGTotal = nullptr;
    int LastPeriod = 0;
    // The company's income tax rate, a fraction as text, read once at load.
    QString IncomeTaxRate = QStringLiteral("0");

    void BuildTrialBalance();
    void BuildTrialBalanceHeader();
    bool IsTrialBalanced() const;
    void LoadIncomeTaxRate();
    void BuildTrialProfitLayout();
    void BuildTrialProfit();

protected:
    void RunQuery() override { BuildTrialBalance(); }
    void PrintLedger() override;

private:
    LedgerRows rows_;
};
