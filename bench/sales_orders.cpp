// The sales browse list with "全部" and "全部时间" on a generated book of
// 100,000 orders (about 300,000 lines) and 20,000 items, against its raw
// query stepped to the end; and saving, loading and auditing a 50-line order
// on that book and on a small one (1,000 orders, 1,000 items). The list
// should cost at most twice its raw query, and each order step at most twice
// the same step on the small book.
#include "big_book.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "sales/orders/sales_order.h"
#include "sales/orders/sales_order_list.h"
#include "sales/orders/sales_order_records.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

constexpr int kLines = 50;
const QString kOrderNo = QStringLiteral("BENCH0001");

struct Book {
    QTemporaryDir dir;
    QString path;
    ConnectionPtr conn;
    int items = 0;

    Book(int orders, int itemCount) : items(itemCount) {
        path = dir.filePath(QStringLiteral("book.kv"));
        BigBookOptions o;
        o.orders = orders;
        o.items = itemCount;
        o.customers = orders >= 100000 ? 20000 : 200;
        o.suppliers = 100;
        o.receipts = itemCount;
        o.issues = 0;
        o.vouchers = 0;
        BigBook::Build(path, o);
        conn = std::make_shared<Connection>();
        conn->Open(path);
        // Counter rules, as a book set to them numbers its orders and receipts.
        conn->Execute(QStringLiteral("update gAutoOddNumber set blnTime=0,SysValue='0001',Increment=1 "
                                     "where SysID in ('ACSOrderNo','ADReceiveNo')"));
    }
};

Book& BookOf(bool large) {
    static std::map<bool, std::unique_ptr<Book>> books;
    auto& b = books[large];
    if (!b) b = large ? std::make_unique<Book>(100000, 20000) : std::make_unique<Book>(1000, 1000);
    return *b;
}

void Use(Book& b) {
    gConn = b.conn;
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gCurYear = 2024;
    gCurPeriod = 12;
    gIsCombine = false;
}

SalesOrderDoc FiftyLines(const Book& b) {
    SalesOrderDoc doc;
    doc.orderNo = kOrderNo;
    doc.custId = BigBook::CustomerCode(7);
    doc.orderDate = QStringLiteral("2024年12月10日");
    doc.payType = QStringLiteral("01");
    doc.invoiceType = QStringLiteral("增值税发票");
    doc.prepay = 100;
    for (int i = 0; i < kLines; ++i) {
        SalesOrderLine l;
        l.rowId = i + 1;
        l.itemId = BigBook::ItemCode((i * 17) % b.items);
        l.unit = QStringLiteral("个");
        l.qty = 3 + i;
        l.price = 12.5;
        l.amount = l.qty * l.price;
        doc.total += l.amount;
        doc.lines.append(l);
    }
    return doc;
}

void BM_RawSalesListQuery(benchmark::State& state) {
    Use(BookOf(true));
    const QByteArray sql = SalesListSql(0, true, QString(), QString()).sql.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(gConn->Handle(), sql.constData(), int(sql.size()), &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows);
    }
}

void BM_SalesListAllTime(benchmark::State& state) {
    Use(BookOf(true));
    gMenuKey = QStringLiteral("sOrderList");
    auto* list = new frmSOrderList;
    list->optAllDate->setChecked(true);
    for (auto _ : state) list->LoadOrderList();
    delete list;
}

void BM_SaveOrder(benchmark::State& state) {
    Book& b = BookOf(state.range(0) != 0);
    Use(b);
    const SalesOrderDoc doc = FiftyLines(b);
    gConn->Execute(QStringLiteral("delete from sOrder where SaleOrderID=?"), {kOrderNo});
    SaveSalesOrder(*gConn, doc, true);
    for (auto _ : state) SaveSalesOrder(*gConn, doc, false);
}

void BM_LoadOrder(benchmark::State& state) {
    Book& b = BookOf(state.range(0) != 0);
    Use(b);
    gConn->Execute(QStringLiteral("delete from sOrder where SaleOrderID=?"), {kOrderNo});
    SaveSalesOrder(*gConn, FiftyLines(b), true);
    gMenuKey = QStringLiteral("sOrder");
    auto* w = new frmSOrder;
    for (auto _ : state) {
        state.PauseTiming();
        w->dataclear();
        state.ResumeTiming();
        w->DataRead(kOrderNo);
    }
    delete w;
}

void BM_AuditOrder(benchmark::State& state) {
    Book& b = BookOf(state.range(0) != 0);
    Use(b);
    const SalesOrderDoc doc = FiftyLines(b);
    gConn->Execute(QStringLiteral("delete from sOrder where SaleOrderID=?"), {kOrderNo});
    SaveSalesOrder(*gConn, doc, true);
    for (auto _ : state) {
        // Each audit runs in a transaction rolled back afterwards, so every
        // round audits the same order on the same book.
        state.PauseTiming();
        gConn->BeginTrans();
        state.ResumeTiming();
        AuditSalesOrder(*gConn, doc.orderNo);
        state.PauseTiming();
        gConn->RollbackTrans();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_RawSalesListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesListAllTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AuditOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
