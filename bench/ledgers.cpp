// The ledgers on a ten-year book: 1,000,000 voucher lines, 100,000 a year,
// nine years in year archives as the year-end closing leaves them and the
// current year in aVoucher, 2,000 accounts under the structure 43222 (100
// first-level accounts of 19 sub-accounts each) with a row per period. The
// first first-level account is busy (a fifth of the lines) and its first
// sub-account is the cash account (a tenth).
//  - the trial balance of a period against its raw account query and against
//    hand-written SQL for the same figures, and the same trial on a book of
//    10,000 lines (it reads account rows only);
//  - the detail ledger of the busy first-level account over twelve periods
//    against hand-written SQL for the same figures, in the current year and
//    in an archived one;
//  - the general ledger of every account over twelve periods against its raw
//    query;
//  - the journal of the cash account with counter rows against its raw
//    queries.
#include "accounting/ledgers/ledger_rows.h"
#include "big_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// The raw and hand-written queries below spell out 2024 as a literal, so a change here must be
// made there too. With ten years the book runs from 2015 to 2024, and the archive benchmarks need
// 2020 to lie before kYear.
constexpr int kYear = 2024;
constexpr int kYears = 10;
// Each first-level account has its own row beside those of its sub-accounts, so a year holds 100 *
// 20 * 12 = 24,000 account rows.
constexpr int kFirstLevel = 100;
constexpr int kSubAccounts = 19;

// Codes run from 7000 to 7099, always four characters, which is what the length(AccID)=4
// conditions below rely on to pick the first level.
QString FirstCode(int i) { return QString::number(7000 + i); }
// The parent's code followed by a three-digit number counted from 1: SubCode(0, 0) is 7000001 and
// SubCode(0, 18) is 7000019. The shared prefix lets a range over AccID cover an account together
// with its sub-accounts.
QString SubCode(int i, int j) { return FirstCode(i) + QStringLiteral("%1").arg(j + 1, 3, 10, QLatin1Char('0')); }
const QString kBusy = FirstCode(0);
const QString kCash = SubCode(0, 0);

// Runs SQL that returns no rows of interest and turns a failure into an exception, so a half-made
// archive stops the step instead of being measured.
void Run(sqlite3* db, const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it; the exception then carries the
        // copy.
        const std::string text = err ? err : "sqlite error";
        sqlite3_free(err);
        throw std::runtime_error(text);
    }
}

// Reads the stored CREATE statement. The name is compared with case, so it must be written as the
// schema has it; without a match the result is an empty string.
QString CreateText(sqlite3* db, const char* table) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    QString sql;
    if (sqlite3_step(st) == SQLITE_ROW)
        sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // Finalizing frees the column text, so it has to come after the copy into sql.
    sqlite3_finalize(st);
    return sql;
}

// An archive table made from the working table's own CREATE text, with the
// indexes the year-end closing gives it.
QString MakeArchive(sqlite3* db, int year, const char* table, const char* suffix, const QStringList& indexes) {
    // Gives names such as 2020_aVoucher.
    const QString name = QString::number(year) + QLatin1String(suffix);
    const QString create = CreateText(db, table);
    // Everything from the first parenthesis on is kept, so the archive has the same columns and
    // constraints under the new name. Separately created indexes are not part of that text, hence
    // the loop below.
    Run(db, QStringLiteral("CREATE TABLE \"") + name + QStringLiteral("\" ") + create.mid(create.indexOf(u'(')));
    // Numbers the indexes from 1, as in 2020_aVoucher_1 and 2020_aVoucher_2, because index names
    // must be unique in the database.
    int n = 0;
    for (const QString& cols : indexes)
        Run(db, QStringLiteral("CREATE INDEX \"%1_%2\" ON \"%1\" (%3)").arg(name).arg(++n).arg(cols));
    // Returned without quotes; callers that put it into SQL must quote it.
    return name;
}

