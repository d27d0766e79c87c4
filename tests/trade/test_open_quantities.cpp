// Two copies of the program on one book, each having read an audited order
// before either saves: what the second takes from the order (a quantity to
// ship or receive, a return against what was shipped or received, a
// collection or payment against what is owed) is checked against the order
// as the book holds it at its own save. Beyond what is still open it is
// refused with the document's message and leaves nothing behind; within it,
// both saves add up. The integrity and reconciliation checks run after each.
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"
#include "purchase/orders/purchase_order_records.h"
#include "purchase/receiving/receiving_records.h"
#include "sales/collections/collection_records.h"
#include "sales/orders/sales_order_records.h"
#include "sales/returns/sales_return_records.h"
#include "sales/shipments/shipment_records.h"
#include "support/book_integrity.h"
#include "support/book_snapshot.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "trade/trade_book.h"

#include <QTest>

#include <functional>

namespace {

// Plays two users working on the same order, one table row at a time. The builder functions fill a
// document when called and hand back a closure that saves it later, so the document can be out of
// date by the time it is saved. Each row gives both sides' builders, the answer expected from the
// second save and the figures the book must then show. The test makes a new book per row, lets
// both sides build over separate connections, runs the two saves in turn and compares. A builder
// called after the first save would already see its effect.
const QString kDate = QStringLiteral("2024年01月15日");

// The book with one audited sales order (C001: 10 of I001 at 100.00) and
// one audited purchase order (S001: 10 of I002 at 30.00), both ordinary
// invoices; so and po are their numbers.
struct Orders {
    QString so;
    QString po;
};

// Puts both orders through the program's own save and audit, so the cases start from the balances
// and vouchers these leave as well as from the order rows. A failed step ends the run with qFatal,
// because QVERIFY returns without a value and cannot be used in a function that returns Orders.
Orders AddOrders(TestBook& book) {
    Connection& conn = book.Conn();
    Orders o;
    SalesOrderDoc s;
    s.orderNo = o.so = ProposeOrderNumber(conn);
    s.custId = QStringLiteral("C001");
    s.orderDate = kDate;
    s.invoiceType = QStringLiteral("普通发票");
    s.payType = QStringLiteral("02");
    s.saleRepId = QStringLiteral("001");
    // The order must keep a single line: Ship gives every line the same quantity, and Figures
    // reads one row per query. The amount is 10 x 100 = 1000.
    s.lines = {{1, QStringLiteral("I001"), QStringLiteral("件"), 10, 100, 1000}};
    if (SaveSalesOrder(conn, s, true) != SalesOrderSaveResult::Saved) qFatal("sales order not saved");
    if (AuditSalesOrder(conn, o.so) != SalesOrderAuditResult::Audited) qFatal("sales order not audited");
    PurchaseOrderDoc p;
    p.number = o.po = ProposePurchaseOrderNumber(conn);
    p.date = kDate;
    p.supplierId = QStringLiteral("S001");
    p.empId = p.checkManId = QStringLiteral("001");
    p.payMethod = QStringLiteral("02");
    p.invType = QStringLiteral("普通发票");
    p.lines = {{QStringLiteral("I002"), QStringLiteral("件"), QStringLiteral("17"), 10, 30, 0, 300}};
    // The purchase functions answer with a text that is empty on success, where the sales ones
    // return a result code.
    if (!SavePurchaseOrder(conn, p, QString()).isEmpty()) qFatal("purchase order not saved");
    if (!AuditPurchaseOrder(conn, o.po, QStringLiteral("001"), nullptr).isEmpty()) qFatal("purchase order not audited");
    return o;
}

// What one copy saves, as it read it: the refusal, empty when saved.
using Save = std::function<QString()>;

// A delivery note of the sales order as the shipment window reads it.
Save Ship(Connection& conn, const Orders& o, const QString& runId, double qty) {
    Delivery d;
    d.runId = runId;
    d.orderText = d.orderId = o.so;
    d.shipDate = kDate;
    d.warehouseId = QStringLiteral("01");
    d.clerkId = QStringLiteral("001");
    d.custId = QStringLiteral("C001");
    d.invoiceType = QStringLiteral("普通发票");
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select d.RowID,i.ItemName,d.Qty,d.QtyShiped,d.ItemID,i.Cost,d.Price,d.sumAmount,d.amount "
                       "from sOrderDetail d join iItem i on i.ItemID=d.ItemID where d.SaleOrderID=? order by RowID"),
        {o.so});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ShipLine l;
        l.rowId = rs.Value(0).toInt();
        l.itemName = rs.Value(1).toString();
        l.ordered = rs.Value(2).toDouble();
        // What had gone out at the time of reading. When each copy ships 7 of 10, both hold 0
        // here, so the second save can name the 3 still open only by looking at the book again.
        l.shipped = rs.Value(3).toDouble();
        l.itemId = rs.Value(4).toString();
        l.cost = rs.Value(5).toDouble();
        l.price = rs.Value(6).toDouble();
        l.sumAmount = rs.Value(7).toDouble();
        l.amount = rs.Value(8).toDouble();
        l.toShip = qty;
        d.lines.append(l);
    }
    // The closure owns a copy of the delivery, which keeps the quantities as they were read
    // whatever is saved in between. The connection is held by reference and must outlive the Save.
    return [&conn, d] {
        const DeliveryResult r = SaveDelivery(conn, d, QStringLiteral("System"));
        return r.saved ? QString() : r.message;
    };
}

