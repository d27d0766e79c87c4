#pragma once
// frmICheckList "盘点处理汇总表": per warehouse and item, today's stock and
// the processed surplus and shortage quantities of the count sheets dated in
// a range, for one warehouse or all. It only reads.
#include "common/kit/work_window.h"

class FlexGrid;
class QCheckBox;
class QLabel;
class kvText;

class frmICheckList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmICheckList(QWidget* parent = nullptr);
    ~frmICheckList() override;

    kvText* kvtDate[2] = {nullptr, nullptr};
    QCheckBox* chkAll = nullptr;
    kvText* kvthouse = nullptr;
    QLabel* lblWarehouse = nullptr;
    FlexGrid* vsquery = nullptr;

    void kvbGroup_Click(int index) override;
    void ShowCheckSummary();
    void kvtDate_Validate(int index);
    void kvthouse_Validate();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void PickHouse();

    int intQtyDecimals = 2;
};
