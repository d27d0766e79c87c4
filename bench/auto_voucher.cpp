// Automatic vouchers into a large book: 10,000 sales order audits ("1001"),
// each a voucher of five lines (receivable, three tax accounts, revenue), into
// a copy of the template book that already holds 100,000 vouchers of the year,
// against inserting the same 50,000 lines with one prepared INSERT in one
// transaction. Variants: each voucher in its own transaction (as documents
// call it) or all inside one outer transaction (savepoints), and with or
// without an index on the numeric voucher number.
#include "accounting/auto_voucher.h"
#include "big_book.h"
#include "common/book_settings.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

constexpr int kBookVouchers = 100000;
constexpr int kNewVouchers = 10000;
constexpr int kLinesPerNewVoucher = 5;
constexpr int kItems = 20000;
constexpr int kCustomers = 20000;
constexpr int kCurrentPeriod = 12;

// Answers every message and counts it: a message here means a setup fault.
class CountingUi : public ui::QuietBackend {
public:
    int messages = 0;
    QString last;
    int Message(const ui::MessageRequest& r) override {
        ++messages;
        last = r.text;
        return ui::vbOK;
    }
};

QString ItemCode(int i) { return BigBook::ItemCode(i); }
QString CustomerCode(int i) { return BigBook::CustomerCode(i); }

// ---- The book ---------------------------------------------------------------
// The generated book, made once per run by the benchmarks' generator: its
// year's vouchers, items and customers, with the tax items pointing at three
// tax accounts and the sales order rule switched on.
struct BaseBook {
    QTemporaryDir dir;
    QString path;

    BaseBook() {
        path = dir.filePath(QStringLiteral("base.kv"));
        BigBookOptions o;
        o.year = 2024;
        o.currentPeriod = kCurrentPeriod;
        o.items = kItems;
        o.customers = kCustomers;
        o.vouchers = kBookVouchers;
        // Five items in a row take four tax items whose taxes go to three accounts.
        o.saleTaxCodes = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("05")};
        o.setup.push_back([](BigBook& b) {
            b.Exec("DELETE FROM gCorporationIncomeTax;"
                   "INSERT INTO gCorporationIncomeTax(TaxCode,TaxRate,AccID) VALUES"
                   "('01',0.17,'217102'),('02',0.13,'217102'),('03',0.03,'217103'),('05',0.05,'217104');"
                   "UPDATE aPostSet SET IsAutoPost=1,SRVoucher='记' WHERE PostID='1001'");
        });
        BigBook::Build(path, o);
    }
};
// ---- end of the book ----------------------------------------------------------

BaseBook& Base() {
    static BaseBook base;
    return base;
}

// One document's lines: five items whose taxes go to three accounts.
struct Document {
    QString items, qtys, amounts;
    double total = 0;
};

Document MakeDocument(int n) {
    Document d;
    const int first = (n * 4) % (kItems - 8);
    // Items first, first+1 (217102), +2 (217103), +3 (217104), +4 (217102).
    for (int k = 0; k < 5; ++k) {
        const double amount = 100.0 + (n % 50) + k * 10;
        d.items += ItemCode(first + k) + u'|';
        d.qtys += QStringLiteral("1|");
        d.amounts += rt::NumberText(amount) + u'|';
        d.total += amount;
    }
    return d;
}

struct Timings {
    double autoSeconds[2][2] = {};
    double plainSeconds = 0;
} gTimings;

// A fresh copy of the generated book, its settings and current period read
// from the book as a login reads them; the vouchers are made on its connection.
struct Session {
    QTemporaryDir dir;
    ConnectionPtr conn = std::make_shared<Connection>();

    explicit Session(bool numberIndex) {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(Base().path, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        conn->Open(path);
        // The template book has the number index; the case without it drops it.
        if (numberIndex)
            conn->Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS aVoucher_Number ON aVoucher "
                                         "(\"Year\",Period,VoucherType,CAST(TransID AS INTEGER) COLLATE BINARY)"));
        else
            conn->Execute(QStringLiteral("DROP INDEX IF EXISTS aVoucher_Number"));
        LoadBookSettings(*conn);
        LoadCurrentPeriod(*conn);
        rt::SetToday(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
    }
    ~Session() {
        conn->Close();
        rt::SetToday(QDateTime());
    }
};

