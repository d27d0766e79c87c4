#pragma once
// Rows of one table that a save writes together: gathered in the order they
// are added and written a few to an INSERT, so that the engine opens the table
// and its indexes once for them rather than once a row. Each row gets the
// rowid one INSERT of its own would have given it, and a column the rows leave
// out keeps the table's default. Written inside the caller's transaction.
#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

class RowInserts {
public:
    RowInserts(const QString& table, const QStringList& columns);
    // One row: a value for each column, in the order of the columns (an
    // invalid QVariant is written as Null).
    void Add(const QVariantList& values);
    bool IsEmpty() const { return rows_ == 0; }
    // Writes the gathered rows and forgets them.
    void Write(Connection& conn);

private:
    QString head_; // "insert into table(columns) values "
    QString row_;  // "(?,...)"
    int width_ = 0;
    QVariantList values_;
    int rows_ = 0;
};
