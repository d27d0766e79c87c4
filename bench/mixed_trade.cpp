// The mixed trade at scale: ten years of a trading company's business (over
// 100,000 documents of every kind) driven through the record procedures by
// the mixed-trade driver, every month audited, posted and closed and every
// year ended, inside an outer transaction (the procedures' own transactions
// become savepoints; it is committed around each year end, whose backup
// copies the book's file), so the figure is the work and not the disk.
//
// A document is one the driver saved: an order, a receipt or shipment, a
// return, a payment or collection, a cash sale, a stop or resumption of an
// order, a stock slip or count, a cash transfer, an advance or an expense
// claim. Each year's time runs from its first day to the end of its year-end
// closing, so the month ends (audit, posting, carrying over, closing) are in
// it. The bound: at least 1,000 documents a second on one core (the trade
// runs on one thread), every year, and no growth from year to year: no later
// year takes more time per document than the first, beyond a tenth for the
// machine's noise.
//
// Also timed, for comparison and as a check, the same rows written as plain
// inserts: every row the run left different from the starting book, per
// table, replayed with prepared INSERTs (and DELETEs of the rows it changed or
// removed) into a fresh copy of the starting book, also in one outer
// transaction; the replay must leave the very same book.
//
// At the end of the trade the book is checked once, before the last month is
// posted (every document of the last year with its voucher and movement) and
// again after the last year end: the reconciliation check and the integrity
// check must find nothing, and the driver must report no refusal.
//
// Run from build/bench (MIXED_TRADE_YEARS=n for n years only); it prints a summary with the median of the
// repetitions (one trade unless --benchmark_repetitions says more).
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"
#include "book_copies.h"
#include "figures.h"
#include "trading_company.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"
#include "trade/trade_book.h"
#include "trade/trade_driver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kYear = 2024;
// Ten years; MIXED_TRADE_YEARS=1 (or 2, ...) runs fewer for profiling, with
// the document count asked of them in proportion.
const int kYears = [] {
    bool ok = false;
    const int years = qEnvironmentVariableIntValue("MIXED_TRADE_YEARS", &ok);
    return ok && years > 0 && years <= 10 ? years : 10;
}();
const int kMinDocuments = 10000 * kYears;
// The bound: documents a second, every year, and how much more time per
// document a later year may take than the first (the machine's noise).
constexpr double kBoundDocumentsPerSecond = 1000;
constexpr double kYearGrowthAllowed = 0.10;
// The plain inserts take seconds: each repetition writes them this often.
constexpr int kPlainRuns = 3;

