// The window-driven trade: a seeded trade of two months on the sample book,
// December's second half with its year end and January, in which every
// document is saved by the trade driver through its record procedure on one
// copy of the book and entered through its own window, as a user enters it,
// on a twin copy, in the same order and at the same clock. After every step
// the two books are equal table by table, row by row, column by column; after
// every month both reconcile and are whole.
//
// Left out of the comparison, as they record when and by whom a row was
// written rather than the business: the work log (cWorkingLog), which the
// windows write as they open and save and the record procedures do not.
//
// KV_TRADE_SEED runs another mix; KV_WINDOW_TRADE_ONLY (kinds, comma
// separated) enters only those kinds through their windows and the others
// through their record procedures, for working on one family of windows.
#include "accounting/voucher_numbers.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "payroll/salary_sheet.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/runtime/runtime.h"
#include "shell/program_windows/program_windows.h"
#include "support/book_compare.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "trade/trade_driver.h"
#include "window_trade.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

quint32 Seed(quint32 fallback) {
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("KV_TRADE_SEED").toUInt(&ok);
    return ok ? seed : fallback;
}

QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }

// What a step shows of the cases the trade must cover.
QStringList Facets(const TradeDocument& t) {
    QStringList out;
    if (const auto* d = std::get_if<PurchaseOrderDoc>(&t.doc)) {
        if (t.audited) out << QStringLiteral("采购订单审核");
        if (d->prepay > 0) out << QStringLiteral("采购订单预付");
    } else if (const auto* d = std::get_if<ReceiptDoc>(&t.doc)) {
        bool whole = true, part = false;
        for (const ReceiptLine& l : d->lines) {
            const double now = l.qtyText.toDouble();
            if (l.received > 0 || now < l.ordered) whole = false;
            if (now > 0 && (l.received > 0 || now < l.ordered - l.received)) part = true;
        }
        if (whole) out << QStringLiteral("收货整单一次收完");
        if (part) out << QStringLiteral("收货分次");
    } else if (const auto* d = std::get_if<PaymentDoc>(&t.doc)) {
        out << (d->openingBalance ? QStringLiteral("付款期初余额") : QStringLiteral("付款订单"));
    } else if (const auto* d = std::get_if<SalesOrderDoc>(&t.doc)) {
        if (t.audited) out << QStringLiteral("销售订单审核");
        if (d->prepay > 0) out << QStringLiteral("销售订单预收");
    } else if (const auto* d = std::get_if<Delivery>(&t.doc)) {
        bool whole = true, part = false;
        for (const ShipLine& l : d->lines) {
            if (l.shipped > 0 || l.toShip < l.ordered) whole = false;
            if (l.toShip > 0 && (l.shipped > 0 || l.toShip < l.ordered - l.shipped)) part = true;
        }
        if (whole) out << QStringLiteral("发货整单");
        if (part) out << QStringLiteral("发货分次");
    } else if (const auto* d = std::get_if<CollectionEntry>(&t.doc)) {
        out << (d->openingBalance ? QStringLiteral("收款期初余额") : QStringLiteral("收款订单"));
    } else if (const auto* d = std::get_if<TradeCount>(&t.doc)) {
        for (const CountLine& l : d->sheet.rows) {
            if (l.entered > l.bookQty) out << QStringLiteral("盘盈");
            if (l.entered < l.bookQty) out << QStringLiteral("盘亏");
        }
    } else if (const auto* d = std::get_if<TradeMonthEnd>(&t.doc)) {
        if (d->step == TradeMonthEnd::Close && !d->backupPath.isEmpty()) out << QStringLiteral("年末结账");
    }
    return out;
}

// What the trade must have covered, each at least once.
const QStringList kRequired = {QStringLiteral("采购订单审核"), QStringLiteral("收货整单一次收完"),
                               QStringLiteral("收货分次"),     QStringLiteral("采购退货"),
                               QStringLiteral("付款订单"),     QStringLiteral("付款期初余额"),
                               QStringLiteral("销售订单审核"), QStringLiteral("发货整单"),
                               QStringLiteral("发货分次"),     QStringLiteral("中止订单"),
                               QStringLiteral("现款销售"),     QStringLiteral("销售退货"),
                               QStringLiteral("收款"),         QStringLiteral("入库单"),
                               QStringLiteral("出库单"),       QStringLiteral("盘盈"),
                               QStringLiteral("盘亏"),         QStringLiteral("存取款"),
                               QStringLiteral("借支"),         QStringLiteral("费用报销"),
                               QStringLiteral("工资"),         QStringLiteral("凭证"),
                               QStringLiteral("批量审核"),     QStringLiteral("批量登账"),
                               QStringLiteral("结转损益"),     QStringLiteral("结账"),
                               QStringLiteral("年末结账")};

