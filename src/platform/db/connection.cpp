// Connection over the sqlite3 C API: opening existing files only, statements,
// prepared-statement reuse (for parameterised texts and for texts of one
// shape), and the savepoint stack.
#include "platform/db/connection.h"

#include "platform/db/book_wait.h"
#include "platform/db/engine_error.h"
#include "platform/db/jet_functions.h"
#include "platform/db/sql_shape.h"
#include "platform/db/statement.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

namespace {

// How long a statement waits for a lock another connection holds on the
// book before it gives up as a locked book.
constexpr int kBusyTimeoutMs = 5000;
// Statements kept prepared: the shapes a document's save runs, and then some.
constexpr int kCacheLimit = 400;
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

// VACUUM and the pragmas that set the file up are refused inside a
// transaction, and change no rows: they never get one of their own.
bool NeverInTransaction(sqlite3_stmt* st) {
    const char* text = sqlite3_sql(st);
    while (text && (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')) ++text;
    return text && (sqlite3_strnicmp(text, "VACUUM", 6) == 0 || sqlite3_strnicmp(text, "PRAGMA", 6) == 0);
}

// Change stamps come from one clock for every connection of the process, so a
// stamp names one connection's state: a reader's kept stamp can never match
// another connection's, nor this one's after it was opened again.
std::atomic<quint64> gChangeClock{0};

quint64 NextStamp() { return ++gChangeClock; }

// Table names compare as the engine compares them, without regard to case.
// The key is made in the caller's buffer: a row change must not cost an
// allocation.
const std::string& TableKey(const char* name, std::string& key) {
    key.assign(name ? name : "");
    for (char& ch : key)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return key;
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

    // Waiting for another connection's lock: how long at the most, since
    // when the current wait has lasted, the calls of this layer under way,
    // and whether a wait of theirs is shown. A wait is shown only inside a
    // call of this layer, which ends its showing as it returns; a caller
    // stepping on Handle() waits unseen.
    int busyTimeoutMs = kBusyTimeoutMs;
    std::chrono::steady_clock::time_point busySince;
    int calls = 0;
    bool waitShown = false;

    void endWait() {
        if (!waitShown) return;
        waitShown = false;
        kvdb::EndShownWait();
    }

    // The engine's busy handler: waits as its own default handler does, in
    // steps that grow to a tenth of a second, until the lock is free or the
    // time is up; a wait that lasts past a moment is shown.
    static int onBusy(void* self, int count) {
        auto* d = static_cast<Impl*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (count == 0) d->busySince = now;
        const qint64 waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - d->busySince).count();
        if (waited >= d->busyTimeoutMs) return 0;
        if (waited >= kvdb::kWaitMomentMs && d->calls > 0 && !d->waitShown) {
            d->waitShown = true;
            kvdb::BeginShownWait();
        }
        static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        const int step = kSteps[std::min<size_t>(size_t(count), std::size(kSteps) - 1)];
        sqlite3_sleep(int(std::min<qint64>(step, d->busyTimeoutMs - waited)));
        return 1;
    }

    // One call of this layer: a wait shown inside it ends with it.
    struct Call {
        Impl* d;
        explicit Call(Impl* impl) : d(impl) { ++d->calls; }
        ~Call() {
            --d->calls;
            d->endWait();
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    };

    // What a statement does besides the row changes the engine reports one by
    // one: the tables it deletes from (an unconditional DELETE empties a table
    // without visiting its rows) and whether it may change every table (a
    // rollback, a schema change).
    struct Touches {
        std::vector<std::string> deletes;
        bool all = false;
    };

    // The change stamps: per table the clock at its latest change, and the
    // clock at the latest change that may have touched every table.
    std::unordered_map<std::string, quint64> tableStamps;
    quint64 allStamp = 0;
    // The table of the latest row change, so a run of changes to one table
    // finds its stamp without a look-up.
    std::string hookTable;
    quint64* hookStamp = nullptr;
    std::string keyBuffer; // for TableKey
    // Another connection's commits: the file's data version as last seen, and
    // whether it was seen inside the current transaction (no one else can
    // commit while this connection holds its write transaction).
    qint64 dataVersion = -1;
    bool versionSeen = false;
    sqlite3_stmt* versionStmt = nullptr;
    // The write check, whether the outermost transaction is put to it, and
    // the connection's count of changed rows when that transaction began.
    std::function<void(Connection&)> writeCheck;
    bool checkThis = false;
    sqlite3_int64 changesAtBegin = 0;
    // The gate before writes, and whether the outermost transaction passed it.
    std::function<void()> writeGate;
    bool gatePassed = false;
    // Whether a statement that writes ran in the outermost transaction (one
    // of this layer's, or one prepared past it that writes).
    bool wrote = false;
    // The transaction statements, kept prepared: every save and every voucher
    // opens and closes a savepoint, and parsing them anew each time costs
    // more than running them. Per nesting level (from 2) its SAVEPOINT,
    // RELEASE and ROLLBACK TO.
    struct Level {
        sqlite3_stmt* open = nullptr;
        sqlite3_stmt* release = nullptr;
        sqlite3_stmt* undo = nullptr;
    };
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* rollbackStmt = nullptr;
    std::vector<Level> levels;
    // Set while this layer prepares a statement: where the authorizer notes
    // what the statement touches, to be applied each time it runs.
    Touches* preparing = nullptr;

    // Prepared statements kept for reuse, keyed by their text (the caller's,
    // or a shape's), the most recently used first. A statement in use is
    // never handed out twice: a reader that runs the same text again while
    // stepping gets one of its own.
    struct Cached {
        QByteArray key;
        sqlite3_stmt* st = nullptr;
        bool busy = false;
        bool dropped = false; // the connection closed while it was in use
        std::list<Cached*>::iterator place;
        Touches touches;
        kvdb::ResultColumns columns; // its result's, once read
    };
    std::list<Cached*> recent;
    QHash<QByteArray, Cached*> cache;
    kvdb::SqlShape shape; // the last text's, reused
    QByteArray text;      // the last text's UTF-8, its room reused

    // Statements with parameters are mostly texts the program writes as
    // literals, which never change and stay where they are: their kept
    // statement is found by where the text lies, without encoding and
    // hashing the text at every run. The text is compared all the same, as
    // a text made over a buffer of the caller's lies where it may change.
    struct Literal {
        QString text; // a copy of its own
        Cached* cached = nullptr;
    };
    std::unordered_map<const QChar*, Literal> literals;

    // A statement in use: finalised afterwards, or reset when it is cached.
    struct Stmt {
        sqlite3_stmt* st = nullptr;
        Cached* cached = nullptr;
        Stmt() = default;
        Stmt(const Stmt&) = delete;
        Stmt& operator=(const Stmt&) = delete;
        ~Stmt() {
            if (!cached) {
                if (st) sqlite3_finalize(st);
                return;
            }
            if (cached->dropped) {
                sqlite3_finalize(st);
                delete cached;
                return;
            }
            // Its values stay bound (the engine keeps their room for the
            // next run, which binds every one of them again).
            sqlite3_reset(st);
            cached->busy = false;
        }
    };

    void ensureOpen() const {
        if (!db) throw DbError(DbError::kFail, QStringLiteral("Operation is not allowed when the object is closed."));
    }

    // Some errors make the engine roll the whole transaction back; what a
    // reader kept from inside it may be gone.
    void noteFailure() {
        if (depth > 0 && sqlite3_get_autocommit(db)) depth = 0;
        changedAll();
    }

    [[noreturn]] void fail(int rc) {
        noteFailure();
        kvdb::ThrowError(db, rc);
    }

    // The kept statement in slot, prepared at its first use: the verb, and
    // for a savepoint statement (at > 0) the level's savepoint name.
    sqlite3_stmt* kept(sqlite3_stmt*& slot, const char* verb, int at = 0) {
        if (!slot) {
            QByteArray sql(verb);
            if (at > 0) sql += " kv_sp" + QByteArray::number(at);
            // What a rollback touches is applied at each run (see undo), not
            // once here.
            Touches ignored;
            const int rc =
                prepareNoting(sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &slot, nullptr, &ignored);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(slot);
                slot = nullptr;
                fail(rc);
            }
        }
        return slot;
    }

    Level& level(int at) {
        if (int(levels.size()) <= at) levels.resize(at + 1);
        return levels[at];
    }

    // Runs a kept transaction statement; it is reset whether it succeeds or
    // fails, so it never holds the engine's state past its run.
    void runKept(sqlite3_stmt* st) {
        struct Reset {
            sqlite3_stmt* st;
            ~Reset() { sqlite3_reset(st); }
        } reset{st};
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) fail(rc);
    }

    // A rollback may change any table: readers' kept results are stale.
    void undo(sqlite3_stmt* st) {
        changedAll();
        runKept(st);
    }

    void finalizeTransactionStatements() {
        for (Level& l : levels) {
            sqlite3_finalize(l.open);
            sqlite3_finalize(l.release);
            sqlite3_finalize(l.undo);
        }
        levels.clear();
        for (sqlite3_stmt** st : {&beginStmt, &commitStmt, &rollbackStmt}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
    }

    void clearCache() {
        for (Cached* c : std::as_const(recent)) {
            if (c->busy) {
                c->dropped = true; // its Stmt finalises it
                continue;
            }
            sqlite3_finalize(c->st);
            delete c;
        }
        recent.clear();
        cache.clear();
        literals.clear();
    }

    // Hands out a kept statement, marked in use.
    void hand(Cached* c, Stmt* out) {
        recent.splice(recent.begin(), recent, c->place);
        c->busy = true;
        out->st = c->st;
        out->cached = c;
        apply(c->touches);
    }

    // Hands out the kept statement of key; false when there is none free.
    bool take(const QByteArray& key, Stmt* out) {
        const auto it = cache.constFind(key);
        if (it == cache.cend() || it.value()->busy) return false;
        hand(it.value(), out);
        return true;
    }

    // Keeps st under key (unless a statement in use holds it), dropping the
    // least recently used statement when the cache is full.
    Cached* keep(const QByteArray& key, sqlite3_stmt* st, Touches touches) {
        if (cache.contains(key)) return nullptr;
        if (cache.size() >= kCacheLimit) {
            for (auto it = recent.end(); it != recent.begin();) {
                Cached* old = *--it;
                if (old->busy) continue;
                literals.clear(); // may name it
                cache.remove(old->key);
                sqlite3_finalize(old->st);
                recent.erase(it);
                delete old;
                break;
            }
        }
        auto* c = new Cached{key, st, true, false, {}, std::move(touches), {}};
        recent.push_front(c);
        c->place = recent.begin();
        cache.insert(key, c);
        return c;
    }

    // Prepares the one statement of text; null when more follow it (only
    // when several are allowed) or when the text holds none.
    sqlite3_stmt* compile(const QByteArray& text, unsigned flags, bool several, Touches* touches) {
        const char* tail = nullptr;
        sqlite3_stmt* st = nullptr;
        const int rc = prepareNoting(text.constData(), int(text.size()), flags, &st, &tail, touches);
        if (rc != SQLITE_OK) fail(rc);
        if (!st) {
            if (several) return nullptr;
            throw DbError(DbError::kSyntax, QStringLiteral("The SQL text holds no statement."));
        }
        if (!onlyBlanks(tail)) {
            sqlite3_finalize(st);
            if (several) return nullptr;
            throw DbError(DbError::kSyntax, QStringLiteral("Characters found after end of SQL statement."));
        }
        return st;
    }

    // Prepares with the authorizer noting into touches what the statement
    // does beyond the row changes the update hook reports.
    int prepareNoting(const char* text, int size, unsigned flags, sqlite3_stmt** st, const char** tail,
                      Touches* touches) {
        preparing = touches;
        const int rc = sqlite3_prepare_v3(db, text, size, flags, st, tail);
        preparing = nullptr;
        return rc;
    }

    // Stamps: the clock at a change.
    void changedAll() {
        allStamp = NextStamp();
        // Stamps of single tables below allStamp no longer matter.
        tableStamps.clear();
        hookStamp = nullptr;
        hookTable.clear();
    }

    void changed(const char* table) {
        if (!hookStamp || hookTable != table) {
            hookStamp = &tableStamps[TableKey(table, keyBuffer)];
            hookTable = table;
        }
        *hookStamp = NextStamp();
    }

    void apply(const Touches& touches) {
        if (touches.all) {
            changedAll();
            return;
        }
        for (const std::string& key : touches.deletes) tableStamps[key] = NextStamp();
    }

    static void onRowChange(void* self, int, const char*, const char* table, sqlite3_int64) {
        static_cast<Impl*>(self)->changed(table);
    }

    static int onPrepare(void* self, int action, const char* what, const char*, const char*, const char*) {
        auto* d = static_cast<Impl*>(self);
        Touches noted;
        Touches* into = d->preparing ? d->preparing : &noted;
        switch (action) {
            case SQLITE_DELETE:
                // The schema's own table changes only with a schema change.
                if (what && std::strncmp(what, "sqlite_", 7) != 0)
                    into->deletes.push_back(TableKey(what, d->keyBuffer));
                break;
            case SQLITE_TRANSACTION:
            case SQLITE_SAVEPOINT:
                if (what && sqlite3_stricmp(what, "ROLLBACK") == 0) into->all = true;
                break;
            case SQLITE_CREATE_TABLE:
            case SQLITE_CREATE_TEMP_TABLE:
            case SQLITE_CREATE_VIEW:
            case SQLITE_CREATE_TEMP_VIEW:
            case SQLITE_CREATE_TRIGGER:
            case SQLITE_CREATE_TEMP_TRIGGER:
            case SQLITE_DROP_TABLE:
            case SQLITE_DROP_TEMP_TABLE:
            case SQLITE_DROP_VIEW:
            case SQLITE_DROP_TEMP_VIEW:
            case SQLITE_DROP_TRIGGER:
            case SQLITE_DROP_TEMP_TRIGGER:
            case SQLITE_ALTER_TABLE:
            case SQLITE_ATTACH:
            case SQLITE_DETACH: into->all = true; break;
            default: break;
        }
        // A statement prepared outside this layer (sqlite3_exec, a caller of
        // Handle()) is taken to run as it is prepared.
        if (!d->preparing) {
            d->apply(noted);
            if (d->depth > 0 && action != SQLITE_READ && action != SQLITE_SELECT && action != SQLITE_FUNCTION &&
                action != SQLITE_RECURSIVE && action != SQLITE_TRANSACTION && action != SQLITE_SAVEPOINT)
                d->wrote = true;
        }
        return SQLITE_OK;
    }

    // Compares the file's data version with the one last seen: another
    // connection's commit may have changed any table. Inside a transaction of
    // this connection it is read once, as nothing else can commit meanwhile.
    void seeOtherCommits() {
        const bool inTransaction = depth > 0 && !sqlite3_get_autocommit(db);
        if (inTransaction && versionSeen) return;
        qint64 version = -1;
        if (!versionStmt)
            sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &versionStmt, nullptr);
        if (versionStmt) {
            if (sqlite3_step(versionStmt) == SQLITE_ROW) version = sqlite3_column_int64(versionStmt, 0);
            sqlite3_reset(versionStmt);
        }
        if (version < 0 || version != dataVersion) changedAll();
        dataVersion = version;
        versionSeen = inTransaction;
    }

    quint64 stampOf(const char* const* tables, int count) {
        if (!db) return 0;
        seeOtherCommits();
        quint64 stamp = allStamp;
        for (int i = 0; i < count; ++i) {
            const auto it = tableStamps.find(TableKey(tables[i], keyBuffer));
            if (it != tableStamps.end()) stamp = std::max(stamp, it->second);
        }
        return stamp;
    }

    static QByteArray engineText(const QByteArray& utf8) {
        const QString quoted = kvdb::QuoteKeywordFunctions(QString::fromUtf8(utf8));
        return quoted.toUtf8();
    }

    void bindShape(sqlite3_stmt* st) {
        const char* texts = shape.texts.constData();
        int at = 0;
        for (const kvdb::SqlShape::Value& v : shape.values) {
            ++at;
            const int rc = v.kind == kvdb::SqlShape::Integer
                               ? sqlite3_bind_int64(st, at, v.integer)
                               : sqlite3_bind_text(st, at, v.size ? texts + v.at : "", v.size, SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) fail(rc);
        }
    }

    // Prepares the single statement of sql, binds its values and hands it
    // out. With several allowed (Execute), returns false for a text of
    // several statements, which the caller runs one by one.
    bool prepare(const QString& sql, const QVariantList& params, Stmt* out, bool several = false) {
        ensureOpen();
        Touches touches;
        if (!params.isEmpty()) {
            const bool literal = !sql.data_ptr().isMutable();
            if (literal) {
                const auto it = literals.find(sql.constData());
                if (it != literals.end() && !it->second.cached->busy && it->second.text == sql) {
                    hand(it->second.cached, out);
                    kvdb::BindParams(out->st, params);
                    return true;
                }
            }
            kvdb::Utf8Into(sql, text);
            if (!take(text, out)) {
                sqlite3_stmt* st = compile(engineText(text), SQLITE_PREPARE_PERSISTENT, false, &touches);
                out->st = st;
                apply(touches);
                out->cached = keep(text, st, std::move(touches));
            }
            if (literal && out->cached)
                literals.insert_or_assign(sql.constData(), Literal{QString(sql.constData(), sql.size()), out->cached});
            kvdb::BindParams(out->st, params);
            return true;
        }
        kvdb::Utf8Into(sql, text);
        if (shape.Read(text)) {
            if (take(shape.key, out)) {
                bindShape(out->st);
                return true;
            }
            // A shape the engine refuses (a literal where no placeholder may
            // stand) runs as its own text below, with the text's own message.
            sqlite3_stmt* st = nullptr;
            if (prepareNoting(engineText(shape.key).constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr,
                              &touches) == SQLITE_OK &&
                st && sqlite3_bind_parameter_count(st) == int(shape.values.size())) {
                out->st = st;
                apply(touches);
                out->cached = keep(shape.key, st, std::move(touches));
                bindShape(st);
                return true;
            }
            sqlite3_finalize(st);
            touches = Touches();
        }
        out->st = compile(engineText(text), 0, several, &touches);
        if (!out->st) return false;
        apply(touches);
        // Execute runs a text's placeholders unbound (as Null), as it always has.
        if (!several) kvdb::BindParams(out->st, params);
        return true;
    }

    // Steps a statement to its end; returns the rows it changed.
    int run(sqlite3_stmt* st) {
        const sqlite3_int64 before = sqlite3_total_changes64(db);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) fail(rc);
        return sqlite3_total_changes64(db) != before ? sqlite3_changes(db) : 0;
    }
};

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() { Close(); }

