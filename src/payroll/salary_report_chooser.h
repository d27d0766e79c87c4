#pragma once
// frmHSalaryReport "工资报表": the list of the four salary reports, each
// report's options on its page, and running a report: the salary report
// window of that report name (one per name) builds it.
#include "common/kit/work_window.h"

class FlexGrid;
class QCheckBox;
class QRadioButton;
class QTabWidget;
class SalaryMonthPair;
class kvText;

class frmHSalaryReport : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHSalaryReport(QWidget* parent = nullptr);
    ~frmHSalaryReport() override;

    SalaryMonthPair* month = nullptr;
    FlexGrid* vsFGReport = nullptr;
    QTabWidget* vsITTerm = nullptr;
    kvText* kvTDept[2] = {nullptr, nullptr};
    kvText* kvtEmpType[2] = {nullptr, nullptr};
    QCheckBox* ChkEmp1 = nullptr;
    QCheckBox* ChkDept1 = nullptr;
    QCheckBox* ChkEmp2 = nullptr;
    QCheckBox* ChkDept2 = nullptr;
    QRadioButton* OptTotalEmpType = nullptr;
    QRadioButton* OptTotalDept = nullptr;
    QRadioButton* OptCountEmpType = nullptr;
    QRadioButton* OptCountDept = nullptr;

    // Runs the report of list row r (1 to 4); other rows do nothing.
    void RunReport(int row);

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void ShowPageOfRow();
    void DeptPick(int i);
    void DeptLeft(int i);
    void EmpTypePick(int i);
    void EmpTypeLeft(int i);
};
