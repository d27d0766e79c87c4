/*
 * Gives the window registry one maker per class name; each call of a maker allocates a new window
 * without a parent.
 */
#include "reports/fixed/fixed_report_windows.h"

#include "common/kit/window_registry.h"
#include "reports/fixed/inventory_report.h"
#include "reports/fixed/sales_report.h"

void RegisterFixedReportWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmSReport"), [] { return new frmSReport; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIReport"), [] { return new frmIReport; });
}