void Connection::Open(const QString& path) {
    const Impl::Call call(d.get());
    const QString target = path.isEmpty() ? d->path : path;
    if (d->db) {
        if (target == d->path) return;
        Close();
    }
    d->path = target;
    const QFileInfo info(target);
    if (target.isEmpty() || !info.exists()) throw DbError(DbError::kFail, QStringLiteral("找不到文件“%1”").arg(target));
    if (!info.isFile() || info.size() == 0)
        throw DbError(DbError::kFail, QStringLiteral("“%1”不是账套文件").arg(target));

    // A connection belongs to one thread, so the engine need not lock its calls.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFileInfo(target).absoluteFilePath().toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_handler(db, &Impl::onBusy, d.get());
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
        DbError e(DbError::kFail, QStringLiteral("%1: '%2'").arg(EngineErrorText(rc, text), target));
        if (IsBookCondition(rc)) e.cause = DbError::Cause::Book;
        e.engineCode = rc;
        throw e;
    }
    kvdb::RegisterJetFunctions(db);
    d->db = db;
    d->depth = 0;
    // Every row change, and what the engine does without reporting rows,
    // moves the change stamps readers of reference data keep.
    sqlite3_update_hook(db, &Impl::onRowChange, d.get());
    sqlite3_set_authorizer(db, &Impl::onPrepare, d.get());
    d->dataVersion = -1;
    d->versionSeen = false;
    d->changedAll();
}

