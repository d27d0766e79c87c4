/*
 * Keeps the state of a grid widget and carries it from the model, which holds texts, styles,
 * widths and heights, to the Qt view that shows it. Setters change the model or a field and then
 * update the view; while drawing is off they leave viewDirty_ or pendingShow_ behind, and
 * SetRedraw catches up when drawing returns. Heading rows and columns are hidden sections of the
 * scrolling body and appear in separate header views, so body positions start after them. The
 * current cell moves through MoveTo, which ends an open edit and sends the events. Init must run
 * first, Destroy while the widget is whole.
 */
#include "platform/grid/flexgrid_impl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTimer>

#include "platform/grid/flexgrid_model.h"
#include "platform/grid/flexgrid_view.h"
#include "platform/os/box_rules.h"
#include "platform/os/keyboard_home.h"
#include "platform/os/later.h"
#include "platform/os/twips.h"
#include "platform/runtime/runtime.h"

#include <algorithm>

// The order matters. The model gets its first two columns and rows before its signals are
// connected, so no reset reaches SyncView while view_ is missing; the editor needs the view's
// viewport; the colour and frame setters at the end write to the finished view.
void FlexGridImpl::Init() {
    model_ = new FlexGridModel(q);
    model_->SetColCount(2);
    model_->SetRowCount(2);

    const QPalette pal = q->palette();
    backColor_ = pal.color(QPalette::Base);
    foreColor_ = pal.color(QPalette::Text);
    backColorFixed_ = pal.color(QPalette::Button);
    foreColorFixed_ = pal.color(QPalette::ButtonText);
    backColorSel_ = pal.color(QPalette::Highlight);
    foreColorSel_ = pal.color(QPalette::HighlightedText);
    backColorBkg_ = OleToColor(0x808080);
    gridColor_ = OleToColor(0xC0C0C0);
    gridColorFixed_ = OleToColor(0x808080);

    view_ = new FlexGridView(this);
    editor_ = new FlexEditor(this, view_->viewport());
    // The window's check is asked just during an edit, with the cell being edited; without a check
    // or an edit each change of the text is let through.
    TextBoxRules::Of(editor_)->SetCheck([this](const QString& before, const QString& after) {
        return !editCheck_ || !editing_ || editCheck_(editRow_, editCol_, before, after);
    });
    q->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the grid goes to the view, which is the widget that takes the keys.
    q->setFocusProxy(view_);
    q->setProperty(ui::kKeyboardHome, true);
    QObject::connect(model_, &FlexGridModel::ViewReset, q, [this]() { SyncView(); });
    QObject::connect(model_, &FlexGridModel::StructureEdited, q, [this]() { OnStructureEdited(); });
    // Grouped amounts appearing in a column without a format raise its least width
    // (AmountWidthPx), so the sections are measured again.
    QObject::connect(model_, &FlexGridModel::AmountsInColumn, q, [this](int) {
        if (ViewLive())
            SyncColSections();
        else
            viewDirty_ = true;
    });
    // The connection is kept because Destroy has to cut it before the children are deleted.
    focusConnection_ = QObject::connect(qApp, &QApplication::focusChanged, q,
                                        [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
    SetBackColorBkg(backColorBkg_);
    SetAppearance(appearance_);
    SyncView();
}

void FlexGridImpl::Destroy() {
    // Focus moves while the children go must not reach us.
    QObject::disconnect(focusConnection_);
    // The view, its headers and the editor call back into the grid while they
    // are hidden and deleted; the base class would do that only after this
    // object is gone, so they go here, while the grid is whole.
    delete view_;
    // The editor was made on the view's viewport and is deleted with it, so both pointers are
    // cleared together.
    view_ = nullptr;
    editor_ = nullptr;
}

// ---------------------------------------------------------------------------
// View synchronisation

bool FlexGridImpl::ViewLive() const { return redraw_; }

int FlexGridImpl::DefaultColWidthPx() const { return twips::ToPixels(defaultColWidth_); }

// A negative width stands for the default one. A width of 0 stays 0, so a column put out of sight
// that way is not brought back by the money minimum.
int FlexGridImpl::ColWidthPx(int col) const {
    if (col < 0 || col >= Cols()) return 0;
    const int w = model_->Col(col).width;
    const int px = twips::ToPixels(w < 0 ? defaultColWidth_ : w);
    return px > 0 ? std::max(px, AmountWidthPx(col)) : px;
}

bool FlexGridImpl::IsAmountFormat(const QString& format) {
    // Money formats group the thousands ("#,##0.00", "#,###.##", "￥#,##0.00"):
    // quantities and prices are formatted without separators.
    return format.contains(u',') && (format.contains(u'#') || format.contains(u'0'));
}

// Gives the least width in pixels for a money column, or 0 where no minimum applies: in an entry
// grid, or for a format that does not group thousands.
int FlexGridImpl::AmountWidthPx(int col) const {
    if (entryGrid_) return 0;
    const FlexColumn& column = model_->Col(col);
    // A column without a format that shows grouped amounts is measured as
    // the widest of them would be written, with the yuan sign.
    QString format = column.format;
    if (format.isEmpty() && column.groupedAmounts) format = QStringLiteral("￥#,##0.00");
    if (!IsAmountFormat(format)) return 0;
    // Bold, as total rows are drawn.
    QFont font = q->font();
    font.setBold(true);
    // Measured widths are kept by format and bold font, so a column asked again during layout
    // costs a lookup instead of two formatted texts, and a changed font finds no old entry.
    const QString key = format + QLatin1Char('\n') + font.key();
    auto it = amountWidths_.constFind(key);
    if (it != amountWidths_.constEnd()) return it.value();
    // The widest amount a money column is asked to hold: thirteen whole
    // digits with their separators and the cents, either sign.
    constexpr double kWidest = 9999999999999.99;
    const QFontMetrics fm(font);
    const int text = std::max(fm.horizontalAdvance(rt::Format(QVariant(kWidest), format)),
                              fm.horizontalAdvance(rt::Format(QVariant(-kWidest), format)));
    // The cell's margins as PaintCell leaves them, and a pixel to spare.
    const int width = text + 3 + 2 + gridLineWidth_ + 1;
    amountWidths_.insert(key, width);
    return width;
}

int FlexGridImpl::RowHeightPx(int row) const {
    if (row < 0 || row >= Rows()) return 0;
    const int h = model_->Row(row).height;
    return twips::ToPixels(h < 0 ? defaultRowHeight_ : h);
}

bool FlexGridImpl::RowShown(int row) const {
    if (row < 0 || row >= Rows()) return false;
    // outlineHidden is worked out lazily; read while outlineDirty_ is set, it could still describe
    // the old outline.
    if (outlineDirty_) EnsureOutline();
    const FlexRow& r = model_->Row(row);
    return !r.hidden && !r.outlineHidden;
}

bool FlexGridImpl::ColShown(int col) const { return col >= 0 && col < Cols() && !model_->Col(col).hidden; }

// Adds the heights of the shown heading rows above the given one. With two heading rows of 20
// pixels, row 1 gives 20 and row 2 or beyond gives 40, which is how FixedRowsHeightPx gets the
// whole band.
int FlexGridImpl::FixedRowTopPx(int row) const {
    int y = 0;
    for (int r = 0; r < row && r < fixedRows_ && r < Rows(); ++r)
        if (RowShown(r)) y += RowHeightPx(r);
    return y;
}

int FlexGridImpl::FixedColLeftPx(int col) const {
    int x = 0;
    for (int c = 0; c < col && c < fixedCols_ && c < Cols(); ++c)
        if (ColShown(c)) x += ColWidthPx(c);
    return x;
}

int FlexGridImpl::FixedRowsHeightPx() const { return FixedRowTopPx(fixedRows_); }
int FlexGridImpl::FixedColsWidthPx() const { return FixedColLeftPx(fixedCols_); }

// Distance of a row from the top of the scrolling body, before scrolling. A synced view answers
// from its header sections; otherwise they may be stale and the heights are added up from the
// model. With one heading row and rows of 20 pixels, row 3 gives 40 either way, as hidden sections
// take no room.
int FlexGridImpl::BodyContentY(int row) const {
    if (ViewLive() && !viewDirty_ && row < view_->verticalHeader()->count())
        return view_->verticalHeader()->sectionPosition(row);
    // Walked without a call per row: a long grid asks this while drawing is off.
    if (outlineDirty_) EnsureOutline();
    const int def = twips::ToPixels(defaultRowHeight_);
    const int last = qMin(row, Rows());
    int y = 0;
    for (int r = fixedRows_; r < last; ++r) {
        const FlexRow& fr = model_->Row(r);
        if (!fr.hidden && !fr.outlineHidden) y += fr.height < 0 ? def : twips::ToPixels(fr.height);
    }
    return y;
}

// The same two ways for columns: section positions when the view is in step, the model's widths
// when it is not.
int FlexGridImpl::BodyContentX(int col) const {
    if (ViewLive() && !viewDirty_ && col < view_->horizontalHeader()->count())
        return view_->horizontalHeader()->sectionPosition(col);
    int x = 0;
    for (int c = fixedCols_; c < col && c < Cols(); ++c)
        if (ColShown(c)) x += ColWidthPx(c);
    return x;
}

void FlexGridImpl::SyncColSections() {
    QHeaderView* h = view_->horizontalHeader();
    const int cols = qMin(Cols(), h->count());
    for (int c = 0; c < cols; ++c) {
        // Heading columns are hidden in the body because the left header draws them; shown here
        // they would appear twice.
        const bool hide = c < fixedCols_ || !ColShown(c);
        if (hide) {
            if (!h->isSectionHidden(c)) h->hideSection(c);
            continue;
        }
        if (h->isSectionHidden(c)) h->showSection(c);
        const int w = ColWidthPx(c);
        // Sections that already have their size are left alone, as each resize makes the header
        // move what follows it.
        if (h->sectionSize(c) != w) h->resizeSection(c, w);
    }
    h->setStretchLastSection(extendLastCol_);
}

void FlexGridImpl::SyncRowSections() {
    QHeaderView* v = view_->verticalHeader();
    const int def = twips::ToPixels(defaultRowHeight_);
    // The default comes first, then the loop corrects the rows whose own height differs from it.
    if (v->defaultSectionSize() != def) v->setDefaultSectionSize(def);
    const int rows = qMin(Rows(), v->count());
    if (outlineDirty_) EnsureOutline();
    // Sections hidden before row r: once they are all the header hides, the
    // rows below need no question whether they are hidden.
    int hiddenAbove = 0;
    for (int r = 0; r < rows; ++r) {
        const FlexRow& fr = model_->Row(r);
        const bool hide = r < fixedRows_ || fr.hidden || fr.outlineHidden;
        // Sections above r already agree with the model, so hiddenAbove equals the header's hidden
        // count once nothing below is hidden. With rows 0, 4 and 5 hidden the count is 3; from row
        // 6 on 3 < 3 is false, and isSectionHidden is not asked for the rest of a long grid.
        const bool restHidden = hiddenAbove < v->hiddenSectionCount();
        if (hide) {
            if (!restHidden || !v->isSectionHidden(r)) v->hideSection(r);
            ++hiddenAbove;
            continue;
        }
        if (restHidden && v->isSectionHidden(r)) v->showSection(r);
        const int px = fr.height < 0 ? def : twips::ToPixels(fr.height);
        if (v->sectionSize(r) != px) v->resizeSection(r, px);
    }
}

void FlexGridImpl::SyncHeaders() {
    FlexFixedHeader* top = view_->TopHeader();
    FlexFixedHeader* left = view_->LeftHeader();
    // A band of headings may exist and still have no height, when its rows are hidden or of height
    // 0; its header is then hidden too.
    top->setVisible(fixedRows_ > 0 && FixedRowsHeightPx() > 0);
    left->setVisible(fixedCols_ > 0 && FixedColsWidthPx() > 0);
    top->SetUserResizable(allowUserResizing_ & flexResizeColumns);
    left->SetUserResizable(allowUserResizing_ & flexResizeRows);
    view_->Relayout();
    top->viewport()->update();
    left->viewport()->update();
    view_->Corner()->update();
}

void FlexGridImpl::SyncView() {
    if (!ViewLive()) {
        viewDirty_ = true;
        return;
    }
    // Cleared before the steps below, because BodyContentX, BodyContentY and ShowCell trust the
    // sections only while the flag is down. Sections come before the editor and the scrolling,
    // which read their positions.
    viewDirty_ = false;
    SyncColSections();
    SyncRowSections();
    SyncHeaders();
    InvalidateMerges();
    PlaceEditor();
    view_->viewport()->update();
    if (pendingShow_) {
        pendingShow_ = false;
        // The current cell is shown, whichever cell was asked for while the request waited.
        ShowCell(row_, col_);
    }
}

void FlexGridImpl::OnStructureEdited() {
    // A row was inserted or removed: the sections moved with it, only the
    // rows around the fixed rows may need their hidden state corrected.
    if (!ViewLive()) {
        viewDirty_ = true;
        return;
    }
    QHeaderView* v = view_->verticalHeader();
    // Runs up to and including row fixedRows_. With one heading row, a row inserted at 0 pushes
    // the old heading's hidden section to row 1: row 0 must now be hidden and row 1 shown.
    for (int r = 0; r <= fixedRows_ && r < Rows() && r < v->count(); ++r) {
        const bool hide = r < fixedRows_ || !RowShown(r);
        if (v->isSectionHidden(r) != hide) v->setSectionHidden(r, hide);
    }
    if (anyOutline_) RecomputeOutline();
    InvalidateMerges();
    SyncHeaders();
    PlaceEditor();
}

void FlexGridImpl::RepaintAll() {
    // Nothing is lost while drawing is off, since SetRedraw repaints the whole grid when it comes
    // back on.
    if (!ViewLive()) return;
    view_->viewport()->update();
    view_->TopHeader()->viewport()->update();
    view_->LeftHeader()->viewport()->update();
    view_->Corner()->update();
}

void FlexGridImpl::UpdateCells(int r1, int c1, int r2, int c2) {
    if (!ViewLive()) return;
    // Heading cells are drawn by the header views, which are repainted whole; the model's change
    // signal serves the body.
    if (r1 < fixedRows_ || c1 < fixedCols_) {
        view_->TopHeader()->viewport()->update();
        view_->LeftHeader()->viewport()->update();
        view_->Corner()->update();
    }
    model_->CellsChanged(r1, c1, r2, c2);
}

void FlexGridImpl::Resized() {
    view_->setGeometry(q->rect());
    PlaceEditor();
}

void FlexGridImpl::FontChanged() {
    view_->setFont(q->font());
    editor_->setFont(q->font());
    // Money columns are measured in the grid's font.
    if (ViewLive())
        SyncColSections();
    else
        viewDirty_ = true;
    RepaintAll();
}

// ---------------------------------------------------------------------------
// Shape

int FlexGridImpl::Rows() const { return model_->Rows(); }
int FlexGridImpl::Cols() const { return model_->Cols(); }

void FlexGridImpl::ClampCurrent() {
    // Cut to its headings, the grid keeps the last of them current until
    // data rows come again; the keyboard then takes the first (OnDataRow),
    // in its first column unless the window names another meanwhile.
    if (Rows() <= fixedRows_) RestOnHeadings();
    // The current cell is cut back before the selection ends, which fall back to it. Cut from 10
    // rows to 3, a current row 7 becomes 2, and a selection end at 9 becomes 2 as well. A grid
    // without rows gives -1, meaning no current row.
    if (row_ >= Rows()) row_ = Rows() - 1;
    if (col_ >= Cols()) col_ = Cols() - 1;
    if (rowSel_ >= Rows()) rowSel_ = row_;
    if (colSel_ >= Cols()) colSel_ = col_;
    // The edited cell no longer exists, so the edit is dropped rather than written.
    if (editing_ && (editRow_ >= Rows() || editCol_ >= Cols())) CancelEditing();
    if (hasFocus_ && firstRowDue_) QueueDataRow();
}

void FlexGridImpl::RestOnHeadings() {
    // The column is set just the first time: while firstRowDue_ stays up, later clamps leave alone
    // a column the window has named since.
    if (firstRowDue_) return;
    firstRowDue_ = true;
    const int col = NextShownCol(fixedCols_ - 1, 1);
    if (col >= 0) col_ = colSel_ = col;
}

void FlexGridImpl::QueueDataRow() {
    // Refilled while it has the keyboard: once the filling is over (the
    // window may still name a row of its own), the first data row becomes
    // current as a move of the user's would, with its events.
    if (dataRowQueued_) return;
    // Several changes in one refill queue a single move; the flag is lowered when that move runs.
    dataRowQueued_ = true;
    ui::Later(q, [this] {
        dataRowQueued_ = false;
        // Asked again at the time it runs, as the focus may have gone or the window may have named
        // a row in between. Events go out just when OnDataRow really moved.
        if (!hasFocus_ || !OnDataRow()) return;
        emit q->EnterCell();
        emit q->RowColChange();
        emit q->SelChange();
    });
}

// Moves from the headings to the first shown data row when that is still due, and returns true if
// it moved. It sends no events itself; the caller does.
bool FlexGridImpl::OnDataRow() {
    if (!firstRowDue_ || editing_) return false;
    // The current row is already a data row, so nothing is due any more.
    if (row_ >= fixedRows_) {
        firstRowDue_ = false;
        return false;
    }
    const int row = NextShownRow(fixedRows_ - 1, 1);
    if (row < 0) return false; // still nothing but headings
    firstRowDue_ = false;
    // A column the window chose is kept if it can be seen; a heading or hidden column gives way to
    // the first shown one.
    if (col_ < fixedCols_ || !ColShown(col_)) {
        const int col = NextShownCol(fixedCols_ - 1, 1);
        if (col >= 0) col_ = col;
    }
    row_ = rowSel_ = row;
    colSel_ = col_;
    RepaintAll();
    ShowCell(row_, col_);
    return true;
}

void FlexGridImpl::OnShownCol() {
    // A heading column or a hidden one takes no key: the keyboard comes in
    // on the first column that shows.
    if (editing_ || row_ < fixedRows_ || (col_ >= fixedCols_ && ColShown(col_))) return;
    const int col = NextShownCol(fixedCols_ - 1, 1);
    if (col < 0) return;
    col_ = colSel_ = col;
    RepaintAll();
    ShowCell(row_, col_);
}

void FlexGridImpl::SetRows(int rows) {
    rows = qMax(0, rows);
    if (rows == Rows()) return;
    // Taken before the model changes: when the count before or after lies within the heading rows,
    // the headings themselves are touched and a full sync has to follow.
    const bool fixedTouched = rows <= fixedRows_ || Rows() <= fixedRows_;
    // The lines cut off take a cell asked again with them.
    if (asking_ && askingRow_ >= rows) asking_ = false;
    model_->SetRowCount(rows);
    // After the model, since ClampCurrent compares with the new row count.
    ClampCurrent();
    if (anyOutline_) RecomputeOutline();
    InvalidateMerges();
    if (fixedTouched) SyncView();
}

void FlexGridImpl::SetCols(int cols) {
    cols = qMax(0, cols);
    if (cols == Cols()) return;
    model_->SetColCount(cols);
    ClampCurrent();
    // An outline column that was cut off falls back to the first column.
    if (outlineCol_ >= cols) outlineCol_ = 0;
}

void FlexGridImpl::SetFixedRows(int n) {
    n = qMax(0, n);
    if (n == fixedRows_) return;
    // The model grows first, so the new heading rows exist before fixedRows_ counts them.
    if (Rows() < n) model_->SetRowCount(n);
    fixedRows_ = n;
    // A grid refilled as "no headings, one row, then that row a heading"
    // would keep its heading current: it is cut to its headings as surely.
    if (row_ < fixedRows_) {
        RestOnHeadings();
        if (hasFocus_) QueueDataRow();
    }
    if (anyOutline_) RecomputeOutline();
    SyncView();
}

void FlexGridImpl::SetFixedCols(int n) {
    n = qMax(0, n);
    if (n == fixedCols_) return;
    if (Cols() < n) model_->SetColCount(n);
    fixedCols_ = n;
    SyncView();
}

// ---------------------------------------------------------------------------
// Cells

QString FlexGridImpl::TextMatrix(int row, int col) const { return model_->Text(row, col); }

void FlexGridImpl::SetTextMatrix(int row, int col, QStringView text) {
    if (!model_->Valid(row, col)) {
        qWarning("FlexGrid %s: cell (%d, %d) is outside %d x %d", qPrintable(q->objectName()), row, col, Rows(),
                 Cols());
        return;
    }
    model_->SetText(row, col, text);
    // Heading cells appear in the separate header views, which have to be told to repaint.
    if (row < fixedRows_ || col < fixedCols_) UpdateCells(row, col, row, col);
    if (mergeCells_ != flexMergeNever) InvalidateMerges();
    EditorFollowsCells(row, col, row, col);
}

void FlexGridImpl::SetRowTexts(int row, int col, const QStringView* texts, int count) {
    // Texts beyond the last column are dropped: five texts from column 3 of a six-column grid
    // write columns 3, 4 and 5. A start at or past the last column's end leaves a count of 0 or
    // less and writes nothing.
    count = qMin(count, Cols() - col);
    if (count <= 0) return;
    if (!model_->Valid(row, col)) {
        qWarning("FlexGrid %s: cell (%d, %d) is outside %d x %d", qPrintable(q->objectName()), row, col, Rows(),
                 Cols());
        return;
    }
    for (int i = 0; i < count; ++i) model_->PutText(row, col + i, texts[i]);
    // The range is announced once after the loop, not cell by cell.
    UpdateCells(row, col, row, col + count - 1);
    if (mergeCells_ != flexMergeNever) InvalidateMerges();
    EditorFollowsCells(row, col, row, col + count - 1);
}

double FlexGridImpl::ValueMatrix(int row, int col) const { return model_->Value(row, col); }

QString FlexGridImpl::Text() const { return TextMatrix(row_, col_); }
void FlexGridImpl::SetText(const QString& text) { SetTextMatrix(row_, col_, text); }

// The nearest setting wins: the cell's own style, then in headings the column's fixed alignment,
// then the column's alignment. A negative value in a style means not set.
int FlexGridImpl::EffectiveAlignment(int row, int col) const {
    if (!model_->Valid(row, col)) return flexAlignGeneral;
    const FlexCellStyle* st = model_->Style(row, col);
    if (st && st->align >= 0) return st->align;
    if (row < fixedRows_ || col < fixedCols_) return FixedAlignment(col);
    return model_->Col(col).align;
}

bool FlexGridImpl::CellBold(int row, int col) const {
    const FlexCellStyle* st = model_->Style(row, col);
    // Cell, then row, then the grid's font; -1 means not set, while 0 is an explicit "not bold"
    // that overrides what comes after it.
    if (st && st->bold >= 0) return st->bold;
    if (model_->Valid(row, col) && model_->Row(row).bold >= 0) return model_->Row(row).bold;
    return q->font().bold();
}

namespace {

// A colour property value: a QColor, or a colour number &HBBGGRR where 0
// stands for "no colour of its own".
QColor ColorFromVariant(const QVariant& v) {
    // A QColor is taken as it is, so black can be given that way, while the number 0 clears the
    // colour. The number 255 is &H0000FF and gives red.
    if (v.metaType().id() == QMetaType::QColor) return v.value<QColor>();
    if (!v.isValid() || v.isNull()) return QColor();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n == 0) return QColor();
    return OleToColor(quint32(n));
}

} // namespace

// Answers for the one cell row1, col1; the far corner is ignored. Alignment and bold are resolved
// through row, column and font, whereas the colours and the format are the cell's own, an invalid
// colour or an empty string if it has none. Positions and sizes are in twips.
QVariant FlexGridImpl::Cell(FlexCellProperty what, int row1, int col1, int, int) const {
    if (!model_->Valid(row1, col1)) return QVariant();
    const FlexCellStyle* st = model_->Style(row1, col1);
    switch (what) {
        case flexcpText: return TextMatrix(row1, col1);
        case flexcpTextDisplay: return model_->DisplayText(row1, col1);
        case flexcpValue: return ValueMatrix(row1, col1);
        case flexcpAlignment: return EffectiveAlignment(row1, col1);
        case flexcpBackColor: return st ? st->back : QColor();
        case flexcpForeColor: return st ? st->fore : QColor();
        case flexcpFontBold: return CellBold(row1, col1);
        case flexcpFontItalic: return st && st->italic >= 0 ? bool(st->italic) : q->font().italic();
        case flexcpLeft: return twips::FromPixels(CellRectPx(row1, col1).x());
        case flexcpTop: return twips::FromPixels(CellRectPx(row1, col1).y());
        case flexcpWidth: return twips::FromPixels(CellRectPx(row1, col1).width());
        case flexcpHeight: return twips::FromPixels(CellRectPx(row1, col1).height());
        case flexcpFormat: return st ? st->format : QString();
    }
    return QVariant();
}

void FlexGridImpl::SetCell(FlexCellProperty what, int row1, int col1, int row2, int col2, const QVariant& value) {
    // A missing far corner is filled in before the corners are put in order; swapped first, its -1
    // would become the start. Row 5 with no second row gives 5 to 5, rows 7 to 3 give 3 to 7, and
    // the range is then clipped to the grid.
    if (row2 < 0) row2 = row1;
    if (col2 < 0) col2 = col1;
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);
    row1 = qMax(row1, 0);
    col1 = qMax(col1, 0);
    row2 = qMin(row2, Rows() - 1);
    col2 = qMin(col2, Cols() - 1);
    if (row1 > row2 || col1 > col2) return;

    // Both properties store the value's text, as the model keeps cells as text.
    if (what == flexcpText || what == flexcpValue) {
        const QString text = value.toString();
        for (int r = row1; r <= row2; ++r)
            for (int c = col1; c <= col2; ++c) model_->PutText(r, c, text);
        UpdateCells(row1, col1, row2, col2);
        if (mergeCells_ != flexMergeNever) InvalidateMerges();
        EditorFollowsCells(row1, col1, row2, col2);
        return;
    }
    const QColor color = (what == flexcpBackColor || what == flexcpForeColor) ? ColorFromVariant(value) : QColor();
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            switch (what) {
                case flexcpBackColor:
                case flexcpForeColor: {
                    // Clearing the colour of a cell without a style has nothing to change, and
                    // EditStyle would make a style for it needlessly.
                    if (!color.isValid() && !model_->Style(r, c)) break;
                    FlexCellStyle* st = model_->EditStyle(r, c);
                    (what == flexcpBackColor ? st->back : st->fore) = color;
                    break;
                }
                case flexcpAlignment:
                    model_->EditStyle(r, c)->align = qint8(qBound(0, value.toInt(), int(flexAlignGeneral)));
                    break;
                // False is stored as 0, not as "not set", so the cell stays plain even in a bold
                // row.
                case flexcpFontBold: model_->EditStyle(r, c)->bold = value.toBool() ? 1 : 0; break;
                case flexcpFontItalic: model_->EditStyle(r, c)->italic = value.toBool() ? 1 : 0; break;
                case flexcpFormat:
                    // An empty format is written just where a style exists already, so clearing
                    // formats over a large range makes no new styles.
                    if (!value.toString().isEmpty() || model_->Style(r, c))
                        model_->EditStyle(r, c)->format = value.toString();
                    break;
                default: break;
            }
        }
    }
    UpdateCells(row1, col1, row2, col2);
}

