#pragma once
// frmABankAccessList "现金银行明细": the cash and bank journal over audited
// slips, an opening row per account and period, its lines with the running
// balance, and the period and year totals. Read-only; a double-click on a
// line opens its slip.
#include "common/kit/work_window.h"

class FlexGrid;
class QRadioButton;
class kvText;

class frmABankAccessList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmABankAccessList(QWidget* parent = nullptr);
    ~frmABankAccessList() override;

    QRadioButton* optAllDate = nullptr;
    QRadioButton* optDateRange = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptOnly = nullptr;
    kvText* kvtCBName = nullptr;
    FlexGrid* vsFG = nullptr;

    void kvbGroup_Click(int index) override;
    void JournalLoad();
    void JournalGridFormat();

protected:
    void closeEvent(QCloseEvent* event) override;
    void Form_KeyPress(int& keyAscii) override;

private:
    void DateRangeChosen(bool range);
    void AccountChosen(bool one);
    void PickAccount();
    void AccountValidate();
    void OpenSlip();
};
