// The sales return save on a posting book (March 2024 current, today
// 2024-03-15), read back from the book after each save.
#include "sales/returns/sales_return_records.h"
#include "sales_fixture.h"
#include "support/ui_script.h"

#include <QTest>

namespace {

// Builds a return of one line of A001 at 100 a piece, so the amount is qty times 100. The customer
// is C01 whatever order is passed, which is what lets the refusal tests hand in an order of
// someone else. The defaults are complete enough to be saved; a test that wants a refusal spoils
// one field afterwards.
SReturnDoc Doc(const QString& no, const QString& order, double qty, const QString& way = QStringLiteral("冲减应收款")) {
    SReturnDoc d;
    d.returnNo = no;
    d.dateText = QStringLiteral("2024年03月15日");
    d.custId = QStringLiteral("C01");
    d.orderId = order;
    d.approverName = QStringLiteral("张三");
    d.approverTag = QStringLiteral("1");
    d.refundWay = way;
    d.warehouseText = d.warehouseId = QStringLiteral("W1");
    d.invoiceType = QStringLiteral("普通发票");
    SReturnLine l;
    l.itemId = QStringLiteral("A001");
    l.itemName = QStringLiteral("电视机");
    l.unit = QStringLiteral("台");
    l.shipped = 5;
    l.price = 100;
    l.qtyText = QString::number(qty);
    l.amount = qty * 100;
    d.lines = {l};
    return d;
}

} // namespace

// Qt Test runs the private slots one by one and feeds a slot from the one of the same name ending
// in _data. Each test builds its own PostingBook and calls AddSalesBasics on it, so quantities and
// balances start afresh and no test depends on another having run.
class TestSalesReturnRecords : public QObject {
    Q_OBJECT

private slots:
    // Order SO1 has 5 pieces shipped. Returns of 3, 3 and 2 are tried in turn: the second would
    // make 6 and is refused, the third makes exactly 5 and is accepted, so the limit itself is
    // still allowed.
    void secondReturnCountsTheFirst() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddSalesBasics(b);
        SReturnOutcome r = SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT1"), QStringLiteral("SO1"), 3));
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(Num(b.Scalar(QStringLiteral("select returnqty from sOrderDetail where SaleOrderID='SO1'"))),
                 QStringLiteral("3"));

        r = SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT2"), QStringLiteral("SO1"), 3));
        QVERIFY(!r.saved);
        QVERIFY(r.overReturn);
        QCOMPARE(r.message, QStringLiteral("货品A001的累计退货数量已经超出发货数量"));
        // The refused save must leave neither a return nor a stock document, so both counts stay
        // at the one row of XT1.
        QCOMPARE(b.Count(QStringLiteral("sReturn")), 1);
        QCOMPARE(b.Count(QStringLiteral("iActivities")), 1);

