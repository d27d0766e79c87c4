// Months of mixed trade driven through the record procedures on one
// integrated book: after every month the books reconcile, the book is whole
// and the balances are those a rebuild gives.
#include "common/field_value.h"
#include "common/login_state.h"
#include "inventory/counts/stock_count_records.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "trade/trade_book.h"
#include "trade/trade_document.h"
#include "trade/trade_driver.h"

#include <QFile>
#include <QTest>

namespace {

// The seed of the run: KV_TRADE_SEED when set, so a failing mix can be run
// again and a new one tried by hand.
quint32 Seed(quint32 fallback) {
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("KV_TRADE_SEED").toUInt(&ok);
    return ok ? seed : fallback;
}

} // namespace

class MixedTrade : public QObject {
    Q_OBJECT

private slots:
    void sixMonthsReconcileEveryMonth();
    void theYearEndCarriesTheBooksIntoTheNextYear();
    void theKeptListsAreTheBooksListsAtEveryPick();
    void aCountsLinesComeAsTheCountSheetListsTheStock();
    void collectionsComeOnlyFromCustomersWhoOwe();
};

namespace {

// Drives the months of the options on a fresh trading book that starts in
// the month of options.from, checking the books before each month is posted
// and after it is closed; the problems of the first month found wanting.
struct CheckedRun {
    TestBook book;
    QStringList first;
    TradeReport report;

    explicit CheckedRun(TradeOptions options) {
        book.LoginAs();
        TradeBookSpec spec;
        spec.year = options.from.year();
        spec.startMonth = options.from.month();
        SetUpTradeBook(book.Conn(), spec);
        if (!IsReconcilingBook(book.Conn())) first << QStringLiteral("不是对账的账套");
        book.CheckIntegrityAtEnd();
        options.backupFolder = book.Folder();
        const quint32 seed = options.seed;
        const auto check = [this, seed](const char* when, int year, int period) {
            if (!first.isEmpty()) return;
            const QStringList problems = ReconciliationProblems(book.Conn()) + BookIntegrityProblems(book.Conn());
            if (!problems.isEmpty())
                first << QStringLiteral("%1年%2期%3（种子 %4）")
                             .arg(year)
                             .arg(period)
                             .arg(QString::fromUtf8(when))
                             .arg(seed)
                      << problems;
        };
        options.beforeMonthEnd = [check](TradeDriver&, int year, int period) { check("登账前", year, period); };
        options.afterMonthEnd = [check](TradeDriver&, int year, int period) { check("结账后", year, period); };
        TradeDriver driver(book.Conn(), options);
        report = driver.Run();
    }
};

} // namespace

void MixedTrade::sixMonthsReconcileEveryMonth() {
    TradeOptions options;
    options.seed = Seed(4);
    options.from = QDate(2024, 1, 1);
    options.to = QDate(2024, 6, 30);
    CheckedRun run(options);
    const TradeReport& report = run.report;

    QVERIFY2(report.Problems().isEmpty(), qPrintable(report.Problems().join(u'\n')));
    QVERIFY2(run.first.isEmpty(), qPrintable(run.first.join(u'\n')));
    QCOMPARE(report.monthsClosed, 6);
    QCOMPARE(gCurPeriod, short(7));
    // Every kind of business happened.
    for (const char* kind : {"采购订单", "收货", "采购退货", "付款", "销售订单", "发货", "中止订单", "现款销售",
                             "销售退货", "收款", "入库单", "出库单", "盘点", "存取款", "借支", "费用报销"})
        QVERIFY2(report.saved.value(QString::fromUtf8(kind)) > 0, kind);
}

// November and December, the year closed with its backup, and January of the
// next year on the carried balances.
void MixedTrade::theYearEndCarriesTheBooksIntoTheNextYear() {
    TradeOptions options;
    options.seed = Seed(7);
    options.from = QDate(2024, 11, 1);
    options.to = QDate(2025, 1, 31);
    CheckedRun run(options);
    QVERIFY2(run.report.Problems().isEmpty(), qPrintable(run.report.Problems().join(u'\n')));
    QVERIFY2(run.first.isEmpty(), qPrintable(run.first.join(u'\n')));
    QCOMPARE(run.report.monthsClosed, 3);
    QCOMPARE(gCurYear, short(2025));
    QCOMPARE(gCurPeriod, short(2));
    QVERIFY(QFile::exists(run.book.Folder() + QStringLiteral("/Bak202412.kv")));
    QVERIFY(run.book.Conn().TableExists(QStringLiteral("2024_aVoucher")));
}

