/*
 * Pairs three class names with lambdas that create the matching chooser with no arguments;
 * registering builds no window, since a constructor runs only when its lambda is called.
 */
#include "reports/choosers/report_chooser_windows.h"

#include "common/kit/window_registry.h"
#include "reports/choosers/inventory_report_chooser.h"
#include "reports/choosers/purchase_report_chooser.h"
#include "reports/choosers/sales_report_chooser.h"

void RegisterReportChooserWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmPreport"), [] { return new frmPreport; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSfixreport"), [] { return new frmSfixreport; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIFixreport"), [] { return new frmIFixreport; });
}
