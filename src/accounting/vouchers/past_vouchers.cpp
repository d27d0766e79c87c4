/*
 * Reads a single voucher, or the numbers used under a word, and turns stored dates, amounts and
 * account codes into display text. The year functions give the table names that the readers
 * expect; the readers quote them into the SQL and bind year, period, word and number as
 * parameters. gCurYear, gCurPeriod and gAccStruct are read at each call, so results follow the
 * current login state. The account name lookup takes no year and reads aMyAccList itself.
 */
#include "accounting/vouchers/past_vouchers.h"

#include "accounting/voucher_numbers.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

QString YearVoucherTable(int year) {
    return year == gCurYear ? QStringLiteral("aVoucher") : QString::number(year) + QStringLiteral("_aVoucher");
}

QString YearAccTable(int year) {
    return year == gCurYear ? QStringLiteral("aMyAccList") : QString::number(year) + QStringLiteral("_aMyAccList");
}

// An identifier cannot be bound as a parameter, so the name is wrapped in double quotes and a
// quote inside it is doubled, which keeps it one identifier.
QString QuoteTable(const QString& table) {
    QString t = table;
    return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

VoucherRecord ReadYearVoucher(Connection& conn, const QString& voucherTable, const QString& accTable, int year,
                              int period, const QString& word, const QString& number) {
    VoucherRecord r;
    const QString vt = QuoteTable(voucherTable), at = QuoteTable(accTable);
    // Both queries below bind these four values in this order, so their placeholders must stay in
    // step.
    const QVariantList key{year, period, word, number};
    // The header fields are stored on the voucher's own rows; the row with the lowest AutoID
    // speaks for the whole voucher.
    Recordset head = conn.OpenRecordset(
        QStringLiteral("SELECT * FROM %1 WHERE \"Year\"=? AND Period=? AND VoucherType=? AND TransID=? "
                       "ORDER BY AutoID LIMIT 1")
            .arg(vt),
        key);
    if (head.IsEOF()) return r;
    r.found = true;
    r.date = FormatDateCn(FieldValue(head.Fields(QStringLiteral("StampDate"))).toString());
    r.glAdd = FieldValue(head.Fields(QStringLiteral("GlAdd"))).toString();
    r.red = FieldValue(head.Fields(QStringLiteral("flag"))).toBool();
    r.flagSource = FieldValue(head.Fields(QStringLiteral("FlagSource"))).toString();
    r.checked = FieldValue(head.Fields(QStringLiteral("ISCheck"))).toBool();
    r.posted = FieldValue(head.Fields(QStringLiteral("ISPost"))).toBool();
    r.keeper = FieldValue(head.Fields(QStringLiteral("Keeper"))).toString();
    r.checker = FieldValue(head.Fields(QStringLiteral("Checker"))).toString();
    r.poster = FieldValue(head.Fields(QStringLiteral("Poster"))).toString();
    // Line is part of the grouping, so two lines with equal text, account and amounts stay apart
    // while duplicates from the join collapse. The inner join yields only lines whose account is
    // in that period's chart.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT A.Description,B.AccID,B.AccName,A.Debit,A.Credit FROM %1 AS A JOIN %2 AS B "
                       "ON B.AccID=A.AccID AND B.\"Year\"=A.\"Year\" AND B.Period=A.Period "
                       "WHERE A.\"Year\"=? AND A.Period=? AND A.VoucherType=? AND A.TransID=? "
                       "GROUP BY A.Description,B.AccName,B.AccID,A.Debit,A.Credit,A.Line "
                       "ORDER BY CAST(A.Line AS INTEGER)")
            .arg(vt, at),
        key);
    AppendVoucherLines(rs, r.lines);
    return r;
}

QStringList YearVoucherNumbers(Connection& conn, const QString& voucherTable, int year, int period,
                               const QString& word) {
    QStringList out;
    // Grouping gives a number once however many rows its voucher has, and the cast puts 10 after
    // 9.
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT TransID FROM %1 WHERE \"Year\"=? AND Period=? AND "
                                                     "VoucherType=? GROUP BY TransID ORDER BY CAST(TransID AS INTEGER)")
                                          .arg(QuoteTable(voucherTable)),
                                      {year, period, word});
    for (; !rs.IsEOF(); rs.MoveNext()) out << rs.Value(0).toString();
    return out;
}

QString FormatDateCn2(const QString& text) { return FormatDateCn(text); }

// Dates are compared as text, which works because the padded year-month-day form sorts by time.
// For year 2024 and period 2 the bounds are 2024年02月01日 and 2024年02月29日, so a day in March comes
// back as the latter.
QString GetPeriodRange(const QString& dateText, short& year, short& period) {
    if (year <= 0) year = gCurYear;
    if (period <= 0) period = gCurPeriod;
    if (period > 12) return dateText;
    const QDate first(year, period, 1);
    if (!first.isValid()) return dateText;
    const QString firstText = FormatDateCn2(first.toString(QStringLiteral("yyyy-M-d")));
    const QString lastText = FormatDateCn2(first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-M-d")));
    const QString d = FormatDateCn2(dateText);
    if (d < firstText) return firstText;
    if (d > lastText) return lastText;
    return d;
}

QString FormatAmount(QString& valueText, int decimals, const QString& symbol) {
    valueText = MoneyToNumText(valueText);
    const double v = valueText.toDouble();
    QString text = QLocale(QLocale::English).toString(std::fabs(v), 'f', std::max(0, decimals));
    const QString sym = TrimSpaces(symbol);
    // The sign is judged on the rounded text: -0.004 with 2 decimals gives 0.00 and gets no minus.
    const bool negative = v < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + sym + text;
}

QString BuildAccFullName(Connection& conn, const QString& accID) {
    const int firstLen = gAccStruct.isEmpty() ? 0 : gAccStruct.at(0).digitValue();
    if (firstLen <= 0 || accID.isEmpty()) return QString();
    // One query fetches all accounts sharing the first-level code, so the loop over the levels
    // needs no further reads.
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("SELECT AccID,AccName FROM aMyAccList WHERE AccID LIKE ?") + LikeEscape(),
                           {LikeStartsWith(accID.left(firstLen))});
    QHash<QString, QString> names;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString id = rs.Value(0).toString();
        // An account can have a row in several periods; the first one read supplies the name.
        if (!names.contains(id)) names.insert(id, FieldValue(rs.Fields(1)).toString());
    }
    QStringList parts;
    int len = 0;
    for (QChar c : gAccStruct) {
        if (!c.isDigit()) break;
        len += c.digitValue();
        auto it = names.constFind(accID.left(len));
        if (it != names.constEnd()) parts << *it;
        // Without this stop, left() would return the whole code again for each deeper level and
        // repeat the last name. With structure 43222, code 1001001 is looked up as 1001 and
        // 1001001, then the loop ends.
        if (len >= accID.size()) break;
    }
    return parts.join(u'-');
}
