#pragma once
// Emptying a window's input before a new entry.

class QWidget;

// Empties every text box and kvText box of the window, and the text of every
// grid cell below the heading row (rows and headings stay).
void ClearFormControls(QWidget* window);