void FlexGridImpl::AddItem(const QString& tabSeparated, int index) {
    // An index below 0 or past the end appends; one equal to the row count does the same.
    const int at = (index < 0 || index > Rows()) ? Rows() : index;
    model_->InsertRows(at, 1);
    if (!tabSeparated.isEmpty()) {
        const QStringList parts = tabSeparated.split(QLatin1Char('\t'));
        // Fields beyond the last column are dropped, and cells beyond the last field stay empty.
        for (int c = 0; c < parts.size() && c < Cols(); ++c) model_->PutText(at, c, parts[c]);
        UpdateCells(at, 0, at, Cols() - 1);
    }
    // The edited line has moved down by one, and the edit goes with it.
    if (editing_ && editRow_ >= at) ++editRow_;
    ClampCurrent();
    if (mergeCells_ != flexMergeNever) InvalidateMerges();
    if (at < fixedRows_) SyncView();
}

void FlexGridImpl::RemoveItem(int index) {
    if (index < 0 || index >= Rows()) return;
    // Before the removal, while editRow_ still names this row. An edit below it is renumbered
    // afterwards: with row 2 removed, an edit in row 5 goes on in row 4.
    if (editing_ && editRow_ == index) CancelEditing();
    model_->RemoveRows(index, 1);
    if (editing_ && editRow_ > index) --editRow_;
    ClampCurrent();
    if (mergeCells_ != flexMergeNever) InvalidateMerges();
    if (index < fixedRows_) SyncView();
}

