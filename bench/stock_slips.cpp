// Stock slips and shipments on a large book: 80,000 receipts and 20,000
// issues (100,000 movements), 20,000 items, 50,000 audited orders and
// 100,000 delivery note lines. A 20-line stock-out slip and a 20-line
// delivery note are saved and timed against the same saves in a book of 100
// documents; the stock-in list over every movement and the shipment browse
// list are filled in their windows and timed against their raw queries.
// Run from build/bench with QT_QPA_PLATFORM=offscreen.
#include "big_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "inventory/slips/stock_in_list.h"
#include "inventory/slips/stock_slip_records.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"
#include "sales/shipments/shipment_list.h"
#include "sales/shipments/shipment_records.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The prepared items, the order lines and the printed texts share this count. Session uses it as
// the limit of its item query, so slips and notes have as many lines as that query returned.
constexpr int kLines = 20;

// Delivery note lines over the generated orders, as the shipment writes them.
BigBookStep DeliveryStep(int lines) {
    // Runs inside BigBook::Build after the generator's own steps, so the orders it refers to are
    // already written. lines is captured by value because the step outlives this call.
    return [lines](BigBook& b) {
        BookTable runs(b.Db(), "sOrderRun",
                       {"RunID", "SaleOrderId", "SaleRunRowID", "ItemID", "shipDate", "ShippedQty", "warehouseid"});
        const int orders = b.Options().orders;
        for (int i = 0; i < lines; ++i) {
            const int order = i % orders;
            // Two consecutive lines share a RunID: i = 4 gives run 3, row 1 and i = 5 gives run 3,
            // row 2.
            runs.Row(QString::number(i / 2 + 1), b.OrderNumber(order), i % 2 + 1,
                     BigBook::ItemCode(b.Random(0, b.Options().items - 1)), b.DayText(b.SpreadDay(i, lines)), 1.0,
                     BigBook::WarehouseCode(0));
        }
    };
}

// Builds one generated book in its own temporary directory, which goes away with the object.
// Session copies the file at path and works on the copy.
struct Book {
    QTemporaryDir dir;
    QString path;
    Book(bool big) {
        path = dir.filePath(QStringLiteral("stock.kv"));
        BigBookOptions o;
        o.suppliers = big ? 2000 : 20;
        o.customers = big ? 2000 : 20;
        o.items = big ? 20000 : 50;
        // Both sizes keep one issue to four receipts, 80,000 + 20,000 against 80 + 20, so the two
        // books have the same mix of movements and differ in volume.
        o.receipts = big ? 80000 : 80;
        o.issues = big ? 20000 : 20;
        o.orders = big ? 50000 : 100;
        o.vouchers = big ? 1000 : 100;
        o.steps.push_back(DeliveryStep(big ? 100000 : 100));
        BigBook::Build(path, o);
    }
};

// Built on the first call and kept until the program ends, so the benchmarks that share it pay for
// the generation once. The call is made before the timed loop starts.
Book& Big() {
    static Book b(true);
    return b;
}
Book& Small() {
    static Book b(false);
    return b;
}

