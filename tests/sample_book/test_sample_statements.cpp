// The sample company's income statement and balance sheet in every month of
// its year, before and after the month's carry-over, against the sums over
// its vouchers. January to November are closed: a month's statements before
// its carry-over are computed with the carry-over voucher taken out of the
// month's posting, in a transaction that is rolled back. December is shown
// as shipped (partly posted), then posted whole and carried over by the
// bookkeeper's month end.
#include "accounting/vouchers/post_vouchers.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "reports/custom/custom_report_formulas.h"
#include "support/test_book.h"
#include "trade/trade_driver.h"

#include <QtTest>

namespace {

constexpr int kYear = 2026;
const QString kCarryOver = QStringLiteral("结转损益");

qint64 Cents(double v) { return qRound64(v * 100); }

// The amount a statement cell shows ("1,234.50").
qint64 Shown(const MemorySheet& sheet, const QString& ref) {
    return Cents(QString(sheet.CellText(CellRowOf(ref), CellColOf(ref))).remove(QLatin1Char(',')).toDouble());
}

// An account of a statement line: its 本月数 is its net amount on its own
// side (credits less debits of a credit-side account), added with the sign.
struct LinePart {
    QString acc;
    int sign;
};

// The lines of the income statement that read accounts.
const QMap<int, QVector<LinePart>> kLines{
    {4, {{"5101", 1}}},  {5, {{"5401", 1}}},  {6, {{"5402", 1}}},  {8, {{"5102", 1}, {"5405", -1}}},
    {9, {{"5501", 1}}},  {10, {{"5502", 1}}}, {11, {{"5503", 1}}}, {13, {{"5201", 1}}},
    {14, {{"5203", 1}}}, {15, {{"5301", 1}}}, {16, {{"5601", 1}}}, {18, {{"5701", 1}}},
};

// The book's posted vouchers summed by month and first-level account, the
// carry-overs apart.
class VoucherSums {
public:
    explicit VoucherSums(Connection& conn) {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("select Period,substr(AccID,1,4),Description=?,sum(Debit),sum(Credit) from aVoucher "
                           "where \"Year\"=? and ISPost<>0 group by 1,2,3"),
            {kCarryOver, kYear});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int m = rs.Value(0).toInt();
            const QString acc = rs.Value(1).toString();
            if (rs.Value(2).toInt() != 0) {
                if (acc == QLatin1String("3131")) carried_[m] += Cents(rs.Value(4).toDouble() - rs.Value(3).toDouble());
                continue;
            }
            debit_[acc][m] += Cents(rs.Value(3).toDouble());
            credit_[acc][m] += Cents(rs.Value(4).toDouble());
        }
        Recordset accs = conn.OpenRecordset(
            QStringLiteral("select AccID,DC,substr(AccType,1,2),yrBegining from aMyAccList where \"Year\"=? and "
                           "Period=1 and length(AccID)=4"),
            {kYear});
        for (; !accs.IsEOF(); accs.MoveNext()) {
            const QString acc = accs.Value(0).toString();
            const bool debitSide = accs.Value(1).toInt() != 0;
            if (!debitSide) creditSide_.insert(acc);
            const QString kind = accs.Value(2).toString();
            if (kind == QStringLiteral("损益")) profitAndLoss_ << acc;
            if (kind == QStringLiteral("资产")) {
                assets_ << acc;
                assetsOpening_ += Cents(accs.Value(3).toDouble()) * (debitSide ? 1 : -1);
            }
        }
    }

    qint64 Debit(const QString& acc, int m) const { return debit_.value(acc).value(m); }
    qint64 Credit(const QString& acc, int m) const { return credit_.value(acc).value(m); }
    qint64 Carried(int m) const { return carried_.value(m); }

    // The line's 本月数 of month m before its carry-over.
    qint64 Line(int row, int m) const {
        qint64 v = 0;
        for (const LinePart& p : kLines.value(row)) v += p.sign * Net(p.acc, m);
        return v;
    }
    // What the line's 本年累计 holds beyond its 本月数 of months before m:
    // the entries on the side opposite the account's own in those months.
    qint64 Gap(int row, int m) const {
        qint64 v = 0;
        for (const LinePart& p : kLines.value(row))
            for (int k = 1; k < m; ++k)
                v += p.sign * (creditSide_.contains(p.acc) ? Debit(p.acc, k) : Credit(p.acc, k));
        return v;
    }
    // The month's profit before its carry-over.
    qint64 Profit(int m) const {
        qint64 v = 0;
        for (const QString& acc : profitAndLoss_) v += Credit(acc, m) - Debit(acc, m);
        return v;
    }
    qint64 AssetsOpening() const { return assetsOpening_; }
    qint64 Assets(int m) const {
        qint64 v = assetsOpening_;
        for (const QString& acc : assets_)
            for (int k = 1; k <= m; ++k) v += Debit(acc, k) - Credit(acc, k);
        return v;
    }

private:
    // On the account's own side.
    qint64 Net(const QString& acc, int m) const {
        const qint64 net = Credit(acc, m) - Debit(acc, m);
        return creditSide_.contains(acc) ? net : -net;
    }

    QHash<QString, QHash<int, qint64>> debit_, credit_;
    QHash<int, qint64> carried_;
    QSet<QString> creditSide_;
    QStringList profitAndLoss_, assets_;
    qint64 assetsOpening_ = 0;
};

