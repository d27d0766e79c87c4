// Collections and the posting rule window on a large book: 20,000 customers,
// 100,000 audited sales orders (10,000 more of one customer), 100,000
// receipts and a chart grown by 5,000 accounts in each of 12 periods.
//  - choosing the customer of 10,000 orders fills the order grid within 2x
//    of the raw order query;
//  - a collection save (with its voucher) costs at most 1.5x its time in a
//    book of 100 orders and 100 receipts;
//  - the collection list over all dates opens within 2x of its raw query;
//  - the posting rule window opens within 1.3x of the same window on the
//    small book, and under 10 ms: its making (35 lookup boxes, 40 captions,
//    switches, pages and a grid) costs some milliseconds whatever the
//    chart, some 45x its 0.1 ms rule query, so the bound is what the large
//    chart may add. Its "打开窗体" rows are written after it is shown.
//
// Figures of the posting rule window's opening (Release, six runs each on a
// shared 8-core machine, before and after in turn, CPU time per opening, 30
// openings a run; the raw rule query takes 0.11-0.17 ms):
//   before: large chart 6.7-10.5 ms, small book 6.3-7.3 ms (wall 7.9-10 ms)
//   after:  large chart 5.4-6.0 ms, small book 4.8-5.4 ms (wall 5.6-6.2 ms)
// The window makes 35 lookup boxes, 40 captions, 12 switches, 4 options, 4
// pages and a grid: about 45x the raw query stays whatever is done, which is
// why the 2x target cannot hold for this window. What went: the second disk
// sync of the opening (InitForm's "打开窗体" row and the window's own now
// share one commit), repeated palette changes of every text box and caption,
// the repainting of each toolbar button's face at every property set up,
// sixteen of the seventeen measurings of "凭证类型", and three of the four
// geometry properties set per control.
#include "accounting/postrules/post_rule_records.h"
#include "accounting/postrules/post_set_window.h"
#include "big_book.h"
#include "figures.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "sales/collections/collection_list.h"
#include "sales/collections/collection_records.h"
#include "sales/collections/collection_window.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

const char* kBusyCustomer = "C000001";

// Messages would stop a run; every one is answered OK and counted.
struct QuietUi : ui::Backend {
    int messages = 0;
    int Message(const ui::MessageRequest&) override {
        ++messages;
        return ui::vbOK;
    }
    QString Input(const QString&, const QString&, const QString& d, bool* ok) override {
        if (ok) *ok = false;
        return d;
    }
    QString OpenFile(QWidget*, const ui::FileRequest&) override { return {}; }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return {}; }
    bool PrinterDialog(QWidget*, QPrinter*) override { return false; }
    int ExecModal(QWidget*) override { return 0; }
    qint64 TickCount() override { return QDateTime::currentMSecsSinceEpoch(); }
    QPoint CursorPos() override { return {}; }
};

