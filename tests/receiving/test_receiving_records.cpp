// Goods receipt, purchase return and payment saves on a posting book (March
// 2024 current, today 2024-03-15), read back from the book after each save.
#include "accounting/auto_voucher.h"
#include "purchase/receiving/receiving_records.h"
#include "receiving_fixture.h"
#include "support/ui_script.h"

#include <QTest>

namespace {

// Lies in the book's current month and is its today, so the stock numbers of the refusal tests,
// such as CR20240315999, belong to the same day.
const QString kDay = QStringLiteral("2024年03月15日");

// Receives the same quantity on every line ReadReceiptLines returns for the order, into W1 from
// S01. With "5" an order of two lines therefore takes in 10 units. The quantity is passed as text,
// as a receipt line holds it.
ReceivingOutcome Receive(PostingBook& b, const QString& order, const QString& qty,
                         const QString& invType = QStringLiteral("普通发票"), const QString& taxCode = QString()) {
    ReceiptDoc doc;
    doc.orderId = order;
    doc.dateText = kDay;
    doc.warehouseId = QStringLiteral("W1");
    doc.registerId = QStringLiteral("E01");
    doc.supplierId = QStringLiteral("S01");
    doc.invType = invType;
    doc.taxCode = taxCode;
    // Read anew on each call, so a second receipt of the same order starts from what the first one
    // left in the book.
    doc.lines = ReadReceiptLines(b.Conn(), order);
    for (ReceiptLine& l : doc.lines) l.qtyText = qty;
    return SaveGoodsReceipt(b.Conn(), doc);
}

// A return of one line of A001 to S01 out of W1; tests that need another warehouse change the
// result. The amount is derived as qty times price, so 4 at 11 gives 44.
PReturnDoc ReturnDoc(const QString& no, const QString& order, const QString& kind, double qty, double price) {
    PReturnDoc d;
    d.returnNo = no;
    d.dateText = kDay;
    d.supplierText = d.supplierId = QStringLiteral("S01");
    d.approverName = QStringLiteral("张三");
    d.approverId = QStringLiteral("E01");
    d.returnType = kind;
    d.orderNo = order;
    d.warehouseId = QStringLiteral("W1");
    d.invType = QStringLiteral("普通发票");
    PReturnLine l;
    l.itemId = QStringLiteral("A001");
    l.itemName = QStringLiteral("电视机");
    l.unit = QStringLiteral("台");
    l.price = price;
    // Fixed text whatever the order holds. The quantity limits the tests meet come from the book:
    // with InQuantities raised to 20, a return of 11 gets past the order check.
    l.orderedText = QStringLiteral("10");
    l.qty = qty;
    l.amount = qty * price;
    d.lines = {l};
    return d;
}

// A payment to S01 against an order. The openingBalance flag keeps its default here; the opening
// balance test sets it afterwards.
PaymentDoc Pay(const QString& no, const QString& order, double amount) {
    PaymentDoc d;
    d.payNo = no;
    d.dateText = kDay;
    d.supplierId = QStringLiteral("S01");
    d.payerName = QStringLiteral("张三");
    d.payerId = QStringLiteral("E01");
    d.payMethodName = QStringLiteral("转账支票");
    d.payMethodId = QStringLiteral("02");
    d.orderNo = order;
    d.amount = amount;
    return d;
}

} // namespace

