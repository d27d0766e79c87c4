// Stock counts on a large book: 100,000 items, 200,000 stock rows (every
// item in the main warehouse 01 and in one of five others, 20,000 each) and
// 100,000 count lines (50 sheets of 2,000 shortages in 01). Posting a
// 2,000-line sheet is timed against the same post in a book of 2,000 items;
// the counted grid's fill over a warehouse of 20,000 stock rows and the count
// summary over every count line are timed against their raw queries.
// Run from build/bench with QT_QPA_PLATFORM=offscreen.
#include "big_book.h"
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/counts/check_list_window.h"
#include "inventory/counts/count_sheet_window.h"
#include "inventory/counts/stock_count_records.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/runtime/runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The small book has 2,000 items, so one sheet there counts every item once; in the large book 50
// sheets of 2,000 lines step through all 100,000 items without repeating one.
constexpr int kSheetLines = 2000;
constexpr int kSheets = 50;

// Stock rows: 100 units worth 1,000.00 of every item in 01 and in 1 + i % 5;
// the items carry the sum.
BigBookStep StockRowsStep() {
    return [](BigBook& b) {
        // Clearing the table first leaves exactly two rows per item, whatever earlier build steps
        // put there.
        b.Exec("delete from iInv");
        BookTable inv(b.Db(), "iInv", {"WareHouseID", "ItemID", "QuantityInStock", "ISumMoney", "ItemPrice"});
        for (int i = 0; i < b.Options().items; ++i) {
            inv.Row(BigBook::WarehouseCode(0), BigBook::ItemCode(i), 100.0, 1000.0, 10.0);
            // 1 + i % 5 runs from 1 to 5 and never gives 0, so this row cannot fall on the main
            // warehouse's row for the same item. Item 7 goes to warehouse index 3.
            inv.Row(BigBook::WarehouseCode(1 + i % 5), BigBook::ItemCode(i), 100.0, 1000.0, 10.0);
        }
        b.Exec("update iItem set CurrentQty=200, costAmount=2000, Cost=10");
    };
}

// Count sheets "PD0000".. of 01, each of kSheetLines shortages of one unit
// over the items in turn.
BigBookStep CountSheetsStep(int sheets) {
    // The count is captured by value because the step runs later, inside BigBook::Build, after
    // this function has returned.
    return [sheets](BigBook& b) {
        BookTable head(b.Db(), "Icheck", {"StockCheckID", "Date", "Register", "WareHouseId", "Note", "ISPost"});
        BookTable lines(
            b.Db(), "iCheckDetail",
            {"StockCheckID", "RowID", "ItemID", "AccountQty", "DiffQty", "StockQty", "CheckReason", "PostQty"});
        const int items = b.Options().items;
        for (int s = 0; s < sheets; ++s) {
            // Sheet 7 becomes PD0007. Post builds its numbers with the same pattern, so a change
            // here has to be made there too.
            const QString no = QStringLiteral("PD%1").arg(s, 4, 10, QLatin1Char('0'));
            head.Row(no, b.DayText(b.SpreadDay(s, sheets)), QStringLiteral("E"), BigBook::WarehouseCode(0), QString(),
                     0);
            // With s = 3 and l = 5 the item index is 6,005 in the large book and, through the
            // modulo, 5 in the small one. PostQty is 1 on odd sheets and 0 on even ones, which is
            // why Post takes even numbers only.
            for (int l = 0; l < kSheetLines; ++l)
                lines.Row(no, l + 1, BigBook::ItemCode((s * kSheetLines + l) % items), 100.0, -1.0, 99.0, QString(),
                          s % 2 ? 1.0 : 0.0);
        }
    };
}

struct Book {
    QTemporaryDir dir;
    QString path;
    explicit Book(bool big) {
        path = dir.filePath(QStringLiteral("counts.kv"));
        BigBookOptions o;
        o.warehouses = 6;
        o.suppliers = 20;
        o.customers = 20;
        o.items = big ? 100000 : 2000;
        o.receipts = 100;
        o.issues = 0;
        o.orders = 10;
        o.vouchers = 100;
        o.steps.push_back(StockRowsStep());
        // Post takes every second sheet, so the four sheets of the small book last for two posts,
        // PD0000 and PD0002. More iterations there need more sheets here.
        o.steps.push_back(CountSheetsStep(big ? kSheets : 4));
        BigBook::Build(path, o);
    }
};

// The book is built on the first call and kept for the later cases, so a run filtered to other
// benchmarks does not pay for it.
Book& Big() {
    static Book b(true);
    return b;
}
Book& Small() {
    static Book b(false);
    return b;
}

