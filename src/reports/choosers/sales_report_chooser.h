#pragma once
// frmSfixreport "销售报表": the fixed sales reports, each opened in its own
// sales report window (frmSReport).
#include "reports/choosers/report_chooser.h"

class frmSfixreport : public ReportChooser {
    Q_OBJECT
public:
    explicit frmSfixreport(QWidget* parent = nullptr);
};