void FlexGridImpl::Clear(int where, int what) {
    int r1 = 0, c1 = 0, r2 = Rows() - 1, c2 = Cols() - 1;
    if (where == flexClearScrollable) {
        r1 = fixedRows_;
        c1 = fixedCols_;
    } else if (where == flexClearSelection) {
        r1 = qMin(row_, rowSel_);
        r2 = qMax(row_, rowSel_);
        c1 = qMin(col_, colSel_);
        c2 = qMax(col_, colSel_);
        // In the modes that select whole rows the clearing covers the full width, heading columns
        // included.
        if (selectionMode_ == flexSelectionByRow || selectionMode_ == flexSelectionListBox) {
            c1 = 0;
            c2 = Cols() - 1;
        }
    }
    r1 = qMax(r1, 0);
    c1 = qMax(c1, 0);
    if (r1 > r2 || c1 > c2) return;
    // When the range is the whole grid, ClearAllText empties the texts at once; the loop below
    // then skips the texts and clears just the styles, if they were asked for.
    const bool everyCell = r1 == 0 && c1 == 0 && r2 == Rows() - 1 && c2 == Cols() - 1;
    if (everyCell && what != flexClearFormatting) {
        // Emptied whole, the grid holds another entry: nothing of the last
        // one is asked again.
        refused_ = asking_ = false;
        model_->ClearAllText();
        if (what == flexClearText) {
            UpdateCells(r1, c1, r2, c2);
            RepaintAll();
            if (mergeCells_ != flexMergeNever) InvalidateMerges();
            EditorFollowsCells(r1, c1, r2, c2);
            return;
        }
    }
    const bool wholeRows = c1 == 0 && c2 == Cols() - 1;
    for (int r = r1; r <= r2; ++r) {
        // Bold belongs to the row as a whole, so it is reset just when the range spans its full
        // width.
        if (what != flexClearText && wholeRows) model_->Row(r).bold = -1;
        for (int c = c1; c <= c2; ++c) {
            if (what != flexClearFormatting && !everyCell) model_->PutText(r, c, QStringView());
            if (what != flexClearText) model_->ClearStyle(r, c);
        }
    }
    UpdateCells(r1, c1, r2, c2);
    RepaintAll();
    if (mergeCells_ != flexMergeNever) InvalidateMerges();
    if (what != flexClearFormatting) EditorFollowsCells(r1, c1, r2, c2);
}

