#pragma once
// frmPreport "采购统计报表": the fixed purchase reports ppp1 to ppp13, each
// opened in its own purchase report window (frmPFixedReport).
#include "reports/choosers/report_chooser.h"

class frmPreport : public ReportChooser {
    Q_OBJECT
public:
    explicit frmPreport(QWidget* parent = nullptr);
};
