#pragma once
// frmIInList "入库单查询执行": every stock-in movement of the book, whichever
// document wrote it, narrowed by a date range and by a warehouse or an in-type
// name; the count and the sum of the listed documents; a double-click opens
// the document in the stock-in slip window and closes the list.
#include "common/kit/work_window.h"
#include "inventory/slips/slip_parts.h"

#include <QVector>

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmIInList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIInList(QWidget* parent = nullptr);
    ~frmIInList() override;

    QRadioButton* optDateRange = nullptr;
    QRadioButton* optAllDate = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* optStore = nullptr;
    QRadioButton* optKind = nullptr;
    // 0 in-type name, 1 warehouse name, 2 first date, 3 last date.
    QVector<kvText*> kvtItem;
    QLabel* lblTitle = nullptr;
    QLabel* lblH = nullptr;
    QLabel* lblH_1 = nullptr;
    FlexGrid* vsorder = nullptr;
    QLabel* lblNumber = nullptr;
    QLabel* lblSum = nullptr;

    void kvbGroup_Click(int index) override;
    void RefreshInList();
    // Opens the document of the grid's current row.
    void OpenCurrent();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void DateChosen(bool range);
    void ContentChosen(int which);
    void ItemValidate(int index);
    void PickItem(int index);

    slipparts::ListForm filter_;
};