// The two statements of period p as the book now stands, checked against its
// vouchers; carried: the month's carry-over is posted.
void CheckStatements(Connection& conn, int p, bool carried) {
    const QString where =
        QStringLiteral("%1月%2").arg(p).arg(carried ? QStringLiteral("结转后") : QStringLiteral("结转前"));
    const char* at = qPrintable(where);
    const VoucherSums sums(conn);
    const MemorySheet is = ComputeReport(conn, QStringLiteral("损益表"), kYear, p);

    // 本月数, and 本年累计 of each line that reads accounts: its 本月数 of the
    // months before, this month's as shown, and the gap no item word avoids.
    QMap<int, qint64> month, year;
    for (auto it = kLines.begin(); it != kLines.end(); ++it) {
        const int row = it.key();
        month[row] = carried ? 0 : sums.Line(row, p);
        qint64 before = 0;
        for (int m = 1; m < p; ++m) before += sums.Line(row, m);
        year[row] = before + month[row] + sums.Gap(row, p);
    }
    for (QMap<int, qint64>* col : {&month, &year}) {
        QMap<int, qint64>& v = *col;
        v[7] = v[4] - v[5] - v[6];
        v[12] = v[7] + v[8] - v[9] - v[10] - v[11];
    }
    month[17] = month[12] + month[13] + month[14] + month[15] - month[16];
    month[19] = month[17] - month[18];
    // 净利润: what the months before carried to 本年利润, each its month's
    // profit, and this month's profit or its carry-over.
    qint64 profit = 0;
    for (int m = 1; m < p; ++m) {
        QVERIFY2(sums.Carried(m) == sums.Profit(m), qPrintable(QStringLiteral("%1: %2月").arg(where).arg(m)));
        profit += sums.Carried(m);
    }
    profit += carried ? sums.Carried(p) : sums.Profit(p);
    if (carried) QVERIFY2(sums.Carried(p) == sums.Profit(p), at);
    year[19] = profit;
    year[17] = profit + year[18];
    QCOMPARE(month[19], carried ? 0 : sums.Profit(p));
    for (int row : month.keys()) {
        const QString r = QString::number(row);
        QVERIFY2(
            Shown(is, QStringLiteral("C") + r) == month[row],
            qPrintable(
                QStringLiteral("%1 C%2 %3 %4").arg(where, r).arg(Shown(is, QStringLiteral("C") + r)).arg(month[row])));
        QVERIFY2(
            Shown(is, QStringLiteral("D") + r) == year[row],
            qPrintable(
                QStringLiteral("%1 D%2 %3 %4").arg(where, r).arg(Shown(is, QStringLiteral("D") + r)).arg(year[row])));
    }

    // The balance sheet balances and its assets are the vouchers' on the
    // year's opening balances.
    const MemorySheet bs = ComputeReport(conn, QStringLiteral("资产负债表"), kYear, p);
    QVERIFY2(Shown(bs, QStringLiteral("C36")) == sums.AssetsOpening(), at);
    QVERIFY2(Shown(bs, QStringLiteral("D36")) == sums.Assets(p), at);
    QVERIFY2(Shown(bs, QStringLiteral("C36")) == Shown(bs, QStringLiteral("G36")), at);
    QVERIFY2(Shown(bs, QStringLiteral("D36")) == Shown(bs, QStringLiteral("H36")), at);
}

} // namespace

class TestSampleStatements : public QObject {
    Q_OBJECT

private slots:
    void closedMonthsBeforeAndAfterTheirCarryOver() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        const short startYear = GetStartYear(book.Conn());
        const short startMonth = short(book.Scalar(QStringLiteral("select StartMonth from aGLInfo")).toInt());
        for (int m = 1; m <= 11; ++m) {
            CheckStatements(book.Conn(), m, true);
            if (QTest::currentTestFailed()) return;
            Transaction undo(book.Conn());
            QVERIFY(book.Exec(QStringLiteral("update aVoucher set ISPost=0 where \"Year\"=? and Period=? and "
                                             "Description=?"),
                              {kYear, m, kCarryOver}) > 0);
            RebuildPeriodBalances(book.Conn(), kYear, short(m), gAccStruct, startYear, startMonth);
            CheckStatements(book.Conn(), m, false);
            if (QTest::currentTestFailed()) return;
        }
    }

    // December as shipped, its vouchers partly posted; then the month end:
    // everything posted, the statements, the carry-over, the statements again.
    void decemberBeforeAndAfterItsCarryOver() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        CheckStatements(book.Conn(), 12, false);
        const VoucherSums sums(book.Conn());
        // Returns of earlier months that 主营业务收入 and 主营业务成本 keep in
        // their year's totals (one text: a changed trade shows both at once).
        QCOMPARE(QStringLiteral("%1 %2").arg(sums.Gap(4, 12)).arg(sums.Gap(5, 12)),
                 QStringLiteral("12094852 10661461"));

        TradeOptions o;
        int checked = 0;
        o.beforeCarryOver = [&](TradeDriver& d, int, int period) {
            CheckStatements(d.Conn(), period, false);
            ++checked;
            return true;
        };
        // The year is not closed: the check ends the month end here.
        o.afterCarryOver = [&](TradeDriver& d, int, int period) {
            CheckStatements(d.Conn(), period, true);
            ++checked;
            return false;
        };
        TradeDriver driver(book.Conn(), o);
        QVERIFY(!driver.CloseMonth(QDate(kYear, 12, 31)));
        QCOMPARE(checked, 2);
        QCOMPARE(driver.Report().Problems().size(), 1);
        QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("Period=12 and ISPost=0")), 0);
    }
};

QTEST_MAIN(TestSampleStatements)
#include "test_sample_statements.moc"