int FlexGridImpl::FindRow(const QString& text, int startRow, int col, bool caseSensitive, bool fullMatch) const {
    if (col < 0 || col >= Cols()) return -1;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A negative start means the first data row; an explicit 0 searches the heading rows too. The
    // result is the first row that matches, or -1.
    for (int r = startRow < 0 ? fixedRows_ : startRow; r < Rows(); ++r) {
        const QStringView cell = model_->TextView(r, col);
        const bool hit = fullMatch ? cell.compare(text, cs) == 0 : cell.contains(text, cs);
        if (hit) return r;
    }
    return -1;
}

// Takes captions separated by bars, with an optional mark for the column's alignment.
// "<Name|>Amount|^No" writes Name, Amount and No into row 0 and aligns the three columns left,
// right and centre.
void FlexGridImpl::SetFormatString(const QString& format) {
    formatString_ = format;
    const QStringList captions = format.split(QLatin1Char('|'));
    // split gives at least one field, so an empty string still makes a heading row and sets column
    // 0 to a blank caption at the least width of 16 pixels.
    const int n = captions.size();
    if (fixedRows_ == 0) SetFixedRows(1);
    if (Rows() < 1) SetRows(1);
    // The string names the first columns; the columns past its last field
    // keep their cells (the hidden keys and amounts a window filled), so it
    // only ever adds columns. A window that wants fewer says so with SetCols.
    if (n > Cols()) SetCols(n);
    const QFontMetrics fm(q->font());
    for (int c = 0; c < n; ++c) {
        QString caption = captions[c];
        if (!caption.isEmpty()) {
            const QChar mark = caption.at(0);
            int align = -1;
            if (mark == QLatin1Char('<'))
                align = flexAlignLeftCenter;
            else if (mark == QLatin1Char('>'))
                align = flexAlignRightCenter;
            else if (mark == QLatin1Char('^'))
                align = flexAlignCenterCenter;
            // A caption without a mark leaves the column's alignment as it was. The mark is
            // removed before the text is stored and measured.
            if (align >= 0) {
                model_->Col(c).align = align;
                caption.remove(0, 1);
            }
        }
        model_->PutText(0, c, caption);
        // The blanks of a caption widen its column.
        const int px = qMax(fm.horizontalAdvance(caption) + 8, 16);
        model_->Col(c).width = twips::FromPixels(px);
    }
    SyncView();
    UpdateCells(0, 0, 0, n - 1);
}

