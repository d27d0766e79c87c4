// The cash sale and the purchase orders on a generated book of 100,000 sales
// orders, 100,000 purchase orders with 300,000 lines, 100,000 stock movements
// and 20,000 items, against the same steps on a book of 100 documents (the
// argument 0 is the small book, 1 the large one):
//   - a 10-line cash sale saved, a purchase order audited and an item's price
//     history read should each take within 1.5 times their small-book time;
//   - the purchase order list and the past receipts list should fill within
//     twice their raw query stepped to the end with sqlite3.
#include "big_book.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "purchase/orders/purchase_lists.h"
#include "purchase/orders/purchase_order_records.h"
#include "sales/cashsale/cash_sale_records.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kLines = 3; // lines per purchase order

// Purchase orders, every other one audited, with kLines lines each.
void PurchaseOrders(BigBook& b, int orders) {
    BookTable head(b.Db(), "pOrder",
                   {"POrderID", "Date", "SupplierID", "EmpID", "Total", "Prepay", "TotalPay", "PurType", "InvType",
                    "CheckFlag", "checkdate", "Finished"});
    BookTable line(b.Db(), "pOrderDetail",
                   {"POrderID", "RowID", "ItemID", "Unit", "minNumber", "UnitPrice", "SumTaxUnTax", "InQuantities"});
    const int suppliers = b.Options().suppliers, items = b.Options().items;
    for (int i = 0; i < orders; ++i) {
        const QString no = QStringLiteral("CG%1").arg(i, 8, 10, QLatin1Char('0'));
        const QString date = b.DayText(b.SpreadDay(i, orders));
        const bool audited = i % 2 == 0;
        double total = 0;
        for (int r = 1; r <= kLines; ++r) {
            const int item = (i * kLines + r) % items;
            const double price = b.ItemCost(item), qty = double(b.Random(1, 20));
            total += price * qty;
            line.Row(no, r, BigBook::ItemCode(item), "个", qty, price, price * qty, audited ? qty : 0.0);
        }
        head.Row(no, date, BigBook::SupplierCode(i % suppliers), "", total, 0.0, total, "订单", "普通发票", audited,
                 audited ? date : QString(), audited);
    }
    // One item bought on twelve orders in either book, so the price history
    // reads the same number of lines in both and only the book's size differs.
    for (int k = 0; k < 12; ++k)
        line.Row(QStringLiteral("CG%1").arg(k * (orders / 12), 8, 10, QLatin1Char('0')), kLines + 1, "PH0001", "个",
                 1.0, 10.0 + k, 10.0 + k, 0.0);
}

// Ten items stocked without end in a warehouse of their own for the sales,
// and counter numbering so that the runs never exhaust a day's numbers.
void SaleSetup(BigBook& b) {
    b.Exec("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values('BW','基准仓库',1,0)");
    BookTable inv(b.Db(), "iInv", {"WareHouseID", "ItemID", "QuantityInStock", "ISumMoney", "ItemPrice"});
    for (int k = 0; k < 10; ++k) inv.Row("BW", BigBook::ItemCode(k), 1e9, 1e11, 100.0);
    b.Exec("update iItem set Active=1,CurrentQty=CurrentQty+1e9,costAmount=costAmount+1e11 where ItemID in "
           "('I000000','I000001','I000002','I000003','I000004','I000005','I000006','I000007','I000008','I000009')");
    b.Exec("update gAutoOddNumber set blnTime=0,SysValue='000001',Increment=1 "
           "where SysID in ('DAInOutNo','ADReceiveNo','CCPayNo')");
}

struct Books {
    QTemporaryDir dir;
    QString paths[2];

