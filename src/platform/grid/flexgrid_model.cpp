/*
 * Keeps the cell texts, styles and row records of a grid and serves them to Qt views as a table
 * model. A write appends characters to arena_ and points the cell's CellRef at them, so replaced
 * text stays behind as garbage until Compact copies the live pieces together. Shape changes move
 * references, not characters, and must keep refs_, rows_ and styles_ agreed on the row count, with
 * refs_ laid out cols_ to a row. Views hear of changes through Notify and CellsChanged: while the
 * model is frozen, a shape change is remembered for a single reset and a cell change is dropped.
 */
#include "platform/grid/flexgrid_model.h"

#include "platform/runtime/runtime.h"

#include <cstdint>

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}
FlexGridModel::~FlexGridModel() = default;

// In a Qt table only the invalid root index has children, so a valid parent reports none;
// otherwise the view would take the grid for a tree.
int FlexGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows(); }

int FlexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    // The view may ask while drawing is off and the shape has changed.
    if (!index.isValid() || !Valid(index.row(), index.column())) return QVariant();
    if (role == Qt::DisplayRole) return DisplayText(index.row(), index.column());
    if (role == Qt::EditRole) return Text(index.row(), index.column());
    return QVariant();
}

// ---------------------------------------------------------------------------
// Texts

QStringView FlexGridModel::TextView(int r, int c) const {
    // The view returned points into arena_, so a later write, reserve or compaction can leave it
    // dangling.
    if (!Valid(r, c)) return QStringView();
    const CellRef& ref = Ref(r, c);
    if (ref.length == 0) return QStringView();
    return QStringView(arena_.data() + ref.offset, qsizetype(ref.length));
}

QString FlexGridModel::Text(int r, int c) const { return TextView(r, c).toString(); }

bool FlexGridModel::TextEmpty(int r, int c) const { return !Valid(r, c) || Ref(r, c).length == 0; }

// Text is never overwritten in place: new characters go to the end of the arena and the old ones
// are only counted as garbage. With 100 characters stored, writing "abc" gives offset 100 and
// length 3.
void FlexGridModel::PutText(int r, int c, QStringView text) {
    if (!Valid(r, c)) return;
    // A view of the store's own text would not survive the store growing.
    const auto at = reinterpret_cast<std::uintptr_t>(text.utf16());
    const auto begin = reinterpret_cast<std::uintptr_t>(arena_.data());
    if (!text.isEmpty() && at >= begin && at < begin + arena_.size() * sizeof(char16_t)) {
        // The copy lies outside the arena, so the nested call takes the ordinary path and goes no
        // deeper.
        const QString copy = text.toString();
        PutText(r, c, copy);
        return;
    }
    CellRef& ref = Ref(r, c);
    garbage_ += ref.length;
    FlexColumn& col = Col(c);
    // Once set, the flag spares later writes to the column the pattern test and keeps the signal
    // from being sent again.
    if (!col.groupedAmounts && col.format.isEmpty() && IsGroupedAmount(text)) {
        col.groupedAmounts = true;
        emit AmountsInColumn(c);
    }
    if (text.isEmpty()) {
        ref = CellRef();
        // The limit keeps the shift defined: shifting a 64-bit value by 64 or more is not.
        if (c < 64) rows_[size_t(r)].typed &= ~(quint64(1) << c);
    } else {
        ref.offset = quint32(arena_.size());
        ref.length = quint32(text.size());
        arena_.insert(arena_.end(), text.utf16(), text.utf16() + text.size());
    }
    // Both limits must be passed: more than 1,048,576 dead characters, and more than half of the
    // arena. Small grids thus never pay for compacting here, and a large one copies its live text
    // only when that frees more than it copies.
    if (garbage_ > (size_t(1) << 20) && garbage_ * 2 > arena_.size()) Compact();
}

// For "12,580.00" n is 9 and the point stands at 6; two leading digits bring i to 2, the group
// ",580" brings it to 6, which is n - 3, and the two cents remain. The shortest match, "1,234.50",
// has 8 characters.
bool FlexGridModel::IsGroupedAmount(QStringView text) {
    // Cheap refusals first: every cell written passes here.
    const qsizetype n = text.size();
    if (n < 8 || n > 40 || text[n - 3] != u'.') return false;
    qsizetype i = 0;
    while (i < n && (text[i] == u'-' || text[i] == u'+' || text[i] == u'￥' || text[i] == u'¥')) ++i;
    // Digits in groups: one to three, then ",ddd" at least once, then ".dd".
    qsizetype lead = 0;
    // Counting up to four lets "1234,567.00" be recognised as having too long a first group and
    // refused below.
    while (i < n && text[i].isDigit() && lead < 4) {
        ++i;
        ++lead;
    }
    if (lead == 0 || lead > 3) return false;
    int groups = 0;
    while (i + 3 < n && text[i] == u',' && text[i + 1].isDigit() && text[i + 2].isDigit() && text[i + 3].isDigit()) {
        i += 4;
        ++groups;
    }
    return groups > 0 && i == n - 3 && text[n - 2].isDigit() && text[n - 1].isDigit();
}

