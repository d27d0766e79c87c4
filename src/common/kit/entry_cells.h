#pragma once
// A grid whose cells take keys where the window's rule says (a rights grid's
// boxes, a settings grid's cells of the rule rows): where the keyboard enters
// it and how Enter and Tab go from one such cell to the next, across the
// rows, in the order of the columns.
#include <functional>

class FlexGrid;
class QWidget;

using CellTakesKey = std::function<bool(int row, int col)>;

// The grid taking the keyboard while its current cell takes no key: the
// first cell that does, from the current one on, becomes current (the first
// of the grid when none follows), so the first key typed lands there.
void EnterOnKeyCell(FlexGrid* grid, const CellTakesKey& takesKey);
// Enter or Tab in such a grid of form: the edit being typed is taken first
// (the keyboard stays when its check refuses it), then the next cell that
// takes a key becomes current. Past the last one the keyboard goes on to the
// next field of form, or, when form is null or has no other field that takes
// a key (the grid is the window's only field), back to the first such cell.
void MoveToNextKeyCell(QWidget* form, FlexGrid* grid, const CellTakesKey& takesKey);
// The next cell after the current one that takes a key, in the row's order,
// then across the rows, becomes current; false, nothing moved, when none is
// left (a document's line grid then sends the keyboard where its window says).
bool SelectNextKeyCell(FlexGrid* grid, const CellTakesKey& takesKey);
// Enter on a cell of a document's line grid whose window orders its cells
// (next: the cell after row, col, false past the grid's end): the keyboard
// goes on to the next cell in that order that takes a key, across the lines
// and into the blank line after them (its code, where another line begins).
// Enter never stops on a cell that takes no key, where what is typed next
// would be lost. A blank line (lineBlank) ends the lines: when none of its
// cells after the current one takes a key, Enter leaves the grid at once for
// leaveTo, the box below the lines in the window's order, as it does past the
// grid's end. A window with no box below that is safe to type into (the box
// after the grid is the document's number, whose text a key would replace)
// passes none: the keyboard then stays where it is.
using NextCell = std::function<bool(int& row, int& col)>;
using LineBlank = std::function<bool(int row)>;
// Whether the first cols cells of the row are blank.
bool CellsBlank(const FlexGrid* grid, int row, int cols);
void EnterAlongLines(FlexGrid* grid, const CellTakesKey& takesKey, const NextCell& next, const LineBlank& lineBlank,
                     QWidget* leaveTo);
// The same for lines read left to right over their first cols cells, a line
// blank when all of them are (the voucher lines: summary, account, its name,
// debit, credit).
void EnterAlongPlainLines(FlexGrid* grid, int cols, const CellTakesKey& takesKey, QWidget* leaveTo);
// Enter in a document's item lines (code, name, model and unit, then the
// figures) of form: the edit being typed is taken first, and a refused one,
// or one whose check placed the cursor itself (placed, set by the window's
// check), stays. A line with no code ends the lines: leaveLine runs and the
// keyboard goes on to after. Else from the code past its name, model and
// unit, and on to the next cell that takes a key.
void EnterAlongItemLine(QWidget* form, FlexGrid* grid, bool& placed, const CellTakesKey& takesKey,
                        const std::function<void()>& leaveLine, QWidget* after);
// Both, wired to the grid's keyboard: its getting the focus, Enter and Tab on
// a cell and in the cell editor. Tab goes along every cell the rule names;
// Enter passes its check-box cells, to the next cell that takes typed text.
void MoveAlongKeyCells(QWidget* form, FlexGrid* grid, CellTakesKey takesKey);
// Notes grid's rule for OffersKeyCell (MoveAlongKeyCells does it itself), for
// a grid that goes along its key cells its own way.
void NoteKeyCells(FlexGrid* grid, CellTakesKey takesKey);
// Whether w, reached by Enter, offers a cell that takes a key: false for a
// grid whose rule is noted and none of whose cells takes one now (a price
// grid with no plan loaded), for a grid without a rule that opens no cell
// once it has the keyboard (a list, the lines of a document not yet chosen),
// and for a list or tree that edits nothing: Enter then passes it by, as
// what is typed there would be lost.
bool OffersKeyCell(const QWidget* w);
// The same for typed text: false too for a grid whose rule is noted and
// whose only cells that take a key are check boxes (Space ticks them), which
// Enter passes by and Tab reaches.
bool OffersTextCell(const QWidget* w);
// The keyboard on a grid whose rule is noted, its current cell taking no key
// (the grid opened by 修改 while it had the keyboard): the first cell that
// takes one becomes current, as the grid taking the keyboard makes it.
void ToNotedKeyCell(QWidget* w);
// Whether the keyboard is in such a grid (a cell or its editor): Enter there
// has moved on already, so a window's Enter-as-Tab leaves it alone.
bool KeyboardInKeyCellsGrid();
