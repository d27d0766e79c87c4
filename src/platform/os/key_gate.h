#pragma once
// Every key a person types reaches the program in the order typed, each once
// the work of the key before it is done, wherever the window system sent it.
//
// The window system sends a key to the window that had the keyboard when the
// key was typed, and a busy machine hands the program many keys at once. A
// key's work often goes on after the key is handled: a message it raised and
// the code after the answer, a cell asked again once the event is over, a
// picker a cell's check opened, a window closed or brought forward. Keys
// typed meanwhile would land wherever the keyboard was at that instant, or,
// for a window that a modal one blocks or that has gone, be dropped by Qt.
// So the gate holds every key of the window system and hands them on itself:
//
// - A key goes on once the work of the one before it is done: rounds of the
//   event loop in a row found none of it (see IsWork in the .cpp). Keys
//   typed meanwhile wait, in order. A text an input method commits waits
//   with them, as a key does.
// - It goes to the control that has the keyboard then, in the window that
//   is active (made active at once where the window system is still on its
//   way), through Qt's own path for keys: the check for shortcuts first.
// - The program's own modal windows are not modal in Qt's sense: the gate
//   makes them modal (every click elsewhere is refused, the window stays in
//   front). A message takes the keys that answer it (Enter, Escape, and Y or
//   N where it has 是 or 否), wherever they wait, and the keys typed at it
//   once it shows that move between its buttons or press one (Tab, the
//   arrows, Space); every other key waits for its answer. A picker or input
//   box takes every key once the work of its opening is done.
// - Alt with a character (and no Ctrl, which with Alt is AltGr on some
//   desktops) is a command: once no shortcut took it (a menu's or a
//   button's letter), it reaches the control as a key of no code and no
//   text, so it types nothing into any box; an open menu alone gets it as it
//   is, and picks its item by the letter.
// - A click waits for the keys typed before it and their work.
// - Every key is given once: one that nothing takes is dropped.
//
// Only the window system's keys are judged; keys the program sends itself
// (and the tests' keys sent to a widget) go straight to their widget.
#include <functional>

class QKeyEvent;
class QWidget;

namespace ui {

enum class ModalKind {
    Message, // takes the keys that answer it, see `answers`
    Window   // takes every key
};

// Shows window as the program's modal window and returns once it is hidden
// or gone. For a message, answers tells which keys answer it. A QDialog's
// result is returned (0 for a plain window).
int RunGatedModal(QWidget* window, ModalKind kind, std::function<bool(const QKeyEvent&)> answers = {});

// The window the program waits on now: the innermost gated one, else the
// window Qt holds modal (a file dialog); null when there is none.
QWidget* ModalInFront();
// Whether window is one of the gated modal windows now up.
bool IsGatedModal(const QWidget* window);
// Whether keys typed wait to be handed on, or the work of the last one
// handed on is still going on.
bool KeysWaiting();

// Keys waiting (see above) keep waiting while the program works with only
// the screen repainted (ui::Repaint): a scope. Keys for a modal window the
// program opens meanwhile still reach it.
class QuietInput {
public:
    QuietInput();
    ~QuietInput();
    QuietInput(const QuietInput&) = delete;
    QuietInput& operator=(const QuietInput&) = delete;
};

} // namespace ui
