#pragma once
// frmIFixreport "库存固定报表": the fixed inventory reports, each opened in its
// own inventory report window (frmIReport), with a warehouse and an item as
// further filters. Each filter box shows a name and keeps the code in its
// tag; an empty tag means all.
#include "reports/choosers/report_chooser.h"

class frmIFixreport : public ReportChooser {
    Q_OBJECT
public:
    explicit frmIFixreport(QWidget* parent = nullptr);

    QGroupBox* Frame2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    kvText* kvtWareHouse = nullptr;
    kvText* kvtItem = nullptr;
    // The key of the report in the current row; empty when none.
    QString strReportID;

    // Leaving a filter box: the text is resolved to an active warehouse (or
    // an item) by name or code, or the box is emptied, which means all.
    void WareHouseValidate();
    void ItemValidate();

protected:
    void HandOverFilters() override;
    void ReportChosen(const QString& reportID) override;
    void EndDateLeft() override;

private:
    void PickWareHouse();
    void PickItem();
    void SetPicked(kvText* box, const QString& code, const QString& name);
};
