/*
 * Puts four maker functions into WindowRegistry, each under its window's name; a window is
 * constructed only when its maker is called, so registering them creates no window.
 */
#include "inventory/slips/stock_slip_windows.h"

#include "common/kit/window_registry.h"
#include "inventory/slips/stock_in_list.h"
#include "inventory/slips/stock_in_window.h"
#include "inventory/slips/stock_out_list.h"
#include "inventory/slips/stock_out_window.h"

void RegisterStockSlipWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmIIn"), [] { return new frmIIn; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIOut"), [] { return new frmIOut; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIInList"), [] { return new frmIInList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIOutList"), [] { return new frmIOutList; });
}
