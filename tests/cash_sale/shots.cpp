// Pictures of the cash sale window, the purchase order window and the
// purchasing lists over the sample book, for looking at them: run under
// xvfb-run with the folder to write into (cash_sale_shots /work/shots/x);
// writes cashsale-<window>.png.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "purchase/orders/purchase_lists.h"
#include "purchase/orders/purchase_order.h"
#include "purchase/orders/purchase_order_records.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/cashsale/cash_sale_records.h"

#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

// Saves one cash sale and one purchase order through gConn, then opens each window in turn and has
// ShotBook take its picture. Both documents are dated today and share one payment method. Their
// proposed numbers link the two halves: what is saved under a number is read back into the window
// by that same number. The purchase order is audited midway, so the order window is shot before
// the audit and the lists after it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("cashsale"));
    const QString day = rt::Today().toString(QStringLiteral("yyyy年MM月dd日"));

    CashSaleDoc sale;
    sale.number = ProposeCashSaleNumber(*gConn);
    sale.custId = QStringLiteral("C001");
    sale.date = day;
    sale.shipTo = QStringLiteral("北京市朝阳区朝阳路67号");
    // The query has no condition: the sale needs a payment method that exists in the book, not a
    // particular one.
    sale.payMethodId = gConn->Scalar(QStringLiteral("select PayMentID from aPayTerms")).toString();
    sale.invoiceType = QStringLiteral("普通发票");
    sale.warehouseId = QStringLiteral("01");
    sale.warehouseName = QStringLiteral("总仓库");
    // Set by hand, so it has to match the lines below: 2 x 2500 + 1 x 2500 = 7500.
    sale.total = 7500;
    CashSaleLine a{QStringLiteral("0101001"),
                   QStringLiteral("液晶电视"),
                   QStringLiteral("台"),
                   QStringLiteral("2"),
                   2,
                   2500,
                   5000};
    CashSaleLine b{QStringLiteral("0102001"),
                   QStringLiteral("双门冰箱"),
                   QStringLiteral("台"),
                   QStringLiteral("1"),
                   1,
                   2500,
                   2500};
    sale.lines << a << b;
    SaveCashSale(*gConn, sale, 2);

    PurchaseOrderDoc order;
    order.number = ProposePurchaseOrderNumber(*gConn);
    order.date = day;
    order.supplierId = QStringLiteral("S001");
    order.empId = gConn->Scalar(QStringLiteral("select EmpID from gEmployee")).toString();
    // The same employee enters and checks the order; the audit further down passes this id.
    order.checkManId = order.empId;
    order.payMethod = sale.payMethodId;
    order.invType = QStringLiteral("普通发票");
    // Matches the single line below, 2 x 2150 = 4300.
    order.total = 4300;
    order.prepay = 1000;
    PurchaseOrderLine l;
    l.itemId = QStringLiteral("0101001");
    l.unit = QStringLiteral("台");
    l.qty = 2;
    l.price = 2150;
    l.amount = 4300;
    order.lines << l;
    SavePurchaseOrder(*gConn, order, QString());

    {
        // Each window lives in its own block, so it is destroyed before the next one is built.
        frmSCashSale w;
        w.show();
        w.DataRead(sale.number);
        shots.Shoot(&w, QStringLiteral("frmSCashSale"));
    }
    {
        // No DataRead here: this picture is of the window with no sale loaded.
        frmSCashSale w;
        shots.Shoot(&w, QStringLiteral("frmSCashSale-new"));
    }
    {
        frmPOrder w;
        w.show();
        w.DataRead(order.number);
        shots.Shoot(&w, QStringLiteral("frmPOrder"));
    }
    AuditPurchaseOrder(*gConn, order.number, order.checkManId, nullptr);
    {
        frmPOrderList w;
        // Chosen before Query, so the list is filled with this option already set.
        w.optAllTime->setChecked(true);
        w.Query();
        shots.Shoot(&w, QStringLiteral("frmPOrderList"));
    }
    {
        frmPCheckList w;
        w.optAllDate->setChecked(true);
        w.Query();
        shots.Shoot(&w, QStringLiteral("frmPCheckList"));
    }
    {
        frmPReturnList w;
        w.OptAll->setChecked(true);
        w.Query();
        shots.Shoot(&w, QStringLiteral("frmPReturnList"));
    }
    {
        frmPSupplierList w;
        shots.Shoot(&w, QStringLiteral("frmPSupplierList"));
    }
    return 0;
}
