// The sample company's year of trade as the build makes it: the books are
// whole and reconcile, every month of January to November was traded,
// statemented and closed, December is a working month with documents and
// vouchers in every state, and a few headline figures are pinned, so that a
// change of any procedure that moves them is seen here (the figures then
// need a look and a new pin, not a blind update).
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "reports/custom/custom_report_formulas.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"

#include <QtTest>

namespace {

double Sum(TestBook& book, const QString& sql, const QVariantList& params = {}) {
    return book.Scalar(sql, params).toDouble();
}

// The amount a statement cell shows ("1,234.50").
double Shown(const MemorySheet& sheet, const QString& ref) {
    return QString(sheet.CellText(CellRowOf(ref), CellColOf(ref))).remove(QLatin1Char(',')).toDouble();
}

qint64 Cents(double v) { return qRound64(v * 100); }

} // namespace

class TestSampleYear : public QObject {
    Q_OBJECT

private slots:
    void booksAreWholeAndReconcile() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        QVERIFY(IsReconcilingBook(book.Conn()));
        VERIFY_BOOK_INTEGRITY(book.Conn());
        VERIFY_RECONCILED(book.Conn());
    }

    // January to November closed, each with its payroll, its carry-over to
    // 本年利润 and no profit-and-loss balance left; December open.
    void elevenMonthsTradedAndClosed() {
        TestBook book(TestBook::Sample);
        QCOMPARE(book.Count(QStringLiteral("aPeriod"), QStringLiteral("Flag<>0")), 11);
        QCOMPARE(book.Scalar(QStringLiteral("select Period from aPeriod where isCurrentPeriod<>0")).toInt(), 12);
        for (int month = 1; month <= 11; ++month) {
            const QString m = QString::number(month);
            QVERIFY2(book.Count(QStringLiteral("sOrder"),
                                QStringLiteral("OrderDate like '2026年%1月%'").arg(month, 2, 10, QLatin1Char('0'))) >=
                         20,
                     qPrintable(m));
            QVERIFY2(book.Count(QStringLiteral("aMyAccList"), QStringLiteral("Period=%1 and AccType like '损益%' "
                                                                             "and round(CurrentBal*100)<>0")
                                                                  .arg(month)) == 0,
                     qPrintable(m));
            QVERIFY2(book.Count(QStringLiteral("aVoucher"),
                                QStringLiteral("Period=%1 and AccID='3131' and Description='结转损益'").arg(month)) > 0,
                     qPrintable(m));
            QVERIFY2(book.Count(QStringLiteral("aVoucher"),
                                QStringLiteral("Period=%1 and DataSource='工资费用分配'").arg(month)) > 0,
                     qPrintable(m));
            QCOMPARE(book.Count(QStringLiteral("hSalaryMonthDetail"),
                                QStringLiteral("TheYear=2026 and TheMonth=%1 and Payed=0").arg(month)),
                     0);
            QVERIFY(book.Count(QStringLiteral("hSalaryMonthDetail"),
                               QStringLiteral("TheYear=2026 and TheMonth=%1 and SalaryItem='个人所得税' and "
                                              "SalaryMoney>0")
                                   .arg(month)) > 0);
            QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("Period=%1 and ISPost=0").arg(month)), 0);
        }
        // A count each quarter, with a surplus and a shortage among them.
        QVERIFY(book.Count(QStringLiteral("iCheckDetail"), QStringLiteral("DiffQty>0")) > 0);
        QVERIFY(book.Count(QStringLiteral("iCheckDetail"), QStringLiteral("DiffQty<0")) > 0);
    }

    // December as the user finds it: orders waiting for their audit or their
    // goods, vouchers posted, audited only, and just made.
    void decemberIsAWorkingMonth() {
        TestBook book(TestBook::Sample);
        QVERIFY(book.Count(QStringLiteral("sOrder"), QStringLiteral("OrderType='订单' and Runed=0")) > 0);
        QVERIFY(book.Count(QStringLiteral("pOrder"), QStringLiteral("CheckFlag=0")) > 0);
        QVERIFY(book.Count(QStringLiteral("sOrder"), QStringLiteral("OrderType='订单' and Runed<>0 and finished=0 "
                                                                    "and stop=0")) > 0);
        const QString december = QStringLiteral("Period=12 and ");
        QVERIFY(book.Count(QStringLiteral("aVoucher"), december + QStringLiteral("ISPost<>0")) > 0);
        QVERIFY(book.Count(QStringLiteral("aVoucher"), december + QStringLiteral("ISCheck<>0 and ISPost=0")) > 0);
        QVERIFY(book.Count(QStringLiteral("aVoucher"), december + QStringLiteral("ISCheck=0")) > 0);
    }

    // November's sales, the stock value and the trial balance at its end, and
    // the income statement as the closing asked for it before the carry-over.
    // The figures are compared as one text, so that a trade that moved them
    // shows all its new figures in one run.
    void headlineFigures() {
        TestBook book(TestBook::Sample);
        const double sales = Sum(book, QStringLiteral("select sum(Credit-Debit) from aVoucher where Period=11 and "
                                                      "AccID='5101' and Description<>'结转损益'"));
        const double stock =
            Sum(book, QStringLiteral("select CurrentBal from aMyAccList where Period=11 and AccID='1243'"));
        const QString trial = QStringLiteral("select sum(CurrentBal) from aMyAccList where Period=11 and "
                                             "length(AccID)=4 and DC=?");
        // November's income tax withheld under the monthly table in force is
        // still owed (2171) and was paid out with the wages (1002).
        const double debit = Sum(book, trial, {1}), credit = Sum(book, trial, {0});
        const double carried =
            Sum(book, QStringLiteral("select cCredit-cDebit from aMyAccList where Period=11 and AccID='3131'"));
        QCOMPARE(QStringLiteral("sales %1, 1243 %2, debit %3, credit %4, carried %5")
                     .arg(Cents(sales))
                     .arg(Cents(stock))
                     .arg(Cents(debit))
                     .arg(Cents(credit))
                     .arg(Cents(carried)),
                 QStringLiteral("sales 52116553, 1243 40740762, debit 367496300, credit 367496300, carried 12239275"));

        // The statement's figures as stored when it was last calculated,
        // before November's carry-over: the month's sales and the profit
        // carried.
        const int id =
            book.Scalar(QStringLiteral("select ReportID from ACustomReport where ReportName='损益表'")).toInt();
        const auto stored = [&](int row, int col) {
            return QString(book.Scalar(QStringLiteral("select Value from ACustomReportData where ReportID=? and "
                                                      "\"Row\"=? and Col=?"),
                                       {id, row, col})
                               .toString())
                .remove(QLatin1Char(','))
                .toDouble();
        };
        QCOMPARE(Cents(stored(4, 3)), Cents(sales));
        QCOMPARE(Cents(stored(19, 3)), Cents(carried));

        // The balance sheet at November's end balances, now as then.
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        const MemorySheet bs = ComputeReport(book.Conn(), QStringLiteral("资产负债表"), 2026, 11);
        QVERIFY(Shown(bs, QStringLiteral("D36")) > 0);
        QCOMPARE(Cents(Shown(bs, QStringLiteral("D36"))), Cents(Shown(bs, QStringLiteral("H36"))));
        QCOMPARE(Cents(Shown(bs, QStringLiteral("C36"))), Cents(Shown(bs, QStringLiteral("G36"))));
    }
};

QTEST_GUILESS_MAIN(TestSampleYear)
#include "test_sample_year.moc"
