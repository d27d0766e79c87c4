/*
 * Hands the registry one maker per window under its class name; a maker builds a new window
 * without a parent when it is called, so registering creates no window by itself.
 */
#include "reports/custom/custom_report_windows.h"

#include "common/kit/window_registry.h"
#include "reports/custom/custom_report_list.h"
#include "reports/custom/custom_report_sheet.h"
#include "reports/custom/report_centre.h"

void RegisterCustomReportWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmACustomReport"), [] { return new frmACustomReport; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmANewCustomReport"), [] { return new frmANewCustomReport; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmACustomReportData"), [] { return new frmACustomReportData; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmreportCenter"), [] { return new frmreportCenter; });
}
