/*
 * Registers a maker for each of two class names; a window is built, without a parent, only when
 * its maker runs.
 */
#include "sales/orders/sales_order_windows.h"

#include "common/kit/window_registry.h"
#include "sales/orders/sales_order.h"
#include "sales/orders/sales_order_list.h"

void RegisterSalesOrderWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmSOrder"), [] { return new frmSOrder; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSOrderList"), [] { return new frmSOrderList; });
}
