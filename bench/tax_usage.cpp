// The usage test of a tax item (may it be changed or deleted?) on a book of
// 100,000 purchase orders and 20,000 items against a book of 100 of each: an
// unused code runs all its lookups (company row, items' sales and purchase
// codes, orders), a used one stops at the first. With the indexes on the
// three tax-code columns the large book should answer within twice the time
// of the small one.
#include "platform/db/connection.h"
#include "system/system_records.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Book {
    QTemporaryDir dir;
    Connection conn;

    Book(int orders, int items) {
        const QString path = dir.filePath(QStringLiteral("book.kv"));
        QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        conn.Open(path);
        conn.BeginTrans();
        const char* taxes[] = {"01", "02", "03", "05"};
        for (int i = 0; i < items; ++i)
            conn.Execute(
                QStringLiteral("insert into iItem(ItemID,ItemName,SaleTaxCode,PurchaseTaxCode) values(?,?,?,?)"),
                {QStringLiteral("I%1").arg(i), QStringLiteral("货品%1").arg(i), QString::fromLatin1(taxes[i % 4]),
                 QString::fromLatin1(taxes[(i + 1) % 4])});
        for (int i = 0; i < orders; ++i)
            conn.Execute(QStringLiteral("insert into pOrder(POrderID,SupplierID,PurchaseTaxCode) values(?,?,?)"),
                         {QStringLiteral("CG%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("S001"),
                          QString::fromLatin1(taxes[i % 4])});
        conn.CommitTrans();
    }
};

Book& Small() {
    static Book b(100, 100);
    return b;
}
Book& Large() {
    static Book b(100000, 20000);
    return b;
}

void Run(benchmark::State& state, Book& book, const QString& code) {
    bool free = false;
    for (auto _ : state) {
        free = TaxItemNotUsed(book.conn, code);
        benchmark::DoNotOptimize(free);
    }
    state.SetLabel(free ? "not used" : "used");
}

void BM_UnusedSmall(benchmark::State& s) { Run(s, Small(), QStringLiteral("06")); }
void BM_UnusedLarge(benchmark::State& s) { Run(s, Large(), QStringLiteral("06")); }
void BM_UsedSmall(benchmark::State& s) { Run(s, Small(), QStringLiteral("01")); }
void BM_UsedLarge(benchmark::State& s) { Run(s, Large(), QStringLiteral("01")); }

} // namespace

BENCHMARK(BM_UnusedSmall);
BENCHMARK(BM_UnusedLarge);
BENCHMARK(BM_UsedSmall);
BENCHMARK(BM_UsedLarge);
BENCHMARK_MAIN();
