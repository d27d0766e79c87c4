#pragma once
// A connection to one database file (a book or the system database).
// Never creates a file: Open fails on a missing, empty or foreign file.
// Transactions are a savepoint stack, so a procedure with its own transaction
// (work log, automatic voucher, schema upgrade) may run inside a caller's.
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file at path; an empty path reopens the remembered one.
    // Throws DbError(kFail) when the file is missing or no database.
    void Open(const QString& path = QString());
    void Close();
    bool IsOpen() const;
    // The path the connection was opened with (kept after Close).
    QString Path() const;

    // Runs one or more statements (one only when params are given); returns
    // the rows changed by the last one. Params bind to ? placeholders.
    int Execute(const QString& sql, const QVariantList& params = {});
    // Runs a query and materialises its rows; the statement is finalised at once.
    Recordset OpenRecordset(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    // True when the query returns at least one row.
    bool Exists(const QString& sql, const QVariantList& params = {});
    // Steps a query to its end and hands each row to row() as the engine
    // gives it (read with sqlite3_column_*), for readers in bulk that keep
    // only what they need in structures of their own. Errors throw DbError
    // as OpenRecordset's do; the statement is released afterwards, also when
    // row() throws.
    void StepRows(const QString& sql, const QVariantList& params, const std::function<void(sqlite3_stmt*)>& row);
    // The rowid of the last insert on this connection.
    qint64 LastInsertId() const;

    // BeginTrans returns the new nesting level (1 for the outermost).
    // CommitTrans without a transaction throws (so a transaction the engine
    // already rolled back is never reported saved); RollbackTrans without
    // one does nothing. An outermost transaction in which nothing wrote ends
    // without asking for the book's exclusive lock, so another connection's
    // long read never holds it up. An outermost transaction begun with checked false
    // is not put to the write check (the work log records a refusal too).
    int BeginTrans(bool checked = true);
    void CommitTrans();
    void RollbackTrans();
    int TransDepth() const;

    // A check of who writes, set by the login: it runs inside every checked
    // outermost transaction that changed rows, just before its commit, and
    // refuses the commit by throwing; the transaction is then rolled back and
    // the error goes on to the caller. A statement of Execute that writes
    // outside any transaction runs in one of its own, so it is checked too.
    // The check may read on this connection. It stays across Close and Open;
    // an empty function removes it.
    void SetWriteCheck(std::function<void(Connection&)> check);

    // A gate before anything is written, set by the login while the book's
    // pages are checked: it runs before the first statement that writes in
    // each outermost transaction (checked or not: the work log's too), before
    // a statement that writes outside any transaction, and before the commit
    // of an outermost transaction that changed rows without passing it (a
    // statement stepped on Handle()). It may wait; it refuses by throwing, and
    // then the statement does not run, or the transaction is rolled back, and
    // the error goes on to the caller. Reads never meet it, nor a transaction
    // that writes nothing. It stays across Close and Open; an empty function
    // removes it.
    void SetWriteGate(std::function<void()> gate);

    // How long a statement waits for a lock another connection holds on the
    // file before it fails as a locked book (5 seconds unless set; 0 fails at
    // once). A wait that lasts past a moment is shown as the program shows
    // waits on the book (book_wait.h) until the call that waited returns.
    // It stays across Close and Open.
    void SetBusyTimeout(int ms);

    // A stamp of the rows of the named tables (names in any letter case): it
    // changes whenever a row of one of them may have changed, on this
    // connection (an insert, update or delete, also a DELETE that empties a
    // table at once; a rollback or a schema change counts for every table) or
    // by another connection's commit to the file. Stamps are unique among all
    // connections and openings, so a reader may keep what it read with the
    // stamp it read it under and use it again while the stamp is the same
    // (kvdb::KeptReads). 0 when the connection is closed.
    quint64 ChangeStamp(const char* const* tables, int count);
    quint64 ChangeStamp(std::initializer_list<const char*> tables) {
        return ChangeStamp(tables.begin(), int(tables.size()));
    }

    // Whether a table or a column exists (schema upgrade, year archives).
    bool TableExists(const QString& table);
    bool ColumnExists(const QString& table, const QString& column);

    sqlite3* Handle() const;

private:
    // Steps one statement of Execute to its end (see SetWriteCheck).
    int Run(sqlite3_stmt* st);

    struct Impl;
    std::unique_ptr<Impl> d;
};

using ConnectionPtr = std::shared_ptr<Connection>;
