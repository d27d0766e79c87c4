#pragma once
// A line grid whose lines take keys in one column only (the entry column, on
// the rows from 1 whose column 0 is filled, the lines running without a gap):
// where the keyboard enters it and how Enter and Tab go along it.
class FlexGrid;
class QWidget;

// The row whose entry cell a move from the current cell goes to. Forward:
// from a cell of a line outside the column to that line's entry cell, from an
// entry cell to the next line's; backward the other way. 0 when the move
// leaves the lines (forward past the last, backward before the first) or
// there is none.
int NextEntryRow(const FlexGrid* grid, int entryCol, bool forward);
// The grid taking the keyboard while its current cell takes no key: the first
// line's entry cell becomes current, so the first key typed lands there. A
// grid without lines is left as it is.
void EnterOnEntryCell(FlexGrid* grid, int entryCol);
// Enter (enter) or Tab (forward) or Shift+Tab in such a grid of form: the
// entry being typed is finished first, and when its check refuses it (the
// check sets refused) the keyboard stays on its cell to take it again; then
// the next line's entry cell. Past the last line Enter goes on to the next
// field of form that follows the grid in its order, and with none that takes
// a key back to the first line's entry cell: it never comes round to the
// window's first box. Tab goes on to the next field round the window (with
// none, the first line's entry cell). False when the key goes its usual way:
// Shift+Tab on the first line, or a grid without lines.
bool MoveAlongEntryColumn(QWidget* form, FlexGrid* grid, int entryCol, bool forward, bool& refused, bool enter = true);
// The window's key-down for such a grid: Enter or Tab, or Shift+Tab, while
// the grid has the keyboard goes along the column as MoveAlongEntryColumn
// does. False for any other key, or where the key goes its usual way.
bool EntryColumnKeyDown(QWidget* form, FlexGrid* grid, int entryCol, int keyCode, int shift, bool& refused);
