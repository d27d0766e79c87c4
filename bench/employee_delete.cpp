// The delete check of an employee (does any document name the code?) on a
// generated large book, its orders, customers and stock movements naming
// 2,000 employees, against the same check on a fresh template. An unused
// code runs every lookup, a used one stops at the first. With the indexes on
// the employee columns the large book should answer within twice the time of
// the fresh one.
#include "big_book.h"
#include "payroll/employees.h"
#include "platform/db/connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString EmployeeCode(int i) { return QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')); }

struct Book {
    QTemporaryDir dir;
    Connection conn;

    explicit Book(bool large) {
        const QString path = dir.filePath(QStringLiteral("book.kv"));
        if (large) {
            BigBookOptions options;
            options.vouchers = 0;
            options.steps.push_back([](BigBook& book) {
                BookTable emp(book.Db(), "gEmployee", {"EmpID", "EmpName"});
                for (int i = 0; i < 2000; ++i) emp.Row(EmployeeCode(i), QStringLiteral("员工%1").arg(i));
                book.Exec("UPDATE sOrder SET SaleRepID='E'||substr('0000'||(rowid%2000),-5,5)");
                book.Exec("UPDATE sCustomers SET SalesRep='E'||substr('0000'||(rowid%2000),-5,5)");
                book.Exec("UPDATE iActivities SET Register='E'||substr('0000'||(rowid%2000),-5,5),"
                          "Receiver='E'||substr('0000'||((rowid+7)%2000),-5,5)");
            });
            BigBook::Build(path, options);
        } else {
            QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        conn.Open(path);
        if (!large)
            conn.Execute(QStringLiteral("INSERT INTO gEmployee (EmpID,EmpName) VALUES (?,?)"),
                         {EmployeeCode(0), QStringLiteral("员工0")});
    }
};

Book& Fresh() {
    static Book b(false);
    return b;
}
Book& Large() {
    static Book b(true);
    return b;
}

void Run(benchmark::State& state, Book& book, const QString& code) {
    bool used = false;
    for (auto _ : state) {
        used = EmployeeInUse(book.conn, code);
        benchmark::DoNotOptimize(used);
    }
    state.SetLabel(used ? "in use" : "free");
}

void BM_FreeFresh(benchmark::State& s) { Run(s, Fresh(), QStringLiteral("E99999")); }
void BM_FreeLarge(benchmark::State& s) { Run(s, Large(), QStringLiteral("E99999")); }
void BM_UsedLarge(benchmark::State& s) { Run(s, Large(), EmployeeCode(1)); }

} // namespace

BENCHMARK(BM_FreeFresh);
BENCHMARK(BM_FreeLarge);
BENCHMARK(BM_UsedLarge);
BENCHMARK_MAIN();
