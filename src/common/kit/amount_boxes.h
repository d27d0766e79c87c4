#pragma once
// Amounts kept within the book's range where the user enters them: a change
// the user makes (a typed key, a paste, a drop) that takes an amount box or
// cell above 99,999,999,999.99 in magnitude is undone, the entry staying as
// it was for correcting, and the range message is shown once the box is done
// with the key. Text the window sets itself is not checked; a change that
// makes an amount smaller always passes. A box that holds a zero amount when
// it takes the focus (a window may fill it with "0.00" then) has that zero
// selected, so that typing replaces it.
#include <functional>

class FlexGrid;
class QLineEdit;

void AmountBox(QLineEdit* box);
// The cells of the grid whose column isAmount names.
void AmountCells(FlexGrid* grid, std::function<bool(int col)> isAmount);