// ---------------------------------------------------------------------------
// Columns and rows

int FlexGridImpl::ColWidth(int col) const {
    if (col < 0 || col >= Cols()) return defaultColWidth_;
    int w = model_->Col(col).width;
    if (w < 0) w = defaultColWidth_;
    // A money column is as wide as it is shown: never narrower than its
    // widest amount (a column of width 0 stays out of sight).
    const int amount = w > 0 ? AmountWidthPx(col) * twips::kPerPixel : 0;
    // Answers what is shown, which may be more than SetColWidth was given. A width of 0 has no
    // money minimum and is returned as 0.
    return std::max(w, amount);
}

// A negative width returns a column to the default. With a negative column, a width of 0 or more
// becomes the new default and the columns' own widths are dropped; a negative width then just
// drops them.
void FlexGridImpl::SetColWidth(int col, int tw) {
    if (tw < 0) tw = -1;
    if (col < 0) {
        if (tw >= 0) defaultColWidth_ = tw;
        for (int c = 0; c < Cols(); ++c) model_->Col(c).width = -1;
    } else if (col < Cols()) {
        model_->Col(col).width = tw;
    } else {
        return;
    }
    if (!ViewLive()) {
        viewDirty_ = true;
        return;
    }
    // Heading columns have no visible section in the body, so their width takes effect through the
    // headers. For a body column one section is resized; a hidden one gets its width from
    // SyncColSections when it is shown.
    if (col < 0 || col < fixedCols_) {
        SyncColSections();
        SyncHeaders();
    } else if (ColShown(col)) {
        view_->horizontalHeader()->resizeSection(col, ColWidthPx(col));
    }
    PlaceEditor();
}

int FlexGridImpl::RowHeight(int row) const {
    if (row < 0 || row >= Rows()) return defaultRowHeight_;
    const int h = model_->Row(row).height;
    return h < 0 ? defaultRowHeight_ : h;
}

