/*
 * Compares two SQLite books and describes their differences as lines of text. The second file is
 * attached to the first one's connection as twin, so a single statement can read both. The check
 * narrows step by step: tables present on one side only, then column lists, then rows, and a table
 * that fails one step is not taken to the next. The caller's BookComparison says which tables and
 * columns to pass over and how many rows to print.
 */
#include "support/book_compare.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QSet>

namespace {

// Quotes inside the name are doubled, so a"b becomes "a""b" and stays one identifier.
QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The schema name is put into the text because SQL cannot bind an identifier as a parameter.
// SQLite's own tables, whose names begin with sqlite, are left out.
QStringList Tables(Connection& conn, const char* schema) {
    QStringList out;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select name from %1.sqlite_master where type='table' and name "
                                                     "not like 'sqlite%' order by name")
                                          .arg(QLatin1String(schema)));
    for (; !rs.IsEOF(); rs.MoveNext()) out << rs.Value(0).toString();
    return out;
}

// Sorted by position, so the same columns in another order count as a difference.
QStringList Columns(Connection& conn, const char* schema, const QString& table) {
    QStringList out;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select name from pragma_table_info(?, ?) order by cid"),
                                      {table, QLatin1String(schema)});
    for (; !rs.IsEOF(); rs.MoveNext()) out << rs.Value(0).toString();
    return out;
}

bool Skipped(const QStringList& list, const QString& name) { return list.contains(name, Qt::CaseInsensitive); }

// A row as one line: its values joined, NULL shown as such, texts quoted so
// that 1 and '1' read apart.
QString RowText(Recordset& rs, int columns) {
    QStringList cells;
    for (int i = 0; i < columns; ++i) {
        const QVariant v = rs.Value(i);
        if (v.isNull())
            cells << QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QString)
            cells << QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        else
            cells << v.toString();
    }
    return cells.join(u'|');
}

} // namespace

QStringList BookDifferences(Connection& conn, const QString& otherPath, const BookComparison& how, const QString& name,
                            const QString& otherName) {
    QStringList out;
    conn.Execute(QStringLiteral("attach database ? as twin"), {otherPath});
    // Detaches on every way out. It is declared before the recordsets that read twin and so is
    // destroyed after them; SQLite refuses to detach a database still being read.
    struct Detach {
        Connection& c;
        ~Detach() { c.Execute(QStringLiteral("detach database twin")); }
    } detach{conn};

    const QStringList mine = Tables(conn, "main"), theirs = Tables(conn, "twin");
    const QSet<QString> theirSet(theirs.begin(), theirs.end());
    for (const QString& t : theirs)
        if (!mine.contains(t) && !Skipped(how.skipTables, t)) out << QStringLiteral("表 %1 只在%2").arg(t, otherName);
    for (const QString& table : mine) {
        if (Skipped(how.skipTables, table)) continue;
        if (!theirSet.contains(table)) {
            out << QStringLiteral("表 %1 只在%2").arg(table, name);
            continue;
        }
        QStringList cols = Columns(conn, "main", table);
        const QStringList otherCols = Columns(conn, "twin", table);
        if (cols != otherCols) {
            out << QStringLiteral("表 %1 的列不同：%2 与 %3").arg(table, cols.join(u','), otherCols.join(u','));
            continue;
        }
        QStringList kept;
        // An entry in skipColumns may be a bare column name, which holds for every table, or
        // Table.Column for one table only.
        for (const QString& c : cols)
            if (!Skipped(how.skipColumns, c) && !Skipped(how.skipColumns, table + QLatin1Char('.') + c))
                kept << Quoted(c);
        // With no column left the select below would not be valid SQL.
        if (kept.isEmpty()) continue;
        const QString list = kept.join(u',');
        // Each distinct row with how often it stands: a row written twice on
        // one side and once on the other is a difference.
        const QString counted = QStringLiteral("select %1,count(*) from %2.%3 group by %1");
        // EXCEPT looks one way only, hence two passes. A row standing twice in main and once in
        // twin is reported from both sides, with counts 2 and 1.
        for (int side = 0; side < 2; ++side) {
            const char* a = side == 0 ? "main" : "twin";
            const char* b = side == 0 ? "twin" : "main";
            const QString sql = QStringLiteral("%1 except %2")
                                    .arg(counted.arg(list, QLatin1String(a), Quoted(table)),
                                         counted.arg(list, QLatin1String(b), Quoted(table)));
            Recordset rs = conn.OpenRecordset(sql);
            // Counts all differing rows, printed or not: with rowsShown 3 and 5 rows found, the
            // closing line speaks of 2 more.
            int n = 0;
            for (; !rs.IsEOF(); rs.MoveNext(), ++n)
                if (n < how.rowsShown)
                    out << QStringLiteral("%1 只在%2：%3（%4 行）")
                               .arg(table, side == 0 ? name : otherName, RowText(rs, int(kept.size())))
                               .arg(rs.Value(int(kept.size())).toInt());
            if (n > how.rowsShown)
                out << QStringLiteral("%1 只在%2的还有 %3 种行")
                           .arg(table, side == 0 ? name : otherName)
                           .arg(n - how.rowsShown);
        }
    }
    return out;
}
