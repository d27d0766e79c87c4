// Every table the program's SQL texts name exists in the shipped databases,
// and every column named in an insert list or an update's SET exists in its
// table. Reads the sources, so a typo in a table or column name fails here
// rather than in a user's window.
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Table name (lower case) -> its column names (lower case).
using Schema = QHash<QString, QSet<QString>>;

// Table and column names are lower-cased as they are stored, so lookups ignore case as SQLite
// does. If the database cannot be opened the result is empty, and namesExist turns that into a
// failure of its own.
Schema readSchema(const QString& path) {
    Schema schema;
    sqlite3* db = nullptr;
    // Read-only also means that a missing file fails to open instead of being created as an empty
    // database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return schema;
    sqlite3_stmt* st = nullptr;
    // Views count as tables here, because a query can name either after "from".
    sqlite3_prepare_v2(db, "select name from sqlite_master where type in ('table','view')", -1, &st, nullptr);
    QStringList tables;
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& t : tables) {
        sqlite3_stmt* info = nullptr;
        const QByteArray sql = "select name from pragma_table_info('" + t.toUtf8() + "')";
        sqlite3_prepare_v2(db, sql.constData(), -1, &info, nullptr);
        // Indexing creates the entry even if no column row follows, so the table itself still
        // counts as existing.
        QSet<QString>& cols = schema[t.toLower()];
        while (sqlite3_step(info) == SQLITE_ROW)
            cols.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0))).toLower());
        sqlite3_finalize(info);
    }
    sqlite3_close(db);
    return schema;
}

// The string literals of a C++ source that look like SQL.
QStringList sqlLiterals(const QString& source) {
    // A backslash takes the character after it along, so an escaped quote does not end the
    // literal. The captured text keeps its escapes as written in the source.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    static const QRegularExpression sqlWord(QStringLiteral(R"(\b(select|insert|update|delete)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    // Adjacent literals are one text in C++: join them first.
    QString joined = source;
    // For example, "select a " at the end of one line and "from b" on the next become "select a
    // from b". Left apart, a keyword and the name it governs could fall into different texts and
    // go unchecked.
    joined.replace(QRegularExpression(QStringLiteral("\"\\s*\\n\\s*\"")), QString());
    for (auto it = literal.globalMatch(joined); it.hasNext();) {
        const QString text = it.next().captured(1);
        if (sqlWord.match(text).hasMatch()) out << text;
    }
    return out;
}

bool isName(const QString& s) {
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    return name.match(s).hasMatch();
}

} // namespace