// Works as SetColWidth does, for rows: negative heights mean the default, and a negative row
// addresses the whole grid.
void FlexGridImpl::SetRowHeight(int row, int tw) {
    if (tw < 0) tw = -1;
    if (row < 0) {
        if (tw >= 0) defaultRowHeight_ = tw;
        for (int r = 0; r < Rows(); ++r) model_->Row(r).height = -1;
    } else if (row < Rows()) {
        model_->Row(row).height = tw;
    } else {
        return;
    }
    if (!ViewLive()) {
        viewDirty_ = true;
        return;
    }
    if (row < 0) {
        SyncRowSections();
        SyncHeaders();
    } else if (row < fixedRows_) {
        // Heading rows are drawn by the top header, so the body's sections need no change.
        SyncHeaders();
    } else if (RowShown(row)) {
        view_->verticalHeader()->resizeSection(row, RowHeightPx(row));
    }
    PlaceEditor();
}

bool FlexGridImpl::ColHidden(int col) const { return col >= 0 && col < Cols() && model_->Col(col).hidden; }

void FlexGridImpl::SetColHidden(int col, bool hidden) {
    if (col < 0) {
        for (int c = 0; c < Cols(); ++c) model_->Col(c).hidden = hidden;
    } else if (col < Cols()) {
        if (model_->Col(col).hidden == hidden) return;
        model_->Col(col).hidden = hidden;
    } else {
        return;
    }
    if (!ViewLive()) {
        viewDirty_ = true;
        return;
    }
    SyncColSections();
    SyncHeaders();
    InvalidateMerges();
    PlaceEditor();
}

bool FlexGridImpl::RowHidden(int row) const { return row >= 0 && row < Rows() && model_->Row(row).hidden; }

void FlexGridImpl::SetRowHidden(int row, bool hidden) {
    if (row < 0 || row >= Rows() || model_->Row(row).hidden == hidden) return;
    model_->Row(row).hidden = hidden;
    if (!ViewLive()) {
        viewDirty_ = true;
        return;
    }
    if (row < fixedRows_) {
        SyncHeaders();
    } else {
        // Asked through RowShown, because a row no longer hidden by itself may still be hidden by
        // a collapsed outline.
        view_->verticalHeader()->setSectionHidden(row, !RowShown(row));
        // SetRowHeight passes over the section of a hidden row, so a height set meanwhile is
        // applied now that the row appears.
        if (RowShown(row)) view_->verticalHeader()->resizeSection(row, RowHeightPx(row));
    }
    PlaceEditor();
}

int FlexGridImpl::ColAlignment(int col) const {
    return (col >= 0 && col < Cols()) ? model_->Col(col).align : int(flexAlignGeneral);
}

void FlexGridImpl::SetColAlignment(int col, int alignment) {
    alignment = qBound(0, alignment, int(flexAlignGeneral));
    if (col < 0) {
        for (int c = 0; c < Cols(); ++c) model_->Col(c).align = alignment;
    } else if (col < Cols()) {
        model_->Col(col).align = alignment;
    }
    RepaintAll();
}

int FlexGridImpl::FixedAlignment(int col) const {
    if (col < 0 || col >= Cols()) return flexAlignGeneral;
    const FlexColumn& c = model_->Col(col);
    // Until a heading alignment is set, headings follow the alignment of their column.
    return c.fixedAlign < 0 ? c.align : c.fixedAlign;
}

void FlexGridImpl::SetFixedAlignment(int col, int alignment) {
    alignment = qBound(0, alignment, int(flexAlignGeneral));
    if (col < 0) {
        for (int c = 0; c < Cols(); ++c) model_->Col(c).fixedAlign = alignment;
    } else if (col < Cols()) {
        model_->Col(col).fixedAlign = alignment;
    }
    RepaintAll();
}

QString FlexGridImpl::ColFormat(int col) const {
    return (col >= 0 && col < Cols()) ? model_->Col(col).format : QString();
}

void FlexGridImpl::SetColFormat(int col, const QString& format) {
    if (col < 0) {
        for (int c = 0; c < Cols(); ++c) model_->Col(c).format = format;
    } else if (col < Cols()) {
        model_->Col(col).format = format;
    }
    // A money format may widen the column.
    if (ViewLive())
        SyncColSections();
    else
        viewDirty_ = true;
    RepaintAll();
    if (mergeCells_ != flexMergeNever) InvalidateMerges();
}

int FlexGridImpl::ColDataType(int col) const {
    return (col >= 0 && col < Cols()) ? model_->Col(col).dataType : int(flexDTEmpty);
}

void FlexGridImpl::SetColDataType(int col, int type) {
    if (col < 0) {
        for (int c = 0; c < Cols(); ++c) model_->Col(c).dataType = type;
    } else if (col < Cols()) {
        model_->Col(col).dataType = type;
    }
    RepaintAll();
}

QString FlexGridImpl::ColComboList(int col) const {
    return (col >= 0 && col < Cols()) ? model_->Col(col).comboList : QString();
}

void FlexGridImpl::SetColComboList(int col, const QString& list) {
    if (col < 0 || col >= Cols()) return;
    model_->Col(col).comboList = list;
    RepaintAll();
}

// ---------------------------------------------------------------------------
// Current cell and selection

bool FlexGridImpl::InSelection(int row, int col) const {
    if (row_ < 0) return false;
    // The selection runs from the current cell to rowSel_, colSel_, and either end may be the
    // greater one: a current row 6 with rowSel_ 2 covers rows 2 to 6.
    const int r1 = qMin(row_, rowSel_), r2 = qMax(row_, rowSel_);
    const int c1 = qMin(col_, colSel_), c2 = qMax(col_, colSel_);
    switch (selectionMode_) {
        case flexSelectionByRow:
        case flexSelectionListBox: return row >= r1 && row <= r2;
        case flexSelectionByColumn: return col_ >= 0 && col >= c1 && col <= c2;
        default: return col_ >= 0 && row >= r1 && row <= r2 && col >= c1 && col <= c2;
    }
}

// Changes of the current cell by SetRow, SetCol and Select go through here. An open edit is
// finished first, and if it is refused nothing moves, so callers cannot count on the new position.
// During committing_ the edit is already being ended and is not finished a second time.
void FlexGridImpl::MoveTo(int row, int col, int rowSel, int colSel, bool events) {
    // Positions are clipped to the grid, with -1 for none; in an empty grid -1 is what remains.
    row = qBound(-1, row, Rows() - 1);
    col = qBound(-1, col, Cols() - 1);
    // A negative selection end means the cell itself, a selection of one cell.
    rowSel = rowSel < 0 ? row : qMin(rowSel, Rows() - 1);
    colSel = colSel < 0 ? col : qMin(colSel, Cols() - 1);
    // The cell stays and just the selection may change; an edit goes on, and no leave or enter
    // events are sent.
    if (row == row_ && col == col_) {
        if (rowSel != rowSel_ || colSel != colSel_) {
            rowSel_ = rowSel;
            colSel_ = colSel;
            RepaintAll();
            if (events) emit q->SelChange();
        }
        return;
    }
    // Leaving the cell being edited ends the edit first; a refused edit keeps the cell.
    if (editing_ && !committing_ && !FinishEditing()) return;
    // Sent while row_ and col_ still name the old cell. The later events follow the change, so a
    // handler that asks for the current cell finds the one each event is about.
    if (events) emit q->LeaveCell();
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    RepaintAll();
    ShowCell(row_, col_);
    if (events) {
        emit q->EnterCell();
        emit q->RowColChange();
        emit q->SelChange();
    }
}

