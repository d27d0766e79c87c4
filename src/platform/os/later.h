#pragma once
// Work a key or a click starts that must wait until the event at hand is
// done with (a grid moving to its first line once a refill is over, the
// next cell once the editor has closed, the keyboard given back once Qt's
// own activation is over), but must be done before the next key or click is
// taken. A person may type ahead of the window: keys waiting in the window
// system's queue are handled before the program's own posted work, and would
// land where the keyboard was before the work moved it. Work held here runs
// at the latest when the event loop turns, and at once before any key or
// mouse button reaches a widget; a key whose control the work took the
// keyboard from goes to the control that has it now, as it would had it been
// typed a moment later.
#include <QObject>
#include <functional>

namespace ui {

// Runs fn once, after the event at hand, before the next key or click.
// Nothing runs when context has gone by then.
void Later(QObject* context, std::function<void()> fn);
// The same, after all other work held (and any it asks for on the way): a
// check of where the keyboard is once every move of it is done.
void LaterLast(QObject* context, std::function<void()> fn);
// Runs every piece of work held now, in the order it was asked for (work it
// asks for on the way included). True when there was any.
bool RunLater();

} // namespace ui
