// The goods receipt, purchase return, payment and sales return saves on a
// large book (100,000 of each document, with their receipt runs and lines)
// against the same saves in a book of 100 of each; and the payment query and
// the sales return list over all dates against their raw queries stepped to
// the end.
#include "big_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "purchase/receiving/payment_list.h"
#include "purchase/receiving/receiving_records.h"
#include "sales/returns/sales_return_list.h"
#include "sales/returns/sales_return_records.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The same day as the clock that Session sets, so the timed documents are dated today as far as rt
// is concerned.
const QString kDay = QStringLiteral("2024年12月20日");

// Answers every message with OK; the saves run without anyone at the screen.
class QuietUi : public ui::QuietBackend {
public:
};

// Builds a document number from the prefix and the index padded to six digits, so No("BO", 42)
// gives BO000042. Numbers keep one width up to index 999999, well above the 100,000 documents of
// the big book.
QString No(const char* prefix, int i) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'));
}

// The documents of the receiving and sales return windows, n of each.
BigBookStep ReceivingStep(int n) {
    // n is captured by value because the step runs later, inside BigBook::Build, when
    // ReceivingStep has already returned.
    return [n](BigBook& b) {
        BookTable emp(b.Db(), "gEmployee", {"EmpID", "EmpName"});
        // E01 is the payer of the generated payments and also the approver and payer that Return
        // and Payment name.
        emp.Row("E01", "张三");
        BookTable orders(
            b.Db(), "pOrder",
            {"POrderID", "Date", "SupplierID", "Total", "TotalPay", "InvType", "CheckFlag", "Finished", "AllPay"});
        BookTable lines(
            b.Db(), "pOrderDetail",
            {"POrderID", "RowID", "ItemID", "Unit", "minNumber", "UnitPrice", "SumTaxUnTax", "InQuantities"});
        BookTable runs(b.Db(), "POrderRun",
                       {"POrderId", "OrderRunRowID", "ItemID", "Date", "Qty", "Operator", "SupplierID", "WareHouseID"});
        BookTable acts(
            b.Db(), "iActivities",
            {"ActivityID", "WareHouseID", "Date", "ActivityType", "TypeID", "ISumMoney", "DataSource", "SourceID"});
        BookTable actLines(b.Db(), "iActivitiesDetail",
                           {"ActivityID", "RowID", "ItemID", "ItemQuantities", "ItemPrice", "ItemTotalMoney"});
        BookTable returns(b.Db(), "pReturn", {"ReturnNO", "SupplierNO", "POrderNO", "ReturnDate", "ReturnCost"});
        BookTable returnLines(b.Db(), "pReturnDetail", {"ReturnNO", "listId", "WareID", "ReturnNum", "Money"});
        BookTable pays(b.Db(), "pPayBill",
                       {"PaybillId", "PayDate", "SupplierID", "PayMethod", "PayTotal", "PayerID", "POrderNo"});
        BookTable sreturns(
            b.Db(), "sReturn",
            {"SaleReturnID", "ReturnDate", "CustomerID", "ReturnSum", "OrderID", "Man", "ReturnMoneyKind"});
        BookTable sreturnLines(b.Db(), "sReturnDetail",
                               {"SaleReturnID", "ItemID", "ItemName", "Quantity", "ReturnSum"});
        // These counts, and the order count used further down, are divisors in the loop, so with n
        // above 0 none of them may be 0.
        const int suppliers = b.Options().suppliers, items = b.Options().items, customers = b.Options().customers;
        for (int i = 0; i < n; ++i) {
            const QString day = b.DayText(b.SpreadDay(i, n));
            // The modulo spreads the documents over the fewer suppliers and items. With 200
            // suppliers and 2,000 items, document 2345 gets supplier 145 and item 345.
            const QString order = No("BO", i), supplier = BigBook::SupplierCode(i % suppliers),
                          item = BigBook::ItemCode(i % items);
            // Each generated order is complete: 10 pieces at 10.0 make the total of 100.0, and all
            // 10 are already received. The run, stock activity, return and payment below carry the
            // same order number, so their tables grow together with n.
            orders.Row(order, day, supplier, 100.0, 0.0, "普通发票", true, true, true);
            lines.Row(order, 1, item, "个", 10.0, 10.0, 100.0, 10.0);
            runs.Row(order, 1, item, day, 10.0, "System", supplier, BigBook::WarehouseCode(0));
            acts.Row(No("RK", i), BigBook::WarehouseCode(0), day, "入库", 1, 100.0, "收货单", order);
            actLines.Row(No("RK", i), 1, item, 10.0, 10.0, 100.0);
            returns.Row(No("TH", i), supplier, order, day, 10.0);
            returnLines.Row(No("TH", i), 1, item, 1.0, 10.0);
            pays.Row(No("FK", i), day, supplier, "01", 50.0, "E01", order);
            // Sales returns point at the sales orders BigBook made itself. There are 1,000 of
            // these, so in the big book 100 returns share each order.
            sreturns.Row(No("XT", i), day, BigBook::CustomerCode(i % customers), 20.0,
                         b.OrderNumber(i % b.Options().orders), "张三", "退现金");
            sreturnLines.Row(No("XT", i), item, "货品", 1.0, 20.0);
        }
        // The documents the timed saves work on.
        const QString s0 = BigBook::SupplierCode(0), i0 = BigBook::ItemCode(0);
        // TGTR is the order that Receipt receives against. It starts with a billion pieces ordered
        // and none received, so 100 receipts of one piece each leave it far from finished and
        // every iteration meets nearly the same state.
        orders.Row("TGTR", kDay, s0, 1e9, 1e9, "普通发票", true, false, false);
        lines.Row("TGTR", 1, i0, "个", 1e9, 1.0, 1e9, 0.0);
        // TGTT is the opposite case, with all its pieces already received and the order not yet
        // paid off, so that Return has goods to send back and Payment has an order to pay.
        orders.Row("TGTT", kDay, s0, 1e9, 1e12, "普通发票", true, true, false);
        lines.Row("TGTT", 1, i0, "个", 1e9, 1.0, 1e9, 1e9);
        // TGTS is the sales order behind SalesReturn, with a billion pieces shipped at 2.0 each.
        BookTable sorders(b.Db(), "sOrder", {"SaleOrderID", "CustId", "OrderDate", "Runed", "InvoiceType"});
        sorders.Row("TGTS", BigBook::CustomerCode(0), kDay, true, "普通发票");
        BookTable sorderLines(b.Db(), "sOrderDetail",
                              {"SaleOrderID", "RowID", "ItemId", "unit", "Qty", "Price", "QtyShiped"});
        sorderLines.Row("TGTS", 1, i0, "个", 1e9, 2.0, 1e9);
        // The stock row has to exist before the update below, which would otherwise change
        // nothing. The codes written out in these statements must stay the ones that
        // WarehouseCode(0), ItemCode(0) and SupplierCode(0) give, since the timed documents use
        // those.
        b.Exec("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) select '01','I000000',0,0,0 "
               "where not exists(select 1 from iInv where WareHouseID='01' and ItemID='I000000')");
        b.Exec("update iInv set QuantityInStock=QuantityInStock+1000000000,ISumMoney=ISumMoney+1000000000 where "
               "ItemID='I000000' and WareHouseID='01'");
        // The item's own totals go up by the same billion as the warehouse stock, so the two still
        // agree.
        b.Exec("update iItem set CurrentQty=CurrentQty+1000000000,costAmount=costAmount+1000000000 where "
               "ItemID='I000000'");
        // The balance is far larger than the payments and returns of 1 that are booked against
        // this supplier.
        b.Exec("update pSuppliers set PayBal=1000000000000 where SupplierNo='S00000'");
        b.Exec("update gAutoOddNumber set blnTime=0,SysPreNo='BN',SysValue='000001' where SysID in "
               "('DAInOutNo','CDReturnNO','CCPayNo','AESReturnNo')");
    };
}

