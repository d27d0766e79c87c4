/*
 * Shows one fixed purchase report in a window. The global report name is looked up in the
 * catalogue for a key, the key picks a builder, and the builder fills the grid. The constructor
 * only lays the window out and reads the settings, so the grid holds no report until formrefresh
 * has run. While a build runs, building_ turns away a second refresh, the buttons and closing.
 */
#include "reports/purchase/purchase_report.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "reports/fixed/fixed_report_common.h"
#include "reports/purchase/purchase_report_blocks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

namespace {

constexpr int kPurchaseReportHelp = 309011;

} // namespace

frmPFixedReport::frmPFixedReport(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmPFixedReport"));
    lblHead = MakeReportHead(this);
    vsResult = new FlexGrid(this);
    vsResult->setObjectName(QStringLiteral("vsResult"));
    vsResult->SetEditable(false);
    PlaceGrid();

    InitForm(QStringLiteral("Purchase"), gMenuKey, QStringLiteral("打印帮助"), this, QStringLiteral("报表内容"));
    SetFormHelpContextID(this, kPurchaseReportHelp);
    try {
        ReadSettingsAndReportID();
    } catch (const DbError&) {
        // Loading builds nothing and tells nothing; formrefresh reports.
    }
    ShowName();
    geom::Resize(this, 9010, 7470);
    LayoutFrame();
    PlaceGrid();
}

frmPFixedReport::~frmPFixedReport() = default;

// Set before and after the resize in the constructor and again after a refresh, so the grid ends
// at this place whatever those steps did to it.
void frmPFixedReport::PlaceGrid() { geom::SetGeometry(vsResult, 100, 1250, 8715, 5535); }

void frmPFixedReport::ReadSettingsAndReportID() {
    intQuantityPrecision = GetSysValue(QStringLiteral("QuantityPrecision")).toInt();
    intPricePrecision = GetSysValue(QStringLiteral("PricePrecison")).toInt();
    // The fixed report row (Type 0), whatever layout type the report centre
    // last set; a name without a row keeps the key the window has.
    const QString id = CatalogueReportID(*gConn, gReportName);
    if (!id.isNull()) strReportID = id;
}

void frmPFixedReport::ShowName() {
    vsResult->SetSelectionMode(1);
    vsResult->SetAllowUserResizing(1);
    setWindowTitle(gReportName);
    lblHead->setText(gReportName);
}

void frmPFixedReport::formrefresh() {
    if (building_) return;
    building_ = true;
    // Taken before ReadSettingsAndReportID and ShowName overwrite them, because a refusal is known
    // only after both have run.
    const QString keptID = strReportID;
    const QString keptTitle = windowTitle();
    const QString keptHead = lblHead->text();
    QString failure;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ReadSettingsAndReportID();
        ShowName();
        BuildReport(strReportID);
    } catch (const DbError& e) {
        failure = ErrorNumberText(e);
    }
    // Stands after the try block so that it runs on success and on DbError alike, and before the
    // message box, which would otherwise show under the wait cursor.
    QApplication::restoreOverrideCursor();
    PlaceGrid();
    building_ = false;
    if (!failure.isNull()) {
        // The grid was not touched; the window goes on showing the report it
        // showed, under its own name.
        strReportID = keptID;
        setWindowTitle(keptTitle);
        lblHead->setText(keptHead);
        ui::MsgBox(failure, int(ui::vbOKOnly) | int(ui::vbInformation), QStringLiteral("提示"));
    }
}

void frmPFixedReport::BuildReport(const QString& reportID) {
    PurchaseReportInput in;
    in.dateFrom = gReportDateFrom;
    in.dateTo = gReportDateTo;
    in.qtyDecimals = intQuantityPrecision;
    in.priceDecimals = intPricePrecision;
    BuildPurchaseReport(*gConn, vsResult, reportID, in);
}

void frmPFixedReport::kvbGroup_Click(int index) {
    if (building_) return;
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("打印")) {
        const QString id = strReportID.toLower();
        int mode = 0;
        // ppp1 and ppp2 print in mode 1, ppp3 to ppp13 in mode 2; another key leaves mode 0 and
        // nothing is printed. The comparison uses the lowercased key, while PrintGrid gets the key
        // as stored.
        for (int k = 1; k <= 13; ++k)
            if (id == QStringLiteral("ppp%1").arg(k)) mode = k <= 2 ? 1 : 2;
        if (mode == 0) return;
        PrintGrid(strReportID, QStringLiteral("Purchase"), mode, vsResult);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmPFixedReport::closeEvent(QCloseEvent* event) {
    if (building_) {
        // Refused so the window stays open until the build that is writing to its grid has
        // returned.
        event->ignore();
        return;
    }
    WorkWindow::closeEvent(event);
}