void FlexGridModel::ReserveText(size_t more) {
    // The texts of rows just removed are not carried into the new room.
    if (garbage_ * 2 > arena_.size()) Compact();
    // Growing by at least double keeps repeated fills from copying the store each time.
    const size_t want = arena_.size() + more;
    // With 900 characters in a room of 1000, asking for 200 more needs 1100 and reserves 2000.
    if (want > arena_.capacity()) arena_.reserve(qMax(want, arena_.capacity() * 2));
}

void FlexGridModel::SetText(int r, int c, QStringView text) {
    if (!Valid(r, c)) return;
    // Writing the same text again returns here, so it adds no garbage and sends no signal.
    if (TextView(r, c) == text) return;
    PutText(r, c, text);
    CellsChanged(r, c, r, c);
}

// Styles and the rest of each row record stay, and no signal is sent. The typed bits go with the
// texts, because an empty cell does not count as typed.
void FlexGridModel::ClearAllText() {
    for (CellRef& ref : refs_) ref = CellRef();
    for (FlexRow& row : rows_) row.typed = 0;
    arena_.clear();
    garbage_ = 0;
}

void FlexGridModel::MarkTyped(int r, int c) {
    if (Valid(r, c) && c < 64) rows_[size_t(r)].typed |= quint64(1) << c;
}

bool FlexGridModel::Typed(int r, int c) const {
    return Valid(r, c) && c < 64 && (rows_[size_t(r)].typed >> c & 1) != 0;
}

// Moves the live texts together in row order and rewrites each offset, so views taken earlier
// become invalid.
void FlexGridModel::Compact() {
    size_t live = 0;
    for (const CellRef& ref : refs_) live += ref.length;
    if (live == 0) {
        // Nothing to keep: the store's room serves the next fill, which then
        // neither grows it again nor touches fresh memory.
        arena_.clear();
        garbage_ = 0;
        return;
    }
    std::vector<char16_t> fresh;
    // Only a starting size: when Rebuild has made two cells share a text, each gets its own copy
    // here and the vector grows as needed.
    fresh.reserve(arena_.size() - garbage_);
    for (CellRef& ref : refs_) {
        if (ref.length == 0) continue;
        const quint32 offset = quint32(fresh.size());
        fresh.insert(fresh.end(), arena_.begin() + ref.offset, arena_.begin() + ref.offset + ref.length);
        ref.offset = offset;
    }
    arena_.swap(fresh);
    garbage_ = 0;
}

QString FlexGridModel::DisplayText(int r, int c) const {
    const QString text = Text(r, c);
    if (text.isEmpty() || c >= cols_) return text;
    const FlexCellStyle* st = Style(r, c);
    // A cell's own format wins over the column's.
    const QString& fmt = st && !st->format.isEmpty() ? st->format : Col(c).format;
    if (fmt.isEmpty()) return text;
    return rt::Format(QVariant(text), fmt);
}

// Tries the strict reading first and falls back to rt::Val for texts that ReadNumber refuses; an
// empty text gives 0.
double FlexGridModel::NumberOf(const QString& text) {
    double v = 0;
    if (text.isEmpty() || rt::ReadNumber(text, &v)) return v;
    return rt::Val(text);
}

double FlexGridModel::Value(int r, int c) const { return NumberOf(Text(r, c)); }

// ---------------------------------------------------------------------------
// Formatting

const FlexCellStyle* FlexGridModel::Style(int r, int c) const {
    if (!Valid(r, c)) return nullptr;
    const StylePtr& row = styles_[size_t(r)];
    // A row's styles can be fewer than the columns after SetColCount has widened the grid; the
    // missing ones read as no style.
    if (!row || size_t(c) >= row->size()) return nullptr;
    return &(*row)[size_t(c)];
}

// Fills the row up to cols_ first so that the index exists. The pointer holds only until the row's
// style vector is resized or dropped.
FlexCellStyle* FlexGridModel::EditStyle(int r, int c) {
    if (!Valid(r, c)) return nullptr;
    StylePtr& row = styles_[size_t(r)];
    if (!row) row = std::make_unique<std::vector<FlexCellStyle>>(size_t(cols_));
    if (row->size() < size_t(cols_)) row->resize(size_t(cols_));
    return &(*row)[size_t(c)];
}

void FlexGridModel::ClearStyle(int r, int c) {
    if (!Valid(r, c)) return;
    StylePtr& row = styles_[size_t(r)];
    if (row && size_t(c) < row->size()) (*row)[size_t(c)] = FlexCellStyle();
}

// ---------------------------------------------------------------------------
// Shape

void FlexGridModel::Notify(bool structural) {
    if (frozen_) {
        if (structural) pendingReset_ = true;
        return;
    }
    beginResetModel();
    endResetModel();
    emit ViewReset();
}

void FlexGridModel::SetRowCount(int n) {
    n = qMax(0, n);
    const int old = Rows();
    if (n > old)
        InsertRows(old, n - old);
    else if (n < old)
        RemoveRows(n, old - n);
}

