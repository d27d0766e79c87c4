// Posting and the voucher lists on a large book: 1,000,000 voucher lines in
// the 12 periods of the year over 2,000 accounts (100 first-level accounts of
// 19 sub-accounts each, structure 4222), every voucher posted but 1,000 of
// the current period.
//  - PostVouchers of the current period against the hand-written SQL that
//    gives the same balances (one aggregate rolled up to the code prefixes,
//    written by one UPDATE ... FROM), and against the same period in a book
//    that holds only that period's lines;
//  - the query list of the year: its statement, and the window's whole
//    "查询" (the grid filled), against the statement it replaced (grouped by
//    period and date first, then sorted into the list's order); the batch
//    posting list (the period) against its raw query;
//  - 1,000 ticked vouchers posted against one rebuild plus the bare flag updates;
//  - one voucher read against the same read in a book of 1,000 lines;
//  - the rebuild of a period of 1,000,000 posted lines over the same 2,000
//    accounts, the voucher check included (bound 0.8 s), and the check alone
//    (the same one read of the lines, without the writing).
#include "accounting/vouchers/frm_a_voucher_list.h"
#include "accounting/vouchers/post_vouchers.h"
#include "accounting/vouchers/voucher_records.h"
#include "accounting/vouchers/voucher_soundness.h"
#include "big_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QTemporaryDir>

#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kYear = 2024;
constexpr int kPeriod = 12;
constexpr int kFirstLevel = 100;
constexpr int kSubAccounts = 19;
constexpr int kUnposted = 1000;

QString FirstCode(int i) { return QString::number(7000 + i); }
QString SubCode(int i, int j) { return FirstCode(i) + QStringLiteral("%1").arg(j + 1, 2, 10, QLatin1Char('0')); }

// Adds the 2,000 accounts to every period and `lines` voucher lines (pairs of
// a debit and a credit line) spread over the periods wanted.
BigBookStep VoucherLines(int lines, int firstPeriod) {
    return [lines, firstPeriod](BigBook& b) {
        BookTable acc(
            b.Db(), "aMyAccList",
            {"AccID", "AccName", "AccLevel", "LastLevel", "DC", "Year", "Period", "MonthBeginBal", "CurrentBal"});
        for (int p = 1; p <= kPeriod; ++p) {
            for (int i = 0; i < kFirstLevel; ++i) {
                acc.Row(FirstCode(i), QStringLiteral("科目%1").arg(i), 1, false, i % 2 == 0, kYear, p, 1000.0, 1000.0);
                for (int j = 0; j < kSubAccounts; ++j)
                    acc.Row(SubCode(i, j), QStringLiteral("明细%1").arg(j), 2, true, i % 2 == 0, kYear, p, 50.0, 50.0);
            }
        }
        BookTable v(b.Db(), "aVoucher",
                    {"Year", "Period", "VoucherType", "TransID", "Line", "StampDate", "Description", "AccID", "Debit",
                     "Credit", "Keeper", "ISCheck", "ISPost", "IsFalse", "DataSource", "GlAdd"});
        const int periods = kPeriod - firstPeriod + 1;
        const int vouchers = lines / 2;
        for (int n = 0; n < vouchers; ++n) {
            const int period = firstPeriod + n % periods;
            const int number = n / periods + 1;
            const bool posted = !(period == kPeriod && number <= kUnposted);
            const double amount = b.Random(100, 1000000) / 100.0;
            const QString date = BigBook::DateText(kYear, period, 1 + number % 28);
            const QString no = QString::number(number);
            const QString debit = SubCode(b.Random(0, kFirstLevel - 1), b.Random(0, kSubAccounts - 1));
            const QString credit = SubCode(b.Random(0, kFirstLevel - 1), b.Random(0, kSubAccounts - 1));
            v.Row(kYear, period, "记", no, "1", date, "摘要", debit, amount, 0.0, "张三", posted, posted, false,
                  "凭证录入", "0");
            v.Row(kYear, period, "记", no, "2", date, "摘要", credit, 0.0, amount, "张三", posted, posted, false,
                  "凭证录入", "0");
        }
    };
}

class QuietUi : public ui::QuietBackend {
public:
};

struct Book {
    QTemporaryDir dir;
    ConnectionPtr conn = std::make_shared<Connection>();
    Book(int lines, int firstPeriod) {
        BigBookOptions o;
        o.year = kYear;
        o.currentPeriod = kPeriod;
        o.years = 1;
        o.suppliers = 10;
        o.customers = 10;
        o.items = 10;
        o.receipts = 0;
        o.issues = 0;
        o.orders = 0;
        o.vouchers = 0;
        o.steps.push_back(VoucherLines(lines, firstPeriod));
        const QString path = dir.path() + QStringLiteral("/big.kv");
        BigBook::Build(path, o);
        conn->Open(path);
    }
    void Use() {
        gConn = conn;
        gUserName = QStringLiteral("System");
        LoadBookSettings(*conn);
        LoadCurrentPeriod(*conn);
    }
};

