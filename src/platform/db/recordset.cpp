// Recordset and Field: navigation, bookmarks, Find and Filter over the
// materialised rows of a query.
#include "platform/db/recordset.h"

#include "platform/db/criteria.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset_data.h"

#include <algorithm>

namespace {

[[noreturn]] void noCurrentRow() {
    throw DbError(DbError::kFail, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}

[[noreturn]] void unknownColumn(const QString& name) {
    throw DbError(
        DbError::kFail,
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1")
            .arg(name));
}

} // namespace

Recordset::Recordset() = default;

Recordset::Recordset(QVector<ColumnInfo> columns, QVector<QVector<QVariant>> rows) {
    auto data = std::make_shared<kvdb::RecordsetData>(std::move(columns));
    data->reserveRows(rows.size());
    for (const auto& row : rows) {
        // A row shorter than the column list is filled up with Null; values beyond the last column
        // are ignored.
        for (int c = 0; c < data->cols; ++c) data->appendVariant(c < row.size() ? row[c] : QVariant());
        data->endRow();
    }
    data->finish();
    *this = Recordset(std::move(data));
}

Recordset Recordset::FromCells(QVector<ColumnInfo> columns, QVector<QVariant> cells) {
    auto data = std::make_shared<kvdb::RecordsetData>(std::move(columns));
    // Without columns there are no rows, which also avoids a division by zero. Cells of an
    // incomplete last row are dropped: 7 cells in 3 columns give 2 rows.
    const qsizetype rows = data->cols ? cells.size() / data->cols : 0;
    data->reserveRows(rows);
    for (qsizetype r = 0; r < rows; ++r) {
        for (int c = 0; c < data->cols; ++c) data->appendVariant(cells[r * data->cols + c]);
        data->endRow();
    }
    data->finish();
    return Recordset(std::move(data));
}

// The counts are read from d, not from the moved-from parameter; this relies on d being declared
// before cols_ and rows_.
Recordset::Recordset(std::shared_ptr<const kvdb::RecordsetData> data)
    : d(std::move(data)), cols_(d ? d->cols : 0), rows_(d ? d->rows : 0) {}

bool Recordset::IsOpen() const { return d != nullptr; }

void Recordset::Close() {
    d.reset();
    cols_ = rows_ = 0;
    filtered_ = false;
    view_.clear();
    pos_ = 0;
    filter_.clear();
}

// With no visible rows pos_ is 0, so IsEOF and IsBOF are both true.
bool Recordset::IsEOF() const { return pos_ >= VisibleCount(); }
bool Recordset::IsBOF() const { return pos_ < 0 || VisibleCount() == 0; }
int Recordset::RecordCount() const { return VisibleCount(); }

int Recordset::AbsolutePosition() const { return (pos_ >= 0 && pos_ < VisibleCount()) ? pos_ + 1 : 0; }

void Recordset::MoveFirst() { pos_ = 0; }
void Recordset::MoveLast() { pos_ = VisibleCount() ? VisibleCount() - 1 : 0; }
void Recordset::MoveNext() { Move(1); }
void Recordset::MovePrevious() { Move(-1); }

void Recordset::Move(int rows) {
    const int n = VisibleCount();
    if (n == 0) {
        pos_ = 0;
        return;
    }
    // The sum is made in 64 bits and then bounded, so a huge step cannot overflow. With 5 rows,
    // Move(10) from index 3 stops at 5 (EOF), and Move(-1) from there lands on index 4, the last
    // row.
    const qint64 target = qint64(qBound(-1, pos_, n)) + rows;
    pos_ = int(qBound<qint64>(-1, target, qint64(n)));
}

int Recordset::Bookmark() const {
    if (pos_ < 0 || pos_ >= VisibleCount()) noCurrentRow();
    // The bookmark is the stored row's index, not the visible position, which is why it outlasts a
    // change of filter.
    return RowAt(pos_);
}

void Recordset::SetBookmark(int bookmark) {
    if (!d || bookmark < 0 || bookmark >= d->rows)
        throw DbError(DbError::kFail, QStringLiteral("Bookmark is invalid."));
    if (!filtered_) {
        pos_ = bookmark;
        return;
    }
    // SetFilter appends rows in ascending order, so view_ can be searched by halving: with view_
    // {2, 5, 9}, bookmark 5 gives position 1.
    const auto it = std::lower_bound(view_.cbegin(), view_.cend(), bookmark);
    if (it == view_.cend() || *it != bookmark) throw DbError(DbError::kFail, QStringLiteral("Bookmark is invalid."));
    pos_ = int(it - view_.cbegin());
}

void Recordset::Find(const QString& criteria, int skipRows, bool forward) {
    if (!d) return;
    // Parsed before the cursor is touched, so a criterion that throws leaves the position as it
    // was.
    const kvdb::Criteria crit(criteria, d->columns);
    const int n = VisibleCount();
    if (forward) {
        // The current row itself is tested unless skipRows is at least 1, so repeating a search
        // needs a skip of 1. BOF counts as index 0 before the skip is added.
        for (int i = qMax(0, pos_) + skipRows; i < n; ++i) {
            if (i >= 0 && crit.Matches(*d, RowAt(i))) {
                pos_ = i;
                return;
            }
        }
        pos_ = n;
    } else {
        for (int i = qMin(n - 1, pos_) - skipRows; i >= 0; --i) {
            if (i < n && crit.Matches(*d, RowAt(i))) {
                pos_ = i;
                return;
            }
        }
        pos_ = -1;
    }
}

void Recordset::SetFilter(const QString& criteria) {
    if (!d) return;
    if (criteria.trimmed().isEmpty()) {
        filtered_ = false;
        view_.clear();
    } else {
        const kvdb::Criteria crit(criteria, d->columns);
        // Rows are gathered aside from all stored rows, so a new filter replaces the old one
        // instead of narrowing it, and a throw keeps the old filter and cursor.
        QVector<int> view;
        for (int r = 0; r < d->rows; ++r)
            if (crit.Matches(*d, r)) view.append(r);
        view_ = std::move(view);
        filtered_ = true;
    }
    filter_ = criteria;
    pos_ = 0;
}

QString Recordset::Filter() const { return filter_; }

Field Recordset::Fields(const QString& name) const {
    const int c = ColumnIndex(name);
    // The Field points to this Recordset and reads whatever row is current at that moment, so it
    // must not outlive it.
    return c < 0 ? Field() : Field(this, c);
}

int Recordset::ColumnIndex(const QString& name) const { return d ? kvdb::FindColumn(d->columns, name) : -1; }

const QVector<ColumnInfo>& Recordset::Columns() const {
    static const QVector<ColumnInfo> none;
    return d ? d->columns : none;
}

QVariant Recordset::CellValue(int row, int column) const { return d->value(row, column); }

void Recordset::ThrowNoValue(int column) const {
    // The column is checked first: a closed recordset has no columns and so reports an unknown
    // column, not a missing row.
    if (column < 0 || column >= cols_) unknownColumn(QString::number(column));
    noCurrentRow();
}

QVariant Recordset::Value(const QString& name) const {
    const int c = ColumnIndex(name);
    if (c < 0) unknownColumn(name);
    return Value(c);
}

bool Field::IsNull() const { return !Value().isValid(); }

namespace {
// Name, type and size need no current row, so they can be read at EOF or on an empty result.
const ColumnInfo* columnOf(const Recordset* rs, int col) {
    if (!rs || col < 0 || col >= rs->FieldCount()) return nullptr;
    return &rs->Columns()[col];
}
} // namespace

QString Field::Name() const {
    const ColumnInfo* c = columnOf(rs_, col_);
    return c ? c->name : QString();
}

int Field::Type() const {
    const ColumnInfo* c = columnOf(rs_, col_);
    return c ? c->type : adEmpty;
}

int Field::DefinedSize() const {
    const ColumnInfo* c = columnOf(rs_, col_);
    return c ? c->definedSize : 0;
}
