/*
 * Gives the window registry a maker that news one purchase report window per call.
 */
#include "reports/purchase/purchase_report_windows.h"

#include "common/kit/window_registry.h"
#include "reports/purchase/purchase_report.h"

void RegisterPurchaseReportWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmPFixedReport"), [] { return new frmPFixedReport; });
}
