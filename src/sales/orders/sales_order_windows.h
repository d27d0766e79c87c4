#pragma once
// Makes the sales order window (frmSOrder) and the sales browse list
// (frmSOrderList) known to the window registry by class name, so the menus,
// the lists and the ledgers open them. The program calls it once at start-up.
void RegisterSalesOrderWindows();
