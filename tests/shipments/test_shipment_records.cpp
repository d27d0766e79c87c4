// Delivery notes saved without a window: what one note writes into the
// delivery lines, the stock movement, both stock levels and the order, the
// refusals that leave the book untouched, and the browse list's rows.
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"
#include "sales/shipments/shipment_records.h"
#include "ship_fixture.h"

#include <QDateTime>
#include <QTest>

namespace {

// The lines of SO1 as the ship grid holds them, with the quantities to ship now.
QVector<ShipLine> So1Lines(TestBook& book, double first, double second) {
    QVector<ShipLine> lines;
    // The values below are read by position, so the order of the selected columns and the indexes
    // 0 to 8 must change together.
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("select d.RowID,i.ItemName,d.Qty,d.QtyShiped,d.ItemID,i.Cost,d.Price,d.sumAmount,d.amount "
                       "from sOrderDetail d inner join iItem i on i.ItemID=d.ItemID where SaleOrderID='SO1' "
                       "order by RowID"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ShipLine l;
        l.rowId = rs.Value(0).toInt();
        l.itemName = rs.Value(1).toString();
        l.ordered = rs.Value(2).toDouble();
        l.shipped = rs.Value(3).toDouble();
        l.itemId = rs.Value(4).toString();
        l.cost = rs.Value(5).toDouble();
        l.price = rs.Value(6).toDouble();
        l.sumAmount = rs.Value(7).toDouble();
        l.amount = rs.Value(8).toDouble();
        // Row 1 takes the first quantity and any other row the second, which is enough for the two
        // lines of SO1.
        l.toShip = l.rowId == 1 ? first : second;
        lines.append(l);
    }
    return lines;
}

// Builds a complete note for SO1 from warehouse 01. An empty runId leaves the number to
// SaveDelivery. The lines are read from the book at the moment of the call, so a note that follows
// another must be built after that one is saved, or its shipped quantities would be stale.
Delivery Note(TestBook& book, const QString& runId, double first, double second) {
    Delivery d;
    d.runId = runId;
    d.orderText = QStringLiteral("SO1");
    d.orderId = QStringLiteral("SO1");
    d.shipDate = QStringLiteral("2024年03月15日");
    d.warehouseId = QStringLiteral("01");
    d.shipWayId = QStringLiteral("01");
    d.clerkId = QStringLiteral("E01");
    d.shipTo = QStringLiteral("南京路1号");
    d.custId = QStringLiteral("C01");
    d.invoiceType = QStringLiteral("普通发票");
    d.lines = So1Lines(book, first, second);
    return d;
}

} // namespace

