// Reading a large result: opening a Recordset over 100,000 rows of a table of
// mixed columns (a DATETIME column among them, read into dates) and walking it
// reading every field, against a raw sqlite3
// step loop over the same query that reads each column with its typed call,
// on the same connection. The Recordset walk should cost at most one and a
// half times the raw loop. OpenOnly shows how much of that is reading the rows in.
#include "platform/db/connection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;
const char* kQuery = "select ItemID, ItemName, Unit, Qty, Price, Amount, Active, OrderDate, StampDate from sOrderLine";

// The generated table, made once per run in a temporary folder.
struct Book {
    QTemporaryDir dir;
    QString path;

    Book() {
        path = dir.filePath(QStringLiteral("walk.kv"));
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db,
                     "create table sOrderLine (ItemID VARCHAR(20) COLLATE NOCASE, ItemName VARCHAR(50) COLLATE NOCASE,"
                     " Unit VARCHAR(10) COLLATE NOCASE, Qty DOUBLE, Price CURRENCY, Amount CURRENCY, Active BIT,"
                     " OrderDate VARCHAR(11) COLLATE NOCASE, StampDate DATETIME); begin",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert into sOrderLine values (?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray id = QByteArray::number(100000 + i % 5000);
            const QByteArray name = QStringLiteral("货品%1 规格%2").arg(i % 5000).arg(i % 7).toUtf8();
            const QByteArray unit = QByteArray(i % 3 ? "个" : "箱");
            const QByteArray date = QStringLiteral("2005年%1月%2日")
                                        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 4, i % 17 + 0.5);
            sqlite3_bind_double(st, 5, (i % 300) * 1.25);
            sqlite3_bind_double(st, 6, (i % 17 + 0.5) * (i % 300) * 1.25);
            sqlite3_bind_int(st, 7, i % 2);
            sqlite3_bind_text(st, 8, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            const QByteArray stamp = QStringLiteral("2005-%1-%2")
                                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                         .toUtf8();
            sqlite3_bind_text(st, 9, stamp.constData(), int(stamp.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Book& book() {
    static Book b;
    return b;
}

void RawStepLoop(benchmark::State& state) {
    // The same connection settings as the Recordset's, so only the layer's own cost shows.
    Connection conn;
    conn.Open(book().path);
    sqlite3* db = conn.Handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
        qint64 rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c : {0, 1, 2, 7, 8}) {
                const unsigned char* text = sqlite3_column_text(st, c);
                benchmark::DoNotOptimize(text);
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
            }
            for (int c : {3, 4, 5}) benchmark::DoNotOptimize(sqlite3_column_double(st, c));
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 6));
            ++rows;
        }
        sqlite3_finalize(st);
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void RecordsetWalk(benchmark::State& state) {
    Connection conn;
    conn.Open(book().path);
    const QString query = QString::fromUtf8(kQuery);
    for (auto _ : state) {
        Recordset rs = conn.OpenRecordset(query);
        const int fields = rs.FieldCount();
        qint64 rows = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            for (int c = 0; c < fields; ++c) {
                QVariant v = rs.Fields(c).Value();
                benchmark::DoNotOptimize(v);
            }
            ++rows;
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Materialising alone, without reading the fields.
void OpenOnly(benchmark::State& state) {
    Connection conn;
    conn.Open(book().path);
    const QString query = QString::fromUtf8(kQuery);
    for (auto _ : state) {
        Recordset rs = conn.OpenRecordset(query);
        benchmark::DoNotOptimize(rs.RecordCount());
    }
}

} // namespace

BENCHMARK(RawStepLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordsetWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
