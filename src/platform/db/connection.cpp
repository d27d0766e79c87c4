// Connection over the sqlite3 C API: opening existing files only, statements,
// prepared-statement reuse for parameterised SQL, and the savepoint stack.
#include "platform/db/connection.h"

#include "platform/db/jet_functions.h"
#include "platform/db/statement.h"

#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kCacheLimit = 64;
// Up to 1 GiB of the book mapped (address space only; pages load as read).
constexpr const char* kMapPages = "PRAGMA mmap_size=1073741824";

// True when nothing but blanks, semicolons and comments is left.
bool onlyBlanks(const char* tail) {
    while (tail && *tail) {
        if (*tail == ' ' || *tail == '\t' || *tail == '\r' || *tail == '\n' || *tail == ';') {
            ++tail;
        } else if (tail[0] == '-' && tail[1] == '-') {
            while (*tail && *tail != '\n') ++tail;
        } else {
            return false;
        }
    }
    return true;
}

// The statement an error came from, kept with the error for the work log.
void NoteStatement(DbError& e, const QString& sql) {
    if (e.context.isEmpty()) e.context = sql.simplified();
}

} // namespace

struct Connection::Impl {
    sqlite3* db = nullptr;
    QString path;
    int depth = 0;
    QHash<QString, sqlite3_stmt*> cache; // parameterised statements, kept reset

    // A statement in use: finalised afterwards, or reset when it is cached.
    struct Stmt {
        sqlite3_stmt* st = nullptr;
        bool cached = false;
        ~Stmt() {
            if (!st) return;
            if (cached) {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            } else {
                sqlite3_finalize(st);
            }
        }
    };

    void ensureOpen() const {
        if (!db) throw DbError(DbError::kFail, QStringLiteral("Operation is not allowed when the object is closed."));
    }

    // Some errors make the engine roll the whole transaction back.
    void noteFailure() {
        if (depth > 0 && sqlite3_get_autocommit(db)) depth = 0;
    }

    [[noreturn]] void fail(int rc) {
        noteFailure();
        kvdb::ThrowError(db, rc);
    }

    void clearCache() {
        for (sqlite3_stmt* st : std::as_const(cache)) sqlite3_finalize(st);
        cache.clear();
    }

    // Prepares the single statement of sql, binds params and hands it out.
    void prepare(const QString& sql, const QVariantList& params, Stmt* out) {
        ensureOpen();
        const bool reuse = !params.isEmpty();
        if (reuse) {
            if (sqlite3_stmt* st = cache.value(sql)) {
                out->st = st;
                out->cached = true;
                kvdb::BindParams(st, params);
                return;
            }
        }
        const QByteArray text = kvdb::QuoteKeywordFunctions(sql).toUtf8();
        const char* tail = nullptr;
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), reuse ? SQLITE_PREPARE_PERSISTENT : 0,
                                          &st, &tail);
        if (rc != SQLITE_OK) fail(rc);
        if (!st) throw DbError(DbError::kSyntax, QStringLiteral("The SQL text holds no statement."));
        if (!onlyBlanks(tail)) {
            sqlite3_finalize(st);
            throw DbError(DbError::kSyntax, QStringLiteral("Characters found after end of SQL statement."));
        }
        if (reuse) {
            if (cache.size() >= kCacheLimit) clearCache();
            cache.insert(sql, st);
        }
        out->st = st;
        out->cached = reuse;
        kvdb::BindParams(st, params);
    }

    // Steps a statement to its end; returns the rows it changed.
    int run(sqlite3_stmt* st) {
        const sqlite3_int64 before = sqlite3_total_changes64(db);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) fail(rc);
        return sqlite3_total_changes64(db) != before ? sqlite3_changes(db) : 0;
    }

    void exec(const char* sql) {
        ensureOpen();
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }
};

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() { Close(); }

void Connection::Open(const QString& path) {
    const QString target = path.isEmpty() ? d->path : path;
    if (d->db) {
        if (target == d->path) return;
        Close();
    }
    d->path = target;
    const QFileInfo info(target);
    if (target.isEmpty() || !info.exists())
        throw DbError(DbError::kFail, QStringLiteral("Could not find file '%1'.").arg(target));
    if (!info.isFile() || info.size() == 0)
        throw DbError(DbError::kFail, QStringLiteral("'%1' is not a database file.").arg(target));

    // A connection belongs to one thread, so the engine need not lock its calls.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFileInfo(target).absoluteFilePath().toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Opening reads nothing; the first query shows whether the file is a database.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        // Pages are read through a memory map of the file: a report or list
        // that looks rows up all over a large book would otherwise pass every
        // page through the engine's small page cache, one system call each.
        // Writes, the journal and so the book's durability are unchanged.
        if (rc == SQLITE_OK) sqlite3_exec(db, kMapPages, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(DbError::kFail, QStringLiteral("%1: '%2'").arg(text, target));
    }
    kvdb::RegisterJetFunctions(db);
    d->db = db;
    d->depth = 0;
}

