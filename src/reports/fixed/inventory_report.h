#pragma once
// frmIReport: one fixed inventory report of the catalogue, chosen by the name
// in gReportName, built for the date range (and, for the stock movement
// detail and summary, a warehouse and an item) into a read-only grid and
// printed. The report centre uses the default instance; the chooser one
// instance per report name, found by class and caption.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;

class frmIReport : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIReport(QWidget* parent = nullptr);
    ~frmIReport() override;

    QLabel* LblCaption = nullptr;
    FlexGrid* vshouse = nullptr;
    QString strDateFrom;
    QString strDateTo;
    QString strReportID; // as stored; empty when the catalogue has no row of the name
    int intQtyPrecision = 0;
    int intPricePrecision = 0;

    // Rereads precisions, dates, the catalogue row of gReportName and
    // rebuilds the report. A failed build is told with its description and
    // "数据装载过程中被中止"; the window stays.
    Q_INVOKABLE void formrefresh();
    Q_INVOKABLE void kvbGroup_Click(int index) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadHandOver();
    void BuildInventoryReport();
    bool building_ = false;
};
