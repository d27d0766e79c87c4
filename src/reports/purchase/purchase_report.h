#pragma once
// frmPFixedReport: one fixed purchase report of the catalogue, chosen by the
// name in gReportName, built for gReportDateFrom..gReportDateTo (dates of the
// purchase orders) into a read-only grid and printed. The report centre uses
// the default instance; the purchase chooser one instance per report name,
// found again by class and caption.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;

class frmPFixedReport : public WorkWindow {
    Q_OBJECT
public:
    explicit frmPFixedReport(QWidget* parent = nullptr);
    ~frmPFixedReport() override;

    QLabel* lblHead = nullptr;
    FlexGrid* vsResult = nullptr;
    QString strReportID; // the catalogue key of the report shown, as stored
    int intQuantityPrecision = 0;
    int intPricePrecision = 0;

    // Rereads the precisions and the catalogue row of gReportName (a name the
    // catalogue lacks keeps the report key) and rebuilds the report. A build
    // the book refuses is told once ("错误号: ..." titled "提示"); the window
    // then keeps its caption, heading and grid as they were.
    Q_INVOKABLE void formrefresh();
    Q_INVOKABLE void kvbGroup_Click(int index) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadSettingsAndReportID();
    void ShowName();
    void PlaceGrid();
    // Builds the report of the key (compared without regard to case); any
    // other key leaves the grid as it was.
    void BuildReport(const QString& reportID);
    bool building_ = false;
};
