#pragma once
// The functions of the old engine's SQL dialect that SQLite lacks or names
// differently, registered on every connection.
#include <QString>

struct sqlite3;

namespace kvdb {

void RegisterJetFunctions(sqlite3* db);

// LEFT and ISNULL are SQLite keywords, so "Left(" and "IsNull(" do not parse
// as calls; this quotes the two names wherever they stand before a bracket
// outside literals and comments, so Left(x,2) runs as "Left"(x,2).
QString QuoteKeywordFunctions(const QString& sql);

} // namespace kvdb
