#pragma once
// The standard set-up of a grid and the browsing/editing switch of a window.
#include <QColor>
#include <QString>
#include <QVector>
#include <functional>

class FlexGrid;
class QWidget;

// Switches the window between browsing and editing: text boxes, rich text
// boxes and kvText boxes become read-only (locked) or editable, grids stop or
// start editing their cells. Other controls are not touched.
void LockControls(QWidget* form, bool locked);

// The standard grid set-up: both scroll bars; unless keepPlace, in a
// container wider than 5000 and higher than 3500 twips the grid moves to left
// 100 and takes the container's width less 260; empty rows fill the visible
// height; every row gets the height of row 0; the visible columns share the
// grid's width in proportion to their widths (the last one halved, then
// stretched to the right edge); marks "<" left, ">" right and any other
// character (or none) centred align the columns by position; header cells are
// centred. alignments is trimmed in the caller's variable.
void SetGridFormat(FlexGrid* grid, QString& alignments, bool keepPlace = false);
void SetGridFormat(FlexGrid* grid, const QString& alignments, bool keepPlace = false);

// Sizes the grid to the sum of its column widths and centres it in its
// parent (useParent) or in container; a grid wider than the container goes to
// left 10 at the container's width less 20 with both scroll bars.
void FitGridToParent(FlexGrid* grid, bool useParent, QWidget* container = nullptr);

// The column widths SetGridFormat gives: each visible column its share of the
// room (width / sum cut down to two decimals; a column of width 0 keeps 0, a
// wider one whose share cuts to 0 gets 0.01, and when every width is 0 the
// columns share equally), the last
// visible column halved; hidden columns keep their widths. The room is the
// grid's width (less 270 when the rows do not fill the grid) less
// (columns + 2) x line width x 3.
QVector<int> SpreadColumnWidths(const QVector<int>& widths, const QVector<bool>& hidden, int gridWidth, bool filled,
                                int lineWidth);

// The entry cell of a line grid. While it is current it is painted in the
// window's strong colour (an &HBBGGRR value) with text &HF0F0F0; when the
// grid leaves it, it gets its row's stripe back (&HF0F0F0 on odd rows, the
// grid's alternate row colour on even rows) with black text. Both set the
// selection highlight to the row's own colour, so the painted cell is what
// shows.
void PaintEntryCell(FlexGrid* grid, int row, int col, unsigned int back);
void RestoreEntryCell(FlexGrid* grid, int row, int col);
// The same painting for windows that leave the grid's selection colour as it
// is: active, the strong colour back with text &HF0F0F0; otherwise the row's
// stripe with black text. Rows outside the grid are left alone.
void ShadeEntryCell(FlexGrid* grid, int row, int col, bool active, unsigned int back);
// Lets the grid edit only while its current cell is in entryCol on a data
// row whose item code (column 0) is filled; true when it may.
bool OpenEntryColumn(FlexGrid* grid, int entryCol);
// Empties every cell below the header row.
void ClearGridBody(FlexGrid* grid);
// Makes the first line's cell (row 1, column col) of a line grid current
// without the grid's cell events, for a grid emptied or refilled while it
// has no keyboard: it is entered there, on a line and not on its heading or
// below the lines of the document before, and takes the cell up as it gets
// the keyboard.
void StartOnFirstLine(FlexGrid* grid, int col = 0);
// Enter typed into the cell editor of a line grid: the edit is taken in (its
// checks run), then Enter goes on at once as Enter on the cell goes
// (onCell, the window's own key-down of the grid, given the key code 13),
// so that the keys typed right after it land in the cell it moved to, however
// fast they come. A cell the window's checks refused keeps the keyboard, to
// be typed again: the check kept the edit open, or emptied what was typed
// (a code not in the book, a quantity above the stock); a window the check
// brought forward (the item card for a code not on file) keeps the keyboard
// until it closes. Where the checks moved the cursor themselves, it stays
// where they put it.
void EnterFromCellEditor(FlexGrid* grid, const std::function<void(int& keyCode)>& onCell);
// The stripe colour of a data row as the two above use it.
QColor RowStripeColor(const FlexGrid* grid, int row);
// Hides the selection highlight on a data row: selected cells show the row's
// stripe with black text. The window style's highlight text is light, made
// for its strong highlight colour: on the stripe it would not show, and a
// selected cell outside the entry columns would look empty.
void HideSelectionHighlight(FlexGrid* grid, int row);
