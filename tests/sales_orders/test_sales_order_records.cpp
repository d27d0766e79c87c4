// The record work of sales orders on a posting book: saving with the number
// checks, stopping and resuming, deleting, auditing, and the browse list's
// filters.
#include "sales_order_fixture.h"
#include "support/book_integrity.h"
#include "support/ui_script.h"

#include "platform/runtime/runtime.h"

#include <QTest>

namespace {

QString Plain(const QVariant& v) {
    const int t = v.typeId();
    if (t == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong) return rt::NumberText(v.toDouble());
    return v.toString();
}

// The first row of the query, each column as a plain number or text, joined by "|".
QString Values(TestBook& book, const QString& sql) {
    Recordset rs = book.Conn().OpenRecordset(sql);
    QStringList out;
    if (!rs.IsEOF())
        for (int c = 0; c < rs.FieldCount(); ++c) out << Plain(rs.Fields(c).Value());
    return out.join(u'|');
}

// Every row of the query, its columns joined by ":", the rows by " ".
QString Rows(TestBook& book, const QString& sql) {
    Recordset rs = book.Conn().OpenRecordset(sql);
    QStringList out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList row;
        for (int c = 0; c < rs.FieldCount(); ++c) row << Plain(rs.Fields(c).Value());
        out << row.join(u':');
    }
    return out.join(u' ');
}

QString Customer(TestBook& book) {
    return Values(book, QStringLiteral("select AccuSales,CurrentBal,LastOrder from sCustomers where CustID='C01'"));
}

} // namespace

