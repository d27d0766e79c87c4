// The cash and bank journal, slip numbering and the slip audit on a large
// book: 50 accounts over 36 periods, 100,000 audited slips of 3 lines and
// 20,000 unaudited ones. The journal over all dates, its rows alone and the
// window's whole "查询" (rows into the grid), is timed against its two raw
// queries stepped to the end; numbering a slip and auditing a 10-line slip
// are timed against the same work in a book of 100 slips (all of one day, as
// busy as the large book's busiest day). Run from build/bench (offscreen by
// default).
#include "accounting/cashbank/bank_access_list.h"
#include "accounting/cashbank/cashbank_records.h"
#include "big_book.h"
#include "figures.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"

#include <QApplication>
#include <QDate>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kAccounts = 50;
constexpr int kYears = 3;
constexpr int kLinesPerSlip = 3;

QString AccountName(int i) { return QStringLiteral("账户%1").arg(i, 2, 10, QChar(u'0')); }

// The generator step: the accounts' rows of every period from the first
// dated year to the current period, and the slips spread over the span.
BigBookStep CashBankStep(int audited, int unaudited) {
    return [audited, unaudited](BigBook& b) {
        const int firstYear = b.Options().year - kYears + 1;
        BookTable accounts(b.Db(), "aCashBank",
                           {"CBName", "IsCash", "AccID", "BankName", "BankAccounts", "BeginBal", "CurrentBal", "cDebit",
                            "cCredit", "YDebit", "YCredit", "cYear", "cPeriod"});
        for (int y = firstYear; y <= b.Options().year; ++y)
            for (int p = 1; p <= 12; ++p) {
                if (y == b.Options().year && p > b.Options().currentPeriod) break;
                for (int a = 0; a < kAccounts; ++a)
                    accounts.Row(AccountName(a), a < 5, a < 5 ? "1001" : "1002", "", "", 100000.0, 100000.0, 0.0, 0.0,
                                 0.0, 0.0, y, p);
            }
        BookTable heads(
            b.Db(), "aBankAccess",
            {"OrderID", "OrderType", "cDate", "RegestMan", "TotalIn", "TotalOut", "IsCheck", "cYear", "cPeriod"});
        BookTable lines(b.Db(), "aBankAccessDetail",
                        {"OrderID", "RowID", "CBName", "PayMentID", "BillID", "GotoIn", "GotoOut"});
        QHash<int, int> serials;
        const int total = audited + unaudited;
        for (int i = 0; i < total; ++i) {
            // The small book's slips all fall on its last day, so that numbering
            // compares a day as busy as the large book's busiest one.
            const int day = total <= 100 ? b.Days() - 1 : b.SpreadDay(i, total);
            const int serial = ++serials[day];
            const QDate date(b.DayYear(day), b.DayMonth(day), 1);
            const QString dateText = b.DayText(day);
            const QString key = dateText.left(4) + dateText.mid(5, 2) + dateText.mid(8, 2);
            const QString id = key + QStringLiteral("%1").arg(serial, 3, 10, QChar(u'0'));
            double in = 0, out = 0;
            for (int l = 1; l <= kLinesPerSlip; ++l) {
                const double amount = b.Random(1, 500000) / 100.0;
                const bool isIn = l % 2 == 1;
                lines.Row(id, l, AccountName(b.Random(0, kAccounts - 1)), "01", "", isIn ? amount : 0.0,
                          isIn ? 0.0 : amount);
                (isIn ? in : out) += amount;
            }
            // The unaudited slips are spread evenly among the audited ones.
            const bool isCheck = (long long)i * unaudited / total == (long long)(i + 1) * unaudited / total;
            heads.Row(id, 1, dateText, "System", in, out, isCheck, date.year(), date.month());
        }
    };
}

struct Book {
    QTemporaryDir dir;
    QString path;
    explicit Book(int slips, int unaudited) {
        path = dir.filePath(QStringLiteral("cash.kv"));
        BigBookOptions o;
        o.year = 2024;
        o.currentPeriod = 12;
        o.years = kYears;
        o.suppliers = 20;
        o.customers = 20;
        o.items = 50;
        o.receipts = 100;
        o.issues = 10;
        o.orders = 100;
        o.vouchers = 100;
        o.steps.push_back(CashBankStep(slips, unaudited));
        BigBook::Build(path, o);
    }
};

