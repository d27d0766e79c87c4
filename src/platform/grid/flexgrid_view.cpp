/*
 * Draws the grid and routes its input on top of a Qt table view: the view holds the scrolling
 * body, two header classes stand in for the fixed rows and columns, and a corner widget covers the
 * area where those meet. Each piece turns a mouse position into a row and column, with -1 where no
 * cell was hit, and passes it to the shared FlexGridImpl, which also supplies sizes, visibility
 * and merged ranges. Cells in the body, headers and corner are painted through the one PaintCell.
 * Border dragging is left to QHeaderView, and its result is reported back to the grid. The in-cell
 * editor offers keys to the grid first and is placed again after scrolling.
 */
#include "platform/grid/flexgrid_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <climits>

#include "platform/grid/flexgrid_impl.h"
#include "platform/grid/flexgrid_model.h"

// ---------------------------------------------------------------------------
// Fixed rows (top header) and fixed columns (left header)

FlexFixedHeader::FlexFixedHeader(Qt::Orientation orientation, FlexGridImpl* grid, QWidget* parent)
    : QHeaderView(orientation, parent), grid_(grid) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
    // Qt otherwise holds sections to a minimum size taken from the style, so very narrow columns
    // or low rows could not be shown.
    setMinimumSectionSize(0);
    setMinimumSize(0, 0);
    SetUserResizable(false);
    connect(this, &QHeaderView::sectionResized, this, &FlexFixedHeader::OnSectionResized);
}

// The mode lets Qt drag the borders, while the flag is what OnHandle tests; both must change
// together, or presses on a border would go to the wrong handler.
void FlexFixedHeader::SetUserResizable(bool on) {
    resizable_ = on;
    setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// QTableView takes a header's thickness from this hint when it lays itself out, so the fixed rows
// or columns get their space here. A change to their sizes shows after the next
// updateGeometries().
QSize FlexFixedHeader::sizeHint() const {
    if (orientation() == Qt::Horizontal) return QSize(length(), grid_->FixedRowsHeightPx());
    return QSize(grid_->FixedColsWidthPx(), length());
}

// Adds up the sizes from the edge until pos falls inside one. Ranges are half-open and a hidden
// row counts as 0 pixels, so it cannot match: with heights 20, hidden, 20, position 20 gives row
// 2. Past the last fixed row or column the result is -1.
int FlexFixedHeader::FixedIndexAt(int pos) const {
    if (orientation() == Qt::Horizontal) {
        int y = 0;
        for (int r = 0; r < grid_->fixedRows_ && r < grid_->Rows(); ++r) {
            const int h = grid_->RowShown(r) ? grid_->RowHeightPx(r) : 0;
            if (pos >= y && pos < y + h) return r;
            y += h;
        }
        return -1;
    }
    int x = 0;
    for (int c = 0; c < grid_->fixedCols_ && c < grid_->Cols(); ++c) {
        const int w = grid_->ColShown(c) ? grid_->ColWidthPx(c) : 0;
        if (pos >= x && pos < x + w) return c;
        x += w;
    }
    return -1;
}

// True within 4 pixels of a section's border. For a section from 100 to 150 that means positions
// up to 104 or from 146 on. The near edge is the border of the section before it, so the first
// section in view order has no handle there.
bool FlexFixedHeader::OnHandle(const QPoint& pos) const {
    if (!resizable_) return false;
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    const int logical = logicalIndexAt(p);
    if (logical < 0) return false;
    const int start = sectionViewportPosition(logical);
    const int end = start + sectionSize(logical);
    const int margin = 4;
    if (end - p <= margin) return true;
    return p - start <= margin && visualIndex(logical) > 0;
}

// Qt sends sectionResized for sizes set by code as well as for drags. Without the userResizing_
// test, the grid's own layout changes would come back to it as user changes.
void FlexFixedHeader::OnSectionResized(int logical, int, int newSize) {
    if (!userResizing_) return;
    lastResized_ = logical;
    if (orientation() == Qt::Horizontal)
        grid_->UserResizedCol(logical, newSize);
    else
        grid_->UserResizedRow(logical, newSize);
}

void FlexFixedHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnHandle(event->position().toPoint())) {
        userResizing_ = true;
        // Stays -1 if the border is pressed but not moved, and the release then reports nothing.
        lastResized_ = -1;
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    int row, col;
    if (orientation() == Qt::Horizontal) {
        // Across the header the index comes from the fixed sizes, along it from Qt's sections,
        // which takes scrolling into account. Either can be -1, and is passed on as it is.
        row = FixedIndexAt(pos.y());
        col = logicalIndexAt(pos.x());
    } else {
        row = logicalIndexAt(pos.y());
        col = FixedIndexAt(pos.x());
    }
    grid_->FixedMousePress(row, col);
}

void FlexFixedHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (userResizing_) {
        QHeaderView::mouseReleaseEvent(event);
        // Cleared after the base handler, so a resize during the release still counts as the
        // user's, and before the signal, so sizes set by code that answers it do not.
        userResizing_ = false;
        if (lastResized_ >= 0) {
            const int which = lastResized_;
            // A drag resizes the section many times but is reported once, here, with -1 for the
            // direction that was not resized.
            lastResized_ = -1;
            if (orientation() == Qt::Horizontal)
                emit grid_->q->AfterUserResize(-1, which);
            else
                emit grid_->q->AfterUserResize(which, -1);
        }
        // The press that began the drag did not reach the grid, so its release is kept from it
        // too.
        return;
    }
    grid_->ViewMouseRelease(event);
}

void FlexFixedHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (OnHandle(pos) || event->button() != Qt::LeftButton) return;
    int row, col;
    if (orientation() == Qt::Horizontal) {
        row = FixedIndexAt(pos.y());
        col = logicalIndexAt(pos.x());
    } else {
        row = logicalIndexAt(pos.y());
        col = FixedIndexAt(pos.x());
    }
    grid_->ViewDoubleClick(event, row, col);
}

// Replaces Qt's section painting entirely. It walks the sections in view and, for each, the fixed
// rows or columns across it, drawing each merged range once as a single rectangle.
void FlexFixedHeader::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), grid_->backColorBkg_);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int fixedCount = horizontal ? qMin(grid_->fixedRows_, grid_->Rows()) : qMin(grid_->fixedCols_, grid_->Cols());
    if (fixedCount <= 0 || count() == 0) return;
    const int extent = horizontal ? viewport()->width() : viewport()->height();
    // visualIndexAt gives -1 where no section lies, as when the sections end before the viewport
    // does; the loop then runs from the first or to the last one.
    int first = visualIndexAt(0);
    if (first < 0) first = 0;
    int last = visualIndexAt(extent - 1);
    if (last < 0) last = count() - 1;

    QSet<quint64> painted;
    for (int v = first; v <= last; ++v) {
        const int section = logicalIndex(v);
        if (section < 0 || isSectionHidden(section)) continue;
        for (int f = 0; f < fixedCount; ++f) {
            const int row = horizontal ? f : section;
            const int col = horizontal ? section : f;
            if (horizontal ? !grid_->RowShown(row) : !grid_->ColShown(col)) continue;
            int r1, c1, r2, c2;
            grid_->MergedRange(row, col, &r1, &c1, &r2, &c2);
            // A range is known by its top left cell, row in the upper 32 bits and column in the
            // lower: row 1, column 2 gives 0x100000002. The quint32 casts keep a sign from
            // spreading into the upper half.
            const quint64 key = (quint64(quint32(r1)) << 32) | quint32(c1);
            if (painted.contains(key)) continue;
            painted.insert(key);
            // Extent along the sections: the shown sections of the range.
            const int s1 = horizontal ? c1 : r1;
            const int s2 = horizontal ? c2 : r2;
            // Scrolled-off sections count too, so a merged cell keeps its full rectangle while it
            // is partly out of view. Three 50 pixel sections at -30, 20 and 70 give -30 to 120,
            // and the painter clips the rest.
            int a1 = INT_MAX, a2 = INT_MIN;
            for (int s = s1; s <= s2; ++s) {
                if (isSectionHidden(s)) continue;
                const int pos = sectionViewportPosition(s);
                a1 = qMin(a1, pos);
                a2 = qMax(a2, pos + sectionSize(s));
            }
            // Still the starting values when every section of the range is hidden, so there is
            // nothing to draw.
            if (a1 > a2) continue;
            // Extent across: the fixed rows (or columns) of the range.
            int b1, b2;
            if (horizontal) {
                b1 = grid_->FixedRowTopPx(r1);
                // The far edge is the start of the last row plus its height; a hidden last row
                // adds nothing. The columns below work the same way.
                b2 = grid_->FixedRowTopPx(r2) + (grid_->RowShown(r2) ? grid_->RowHeightPx(r2) : 0);
            } else {
                b1 = grid_->FixedColLeftPx(c1);
                b2 = grid_->FixedColLeftPx(c2) + (grid_->ColShown(c2) ? grid_->ColWidthPx(c2) : 0);
            }
            const QRect rect = horizontal ? QRect(a1, b1, a2 - a1, b2 - b1) : QRect(b1, a1, b2 - b1, a2 - a1);
            grid_->PaintCell(p, rect, r1, c1, true);
        }
    }
}