// A generated book in a temporary folder that is deleted with the object. Only the number of
// documents differs between two books; the other options are fixed, so a difference in save time
// comes from that number.
struct Book {
    QTemporaryDir dir;
    QString path;
    explicit Book(int docs) {
        path = dir.filePath(QStringLiteral("receiving.kv"));
        BigBookOptions o;
        o.suppliers = 200;
        o.customers = 2000;
        o.items = 2000;
        o.receipts = 100;
        o.issues = 10;
        o.orders = 1000;
        o.vouchers = 100;
        o.steps.push_back(ReceivingStep(docs));
        BigBook::Build(path, o);
    }
};

// Built on the first call and kept until the program ends. The file serves as a master: each
// Session works on a copy of it.
Book& Big() {
    static Book b(100000);
    return b;
}
Book& Small() {
    static Book b(100);
    return b;
}

// Opens a fresh copy of a book as gConn for one benchmark. Changes made by the saves go away with
// the copy, so the next benchmark starts from the same data and can use the same document numbers
// again.
struct Session {
    QTemporaryDir dir;
    explicit Session(const Book& book) {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(book.path, path);
        // The copy takes over the permissions of its source, so write access is set explicitly
        // before the database is opened.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        gConn = DbAccess::OpenDatabase(path);
        LoadBookSettings(*gConn);
        LoadCurrentPeriod(*gConn);
        gUserName = QStringLiteral("System");
        // KV_BENCH_NO_POSTING times the saves alone, without the automatic voucher.
        if (qEnvironmentVariableIsSet("KV_BENCH_NO_POSTING")) gIsCombine = false;
        // Fixes today at the date in kDay, so the result doesn't depend on the day the benchmark
        // is run.
        rt::SetToday(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
    }
    // The destructor body runs before the members are destroyed, so the connection is let go
    // before the folder with its file is removed.
    ~Session() { gConn.reset(); }
};

// Seconds for one save or query, indexed by the enum below. A slot still at 0 means its benchmark
// didn't run, for instance because a filter left it out. Repetitions overwrite the slot, so the
// last one counts.
double gSeconds[16] = {};
// The values are indexes into gSeconds, which has room for 16; twelve are in use.
enum {
    ReceiptBig,
    ReceiptSmall,
    ReturnBig,
    ReturnSmall,
    PayBig,
    PaySmall,
    SReturnBig,
    SReturnSmall,
    PayList,
    PayRaw,
    SList,
    SRaw
};

// Runs save once an iteration on a fresh copy of the book and stores the mean time in the slot.
// The callback gets 0, 1, 2 and so on to make its document numbers unique, and returns an empty
// string on success or the refusal message, which marks the benchmark as failed.
template <class F>
void TimeSaves(benchmark::State& state, Book& book, int slot, F save) {
    Session s(book);
    int n = 0;
    qint64 ns = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const QString refusal = save(n);
        ns += t.nsecsElapsed();
        if (!refusal.isEmpty()) state.SkipWithError(refusal.toUtf8().constData());
        ++n;
    }
    // Dividing by 1e9 first turns the whole nanoseconds into a double: 50,000,000 ns over 100
    // saves gives 0.0005 s. The max avoids a division by zero when no iteration ran.
    gSeconds[slot] = ns / 1e9 / std::max(n, 1);
}

