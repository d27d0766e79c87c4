#include "support/book_snapshot.h"

#include "platform/db/connection.h"
#include "support/book_compare.h"

BookSnapshot::BookSnapshot(Connection& conn) : conn_(conn), path_(dir_.filePath(QStringLiteral("snapshot.kv"))) {
    // The engine writes the copy itself, whole and as committed.
    conn_.Execute(QStringLiteral("vacuum into ?"), {path_});
}

QStringList BookSnapshot::Changes() {
    BookComparison how;
    how.skipTables = {QStringLiteral("cWorkingLog")};
    return BookDifferences(conn_, path_, how, QStringLiteral("现在"), QStringLiteral("之前"));
}
