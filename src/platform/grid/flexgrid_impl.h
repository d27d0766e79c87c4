#pragma once
// The grid's private side: FlexGrid (flexgrid.h) is the face the windows use
// and forwards every call here; the view, its headers, the cell delegate and
// the in-cell editor (flexgrid_view.h) work on this object directly.
//
// States of the grid and where they change:
// - editing_: the in-cell editor is open on (editRow_, editCol_). Entered
//   only by StartEditing (F2, a typed character, a double click, EditCell),
//   after BeforeEdit did not cancel; left by CloseEditor, which
//   FinishEditing (keep the text) and CancelEditing (drop it) call.
// - committing_: FinishEditing is running its ValidateEdit/AfterEdit round.
//   Set on entering FinishEditing and cleared on every way out of it
//   (CancelEditing clears it too); while it is set, moving the current cell
//   and losing the focus do not try to finish the same edit again.
// - caretKeys_: Left and Right move the editor's caret. Set as the user
//   opens the editor (F2, a typed character, a double click), and on the
//   first change of its text or a click into it; cleared when the window
//   opens it (EditCell): until typing begins there, Left and Right move the
//   current cell as they do on a cell without an editor.
// - declinedKey_: the key press the editor last left untaken (Shift, an
//   F-key, PgUp ...). Set by the editor when its own handling ignored the
//   key, which then travels up to the view as the same event; the view lets
//   that one go on to the window instead of handing it back to the editor.
// - viewDirty_: the Qt view no longer matches the cells' sizes and hidden
//   state, because drawing is off (SetRedraw(false)) or a change came while
//   it was. Set by whatever changes the shape while !ViewLive(); cleared by
//   SyncView, which SetRedraw(true) calls.
// - pendingShow_: ShowCell was asked while the view was stale; SyncView and
//   SetRedraw(true) scroll to the current cell and clear it.
// - spansDirty_ / spansQueued_: merged ranges must be recomputed. Set by
//   InvalidateMerges, which queues one RebuildSpans for the next turn of the
//   event loop (spansQueued_ until it runs); RebuildSpans clears spansDirty_,
//   and the view's paint runs it early when it is still set.
// - outlineDirty_: which rows collapsed outline nodes hide is stale. Set by
//   RecomputeOutline, cleared by EnsureOutline (RecomputeOutline runs it at
//   once while the grid draws; with drawing off it only marks the view stale,
//   so a fill of many rows works the outline out once, when RowShown or the
//   SyncView of SetRedraw(true) first needs it).
// - firstRowDue_: the rows were cut to the headings (ClampCurrent sets it;
//   every change of the row count ends there; the current column goes back
//   to the first), or the headings grew over the current row (SetFixedRows),
//   so the current row rests on a heading row. The grid shows it so while
//   the keyboard is elsewhere (a report refilled shows no cell selected);
//   when the grid takes the
//   keyboard and data rows stand, OnDataRow makes the first of them current,
//   before GotFocus, and clears it. Refilled while it has the keyboard, the
//   grid does so after the filling (QueueDataRow, dataRowQueued_ until it
//   runs), with the events of a move. A row the window names (SetRow,
//   Select) clears it too: the window's choice stands.
#include <QColor>
#include <QHash>
#include <QMetaObject>
#include <QRect>
#include <QString>
#include <QVariant>

#include "platform/grid/flexgrid.h"

class FlexGridModel;
class FlexGridView;
class FlexEditor;
class QPainter;
class QKeyEvent;
class QMouseEvent;
class QInputMethodEvent;
class QWidget;

class FlexGridImpl {
public:
    explicit FlexGridImpl(FlexGrid* grid) : q(grid) {}
    void Init();    // builds the model, the view and the editor
    void Destroy(); // takes the view down while the grid is still whole

    FlexGrid* const q;