// Each slot builds its own book, so no test depends on rows or on the order of another. The slots
// that expect a save to succeed also turn on the book's integrity check; the three refusal slots
// compare counts and balances before and after instead. A slot ending in _data supplies the rows
// for the slot of the same name.
class TestReceivingRecords : public QObject {
    Q_OBJECT

private slots:
    // The first part is worth 3 x 3.33 = 9.99 and the last takes 33.30 - 9.99 = 23.31. With these
    // figures 7 x 3.33 comes to the same, so both parts add up to the order amount exactly.
    void receiptInTwoPartsValuesTheLastAtWhatIsLeft() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        // A balance unrelated to the order's 33.30, so that the check near the end would show a
        // receipt touching it.
        b.Exec(QStringLiteral("update pSuppliers set PayBal=500 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);

        ReceivingOutcome r = Receive(b, QStringLiteral("P1"), QStringLiteral("3"));
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(r.total, 9.99);
        r = Receive(b, QStringLiteral("P1"), QStringLiteral("7"));
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(r.total, 23.31);
        // The inner select fixes the row order before group_concat joins the rows. The run numbers
        // continue over the receipts of an order: 1 for the first, 2 for the second.
        QCOMPARE(Row(b, QStringLiteral("select group_concat(OrderRunRowID||':'||Qty||':'||WareHouseID,',') from "
                                       "(select * from POrderRun where POrderId='P1' order by OrderRunRowID)")),
                 QStringLiteral("1:3:W1,2:7:W1"));
        // InQuantities adds up to 3 + 7 = 10, the ordered quantity, and that sets Finished.
        QCOMPARE(Row(b, QStringLiteral("select Finished||'|'||InQuantities from pOrder o join pOrderDetail d on "
                                       "d.POrderID=o.POrderID where o.POrderID='P1'")),
                 QStringLiteral("1|10"));
        QCOMPARE(Row(b, QStringLiteral("select QuantityInStock||'|'||ISumMoney||'|'||ItemPrice from iInv where "
                                       "ItemID='A001' and WareHouseID='W1'")),
                 QStringLiteral("10|33.3|3.33"));
        // The item's totals must follow the warehouse row; only W1 holds the item, so both show
        // the same figures.
        QCOMPARE(Row(b, QStringLiteral("select CurrentQty||'|'||costAmount||'|'||Cost from iItem where ItemID='A001'")),
                 QStringLiteral("10|33.3|3.33"));
        // Two stock-in documents of the order, typed 1, with their lines.
        QCOMPARE(b.Count(QStringLiteral("iActivities"), QStringLiteral("SourceID='P1' and TypeID=1 and "
                                                                       "ActivityType='入库' and DataSource='收货单'")),
                 2);
        // 9.99 + 23.31, the whole order amount and no cent lost between the documents.
        QCOMPARE(Row(b, QStringLiteral("select sum(ItemTotalMoney) from iActivitiesDetail")), QStringLiteral("33.3"));
        // The payable is the order audit's business, not the receipt's.
        QCOMPARE(Row(b, QStringLiteral("select PayBal from pSuppliers where SupplierNo='S01'")), QStringLiteral("500"));
        // The receipt's voucher is filed under the order number, not under the number of the
        // stock-in document.
        QVERIFY(!b.VoucherLines(QStringLiteral("P1")).isEmpty());
        QVERIFY(ui.Verify());
    }

    // An order of 10 at 1.00 on a VAT invoice at 13 %: its audit puts 8.85
    // into goods in transit. Received 3 + 7, each part's own tax rounding
    // values the parts at 2.65 and 6.19; the completing receipt takes the
    // 6.20 the order left, so 1201 ends at nothing and the stock ledger holds
    // what 1243 took.
    void receiptCompletingAnOrderTakesWhatItLeftInTransit() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.SwitchRule(QStringLiteral("2005"), false); // the goods move out of 1201 by "2006"
        const QString vat = QStringLiteral("增值税专用发票"), tax = QStringLiteral("12");
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 1, 10);
        // AddOrder writes an ordinary invoice without a tax code. Order, audit voucher and both
        // receipts must carry the same type and code for the amounts in transit to match.
        b.Exec(QStringLiteral("update pOrder set InvType=?,PurchaseTaxCode=? where POrderID='P1'"), {vat, tax});
        // AddOrder only marks the order as audited and posts nothing, so the audit's voucher is
        // made here. Without it 1201 would hold nothing for the receipts to take.
        PostingDocument audit;
        audit.bizCode = QStringLiteral("2001");
        audit.partnerID = QStringLiteral("S01");
        audit.docNo = QStringLiteral("P1");
        audit.amount = 10;
        audit.docDate = kDay;
        audit.invoiceType = vat;
        // The three lists run in parallel, one entry per item, each entry closed by a bar.
        audit.itemList = QStringLiteral("A001|");
        audit.qtyList = QStringLiteral("10|");
        audit.amountList = QStringLiteral("10|");
        audit.taxCode = tax;
        QVERIFY(MakeAutoVoucher(b.Conn(), audit));
        // The net debit of 1201 for this order alone. Rounding to cents keeps the tail of a
        // floating point sum out of the comparison.
        const auto inTransit = [&] {
            return Row(b, QStringLiteral("select round(sum(Debit-Credit),2) from aVoucher where AccID='1201' and "
                                         "DataSourceID='P1'"));
        };
        // 10.00 includes the tax: 10 / 1.13 = 8.8496, so 8.85 goes into transit and 1.15 is tax.
        QCOMPARE(inTransit(), QStringLiteral("8.85"));