// The driver keeps its candidate lists between picks and reads again only
// the rows the book changed: at every pick they must be the lists the book
// gives, through a recent window that moves with the days, also after a
// day's business is rolled back, once with the very triggers that tell the
// driver what changed (they were made in the rolled-back work).
void MixedTrade::theKeptListsAreTheBooksListsAtEveryPick() {
    TradeOptions options;
    options.seed = Seed(11);
    options.from = QDate(2024, 1, 1);
    options.to = QDate(2024, 3, 31);
    options.recentDays = 20;
    options.checkKeptLists = true;
    // Purchase returns more often than usual: their list joins order lines,
    // receipts, earlier returns and stock.
    options.perMonth.purchaseReturns = 6;
    int rolledBack = 0;
    options.onDay = [&rolledBack](TradeDriver& driver, const QDate& day) {
        Connection& conn = driver.Conn();
        if (day.day() == 1 || day.day() == 15) conn.BeginTrans();
        if ((day.day() == 2 || day.day() == 16) && conn.TransDepth() > 0) {
            conn.RollbackTrans();
            ++rolledBack;
        }
    };
    CheckedRun run(options);
    QVERIFY2(run.report.Problems().isEmpty(), qPrintable(run.report.Problems().join(u'\n')));
    QVERIFY2(run.first.isEmpty(), qPrintable(run.first.join(u'\n')));
    QCOMPARE(run.report.monthsClosed, 3);
    QCOMPARE(rolledBack, 6);
}

// A count is typed on the count sheet, whose grid lists the warehouse's
// stock in the book's order: the driver's lines come in that order, so the
// sheet the driver saves is one a storeman can type (its lines numbered as
// the window numbers them). Drawn in pick order, they were not.
void MixedTrade::aCountsLinesComeAsTheCountSheetListsTheStock() {
    TradeOptions options;
    options.seed = Seed(5);
    options.from = QDate(2024, 1, 1);
    options.to = QDate(2024, 2, 29);
    options.perMonth = TradeVolumes();
    options.perMonth.counts = 10;
    int counts = 0;
    QStringList unlisted;
    options.onSaved = [&](TradeDriver& d, const TradeDocument& t) {
        const auto* c = std::get_if<TradeCount>(&t.doc);
        if (!c) return;
        ++counts;
        QStringList listed;
        for (Recordset rs = CountedStockRows(d.Conn(), c->sheet.warehouseId); !rs.IsEOF(); rs.MoveNext())
            listed << FieldValue(rs.Fields(1)).toString();
        QStringList lines, inSheetOrder;
        for (const CountLine& l : c->sheet.rows) lines << l.itemId;
        for (const QString& item : listed)
            if (lines.contains(item)) inSheetOrder << item;
        if (lines != inSheetOrder) unlisted << c->sheet.number + QStringLiteral("：") + lines.join(u',');
    };
    CheckedRun run(options);
    QVERIFY2(run.report.Problems().isEmpty(), qPrintable(run.report.Problems().join(u'\n')));
    QVERIFY2(run.first.isEmpty(), qPrintable(run.first.join(u'\n')));
    QVERIFY(counts >= 10);
    QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(u'\n')));
}

// The collection window takes money only from a customer whose balance is
// above nothing ("无欠款记录!"), whatever one of his orders still shows: a
// customer whose returns and payments left him in credit cannot be collected
// from, so the trade makes no such collection either. Every customer is put
// in credit each morning; the month's open orders and opening balances stay.
void MixedTrade::collectionsComeOnlyFromCustomersWhoOwe() {
    TestBook book;
    book.LoginAs();
    TradeBookSpec spec;
    spec.year = 2024;
    spec.startMonth = 1;
    SetUpTradeBook(book.Conn(), spec);
    TradeOptions options;
    options.seed = Seed(3);
    options.from = QDate(2024, 1, 1);
    options.to = QDate(2024, 1, 31);
    options.closeMonths = false;
    options.perMonth.collections = 12;
    bool credit = true;
    options.onDay = [&credit](TradeDriver& driver, const QDate&) {
        if (credit) driver.Conn().Execute(QStringLiteral("update sCustomers set CurrentBal=-1000000"));
    };
    {
        TradeDriver driver(book.Conn(), options);
        const TradeReport& report = driver.Run();
        QVERIFY2(report.Problems().isEmpty(), qPrintable(report.Problems().join(u'\n')));
        QCOMPARE(report.saved.value(QStringLiteral("收款")), 0);
        QVERIFY(report.skipped.value(QStringLiteral("收款")) > 0);
    }
    // The same month with the balances the business left: collections come.
    TestBook owing;
    owing.LoginAs();
    SetUpTradeBook(owing.Conn(), spec);
    credit = false;
    TradeDriver driver(owing.Conn(), options);
    QVERIFY(driver.Run().saved.value(QStringLiteral("收款")) > 0);
}

QTEST_MAIN(MixedTrade)
#include "test_mixed_trade.moc"
