#pragma once
// Registers the makers of the cash and bank windows with WindowRegistry, so
// that the menu keys can open them. Called once by the program at start.
void RegisterCashBankWindows();
