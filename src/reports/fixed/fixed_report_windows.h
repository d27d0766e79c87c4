#pragma once
// Registers the fixed report windows frmSReport and frmIReport by class name.
void RegisterFixedReportWindows();
