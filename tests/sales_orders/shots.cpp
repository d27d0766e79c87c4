// Pictures of the sales order window (each page, with lines) and of the sales
// browse list over the sample book, for looking at them: run under xvfb-run
// with the folder to write into (sales_orders_shots /work/shots/salesorders);
// writes salesorders-<window>.png.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "sales/orders/sales_order.h"
#include "sales/orders/sales_order_list.h"
#include "sales/orders/sales_order_records.h"

#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Returns the first column of the first row as text, or an empty string when the query finds
// nothing. It reads through gConn, so the book must already be open.
QString FirstOf(const QString& sql) {
    Recordset rs = gConn->OpenRecordset(sql);
    return rs.IsEOF() ? QString() : rs.Fields(0).Value().toString();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("salesorders"));

    // An order of the sample's first customer over its first three active items.
    const QString cust = FirstOf(QStringLiteral("select CustID from sCustomers order by CustID"));
    // Stays open while the line loop below steps through it; the field numbers there follow this
    // column order: 0 item, 1 unit, 2 retail price.
    Recordset items =
        gConn->OpenRecordset(QStringLiteral("select ItemID,Unit,Retail from iItem where Active=1 order by ItemID"));
    SalesOrderDoc doc;
    doc.orderNo = QStringLiteral("XS-SHOT-01");
    doc.custId = cust;
    doc.orderDate = rt::Format(rt::Today(), QStringLiteral("yyyy年mm月dd日"));
    doc.shipDate = doc.orderDate;
    doc.payType = FirstOf(QStringLiteral("select PayMentID from aPayTerms"));
    doc.invoiceType = QStringLiteral("增值税发票");
    doc.prepay = 100;
    doc.contract = QStringLiteral("一、供方按时交货。\n二、需方收货后十日内付清货款。");
    doc.contractNo = QStringLiteral("HT-2024-001");
    doc.note = QStringLiteral("送货前请电话联系");
    doc.shipTo = QStringLiteral("北京市朝阳区建国路88号仓库");
    // Ends after three lines, or sooner when the book has fewer active items. MoveNext sits beside
    // the row count so that line number and item advance together.
    for (int row = 1; row <= 3 && !items.IsEOF(); ++row, items.MoveNext()) {
        SalesOrderLine line;
        line.rowId = row;
        line.itemId = items.Fields(0).Value().toString();
        line.unit = items.Fields(1).Value().toString();
        line.qty = row * 5;
        // An item without a positive retail price gets 12.5, so its amount is not zero: on the
        // first line, 5 x 12.5 = 62.50.
        line.price = items.Fields(2).Value().toDouble() > 0 ? items.Fields(2).Value().toDouble() : 12.5;
        line.amount = line.qty * line.price;
        doc.total += line.amount;
        doc.lines.append(line);
    }
    // Stored as a new order because DataRead below loads it back by its number for the page
    // pictures.
    SaveSalesOrder(*gConn, doc, true);

    {
        // An order being entered, its second line's quantity the current cell.
        frmSOrder w;
        w.show();
        // A number other than the stored order's; this entry is typed into the window but not
        // saved here.
        w.kvtSaleOrderID->SetText(QStringLiteral("XS-SHOT-02"));
        w.kvtCustID->SetText(cust);
        w.CustValidate();
        for (int row = 1; row <= doc.lines.size(); ++row) {
            // Grid rows are filled from 1 while doc.lines counts from 0, hence row - 1.
            w.vsF1->SetTextMatrix(row, 0, doc.lines[row - 1].itemId);
            w.vsF1->SetRow(row);
            w.vsF1->SetCol(0);
            w.vsF1->FinishEditing();
            // Emitted by hand, since the item code was set by code and not typed; slots connected
            // to the signal then run for this cell.
            emit w.vsF1->AfterEdit(row, 0);
        }
        w.vsF1->setFocus();
        w.vsF1->SetRow(2);
        w.vsF1->SetCol(4);
        shots.Shoot(&w, QStringLiteral("frmSOrder-editing"));
    }
    {
        frmSOrder w;
        shots.Shoot(&w, QStringLiteral("frmSOrder-new"));
        // The same window is pictured empty first, then with the stored order on pages 0 to 2.
        w.DataRead(doc.orderNo);
        for (int page = 0; page < 3; ++page) {
            w.vsTab->SetCurrTab(page);
            shots.Shoot(&w, QStringLiteral("frmSOrder-page%1").arg(page));
        }
    }
    {
        frmSOrderList w;
        shots.Shoot(&w, QStringLiteral("frmSOrderList-range"));
    }
    {
        frmSOrderList w;
        // Chosen before the list is loaded, so that the second picture does not depend on the date
        // range the window opens with.
        w.optAllDate->click();
        w.LoadOrderList();
        shots.Shoot(&w, QStringLiteral("frmSOrderList"));
    }
    return 0;
}
