#pragma once
// Registers the makers of the sales return window, list and query with
// WindowRegistry, so the menu keys open them.
void RegisterSalesReturnWindows();