Book& Large() {
    static Book b(1000000, 1);
    return b;
}
Book& OnePeriod() {
    static Book b(1000000 / kPeriod, kPeriod);
    return b;
}
Book& Small() {
    static Book b(1000, 1);
    return b;
}
// 1,000,000 posted lines in the current period (and the 1,000 unposted
// vouchers beside them).
Book& MillionLinePeriod() {
    static Book b(1000000 + 2 * kUnposted, kPeriod);
    return b;
}

// The same balances by hand: one aggregate of the posted lines rolled up to
// the code prefixes (4 and 6 characters of 4222) and one UPDATE ... FROM.
void HandRebuild(Connection& c) {
    const QVariantList yp{kYear, kPeriod};
    c.Execute(
        QStringLiteral("UPDATE aMyAccList SET cDebit=0,cCredit=0,YDebit=0,YCredit=0 WHERE \"Year\"=? AND Period=?"),
        yp);
    c.Execute(QStringLiteral(
                  "UPDATE aMyAccList AS A SET YDebit=B.YDebit,YCredit=B.YCredit FROM aMyAccList AS B "
                  "WHERE B.AccID=A.AccID AND B.\"Year\"=A.\"Year\" AND B.Period=? AND A.\"Year\"=? AND A.Period=?"),
              {kPeriod - 1, kYear, kPeriod});
    c.Execute(
        QStringLiteral(
            "WITH s AS (SELECT AccID,sum(Debit) AS d,sum(Credit) AS c FROM aVoucher WHERE \"Year\"=? AND Period=? "
            "AND ISPost<>0 GROUP BY AccID), "
            "p AS (SELECT AccID AS k,d,c FROM s UNION ALL SELECT substr(AccID,1,4),d,c FROM s WHERE length(AccID)>4 "
            "UNION ALL SELECT substr(AccID,1,6),d,c FROM s WHERE length(AccID)>6), "
            "r AS (SELECT k,round(sum(d),2) AS d,round(sum(c),2) AS c FROM p GROUP BY k) "
            "UPDATE aMyAccList SET cDebit=r.d,cCredit=r.c,YDebit=round(YDebit+r.d,2),YCredit=round(YCredit+r.c,2) "
            "FROM r WHERE aMyAccList.AccID=r.k AND aMyAccList.\"Year\"=? AND aMyAccList.Period=?"),
        {kYear, kPeriod, kYear, kPeriod});
    c.Execute(QStringLiteral("UPDATE aMyAccList SET CurrentBal=round(MonthBeginBal+CASE WHEN DC<>0 THEN cDebit-cCredit "
                             "ELSE cCredit-cDebit END,2) WHERE \"Year\"=? AND Period=? AND DC IS NOT NULL"),
              yp);
}

void BM_PostVouchers(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state) RebuildCurrentBalances(*b.conn);
}
BENCHMARK(BM_PostVouchers)->Unit(benchmark::kMillisecond);

void BM_PostVouchers_HandSql(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state) {
        Transaction tx(*b.conn);
        HandRebuild(*b.conn);
        tx.Commit();
    }
}
BENCHMARK(BM_PostVouchers_HandSql)->Unit(benchmark::kMillisecond);

void BM_PostVouchers_OnePeriodBook(benchmark::State& state) {
    Book& b = OnePeriod();
    b.Use();
    for (auto _ : state) RebuildCurrentBalances(*b.conn);
}
BENCHMARK(BM_PostVouchers_OnePeriodBook)->Unit(benchmark::kMillisecond);

void BM_PostVouchers_MillionLinePeriod(benchmark::State& state) {
    Book& b = MillionLinePeriod();
    b.Use();
    for (auto _ : state) RebuildCurrentBalances(*b.conn);
}
BENCHMARK(BM_PostVouchers_MillionLinePeriod)->Unit(benchmark::kMillisecond);

void BM_UnsoundVouchers_MillionLinePeriod(benchmark::State& state) {
    Book& b = MillionLinePeriod();
    b.Use();
    for (auto _ : state) {
        const QVector<UnsoundVoucher> unsound = UnsoundVouchers(*b.conn, kYear, kPeriod, true);
        if (!unsound.isEmpty()) {
            state.SkipWithError("the generated period holds unsound vouchers");
            break;
        }
    }
}
BENCHMARK(BM_UnsoundVouchers_MillionLinePeriod)->Unit(benchmark::kMillisecond);

