#pragma once
// Where Enter stops and where the keyboard goes after 修改: only on a
// control that takes a key (FocusNextField, toolbar_host.h, passes the rest).
class QWidget;
class ToolbarHost;

// Marks a control that takes no typed key and that Enter passes by, as it
// passes a read-only box: a list shown to be read and picked from with the
// mouse, though the window's locking lets its cells open. Tab, the arrows
// and the mouse still reach it; a value typed after Enter lands in the next
// field that takes it, and Enter past the last field stays there rather than
// stop on such a control.
// Every control that takes no typed text is passed so without a mark, in
// every window: an option, a check box and a button (chosen, ticked and
// pressed by Space, the arrows and the mouse), a list, tree or grid none of
// whose cells takes a key, and a grid whose only cells that take a key are
// check boxes (OffersTextCell).
void PassByEnter(QWidget* control);
// Marks a control whose own Enter acts by its window's rule, and which
// Enter stops on all the same though it takes no typed text: a report list
// whose Enter opens the report chosen; the new-book wizard's buttons, which
// its Enter goes on to past a page's fields and Space presses.
void MarkActsOnEnter(QWidget* control);
// Whether the control (or a control it is part of) is so marked.
bool ActsOnEnter(const QWidget* control);
// Whether Enter passes the control by whatever the box it leaves: marked
// with PassByEnter (on it or on the control it is part of), or an option, a
// check box or a button not marked with MarkActsOnEnter.
bool PassedByEnter(const QWidget* control);
// Whether the control (or a control it is part of) takes no typed key now:
// passed by Enter (PassedByEnter), disabled, a read-only box, or a list or
// grid none of whose cells takes a key (OffersKeyCell); one whose own Enter
// acts (MarkActsOnEnter) takes its Enter.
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
