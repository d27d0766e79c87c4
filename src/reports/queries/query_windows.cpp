/*
 * Hands the window registry one maker for each of two windows; a maker news a window without a
 * parent.
 */
#include "reports/queries/query_windows.h"

#include "common/kit/window_registry.h"
#include "reports/queries/receivables_window.h"
#include "reports/queries/sales_query_window.h"

void RegisterSalesQueryWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmSReportFixed"), [] { return new frmSReportFixed; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSReceiveable"), [] { return new frmSReceiveable; });
}
