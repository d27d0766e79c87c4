// Every document that makes a voucher, saved (or audited, stopped) through its
// record procedure on an integrated book: the document and its voucher are
// committed together in one transaction, a voucher that cannot be made (a
// failure, a date outside the open period or year) refuses the whole save
// and leaves the book as it was, and the voucher maker's messages come only
// after the transaction has ended (the UI script fails any message shown
// inside one).
#include "accounting/expenses/expense_records.h"
#include "inventory/counts/stock_count_records.h"
#include "inventory/slips/stock_slip_records.h"
#include "platform/db/connection.h"
#include "purchase/orders/purchase_order_records.h"
#include "purchase/receiving/receiving_records.h"
#include "sales/cashsale/cash_sale_records.h"
#include "sales/collections/collection_records.h"
#include "sales/orders/sales_order_records.h"
#include "sales/returns/sales_return_records.h"
#include "sales/shipments/shipment_records.h"
#include "support/book_snapshot.h"
#include "support/posting_book.h"
#include "platform/runtime/runtime.h"
#include "support/ui_script.h"

#include <QDateTime>
#include <QTest>
#include <functional>
#include <sqlite3.h>

namespace {

// Warehouse W1 holding 10 of A001 worth 100.00 (the stock ledger alike), the
// people the documents name, an audited sales order SO1 (5 of A001 at 20.00,
// 2 shipped), an order SO2 not audited, an audited purchase order PO1 (10 of
// A001 at 10.00, 5 received), an order PO2 not audited and a count sheet PD1
// finding one A001 short.
void Prepare(PostingBook& b) {
    b.AddStaff();
    b.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values('W1','主仓库',1,1)"));
    b.Exec(QStringLiteral("update iItem set Active=1,CurrentQty=10,costAmount=100,Cost=10 where ItemID='A001'"));
    b.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                          "values('W1','A001',10,100,10)"));
    b.SetLedger(QStringLiteral("A001"), 10, 100);
    b.Exec(QStringLiteral("update sCustomers set Active=1"));
    b.Exec(QStringLiteral("insert into sOrder(SaleOrderID,CustId,OrderDate,TotalAmount,InvoiceType,PayType,OrderType,"
                          "Runed,\"stop\",finished,\"Check\",\"close\",SumPayment,sumAmount,SumReturn,freight) values"
                          "('SO1','C01','2024年03月05日',100,'普通发票','01','订单',1,0,0,0,0,0,40,0,0),"
                          "('SO2','C01','2024年03月06日',50,'普通发票','01','订单',0,0,0,0,0,0,0,0,0)"));
    b.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,unit,Qty,Price,amount,QtyShiped,"
                          "sumAmount,returnqty,cost) values('SO1',1,'A001','台',5,20,100,2,40,0,20),"
                          "('SO2',1,'A001','台',1,50,50,0,0,0,0)"));
    b.Exec(QStringLiteral("update sCustomers set AccuSales=100,CurrentBal=100 where CustID='C01'"));
    b.Exec(QStringLiteral("insert into pOrder(POrderID,\"Date\",SupplierID,Total,TotalPay,Prepay,InvType,PurType,"
                          "CheckFlag,Finished,AllPay) values"
                          "('PO1','2024年03月01日','S01',100,100,0,'普通发票','订单',1,0,0),"
                          "('PO2','2024年03月02日','S01',30,30,0,'普通发票','订单',0,0,0)"));
    b.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax,"
                          "InQuantities) values('PO1',1,'A001','台',10,10,100,5),('PO2',1,'A001','台',3,10,30,0)"));
    b.Exec(QStringLiteral("update pSuppliers set PayBal=100,Total=100 where SupplierNo='S01'"));
    b.Exec(QStringLiteral("insert into Icheck(StockCheckID,\"Date\",WareHouseId,Register,ISPost) "
                          "values('PD1','2024年03月12日','W1','001',0)"));
    b.Exec(QStringLiteral("insert into iCheckDetail(StockCheckID,RowID,ItemID,AccountQty,StockQty,DiffQty) "
                          "values('PD1',1,'A001',10,9,-1)"));
}

