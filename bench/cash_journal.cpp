// The cash and bank journal, slip numbering and the slip audit on a large
// book: 50 accounts over 36 periods, 100,000 audited slips of 3 lines and
// 20,000 unaudited ones. The journal over all dates is timed against its two
// raw queries stepped to the end; numbering a slip and auditing a 10-line
// slip are timed against the same work in a book of 100 slips (all of one
// day, as busy as the large book's busiest day).
#include "accounting/cashbank/cashbank_records.h"
#include "big_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"

#include <QDate>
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

double gSeconds[8] = {};
enum { JournalBuild, JournalRaw, NumberBig, NumberSmall, AuditBig, AuditSmall };

void BM_Journal(benchmark::State& state) {
    Session s(Big());
    JournalFilter f;
    f.dateRange = false;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(JournalRows(s.conn, f).size());
        gSeconds[JournalBuild] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_Journal)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The journal's two queries as it runs them, stepped to the end.
void BM_JournalRawQueries(benchmark::State& state) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        int n = 0;
        Recordset g = s.conn.OpenRecordset(QStringLiteral(
            "select CBName,round(BeginBal,2),cYear,cPeriod from aCashBank A where A.cYear in (select cYear from "
            "aBankAccess where IsCheck<>0 ) and A.cPeriod in (select cPeriod from aBankAccess where IsCheck<>0 ) "
            "order by CBName,cYear,cPeriod"));
        for (; !g.IsEOF(); g.MoveNext()) n += g.Fields(2).Value().toInt();
        Recordset l = s.conn.OpenRecordset(QStringLiteral(
            "select H.cDate,D.OrderID,D.CBName,P.PayMethod,D.BillID,round(D.GotoIn,2),round(D.GotoOut,2),H.cYear,"
            "H.cPeriod,H.RegestMan from aBankAccessDetail D left join aBankAccess H on H.OrderID=D.OrderID left join "
            "aPayTerms P on P.PayMentID=D.PayMentID where D.OrderID in (select OrderID from aBankAccess where "
            "IsCheck<>0 ) order by H.cDate,D.OrderID,D.CBName"));
        for (; !l.IsEOF(); l.MoveNext()) n += l.Fields(7).Value().toInt();
        benchmark::DoNotOptimize(n);
        gSeconds[JournalRaw] = t.nsecsElapsed() / 1e9;
    }
}
BENCHMARK(BM_JournalRawQueries)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    gSeconds[slot] = t.nsecsElapsed() / 1e9 / n;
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
    gSeconds[slot] = ns / 1e9 / n;
}
void BM_AuditBig(benchmark::State& state) { Audit(state, Big(), AuditBig); }
void BM_AuditSmall(benchmark::State& state) { Audit(state, Small(), AuditSmall); }
BENCHMARK(BM_AuditBig)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AuditSmall)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Big(); // generated before any timing
    Small();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gSeconds[JournalRaw] > 0)
        std::printf("\njournal over all dates: %.3f s, %.2f times its raw queries (%.3f s)\n", gSeconds[JournalBuild],
                    gSeconds[JournalBuild] / gSeconds[JournalRaw], gSeconds[JournalRaw]);
    if (gSeconds[NumberSmall] > 0)
        std::printf("numbering a slip: %.1f us, %.2f times the book of 100 slips\n", gSeconds[NumberBig] * 1e6,
                    gSeconds[NumberBig] / gSeconds[NumberSmall]);
    if (gSeconds[AuditSmall] > 0)
        std::printf("auditing a 10-line slip: %.1f us, %.2f times the book of 100 slips\n", gSeconds[AuditBig] * 1e6,
                    gSeconds[AuditBig] / gSeconds[AuditSmall]);
    return 0;
}