void BM_AutoVoucher(benchmark::State& state) {
    const bool oneTransaction = state.range(0) != 0;
    const bool numberIndex = state.range(1) != 0;
    QVector<Document> docs;
    for (int n = 0; n < kNewVouchers; ++n) docs.append(MakeDocument(n));
    for (auto _ : state) {
        state.PauseTiming();
        Session session(numberIndex);
        CountingUi ui;
        ui::SetBackend(&ui);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        Connection& conn = *session.conn;
        std::optional<Transaction> outer;
        if (oneTransaction) outer.emplace(conn);
        for (int n = 0; n < kNewVouchers; ++n) {
            const Document& d = docs[n];
            MakeAutoVoucher(conn, PostingDocument{QStringLiteral("1001"), CustomerCode(n % kCustomers),
                                                  QStringLiteral("SO%1").arg(n), d.total,
                                                  QStringLiteral("2024年12月20日"), false, QString(), false,
                                                  QStringLiteral("增值税发票"), d.items, d.qtys, d.amounts, QString()});
        }
        if (outer) outer->Commit();
        gTimings.autoSeconds[oneTransaction][numberIndex] = timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        const qint64 lines =
            conn.Scalar(QStringLiteral("select count(*) from aVoucher where Period=? and DataSourceID like 'SO%'"),
                        {kCurrentPeriod})
                .toLongLong();
        ui::SetBackend(nullptr);
        if (ui.messages || lines != qint64(kNewVouchers) * kLinesPerNewVoucher) {
            state.SkipWithError(QStringLiteral("%1 lines, %2 messages: %3")
                                    .arg(lines)
                                    .arg(ui.messages)
                                    .arg(ui.last)
                                    .toUtf8()
                                    .constData());
            // After an error the library allows no timing call: the case ends
            // here and the run goes on with the next one.
            break;
        }
        state.ResumeTiming();
    }
    state.counters["vouchers/s"] = benchmark::Counter(kNewVouchers, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AutoVoucher)
    ->ArgNames({"one_txn", "number_index"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainInsert(benchmark::State& state) {
    QVector<Document> docs;
    for (int n = 0; n < kNewVouchers; ++n) docs.append(MakeDocument(n));
    for (auto _ : state) {
        state.PauseTiming();
        Session session(false);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        Connection& conn = *session.conn;
        Transaction tx(conn);
        for (int n = 0; n < kNewVouchers; ++n) {
            const QString number = QString::number(8334 + n + 1);
            for (int line = 1; line <= kLinesPerNewVoucher; ++line)
                conn.Execute(
                    QStringLiteral("INSERT INTO aVoucher (TransID,Line,VoucherType,StampDate,Description,AccID,"
                                   "Debit,Credit,Keeper,GlAdd,[Year],Period,IsFalse,[DataSource],[flag],"
                                   "DataSourceID,FlagSource) VALUES (?,?,?,?,?,?,?,?,?,'0',?,?,?,?,?,?,?)"),
                    {number, QString::number(line), QStringLiteral("记"), QStringLiteral("2024年12月20日"),
                     QStringLiteral("销售订单"), line == 1 ? QStringLiteral("1131") : QStringLiteral("217102"),
                     line == 1 ? docs[n].total : 0.0, line == 1 ? 0.0 : docs[n].total / 4, QStringLiteral("System"),
                     2024, kCurrentPeriod, false, QStringLiteral("销售订单"), false, QStringLiteral("SO%1").arg(n),
                     QVariant()});
        }
        tx.Commit();
        gTimings.plainSeconds = timer.nsecsElapsed() / 1e9;
    }
    state.counters["vouchers/s"] = benchmark::Counter(kNewVouchers, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainInsert)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Base(); // generated before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gTimings.plainSeconds > 0) {
        std::printf("\nplain inserts of %d lines in one transaction: %.3f s\n", kNewVouchers * kLinesPerNewVoucher,
                    gTimings.plainSeconds);
        for (int one = 0; one < 2; ++one)
            for (int index = 0; index < 2; ++index)
                if (gTimings.autoSeconds[one][index] > 0)
                    std::printf("automatic vouchers, %s, %s: %.3f s, %.0f vouchers/s, %.1f times the plain inserts\n",
                                one ? "one outer transaction" : "a transaction each",
                                index ? "number index" : "no number index", gTimings.autoSeconds[one][index],
                                kNewVouchers / gTimings.autoSeconds[one][index],
                                gTimings.autoSeconds[one][index] / gTimings.plainSeconds);
    }
    return 0;
}
