#pragma once
// Two books compared table by table, row by row, column by column: what one
// holds that the other does not. Rows are compared as wholes, with how many
// times each stands in its table, whatever their order or row numbers; a
// table or a column only one book has is a difference too.
#include <QString>
#include <QStringList>

class Connection;

struct BookComparison {
    // Tables left out whole, and columns left out of every table ("LastUser")
    // or of one ("sOrder.lasttime"); names compared without case.
    QStringList skipTables;
    QStringList skipColumns;
    // Rows shown per table and side; the count of the rest is said.
    int rowsShown = 6;
};

// The differences between the book open on `conn` and the book file at
// `otherPath` (attached to conn for the comparison and detached after), one
// line each, naming the table and the rows each side has alone; `name` and
// `otherName` say which book is which in the lines. Empty when they agree.
QStringList BookDifferences(Connection& conn, const QString& otherPath, const BookComparison& how = {},
                            const QString& name = QStringLiteral("本账套"),
                            const QString& otherName = QStringLiteral("另一账套"));
