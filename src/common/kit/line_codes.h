#pragma once
// A line of a document's grid that holds what the person typed but not the
// code that makes it a line (FlexGrid::SetLineCodeCol): every save reads the
// lines by their code and would skip it without a word, storing a document
// other than the one the screen shows.
class QWidget;

// A save about to read form (保存, by its button or Ctrl+S, and the save the
// question before 新增 or closing offers): the first such line of its grids
// stops it before anything is written. One message names the line by its
// number and its code's heading (msg::LineWithoutCode); the keyboard goes to
// that line's code cell, its editor open, the grid's page brought to the
// front where it lies on one not shown, and the values typed stay for the
// code typed next. The next save checks the lines again. A blank line, and a
// line whose whole content a refusal emptied, stop nothing. Returns whether
// the save stops.
bool StopsAtLineWithoutCode(QWidget* form);