// A receipt against the purchase order as the receipt window reads it.
Save Receive(Connection& conn, const Orders& o, double qty) {
    ReceiptDoc doc;
    doc.orderId = o.po;
    doc.dateText = kDate;
    doc.warehouseId = QStringLiteral("01");
    doc.registerId = QStringLiteral("001");
    doc.supplierId = QStringLiteral("S001");
    doc.invType = QStringLiteral("普通发票");
    // The lines are read now, not when the closure runs, so two receipts built one after the other
    // both start from an order with nothing received.
    doc.lines = ReadReceiptLines(conn, o.po);
    for (ReceiptLine& l : doc.lines) l.qtyText = rt::NumberText(qty);
    return [&conn, doc] {
        const ReceivingOutcome r = SaveGoodsReceipt(conn, doc);
        return r.saved ? QString() : r.message;
    };
}

// Fills a return against the sales order with fixed values, except for the shipped quantity, which
// comes from the order at the time of the call. The price repeats the 100 of AddOrders, so
// returning 6 gives an amount of 600; change both together.
Save ReturnSale(Connection& conn, const Orders& o, const QString& number, double qty) {
    SReturnDoc doc;
    doc.returnNo = number;
    doc.dateText = kDate;
    doc.custId = QStringLiteral("C001");
    doc.orderId = o.so;
    doc.approverName = QStringLiteral("张明");
    doc.approverTag = QStringLiteral("001");
    doc.refundWay = QStringLiteral("冲减应收款");
    doc.warehouseId = doc.warehouseText = QStringLiteral("01");
    doc.invoiceType = QStringLiteral("普通发票");
    SReturnLine l;
    l.itemId = QStringLiteral("I001");
    l.itemName = QStringLiteral("商品1");
    l.unit = QStringLiteral("件");
    // In the return case the whole order has been shipped beforehand, so both copies hold 10 here.
    // Each return of 6 fits on its own, and only the two together, 12, go over.
    l.shipped =
        conn.Scalar(QStringLiteral("select QtyShiped from sOrderDetail where SaleOrderID=?"), {o.so}).toDouble();
    l.price = 100;
    l.qtyText = rt::NumberText(qty);
    l.amount = qty * 100;
    doc.lines = {l};
    return [&conn, doc] {
        const SReturnOutcome r = SaveSalesReturn(conn, doc);
        return r.saved ? QString() : r.message;
    };
}