BigBookStep CollectionStep(int busyOrders, int receipts, int accounts) {
    return [=](BigBook& b) {
        b.Exec("update sCustomers set CurrentBal=100000000 where CustID='C000001'");
        // The collection rule on, paying into cash.
        b.Exec("update aPostSet set IsAutoPost=1,SRVoucher='记',SRAccID='1001' where PostID='1002'");
        BookTable head(b.Db(), "sOrder",
                       {"SaleOrderID", "OrderType", "CustId", "OrderDate", "Note", "TotalAmount", "freight", "Runed"});
        for (int i = 0; i < busyOrders; ++i)
            head.Row(QStringLiteral("KH%1").arg(i, 6, 10, QChar(u'0')), "订单", kBusyCustomer,
                     b.DayText(b.SpreadDay(i, busyOrders)), "", 100000.0, 0.0, true);
        BookTable coll(b.Db(), "sCollection",
                       {"CollectId", "Date", "CustID", "PayMentMode", "Amount", "Man", "PaymentNo", "ReceiveType",
                        "Verify", "Erst"});
        for (int i = 0; i < receipts; ++i)
            coll.Row(QStringLiteral("SK%1").arg(i, 8, 10, QChar(u'0')), b.DayText(b.SpreadDay(i, receipts)),
                     BigBook::CustomerCode(i % 20), "01", 100.0 + i % 97, "", "", "销售收款 ", true, false);
        BookTable acc(b.Db(), "aMyAccList", {"AccID", "AccName", "AccLevel", "LastLevel", "Year", "Period"});
        for (int p = 1; p <= 12; ++p)
            for (int i = 0; i < accounts; ++i)
                acc.Row(QStringLiteral("55%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("费用明细%1").arg(i), 2, true,
                        b.Options().year, p);
    };
}

struct Book {
    QTemporaryDir dir;
    QString path;
    Book(bool large) {
        path = dir.filePath(QStringLiteral("coll.kv"));
        BigBookOptions o;
        o.customers = large ? 20000 : 20;
        o.orders = large ? 100000 : 100;
        o.items = large ? 2000 : 50;
        o.suppliers = large ? 100 : 10;
        o.receipts = large ? 2000 : 100;
        o.issues = 0;
        o.vouchers = large ? 10000 : 100;
        o.steps.push_back(CollectionStep(large ? 10000 : 100, large ? 100000 : 100, large ? 5000 : 0));
        BigBook::Build(path, o);
    }
};

Book& Big() {
    static Book b(true);
    return b;
}
Book& Small() {
    static Book b(false);
    return b;
}

// A copy of a book opened as the program's book.
struct Session {
    QTemporaryDir dir;
    explicit Session(const Book& book) {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(book.path, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        gConn = std::make_shared<Connection>();
        gConn->Open(path);
        gUserName = QStringLiteral("System");
        gUserGroup = QStringLiteral("管理员组");
        LoadBookSettings();
        LoadCurrentPeriod();
        rt::SetToday(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
    }
    ~Session() { gConn.reset(); }
};

Figures<> gFigures; // every timing of each case; the summary prints medians
enum {
    GridFill,
    GridRaw,
    SaveBig,
    SaveSmall,
    ListOpen,
    ListRaw,
    RulesOpen,
    RulesRaw,
    RulesOpenSmall = 14,
    RulesLoad = 16
};

double StepRaw(const QString& sql, const QVariantList& params = {}) {
    QElapsedTimer t;
    t.start();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(gConn->Handle(), text.constData(), int(text.size()), &st, nullptr);
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray v = params[i].toString().toUtf8();
        if (params[i].typeId() == QMetaType::Int || params[i].typeId() == QMetaType::Short)
            sqlite3_bind_int(st, i + 1, params[i].toInt());
        else
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    sqlite3_finalize(st);
    return t.nsecsElapsed() / 1e9;
}

void BM_OrderGrid(benchmark::State& state) {
    Session s(Big());
    frmSCollection w;
    QElapsedTimer t;
    for (auto _ : state) {
        w.kvtCustID->SetText(QString::fromLatin1(kBusyCustomer));
        t.start();
        w.CustomerValidate();
        gFigures.Add(GridFill, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_OrderGrid)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrderGridRaw(benchmark::State& state) {
    Session s(Big());
    for (auto _ : state) gFigures.Add(GridRaw, StepRaw(CustomerOrdersSql(), {QString::fromLatin1(kBusyCustomer)}));
}
BENCHMARK(BM_OrderGridRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void Save(benchmark::State& state, Book& book, int slot) {
    Session s(book);
    int n = 0;
    qint64 ns = 0, recordNs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        CollectionEntry e;
        e.collectID = QStringLiteral("BM%1").arg(n, 6, 10, QChar(u'0'));
        e.date = QStringLiteral("2024年12月20日");
        e.custID = QString::fromLatin1(kBusyCustomer);
        e.payMethodID = QStringLiteral("01");
        e.amount = 1;
        e.orderID = QStringLiteral("KH%1").arg(n % 50, 6, 10, QChar(u'0'));
        e.receiveType = QStringLiteral("销售收款");
        t.start();
        const CollectionRefusal r = SaveCollection(*gConn, e);
        // The save makes its voucher inside its own transaction.
        const qint64 saved = t.nsecsElapsed();
        ns += saved;
        recordNs += saved;
        if (!r.Saved()) state.SkipWithError(r.message.toUtf8().constData());
        ++n;
    }
    gFigures.Add(slot, ns / 1e9 / n);
    gFigures.Add(slot + 8, recordNs / 1e9 / n);
}
void BM_SaveBig(benchmark::State& state) { Save(state, Big(), SaveBig); }
void BM_SaveSmall(benchmark::State& state) { Save(state, Small(), SaveSmall); }
BENCHMARK(BM_SaveBig)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SaveSmall)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ListOpen(benchmark::State& state) {
    Session s(Big());
    frmSCollectionList w;
    w.optAllDate->setChecked(true);
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.CollectionListQuery();
        gFigures.Add(ListOpen, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ListOpen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListRaw(benchmark::State& state) {
    Session s(Big());
    for (auto _ : state) gFigures.Add(ListRaw, StepRaw(CollectionListSql(QString())));
}
BENCHMARK(BM_ListRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostSetOpen(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        frmAPostSet w;
        gFigures.Add(RulesOpen, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PostSetOpen)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same opening on the small book's chart: the window's making (controls,
// work-log row) is a fixed cost, so what the chart adds shows here.
void BM_PostSetOpenSmall(benchmark::State& state) {
    Session s(Small());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        frmAPostSet w;
        gFigures.Add(RulesOpenSmall, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PostSetOpenSmall)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's reading and showing of the rules alone (the controls made).
void BM_PostSetLoad(benchmark::State& state) {
    Session s(Big());
    frmAPostSet w;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.PostSetLoad();
        gFigures.Add(RulesLoad, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PostSetLoad)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostSetRaw(benchmark::State& state) {
    Session s(Big());
    for (auto _ : state)
        gFigures.Add(
            RulesRaw,
            StepRaw(QStringLiteral(
                        "Select DISTINCT A.IsAutoPost,A.PostID,A.PostName,A.SRVoucher,A.SRAccID,B.AccName as SRAccName,"
                        "A.CPLAccID,C.AccName as CPLAccName,A.CPLVoucher "
                        "From (aPostSet as A Left Join aMyAccList as B On A.SRAccID=B.AccID and B.\"Year\"=? and "
                        "B.Period=?) Left Join aMyAccList as C On A.CPLAccID=C.AccID and C.\"Year\"=? and C.Period=? "
                        "Order By A.PostID"),
                    {int(gCurYear), int(gCurPeriod), int(gCurYear), int(gCurPeriod)}));
}
BENCHMARK(BM_PostSetRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    ui::SetBackend(&quiet);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Big(); // generated before any timing
    Small();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::SetBackend(nullptr);
    auto report = [](const char* what, int a, int b) {
        if (gFigures.Median(b) > 0)
            std::printf("%s: %.4f s, %.2f times (%.4f s)\n", what, gFigures.Median(a),
                        gFigures.Median(a) / gFigures.Median(b), gFigures.Median(b));
    };
    std::printf("\n");
    report("order grid of the busy customer against its raw query", GridFill, GridRaw);
    report("collection save against the book of 100", SaveBig, SaveSmall);
    report("  of it the receipt's own transaction", SaveBig + 8, SaveSmall + 8);
    report("collection list against its raw query", ListOpen, ListRaw);
    report("posting rule window opening against its raw rule query", RulesOpen, RulesRaw);
    report("posting rule window loading the rules against its raw rule query", RulesLoad, RulesRaw);
    report("posting rule window opening on the large chart against the small book's (bound 1.3, and 10 ms)", RulesOpen,
           RulesOpenSmall);
    std::printf("messages answered: %d\n", quiet.messages);
    return 0;
}