// Each case works on its own copy of the book, so sheets posted in one case are still unposted in
// the next. The constructor also points the global connection and login state at that copy.
struct Session {
    QTemporaryDir dir;
    explicit Session(const Book& book) {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(book.path, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        gConn = std::make_shared<Connection>();
        gConn->Open(path);
        LoadBookSettings(*gConn);
        LoadCurrentPeriod(*gConn);
        gIsCombine = false;
        gUserName = QStringLiteral("System");
        gMenuKey.clear();
        rt::SetToday(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
    }
};

// One slot per enumerator below, so the array size must follow the enum. Post stores a mean over
// its rounds; the other cases overwrite their slot each round and keep the last timing.
double gSeconds[6] = {};
enum { PostBig, PostSmall, FillWindow, FillRaw, SummaryWindow, SummaryRaw };

void Post(benchmark::State& state, Book& book, int slot) {
    Session s(book);
    int n = 0;
    qint64 ns = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        const QString no = QStringLiteral("PD%1").arg(2 * n, 4, 10, QLatin1Char('0')); // unprocessed sheets
        ++n;
        CheckPostSheet sheet;
        // Reading the sheet and building the input stay outside the timer, so the slot holds the
        // cost of PostSurplusShortage alone.
        ReadCheckPost(*gConn, no, sheet);
        PostInput in;
        in.number = no;
        in.date = sheet.date;
        in.warehouseId = sheet.warehouseId;
        in.approverId = QStringLiteral("E");
        for (const CheckPostLine& l : sheet.lines) {
            PostRow r;
            r.itemId = l.itemId;
            r.itemName = l.itemName;
            r.unit = l.unit;
            r.bookQty = l.bookQty;
            r.diffQty = l.diffQty;
            r.postText = QStringLiteral("1");
            in.rows.append(r);
        }
        t.start();
        const PostResult r = PostSurplusShortage(*gConn, in);
        ns += t.nsecsElapsed();
        if (!r.ok) state.SkipWithError(qPrintable(r.message));
    }
    // The mean per post in seconds: two posts that take 0.3 s and 0.5 s give 0.8 / 2 = 0.4.
    gSeconds[slot] = ns / 1e9 / n;
}
void BM_PostBig(benchmark::State& state) { Post(state, Big(), PostBig); }
void BM_PostSmall(benchmark::State& state) { Post(state, Small(), PostSmall); }
BENCHMARK(BM_PostBig)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostSmall)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillCountedGridWindow(benchmark::State& state) {
    Session s(Big());
    frmICheck w;
    QElapsedTimer t;
    for (auto _ : state) {
        w.strFilledHouse.clear();
        w.kvtStock->SetText(QStringLiteral("02"));
        SetControlTag(w.kvtStock, QStringLiteral("02"));
        t.start();
        w.FillCountedGrid();
        gSeconds[FillWindow] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_FillCountedGridWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillCountedGridRaw(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // Warehouse 02 as in the window case, so both go over the same 20,000 stock rows.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT iInv.WareHouseID, iInv.ItemId, iItem.itemName,iItem.model, iItem.Unit, "
                           "iInv.Quantityinstock,iItem.MultiPackage, iItem.MultiPackageNote FROM iItem INNER JOIN "
                           "iInv ON iItem.ItemID = iInv.ItemId where iInv.WareHouseID='02'"));
        int n = 0;
        // Adding up the code lengths forces one value to be read from each row, and the sum gives
        // DoNotOptimize something to hold on to.
        for (; !rs.IsEOF(); rs.MoveNext()) n += rs.Value(1).toString().size();
        benchmark::DoNotOptimize(n);
        gSeconds[FillRaw] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_FillCountedGridRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummaryWindow(benchmark::State& state) {
    Session s(Big());
    frmICheckList w;
    // Both dates are emptied so that the window is left without a date limit, to match the default
    // filter of the raw case.
    w.kvtDate[0]->SetText(QString());
    w.kvtDate[1]->SetText(QString());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.ShowCheckSummary();
        gSeconds[SummaryWindow] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_SummaryWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummaryRaw(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Recordset rs = CheckSummaryRows(*gConn, CheckSummaryFilter());
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) n += rs.Value(1).toString().size();
        benchmark::DoNotOptimize(n);
        gSeconds[SummaryRaw] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_SummaryRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Windows are timed without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication chooses its platform plugin while it is constructed, so the variable has to be
    // set above this line.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Printed after the run because each line divides two slots filled by different cases. The
    // limits are text only: the exit code is 0 whatever the ratios.
    std::printf("count post of %d lines: %.0f ms large, %.0f ms small, ratio %.2f (limit 1.5)\n", kSheetLines,
                gSeconds[PostBig] * 1e3, gSeconds[PostSmall] * 1e3, gSeconds[PostBig] / gSeconds[PostSmall]);
    std::printf("counted grid fill: window %.0f ms, raw query %.0f ms, ratio %.2f (limit 2)\n",
                gSeconds[FillWindow] * 1e3, gSeconds[FillRaw] * 1e3, gSeconds[FillWindow] / gSeconds[FillRaw]);
    std::printf("count summary: window %.0f ms, raw query %.0f ms, ratio %.2f (limit 2)\n",
                gSeconds[SummaryWindow] * 1e3, gSeconds[SummaryRaw] * 1e3,
                gSeconds[SummaryWindow] / gSeconds[SummaryRaw]);
    benchmark::Shutdown();
    return 0;
}
