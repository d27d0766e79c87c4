/*
 * Shows one inventory report in a grid and prints it. The constructor lays out the window and
 * reads the report globals; formrefresh reads them again and then fills the grid. The reading has
 * to come first, because it sets the ReportID, date texts and precisions that the build passes on.
 * While a build runs, building_ is set, and refresh, toolbar and close are turned away.
 */
#include "reports/fixed/inventory_report.h"

#include "common/book_settings.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "reports/fixed/fixed_report_common.h"
#include "reports/fixed/inventory_report_blocks.h"
#include "shell/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

namespace {

// An empty date stays empty, which the statements treat as no bound. 2024-03-05 becomes
// 2024年03月05日; the padding with zeros makes the order of the texts the order of the dates.
QString ReportDate(const QString& text) {
    if (text.isEmpty()) return QString();
    return rt::Format(text, QStringLiteral("yyyy年MM月dd日"));
}

} // namespace

frmIReport::frmIReport(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIReport"));
    LblCaption = MakeReportHead(this, QStringLiteral("LblCaption"));
    vshouse = new FlexGrid(this);
    vshouse->setObjectName(QStringLiteral("vshouse"));
    vshouse->SetEditable(false);

    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("打印帮助"), this, QStringLiteral("报表内容"));
    SetFormHelpContextID(this, kInventoryReportHelp);
    try {
        ReadHandOver();
    } catch (const DbError&) {
        // Loading alone builds nothing; formrefresh tells what fails.
    }
    geom::Resize(this, 9010, 7470);
    LayoutFrame();
    geom::SetGeometry(vshouse, 100, 1250, 8715, 5535);
}

frmIReport::~frmIReport() = default;

void frmIReport::ReadHandOver() {
    intQtyPrecision = GetSysValue(QStringLiteral("QuantityPrecision")).toInt();
    intPricePrecision = GetSysValue(QStringLiteral("PricePrecison")).toInt();
    strDateFrom = ReportDate(gReportDateFrom);
    strDateTo = ReportDate(gReportDateTo);
    LblCaption->setText(gReportName);
    strReportID = CatalogueReportID(*gConn, gReportName);
    // An empty ID matches no report: BuildInventoryBlock returns false for it and the print button
    // finds no mode.
    if (strReportID.isNull()) strReportID = QStringLiteral("");
    vshouse->SetSelectionMode(1);
    vshouse->SetAllowUserResizing(1);
    setWindowTitle(gReportName);
    SetGridFormat(vshouse, QString(), false);
}

void frmIReport::formrefresh() {
    if (building_) return;
    try {
        ReadHandOver();
    } catch (const DbError& e) {
        ui::MsgBox(e.description, ui::vbOKOnly | ui::vbInformation, QStringLiteral("提示"));
        return;
    }
    BuildInventoryReport();
    geom::SetGeometry(vshouse, 100, 1250, 8715, 5535);
}

void frmIReport::BuildInventoryReport() {
    building_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmPrompt::pubShowMe(QStringLiteral("正在检索数据......"), false, true, 0);
    InventoryReportInput in;
    in.reportName = gReportName;
    in.dateFrom = strDateFrom;
    in.dateTo = strDateTo;
    in.wareHouse = gReportWareHouse;
    in.item = gReportItem;
    in.qtyDecimals = intQtyPrecision;
    in.priceDecimals = intPricePrecision;
    // Stays null while nothing has failed. The handlers only note the text, so the prompt, the
    // wait cursor and building_ are put back before the message box waits for the user.
    QString failure;
    try {
        BuildInventoryBlock(*gConn, vshouse, strReportID, in);
    } catch (const DbError& e) {
        failure = e.description;
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    frmPrompt::pubShowMe(QString(), false, false, 0);
    QApplication::restoreOverrideCursor();
    building_ = false;
    if (!failure.isNull())
        ui::MsgBox(failure + QStringLiteral("数据装载过程中被中止"), ui::vbOKOnly | ui::vbInformation,
                   QStringLiteral("提示"));
}

void frmIReport::kvbGroup_Click(int index) {
    if (building_) return;
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("打印")) {
        const QString id = strReportID.toLower();
        // The mode goes by the ID in lower case: iii1 to iii6 give 2, iii8 to iii10 and iii12 give
        // 1, iii11 gives 8. Another ID, such as iii7, leaves 0 and prints nothing.
        int mode = 0;
        for (int k : {1, 2, 3, 4, 5, 6})
            if (id == QStringLiteral("iii%1").arg(k)) mode = 2;
        for (int k : {8, 9, 10, 12})
            if (id == QStringLiteral("iii%1").arg(k)) mode = 1;
        if (id == QStringLiteral("iii11")) mode = 8;
        if (mode == 0) return;
        const QString merges = mode == 8 ? FormatReportCols(vshouse, 3) : QString();
        PrintGrid(strReportID, QStringLiteral("Inventory"), mode, vshouse, 0, 0, QString(), 0, QString(), QString(),
                  false, false, 0, false, QString(), merges);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmIReport::closeEvent(QCloseEvent* event) {
    // The build is still writing into this window's grid, so a close during it is refused, not put
    // off until later.
    if (building_) {
        event->ignore();
        return;
    }
    WorkWindow::closeEvent(event);
}