        ReceivingOutcome r = Receive(b, QStringLiteral("P1"), QStringLiteral("3"), vat, tax);
        QVERIFY2(r.saved, qPrintable(r.message));
        // 3 / 1.13 = 2.6549 moves 2.65 out of transit, which leaves 8.85 - 2.65 = 6.20.
        QCOMPARE(inTransit(), QStringLiteral("6.2"));
        r = Receive(b, QStringLiteral("P1"), QStringLiteral("7"), vat, tax);
        QVERIFY2(r.saved, qPrintable(r.message));
        // The outcome's total includes tax: 7 units at 1.00, whatever the split between value and
        // tax.
        QCOMPARE(r.total, 7.0);
        QCOMPARE(inTransit(), QStringLiteral("0"));
        // Each line's value and tax still make its amount.
        QCOMPARE(Row(b, QStringLiteral("select group_concat(InTotal||':'||InTax,',') from (select InTotal,InTax from "
                                       "aAccActivities where OrderID='P1' order by autoid)")),
                 QStringLiteral("2.65:0.35,6.2:0.8"));
        // 2.65 + 6.20, so the stock account was debited with exactly what the audit had put into
        // transit.
        QCOMPARE(Row(b, QStringLiteral("select round(sum(Debit-Credit),2) from aVoucher where AccID='1243' and "
                                       "DataSourceID='P1'")),
                 QStringLiteral("8.85"));
        QVERIFY(ui.Verify());
    }

    // Columns are the quantity typed, SQL run after the common setup to bring about the case, and
    // a piece of the message expected. An empty prepare means the quantity alone causes the
    // refusal.
    void receiptRefusals_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing received") << "0"
                                          << ""
                                          << "请输入本次收货数量！";
        // One more than the 10 ordered, with nothing received before.
        QTest::newRow("more than ordered") << "11"
                                           << ""
                                           << "电视机累计收货数量已经大于订单定购数量！";
        QTest::newRow("no stock numbering rule") << "2"
                                                 << "delete from gAutoOddNumber where SysID='DAInOutNo'"
                                                 << "DAInOutNo";
        // With blnTime off the next number carries no day and comes out as CR0001, which the
        // inserted document already has.
        QTest::newRow("stock number used")
            << "2"
            << "update gAutoOddNumber set blnTime=0,SysValue='0001' where SysID='DAInOutNo';"
               "insert into iActivities(ActivityID) values('CR0001')"
            << "入库单号重复！请到系统设置--自动单号设置维护当前入库单号！";
        // The running part of the day's numbers has three digits, so after 999 there is no next
        // number to give.
        QTest::newRow("the day's stock numbers used up")
            << "2"
            << "insert into iActivities(ActivityID) values('CR20240315999')"
            << "出入库单的编号已经用完,无法保存!";
    }
    // A refused receipt must leave no trace: no stock document, no run row, no stock row and an
    // unchanged received quantity on the order.
    void receiptRefusals() {
        QFETCH(QString, qty);
        QFETCH(QString, prepare);
        QFETCH(QString, message);
        PostingBook b;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        if (!prepare.isEmpty()) b.Exec(prepare);
        // Counted after prepare, since two of the rows insert a stock document of their own.
        const int activities = b.Count(QStringLiteral("iActivities"));
        const ReceivingOutcome r = Receive(b, QStringLiteral("P1"), qty);
        QVERIFY(!r.saved);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(b.Count(QStringLiteral("iActivities")), activities);
        QCOMPARE(b.Count(QStringLiteral("POrderRun")), 0);
        // The setup gives the item no stock, so even one row here would have come from the refused
        // receipt.
        QCOMPARE(b.Count(QStringLiteral("iInv")), 0);
        QCOMPARE(Row(b, QStringLiteral("select InQuantities from pOrderDetail")), QStringLiteral("0"));
    }

    // The goods leave at the return price, not at cost. Sending 4 back at 11 takes 44 out of a
    // stock of 10 worth 100, which leaves 6 worth 56 at 56 / 6 = 9.33; at the cost of 10 it would
    // be 60.
    void returnTakesGoodsOutAtTheReturnAmount() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=100 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 10, 100, 10);
        SetStock(b, QStringLiteral("W1"), QStringLiteral("A001"), 10, 100);

        const ReceivingOutcome r = SavePurchaseReturn(
            b.Conn(), ReturnDoc(QStringLiteral("CT001"), QStringLiteral("P2"), QStringLiteral("冲减应付款"), 4, 11));
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(Row(b, QStringLiteral("select QuantityInStock||'|'||ISumMoney||'|'||ItemPrice from iInv")),
                 QStringLiteral("6|56|9.33"));
        QCOMPARE(Row(b, QStringLiteral("select CurrentQty||'|'||costAmount||'|'||Cost from iItem where ItemID='A001'")),
                 QStringLiteral("6|56|9.33"));
        // This kind of return lowers what is owed by the same 44, both for the supplier and on the
        // order; both started at 100.
        QCOMPARE(Row(b, QStringLiteral("select PayBal from pSuppliers where SupplierNo='S01'")), QStringLiteral("56"));
        QCOMPARE(Row(b, QStringLiteral("select TotalPay from pOrder where POrderID='P2'")), QStringLiteral("56"));
        // EmpID holds the approver's id from the document, and itemoutstore is set to mark that
        // the goods left the store.
        QCOMPARE(Row(b, QStringLiteral("select ReturnCost||'|'||NeedReturnCost||'|'||EmpID||'|'||ReturnStore||'|'||"
                                       "itemoutstore from pReturn where ReturnNO='CT001'")),
                 QStringLiteral("44|44|E01|W1|1"));
        QCOMPARE(Row(b, QStringLiteral("select listId||'|'||WareID||'|'||ReturnNum||'|'||Money from pReturnDetail")),
                 QStringLiteral("1|A001|4|44"));
        // The stock-out document names the order as its source, while the voucher below is looked
        // up by the return number.
        QCOMPARE(Row(b, QStringLiteral("select ActivityType||'|'||TypeID||'|'||SourceID||'|'||DataSource||'|'||"
                                       "\"Date\"||'|'||ISumMoney from iActivities")),
                 QStringLiteral("出库|3|P2|采购退货单|2024年03月15日|44"));
        const QStringList lines = b.VoucherLines(QStringLiteral("CT001"));
        QVERIFY(!lines.isEmpty());
        QVERIFY(lines.first().contains(QStringLiteral("_直接出库")));
        QVERIFY(ui.Verify());
    }

    // Paid back in cash, the return leaves the supplier's payable at 100, unlike the kind that
    // offsets it. Its 10 at 12 also exceed the 100 the stock is worth, so the value goes below
    // zero.
    void returnOfAllStockLeavesWhatTheAmountLeavesAndCashKindKeepsPayable() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=100 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 10, 100, 10);
        SetStock(b, QStringLiteral("W1"), QStringLiteral("A001"), 10, 100);
        const ReceivingOutcome r = SavePurchaseReturn(
            b.Conn(), ReturnDoc(QStringLiteral("CT001"), QStringLiteral("P2"), QStringLiteral("退现金"), 10, 12));
        QVERIFY2(r.saved, qPrintable(r.message));
        // 100.00 less the 120.00 returned: nothing left, worth -20.00, the price kept.
        QCOMPARE(Row(b, QStringLiteral("select QuantityInStock||'|'||ISumMoney||'|'||ItemPrice from iInv")),
                 QStringLiteral("0|-20|10"));
        QCOMPARE(Row(b, QStringLiteral("select CurrentQty||'|'||costAmount from iItem where ItemID='A001'")),
                 QStringLiteral("0|-20"));
        QCOMPARE(Row(b, QStringLiteral("select PayBal from pSuppliers where SupplierNo='S01'")), QStringLiteral("100"));
        QVERIFY(b.VoucherLines(QStringLiteral("CT001")).first().contains(QStringLiteral("_退现金")));

        // Any other kind moves the stock and makes no voucher.
        b.Exec(QStringLiteral("insert into preturntype(rname) values('换货')"));
        // SetStock also writes the item's totals, so it replaces the 0 and -20 left there by the
        // first return.
        SetStock(b, QStringLiteral("W2"), QStringLiteral("A001"), 5, 50);
        // CT001 already sent back all 10 units received. Raising the received quantity makes room
        // for one more; otherwise the limit on the sum of returns would refuse CT002.
        b.Exec(QStringLiteral("update pOrderDetail set InQuantities=20"));
        PReturnDoc d = ReturnDoc(QStringLiteral("CT002"), QStringLiteral("P2"), QStringLiteral("换货"), 1, 10);
        d.warehouseId = QStringLiteral("W2");
        QVERIFY(SavePurchaseReturn(b.Conn(), d).saved);
        QVERIFY(b.VoucherLines(QStringLiteral("CT002")).isEmpty());
        QCOMPARE(Row(b, QStringLiteral("select QuantityInStock from iInv where WareHouseID='W2'")),
                 QStringLiteral("4"));
        QVERIFY(ui.Verify());
    }

    // W1 holds 10 at 10.00, W2 1 at 30.00; the 1 in W2 goes back for 10.00.
    // Both levels take the same rule, so the warehouses still add up to
    // the item: W2 keeps 20.00 for no units, the item 120.00 for 10.
    void returnThatEmptiesOneWarehouseKeepsTheWarehousesAndTheItemInStep() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("A001"), 11, 10, 110, 11);
        // Written directly because SetStock would give the item the totals of a single warehouse.
        b.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) values"
                              "('W1','A001',10,100,10),('W2','A001',1,30,30)"));
        // The sums of both warehouses: 10 + 1 units and 100 + 30 of value, and 130 / 11 = 11.82 as
        // the average cost.
        b.Exec(QStringLiteral("update iItem set CurrentQty=11,costAmount=130,Cost=11.82 where ItemID='A001'"));
        PReturnDoc d = ReturnDoc(QStringLiteral("CT001"), QStringLiteral("P2"), QStringLiteral("冲减应付款"), 1, 10);
        d.warehouseId = QStringLiteral("W2");
        const ReceivingOutcome r = SavePurchaseReturn(b.Conn(), d);
        QVERIFY2(r.saved, qPrintable(r.message));
        // W1 is not touched. W2 loses its one unit and only the 10.00 of the return, so 20.00 of
        // its 30.00 stays.
        QCOMPARE(
            Row(b, QStringLiteral("select group_concat(WareHouseID||':'||QuantityInStock||':'||ISumMoney,',') from "
                                  "(select * from iInv order by WareHouseID)")),
            QStringLiteral("W1:10:100,W2:0:20"));
        // 130 - 10 = 120 over 10 units, which equals the 100 and 20 of the two warehouses.
        QCOMPARE(Row(b, QStringLiteral("select CurrentQty||'|'||costAmount from iItem where ItemID='A001'")),
                 QStringLiteral("10|120"));
        QVERIFY(ui.Verify());
    }

    // The stock ledger holds 10 worth 75.00; all 10 go back for 100.00. The
    // 2003 voucher credits the stock account with 100.00 and the ledger
    // records the same, leaving -25.00 at no quantity for the stock
    // adjustment, as the stock account does.
    void returnOfTheLedgersLastUnitsRecordsWhatItsVoucherPosts() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 10, 100, 10);
        SetStock(b, QStringLiteral("W1"), QStringLiteral("A001"), 10, 75);
        // The stock ledger is kept apart from iInv and the item's totals, so it is set up
        // separately with the same 10 units and 75.00.
        b.SetLedger(QStringLiteral("A001"), 10, 75);
        const ReceivingOutcome r = SavePurchaseReturn(
            b.Conn(), ReturnDoc(QStringLiteral("CT001"), QStringLiteral("P2"), QStringLiteral("冲减应付款"), 10, 10));
        QVERIFY2(r.saved, qPrintable(r.message));
        QVERIFY2(
            b.VoucherLines(QStringLiteral("CT001")).contains(QStringLiteral("记|1|2|1243|0|100|采购退货_直接出库|0")),
            qPrintable(b.VoucherLines(QStringLiteral("CT001")).join(u'\n')));
        const QStringList moves = b.Movements(QStringLiteral("CT001"));
        QCOMPARE(moves.size(), 1);
        // Only the start of the movement is compared: the item going out with 10 units and 100,
        // the amount credited in the voucher.
        QVERIFY2(moves[0].startsWith(QStringLiteral("7|采购退货|A001|1|0|10|0|100|")), qPrintable(moves[0]));
        // Quantity goes from 10 to 0 and value from 75 to 75 - 100 = -25; the remainder is not
        // forced to zero with the quantity.
        QCOMPARE(b.Balance(QStringLiteral("A001")), QStringLiteral("10|0|75|-25|0"));
        QVERIFY(ui.Verify());
    }

    // One item on two lines of an order (10 at 10.00 and 10 at 20.00),
    // received 5 + 5 twice: each completing line takes what is left of its
    // own line's amount, so the second receipt is worth 150.00 like the
    // first, with its voucher and its 10 units in the stock ledger.
    void oneItemOnTwoOrderLinesReceivedInPartsValuesEachLineByItsOwnAmount() {
        // The first receipt is worth 5 x 10 + 5 x 20 = 150. In the second, the lines take 100 - 50
        // = 50 and 200 - 100 = 100. Looking up what is left by item alone would mix the two lines,
        // as both are A001.
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 10, 100);
        b.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax,"
                              "InQuantities) values('P1',2,'A001','台',10,20,200,0)"));
        // AddOrder wrote the first line's 100 into the header; with the second line of 200 the
        // order comes to 300.
        b.Exec(QStringLiteral("update pOrder set Total=300,TotalPay=300 where POrderID='P1'"));
        for (int part = 0; part < 2; ++part) {
            const ReceivingOutcome r = Receive(b, QStringLiteral("P1"), QStringLiteral("5"));
            QVERIFY2(r.saved, qPrintable(r.message));
            QCOMPARE(r.total, 150.0);
            // Filtered by the number this receipt returned, so each pass sees only its own two
            // lines, at their own prices.
            QCOMPARE(Row(b,
                         QStringLiteral("select group_concat(ItemPrice||':'||ItemTotalMoney,',') from "
                                        "(select * from iActivitiesDetail where ActivityID=? order by RowID)"),
                         {r.docNo}),
                     QStringLiteral("10:50,20:100"));
        }
        // The stock ledger took in both receipts in full: 4 x 5 units and 2 x 150.
        QCOMPARE(Row(b, QStringLiteral("select sum(InQty)||'|'||sum(InTotal) from aAccActivities where OrderID='P1'")),
                 QStringLiteral("20|300"));
        QVERIFY(b.Scalar(QStringLiteral("select Finished from pOrder where POrderID='P1'")).toBool());
        QVERIFY(ui.Verify());
    }

    // Each case starts from an order of 10 received and a W1 stock of 10, and prepare changes just
    // what it needs to be refused.
    void returnRefusals_data() {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("order");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("message");
        // 3 sent back earlier plus 8 now makes 11, over the 10 received, although 8 alone would
        // pass.
        QTest::newRow("earlier returns count")
            << "insert into pReturn(ReturnNO,POrderNO) values('CT000','P2');"
               "insert into pReturnDetail(ReturnNO,WareID,ReturnNum) values('CT000','A001',3)"
            << "P2" << 8.0 << "P2号采购订单货品A001的累计退货数量已经超出该单原始进货数量";
        // The received quantity is raised so that 11 gets past the order check and the stock of 10
        // is what refuses it.
        QTest::newRow("more than the warehouse holds") << "update pOrderDetail set InQuantities=20"
                                                       << "P2" << 11.0 << "退货数量不能超出实际库存";
        QTest::newRow("no stock row in the warehouse") << "delete from iInv"
                                                       << "P2" << 1.0 << "W1仓库中无电视机货品";
        // Q9 has enough received goods but belongs to S02, while the document names S01.
        QTest::newRow("another supplier's order")
            << "insert into pOrder(POrderID,SupplierID,CheckFlag) values('Q9','S02',1);"
               "insert into pOrderDetail(POrderID,RowID,ItemID,InQuantities) values('Q9',1,'A001',10)"
            << "Q9" << 1.0 << "必需的资料填写不全";
        QTest::newRow("number used") << "insert into pReturn(ReturnNO) values('CT001')"
                                     << "P2" << 1.0 << "单号重复,请修正!";
        QTest::newRow("no stock numbering rule") << "delete from gAutoOddNumber where SysID='DAInOutNo'"
                                                 << "P2" << 1.0 << "DAInOutNo";
        QTest::newRow("nothing to return") << ""
                                           << "P2" << 0.0 << "没有要保存的退货明细";
        QTest::newRow("the day's stock numbers used up")
            << "insert into iActivities(ActivityID) values('CR20240315999')"
            << "P2" << 1.0 << "出入库单的编号已经用完,无法保存!";
    }
    // Runs a return that must fail and checks that neither return lines nor stock documents were
    // added and the item's quantity stayed at 10.
    void returnRefusals() {
        QFETCH(QString, prepare);
        QFETCH(QString, order);
        QFETCH(double, qty);
        QFETCH(QString, message);
        PostingBook b;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 10, 100, 10);
        SetStock(b, QStringLiteral("W1"), QStringLiteral("A001"), 10, 100);
        if (!prepare.isEmpty()) b.Exec(prepare);
        // Taken after prepare, which may add an earlier return or a stock document that must not
        // count as the save's work.
        const int returns = b.Count(QStringLiteral("pReturnDetail"));
        const int activities = b.Count(QStringLiteral("iActivities"));
        const ReceivingOutcome r = SavePurchaseReturn(
            b.Conn(), ReturnDoc(QStringLiteral("CT001"), order, QStringLiteral("冲减应付款"), qty, 10));
        QVERIFY(!r.saved);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(b.Count(QStringLiteral("pReturnDetail")), returns);
        QCOMPARE(b.Count(QStringLiteral("iActivities")), activities);
        QCOMPARE(Row(b, QStringLiteral("select CurrentQty from iItem where ItemID='A001'")), QStringLiteral("10"));
    }

    // The limit is inclusive: 3 returned earlier plus 7 now is exactly the 10 received. One more
    // unit is the case refused above.
    void returnUpToWhatWasReceivedIsAccepted() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 10, 100, 10);
        SetStock(b, QStringLiteral("W1"), QStringLiteral("A001"), 10, 100);
        b.Exec(QStringLiteral("insert into pReturn(ReturnNO,POrderNO) values('CT000','P2')"));
        b.Exec(QStringLiteral("insert into pReturnDetail(ReturnNO,WareID,ReturnNum) values('CT000','A001',3)"));
        QVERIFY(SavePurchaseReturn(
                    b.Conn(), ReturnDoc(QStringLiteral("CT001"), QStringLiteral("P2"), QStringLiteral("退现金"), 7, 10))
                    .saved);
        // The earlier CT000 and the new CT001.
        QCOMPARE(b.Count(QStringLiteral("pReturn")), 2);
    }

    // TotalPay on the order is what is still owed, not what was paid: 1000 falls to 700 and then
    // to 0, and only then does AllPay turn to 1. The supplier's PayBal falls by the same amounts.
    void paymentsLowerPayableAndSettleTheOrder() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=1000 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P3"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 100, 1000);

        ReceivingOutcome r = SavePayment(b.Conn(), Pay(QStringLiteral("FK001"), QStringLiteral("P3"), 300));
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(Row(b, QStringLiteral("select PayBal from pSuppliers where SupplierNo='S01'")), QStringLiteral("700"));
        QCOMPARE(Row(b, QStringLiteral("select TotalPay||'|'||AllPay from pOrder where POrderID='P3'")),
                 QStringLiteral("700|0"));
        // The letter m is put before the method code because Row rewrites numeric parts as plain
        // numbers and would turn 02 into 2.
        QCOMPARE(Row(b, QStringLiteral("select PayTotal||'|'||Verify||'|'||Erst||'|'||POrderNo||'|m'||PayMethod from "
                                       "pPayBill where PaybillId='FK001'")),
                 QStringLiteral("300|1|0|P3|m02"));
        QVERIFY(!b.VoucherLines(QStringLiteral("FK001")).isEmpty());

        // More than is still owed is refused inside the save.
        r = SavePayment(b.Conn(), Pay(QStringLiteral("FK002"), QStringLiteral("P3"), 700.01));
        // One cent over the 700 still owed. The next save uses the same number FK002, so the
        // refusal must not have left a bill behind.
        QVERIFY(!r.saved);
        QCOMPARE(r.message, QStringLiteral("请确认金额是否正确!"));
        // The rest settles the order.
        r = SavePayment(b.Conn(), Pay(QStringLiteral("FK002"), QStringLiteral("P3"), 700));
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(Row(b, QStringLiteral("select TotalPay||'|'||AllPay from pOrder where POrderID='P3'")),
                 QStringLiteral("0|1"));
        QCOMPARE(Row(b, QStringLiteral("select PayBal from pSuppliers where SupplierNo='S01'")), QStringLiteral("0"));
        QVERIFY(ui.Verify());
    }

    // A payment on the opening balance is measured against BeginBal less VerifyBeginBal, here 500
    // - 0. It lowers PayBal from 800 to 300 and raises VerifyBeginBal to 500.
    void openingBalancePaymentSettlesNoOrder() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=800,BeginBal=500,VerifyBeginBal=0 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P3"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 30, 300);
        // The document still names P3, which owes only 300. A payment of 500 going through shows
        // that the order's limit does not apply.
        PaymentDoc d = Pay(QStringLiteral("FK001"), QStringLiteral("P3"), 500);
        d.openingBalance = true;
        QVERIFY(SavePayment(b.Conn(), d).saved);
        QCOMPARE(Row(b, QStringLiteral("select PayBal||'|'||VerifyBeginBal from pSuppliers where SupplierNo='S01'")),
                 QStringLiteral("300|500"));
        // ifnull is needed because joining a null makes the whole text null. The order number
        // given in the document is not kept on the bill.
        QCOMPARE(Row(b, QStringLiteral("select Verify||'|'||Erst||'|'||ifnull(POrderNo,'') from pPayBill")),
                 QStringLiteral("1|1|"));
        // The order still owes its full 300.
        QCOMPARE(Row(b, QStringLiteral("select TotalPay from pOrder")), QStringLiteral("300"));
        d.payNo = QStringLiteral("FK002");
        // The opening balance is used up, so even one cent is refused, although the supplier's
        // PayBal still stands at 300.
        d.amount = 0.01;
        const ReceivingOutcome r = SavePayment(b.Conn(), d);
        QVERIFY(!r.saved);
        QCOMPARE(r.message, QStringLiteral("请确认金额是否正确!"));
        QVERIFY(ui.Verify());
    }

    // Besides the message, each row names the field the outcome should send the user back to.
    void paymentRefusals_data() {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("order");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << ""
                                   << "P3" << 10.0 << "kvtRevNo"
                                   << "必需的资料填写不全";
        QTest::newRow("number used") << "FK000"
                                     << "P3" << 10.0 << "kvtRevNo"
                                     << "单号重复,请修正!";
        QTest::newRow("no amount") << "FK001"
                                   << "P3" << 0.0 << "txtPayment"
                                   << "必需的资料填写不全";
        // A negative amount counts as filled in but wrong, so its message differs from that for
        // zero, which counts as missing.
        QTest::newRow("a negative amount") << "FK001"
                                           << "P3" << -10.0 << "txtPayment"
                                           << "请确认金额是否正确!";
        QTest::newRow("no order") << "FK001"
                                  << "" << 10.0 << "kvtPOrderNo"
                                  << "必需的资料填写不全";
        QTest::newRow("another supplier's order") << "FK001"
                                                  << "Q9" << 10.0 << "kvtPOrderNo"
                                                  << "必需的资料填写不全";
    }
    // Only FK000, inserted below, may remain as a bill, and the supplier's payable must stay at
    // 1000.
    void paymentRefusals() {
        QFETCH(QString, no);
        QFETCH(QString, order);
        QFETCH(double, amount);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        PostingBook b;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=1000 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P3"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 100, 1000);
        // The same figures as P3, so that the supplier is the only thing that can make Q9
        // unacceptable.
        AddOrder(b, QStringLiteral("Q9"), QStringLiteral("S02"), QStringLiteral("A001"), 10, 100, 1000);
        b.Exec(QStringLiteral("insert into pPayBill(PaybillId,PayTotal) values('FK000',1)"));
        const ReceivingOutcome r = SavePayment(b.Conn(), Pay(no, order, amount));
        QVERIFY(!r.saved);
        // The focus must match exactly, while the message need only contain the expected piece.
        QCOMPARE(r.focus, focus);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(b.Count(QStringLiteral("pPayBill")), 1);
        QCOMPARE(Row(b, QStringLiteral("select PayBal from pSuppliers where SupplierNo='S01'")),
                 QStringLiteral("1000"));
    }
};

// Supplies main, which runs the private slots as tests. The moc output is included below because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestReceivingRecords)
#include "test_receiving_records.moc"
