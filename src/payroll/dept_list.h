#pragma once
// frmHDeptList "部门一览表": every department or a chosen one (with those
// below it), flat or as an outline, optionally with the employees of each.
// A double-click opens the department card on the row's department.
#include "common/kit/work_window.h"

class FlexGrid;
class QCheckBox;
class QLabel;
class QRadioButton;
class kvText;

class frmHDeptList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHDeptList(QWidget* parent = nullptr);

    QRadioButton* OptAll = nullptr;
    QRadioButton* optCHooseDept = nullptr;
    kvText* kvtDeptID = nullptr;
    QLabel* lblDeptName = nullptr;
    QLabel* lblSuperDept = nullptr;
    QRadioButton* OptDept = nullptr;
    QRadioButton* optDeptEmp = nullptr;
    QCheckBox* ChkAllLevel = nullptr;
    FlexGrid* vsFGDept = nullptr;
    QLabel* lblTotal = nullptr;

    void kvbGroup_Click(int index) override;
    void DeptListQuery();
    // The double-click on the current row.
    void OpenCard();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void PickDept();
    void ValidateDept();
};
