// Months of mixed trade driven through the record procedures on one
// integrated book: after every month the books reconcile, the book is whole
// and the balances are those a rebuild gives.
#include "common/login_state.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "trade/trade_book.h"
#include "trade/trade_driver.h"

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
};

void MixedTrade::sixMonthsReconcileEveryMonth() {
    TestBook book;
    book.LoginAs();
    SetUpTradeBook(book.Conn());
    QVERIFY(IsReconcilingBook(book.Conn()));
    book.CheckIntegrityAtEnd();

    TradeOptions options;
    options.seed = Seed(4);
    options.from = QDate(2024, 1, 1);
    options.to = QDate(2024, 6, 30);
    options.backupFolder = book.Folder();
    // The first month whose books disagree, before its posting or after its closing.
    QStringList first;
    const auto check = [&](const QString& when) {
        if (!first.isEmpty()) return;
        const QStringList problems = ReconciliationProblems(book.Conn()) + BookIntegrityProblems(book.Conn());
        if (!problems.isEmpty()) first << when << problems;
    };
    options.beforeMonthEnd = [&](TradeDriver&, int year, int period) {
        check(QStringLiteral("%1年%2期登账前（种子 %3）").arg(year).arg(period).arg(options.seed));
    };
    options.afterMonthEnd = [&](TradeDriver&, int year, int period) {
        check(QStringLiteral("%1年%2期结账后（种子 %3）").arg(year).arg(period).arg(options.seed));
    };
    TradeDriver driver(book.Conn(), options);
    const TradeReport& report = driver.Run();

    QVERIFY2(report.Problems().isEmpty(), qPrintable(report.Problems().join(u'\n')));
    QVERIFY2(first.isEmpty(), qPrintable(first.join(u'\n')));
    QCOMPARE(report.monthsClosed, 6);
    QCOMPARE(gCurPeriod, short(7));
    // Every kind of business happened.
    for (const char* kind : {"采购订单", "收货", "采购退货", "付款", "销售订单", "发货", "中止订单", "现款销售",
                             "销售退货", "收款", "入库单", "出库单", "盘点", "存取款", "借支", "费用报销"})
        QVERIFY2(report.saved.value(QString::fromUtf8(kind)) > 0, kind);
}

QTEST_MAIN(MixedTrade)
#include "test_mixed_trade.moc"