void Connection::Close() {
    if (!d->db) return;
    d->clearCache();
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    d->depth = 0;
}

bool Connection::IsOpen() const { return d->db != nullptr; }
QString Connection::Path() const { return d->path; }
sqlite3* Connection::Handle() const { return d->db; }

int Connection::Execute(const QString& sql, const QVariantList& params) try {
    if (!params.isEmpty()) {
        Impl::Stmt st;
        d->prepare(sql, params, &st);
        return d->run(st.st);
    }
    d->ensureOpen();
    const QByteArray text = kvdb::QuoteKeywordFunctions(sql).toUtf8();
    const char* at = text.constData();
    const char* end = at + text.size();
    int changed = 0;
    while (at < end) {
        Impl::Stmt st;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(d->db, at, int(end - at), &st.st, &tail);
        if (rc != SQLITE_OK) d->fail(rc);
        if (!st.st) // blanks or a comment
            break;
        changed = d->run(st.st);
        at = tail;
    }
    return changed;
} catch (DbError& e) {
    NoteStatement(e, sql);
    throw;
}

Recordset Connection::OpenRecordset(const QString& sql, const QVariantList& params) try {
    Impl::Stmt st;
    d->prepare(sql, params, &st);
    try {
        return kvdb::ReadResult(st.st);
    } catch (const DbError&) {
        d->noteFailure();
        throw;
    }
} catch (DbError& e) {
    NoteStatement(e, sql);
    throw;
}

void Connection::StepRows(const QString& sql, const QVariantList& params,
                          const std::function<void(sqlite3_stmt*)>& row) try {
    Impl::Stmt st;
    d->prepare(sql, params, &st);
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) row(st.st);
    if (rc != SQLITE_DONE) d->fail(rc);
} catch (DbError& e) {
    NoteStatement(e, sql);
    throw;
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& params) try {
    Impl::Stmt st;
    d->prepare(sql, params, &st);
    try {
        return kvdb::ReadFirstRow(st.st);
    } catch (const DbError&) {
        d->noteFailure();
        throw;
    }
} catch (DbError& e) {
    NoteStatement(e, sql);
    throw;
}

bool Connection::Exists(const QString& sql, const QVariantList& params) try {
    Impl::Stmt st;
    d->prepare(sql, params, &st);
    const int rc = sqlite3_step(st.st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) d->fail(rc);
    return rc == SQLITE_ROW;
} catch (DbError& e) {
    NoteStatement(e, sql);
    throw;
}

qint64 Connection::LastInsertId() const { return d->db ? sqlite3_last_insert_rowid(d->db) : 0; }

int Connection::BeginTrans() {
    if (d->depth == 0)
        d->exec("BEGIN IMMEDIATE");
    else
        d->exec(QByteArray("SAVEPOINT kv_sp" + QByteArray::number(d->depth + 1)).constData());
    return ++d->depth;
}

void Connection::CommitTrans() {
    d->ensureOpen();
    if (d->depth == 0) throw DbError(DbError::kFail, QStringLiteral("No transaction is active."));
    if (d->depth == 1)
        d->exec("COMMIT");
    else
        d->exec(QByteArray("RELEASE kv_sp" + QByteArray::number(d->depth)).constData());
    --d->depth;
}

void Connection::RollbackTrans() {
    if (!d->db || d->depth == 0) return;
    if (d->depth == 1) {
        d->exec("ROLLBACK");
    } else {
        const QByteArray name = "kv_sp" + QByteArray::number(d->depth);
        d->exec(QByteArray("ROLLBACK TO " + name + "; RELEASE " + name).constData());
    }
    --d->depth;
}

int Connection::TransDepth() const { return d->depth; }

bool Connection::TableExists(const QString& table) {
    return Exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name = ? COLLATE NOCASE"),
                  {table});
}

bool Connection::ColumnExists(const QString& table, const QString& column) {
    return Exists(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {table, column});
}
