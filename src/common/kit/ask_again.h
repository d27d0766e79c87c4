#pragma once
// A box whose value the window refused, its message answered (an amount
// above what is owed, a code not on file): the keyboard goes back to the box
// with its text selected, so that what is typed next replaces what it holds.
// A grid cell is asked again by FlexGrid::RefuseEdit.
#include <functional>

class QWidget;

// At once, and again once the work of the key or of the leaving that
// refused it is done: a leaving box's check runs while Qt moves the keyboard
// on to the next box, and keys typed ahead must not land there.
void AskAgain(QWidget* box);

// A code or name typed into a lookup box that names nothing the box offers:
// the box is emptied (its text, and the code it keeps in its tag) and asked
// again, so the good value typed next lands there, never in the box the
// keyboard was moving to. A window that offers its picker then passes it as
// pick: a row picked fills the box and the keyboard goes on; the picker left
// without a pick leaves the box empty, and it is asked again. A box left
// blank is emptied, picked from where the window offers it, and not held.
// Returns whether the box holds a value.
bool RefuseCode(QWidget* box, const std::function<void()>& pick = {});
