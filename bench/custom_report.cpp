// Custom report sheets on a large ledger: a 200 x 26 sheet with 2,000
// formula cells (range sums, cell references and account figures) over
// 100,000 account rows. The recalculation is timed against reading the
// account rows it needs and writing the 2,000 values with prepared
// statements; loading the sheet into the window's grid against reading its
// cells with sqlite3.
//
// Figures on the 8-core build machine, shared with other builds (Release,
// several runs): the recalculation took 17-24 ms against a floor of 7-8 ms
// (2.5-3x) while each formula went through three rescanning text
// replacements and two hashes of texts; each pass now walks the formula once
// into a reused buffer and the account rows are kept as figures in one table
// keyed by account: 11.5-12.1 ms against 6.8-7.2 ms (1.6-1.75x). The rest of
// the gap is the evaluator and the "#,##0.00" text of each result. Loading
// the cells 1.9-2.0 ms against 1.2 ms (1.6x).
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/grid/flexgrid.h"
#include "reports/custom/custom_report_formulas.h"
#include "reports/custom/custom_report_records.h"
#include "reports/custom/custom_report_sheet.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 200;
constexpr int kCols = 26;
constexpr int kAccounts = 100000;

QString Acc(int i) { return QStringLiteral("%1").arg(100000 + i); }

struct Book {
    QTemporaryDir dir;
    int id = -1;
    QStringList accounts; // the accounts the formulas name

    Book() {
        const QString path = dir.filePath(QStringLiteral("big.kv"));
        QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        gConn = std::make_shared<Connection>();
        gConn->Open(path);
        Connection& c = *gConn;
        c.Execute(QStringLiteral("begin"));
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(c.Handle(),
                           "insert into aMyAccList(AccID,DC,yrBegining,CurrentBal,cDebit,cCredit,\"Year\",Period,"
                           "YDebit,YCredit) values(?,?,?,?,?,?,2024,?,?,?)",
                           -1, &ins, nullptr);
        for (int i = 0; i < kAccounts; ++i) {
            const QByteArray acc = Acc(i / 12).toLatin1();
            sqlite3_bind_text(ins, 1, acc.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 2, i % 2);
            for (int k = 3; k <= 6; ++k) sqlite3_bind_double(ins, k, (i % 997) * 10.25 + k);
            sqlite3_bind_int(ins, 7, i % 12 + 1);
            sqlite3_bind_double(ins, 8, i * 1.5);
            sqlite3_bind_double(ins, 9, i * 0.5);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        c.Execute(QStringLiteral("commit"));
        gCurYear = 2024;
        gReportPeriod = 3;
        CustomReportCreate(c, QStringLiteral("大表"), QString());
        id = CustomReportId(c, QStringLiteral("大表"));
        Transaction tx(c);
        for (int r = 11; r <= kRows; ++r) SheetStoreInsertRow(c, id, r);
        for (int col = 11; col <= kCols; ++col) SheetStoreInsertColumn(c, id, col);
        // 2,000 formulas in rows 1 to 77 (26 a row); the rest plain numbers.
        int n = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int col = 1; col <= kCols; ++col) {
                QString value = QString::number(r * col), formula;
                if (n < 2000 && r <= 77) {
                    const QString acc = Acc((n * 37) % (kAccounts / 12));
                    accounts << acc;
                    switch (n % 3) {
                        case 0:
                            formula = QStringLiteral("={%1.借发}+[%2%3]").arg(acc, ColumnLetters(col)).arg(r + 100);
                            break;
                        case 1: formula = QStringLiteral("=sum(A%1:Z%2)/2").arg(r + 100).arg(r + 110); break;
                        default: formula = QStringLiteral("={%1.贷累}-{%1.借余}*2").arg(acc); break;
                    }
                    ++n;
                }
                c.Execute(QStringLiteral("update ACustomReportData set Value=?,Formula=? where ReportID=? and "
                                         "\"Row\"=? and Col=?"),
                          {value, formula, id, r, col});
            }
        tx.Commit();
    }
};

Book& TheBook() {
    static Book book;
    return book;
}

MemorySheet SheetFromBook(Book& b) {
    MemorySheet sheet(kRows, kCols);
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select \"Row\",Col,Value from ACustomReportData where ReportID=?"), {b.id});
    for (; !rs.IsEOF(); rs.MoveNext())
        sheet.SetCellText(rs.Fields(0).Value().toInt(), rs.Fields(1).Value().toInt(), rs.Fields(2).Value().toString());
    return sheet;
}

void BM_Recalc(benchmark::State& state) {
    Book& b = TheBook();
    MemorySheet sheet = SheetFromBook(b);
    for (auto _ : state) RecalcSheet(*gConn, b.id, sheet, 2024, 3);
}

// The floor: the account rows the formulas need and 2,000 prepared updates.
void BM_RecalcFloor(benchmark::State& state) {
    Book& b = TheBook();
    sqlite3* db = gConn->Handle();
    for (auto _ : state) {
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* sel = nullptr;
        sqlite3_prepare_v2(db,
                           "select DC,yrBegining,CurrentBal,YDebit,YCredit,cDebit,cCredit from aMyAccList where "
                           "AccID=? and \"Year\"=2024 and Period=3",
                           -1, &sel, nullptr);
        double sum = 0;
        for (const QString& acc : b.accounts) {
            const QByteArray a = acc.toLatin1();
            sqlite3_bind_text(sel, 1, a.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(sel) == SQLITE_ROW) sum += sqlite3_column_double(sel, 5);
            sqlite3_reset(sel);
        }
        sqlite3_finalize(sel);
        sqlite3_stmt* upd = nullptr;
        sqlite3_prepare_v2(db, "update ACustomReportData set Value=? where ReportID=? and \"Row\"=? and Col=?", -1,
                           &upd, nullptr);
        for (int n = 0; n < 2000; ++n) {
            sqlite3_bind_text(upd, 1, "1,234.00", -1, SQLITE_STATIC);
            sqlite3_bind_int(upd, 2, b.id);
            sqlite3_bind_int(upd, 3, n / kCols + 1);
            sqlite3_bind_int(upd, 4, n % kCols + 1);
            sqlite3_step(upd);
            sqlite3_reset(upd);
        }
        sqlite3_finalize(upd);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_LoadCells(benchmark::State& state) {
    Book& b = TheBook();
    gReportName = QStringLiteral("大表");
    frmACustomReportData w;
    for (auto _ : state) {
        w.SheetLoadColWidths();
        w.SheetLoadCells();
    }
    benchmark::DoNotOptimize(b.id);
}

void BM_LoadCellsFloor(benchmark::State& state) {
    Book& b = TheBook();
    sqlite3* db = gConn->Handle();
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "select \"Row\",Col,Value,AlignStyle from ACustomReportData where ReportID=? order by "
                           "\"Row\",Col",
                           -1, &s, nullptr);
        sqlite3_bind_int(s, 1, b.id);
        size_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW) bytes += sqlite3_column_bytes(s, 2) + sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(BM_Recalc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCellsFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
