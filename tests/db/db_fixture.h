#pragma once
// Test databases made with sqlite3 directly (a Connection never creates files).
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Creates a database file at path and runs sql on it; fails the test on error.
inline bool CreateDatabase(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        qWarning("fixture SQL failed: %s", err ? err : "?");
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}
