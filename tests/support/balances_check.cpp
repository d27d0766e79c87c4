/*
 * Works out the current period's balances from the posted voucher lines and reports each stored
 * figure that differs. The year, period and code structure come from the globals gCurYear,
 * gCurPeriod and gAccStruct, so these must already belong to the book behind the connection. The
 * voucher lines are summed once by account code into a hash; then each aMyAccList row is compared
 * with sums drawn from that hash. It only reads the book, so it can run in the middle of a test.
 */
#include "support/balances_check.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"

#include <QHash>
#include <cmath>

namespace {

// Both start at zero because the hash creates an entry the first time a code is looked up.
struct Amounts {
    double debit = 0;
    double credit = 0;
};

// Half a cent of tolerance: 10.00 and 10.004 agree, 10.00 and 10.01 do not.
bool Near(double a, double b) { return std::fabs(a - b) < 0.005; }

double Cents(double v) { return std::round(v * 100.0) / 100.0; }

} // namespace

QStringList BalancesProblems(Connection& conn) {
    QStringList out;
    const int year = gCurYear, period = gCurPeriod;

    // Holds the code length at each level, added up digit by digit: a structure of 422 gives 4, 6
    // and 8. Reading stops at the first character that is no digit.
    QVector<int> levels;
    int total = 0;
    for (QChar c : gAccStruct) {
        if (!c.isDigit()) break;
        total += c.digitValue();
        levels.append(total);
    }

    QHash<QString, Amounts> own;
    Recordset lines = conn.OpenRecordset(
        QStringLiteral("select AccID,Debit,Credit from aVoucher where \"Year\"=? and Period=? and ISPost<>0"),
        {year, period});
    for (; !lines.IsEOF(); lines.MoveNext()) {
        Amounts& a = own[lines.Value(0).toString()];
        a.debit += lines.Value(1).toDouble();
        a.credit += lines.Value(2).toDouble();
    }
    const auto periodAmounts = [&](const QString& acc) {
        Amounts sum;
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            const QString& code = it.key();
            bool counts = code.compare(acc, Qt::CaseInsensitive) == 0;
            // With levels 4 and 6, account 1001 takes in 100101 as well. An account whose own
            // length is not a level gets only the lines on its exact code.
            if (!counts && code.size() > acc.size() && levels.contains(int(acc.size())) &&
                code.startsWith(acc, Qt::CaseInsensitive))
                counts = true;
            if (counts) {
                sum.debit += it->debit;
                sum.credit += it->credit;
            }
        }
        return sum;
    };

    const QVariant startYearValue = conn.Scalar(QStringLiteral("select StartYear from aGLInfo"));
    const int startYear = startYearValue.isValid() ? startYearValue.toInt() : year;
    const bool startPeriod = GetStartMonth(conn) == period && startYear == year;

    Recordset rows = conn.OpenRecordset(
        QStringLiteral("select AccID,cDebit,cCredit,YDebit,YCredit,CurrentBal,MonthBeginBal,DC from aMyAccList "
                       "where \"Year\"=? and Period=? order by AccID"),
        {year, period});
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const QString acc = rows.Value(0).toString();
        const Amounts p = periodAmounts(acc);
        const double cDebit = Cents(p.debit), cCredit = Cents(p.credit);
        double yDebit = cDebit, yCredit = cCredit;
        if (period != 1 && !startPeriod) {
            Recordset prev = conn.OpenRecordset(QStringLiteral("select YDebit,YCredit from aMyAccList "
                                                               "where \"Year\"=? and Period=? and AccID=?"),
                                                {year, period - 1, acc});
            if (!prev.IsEOF()) {
                yDebit += prev.Value(0).toDouble();
                yCredit += prev.Value(1).toDouble();
            }
        }
        if (startPeriod) {
            Recordset ini = conn.OpenRecordset(QStringLiteral("select cDebit,cCredit from aMyAccIni "
                                                              "where \"Year\"=? and Period=? and AccID=?"),
                                               {year, period, acc});
            if (!ini.IsEOF()) {
                yDebit += ini.Value(0).toDouble();
                yCredit += ini.Value(1).toDouble();
            }
        }
        const auto check = [&](const char* column, const QVariant& stored, double expected) {
            // A missing value is a problem even where 0 is expected.
            if (!stored.isValid() || stored.isNull() || !Near(stored.toDouble(), expected))
                out << QStringLiteral("%1 %2: %3, a rebuild gives %4")
                           .arg(acc, QString::fromLatin1(column), stored.toString(), QString::number(expected, 'f', 2));
        };
        check("cDebit", rows.Value(1), cDebit);
        check("cCredit", rows.Value(2), cCredit);
        check("YDebit", rows.Value(3), Cents(yDebit));
        check("YCredit", rows.Value(4), Cents(yCredit));
        const QVariant dc = rows.Value(7);
        if (dc.isValid() && !dc.isNull()) {
            const double begin = rows.Value(6).toDouble();
            // A side other than 0 grows with debits: from 100, debits of 30 and credits of 10 give
            // 120. With side 0 the same amounts give 80.
            check("CurrentBal", rows.Value(5),
                  Cents(dc.toInt() != 0 ? begin + cDebit - cCredit : begin + cCredit - cDebit));
        }
    }
    return out;
}
