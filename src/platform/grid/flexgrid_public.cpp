// FlexGrid's own members: it builds and takes down its private side and
// hands every call to it (flexgrid_impl.h).
#include <QApplication>
#include <QEvent>

#include "platform/grid/flexgrid_impl.h"
#include "platform/grid/flexgrid_model.h"

// Init is a separate step because d_ is still empty while the FlexGridImpl constructor runs.
// Anything in the set-up that calls back into a FlexGrid member needs d_ to be in place.
FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent), d_(std::make_unique<FlexGridImpl>(this)) { d_->Init(); }

// Destroy runs while this object and d_ are both still whole. Afterwards the unique_ptr deletes
// the private side, and QWidget's destructor deletes any remaining child widgets last. The
// destructor has to be defined where FlexGridImpl is a complete type, or the unique_ptr could not
// delete it.
FlexGrid::~FlexGrid() { d_->Destroy(); }

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d_->Resized();
}

// Of all the change events, just the font change is passed on; the others end with QWidget's own
// handling.
void FlexGrid::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) d_->FontChanged();
}

// The count includes the fixed rows: row numbers start at 0 with the fixed ones first. The const
// on these getters protects the pointer d_ and not the object behind it, so the compiler will not
// object if a getter is made to call something that changes the grid.
int FlexGrid::Rows() const { return d_->Rows(); }
void FlexGrid::SetRows(int rows) { d_->SetRows(rows); }
int FlexGrid::Cols() const { return d_->Cols(); }
void FlexGrid::SetCols(int cols) { d_->SetCols(cols); }
int FlexGrid::FixedRows() const { return d_->FixedRows(); }
// The painter gives rows numbered below this count the fixed colours and lines, never shows them
// as selected, and starts the stripes after them, so a new count can also move the stripes.
void FlexGrid::SetFixedRows(int n) { d_->SetFixedRows(n); }
int FlexGrid::FixedCols() const { return d_->FixedCols(); }
void FlexGrid::SetFixedCols(int n) { d_->SetFixedCols(n); }
QString FlexGrid::TextMatrix(int row, int col) const { return d_->TextMatrix(row, col); }
void FlexGrid::SetTextMatrix(int row, int col, const QString& text) { d_->SetTextMatrix(row, col, text); }
// Reads straight from the model and returns a view, which does not own its characters. Use it at
// once, or copy it into a QString before changing the grid's text.
QStringView FlexGrid::TextMatrixView(int row, int col) const { return d_->model_->TextView(row, col); }
// Unlike the reading view, this does not go past d_ to the model: it takes the same route as
// SetTextMatrix.
void FlexGrid::SetTextMatrixView(int row, int col, QStringView text) { d_->SetTextMatrix(row, col, text); }
// texts must point to at least count views, and the characters they refer to must stay alive for
// the whole call.
void FlexGrid::SetRowTextsView(int row, int col, const QStringView* texts, int count) {
    d_->SetRowTexts(row, col, texts, count);
}
// The check comes before the cast because a negative number turned into size_t becomes enormous:
// -1 would ask for the largest size there is. Zero and below are simply ignored.
void FlexGrid::ReserveText(qsizetype characters) {
    if (characters > 0) d_->model_->ReserveText(size_t(characters));
}
double FlexGrid::ValueMatrix(int row, int col) const { return d_->ValueMatrix(row, col); }
QString FlexGrid::Text() const { return d_->Text(); }
void FlexGrid::SetText(const QString& text) { d_->SetText(text); }
QVariant FlexGrid::Cell(FlexCellProperty what, int row1, int col1, int row2, int col2) const {
    return d_->Cell(what, row1, col1, row2, col2);
}
void FlexGrid::SetCell(FlexCellProperty what, int row1, int col1, int row2, int col2, const QVariant& value) {
    d_->SetCell(what, row1, col1, row2, col2, value);
}
void FlexGrid::AddItem(const QString& tabSeparated, int index) { d_->AddItem(tabSeparated, index); }
void FlexGrid::RemoveItem(int index) { d_->RemoveItem(index); }
void FlexGrid::Clear(int where, int what) { d_->Clear(where, what); }
int FlexGrid::FindRow(const QString& text, int startRow, int col, bool caseSensitive, bool fullMatch) const {
    return d_->FindRow(text, startRow, col, caseSensitive, fullMatch);
}
void FlexGrid::Sort(int order, int col1, int col2) { d_->Sort(order, col1, col2); }
QString FlexGrid::FormatString() const { return d_->FormatString(); }
void FlexGrid::SetFormatString(const QString& format) { d_->SetFormatString(format); }
int FlexGrid::ColWidth(int col) const { return d_->ColWidth(col); }
// Widths and heights are given here in twips, 1440 to the inch, while the painter's rectangles and
// constants are in pixels. At 96 dots per inch a pixel is 15 twips, so 1200 twips make 80 pixels.
// Do not mix the two.
void FlexGrid::SetColWidth(int col, int twips) { d_->SetColWidth(col, twips); }
int FlexGrid::RowHeight(int row) const { return d_->RowHeight(row); }
void FlexGrid::SetRowHeight(int row, int twips) { d_->SetRowHeight(row, twips); }
bool FlexGrid::ColHidden(int col) const { return d_->ColHidden(col); }
void FlexGrid::SetColHidden(int col, bool hidden) { d_->SetColHidden(col, hidden); }
bool FlexGrid::RowHidden(int row) const { return d_->RowHidden(row); }
void FlexGrid::SetRowHidden(int row, bool hidden) { d_->SetRowHidden(row, hidden); }
int FlexGrid::ColAlignment(int col) const { return d_->ColAlignment(col); }
void FlexGrid::SetColAlignment(int col, int alignment) { d_->SetColAlignment(col, alignment); }
int FlexGrid::FixedAlignment(int col) const { return d_->FixedAlignment(col); }
void FlexGrid::SetFixedAlignment(int col, int alignment) { d_->SetFixedAlignment(col, alignment); }
QString FlexGrid::ColFormat(int col) const { return d_->ColFormat(col); }
void FlexGrid::SetColFormat(int col, const QString& format) { d_->SetColFormat(col, format); }
int FlexGrid::ColDataType(int col) const { return d_->ColDataType(col); }
// With flexDTBoolean the column's cells outside the fixed area are painted as check boxes. The
// tick is worked out from the cell's text at each painting, so changing the text is enough to
// change the tick.
void FlexGrid::SetColDataType(int col, int type) { d_->SetColDataType(col, type); }
QString FlexGrid::ColComboList(int col) const { return d_->ColComboList(col); }
// A list that is exactly "..." makes the painter show a button in the current cell, provided the
// grid is editable and no edit is open.
void FlexGrid::SetColComboList(int col, const QString& list) { d_->SetColComboList(col, list); }
void FlexGrid::AutoSize(int col1, int col2, bool equal, int extraSpace) { d_->AutoSize(col1, col2, equal, extraSpace); }
int FlexGrid::Row() const { return d_->Row(); }
void FlexGrid::SetRow(int row) { d_->SetRow(row); }
int FlexGrid::Col() const { return d_->Col(); }
void FlexGrid::SetCol(int col) { d_->SetCol(col); }
int FlexGrid::RowSel() const { return d_->RowSel(); }
void FlexGrid::SetRowSel(int row) { d_->SetRowSel(row); }
int FlexGrid::ColSel() const { return d_->ColSel(); }
void FlexGrid::SetColSel(int col) { d_->SetColSel(col); }
// Passes all four numbers in one call. The single setters hand them over one at a time, so moving
// with SetRow and then SetCol goes through a position in between.
void FlexGrid::Select(int row, int col, int rowSel, int colSel) { d_->Select(row, col, rowSel, colSel); }
int FlexGrid::TopRow() const { return d_->TopRow(); }
void FlexGrid::SetTopRow(int row) { d_->SetTopRow(row); }
int FlexGrid::LeftCol() const { return d_->LeftCol(); }
void FlexGrid::SetLeftCol(int col) { d_->SetLeftCol(col); }
int FlexGrid::BottomRow() const { return d_->BottomRow(); }
int FlexGrid::RightCol() const { return d_->RightCol(); }
bool FlexGrid::RowIsVisible(int row) const { return d_->RowIsVisible(row); }
bool FlexGrid::ColIsVisible(int col) const { return d_->ColIsVisible(col); }
void FlexGrid::ShowCell(int row, int col) { d_->ShowCell(row, col); }
int FlexGrid::MouseRow() const { return d_->MouseRow(); }
int FlexGrid::MouseCol() const { return d_->MouseCol(); }
int FlexGrid::CellLeft() const { return d_->CellLeft(); }
int FlexGrid::CellTop() const { return d_->CellTop(); }
int FlexGrid::CellWidth() const { return d_->CellWidth(); }
int FlexGrid::CellHeight() const { return d_->CellHeight(); }
int FlexGrid::ColPos(int col) const { return d_->ColPos(col); }
int FlexGrid::RowPos(int row) const { return d_->RowPos(row); }
int FlexGrid::ClientWidth() const { return d_->ClientWidth(); }
int FlexGrid::ClientHeight() const { return d_->ClientHeight(); }
int FlexGrid::Editable() const { return d_->Editable(); }
// The mode is a number, but for the cell button the painter asks just whether it is zero.
void FlexGrid::SetEditable(int mode) { d_->SetEditable(mode); }
int FlexGrid::TabBehavior() const { return d_->TabBehavior(); }
void FlexGrid::SetTabBehavior(int behavior) { d_->SetTabBehavior(behavior); }
// While an edit is open the painter leaves out both the dotted focus rectangle and the cell button
// of the current cell.
void FlexGrid::EditCell() { d_->EditCell(); }
bool FlexGrid::IsEditing() const { return d_->IsEditing(); }
// Asks whether the focus is on something d_ counts as its own, rather than comparing with this
// widget alone. QApplication::focusWidget() is null when no widget of the program has the focus,
// so Contains is also called with null.
bool FlexGrid::IsActiveControl() const { return d_->Contains(QApplication::focusWidget()); }
bool FlexGrid::FinishEditing() { return d_->FinishEditing(); }
void FlexGrid::RefuseEdit() { d_->RefuseEdit(); }
void FlexGrid::RefuseEdit(int row, int col) { d_->RefuseEdit(row, col); }
void FlexGrid::ForgetRefusal() { d_->ForgetRefusal(); }
bool FlexGrid::RefusalPending() const { return d_->RefusalPending(); }
// Not const, unlike RefusalPending, so do not treat it as a mere question that can be repeated or
// dropped freely.
bool FlexGrid::StopsSave() { return d_->StopsSave(); }
void FlexGrid::CancelEditing() { d_->CancelEditing(); }
QString FlexGrid::EditText() const { return d_->EditText(); }
void FlexGrid::SetEditText(const QString& text) { d_->SetEditText(text); }
int FlexGrid::EditSelStart() const { return d_->EditSelStart(); }
void FlexGrid::SetEditSelStart(int start) { d_->SetEditSelStart(start); }
int FlexGrid::EditSelLength() const { return d_->EditSelLength(); }
void FlexGrid::SetEditSelLength(int length) { d_->SetEditSelLength(length); }
int FlexGrid::EditMaxLength() const { return d_->EditMaxLength(); }
void FlexGrid::SetEditMaxLength(int length) { d_->SetEditMaxLength(length); }
// The check is taken by value and then moved on, so a caller handing over a temporary pays for no
// copy, and one handing over a variable keeps its own.
void FlexGrid::SetEditCheck(EditCheck check) { d_->SetEditCheck(std::move(check)); }
bool FlexGrid::IsSubtotal(int row) const { return d_->IsSubtotal(row); }
// Being a subtotal is what allows a row to carry an outline box. Other rows in the outline column
// are indented by their level but get no box.
void FlexGrid::SetIsSubtotal(int row, bool node) { d_->SetIsSubtotal(row, node); }
int FlexGrid::RowOutlineLevel(int row) const { return d_->RowOutlineLevel(row); }
// Each level indents by 10 pixels. A negative level is indented like 0, yet it keeps its real
// value when HasOutlineChildren compares it with a neighbour.
void FlexGrid::SetRowOutlineLevel(int row, int level) { d_->SetRowOutlineLevel(row, level); }
void FlexGrid::SetRowOutlines(int row1, const QVector<FlexRowOutline>& rows) { d_->SetRowOutlines(row1, rows); }
int FlexGrid::IsCollapsed(int row) const { return d_->IsCollapsed(row); }
// The state is a number and not a bool. The painter draws a plus for flexOutlineCollapsed and a
// minus for every other value.
void FlexGrid::SetIsCollapsed(int row, int state) { d_->SetIsCollapsed(row, state); }
int FlexGrid::OutlineBar() const { return d_->OutlineBar(); }
void FlexGrid::SetOutlineBar(int bar) { d_->SetOutlineBar(bar); }
int FlexGrid::OutlineCol() const { return d_->OutlineCol(); }
// The tree is drawn in this one column, and never in a fixed cell, so choosing a column inside the
// fixed ones hides it. It also needs an outline bar other than flexOutlineBarNone.
void FlexGrid::SetOutlineCol(int col) { d_->SetOutlineCol(col); }
int FlexGrid::SubtotalPosition() const { return d_->SubtotalPosition(); }
// This decides which neighbour tells whether a subtotal has anything to fold: with flexSTBelow row
// 5 looks at row 4, otherwise at row 6. A setting that does not match how the rows are laid out
// puts boxes on the wrong rows or leaves them out.
void FlexGrid::SetSubtotalPosition(int position) { d_->SetSubtotalPosition(position); }
void FlexGrid::Subtotal(int function, int groupOn, int totalOn, const QString& format, const QColor& backColor,
                        const QColor& foreColor, bool fontBold, const QString& caption, int matchFrom, bool totalOnly) {
    d_->Subtotal(function, groupOn, totalOn, format, backColor, foreColor, fontBold, caption, matchFrom, totalOnly);
}
int FlexGrid::MergeCells() const { return d_->MergeCells(); }
void FlexGrid::SetMergeCells(int setting) { d_->SetMergeCells(setting); }
bool FlexGrid::MergeRow(int row) const { return d_->MergeRow(row); }
void FlexGrid::SetMergeRow(int row, bool merge) { d_->SetMergeRow(row, merge); }
bool FlexGrid::MergeCol(int col) const { return d_->MergeCol(col); }
void FlexGrid::SetMergeCol(int col, bool merge) { d_->SetMergeCol(col, merge); }
void FlexGrid::MergedRange(int row, int col, int* row1, int* col1, int* row2, int* col2) const {
    d_->MergedRange(row, col, row1, col1, row2, col2);
}
QColor FlexGrid::BackColor() const { return d_->BackColor(); }
// The last choice in the painter's order: it shows in cells that have no colour of their own and
// are not selected, fixed or striped.
void FlexGrid::SetBackColor(const QColor& c) { d_->SetBackColor(c); }
QColor FlexGrid::ForeColor() const { return d_->ForeColor(); }
void FlexGrid::SetForeColor(const QColor& c) { d_->SetForeColor(c); }
QColor FlexGrid::BackColorFixed() const { return d_->BackColorFixed(); }
void FlexGrid::SetBackColorFixed(const QColor& c) { d_->SetBackColorFixed(c); }
QColor FlexGrid::ForeColorFixed() const { return d_->ForeColorFixed(); }
void FlexGrid::SetForeColorFixed(const QColor& c) { d_->SetForeColorFixed(c); }
QColor FlexGrid::BackColorSel() const { return d_->BackColorSel(); }
void FlexGrid::SetBackColorSel(const QColor& c) { d_->SetBackColorSel(c); }
QColor FlexGrid::ForeColorSel() const { return d_->ForeColorSel(); }
// A wish more than a promise: where it is less than 96 grey steps from the cell's back colour, the
// painter uses the plain text colour, or else black or white.
void FlexGrid::SetForeColorSel(const QColor& c) { d_->SetForeColorSel(c); }
QColor FlexGrid::BackColorAlternate() const { return d_->BackColorAlternate(); }
// An invalid colour, such as a default QColor, turns the stripes off, and those rows fall back to
// the plain back colour.
void FlexGrid::SetBackColorAlternate(const QColor& c) { d_->SetBackColorAlternate(c); }
QColor FlexGrid::BackColorBkg() const { return d_->BackColorBkg(); }
// PaintCell fills with this colour when it is asked for a cell the model does not have, and draws
// nothing else there.
void FlexGrid::SetBackColorBkg(const QColor& c) { d_->SetBackColorBkg(c); }
QColor FlexGrid::GridColor() const { return d_->GridColor(); }
void FlexGrid::SetGridColor(const QColor& c) { d_->SetGridColor(c); }
QColor FlexGrid::GridColorFixed() const { return d_->GridColorFixed(); }
void FlexGrid::SetGridColorFixed(const QColor& c) { d_->SetGridColorFixed(c); }
int FlexGrid::GridLines() const { return d_->GridLines(); }
// The painter tells flexGridNone from the rest and nothing finer: any other value gives the same
// solid line along the right and bottom edges.
void FlexGrid::SetGridLines(int lines) { d_->SetGridLines(lines); }
int FlexGrid::GridLinesFixed() const { return d_->GridLinesFixed(); }
void FlexGrid::SetGridLinesFixed(int lines) { d_->SetGridLinesFixed(lines); }
int FlexGrid::GridLineWidth() const { return d_->GridLineWidth(); }
// A wider line also takes room from the contents. At width 1 the text area ends 3 pixels before
// the right edge, at width 3 it ends 5 before it, and the bottom loses the line's width as well.
void FlexGrid::SetGridLineWidth(int width) { d_->SetGridLineWidth(width); }
int FlexGrid::Appearance() const { return d_->Appearance(); }
void FlexGrid::SetAppearance(int appearance) { d_->SetAppearance(appearance); }
int FlexGrid::SelectionMode() const { return d_->SelectionMode(); }
void FlexGrid::SetSelectionMode(int mode) { d_->SetSelectionMode(mode); }
int FlexGrid::AllowUserResizing() const { return d_->AllowUserResizing(); }
void FlexGrid::SetAllowUserResizing(int mode) { d_->SetAllowUserResizing(mode); }
int FlexGrid::ScrollBars() const { return d_->ScrollBars(); }
void FlexGrid::SetScrollBars(int bars) { d_->SetScrollBars(bars); }
bool FlexGrid::ExtendLastCol() const { return d_->ExtendLastCol(); }
void FlexGrid::SetExtendLastCol(bool extend) { d_->SetExtendLastCol(extend); }
void FlexGrid::ArrangeRows(const std::vector<int>& order) { d_->ArrangeRows(order); }
bool FlexGrid::BlankEmptyBooleans() const { return d_->BlankEmptyBooleans(); }
// When off, an empty cell in a boolean column shows an unticked box. When on, it is painted as
// text, and stays blank as long as its display text is empty too.
void FlexGrid::SetBlankEmptyBooleans(bool blank) { d_->SetBlankEmptyBooleans(blank); }
bool FlexGrid::EntryGrid() const { return d_->EntryGrid(); }
void FlexGrid::SetEntryGrid(bool entry) { d_->SetEntryGrid(entry); }
bool FlexGrid::Sheet() const { return d_->Sheet(); }
void FlexGrid::SetSheet(bool sheet) { d_->SetSheet(sheet); }
int FlexGrid::LineCodeCol() const { return d_->LineCodeCol(); }
void FlexGrid::SetLineCodeCol(int col) { d_->SetLineCodeCol(col); }
int FlexGrid::RowWithoutCode() const { return d_->RowWithoutCode(); }
bool FlexGrid::EditAwaitsCode() const { return d_->EditAwaitsCode(); }
bool FlexGrid::Redraw() const { return d_->Redraw(); }
void FlexGrid::SetRedraw(bool on) { d_->SetRedraw(on); }