void Connection::Close() {
    if (!d->db) return;
    d->clearCache();
    d->finalizeTransactionStatements();
    if (d->versionStmt) sqlite3_finalize(d->versionStmt);
    d->versionStmt = nullptr;
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    d->depth = 0;
}

bool Connection::IsOpen() const { return d->db != nullptr; }
QString Connection::Path() const { return d->path; }
sqlite3* Connection::Handle() const { return d->db; }

int Connection::Execute(const QString& sql, const QVariantList& params) try {
    const Impl::Call call(d.get());
    {
        Impl::Stmt st;
        if (d->prepare(sql, params, &st, true)) return Run(st.st);
    }
    // Several statements, run one after another.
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
        changed = Run(st.st);
        at = tail;
    }
    return changed;
} catch (DbError& e) {
    NoteStatement(e, sql);
    throw;
}

int Connection::Run(sqlite3_stmt* st) {
    const bool inside = d->depth > 0 || !sqlite3_get_autocommit(d->db);
    const bool writes = !sqlite3_stmt_readonly(st);
    if (writes && d->writeGate && !(inside && d->gatePassed)) {
        d->writeGate();
        d->gatePassed = inside;
    }
    if (writes && inside) d->wrote = true;
    if (!d->writeCheck || inside || !writes || NeverInTransaction(st)) return d->run(st);
    // A write on its own gets a transaction of its own, so the check sees it.
    BeginTrans();
    d->gatePassed = true; // passed just above
    d->wrote = true;
    int changed = 0;
    try {
        changed = d->run(st);
    } catch (...) {
        RollbackTrans();
        throw;
    }
    CommitTrans();
    return changed;
}

