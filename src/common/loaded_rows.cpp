#include "common/loaded_rows.h"

#include "common/messages.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QCryptographicHash>

#include <cstring>
#include <sqlite3.h>

namespace {

// The fingerprint of the rows as the engine stores them: each value with its
// kind, so 1 and '1' or NULL and '' differ; every row and every read closed
// by a mark, so values never run into their neighbours. found receives
// whether the first read found a row.
QByteArray Fingerprint(Connection& conn, const QVector<RowsRead>& reads, bool* found) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    *found = false;
    bool first = true;
    for (const RowsRead& read : reads) {
        int rows = 0;
        conn.StepRows(read.sql, read.params, [&](sqlite3_stmt* st) {
            ++rows;
            const int cols = sqlite3_column_count(st);
            for (int c = 0; c < cols; ++c) {
                const int type = sqlite3_column_type(st, c);
                const char kind = char('0' + type);
                hash.addData(QByteArrayView(&kind, 1));
                if (type == SQLITE_INTEGER) {
                    const qint64 v = sqlite3_column_int64(st, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
                } else if (type == SQLITE_FLOAT) {
                    const double v = sqlite3_column_double(st, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
                } else if (type != SQLITE_NULL) {
                    const char* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
                    const qint32 size = sqlite3_column_bytes(st, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
                    if (size > 0) hash.addData(QByteArrayView(bytes, size));
                }
            }
            hash.addData(QByteArrayView("\x1e", 1));
        });
        if (first) *found = rows > 0;
        first = false;
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&rows), sizeof rows));
    }
    return hash.result();
}

} // namespace

void LoadedRows::Take(Connection& conn, QVector<RowsRead> reads) {
    reads_ = std::move(reads);
    Retake(conn);
}

void LoadedRows::Retake(Connection& conn) {
    if (reads_.isEmpty()) return;
    stamp_ = Fingerprint(conn, reads_, &found_);
}

void LoadedRows::Forget() {
    reads_.clear();
    stamp_.clear();
    found_ = false;
}

LoadedRows::State LoadedRows::Compare(Connection& conn) const {
    if (reads_.isEmpty()) return State::Unchanged;
    bool found = false;
    const QByteArray now = Fingerprint(conn, reads_, &found);
    if (found_ && !found) return State::Gone;
    return now == stamp_ ? State::Unchanged : State::Changed;
}

QString LoadedRows::Refusal(Connection& conn) const {
    switch (Compare(conn)) {
        case State::Unchanged: return QString();
        case State::Changed: return msg::ChangedByOther();
        case State::Gone: return msg::DeletedByOther();
    }
    return QString();
}

QString SaveLoadedRows(Connection& conn, LoadedRows& loaded, const std::function<bool()>& save) {
    if (!loaded.IsTaken()) {
        // A new record: nothing stored to compare, the procedure's own
        // transaction is the save's.
        save();
        return QString();
    }
    Transaction tx(conn);
    const QString refusal = loaded.Refusal(conn);
    if (!refusal.isEmpty()) return refusal;
    if (!save()) return QString();
    // The stamp the window keeps is read before the commit, inside the
    // save's own lock: another copy's later change is never taken for ours.
    LoadedRows moved = loaded;
    moved.Retake(conn);
    tx.Commit();
    loaded = std::move(moved);
    return QString();
}

QString SaveLoadedText(Connection& conn, LoadedRows& loaded, const std::function<QString()>& save) {
    QString answer;
    const QString stale = SaveLoadedRows(conn, loaded, [&] {
        answer = save();
        return answer.isEmpty();
    });
    return stale.isEmpty() ? answer : stale;
}