// The index isn't needed, as all receipts go to the same order. Its lines are read again each
// time, so that read is part of the measured time.
QString Receipt(int) {
    ReceiptDoc d;
    d.orderId = QStringLiteral("TGTR");
    d.dateText = kDay;
    d.warehouseId = BigBook::WarehouseCode(0);
    d.supplierId = BigBook::SupplierCode(0);
    d.lines = ReadReceiptLines(*gConn, d.orderId);
    for (ReceiptLine& l : d.lines) l.qtyText = QStringLiteral("1");
    const ReceivingOutcome r = SaveGoodsReceipt(*gConn, d);
    return r.saved ? QString() : r.message;
}

// The BR numbers can't collide with the generated returns, which start with TH.
QString Return(int i) {
    PReturnDoc d;
    d.returnNo = No("BR", i);
    d.dateText = kDay;
    d.supplierText = d.supplierId = BigBook::SupplierCode(0);
    d.approverName = QStringLiteral("张三");
    d.approverId = QStringLiteral("E01");
    d.returnType = QStringLiteral("冲减应付款");
    d.orderNo = QStringLiteral("TGTT");
    d.warehouseId = BigBook::WarehouseCode(0);
    // A braced list fills the line by position, so it depends on the order of that type's fields.
    // The text 1000000000 matches the quantity seeded on TGTT.
    d.lines = {{BigBook::ItemCode(0), QStringLiteral("货品"), QStringLiteral("个"), 1.0, QStringLiteral("1000000000"),
                1, 1.0}};
    const ReceivingOutcome r = SavePurchaseReturn(*gConn, d);
    return r.saved ? QString() : r.message;
}

