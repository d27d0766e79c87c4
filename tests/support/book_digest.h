#pragma once
// What a book file holds, as one text to compare: two files with the same
// digest hold the same rows in the same tables. For the checks that a file
// was replaced whole, old or new, never a mix or a part of one.
#include <QString>

// The digest of every table's rows, read from the file without changing it;
// empty when the file does not open as a database or fails the engine's own
// check (PRAGMA integrity_check).
QString BookDigest(const QString& path);
