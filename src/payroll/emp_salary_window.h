#pragma once
// frmHEmpSalary "单一员工工资确定": the standing amounts of one employee, one
// row per salary item entered each month. Its opener writes the code into
// kvtEmpID and calls DataRead.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

#include <QStringList>

class FlexGrid;
class QLabel;
class kvText;

class frmHEmpSalary : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHEmpSalary(QWidget* parent = nullptr);

    kvText* kvtEmpID = nullptr;
    QLabel* lblempname = nullptr;
    FlexGrid* vsF1 = nullptr;

    void kvbGroup_Click(int index) override;

    void DataRead();
    void EmpItemGridSetup();
    // True when saved.
    bool EmpAffirmSave();
    bool SaveFromToolbar();
    void EmpAffirmDelete();
    void EmpAffirmClear();

    bool IsEditing() const { return blnEditing; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    // Enter and Tab in the grid go from one item's amount to the next, and on
    // past the last item to the employee box.
    void Form_KeyDown(int& keyCode, int& shift) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void EnterAmountCell();
    void EmpIDValidate();
    void PickEmployee();
    void ShowEmployeeName();

    bool blnEditing = false;
    LoadedRows loaded_; // the stored amounts the grid shows, as loaded
    QString readCode_;  // the employee whose amounts the grid shows
    QStringList shown_; // the amount of each data row as it was loaded, to tell the cells the user changed
};