Book& Big() {
    static Book b(100000, 20000);
    return b;
}
Book& Small() {
    static Book b(100, 0);
    return b;
}

struct Session {
    QTemporaryDir dir;
    Connection conn;
    explicit Session(const Book& book) {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(book.path, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        conn.Open(path);
        LoadBookSettings(conn);
        LoadCurrentPeriod(conn);
        gUserName = QStringLiteral("System");
        rt::SetToday(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
    }
};

Figures<> gFigures; // every timing of each case; the summary prints medians
enum { JournalRowsBuilt, JournalRaw, NumberBig, NumberSmall, AuditBig, AuditSmall, JournalWindow, JournalFormer };

void BM_Journal(benchmark::State& state) {
    Session s(Big());
    JournalFilter f;
    f.dateRange = false;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // Every row built and every cell of it read, as the window takes them.
        qsizetype characters = 0;
        JournalBuild(s.conn, f, nullptr, [&characters](const JournalRowView& r) {
            for (int c = 0; c < 11; ++c) characters += r.cells[c].size();
        });
        benchmark::DoNotOptimize(characters);
        gFigures.Add(JournalRowsBuilt, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_Journal)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The user's "查询" over all dates: the rows and the grid filled.
void BM_JournalWindow(benchmark::State& state) {
    Session s(Big());
    gConn = std::shared_ptr<Connection>(&s.conn, [](Connection*) {});
    gMenuKey = QStringLiteral("aBankAccessList");
    {
        frmABankAccessList w;
        w.optAllDate->setChecked(true);
        QElapsedTimer t;
        for (auto _ : state) {
            t.start();
            w.JournalLoad();
            gFigures.Add(JournalWindow, t.nsecsElapsed() / 1e9);
        }
    }
    gConn.reset();
}
BENCHMARK(BM_JournalWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two queries stepped to the end, every value taken out of its rows.
double StepQueries(Connection& conn, const QString& lineSql) {
    QElapsedTimer t;
    t.start();
    int n = 0;
    Recordset g = conn.OpenRecordset(QStringLiteral(
        "select CBName,round(BeginBal,2),cYear,cPeriod from aCashBank A where A.cYear in (select cYear from "
        "aBankAccess where IsCheck<>0 ) and A.cPeriod in (select cPeriod from aBankAccess where IsCheck<>0 ) "
        "order by CBName,cYear,cPeriod"));
    for (; !g.IsEOF(); g.MoveNext()) n += g.Fields(2).Value().toInt();
    Recordset l = conn.OpenRecordset(lineSql);
    for (; !l.IsEOF(); l.MoveNext()) n += l.Fields(7).Value().toInt();
    benchmark::DoNotOptimize(n);
    return t.nsecsElapsed() / 1e9;
}

// The journal's two queries as it runs them.
void BM_JournalRawQueries(benchmark::State& state) {
    Session s(Big());
    for (auto _ : state)
        gFigures.Add(
            JournalRaw,
            StepQueries(s.conn, QStringLiteral(
                                    "select H.cDate,D.OrderID,D.CBName,P.PayMethod,D.BillID,round(D.GotoIn,2),"
                                    "round(D.GotoOut,2),H.cYear,H.cPeriod,H.RegestMan from aBankAccess H join "
                                    "aBankAccessDetail D on D.OrderID=H.OrderID left join aPayTerms P on "
                                    "P.PayMentID=D.PayMentID where H.IsCheck<>0 order by H.cDate,H.OrderID,D.CBName")));
}
BENCHMARK(BM_JournalRawQueries)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the lines' statement the journal ran before: the lines of
// the slips found by number, every line looked up by its slip.
void BM_JournalFormerQueries(benchmark::State& state) {
    Session s(Big());
    for (auto _ : state)
        gFigures.Add(
            JournalFormer,
            StepQueries(
                s.conn,
                QStringLiteral(
                    "select H.cDate,D.OrderID,D.CBName,P.PayMethod,D.BillID,round(D.GotoIn,2),round(D.GotoOut,2),"
                    "H.cYear,H.cPeriod,H.RegestMan from aBankAccessDetail D left join aBankAccess H on "
                    "H.OrderID=D.OrderID left join aPayTerms P on P.PayMentID=D.PayMentID where D.OrderID in "
                    "(select OrderID from aBankAccess where IsCheck<>0 ) order by H.cDate,D.OrderID,D.CBName")));
}
BENCHMARK(BM_JournalFormerQueries)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void Numbering(benchmark::State& state, Book& book, int slot) {
    Session s(book);
    // The busiest day of the book, or a day of the small one.
    const QString day = s.conn.Scalar(QStringLiteral("select max(cDate) from aBankAccess")).toString();
    QElapsedTimer t;
    t.start();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetNextBankOrderID(s.conn, day));
        ++n;
    }
    gFigures.Add(slot, t.nsecsElapsed() / 1e9 / n);
}
void BM_NumberBig(benchmark::State& state) { Numbering(state, Big(), NumberBig); }
void BM_NumberSmall(benchmark::State& state) { Numbering(state, Small(), NumberSmall); }
BENCHMARK(BM_NumberBig)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NumberSmall)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void Audit(benchmark::State& state, Book& book, int slot) {
    Session s(book);
    int n = 0;
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        BankAccessDoc doc;
        doc.orderID = QStringLiteral("20241220%1").arg(500 + n, 3, 10, QChar(u'0'));
        doc.date = QStringLiteral("2024年12月20日");
        for (int l = 0; l < 10; ++l)
            doc.lines.append({AccountName((n + l) % kAccounts),
                              {},
                              {},
                              QStringLiteral("01"),
                              {},
                              {},
                              l % 2 ? 0 : 10.5,
                              l % 2 ? 10.5 : 0});
        t.start();
        const QString refusal = BankAccessSave(s.conn, doc, true, true);
        ns += t.nsecsElapsed();
        if (!refusal.isEmpty()) state.SkipWithError(refusal.toUtf8().constData());
        ++n;
    }
    gFigures.Add(slot, ns / 1e9 / n);
}
void BM_AuditBig(benchmark::State& state) { Audit(state, Big(), AuditBig); }
void BM_AuditSmall(benchmark::State& state) { Audit(state, Small(), AuditSmall); }
BENCHMARK(BM_AuditBig)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AuditSmall)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Big(); // generated before any timing
    Small();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gFigures.Median(JournalRaw) > 0)
        std::printf("\njournal over all dates: %.3f s, %.2f times its raw queries (%.3f s)\n",
                    gFigures.Median(JournalRowsBuilt), gFigures.Median(JournalRowsBuilt) / gFigures.Median(JournalRaw),
                    gFigures.Median(JournalRaw));
    if (gFigures.Median(JournalFormer) > 0)
        std::printf("its raw queries: %.3f s, against %.3f s with the lines' former statement\n",
                    gFigures.Median(JournalRaw), gFigures.Median(JournalFormer));
    if (gFigures.Median(JournalRaw) > 0 && gFigures.Median(JournalWindow) > 0)
        std::printf("the window's query over all dates: %.3f s, %.2f times its raw queries\n",
                    gFigures.Median(JournalWindow), gFigures.Median(JournalWindow) / gFigures.Median(JournalRaw));
    if (gFigures.Median(NumberSmall) > 0)
        std::printf("numbering a slip: %.1f us, %.2f times the book of 100 slips\n", gFigures.Median(NumberBig) * 1e6,
                    gFigures.Median(NumberBig) / gFigures.Median(NumberSmall));
    if (gFigures.Median(AuditSmall) > 0)
        std::printf("auditing a 10-line slip: %.1f us, %.2f times the book of 100 slips\n",
                    gFigures.Median(AuditBig) * 1e6, gFigures.Median(AuditBig) / gFigures.Median(AuditSmall));
    return 0;
}