// Reads nothing from the book: the ordered quantity of 10 and the price of 30 repeat the purchase
// line in AddOrders and must follow it if it changes. Returning 6 gives an amount of 180.
Save ReturnPurchase(Connection& conn, const Orders& o, const QString& number, double qty) {
    PReturnDoc doc;
    doc.returnNo = number;
    doc.dateText = kDate;
    doc.supplierText = doc.supplierId = QStringLiteral("S001");
    doc.approverName = QStringLiteral("张明");
    doc.approverId = QStringLiteral("001");
    doc.returnType = QStringLiteral("冲减应付款");
    doc.orderNo = o.po;
    doc.warehouseId = QStringLiteral("01");
    doc.billType = QStringLiteral("订单");
    doc.invType = QStringLiteral("普通发票");
    PReturnLine l;
    l.itemId = QStringLiteral("I002");
    l.itemName = QStringLiteral("商品2");
    l.unit = QStringLiteral("件");
    l.price = 30;
    l.orderedText = QStringLiteral("10");
    l.qty = qty;
    l.amount = qty * 30;
    doc.lines = {l};
    return [&conn, doc] {
        const ReceivingOutcome r = SavePurchaseReturn(conn, doc);
        return r.saved ? QString() : r.message;
    };
}

// Carries only the order's number and the amount, not what is owed, so a collection that is too
// high can be noticed only when it is saved. The message alone decides the outcome: an empty one
// counts as saved.
Save Collect(Connection& conn, const Orders& o, const QString& number, double amount) {
    CollectionEntry e;
    e.collectID = number;
    e.date = kDate;
    e.custID = QStringLiteral("C001");
    e.payMethodID = QStringLiteral("02");
    e.amount = amount;
    e.man = QStringLiteral("001");
    e.orderID = o.so;
    e.receiveType = QStringLiteral("销售收款");
    return [&conn, e] { return SaveCollection(conn, e).message; };
}

// The counterpart of Collect for the purchase order: the amount is fixed by the caller and what is
// still owed is not read here.
Save Pay(Connection& conn, const Orders& o, const QString& number, double amount) {
    PaymentDoc doc;
    doc.payNo = number;
    doc.dateText = kDate;
    doc.supplierId = QStringLiteral("S001");
    doc.payerName = QStringLiteral("张明");
    doc.payerId = QStringLiteral("001");
    doc.payMethodName = QStringLiteral("转账支票");
    doc.payMethodId = QStringLiteral("02");
    doc.orderNo = o.po;
    doc.amount = amount;
    return [&conn, doc] {
        const ReceivingOutcome r = SavePayment(conn, doc);
        return r.saved ? QString() : r.message;
    };
}

// Takes only the order's number along, so what is open is settled when the closure runs. Finding
// nothing open counts as success like a real stop; any other result becomes a text with its
// number, which makes the Save read as refused.
Save Stop(Connection& conn, const Orders& o) {
    return [&conn, o] {
        const SalesOrderStopResult r = StopSalesOrder(conn, o.so, true);
        return r == SalesOrderStopResult::Moved || r == SalesOrderStopResult::NothingOpen
                   ? QString()
                   : QStringLiteral("结果 %1").arg(int(r));
    };
}

// One meeting of the two copies: what is done before both read, what each
// copy saves (copy 0 first, then copy 1 what it read), the second's refusal
// (empty: both saved) and the figures of the book afterwards, each a query
// and its row as "a|b|…" ({so} and {po} stand for the orders' numbers).
struct Case {
    const char* name;
    // Left empty where the audited orders are start enough; the test checks for that, since
    // calling an empty std::function throws.
    std::function<void(Connection&, const Orders&)> before;
    // Must do its reading when called and leave the saving to the Save it returns, because the
    // test calls it for both copies before it runs either.
    std::function<Save(Connection&, const Orders&, int copy)> read;
    // Compared as a whole text, so it must match the message exactly. It may hold {so} or {po} as
    // well.
    QString refusal;
    QVector<QPair<QString, QString>> figures;
};

