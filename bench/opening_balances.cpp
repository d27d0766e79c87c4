// The opening balances of a book not yet started whose receivables account
// 1131 has 10,000 customer sub-accounts, one per customer (integrated mode).
// Timed against plain work on the same rows:
//   - one entry on a sub-account recomputes its group (the procedure, and
//     the window's whole entry with the cells it shows) against one pass
//     that sums the group;
//   - saving the chart and the customers' balances against the same updates
//     prepared once and run in one transaction;
//   - opening the window against stepping through its query, with SQLite
//     directly and through the program's database layer.
// Run from build/bench with QT_QPA_PLATFORM=offscreen.
//
// Figures on the 8-core build machine, shared with other builds (Release,
// several runs): an entry 0.07-0.08 ms against a summing pass of 0.055 ms
// (1.35-1.4x; the window's entry with its cells 1.4x); the save 51-56 ms
// against 44-46 ms (1.1-1.2x); the window opens in 8.9-10.0 ms against
// 5.6-5.8 ms for the query stepped with SQLite (1.5-1.75x; before: 10.5-15 ms,
// 2.0-2.7x) and 3.9-4.0 ms walked through the database layer. Of the open,
// about 4 ms reads the rows (straight from the statement, no recordset),
// 2.2 ms writes the grid's cells (a row per call into reserved room, the
// outline set in one step), 1.2 ms builds the window and 1.4 ms is the
// commit of its log rows, which waits for the disk.
#include "accounting/newbook/balance_windows.h"
#include "accounting/newbook/opening_balances.h"
#include "big_book.h"
#include "figures.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kCustomers = 10000;

QString SubAccount(int i) { return QStringLiteral("1131%1").arg(i, 6, 10, QChar(u'0')); }

// The customers' own accounts under 1131 in the start period, with balances,
// and the book set back to before its start.
void ReceivablesStep(BigBook& b) {
    BookTable acc(b.Db(), "aMyAccList",
                  {"AccID", "AccName", "AccType", "SuperAcc", "AccLevel", "LastLevel", "DC", "yrBegining",
                   "MonthBeginBal", "CurrentBal", "YDebit", "YCredit", "Active", "Year", "Period", "SuperAccName"});
    for (int i = 0; i < kCustomers; ++i) {
        const double open = 100 + b.Random(0, 99999) / 100.0;
        acc.Row(SubAccount(i), QStringLiteral("客户%1").arg(i + 1), "资产", "1131", 2, true, true, open, open, open,
                0.0, 0.0, true, 2024, 1, "应收账款");
    }
    sqlite3_exec(b.Db(),
                 "UPDATE aGLInfo SET StartFlag=0, StartMonth=1;"
                 "UPDATE aMyAccList SET LastLevel=0 WHERE AccID='1131';"
                 "UPDATE sCustomers SET AccReceivable='1131'||substr(CustID,2);",
                 nullptr, nullptr, nullptr);
}

struct Book {
    QTemporaryDir dir;
    QString path;
    Book() {
        path = dir.filePath(QStringLiteral("opening.kv"));
        BigBookOptions o;
        o.currentPeriod = 1;
        o.years = 1;
        o.suppliers = 20;
        o.customers = kCustomers;
        o.items = 50;
        o.receipts = 20;
        o.issues = 10;
        o.orders = 10;
        o.vouchers = 0;
        o.steps.push_back(ReceivablesStep);
        BigBook::Build(path, o);
    }
};

Book& TheBook() {
    static Book b;
    return b;
}

struct Session {
    QTemporaryDir dir;
    Session() {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(TheBook().path, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        gConn = std::make_shared<Connection>();
        gConn->Open(path);
        LoadBookSettings(*gConn);
        LoadCurrentPeriod(*gConn);
        gUserName = QStringLiteral("System");
        gMenuKey = QStringLiteral("aInit");
        rt::SetToday(QDateTime(QDate(2024, 1, 20), QTime(9, 0)));
    }
    ~Session() { gConn.reset(); }
};

Figures<> gFigures; // every timing of each case; the summary prints medians
enum { EntryProc, EntryWindow, EntrySum, Save, SaveRaw, Open, OpenRaw, OpenWalk };

const char* const kOpenSql = "Select AccID, AccName, DC, yrBegining, YDebit, YCredit, MonthBeginBal From aMyAccList "
                             "Where \"Year\"=? And Period=? Order By AccID";

// The row of a sub-account in the middle of the group.
int MiddleRow(const BalanceRows& rows) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].code == SubAccount(kCustomers / 2)) return i;
    return -1;
}

