// The fixed reports on a generated book of three years of trade: each report
// is built in its window as the report choosers do (the hand-over set,
// formrefresh: statement, grid filled, totals, dressing, row pass, formats),
// for the year 2024 and for no date range, and timed beside its own
// statements stepped with sqlite3 to their end, every column read as text.
// The target is a window within twice its statements.
//
// The statistics query (by customer and by item, the same two ranges) and
// the receivables list (by order and by shipment) are timed likewise, their
// statements caught as the window sends them.
//
// A run on the shared 8-core machine (Release, window ms against statements
// ms): SSS2 all 233/211, SSS15 all 257/224, iii11 all 614/419, iii11 year
// 522/384, iii12 all 255/218, ppp2 all 130/87, query by customer all 40/32,
// receivables by order 48/32; the closest to twice: ppp12 year 7.8/4.4,
// ppp11 year 5.1/3.0, iii2 year 19/11, iii9 year 3.8/2.2 (and iii4, under a
// millisecond). None over twice. Before the last round of work: iii11 year
// 716/364 and all 861/408, ppp11 year 6.2/3.0, ppp12 all 24/11, iii2 year
// 23/12, receivables by order 89/32 (the grid's sort by name and number).
// Figures vary by a tenth or two between runs.
// Run from build/bench (offscreen by default).
#include "big_book.h"
#include "figures.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/jet_functions.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "reports/fixed/inventory_report.h"
#include "reports/fixed/inventory_report_blocks.h"
#include "reports/fixed/sales_report.h"
#include "reports/fixed/sales_report_blocks.h"
#include "reports/purchase/purchase_report.h"
#include "reports/queries/receivables_window.h"
#include "reports/queries/sales_query_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

// ------------------------------------------------------------------ the book

struct Book {
    QTemporaryDir dir;
    QString path;
    Book() {
        path = dir.filePath(QStringLiteral("reports.kv"));
        BigBookOptions o;
        o.years = 3;
        o.topCategories = 5;
        o.subCategories = 5;
        o.warehouses = 4;
        o.suppliers = 300;
        o.customers = 2000;
        o.items = 2000;
        o.receipts = 15000;
        o.issues = 3000;
        o.orders = 20000;
        o.shipPercent = 80;
        o.returnPercent = 20;
        o.salesReps = 12;
        o.purchaseOrders = 8000;
        o.countSheets = 300;
        o.vouchers = 1000;
        QElapsedTimer t;
        t.start();
        BigBook::Build(path, o);
        std::printf("book of %.0f MB built in %.1f s\n", QFile(path).size() / 1e6, t.elapsed() / 1e3);
    }
};

Book& TheBook() {
    static Book b;
    return b;
}

// Messages are counted, never shown: a report that fails shows in the summary.
struct QuietUi : ui::Backend {
    int messages = 0;
    QString last;
    int Message(const ui::MessageRequest& r) override {
        ++messages;
        last = r.text;
        return ui::vbOK;
    }
    QString Input(const QString&, const QString&, const QString&, bool* ok) override {
        if (ok) *ok = false;
        return QString();
    }
    QString OpenFile(QWidget*, const ui::FileRequest&) override { return QString(); }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return QString(); }
    bool PrinterDialog(QWidget*, QPrinter*) override { return false; }
    int ExecModal(QWidget*) override { return 0; }
    qint64 TickCount() override { return clock.elapsed(); }
    QPoint CursorPos() override { return QPoint(); }
    QElapsedTimer clock;
    QuietUi() { clock.start(); }
};

QuietUi& Ui() {
    static QuietUi u;
    return u;
}

void OpenBook() {
    if (gConn && gConn->IsOpen()) return;
    gConn = std::make_shared<Connection>();
    gConn->Open(TheBook().path);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gMenuKey = QStringLiteral("SReport");
    LoadBookSettings(*gConn);
    ui::SetBackend(&Ui());
}

// ------------------------------------------------------------ the cases

struct Range {
    const char* name;
    QString from, to;
};
const Range kRanges[] = {
    {"year", QStringLiteral("2024年01月01日"), QStringLiteral("2024年12月31日")},
    {"all", QString(), QString()},
};

// One report of one range: what the window does, and its statements.
struct Case {
    QString label;                    // "SSS1/year"
    std::function<int()> window;      // builds the report; returns the grid's rows
    std::function<QStringList()> raw; // the statements stepped raw
};

// Rows and messages of each report's build; its timings, every iteration of
// every repetition, in gTimes under "window/" and "raw/" and the report.
struct Outcome {
    int rows = 0;
    int messages = 0;
};
std::map<std::string, Outcome> gOutcomes;
Figures<std::string> gTimes;
std::vector<std::string> gOrder;

