#pragma once
// frmASalaryReport: one salary report of a year and month (pay slips, payout
// sheet, summary, statistics) in a read-only grid, titled with the report's
// name and printed as the grid shows it. It has no menu key: the report
// criteria window and the report centre call pubShowReport by name. One
// window is kept per report name (further instances of the window registry,
// found by class and caption).
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;

class frmASalaryReport : public WorkWindow {
    Q_OBJECT
public:
    explicit frmASalaryReport(QWidget* parent = nullptr);
    ~frmASalaryReport() override;

    QLabel* LblCaption = nullptr;
    FlexGrid* vsFGReport = nullptr;

    // Replaces the grid's content with the report; the caller shows the
    // window. strMode: the area key printing passes on; lngRepType: 0 "工资条",
    // 1 "工资发放表", 2 "工资汇总表", 3 "工资统计表"; strDeptID, strEmpType,
    // blnByEmp, blnByDept: the employees of kinds 0 and 1; strSumStyle: the
    // grouping of kinds 2 and 3, "部门" or "员工".
    Q_INVOKABLE void pubShowReport(const QString& strMode, const QString& strReportName, int lngRepType, int lngYear,
                                   int lngMonth, const QString& strDeptID, const QString& strEmpType, bool blnByEmp,
                                   bool blnByDept, const QString& strSumStyle);

    void kvbGroup_Click(int index) override;
    void PrintReport();

    int ReportKind() const { return lngRepType_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupReportWindow();

    QString strMode_;
    int lngRepType_ = -1;
    bool unloadLogged_ = false;
};