// Returns the step that fills the book rather than running it. The two numbers are captured by
// value because the step runs later, inside BigBook::Build.
BigBookStep TenYears(int linesPerYear, int years) {
    return [linesPerYear, years](BigBook& b) {
        for (int y = kYear - years + 1; y <= kYear; ++y) {
            const bool current = y == kYear;
            // These start as the working tables and are replaced by archive names for closed
            // years. In the current year period stays unused, as only archived years get period
            // rows here.
            QByteArray acc = "aMyAccList", voucher = "aVoucher", period = "aPeriod";
            if (!current) {
                acc = MakeArchive(b.Db(), y, "aMyAccList", "_aMyaccList", {"\"Year\", Period, AccID"}).toUtf8();
                voucher =
                    MakeArchive(b.Db(), y, "aVoucher", "_aVoucher", {"\"Year\", Period, VoucherType, TransID", "AccID"})
                        .toUtf8();
                period = MakeArchive(b.Db(), y, "aPeriod", "_aPeriod", {}).toUtf8();
                // The inserts name the archives quoted: they begin with digits.
                acc = '"' + acc + '"';
                voucher = '"' + voucher + '"';
                period = '"' + period + '"';
                // The values given to Row follow the order of this column list, so the two must be
                // changed together; the same holds for the two tables below.
                BookTable periods(b.Db(), period.constData(), {"Year", "Period", "Flag", "isCurrentPeriod"});
                for (int p = 1; p <= 12; ++p) periods.Row(y, p, true, false);
            }
            BookTable rows(b.Db(), acc.constData(),
                           {"AccID", "AccName", "AccType", "AccLevel", "LastLevel", "DC", "Year", "Period",
                            "MonthBeginBal", "CurrentBal", "cDebit", "cCredit", "YDebit", "YCredit"});
            for (int p = 1; p <= 12; ++p)
                for (int i = 0; i < kFirstLevel; ++i) {
                    // Splits the 100 first-level accounts into 40, 20, 10 and 30 by class. Only
                    // the first 40 get a true DC, which the hand-written query reads as the debit
                    // side.
                    const char* type = i < 40 ? "资产" : i < 60 ? "负债" : i < 70 ? "权益" : "损益";
                    // The opening balance is that of 19 sub-accounts at 1,000 each. Movements are
                    // computed from the period number, not from the vouchers: period 6 has 600
                    // debit and 540 credit.
                    rows.Row(FirstCode(i), QStringLiteral("科目%1").arg(i), type, 1, false, i < 40, y, p, 19000.0,
                             19000.0, 100.0 * p, 90.0 * p, 1000.0 * p, 900.0 * p);
                    for (int j = 0; j < kSubAccounts; ++j)
                        rows.Row(SubCode(i, j), QStringLiteral("明细%1").arg(j), type, 2, true, i < 40, y, p, 1000.0,
                                 1000.0, 5.0 * p, 4.0 * p, 50.0 * p, 45.0 * p);
                }
            BookTable v(b.Db(), voucher.constData(),
                        {"Year", "Period", "VoucherType", "TransID", "Line", "StampDate", "Description", "AccID",
                         "Debit", "Credit", "Keeper", "ISCheck", "ISPost", "IsFalse", "DataSource", "GlAdd"});
            // Every voucher has two lines, so 100,000 lines a year are 50,000 vouchers.
            const int vouchers = linesPerYear / 2;
            for (int n = 0; n < vouchers; ++n) {
                // Vouchers go round the periods, and the number rises after each round: n = 0 to
                // 11 are voucher 1 of periods 1 to 12, n = 12 is voucher 2 of period 1. A number
                // therefore identifies a voucher only together with its year and period.
                const int p = 1 + n % 12;
                const QString no = QString::number(n / 12 + 1);
                // Days stay within 1 to 28 so that the date exists in every month, February
                // included.
                const QString date = BigBook::DateText(y, p, 1 + (n / 12) % 28);
                const double amount = b.Random(100, 1000000) / 100.0;
                QString debit = SubCode(b.Random(0, kFirstLevel - 1), b.Random(0, kSubAccounts - 1));
                // Of 50,000 vouchers, 5,000 debit the cash account and 5,000 its sibling
                // sub-accounts; the random draw above adds a few more. As 10 and 12 are both even,
                // the fixed cash vouchers land in odd periods (n = 10 in period 11) and the
                // siblings' in even ones.
                if (n % 10 == 0)
                    debit = kCash;
                else if (n % 10 == 1)
                    debit = SubCode(0, b.Random(1, kSubAccounts - 1));
                // The draw starts at first-level account 1, so the busy account is never credited
                // and a voucher's two lines are always on different accounts.
                const QString credit = SubCode(b.Random(1, kFirstLevel - 1), b.Random(0, kSubAccounts - 1));
                // Both lines carry the same amount, so each voucher balances. They are marked
                // checked and posted, so the ISCheck and ISPost conditions of the queries below
                // let them all through.
                v.Row(y, p, "记", no, "1", date, "摘要", debit, amount, 0.0, "张三", true, true, false, "凭证录入",
                      "0");
                v.Row(y, p, "记", no, "2", date, "对方", credit, 0.0, amount, "张三", true, true, false, "凭证录入",
                      "0");
            }
        }
    };
}