    // The public operations, as FlexGrid offers them.
    int Rows() const;
    void SetRows(int rows);
    int Cols() const;
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, QStringView text);
    void SetRowTexts(int row, int col, const QStringView* texts, int count);
    double ValueMatrix(int row, int col) const;
    QString Text() const;
    void SetText(const QString& text);
    QVariant Cell(FlexCellProperty what, int row1, int col1, int row2 = -1, int col2 = -1) const;
    void SetCell(FlexCellProperty what, int row1, int col1, int row2, int col2, const QVariant& value);
    void SetCell(FlexCellProperty what, int row, int col, const QVariant& value) {
        SetCell(what, row, col, row, col, value);
    }
    void AddItem(const QString& tabSeparated = QString(), int index = -1);
    void RemoveItem(int index);
    void Clear(int where = flexClearEverywhere, int what = flexClearEverything);
    int FindRow(const QString& text, int startRow = -1, int col = 0, bool caseSensitive = true,
                bool fullMatch = true) const;
    void Sort(int order, int col1, int col2 = -1);
    QString FormatString() const { return formatString_; }
    void SetFormatString(const QString& format);
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;
    void SetFixedAlignment(int col, int alignment);
    QString ColFormat(int col) const;
    void SetColFormat(int col, const QString& format);
    int ColDataType(int col) const;
    void SetColDataType(int col, int type);
    QString ColComboList(int col) const;
    void SetColComboList(int col, const QString& list);
    void AutoSize(int col1, int col2 = -1, bool equal = false, int extraSpace = 0);
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    int RowSel() const { return rowSel_; }
    void SetRowSel(int row);
    int ColSel() const { return colSel_; }
    void SetColSel(int col);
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
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    int ColPos(int col) const;
    int RowPos(int row) const;
    int ClientWidth() const;
    int ClientHeight() const;
    int Editable() const { return editable_; }
    void SetEditable(int mode);
    void SetEditable(bool on) { SetEditable(on ? int(flexEDKbdMouse) : int(flexEDNone)); }
    int TabBehavior() const { return tabBehavior_; }
    void SetTabBehavior(int behavior);
    void EditCell();
    bool IsEditing() const;
    bool FinishEditing();
    void CancelEditing();
    void RefuseEdit();
    void RefuseEdit(int row, int col);
    void ForgetRefusal() { refused_ = asking_ = false; }
    void AskAgain();
    bool RefusalPending() const { return refused_ || asking_; }
    bool StopsSave();
    // The cell asked at r, c checked as it now stands (StopsSave), the grid
    // put back on fromRow, fromCol when the check takes it; whether the save
    // stops there.
    bool CheckAsked(int r, int c, int fromRow, int fromCol);
    void TakenAt(int r, int c);
    bool LineBlank(int r) const;
    int LineCodeCol() const { return lineCodeCol_; }
    void SetLineCodeCol(int col) { lineCodeCol_ = col; }
    int RowWithoutCode() const;
    // Row r holds a value the person typed but not its line's code.
    bool LacksCode(int r) const;
    // The code cell r, c of such a line, with nothing typed in its editor
    // where it is open.
    bool AwaitsCode(int r, int c) const;
    bool EditAwaitsCode() const;
    // The keyboard given to the grid itself while its cell's editor is open
    // (a window's setFocus on the grid once the editor is up): it goes on
    // into the editor, its text selected, so what is typed next replaces the
    // cell's value as in any editor the keyboard reaches.
    void EditorTakesKeyboard();
    QString EditText() const;
    void SetEditText(const QString& text);
    int EditSelStart() const;
    void SetEditSelStart(int start);
    int EditSelLength() const;
    void SetEditSelLength(int length);
    int EditMaxLength() const { return editMaxLength_; }
    void SetEditMaxLength(int length);
    void SetEditCheck(FlexGrid::EditCheck check) { editCheck_ = std::move(check); }
    bool IsSubtotal(int row) const;
    void SetIsSubtotal(int row, bool node);
    int RowOutlineLevel(int row) const;
    void SetRowOutlineLevel(int row, int level);
    void SetRowOutlines(int row1, const QVector<FlexRowOutline>& rows);
    int IsCollapsed(int row) const;
    void SetIsCollapsed(int row, int state);
    int OutlineBar() const { return outlineBar_; }
    void SetOutlineBar(int bar);
    int OutlineCol() const { return outlineCol_; }
    void SetOutlineCol(int col);
    int SubtotalPosition() const { return subtotalPosition_; }
    void SetSubtotalPosition(int position);
    void ArrangeRows(const std::vector<int>& order);
    void Subtotal(int function, int groupOn = -1, int totalOn = 0, const QString& format = QString(),
                  const QColor& backColor = QColor(), const QColor& foreColor = QColor(), bool fontBold = false,
                  const QString& caption = QString(), int matchFrom = 0, bool totalOnly = false);
    int MergeCells() const { return mergeCells_; }
    void SetMergeCells(int setting);
    bool MergeRow(int row) const;
    void SetMergeRow(int row, bool merge);
    bool MergeCol(int col) const;
    void SetMergeCol(int col, bool merge);
    void MergedRange(int row, int col, int* row1, int* col1, int* row2, int* col2) const;
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& c);
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& c);
    QColor BackColorFixed() const { return backColorFixed_; }
    void SetBackColorFixed(const QColor& c);
    QColor ForeColorFixed() const { return foreColorFixed_; }
    void SetForeColorFixed(const QColor& c);
    QColor BackColorSel() const { return backColorSel_; }
    void SetBackColorSel(const QColor& c);
    QColor ForeColorSel() const { return foreColorSel_; }
    void SetForeColorSel(const QColor& c);
    QColor BackColorAlternate() const { return backColorAlternate_; }
    void SetBackColorAlternate(const QColor& c);
    QColor BackColorBkg() const { return backColorBkg_; }
    void SetBackColorBkg(const QColor& c);
    QColor GridColor() const { return gridColor_; }
    void SetGridColor(const QColor& c);
    QColor GridColorFixed() const { return gridColorFixed_; }
    void SetGridColorFixed(const QColor& c);
    int GridLines() const { return gridLines_; }
    void SetGridLines(int lines);
    int GridLinesFixed() const { return gridLinesFixed_; }
    void SetGridLinesFixed(int lines);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);
    int Appearance() const { return appearance_; }
    void SetAppearance(int appearance);
    int SelectionMode() const { return selectionMode_; }
    void SetSelectionMode(int mode);
    int AllowUserResizing() const { return allowUserResizing_; }
    void SetAllowUserResizing(int mode);
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int bars);
    bool ExtendLastCol() const { return extendLastCol_; }
    bool BlankEmptyBooleans() const { return blankEmptyBooleans_; }
    void SetBlankEmptyBooleans(bool blank) {
        blankEmptyBooleans_ = blank;
        RepaintAll();
    }
    void SetExtendLastCol(bool extend);
    bool EntryGrid() const { return entryGrid_; }
    void SetEntryGrid(bool entry);
    bool Sheet() const { return sheet_; }
    void SetSheet(bool sheet) { sheet_ = sheet; }
    bool Redraw() const { return redraw_; }
    void SetRedraw(bool on);

    // The grid's own resize and change handling.
    void Resized();
    void FontChanged();

    // shape and view synchronisation
    void SyncView();
    void SyncRowSections();
    void SyncColSections();
    void SyncHeaders();
    void OnStructureEdited();
    void ClampCurrent();
    void RestOnHeadings(); // the current row rests on a heading row until the keyboard comes (firstRowDue_)
    bool OnDataRow();      // the first data row current once the keyboard is here (firstRowDue_); true when it moved
    void QueueDataRow();   // OnDataRow after the filling under way, for a grid that has the keyboard
    void OnShownCol();     // the keyboard in, off a heading or hidden column
    bool ViewLive() const;
    int DefaultColWidthPx() const;
    int ColWidthPx(int col) const;
    // The least width in pixels of a money column in the grid's font: one
    // whose format groups the thousands, or one without a format whose cells
    // have shown grouped amounts. 0 for any other column and in an entry grid.
    int AmountWidthPx(int col) const;
    static bool IsAmountFormat(const QString& format);
    int RowHeightPx(int row) const;
    bool RowShown(int row) const;
    bool ColShown(int col) const;
    int FixedRowsHeightPx() const;
    int FixedColsWidthPx() const;
    int FixedRowTopPx(int row) const;
    int FixedColLeftPx(int col) const;
    int BodyContentY(int row) const; // top of a body row in the scrolled content
    int BodyContentX(int col) const;
    QRect CellRectPx(int row, int col) const; // in grid coordinates
    void UpdateCells(int r1, int c1, int r2, int c2);
    void RepaintAll();

    // current cell
    void MoveTo(int row, int col, int rowSel, int colSel, bool events);
    bool InSelection(int row, int col) const;
    int NextShownRow(int row, int step) const;
    int NextShownCol(int col, int step) const;
    // A move down from row `from` to row `to` in an entry grid stops at the
    // end of its lines: never onto a blank row below a blank row.
    int StopAtLinesEnd(int from, int to) const;
    bool RowBlank(int row) const;
    bool MoveByTab(bool forward);

    // painting
    void PaintCell(QPainter& p, const QRect& rect, int row, int col, bool fixedArea) const;
    int EffectiveAlignment(int row, int col) const;
    bool CellBold(int row, int col) const;
    bool HasOutlineChildren(int row) const;
    QRect OutlineButtonRect(const QRect& cell, int row) const;
    QRect CellButtonRect(const QRect& cell) const;
    bool ShowsCellButton(int row, int col) const;
    bool IsBooleanCell(int row, int col) const;

    // input from the view and the headers
    void ViewKeyPress(QKeyEvent* e);
    void ViewKeyRelease(QKeyEvent* e);
    void ViewMousePress(QMouseEvent* e, int row, int col, const QRect& cellRect);
    void ViewMouseRelease(QMouseEvent* e);
    void ViewDoubleClick(QMouseEvent* e, int row, int col);
    void FixedMousePress(int row, int col);
    void ViewInputMethod(QInputMethodEvent* e);
    bool ViewTab(bool forward);
    void UserResizedCol(int col, int px);
    void UserResizedRow(int row, int px);
    void FocusChanged(QWidget* old, QWidget* now);
    bool Contains(QWidget* w) const;

    // editing
    bool StartEditing(bool selectAll);
    bool EditorKey(QKeyEvent* e);
    void EditorKeyRelease(QKeyEvent* e);
    void EditorTypeChar(int keyAscii);
    void CloseEditor();
    // A window wrote cells of (r1, c1)-(r2, c2): an open editor among them
    // shows what the cell holds now (a clear empties it), so its edit goes
    // on from there and never puts back the text written over.
    void EditorFollowsCells(int r1, int c1, int r2, int c2);
    void PlaceEditor();
    bool ToggleBoolean(int row, int col);

    // outline and merging
    void RecomputeOutline();    // flags and view
    void EnsureOutline() const; // flags only, when stale
    void InvalidateMerges();
    void RebuildSpans();
    bool PairMergesAcross(int row, int col) const; // (row, col) with (row, col + 1)
    bool PairMergesDown(int col, int row) const;   // (row, col) with (row + 1, col)
    bool VerticallyMerged(int row, int col) const;
    bool CellsMergeEqual(int r1, int c1, int r2, int c2) const;

    FlexGridModel* model_ = nullptr;
    FlexGridView* view_ = nullptr;
    FlexEditor* editor_ = nullptr;

    int fixedRows_ = 1;
    int fixedCols_ = 0;
    int row_ = 1;
    bool firstRowDue_ = false;
    bool dataRowQueued_ = false;
    int col_ = 0;
    int rowSel_ = 1;
    int colSel_ = 0;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
    int defaultRowHeight_ = 270;
    int defaultColWidth_ = 960;
    QString formatString_;

    int editable_ = flexEDNone;
    int tabBehavior_ = flexTabControls;
    int editMaxLength_ = 0;
    FlexGrid::EditCheck editCheck_;
    int editRow_ = -1;
    int editCol_ = -1;
    bool editing_ = false;
    bool committing_ = false;
    // A value the window refused: its cell is asked again once the key's
    // work is done (RefuseEdit).
    bool refused_ = false;
    bool askAgainDue_ = false;
    int refusedRow_ = -1, refusedCol_ = -1;
    // The cell asked again, until a value there is taken by the window's
    // check (FinishEditing without a refusal): a save checks it first.
    bool refusedBySave_ = false;
    bool asking_ = false;
    int askingRow_ = -1, askingCol_ = -1;
    // A save checks a cell asked again while the keyboard is elsewhere in
    // the window: its editor opens and closes without taking the keyboard.
    bool quietEdit_ = false;
    // The keyboard left the grid's window while it was in the grid: the
    // grid is told nothing of it, its edit goes on when the window is back.
    bool heldKeyboard_ = false;
    bool heldByModal_ = false;
    bool caretKeys_ = true;
    const QEvent* declinedKey_ = nullptr;
    bool suppressClick_ = false;
    bool pressOnGrid_ = false;
    bool hasFocus_ = false;

    int outlineBar_ = flexOutlineBarNone;
    int outlineCol_ = 0;
    int subtotalPosition_ = flexSTAbove;
    int mergeCells_ = flexMergeNever;
    bool mergeAllRows_ = false;
    bool spansDirty_ = false;
    bool spansQueued_ = false;
    bool viewDirty_ = false;
    bool pendingShow_ = false;
    bool anyOutline_ = false;
    bool anyCollapsed_ = false;
    mutable bool outlineDirty_ = false;
    mutable QHash<QString, int> amountWidths_; // by format and font
    bool hadSpans_ = false;

    QColor backColor_;
    QColor foreColor_;
    QColor backColorFixed_;
    QColor foreColorFixed_;
    QColor backColorSel_;
    QColor foreColorSel_;
    QColor backColorAlternate_;
    QColor backColorBkg_;
    QColor gridColor_;
    QColor gridColorFixed_;
    int gridLines_ = flexGridFlat;
    int gridLinesFixed_ = flexGridFlat;
    int gridLineWidth_ = 1;
    int appearance_ = 1;
    int selectionMode_ = flexSelectionFree;
    int allowUserResizing_ = flexResizeNone;
    int scrollBars_ = flexScrollBarBoth;
    bool extendLastCol_ = false;
    bool composing_ = false; // an input method's text is opening the edit
    bool blankEmptyBooleans_ = false;
    bool entryGrid_ = false;
    int lineCodeCol_ = -1;
    bool sheet_ = false;
    bool redraw_ = true;

    QMetaObject::Connection focusConnection_;
};
