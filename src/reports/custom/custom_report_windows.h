#pragma once
// Makes the custom report windows and the report centre known to the window
// registry by class name.
void RegisterCustomReportWindows();
