// Two copies of the program on one book: copy A (the windows, on gConn) has a
// document typed for a customer, supplier or item that copy B (a second
// connection) deletes, as it may while the card has no business, before A
// saves. The save looks its cards up again inside its transaction and is
// refused with nothing written; the entry stays on screen.
#include "controls/kvtext/kvtext.h"
#include "masters/customer_records.h"
#include "masters/item_records.h"
#include "masters/supplier_records.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "purchase/orders/purchase_order_records.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/orders/sales_order.h"
#include "sales_orders/sales_order_fixture.h"
#include "support/book_snapshot.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>

namespace {

// Cards without business: customer C901, supplier S901 and item I901; stock
// of A001 in the main warehouse W1 for a cash sale.
void PrepareCards(PostingBook& book) {
    // Must come first: the update of A001 below alters an existing row and would silently change
    // nothing if the item were not there yet.
    PrepareSalesBook(book);
    // The cash sale branch compares its name label with this customer name, so the two must change
    // together.
    book.Exec(QStringLiteral("insert into sCustomers(CustID,CustName,Active) values('C901','新客户',1)"));
    book.Exec(QStringLiteral("insert into pSuppliers(SupplierNo,SupplierName,Active) values('S901','新供应商',1)"));
    book.Exec(QStringLiteral("insert into iItem(ItemID,ItemName,Unit,SaleTaxCode,Active,Retail) "
                             "values('I901','新货品','个','01',1,8)"));
    book.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values('W1','主仓库',1,1)"));
    // The same stock value is written three times: 500 on the item card, 10 pieces at 50 = 500 in
    // the warehouse row, and 10 and 500 in the ledger. Change one and the others must follow.
    book.Exec(QStringLiteral("update iItem set costAmount=500 where ItemID='A001'"));
    book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                             "values('W1','A001',10,500,50)"));
    book.SetLedger(QStringLiteral("A001"), 10, 500);
}

// Copy B deletes the card through its own delete, as its card window does.
void OtherCopyDeletes(const QString& path, const QString& kind, const QString& code) {
    // A connection of its own on the same database file, so copy A's connection has no part in the
    // delete.
    Connection other;
    other.Open(path);
    // A QCOMPARE that fails in this helper returns from the helper only; the calling slot runs on,
    // though the test is already marked as failed. Any kind other than customer or supplier is
    // taken as an item.
    if (kind == QStringLiteral("客户"))
        QCOMPARE(DeleteCustomerRecord(other, code), CustomerDeleteResult::Deleted);
    else if (kind == QStringLiteral("供应商"))
        QCOMPARE(DeleteSupplierRecord(other, code), SupplierDeleteResult::Deleted);
    else
        QCOMPARE(ItemDelete(other, code), ItemDeleteResult::Deleted);
}

QString Refusal(const QString& kind, const QString& code) {
    // The kind is the same word that picks the delete in OtherCopyDeletes, so a data row states it
    // once: 客户 and C901 give 客户“C901”不存在,不能保存!
    return QStringLiteral("%1“%2”不存在,不能保存!").arg(kind, code);
}

} // namespace