// The refusal text of a procedure that reports it instead of showing it.
QString gRefusal;

// The date of the documents the kinds below save.
const QString kDocDate = QStringLiteral("2024年03月12日");
QString gDate = kDocDate;

StockSlip Slip(const QString& number, const QString& type, double qty, double price) {
    StockSlip s;
    s.number = number;
    s.date = gDate;
    s.warehouseId = QStringLiteral("W1");
    s.typeId = type;
    s.deptId = QStringLiteral("02");
    s.registerId = QStringLiteral("001");
    s.receiverId = QStringLiteral("002");
    s.verifierId = QStringLiteral("001");
    StockSlipRow row;
    row.itemId = QStringLiteral("A001");
    row.unit = QStringLiteral("台");
    row.qty = qty;
    row.price = price;
    s.rows = {row};
    return s;
}

// A cash sale from W1 to C01 of one line of A001.
CashSaleDoc CashSaleOf(const QString& number, double qty, double price, double amount) {
    CashSaleDoc d;
    d.number = number;
    d.custId = QStringLiteral("C01");
    d.date = gDate;
    d.payMethodId = QStringLiteral("01");
    d.invoiceType = QStringLiteral("普通发票");
    d.warehouseId = QStringLiteral("W1");
    CashSaleLine l;
    l.itemId = QStringLiteral("A001");
    l.unit = QStringLiteral("台");
    l.qtyText = rt::NumberText(qty);
    l.qty = qty;
    l.price = price;
    l.amount = amount;
    d.lines = {l};
    return d;
}

// A delivery note from W1 for C01's order of one line of A001 (cost 10.00).
Delivery DeliveryOf(const QString& runId, const QString& orderId, double ordered, double shipped, double toShip,
                    double price, double sumAmount, double amount) {
    Delivery d;
    d.runId = runId;
    d.orderText = d.orderId = orderId;
    d.shipDate = gDate;
    d.warehouseId = QStringLiteral("W1");
    d.custId = QStringLiteral("C01");
    d.invoiceType = QStringLiteral("普通发票");
    ShipLine l;
    l.rowId = 1;
    l.itemId = QStringLiteral("A001");
    l.ordered = ordered;
    l.shipped = shipped;
    l.toShip = toShip;
    l.cost = 10;
    l.price = price;
    l.sumAmount = sumAmount;
    l.amount = amount;
    d.lines = {l};
    return d;
}

// One document kind: what it does to the book, the number its vouchers carry,
// the condition that finds the document itself, and whether its voucher is
// dated as the document (gDate) or at the moment of a card change (an order's
// audit or stop; an advance posts into the current period whatever its date).
struct Kind {
    const char* name;
    const char* voucherDoc;
    const char* document; // a query counting the document's own rows
    bool dated;
    std::function<bool(Connection&)> save; // true when saved, else gRefusal says why
};

