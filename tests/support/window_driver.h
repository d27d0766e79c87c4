#pragma once
// Acting on windows as a user would: show a window, find a control by its
// name, type into it, press a toolbar word, read a grid.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class FlexGrid;
class kvButton;

namespace drive {

// Shows the window and makes it the active one, so keys and focus reach it.
void Show(QWidget* window);
// Lets the program do what it queued on the last show, key or click: a few
// rounds of the event loop.
void Settle();

// Opens window W as its menu item does: the menu key set, the window made or
// found by the registry and shown; nullptr (after the registry's message)
// when the user may not open it.
template <class W>
W* OpenByMenu(const QString& menuKey) {
    gMenuKey = menuKey;
    W* w = WindowRegistry::Get<W>();
    if (w) Show(w);
    return w;
}

// The control named `name` (object name) inside window; fails the test when missing.
QWidget* Control(QWidget* window, const QString& name);
template <class T>
T* Find(QWidget* window, const QString& name) {
    return qobject_cast<T*>(Control(window, name));
}

// Gives the control focus, selects its whole text (so typing replaces it)
// and types `text` key by key; characters outside ASCII arrive as key
// events that carry the character, as the window system delivers a
// character the keyboard has no key for (xdotool typing Chinese).
void Type(QWidget* control, const QString& text);
void Type(QWidget* window, const QString& name, const QString& text);
// Types text where the keyboard is now, key by key as the keyboard gives
// it (characters beyond ASCII as keys that carry them), each key followed by
// what the program queued on it, as a window's own moves after a key come
// before the next key a person types.
void TypeKeys(const QString& text);
// Presses a key where the keyboard is in window, then lets the program do
// what it queued on it.
void Hit(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses a key on the control that has focus in window (Enter, Tab, F-keys,
// Ctrl+S ...).
void Key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key as the window system gives it (xdotool's "alt+x"): to the window
// with the keyboard, through the key gate and the check for shortcuts (a
// menu's or a button's letter), to the control that has the keyboard then;
// returns once the work it started is done. Without a text given, a letter
// carries its character, small without Shift, as X gives it also with Alt
// held.
void KeyFromDesk(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString());
// Moves the focus to the control, as a click would (the control's own text
// selection is left to the window's focus handling): after the work the last
// key or click held.
void Focus(QWidget* control);
// Types text key by key wherever the window's keyboard is, as a user who
// types on without looking at which box has it.
void TypeHere(QWidget* window, const QString& text);
// The control of window that has the keyboard, named as the window names it
// (a lookup box for its inner edit, a grid for its cell editor); an empty
// text when the keyboard is nowhere in the window.
QString FocusName(QWidget* window);

// The visible toolbar button bearing `word` ("保存", "新增"...), or nullptr.
kvButton* ToolbarButton(QWidget* window, const QString& word);
// Clicks it with the mouse; fails the test when there is no such button.
void Press(QWidget* window, const QString& word);
// The captions of the visible toolbar buttons, left to right.
QStringList ToolbarWords(QWidget* window);

// The action of UiScript::ExpectModal for a list picker (frmPop, frmGPop):
// the row whose cell in column col of the list vsFG equals code becomes the
// current row and Enter is pressed on the list, as a user picks. Fails the
// test when no row holds the code.
std::function<int(QWidget*)> PickCode(const QString& code, int col = 0);

// Types text into a grid cell as the cell editor takes it: the cell is made
// current and editable, edited, and the edit finished (checked, then taken).
void EditCell(FlexGrid* grid, int row, int col, const QString& text);

// Types into a grid cell as a user does: the cell is made current (as a
// click makes it), the text typed key by key (the first key starts the
// cell's editor, as typing on a cell does; characters beyond ASCII come as
// keys that carry them) and Enter pressed. Fails the test
// when the grid does not take the text into an editor (the cell is locked).
void TypeCell(FlexGrid* grid, int row, int col, const QString& text);

// Clicks the button ("...") the current cell shows after the cell is made
// current, as a user opens a cell's picker with the mouse. Fails the test
// when the cell shows no button then.
void PressCellButton(FlexGrid* grid, int row, int col);

// Grid reading: the stored text, or the text as shown (formats applied).
QString Cell(FlexGrid* grid, int row, int col);
QStringList Row(FlexGrid* grid, int row);
QString Shown(FlexGrid* grid, int row, int col);
QStringList ShownRow(FlexGrid* grid, int row);
// Rows up to the last one holding any text (grids pad their height with
// empty rows), and whether a row holds none.
int DataEnd(FlexGrid* grid);
bool RowEmpty(FlexGrid* grid, int row);

} // namespace drive