        // XT2 can be used again because the refused attempt stored nothing under that number.
        r = SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT2"), QStringLiteral("SO1"), 2));
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(Num(b.Scalar(QStringLiteral("select returnqty from sOrderDetail where SaleOrderID='SO1'"))),
                 QStringLiteral("5"));
        // The stock document names the sales order as its source, not the return, so it is found
        // by the number the save hands back.
        QCOMPARE(b.Scalar(QStringLiteral("select ActivityType||'|'||TypeID||'|'||DataSource||'|'||SourceID||'|'||"
                                         "Verifier||'|'||WareHouseID from iActivities where ActivityID=?"),
                          {r.stockDocNo})
                     .toString(),
                 QStringLiteral("入库|4|销售退货入库|SO1|1|W1"));
        // Stock is valued at cost, not at the selling price: 2 pieces at 60 give 120, where the
        // return itself amounts to 200.
        QCOMPARE(Num(b.Scalar(QStringLiteral("select ISumMoney from iActivities where ActivityID=?"), {r.stockDocNo})),
                 QStringLiteral("120"));
        // Two columns are packed into one number to be checked by one query: price 60 times 1000
        // plus quantity 2 is 60002.
        QCOMPARE(Num(b.Scalar(QStringLiteral("select ItemPrice*1000+ItemQuantities from iActivitiesDetail where "
                                             "ActivityID=?"),
                              {r.stockDocNo})),
                 QStringLiteral("60002"));
        // Goods back at the item's cost: 5 pieces worth 300, the cost unchanged.
        QCOMPARE(Num(b.Scalar(QStringLiteral("select CurrentQty*100000+costAmount from iItem where ItemID='A001'"))),
                 QStringLiteral("500300"));
        QCOMPARE(Num(b.Scalar(QStringLiteral("select Cost from iItem where ItemID='A001'"))), QStringLiteral("60"));
        // Packed as for the item above: 5 pieces times 100000 plus a value of 300, so the stock
        // table has to agree with the item's own totals.
        QCOMPARE(Num(b.Scalar(QStringLiteral("select QuantityInStock*100000+ISumMoney from iInv"))),
                 QStringLiteral("500300"));
        // The balance starts at 1000 and drops by the two saved returns, 300 and 200. Had the
        // refused one been posted as well, 200 would be left.
        QCOMPARE(Num(b.Scalar(QStringLiteral("select CurrentBal from sCustomers where CustID='C01'"))),
                 QStringLiteral("500"));
        QCOMPARE(Num(b.Scalar(QStringLiteral("select SumReturn from sOrder where SaleOrderID='SO1'"))),
                 QStringLiteral("500"));
        QCOMPARE(b.Scalar(QStringLiteral("select OrderType||'|'||Man||'|'||ReturnStore||'|'||Operator from sReturn "
                                         "where SaleReturnID='XT2'"))
                     .toString(),
                 QStringLiteral("订单|张三|W1|System"));
        QVERIFY(!b.VoucherLines(QStringLiteral("XT2")).isEmpty());
        QVERIFY(ui.Verify());
    }

    // Everything shipped, the stock ledger holds none of the item: the
    // goods come back at the unit cost of the item's last issue from the
    // ledger (or its own cost when it has none), with their cost voucher,
    // so the next sale is not costed low.
    void goodsTheLedgerHoldsNoneOfComeBackAtTheirLastIssueCost_data() {
        QTest::addColumn<bool>("issued");
        QTest::addColumn<QString>("balance");
        // In the balance text the 2 is the quantity returned, the fourth field its value and the
        // last the unit cost: 2 pieces at 10 are 20, and 2 at the item's cost of 60 are 120.
        QTest::newRow("last issue at 10") << true << "0|2|0|20|10";
        QTest::newRow("never issued: the item's cost") << false << "0|2|0|120|60";
    }
    void goodsTheLedgerHoldsNoneOfComeBackAtTheirLastIssueCost() {
        QFETCH(bool, issued);
        QFETCH(QString, balance);
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddSalesBasics(b);
        // Has to follow AddSalesBasics, which puts 10 pieces worth 600 in the ledger; with those
        // left there the ledger would not be empty.
        b.SetLedger(QStringLiteral("A001"), 0, 0);
        // Two issues at different unit costs: 8 pieces for 40 in period 2 are 5 each, 10 for 100
        // in period 3 are 10 each. Only the later one gives the expected 10; an average over both
        // would come to about 7.78.
        if (issued)
            b.Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,IsCreateVoucher,VoucherWord,VoucherID,"
                                  "OrderID,iType,ItemID,RowID,OutQty,OutTotal) values"
                                  "(2024,2,0,'','','SO0',3,'A001',1,8,40),(2024,3,0,'','','SO1',3,'A001',1,10,100)"));
        const SReturnOutcome r = SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT1"), QStringLiteral("SO1"), 2));
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(b.Balance(QStringLiteral("A001")), balance);
        // Sections count from 0, so this is the fourth field, the value of the goods. The voucher
        // must carry the same amount as the ledger, 20 or 120.
        const QString cost = balance.section(u'|', 3, 3);
        QVERIFY2(
            b.VoucherLines(QStringLiteral("XT1")).contains(QStringLiteral("记|2|1|1243|%1|0|结转销售成本|0").arg(cost)),
            qPrintable(b.VoucherLines(QStringLiteral("XT1")).join(u'\n')));
        QVERIFY(ui.Verify());
    }

    // The item stands on two lines of one order, 3 and 2 shipped. The limit is their sum of 5, and
    // a return fills the lines in row order: 4 pieces become 3 on the first and 1 on the second.
    void itemOnTwoOrderLinesIsCheckedAndSpreadTogether() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddSalesBasics(b);
        // Run before the second line is inserted, since the condition names only the order and
        // would change both lines.
        b.Exec(QStringLiteral("update sOrderDetail set QtyShiped=3 where SaleOrderID='SO1'"));
        b.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,unit,Qty,Price,QtyShiped,returnqty) "
                              "values('SO1',2,'A001','台',2,100,2,0)"));
        QVERIFY(SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT1"), QStringLiteral("SO1"), 4)).saved);
        // The subquery sorts by RowID so that the joined text follows the lines. The values are
        // not passed through Num here, so they show as reals, 3.0 and 1.0.
        QCOMPARE(b.Scalar(QStringLiteral("select group_concat(returnqty,',') from (select returnqty from sOrderDetail "
                                         "where SaleOrderID='SO1' order by RowID)"))
                     .toString(),
                 QStringLiteral("3.0,1.0"));
        // 4 already returned plus 2 would be 6 of 5 shipped. The second line alone has just 1
        // piece left, which the next save takes.
        const SReturnOutcome r = SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT2"), QStringLiteral("SO1"), 2));
        QVERIFY(r.overReturn);
        QVERIFY(SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT2"), QStringLiteral("SO1"), 1)).saved);
        QCOMPARE(Num(b.Scalar(QStringLiteral("select sum(returnqty) from sOrderDetail where SaleOrderID='SO1'"))),
                 QStringLiteral("5"));
        QVERIFY(ui.Verify());
    }

    // Unlike the default way of Doc, which lowers the receivable, neither a cash refund nor an
    // exchange touches the customer's balance or the order's SumReturn. The cash refund still gets
    // a voucher, the exchange gets none, and both bring the goods back into stock.
    void refundWaysDecideBalanceAndVoucher() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddSalesBasics(b);
        b.Exec(QStringLiteral("insert into sReturnmoney(SReturnMoneyName) values('换货')"));
        QVERIFY(
            SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT1"), QStringLiteral("SO1"), 1, QStringLiteral("退现金")))
                .saved);
        QVERIFY(SaveSalesReturn(b.Conn(), Doc(QStringLiteral("XT2"), QStringLiteral("SO1"), 1, QStringLiteral("换货")))
                    .saved);
        QCOMPARE(Num(b.Scalar(QStringLiteral("select CurrentBal from sCustomers where CustID='C01'"))),
                 QStringLiteral("1000"));
        QCOMPARE(Num(b.Scalar(QStringLiteral("select SumReturn from sOrder where SaleOrderID='SO1'"))),
                 QStringLiteral("0"));
        QVERIFY(!b.VoucherLines(QStringLiteral("XT1")).isEmpty());
        QVERIFY(b.VoucherLines(QStringLiteral("XT2")).isEmpty());
        QCOMPARE(b.Count(QStringLiteral("iActivities"), QStringLiteral("TypeID=4")), 2);
        QVERIFY(ui.Verify());
    }

    // Each row spoils one thing: field names the part of the document that refusals() blanks or
    // changes, prepare is SQL run on the book before the save. The message need only be contained
    // in the one returned.
    void refusals_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "number"
                                   << ""
                                   << "必需的资料填写不全";
        QTest::newRow("no refund way") << "way"
                                       << ""
                                       << "必需的资料填写不全";
        QTest::newRow("no warehouse") << "store"
                                      << ""
                                      << "必需的资料填写不全";
        QTest::newRow("approver not confirmed") << "approver"
                                                << ""
                                                << "必需的资料填写不全";
        QTest::newRow("nothing returned") << "qty0"
                                          << ""
                                          << "没有退货数量！";
        // The document still claims 5 shipped while the order line says 0, so the refusal shows
        // that the limit comes from the book and not from the document.
        QTest::newRow("nothing shipped") << ""
                                         << "update sOrderDetail set QtyShiped=0"
                                         << "货品A001的累计退货数量已经超出发货数量";
        QTest::newRow("another customer's order") << "order"
                                                  << ""
                                                  << "此单没有发生货品交易";
        QTest::newRow("order not audited") << ""
                                           << "update sOrder set Runed=0"
                                           << "此单没有发生货品交易";
        QTest::newRow("number used") << ""
                                     << "insert into sReturn(SaleReturnID) values('XT1')"
                                     << "单号重复,请修正!";
        QTest::newRow("no stock numbering rule") << ""
                                                 << "delete from gAutoOddNumber where SysID='DAInOutNo'"
                                                 << "DAInOutNo";
        // The first statement pins the number the rule gives next, the second puts a document
        // under that number, so the save runs into it.
        QTest::newRow("stock number used")
            << ""
            << "update gAutoOddNumber set blnTime=0,SysValue='0001' where SysID='DAInOutNo';"
               "insert into iActivities(ActivityID) values('CR0001')"
            << "入库单号重复！请到系统设置--自动单号设置维护当前入库单号！";
        // The date in the number is the test's today, and 999 is the last number of that day, so
        // no further one can be given.
        QTest::newRow("the day's stock numbers used up")
            << ""
            << "insert into iActivities(ActivityID) values('CR20240315999')"
            << "出入库单的编号已经用完,无法保存!";
    }
    void refusals() {
        QFETCH(QString, field);
        QFETCH(QString, prepare);
        QFETCH(QString, message);
        PostingBook b;
        AddSalesBasics(b);
        if (!prepare.isEmpty()) b.Exec(prepare);
        SReturnDoc d = Doc(QStringLiteral("XT1"), QStringLiteral("SO1"), 2);
        if (field == QStringLiteral("number")) d.returnNo.clear();
        // Blanks alone count as no refund way.
        if (field == QStringLiteral("way")) d.refundWay = QStringLiteral("  ");
        // Only the id is cleared and the warehouse text stays, so a text without an id is not
        // enough. The same goes for the approver, whose name stays while the tag is emptied.
        if (field == QStringLiteral("store")) d.warehouseId.clear();
        if (field == QStringLiteral("approver")) d.approverTag.clear();
        if (field == QStringLiteral("qty0")) d.lines[0].qtyText = QStringLiteral("0");
        if (field == QStringLiteral("order")) d.orderId = QStringLiteral("SO2");
        // Counted before the save because the case of the used number has already put a return in
        // the book; the check below is that none is added.
        const int returns = b.Count(QStringLiteral("sReturn"));
        const SReturnOutcome r = SaveSalesReturn(b.Conn(), d);
        QVERIFY(!r.saved);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(b.Count(QStringLiteral("sReturn")), returns);
        // A refusal at whatever stage must leave nothing behind: no detail rows, no returned
        // quantity on either order and no stock on the item.
        QCOMPARE(b.Count(QStringLiteral("sReturnDetail")), 0);
        QCOMPARE(Num(b.Scalar(QStringLiteral("select sum(returnqty) from sOrderDetail"))), QStringLiteral("0"));
        QCOMPARE(Num(b.Scalar(QStringLiteral("select CurrentQty from iItem where ItemID='A001'"))),
                 QStringLiteral("0"));
    }
};

QTEST_MAIN(TestSalesReturnRecords)
#include "test_sales_return_records.moc"