template <class Result>
bool Outcome(bool saved, const Result& r) {
    if (!saved) gRefusal = r.message;
    return saved;
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"stock-in slip", "RK1", "select count(*) from iActivities where ActivityID='RK1'", true,
         [](Connection& c) {
             const SlipSaveResult r = SaveStockInSlip(c, Slip(QStringLiteral("RK1"), "2", 2, 10), "System", true);
             return Outcome(r.saved, r);
         }},
        {"stock-out slip", "CK1", "select count(*) from iActivities where ActivityID='CK1'", true,
         [](Connection& c) {
             const SlipSaveResult r = SaveStockOutSlip(c, Slip(QStringLiteral("CK1"), "2", 2, 0), true);
             return Outcome(r.saved, r);
         }},
        {"goods receipt", "PO1", "select count(*) from iActivities where SourceID='PO1' and TypeID=1", true,
         [](Connection& c) {
             ReceiptDoc d;
             d.orderId = QStringLiteral("PO1");
             d.dateText = gDate;
             d.warehouseId = QStringLiteral("W1");
             d.supplierId = QStringLiteral("S01");
             d.invType = QStringLiteral("普通发票");
             d.lines = ReadReceiptLines(c, d.orderId);
             d.lines[0].qtyText = QStringLiteral("2");
             const ReceivingOutcome r = SaveGoodsReceipt(c, d);
             return Outcome(r.saved, r);
         }},
        {"purchase return", "CT1", "select count(*) from pReturn where ReturnNO='CT1'", true,
         [](Connection& c) {
             PReturnDoc d;
             d.returnNo = QStringLiteral("CT1");
             d.dateText = gDate;
             d.supplierText = d.supplierId = QStringLiteral("S01");
             d.approverName = QStringLiteral("张三");
             d.approverId = QStringLiteral("001");
             d.returnType = QStringLiteral("冲减应付款");
             d.orderNo = QStringLiteral("PO1");
             d.warehouseId = QStringLiteral("W1");
             d.invType = QStringLiteral("普通发票");
             PReturnLine l;
             l.itemId = QStringLiteral("A001");
             l.unit = QStringLiteral("台");
             l.price = 10;
             l.qty = 1;
             l.amount = 10;
             d.lines = {l};
             const ReceivingOutcome r = SavePurchaseReturn(c, d);
             return Outcome(r.saved, r);
         }},
        {"payment", "FK1", "select count(*) from pPayBill where PaybillId='FK1'", true,
         [](Connection& c) {
             PaymentDoc d;
             d.payNo = QStringLiteral("FK1");
             d.dateText = gDate;
             d.supplierId = QStringLiteral("S01");
             d.payerName = QStringLiteral("张三");
             d.payerId = QStringLiteral("001");
             d.payMethodName = QStringLiteral("转账支票");
             d.payMethodId = QStringLiteral("02");
             d.orderNo = QStringLiteral("PO1");
             d.amount = 30;
             const ReceivingOutcome r = SavePayment(c, d);
             return Outcome(r.saved, r);
         }},
        {"purchase order audit", "PO2", "select count(*) from pOrder where POrderID='PO2' and CheckFlag<>0", false,
         [](Connection& c) {
             // The audit's refusal is its text, the voucher's message.
             gRefusal = AuditPurchaseOrder(c, QStringLiteral("PO2"), QStringLiteral("001"), nullptr);
             return gRefusal.isEmpty();
         }},
        {"sales order audit", "SO2", "select count(*) from sOrder where SaleOrderID='SO2' and Runed<>0", false,
         [](Connection& c) { return AuditSalesOrder(c, QStringLiteral("SO2")) == SalesOrderAuditResult::Audited; }},
        {"sales order stop", "SO1", "select count(*) from sOrder where SaleOrderID='SO1' and \"stop\"<>0", false,
         [](Connection& c) { return StopSalesOrder(c, QStringLiteral("SO1"), true) == SalesOrderStopResult::Moved; }},
        {"cash sale", "XS1", "select count(*) from sOrder where SaleOrderID='XS1'", true,
         [](Connection& c) {
             const CashSaleSaveResult r = SaveCashSale(c, CashSaleOf(QStringLiteral("XS1"), 2, 30, 60), 2);
             return Outcome(r.saved, r);
         }},
        {"shipment", "SO1", "select count(*) from sOrderRun where RunID='FH1'", true,
         [](Connection& c) {
             const DeliveryResult r = SaveDelivery(
                 c, DeliveryOf(QStringLiteral("FH1"), QStringLiteral("SO1"), 5, 2, 1, 20, 40, 100), "System");
             return Outcome(r.saved, r);
         }},
        {"sales return", "XT1", "select count(*) from sReturn where SaleReturnID='XT1'", true,
         [](Connection& c) {
             SReturnDoc d;
             d.returnNo = QStringLiteral("XT1");
             d.dateText = gDate;
             d.custId = QStringLiteral("C01");
             d.orderId = QStringLiteral("SO1");
             d.approverName = QStringLiteral("张三");
             d.approverTag = QStringLiteral("001");
             d.refundWay = QStringLiteral("冲减应收款");
             d.warehouseText = QStringLiteral("主仓库");
             d.warehouseId = QStringLiteral("W1");
             d.invoiceType = QStringLiteral("普通发票");
             SReturnLine l;
             l.itemId = QStringLiteral("A001");
             l.unit = QStringLiteral("台");
             l.shipped = 2;
             l.price = 20;
             l.qtyText = QStringLiteral("1");
             l.amount = 20;
             d.lines = {l};
             const SReturnOutcome r = SaveSalesReturn(c, d);
             return Outcome(r.saved, r);
         }},
        {"collection", "SK1", "select count(*) from sCollection where CollectId='SK1'", true,
         [](Connection& c) {
             CollectionEntry e;
             e.collectID = QStringLiteral("SK1");
             e.date = gDate;
             e.custID = QStringLiteral("C01");
             e.payMethodID = QStringLiteral("01");
             e.amount = 30;
             e.orderID = QStringLiteral("SO1");
             e.receiveType = QStringLiteral("销售收款");
             const CollectionRefusal r = SaveCollection(c, e);
             return Outcome(r.Saved(), r);
         }},
        {"count post", "PD1", "select count(*) from Icheck where StockCheckID='PD1' and ISPost<>0", true,
         [](Connection& c) {
             PostInput in;
             in.number = QStringLiteral("PD1");
             in.date = gDate;
             in.warehouseId = QStringLiteral("W1");
             in.approverId = QStringLiteral("001");
             PostRow row;
             row.itemId = QStringLiteral("A001");
             row.itemName = QStringLiteral("电视机");
             row.unit = QStringLiteral("台");
             row.bookQty = 10;
             row.diffQty = -1;
             row.postText = QStringLiteral("1");
             in.rows = {row};
             const PostResult r = PostSurplusShortage(c, in);
             return Outcome(r.ok, r);
         }},
        {"advance", "", "select count(*) from aEmpExpense where EmpID='001'", false,
         [](Connection& c) {
             gRefusal = LoanSave(
                 c, {QStringLiteral("001"), QStringLiteral("01"), gDate, QStringLiteral("出差"), 300, 1000, true});
             return gRefusal.isEmpty();
         }},
    };
    return kinds;
}