void FlexGridImpl::SetRow(int row) {
    // A row the window names is the one the keyboard finds.
    firstRowDue_ = false;
    MoveTo(row, col_, row, col_, true);
}
// Leaves firstRowDue_ as it is, unlike SetRow: a column named while the grid holds headings alone
// is kept when OnDataRow brings in the first data row.
void FlexGridImpl::SetCol(int col) { MoveTo(row_, col, row_, col, true); }

void FlexGridImpl::SetRowSel(int row) {
    row = qBound(-1, row, Rows() - 1);
    if (row == rowSel_) return;
    // Moves the far end of the selection; the current cell and an open edit stay.
    rowSel_ = row;
    RepaintAll();
    emit q->SelChange();
}

void FlexGridImpl::SetColSel(int col) {
    col = qBound(-1, col, Cols() - 1);
    if (col == colSel_) return;
    colSel_ = col;
    RepaintAll();
    emit q->SelChange();
}

void FlexGridImpl::Select(int row, int col, int rowSel, int colSel) {
    // Naming a cell settles the row, as in SetRow, so no automatic move to the first data row
    // follows.
    firstRowDue_ = false;
    MoveTo(row, col, rowSel, colSel, true);
}

// Looks beyond the given row, in the direction of step (1 or -1), for a row that shows, or returns
// -1. The search ends as soon as it stands on a heading row, so a search for the first data row
// has to start from fixedRows_ - 1.
int FlexGridImpl::NextShownRow(int row, int step) const {
    for (int r = row + step; r >= fixedRows_ && r < Rows(); r += step)
        if (RowShown(r)) return r;
    return -1;
}

// Looks at shown data columns alone: a key in a hidden column does not make the row count as
// filled, nor do blanks.
bool FlexGridImpl::RowBlank(int row) const {
    for (int c = fixedCols_; c < Cols(); ++c)
        if (ColShown(c) && !model_->Text(row, c).trimmed().isEmpty()) return false;
    return true;
}

// Keeps a downward move in an entry grid from running into the empty lines below the entries. It
// stops at the first of two blank shown rows in succession: with rows 1 to 3 filled and the rest
// blank, a move from 2 to 10 ends at 4, the line for the next entry. Upward moves and sheets are
// not limited.
int FlexGridImpl::StopAtLinesEnd(int from, int to) const {
    if (!entryGrid_ || sheet_ || from < fixedRows_ || to <= from) return to;
    for (int r = from, next = NextShownRow(r, 1); next >= 0 && next <= to; r = next, next = NextShownRow(r, 1))
        if (RowBlank(r) && RowBlank(next)) return r;
    return to;
}

int FlexGridImpl::NextShownCol(int col, int step) const {
    for (int c = col + step; c >= fixedCols_ && c < Cols(); c += step)
        if (ColShown(c)) return c;
    return -1;
}

// The first shown row whose lower edge lies past the scroll offset. With rows of 20 pixels and an
// offset of 30, the first ends at 20 and the second at 40, so the second is the top row though
// partly cut off.
int FlexGridImpl::TopRow() const {
    const int offset = view_->verticalScrollBar()->value();
    int y = 0;
    for (int r = fixedRows_; r < Rows(); ++r) {
        if (!RowShown(r)) continue;
        y += RowHeightPx(r);
        if (y > offset) return r;
    }
    return qMin(fixedRows_, Rows() - 1);
}

void FlexGridImpl::SetTopRow(int row) {
    if (row < fixedRows_ || row >= Rows()) return;
    view_->verticalScrollBar()->setValue(BodyContentY(row));
}

// As TopRow, measured across: a column of which a part still shows at the left edge counts.
int FlexGridImpl::LeftCol() const {
    const int offset = view_->horizontalScrollBar()->value();
    int x = 0;
    for (int c = fixedCols_; c < Cols(); ++c) {
        if (!ColShown(c)) continue;
        x += ColWidthPx(c);
        if (x > offset) return c;
    }
    return qMin(fixedCols_, Cols() - 1);
}

void FlexGridImpl::SetLeftCol(int col) {
    if (col < fixedCols_ || col >= Cols()) return;
    view_->horizontalScrollBar()->setValue(BodyContentX(col));
}

int FlexGridImpl::BottomRow() const {
    // Goes down from the top row, stepping over hidden rows, and ends at the first shown row that
    // lies outside the viewport, so a long grid is not walked to its end.
    int last = TopRow();
    for (int r = last; r < Rows(); ++r)
        if (RowShown(r) && RowIsVisible(r))
            last = r;
        else if (RowShown(r))
            break;
    return last;
}

int FlexGridImpl::RightCol() const {
    int last = LeftCol();
    for (int c = last; c < Cols(); ++c)
        if (ColShown(c) && ColIsVisible(c))
            last = c;
        else if (ColShown(c))
            break;
    return last;
}

bool FlexGridImpl::RowIsVisible(int row) const {
    if (!RowShown(row)) return false;
    if (row < fixedRows_) return true;
    const int y = BodyContentY(row) - view_->verticalScrollBar()->value();
    // A row counts as visible if any part of it lies in the viewport. With a height of 20, y = -19
    // still shows one pixel and y = -20 shows none.
    return y + RowHeightPx(row) > 0 && y < view_->viewport()->height();
}

bool FlexGridImpl::ColIsVisible(int col) const {
    if (!ColShown(col)) return false;
    if (col < fixedCols_) return true;
    const int x = BodyContentX(col) - view_->horizontalScrollBar()->value();
    return x + ColWidthPx(col) > 0 && x < view_->viewport()->width();
}

void FlexGridImpl::ShowCell(int row, int col) {
    if (!ViewLive() || viewDirty_) {
        // Positions are not reliable yet. Just the wish is kept, not the cell; SyncView or
        // SetRedraw later shows the current cell.
        pendingShow_ = true;
        return;
    }
    if (row >= fixedRows_ && RowShown(row)) {
        QScrollBar* sb = view_->verticalScrollBar();
        // Scrolls as little as needed. In a viewport 100 high at offset 0, a row at 110 with
        // height 20 ends at 130, and the offset becomes min(110, 30) = 30. For a row taller than
        // the viewport y is the smaller value, so its top edge stays in sight.
        const int y = BodyContentY(row);
        const int h = RowHeightPx(row);
        const int vh = view_->viewport()->height();
        if (y < sb->value())
            sb->setValue(y);
        else if (y + h > sb->value() + vh)
            sb->setValue(qMin(y, y + h - vh));
    }
    if (col >= fixedCols_ && ColShown(col)) {
        QScrollBar* sb = view_->horizontalScrollBar();
        const int x = BodyContentX(col);
        const int w = ColWidthPx(col);
        const int vw = view_->viewport()->width();
        if (x < sb->value())
            sb->setValue(x);
        else if (x + w > sb->value() + vw)
            sb->setValue(qMin(x, x + w - vw));
    }
}

// ---------------------------------------------------------------------------
// Geometry