QString Payment(int i) {
    PaymentDoc d;
    d.payNo = No("BP", i);
    d.dateText = kDay;
    d.supplierId = BigBook::SupplierCode(0);
    d.payerName = QStringLiteral("张三");
    d.payerId = QStringLiteral("E01");
    d.payMethodName = QStringLiteral("现金");
    d.payMethodId = QStringLiteral("01");
    d.orderNo = QStringLiteral("TGTT");
    // A hundred payments of 1 hardly touch the order total of a billion.
    d.amount = 1;
    const ReceivingOutcome r = SavePayment(*gConn, d);
    return r.saved ? QString() : r.message;
}

QString SalesReturn(int i) {
    SReturnDoc d;
    d.returnNo = No("BX", i);
    d.dateText = kDay;
    d.custId = BigBook::CustomerCode(0);
    d.orderId = QStringLiteral("TGTS");
    d.approverName = QStringLiteral("张三");
    d.approverTag = QStringLiteral("1");
    d.refundWay = QStringLiteral("冲减应收款");
    d.warehouseText = d.warehouseId = BigBook::WarehouseCode(0);
    SReturnLine l;
    l.itemId = BigBook::ItemCode(0);
    l.itemName = QStringLiteral("货品");
    // Shipped quantity and price repeat the seeded line of TGTS, and the amount below is the
    // returned quantity times the price, 1 x 2.
    l.shipped = 1e9;
    l.price = 2;
    l.qtyText = QStringLiteral("1");
    l.amount = 2;
    d.lines = {l};
    const SReturnOutcome r = SaveSalesReturn(*gConn, d);
    return r.saved ? QString() : r.message;
}

