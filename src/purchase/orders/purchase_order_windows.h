#pragma once
// Registers the makers of the purchase order window and the purchasing lists
// with WindowRegistry, so that their menu keys and the windows that open an
// order can load them. Called once by the program at start.
void RegisterPurchaseOrderWindows();
