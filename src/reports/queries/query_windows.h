#pragma once
// Registers the sales statistics query (frmSReportFixed) and the receivables
// list (frmSReceiveable) by class name.
void RegisterSalesQueryWindows();
