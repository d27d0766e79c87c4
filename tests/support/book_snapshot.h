#pragma once
// The book as it stood at one moment, kept beside it to tell later what has
// changed since: for the checks that a refused save left nothing behind.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class Connection;

class BookSnapshot {
public:
    // A copy of what the book open on conn holds now (its committed rows).
    explicit BookSnapshot(Connection& conn);
    // Every row the book and the copy do not share, one line per table and
    // side (book_compare.h); the work log, which windows write as they open
    // and close, is left out. Empty when nothing has changed. Where no row
    // of those tables was written on the connection since the copy, its
    // schema is the same and no other connection committed, nothing is
    // compared: a refused save is checked at once.
    QStringList Changes();

private:
    QString Mark();

    Connection& conn_;
    QTemporaryDir dir_;
    QString path_;
    QString mark_;
};
