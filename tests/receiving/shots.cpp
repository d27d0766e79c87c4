// Pictures of the receiving and sales return windows, for looking at them:
// each window on a small book with a document in it, saved as PNG.
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "purchase/receiving/goods_receipt.h"
#include "purchase/receiving/payment.h"
#include "purchase/receiving/payment_list.h"
#include "purchase/receiving/purchase_return.h"
#include "purchase/receiving/receiving_records.h"
#include "receiving_fixture.h"
#include "sales/returns/sales_return.h"
#include "sales/returns/sales_return_list.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QDir>
#include <QTimer>

namespace {
// Shows the widget, lets its pending events run and saves what it then looks like as <name>.png in
// dir. The widget stays shown, so a caller can change it and take a second picture under another
// name.
void Shot(QWidget* w, const QString& dir, const QString& name) {
    w->show();
    w->resize(w->size());
    // No event loop runs in this program, so events are pumped by hand; several rounds also serve
    // events posted while earlier ones were handled.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

// Each window lives in its own block and is gone before the next one opens, but all share the one
// book. The order of blocks matters: what an earlier block saves is there for later windows to
// show.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The first argument names the output directory.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots");
    QDir().mkpath(dir);
    PostingBook b;
    UiScript ui;
    ui.SetFailOnUnexpected(false);
    AddStockBasics(b);
    b.Exec(QStringLiteral("update pSuppliers set PayBal=1000 where SupplierNo='S01'"));
    AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
    b.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax) "
                          "values('P1',2,'A002','台',5,1200,6000)"));
    // P2 is entered as fully received, 10 of 10, so the return window below has goods to send
    // back.
    AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("B001"), 10, 11, 110, 10);
    SetStock(b, QStringLiteral("W1"), QStringLiteral("B001"), 10, 100);
    {
        frmPCheck w;
        w.FindOrder(QStringLiteral("P1"));
        // The 3 is only typed into the grid for the first picture; nothing is saved from the
        // window.
        w.vsF1->SetTextMatrix(1, 5, QStringLiteral("3"));
        Shot(&w, dir, QStringLiteral("frmPCheck"));
        w.ShowPage(1);
        // The receipt goes straight through SaveGoodsReceipt rather than the window. Only the
        // first line gets a quantity here; the A002 line keeps the text ReadReceiptLines gave it.
        ReceiptDoc d;
        d.orderId = QStringLiteral("P1");
        d.dateText = QStringLiteral("2024年03月15日");
        d.warehouseId = QStringLiteral("W1");
        d.supplierId = QStringLiteral("S01");
        d.lines = ReadReceiptLines(b.Conn(), QStringLiteral("P1"));
        d.lines[0].qtyText = QStringLiteral("3");
        SaveGoodsReceipt(b.Conn(), d);
        // Finding the order again after the save reads the new receipt into the window for the
        // history picture.
        w.FindOrder(QStringLiteral("P1"));
        Shot(&w, dir, QStringLiteral("frmPCheck_history"));
    }
    {
        frmPReturn w;
        // Text set from code moves no focus, so each field's handler is called by hand, in the
        // order a user would fill the fields: number, supplier, approver, then order.
        w.txtReturnNo_Validate();
        w.kvtVendor->SetText(QStringLiteral("S01"));
        w.VendorValidate();
        w.kvtMan->SetText(QStringLiteral("张三"));
        w.ApproverValidate();
        w.kvtPOrderNo->SetText(QStringLiteral("P2"));
        w.OrderValidate();
        w.vsFlgReturn->SetTextMatrix(1, 7, QStringLiteral("4"));
        w.AfterCellEdit(1);
        Shot(&w, dir, QStringLiteral("frmPReturn"));
    }
    {
        frmPPay w;
        w.NumberLeft();
        w.kvtVendor->SetText(QStringLiteral("S01"));
        w.VendorValidate();
        w.kvtPOrderNo->SetText(QStringLiteral("P1"));
        w.OrderValidate();
        w.txtPayment->setText(QStringLiteral("300"));
        Shot(&w, dir, QStringLiteral("frmPPay"));
        // Saved after the entry picture, so that the list window in the next block has a payment
        // to show. Its 30 stays within the 33.30 entered as owed on P1.
        PaymentDoc p;
        p.payNo = QStringLiteral("FK001");
        p.dateText = QStringLiteral("2024年03月15日");
        p.supplierId = QStringLiteral("S01");
        p.payerName = QStringLiteral("张三");
        p.payerId = QStringLiteral("E01");
        p.payMethodName = QStringLiteral("现金");
        p.payMethodId = QStringLiteral("01");
        p.orderNo = QStringLiteral("P1");
        p.amount = 30;
        SavePayment(b.Conn(), p);
    }
    {
        frmPpayList w;
        Shot(&w, dir, QStringLiteral("frmPpayList"));
    }
    b.Exec(QStringLiteral("insert into sOrder(SaleOrderID,CustId,OrderDate,Runed,InvoiceType) values"
                          "('SO1','C01','2024年03月01日',1,'普通发票')"));
    // Both lines are fully shipped, 5 of 5 and 8 of 8, so goods of either can come back.
    b.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,unit,Qty,Price,QtyShiped) values"
                          "('SO1',1,'A001','台',5,100,5),('SO1',2,'B001','袋',8,20.5,8)"));
    b.Exec(
        QStringLiteral("insert into sReturn(SaleReturnID,ReturnDate,CustomerID,ReturnSum,OrderID,Man,"
                       "ReturnMoneyKind,ReturnStore,ReturnKind) values('XT1','2024年03月10日','C01',200,'SO1','张三',"
                       "'冲减应收款','W1','质量问题')"));
    // Agrees with the header row: 2 sets at 100 make its ReturnSum of 200.
    b.Exec(QStringLiteral("insert into sReturnDetail(SaleReturnID,ItemID,ItemName,Unit,SaleQuantity,Price,Quantity,"
                          "ReturnSum) values('XT1','A001','电视机','台',5,100,2,200)"));
    {
        frmSReturn w;
        w.NumberLeft();
        w.kvtCustID->SetText(QStringLiteral("C01"));
        w.CustomerLeft();
        w.kvtBillCode->SetText(QStringLiteral("SO1"));
        w.LoadOrderLines();
        w.kvtPowerMan->SetText(QStringLiteral("张三"));
        w.ApproverLeft();
        w.vsfWareDetail->Select(1, 6);
        w.vsfWareDetail->SetTextMatrix(1, 6, QStringLiteral("2"));
        w.DataSumMOney();
        Shot(&w, dir, QStringLiteral("frmSReturn"));
        w.OpenReturn(QStringLiteral("XT1"));
        Shot(&w, dir, QStringLiteral("frmSReturn_saved"));
    }
    {
        frmSReturnList w;
        Shot(&w, dir, QStringLiteral("frmSReturnList"));
    }
    {
        frmSReturnQuery w;
        w.optChecKOn->click();
        Shot(&w, dir, QStringLiteral("frmSReturnQuery"));
    }
    // Runs while the application object and the book still exist; both are destroyed when main
    // returns.
    WindowRegistry::CloseAll();
    return 0;
}