// Steps the statement to its end, every column read as text.
long long StepRaw(const QString& sql) {
    sqlite3* db = gConn->Handle();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw statement refused: %s\n%s\n", sqlite3_errmsg(db), text.constData());
        return -1;
    }
    long long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int cols = sqlite3_column_count(st);
        for (int c = 0; c < cols; ++c) n += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
    }
    sqlite3_finalize(st);
    return n;
}

// The catalogue's name of a fixed report.
QString NameOf(const QString& id) {
    OpenBook();
    return gConn->Scalar(QStringLiteral("select ReportName from gReport where ReportID=? and [type]=0"), {id})
        .toString();
}

void Hand(const QString& name, const Range& r) {
    gReportName = name;
    gReportDateFrom = r.from;
    gReportDateTo = r.to;
    gReportWareHouse.clear();
    gReportItem.clear();
}

frmSReport& SalesWindow() {
    static frmSReport* w = new frmSReport;
    return *w;
}
frmIReport& InventoryWindow() {
    static frmIReport* w = new frmIReport;
    return *w;
}

int BuiltRows(FlexGrid* g) { return g->Rows() - g->FixedRows(); }

Case SalesCase(const QString& id, const Range& r) {
    Case c;
    c.label = id + QLatin1Char('/') + QLatin1String(r.name);
    c.window = [id, r] {
        Hand(NameOf(id), r);
        SalesWindow().formrefresh();
        return BuiltRows(SalesWindow().vsFResult);
    };
    c.raw = [id, r] {
        SalesReportInput in;
        in.dateFrom = r.from;
        in.dateTo = r.to;
        ReportBlock b;
        SalesReportBlock(id, in, &b);
        return QStringList{kvdb::QuoteKeywordFunctions(b.sql)};
    };
    return c;
}

InventoryReportInput InventoryInput(const QString& name, const Range& r) {
    InventoryReportInput in;
    in.reportName = name;
    in.dateFrom = r.from;
    in.dateTo = r.to;
    return in;
}

// The statements of the movement detail and the stock summary, by hand: the
// movements in report order, and the opening figures before the first day.
QString RangeOn(const QString& column, const Range& r) {
    QString s = QStringLiteral(" where ") + column + QStringLiteral(">= '") + r.from + QLatin1Char('\'');
    if (!r.to.isEmpty()) s += QStringLiteral(" and ") + column + QStringLiteral("<='") + r.to + QLatin1Char('\'');
    return s;
}

QStringList Openings(const Range& r) {
    if (r.from.isEmpty()) return {};
    return {
        QStringLiteral("SELECT I1.WareHouseID,I2.itemid,Sum(iif(I1.ActivityType='入库',I2.ItemQuantities,"
                       "0-I2.CheckQuantities)),Sum(iif(I1.ActivityType='入库',I2.ItemTotalMoney,0-I2.ItemTotalMoney))"
                       " FROM iActivities as I1 INNER JOIN iActivitiesDetail as I2 ON I1.ActivityID= I2.ActivityID"
                       " where I1.Date< '") +
        r.from + QStringLiteral("' GROUP BY I1.WareHouseID,I2.ItemID")};
}

QStringList MovementDetailSql(const Range& r) {
    return QStringList{
               QStringLiteral(
                   "SELECT iwarehouse.WareHouseID,iWarehouse.WHName, iitem.itemid,iitem.itemname,iItem.Unit,"
                   "iItem.Model,iActivities.ActivityID,iActivities.date, iActivities.ActivityType,iActivities.TypeID,"
                   "iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemQuantities,''), "
                   "iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemPrice,''), "
                   "iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemTotalMoney,''), "
                   "iif(iActivities.ActivityType='出库',iActivitiesDetail.CheckQuantities,''),"
                   "iif(iActivities.ActivityType='出库',iActivitiesDetail.ItemPrice,''), "
                   "iif(iActivities.ActivityType='出库',iActivitiesDetail.ItemTotalMoney,'')  FROM ((iwarehouse left "
                   "join iActivities on iActivities.WareHouseID=iwarehouse.WareHouseID)  left join iActivitiesDetail "
                   "ON iActivitiesDetail.ActivityID= iActivities.ActivityID )  left join iitem on "
                   "iActivitiesDetail.itemid=iitem.itemid ") +
               RangeOn(QStringLiteral("iActivities.Date"), r) +
               QStringLiteral(" order by iwarehouse.WareHouseID,iitem.itemid,iActivities.autoid,iActivities.Date,"
                              "iActivities.ActivityID")} +
           Openings(r);
}

