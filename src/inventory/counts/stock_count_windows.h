#pragma once
// Registers the stock count windows with the window registry: frmICheck,
// frmICheckPost and frmICheckList.
void RegisterStockCountWindows();
