#pragma once
// Files as a bookkeeper's worst day leaves them, for the tests of what the
// program tells about them: pages overwritten, the end cut off, a file or
// folder the program may not write to. Header only, so the tests of the
// database layer use it without the rest of the harness.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <set>

// The page size a database file's header gives (bytes 16 and 17, 1 for 65536).
inline qint64 DbPageSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(16)) return 0;
    const QByteArray b = f.read(2);
    if (b.size() != 2) return 0;
    const int size = (uchar(b[0]) << 8) | uchar(b[1]);
    return size == 1 ? 65536 : size;
}

// Overwrites `count` different pages of the database file, chosen by the
// seed among all but the first (which makes the file a database at all),
// with random bytes. False when the file has too few pages.
inline bool OverwritePages(const QString& path, int count, quint32 seed) {
    const qint64 pageSize = DbPageSize(path);
    QFile f(path);
    if (pageSize <= 0 || !f.open(QIODevice::ReadWrite)) return false;
    const qint64 pages = f.size() / pageSize;
    if (pages - 1 < count) return false;
    QRandomGenerator random(seed);
    std::set<qint64> chosen;
    while (int(chosen.size()) < count) chosen.insert(2 + qint64(random.bounded(quint32(pages - 1))));
    QByteArray bytes(pageSize, Qt::Uninitialized);
    for (const qint64 page : chosen) {
        for (char& c : bytes) c = char(random.bounded(256));
        if (!f.seek((page - 1) * pageSize) || f.write(bytes) != pageSize) return false;
    }
    return true;
}

// Overwrites page `page` (the first is 1) of the database file with random
// bytes drawn from the seed. False when the file has no such page.
inline bool OverwritePage(const QString& path, qint64 page, quint32 seed) {
    const qint64 pageSize = DbPageSize(path);
    QFile f(path);
    if (pageSize <= 0 || page < 1 || !f.open(QIODevice::ReadWrite) || f.size() < page * pageSize) return false;
    QRandomGenerator random(seed);
    QByteArray bytes(pageSize, Qt::Uninitialized);
    for (char& c : bytes) c = char(random.bounded(256));
    return f.seek((page - 1) * pageSize) && f.write(bytes) == pageSize;
}

// Cuts the last `bytes` bytes off the file.
inline bool CutFileEnd(const QString& path, qint64 bytes) {
    QFile f(path);
    return f.resize(f.size() - bytes);
}

// Makes a file or a folder read-only for this process while it lives: by its
// permissions and, where they do not bind (a run as root), by the immutable
// attribute. Holds() is false when neither way did it.
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const QString& path) : path_(path), permissions_(QFile::permissions(path)) {
        QFile::setPermissions(
            path, permissions_ & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        if (!Holds()) immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ReadOnlyPath() {
        if (immutable_) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, permissions_);
    }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    // Whether writing is refused: a file cannot be opened for writing, a
    // folder takes no new file.
    bool Holds() const {
        if (QFileInfo(path_).isDir()) {
            QFile probe(QDir(path_).filePath(QStringLiteral(".write-probe")));
            if (!probe.open(QIODevice::WriteOnly)) return true;
            probe.remove();
            return false;
        }
        QFile f(path_);
        return !f.open(QIODevice::ReadWrite);
    }

private:
    QString path_;
    QFile::Permissions permissions_;
    bool immutable_ = false;
};