void FlexGridModel::SetColCount(int n) {
    n = qMax(0, n);
    if (n == cols_) return;
    // The row stride changes, so every reference gets a new place: going from 4 to 3 columns, cell
    // (2, 1) moves from index 9 to index 7.
    std::vector<CellRef> fresh(size_t(Rows()) * size_t(n));
    const int keep = qMin(n, cols_);
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < keep; ++c) fresh[size_t(r) * size_t(n) + size_t(c)] = Ref(r, c);
        for (int c = keep; c < cols_; ++c) garbage_ += Ref(r, c).length;
        if (styles_[size_t(r)] && styles_[size_t(r)]->size() > size_t(n)) styles_[size_t(r)]->resize(size_t(n));
        // A column cut off takes its typing with it: one added later holds nothing typed.
        if (n < 64) rows_[size_t(r)].typed &= (quint64(1) << n) - 1;
    }
    refs_.swap(fresh);
    cols_ = n;
    colInfo_.resize(size_t(n));
    Notify(true);
}

void FlexGridModel::InsertRows(int at, int n) {
    if (n <= 0) return;
    at = qBound(0, at, Rows());
    // One by one the view follows section by section; many rows are one reset.
    const bool stepwise = !frozen_ && n <= 64;
    if (stepwise) beginInsertRows(QModelIndex(), at, at + n - 1);
    refs_.insert(refs_.begin() + ptrdiff_t(size_t(at) * size_t(cols_)), size_t(n) * size_t(cols_), CellRef());
    rows_.insert(rows_.begin() + at, size_t(n), FlexRow());
    // Unique pointers cannot be copied in by count, so a vector of empty ones is made and moved
    // from.
    std::vector<StylePtr> none(static_cast<size_t>(n));
    styles_.insert(styles_.begin() + at, std::make_move_iterator(none.begin()), std::make_move_iterator(none.end()));
    if (stepwise) {
        endInsertRows();
        emit StructureEdited();
    } else {
        Notify(true);
    }
}

void FlexGridModel::RemoveRows(int at, int n) {
    if (at < 0 || at >= Rows()) return;
    n = qMin(n, Rows() - at);
    if (n <= 0) return;
    const bool stepwise = !frozen_ && n <= 64;
    if (stepwise) beginRemoveRows(QModelIndex(), at, at + n - 1);
    const auto first = refs_.begin() + ptrdiff_t(size_t(at) * size_t(cols_));
    const auto last = first + ptrdiff_t(size_t(n) * size_t(cols_));
    // The lengths must be counted before the references are erased, or the arena would lose track
    // of its dead text.
    for (auto it = first; it != last; ++it) garbage_ += it->length;
    refs_.erase(first, last);
    rows_.erase(rows_.begin() + at, rows_.begin() + at + n);
    styles_.erase(styles_.begin() + at, styles_.begin() + at + n);
    if (stepwise) {
        endRemoveRows();
        emit StructureEdited();
    } else {
        Notify(true);
    }
}

// The order {0, 2, -1} keeps rows 0 and 2, drops row 1 and ends with an empty row. Styles are
// copied rather than moved because the same source row may be named twice.
void FlexGridModel::Rebuild(const std::vector<int>& order) {
    std::vector<CellRef> refs(order.size() * size_t(cols_));
    std::vector<FlexRow> rows(order.size());
    std::vector<StylePtr> styles(order.size());
    size_t live = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const int src = order[i];
        if (src < 0 || src >= Rows()) continue;
        for (int c = 0; c < cols_; ++c) {
            const CellRef& ref = Ref(src, c);
            refs[i * size_t(cols_) + size_t(c)] = ref;
            live += ref.length;
        }
        rows[i] = rows_[size_t(src)];
        if (styles_[size_t(src)]) styles[i] = std::make_unique<std::vector<FlexCellStyle>>(*styles_[size_t(src)]);
    }
    refs_.swap(refs);
    rows_.swap(rows);
    styles_.swap(styles);
    garbage_ = arena_.size() - live; // a row given twice counts twice: compacting copies it apart
    // The subtraction is unsigned: with 10 characters stored and 14 referred to, it wraps to a
    // huge number, which is taken as no garbage.
    if (garbage_ > arena_.size()) garbage_ = 0;
    // A refill keeps only the headings: drop the old texts before the new ones come.
    if (garbage_ > 0 && garbage_ * 2 > arena_.size()) Compact();
    Notify(true);
}

void FlexGridModel::SetFrozen(bool frozen) {
    if (frozen == frozen_) return;
    frozen_ = frozen;
    if (!frozen_ && pendingReset_) {
        pendingReset_ = false;
        Notify(true);
    }
}

void FlexGridModel::CellsChanged(int r1, int c1, int r2, int c2) {
    // Without a row and a column there is no cell to name, and the clamping below would get an
    // upper bound of -1.
    if (frozen_ || Rows() == 0 || cols_ == 0) return;
    r1 = qBound(0, r1, Rows() - 1);
    r2 = qBound(0, r2, Rows() - 1);
    c1 = qBound(0, c1, cols_ - 1);
    c2 = qBound(0, c2, cols_ - 1);
    emit dataChanged(index(r1, c1), index(r2, c2));
}

void FlexGridModel::LayoutChanged() { Notify(true); }
