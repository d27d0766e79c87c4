#include "common/book_files.h"

#include "common/page_check.h"
#include "platform/db/book_wait.h"
#include "platform/db/connection.h"
#include "platform/db/engine_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <utility>
#include <sqlite3.h>
#include <unistd.h>

namespace {

std::function<bool(const char*)>& StepHook() {
    static std::function<bool(const char*)> hook;
    return hook;
}

// A step a test may stop at or make fail.
bool Step(const char* name) { return !StepHook() || StepHook()(name); }

// Removes the part file and the engine's journal an older program may have
// left beside it.
void RemovePart(const QString& part) {
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
}

// Flushes the file's content to the disk: renamed over the target before
// that, a crash of the system could leave the name holding an empty file.
bool SyncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes the rename itself durable; where the folder cannot be synced the
// rename stands all the same.
void SyncFolderOf(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The journal mode of the main database, in lower case ("delete", "wal"...).
QByteArray JournalMode(sqlite3* db) {
    QByteArray mode;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
    sqlite3_finalize(st);
    return mode;
}

// Copies the book's file as it stands while a read transaction holds it. With
// a rollback journal no writer can change the file while the shared lock is
// held, and a journal left behind by a crash is rolled back before the lock is
// granted, so the bytes are one consistent state of the book; a plain file
// copy is much cheaper than rewriting every page through a second connection.
// False (and no target left) when this way does not apply: a transaction of
// the connection is open (its changes are not in the file yet), the book is
// not a plain file with a rollback journal, or the copy fails.
bool CopyFileUnderReadLock(sqlite3* src, const QString& target) {
    if (!src || !sqlite3_get_autocommit(src)) return false;
    const char* file = sqlite3_db_filename(src, "main");
    if (!file || !*file) return false;
    const QByteArray mode = JournalMode(src);
    if (mode != "delete" && mode != "truncate" && mode != "persist") return false;
    if (sqlite3_exec(src, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (!sqlite3_get_autocommit(src)) sqlite3_exec(src, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    const bool copied = QFile::copy(QFile::decodeName(file), target);
    sqlite3_exec(src, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!copied) QFile::remove(target);
    return copied;
}

} // namespace

QString PartFileOf(const QString& target) { return target + QStringLiteral(".part"); }

bool ReplaceFileWhole(const QString& target, const std::function<bool(const QString& part, QString* error)>& write,
                      QString* error) {
    const QString part = PartFileOf(target);
    RemovePart(part);
    QString why;
    bool ok = Step("start") && write(part, &why);
    if (ok && !Step("written")) ok = false;
    if (ok && !SyncFile(part)) ok = false;
    if (ok && !Step("synced")) ok = false;
    // rename(2) replaces the target in one step: the name never lacks a file.
    if (ok && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        why = QStringLiteral("不能替换文件 %1").arg(target);
    }
    if (!ok) {
        RemovePart(part);
        if (error) *error = why.isEmpty() ? QStringLiteral("不能写入文件 %1").arg(target) : why;
        return false;
    }
    Step("renamed");
    SyncFolderOf(target);
    return true;
}

bool CopyFileWhole(const QString& source, const QString& target, QString* error) {
    return ReplaceFileWhole(
        target,
        [&source](const QString& part, QString* why) {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly)) {
                *why = QStringLiteral("不能读取文件 %1").arg(source);
                return false;
            }
            QFile out(part);
            // The copy keeps the source's permissions, as a copy by the system would.
            if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(in.permissions())) return false;
            QByteArray block;
            do {
                block = in.read(1 << 20);
                if (in.error() != QFileDevice::NoError) {
                    *why = QStringLiteral("不能读取文件 %1").arg(source);
                    return false;
                }
                if (out.write(block) != block.size() || !out.flush() || !Step("copy")) return false;
            } while (!block.isEmpty());
            return true;
        },
        error);
}

bool CopyBookWhole(Connection& book, const QString& target, QString* error, bool checkPages) {
    // The whole book is read and written: the user waits for it.
    const kvdb::ShownWait shown;
    const auto copy = [&book](const QString& part, QString* why) {
        if (!Step("copy")) return false;
        if (CopyFileUnderReadLock(book.Handle(), part)) return true;
        sqlite3* dest = nullptr;
        const auto fail = [&](const QString& text) {
            *why = text;
            sqlite3_close(dest);
            return false;
        };
        int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        // The part file is new and thrown away when anything fails: it
        // needs no journal of its own (which a kill would leave behind
        // as a stray file), and it is synced once it is whole.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return fail(EngineErrorText(rc, QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc))));
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", book.Handle(), "main");
        if (!backup) return fail(EngineErrorText(sqlite3_errcode(dest), QString::fromUtf8(sqlite3_errmsg(dest))));
        if (!Step("copy")) {
            sqlite3_backup_finish(backup);
            return fail(QString());
        }
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) return fail(EngineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc))));
        sqlite3_close(dest);
        return true;
    };
    return ReplaceFileWhole(
        target,
        [&](const QString& part, QString* why) {
            if (!copy(part, why)) return false;
            // The copy is the very bytes of the book: its pages are the book's.
            if (checkPages) *why = PagesFault(part);
            return why->isEmpty();
        },
        error);
}

