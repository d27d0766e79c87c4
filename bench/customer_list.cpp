// Opening the customer list and one customer's history page on a book of
// 20,000 customers and 100,000 sales documents, against their raw queries
// stepped to the end with sqlite3 on the same book. Each window step should
// cost at most twice its raw query.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "masters/customer_card.h"
#include "masters/customer_list.h"
#include "platform/db/connection.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kCustomers = 20000;
constexpr int kOrders = 100000;
const char* kHistoryCustomer = "C012345";

const char* kHistoryQuery = "SELECT sOrder.SaleOrderID, sOrder.OrderDate, sCustomers.CustName,sOrder.TotalAmount,"
                            "sOrder.TotalAmount-sOrder.SumReturn-sOrder.SumPayment, gEmployee.EmpName, sOrder.CustID"
                            " FROM (sOrder LEFT JOIN sCustomers ON sOrder.CustID = sCustomers.CustID)"
                            " LEFT JOIN gEmployee ON sOrder.SaleRepID = gEmployee.EmpId "
                            " Where sOrder.CustID='C012345' order by sOrder.OrderDate Desc ";

QByteArray CustomerCode(int i) { return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8(); }

// A copy of the book template filled with the customers, their own
// addresses, fifty sales representatives and the orders, made once per run.
struct LargeBook {
    QTemporaryDir dir;
    QString path;

    LargeBook() {
        path = dir.filePath(QStringLiteral("large.kv"));
        QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert into gEmployee (EmpID,EmpName) values (?,?)", -1, &st, nullptr);
        for (int e = 0; e < 50; ++e) {
            const QByteArray id = QByteArray("E") + QByteArray::number(e);
            const QByteArray name = QStringLiteral("业务员%1").arg(e).toUtf8();
            sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db,
                           "insert into sCustomers (CustID,CustName,Active,phone1,Contact,CurrentBal,SalesRep,"
                           "BeginBal,CreditBal) values (?,?,?,?,?,?,?,0,0)",
                           -1, &st, nullptr);
        sqlite3_stmt* addr = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into sCustAddress values (?,'发票地址','中山路','杭州市','浙江省','310000','','')",
                           -1, &addr, nullptr);
        for (int i = 0; i < kCustomers; ++i) {
            const QByteArray code = CustomerCode(i);
            const QByteArray name = QStringLiteral("客户%1商贸有限公司").arg(i).toUtf8();
            const QByteArray phone = QByteArray("0571-") + QByteArray::number(80000000 + i);
            const QByteArray contact = QStringLiteral("联系人%1").arg(i % 300).toUtf8();
            const QByteArray rep = QByteArray("E") + QByteArray::number(i % 60); // some name no employee
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, i % 10 ? 1 : 0);
            sqlite3_bind_text(st, 4, phone.constData(), int(phone.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, contact.constData(), int(contact.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 6, (i % 7) * 125.5);
            sqlite3_bind_text(st, 7, rep.constData(), int(rep.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_bind_text(addr, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_step(addr);
            sqlite3_reset(addr);
        }
        sqlite3_finalize(st);
        sqlite3_finalize(addr);
        sqlite3_prepare_v2(db,
                           "insert into sOrder (SaleOrderID,OrderType,CustId,OrderDate,SaleRepId,TotalAmount,"
                           "SumPayment,SumReturn,Runed,\"Check\") values (?,?,?,?,?,?,?,0,?,?)",
                           -1, &st, nullptr);
        for (int i = 0; i < kOrders; ++i) {
            const QByteArray no = QByteArray("XS") + QByteArray::number(20240000000LL + i);
            const QByteArray type = i % 5 ? QStringLiteral("订单").toUtf8() : QStringLiteral("现款销售").toUtf8();
            const QByteArray cust = CustomerCode((i * 7919) % kCustomers);
            const QByteArray date = QStringLiteral("2024年%1月%2日")
                                        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            const QByteArray rep = QByteArray("E") + QByteArray::number(i % 50);
            sqlite3_bind_text(st, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, type.constData(), int(type.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, cust.constData(), int(cust.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, rep.constData(), int(rep.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 6, (i % 100) * 10.0);
            sqlite3_bind_double(st, 7, (i % 3) * 10.0);
            sqlite3_bind_int(st, 8, i % 4 ? 1 : 0);
            sqlite3_bind_int(st, 9, i % 2);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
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