const QString kShipLine = QStringLiteral("select QtyShiped,sumAmount from sOrderDetail where SaleOrderID='{so}'");
// The second figure turns to 1 once the whole quantity is out: 7 of 10 gives "700|0", 10 of 10
// gives "1000|1".
const QString kShipOrder = QStringLiteral("select sumAmount,finished from sOrder where SaleOrderID='{so}'");
const QString kStock1 = QStringLiteral("select QuantityInStock from iInv where ItemID='I001' and WareHouseID='01'");
const QString kStock2 = QStringLiteral("select QuantityInStock from iInv where ItemID='I002' and WareHouseID='01'");
// The audited order already counts in full, so the cases start at 5000 + 1000 = 6000 and shipping
// leaves that alone. A stop takes off the open part: with 4 shipped, 6000 - 6 x 100 = 5400.
const QString kCustomer = QStringLiteral("select CurrentBal from sCustomers where CustID='C001'");
// Starts at 8000 + 300 = 8300 with the order audited, before anything is received. Returning 6 at
// 30 leaves 8120, paying 200 leaves 8100.
const QString kSupplier = QStringLiteral("select PayBal from pSuppliers where SupplierNo='S001'");
const QString kReceived = QStringLiteral("select d.InQuantities,o.Finished from pOrderDetail d join pOrder o on "
                                         "o.POrderID=d.POrderID where d.POrderID='{po}'");
// What the order's audit put into goods in transit less what its receipts took out.
const QString kInTransit = QStringLiteral("select round(sum(Debit)-sum(Credit),2) from aVoucher where AccID='1201' and "
                                          "DataSourceID in ('{po}')");
// Counts the whole table without naming an order, which works because each case has a book of its
// own.
const QString kNotes = QStringLiteral("select count(*) from sOrderRun");
const QString kReceipts = QStringLiteral("select count(*),sum(Qty) from POrderRun");

