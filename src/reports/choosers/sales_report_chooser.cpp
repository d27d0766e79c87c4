/*
 * Fixes the area to Sales and names the window before loading it.
 */
#include "reports/choosers/sales_report_chooser.h"

frmSfixreport::frmSfixreport(QWidget* parent) : ReportChooser(ChooserArea::Sales, parent) {
    setObjectName(QStringLiteral("frmSfixreport"));
    Load();
}