// A copy of the book with 20 items of plenty in the main warehouse and an
// audited order of those 20 items.
struct Session {
    // Holds the working copy. The saves change that copy, so the shared Book stays as built for
    // the next benchmark.
    QTemporaryDir dir;
    QStringList items;
    explicit Session(const Book& book) {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(book.path, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // Replaces the global connection, so two sessions cannot be used side by side: the second
        // would take gConn over from the first.
        gConn = std::make_shared<Connection>();
        gConn->Open(path);
        LoadBookSettings(*gConn);
        LoadCurrentPeriod(*gConn);
        // Set after the two loads, so these values are the ones in force whatever the loads have
        // set.
        gIsCombine = false;
        gUserName = QStringLiteral("System");
        gMenuKey.clear();
        // Pins the current date to the one the slips and notes carry, so a result does not depend
        // on the day of the run.
        rt::SetToday(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select ItemID from iInv where WareHouseID='01' order by ItemID limit %1").arg(kLines));
        for (; !rs.IsEOF(); rs.MoveNext()) items << rs.Value(0).toString();
        // Adds 100,000 units for 1,000,000, which is 10 a unit. A benchmark takes 30 units of an
        // item in all, so the stock cannot run out part-way. iItem gets the same additions below,
        // to stay in step with the warehouse figures.
        gConn->Execute(QStringLiteral("update iInv set QuantityInStock=QuantityInStock+100000, "
                                      "ISumMoney=ISumMoney+1000000 where WareHouseID='01' and ItemID in ('%1')")
                           .arg(items.join(QStringLiteral("','"))));
        gConn->Execute(QStringLiteral("update iItem set CurrentQty=CurrentQty+100000, costAmount=costAmount+1000000 "
                                      "where ItemID in ('%1')")
                           .arg(items.join(QStringLiteral("','"))));
        // C000000 is CustomerCode(0), which both book sizes generate. With 100,000 units ordered
        // per line, 30 deliveries of one unit leave the order open.
        gConn->Execute(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,Runed,stop,finished) "
                                      "values('BENCH','订单','C000000',1,0,0)"));
        for (int i = 0; i < items.size(); ++i)
            gConn->Execute(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,Qty,Price,amount) "
                                          "values('BENCH',?,?,100000,10,1000000)"),
                           {i + 1, items[i]});
    }
};

// Seconds per operation, indexed by the enum below: the benchmarks write their slots and main
// reads them for the ratios. A new enumerator needs room in this array.
double gSeconds[8] = {};
enum { OutBig, OutSmall, ShipBig, ShipSmall, InListWindow, InListRaw, ShipListWindow, ShipListRaw };

