#pragma once
// frmACustomReport "自定义报表": the custom reports by name, the description
// of the current one, the period to compute for, and opening, creating and
// deleting reports. frmANewCustomReport "新建自定义报表" names a new report.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QLineEdit;

class frmACustomReport : public WorkWindow {
    Q_OBJECT
public:
    explicit frmACustomReport(QWidget* parent = nullptr);
    ~frmACustomReport() override;

    FlexGrid* vsF = nullptr;
    QLineEdit* txtPeriod = nullptr;
    QLabel* lblDescription = nullptr;

    void kvbGroup_Click(int index) override;
    void CustomReportListLoad();
    // Opens the report of the current row in the sheet, modally.
    void OpenCurrentReport();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_KeyPress(int& keyAscii) override;
    void ShowDescription();
    void ClampPeriod();
};

class frmANewCustomReport : public WorkDialog {
    Q_OBJECT
public:
    explicit frmANewCustomReport(QWidget* parent = nullptr);
    ~frmANewCustomReport() override;

    QLineEdit* txtReportName = nullptr;
    QLineEdit* txtDescription = nullptr;

    void kvbGroup_Click(int index) override;
    bool SaveReport();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
};
