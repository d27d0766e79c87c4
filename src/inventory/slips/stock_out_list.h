#pragma once
// frmIOutList "出库明细": the stock-out movements of the book whose warehouse
// and out-type are known, narrowed by a date range and by a warehouse or an
// out-type name; the count and the sum; a double-click opens the document in
// the stock-out slip window and closes the list.
#include "common/kit/work_window.h"
#include "inventory/slips/slip_parts.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmIOutList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIOutList(QWidget* parent = nullptr);
    ~frmIOutList() override;

    QRadioButton* optDateRange = nullptr;
    QRadioButton* optAllDate = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* optStore = nullptr;
    QRadioButton* optKind = nullptr;
    kvText* kvtStock = nullptr;
    kvText* kvtType = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblTo = nullptr;
    QLabel* lblTo_1 = nullptr;
    FlexGrid* vsFlgList = nullptr;
    QLabel* lblNumber = nullptr;
    QLabel* lblSum = nullptr;

    void kvbGroup_Click(int index) override;
    void RefreshOutList();
    void OpenCurrent();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void DateChosen(bool range);
    void ContentChosen(int which);

    slipparts::ListForm filter_;
};
