/*
 * Drives the window of one fixed sales report, from the name in gReportName to a filled and
 * printable grid. The constructor looks up the report ID and sets the captions but leaves the grid
 * unfilled; formrefresh repeats the lookup, then has SalesReportBlock describe the report and
 * RunReportBlock put it into the grid. While that runs, building_ turns away a second refresh,
 * button clicks and closing.
 */
#include "reports/fixed/sales_report.h"

#include "common/book_settings.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "reports/fixed/fixed_report_common.h"
#include "reports/fixed/sales_report_blocks.h"

#include <QCloseEvent>
#include <QLabel>

frmSReport::frmSReport(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSReport"));
    lblHead = MakeReportHead(this);
    vsFResult = new FlexGrid(this);
    vsFResult->setObjectName(QStringLiteral("vsFResult"));
    vsFResult->SetEditable(false);
    geom::SetGeometry(vsFResult, 100, 1250, 8715, 5535);

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印帮助"), this, QStringLiteral("报表内容"));
    SetFormHelpContextID(this, kSalesReportHelp);
    try {
        QString id;
        if (ReadSettingsAndID(&id)) {
            strReportID = id;
            setWindowTitle(gReportName);
            lblHead->setText(gReportName);
        }
    } catch (const DbError&) {
        // Loading alone builds nothing and tells nothing; formrefresh reports.
    }
    geom::Resize(this, 9010, 7470);
    LayoutFrame();
    geom::SetGeometry(vsFResult, 100, 1250, 8715, 5535);
}

frmSReport::~frmSReport() = default;

// The precisions go straight into the members, but the ID goes back through the pointer, so
// strReportID keeps its old value until the caller accepts the new one.
bool frmSReport::ReadSettingsAndID(QString* reportID) {
    intQtyPrecision = GetSysValue(QStringLiteral("QuantityPrecision")).toInt();
    intPricePrecision = GetSysValue(QStringLiteral("PricePrecison")).toInt();
    *reportID = CatalogueReportID(*gConn, gReportName);
    // Null means the catalogue has no such name. An empty ID that is not null passes here and is
    // turned down later by SalesReportBlock.
    return !reportID->isNull();
}

void frmSReport::formrefresh() {
    if (building_) return;
    building_ = true;
    try {
        QString id;
        if (!ReadSettingsAndID(&id)) {
            ui::MsgBox(QStringLiteral("报表目录中没有“%1”。").arg(gReportName), ui::vbOKOnly | ui::vbInformation,
                       QStringLiteral("提示"));
        } else {
            strReportID = id;
            setWindowTitle(gReportName);
            lblHead->setText(gReportName);
            if (!gReportName.isEmpty()) BuildSalesReport(strReportID);
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description, ui::vbOKOnly | ui::vbInformation, QStringLiteral("提示"));
    }
    geom::SetGeometry(vsFResult, 100, 1250, 8715, 5535);
    building_ = false;
}

void frmSReport::BuildSalesReport(const QString& reportID) {
    SalesReportInput in;
    in.dateFrom = gReportDateFrom;
    in.dateTo = gReportDateTo;
    in.qtyDecimals = intQtyPrecision;
    in.priceDecimals = intPricePrecision;
    ReportBlock block;
    if (!SalesReportBlock(reportID, in, &block)) return; // any other ID leaves the grid as it was
    RunReportBlock(*gConn, vsFResult, block);
}

void frmSReport::kvbGroup_Click(int index) {
    if (building_) return;
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("打印")) {
        const QString id = strReportID.toUpper();
        bool known = false;
        // Compares in upper case, so "sss3" counts as SSS3. An empty strReportID, as after a
        // failed lookup in the constructor, matches nothing and the click ends without printing.
        for (int k = 1; k <= 17; ++k) known = known || id == QStringLiteral("SSS%1").arg(k);
        if (!known) return;
        PrintGrid(strReportID, QStringLiteral("Sale"), id == QStringLiteral("SSS1") ? 1 : 2, vsFResult);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmSReport::closeEvent(QCloseEvent* event) {
    // The build still uses this window and its grid, so the close is refused, not postponed; the
    // user has to close again afterwards.
    if (building_) {
        event->ignore();
        return;
    }
    WorkWindow::closeEvent(event);
}