// ---------------------------------------------------------------------------
// Corner: fixed rows x fixed columns

FlexCorner::FlexCorner(FlexGridImpl* grid, QWidget* parent) : QWidget(parent), grid_(grid) { hide(); }

// Row and column are found independently, so one can be set while the other stays -1. The mouse
// handlers use both values and ignore the result, which is true only when both were hit.
bool FlexCorner::CellAt(const QPoint& pos, int* row, int* col) const {
    *row = -1;
    *col = -1;
    int y = 0;
    for (int r = 0; r < grid_->fixedRows_ && r < grid_->Rows(); ++r) {
        const int h = grid_->RowShown(r) ? grid_->RowHeightPx(r) : 0;
        if (pos.y() >= y && pos.y() < y + h) *row = r;
        y += h;
    }
    int x = 0;
    for (int c = 0; c < grid_->fixedCols_ && c < grid_->Cols(); ++c) {
        const int w = grid_->ColShown(c) ? grid_->ColWidthPx(c) : 0;
        if (pos.x() >= x && pos.x() < x + w) *col = c;
        x += w;
    }
    return *row >= 0 && *col >= 0;
}

void FlexCorner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), grid_->backColorBkg_);
    // Merged ranges are drawn once, keyed by their top left cell as in the headers. The corner
    // does not scroll, so both extents come straight from the fixed sizes.
    QSet<quint64> painted;
    for (int r = 0; r < grid_->fixedRows_ && r < grid_->Rows(); ++r) {
        if (!grid_->RowShown(r)) continue;
        for (int c = 0; c < grid_->fixedCols_ && c < grid_->Cols(); ++c) {
            if (!grid_->ColShown(c)) continue;
            int r1, c1, r2, c2;
            grid_->MergedRange(r, c, &r1, &c1, &r2, &c2);
            const quint64 key = (quint64(quint32(r1)) << 32) | quint32(c1);
            if (painted.contains(key)) continue;
            painted.insert(key);
            const int x1 = grid_->FixedColLeftPx(c1);
            const int x2 = grid_->FixedColLeftPx(c2) + (grid_->ColShown(c2) ? grid_->ColWidthPx(c2) : 0);
            const int y1 = grid_->FixedRowTopPx(r1);
            const int y2 = grid_->FixedRowTopPx(r2) + (grid_->RowShown(r2) ? grid_->RowHeightPx(r2) : 0);
            grid_->PaintCell(p, QRect(x1, y1, x2 - x1, y2 - y1), r1, c1, true);
        }
    }
}

void FlexCorner::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    int row, col;
    CellAt(event->position().toPoint(), &row, &col);
    grid_->FixedMousePress(row, col);
}

void FlexCorner::mouseReleaseEvent(QMouseEvent* event) { grid_->ViewMouseRelease(event); }

void FlexCorner::mouseDoubleClickEvent(QMouseEvent* event) {
    int row, col;
    CellAt(event->position().toPoint(), &row, &col);
    grid_->ViewDoubleClick(event, row, col);
}

// ---------------------------------------------------------------------------

void FlexDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Only the rectangle is taken from the option; Qt's selection and focus state is not passed
    // on, as the view's own selection is switched off.
    grid_->PaintCell(*painter, option.rect, index.row(), index.column(), false);
}

// ---------------------------------------------------------------------------

FlexEditor::FlexEditor(FlexGridImpl* grid, QWidget* parent) : TextLine(parent), grid_(grid) {
    setFrame(false);
    hide();
    // textChanged also fires when code sets the text, so settingUp must be true around such a
    // change to keep it from counting as typing.
    connect(this, &QLineEdit::textChanged, this, [this]() {
        if (settingUp || !grid_->editing_) return;
        grid_->caretKeys_ = true; // typing has begun
        emit grid_->q->ChangeEdit();
    });
}

bool FlexEditor::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Cleared at each key press, so that it can only refer to the latest one.
            grid_->declinedKey_ = nullptr;
            if (grid_->EditorKey(static_cast<QKeyEvent*>(event))) return true;
            const bool handled = TextLine::event(event);
            // Qt offers a key press that the line left unaccepted to the parent widget next; this
            // records which event that was. The pointer is of use only while that event is being
            // delivered.
            if (!event->isAccepted()) grid_->declinedKey_ = event;
            return handled;
        }
        case QEvent::KeyRelease: grid_->EditorKeyRelease(static_cast<QKeyEvent*>(event)); break;
        case QEvent::MouseButtonPress: grid_->caretKeys_ = true; break; // the caret placed by a click
        case QEvent::ShortcutOverride: {
            // Keys the editor acts on must not trigger window shortcuts.
            auto* key = static_cast<QKeyEvent*>(event);
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which then
            // reaches EditorKey above.
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                event->accept();
                return true;
            }
            break;
        }
        default: break;
    }
    return TextLine::event(event);
}

