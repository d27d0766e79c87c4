/*
 * Reads the category code rule and stores, checks and deletes the rows of iCat. In the rule, each
 * position is a level and its digit the number of characters that level adds to a code. Saving and
 * deleting each run in one transaction and keep LastLevel in step with the tree: a parent loses
 * the mark when it gets a child and regains it when its last child goes. The delete check relies
 * on that mark instead of searching for children.
 */
#include "masters/item_category_records.h"

#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

// Takes the parent's level, so 0 asks for the length of a top-level code. With rule 223, level 2
// gives 3 and level 3 gives 0, as does a character that is not a digit; callers read 0 as no room
// for a further level.
short GetRuleDigit(const QString& rule, short level) {
    const int pos = int(level); // position level + 1, counted from 1
    if (pos < 0 || pos >= rule.size()) return 0;
    const QChar c = rule.at(pos);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    return short(c.unicode() - '0');
}

// Rule 223 becomes two, two and three asterisks, each group followed by a space.
QString CategoryRulePattern(const QString& rule) {
    QString out;
    for (short level = 0; level < rule.size(); ++level)
        out += QString(GetRuleDigit(rule, level), QLatin1Char('*')) + QLatin1Char(' ');
    return out;
}

QString ReadItemCategoryRule(Connection& conn, bool* ok) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT gSystem.SysID, gSystem.SysValue From gSystem WHERE gSystem.SysID='ItemCategoryRule'"));
    // Lets the caller tell a missing rule from one stored with an empty value, as both return an
    // empty string.
    if (ok) *ok = !rs.IsEOF();
    if (rs.IsEOF()) return QString();
    return rs.Value(QStringLiteral("SysValue")).toString();
}

// The columns whose change makes a loaded category stale. LastLevel is not among them, so a child
// added elsewhere does not refuse a save of the parent's name or note.
QVector<RowsRead> ItemCategoryRows(const QString& code) {
    return {
        {QStringLiteral("SELECT CatName, CatNote, SuperCatID, Level FROM iCat WHERE CatCode = ?"), {TrimSpaces(code)}}};
}

QString SaveItemCategory(Connection& conn, const ItemCategoryEntry& entry) {
    const QString code = TrimSpaces(entry.code);
    Transaction tx(conn);
    const bool exists = conn.Exists(QStringLiteral("SELECT 1 FROM iCat WHERE CatCode = ?"), {code});
    if (!exists) {
        // The window took the parent when it qualified; another copy may
        // since have deleted it or filed an item on it, and a child under
        // either would leave a category outside the tree or items on a
        // category that is no longer last-level.
        if (!entry.parentCode.isEmpty()) {
            if (!conn.Exists(QStringLiteral("SELECT 1 FROM iCat WHERE CatCode = ?"), {entry.parentCode}))
                return msg::DeletedByOther();
            if (conn.Exists(QStringLiteral("SELECT 1 FROM iItem WHERE CatCode = ?"), {entry.parentCode}))
                return msg::ChangedByOther();
        }
        // The parent now has a child. This goes with the insert in one transaction, so the mark
        // and the child cannot come apart.
        conn.Execute(QStringLiteral("UPDATE iCat SET LastLevel = 0 WHERE CatCode = ?"), {entry.parentCode});
        // A new category starts as last-level, one level below its parent: parent level 1 gives 2,
        // no parent gives 1.
        conn.Execute(QStringLiteral("INSERT INTO iCat (CatCode, CatName, Level, SuperCatID, LastLevel, CatNote) "
                                    "VALUES (?, ?, ?, ?, 1, ?)"),
                     {code, TrimSpaces(entry.name), int(entry.parentLevel) + 1, entry.parentCode, entry.note});
    } else {
        // Only name and note change, because items and child categories refer to this one by its
        // code.
        conn.Execute(QStringLiteral("UPDATE iCat SET CatName = ?, CatNote = ? WHERE CatCode = ?"),
                     {TrimSpaces(entry.name), entry.note, code});
    }
    tx.Commit();
    return QString();
}

CategoryDeleteCheck CheckItemCategoryDelete(Connection& conn, const QString& code) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT LastLevel FROM iCat WHERE CatCode = ?"), {code});
    if (rs.IsEOF()) return CategoryDeleteCheck::NotFound;
    if (!rs.Value(0).toBool()) return CategoryDeleteCheck::HasChildren;
    if (conn.Exists(QStringLiteral("SELECT 1 FROM iItem WHERE CatCode = ?"), {TrimSpaces(code)}))
        return CategoryDeleteCheck::HasItems;
    return CategoryDeleteCheck::Deletable;
}

CategoryDeleteCheck DeleteItemCategory(Connection& conn, const QString& code) {
    const QString trimmed = TrimSpaces(code);
    Transaction tx(conn);
    // The check is repeated inside the transaction, since time has passed since the window made
    // its own.
    const CategoryDeleteCheck check = CheckItemCategoryDelete(conn, code);
    if (check != CategoryDeleteCheck::Deletable) return check;
    // Must be read before the delete, which removes the row that names the parent.
    const QString parent =
        conn.Scalar(QStringLiteral("SELECT SuperCatID FROM iCat WHERE CatCode = ?"), {code}).toString();
    conn.Execute(QStringLiteral("DELETE FROM iCat WHERE CatCode = ?"), {trimmed});
    // Runs after the delete, so the removed row no longer counts as a child. If 0103 was the only
    // child of 01, then 01 becomes last-level again and can take items or be deleted.
    if (!parent.isEmpty() && !conn.Exists(QStringLiteral("SELECT 1 FROM iCat WHERE SuperCatID = ?"), {parent}))
        conn.Execute(QStringLiteral("UPDATE iCat SET LastLevel = 1 WHERE CatCode = ?"), {parent});
    tx.Commit();
    return check;
}

QString CategoryCountLine(Connection& conn) {
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("SELECT iCat.Level, count(*) AS catcount FROM iCat GROUP BY iCat.Level"));
    if (rs.IsEOF()) return QString();
    QString line = QStringLiteral("类别代码中");
    for (int n = 1; !rs.IsEOF(); rs.MoveNext(), ++n)
        line += QLatin1Char(' ') + QString::number(n) + QStringLiteral("级类共 ") +
                rs.Value(QStringLiteral("catcount")).toString() + QStringLiteral("种");
    return line;
}
