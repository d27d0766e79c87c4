// The stock ledger by value on a large book: period 12 of 2024 holds the
// balance rows of 20,000 items and 200,000 movements, 100,000 of them of one
// busy item. The ledger's summary, its detail and the detail of the busy item
// are filled in the window and timed against their raw queries; the opening
// balances are loaded in their window and saved through their procedure,
// timed against the same statements run raw; a 20-line adjustment is saved
// and timed against the same save in a book of 100 movements. A raw query
// takes every value out of its rows, as the windows must; each figure is the
// median of its runs. The whole run takes about half a minute.
// Run from build/bench with QT_QPA_PLATFORM=offscreen. KV_LEDGER_SCALE=10
// divides the large book by ten (2,000 items, 20,000 movements, 10,000 of the
// busy item) for a quick look or a profile.
#include "big_book.h"
#include "figures.h"
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/ledger/stock_ini_window.h"
#include "inventory/ledger/stock_ledger_records.h"
#include "inventory/ledger/stock_ledger_window.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kLines = 20;

int Scale() {
    const int s = qEnvironmentVariableIntValue("KV_LEDGER_SCALE");
    // An unset or unreadable variable reads as 0, and a negative one is turned down too, so both
    // leave the book at full size.
    return s > 0 ? s : 1;
}
int BigItems() { return 20000 / Scale(); }

// The ledger of period 12: a balance row per item and the movements, the
// busy item's first.
BigBookStep LedgerStep(int items, int movements, int busy) {
    return [=](BigBook& b) {
        BookTable rows(b.Db(), "aAccItems",
                       {"iYear", "iPeriod", "ItemID", "BeginQty", "CurrentQty", "BeginTotal", "CurrentTotal", "iCost"});
        // Opening and closing figures are equal, 100 units worth 1,000 at 10 each. For the busy
        // item this agrees with the movements reserved for it: half bring one unit in and half
        // take one out, so they cancel.
        for (int i = 0; i < items; ++i) rows.Row(2024, 12, BigBook::ItemCode(i), 100.0, 100.0, 1000.0, 1000.0, 10.0);
        BookTable moves(b.Db(), "aAccActivities",
                        {"iYear", "iPeriod", "IsCreateVoucher", "VoucherWord", "VoucherID", "OrderID", "iType",
                         "ItemID", "RowID", "Corp", "iDate", "DataSource", "InQty", "OutQty", "InTotal", "OutTotal"});
        for (int m = 0; m < movements; ++m) {
            // The first movements, as many as busy says, all go to item 0; the rest are drawn over
            // all items, item 0 included. With busy = 0, as in the small book, every movement is
            // drawn.
            const int item = m < busy ? 0 : b.Random(0, items - 1);
            // Even movements come in and odd ones go out: m = 0 is document D0 on voucher 1 with
            // one unit in for 10, and m = 501 is D501 on voucher 2 with one unit out for 10.
            const bool in = m % 2 == 0;
            moves.Row(2024, 12, true, "记", QString::number(m % 500 + 1), QStringLiteral("D%1").arg(m), in ? 12 : 14,
                      BigBook::ItemCode(item), 1, "", b.DayText(m % 20), in ? "其他入库" : "其他出库", in ? 1.0 : 0.0,
                      in ? 0.0 : 1.0, in ? 10.0 : 0.0, in ? 0.0 : 10.0);
        }
    };
}