void BM_QueryList_Year(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    QueryListFilter f;
    f.year = kYear;
    for (auto _ : state) benchmark::DoNotOptimize(b.conn->OpenRecordset(QueryListSql(f)).RecordCount());
}
BENCHMARK(BM_QueryList_Year)->Unit(benchmark::kMillisecond);

// The statement the list ran before, on the same year.
void BM_QueryList_FormerStatement(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            b.conn
                ->OpenRecordset(QStringLiteral(
                    "SELECT VoucherType||'_'||TransID AS 凭证字号,Sum(Debit) AS 借贷发生额,Keeper AS 制单人,"
                    "Period AS 期间,StampDate AS 记账日期,DataSource AS 数据来源,IsFalse AS 是否完整 FROM aVoucher "
                    "WHERE \"Year\"=2024 GROUP BY Period,StampDate,VoucherType,TransID,Keeper,DataSource,IsFalse "
                    "ORDER BY VoucherType,CAST(TransID AS INTEGER),StampDate"))
                .RecordCount());
}
BENCHMARK(BM_QueryList_FormerStatement)->Unit(benchmark::kMillisecond);

// The window's "查询" over every period of the year: the statement and the grid.
void BM_QueryListWindow_Year(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    gMenuKey = QStringLiteral("aVoucherQuery");
    frmAVoucherList list;
    list.show(); // loads on the current period
    list.kvtMonth->SetText(QString());
    for (auto _ : state) {
        list.LoadList();
        benchmark::DoNotOptimize(list.vsF1->Rows());
    }
    state.counters["rows"] = list.vsF1->Rows() - 1;
}
BENCHMARK(BM_QueryListWindow_Year)->Unit(benchmark::kMillisecond);

void BM_PostingList_Period(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    BatchListFilter f;
    f.year = kYear;
    f.curPeriod = kPeriod;
    f.month = QString::number(kPeriod);
    f.withDone = true;
    f.sameMan = true;
    for (auto _ : state) benchmark::DoNotOptimize(b.conn->OpenRecordset(PostListSql(f)).RecordCount());
}
BENCHMARK(BM_PostingList_Period)->Unit(benchmark::kMillisecond);

void BM_PostingList_RawQuery(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            b.conn
                ->OpenRecordset(QStringLiteral(
                    "SELECT VoucherType,TransID,Sum(Debit),Period,StampDate,Keeper,DataSource,ISPost FROM aVoucher "
                    "WHERE IsFalse=0 AND \"Year\"=2024 AND Period=12 GROUP BY "
                    "VoucherType,TransID,Keeper,Period,StampDate,"
                    "DataSource,ISCheck,ISPost"))
                .RecordCount());
}
BENCHMARK(BM_PostingList_RawQuery)->Unit(benchmark::kMillisecond);

QVector<VoucherChoice> Ticked() {
    QVector<VoucherChoice> out;
    for (int n = 1; n <= kUnposted; ++n)
        out.append({QStringLiteral("记"), QString::number(n), short(kPeriod), false, true});
    return out;
}

void BM_Post1000Ticked(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    const QVector<VoucherChoice> choices = Ticked();
    for (auto _ : state) {
        Transaction outer(*b.conn); // rolled back: every round posts the same 1,000
        int count = 0;
        ApplyPostChoices(*b.conn, kYear, choices, gUserName, TodayPostDate(), &count);
        state.PauseTiming();
        outer.Rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Post1000Ticked)->Unit(benchmark::kMillisecond);

void BM_Post1000_BareFlagsAndOneRebuild(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state) {
        Transaction outer(*b.conn);
        for (int n = 1; n <= kUnposted; ++n)
            b.conn->Execute(QStringLiteral("UPDATE aVoucher SET ISCheck=1,ISPost=1,Poster='System',postDate='x' "
                                           "WHERE \"Year\"=? AND VoucherType=? AND TransID=? AND Period=?"),
                            {kYear, QStringLiteral("记"), QString::number(n), kPeriod});
        RebuildCurrentBalances(*b.conn);
        state.PauseTiming();
        outer.Rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Post1000_BareFlagsAndOneRebuild)->Unit(benchmark::kMillisecond);

void BM_ReadVoucher_LargeBook(benchmark::State& state) {
    Book& b = Large();
    b.Use();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReadVoucher(*b.conn, kYear, kPeriod, QStringLiteral("记"), QStringLiteral("2000")).found);
}
BENCHMARK(BM_ReadVoucher_LargeBook)->Unit(benchmark::kMicrosecond);

void BM_ReadVoucher_SmallBook(benchmark::State& state) {
    Book& b = Small();
    b.Use();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReadVoucher(*b.conn, kYear, kPeriod, QStringLiteral("记"), QStringLiteral("20")).found);
}
BENCHMARK(BM_ReadVoucher_SmallBook)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    ui::SetBackend(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::SetBackend(nullptr);
    return 0;
}