// Both the trade and the plain inserts keep the whole book in the engine's
// page cache, so that neither spills its transaction to the file midway: the
// figures are the work, not the disk.
void WholeBookInCache(Connection& conn) {
    conn.Execute(QStringLiteral("PRAGMA cache_size = -1048576"));
    conn.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

// The login state on a book file, as a login leaves it; cleared on leaving.
class Login {
public:
    Login(const QString& book, const QString& folder) {
        ResetLoginState();
        conn_ = std::make_shared<Connection>();
        conn_->Open(book);
        WholeBookInCache(*conn_);
        gConn = conn_;
        gSysConn = std::make_shared<Connection>();
        gSysConn->Open(QDir(folder).filePath(QStringLiteral("system.dat")));
        SetProgramFolder(folder);
        gBookPath = book;
        gUserName = QStringLiteral("System");
        gUserGroup = QStringLiteral("管理员组");
        LoadBookSettings(*conn_);
        LoadCurrentPeriod(*conn_);
    }
    ~Login() {
        gConn.reset();
        gSysConn.reset();
        conn_->Close();
        ResetLoginState();
        SetProgramFolder(QString());
        rt::SetToday(QDateTime());
    }
    Connection& Conn() { return *conn_; }

private:
    ConnectionPtr conn_;
};

// The work folder: the shipped system database, the starting book, the books
// of the runs and the captured rows.
struct Folder {
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    Folder() {
        const QString bin = QStringLiteral(KV_BIN_DIR);
        Copy(bin + QStringLiteral("/system.dat"), Path("system.dat"));
        Copy(bin + QStringLiteral("/Data.dat"), Path("start.kv"));
        QElapsedTimer t;
        t.start();
        Login login(Path("start.kv"), dir.path());
        const TradeBookSpec company = TradingCompany(kYear);
        SetUpTradeBook(login.Conn(), company);
        std::printf("starting book: %d customers, %d suppliers, %d items (%.1f s)\n", company.customers,
                    company.suppliers, company.items, t.nsecsElapsed() / 1e9);
    }
};

Folder& Work() {
    static Folder folder;
    return folder;
}

// ---- the trade ------------------------------------------------------------------

struct TradeRun {
    double seconds = 0; // the trade and its commit, without the check
    double checkSeconds = 0;
    int documents = 0;
    int months = 0;
    qint64 rowsWritten = 0;          // rows inserted, changed or deleted on the way
    std::vector<double> yearSeconds; // each year's trade up to its year end
    std::vector<int> yearDocuments;  // the documents of each year
    QStringList problems;            // refusals, messages, differences: empty when sound
};

// With MIXED_TRADE_STATEMENTS set, the first trade also counts the engine's
// own time per statement text (as the procedures prepare it, values bound),
// with the rows each writing statement changed, and prints the costliest: it
// shows where the engine's work goes and how many statements a document takes.
struct StatementCost {
    qint64 count = 0, nanoseconds = 0, rows = 0;
    bool writes = false;
};
struct StatementProfile {
    QHash<QByteArray, StatementCost> byText;
    qint64 changes = -1; // the connection's row changes at the last statement's end
    static int OnTrace(unsigned type, void* self, void* p, void* x) {
        if (type != SQLITE_TRACE_PROFILE) return 0;
        auto* profile = static_cast<StatementProfile*>(self);
        auto* st = static_cast<sqlite3_stmt*>(p);
        StatementCost& c = profile->byText[QByteArray(sqlite3_sql(st))];
        ++c.count;
        c.nanoseconds += *static_cast<const sqlite3_int64*>(x);
        const qint64 total = sqlite3_total_changes64(sqlite3_db_handle(st));
        if (profile->changes >= 0) c.rows += total - profile->changes;
        profile->changes = total;
        if (!sqlite3_stmt_readonly(st)) c.writes = true;
        return 0;
    }
    void Print(int documents) const {
        QVector<QPair<QByteArray, StatementCost>> all;
        StatementCost reads, writes;
        for (auto it = byText.cbegin(); it != byText.cend(); ++it) {
            all.append({it.key(), it.value()});
            StatementCost& sum = it.value().writes ? writes : reads;
            sum.count += it.value().count;
            sum.nanoseconds += it.value().nanoseconds;
            sum.rows += it.value().rows;
        }
        std::sort(all.begin(), all.end(),
                  [](const auto& a, const auto& b) { return a.second.nanoseconds > b.second.nanoseconds; });
        std::printf("\nthe engine's time per statement text (%lld texts):\n", qint64(all.size()));
        std::printf("  reading: %lld statements (%.1f a document), %.2f s\n", reads.count,
                    double(reads.count) / documents, reads.nanoseconds / 1e9);
        std::printf("  writing: %lld statements (%.1f a document), %lld rows, %.2f s\n", writes.count,
                    double(writes.count) / documents, writes.rows, writes.nanoseconds / 1e9);
        // Rows written per table, as the writing statements name it.
        static const QRegularExpression target(
            QStringLiteral("^\\s*(?:insert\\s+into|update|delete\\s+from)\\s+([\\w\"\\[\\]]+)"),
            QRegularExpression::CaseInsensitiveOption);
        QMap<QString, qint64> perTable;
        for (const auto& [text, c] : all) {
            const QRegularExpressionMatch m = target.match(QString::fromUtf8(text));
            if (m.hasMatch() && c.rows)
                perTable[m.captured(1).remove(u'"').remove(u'[').remove(u']').toLower()] += c.rows;
        }
        std::printf("  rows written per table:");
        for (auto it = perTable.cbegin(); it != perTable.cend(); ++it)
            std::printf(" %s %lld;", qPrintable(it.key()), it.value());
        std::printf("\n");
        for (int i = 0; i < std::min<int>(60, int(all.size())); ++i) {
            const StatementCost& c = all[i].second;
            std::printf("%8.3f s %8lld x %8lld rows  %s\n", c.nanoseconds / 1e9, c.count, c.rows,
                        all[i].first.left(220).simplified().constData());
        }
    }
};
const bool kStatementProfile = qEnvironmentVariableIsSet("MIXED_TRADE_STATEMENTS");
std::optional<StatementProfile> gStatements;

enum { TradeCase, PlainCase };
Figures<> gFigures;

QStringList Checks(Connection& conn, const QString& when) {
    QStringList found = ReconciliationProblems(conn) + BookIntegrityProblems(conn);
    for (QString& line : found) line.prepend(when + QStringLiteral("："));
    return found;
}

// Ten years of trade on a fresh copy of the starting book, into path. Every
// run makes the same book (one seed on one starting book), so only the
// first is checked.
TradeRun Trade(const QString& path, bool checked) {
    Folder& work = Work();
    Copy(work.Path("start.kv"), path);
    QDir(work.Path("backups")).removeRecursively();
    QDir().mkpath(work.Path("backups"));
    TradeRun run;
    Login login(path, work.dir.path());
    Connection& conn = login.Conn();

    TradeOptions o;
    o.seed = 20240101;
    o.from = QDate(kYear, 1, 1);
    o.to = QDate(kYear + kYears - 1, 12, 31);
    o.perMonth = TradingCompanyMonth();
    o.backupFolder = work.Path("backups");
    // Returns and payments pick among the orders of the last three months,
    // as a trading company's do, so a day's search does not grow with the
    // years behind it.
    o.recentDays = 92;
    // The work runs inside one outer transaction, but for each year end: the
    // closing copies the book's file as its backup first, and the file holds
    // only committed work (the copy is refused while a transaction is open).
    // So the outer transaction is committed before December's round and begun
    // again once the year is closed: ten commits in ten years.
    std::optional<Transaction> outer;
    QElapsedTimer timer, check;
    timer.start();
    o.beforeMonthEnd = [&](TradeDriver&, int year, int period) {
        if (period != 12) return;
        // The last month's documents, before its vouchers are posted.
        if (checked && year == kYear + kYears - 1) {
            check.start();
            run.problems << Checks(conn, QStringLiteral("%1年%2期登账前").arg(year).arg(period));
            run.checkSeconds += check.nsecsElapsed() / 1e9;
        }
        outer->Commit();
        outer.reset();
    };
    o.afterMonthEnd = [&](TradeDriver& driver, int, int period) {
        if (period != 12) return;
        // The year end's backups are the closing's own work; they are not kept.
        for (const QString& f : QDir(o.backupFolder).entryList(QDir::Files)) QFile::remove(o.backupFolder + u'/' + f);
        const double sofar = timer.nsecsElapsed() / 1e9 - run.checkSeconds;
        run.yearSeconds.push_back(sofar - std::accumulate(run.yearSeconds.begin(), run.yearSeconds.end(), 0.0));
        run.yearDocuments.push_back(driver.Report().Documents() -
                                    std::accumulate(run.yearDocuments.begin(), run.yearDocuments.end(), 0));
        outer.emplace(conn);
    };

    {
        outer.emplace(conn);
        const qint64 changesBefore = sqlite3_total_changes64(conn.Handle());
        const bool profiled = kStatementProfile && !gStatements;
        if (profiled) {
            gStatements.emplace();
            sqlite3_trace_v2(conn.Handle(), SQLITE_TRACE_PROFILE, &StatementProfile::OnTrace, &*gStatements);
        }
        TradeDriver driver(conn, o);
        const TradeReport& report = driver.Run();
        if (profiled) sqlite3_trace_v2(conn.Handle(), 0, nullptr, nullptr);
        if (outer) outer->Commit();
        outer.reset();
        run.rowsWritten = sqlite3_total_changes64(conn.Handle()) - changesBefore;
        run.documents = report.Documents();
        run.months = report.monthsClosed;
        run.problems << report.Problems();
    }
    run.seconds = timer.nsecsElapsed() / 1e9 - run.checkSeconds;
    if (checked) {
        check.start();
        run.problems << Checks(conn, QStringLiteral("十年之后"));
        run.checkSeconds += check.nsecsElapsed() / 1e9;
    }
    if (run.months != kYears * 12) run.problems << QStringLiteral("%1 months closed").arg(run.months);
    if (run.documents < kMinDocuments) run.problems << QStringLiteral("only %1 documents").arg(run.documents);
    return run;
}

// ---- the same rows as plain inserts ----------------------------------------------------

// Statements on a raw handle; an error throws.
class Db {
public:
    explicit Db(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            Fail(QStringLiteral("cannot open ") + path);
    }
    explicit Db(sqlite3* borrowed) : db_(borrowed), owned_(false) {}
    ~Db() {
        if (owned_) sqlite3_close(db_);
    }
    sqlite3* Handle() const { return db_; }
    void Exec(const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString text = QString::fromUtf8(error);
            sqlite3_free(error);
            Fail(text + QStringLiteral(": ") + sql);
        }
    }
    sqlite3_stmt* Prepare(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            Fail(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(": ") + sql);
        return st;
    }
    void Step(sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE) Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_reset(st);
    }
    QStringList Column(const QString& sql) {
        QStringList out;
        sqlite3_stmt* st = Prepare(sql);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    qint64 Count(const QString& sql) {
        sqlite3_stmt* st = Prepare(sql);
        const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
    bool owned_ = true;
};

// A name and a text as SQL writes them.
QString Q(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
QString Lit(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

QStringList Columns(Db& db, const QString& schema, const QString& table) {
    return db.Column(
        QStringLiteral("select name from pragma_table_info(%1, %2) order by cid").arg(Lit(table), Lit(schema)));
}

// What the run wrote, per table, in the rows database: the tables it made
// (their statements), the rows to delete from the starting book (changed or
// gone) and the rows to insert (new or changed), each with its rowid.
struct Captured {
    QStringList tables;              // every table of the run's book, in order
    QStringList created;             // CREATE TABLE and CREATE INDEX of new tables
    qint64 inserts = 0, deletes = 0; // rows
};

Captured Capture(const QString& runBook, const QString& startBook, const QString& rowsBook) {
    QFile::remove(rowsBook);
    Db db(runBook);
    db.Exec(QStringLiteral("attach %1 as s; attach %2 as r").arg(Lit(startBook), Lit(rowsBook)));
    Captured c;
    c.tables = db.Column(QStringLiteral(
        "select name from main.sqlite_master where type='table' and name not like 'sqlite%' order by rowid"));
    const QStringList before =
        db.Column(QStringLiteral("select name from s.sqlite_master where type='table' and name not like 'sqlite%'"));
    db.Exec(QStringLiteral("begin"));
    for (const QString& t : c.tables) {
        const QString ins = Q(QStringLiteral("ins:") + t), del = Q(QStringLiteral("del:") + t);
        const QStringList cols = Columns(db, QStringLiteral("main"), t);
        const bool known = before.contains(t) && Columns(db, QStringLiteral("s"), t) == cols;
        if (!known) {
            if (before.contains(t)) Fail(QStringLiteral("the run changed the columns of ") + t);
            c.created << db.Column(QStringLiteral("select sql from main.sqlite_master where tbl_name=%1 and sql is "
                                                  "not null order by type desc, rowid")
                                       .arg(Lit(t)));
        }
        db.Exec(QStringLiteral("create table r.%1 as select rowid as kv_rowid, * from main.%2 where 0").arg(ins, Q(t)));
        db.Exec(QStringLiteral("create table r.%1(kv_rowid integer)").arg(del));
        if (known) {
            db.Exec(QStringLiteral("insert into r.%1 select rowid, * from main.%2 except select rowid, * from s.%2 "
                                   "order by 1")
                        .arg(ins, Q(t)));
            db.Exec(QStringLiteral("insert into r.%1 select rowid from s.%2 where rowid not in (select rowid from "
                                   "main.%2) union select kv_rowid from r.%3 where kv_rowid in (select rowid from "
                                   "s.%2) order by 1")
                        .arg(del, Q(t), ins));
        } else {
            db.Exec(QStringLiteral("insert into r.%1 select rowid, * from main.%2 order by rowid").arg(ins, Q(t)));
        }
        c.inserts += db.Count(QStringLiteral("select count(*) from r.%1").arg(ins));
        c.deletes += db.Count(QStringLiteral("select count(*) from r.%1").arg(del));
    }
    db.Exec(QStringLiteral("commit"));
    for (const QString& t : before)
        if (!c.tables.contains(t)) Fail(QStringLiteral("the run dropped ") + t);
    return c;
}

// Writes the captured rows into the book at path, in one outer transaction.
void Replay(const QString& path, const QString& rowsBook, const Captured& c) {
    Connection conn;
    conn.Open(path);
    WholeBookInCache(conn);
    Db db(conn.Handle());
    db.Exec(QStringLiteral("attach %1 as r").arg(Lit(rowsBook)));
    {
        Transaction outer(conn);
        for (const QString& sql : c.created) db.Exec(sql);
        for (const QString& t : c.tables) {
            const QStringList cols = Columns(db, QStringLiteral("main"), t);
            sqlite3_stmt* del = db.Prepare(QStringLiteral("delete from main.%1 where rowid=?").arg(Q(t)));
            sqlite3_stmt* gone =
                db.Prepare(QStringLiteral("select kv_rowid from r.%1").arg(Q(QStringLiteral("del:") + t)));
            while (sqlite3_step(gone) == SQLITE_ROW) {
                sqlite3_bind_value(del, 1, sqlite3_column_value(gone, 0));
                db.Step(del);
            }
            sqlite3_finalize(gone);
            sqlite3_finalize(del);
            QString names = QStringLiteral("rowid"), marks = QStringLiteral("?");
            for (const QString& col : cols) {
                names += u',' + Q(col);
                marks += QStringLiteral(",?");
            }
            sqlite3_stmt* ins =
                db.Prepare(QStringLiteral("insert into main.%1(%2) values(%3)").arg(Q(t), names, marks));
            sqlite3_stmt* rows = db.Prepare(QStringLiteral("select * from r.%1").arg(Q(QStringLiteral("ins:") + t)));
            const int n = int(cols.size()) + 1;
            while (sqlite3_step(rows) == SQLITE_ROW) {
                for (int i = 0; i < n; ++i) sqlite3_bind_value(ins, i + 1, sqlite3_column_value(rows, i));
                db.Step(ins);
            }
            sqlite3_finalize(rows);
            sqlite3_finalize(ins);
        }
        outer.Commit();
    }
    db.Exec(QStringLiteral("detach r"));
    conn.Close();
}

// The tables of the two books that differ, row by row (rowid and every value).
QStringList Differences(const QString& a, const QString& b) {
    Db db(a);
    db.Exec(QStringLiteral("attach %1 as b").arg(Lit(b)));
    QStringList out;
    const QString schema =
        QStringLiteral("select type, name, tbl_name, sql from %1.sqlite_master where name not like 'sqlite%'");
    if (db.Count(QStringLiteral("select count(*) from (%1 except %2)")
                     .arg(schema.arg(QStringLiteral("main")), schema.arg(QStringLiteral("b")))) ||
        db.Count(QStringLiteral("select count(*) from (%2 except %1)")
                     .arg(schema.arg(QStringLiteral("main")), schema.arg(QStringLiteral("b")))))
        out << QStringLiteral("the schema differs");
    for (const QString& t : db.Column(QStringLiteral(
             "select name from main.sqlite_master where type='table' and name not like 'sqlite%' order by rowid"))) {
        const qint64 missing = db.Count(
            QStringLiteral("select count(*) from (select rowid, * from main.%1 except select rowid, * from b.%1)")
                .arg(Q(t)));
        const qint64 extra = db.Count(
            QStringLiteral("select count(*) from (select rowid, * from b.%1 except select rowid, * from main.%1)")
                .arg(Q(t)));
        if (missing || extra)
            out << QStringLiteral("%1: %2 rows missing, %3 rows extra").arg(t).arg(missing).arg(extra);
    }
    return out;
}

// The trade's run that was checked (the first), and the rows of the last
// one (every run makes the same book), captured once.
std::optional<TradeRun> gChecked;
std::optional<Captured> gRows;

const Captured& Rows() {
    Folder& work = Work();
    if (!gRows) {
        if (!gChecked) gChecked = Trade(work.Path("trade.kv"), true);
        if (!gChecked->problems.isEmpty()) Fail(QStringLiteral("the trade did not run clean"));
        QElapsedTimer t;
        t.start();
        gRows = Capture(work.Path("trade.kv"), work.Path("start.kv"), work.Path("rows.kv"));
        std::printf("captured %lld rows to insert and %lld to delete in %d tables (%.1f s)\n", gRows->inserts,
                    gRows->deletes, int(gRows->tables.size()), t.nsecsElapsed() / 1e9);
    }
    return *gRows;
}

// ---- the benchmarks ------------------------------------------------------------------

void BM_MixedTrade(benchmark::State& state) {
    for (auto _ : state) {
        const bool first = !gChecked;
        TradeRun run = Trade(Work().Path("trade.kv"), first);
        state.SetIterationTime(run.seconds);
        gFigures.Add(TradeCase, run.seconds);
        state.counters["documents"] = run.documents;
        state.counters["docs/s"] = run.documents / run.seconds;
        if (first) gChecked = run;
        gRows.reset();
        if (!run.problems.isEmpty()) {
            std::printf("%s\n", qPrintable(run.problems.mid(0, 40).join(u'\n')));
            state.SkipWithError("the trade did not run clean");
            break;
        }
    }
}
BENCHMARK(BM_MixedTrade)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_PlainInserts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const Captured& rows = Rows();
        Copy(Work().Path("start.kv"), Work().Path("plain.kv"));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        Replay(Work().Path("plain.kv"), Work().Path("rows.kv"), rows);
        const double seconds = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        gFigures.Add(PlainCase, seconds);
        state.counters["rows/s"] = (rows.inserts + rows.deletes) / seconds;
        state.PauseTiming();
        const QStringList diff = Differences(Work().Path("trade.kv"), Work().Path("plain.kv"));
        state.ResumeTiming();
        if (!diff.isEmpty()) {
            std::printf("%s\n", qPrintable(diff.join(u'\n')));
            state.SkipWithError("the plain inserts did not make the same book");
            break;
        }
    }
}
BENCHMARK(BM_PlainInserts)->Iterations(kPlainRuns)->UseManualTime()->Unit(benchmark::kSecond);

// The bound over the checked run's years: each year's documents a second,
// and each later year's time per document against the first year's. Empty
// when met, else what missed it.
QStringList BoundMissed(const TradeRun& r) {
    QStringList missed;
    if (r.yearSeconds.empty() || r.yearSeconds.size() != r.yearDocuments.size()) return {QStringLiteral("no years")};
    const double first = r.yearSeconds[0] / std::max(1, r.yearDocuments[0]);
    for (size_t y = 0; y < r.yearSeconds.size(); ++y) {
        const double rate = r.yearDocuments[y] / r.yearSeconds[y];
        if (rate < kBoundDocumentsPerSecond)
            missed << QStringLiteral("%1: %2 documents/s").arg(kYear + int(y)).arg(rate, 0, 'f', 0);
        const double perDocument = r.yearSeconds[y] / std::max(1, r.yearDocuments[y]);
        if (y > 0 && perDocument > first * (1 + kYearGrowthAllowed))
            missed << QStringLiteral("%1: %2% more time a document than %3")
                          .arg(kYear + int(y))
                          .arg((perDocument / first - 1) * 100, 0, 'f', 0)
                          .arg(kYear);
    }
    return missed;
}

void Summary() {
    std::printf("\n");
    if (gChecked) {
        const TradeRun& r = *gChecked;
        std::printf("the trade: %d documents in %d months, %lld rows written; the checks at the end: %s (%.1f s)\n",
                    r.documents, r.months, r.rowsWritten, r.problems.isEmpty() ? "clean" : "FAILED", r.checkSeconds);
        std::printf("each year, to its year end (documents, seconds, documents/s):\n");
        for (size_t y = 0; y < r.yearSeconds.size() && y < r.yearDocuments.size(); ++y)
            std::printf("  %d: %d, %.1f s, %.0f/s\n", kYear + int(y), r.yearDocuments[y], r.yearSeconds[y],
                        r.yearDocuments[y] / r.yearSeconds[y]);
        if (gStatements) gStatements->Print(r.documents);
    }
    const double trade = gFigures.Median(TradeCase), plain = gFigures.Median(PlainCase);
    if (trade > 0 && gChecked)
        std::printf("through the procedures: %.1f s (median of %d), %.0f documents/s\n", trade,
                    int(gFigures.Count(TradeCase)), gChecked->documents / trade);
    if (plain > 0 && gRows)
        std::printf("the same rows as plain inserts: %.2f s (median of %d), %lld rows inserted, %lld deleted\n", plain,
                    int(gFigures.Count(PlainCase)), gRows->inserts, gRows->deletes);
    if (trade > 0 && plain > 0) std::printf("the trade took %.1f times the plain inserts\n", trade / plain);
    if (gChecked) {
        const QStringList missed = BoundMissed(*gChecked);
        std::printf("bound: at least %.0f documents/s every year, no later year over %.0f%% more time a document than "
                    "the first: %s\n",
                    kBoundDocumentsPerSecond, kYearGrowthAllowed * 100,
                    missed.isEmpty()
                        ? "met"
                        : qPrintable(QStringLiteral("NOT MET (") + missed.join(QStringLiteral("; ")) + u')'));
    }
}

} // namespace

int main(int argc, char** argv) {
    // The closing asks for its backup file through the window layer.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int rc = 0;
    try {
        Work(); // the starting book, before any timing
        benchmark::RunSpecifiedBenchmarks();
        Summary();
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        rc = 1;
    }
    benchmark::Shutdown();
    return rc;
}