// Owns a generated book and the folder it lies in. Members are destroyed in reverse order, so this
// object's hold on the connection ends before the folder is removed. After Use, gConn shares the
// connection.
struct Book {
    QTemporaryDir dir;
    ConnectionPtr conn = std::make_shared<Connection>();
    Book(int linesPerYear, int years) {
        BigBookOptions o;
        o.year = kYear;
        o.currentPeriod = 12;
        o.years = 1;
        o.suppliers = 10;
        o.customers = 10;
        o.items = 10;
        // The document and voucher counts are zero because TenYears supplies the voucher lines,
        // which keeps their number and spread under its control.
        o.receipts = 0;
        o.issues = 0;
        o.orders = 0;
        o.vouchers = 0;
        o.steps.push_back(TenYears(linesPerYear, years));
        const QString path = dir.path() + QStringLiteral("/big.kv");
        BigBook::Build(path, o);
        conn->Open(path);
        // The structure has to agree with the codes: four characters for the first level and three
        // more for the second, as FirstCode and SubCode make them. Use loads the settings after
        // this.
        conn->Execute(QStringLiteral("UPDATE aGLInfo SET AccStruct='43222'"));
        // Gathers SQLite's index statistics once the rows are in, so the ledgers and the
        // hand-written SQL are planned from the same figures.
        conn->Execute(QStringLiteral("ANALYZE"));
    }
    // Points the process-wide login state at this book. Both books can be open in one run, so each
    // benchmark calls this before its timed loop; otherwise it would run under the state of
    // whichever book was used last.
    void Use() {
        gConn = conn;
        gUserName = QStringLiteral("System");
        LoadBookSettings(*conn);
        LoadCurrentPeriod(*conn);
    }
};

// Built at the first call and kept for the process. The library may call a benchmark function
// several times, and the book is not made again; a run that filters out its benchmarks does not
// build it at all.
Book& Large() {
    static Book b(100000, kYears);
    return b;
}
// Has 1,000 lines a year but as many account rows as the large book, so a difference in the trial
// balance between the two points to work that depends on vouchers.
Book& Small() {
    static Book b(1000, kYears);
    return b;
}

// Returns the row count, which callers add up and hand to DoNotOptimize so that the queries'
// results count as used.
int Walk(Connection& c, const QString& sql, const QVariantList& params = {}) {
    return c.OpenRecordset(sql, params).RecordCount();
}

// ---- trial balance ---------------------------------------------------------------

void TrialBalance(benchmark::State& state, Book& b) {
    b.Use();
    const LedgerTables t = CurrentYearTables(kYear);
    for (auto _ : state) {
        // Period 6 and code length 4 are repeated as conditions in the raw and hand-written
        // queries; change them together or the comparison no longer covers the same rows.
        const LedgerRows rows = BuildTrialBalance(*b.conn, t, QStringLiteral("6"), false, 4);
        // The balance check and the profit are worked out from the rows just built and are part of
        // the measured time.
        benchmark::DoNotOptimize(IsTrialBalanced(rows));
        benchmark::DoNotOptimize(BuildTrialProfit(rows, QStringLiteral("0.33")));
    }
}
void BM_TrialBalance(benchmark::State& state) { TrialBalance(state, Large()); }
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond);
void BM_TrialBalance_SmallBook(benchmark::State& state) { TrialBalance(state, Small()); }
BENCHMARK(BM_TrialBalance_SmallBook)->Unit(benchmark::kMillisecond);
void BM_TrialBalance_RawQuery(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Walk(*b.conn, QStringLiteral("SELECT AccID, AccName, DC, cDebit, cCredit, MonthBeginBal, "
                                         "AccType FROM aMyAccList WHERE \"Year\"=2024 AND Period=6 "
                                         "AND length(AccID)=4 ORDER BY AccID")));
}
BENCHMARK(BM_TrialBalance_RawQuery)->Unit(benchmark::kMillisecond);
// The same figures by hand: each amount on its side and the closing balance
// worked out by the query, with the class and grand totals.
void BM_TrialBalance_HandSql(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state) {
        // A CASE without ELSE leaves the amount NULL on the side that does not apply. In period 6
        // a debit account closes at 19000 + 600 - 540 = 19060 and a credit account at 19000 + 540
        // - 600 = 18940.
        int n = Walk(*b.conn, QStringLiteral(
                                  "SELECT AccID, AccName, CASE WHEN DC<>0 THEN '借' ELSE '贷' END, "
                                  "CASE WHEN DC<>0 THEN round(MonthBeginBal,2) END, "
                                  "CASE WHEN DC=0 THEN round(MonthBeginBal,2) END, round(cDebit,2), round(cCredit,2), "
                                  "CASE WHEN DC<>0 THEN round(MonthBeginBal+cDebit-cCredit,2) END, "
                                  "CASE WHEN DC=0 THEN round(MonthBeginBal+cCredit-cDebit,2) END, AccType "
                                  "FROM aMyAccList WHERE \"Year\"=2024 AND Period=6 AND length(AccID)=4 "
                                  "ORDER BY AccID"));
        // One row per account class, so with the 100 accounts above n comes to 104.
        n += Walk(*b.conn,
                  QStringLiteral("SELECT AccType, sum(cDebit), sum(cCredit), sum(MonthBeginBal) FROM aMyAccList "
                                 "WHERE \"Year\"=2024 AND Period=6 AND length(AccID)=4 GROUP BY AccType"));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_TrialBalance_HandSql)->Unit(benchmark::kMillisecond);
