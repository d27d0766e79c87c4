#pragma once
// A window's save running: given by its button or its key, or offered by
// the question before a new entry or the window's closing. A value its
// checks refuse meanwhile is the save's own refusal: asked again in its box
// or cell, but checked again by the save the next time it is given, rather
// than stopping that save where it stands.
namespace ui {

// The save begins now and runs until the work of the event at hand is done
// (every piece of work held by Later, LaterLast included).
void SaveRunsUntilDone();
// Whether a save is running.
bool SaveRunning();

} // namespace ui