// The list is built on the first call and kept until the program ends, so the references and row
// names taken from it stay valid.
const std::vector<Case>& Cases() {
    // C001 owes 5,000.00 at the start and S001 is owed 8,000.00; I001 and
    // I002 stand at 45 and 50 in warehouse 01.
    static const std::vector<Case> cases = {
        {"each ships 7 of 10",
         {},
         [](Connection& c, const Orders& o, int copy) {
             return Ship(c, o, copy == 0 ? QStringLiteral("101") : QStringLiteral("102"), 7);
         },
         QStringLiteral("商品1 超出当前应发货量3，请重新输入！"),
         {{kShipLine, QStringLiteral("7|700")},
          {kShipOrder, QStringLiteral("700|0")},
          {kStock1, QStringLiteral("38")},
          {kNotes, QStringLiteral("1")},
          {kCustomer, QStringLiteral("6000")}}},
        {"each ships the whole order",
         {},
         [](Connection& c, const Orders& o, int copy) {
             // The first note finishes the order, so the second is turned away for the order's
             // state and not, as with 7 and 7, for its quantity.
             return Ship(c, o, copy == 0 ? QStringLiteral("101") : QStringLiteral("102"), 10);
         },
         QStringLiteral("该订单未审核、已停止或已执行完毕，不能发货！"),
         {{kShipLine, QStringLiteral("10|1000")},
          {kShipOrder, QStringLiteral("1000|1")},
          {kStock1, QStringLiteral("35")}}},
        {"3 and 7 of 10 finish the order",
         {},
         [](Connection& c, const Orders& o, int copy) {
             return Ship(c, o, copy == 0 ? QStringLiteral("101") : QStringLiteral("102"), copy == 0 ? 3 : 7);
         },
         QString(),
         {{kShipLine, QStringLiteral("10|1000")},
          {kShipOrder, QStringLiteral("1000|1")},
          {kStock1, QStringLiteral("35")},
          {kNotes, QStringLiteral("2")}}},
        {"a stop while the other ships",
         {},
         [](Connection& c, const Orders& o, int copy) {
             // The stop is saved first, so the shipment that was read from an open order meets a
             // stopped one.
             return copy == 0 ? Stop(c, o) : Ship(c, o, QStringLiteral("101"), 4);
         },
         QStringLiteral("该订单未审核、已停止或已执行完毕，不能发货！"),
         {{kShipLine, QStringLiteral("0|0")}, {kStock1, QStringLiteral("45")}, {kCustomer, QStringLiteral("5000")}}},
        {"a stop after the other shipped takes what is open now",
         {},
         [](Connection& c, const Orders& o, int copy) {
             return copy == 0 ? Ship(c, o, QStringLiteral("101"), 4) : Stop(c, o);
         },
         QString(),
         {{kShipLine, QStringLiteral("4|400")}, {kStock1, QStringLiteral("41")}, {kCustomer, QStringLiteral("5400")}}},
        {"each receives the whole order",
         {},
         [](Connection& c, const Orders& o, int) { return Receive(c, o, 10); },
         QStringLiteral("商品2累计收货数量已经大于订单定购数量！"),
         {{kReceived, QStringLiteral("10|1")},
          {kStock2, QStringLiteral("60")},
          {kInTransit, QStringLiteral("0")},
          {kReceipts, QStringLiteral("1|10")},
          {kSupplier, QStringLiteral("8300")}}},
        {"each receives 7 of 10",
         {},
         [](Connection& c, const Orders& o, int) { return Receive(c, o, 7); },
         QStringLiteral("商品2累计收货数量已经大于订单定购数量！"),
         {{kReceived, QStringLiteral("7|0")},
          {kStock2, QStringLiteral("57")},
          {kInTransit, QStringLiteral("90")},
          {kReceipts, QStringLiteral("1|7")}}},
        {"3 and 7 of 10 finish the purchase",
         {},
         [](Connection& c, const Orders& o, int copy) { return Receive(c, o, copy == 0 ? 3 : 7); },
         QString(),
         {{kReceived, QStringLiteral("10|1")},
          {kStock2, QStringLiteral("60")},
          {kInTransit, QStringLiteral("0")},
          {kReceipts, QStringLiteral("2|10")}}},
        {"each returns 6 of the 10 shipped",
         [](Connection& c, const Orders& o) { Ship(c, o, QStringLiteral("101"), 10)(); },
         [](Connection& c, const Orders& o, int copy) {
             return ReturnSale(c, o, copy == 0 ? QStringLiteral("TH1") : QStringLiteral("TH2"), 6);
         },
         QStringLiteral("货品I001的累计退货数量已经超出发货数量"),
         {{QStringLiteral("select returnqty from sOrderDetail where SaleOrderID='{so}'"), QStringLiteral("6")},
          {kStock1, QStringLiteral("41")},
          {kCustomer, QStringLiteral("5400")}}},
        {"each returns 6 of the 10 received",
         [](Connection& c, const Orders& o) { Receive(c, o, 10)(); },
         [](Connection& c, const Orders& o, int copy) {
             // The stock shows one return only: 50 + 10 received - 6 returned = 54.
             return ReturnPurchase(c, o, copy == 0 ? QStringLiteral("CT1") : QStringLiteral("CT2"), 6);
         },
         QStringLiteral("{po}号采购订单货品I002的累计退货数量已经超出该单原始进货数量"),
         {{QStringLiteral("select sum(ReturnNum) from pReturnDetail"), QStringLiteral("6")},
          {kStock2, QStringLiteral("54")},
          {kSupplier, QStringLiteral("8120")}}},
        {"each collects 600 of the 1,000 owed",
         {},
         [](Connection& c, const Orders& o, int copy) {
             return Collect(c, o, copy == 0 ? QStringLiteral("SK1") : QStringLiteral("SK2"), 600);
         },
         QStringLiteral("请确认金额是否正确!"),
         {{QStringLiteral("select SumPayment from sOrder where SaleOrderID='{so}'"), QStringLiteral("600")},
          {kCustomer, QStringLiteral("5400")}}},
        {"each pays 200 of the 300 owed",
         {},
         [](Connection& c, const Orders& o, int copy) {
             // TotalPay goes down as payments are made: 300 - 200 leaves the 100 expected below,
             // too little for the second 200. SumPayment on the sales order goes up instead.
             return Pay(c, o, copy == 0 ? QStringLiteral("FK1") : QStringLiteral("FK2"), 200);
         },
         QStringLiteral("请确认金额是否正确!"),
         {{QStringLiteral("select TotalPay from pOrder where POrderID='{po}'"), QStringLiteral("100")},
          {kSupplier, QStringLiteral("8100")}}},
    };
    return cases;
}

