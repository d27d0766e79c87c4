#pragma once
// frmSReport: one fixed sales report of the catalogue, chosen by the name in
// gReportName, built for gReportDateFrom..gReportDateTo into a read-only grid
// and printed. The report centre uses the default instance; the chooser one
// instance per report name, found by class and caption.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;

class frmSReport : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSReport(QWidget* parent = nullptr);
    ~frmSReport() override;

    QLabel* lblHead = nullptr;
    FlexGrid* vsFResult = nullptr;
    QString strReportID;
    int intQtyPrecision = 0;
    int intPricePrecision = 0;

    // Rereads the precisions and the catalogue row of gReportName and
    // rebuilds the report. A name the catalogue lacks or a statement the book
    // refuses is told in a message titled "提示"; the window, its caption and
    // its grid then stay as they were.
    Q_INVOKABLE void formrefresh();
    Q_INVOKABLE void kvbGroup_Click(int index) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool ReadSettingsAndID(QString* reportID);
    void BuildSalesReport(const QString& reportID);
    bool building_ = false;
};
