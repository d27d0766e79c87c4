#pragma once
// Registers the makers of the stock ledger windows (frmAccStock,
// frmAccStockIni, frmAccStockAdjust).
void RegisterStockLedgerWindows();