// Times SaveStockOutSlip alone. The slip is filled before t.start(), so the mean left in the slot
// excludes that work, while the time the benchmark library reports covers the whole iteration.
void StockOut(benchmark::State& state, Book& book, int slot) {
    Session s(book);
    int n = 0;
    qint64 ns = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        StockSlip slip;
        // A new number in each iteration (BO1, BO2 and so on), so a save does not meet the slip of
        // the one before.
        slip.number = QStringLiteral("BO%1").arg(++n);
        slip.date = QStringLiteral("2024年12月20日");
        slip.warehouseId = QStringLiteral("01");
        slip.typeId = QStringLiteral("6");
        slip.deptId = slip.registerId = slip.receiverId = slip.verifierId = QStringLiteral("X");
        for (const QString& item : s.items) {
            StockSlipRow r;
            r.itemId = item;
            r.qty = 1;
            slip.rows.append(r);
        }
        t.start();
        const SlipSaveResult r = SaveStockOutSlip(*gConn, slip, false);
        ns += t.nsecsElapsed();
        if (!r.saved) state.SkipWithError(qPrintable(r.message));
    }
    // Mean per save in seconds: 600,000,000 ns over 30 saves gives 0.02.
    gSeconds[slot] = ns / 1e9 / n;
}
void BM_StockOutBig(benchmark::State& state) { StockOut(state, Big(), OutBig); }
void BM_StockOutSmall(benchmark::State& state) { StockOut(state, Small(), OutSmall); }
// The fixed count gives the large and the small book the same number of saves and bounds the stock
// taken. Real time also counts waiting for the disk, which CPU time would leave out.
BENCHMARK(BM_StockOutBig)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StockOutSmall)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// Delivers one unit of each BENCH line per iteration, always against the same order, and times
// SaveDelivery alone.
void Ship(benchmark::State& state, Book& book, int slot) {
    Session s(book);
    int n = 0;
    qint64 ns = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        Delivery d;
        d.runId = QStringLiteral("B%1").arg(++n);
        d.orderText = d.orderId = QStringLiteral("BENCH");
        d.shipDate = QStringLiteral("2024年12月20日");
        d.warehouseId = QStringLiteral("01");
        for (int i = 0; i < s.items.size(); ++i) {
            ShipLine l;
            l.rowId = i + 1;
            l.itemId = s.items[i];
            l.ordered = 100000;
            // What the earlier iterations have delivered: in the third one n is 3 and 2 units have
            // gone out. It must follow the deliveries saved so far.
            l.shipped = n - 1;
            l.toShip = 1;
            l.price = 10;
            l.amount = 1000000;
            d.lines.append(l);
        }
        t.start();
        const DeliveryResult r = SaveDelivery(*gConn, d, QStringLiteral("System"));
        ns += t.nsecsElapsed();
        if (!r.saved) state.SkipWithError(qPrintable(r.message));
    }
    gSeconds[slot] = ns / 1e9 / n;
}
void BM_DeliveryBig(benchmark::State& state) { Ship(state, Big(), ShipBig); }
void BM_DeliverySmall(benchmark::State& state) { Ship(state, Small(), ShipSmall); }
BENCHMARK(BM_DeliveryBig)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeliverySmall)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StockInListWindow(benchmark::State& state) {
    Session s(Big());
    frmIInList w;
    // Chooses all dates before the clock starts, to match dateRange = false in the raw query it is
    // compared with.
    w.optAllDate->click();
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.RefreshInList();
        // Each iteration overwrites the slot, so the last of the three stays, not a mean.
        gSeconds[InListWindow] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_StockInListWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StockInListRaw(benchmark::State& state) {
    Session s(Big());
    SlipListFilter f;
    f.dateRange = false;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Recordset rs = StockInListRows(*gConn, f);
        int n = 0;
        // Reads a value from each row so that the raw figure includes stepping through the whole
        // result; DoNotOptimize keeps the compiler from dropping the sum.
        for (; !rs.IsEOF(); rs.MoveNext()) n += rs.Value(0).toString().size();
        benchmark::DoNotOptimize(n);
        gSeconds[InListRaw] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_StockInListRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShipmentListWindow(benchmark::State& state) {
    Session s(Big());
    frmSExecList w;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.RefreshList();
        gSeconds[ShipListWindow] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_ShipmentListWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list's one joined query, stepped to the end.
void BM_ShipmentListRaw(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // The filter matches what the generator writes, OrderType 订单 with Runed set. Sorting by
        // r.rowid within an order keeps its delivery lines in the order they were inserted.
        Recordset rs = gConn->OpenRecordset(QStringLiteral(
            "select o.SaleOrderID, o.OrderDate, o.ShippedDate, r.RunID, r.ShipDate, i.ItemName, i.model, "
            "r.ShippedQty from (sOrder o inner join sOrderRun r on r.SaleOrderID = o.SaleOrderID) inner join iItem "
            "i on r.ItemID = i.ItemID where o.OrderType='订单' and o.Runed<>0 order by o.SaleOrderID, r.rowid"));
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) n += rs.Value(3).toString().size();
        benchmark::DoNotOptimize(n);
        gSeconds[ShipListRaw] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_ShipmentListRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Windows are timed without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin here, so the variable has to be set before this line, and the
    // list windows can be created only after it.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Fills gSeconds before the lines below read it.
    benchmark::RunSpecifiedBenchmarks();
    std::printf("stock-out slip of %d lines: %.2f ms large, %.2f ms small, ratio %.2f (limit 1.5)\n", kLines,
                gSeconds[OutBig] * 1e3, gSeconds[OutSmall] * 1e3, gSeconds[OutBig] / gSeconds[OutSmall]);
    std::printf("delivery note of %d lines: %.2f ms large, %.2f ms small, ratio %.2f (limit 1.5)\n", kLines,
                gSeconds[ShipBig] * 1e3, gSeconds[ShipSmall] * 1e3, gSeconds[ShipBig] / gSeconds[ShipSmall]);
    std::printf("stock-in list: window %.0f ms, raw query %.0f ms, ratio %.2f (limit 2)\n",
                gSeconds[InListWindow] * 1e3, gSeconds[InListRaw] * 1e3, gSeconds[InListWindow] / gSeconds[InListRaw]);
    std::printf("shipment list: window %.0f ms, raw query %.0f ms, ratio %.2f (limit 2)\n",
                gSeconds[ShipListWindow] * 1e3, gSeconds[ShipListRaw] * 1e3,
                gSeconds[ShipListWindow] / gSeconds[ShipListRaw]);
    benchmark::Shutdown();
    // The limits are only printed; the exit code is 0 whatever the ratios are.
    return 0;
}
