#pragma once
// frmHSalaryVerify "员工工资确认": the standing amounts of many employees at
// once, one row per employee (all, or those of one leaf department) and one
// column per salary item entered each month. A double click opens the
// single-employee window on the row's employee.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

#include <QStringList>

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmHSalaryVerify : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHSalaryVerify(QWidget* parent = nullptr);

    QRadioButton* OptFreeItem = nullptr;
    QRadioButton* OptDept = nullptr;
    kvText* kvTDept = nullptr;
    QLabel* LblDept = nullptr;
    FlexGrid* vsFGSalary = nullptr;

    void kvbGroup_Click(int index) override;

    void VerifyGridSetup();
    void VerifyEmployeesLoad();
    void VerifyAmountsLoad();
    // True when saved.
    bool VerifySave();
    bool SaveFromToolbar();
    void VerifyDelete();
    // The double click: the row's employee in frmHEmpSalary, then this window closes.
    void OpenEmployee();

    bool IsEditing() const { return blnEditing; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ScopeAll();
    void ScopeDept();
    void PickDept();
    void DeptValidate();
    void ClearDataCells();
    // Lists the employees of the filter and reads their amounts; with none
    // listed the window browses, and the amounts are read only when asked.
    void ListEmployees(bool amountsWhenNone);
    void CellEntered();
    void CellLeft();

    bool blnEditing = false;
    LoadedRows loaded_; // the stored amounts shown, as loaded or last saved here
    // The department whose employees the grid lists (empty: none, or every
    // employee): the box left or saved from naming it again lists nothing
    // anew, so the amounts typed stay.
    QString listedDept_;
};
