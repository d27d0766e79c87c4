/*
 * Gathers rows as one flat list of values and writes them in multi-row INSERT statements with
 * bound parameters. The constructor prepares the fixed pieces of SQL text, Add appends values, and
 * Write joins both and leaves the object empty for reuse.
 */
#include "common/row_inserts.h"

#include "platform/db/connection.h"

#include <algorithm>

namespace {

// Rows a statement writes at most: the statement is kept prepared by its
// text, one for each count up to this.
constexpr int kRowsPerInsert = 8;

} // namespace

RowInserts::RowInserts(const QString& table, const QStringList& columns) : width_(int(columns.size())) {
    head_ = QStringLiteral("insert into ") + table + u'(';
    for (int i = 0; i < width_; ++i) head_ += (i ? QStringLiteral(",[") : QStringLiteral("[")) + columns[i] + u']';
    head_ += QStringLiteral(") values ");
    row_ = QStringLiteral("(?");
    for (int i = 1; i < width_; ++i) row_ += QStringLiteral(",?");
    row_ += u')';
}

void RowInserts::Add(const QVariantList& values) {
    Q_ASSERT(values.size() == width_);
    values_ += values;
    ++rows_;
}

void RowInserts::Write(Connection& conn) {
    for (int at = 0; at < rows_; at += kRowsPerInsert) {
        const int n = std::min(kRowsPerInsert, rows_ - at);
        QString sql = head_;
        sql.reserve(head_.size() + n * (row_.size() + 1));
        for (int i = 0; i < n; ++i) {
            if (i) sql += u',';
            sql += row_;
        }
        // With 10 rows of 6 columns, the first pass binds values 0 to 47 and the second the 12
        // from 48 on.
        conn.Execute(sql, n == rows_ ? values_ : values_.mid(qsizetype(at) * width_, qsizetype(n) * width_));
    }
    values_.clear();
    rows_ = 0;
}