void BM_EntryProcedure(benchmark::State& state) {
    Session s;
    BalanceRows rows = LoadOpeningRows(*gConn, 2024, 1, false);
    const int row = MiddleRow(rows);
    QElapsedTimer t;
    qint64 ns = 0, n = 0;
    for (auto _ : state) {
        rows[row].col(3) += 1;
        t.start();
        RecalcParentTotals(rows, row, 4);
        ns += t.nsecsElapsed();
        ++n;
    }
    gFigures.Add(EntryProc, ns / 1e9 / n);
}
BENCHMARK(BM_EntryProcedure)->Iterations(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The window's entry: the row's amount changed, its group recomputed and shown.
void BM_EntryWindow(benchmark::State& state) {
    Session s;
    frmAccInitialize w;
    const int row = MiddleRow(w.Rows()) + 2;
    QElapsedTimer t;
    qint64 ns = 0, n = 0;
    for (auto _ : state) {
        w.vsF1->SetTextMatrix(row, 3, QString::number(1000 + n));
        t.start();
        const_cast<BalanceRows&>(w.Rows())[row - 2].col(3) = w.vsF1->ValueMatrix(row, 3);
        w.RecalcParentTotals(w.vsF1->TextMatrix(row, 0), row);
        ns += t.nsecsElapsed();
        ++n;
    }
    gFigures.Add(EntryWindow, ns / 1e9 / n);
}
BENCHMARK(BM_EntryWindow)->Iterations(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One pass over the rows that sums the group of 1131.
void BM_EntrySum(benchmark::State& state) {
    Session s;
    const BalanceRows rows = LoadOpeningRows(*gConn, 2024, 1, false);
    const QString top = QStringLiteral("1131");
    QElapsedTimer t;
    qint64 ns = 0, n = 0;
    for (auto _ : state) {
        t.start();
        double sum[3] = {0, 0, 0};
        for (const BalanceRow& r : rows) {
            if (!r.code.startsWith(top)) continue;
            sum[0] += r.col(3);
            sum[1] += r.col(4);
            sum[2] += r.col(5);
        }
        benchmark::DoNotOptimize(sum);
        ns += t.nsecsElapsed();
        ++n;
    }
    gFigures.Add(EntrySum, ns / 1e9 / n);
}
BENCHMARK(BM_EntrySum)->Iterations(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Save(benchmark::State& state) {
    Session s;
    const BalanceRows rows = LoadOpeningRows(*gConn, 2024, 1, false);
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        SaveOpeningBalances(*gConn, rows, 2024, 1, true, QStringLiteral("1131"), QStringLiteral("2121"));
        gFigures.Add(Save, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_Save)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same updates, each statement prepared once, in one transaction.
void BM_SaveRaw(benchmark::State& state) {
    Session s;
    const BalanceRows rows = LoadOpeningRows(*gConn, 2024, 1, false);
    sqlite3* db = gConn->Handle();
    auto prepare = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* acc = prepare("Update aMyAccList Set yrBegining=?, MonthBeginBal=?, CurrentBal=?, YDebit=?, "
                                    "YCredit=? Where AccID=? And \"Year\"=? And Period=?");
        sqlite3_stmt* cust = prepare("Update sCustomers Set BeginBal=?, CurrentBal=? Where AccReceivable=?");
        for (const BalanceRow& r : rows) {
            const QByteArray code = r.code.toUtf8();
            sqlite3_bind_double(acc, 1, r.col(3));
            sqlite3_bind_double(acc, 2, r.col(6));
            sqlite3_bind_double(acc, 3, r.col(6));
            sqlite3_bind_double(acc, 4, r.col(4));
            sqlite3_bind_double(acc, 5, r.col(5));
            sqlite3_bind_text(acc, 6, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(acc, 7, 2024);
            sqlite3_bind_int(acc, 8, 1);
            sqlite3_step(acc);
            sqlite3_reset(acc);
            if (r.code.startsWith(QStringLiteral("1131")) && r.code.size() > 4) {
                sqlite3_bind_double(cust, 1, r.col(6));
                sqlite3_bind_double(cust, 2, r.col(6));
                sqlite3_bind_text(cust, 3, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                sqlite3_step(cust);
                sqlite3_reset(cust);
            }
        }
        sqlite3_finalize(acc);
        sqlite3_finalize(cust);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        gFigures.Add(SaveRaw, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SaveRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenWindow(benchmark::State& state) {
    Session s;
    QElapsedTimer t;
    qint64 ns = 0, n = 0;
    for (auto _ : state) {
        t.start();
        auto* w = new frmAccInitialize;
        ns += t.nsecsElapsed();
        ++n;
        benchmark::DoNotOptimize(w->vsF1->Rows());
        delete w;
    }
    gFigures.Add(Open, ns / 1e9 / n);
}
BENCHMARK(BM_OpenWindow)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's query, stepped through with every column read.
void BM_OpenRaw(benchmark::State& state) {
    Session s;
    QElapsedTimer t;
    qint64 ns = 0, n = 0;
    for (auto _ : state) {
        t.start();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(gConn->Handle(), kOpenSql, -1, &st, nullptr);
        sqlite3_bind_int(st, 1, 2024);
        sqlite3_bind_int(st, 2, 1);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_finalize(st);
        ns += t.nsecsElapsed();
        ++n;
    }
    gFigures.Add(OpenRaw, ns / 1e9 / n);
}
BENCHMARK(BM_OpenRaw)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same query through the program's database layer, every value read, as
// the other window benchmarks walk their raw queries.
void BM_OpenWalk(benchmark::State& state) {
    Session s;
    QElapsedTimer t;
    qint64 ns = 0, n = 0;
    for (auto _ : state) {
        t.start();
        Recordset rs = gConn->OpenRecordset(QString::fromUtf8(kOpenSql), {2024, 1});
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(rs.Value(c));
        ns += t.nsecsElapsed();
        ++n;
    }
    gFigures.Add(OpenWalk, ns / 1e9 / n);
}
BENCHMARK(BM_OpenWalk)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void Report(const char* what, int a, int b, double limit) {
    std::printf("%s: %.3f ms against %.3f ms, ratio %.2f (limit %.1f)\n", what, gFigures.Median(a) * 1e3,
                gFigures.Median(b) * 1e3, gFigures.Median(a) / gFigures.Median(b), limit);
}

} // namespace

int main(int argc, char** argv) {
    // Windows are timed without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Report("one entry recomputes its group, procedure against one summing pass", EntryProc, EntrySum, 2);
    Report("one entry in the window (group recomputed and shown) against one summing pass", EntryWindow, EntrySum, 2);
    Report("saving the chart and the customers, procedure against prepared updates", Save, SaveRaw, 2);
    Report("opening the window against its raw query (SQLite stepped directly)", Open, OpenRaw, 2);
    Report("opening the window against its query walked through the database layer", Open, OpenWalk, 2);
    return 0;
}
