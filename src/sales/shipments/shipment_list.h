#pragma once
// frmSExecList "订单发货浏览": the audited sales orders that have been shipped,
// each as one row followed by its delivery note lines, chosen by the order's
// state and a range of ship dates; a double-click on a delivery line shows
// that note in the shipment window and closes the list.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmSExecList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSExecList(QWidget* parent = nullptr);
    ~frmSExecList() override;

    QRadioButton* optAllData = nullptr;
    QRadioButton* optIng = nullptr;
    QRadioButton* optEnd = nullptr;
    QRadioButton* optStop = nullptr;
    QRadioButton* optAllDate = nullptr;
    QRadioButton* optDateRange = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    QLabel* LblDate = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblInfo = nullptr;

    void kvbGroup_Click(int index) override;
    void RefreshList();
    void OpenCurrent();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void FormatListGrid();
    void DateChosen(bool range);
};
