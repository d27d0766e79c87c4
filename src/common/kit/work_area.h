#pragma once
// The main window's work area: every work window lives there in a frame of
// its own, placed at the top left corner. The frame keeps the size the
// window gives itself, also when the window sizes itself only as it is first
// shown: a window of fixed size gets a frame of that size, which the user can
// neither resize nor maximise; any other window gets a frame the user can
// resize and maximise, and the window fills it.
#include <QList>
#include <qnamespace.h>

class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The area work windows open in; the main window names it as it is made.
// Without one (before the main window, and in tests that have none) windows
// open on their own. A window that comes to the front in the area (the one
// behind a window that closed, by Ctrl+Q or otherwise) has the keyboard in a
// control of its own: where it had it, else in its first field.
void SetWorkArea(QMdiArea* area);
QMdiArea* WorkArea();

// The work window in front: the active one of the work area while the main
// window is active; without a work area, the active window when it is a work
// window. nullptr otherwise.
QWidget* FrontWorkWindow();

// The window in front always has a control of its own with the keyboard.
// Where none of its controls has it (the keyboard on nothing, or on the
// window itself or its frame, as a save, a clear or an answered question may
// leave it), its first field takes
// it, or the window itself when it has no field, so that its keys still
// work. A control of another window, or the main window's navigation, keeps
// it. Checked after every key and click a work window takes, once the work
// they started is done.
void KeepKeyboardInFront();

// Gives the keyboard back to the control of window that had it as the window
// was left (for the window brought to the front again); a grid whose cell
// editor had it takes it on its cell with the editor open again, its text
// selected (the editor closes as the keyboard leaves the grid), so a cell
// asked again is still asking. Where no control of the window had it, or
// that control is gone, hidden or disabled, the first field takes it, else
// the window itself.
// The control left has the keyboard leave it for reason (a box's leaving
// check runs for a move of the person's, not as its window is deactivated).
void KeyboardBackInto(QWidget* window, Qt::FocusReason reason = Qt::OtherFocusReason);

// The work windows in the order the Window menu lists them: as they were
// opened, those shown or minimised.
QList<QMdiSubWindow*> WorkWindowsInOrder();

// The keys that go from one work window to the next as the desktop's
// multiple-document windows do: Ctrl+Tab and Ctrl+F6 to the next in the
// Window menu's order, Ctrl+Shift+Tab to the one before, round at the ends.
// The window is brought forward as the Window menu brings it
// (WindowRegistry::BringForward): the keyboard leaving the window left runs
// its checks, and a value refused there keeps the keyboard, as it would for
// a click. Returns whether key is such a key typed in a work window of the
// area (it is used up then, also with one work window); from is the control
// it was typed in.
bool SwitchWorkWindowByKey(QWidget* from, const QKeyEvent& key);

// Puts the window into the work area; the frame closes with the window.
// Returns the window's frame (also one it was given before), or nullptr
// when there is no work area, and for a dialog, which runs on its own.
QMdiSubWindow* PlaceInWorkArea(QWidget* window);
