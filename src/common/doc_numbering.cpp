#include "common/doc_numbering.h"

#include "common/field_value.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/db/kept_reads.h"
#include "platform/runtime/runtime.h"

namespace {

// Table and column names come from the program, never from the user; they
// are still checked so a wrong caller cannot inject text into the SQL.
bool isIdentifier(const QString& name) {
    if (name.isEmpty()) return false;
    for (const QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_'))) return false;
    return true;
}

// The number a text begins with, as the old Val reads it.
qint64 leadingNumber(const QString& text) { return qint64(rt::Val(text)); }

} // namespace

Recordset NumberRule(Connection& conn, const QString& sysId) {
    static kvdb::KeptReads<QString, Recordset> kept({"gAutoOddNumber"});
    return kept.Get(conn, sysId, [&] {
        return conn.OpenRecordset(QStringLiteral("select * from gAutoOddNumber where sysID=?"), {sysId});
    });
}

QString RuleNumber(Connection& conn, const Recordset& rule, const QString& table, const QString& keyColumn,
                   const QString& document) {
    const QString prefix = FieldValue(rule.Fields(QStringLiteral("sysPreNo"))).toString();
    if (!FieldValue(rule.Fields(QStringLiteral("blnTime"))).toBool())
        return prefix + FieldValue(rule.Fields(QStringLiteral("sysValue"))).toString();
    const QString number = NextDateNumber(conn, table, keyColumn, prefix);
    if (number.isEmpty() && !document.isEmpty()) throw NumbersUsedUpRefusal(document);
    return number;
}

QString NextDateNumber(Connection& conn, const QString& table, const QString& keyColumn, const QString& prefix) {
    if (!isIdentifier(table) || !isIdentifier(keyColumn)) return QString();
    const QString day = rt::Today().toString(QStringLiteral("yyyyMMdd"));
    const QString head = prefix + day;
    // Numbers compare without regard to letter case, as the key column does.
    // The day's numbers sort between the head and the head with its last
    // digit raised, so the key's index finds them without reading the years
    // of numbers before them.
    const QString above = head.left(head.size() - 1) + QChar(head.back().unicode() + 1);
    const QString sql = QStringLiteral("select Max(%1) as MaxNo from %2 where %1 >= ? collate nocase and %1 < ? "
                                       "collate nocase and substr(%1, 1, ?) = ? collate nocase")
                            .arg(keyColumn, table);
    Recordset rs = conn.OpenRecordset(sql, {head, above, head.length(), head});
    const QString maxNo = rs.IsEOF() ? QString() : TrimSpaces(FieldValue(rs.Fields(0)).toString());
    if (maxNo.isEmpty()) return head + QStringLiteral("001");
    const qint64 next = leadingNumber(maxNo.right(3)) + 1;
    // No message here: the caller may be inside its save's transaction.
    if (next > 999) return QString();
    return maxNo.left(maxNo.length() - 3) + QString::number(next).rightJustified(3, QLatin1Char('0'));
}

QString NextDateNumber(const QString& table, const QString& keyColumn, const QString& prefix) {
    return NextDateNumber(*gConn, table, keyColumn, prefix);
}

DbError NumbersUsedUpRefusal(const QString& document) { return DbError::BookRefusal(msg::NumbersUsedUp(document)); }

void UpdateAutoNumber(Connection& conn, const QString& sysId, const QString& table, const QString& keyColumn) {
    if (!isIdentifier(table) || !isIdentifier(keyColumn)) return;
    Recordset rule = NumberRule(conn, sysId);
    if (rule.IsEOF()) return;
    if (FieldValue(rule.Fields(QStringLiteral("blnTime"))).toBool()) return;
    QString value = FieldValue(rule.Fields(QStringLiteral("sysValue"))).toString();
    const QString prefix = FieldValue(rule.Fields(QStringLiteral("sysPreNo"))).toString();
    // A rule without a step would search forever; it counts by one.
    const qint64 step = qMax<qint64>(1, FieldValue(rule.Fields(QStringLiteral("Increment"))).toLongLong());
    const QString used = QStringLiteral("select 1 from %1 where %2 = ? limit 1").arg(table, keyColumn);
    while (conn.Exists(used, {prefix + value})) {
        const int width = value.length();
        value = QString::number(leadingNumber(value) + step);
        if (value.length() < width) value = value.rightJustified(width, QLatin1Char('0'));
        // Past nine characters the counter is left where it is: the next
        // save with the number it proposes is refused as a number in use, and
        // the user types one. No message here: the caller holds its save's
        // transaction, and with it the book's write lock.
        if (value.length() > 9) return;
    }
    conn.Execute(QStringLiteral("update gAutoOddNumber set sysvalue=? where sysID=?"), {value, sysId});
}

void UpdateAutoNumber(const QString& sysId, const QString& table, const QString& keyColumn) {
    UpdateAutoNumber(*gConn, sysId, table, keyColumn);
}