// Used on the queries and on the refusal alike, since the purchase return's message names the
// order. The text is taken by value, so the table's own strings keep their placeholders.
QString Filled(QString text, const Orders& o) {
    return text.replace(QStringLiteral("{so}"), o.so).replace(QStringLiteral("{po}"), o.po);
}

// The numbers of a row joined by "|" as plain texts, "" when there is no row.
QString Figures(Connection& conn, const QString& sql) {
    // Only the first row is read, and each column is taken as a number, so a query here should
    // select numeric columns. A quantity of 7 and an amount of 700 give "7|700".
    Recordset rs = conn.OpenRecordset(sql);
    if (rs.IsEOF()) return QString();
    QStringList parts;
    for (int c = 0; c < rs.FieldCount(); ++c) parts << rt::NumberText(rs.Value(c).toDouble());
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestOpenQuantities : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row and sets the program's day to the one in kDate.
    void init() { rt::SetToday(QDateTime(QDate(2024, 1, 15), QTime(9, 0))); }

    void theSecondCopyTakesWhatIsOpenNow_data() {
        QTest::addColumn<int>("index");
        // Only the index travels as test data; the case with its functions stays in Cases().
        for (int i = 0; i < int(Cases().size()); ++i) QTest::newRow(Cases()[i].name) << i;
    }
    void theSecondCopyTakesWhatIsOpenNow() {
        QFETCH(int, index);
        const Case& c = Cases()[index];
        TestBook book;
        book.LoginAs();
        SetUpTradeBook(book.Conn());
        book.CheckIntegrityAtEnd();
        const Orders orders = AddOrders(book);
        if (c.before) c.before(book.Conn(), orders);
        // Opened once the orders and any preparation are saved, so both connections start from the
        // same book.
        Connection other;
        other.Open(book.Path());
        // Both copies read before either saves.
        const Save first = c.read(book.Conn(), orders, 0);
        const Save second = c.read(other, orders, 1);
        // The first save must go through in every case, otherwise the second would not be tested
        // against a changed order.
        const QString refused = first();
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        // Taken between the two saves, so that any difference found later comes from the second
        // one alone.
        BookSnapshot afterFirst(book.Conn());
        QCOMPARE(second(), Filled(c.refusal, orders));
        // A second save that is accepted does change the book, so the comparison with the snapshot
        // applies to refusals only.
        if (!c.refusal.isEmpty()) {
            // Nothing of the refused document: no rows, no stock, no voucher, no number used.
            const QStringList changes = afterFirst.Changes();
            QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        }
        // Read over the first connection although the second save went through the other, so the
        // figures show what both copies see in the book.
        for (const auto& [sql, expected] : c.figures) QCOMPARE(Figures(book.Conn(), Filled(sql, orders)), expected);
        VERIFY_BOOK_INTEGRITY(book.Conn());
        QVERIFY(IsReconcilingBook(book.Conn()));
        VERIFY_RECONCILED(book.Conn());
    }
};

QTEST_MAIN(TestOpenQuantities)
#include "test_open_quantities.moc"
