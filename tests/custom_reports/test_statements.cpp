// The month-end statements the template ships, computed over the sample
// book's chart: the balance sheet balances at the year's opening and at the
// period's end, before and after the profit and loss is carried over, and
// the income statement shows the period's profit and loss before the
// carry-over.
#include "accounting/voucher_numbers.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reports/custom/custom_report_formulas.h"
#include "reports/custom/custom_report_records.h"
#include "support/test_book.h"

#include <QtTest>

namespace {

// A statement computed for a period of the current year, its cells by reference ("D36").
class Statement {
public:
    Statement(Connection& conn, const QString& name, int period)
        : sheet_(ComputeReport(conn, name, gCurYear, period)) {}
    QString Text(const QString& ref) const { return sheet_.CellText(CellRowOf(ref), CellColOf(ref)); }
    // The shown amount; a cell that shows no number gives NaN.
    double Amount(const QString& ref) const {
        bool ok = false;
        const double v = QString(Text(ref)).remove(QLatin1Char(',')).toDouble(&ok);
        if (!ok) qWarning("%s shows %s", qPrintable(ref), qPrintable(Text(ref)));
        return ok ? v : qQNaN();
    }

private:
    MemorySheet sheet_;
};

VoucherLine L(const QString& acc, double debit, double credit) {
    VoucherLine l;
    l.summary = QStringLiteral("测试");
    l.accID = acc;
    l.debit = debit;
    l.credit = credit;
    return l;
}

// Writes and posts a voucher of the current period.
void Post(Connection& conn, QVector<VoucherLine> lines) {
    VoucherDraft d;
    d.year = gCurYear;
    d.period = gCurPeriod;
    d.word = QStringLiteral("记");
    short y = gCurYear, p = gCurPeriod;
    d.number = GetNextVoucherNo(conn, d.word, y, p);
    d.date = QStringLiteral("%1年%2月28日").arg(gCurYear).arg(gCurPeriod, 2, 10, QLatin1Char('0'));
    d.keeper = gUserName;
    d.lines = std::move(lines);
    const VoucherSaveResult r = WriteVoucher(conn, d);
    QVERIFY2(r.saved, qPrintable(r.message));
    // The book requires audit before posting.
    QString why;
    QVERIFY2(AuditVoucher(conn, gCurYear, gCurPeriod, d.word, r.number, gUserName, &why), qPrintable(why));
    QVERIFY2(PostOneVoucher(conn, gCurYear, gCurPeriod, d.word, r.number, gUserName, TodayPostDate(), &why),
             qPrintable(why));
}

const QString kBalanceSheet = QStringLiteral("资产负债表");
const QString kIncome = QStringLiteral("损益表");

} // namespace

class TestStatements : public QObject {
    Q_OBJECT

private slots:
    void balanceSheetBalancesAroundTheCarryOver() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        book.CheckIntegrityAtEnd();
        Connection& c = book.Conn();

        const auto balances = [&](const char* when) {
            const Statement bs(c, kBalanceSheet, gCurPeriod);
            QVERIFY2(bs.Amount(QStringLiteral("D36")) > 0, when);
            QVERIFY2(qAbs(bs.Amount(QStringLiteral("D36")) - bs.Amount(QStringLiteral("H36"))) < 0.005, when);
            QVERIFY2(qAbs(bs.Amount(QStringLiteral("C36")) - bs.Amount(QStringLiteral("G36"))) < 0.005, when);
        };
        balances("as shipped");
        const Statement before(c, kIncome, gCurPeriod);
        const Statement bsBefore(c, kBalanceSheet, gCurPeriod);

        // A sale of 1,000.00 with 100.00 of it returned, its cost 600.00 and
        // 150.00 of office costs: a profit of 150.00 in the period. (Cash and
        // 待处理财产损溢 stand in for the partners and the stock, which the
        // books reconcile with their documents.)
        Post(c, {L(QStringLiteral("1001"), 1000, 0), L(QStringLiteral("5101"), 0, 1000),
                 L(QStringLiteral("5101"), 100, 0), L(QStringLiteral("1001"), 0, 100),
                 L(QStringLiteral("5401"), 600, 0), L(QStringLiteral("1911"), 0, 600),
                 L(QStringLiteral("5502"), 150, 0), L(QStringLiteral("1001"), 0, 150)});
        balances("before the carry-over");
        const Statement after(c, kIncome, gCurPeriod);
        const QList<QPair<QString, double>> moved = {
            {QStringLiteral("C4"), 900},  {QStringLiteral("C5"), 600},  {QStringLiteral("C7"), 300},
            {QStringLiteral("C10"), 150}, {QStringLiteral("C12"), 150}, {QStringLiteral("C19"), 150},
            {QStringLiteral("D4"), 900},  {QStringLiteral("D19"), 150},
        };
        for (const auto& [ref, delta] : moved)
            QVERIFY2(qAbs(after.Amount(ref) - before.Amount(ref) - delta) < 0.005, qPrintable(ref));

        // The period's profit carried to 本年利润 leaves the profit in 未分配利润.
        const double profit = after.Amount(QStringLiteral("C19"));
        const Statement bsMid(c, kBalanceSheet, gCurPeriod);
        QVERIFY(qAbs(bsMid.Amount(QStringLiteral("H32")) - bsBefore.Amount(QStringLiteral("H32")) - 150) < 0.005);
        Post(c,
             {L(QStringLiteral("5101"), 900, 0), L(QStringLiteral("3131"), 0, 900), L(QStringLiteral("3131"), 750, 0),
              L(QStringLiteral("5401"), 0, 600), L(QStringLiteral("5502"), 0, 150)});
        balances("after the carry-over");
        const Statement bsAfter(c, kBalanceSheet, gCurPeriod);
        QVERIFY(qAbs(bsAfter.Amount(QStringLiteral("H32")) - bsMid.Amount(QStringLiteral("H32"))) < 0.005);
        QVERIFY(profit != 0);
    }

    // Both statements show a number in every formula cell: no account they
    // name is missing from the trading chart and no formula is malformed.
    void everyFormulaCellShowsANumber() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        for (const QString& name : {kBalanceSheet, kIncome}) {
            const int id = CustomReportId(book.Conn(), name);
            QVERIFY2(id > 0, qPrintable(name));
            const Statement s(book.Conn(), name, gCurPeriod);
            Recordset rs = book.Conn().OpenRecordset(
                QStringLiteral("select \"Row\",Col from ACustomReportData where ReportID=? and Formula like '=%'"),
                {id});
            int formulas = 0;
            for (; !rs.IsEOF(); rs.MoveNext(), ++formulas) {
                const QString ref = ColumnLetters(rs.Value(1).toInt()) + rs.Value(0).toString();
                QVERIFY2(!qIsNaN(s.Amount(ref)), qPrintable(name + QLatin1Char(' ') + ref));
            }
            QVERIFY(formulas > 10);
        }
    }
};

QTEST_GUILESS_MAIN(TestStatements)
#include "test_statements.moc"