class TestSqlNames : public QObject {
    Q_OBJECT
private slots:
    // Mismatches are collected over the whole scan and reported together at the end, so one run
    // lists them all.
    void namesExist() {
        Schema schema = readSchema(QStringLiteral(KV_BIN_DIR "/Data.dat"));
        const Schema system = readSchema(QStringLiteral(KV_BIN_DIR "/system.dat"));
        QVERIFY2(!schema.isEmpty() && !system.isEmpty(), "the shipped databases are missing");
        // A table of both databases (gSystem) offers the columns of either.
        for (auto it = system.begin(); it != system.end(); ++it) schema[it.key()].unite(it.value());
        // Tables the program makes itself (year archives) and the engine's own
        // table functions.
        static const QRegularExpression made(QStringLiteral("^(\\d{4}_|sqlite_|pragma_|json_each$|json_tree$)"),
                                             QRegularExpression::CaseInsensitiveOption);

        // Takes the one name after each keyword, with or without brackets. A subquery, as in "from
        // (select", gives no match, and in "from a, b" only a is looked up.
        static const QRegularExpression tableRef(
            QStringLiteral(R"(\b(?:from|into|update|join)\s+\[?([A-Za-z_][A-Za-z0-9_]*)\]?)"),
            QRegularExpression::CaseInsensitiveOption);
        // In "with a as (select 1), b(x) as (select 2)" this finds a and b.
        static const QRegularExpression withName(
            QStringLiteral(
                R"((?:\bwith|,)\s+([A-Za-z_][A-Za-z0-9_]*)\s*(?:\([^)]*\))?\s+as\s+(?:(?:not\s+)?materialized\s+)?\()"),
            QRegularExpression::CaseInsensitiveOption);
        // Needs the parenthesis right after the table name, so an insert without a column list is
        // left to the table check alone.
        static const QRegularExpression insertCols(
            QStringLiteral(R"(\binsert\s+into\s+\[?([A-Za-z_][A-Za-z0-9_]*)\]?\s*\(([^)]*)\))"),
            QRegularExpression::CaseInsensitiveOption);
        // The assignments run to the first "where" or the end of the text: "update t set A=1,B=2
        // where C=3" gives "A=1,B=2", and C is not checked.
        static const QRegularExpression updateSet(
            QStringLiteral(R"(\bupdate\s+\[?([A-Za-z_][A-Za-z0-9_]*)\]?\s+set\s+(.*?)(?:\bwhere\b|$))"),
            QRegularExpression::CaseInsensitiveOption);
        // Only a name at the start or after a comma and followed by "=" is a target: "A=B+1,C=2"
        // gives A and C, not B.
        static const QRegularExpression setCol(
            QStringLiteral("(?:^|,)\\s*\\[?\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\]?\\s*="));

        QStringList problems;
        int checked = 0;
        QDirIterator files(QStringLiteral(KV_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QStringLiteral("/platform/"))) continue; // the engine layer names no book tables
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString rel = QDir(QStringLiteral(KV_SOURCE_DIR)).relativeFilePath(path);
            for (const QString& sql : sqlLiterals(QString::fromUtf8(f.readAll()))) {
                // The names a WITH clause gives its own tables.
                QSet<QString> named;
                // Collected before the table pass, since these names exist only within this one
                // text and are in neither database.
                for (auto m = withName.globalMatch(sql); m.hasNext();) named.insert(m.next().captured(1).toLower());
                for (auto m = tableRef.globalMatch(sql); m.hasNext();) {
                    const QString table = m.next().captured(1);
                    if (made.match(table).hasMatch() || !isName(table) || named.contains(table.toLower())) continue;
                    // An upsert's "do update set" makes tableRef capture "set", which is a keyword
                    // and not a table.
                    if (QStringList{QStringLiteral("select"), QStringLiteral("set"), QStringLiteral("values")}.contains(
                            table, Qt::CaseInsensitive))
                        continue;
                    ++checked;
                    if (!schema.contains(table.toLower()))
                        problems << QStringLiteral("%1: no table %2 in \"%3\"").arg(rel, table, sql);
                }
                // The contains test must come before the indexing below, which would add an empty
                // entry for an unknown table and let later texts find it as existing.
                if (auto m = insertCols.match(sql); m.hasMatch() && schema.contains(m.captured(1).toLower())) {
                    const QSet<QString>& cols = schema[m.captured(1).toLower()];
                    for (QString c : m.captured(2).split(QLatin1Char(','))) {
                        c = c.trimmed().remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
                        // Pieces that are not plain names, such as an empty one or a "%1"
                        // placeholder, cannot be looked up.
                        if (!isName(c)) continue;
                        ++checked;
                        if (!cols.contains(c.toLower()))
                            problems << QStringLiteral("%1: no column %2.%3").arg(rel, m.captured(1), c);
                    }
                }
                if (auto m = updateSet.match(sql); m.hasMatch() && schema.contains(m.captured(1).toLower())) {
                    const QSet<QString>& cols = schema[m.captured(1).toLower()];
                    for (auto s = setCol.globalMatch(m.captured(2)); s.hasNext();) {
                        const QString c = s.next().captured(1);
                        ++checked;
                        if (!cols.contains(c.toLower()))
                            problems << QStringLiteral("%1: no column %2.%3").arg(rel, m.captured(1), c);
                    }
                }
            }
        }
        // Without this, a scan that found no files would pass with an empty problem list.
        QVERIFY2(checked > 0, "no SQL text was found in the sources");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestSqlNames)
#include "test_sql_names.moc"