// The two books and the steps between them.
class Twins {
public:
    Twins() {
        records_.CheckIntegrityAtEnd();
        windows_.CheckIntegrityAtEnd();
        AddPurchasingEntries(entries_);
        AddSalesEntries(entries_);
        AddSalesMoneyEntries(entries_);
        AddStockEntries(entries_);
        AddMoneyEntries(entries_);
        AddAccountingEntries(entries_);
        const QString only = qEnvironmentVariable("KV_WINDOW_TRADE_ONLY");
        if (!only.isEmpty()) {
            const QStringList kinds = only.split(u',', Qt::SkipEmptyParts);
            for (const QString& k : entries_.keys())
                if (!kinds.contains(k)) entries_.remove(k);
        }
        how_.skipTables << QStringLiteral("cWorkingLog");
    }

    TestBook& Records() { return records_; }
    TestBook& Windows() { return windows_; }

    // The open book is the records' or the windows', as a login makes it.
    void Use(TestBook& book) {
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
    }

    // The step the records' book has just taken, taken on the windows' book
    // and the books compared.
    void Step(const WindowStep& step, const QString& what) {
        if (stopped_) return;
        for (const QString& f : step.trade ? Facets(*step.trade) : QStringList()) ++covered_[f];
        ++covered_[step.kind];
        Use(windows_);
        QString refused;
        const auto entry = entries_.constFind(step.kind);
        QElapsedTimer timer;
        timer.start();
        if (entry != entries_.constEnd()) {
            entry.value()(step);
            ++byWindow_[step.kind];
        } else {
            refused = RecordStep(step);
            ++byRecord_[step.kind];
        }
        windowMs_ += timer.elapsed();
        Use(records_);
        if (QTest::currentTestFailed() || !refused.isEmpty()) {
            Stop(QStringLiteral("%1：%2").arg(what, refused.isEmpty() ? QStringLiteral("窗口录入失败") : refused));
            return;
        }
        timer.restart();
        const QStringList differences = BookDifferences(records_.Conn(), windows_.Path(), how_,
                                                        QStringLiteral("记录过程的账套"), QStringLiteral("窗口的账套"));
        compareMs_ += timer.elapsed();
        if (!differences.isEmpty()) Stop(QStringLiteral("%1 之后两账套不同：\n").arg(what) + differences.join(u'\n'));
    }

    // Both books reconcile and are whole.
    void CheckBooks(const QString& when) {
        if (stopped_) return;
        for (TestBook* b : {&records_, &windows_}) {
            Use(*b);
            const QStringList problems = ReconciliationProblems(b->Conn()) + BookIntegrityProblems(b->Conn());
            if (!problems.isEmpty()) {
                Stop(QStringLiteral("%1 %2：\n")
                         .arg(when, b == &records_ ? QStringLiteral("记录过程的账套") : QStringLiteral("窗口的账套")) +
                     problems.join(u'\n'));
                break;
            }
        }
        Use(records_);
    }

    void Stop(const QString& why) {
        if (!stopped_) failure_ = why;
        stopped_ = true;
    }
    bool Stopped() const { return stopped_; }
    const QString& Failure() const { return failure_; }
    const QMap<QString, int>& Covered() const { return covered_; }
    const QMap<QString, int>& ByWindow() const { return byWindow_; }
    const QMap<QString, int>& ByRecord() const { return byRecord_; }
    qint64 WindowMs() const { return windowMs_; }
    qint64 CompareMs() const { return compareMs_; }

private:
    TestBook records_{TestBook::Sample};
    TestBook windows_{TestBook::Sample};
    WindowEntries entries_;
    BookComparison how_;
    QMap<QString, int> covered_, byWindow_, byRecord_;
    bool stopped_ = false;
    QString failure_;
    qint64 windowMs_ = 0, compareMs_ = 0;
};

QString Counts(const QMap<QString, int>& m) {
    QStringList parts;
    for (auto it = m.begin(); it != m.end(); ++it) parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral("，"));
}

// The payroll of the month as the bookkeeper types it: each employee on
// file gets the month's bonus, a few an absence.
TradePayroll Payroll(TradeDriver& d, int year, int month) {
    TradePayroll p;
    p.year = year;
    p.month = month;
    p.key = {year, month, QStringLiteral("01")};
    Recordset rs =
        d.Conn().OpenRecordset(QStringLiteral("select EmpID from gEmployee where CurrentState='在职' order by EmpID"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString emp = rs.Value(0).toString();
        QMap<QString, QString> typed;
        typed.insert(QStringLiteral("绩效奖金"), QString::number(d.Uniform(4, 30) * 100));
        typed.insert(QStringLiteral("缺勤扣款"), QString::number(d.Uniform(1, 100) <= 15 ? d.Uniform(1, 4) * 100 : 0));
        p.typed.append({emp, typed});
        p.paid << emp;
    }
    return p;
}

// A voucher the bookkeeper enters by hand in the month's last days.
TradeDocument HandVoucher(Connection& conn, const QDate& day, const QString& summary,
                          const QVector<QPair<QString, double>>& lines) {
    TradeDocument t;
    t.kind = QStringLiteral("凭证");
    t.day = day;
    TradeVoucher v;
    v.draft.year = gCurYear;
    v.draft.period = gCurPeriod;
    v.draft.word = QStringLiteral("记");
    short y = gCurYear, p = gCurPeriod;
    v.draft.number = GetNextVoucherNo(conn, v.draft.word, y, p);
    v.draft.date = DateText(day);
    v.draft.glAdd = QStringLiteral("1");
    v.draft.keeper = gUserName;
    for (const auto& [acc, amount] : lines) {
        VoucherLine l;
        l.summary = summary;
        l.accID = acc;
        l.debit = amount > 0 ? amount : 0;
        l.credit = amount < 0 ? -amount : 0;
        v.draft.lines.append(l);
    }
    t.doc = v;
    return t;
}

} // namespace

