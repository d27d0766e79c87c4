#pragma once
// The keyboard leaving a control's window (another work window brought
// forward, a menu of the main window, its navigation, a message, a picker,
// another program) is no leaving of the control: the control is told
// nothing, runs no check, and keeps its text, caret and selection (a grid its
// open editor) for when its window has the keyboard again. Back from another
// window, a menu or another program it is told nothing either: it goes on
// exactly as it was left. Back from a message, picker or dialog of the
// program over its window, it is told it has the keyboard again, as the
// window's own work after the answer expects. The control is left when the
// keyboard goes from it to another control of its own window: a window given
// the keyboard back at another control (a click there) tells the control
// left first, as a move inside the window would, and only then the control
// reached. So a check on leaving runs when the person moves on inside the
// window, never under keys meant for elsewhere, and never while the
// control's own leaving work (the message its check asks) is still running.
// A click on a window's own title bar or frame, or on a part of it that
// takes no keyboard, is no move either: the keyboard the frame takes goes
// straight back to the control the window holds, as it was. A box held keeps
// its selection also as its window is activated again, which Qt would take
// for a box without the keyboard and clear.
#include <functional>

class QWidget;

namespace ui {

// The window a control belongs to for the keyboard: the frame of its work
// window in the main window's work area, else its own top-level window.
QWidget* KeyboardWindowOf(const QWidget* w);
// Whether the keyboard going from `from` to `to` (nullptr: no control of the
// program) leaves the window of `from`.
bool LeavesWindow(const QWidget* from, const QWidget* to);
// Whether w had the keyboard as its window lost it, and has not been told
// of either since.
bool HeldFocus(const QWidget* w);
// Whether w is the control just given the keyboard back as its window had it
// when the keyboard left (until the keyboard moves again): it keeps its caret
// and selection.
bool BackAsLeft(const QWidget* w);
// Whether `to` lies in a modal window of the program (a message, a picker, a
// dialog) in front of the others.
bool InModalWindow(const QWidget* to);
// Calls arrived for every control told it has the keyboard: reached from
// another control of its window, or given it back by a message or picker
// over its window (not back from another window, where it goes on as left);
// the one given it back is BackAsLeft as arrived is called.
void WatchArrivals(std::function<void(QWidget*)> arrived);

} // namespace ui
