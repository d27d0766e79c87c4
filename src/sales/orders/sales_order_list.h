#pragma once
// frmSOrderList "销售浏览": the sales orders and cash sales of the book by
// state and date, with their count, amount and receivable totals; a double
// click opens the document (an order in frmSOrder, a cash sale in
// frmSCashSale) and closes the list.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;
namespace partner {
class LeaveChecks;
}

class frmSOrderList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSOrderList(QWidget* parent = nullptr);
    ~frmSOrderList() override;

    void kvbGroup_Click(int index) override;
    void LoadOrderList();
    // The double click on the list.
    void OpenCurrentRow();

    QRadioButton* OptCond[5] = {};
    QRadioButton* optAllDate = nullptr;
    QRadioButton* optDateRange = nullptr;
    QLabel* LblDate = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblTotalAmount = nullptr;
    QLabel* lblReceivable = nullptr;

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void SetDateRange();
    void ShowDates(bool shown);

    partner::LeaveChecks* checks_ = nullptr;
};