// The same trial with the flag on. The generated vouchers are all posted, so this shows what the
// flag costs when none of them is left to add.
void BM_TrialBalance_Unposted(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    const LedgerTables t = CurrentYearTables(kYear);
    for (auto _ : state) benchmark::DoNotOptimize(BuildTrialBalance(*b.conn, t, QStringLiteral("6"), true, 4).size());
}
BENCHMARK(BM_TrialBalance_Unposted)->Unit(benchmark::kMillisecond);

// ---- detail ledger ----------------------------------------------------------------

void DetailLedger(benchmark::State& state, const QString& year) {
    Book& b = Large();
    b.Use();
    // The tables are chosen before the loop, so finding the year's archive is not part of the
    // measured time.
    const LedgerTables t = ChooseBookYear(*b.conn, year, kYear);
    DetailLedgerChoice c;
    c.accID = kBusy;
    c.side = QStringLiteral("借");
    c.fromPeriod = QStringLiteral("1");
    c.toPeriod = QStringLiteral("12");
    for (auto _ : state) benchmark::DoNotOptimize(BuildDetailLedger(*b.conn, t, c).size());
}
void DetailLedgerHand(benchmark::State& state, const QString& year) {
    Book& b = Large();
    b.Use();
    const LedgerTables t = ChooseBookYear(*b.conn, year, kYear);
    // Quoted because an archive's name begins with a digit; the quotes do no harm to the working
    // table's name.
    const QString vt = QLatin1Char('"') + t.voucherTable + QLatin1Char('"');
    const QString at = QLatin1Char('"') + t.accTable + QLatin1Char('"');
    for (auto _ : state) {
        int n = Walk(*b.conn,
                     QStringLiteral("SELECT Period, MonthBeginBal, cDebit, cCredit, YDebit, YCredit FROM ") + at +
                         QStringLiteral(" WHERE \"Year\"=? AND Period BETWEEN 1 AND 12 AND AccID=?"),
                     {t.year, kBusy});
        // The range from 7000 up to 7000z takes in 7000 and 7000001 to 7000019 but not 7001, as z
        // sorts after every digit. Written this way, the condition can use an index on AccID.
        n += Walk(*b.conn,
                  QStringLiteral("SELECT StampDate, VoucherType, TransID, Debit, Credit, Period FROM ") + vt +
                      QStringLiteral(" WHERE AccID>=? AND AccID<? AND \"Year\"=? AND ISCheck<>0 AND ISPost<>0 "
                                     "ORDER BY Period, AutoID"),
                  {kBusy, kBusy + QStringLiteral("z"), t.year});
        // Fetches the first line, with its description, of each voucher that touches the account.
        // EXISTS yields a voucher once however many of its lines match, and the join needs period
        // and type as well because numbers start again in each period.
        n += Walk(*b.conn,
                  QStringLiteral("SELECT F.Period, F.VoucherType, F.TransID, F.Description FROM ") + vt +
                      QStringLiteral(" AS F WHERE F.\"Year\"=? AND F.Line='1' AND EXISTS (SELECT 1 FROM ") + vt +
                      QStringLiteral(" AS A WHERE A.AccID>=? AND A.AccID<? AND A.\"Year\"=F.\"Year\" AND "
                                     "A.Period=F.Period AND A.VoucherType=F.VoucherType AND A.TransID=F.TransID)"),
                  {t.year, kBusy, kBusy + QStringLiteral("z")});
        benchmark::DoNotOptimize(n);
    }
}
void BM_DetailLedger(benchmark::State& state) { DetailLedger(state, QString()); }
BENCHMARK(BM_DetailLedger)->Unit(benchmark::kMillisecond);
void BM_DetailLedger_HandSql(benchmark::State& state) { DetailLedgerHand(state, QString()); }
BENCHMARK(BM_DetailLedger_HandSql)->Unit(benchmark::kMillisecond);
// Any year from 2015 to 2023 has an archive in the large book; the hand-written counterpart must
// name the same one.
void BM_DetailLedger_Archive(benchmark::State& state) { DetailLedger(state, QStringLiteral("2020")); }
BENCHMARK(BM_DetailLedger_Archive)->Unit(benchmark::kMillisecond);
void BM_DetailLedger_ArchiveHandSql(benchmark::State& state) { DetailLedgerHand(state, QStringLiteral("2020")); }
BENCHMARK(BM_DetailLedger_ArchiveHandSql)->Unit(benchmark::kMillisecond);