// Each test makes its own PostingBook and fills it, so no test depends on rows left by another or
// on the order they run in.
class TestShipmentRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. The fixed day keeps
    // results that depend on today the same on any date, and it equals the ship date that Note
    // writes.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    // Ships SO1 in two notes and follows the figures through order line, order, movement, item and
    // voucher. The second note depends on what the first one stored, so the steps can't be
    // reordered.
    void shippingThreeThenSevenFinishesTheOrder() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddShipFixture(book);
        // The fixture writes stock by plain SQL, so the ledger is given the same quantities and
        // values here, and both start level.
        book.SetLedger(QStringLiteral("A001"), 12.5, 125);
        book.SetLedger(QStringLiteral("B001"), 3, 10);
        const DeliveryResult first =
            SaveDelivery(book.Conn(), Note(book, QStringLiteral("1"), 3, 0), QStringLiteral("System"));
        QVERIFY2(first.saved, qPrintable(first.message));
        // 3 of 10 units carry 3/10 of the line's 100, which is 30 of revenue; the cost is also 30,
        // 3 units at 125 / 12.5 = 10.
        QCOMPARE(Figures(book, QStringLiteral("select QtyShiped,ThisShip,sumAmount,cost from sOrderDetail where "
                                              "SaleOrderID='SO1' and RowID=1")),
                 QStringLiteral("3|3|30|30"));
        QCOMPARE(Figures(book, QStringLiteral("select sumAmount,finished from sOrder where SaleOrderID='SO1'")),
                 QStringLiteral("30|0"));
        // The database joins these values as text, so the quantity reads 3.0 here, where Figures
        // would give 3.
        QCOMPARE(book.Scalar(QStringLiteral("select RunID||'|'||SaleRunRowID||'|'||ItemID||'|'||ShippedQty||'|'||"
                                            "Operator||'|'||SaleRepRunID||'|'||warehouseid||'|'||ShipWayID from "
                                            "sOrderRun"))
                     .toString(),
                 QStringLiteral("1|1|A001|3.0|System|E01|01|01"));
        QCOMPARE(book.Scalar(QStringLiteral("select ActivityType||'|'||TypeID||'|'||DataSource||'|'||SourceID from "
                                            "iActivities where ActivityID=?"),
                             {first.movementId})
                     .toString(),
                 QStringLiteral("出库|1|发货单|SO1"));
        QCOMPARE(Figures(book, QStringLiteral("select RowID,CheckQuantities,ItemPrice,ItemTotalMoney,SourcePrice,"
                                              "SourceAmount from iActivitiesDetail")),
                 QStringLiteral("1|3|10|30|10|30"));
        // 12.5 - 3 = 9.5 units and 125 - 30 = 95 of value, so the unit cost stays 95 / 9.5 = 10.
        QCOMPARE(Figures(book, QStringLiteral("select CurrentQty,costAmount,Cost from iItem where ItemID='A001'")),
                 QStringLiteral("9.5|95|10"));
        // Revenue on shipment: the customer's receivable against the revenue account.
        QCOMPARE(book.VoucherLines(QStringLiteral("SO1")).mid(0, 2),
                 (QStringList{QStringLiteral("记|1|1|113101|30|0|销售发货|0"),
                              QStringLiteral("记|1|2|510101|0|30|销售发货|0")}));

        // The rest of both lines: the line ends at exactly its amount and the order is finished.
        const DeliveryResult second = SaveDelivery(book.Conn(), Note(book, QString(), 7, 2), QStringLiteral("System"));
        QVERIFY2(second.saved, qPrintable(second.message));
        // The note was passed with an empty number; 1 is in use, so it was saved as 2.
        QCOMPARE(second.runId, QStringLiteral("2"));
        QCOMPARE(Figures(book, QStringLiteral("select QtyShiped,sumAmount from sOrderDetail where SaleOrderID='SO1' "
                                              "and RowID=1")),
                 QStringLiteral("10|100"));
        // The lines add up to 100 + 10 = 110, the order's total, and with nothing left to ship the
        // order turns finished.
        QCOMPARE(Figures(book, QStringLiteral("select sumAmount,finished from sOrder where SaleOrderID='SO1'")),
                 QStringLiteral("110|1"));
        // Note lines count 1, 2 again; the movement's total is the lines' cost.
        QCOMPARE(Figures(book, QStringLiteral("select count(*),min(SaleRunRowID),max(SaleRunRowID) from sOrderRun "
                                              "where RunID='2'")),
                 QStringLiteral("2|1|2"));
        // 7 of A001 at 10 cost 70, and 2 of the 3 B001 worth 10.00 cost 6.67, together 76.67.
        // Multiplying by the rounded unit cost 3.33 would give 6.66 and miss a cent.
        QCOMPARE(
            Figures(book, QStringLiteral("select ISumMoney from iActivities where ActivityID=?"), {second.movementId}),
            QStringLiteral("76.67"));
        // The last unit keeps the remainder, 10 - 6.67 = 3.33, so no cent is lost between the
        // shipped and the kept part.
        QCOMPARE(Figures(book, QStringLiteral("select CurrentQty,costAmount from iItem where ItemID='B001'")),
                 QStringLiteral("1|3.33"));
    }

    // The item's whole stock ships from 01 while 02 keeps 0.33 at no
    // quantity: the item gives up what 01 gave up and keeps the 0.33.
    void wholeItemStockLeavesAtItsWarehousesCost() {
        PostingBook book;
        book.SetIntegrated(false);
        AddShipFixture(book);
        // This update names only the item, so it must run before the row for 02 is inserted;
        // afterwards it would overwrite that row too.
        book.Exec(QStringLiteral("update iInv set QuantityInStock=2,ISumMoney=6.67 where ItemID='B001'"));
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                                 "values('02','B001',0,0.33,0)"));
        // The item's totals are the sums over both warehouses: 2 + 0 units and 6.67 + 0.33 = 7.00.
        book.Exec(QStringLiteral("update iItem set CurrentQty=2, costAmount=7 where ItemID='B001'"));
        QVERIFY(SaveDelivery(book.Conn(), Note(book, QStringLiteral("1"), 0, 2), QStringLiteral("System")).saved);
        // 7.00 - 6.67 leaves 0.33 at no quantity. No unit cost can be worked out from zero units,
        // and Cost still reads the fixture's 3.33.
        QCOMPARE(Figures(book, QStringLiteral("select CurrentQty,costAmount,Cost from iItem where ItemID='B001'")),
                 QStringLiteral("0|0.33|3.33"));
        // The movement carries the value held in 01; costing by the item's average of 7.00 / 2 =
        // 3.50 would have taken the full 7.00.
        QCOMPARE(Figures(book, QStringLiteral("select ItemTotalMoney from iActivitiesDetail")), QStringLiteral("6.67"));
        QCOMPARE(Figures(book, QStringLiteral("select QuantityInStock,ISumMoney from iInv where ItemID='B001' and "
                                              "WareHouseID='01'")),
                 QStringLiteral("0|0"));
    }

    void refusalsLeaveTheBookUntouched_data() {
        // Names and types must match the QFETCH calls in the test, and each row must stream its
        // values in this order. The quantity is written 3.0 because the column is a double and Qt
        // Test checks the type.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("runId");
        QTest::addColumn<double>("first");
        QTest::addColumn<QString>("message");
        // The movement takes its number from this rule's row, so without the row the note can't be
        // saved.
        QTest::newRow("no numbering rule") << "delete from gAutoOddNumber where SysID='DAInOutNo'"
                                           << "SO1"
                                           << "1" << 3.0 << "请到设置--账套参数--自动单号设置维护当前出库单号！";
        // Number 5 belongs to a note of another order, SO9, so note numbers must be unique across
        // the whole book and not just within one order.
        QTest::newRow("note number in use")
            << "insert into sOrderRun(RunID,SaleOrderId,ItemID) values('5','SO9','A001')"
            << "SO1"
            << "5" << 3.0 << "单号重复,请修正!";
        // This row and the next two reach the same message by different ways: not audited, audited
        // but stopped, and audited but of the cash sale type.
        QTest::newRow("unaudited order") << ""
                                         << "SO2"
                                         << "1" << 3.0 << "该订单未审核、已停止或已执行完毕，不能发货！";
        QTest::newRow("stopped order") << ""
                                       << "SO3"
                                       << "1" << 3.0 << "该订单未审核、已停止或已执行完毕，不能发货！";
        QTest::newRow("cash sale") << ""
                                   << "XS1"
                                   << "1" << 3.0 << "该订单未审核、已停止或已执行完毕，不能发货！";
        // 13 is above both the 12.5 in stock and the 10 ordered; the expected text shows that the
        // stock limit is reported first.
        QTest::newRow("above the stock") << ""
                                         << "SO1"
                                         << "1" << 13.0 << "电视机 超出当前最大库存量12.5，请重新输入！";
        // The rule is set so that the next movement number is CR7, which an inbound movement
        // already holds. An outbound one may not reuse it, so the number is unique across movement
        // types.
        QTest::newRow("movement number in use")
            << "insert into iActivities(ActivityID,ActivityType) values('CR7','入库');"
               "update gAutoOddNumber set blnTime=0,SysValue='7',Increment=1 where SysID='DAInOutNo'"
            << "SO1"
            << "1" << 3.0 << "出库单号重复！请到设置--账套参数--自动单号设置维护当前出库单号！";
    }

    void refusalsLeaveTheBookUntouched() {
        QFETCH(QString, setup);
        QFETCH(QString, order);
        QFETCH(QString, runId);
        QFETCH(double, first);
        QFETCH(QString, message);
        PostingBook book;
        book.SetIntegrated(false);
        AddShipFixture(book);
        if (!setup.isEmpty()) book.Exec(setup);
        // Counted after the setup, since some setups add a note or a movement of their own.
        const int movements = book.Count(QStringLiteral("iActivities"));
        const int notes = book.Count(QStringLiteral("sOrderRun"));
        // The lines are always those of SO1; only the order number is swapped below, so the
        // refusal comes from the state of the order named.
        Delivery d = Note(book, runId, first, 0);
        d.orderId = order;
        d.orderText = order;
        const DeliveryResult r = SaveDelivery(book.Conn(), d, QStringLiteral("System"));
        QVERIFY(!r.saved);
        QCOMPARE(r.message, message);
        QCOMPARE(book.Count(QStringLiteral("iActivities")), movements);
        QCOMPARE(book.Count(QStringLiteral("sOrderRun")), notes);
        // Stock and shipped quantities are checked besides the row counts, because a partly
        // written note could change them without leaving a new row.
        QCOMPARE(Figures(book, QStringLiteral("select QuantityInStock from iInv where ItemID='A001'")),
                 QStringLiteral("12.5"));
        QCOMPARE(Figures(book, QStringLiteral("select sum(QtyShiped) from sOrderDetail")), QStringLiteral("0"));
    }

    void linesOfOneItemAreCheckedTogether() {
        PostingBook book;
        AddShipFixture(book);
        ShipLine a;
        a.itemId = QStringLiteral("A001");
        a.itemName = QStringLiteral("电视机");
        a.ordered = 10;
        a.toShip = 7;
        QVector<ShipLine> lines{a, a};
        // Each line alone fits the stock of 12.5, but 7 + 7 = 14 does not. The refusal points at
        // index 1, counted from zero, where the running total passes the limit.
        const ShipCheck both = CheckShipQuantities(book.Conn(), QStringLiteral("01"), lines, 2);
        QVERIFY(!both.ok);
        QCOMPARE(both.line, 1);
        QCOMPARE(both.message, QStringLiteral("电视机 超出当前最大库存量12.5，请重新输入！"));
        // 7 + 5.5 is exactly 12.5, so shipping the whole stock is allowed.
        lines[1].toShip = 5.5;
        QVERIFY(CheckShipQuantities(book.Conn(), QStringLiteral("01"), lines, 2).ok);
        lines[0].shipped = 5;
        QCOMPARE(CheckShipQuantities(book.Conn(), QStringLiteral("01"), lines, 2).message,
                 QStringLiteral("电视机 超出当前应发货量5，请重新输入！"));
        QCOMPARE(CheckShipQuantities(book.Conn(), QStringLiteral("02"), lines, 2).message,
                 QStringLiteral("选定仓库中无此货品,无法完成出库!"));
    }

    // The largest note number by value, whatever else a user typed as a number.
    void noteNumberProposal_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << QStringLiteral("1");
        // Compared as text, 7 would beat 12; by value 12 is the largest, and A3, which starts with
        // no digit, does not raise it.
        QTest::newRow("by value, not text")
            << QStringList{QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("A3")} << QStringLiteral("13");
        QTest::newRow("leading zeros") << QStringList{QStringLiteral("0019"), QStringLiteral("5")}
                                       << QStringLiteral("20");
        // Blanks inside a number are skipped, so " 2 1" counts as 21 and beats 20.5; the empty
        // number adds nothing.
        QTest::newRow("blanks and a fraction")
            << QStringList{QStringLiteral(" 2 1"), QStringLiteral("20.5"), QStringLiteral("")} << QStringLiteral("22");
        // The digits before the first letter count, so 30A is 30 and the proposal is 31.
        QTest::newRow("digits then text")
            << QStringList{QStringLiteral("30A"), QStringLiteral("29")} << QStringLiteral("31");
        // Sixteen characters, but the value is only 42, so the length of the text must not shut
        // the number out.
        QTest::newRow("more than fifteen digits")
            << QStringList{QStringLiteral("0000000000000042"), QStringLiteral("41")} << QStringLiteral("43");
    }
    void noteNumberProposal() {
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        PostingBook book;
        for (const QString& no : stored) book.Exec(QStringLiteral("insert into sOrderRun(RunID) values(?)"), {no});
        QCOMPARE(ProposeDeliveryNumber(book.Conn()), expected);
    }

    void browseListGroupsLinesUnderTheirOrders() {
        PostingBook book;
        book.SetIntegrated(false);
        AddShipFixture(book);
        QVERIFY(SaveDelivery(book.Conn(), Note(book, QStringLiteral("1"), 3, 1), QStringLiteral("System")).saved);
        book.Exec(QStringLiteral("update sOrderRun set ShipDate='2024年02月01日' where SaleRunRowID=2"));
        // A stopped order with a note of its own, and an unaudited one that never shows.
        book.Exec(
            QStringLiteral("insert into sOrderRun(RunID,SaleOrderId,SaleRunRowID,ItemID,ShipDate,ShippedQty) "
                           "values('9','SO3',1,'A001','2024年03月10日',1),('8','SO2',1,'A001','2024年03月10日',1)"));
        ShipmentListFilter all;
        // The default filter sets no state and no dates: SO1 and the stopped SO3 come back, the
        // unaudited SO2 does not.
        QVector<ShipmentListOrder> rows = ShipmentListRows(book.Conn(), all);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].orderId, QStringLiteral("SO1"));
        QCOMPARE(rows[0].lines.size(), 2);
        QCOMPARE(rows[0].lines[0].runId, QStringLiteral("1"));
        QCOMPARE(rows[0].lines[0].qty, QStringLiteral("3"));
        ShipmentListFilter stopped;
        stopped.state = ShipmentListFilter::Stopped;
        QCOMPARE(ShipmentListRows(book.Conn(), stopped).size(), 1);
        ShipmentListFilter going;
        going.state = ShipmentListFilter::InProgress; // not closed: SO1 and the stopped SO3
        QCOMPARE(ShipmentListRows(book.Conn(), going).size(), 2);
        ShipmentListFilter done;
        done.state = ShipmentListFilter::Done;
        // The fixture closes no order, so nothing counts as done.
        QCOMPARE(ShipmentListRows(book.Conn(), done).size(), 0);
        ShipmentListFilter march;
        march.dateRange = true;
        march.dateFrom = QStringLiteral("2024年03月01日");
        march.dateTo = QStringLiteral("2024年03月15日");
        rows = ShipmentListRows(book.Conn(), march);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].lines.size(), 1);
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestShipmentRecords)
#include "test_shipment_records.moc"