struct Book {
    QTemporaryDir dir;
    QString path;
    explicit Book(bool big) {
        path = dir.filePath(QStringLiteral("ledger.kv"));
        BigBookOptions o;
        o.suppliers = 20;
        o.customers = 20;
        o.items = big ? BigItems() : 50;
        o.receipts = 20;
        o.issues = 10;
        o.orders = 10;
        o.vouchers = 100;
        o.steps.push_back(big ? LedgerStep(BigItems(), 200000 / Scale(), 100000 / Scale()) : LedgerStep(50, 100, 0));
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

// Gives a case its own copy of the book and sets the globals the windows and procedures use.
// Openings saved or adjustments made in one case stay in its copy and do not reach the next.
struct Session {
    QTemporaryDir dir;
    explicit Session(const Book& book) {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(book.path, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        gConn = std::make_shared<Connection>();
        gConn->Open(path);
        // The settings and the period are read through the connection, so Open has to come first.
        LoadBookSettings(*gConn);
        LoadCurrentPeriod(*gConn);
        gUserName = QStringLiteral("System");
        gMenuKey = QStringLiteral("aAccStock");
        // A fixed day inside period 12 of 2024, the period that LedgerStep fills, so the result
        // does not hang on the date of the run.
        rt::SetToday(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
        // The stock account agrees with the ledger, so no warning stops the fill.
        gConn->Execute(QStringLiteral("update aMyAccList set CurrentBal=(select Round(Sum(CurrentTotal),2) from "
                                      "aAccItems where iYear=2024 and iPeriod=12) where AccID='1243' and Period=12"));
    }
};

Figures<> gFigures; // every timing of each case; the summary prints medians
void Record(int slot, double seconds) { gFigures.Add(slot, seconds); }
// Slots of gFigures. Each case records under its own slot and Report names two slots to compare,
// so a new pair of cases needs its slots here and a Report line in main.
enum {
    SummaryWindow,
    SummaryRaw,
    DetailWindow,
    DetailRaw,
    BusyWindow,
    BusyRaw,
    IniWindow,
    IniRaw,
    IniSave,
    IniSaveRaw,
    AdjustBig,
    AdjustSmall
};

// Runs the statement and takes every value of every row out of it, as any
// reader of the rows must.
int Walk(const QString& sql) {
    Recordset rs = gConn->OpenRecordset(sql);
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QVariant v = rs.Value(c);
            // Counting the valid values gives callers a result that depends on the whole walk.
            n += v.isValid();
            benchmark::DoNotOptimize(v);
        }
    return n;
}

// %1 takes the comparison along with the period: "=12" sums the month alone, "<=12" the year up to
// it.
const QString kMoves =
    QStringLiteral("Select A.ItemID,Sum(A.InQty),Sum(A.OutQty),Round(Sum(A.InTotal),2),Round(Sum(A.OutTotal),2) From "
                   "aAccActivities as A Left Join iItem as B On A.ItemID=B.ItemID Where A.iYear=2024 and A.iPeriod%1 "
                   "Group By A.ItemID Order By A.ItemID");
const QString kBalances = QStringLiteral(
    "Select A.ItemID,B.ItemName,B.Model,B.Unit,Round(A.iCost,2),A.BeginQty,Round(A.BeginTotal,2),A.CurrentQty,"
    "Round(A.CurrentTotal,2) From aAccItems as A Left Join iItem as B On A.ItemID=B.ItemID Where A.iYear=2024 and "
    "A.iPeriod=12%1 Order By A.ItemID");
// The ifnull calls are needed because joining text to null gives null in SQL: word 记 with number 3
// reads 记_3, and a row with neither still reads _. Rows come in autoid order, not by item or date.
const QString kDetail = QStringLiteral(
    "Select A.ItemID,B.ItemName,B.Model,A.iDate,A.iType,A.DataSource,A.OrderID,(ifnull(A.VoucherWord,'')||'_'||"
    "ifnull(A.VoucherID,'')),A.InQty,A.OutQty,Round(A.InTotal,2),Round(A.OutTotal,2) From aAccActivities as A "
    "Left Join iItem as B On A.ItemID=B.ItemID Where A.iYear=2024 and A.iPeriod=12%1 Order By A.autoid");

void BM_SummaryWindow(benchmark::State& state) {
    Session s(Big());
    frmAccStock w;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.DataShow();
        Record(SummaryWindow, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SummaryWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummaryRaw(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // One pass for the month's movements, one for the year to date and one for the balances
        // stand for the rows behind the summary. The added counts mean nothing in themselves and
        // only keep the work in use.
        int n = Walk(kMoves.arg(QStringLiteral("=12"))) + Walk(kMoves.arg(QStringLiteral("<=12"))) +
                Walk(kBalances.arg(QString()));
        benchmark::DoNotOptimize(n);
        Record(SummaryRaw, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SummaryRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void Detail(benchmark::State& state, bool busy, int slot) {
    Session s(Big());
    frmAccStock w;
    if (busy) {
        // click() raises the clicked signal, which setChecked() would not, so handlers tied to a
        // user's click run as well. The item is chosen before the timer starts.
        w.optItem->click();
        w.kvtItem->SetText(BigBook::ItemCode(0));
        SetControlTag(w.kvtItem, BigBook::ItemCode(0));
    }
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.DetailShow();
        Record(slot, t.nsecsElapsed() / 1e9);
    }
}
void BM_DetailWindow(benchmark::State& state) { Detail(state, false, DetailWindow); }
void BM_BusyItemWindow(benchmark::State& state) { Detail(state, true, BusyWindow); }
BENCHMARK(BM_DetailWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BusyItemWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void DetailRawRun(benchmark::State& state, bool busy, int slot) {
    Session s(Big());
    // The condition goes into both queries below through their %1. For the busy item it keeps
    // 100,000 or more of the 200,000 movements at full scale; otherwise both queries read every
    // item.
    const QString filter = busy ? QStringLiteral(" and A.ItemID='%1'").arg(BigBook::ItemCode(0)) : QString();
    const QString balances = QStringLiteral(
        "Select A.ItemID,B.ItemName,B.Model,A.BeginQty,A.CurrentQty,Round(A.BeginTotal,2),Round(A.CurrentTotal,2) "
        "From aAccItems as A Left Join iItem as B On A.ItemID=B.ItemID Where A.iYear=2024 and A.iPeriod=12%1 Order By "
        "A.ItemID");
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        int n = Walk(kDetail.arg(filter)) + Walk(balances.arg(filter));
        benchmark::DoNotOptimize(n);
        Record(slot, t.nsecsElapsed() / 1e9);
    }
}
void BM_DetailRaw(benchmark::State& state) { DetailRawRun(state, false, DetailRaw); }
void BM_BusyItemRaw(benchmark::State& state) { DetailRawRun(state, true, BusyRaw); }
BENCHMARK(BM_DetailRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BusyItemRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IniLoadWindow(benchmark::State& state) {
    Session s(Big());
    frmAccStockIni w;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.LoadIniGrid();
        Record(IniWindow, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_IniLoadWindow)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IniLoadRaw(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // The load is set against two queries: the period's balances and the full item list.
        int n = Walk(QStringLiteral("Select BeginQty,Round(iCost,2),Round(BeginTotal,2),ItemID From aAccItems Where "
                                    "iYear=2024 and iPeriod=12")) +
                Walk(QStringLiteral("Select ItemID,ItemName,[Unit] From iItem Order By ItemID"));
        benchmark::DoNotOptimize(n);
        Record(IniRaw, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_IniLoadRaw)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

QList<StockIniLine> IniLines() {
    QList<StockIniLine> lines;
    // 100 units at 10 make 1,000, the openings LedgerStep wrote, so saving them again leaves the
    // opening figures as they were.
    for (int i = 0; i < BigItems(); ++i) lines.append({BigBook::ItemCode(i), 100, 10, 1000});
    return lines;
}

void BM_IniSave(benchmark::State& state) {
    Session s(Big());
    const QList<StockIniLine> lines = IniLines();
    QElapsedTimer t;
    for (auto _ : state) {
        // Confirmed openings are never rewritten: the book is set back to
        // unconfirmed, outside the time, so that each run saves them.
        gConn->Execute(QStringLiteral("Update gSystem Set SysValue='False' Where SysID='AccStockIsIni'"));
        t.start();
        const QString refused = SaveStockIniRows(*gConn, 2024, 12, lines, false);
        Record(IniSave, t.nsecsElapsed() / 1e9);
        // A non-empty text means that the save was refused. The case is then marked as failed and
        // left, since its timing no longer stands for a full save.
        if (!refused.isEmpty()) {
            state.SkipWithError(refused.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_IniSave)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statements, without the procedure around them.
void BM_IniSaveRaw(benchmark::State& state) {
    Session s(Big());
    const QList<StockIniLine> lines = IniLines();
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // One transaction holds the whole save: at full scale 20,000 deletes and 20,000 inserts.
        // Without it SQLite would commit each statement on its own and the raw figure would grow
        // with that. The commit is inside the timed part.
        Transaction tx(*gConn);
        // The sums are read for their cost alone; nothing below uses them.
        Walk(QStringLiteral("Select Sum(InQty-OutQty),Sum(Round(InTotal-OutTotal,2)),ItemID From aAccActivities Where "
                            "iYear=2024 and iPeriod=12 Group By iYear,iPeriod,ItemID Order By ItemID"));
        for (const StockIniLine& l : lines) {
            // Deleting the item's row before the insert keeps one balance row per item and period,
            // however often the loop runs.
            gConn->Execute(QStringLiteral("Delete From aAccItems Where iYear=? and iPeriod=? and ItemID=?"),
                           {2024, 12, l.itemId});
            gConn->Execute(QStringLiteral("Insert Into aAccItems (iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,"
                                          "CurrentTotal,iCost) Values (?,?,?,?,?,?,?,?)"),
                           {2024, 12, l.itemId, l.qty, l.qty, l.total, l.total, l.cost});
        }
        gConn->Execute(QStringLiteral("Update gSystem Set SysValue='False' Where SysID='AccStockIsIni'"));
        tx.Commit();
        Record(IniSaveRaw, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_IniSaveRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void Adjust(benchmark::State& state, Book& book, int slot) {
    Session s(book);
    int n = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        // The lines use items 1 to 20, which fit in the 50 of the small book and leave out the
        // busy item 0, so the large book's figure shows the size of its tables and not one item's
        // long history.
        Adjustment a;
        // The counter goes up before use, so the rounds save 20241220001, 20241220002 and so on,
        // and no number repeats within a session.
        a.number = QStringLiteral("20241220%1").arg(++n, 3, 10, QLatin1Char('0'));
        a.date = QStringLiteral("2024年12月20日");
        a.makeVoucher = true;
        a.voucherWord = QStringLiteral("记");
        a.debitAcc = QStringLiteral("1243");
        a.creditAcc = QStringLiteral("1911");
        // Each line as the window takes it: with the item's balance read then.
        for (int i = 0; i < kLines; ++i)
            a.lines.append({BigBook::ItemCode(i + 1), 1, 10,
                            AdjustmentLedgerReading(*gConn, BigBook::ItemCode(i + 1), 2024, 12)});
        // The balance readings are done by now, so only the save is timed.
        t.start();
        const AdjustmentSaveResult r = SaveAdjustment(*gConn, a, QStringLiteral("System"), 2024, 12);
        Record(slot, t.nsecsElapsed() / 1e9);
        if (!r.saved) state.SkipWithError("not saved");
    }
}
void BM_AdjustBig(benchmark::State& state) { Adjust(state, Big(), AdjustBig); }
void BM_AdjustSmall(benchmark::State& state) { Adjust(state, Small(), AdjustSmall); }
BENCHMARK(BM_AdjustBig)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
// Thirty rounds write thirty adjustments into one session, numbered up to 20241220030.
BENCHMARK(BM_AdjustSmall)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void Report(const char* what, int a, int b, double limit) {
    // The medians are in seconds and are printed in milliseconds: 0.030 against 0.020 prints 30.0,
    // 20.0 and a ratio of 1.50. The limit is only printed beside the ratio; nothing acts on it.
    std::printf("%s: %.1f ms against %.1f ms, ratio %.2f (limit %.1f)\n", what, gFigures.Median(a) * 1e3,
                gFigures.Median(b) * 1e3, gFigures.Median(a) / gFigures.Median(b), limit);
}

} // namespace

int main(int argc, char** argv) {
    // Windows are timed without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The reports below read what the cases record during this call, so they have to follow it.
    benchmark::RunSpecifiedBenchmarks();
    Report("ledger summary, window against raw", SummaryWindow, SummaryRaw, 2);
    Report("ledger detail, window against raw", DetailWindow, DetailRaw, 2);
    Report("detail of the busy item, window against raw", BusyWindow, BusyRaw, 2);
    Report("opening balances load, window against raw", IniWindow, IniRaw, 2);
    Report("opening balances save, procedure against raw", IniSave, IniSaveRaw, 3);
    Report("20-line adjustment, large book against small", AdjustBig, AdjustSmall, 1.5);
    benchmark::Shutdown();
    return 0;
}
