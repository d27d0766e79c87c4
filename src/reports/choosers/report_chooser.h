#pragma once
// The report chooser every business area shares: a list of the area's fixed
// reports, the description of the current one, a date range, and opening the
// chosen report in the area's report window, one window per report name
// (found again by its class and caption, refreshed and raised).
//
// frmPreport, frmSfixreport and frmIFixreport are this window with the
// area's traits; the inventory chooser adds its warehouse and item filters.
#include "common/kit/work_window.h"
#include "reports/choosers/chooser_catalogue.h"

class FlexGrid;
class QGroupBox;
class QLabel;
class kvText;

class ReportChooser : public WorkWindow {
    Q_OBJECT
public:
    ~ReportChooser() override;

    QLabel* Label1 = nullptr;
    FlexGrid* vsReport = nullptr;
    QLabel* lblDescription = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblfdate = nullptr;
    QLabel* lbledate = nullptr;
    kvText* kvtStartdate = nullptr;
    kvText* kvtEnddate = nullptr;

    ChooserArea Area() const { return area_; }
    // The class name of the area's report window.
    QString ReportWindowClass() const;

    // Fills the list from the catalogue and shows the first report's
    // description; an area without fixed reports leaves it empty.
    void FillReportList();
    // The description of the report in the current row (empty for an empty
    // row or a name the catalogue no longer holds).
    void ShowDescription();
    // Hands the report of the current row, the dates (and the inventory
    // filters) over and has the report window rebuild it: the window of that
    // report when one is open, else a new one. An empty row does nothing.
    void OpenChosenReport();

protected:
    ReportChooser(ChooserArea area, QWidget* parent);
    // The load: InitForm, size, dates, catalogue upkeep, list. A derived
    // chooser makes its own controls first, so the window's style reaches
    // them, and names the last of its conditions (default: the end date):
    // the list comes after it in the Enter order.
    void Load(QWidget* lastCondition = nullptr);

    void Form_KeyPress(int& keyAscii) override;

    // Inventory: the warehouse and item codes join the hand-over.
    virtual void HandOverFilters() {}
    // Inventory: the report key of the current row sets the filter frames.
    virtual void ReportChosen(const QString& reportID) { Q_UNUSED(reportID) }
    // What the end date box does when it is left, after its validation.
    virtual void EndDateLeft() {}

private:
    void PickDate(kvText* box);

    const ChooserArea area_;
    bool loading_ = false;
};
