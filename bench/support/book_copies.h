#pragma once
// What the benchmarks that make and keep whole books share: a failure that
// ends the run with its reason, and a copy of a book file the run may write.
#include <QFile>
#include <QString>

#include <stdexcept>

[[noreturn]] inline void Fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

inline void Copy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) Fail(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}
