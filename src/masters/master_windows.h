#pragma once
// Makes the master data windows (items, item categories, warehouses,
// customers, suppliers, areas and sales regions) known to the window registry
// by class name, so the menus, the tree and the navigator open them. The
// program calls it once at start-up; tests that open windows by menu key call
// it too.
void RegisterMasterWindows();
