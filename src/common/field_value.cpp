/*
 * Turns recordset fields into values without Null, turns typed text into SQL literals, and uses
 * both field types and literals to place a recordset on a typed code or name. FindCodeOrName notes
 * the current position, then lets FindFromFirst search one column after the other. FindFromFirst
 * picks the literal kind from the column's type, has ToSqlValue build it and hands the criterion
 * to the recordset. A failed search may leave the cursor anywhere, so FindCodeOrName puts it back
 * itself.
 */
#include "common/field_value.h"

#include "platform/db/db_error.h"
#include "platform/runtime/runtime.h"

QVariant FieldValue(const Field& field) {
    try {
        if (!field.IsValid()) return QString();
        const int type = field.Type();
        QVariant v = field.Value(); // not const: handed out, it moves
        if (v.isValid() && !v.isNull()) {
            // Yes/no columns hold 1 and 0; hand them out as the yes/no value.
            if (type == adBoolean && v.typeId() != QMetaType::Bool) {
                if (v.typeId() == QMetaType::QString) {
                    const QString s = v.toString().trimmed();
                    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
                    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
                    // Text holding a number counts as well, so "-1" gives true and "0" false; any
                    // other text is handed out unchanged.
                    if (rt::IsNumeric(s)) return rt::ToDouble(s) != 0;
                    return v;
                }
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok) return d != 0;
            }
            return v;
        }
        // Reached only for Null or an invalid value, so the default rests on the column's type
        // alone.
        switch (type) {
            case adInteger:
            case adSingle:
            case adDouble:
            case adCurrency:
            case adUnsignedTinyInt:
            case adNumeric: return 0;
            case adDate:
            case adDBDate:
            case adDBTime:
            case adDBTimeStamp: return QStringLiteral("0:00");
            case adBoolean: return false;
            default: return QString();
        }
    } catch (...) {
        // A failed read looks the same to the caller as an empty text field.
        return QString();
    }
}

QString ToSqlValue(const QString& value, int kind, int byteLimit) {
    if (value.isEmpty()) return QStringLiteral("Null");
    switch (kind) {
        case kSqlText: {
            // The cut comes before the doubling, so added apostrophes don't count towards the
            // limit and no pair is split: with limit 3, ab'c becomes ab' and then 'ab'''.
            QString s = byteLimit > 0 ? rt::LeftGbk(value, byteLimit) : value;
            s.replace(u'\'', QStringLiteral("''"));
            return u'\'' + s + u'\'';
        }
        case kSqlNumber: return rt::IsNumeric(value) ? rt::NumberText(rt::ToDouble(value)) : QStringLiteral("Null");
        case kSqlDate: {
            QString s = value;
            s.replace(u'.', u'-');
            const QDate d = rt::ToDate(s);
            // The database keeps dates as text, so the literal is a quoted date text.
            return d.isValid() ? u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'\'' : QStringLiteral("Null");
        }
        case kSqlYesNo: {
            bool truth;
            // The text is compared untrimmed here, unlike in FieldValue.
            if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                truth = true;
            else if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                truth = false;
            else if (rt::IsNumeric(value))
                truth = rt::ToDouble(value) != 0;
            else
                return QStringLiteral("Null");
            // The books store yes/no as 1 and 0.
            return truth ? QStringLiteral("1") : QStringLiteral("0");
        }
        default: return QString();
    }
}

namespace {

// Searches the whole recordset from its first row for column = typed.
// A typed value that makes no literal of the column's kind ("Null") finds
// nothing, as a comparison with Null never holds.
bool FindFromFirst(Recordset& rs, const QString& column, const QString& typed) {
    try {
        const Field f = rs.Fields(column);
        if (!f.IsValid()) return false;
        const QString literal = ToSqlValue(typed, f.Type() == adInteger ? kSqlNumber : kSqlText, 0);
        // The cursor moves even when the literal turns out to be Null; the caller restores it.
        rs.MoveFirst();
        if (literal == QLatin1String("Null")) return false;
        // For a text column the criterion reads like [CustID] = 'C901'; a 32-bit integer column
        // gets the bare number.
        rs.Find(u'[' + column + QStringLiteral("] = ") + literal, 0, true);
        return !rs.IsEOF();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

bool FindCodeOrName(Recordset& rs, const QString& typed, const QString& col1, const QString& col2) {
    if (col1.trimmed().isEmpty() && col2.trimmed().isEmpty()) return false;
    enum class Place { After, Before, Row } place = Place::Row;
    // Holds a position only when place is Row; past either end there is no row to mark.
    int bookmark = 0;
    try {
        if (rs.IsBOF() && rs.IsEOF()) return false;
        if (rs.IsEOF())
            place = Place::After;
        else if (rs.IsBOF())
            place = Place::Before;
        else
            bookmark = rs.Bookmark();
    } catch (const DbError&) {
        return false; // a closed recordset: nothing to search, nothing to restore
    }
    // The first column is searched through all rows before the second is tried, so a match on col1
    // in a late row wins over one on col2 in an early row.
    if (!col1.trimmed().isEmpty() && FindFromFirst(rs, col1, typed)) return true;
    if (!col2.trimmed().isEmpty() && FindFromFirst(rs, col2, typed)) return true;
    try {
        switch (place) {
            case Place::After:
                // The position past the last row has no bookmark, so it is reached by stepping off
                // the end.
                rs.MoveLast();
                rs.MoveNext();
                break;
            case Place::Before:
                rs.MoveFirst();
                rs.MovePrevious();
                break;
            case Place::Row: rs.SetBookmark(bookmark); break;
        }
    } catch (const DbError&) {}
    return false;
}
