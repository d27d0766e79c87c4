#pragma once
// Working with sqlite3 statements: error mapping to the old engine's numbers,
// binding of parameters, the type codes of declared column types, and reading
// a whole result into a Recordset.
#include "platform/db/recordset.h"

#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kvdb {

// The error number of a sqlite result code: bad SQL, a missing table or
// column (SQLITE_ERROR) give kSyntax; everything else kFail.
int ErrorNumber(int rc);
// Throws DbError with the number of rc and the connection's message, worded
// for the user by EngineErrorText.
[[noreturn]] void ThrowError(sqlite3* db, int rc);

// Binds params to the statement's ? placeholders in order; throws DbError
// when their count differs from the statement's.
void BindParams(sqlite3_stmt* stmt, const QVariantList& params);

// Writes the UTF-8 of text into buffer, the very bytes QString::toUtf8()
// gives, reusing the buffer's room from one call to the next.
void Utf8Into(QStringView text, QByteArray& buffer);

// The type code and defined size of a declared column type ("VARCHAR(20)",
// "LONG", "MEMO TEXT"); type adEmpty when the type is none we know.
ColumnInfo DeclaredType(const char* declared);

// What a statement's result columns are: their names and declared types.
// A statement kept prepared keeps them, so a query run again reads them from
// the engine only when the engine has prepared it anew (a schema change).
struct ResultColumns {
    int prepared = -1; // the engine's count of re-preparations they were read at
    QVector<ColumnInfo> columns;
    std::vector<unsigned char> kinds; // how each column's cells are read
};

// Steps the statement to its end and returns the rows it gave. Throws
// DbError when a step fails. The caller resets or finalises the statement.
// kept: the statement's columns as read at an earlier run (or null).
Recordset ReadResult(sqlite3_stmt* stmt, ResultColumns* kept = nullptr);

// Steps the statement once: the first column of its first row, converted as
// ReadResult would, or an invalid QVariant when it gives no row. Throws
// DbError when the step fails.
QVariant ReadFirstRow(sqlite3_stmt* stmt, ResultColumns* kept = nullptr);

} // namespace kvdb
