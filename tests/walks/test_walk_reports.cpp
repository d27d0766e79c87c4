// The business reports' choosers, the sales statistics query, the custom
// reports and the report centre entered whole by keys alone, each from its
// opening, by Enter through its controls in the window's own order: a
// chooser's range typed and its report opened by Enter, the report then read
// as shown; a custom report made and its cells typed, the book then read.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "reports/custom/custom_report_sheet.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

#include <iterator>

using walk::At;
using walk::Check;
using walk::Key;
using walk::Picked;
using walk::Stop;
using walk::Walk;

namespace {

const QString kPicker = QStringLiteral("frmPop");

// A chooser: the start and end dates by Enter (a start that is no date asked
// again), down the list to a report, opened by Enter; the report's window
// then read.
Walk Chooser(const QString& menuKey, const QString& windowClass, int downs, const QString& reportClass,
             const QString& grid, int col, const QString& shown) {
    Walk w;
    w.menuKey = menuKey;
    w.windowClass = windowClass;
    w.stops = {
        walk::NoDate(QStringLiteral("kvtStartdate"), QStringLiteral("2026x")),
        At(QStringLiteral("kvtStartdate"), QStringLiteral("2026-12-01")),
        At(QStringLiteral("kvtEnddate"), QStringLiteral("2026-12-31")),
    };
    for (int i = 0; i < downs; ++i)
        w.stops.append(Key(QStringLiteral("vsReport@%1,0").arg(i), QString(), Qt::Key_Down));
    w.stops.append(At(QStringLiteral("vsReport@%1,0").arg(downs)));
    w.saveKey = 0;
    w.shown = {{grid, col, shown, reportClass}};
    return w;
}

// 供应商采购汇总表 (the list's first) of December: the suppliers bought from.
Walk PurchaseChooser() {
    return Chooser(QStringLiteral("pReport"), QStringLiteral("frmPreport"), 0, QStringLiteral("frmPFixedReport"),
                   QStringLiteral("vsResult"), 0, QStringLiteral("S001 S003 S004 合计"));
}

// The list's first sales report of December: the customers sold to.
Walk SalesChooser() {
    return Chooser(QStringLiteral("sReportFixed"), QStringLiteral("frmSfixreport"), 0, QStringLiteral("frmSReport"),
                   QStringLiteral("vsFResult"), 0, QStringLiteral("C001 C002 C003 C004 C005 C006 合计"));
}

// The inventory chooser opens on its first report, which takes no range, so
// on the list: down to 库存汇总表, opened by Enter for the month, each
// warehouse's items under it.
Walk InventoryChooser() {
    Walk w;
    w.menuKey = QStringLiteral("iReport");
    w.windowClass = QStringLiteral("frmIFixreport");
    for (int i = 0; i < 9; ++i) w.stops.append(Key(QStringLiteral("vsReport@%1,0").arg(i), QString(), Qt::Key_Down));
    w.stops.append(At(QStringLiteral("vsReport@9,0")));
    w.saveKey = 0;
    w.shown = {
        {QStringLiteral("vshouse"), 1,
         QStringLiteral("总仓库 总仓库 总仓库 总仓库 总仓库 总仓库 总仓库 总仓库 总仓库 总仓库  门市仓库 门市仓库 "
                        "门市仓库 门市仓库 门市仓库 门市仓库 门市仓库 门市仓库  "),
         QStringLiteral("frmIReport")}};
    return w;
}

// 统计查询报表 by customer: the mode, into the condition grid on the first
// value; the dates, a customer the book has not met by its picker, an
// operator refused and typed again where it was, an amount; 查询.
Walk SalesQuery() {
    Walk w;
    w.menuKey = QStringLiteral("sReportEasy");
    w.windowClass = QStringLiteral("frmSReportFixed");
    w.stops = {
        At(QStringLiteral("optClient")),
        At(QStringLiteral("vsDefineFind@1,3"), QStringLiteral("2026-12-01")),
        At(QStringLiteral("vsDefineFind@2,3"), QStringLiteral("2026-12-31")),
        At(QStringLiteral("vsDefineFind@3,3"), QStringLiteral("zz"),
           [](UiScript& ui) { ui.ExpectModal(kPicker, drive::PickCode(QStringLiteral("C002"))); }),
        At(QStringLiteral("vsDefineFind@4,3")),
        At(QStringLiteral("vsDefineFind@5,3")),
        At(QStringLiteral("vsDefineFind@6,2"), QStringLiteral("xx"),
           [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("表达式错误")); }),
        At(QStringLiteral("vsDefineFind@6,2"), QStringLiteral("大于")),
        At(QStringLiteral("vsDefineFind@6,3"), QStringLiteral("0")),
        At(QStringLiteral("vsDefineFind@7,2")),
        At(QStringLiteral("vsDefineFind@7,3")),
        Key(QStringLiteral("vsDefineFind@8,3"), QString(), 0),
    };
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
    // December's audited orders of 天津万家乐 with money received.
    w.shown = {
        {QStringLiteral("vsFGReport"), 3, QStringLiteral("XS20261202001 XS20261209002 XS20261210002 XS20261213003")},
        {QStringLiteral("vsFGReport"), 1,
         QStringLiteral(
             "天津万家乐超市有限公司 天津万家乐超市有限公司 天津万家乐超市有限公司 天津万家乐超市有限公司")}};
    return w;
}

