#pragma once
// Registers the makers of the stock-in and stock-out windows and their lists
// with WindowRegistry, so that the menu keys can open them. Called once by the
// program at start.
void RegisterStockSlipWindows();
