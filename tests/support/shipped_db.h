// A plain reader of the database files the program ships (the book template,
// the sample book, the system database). It talks to SQLite directly, past
// every layer of the program, so a test sees what is stored and nothing the
// program's own readers make of it.
//
// A statement that fails, to prepare or while it steps, fails the running
// test with the SQL and SQLite's message; the rows read up to then are
// returned.
#pragma once

#include <sqlite3.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

class ShippedDb {
public:
    enum Mode { ReadOnly, ReadWrite };

    ShippedDb() = default;
    explicit ShippedDb(const QString& path, Mode mode = ReadOnly) { open(path, mode); }
    ~ShippedDb() { close(); }
    ShippedDb(const ShippedDb&) = delete;
    ShippedDb& operator=(const ShippedDb&) = delete;

    // Opens an existing file; never creates one.
    bool open(const QString& path, Mode mode = ReadOnly) {
        close();
        const int flags = mode == ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) close();
        return isOpen();
    }
    void close() {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    // How texts() shows a NULL: a null QString unless a test wants it visible.
    void setNullText(const QString& text) { nullText_ = text; }

    // The rows with SQLite's own value types: NULL an invalid QVariant,
    // integer qlonglong, real double, text (and blob) QString.
    // Binds: an invalid QVariant binds NULL, a whole-number type an integer,
    // a double a real, anything else its text.
    QList<QVariantList> rows(const QString& sql, const QVariantList& binds = {}) const {
        QList<QVariantList> out;
        sqlite3_stmt* st = prepare(sql, binds);
        while (step(st, sql)) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL: row << QVariant(); break;
                    case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, c))); break;
                    case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, c)); break;
                    default: row << QVariant(columnText(st, c));
                }
            }
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }

    // The rows as SQLite renders each value as text (a real 5 reads "5.0").
    QList<QStringList> texts(const QString& sql, const QVariantList& binds = {}) const {
        QList<QStringList> out;
        sqlite3_stmt* st = prepare(sql, binds);
        while (step(st, sql)) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << (sqlite3_column_type(st, c) == SQLITE_NULL ? nullText_ : columnText(st, c));
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }

    // The first value of the first row; invalid when there is no row.
    QVariant value(const QString& sql, const QVariantList& binds = {}) const {
        const auto r = rows(sql, binds);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    // The same as text; a null QString when there is no row.
    QString text(const QString& sql, const QVariantList& binds = {}) const {
        const auto r = texts(sql, binds);
        return r.isEmpty() ? QString() : r.first().value(0);
    }
    // The first column of every row, as text.
    QStringList column(const QString& sql, const QVariantList& binds = {}) const {
        QStringList out;
        for (const QStringList& r : texts(sql, binds)) out << r.value(0);
        return out;
    }

    // Runs statements that return no rows; SQLite's message on failure, an
    // empty text on success. The caller decides whether a failure is wanted.
    QString exec(const QString& sql) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
        if (rc == SQLITE_OK) return QString();
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        return msg;
    }

private:
    static QString columnText(sqlite3_stmt* st, int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    }

    void fail(const QString& sql) const {
        QTest::qFail(qPrintable(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db_)))), __FILE__,
                     __LINE__);
    }

    // A prepared statement with its values bound, or null after a failure.
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& binds) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            fail(sql);
            sqlite3_finalize(st);
            return nullptr;
        }
        for (int i = 0; i < binds.size(); ++i) {
            const QVariant& v = binds[i];
            int rc;
            switch (v.typeId()) {
                case QMetaType::UnknownType: rc = sqlite3_bind_null(st, i + 1); break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong: rc = sqlite3_bind_int64(st, i + 1, v.toLongLong()); break;
                case QMetaType::Double: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
                default: {
                    const QByteArray b = v.toString().toUtf8();
                    rc = sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                }
            }
            if (rc != SQLITE_OK) {
                fail(sql);
                sqlite3_finalize(st);
                return nullptr;
            }
        }
        return st;
    }

    // True while there is a row; a step that ends in an error fails the test.
    bool step(sqlite3_stmt* st, const QString& sql) const {
        if (!st) return false;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(sql);
        return false;
    }

    sqlite3* db_ = nullptr;
    QString nullText_;
};
