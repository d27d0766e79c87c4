#pragma once
// One unit of database work. It begins a transaction, or a savepoint inside
// the caller's, and rolls back to its own level when it leaves scope without
// Commit(): an exception or an early return never leaves half a save behind.
//
//     Transaction tx(conn);
//     conn.Execute(...);
//     tx.Commit();   // only now is the work kept (or released to the caller's)
#include "platform/db/connection.h"

class Transaction {
public:
    // Unchecked: an outermost transaction the connection's write check does
    // not refuse (the work log, which records refusals too). Inside a
    // caller's transaction it changes nothing: the caller's is checked.
    enum Check { Checked, Unchecked };
    explicit Transaction(Connection& conn, Check check = Checked);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Keeps the work. Throws DbError when the engine has already rolled this
    // transaction back, or when the connection's write check refuses it (it
    // is rolled back then), so lost work is never reported saved.
    void Commit();
    // Undoes the work now; the destructor then does nothing.
    void Rollback();
    // The nesting level this transaction holds (1 for the outermost).
    int Level() const { return level_; }
    bool Active() const { return active_; }

private:
    Connection& conn_;
    int level_ = 0;
    bool active_ = false;
};