// Each data row names a document, the two cards typed into it and the one that vanishes. The order
// of steps is the same for all: enter the document, delete the card over the second connection,
// take a snapshot, save, then compare the refusal and the book.
class TestDocumentCards : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row, so every row starts on the same day, the one the
    // purchase order below is dated.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    void cardsDeletedByAnotherCopy_data() {
        QTest::addColumn<QString>("document");
        // For the purchase order rows this column holds the supplier's number.
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("deleted"); // the kind of card copy B deletes
        QTest::addColumn<QString>("code");
        // The code must repeat the row's customer or item, whichever is deleted; the other card is
        // one that stays, so the refusal can have only one cause.
        QTest::newRow("sales order, its customer") << "sales order"
                                                   << "C901"
                                                   << "A001"
                                                   << "客户"
                                                   << "C901";
        QTest::newRow("sales order, its item") << "sales order"
                                               << "C01"
                                               << "I901"
                                               << "货品"
                                               << "I901";
        QTest::newRow("cash sale, its customer") << "cash sale"
                                                 << "C901"
                                                 << "A001"
                                                 << "客户"
                                                 << "C901";
        QTest::newRow("purchase order, its supplier") << "purchase order"
                                                      << "S901"
                                                      << "A001"
                                                      << "供应商"
                                                      << "S901";
        QTest::newRow("purchase order, its item") << "purchase order"
                                                  << "S01"
                                                  << "I901"
                                                  << "货品"
                                                  << "I901";
    }
    void cardsDeletedByAnotherCopy() {
        QFETCH(QString, document);
        QFETCH(QString, customer);
        QFETCH(QString, item);
        QFETCH(QString, deleted);
        QFETCH(QString, code);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareCards(book);
        UiScript ui;
        // This branch opens no window: it fills the document itself and compares the text the save
        // returns.
        if (document == QStringLiteral("purchase order")) {
            // Copy A's purchase order, as its window hands it to the save.
            PurchaseOrderDoc d;
            d.number = QStringLiteral("CG0001");
            d.date = QStringLiteral("2024年03月15日");
            d.supplierId = customer;
            d.invType = QStringLiteral("普通发票");
            // One line of 2 at 5, amount 10.
            d.lines = {{item, QStringLiteral("个"), QString(), 2, 5, 0, 10}};
            // The delete goes before the snapshot so that it belongs to the starting state; taken
            // the other way round, Changes() would list copy B's delete as well.
            OtherCopyDeletes(book.Path(), deleted, code);
            BookSnapshot before(book.Conn());
            QCOMPARE(SavePurchaseOrder(book.Conn(), d, QString()), Refusal(deleted, code));
            QVERIFY(before.Changes().isEmpty());
            // No message was announced to the script, since the refusal comes back as the return
            // value.
            QVERIFY(ui.Verify());
            return;
        }
        if (document == QStringLiteral("sales order")) {
            frmSOrder w;
            drive::Show(&w);
            drive::Focus(w.kvtSaleOrderID);
            drive::Key(&w, Qt::Key_Tab);
            // Typed and left with Tab, so the entry passes through the window's own key handling.
            drive::Type(w.kvtCustID, customer);
            drive::Key(&w, Qt::Key_Tab);
            drive::EditCell(w.vsF1, 1, 0, item);
            // Makes sure the item stood in the grid while its card still existed; otherwise a
            // later refusal would prove nothing about the delete.
            QCOMPARE(drive::Cell(w.vsF1, 1, 0), item);
            OtherCopyDeletes(book.Path(), deleted, code);
            BookSnapshot before(book.Conn());
            // Announced before the button is pressed, because the message appears during the
            // press.
            ui.ExpectMessage(Refusal(deleted, code));
            drive::Press(&w, QStringLiteral("保存"));
            QVERIFY(ui.Verify());
            QVERIFY(before.Changes().isEmpty());
            // The entry stays as it was typed.
            QVERIFY(w.Editing());
            // The deleted code itself must still be there: a refusal does not clear the customer
            // or the grid line.
            QCOMPARE(w.kvtCustID->Text(), customer);
            QCOMPARE(drive::Cell(w.vsF1, 1, 0), item);
            // The entry is still unsaved, so closing asks whether to save; the script answers No,
            // which avoids a second attempt at saving.
            ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
            w.close();
        } else {
            frmSCashSale w;
            drive::Show(&w);
            drive::Focus(w.kvtSaleOrderID);
            drive::Focus(w.kvtDate);
            // Here the customer is set directly, so its check has to be called by hand.
            w.kvtCustID->SetText(customer);
            w.CustIDCheck();
            // The name shows that the card was found before copy B deletes it. It is the name of
            // C901, so a cash sale row with another customer would need its own expected name.
            QCOMPARE(w.lblCustName->text(), QStringLiteral("新客户"));
            drive::EditCell(w.vsF1, 1, 0, item);
            drive::EditCell(w.vsF1, 1, 4, QStringLiteral("2"));
            OtherCopyDeletes(book.Path(), deleted, code);
            BookSnapshot before(book.Conn());
            ui.ExpectMessage(Refusal(deleted, code));
            drive::Press(&w, QStringLiteral("保存"));
            // Checked before the closing question is announced, so a missing refusal is caught at
            // this point.
            QVERIFY(ui.Verify());
            QVERIFY(before.Changes().isEmpty());
            QCOMPARE(w.kvtCustID->Text(), customer);
            QCOMPARE(drive::Cell(w.vsF1, 1, 0), item);
            ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
            w.close();
        }
        // Confirms for both window branches that the question on closing was asked; the purchase
        // order branch has returned earlier.
        QVERIFY(ui.Verify());
    }
};

QTEST_MAIN(TestDocumentCards)
#include "test_document_cards.moc"
