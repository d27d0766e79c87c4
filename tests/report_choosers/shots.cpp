// Pictures of the three report choosers over the sample book (run under
// xvfb-run with the folder to write into).
#include "chooser_driver.h"
#include "common/kit/window_registry.h"
#include "reports/choosers/inventory_report_chooser.h"
#include "reports/choosers/purchase_report_chooser.h"
#include "reports/choosers/sales_report_chooser.h"
#include "reports/fixed/fixed_report_windows.h"
#include "support/shots.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook book(argc, argv, QStringLiteral("choosers"));
    RegisterFixedReportWindows();

    frmSfixreport sales;
    chooser::Click(&sales, QStringLiteral("货品销售汇总表"));
    book.Shoot(&sales, QStringLiteral("sales"));
    sales.hide();

    frmIFixreport inventory;
    book.Shoot(&inventory, QStringLiteral("inventory-first"));
    chooser::Click(&inventory, QStringLiteral("库存明细表"));
    book.Shoot(&inventory, QStringLiteral("inventory-filters"));
    inventory.hide();

    frmPreport purchase;
    book.Shoot(&purchase, QStringLiteral("purchase"));
    return 0;
}
