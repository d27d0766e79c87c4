#pragma once
// Registers the report choosers frmPreport, frmSfixreport and frmIFixreport
// by class name.
void RegisterReportChooserWindows();
