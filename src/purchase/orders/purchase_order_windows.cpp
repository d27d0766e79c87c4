/*
 * Gives the registry a small maker for each window key, so a window is built only when its maker
 * is called, and each call yields a new one. A key must match the name its callers ask for.
 */
#include "purchase/orders/purchase_order_windows.h"

#include "common/kit/window_registry.h"
#include "purchase/orders/purchase_lists.h"
#include "purchase/orders/purchase_order.h"

void RegisterPurchaseOrderWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmPOrder"), [] { return new frmPOrder; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmPOrderList"), [] { return new frmPOrderList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmPCheckList"), [] { return new frmPCheckList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmPReturnList"), [] { return new frmPReturnList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmPSupplierList"), [] { return new frmPSupplierList; });
}
