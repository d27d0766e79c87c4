#pragma once
// A box whose value the window refused, its message answered (an amount
// above what is owed, a code not on file): the keyboard goes back to the box
// with its text selected, so that what is typed next replaces what it holds.
// A grid cell is asked again by FlexGrid::RefuseEdit.
class QWidget;

// At once, and again once the work of the key or of the leaving that
// refused it is done: a leaving box's check runs while Qt moves the keyboard
// on to the next box, and keys typed ahead must not land there.
void AskAgain(QWidget* box);
