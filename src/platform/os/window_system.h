#pragma once
// The program and the window system agreeing on its windows.
//
// The program makes a window active at once (a message as it shows, the
// window behind as it closes, a work window brought forward) and shows and
// hides windows at once; the window system follows in its own time: the
// window manager maps the window, moves the server's keyboard to it, and
// the server tells the program so. On a busy machine that answer can come
// long after the program has moved on, and what it says then is late: a
// window of the program "activated" that the program has hidden since, or
// left for another, or the program told it has no window active at all
// while the keyboard is only on its way from one of its windows to another
// (Qt takes the program for inactive when the keyboard leaves a window and
// does not reach another within a tenth of a second). Acting on such news
// takes the keyboard from the control that has it: an editor closes under
// the keys typed into it, a window's focus work runs again.
//
// So on X (nothing is done elsewhere): the late word is held back, and the
// key gate hands the next key on only once the two agree (`Agrees`).
class QEvent;
class QObject;
class QWidget;

namespace ui {

class WindowSystem {
public:
    // Starts watching the window system's events; repeated calls do
    // nothing. changed is called whenever the window system says something
    // that may end a disagreement.
    static void Watch(void (*changed)());
    // Whether every window the program shows to take keys is on the screen,
    // the window it made active is the one the server's keyboard is in, and
    // the keyboard is not on its way between windows. Always so off X. A
    // disagreement that lasts kGiveUpMs is given up on until the two agree
    // again: a window manager that will not follow must slow the keys down,
    // never stop them.
    static bool Agrees();
    // Whether e, about to reach watched, is the window system's late word
    // that the program has lost the keyboard, while the server's keyboard is
    // in a window of the program's own (or on its way to the one the program
    // made active, keys waiting): it is held back then.
    static bool HoldBack(QObject* watched, QEvent* e, bool keysWaiting);

    // The program has just made window active, ahead of the window system:
    // until the server's keyboard is in it, the keyboard's coming to another
    // of the program's windows is late news (the window behind a message
    // closed, handed the keyboard a moment before), as it is once the key
    // gate has found the two disagreeing.
    static void Activating(QWidget* window);

    // window, which had the server's keyboard, has just been hidden: the
    // keyboard goes to to (the window behind it) at once. Left to the window
    // manager it would be in no window until the manager gets round to it,
    // and keys typed meanwhile would be lost.
    static void KeyboardLeaves(QWidget* window, QWidget* to);

    static constexpr int kGiveUpMs = 3000;
};

// A line for the gate's trace (KV_GATE_TRACE), when it is kept.
bool GateTracing();
void GateTrace(const char* line);

} // namespace ui
