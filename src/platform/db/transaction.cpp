#include "platform/db/transaction.h"

Transaction::Transaction(Connection& conn, Check check) : conn_(conn) {
    level_ = conn_.BeginTrans(check == Checked);
    active_ = true;
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        Rollback();
    } catch (...) {
        // A destructor may run while an exception is already on its way; the
        // caller learns of the failure from that one.
    }
}

void Transaction::Commit() {
    if (!active_) throw DbError(DbError::kFail, QStringLiteral("No transaction is active."));
    active_ = false;
    // The engine may have rolled the whole transaction back after an error;
    // committing then would commit an outer level or nothing at all.
    if (conn_.TransDepth() != level_)
        throw DbError(
            DbError::kFail,
            QStringLiteral(
                "数据库已撤消本次操作，数据没有写入（The transaction was rolled back by the database engine.）"));
    conn_.CommitTrans();
}

void Transaction::Rollback() {
    if (!active_) return;
    active_ = false;
    while (conn_.IsOpen() && conn_.TransDepth() >= level_) conn_.RollbackTrans();
}
