#include "common/row_inserts.h"

#include "platform/db/connection.h"

#include <algorithm>

namespace {

// Rows a statement writes at most: the statement is kept prepared by its
// text, one for each count up to this.
constexpr int kRowsPerInsert = 8;

} // namespace

RowInserts::RowInserts(const QString& table, const QStringList& columns) : table_(table), columns_(columns) {}

void RowInserts::Add(const QVariantList& values) {
    Q_ASSERT(values.size() == columns_.size());
    values_ += values;
    ++rows_;
}

void RowInserts::Write(Connection& conn) {
    const int width = int(columns_.size());
    QString names;
    for (const QString& c : columns_) names += (names.isEmpty() ? QString() : QStringLiteral(",")) + u'[' + c + u']';
    QString row = QStringLiteral("(?");
    for (int i = 1; i < width; ++i) row += QStringLiteral(",?");
    row += u')';
    for (int at = 0; at < rows_; at += kRowsPerInsert) {
        const int n = std::min(kRowsPerInsert, rows_ - at);
        QString sql = QStringLiteral("insert into %1(%2) values ").arg(table_, names);
        for (int i = 0; i < n; ++i) sql += (i ? QStringLiteral(",") : QString()) + row;
        conn.Execute(sql, values_.mid(qsizetype(at) * width, qsizetype(n) * width));
    }
    values_.clear();
    rows_ = 0;
}