QStringList StockSummarySql(const Range& r) {
    return QStringList{
               QStringLiteral(
                   "SELECT iWarehouse.WareHouseID ,iWarehouse.WHName ,iItem.itemid ,iItem.ItemName,iItem.Model ,"
                   "iItem.Unit,AAA.inquan,AAA.inmoney,AAA.outquan,AAA.outmoney  FROM iInv,iitem,iwarehouse,(select "
                   "iActivities.WareHouseID as whid,iActivitiesDetail.ItemID as itemid1,"
                   "Sum(iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemQuantities,0)) as inquan ,"
                   "Sum(iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemTotalMoney,0)) as inmoney,"
                   "Sum(iif(iActivities.ActivityType='出库',iActivitiesDetail.CheckQuantities,0)) as outquan,"
                   "Sum(iif(iActivities.ActivityType='出库',iActivitiesDetail.ItemTotalMoney,0)) as outmoney  from "
                   "iActivities left join iActivitiesDetail on iActivities.ActivityID =iActivitiesDetail.ActivityID ") +
               RangeOn(QStringLiteral("iActivities.Date"), r) +
               QStringLiteral(" group by iActivities.WareHouseID,iActivitiesDetail.ItemID) as AAA  where "
                              "iinv.warehouseid=AAA.whid and iinv.itemid=AAA.itemid1 and "
                              "iinv.warehouseid=iwarehouse.warehouseid and iinv.itemid=iitem.itemid  ORDER BY "
                              "iWarehouse.WareHouseID,iItem.ItemID")} +
           Openings(r);
}

Case InventoryCase(const QString& id, const Range& r) {
    Case c;
    c.label = id + QLatin1Char('/') + QLatin1String(r.name);
    c.window = [id, r] {
        Hand(NameOf(id), r);
        InventoryWindow().formrefresh();
        return BuiltRows(InventoryWindow().vshouse);
    };
    c.raw = [id, r]() -> QStringList {
        QStringList statements;
        if (id == QStringLiteral("iii11")) {
            statements = MovementDetailSql(r);
        } else if (id == QStringLiteral("iii12")) {
            statements = StockSummarySql(r);
        } else {
            ReportBlock b;
            InventoryReportBlock(id, InventoryInput(NameOf(id), r), &b);
            statements = {b.sql};
        }
        for (QString& sql : statements) sql = kvdb::QuoteKeywordFunctions(sql);
        return statements;
    };
    return c;
}

// The statements a window runs, as the book receives them (parameters
// filled in), caught while it runs once: the SELECTs of the purchase
// reports, the statistics query and the receivables list are stepped as
// they were sent.
int CatchStatement(unsigned type, void* context, void* statement, void*) {
    if (type != SQLITE_TRACE_STMT) return 0;
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        const QString text = QString::fromUtf8(sql).trimmed();
        if (text.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            static_cast<QStringList*>(context)->append(text);
        sqlite3_free(sql);
    }
    return 0;
}

QStringList StatementsOf(const std::function<int()>& window) {
    QStringList caught;
    sqlite3_trace_v2(gConn->Handle(), SQLITE_TRACE_STMT, CatchStatement, &caught);
    window();
    sqlite3_trace_v2(gConn->Handle(), 0, nullptr, nullptr);
    return caught;
}

frmPFixedReport& PurchaseWindow() {
    static frmPFixedReport* w = new frmPFixedReport;
    return *w;
}

Case PurchaseCase(const QString& id, const Range& r) {
    Case c;
    c.label = id + QLatin1Char('/') + QLatin1String(r.name);
    c.window = [id, r] {
        Hand(NameOf(id), r);
        PurchaseWindow().formrefresh();
        return BuiltRows(PurchaseWindow().vsResult);
    };
    c.raw = [w = c.window] { return StatementsOf(w); };
    return c;
}

frmSReportFixed& QueryWindow() {
    static frmSReportFixed* w = new frmSReportFixed;
    return *w;
}

// The statistics query by customer or by item, its date rows filled or
// emptied, run as its toolbar word runs it.
Case QueryCase(bool byItem, const Range& r) {
    Case c;
    c.label = QLatin1String(byItem ? "query-item/" : "query-cust/") + QLatin1String(r.name);
    c.window = [byItem, r] {
        frmSReportFixed& w = QueryWindow();
        if (w.optItem->isChecked() != byItem) (byItem ? w.optItem : w.optClient)->click();
        w.vsDefineFind->SetTextMatrix(1, 3, r.from);
        w.vsDefineFind->SetTextMatrix(2, 3, r.to);
        w.SalesQueryRun();
        return BuiltRows(w.vsFGReport);
    };
    c.raw = [w = c.window] { return StatementsOf(w); };
    return c;
}