// ---- general ledger ---------------------------------------------------------------

void BM_GeneralLedger(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    const LedgerTables t = CurrentYearTables(kYear);
    GeneralLedgerChoice c;
    c.fromPeriod = QStringLiteral("1");
    c.toPeriod = QStringLiteral("12");
    // The raw query it is compared with has no condition on the code's length and reads all 2,000
    // accounts over 12 periods, 24,000 rows.
    c.codeLength = QStringLiteral("0");
    for (auto _ : state) benchmark::DoNotOptimize(BuildGeneralLedger(*b.conn, t, c).size());
}
BENCHMARK(BM_GeneralLedger)->Unit(benchmark::kMillisecond);
void BM_GeneralLedger_RawQuery(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Walk(*b.conn, QStringLiteral("SELECT AccID, AccName, cDebit, cCredit, DC, MonthBeginBal, "
                                         "CurrentBal, AccType, Period, YDebit, YCredit FROM "
                                         "aMyAccList WHERE \"Year\"=2024 AND Period>=1 AND "
                                         "Period<=12 ORDER BY AccID, Period, AccType")));
}
BENCHMARK(BM_GeneralLedger_RawQuery)->Unit(benchmark::kMillisecond);

// ---- journal ---------------------------------------------------------------------------

void BM_Journal(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    JournalChoice c;
    // A last-level account, so the raw queries can compare AccID for equality where the detail
    // ledger needs a range.
    c.accID = kCash;
    c.side = QStringLiteral("借");
    c.fromPeriod = QStringLiteral("1");
    c.toPeriod = QStringLiteral("12");
    // Counter rows are the reason for the second raw query, which fetches the other lines of the
    // vouchers concerned.
    c.showCounter = true;
    for (auto _ : state) benchmark::DoNotOptimize(BuildJournal(*b.conn, kYear, c).size());
}
BENCHMARK(BM_Journal)->Unit(benchmark::kMillisecond);
void BM_Journal_RawQueries(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state) {
        int n = Walk(*b.conn,
                     QStringLiteral("SELECT StampDate, VoucherType, TransID, Debit, Credit, Period FROM aVoucher "
                                    "WHERE AccID=? AND \"Year\"=2024 AND ISCheck<>0 AND ISPost<>0 "
                                    "ORDER BY Period, StampDate, AutoID"),
                     {kCash});
        // Returns every line of each voucher that touches the cash account, the cash line
        // included. The 5,000 fixed cash vouchers alone give 10,000 rows, against 5,000 from the
        // query above.
        n += Walk(*b.conn,
                  QStringLiteral("SELECT F.StampDate, F.VoucherType, F.TransID, F.Description, F.AccID, F.Debit, "
                                 "F.Credit, F.Period, F.Line FROM aVoucher AS F WHERE F.\"Year\"=2024 AND EXISTS "
                                 "(SELECT 1 FROM aVoucher AS A WHERE A.AccID=? AND A.\"Year\"=F.\"Year\" AND "
                                 "A.Period=F.Period AND A.VoucherType=F.VoucherType AND A.TransID=F.TransID)"),
                  {kCash});
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Journal_RawQueries)->Unit(benchmark::kMillisecond);

} // namespace

// The BENCHMARK lines have registered their functions before main starts; the books are built only
// when a selected benchmark first asks for one.
BENCHMARK_MAIN();