// ---------------------------------------------------------------------------

FlexGridView::FlexGridView(FlexGridImpl* grid) : QTableView(grid->q), grid_(grid) {
    top_ = new FlexFixedHeader(Qt::Horizontal, grid, this);
    left_ = new FlexFixedHeader(Qt::Vertical, grid, this);
    setHorizontalHeader(top_);
    setVerticalHeader(left_);
    corner_ = new FlexCorner(grid, this);
    setModel(grid->model_);
    setItemDelegate(new FlexDelegate(grid, this));
    // From here on Qt's own selection, editing, grid lines and Tab handling are turned off,
    // because the grid does these itself and the two would otherwise act on the same input.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without this attribute Qt sends no input method events, and inputMethodEvent would have
    // nothing to pass on.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void FlexGridView::keyPressEvent(QKeyEvent* event) { grid_->ViewKeyPress(event); }
void FlexGridView::keyReleaseEvent(QKeyEvent* event) { grid_->ViewKeyRelease(event); }

// Outside the cells the grid gets -1, -1 and an empty rectangle. In a merged cell indexAt gives
// the top left cell of the span, and the rectangle, in viewport coordinates, covers the whole
// span.
void FlexGridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    int row = -1, col = -1;
    QRect rect;
    if (index.isValid()) {
        row = index.row();
        col = index.column();
        rect = visualRect(index);
    }
    grid_->ViewMousePress(event, row, col, rect);
}

void FlexGridView::mouseReleaseEvent(QMouseEvent* event) { grid_->ViewMouseRelease(event); }

void FlexGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    grid_->ViewDoubleClick(event, index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
}

// The base handler is not called, so Qt starts no drag or selection of its own; accepting the
// event keeps it from going on to the parent.
void FlexGridView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void FlexGridView::focusInEvent(QFocusEvent* event) {
    viewport()->update();
    // A click is the click's own: it ends the edit or moves the caret.
    if (event->reason() != Qt::MouseFocusReason) grid_->EditorTakesKeyboard();
}
void FlexGridView::focusOutEvent(QFocusEvent*) { viewport()->update(); }

// Tab is offered to the grid first, which may use it to move inside the grid; focus leaves only if
// ViewTab declines. FocusNextControl skips that question.
bool FlexGridView::focusNextPrevChild(bool next) {
    if (grid_->ViewTab(next)) return true;
    return QWidget::focusNextPrevChild(next);
}

void FlexGridView::inputMethodEvent(QInputMethodEvent* event) { grid_->ViewInputMethod(event); }

QVariant FlexGridView::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCursorRectangle) {
        // Places the input method's window at the current cell. CellRectPx is relative to the grid
        // widget, so the corner is mapped into the viewport, which lies inside it.
        const QRect r = grid_->CellRectPx(grid_->row_, grid_->col_);
        return QRect(viewport()->mapFrom(grid_->q, r.topLeft()), r.size());
    }
    return QTableView::inputMethodQuery(query);
}

void FlexGridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // After the base call, so the editor is placed by the new scroll position and stays on its
    // cell.
    grid_->PlaceEditor();
}

void FlexGridView::updateGeometries() {
    QTableView::updateGeometries();
    // Still null while the constructor installs the headers, and a layout at that time has no
    // corner to place.
    if (!corner_) return;
    const int w = left_->isHidden() ? 0 : left_->width();
    const int h = top_->isHidden() ? 0 : top_->height();
    // Read after the base call, which sets the header sizes and the viewport's margins. The corner
    // fills the space up and left of the viewport: with the viewport at 60, 40 and headers 60 wide
    // and 40 high it sits at 0, 0. If either header is missing or has no size, it is hidden.
    const QRect vg = viewport()->geometry();
    corner_->setGeometry(vg.left() - w, vg.top() - h, w, h);
    corner_->setVisible(w > 0 && h > 0);
    corner_->update();
}

void FlexGridView::paintEvent(QPaintEvent* event) {
    // Must come before the base call, which draws by the spans. Waiting until the paint lets
    // several changes share one rebuild.
    if (grid_->spansDirty_) grid_->RebuildSpans();
    QTableView::paintEvent(event);
}