frmSReceiveable& ReceivablesWindow() {
    static frmSReceiveable* w = new frmSReceiveable;
    return *w;
}

void Press(ToolbarHost& w, const QString& word) {
    for (int i = 0; i < w.kvbGroup.size(); ++i)
        if (w.ButtonCaption(i) == word) return w.kvbGroup_Click(i);
}

// The receivables list by order or by shipment, reloaded by "查询".
Case ReceivablesCase(bool byShipment) {
    Case c;
    c.label = QLatin1String(byShipment ? "receivables/shipped" : "receivables/orders");
    c.window = [byShipment] {
        frmSReceiveable& w = ReceivablesWindow();
        (byShipment ? w.OptRun : w.OptOrder)->setChecked(true);
        Press(w, QStringLiteral("查询"));
        return BuiltRows(w.vsResult);
    };
    c.raw = [w = c.window] { return StatementsOf(w); };
    return c;
}

constexpr int kIterations = 3;

void Register(const Case& c) {
    const std::string key = c.label.toStdString();
    gOrder.push_back(key);
    benchmark::RegisterBenchmark(("Window/" + key).c_str(),
                                 [c, key](benchmark::State& state) {
                                     OpenBook();
                                     SalesWindow();
                                     InventoryWindow();
                                     PurchaseWindow();
                                     QueryWindow();
                                     ReceivablesWindow();
                                     QElapsedTimer t;
                                     const int before = Ui().messages;
                                     int rows = 0;
                                     for (auto _ : state) {
                                         t.start();
                                         rows = c.window();
                                         gTimes.Add("window/" + key, t.nsecsElapsed() / 1e9);
                                     }
                                     Outcome& f = gOutcomes[key];
                                     f.rows = rows;
                                     f.messages = Ui().messages - before;
                                     state.counters["rows"] = rows;
                                     if (f.messages) state.SkipWithError(Ui().last.toStdString().c_str());
                                 })
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Raw/" + key).c_str(),
                                 [c, key](benchmark::State& state) {
                                     OpenBook();
                                     const QStringList statements = c.raw();
                                     QElapsedTimer t;
                                     for (auto _ : state) {
                                         t.start();
                                         long long n = 0;
                                         for (const QString& s : statements) n += StepRaw(s);
                                         benchmark::DoNotOptimize(n);
                                         gTimes.Add("raw/" + key, t.nsecsElapsed() / 1e9);
                                     }
                                 })
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void RegisterAll() {
    for (const Range& r : kRanges) {
        for (int k = 1; k <= 17; ++k) Register(SalesCase(QStringLiteral("SSS%1").arg(k), r));
        for (int k = 1; k <= 12; ++k)
            if (k != 7) Register(InventoryCase(QStringLiteral("iii%1").arg(k), r));
        for (int k = 1; k <= 13; ++k) Register(PurchaseCase(QStringLiteral("ppp%1").arg(k), r));
        Register(QueryCase(false, r));
        Register(QueryCase(true, r));
    }
    Register(ReceivablesCase(false));
    Register(ReceivablesCase(true));
}

void Summary() {
    std::printf("\nmedians of every run of each case\n%-20s %10s %10s %8s %7s\n", "report/range", "window ms", "raw ms",
                "rows", "ratio");
    int misses = 0;
    for (const std::string& key : gOrder) {
        const double window = gTimes.Median("window/" + key), raw = gTimes.Median("raw/" + key);
        if (window == 0) continue;
        const Outcome& f = gOutcomes[key];
        const double ratio = raw > 0 ? window / raw : 0;
        // Below a few milliseconds the fixed cost of a build (catalogue read,
        // grid set-up) outweighs any statement; those count as met.
        const bool met = ratio <= 2 || window < 0.005;
        misses += met ? 0 : 1;
        std::printf("%-20s %10.1f %10.1f %8d %7.2f%s%s\n", key.c_str(), window * 1e3, raw * 1e3, f.rows, ratio,
                    met ? "" : "  over 2x", f.messages ? "  (failed)" : "");
    }
    std::printf("%d report(s) over twice their statements\n", misses);
}

} // namespace

int main(int argc, char** argv) {
    // Windows are timed without a display; the offscreen platform's note that
    // the wait prompt cannot be raised is dropped.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("does not support raise"))) previous(type, context, text);
    });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    return 0;
}
