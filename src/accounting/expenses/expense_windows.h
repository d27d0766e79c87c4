#pragma once
// Registers the makers of the expense windows with WindowRegistry, so that
// the menu keys open them. Called once by the program at start.
void RegisterExpenseWindows();
