/*
 * Gives the window registry a maker for each of the three stock count windows, keyed by class
 * name; no window is built until its maker runs.
 */
#include "inventory/counts/stock_count_windows.h"

#include "common/kit/window_registry.h"
#include "inventory/counts/check_list_window.h"
#include "inventory/counts/check_post_window.h"
#include "inventory/counts/count_sheet_window.h"

void RegisterStockCountWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmICheck"), [] { return new frmICheck; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmICheckPost"), [] { return new frmICheckPost; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmICheckList"), [] { return new frmICheckList; });
}
