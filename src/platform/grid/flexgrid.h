#pragma once
// FlexGrid: the grid control every window uses. Cells by row and column with
// the heading rows (fixed rows) and fixed columns inside the grid, the current
// cell and selection, column widths in twips, alignments, formats, colours,
// an in-cell editor with its events, outline and total rows, merged cells and
// filling from a query result.
//
// Conventions: rows and columns count from 0, row 0 being the first heading
// row; lengths are twips (15 per pixel); out-of-range reads give empty values
// and out-of-range writes are ignored. Events are signals with the event's
// name; reference arguments (cancel flags, key codes) are read back after the
// signal returns, so connect them directly (the default within one thread).
#include <QColor>
#include <QString>
#include <vector>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/grid/flexgrid_types.h"

class FlexGridImpl;
class Recordset;

class FlexGrid : public QWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // ---- Shape --------------------------------------------------------
    int Rows() const;
    void SetRows(int rows);
    int Cols() const;
    void SetCols(int cols);
    int FixedRows() const;
    void SetFixedRows(int n);
    int FixedCols() const;
    void SetFixedCols(int n);

    // ---- Cells ----------------------------------------------------------
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // The same without a string per cell, for windows that fill or read
    // many cells: the view stays valid until the grid's cells change.
    QStringView TextMatrixView(int row, int col) const;
    void SetTextMatrixView(int row, int col, QStringView text);
    // The cells col, col + 1, ... of one row from count texts in one call,
    // for windows that fill long grids row by row; cells past the last
    // column are ignored.
    void SetRowTextsView(int row, int col, const QStringView* texts, int count);
    // Room for that many more characters of cell text, made before a window
    // writes many cells one by one, so that the store grows once.
    void ReserveText(qsizetype characters);
    double ValueMatrix(int row, int col) const; // leading number; empty reads 0
    // Text of the current cell.
    QString Text() const;
    void SetText(const QString& text);
    // Cell properties of one cell (row2/col2 < 0) or of the range row1..row2 x col1..col2.
    // Reading a range gives the value of its first cell.
    QVariant Cell(FlexCellProperty what, int row1, int col1, int row2 = -1, int col2 = -1) const;
    void SetCell(FlexCellProperty what, int row1, int col1, int row2, int col2, const QVariant& value);
    void SetCell(FlexCellProperty what, int row, int col, const QVariant& value) {
        SetCell(what, row, col, row, col, value);
    }

    // Appends a row (index < 0) or inserts it before index; the text fills the
    // cells from column 0, split at tab characters.
    void AddItem(const QString& tabSeparated = QString(), int index = -1);
    void RemoveItem(int index);
    void Clear(int where = flexClearEverywhere, int what = flexClearEverything);
    // First row from startRow (fixed rows skipped when < 0) whose cell in col
    // equals text; -1 when none.
    int FindRow(const QString& text, int startRow = -1, int col = 0, bool caseSensitive = true,
                bool fullMatch = true) const;
    // Sorts the data rows by columns col1..col2 (col2 < 0: col1 only).
    void Sort(int order, int col1, int col2 = -1);
    // Lays the rows out anew in one step, as Sort and Subtotal do: order
    // gives, for each row of the new layout (fixed rows included), the
    // current row it takes with its texts, styles and flags, or -1 for a new
    // empty row. Reports insert their total and spacing rows this way
    // instead of one row at a time.
    void ArrangeRows(const std::vector<int>& order);

    // The header texts "<Code|>Amount|^Flag": one caption per column ("<" left,
    // ">" right, "^" centred), written into row 0 from column 0, each column
    // sized to its caption. The grid grows to the number of captions and
    // never shrinks: columns past the last caption keep their heading, width
    // and cells.
    QString FormatString() const;
    void SetFormatString(const QString& format);

    // Fills the grid from a query result: its columns in SELECT order from the
    // first non-fixed column, its rows below the heading rows, the field names
    // in row 0. Booleans read "True"/"False", Null is empty. It lives in the
    // library kvgridbind (platform/grid/bind), the only grid code that knows
    // the database layer: code that binds links kvgridbind (the window kit does).
    void SetDataSource(Recordset& rs);

    // ---- Columns and rows -------------------------------------------------
    // A money column (its format groups the thousands, or, without a
    // format, its cells show grouped amounts) is never narrower than the
    // widest amount of thirteen whole digits with cents in the grid's font;
    // ColWidth gives the width shown. A width of 0 stays 0. An entry grid
    // is the exception (see EntryGrid).
    int ColWidth(int col) const;          // twips
    void SetColWidth(int col, int twips); // col -1: every column
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips); // row -1: every row and the default
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment); // col -1: every column
    int FixedAlignment(int col) const;
    void SetFixedAlignment(int col, int alignment);
    QString ColFormat(int col) const;
    void SetColFormat(int col, const QString& format);
    int ColDataType(int col) const;
    void SetColDataType(int col, int type);
    // "..." shows a button in the column's current cell (CellButtonClick);
    // any other text is kept but shows no button.
    QString ColComboList(int col) const;
    void SetColComboList(int col, const QString& list);
    // Sizes columns col1..col2 to their widest display text (plus extraSpace twips).
    void AutoSize(int col1, int col2 = -1, bool equal = false, int extraSpace = 0);

    // ---- Current cell and selection ----------------------------------------
    int Row() const;
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    int RowSel() const;
    void SetRowSel(int row);
    int ColSel() const;
    void SetColSel(int col);
    // Makes (row, col) current with one round of cell events; rowSel/colSel
    // default to the cell itself.
    void Select(int row, int col, int rowSel = -1, int colSel = -1);
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetLeftCol(int col);
    int BottomRow() const;
    int RightCol() const;
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;
    void ShowCell(int row, int col);
    int MouseRow() const;
    int MouseCol() const;

    // Geometry of the current cell and of rows and columns, in twips relative
    // to the grid's top-left corner (as shown, scrolling included).
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    int ColPos(int col) const;
    int RowPos(int row) const;
    int ClientWidth() const;
    int ClientHeight() const;

    // ---- Editing ------------------------------------------------------------
    int Editable() const;
    // FlexEditable; any non-zero value allows edits. A grid made to take
    // none closes an editor left open (without taking its text).
    void SetEditable(int mode);
    void SetEditable(bool on) { SetEditable(on ? int(flexEDKbdMouse) : int(flexEDNone)); }
    int TabBehavior() const;
    void SetTabBehavior(int behavior);
    // Opens the editor on the current cell (BeforeEdit may refuse).
    void EditCell();
    bool IsEditing() const;
    // The focus is in the grid or in its cell editor: the grid is the
    // window's active control (QWidget::hasFocus is false while the editor
    // has the focus).
    bool IsActiveControl() const;
    // Ends the edit as the user would: ValidateEdit, then the text is stored
    // and AfterEdit follows. False when ValidateEdit cancelled, or when the
    // window refused the value (RefuseEdit) in either of them.
    bool FinishEditing();
    void CancelEditing();
    // The window's check refuses the value of the cell being taken in or just
    // taken (in ValidateEdit, AfterEdit or its own check after them, its
    // message answered, the cell emptied or set back): the cell asks for it
    // again. The edit counts as not taken, so a move that the same key
    // started stops there; once the key's work is done the cell is current,
    // the grid has the keyboard and the cell's editor is open with its text
    // selected, so that what is typed next replaces what it holds.
    void RefuseEdit();
    // The same for the cell (row, col) a check names, the edit open or not:
    // a save that stops at a line without its code asks for that code.
    void RefuseEdit(int row, int col);
    // A refused cell not yet asked again is not asked: the entry it belonged
    // to is gone (a new one begun after a save, 清除 or 新增).
    void ForgetRefusal();
    // A cell refused and asked again whose value no check has taken since
    // (or the refusal is still to be asked; one the window's save refused is
    // the save's to check again). Emptying the whole grid or cutting the
    // cell's line off forgets it.
    bool RefusalPending() const;
    // A save about to read the grid: the cell still asked is checked as it
    // now stands, as taking its edit would check it (what was typed over the
    // value asked with, or that value, the editor left by Escape), an edit
    // open on another cell taken first. A value the check takes is the
    // save's, and the keyboard stays where it is; one it refuses says so
    // (the check's own message) and stops the save, the keyboard back in
    // that cell with its editor open and its text selected. A cell whose
    // whole line is blank (a code refused, its line emptied) stops nothing:
    // a blank line is no line. Returns whether the save stops.
    bool StopsSave();
    QString EditText() const;
    void SetEditText(const QString& text);
    int EditSelStart() const;
    void SetEditSelStart(int start);
    int EditSelLength() const;
    void SetEditSelLength(int length);
    // The editor's limit in characters as the user sees them (never splitting
    // one); the cell's own text, longer or not, is edited whole. 0: no limit.
    int EditMaxLength() const;
    void SetEditMaxLength(int length);
    // A check of each change the user makes in the cell editor (typed, pasted,
    // dropped), after its length limit: false undoes the change, leaving the
    // editor as it was. Text the grid or the window sets is not checked.
    using EditCheck = std::function<bool(int row, int col, const QString& before, const QString& after)>;
    void SetEditCheck(EditCheck check);

    // ---- Outline, totals, merging -------------------------------------------
    bool IsSubtotal(int row) const;
    void SetIsSubtotal(int row, bool node);
    int RowOutlineLevel(int row) const;
    void SetRowOutlineLevel(int row, int level);
    // The outline of many rows in one step, for windows that fill long
    // outlines: rows row1, row1 + 1, ... take the settings in order (rows past
    // the end are ignored). The outline is worked out and drawn once, and a
    // bold row costs no per-cell formatting; a cell's own bold (SetCell) still
    // wins over its row's.
    void SetRowOutlines(int row1, const QVector<FlexRowOutline>& rows);
    int IsCollapsed(int row) const;
    void SetIsCollapsed(int row, int state);
    int OutlineBar() const;
    void SetOutlineBar(int bar);
    int OutlineCol() const;
    void SetOutlineCol(int col);
    int SubtotalPosition() const;
    void SetSubtotalPosition(int position);
    // Total rows: flexSTClear removes every total row; flexSTSum adds a row
    // after (or before, flexSTAbove) each run of rows equal in columns
    // matchFrom..groupOn (groupOn < 0: one grand total over all rows) holding
    // the sum of column totalOn. Totals of one group column share their rows.
    // caption: "%s" stands for the group's value; with totalOnly the row holds
    // only the caption (in column matchFrom) and the sums, otherwise the
    // group's values left of groupOn are repeated and the caption goes into
    // column groupOn.
    void Subtotal(int function, int groupOn = -1, int totalOn = 0, const QString& format = QString(),
                  const QColor& backColor = QColor(), const QColor& foreColor = QColor(), bool fontBold = false,
                  const QString& caption = QString(), int matchFrom = 0, bool totalOnly = false);
    int MergeCells() const;
    void SetMergeCells(int setting);
    bool MergeRow(int row) const;
    void SetMergeRow(int row, bool merge); // row -1: every row
    bool MergeCol(int col) const;
    void SetMergeCol(int col, bool merge); // col -1: every column
    // The merged range holding (row, col); a single cell when it is not merged.
    void MergedRange(int row, int col, int* row1, int* col1, int* row2, int* col2) const;

    // ---- Look ------------------------------------------------------------------
    QColor BackColor() const;
    void SetBackColor(const QColor& c);
    QColor ForeColor() const;
    void SetForeColor(const QColor& c);
    QColor BackColorFixed() const;
    void SetBackColorFixed(const QColor& c);
    QColor ForeColorFixed() const;
    void SetForeColorFixed(const QColor& c);
    QColor BackColorSel() const;
    void SetBackColorSel(const QColor& c);
    QColor ForeColorSel() const;
    void SetForeColorSel(const QColor& c);
    QColor BackColorAlternate() const;
    void SetBackColorAlternate(const QColor& c); // invalid: no stripes
    QColor BackColorBkg() const;
    void SetBackColorBkg(const QColor& c);
    QColor GridColor() const;
    void SetGridColor(const QColor& c);
    QColor GridColorFixed() const;
    void SetGridColorFixed(const QColor& c);
    int GridLines() const;
    void SetGridLines(int lines);
    int GridLinesFixed() const;
    void SetGridLinesFixed(int lines);
    int GridLineWidth() const; // pixels
    void SetGridLineWidth(int width);
    int Appearance() const;
    void SetAppearance(int appearance); // 0 flat, 1 3-D
    int SelectionMode() const;
    void SetSelectionMode(int mode);
    int AllowUserResizing() const;
    void SetAllowUserResizing(int mode);
    int ScrollBars() const;
    void SetScrollBars(int bars);
    bool ExtendLastCol() const;
    void SetExtendLastCol(bool extend);
    // On: an empty cell of a boolean column shows no check box (the total
    // and filler rows of a report); off (the default): every cell shows one.
    bool BlankEmptyBooleans() const;
    void SetBlankEmptyBooleans(bool blank);
    // An entry grid is one the user types a document's lines into (voucher,
    // order and slip lines): it is laid out to fit its window, so its money
    // columns keep the widths the window gives them. Ledger, report and list
    // grids (the default) widen them to the widest amount. The window sets it
    // as it makes the grid; it does not follow the window's locking.
    bool EntryGrid() const;
    void SetEntryGrid(bool entry);
    // An entry grid's lines end at their first blank row, where the next line
    // is typed: Down (PageDown, Ctrl+End), on a cell or in its editor, never
    // moves onto a blank row below a blank one, so the keys typed next stay in
    // the lines. A sheet (the custom report sheet) is an entry grid whose rows
    // are no document's lines: the arrows go over its blank rows.
    bool Sheet() const;
    void SetSheet(bool sheet);
    // The column whose value makes a row one of the document's lines (the
    // item's code, the account): a row whose cells hold what the person typed
    // but not that value is no line, and a save would skip it. A window whose
    // lines the person types names it as it makes the grid; -1 (the default)
    // for none, as in a grid whose rows the window lists.
    int LineCodeCol() const;
    void SetLineCodeCol(int col);
    // The first row holding a value the person typed (taken from a cell's
    // editor over what the cell held, neither emptied nor written empty since;
    // a zero is no value) whose line code cell is blank; -1 when there is none
    // or no line code column.
    int RowWithoutCode() const;
    // The editor open on a line's code cell, blank over a blank cell, while
    // the line holds a value the person typed: the code is still to be
    // given. A save does not take such an edit (the window's check of an
    // emptied code would drop the line and what was typed on it); its stop at
    // the line without its code says so.
    bool EditAwaitsCode() const;
    bool Redraw() const;
    void SetRedraw(bool on); // off: no drawing while filling

signals:
    // A mouse button went down over the grid (before the current cell moves):
    // button 1 left, 2 right, 4 middle; shift as the key events; x and y in
    // twips from the grid's top left corner.
    void MouseDown(int button, int shift, int x, int y);
    void Click();
    void DblClick();
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    void GotFocus();
    void LostFocus();
    void LeaveCell(); // the current cell is about to change
    void EnterCell(); // a cell has become current
    void RowColChange();
    void SelChange();
    void BeforeEdit(int row, int col, bool& cancel);
    void KeyDownEdit(int row, int col, int& keyCode, int shift);
    void KeyPressEdit(int row, int col, int& keyAscii);
    void KeyUpEdit(int row, int col, int& keyCode, int shift);
    void ChangeEdit();
    void ValidateEdit(int row, int col, bool& cancel); // cancel keeps the editor open
    void AfterEdit(int row, int col);
    void CellButtonClick(int row, int col);
    void AfterUserResize(int row, int col); // row -1: a column; col -1: a row
    void AfterCollapse(int row, int state);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Everything else the grid keeps and does lives in FlexGridImpl
    // (flexgrid_impl.h), so the windows compile against this face only.
    std::unique_ptr<FlexGridImpl> d_;
};