Recordset Connection::OpenRecordset(const QString& sql, const QVariantList& params) try {
    const Impl::Call call(d.get());
    Impl::Stmt st;
    d->prepare(sql, params, &st);
    try {
        return kvdb::ReadResult(st.st, st.cached ? &st.cached->columns : nullptr);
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
    const Impl::Call call(d.get());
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
    const Impl::Call call(d.get());
    Impl::Stmt st;
    d->prepare(sql, params, &st);
    try {
        return kvdb::ReadFirstRow(st.st, st.cached ? &st.cached->columns : nullptr);
    } catch (const DbError&) {
        d->noteFailure();
        throw;
    }
} catch (DbError& e) {
    NoteStatement(e, sql);
    throw;
}

bool Connection::Exists(const QString& sql, const QVariantList& params) try {
    const Impl::Call call(d.get());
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

int Connection::BeginTrans(bool checked) {
    const Impl::Call call(d.get());
    d->ensureOpen();
    const int at = d->depth + 1;
    if (at == 1) {
        d->runKept(d->kept(d->beginStmt, "BEGIN IMMEDIATE"));
        d->versionSeen = false; // others may have committed since it was last seen
        d->checkThis = checked;
        d->changesAtBegin = sqlite3_total_changes64(d->db);
        d->gatePassed = false;
        d->wrote = false;
    } else {
        Impl::Level& l = d->level(at);
        d->runKept(d->kept(l.open, "SAVEPOINT", at));
    }
    return d->depth = at;
}

void Connection::CommitTrans() {
    const Impl::Call call(d.get());
    d->ensureOpen();
    if (d->depth == 0) throw DbError(DbError::kFail, QStringLiteral("No transaction is active."));
    if (d->depth == 1) {
        const bool changed = sqlite3_total_changes64(d->db) != d->changesAtBegin;
        // Checked while this connection still holds the book's write lock:
        // what the check reads cannot change before the commit.
        try {
            if (changed && d->writeGate && !d->gatePassed) d->writeGate();
            if (changed && d->checkThis && d->writeCheck) d->writeCheck(*this);
        } catch (...) {
            RollbackTrans();
            throw;
        }
        // A transaction that wrote nothing ends without the book's exclusive
        // lock, which a commit asks for even then: a reader elsewhere (the
        // check of the book's pages, another copy's report) would hold it up,
        // and past the busy timeout fail it as a locked book.
        try {
            d->runKept(changed || d->wrote ? d->kept(d->commitStmt, "COMMIT") : d->kept(d->rollbackStmt, "ROLLBACK"));
        } catch (...) {
            // A commit the engine refused (the book locked past the busy
            // timeout) leaves the transaction open: it is rolled back, so it
            // neither holds the book's lock nor takes in later work.
            RollbackTrans();
            throw;
        }
    } else {
        Impl::Level& l = d->level(d->depth);
        d->runKept(d->kept(l.release, "RELEASE", d->depth));
    }
    --d->depth;
}

void Connection::RollbackTrans() {
    if (!d->db || d->depth == 0) return;
    const Impl::Call call(d.get());
    if (d->depth == 1) {
        d->undo(d->kept(d->rollbackStmt, "ROLLBACK"));
    } else {
        // Back to the savepoint, then off the stack, as the engine keeps a
        // savepoint it rolled back to.
        Impl::Level& l = d->level(d->depth);
        d->undo(d->kept(l.undo, "ROLLBACK TO", d->depth));
        d->runKept(d->kept(l.release, "RELEASE", d->depth));
    }
    --d->depth;
}

int Connection::TransDepth() const { return d->depth; }

void Connection::SetWriteCheck(std::function<void(Connection&)> check) { d->writeCheck = std::move(check); }

void Connection::SetWriteGate(std::function<void()> gate) { d->writeGate = std::move(gate); }

void Connection::SetBusyTimeout(int ms) { d->busyTimeoutMs = std::max(0, ms); }

quint64 Connection::ChangeStamp(const char* const* tables, int count) { return d->stampOf(tables, count); }

bool Connection::TableExists(const QString& table) {
    return Exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name = ? COLLATE NOCASE"),
                  {table});
}

bool Connection::ColumnExists(const QString& table, const QString& column) {
    return Exists(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {table, column});
}
