#pragma once
// Where Enter stops and where the keyboard goes after 修改: only on a
// control that takes a key (FocusNextField, toolbar_host.h, passes the rest).
class QWidget;
class ToolbarHost;

// Marks a control that takes no typed key and that Enter passes by, as it
// passes a read-only box: a list shown to be read and picked from with the
// mouse. Tab, the arrows and the mouse still reach it; a value typed after
// Enter lands in the next field that takes it, and Enter past the last field
// stays there rather than stop on such a control.
// Every option (QRadioButton) is passed so without a mark: it takes no typed
// text, it is chosen by the arrows, Space and the mouse, and a figure typed
// on it after Enter would be dropped.
void PassByEnter(QWidget* control);
// Marks options (one, or every one within a frame) as stops of Enter all the
// same, for a window whose own keys lead there: the direction of a stock
// adjustment after its number, a card's history choice after its last box,
// a list's date choice. The window keeps that way; what it types there is
// the arrows' and Space's.
void StopByEnter(QWidget* control);
// Whether Enter passes the control by: an option not marked a stop, or its
// mark (on it or on the control it is part of), the nearest mark holding.
bool PassedByEnter(const QWidget* control);
// Whether the control (or a control it is part of) takes no typed key now:
// passed by Enter (PassByEnter), disabled, a read-only box, or a grid none
// of whose cells takes a key (OffersKeyCell).
bool TakesNoKey(const QWidget* w);
// After 修改 answered: when the keyboard is on a control of form that takes
// no key (TakesNoKey), it goes to form's first field
// that takes a key, past a box that names the entry and holds it (the code
// of the record being changed, where a code typed would load another). A
// keyboard already on such a field stays.
void ToChangedEntry(QWidget* form);
// A toolbar word pressed by the user (its button clicked, its Ctrl key):
// the window's kvbGroup_Click, then the kit's rule for the keyboard after
// the word: after 修改, ToChangedEntry.
void PressWord(ToolbarHost* host, int index);