    Books() {
        for (int large = 0; large < 2; ++large) {
            paths[large] = dir.filePath(large ? QStringLiteral("large.kv") : QStringLiteral("small.kv"));
            BigBookOptions o;
            const int n = large ? 100000 : 100;
            o.orders = n;
            o.receipts = large ? 80000 : 80;
            o.issues = large ? 20000 : 20;
            o.items = large ? 20000 : 100;
            o.customers = large ? 2000 : 20;
            o.suppliers = large ? 500 : 10;
            o.vouchers = 0;
            o.setup.push_back(SaleSetup);
            o.steps.push_back([n](BigBook& b) { PurchaseOrders(b, n); });
            BigBook::Build(paths[large], o);
        }
    }
};

Books& TheBooks() {
    static Books books;
    return books;
}

void OpenBook(int large) {
    const QString path = TheBooks().paths[large];
    if (gConn && gConn->IsOpen() && gConn->Path() == path) return;
    gConn = std::make_shared<Connection>();
    gConn->Open(path);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gIsCombine = false; // the voucher is the posting core's own path, measured elsewhere
}

void BM_CashSaleTenLines(benchmark::State& state) {
    OpenBook(int(state.range(0)));
    static int serial = 0;
    for (auto _ : state) {
        CashSaleDoc d;
        d.number = QStringLiteral("BX%1_%2").arg(state.range(0)).arg(++serial);
        d.custId = BigBook::CustomerCode(0);
        d.date = QStringLiteral("2024年12月15日");
        d.warehouseId = QStringLiteral("BW");
        d.warehouseName = QStringLiteral("基准仓库");
        d.invoiceType = QStringLiteral("普通发票");
        for (int k = 0; k < 10; ++k) {
            CashSaleLine l{
                BigBook::ItemCode(k), QStringLiteral("货品"), QStringLiteral("个"), QStringLiteral("1"), 1, 120, 120};
            d.lines << l;
        }
        d.total = 1200;
        if (!CashSaleStockProblem(*gConn, d).isEmpty() || !SaveCashSale(*gConn, d, 2).saved)
            state.SkipWithError("cash sale not saved");
    }
}

void BM_PurchaseOrderAudit(benchmark::State& state) {
    OpenBook(int(state.range(0)));
    const QString number = QStringLiteral("CG%1").arg(1, 8, 10, QLatin1Char('0')); // an unaudited order
    for (auto _ : state) {
        state.PauseTiming();
        gConn->Execute(QStringLiteral("update pOrder set CheckFlag=0,Prepay=10 where POrderID=?"), {number});
        state.ResumeTiming();
        if (!AuditPurchaseOrder(*gConn, number, QString(), nullptr).isEmpty()) {
            state.SkipWithError("not audited");
            break; // the next round's PauseTiming would end the whole run
        }
    }
}

void BM_PriceHistory(benchmark::State& state) {
    OpenBook(int(state.range(0)));
    const QString sql = PriceHistorySql(QStringLiteral("PH0001"));
    for (auto _ : state) benchmark::DoNotOptimize(gConn->OpenRecordset(sql).RecordCount());
}

void StepRaw(benchmark::State& state, const QString& sql) {
    OpenBook(1);
    const QByteArray text = sql.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(gConn->Handle(), text.constData(), int(text.size()), &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_finalize(st);
    }
}

void BM_RawOrderListQuery(benchmark::State& state) { StepRaw(state, PurchaseOrderListSql(0, false, {}, {})); }

void BM_OrderListFills(benchmark::State& state) {
    OpenBook(1);
    frmPOrderList list;
    list.optAllTime->setChecked(true);
    for (auto _ : state) list.Query();
}

void BM_RawPastReceiptsQuery(benchmark::State& state) { StepRaw(state, PastReceiptsSql(0, false, {}, {})); }

void BM_PastReceiptsFill(benchmark::State& state) {
    OpenBook(1);
    frmPCheckList list;
    list.optAllDate->setChecked(true);
    for (auto _ : state) list.Query();
}

BENCHMARK(BM_CashSaleTenLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurchaseOrderAudit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriceHistory)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawOrderListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderListFills)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPastReceiptsQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PastReceiptsFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gConn.reset();
    return 0;
}
