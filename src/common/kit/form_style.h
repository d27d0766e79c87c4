#pragma once
// The look of a window by its functional area, and the colouring of the
// input box that has the focus.
#include <QString>

class QWidget;

// A work window is 7545 x 6045 twips with a fixed single border.
namespace formstyle {
constexpr int kFormWidth = 7545;
constexpr int kFormHeight = 6045;
constexpr int kGridRowHeight = 270;
constexpr int kKvTextHeight = 270;
} // namespace formstyle

// Styles the window once when it loads: size, caption, icon "FRM" and back
// colour of the area, then every control by its kind: grids, tab strips,
// labels, check boxes, panels and frames take the area's colours; text boxes
// and kvText boxes turn light grey with black text and are emptied; toolbar
// buttons are left to the toolbar. A key outside the colour table gives black
// where the table has no colour.
void ApplyFormStyle(const QString& areaKey, QWidget* form, const QString& caption);

// Recolours the text boxes of the window after a focus change: all light grey
// with black text, and the active one, when it is an unlocked text box or
// kvText box, in the focus colour of the window's tag with its text selected.
// Windows made with the kit call it on every focus change by themselves.
// selectText false: the box keeps its caret and selection (a box given the
// keyboard back as it was left).
void SetFocusColor(QWidget* form, bool selectText = true);
