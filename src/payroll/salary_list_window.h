#pragma once
// frmHSalaryList "工资列表": a month's salary, one row per employee and one
// column per salary item of the sheet, limited to an employee type or one
// item, ordered by employee or by department. It only reads.
#include "common/kit/work_window.h"

class FlexGrid;
class QCheckBox;
class QLabel;
class QRadioButton;
class SalaryMonthPair;
class kvText;

class frmHSalaryList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHSalaryList(QWidget* parent = nullptr);
    ~frmHSalaryList() override;

    SalaryMonthPair* month = nullptr;
    kvText* kvtEmpType = nullptr;
    kvText* kvtSalaryItem = nullptr;
    QRadioButton* OptEmpID = nullptr;
    QRadioButton* optDeptID = nullptr;
    QCheckBox* ChkShowTotal = nullptr;
    QLabel* LblEmpNumber = nullptr;
    FlexGrid* vsFGSalary = nullptr;

    void kvbGroup_Click(int index) override;
    void SalaryColumnsBuild();
    void SalaryRowsLoad();
    void SalaryValuesLoad();
    void Query();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void EmpTypeLeft();
    void EmpTypePick();
    void ItemLeft();
    void ItemPick();
    void OrderChanged();
};
