/*
 * Boils a database file down to one SHA-1 text. The engine's own check runs first, then each
 * table's name and rows go into one running hash, and the hex form comes out only when every table
 * was read to its end. The file is opened read-only, and a missing file gives an empty text at
 * once.
 */
#include "support/book_digest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

namespace {

// Feeds every row of the statement into the hash; false when a step fails.
bool HashRows(sqlite3_stmt* st, QCryptographicHash& hash) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Type and length go in ahead of the bytes, so the cells "ab","c" and "a","bc" hash
        // differently, and so do NULL and an empty text. The type is read first because fetching a
        // number as a blob converts it.
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const int type = sqlite3_column_type(st, c);
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
            const int size = sqlite3_column_bytes(st, c);
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(&type), sizeof type));
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
            if (bytes) hash.addData(QByteArrayView(bytes, size));
        }
    }
    // Any other code means the reading broke off, and half a table must not count as a whole one.
    return rc == SQLITE_DONE;
}

// The rows of one statement into the hash, the statement made and finished here.
bool HashQuery(sqlite3* db, const QString& sql, QCryptographicHash& hash) {
    sqlite3_stmt* st = nullptr;
    const bool ok =
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && HashRows(st, hash);
    sqlite3_finalize(st);
    return ok;
}

} // namespace

QString BookDigest(const QString& path) {
    if (!QFile::exists(path)) return QString();
    sqlite3* db = nullptr;
    QString digest;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        sqlite3_stmt* st = nullptr;
        QString check;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        QStringList tables;
        if (check == QStringLiteral("ok") &&
            sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        bool ok = !tables.isEmpty();
        for (const QString& t : tables) {
            // The name counts even for a table without rows, so losing an empty table changes the
            // digest.
            hash.addData(t.toUtf8());
            ok = ok && HashQuery(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY _rowid_").arg(t), hash);
        }
        if (ok) digest = QString::fromLatin1(hash.result().toHex());
    }
    // A failed open can still leave a handle to close.
    sqlite3_close(db);
    return digest;
}