QRect FlexGridImpl::CellRectPx(int row, int col) const {
    if (!model_->Valid(row, col)) return QRect();
    // The rectangle is in the view's coordinates, frame included. Heading cells stay put; body
    // cells start after the headings and move with the scroll bars: frame 1, headings 20, row at
    // 40 and offset 30 give y = 1 + 20 + 40 - 30 = 31.
    const int fw = view_->frameWidth();
    const int top0 = fw + FixedRowsHeightPx();
    const int left0 = fw + FixedColsWidthPx();
    const int x =
        col < fixedCols_ ? fw + FixedColLeftPx(col) : left0 + BodyContentX(col) - view_->horizontalScrollBar()->value();
    const int y =
        row < fixedRows_ ? fw + FixedRowTopPx(row) : top0 + BodyContentY(row) - view_->verticalScrollBar()->value();
    // A hidden column or row keeps its position but has no width or height.
    int w = ColShown(col) ? ColWidthPx(col) : 0;
    // The last column stretched to the grid's edge is as wide as it is drawn:
    // an editor placed by its own width would leave the cell's text showing
    // beside what is typed.
    if (w > 0 && extendLastCol_ && col >= fixedCols_ && ViewLive() && !viewDirty_ &&
        col < view_->horizontalHeader()->count())
        w = qMax(w, view_->horizontalHeader()->sectionSize(col));
    const int h = RowShown(row) ? RowHeightPx(row) : 0;
    return QRect(x, y, w, h);
}

int FlexGridImpl::CellLeft() const { return twips::FromPixels(CellRectPx(row_, col_).x()); }
int FlexGridImpl::CellTop() const { return twips::FromPixels(CellRectPx(row_, col_).y()); }
int FlexGridImpl::CellWidth() const { return twips::FromPixels(CellRectPx(row_, col_).width()); }
int FlexGridImpl::CellHeight() const { return twips::FromPixels(CellRectPx(row_, col_).height()); }

// Just x is wanted, but CellRectPx needs a valid row: the first data row, or the last row when
// there are headings alone. A grid without rows gives 0.
int FlexGridImpl::ColPos(int col) const { return twips::FromPixels(CellRectPx(qMin(fixedRows_, Rows() - 1), col).x()); }

int FlexGridImpl::RowPos(int row) const { return twips::FromPixels(CellRectPx(row, qMin(fixedCols_, Cols() - 1)).y()); }

int FlexGridImpl::ClientWidth() const {
    // isHidden() tells whether the header itself was hidden. isVisible() would also be false while
    // the window is not yet on screen, and the heading columns would then be missing from the
    // width.
    const int w = view_->viewport()->width() + (!view_->LeftHeader()->isHidden() ? view_->LeftHeader()->width() : 0);
    return twips::FromPixels(w);
}

int FlexGridImpl::ClientHeight() const {
    const int h = view_->viewport()->height() + (!view_->TopHeader()->isHidden() ? view_->TopHeader()->height() : 0);
    return twips::FromPixels(h);
}

// ---------------------------------------------------------------------------
// Look

void FlexGridImpl::SetBackColor(const QColor& c) {
    backColor_ = c;
    RepaintAll();
}
void FlexGridImpl::SetForeColor(const QColor& c) {
    foreColor_ = c;
    RepaintAll();
}
void FlexGridImpl::SetBackColorFixed(const QColor& c) {
    backColorFixed_ = c;
    RepaintAll();
}
void FlexGridImpl::SetForeColorFixed(const QColor& c) {
    foreColorFixed_ = c;
    RepaintAll();
}
void FlexGridImpl::SetBackColorSel(const QColor& c) {
    backColorSel_ = c;
    RepaintAll();
}
void FlexGridImpl::SetForeColorSel(const QColor& c) {
    foreColorSel_ = c;
    RepaintAll();
}
void FlexGridImpl::SetBackColorAlternate(const QColor& c) {
    backColorAlternate_ = c;
    RepaintAll();
}
void FlexGridImpl::SetGridColor(const QColor& c) {
    gridColor_ = c;
    RepaintAll();
}
void FlexGridImpl::SetGridColorFixed(const QColor& c) {
    gridColorFixed_ = c;
    RepaintAll();
}
void FlexGridImpl::SetGridLines(int lines) {
    gridLines_ = lines;
    RepaintAll();
}
void FlexGridImpl::SetGridLinesFixed(int lines) {
    gridLinesFixed_ = lines;
    RepaintAll();
}
void FlexGridImpl::SetGridLineWidth(int width) {
    // Kept between 1 and 10 pixels; AmountWidthPx adds it to the measured width of an amount.
    gridLineWidth_ = qBound(1, width, 10);
    RepaintAll();
}

void FlexGridImpl::SetBackColorBkg(const QColor& c) {
    backColorBkg_ = c;
    QPalette pal = view_->palette();
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    view_->setPalette(pal);
    RepaintAll();
}

void FlexGridImpl::SetAppearance(int appearance) {
    appearance_ = appearance;
    if (appearance == 0) {
        view_->setFrameShape(QFrame::Box);
        view_->setFrameShadow(QFrame::Plain);
        view_->setLineWidth(1);
    } else {
        view_->setFrameShape(QFrame::StyledPanel);
        view_->setFrameShadow(QFrame::Sunken);
    }
}

void FlexGridImpl::SetSelectionMode(int mode) {
    selectionMode_ = mode;
    RepaintAll();
}

void FlexGridImpl::SetAllowUserResizing(int mode) {
    allowUserResizing_ = mode;
    view_->TopHeader()->SetUserResizable(mode & flexResizeColumns);
    view_->LeftHeader()->SetUserResizable(mode & flexResizeRows);
}

void FlexGridImpl::SetScrollBars(int bars) {
    scrollBars_ = bars;
    // Bars are taken as flags, one per direction; a direction whose flag is missing has no bar at
    // all, even when the content is larger than the view.
    view_->setHorizontalScrollBarPolicy((bars & flexScrollBarHorizontal) ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy((bars & flexScrollBarVertical) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGridImpl::SetExtendLastCol(bool extend) {
    extendLastCol_ = extend;
    view_->horizontalHeader()->setStretchLastSection(extend);
}

void FlexGridImpl::SetEntryGrid(bool entry) {
    if (entry == entryGrid_) return;
    entryGrid_ = entry;
    if (!ViewLive()) {
        viewDirty_ = true;
        return;
    }
    // entryGrid_ switches the least width of money columns off or on in AmountWidthPx, so the
    // sections have to take their new widths.
    SyncColSections();
    SyncHeaders();
    PlaceEditor();
}

void FlexGridImpl::SetRedraw(bool on) {
    // Calls do not nest: a second "off" changes nothing, and a single "on" brings drawing back.
    if (on == redraw_) return;
    // Set before the model is released below. The reset it may send runs SyncView, which would
    // merely mark the view dirty if ViewLive still said no.
    redraw_ = on;
    if (!on) {
        model_->SetFrozen(true);
        view_->setUpdatesEnabled(false);
        return;
    }
    view_->setUpdatesEnabled(true);
    model_->SetFrozen(false); // resets the view when the shape changed meanwhile
    // Needed when the model sent no reset: a hidden column or a changed width, for example, leaves
    // just the flag behind.
    if (viewDirty_) SyncView();
    // Still set if no SyncView ran, as after a mere move of the current cell with drawing off.
    if (pendingShow_) {
        pendingShow_ = false;
        ShowCell(row_, col_);
    }
    InvalidateMerges();
    RepaintAll();
}

void FlexGridImpl::SetTabBehavior(int behavior) { tabBehavior_ = behavior; }

void FlexGridImpl::SetEditable(int mode) {
    editable_ = mode;
    // A grid that takes no edit holds no editor open.
    if (mode == flexEDNone && editing_ && !committing_) CancelEditing();
    RepaintAll();
}