class TestWindowTrade : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterProgramWindows(); }
    void windowsMakeTheBookTheRecordProceduresMake();
};

void TestWindowTrade::windowsMakeTheBookTheRecordProceduresMake() {
    Twins twins;
    QVERIFY(twins.Records().IsValid() && twins.Windows().IsValid());
    twins.Use(twins.Records());
    QVERIFY(IsReconcilingBook(twins.Records().Conn()));

    TradeOptions o;
    o.seed = Seed(4);
    o.from = QDate(2026, 12, 19);
    o.to = QDate(2027, 1, 31);
    o.clerk = QStringLiteral("004");
    o.maxSaleQty = 8;
    o.minPurchaseQty = 4;
    o.maxPurchaseQty = 16;
    o.maxStockInQty = 3;
    o.backupFolder = twins.Records().Folder();
    TradeVolumes v;
    v.purchaseOrders = 6;
    v.receipts = 9;
    v.purchaseReturns = 2;
    v.payments = 4;
    v.salesOrders = 6;
    v.shipments = 8;
    v.stops = 2;
    v.cashSales = 3;
    v.salesReturns = 2;
    v.collections = 4;
    v.stockIns = 2;
    v.stockOuts = 2;
    v.counts = 3;
    v.transfers = 2;
    v.advances = 2;
    v.claims = 2;
    o.perMonth = v;
    o.onSaved = [&twins](TradeDriver&, const TradeDocument& t) {
        WindowStep step;
        step.trade = &t;
        step.kind = t.kind;
        twins.Step(step, QStringLiteral("%1 %2").arg(DateText(t.day), t.kind));
    };
    o.beforeMonthEnd = [&twins](TradeDriver& d, int year, int period) {
        const QDate last(year, period, QDate(year, period, 1).daysInMonth());
        // The payroll: saved on the records' book as the hook's own work,
        // then entered through the salary windows on the twin.
        const TradePayroll payroll = Payroll(d, year, period);
        const QString refused = RecordPayroll(payroll);
        if (!refused.isEmpty())
            return twins.Stop(QStringLiteral("%1年%2月工资：%3").arg(year).arg(period).arg(refused));
        WindowStep step;
        step.payroll = &payroll;
        step.kind = QStringLiteral("工资");
        twins.Step(step, QStringLiteral("%1年%2月工资").arg(year).arg(period));
        // A voucher entered by hand: the month's depreciation.
        QVector<TradeDocument> vouchers;
        vouchers << HandVoucher(d.Conn(), last, QStringLiteral("计提本月折旧"),
                                {{QStringLiteral("5502"), 4000}, {QStringLiteral("1502"), -4000}});
        for (const TradeDocument& t : vouchers) {
            const QString r = RecordStep({&t, nullptr, t.kind});
            if (!r.isEmpty()) return twins.Stop(QStringLiteral("手工凭证：") + r);
            WindowStep s;
            s.trade = &t;
            s.kind = t.kind;
            twins.Step(s, QStringLiteral("%1 手工凭证").arg(DateText(last)));
        }
        twins.CheckBooks(QStringLiteral("%1年%2期登账前").arg(year).arg(period));
    };
    o.afterMonthEnd = [&twins](TradeDriver&, int year, int period) {
        twins.CheckBooks(QStringLiteral("%1年%2期结账后").arg(year).arg(period));
    };

    TradeReport report;
    {
        TradeDriver driver(twins.Records().Conn(), o);
        report = driver.Run();
    }
    qInfo().noquote() << QStringLiteral("窗口录入：") + Counts(twins.ByWindow());
    if (!twins.ByRecord().isEmpty())
        qInfo().noquote() << QStringLiteral("按记录过程录入（尚无窗口）：") + Counts(twins.ByRecord());
    qInfo().noquote() << QStringLiteral("覆盖：") + Counts(twins.Covered());
    qInfo().noquote()
        << QStringLiteral("窗口录入 %1 毫秒，比较账套 %2 毫秒").arg(twins.WindowMs()).arg(twins.CompareMs());
    QVERIFY2(!twins.Stopped(), qPrintable(twins.Failure()));
    QVERIFY2(report.Problems().isEmpty(), qPrintable(report.Problems().join(u'\n')));
    QCOMPARE(report.monthsClosed, 2);
    QStringList missing;
    for (const QString& k : kRequired)
        if (!twins.Covered().contains(k)) missing << k;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("没有做到：") + missing.join(QStringLiteral("，"))));
    QVERIFY2(twins.ByRecord().isEmpty(), qPrintable(QStringLiteral("没有经窗口录入：") + Counts(twins.ByRecord())));
}

QTEST_MAIN(TestWindowTrade)
#include "test_window_trade.moc"
