#pragma once
// Enter over the pages of a card: past the last field of the page shown, the
// first field of a later page of the card's page control is the next field,
// and the page control turns to that page. A card whose pages are filled in
// turn (the customer and the supplier card) is entered by Enter alone.
class IndexTab;
class QWidget;

// FocusNextField (toolbar_host.h) over the pages of `pages` as well. False
// when no other control takes the keyboard.
bool FocusNextField(QWidget* form, IndexTab* pages);
