/*
 * Gives WindowRegistry one maker per price window; each lambda builds a new window, without a
 * parent, when it runs, so registering itself creates none of them.
 */
#include "sales/prices/price_windows.h"

#include "common/kit/window_registry.h"
#include "sales/prices/price_adjust.h"
#include "sales/prices/price_list.h"
#include "sales/prices/price_plan.h"

void RegisterPriceWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmSPricePlan"), [] { return new frmSPricePlan; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSPriceAdjust"), [] { return new frmSPriceAdjust; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSPriceList"), [] { return new frmSPriceList; });
}
