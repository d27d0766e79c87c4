/*
 * Registers a maker that builds a new cash sale window at each call.
 */
#include "sales/cashsale/cash_sale_windows.h"

#include "common/kit/window_registry.h"
#include "sales/cashsale/cash_sale.h"

void RegisterCashSaleWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmSCashSale"), [] { return new frmSCashSale; });
}
