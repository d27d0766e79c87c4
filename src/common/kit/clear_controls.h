#pragma once
// Emptying a window's input before a new entry, and where the new entry starts.

class QWidget;

// Empties every text box and kvText box of the window, and the text of every
// grid cell below the heading row (rows and headings stay).
void ClearFormControls(QWidget* window);

// A new entry begun in window (after a successful save, 清除 or 新增): the
// keyboard goes to `first`, the control the window names, else to the
// window's first field, so that the keys typed next start the new entry
// there, wherever the keyboard was as the word was given; every entry grid
// of the window stands on its first data row, in its first column that
// shows, as it is entered next; a refused cell of the entry before, not yet
// asked again, is not asked.
void StartNewEntry(QWidget* window, QWidget* first = nullptr);
