/*
 * Ties each window name of the stock ledger to a maker, so that a window is built only when its
 * maker runs, and every run builds a new one.
 */
#include "inventory/ledger/stock_ledger_windows.h"

#include "common/kit/window_registry.h"
#include "inventory/ledger/stock_adjust_window.h"
#include "inventory/ledger/stock_ini_window.h"
#include "inventory/ledger/stock_ledger_window.h"

void RegisterStockLedgerWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmAccStock"), [] { return new frmAccStock; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAccStockIni"), [] { return new frmAccStockIni; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAccStockAdjust"), [] { return new frmAccStockAdjust; });
}
