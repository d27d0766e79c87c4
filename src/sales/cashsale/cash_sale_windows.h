#pragma once
// Registers the maker of the cash sale window with WindowRegistry, so that
// its menu key and the windows that open a saved cash sale can load it.
// Called once by the program at start.
void RegisterCashSaleWindows();