// The vouchers of a document; an advance's carry no document number.
int VoucherRows(PostingBook& b, const Kind& k) {
    if (*k.voucherDoc == 0) return b.Count(QStringLiteral("aVoucher"), QStringLiteral("DataSource='内部借支'"));
    return b.Count(QStringLiteral("aVoucher"), QStringLiteral("DataSourceID='%1'").arg(QLatin1String(k.voucherDoc)));
}

void KindRows() {
    QTest::addColumn<int>("kind");
    for (int i = 0; i < int(Kinds().size()); ++i) QTest::newRow(Kinds()[i].name) << i;
}

int CountCommit(void* commits) {
    ++*static_cast<int*>(commits);
    return 0; // go on with the commit
}

} // namespace

class TestDocumentVouchers : public QObject {
    Q_OBJECT

private slots:
    void init() {
        rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        gDate = kDocDate;
    }

    // The document and its vouchers reach the book in one commit: nothing
    // can stop between them and leave the one without the other.
    void documentAndVoucherCommitTogether_data() { KindRows(); }
    void documentAndVoucherCommitTogether() {
        QFETCH(int, kind);
        const Kind& k = Kinds()[kind];
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Prepare(book);
        UiScript ui; // any message fails the test
        int commits = 0;
        sqlite3_commit_hook(book.Conn().Handle(), &CountCommit, &commits);
        const bool saved = k.save(book.Conn());
        sqlite3_commit_hook(book.Conn().Handle(), nullptr, nullptr);
        QVERIFY(saved);
        QCOMPARE(commits, 1);
        QCOMPARE(book.Scalar(QString::fromUtf8(k.document)).toInt(), 1);
        QVERIFY(VoucherRows(book, k) > 0);
        QVERIFY(ui.Verify());
    }

