// Pictures of the collection window, the collection list and the posting
// rule window over the sample book, for looking at them: run under xvfb-run
// with the folder to write into (collections_shots /work/shots/collections).
#include "accounting/postrules/post_set_window.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/widgets/indextab.h"
#include "sales/collections/collection_list.h"
#include "sales/collections/collection_records.h"
#include "sales/collections/collection_window.h"

#include "support/shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

// Adds a customer, an order and two receipts to the sample book through gConn, then shows three
// windows over those rows and photographs them. The rows go in before a window is built, so the
// pictures have something to show. Each window lives in its own block and is destroyed before the
// next one opens. The windows' own methods are called directly where a user would leave a field or
// press a button.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral(""));

    // A customer who owes something, with an open order, and two receipts.
    Recordset cust = gConn->OpenRecordset(QStringLiteral("select CustID from sCustomers order by CustID limit 1"));
    // C01 stands in when the book has no customer. The insert below runs in that same case, so the
    // later statements have a row to work on.
    const QString custID = cust.IsEOF() ? QStringLiteral("C01") : cust.Value(0).toString();
    if (cust.IsEOF())
        gConn->Execute(QStringLiteral("insert into sCustomers(CustID,CustName) values('C01','华联商厦')"));
    gConn->Execute(QStringLiteral("update sCustomers set CurrentBal=12800,BeginBal=3000 where CustID=?"), {custID});
    gConn->Execute(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,Note,TotalAmount,freight,"
                                  "Runed) values('XS0901','订单',?,'2024年03月02日','三月第一批',9800,200,1)"),
                   {custID});
    // The line agrees with the order's total, 20 x 490 = 9800. A book without items keeps the
    // order without a line.
    Recordset item = gConn->OpenRecordset(QStringLiteral("select ItemID,Unit from iItem order by ItemID limit 1"));
    if (!item.IsEOF())
        gConn->Execute(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,unit,Qty,Price,amount) "
                                      "values('XS0901',1,?,?,20,490,9800)"),
                       {item.Value(0), item.Value(1)});
    gConn->Execute(QStringLiteral("insert into sCollection(CollectId,\"Date\",CustID,Amount,Man) values"
                                  "('SK20240305001','2024年03月05日',?,5000,''),"
                                  "('SK20240310001','2024年03月10日',?,1280.5,'')"),
                   {custID, custID});

    {
        frmSCollection w;
        w.show();
        SettleEvents();
        w.kvtCustID->setFocus();
        w.kvtCustID->SetText(custID);
        w.CustomerValidate();
        w.txtPayment->setText(QStringLiteral("3000"));
        w.kvtOrderID->SetText(QStringLiteral("XS0901"));
        w.OrderValidate();
        shots.Shoot(&w, QStringLiteral("frmSCollection"));
        // Drops the amount and the order, so the next picture shows the window with only a
        // customer chosen.
        w.dataclear();
        w.kvtCustID->SetText(custID);
        w.CustomerValidate();
        shots.Shoot(&w, QStringLiteral("frmSCollection-orders"));
        w.RevDetail(QStringLiteral("SK20240305001"));
        shots.Shoot(&w, QStringLiteral("frmSCollection-view"));
    }
    {
        frmSCollectionList w;
        w.optAllDate->click();
        w.CollectionListQuery();
        shots.Shoot(&w, QStringLiteral("frmSCollectionList"));
    }
    {
        frmAPostSet w;
        w.PostSetLock(false);
        // click() toggles and emits clicked, unlike setChecked(), so a box already ticked must be
        // skipped or it would be switched off.
        for (QCheckBox* c : {w.ChkSExec, w.ChkSReturn, w.ChkPExec, w.ChkIncome})
            if (!c->isChecked()) c->click();
        for (int page = 0; page < 4; ++page) {
            w.vsTab->SetCurrTab(page);
            shots.Shoot(&w, QStringLiteral("frmAPostSet-%1").arg(page));
        }
    }
    return 0;
}