bool RestoreBookWhole(Connection& book, const QString& source, const QString& keep, QString* error) {
    const kvdb::ShownWait shown;
    const QString bookPath = book.Path();
    sqlite3* db = book.Handle();
    QString why;
    sqlite3* src = nullptr;
    sqlite3_backup* backup = nullptr;
    const auto fail = [&](const QString& text) {
        if (backup) sqlite3_backup_finish(backup); // rolls back whatever the restore wrote
        sqlite3_close(src);
        if (error) *error = text.isEmpty() ? QStringLiteral("不能写入文件 %1").arg(bookPath) : text;
        return false;
    };
    if (!db) return fail(QStringLiteral("账套没有打开"));
    // A transaction of this connection still open would be overwritten under it.
    if (!sqlite3_get_autocommit(db)) return fail(QStringLiteral("账套有未完成的保存，请稍后再试"));
    // The copy kept of the book is its file as it stands under the lock: with
    // a write-ahead log part of the book would be outside the file.
    const QByteArray mode = JournalMode(db);
    if (mode != "delete" && mode != "truncate" && mode != "persist")
        return fail(QStringLiteral("账套的日志方式（%1）不能在使用中恢复").arg(QString::fromLatin1(mode)));
    // The book's file as the engine holds it: read through another handle,
    // its closing would drop the locks this process holds on the file.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return fail(QStringLiteral("不能读取文件 %1").arg(bookPath));
    if (QFileInfo(source).size() <= 0) return fail(QStringLiteral("“%1”不是账套文件").arg(source));

    int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        return fail(EngineErrorText(rc, QString::fromUtf8(src ? sqlite3_errmsg(src) : sqlite3_errstr(rc))));
    sqlite3_busy_timeout(src, 5000);
    backup = sqlite3_backup_init(db, "main", src, "main");
    if (!backup) return fail(EngineErrorText(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))));
    // A step of no pages takes the book's write lock (waiting, by the
    // connection's busy timeout, for a write begun elsewhere to commit) and
    // keeps it to the end: from here no other copy reads or writes the book.
    rc = sqlite3_backup_step(backup, 0);
    if (rc != SQLITE_OK) return fail(EngineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc))));

    const QFileDevice::Permissions permissions = QFileInfo(bookPath).permissions();
    const bool kept =
        keep.isEmpty() || ReplaceFileWhole(
                              keep,
                              [&](const QString& part, QString* whyNot) {
                                  QFile out(part);
                                  if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(permissions)) return false;
                                  sqlite3_int64 size = 0;
                                  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
                                      *whyNot = QStringLiteral("不能读取文件 %1").arg(bookPath);
                                      return false;
                                  }
                                  QByteArray block(1 << 20, Qt::Uninitialized);
                                  for (sqlite3_int64 at = 0; at < size;) {
                                      const int n = int(qMin<sqlite3_int64>(block.size(), size - at));
                                      if (file->pMethods->xRead(file, block.data(), n, at) != SQLITE_OK) {
                                          *whyNot = QStringLiteral("不能读取文件 %1").arg(bookPath);
                                          return false;
                                      }
                                      if (out.write(block.constData(), n) != n || !out.flush() || !Step("copy"))
                                          return false;
                                      at += n;
                                  }
                                  return true;
                              },
                              &why);
    if (!kept) return fail(why);

    // About a megabyte of pages a step; they reach the file only through the
    // book's journal, at the latest when the last step commits them.
    constexpr int kPagesPerStep = 256;
    while ((rc = sqlite3_backup_step(backup, kPagesPerStep)) == SQLITE_OK)
        if (!Step("copy")) return fail(QString());
    if (rc != SQLITE_DONE) return fail(EngineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc))));
    rc = sqlite3_backup_finish(std::exchange(backup, nullptr));
    sqlite3_close(std::exchange(src, nullptr));
    if (rc != SQLITE_OK) return fail(EngineErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db))));
    Step("restored");
    // What the connection's readers kept belongs to the replaced book.
    book.Close();
    try {
        book.Open(bookPath);
    } catch (const DbError&) {
        // Left closed: its next user opens it again, as after any close.
    }
    return true;
}

bool IsSameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(QFileInfo(a).filesystemFilePath(), QFileInfo(b).filesystemFilePath(), ec);
}

void SetFileStepHook(std::function<bool(const char* step)> hook) { StepHook() = std::move(hook); }
