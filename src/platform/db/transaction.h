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
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Keeps the work. Throws DbError when the engine has already rolled this
    // transaction back, so lost work is never reported saved.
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
