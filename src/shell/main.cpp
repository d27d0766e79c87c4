#include "accounting/accounts/windows/frm_acc_edit.h"
#include "accounting/cashbank/cashbank_windows.h"
#include "purchase/receiving/receiving_windows.h"
#include "sales/returns/sales_return_windows.h"
#include "accounting/postrules/post_rule_windows.h"
#include "accounting/expenses/expense_windows.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/about_box.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_slip_windows.h"
#include "masters/master_windows.h"
#include "payroll/payroll_windows.h"
#include "platform/os/ui.h"
#include "printing/print_job.h"
#include "sales/collections/collection_windows.h"
#include "printing/setup_windows.h"
#include "sales/orders/sales_order_windows.h"
#include "sales/shipments/shipment_windows.h"
#include "purchase/orders/purchase_order_windows.h"
#include "sales/cashsale/cash_sale_windows.h"
#include "sales/prices/price_windows.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "system/system_windows.h"
#include "reports/custom/custom_report_windows.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvana"));

    // The controls' about boxes go through the program's dialog seam like every other message.
    const auto about = [](const QString& name) {
        ui::MsgBox(kvctl::AboutText(name), ui::vbInformation, kvctl::AboutTitle(name));
    };
    kvText::AboutBoxHook = about;
    kvButton::AboutBoxHook = about;

    // Printing, the preview and PDFs use the Chinese fonts the book's layouts name.
    InstallPrintFonts();

    // The window libraries make their windows known by class name here, before
    // the main window opens: the menus and the navigation tree open a window
    // only once its maker is registered. One call per library.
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
    RegisterMasterWindows();
    RegisterPayrollWindows();
    RegisterSalesOrderWindows();
    RegisterCashSaleWindows();
    RegisterPurchaseOrderWindows();
    RegisterCollectionWindows();
    RegisterPostRuleWindows();
    RegisterPriceWindows();
    RegisterCustomReportWindows();

    if (!Main()) return 0;
    return app.exec();
}
