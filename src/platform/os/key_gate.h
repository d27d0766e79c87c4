#pragma once
// Keys a person types while a message, an input box or a picker opens, is up
// or closes reach the program in order, wherever the window system sent them.
//
// The window system sends a key to the window that had the keyboard when the
// key was typed. A person who knows the window types on while a message comes
// up (as does a busy machine, which hands the program every key typed at
// once): the keys typed after the one that raised the message were sent to
// the window behind it, and those typed after its answer to the message,
// which has gone by the time they are handled. Qt drops a key for a window
// that a modal one blocks, or for a window that has gone. So the program's
// own modal windows are not modal in Qt's sense: the gate makes them modal
// (every click elsewhere is refused, the window stays in front) and decides
// where each key goes:
//
// - A message takes the keys that answer it (Enter, Escape, and Y or N where
//   it has 是 or 否), in whichever window they arrive, and the keys typed at
//   it once it shows that move between its buttons or press one (Tab, the
//   arrows, Space); every other key waits.
// - A picker or input box takes every key, in order, once it is up.
// - Once a modal window has closed, keys wait until the work of the key that
//   opened it is done (the window's code after the answer), then go, in the
//   order typed, to the control that has the keyboard then.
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

// Keys held for later (see above) are kept waiting while the program works
// with only the screen repainted (ui::Repaint): a scope.
class QuietInput {
public:
    QuietInput();
    ~QuietInput();
    QuietInput(const QuietInput&) = delete;
    QuietInput& operator=(const QuietInput&) = delete;
};

} // namespace ui
