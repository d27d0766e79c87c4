// Pictures of the shipment windows over the sample book, for looking at
// them: run under xvfb-run with the folder to write into
// (shipments_shots /work/shots/stockslips); writes ship-<window>.png.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"
#include "sales/shipments/shipment_list.h"
#include "sales/shipments/shipment_records.h"
#include "sales/shipments/shipment_window.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"

#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Fills the sample book with one audited order of two lines, saves a first delivery note against
// it, then opens the entry window and the list window and takes their pictures. The rows go in
// before either window is made, so both find an order with one note already on it. Each window
// lives in its own block and is gone before the next one opens.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("ship"));
    gIsCombine = false;

    const QString day = rt::Today().toString(QStringLiteral("yyyy年MM月dd日"));
    const QString cust = gConn->Scalar(QStringLiteral("select CustID from sCustomers order by CustID")).toString();
    gConn->Execute(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,ShippedDate,Shipto,"
                                  "InvoiceType,TotalAmount,Runed,stop,finished,[close]) values"
                                  "('XS0001','订单',?,?,?,'北京市朝阳区建国路88号','增值税发票',13700,1,0,0,0)"),
                   {cust, day, day});
    gConn->Execute(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,Qty,Price,amount) values"
                                  "('XS0001',1,'0101001',4,2800,11200),('XS0001',2,'0103001',20,125,2500)"));
    Delivery d;
    d.runId = QStringLiteral("1");
    d.orderText = d.orderId = QStringLiteral("XS0001");
    d.shipDate = day;
    d.warehouseId = QStringLiteral("01");
    d.shipWayId = QStringLiteral("01");
    d.clerkId = QStringLiteral("001");
    d.custId = cust;
    ShipLine a;
    a.rowId = 1;
    a.itemId = QStringLiteral("0101001");
    a.ordered = 4;
    a.toShip = 2;
    a.price = 2800;
    a.amount = 11200;
    ShipLine b;
    b.rowId = 2;
    b.itemId = QStringLiteral("0103001");
    b.ordered = 20;
    b.toShip = 20;
    b.price = 125;
    b.amount = 2500;
    d.lines = {a, b};
    SaveDelivery(*gConn, d, gUserName);

    {
        frmSExec w;
        w.show();
        w.LoadOrder(QStringLiteral("XS0001"));
        // Number 1 is taken by the note saved above, so the new entry is given 2. The second
        // picture is taken after dblList gets the saved note's number.
        w.kvExecOrderID->SetText(QStringLiteral("2"));
        w.vsF1->SetTextMatrix(1, 5, QStringLiteral("1"));
        shots.Shoot(&w, QStringLiteral("frmSExec"));
        w.dblList(QStringLiteral("1"));
        shots.Shoot(&w, QStringLiteral("frmSExec-shown"));
    }
    {
        frmSExecList w;
        shots.Shoot(&w, QStringLiteral("frmSExecList"));
    }
    return 0;
}