// Each save is timed by the same function on both books, and main prints the two means as a ratio.
void BM_ReceiptBig(benchmark::State& s) { TimeSaves(s, Big(), ReceiptBig, Receipt); }
void BM_ReceiptSmall(benchmark::State& s) { TimeSaves(s, Small(), ReceiptSmall, Receipt); }
void BM_ReturnBig(benchmark::State& s) { TimeSaves(s, Big(), ReturnBig, Return); }
void BM_ReturnSmall(benchmark::State& s) { TimeSaves(s, Small(), ReturnSmall, Return); }
void BM_PaymentBig(benchmark::State& s) { TimeSaves(s, Big(), PayBig, Payment); }
void BM_PaymentSmall(benchmark::State& s) { TimeSaves(s, Small(), PaySmall, Payment); }
void BM_SalesReturnBig(benchmark::State& s) { TimeSaves(s, Big(), SReturnBig, SalesReturn); }
void BM_SalesReturnSmall(benchmark::State& s) { TimeSaves(s, Small(), SReturnSmall, SalesReturn); }
// The fixed count gives both books the same 100 saves, so the documents added during the run weigh
// equally on both sides.
BENCHMARK(BM_ReceiptBig)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReceiptSmall)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReturnBig)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReturnSmall)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PaymentBig)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PaymentSmall)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SalesReturnBig)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SalesReturnSmall)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The window is made before the loop and so stays out of the timing. It is declared after the
// session, which means it is destroyed first, while gConn is still open.
void BM_PaymentQuery(benchmark::State& state) {
    Session s(Big());
    frmPpayList w;
    w.optAllDate->setChecked(true);
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.PayListQuery();
        gSeconds[PayList] = t.nsecsElapsed() / 1e9;
    }
}
// The baseline for the window's query: it steps through all rows and reads one column of each,
// with no grid to fill. The sum exists to keep that reading from being optimised away.
void BM_PaymentQueryRaw(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Recordset rs = gConn->OpenRecordset(PayListSql(true, {}, {}, nullptr));
        double n = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) n += rs.Value(2).toDouble();
        benchmark::DoNotOptimize(n);
        gSeconds[PayRaw] = t.nsecsElapsed() / 1e9;
    }
}
// Same arrangement as the payment query, for the sales return window.
void BM_SalesReturnList(benchmark::State& state) {
    Session s(Big());
    frmSReturnList w;
    w.optAll->setChecked(true);
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.ReturnListQuery();
        gSeconds[SList] = t.nsecsElapsed() / 1e9;
    }
}
void BM_SalesReturnListRaw(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Recordset rs = gConn->OpenRecordset(ReturnListSql(true, {}, {}, nullptr));
        double n = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) n += rs.Value(3).toDouble();
        benchmark::DoNotOptimize(n);
        gSeconds[SRaw] = t.nsecsElapsed() / 1e9;
    }
}
// These four assign their slot in each iteration instead of averaging, so the figure printed at
// the end is from the third run, after two earlier ones have read the same file.
BENCHMARK(BM_PaymentQuery)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaymentQueryRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesReturnList)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesReturnListRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the big book's mean in microseconds and its ratio to the small one: 0.0006 s against
// 0.0005 s reads as 600.0 us, 1.20 times. Without a small figure it prints nothing, which avoids
// dividing by zero.
void Ratio(const char* what, int big, int small) {
    if (gSeconds[small] > 0)
        std::printf("%s: %.1f us, %.2f times the book of 100\n", what, gSeconds[big] * 1e6,
                    gSeconds[big] / gSeconds[small]);
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which picks its platform then; offscreen
    // lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    ui::SetBackend(&quiet);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows, so whatever is left is a mistyped one. Stopping here
    // comes before the slow generation of the books.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Big(); // generated before any timing
    Small();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    Ratio("goods receipt save", ReceiptBig, ReceiptSmall);
    Ratio("purchase return save", ReturnBig, ReturnSmall);
    Ratio("payment save", PayBig, PaySmall);
    Ratio("sales return save", SReturnBig, SReturnSmall);
    // These last two compare a window with its raw query on the big book, not the big book with
    // the small one.
    if (gSeconds[PayRaw] > 0)
        std::printf("payment query, all dates: %.3f s, %.2f times its raw query\n", gSeconds[PayList],
                    gSeconds[PayList] / gSeconds[PayRaw]);
    if (gSeconds[SRaw] > 0)
        std::printf("sales return list, all dates: %.3f s, %.2f times its raw query\n", gSeconds[SList],
                    gSeconds[SList] / gSeconds[SRaw]);
    // The backend is a local object of main, so the pointer to it is withdrawn before it goes out
    // of scope.
    ui::SetBackend(nullptr);
    return 0;
}
