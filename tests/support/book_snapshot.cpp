#include "support/book_snapshot.h"

#include "platform/db/connection.h"
#include "support/book_compare.h"

#include <sqlite3.h>

namespace {

const QString kWorkLog = QStringLiteral("cWorkingLog");

// The rows written to the book on a connection, the work log aside, counted
// by temporary triggers of that connection that call a function of the test
// (nothing is written for them, in the book or beside it, so no check of
// who writes and no wait for the book's lock ever meets them). Set up once
// per connection, and again for the tables of a changed schema. A write
// rolled back still counts: the book is then compared.
void CountWrite(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* count = static_cast<sqlite3_int64*>(sqlite3_user_data(context));
    if (argc == 1 && sqlite3_value_int(argv[0]) != 0) ++*count;
    sqlite3_result_int64(context, *count);
}

qint64 Number(sqlite3* db, const char* sql, bool* ok) {
    sqlite3_stmt* st = nullptr;
    qint64 value = 0;
    *ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    if (*ok) value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

QByteArray Quoted(QString name) { return (u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"').toUtf8(); }

// Whether every table of the book has its triggers.
bool WatchWrites(sqlite3* db) {
    if (!db) return false;
    bool ok = false;
    Number(db, "select kv_book_write(0)", &ok);
    if (!ok && sqlite3_create_function_v2(db, "kv_book_write", 1, SQLITE_UTF8, new sqlite3_int64(0), CountWrite,
                                          nullptr, nullptr,
                                          [](void* count) { delete static_cast<sqlite3_int64*>(count); }) != SQLITE_OK)
        return false;
    const QByteArray tables = "from main.sqlite_master where type='table' and name not like 'sqlite^_%' escape '^' "
                              "and name <> 'cWorkingLog' collate nocase";
    const qint64 watched = Number(db,
                                  "select count(*) from temp.sqlite_master where type='trigger' and name like "
                                  "'kv^_book^_write^_%' escape '^'",
                                  &ok);
    if (!ok) return false;
    if (watched == 3 * Number(db, "select count(*) " + tables, &ok) && ok) return true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select name " + tables, -1, &st, nullptr) != SQLITE_OK) return false;
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& table : names)
        for (const char* op : {"insert", "update", "delete"}) {
            const QByteArray sql = "create temp trigger if not exists " +
                                   Quoted(QStringLiteral("kv_book_write_%1_%2").arg(table, QLatin1String(op))) +
                                   " after " + op + " on main." + Quoted(table) + " begin select kv_book_write(1); end";
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        }
    return true;
}

} // namespace

BookSnapshot::BookSnapshot(Connection& conn) : conn_(conn), path_(dir_.filePath(QStringLiteral("snapshot.kv"))) {
    if (WatchWrites(conn_.Handle())) mark_ = Mark();
    // The engine writes the copy itself, whole and as committed.
    conn_.Execute(QStringLiteral("vacuum into ?"), {path_});
}

QString BookSnapshot::Mark() {
    // The rows written on this connection, its schema, and the commits of others.
    sqlite3* db = conn_.Handle();
    if (!db) return QString();
    QStringList parts;
    for (const char* sql : {"select kv_book_write(0)", "pragma main.schema_version", "pragma main.data_version"}) {
        bool ok = false;
        const qint64 n = Number(db, sql, &ok);
        // The connection opened anew: its count is gone.
        if (!ok) return QString();
        parts << QString::number(n);
    }
    return parts.join(u'/');
}

QStringList BookSnapshot::Changes() {
    if (!mark_.isEmpty() && Mark() == mark_) return {};
    BookComparison how;
    how.skipTables = {kWorkLog};
    return BookDifferences(conn_, path_, how, QStringLiteral("现在"), QStringLiteral("之前"));
}