// 自定义报表 and 新建自定义报表: a new report made by the list's 新增, its
// name and description typed by Enter and saved by Ctrl+S; the period; the
// list.
Walk CustomReportList() {
    Walk w;
    w.menuKey = QStringLiteral("aCustomReport");
    w.windowClass = QStringLiteral("frmACustomReport");
    w.stops = {
        At(QStringLiteral("txtPeriod"), QStringLiteral("11")),
        Key(QStringLiteral("vsF@0,0"), QString(), Qt::Key_N, Qt::ControlModifier,
            [](UiScript& ui) {
                ui.ExpectModal(QStringLiteral("frmANewCustomReport"), [](QWidget* dlg) {
                    drive::TypeKeys(QStringLiteral("月报"));
                    drive::Hit(dlg, Qt::Key_Return);
                    drive::TypeKeys(QStringLiteral("walk"));
                    drive::Hit(dlg, Qt::Key_S, Qt::ControlModifier);
                    drive::Hit(dlg, Qt::Key_Q, Qt::ControlModifier);
                    return 0;
                });
            }),
    };
    w.saveKey = 0;
    w.checks = {{QStringLiteral("select ReportName||'|'||Rows||'|'||Cols||'|'||Description from aCustomReport "
                                "where ReportName='月报'"),
                 QStringLiteral("月报|10|10|walk")}};
    return w;
}

} // namespace

// The sheet of a report made for the walk: cells typed into, by Enter from
// cell to cell.
Walk CustomReportSheet() {
    Walk w;
    w.windowClass = QStringLiteral("frmACustomReportData");
    w.fixture = [](TestBook& book) {
        book.Exec(QStringLiteral("insert into aCustomReport(ReportName,Rows,Cols,Description) values('表一',3,3,'')"));
        book.Exec(QStringLiteral("insert into ACustomReportData(ReportID,Row,Col,Value,AlignStyle) select ReportID,"
                                 "r,c,'','左' from aCustomReport,(select 1 r union select 2 union select 3),"
                                 "(select 1 c union select 2 union select 3) where ReportName='表一'"));
        book.Exec(QStringLiteral("insert into ACustomReportColWidth(ReportID,Col,ColWidth) select ReportID,c,1200 from "
                                 "aCustomReport,(select 1 c union select 2 union select 3) where ReportName='表一'"));
    };
    w.open = [] {
        gReportName = QStringLiteral("表一");
        gReportPeriod = 12;
        return static_cast<QWidget*>(frmACustomReportData::ShowSheet(false));
    };
    w.stops = {
        At(QStringLiteral("vsF@1,1"), QStringLiteral("收入")),
        At(QStringLiteral("vsF@1,2"), QStringLiteral("100")),
        At(QStringLiteral("vsF@1,3"), QStringLiteral("=[B1]*2")),
        At(QStringLiteral("vsF@2,1")),
    };
    w.saveKey = 0;
    w.checks = {{QStringLiteral("select group_concat(x,' ') from (select Row||','||Col||':'||Value||':'||"
                                "ifnull(Formula,'') as x from ACustomReportData where Value<>'' and ReportID=(select "
                                "ReportID from aCustomReport where "
                                "ReportName='表一') order by Row,Col)"),
                 QStringLiteral("1,1:收入: 1,2:100: 1,3:200.00:=[B1]*2")}};
    return w;
}

namespace {

// 报表中心: the kind by the arrow keys to 库存管理, on past the list (which
// takes no typed text: its reports open by a double-click) to the range.
Walk ReportCentre() {
    Walk w;
    w.menuKey = QStringLiteral("reportCenter");
    w.windowClass = QStringLiteral("frmreportCenter");
    w.stops = {
        Key(QStringLiteral("Option1"), QString(), Qt::Key_Right),
        At(QStringLiteral("Option2")),
        At(QStringLiteral("kvtStartdate"), QStringLiteral("2026-12-01")),
        walk::NoDate(QStringLiteral("kvtEnddate"), QStringLiteral("2026x")), // said, asked again
        At(QStringLiteral("kvtEnddate"), QStringLiteral("2026-12-31")),
    };
    w.saveKey = 0;
    return w;
}

// The family's windows, each a row of the walk.
const walk::Row kWalks[] = {
    {"采购统计报表", PurchaseChooser}, {"销售报表", SalesChooser},       {"库存固定报表", InventoryChooser},
    {"统计查询报表", SalesQuery},      {"自定义报表", CustomReportList}, {"自定义报表 表格", CustomReportSheet},
    {"报表中心", ReportCentre},
};

} // namespace

class TestWalkReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() { walk::AddRows(kWalks, int(std::size(kWalks))); }
    void byEnterAlone() { walk::RunRow(kWalks); }
};

QTEST_MAIN(TestWalkReports)
#include "test_walk_reports.moc"