    // A document and its voucher are one unit: a voucher that cannot be made
    // refuses the whole save with the voucher maker's own message, and the
    // book is left as it was: no row of the document, its stock, its
    // partner's card or its numbering. A failure keeps its work-log row.
    void aDocumentIsWholeOrRefused_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("refusal");
        const QString period = QStringLiteral("当前月份与当前会计期间不符，不能生成会计凭证。");
        const QString closed =
            QStringLiteral("当前会计期间已经结账，不能生成会计凭证！请重新打开账套，进入新的会计期间后再保存。");
        for (int i = 0; i < int(Kinds().size()); ++i) {
            const Kind& k = Kinds()[i];
            const auto row = [&](const char* cause, const QString& date, const QString& refusal) {
                QTest::addRow("%s, %s", k.name, cause) << i << QString::fromLatin1(cause) << date << refusal;
            };
            row("voucher fails", kDocDate, QStringLiteral("  错误描述: 磁盘已满"));
            if (!k.dated) continue;
            row("closed period", QStringLiteral("2024年02月20日"), period);
            row("another year", QStringLiteral("2023年12月10日"),
                QStringLiteral("当前年度与当前会计年度不符,不能生成会计凭证。"));
            row("far future", QStringLiteral("2999-12-31"),
                QStringLiteral("当前年度与当前会计年度不符,不能生成会计凭证。"));
            // Another copy of the program closed March after this one logged
            // in: the clerk is told so and what to do, whether the document
            // bears a March date or one of the period now open.
            row("period closed meanwhile", kDocDate, closed);
            row("period closed meanwhile, dated in the next", QStringLiteral("2024年04月05日"), closed);
        }
    }
    void aDocumentIsWholeOrRefused() {
        QFETCH(int, kind);
        QFETCH(QString, cause);
        QFETCH(QString, date);
        QFETCH(QString, refusal);
        const Kind& k = Kinds()[kind];
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Prepare(book);
        // A count sheet is posted on its own date: the sheet bears the date tried.
        book.Exec(QStringLiteral("update Icheck set \"Date\"=? where StockCheckID='PD1'"), {date});
        const bool fails = cause == QStringLiteral("voucher fails");
        if (fails)
            book.Exec(QStringLiteral("create trigger fail_voucher before insert on aVoucher "
                                     "begin select raise(abort, '磁盘已满'); end"));
        if (cause.startsWith(QStringLiteral("period closed meanwhile"))) {
            Connection other;
            other.Open(book.Path());
            other.Execute(QStringLiteral("update aPeriod set Flag=1,isCurrentPeriod=0 where Period=3"));
            other.Execute(QStringLiteral("update aPeriod set isCurrentPeriod=1 where Period=4"));
        }
        BookSnapshot before(book.Conn());
        UiScript ui;
        // An order's card change shows the voucher's message as it refuses.
        if (fails && QByteArray(k.name).startsWith("sales order")) ui.ExpectMessage(refusal);
        gDate = date;
        gRefusal.clear();
        QVERIFY(!k.save(book.Conn()));
        QVERIFY(ui.Verify());
        if (!(fails && QByteArray(k.name).startsWith("sales order")))
            QVERIFY2(gRefusal.contains(refusal), qPrintable(gRefusal));
        QCOMPARE(book.Conn().TransDepth(), 0);
        const QStringList changes = before.Changes();
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        if (fails)
            QVERIFY(book.Count(QStringLiteral("cWorkingLog"), QStringLiteral("worksort like '自动转账凭证%'")) > 0);
    }

    // A document's stored total is the sum of the lines it stores, whatever
    // total the window handed over or worked out along another road.
    void aDocumentStoresTheSumOfItsLines_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("totals"); // a query of the stored total and the sum of the stored lines
        QTest::newRow("sales order") << "sales order"
                                     << "select TotalAmount,(select sum(amount) from sOrderDetail where "
                                        "SaleOrderID='XS9') from sOrder where SaleOrderID='XS9'";
        QTest::newRow("cash sale") << "cash sale"
                                   << "select TotalAmount,(select sum(amount) from sOrderDetail where "
                                      "SaleOrderID='XS9') from sOrder where SaleOrderID='XS9'";
        QTest::newRow("cash sale receipt") << "cash sale"
                                           << "select Amount,(select sum(amount) from sOrderDetail where "
                                              "SaleOrderID='XS9') from sCollection where PaymentNo='XS9'";
        QTest::newRow("purchase order") << "purchase order"
                                        << "select Total,(select sum(SumTaxUnTax) from pOrderDetail where "
                                           "POrderID='PO9') from pOrder where POrderID='PO9'";
        // 0.7 of 2 units worth 0.30: 0.105, which the single-precision
        // quantity of the line takes as 0.10.
        QTest::newRow("shipment") << "shipment"
                                  << "select sumAmount,(select sum(sumAmount) from sOrderDetail where "
                                     "SaleOrderID='SO9') from sOrder where SaleOrderID='SO9'";
    }
    void aDocumentStoresTheSumOfItsLines() {
        QFETCH(QString, kind);
        QFETCH(QString, totals);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Prepare(book);
        UiScript ui;
        Connection& c = book.Conn();
        if (kind == QStringLiteral("sales order")) {
            SalesOrderDoc d;
            d.orderNo = QStringLiteral("XS9");
            d.custId = QStringLiteral("C01");
            d.orderDate = QStringLiteral("2024年03月12日");
            d.total = 684;
            d.lines = {{1, QStringLiteral("A001"), QStringLiteral("台"), 2, 17, 34}};
            QCOMPARE(SaveSalesOrder(c, d, true), SalesOrderSaveResult::Saved);
        } else if (kind == QStringLiteral("cash sale")) {
            CashSaleDoc d = CashSaleOf(QStringLiteral("XS9"), 2, 17, 34);
            d.total = 684;
            QVERIFY(SaveCashSale(c, d, 2).saved);
        } else if (kind == QStringLiteral("purchase order")) {
            PurchaseOrderDoc d;
            d.number = QStringLiteral("PO9");
            d.date = QStringLiteral("2024年03月12日");
            d.supplierId = QStringLiteral("S01");
            d.invType = QStringLiteral("普通发票");
            d.total = 684;
            d.lines = {{QStringLiteral("A001"), QStringLiteral("台"), QString(), 2, 17, 0, 34}};
            QCOMPARE(SavePurchaseOrder(c, d, QString()), QString());
        } else {
            book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,CustId,OrderDate,TotalAmount,InvoiceType,"
                                     "OrderType,Runed,\"stop\",finished,sumAmount) "
                                     "values('SO9','C01','2024年03月05日',0.3,'普通发票','订单',1,0,0,0)"));
            book.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,unit,Qty,Price,amount,"
                                     "QtyShiped,sumAmount,cost) values('SO9',1,'A001','台',2,0.15,0.3,0,0,0)"));
            const Delivery d = DeliveryOf(QStringLiteral("FH9"), QStringLiteral("SO9"), 2, 0, 0.7, 0.15, 0, 0.3);
            QVERIFY(SaveDelivery(c, d, QStringLiteral("System")).saved);
        }
        QVERIFY(ui.Verify());
        Recordset rs = c.OpenRecordset(totals);
        QVERIFY(!rs.IsEOF());
        QCOMPARE(rs.Value(0).toDouble(), rs.Value(1).toDouble());
    }
};

QTEST_MAIN(TestDocumentVouchers)
#include "test_document_vouchers.moc"
