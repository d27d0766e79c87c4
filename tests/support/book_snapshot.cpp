#include "support/book_snapshot.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "support/book_compare.h"

namespace {

const QString kWorkLog = QStringLiteral("cWorkingLog");

QString Quoted(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The rows written to the book on a connection, the work log aside, counted
// by temporary triggers of that connection (nothing of them is stored in the
// book). Set up once per connection, and again for the tables of a changed
// schema. A write rolled back takes its count back with it.
void WatchWrites(Connection& conn) {
    conn.Execute(QStringLiteral("create temp table if not exists kv_book_writes(written integer, schema integer)"));
    const QVariant schema = conn.Scalar(QStringLiteral("pragma main.schema_version"));
    const QVariant watched = conn.Scalar(QStringLiteral("select schema from temp.kv_book_writes"));
    if (watched.isValid() && watched == schema) return;
    Recordset rs = conn.OpenRecordset(QStringLiteral(
        "select name from main.sqlite_master where type='table' and name not like 'sqlite^_%' escape '^'"));
    QStringList tables;
    for (; !rs.IsEOF(); rs.MoveNext())
        if (const QString name = rs.Value(0).toString(); name.compare(kWorkLog, Qt::CaseInsensitive) != 0)
            tables << name;
    for (const QString& table : tables)
        for (const char* op : {"insert", "update", "delete"})
            conn.Execute(QStringLiteral("create temp trigger if not exists %1 after %2 on main.%3 begin "
                                        "update kv_book_writes set written=written+1; end")
                             .arg(Quoted(QStringLiteral("kv_book_writes_%1_%2").arg(table, QLatin1String(op))),
                                  QLatin1String(op), Quoted(table)));
    if (!watched.isValid())
        conn.Execute(QStringLiteral("insert into temp.kv_book_writes values(0,?)"), {schema});
    else
        conn.Execute(QStringLiteral("update temp.kv_book_writes set schema=?"), {schema});
}

} // namespace

BookSnapshot::BookSnapshot(Connection& conn) : conn_(conn), path_(dir_.filePath(QStringLiteral("snapshot.kv"))) {
    WatchWrites(conn_);
    mark_ = Mark();
    // The engine writes the copy itself, whole and as committed.
    conn_.Execute(QStringLiteral("vacuum into ?"), {path_});
}

QString BookSnapshot::Mark() {
    // The rows written on this connection, the schema, and the commits of others.
    try {
        return conn_.Scalar(QStringLiteral("select written||'/'||schema from temp.kv_book_writes")).toString() + u'/' +
               conn_.Scalar(QStringLiteral("pragma main.schema_version")).toString() + u'/' +
               conn_.Scalar(QStringLiteral("pragma main.data_version")).toString();
    } catch (const DbError&) {
        // The connection opened anew: its count is gone.
        return QString();
    }
}

QStringList BookSnapshot::Changes() {
    if (!mark_.isEmpty() && Mark() == mark_) return {};
    BookComparison how;
    how.skipTables = {kWorkLog};
    return BookDifferences(conn_, path_, how, QStringLiteral("现在"), QStringLiteral("之前"));
}
