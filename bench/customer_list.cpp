// Opening the customer list and one customer's history page on a generated
// book of 20,000 customers and 100,000 sales orders, against their raw
// queries stepped to the end with sqlite3 on the same book. Each window step
// should cost at most twice its raw query.
//
// Figures of the list's opening (Release, six runs each on a shared 8-core
// machine, before and after in turn, CPU time; the raw list query takes
// 6.7-7.4 ms):
//   before: 12.1-15.6 ms, 1.81-2.21x
//   after:  11.9-13.2 ms, 1.78-1.90x
// The window's own making (toolbar, colours, grid, work-log row) is about
// 1.5 ms of it; reading and showing the 20,000 rows the rest.
#include "big_book.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "masters/customer_card.h"
#include "masters/customer_list.h"
#include "platform/db/connection.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kCustomers = 20000;
constexpr int kOrders = 100000;
const char* kHistoryCustomer = "C012345"; // BigBook::CustomerCode(12345)

const char* kHistoryQuery = "SELECT sOrder.SaleOrderID, sOrder.OrderDate, sCustomers.CustName,sOrder.TotalAmount,"
                            "sOrder.TotalAmount-sOrder.SumReturn-sOrder.SumPayment, gEmployee.EmpName, sOrder.CustID"
                            " FROM (sOrder LEFT JOIN sCustomers ON sOrder.CustID = sCustomers.CustID)"
                            " LEFT JOIN gEmployee ON sOrder.SaleRepID = gEmployee.EmpId "
                            " Where sOrder.CustID='C012345' order by sOrder.OrderDate Desc ";

// The generator's book with 20,000 customers and 100,000 audited sales
// orders, made once per run in a temporary folder; the other tables only as
// large as the orders need.
struct LargeBook {
    QTemporaryDir dir;
    QString path;

    LargeBook() {
        path = dir.filePath(QStringLiteral("large.kv"));
        BigBookOptions options;
        options.customers = kCustomers;
        options.orders = kOrders;
        options.items = 2000;
        options.suppliers = 100;
        options.receipts = 2000;
        options.issues = 0;
        options.vouchers = 0;
        BigBook::Build(path, options);
    }
};

LargeBook& Book() {
    static LargeBook book;
    return book;
}

void OpenBook() {
    if (gConn && gConn->IsOpen()) return;
    gConn = std::make_shared<Connection>();
    gConn->Open(Book().path);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gAccStruct = QStringLiteral("43222");
    gCurYear = 2024;
    gCurPeriod = 3;
}

// The raw query stepped to the end, every column read as text.
void StepRaw(benchmark::State& state, const QByteArray& sql) {
    OpenBook();
    sqlite3* db = gConn->Handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows);
    }
}

void BM_RawCustomerListQuery(benchmark::State& state) {
    StepRaw(state, frmSCustomerList::ListQuery(QString()).toUtf8());
}

void BM_CustomerListOpens(benchmark::State& state) {
    OpenBook();
    gMenuKey = QStringLiteral("sCustomerList");
    for (auto _ : state) {
        auto* list = new frmSCustomerList;
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
}

// "查询" on an open list: the query, the grid and the footer again, without
// the window's set-up (which also writes the work log's "打开窗体" row).
void BM_CustomerListRefills(benchmark::State& state) {
    OpenBook();
    gMenuKey = QStringLiteral("sCustomerList");
    auto* list = new frmSCustomerList;
    int query = 0;
    for (int i = 0; i < list->kvbGroup.size(); ++i)
        if (list->ButtonCaption(i) == QStringLiteral("查询")) query = i;
    for (auto _ : state) list->kvbGroup_Click(query);
    delete list;
}

void BM_RawHistoryQuery(benchmark::State& state) { StepRaw(state, QByteArray(kHistoryQuery)); }

void BM_CustomerHistoryOpens(benchmark::State& state) {
    OpenBook();
    gMenuKey = QStringLiteral("sCustomer");
    auto* card = WindowRegistry::Get<frmSCustomer>();
    card->DataRead(QString::fromLatin1(kHistoryCustomer));
    for (auto _ : state) card->OptAll->click();
    delete card;
}

BENCHMARK(BM_RawCustomerListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerListOpens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerListRefills)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawHistoryQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomerHistoryOpens)->Unit(benchmark::kMicrosecond);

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
