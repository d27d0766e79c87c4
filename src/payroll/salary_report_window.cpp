/*
 * Builds one salary report and shows it in a grid that can then be printed. pubShowReport keeps
 * the mode and kind, lets SalaryReportBuild fill a SalaryReport from the database, and copies its
 * header, rows and total into the grid. PrintReport works from that same grid and the kept mode
 * and kind, so a report has to be shown before one can be printed.
 */
#include "payroll/salary_report_window.h"

#include "common/error_text.h"
#include "common/kit/control_geometry.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/work_log.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/salary_report.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "printing/print_entry.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>

namespace {
using P = PayrollFormParts;

const QString kLoadCaption = QStringLiteral("工资发放");

// kPrints is indexed directly by the report kind, so its entries must stay in the order of the
// kinds 0 to 3.
struct KindPrint {
    const char* key;
    int mode;
};
// The print key and mode of each report kind.
constexpr KindPrint kPrints[] = {{"2001", 6}, {"2002", 1}, {"2003", 1}, {"2004", 1}};

} // namespace

frmASalaryReport::frmASalaryReport(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmASalaryReport"));
    LblCaption = new QLabel(this);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    LblCaption->setFont(font);
    LblCaption->setAlignment(Qt::AlignCenter);
    vsFGReport = new FlexGrid(this);
    vsFGReport->setObjectName(QStringLiteral("vsFGReport"));
    geom::SetGeometry(vsFGReport, 0, 1350, 8715, 5535);
    vsFGReport->SetRows(50);
    vsFGReport->SetFixedRows(1);
    vsFGReport->SetFixedCols(0);
    vsFGReport->SetEditable(false);

    SetupReportWindow();
    // The opening is logged under the load caption because the report's name arrives only with
    // pubShowReport; the closing entry uses the window title.
    WriteOpeningLog(this, kLoadCaption);
    geom::Resize(this, 9010, 7470);
    LayoutFrame();
    vsFGReport->SetScrollBars(flexScrollBarBoth);
}

frmASalaryReport::~frmASalaryReport() = default;

void frmASalaryReport::SetupReportWindow() {
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("打印帮助"), this, kLoadCaption);
    geom::SetGeometry(LblCaption, 0, 900, 9010, 400);
}

void frmASalaryReport::resizeEvent(QResizeEvent* event) {
    WorkWindow::resizeEvent(event);
    if (LblCaption) LblCaption->setGeometry(0, LblCaption->y(), width(), LblCaption->height());
}

void frmASalaryReport::pubShowReport(const QString& strMode, const QString& strReportName, int lngRepType, int lngYear,
                                     int lngMonth, const QString& strDeptID, const QString& strEmpType, bool blnByEmp,
                                     bool blnByDept, const QString& strSumStyle) {
    geom::SetGeometry(vsFGReport, 0, 1350, 8715, 5535);
    strMode_ = strMode;
    lngRepType_ = lngRepType;
    LblCaption->setText(strReportName);
    setWindowTitle(strReportName);
    // For a kind outside the range the titles and kept kind have already changed, but the grid
    // keeps its earlier content.
    if (lngRepType < kSalarySlip || lngRepType > kSalaryStatistics) return;

    SalaryReportArgs args;
    args.kind = lngRepType;
    args.year = lngYear;
    args.month = lngMonth;
    args.deptId = strDeptID;
    args.empType = strEmpType;
    args.byEmp = blnByEmp;
    args.byDept = blnByDept;
    args.sumStyle = strSumStyle;
    SalaryReport report;
    QString failure;
    try {
        SalaryReportBuild(*gConn, args, report);
    } catch (const DbError& e) {
        // The text is only kept here and shown after redraw is on again, so the grid is not frozen
        // while the message is up.
        failure = ErrorNumberText(e);
    }

    FlexGrid* g = vsFGReport;
    g->SetRedraw(false);
    // Text and formatting go; the rows only grow, so a shorter report leaves empty rows.
    g->Clear();
    g->SetFixedCols(0);
    // Cutting to one column first keeps columns of a wider earlier report from staying behind; the
    // count is read back once the header is set.
    g->SetCols(1);
    g->SetFormatString(report.header.join(u'|'));
    g->SetFixedRows(1);
    const int cols = g->Cols();
    for (int c = 0; c < cols; ++c) {
        g->SetFixedAlignment(c, flexAlignCenterCenter);
        // A firstAmountCol of 0 means no amount columns. With 3 and six columns, columns 3 to 5
        // get the amount format and 0 to 2 are left-aligned.
        if (c >= report.firstAmountCol && report.firstAmountCol > 0) {
            g->SetColFormat(c, QStringLiteral("#,##0.00"));
            g->SetColWidth(c, 1000);
            g->SetColAlignment(c, flexAlignRightCenter);
        } else {
            g->SetColAlignment(c, flexAlignLeftCenter);
        }
    }
    if (lngRepType == kSalarySummary && cols > 1) g->SetColAlignment(1, flexAlignRightCenter);

    // One row is for the header and one for a total: 12 data rows with a total need 14, so a grid
    // of 50 rows keeps its 50.
    const int needed = int(report.rows.size()) + 1 + (report.hasTotal ? 1 : 0);
    if (g->Rows() < needed) g->SetRows(needed);
    for (int r = 0; r < report.rows.size(); ++r)
        for (int c = 0; c < report.rows[r].size() && c < cols; ++c) g->SetTextMatrix(r + 1, c, report.rows[r][c]);
    if (report.hasTotal && failure.isEmpty()) {
        const int totalRow = int(report.rows.size()) + 1;
        g->SetCell(flexcpFontBold, totalRow, 0, totalRow, cols - 1, true);
        for (int c = 0; c < report.total.size() && c < cols; ++c) g->SetTextMatrix(totalRow, c, report.total[c]);
    }
    g->SetRowHeight(-1, 270);
    g->SetScrollBars(flexScrollBarBoth);
    g->SetEditable(false);
    g->SetRedraw(true);
    if (!failure.isEmpty()) P::Info(failure);
}

void frmASalaryReport::PrintReport() {
    // The kind is -1 until a report is shown; the check keeps the index inside the table.
    if (lngRepType_ < 0 || lngRepType_ > 3) return;
    const KindPrint& p = kPrints[lngRepType_];
    PrintGrid(QString::fromLatin1(p.key), strMode_, p.mode, vsFGReport);
}

void frmASalaryReport::kvbGroup_Click(int index) {
    if (ButtonCaption(index) == QStringLiteral("打印"))
        PrintReport();
    else
        WorkWindow::kvbGroup_Click(index);
}

// The base class may refuse the close, so only an accepted one is logged, and the flag keeps a
// repeated close event from logging twice.
void frmASalaryReport::closeEvent(QCloseEvent* event) {
    WorkWindow::closeEvent(event);
    if (event->isAccepted() && !unloadLogged_) {
        unloadLogged_ = true;
        WriteWorkLog(windowTitle(), opCloseForm);
    }
}
