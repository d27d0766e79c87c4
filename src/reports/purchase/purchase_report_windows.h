#pragma once
// Registers the purchase report window frmPFixedReport by class name: the
// report centre uses its default instance, the purchase chooser further
// instances, one per report name, found again by class and caption.
void RegisterPurchaseReportWindows();
