/*
 * Gathers the start-up registration of the program's windows in one function that calls into each
 * window library in turn. It keeps no state and passes nothing between the calls, and control
 * simply runs from the first to the last. A new window library needs both its header included here
 * and its call added below, since the include alone registers nothing.
 */
#include "shell/program_windows/program_windows.h"

#include "reports/custom/custom_report_windows.h"
#include "accounting/newbook/new_book_windows.h"
#include "inventory/ledger/stock_ledger_windows.h"
#include "reports/fixed/fixed_report_windows.h"
#include "reports/choosers/report_chooser_windows.h"
#include "reports/purchase/purchase_report_windows.h"
#include "reports/queries/query_windows.h"
#include "inventory/counts/stock_count_windows.h"
#include "accounting/accounts/windows/frm_acc_edit.h"
#include "accounting/cashbank/cashbank_windows.h"
#include "accounting/expenses/expense_windows.h"
#include "accounting/ledgers/ledger_windows.h"
#include "accounting/postrules/post_rule_windows.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "inventory/slips/stock_slip_windows.h"
#include "masters/master_windows.h"
#include "payroll/payroll_windows.h"
#include "printing/setup_windows.h"
#include "purchase/orders/purchase_order_windows.h"
#include "purchase/receiving/receiving_windows.h"
#include "sales/cashsale/cash_sale_windows.h"
#include "sales/collections/collection_windows.h"
#include "sales/orders/sales_order_windows.h"
#include "sales/prices/price_windows.h"
#include "sales/returns/sales_return_windows.h"
#include "sales/shipments/shipment_windows.h"
#include "shell/dispatch.h"
#include "system/system_windows.h"

// Nothing here records an earlier run, so a second call would make every registration call again.
// The plain calls also give the linker a reference into each library, which keeps a statically
// linked one from being left out.
void RegisterProgramWindows() {
    RegisterPrintSetupWindows();
    RegisterSystemWindows();
    RegisterVoucherWindows();
    RegisterAccountWindows();
    RegisterCashBankWindows();
    RegisterStockSlipWindows();
    RegisterShipmentWindows();
    RegisterReceivingWindows();
    RegisterSalesReturnWindows();
    RegisterExpenseWindows();
    RegisterLedgerWindows();
    RegisterMasterWindows();
    RegisterPayrollWindows();
    RegisterSalesOrderWindows();
    RegisterCashSaleWindows();
    RegisterPurchaseOrderWindows();
    RegisterCollectionWindows();
    RegisterPostRuleWindows();
    RegisterPriceWindows();
    RegisterStockCountWindows();
    RegisterFixedReportWindows();
    RegisterPurchaseReportWindows();
    RegisterSalesQueryWindows();
    RegisterStockLedgerWindows();
    RegisterNewBookWindows();
    RegisterCustomReportWindows();
    RegisterReportChooserWindows();
    // Comes last, so the window registrations above have all returned by the time the menu keys
    // are registered; add new libraries before it to keep that order.
    RegisterWindowMenuKeys();
}
