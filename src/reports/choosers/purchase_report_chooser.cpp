/*
 * Sets the shared ReportChooser to purchase, then loads its list.
 */
#include "reports/choosers/purchase_report_chooser.h"

frmPreport::frmPreport(QWidget* parent) : ReportChooser(ChooserArea::Purchase, parent) {
    setObjectName(QStringLiteral("frmPreport"));
    Load();
}
