/*
 * Ties three window names to makers that each build a parentless window; the return list and query
 * open the return by the name "frmSReturn".
 */
#include "sales/returns/sales_return_windows.h"

#include "common/kit/window_registry.h"
#include "sales/returns/sales_return.h"
#include "sales/returns/sales_return_list.h"

void RegisterSalesReturnWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmSReturn"), [] { return new frmSReturn; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSReturnList"), [] { return new frmSReturnList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSReturnQuery"), [] { return new frmSReturnQuery; });
}