class TestSalesOrderRecords : public QObject {
    Q_OBJECT

private slots:
    void saveChecksTheNumberInsideItsTransaction() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,TotalAmount) "
                                 "values('XS0009','现款销售','C01',80)"));
        SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A001", 2, 100}, {"A002", 4, 5}});
        QCOMPARE(SaveSalesOrder(book.Conn(), order, true), SalesOrderSaveResult::Saved);
        // The counter moves past the number just used.
        QCOMPARE(book.Scalar(QStringLiteral("select SysValue from gAutoOddNumber where SysID='ACSOrderNo'")).toString(),
                 QStringLiteral("0002"));
        book.Exec(QStringLiteral("update sOrderDetail set QtyShiped=1 where SaleOrderID='XS0001'"));

        // A new order never takes a used number: nothing is written, the stored
        // order keeps its lines and what was shipped of them.
        SalesOrderDoc other = MakeOrder(QStringLiteral("XS0001"), {{"B001", 1, 20}});
        QCOMPARE(SaveSalesOrder(book.Conn(), other, true), SalesOrderSaveResult::UsedByOrder);
        other.orderNo = QStringLiteral("xs0009");
        QCOMPARE(SaveSalesOrder(book.Conn(), other, true), SalesOrderSaveResult::UsedByCashSale);
        QCOMPARE(SaveSalesOrder(book.Conn(), other, false), SalesOrderSaveResult::UsedByCashSale);
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 2);
        QCOMPARE(book.Scalar(QStringLiteral("select sum(QtyShiped) from sOrderDetail where SaleOrderID='XS0001'"))
                     .toDouble(),
                 2.0);

        // The loaded order is updated after a change: its lines are written again.
        order.lines.removeFirst();
        order.total = 20;
        order.contract = QStringLiteral("  条款'一'  ");
        QCOMPARE(SaveSalesOrder(book.Conn(), order, false), SalesOrderSaveResult::Saved);
        QCOMPARE(Rows(book, QStringLiteral("select RowID,ItemId from sOrderDetail where SaleOrderID='XS0001'")),
                 QStringLiteral("2:A002"));
        QCOMPARE(Values(book, QStringLiteral("select TotalAmount,ContractList,OrderType from sOrder "
                                             "where SaleOrderID='XS0001'")),
                 QStringLiteral("20|条款'一'|订单"));
    }

    void saveWritesReorderQuantityByItemCodeWhateverItsState() {
        PostingBook book;
        PrepareSalesBook(book);
        book.Exec(QStringLiteral("update iItem set Active=0 where ItemID='B001'"));
        book.Exec(QStringLiteral("delete from iItem where ItemID='C001'"));
        SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"),
                                        {{"A001", 12, 100}, {"A002", 100, 5}, {"B001", 60, 20}, {"C001", 2, 30}});
        order.contract.clear();
        SaveSalesOrder(book.Conn(), order, true);
        QCOMPARE(Rows(book, QStringLiteral("select ItemId,ReorderQty from sOrderDetail where SaleOrderID='XS0001' "
                                           "order by RowID")),
                 QStringLiteral("A001:2 A002:0 B001:10 C001:2"));
        QCOMPARE(book.Scalar(QStringLiteral("select ContractList from sOrder")).toString(), QStringLiteral("."));
    }

    void auditMovesBalancesAndBooksThePrepayment_data() {
        QTest::addColumn<double>("prepay");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("receipts");
        QTest::newRow("none") << 0.0 << "1000|1000|1000"
                              << "1|0|0|0" << 0;
        QTest::newRow("part") << 200.0 << "1000|800|1000"
                              << "1|200|200|0" << 1;
        QTest::newRow("whole") << 1000.0 << "1000|0|1000"
                               << "1|1000|1000|1" << 1;
        // A prepayment above the total pays the order too.
        QTest::newRow("above") << 1200.0 << "1000|-200|1000"
                               << "1|1200|1200|1" << 1;
    }
    void auditMovesBalancesAndBooksThePrepayment() {
        QFETCH(double, prepay);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 200, 5}}, prepay);
        SaveSalesOrder(book.Conn(), order, true);
        QString collect;
        QCOMPARE(AuditSalesOrder(book.Conn(), AuditDocOf(order), &collect), SalesOrderAuditResult::Audited);
        QTEST(Customer(book), "customer");
        QTEST(Values(book, QStringLiteral("select Runed,SumPayment,LastReceive,\"Check\" from sOrder "
                                          "where SaleOrderID='XS0001'")),
              "order");
        QTEST(book.Count(QStringLiteral("sCollection")), "receipts");
        if (prepay > 0) {
            QCOMPARE(collect, QStringLiteral("SK0007"));
            QCOMPARE(Values(book, QStringLiteral("select \"Date\",CustID,PayMentMode,Amount,PaymentNo,Verify,Erst,"
                                                 "LastUser from sCollection")),
                     QStringLiteral("2024年03月10日|C01|01|%1|XS0001|1|0|System").arg(prepay));
            QCOMPARE(
                book.Scalar(QStringLiteral("select SysValue from gAutoOddNumber where SysID='ADReceiveNo'")).toString(),
                QStringLiteral("0008"));
        }
    }

    void auditRaisesReorderQuantityLineByLine() {
        PostingBook book;
        PrepareSalesBook(book);
        book.Exec(QStringLiteral("update iItem set CurrentQty=-2 where ItemID='B001'"));
        const SalesOrderDoc order =
            MakeOrder(QStringLiteral("XS0001"), {{"C001", 5, 30}, {"C001", 5, 30}, {"A001", 10, 100}, {"B001", 5, 20}});
        SaveSalesOrder(book.Conn(), order, true);
        AuditSalesOrder(book.Conn(), AuditDocOf(order));
        QCOMPARE(Rows(book, QStringLiteral("select ItemID,ReorderQty from iItem where ItemID in ('A001','B001','C001') "
                                           "order by ItemID")),
                 QStringLiteral("A001:0 B001:7 C001:4"));
    }

    void auditWithoutReceiptRuleWritesNothing() {
        PostingBook book;
        PrepareSalesBook(book);
        book.Exec(QStringLiteral("delete from gAutoOddNumber where SysID='ADReceiveNo'"));
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 200, 5}}, 200);
        SaveSalesOrder(book.Conn(), order, true);
        QCOMPARE(AuditSalesOrder(book.Conn(), AuditDocOf(order)), SalesOrderAuditResult::NoReceiptRule);
        QCOMPARE(book.Scalar(QStringLiteral("select Runed from sOrder")).toInt(), 0);
        QCOMPARE(Customer(book), QStringLiteral("0|0|0"));
        QCOMPARE(book.Conn().TransDepth(), 0);
    }

    void stopAndResumeMoveTheOpenValue() {
        PostingBook book;
        PrepareSalesBook(book);
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 10, 5}});
        SaveSalesOrder(book.Conn(), order, true);
        AuditSalesOrder(book.Conn(), AuditDocOf(order));
        book.Exec(QStringLiteral("update sOrderDetail set QtyShiped=4"));
        QCOMPARE(StopSalesOrder(book.Conn(), QStringLiteral("XS0001"), QStringLiteral("C01"), true), 30.0);
        QCOMPARE(Customer(book), QStringLiteral("20|20|50"));
        QCOMPARE(book.Scalar(QStringLiteral("select \"stop\" from sOrder")).toInt(), 1);
        QCOMPARE(StopSalesOrder(book.Conn(), QStringLiteral("XS0001"), QStringLiteral("C01"), false), 30.0);
        QCOMPARE(Customer(book), QStringLiteral("50|50|50"));
        // Fully shipped: the flag moves, the balances do not.
        book.Exec(QStringLiteral("update sOrderDetail set QtyShiped=10"));
        QCOMPARE(StopSalesOrder(book.Conn(), QStringLiteral("XS0001"), QStringLiteral("C01"), true), 0.0);
        QCOMPARE(Customer(book), QStringLiteral("50|50|50"));
        QCOMPARE(book.Scalar(QStringLiteral("select \"stop\" from sOrder")).toInt(), 1);
    }

    void deleteTakesOnlyAnOrderNotAudited() {
        PostingBook book;
        PrepareSalesBook(book);
        const SalesOrderDoc a = MakeOrder(QStringLiteral("XS0001"), {{"A002", 10, 5}, {"B001", 1, 20}});
        const SalesOrderDoc b = MakeOrder(QStringLiteral("XS0002"), {{"A002", 10, 5}});
        SaveSalesOrder(book.Conn(), a, true);
        SaveSalesOrder(book.Conn(), b, true);
        AuditSalesOrder(book.Conn(), AuditDocOf(b));
        QVERIFY(DeleteSalesOrder(book.Conn(), QStringLiteral("XS0001")));
        QVERIFY(!DeleteSalesOrder(book.Conn(), QStringLiteral("XS0002")));
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 1);
        QCOMPARE(book.Count(QStringLiteral("sOrderDetail")), 1);
    }

    void postingListsFollowTheLines() {
        SalesOrderAuditDoc doc;
        doc.itemIds = {QStringLiteral(" A01 "), QStringLiteral("B02")};
        doc.qtys = {10, 2.5};
        doc.amounts = {100, 25};
        QString i, q, a;
        OrderPostingLists(doc, &i, &q, &a);
        QCOMPARE(i + q + a, QStringLiteral("A01|B02|10|2.5|100|25|"));
    }

    void browseListFiltersByStateAndDate_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("allDates");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("all this month") << 0 << false << "2024年03月01日"
                                        << "2024年03月15日"
                                        << "N1 S1 R1 F1 K1 T1";
        QTest::newRow("all dates") << 0 << true << ""
                                   << ""
                                   << "OLD N1 S1 R1 F1 K1 T1";
        QTest::newRow("no start") << 0 << false << ""
                                  << "2024年03月05日"
                                  << "OLD N1 S1";
        QTest::newRow("stopped") << 1 << true << ""
                                 << ""
                                 << "S1";
        QTest::newRow("not shipped") << 2 << true << ""
                                     << ""
                                     << "OLD R1";
        QTest::newRow("delivered") << 3 << true << ""
                                   << ""
                                   << "F1";
        QTest::newRow("cash sales") << 4 << true << ""
                                    << ""
                                    << "K1";
    }
    void browseListFiltersByStateAndDate() {
        QFETCH(int, state);
        QFETCH(bool, allDates);
        QFETCH(QString, from);
        QFETCH(QString, to);
        PostingBook book;
        // number, type, date, audited, stopped, finished
        book.Exec(QStringLiteral(
            "insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,TotalAmount,SumPayment,Runed,\"stop\",finished) "
            "values('OLD','订单','C01','2024年02月20日',10,0,1,0,0),"
            "('N1','订单','C01','2024年03月02日',100,0,0,1,0),"
            "('S1','订单','C01','2024年03月05日',200,50,1,1,0),"
            "('R1','订单','C01','2024年03月06日',300,0,1,0,0),"
            "('F1','订单','C01','2024年03月07日',400,100,1,0,1),"
            "('K1','现款销售','C01','2024年03月08日',500,500,1,0,1),"
            "('T1','订单','C02','2024年03月15日',600,0,0,0,0),"
            "('GONE','订单','C99','2024年03月09日',700,0,0,0,0)"));
        const SalesListQuery q = SalesListSql(state, allDates, from, to);
        Recordset rs = book.Conn().OpenRecordset(q.sql, q.params);
        QStringList numbers;
        for (; !rs.IsEOF(); rs.MoveNext()) numbers << rs.Fields(0).Value().toString();
        QTEST(numbers.join(u' '), "numbers");
    }
};

QTEST_MAIN(TestSalesOrderRecords)
#include "test_sales_order_records.moc"
