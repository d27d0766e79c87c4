// The record work of sales orders on a posting book: saving with the number
// checks, stopping and resuming, deleting, auditing, and the browse list's
// filters.
#include "sales_order_fixture.h"
#include "support/book_integrity.h"
#include "support/book_snapshot.h"
#include "support/ui_script.h"

#include "common/amount_range.h"
#include "platform/db/db_error.h"
#include "platform/runtime/runtime.h"

#include <QDateTime>
#include <QTest>

namespace {

// Brings a database value to one text form, so that a test need not care whether a column comes
// back as a whole number, a real or a boolean: true reads "1", and 20 and 20.0 both go through the
// same number formatting.
QString Plain(const QVariant& v) {
    const int t = v.typeId();
    if (t == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong) return rt::NumberText(v.toDouble());
    return v.toString();
}

// The first row of the query, each column as a plain number or text, joined by "|".
QString Values(TestBook& book, const QString& sql) {
    // A query without rows gives an empty string, so a missing record shows up as a failed
    // comparison with the expected columns rather than as an error.
    Recordset rs = book.Conn().OpenRecordset(sql);
    QStringList out;
    if (!rs.IsEOF())
        for (int c = 0; c < rs.FieldCount(); ++c) out << Plain(rs.Fields(c).Value());
    return out.join(u'|');
}

// Every row of the query, its columns joined by ":", the rows by " ".
QString Rows(TestBook& book, const QString& sql) {
    // Rows come in the order the query returns them; a test that expects several rows therefore
    // needs an "order by" of its own for a stable text.
    Recordset rs = book.Conn().OpenRecordset(sql);
    QStringList out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList row;
        for (int c = 0; c < rs.FieldCount(); ++c) row << Plain(rs.Fields(c).Value());
        out << row.join(u':');
    }
    return out.join(u' ');
}

// The card of customer C01, whom MakeOrder puts on its orders, as "sales|balance|last order".
// After an order of 50 with 30 of it stopped it reads "20|20|50".
QString Customer(TestBook& book) {
    return Values(book, QStringLiteral("select AccuSales,CurrentBal,LastOrder from sCustomers where CustID='C01'"));
}

} // namespace

// Each slot builds its own PostingBook, so the tests share no records and can run in any order.
// Most prepare the book, save an order through SaveSalesOrder, act on it, then read the tables
// back with SQL rather than trusting the returned result alone. A slot ending in _data supplies
// the rows for the slot of the same name, which runs once per row.
class TestSalesOrderRecords : public QObject {
    Q_OBJECT

private slots:
    // Follows one number through a new save, refused reuse and an update. The third argument of
    // SaveSalesOrder tells a new order (true) from a change to a loaded one (false), and the
    // number checks differ between the two.
    void saveChecksTheNumberInsideItsTransaction() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        // Written straight into the table, with the order type of a cash sale; that type is what
        // makes a later clash report UsedByCashSale and not UsedByOrder.
        book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,TotalAmount) "
                                 "values('XS0009','现款销售','C01',80)"));
        SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A001", 2, 100}, {"A002", 4, 5}});
        QCOMPARE(SaveSalesOrder(book.Conn(), order, true), SalesOrderSaveResult::Saved);
        // The counter moves past the number just used.
        QCOMPARE(book.Scalar(QStringLiteral("select SysValue from gAutoOddNumber where SysID='ACSOrderNo'")).toString(),
                 QStringLiteral("0002"));
        // Marks both lines as shipped by 1, a trace that rewritten lines would lose. The sum of 2
        // checked below shows that the refused saves left the lines alone.
        book.Exec(QStringLiteral("update sOrderDetail set QtyShiped=1 where SaleOrderID='XS0001'"));

        // A new order never takes a used number: nothing is written, the stored
        // order keeps its lines and what was shipped of them.
        SalesOrderDoc other = MakeOrder(QStringLiteral("XS0001"), {{"B001", 1, 20}});
        QCOMPARE(SaveSalesOrder(book.Conn(), other, true), SalesOrderSaveResult::UsedByOrder);
        // Lower case on purpose: the number still clashes with the stored XS0009, so the check has
        // to ignore case.
        other.orderNo = QStringLiteral("xs0009");
        QCOMPARE(SaveSalesOrder(book.Conn(), other, true), SalesOrderSaveResult::UsedByCashSale);
        // A change is refused as well when the number belongs to a cash sale, so passing false
        // does not get round that check.
        QCOMPARE(SaveSalesOrder(book.Conn(), other, false), SalesOrderSaveResult::UsedByCashSale);
        // The cash sale and XS0001; neither of the refused saves added a record.
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 2);
        QCOMPARE(book.Scalar(QStringLiteral("select sum(QtyShiped) from sOrderDetail where SaleOrderID='XS0001'"))
                     .toDouble(),
                 2.0);

        // The loaded order is updated after a change: its lines are written again.
        order.lines.removeFirst();
        // What remains is A002 with 4 x 5 = 20.
        order.total = 20;
        // Spaces at both ends are expected to be trimmed, while the quotes inside the text must
        // reach the table unchanged.
        order.contract = QStringLiteral("  条款'一'  ");
        QCOMPARE(SaveSalesOrder(book.Conn(), order, false), SalesOrderSaveResult::Saved);
        // The remaining line keeps its row number 2; saving does not number the lines again from
        // 1.
        QCOMPARE(Rows(book, QStringLiteral("select RowID,ItemId from sOrderDetail where SaleOrderID='XS0001'")),
                 QStringLiteral("2:A002"));
        QCOMPARE(Values(book, QStringLiteral("select TotalAmount,ContractList,OrderType from sOrder "
                                             "where SaleOrderID='XS0001'")),
                 QStringLiteral("20|条款'一'|订单"));
    }

    // The reorder quantity of a line is what the order asks for beyond the stock, with zero as its
    // floor. Stock is looked up by item code, and an inactive item still counts.
    void saveWritesReorderQuantityByItemCodeWhateverItsState() {
        PostingBook book;
        PrepareSalesBook(book);
        // B001 stays in the book but inactive, while C001 is removed altogether; the save has to
        // treat the two cases differently.
        book.Exec(QStringLiteral("update iItem set Active=0 where ItemID='B001'"));
        book.Exec(QStringLiteral("delete from iItem where ItemID='C001'"));
        SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"),
                                        {{"A001", 12, 100}, {"A002", 100, 5}, {"B001", 60, 20}, {"C001", 2, 30}});
        // An order without contract text is stored with "." in ContractList, as the last check of
        // this test shows.
        order.contract.clear();
        // An item gone from the book refuses the order; one made inactive keeps its line.
        QString refusal;
        QCOMPARE(SaveSalesOrder(book.Conn(), order, true, &refusal), SalesOrderSaveResult::MissingMaster);
        QCOMPARE(refusal, QStringLiteral("货品“C001”不存在,不能保存!"));
        // The first three lines were acceptable, yet one missing item keeps the whole order out of
        // the table.
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 0);
        // Drops the line of C001, after which the same document can be saved.
        order.lines.removeLast();
        QCOMPARE(SaveSalesOrder(book.Conn(), order, true), SalesOrderSaveResult::Saved);
        // A001: 12 ordered, 10 in stock, 2 short. A002: 100 against 100, nothing short. B001: 60
        // against 50, 10 short although the item is inactive.
        QCOMPARE(Rows(book, QStringLiteral("select ItemId,ReorderQty from sOrderDetail where SaleOrderID='XS0001' "
                                           "order by RowID")),
                 QStringLiteral("A001:2 A002:0 B001:10"));
        QCOMPARE(book.Scalar(QStringLiteral("select ContractList from sOrder")).toString(), QStringLiteral("."));
    }

    // The order is 200 x 5 = 1000 in each row. "customer" is the text Customer returns; "order"
    // holds the audited flag, the amount paid, the last receipt amount and the paid flag, in that
    // order.
    void auditMovesBalancesAndBooksThePrepayment_data() {
        QTest::addColumn<double>("prepay");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("receipts");
        // Without a prepayment the whole 1000 stays on the balance and no receipt is made.
        QTest::newRow("none") << 0.0 << "1000|1000|1000"
                              << "1|0|0|0" << 0;
        // A prepayment of 200 leaves 1000 - 200 = 800 owing; sales and last order still take the
        // full 1000, and the paid flag stays 0.
        QTest::newRow("part") << 200.0 << "1000|800|1000"
                              << "1|200|200|0" << 1;
        // The balance falls to zero, and with the total covered the paid flag becomes 1.
        QTest::newRow("whole") << 1000.0 << "1000|0|1000"
                               << "1|1000|1000|1" << 1;
        // A prepayment above the total pays the order too.
        QTest::newRow("above") << 1200.0 << "1000|-200|1000"
                               << "1|1200|1200|1" << 1;
    }
    // Audits one order per prepayment and reads back the three places it touches: the customer's
    // card, the order itself and the receipt table with its counter.
    void auditMovesBalancesAndBooksThePrepayment() {
        QFETCH(double, prepay);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 200, 5}}, prepay);
        SaveSalesOrder(book.Conn(), order, true);
        QString collect;
        // The fourth argument hands back the number of the receipt made for the prepayment.
        QCOMPARE(AuditSalesOrder(book.Conn(), order.orderNo, nullptr, &collect), SalesOrderAuditResult::Audited);
        // QTEST compares with the column of that name in the current data row, so these columns
        // need no QFETCH.
        QTEST(Customer(book), "customer");
        QTEST(Values(book, QStringLiteral("select Runed,SumPayment,LastReceive,\"Check\" from sOrder "
                                          "where SaleOrderID='XS0001'")),
              "order");
        QTEST(book.Count(QStringLiteral("sCollection")), "receipts");
        if (prepay > 0) {
            // The counter rule's prefix SK followed by its value 0007, as PrepareSalesBook sets
            // them.
            QCOMPARE(collect, QStringLiteral("SK0007"));
            // The receipt takes its date, customer and payment type from the order, not from today
            // (March 15th), and carries the order number in PaymentNo. It is already verified when
            // the audit writes it.
            QCOMPARE(Values(book, QStringLiteral("select \"Date\",CustID,PayMentMode,Amount,PaymentNo,Verify,Erst,"
                                                 "LastUser from sCollection")),
                     QStringLiteral("2024年03月10日|C01|01|%1|XS0001|1|0|System").arg(prepay));
            // The counter has moved on by its increment of 1, ready for the next receipt.
            QCOMPARE(
                book.Scalar(QStringLiteral("select SysValue from gAutoOddNumber where SysID='ADReceiveNo'")).toString(),
                QStringLiteral("0008"));
        }
    }

    // A receipt typed by hand under the counter's next number is not numbered
    // over: the prepayment takes the number after it.
    void prepaymentPassesANumberTakenByHand() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        // The amount is 0 and the receipt is not verified, so it occupies the number SK0007
        // without bringing money of its own into the balances.
        book.Exec(QStringLiteral("insert into sCollection(CollectId,\"Date\",CustID,PayMentMode,Amount,Verify) "
                                 "values ('SK0007','2024年03月09日','C01','01',0,0)"));
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 200, 5}}, 100);
        SaveSalesOrder(book.Conn(), order, true);
        QString collect;
        QCOMPARE(AuditSalesOrder(book.Conn(), order.orderNo, nullptr, &collect), SalesOrderAuditResult::Audited);
        // SK0007 is taken, so the audit steps on to the next free number instead of failing or
        // replacing the record.
        QCOMPARE(collect, QStringLiteral("SK0008"));
        // The receipt entered by hand is still there, once.
        QCOMPARE(book.Scalar(QStringLiteral("select count(*) from sCollection where CollectId='SK0007'")).toInt(), 1);
        QCOMPARE(book.Scalar(QStringLiteral("select PaymentNo from sCollection where CollectId='SK0008'")).toString(),
                 QStringLiteral("XS0001"));
        // The counter ends one past the number really used: 0007 was skipped, 0008 was used, 0009
        // comes next.
        QCOMPARE(
            book.Scalar(QStringLiteral("select SysValue from gAutoOddNumber where SysID='ADReceiveNo'")).toString(),
            QStringLiteral("0009"));
    }

    // A prepaid audit closes the orders paid and delivered since, and only those.
    void prepaidAuditClosesSettledOrders() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        // S1 is paid and finished but still open, the one case due for closing. S2 is not
        // finished, S3 is not paid, and S4 was closed before.
        book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,Runed,\"Check\",finished,\"close\") values "
                                 "('S1','订单',1,1,1,0),('S2','订单',1,1,0,0),('S3','订单',1,0,1,0),"
                                 "('S4','订单',1,1,1,1)"));
        // The prepayment of 100 matters here: it is what makes this a prepaid audit. None of the
        // four orders above is passed to the audit, so S1 is closed as a side effect of auditing
        // XS0001.
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 200, 5}}, 100);
        SaveSalesOrder(book.Conn(), order, true);
        QCOMPARE(AuditSalesOrder(book.Conn(), order.orderNo), SalesOrderAuditResult::Audited);
        // The underscore stands for exactly one character, so the pattern picks S1 to S4 and
        // leaves out XS0001.
        QCOMPARE(Rows(book, QStringLiteral("select SaleOrderID,\"close\" from sOrder where SaleOrderID like 'S_' "
                                           "order by SaleOrderID")),
                 QStringLiteral("S1:1 S2:0 S3:0 S4:1"));
    }

    // The audit adds each line's shortage to the item's card. Two lines of one item are both
    // measured against the full stock and are not summed first, which gives a different figure
    // from one combined line.
    void auditRaisesReorderQuantityLineByLine() {
        PostingBook book;
        PrepareSalesBook(book);
        // Negative stock adds to the shortage: 5 ordered against -2 makes 7.
        book.Exec(QStringLiteral("update iItem set CurrentQty=-2 where ItemID='B001'"));
        const SalesOrderDoc order =
            MakeOrder(QStringLiteral("XS0001"), {{"C001", 5, 30}, {"C001", 5, 30}, {"A001", 10, 100}, {"B001", 5, 20}});
        SaveSalesOrder(book.Conn(), order, true);
        AuditSalesOrder(book.Conn(), order.orderNo);
        // C001 has 3 in stock, so each line of 5 is short by 2 and the card gets 4; a combined
        // line of 10 would have given 7. A001 orders exactly its stock of 10 and gets 0.
        QCOMPARE(Rows(book, QStringLiteral("select ItemID,ReorderQty from iItem where ItemID in ('A001','B001','C001') "
                                           "order by ItemID")),
                 QStringLiteral("A001:0 B001:7 C001:4"));
    }

    // A prepayment needs a receipt number. When the counter rule for it is gone, the audit has to
    // give up as a whole and not leave an audited order without its receipt.
    void auditWithoutReceiptRuleWritesNothing() {
        PostingBook book;
        PrepareSalesBook(book);
        book.Exec(QStringLiteral("delete from gAutoOddNumber where SysID='ADReceiveNo'"));
        // The prepayment of 200 is essential: with none, no receipt would be made and the missing
        // rule would not matter.
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 200, 5}}, 200);
        SaveSalesOrder(book.Conn(), order, true);
        QCOMPARE(AuditSalesOrder(book.Conn(), order.orderNo), SalesOrderAuditResult::NoReceiptRule);
        QCOMPARE(book.Scalar(QStringLiteral("select Runed from sOrder")).toInt(), 0);
        QCOMPARE(Customer(book), QStringLiteral("0|0|0"));
        // The refusal must also end its transaction; one left open would take in whatever the
        // connection writes next.
        QCOMPARE(book.Conn().TransDepth(), 0);
    }

    // Stopping takes the value not yet shipped off the customer's card, and resuming puts it back.
    // The order is 10 x 5 = 50.
    void stopAndResumeMoveTheOpenValue() {
        PostingBook book;
        PrepareSalesBook(book);
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 10, 5}});
        SaveSalesOrder(book.Conn(), order, true);
        AuditSalesOrder(book.Conn(), order.orderNo);
        // The book holds just this order, so the update needs no condition. With 4 of 10 shipped,
        // 6 x 5 = 30 is still open.
        book.Exec(QStringLiteral("update sOrderDetail set QtyShiped=4"));
        double open = 0;
        QCOMPARE(StopSalesOrder(book.Conn(), QStringLiteral("XS0001"), true, &open), SalesOrderStopResult::Moved);
        QCOMPARE(open, 30.0);
        // Sales and balance drop from 50 to 20; the last order amount is a record of the order and
        // stays at 50.
        QCOMPARE(Customer(book), QStringLiteral("20|20|50"));
        QCOMPARE(book.Scalar(QStringLiteral("select \"stop\" from sOrder")).toInt(), 1);
        // Stopping it again changes nothing.
        QCOMPARE(StopSalesOrder(book.Conn(), QStringLiteral("XS0001"), true), SalesOrderStopResult::Unchanged);
        // Taking the open 30 off a second time would have left -10 here.
        QCOMPARE(Customer(book), QStringLiteral("20|20|50"));
        QCOMPARE(StopSalesOrder(book.Conn(), QStringLiteral("XS0001"), false, &open), SalesOrderStopResult::Moved);
        // Resuming reports the same positive 30; the direction follows from the flag passed in,
        // not from the sign.
        QCOMPARE(open, 30.0);
        QCOMPARE(Customer(book), QStringLiteral("50|50|50"));
        // Fully shipped: the flag moves, the balances do not.
        book.Exec(QStringLiteral("update sOrderDetail set QtyShiped=10"));
        // With all 10 shipped there is no value to move. This has a result of its own because,
        // unlike Unchanged, the order's stop flag does change.
        QCOMPARE(StopSalesOrder(book.Conn(), QStringLiteral("XS0001"), true), SalesOrderStopResult::NothingOpen);
        QCOMPARE(Customer(book), QStringLiteral("50|50|50"));
        QCOMPARE(book.Scalar(QStringLiteral("select \"stop\" from sOrder")).toInt(), 1);
    }

    // An order of an earlier period audited, stopped or resumed now: its
    // voucher is dated now (today when today lies in the current period, else
    // the voucher window's default date), so card and receivable move
    // together. A voucher still refused refuses the change when the book is
    // integrated and the rule is on; otherwise no voucher is due and the card
    // moves alone.
    void anOrderActedOnInALaterPeriod_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("orderDate");
        QTest::addColumn<QString>("today");
        // Names the change made to the book's posting settings before the action; an empty text
        // leaves them as prepared.
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("voucherDate"); // of the action's voucher; empty: none made
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("customer"); // AccuSales|CurrentBal after the action
        // The two messages a refusal can show: one for a missing voucher type, one for a date
        // outside the current period. Both are matched in full.
        const QString word = QStringLiteral("自动转账凭证类型没有指定,系统无法生成有效的凭证。");
        const QString period = QStringLiteral("当前月份与当前会计期间不符，不能生成会计凭证。");
        QTest::newRow("audit, February order") << "audit"
                                               << "2024年02月10日"
                                               << "2024-03-15"
                                               << ""
                                               << "2024年03月15日"
                                               << ""
                                               << "50|50";
        // An order dated inside the current period keeps its own date on the voucher, March 10th
        // and not today's 15th.
        QTest::newRow("audit, March order") << "audit"
                                            << "2024年03月10日"
                                            << "2024-03-15"
                                            << ""
                                            << "2024年03月10日"
                                            << ""
                                            << "50|50";
        QTest::newRow("audit, last year's order") << "audit"
                                                  << "2023年12月28日"
                                                  << "2024-03-15"
                                                  << ""
                                                  << "2024年03月15日"
                                                  << ""
                                                  << "50|50";
        // Today lies in April, outside the current March period, so the voucher takes March 20th,
        // the date of the latest voucher the test puts into that period.
        QTest::newRow("audit, today past the period") << "audit"
                                                      << "2024年02月10日"
                                                      << "2024-04-02"
                                                      << ""
                                                      << "2024年03月20日"
                                                      << ""
                                                      << "50|50";
        // The order counts as audited beforehand with 50 on the card; none of it has shipped, so
        // stopping brings the card to 0.
        QTest::newRow("stop, February order") << "stop"
                                              << "2024年02月10日"
                                              << "2024-03-15"
                                              << ""
                                              << "2024年03月15日"
                                              << ""
                                              << "0|0";
        // The reverse case: the order starts out stopped with the card at 0, and resuming restores
        // the 50.
        QTest::newRow("resume, February order") << "resume"
                                                << "2024年02月10日"
                                                << "2024-03-15"
                                                << ""
                                                << "2024年03月15日"
                                                << ""
                                                << "50|50";
        // An order dated after the current period is not moved back to today. The audit is refused
        // and the card stays at 0.
        QTest::newRow("audit, April order: refused") << "audit"
                                                     << "2024年04月02日"
                                                     << "2024-03-15"
                                                     << ""
                                                     << "" << period << "0|0";
        QTest::newRow("audit, no voucher word: refused") << "audit"
                                                         << "2024年02月10日"
                                                         << "2024-03-15"
                                                         << "no word"
                                                         << "" << word << "0|0";
        // A refused stop has to leave the card at its starting 50, so voucher and card fail
        // together.
        QTest::newRow("stop, no voucher word: refused") << "stop"
                                                        << "2024年02月10日"
                                                        << "2024-03-15"
                                                        << "no word"
                                                        << "" << word << "50|50";
        // With the rule off nothing is posted, in any period: nothing to say.
        QTest::newRow("audit, April order, rule off") << "audit"
                                                      << "2024年04月02日"
                                                      << "2024-03-15"
                                                      << "rule off"
                                                      << ""
                                                      << ""
                                                      << "50|50";
        // The card still moves to 0 although no voucher is made.
        QTest::newRow("stop, rule off") << "stop"
                                        << "2024年02月10日"
                                        << "2024-03-15"
                                        << "rule off"
                                        << ""
                                        << ""
                                        << "0|0";
        // The same April order that is refused in an integrated book goes through here, since no
        // voucher is due.
        QTest::newRow("audit, April order, not integrated") << "audit"
                                                            << "2024年04月02日"
                                                            << "2024-03-15"
                                                            << "separate"
                                                            << ""
                                                            << ""
                                                            << "50|50";
    }
    // Runs one action per row under the given dates and settings, then checks that result, order
    // flag, customer's card and voucher tell the same story.
    void anOrderActedOnInALaterPeriod() {
        QFETCH(QString, action);
        QFETCH(QString, orderDate);
        QFETCH(QString, today);
        QFETCH(QString, book);
        QFETCH(QString, voucherDate);
        QFETCH(QString, message);
        PostingBook b;
        b.CheckIntegrityAtEnd();
        PrepareSalesBook(b);
        // Another document's voucher of March 20th, the latest of the period.
        b.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,AccID,Debit,"
                              "Credit,IsFalse) values(2024,3,'记','1','1','2024年03月20日','1001',1,0,0),"
                              "(2024,3,'记','1','2','2024年03月20日','5502',0,1,0)"));
        SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 10, 5}});
        // Replaces the March 10th that MakeOrder fills in; the rest of the order, worth 10 x 5 =
        // 50, is the same in all rows.
        order.orderDate = orderDate;
        QCOMPARE(SaveSalesOrder(b.Conn(), order, true), SalesOrderSaveResult::Saved);
        // For stop and resume the audited state is written directly and not reached through
        // AuditSalesOrder, which would make a voucher of its own and blur the voucher checks
        // below.
        if (action != QStringLiteral("audit")) {
            // Audited in its own month, before that month was closed.
            b.Exec(QStringLiteral("update sOrder set Runed=1,\"stop\"=?"), {action == QStringLiteral("resume")});
            // The card has to match that state: 50 while the order is live, 0 when it is already
            // stopped and waits to be resumed.
            b.Exec(QStringLiteral("update sCustomers set AccuSales=?,CurrentBal=? where CustID='C01'"),
                   {action == QStringLiteral("resume") ? 0 : 50, action == QStringLiteral("resume") ? 0 : 50});
        }
        // Settings are changed after the order is saved, so they bear on the action under test and
        // not on the preparation.
        if (book == QStringLiteral("no word")) b.SetRule(QStringLiteral("1001"), true, QString());
        if (book == QStringLiteral("rule off")) b.SwitchRule(QStringLiteral("1001"), false);
        if (book == QStringLiteral("separate")) b.SetIntegrated(false);
        // Today is moved last, for the same reason; the action then sees the row's date.
        rt::SetToday(QDateTime(QDate::fromString(today, Qt::ISODate), QTime(9, 0)));
        // Includes the two lines of the March 20th voucher, so the later check compares with this
        // count and not with zero.
        const int vouchers = b.Count(QStringLiteral("aVoucher"));

        UiScript ui;
        // The expected message is registered before the action that raises it; rows without one
        // register nothing.
        if (!message.isEmpty()) ui.ExpectMessage(message);
        bool changed = false;
        if (action == QStringLiteral("audit")) {
            const SalesOrderAuditResult r = AuditSalesOrder(b.Conn(), order.orderNo);
            changed = r == SalesOrderAuditResult::Audited;
            // The result and the stored flag must agree: the order is marked audited exactly when
            // the audit says so.
            QCOMPARE(b.Scalar(QStringLiteral("select Runed from sOrder")).toBool(), changed);
        } else {
            const bool stop = action == QStringLiteral("stop");
            const SalesOrderStopResult r = StopSalesOrder(b.Conn(), QStringLiteral("XS0001"), stop);
            changed = r == SalesOrderStopResult::Moved;
            // One comparison covers both directions. A stop that went through leaves the flag set,
            // a resume that went through leaves it clear, and a refused action leaves the opposite
            // of what was asked.
            QCOMPARE(b.Scalar(QStringLiteral("select \"stop\" from sOrder")).toBool(), changed == stop);
        }
        QVERIFY(ui.Verify());
        QTEST(Values(b, QStringLiteral("select AccuSales,CurrentBal from sCustomers where CustID='C01'")), "customer");
        // Collapses the voucher's lines to their distinct "date/period" pairs. A single pair
        // ending in "/3" shows that the lines share one date and lie in March, the current period;
        // without a voucher the text is empty.
        QCOMPARE(b.Scalar(QStringLiteral("select group_concat(distinct StampDate||'/'||Period) from aVoucher "
                                         "where DataSourceID='XS0001'"))
                     .toString(),
                 voucherDate.isEmpty() ? QString() : voucherDate + QStringLiteral("/3"));
        // Also catches a voucher written without the order's number, which the query above would
        // miss.
        if (voucherDate.isEmpty()) QCOMPARE(b.Count(QStringLiteral("aVoucher")), vouchers);
        QCOMPARE(b.Conn().TransDepth(), 0);
    }

    // A change saved over an order another window audited or stopped since
    // it loaded it is refused; the order's total is always its lines' sum.
    void saveKeepsAnOrderAuditedMeanwhileAndStoresItsLinesTotal() {
        // Walks one order through the states a save can meet: accepted, without a line that
        // counts, audited, and stopped. The stored amounts must stay at those of the first save.
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 10, 3.4}});
        order.total = 684; // the subtotal label of a line cleared as a duplicate
        QCOMPARE(SaveSalesOrder(book.Conn(), order, true), SalesOrderSaveResult::Saved);
        // 10 x 3.4 = 34 is stored, not the 684 the document claimed; order and lines agree.
        QCOMPARE(Values(book, QStringLiteral("select TotalAmount,(select sum(amount) from sOrderDetail) from sOrder")),
                 QStringLiteral("34|34"));
        // A line with amount 0 does not count, and as it is the one line, the order is refused as
        // having none.
        order.lines[0].amount = 0;
        QCOMPARE(SaveSalesOrder(book.Conn(), order, false), SalesOrderSaveResult::NoLines);
        // Differs from the stored 34, so a save that slipped through would show in the totals
        // below.
        order.lines[0].amount = 30;
        // Sets the flag directly in the table, as if another window had acted, while the document
        // in hand knows nothing of it.
        book.Exec(QStringLiteral("update sOrder set Runed=1"));
        QCOMPARE(SaveSalesOrder(book.Conn(), order, false), SalesOrderSaveResult::Audited);
        // Both flags are now set, and the save names the stop ahead of the audit.
        book.Exec(QStringLiteral("update sOrder set \"stop\"=1"));
        QCOMPARE(SaveSalesOrder(book.Conn(), order, false), SalesOrderSaveResult::Stopped);
        QCOMPARE(Values(book, QStringLiteral("select TotalAmount,(select sum(amount) from sOrderDetail) from sOrder")),
                 QStringLiteral("34|34"));
        // The audit and the stop find the order as it stands.
        QCOMPARE(AuditSalesOrder(book.Conn(), order.orderNo), SalesOrderAuditResult::Stopped);
        // With the stop lifted, the audited flag alone is left to refuse the audit.
        book.Exec(QStringLiteral("update sOrder set \"stop\"=0"));
        QCOMPARE(AuditSalesOrder(book.Conn(), order.orderNo), SalesOrderAuditResult::AlreadyAudited);
        // Audited was set by SQL and both audits were refused, so the card has never moved.
        QCOMPARE(Customer(book), QStringLiteral("0|0|0"));
    }

    // The audit posts the order as the book holds it when it runs. Another
    // copy deleted the order, or a card it names, or the book holds an order
    // beyond the range (stored before the ceiling): the audit is refused with
    // why, and nothing of it reaches the book.
    void anAuditRefusesWhatTheBookNoLongerHolds_data() {
        // "meanwhile" is the SQL the other copy runs and "result" the expected audit result as a
        // number. A result of -1 marks the row where a DbError is expected instead of a returned
        // value.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("refusal");
        // Empty: the other copy deletes the order through its own procedure.
        QTest::newRow("order deleted") << QString() << int(SalesOrderAuditResult::Gone) << QString();
        QTest::newRow("customer deleted")
            << "delete from sCustomers where CustID='C01'" << int(SalesOrderAuditResult::MissingMaster)
            << QStringLiteral("客户“C01”不存在,不能保存!");
        QTest::newRow("item deleted") << "delete from iItem where ItemID='B001'"
                                      << int(SalesOrderAuditResult::MissingMaster)
                                      << QStringLiteral("货品“B001”不存在,不能保存!");
        // Written by SQL because the save itself would refuse such a prepayment, as the next test
        // shows.
        QTest::newRow("prepayment beyond the range")
            << "update sOrder set Prepay=123456789012345" << -1 << msg::AmountOutOfRange();
    }
    // Saves an order, lets a second connection change the book, then audits over the first one and
    // compares the book before and after.
    void anAuditRefusesWhatTheBookNoLongerHolds() {
        QFETCH(QString, meanwhile);
        QFETCH(int, result);
        QFETCH(QString, refusal);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 2, 1000}, {"B001", 1, 20}}, 100);
        QCOMPARE(SaveSalesOrder(book.Conn(), order, true), SalesOrderSaveResult::Saved);
        {
            // A connection of its own on the same book file plays the other copy. The block ends
            // its lifetime before the audit starts.
            Connection other;
            other.Open(book.Path());
            if (meanwhile.isEmpty())
                QVERIFY(DeleteSalesOrder(other, order.orderNo));
            else
                other.Execute(meanwhile);
        }
        // Taken after the other copy's change, so that what Changes reports can come from the
        // audit alone.
        BookSnapshot before(book.Conn());
        QString text;
        try {
            // The last argument receives the reason for the refusal; it stays empty for a deleted
            // order.
            QCOMPARE(int(AuditSalesOrder(book.Conn(), order.orderNo, nullptr, nullptr, &text)), result);
            QCOMPARE(text, refusal);
        } catch (const DbError& e) {
            // Fails for a row that expected an ordinary result, so an unplanned database error is
            // not mistaken for a refusal.
            QCOMPARE(result, -1);
            QCOMPARE(e.number, kAmountOutOfRangeError);
            QCOMPARE(e.description, refusal);
        }
        const QStringList changes = before.Changes();
        // On failure the differing records are printed, one per line.
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        QCOMPARE(book.Conn().TransDepth(), 0);
    }

    // An amount beyond 99,999,999,999.99 is refused inside the save, whatever
    // the window let through: nothing of the order is kept.
    void amountsBeyondTheRangeAreRefusedWhole_data() {
        // Each row puts one value out of range. The quantity is 1, so the line's amount equals its
        // price.
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("prepay");
        QTest::newRow("prepayment") << 2999.0 << 123456789012345.0;
        // Just one cent above the ceiling.
        QTest::newRow("price") << 100000000000.0 << 0.0;
        // The limit holds below zero too, so the check goes by size and not by sign.
        QTest::newRow("negative prepayment") << 2999.0 << -100000000000.0;
    }
    // Unlike the number checks, this refusal comes as a DbError and not as a SalesOrderSaveResult,
    // so reaching the line after the save is itself a failure.
    void amountsBeyondTheRangeAreRefusedWhole() {
        QFETCH(double, price);
        QFETCH(double, prepay);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        const SalesOrderDoc order = MakeOrder(QStringLiteral("XS0001"), {{"A002", 1, price}}, prepay);
        try {
            SaveSalesOrder(book.Conn(), order, true);
            QFAIL("the save took the amount");
        } catch (const DbError& e) {
            QCOMPARE(e.number, kAmountOutOfRangeError);
            QCOMPARE(e.description, msg::AmountOutOfRange());
        }
        // Order and lines are both looked up, since lines left behind without their order would be
        // a partial save.
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 0);
        QCOMPARE(book.Count(QStringLiteral("sOrderDetail")), 0);
    }

    // Amounts just below the ceiling, and the sums the cards and vouchers
    // make of them, stay exact to the cent: the customer's card and its
    // receivable account agree.
    void sumsJustBelowTheCeilingStayExactToTheCent() {
        // Four orders for one customer push the card's sums to about three times the largest
        // single amount; the ceiling applies to one amount, not to these sums.
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        const double top = kLargestAmount;
        // XS0001 is prepaid far beyond its total of 2999, and XS0002 by a single cent, the
        // smallest amount that could get lost beside such large ones.
        const SalesOrderDoc orders[] = {
            MakeOrder(QStringLiteral("XS0001"), {{"A002", 1, 2999}}, top),
            MakeOrder(QStringLiteral("XS0002"), {{"A002", 1, top}}, 0.01),
            MakeOrder(QStringLiteral("XS0003"), {{"A001", 1, top}}, top),
            MakeOrder(QStringLiteral("XS0004"), {{"B001", 1, 99999999999.97}}),
        };
        for (const SalesOrderDoc& order : orders) {
            QCOMPARE(SaveSalesOrder(book.Conn(), order, true), SalesOrderSaveResult::Saved);
            QCOMPARE(AuditSalesOrder(book.Conn(), order.orderNo), SalesOrderAuditResult::Audited);
        }
        // Compares whole cents instead of doubles. Sums of this size, about 3 x 10^13 cents, lie
        // well below 2^53, so a double still tells neighbouring cents apart.
        const auto cents = [&book](const QString& sql) { return qRound64(book.Scalar(sql).toDouble() * 100); };
        // 2,999 + 3 x 99,999,999,999.99 - 2 cents, less 199,999,999,999.99 prepaid.
        QCOMPARE(cents(QStringLiteral("select AccuSales from sCustomers where CustID='C01'")), 29999999999995 + 299900);
        // The prepayments are top + 0.01 + top, which is 199,999,999,999.99.
        QCOMPARE(cents(QStringLiteral("select CurrentBal from sCustomers where CustID='C01'")),
                 29999999999995 + 299900 - 19999999999999);
        // Debits less credits on the receivable account must give the balance on the card, after
        // four order postings and three prepayments.
        QCOMPARE(cents(QStringLiteral("select sum(Debit)-sum(Credit) from aVoucher where AccID='113101'")),
                 cents(QStringLiteral("select CurrentBal from sCustomers where CustID='C01'")));
        QCOMPARE(book.Scalar(QStringLiteral("select TotalAmount from sOrder where SaleOrderID='XS0003'")).toDouble(),
                 top);
    }

    // An order can be deleted until it is audited; from then on its value is on the customer's
    // card.
    void deleteTakesOnlyAnOrderNotAudited() {
        PostingBook book;
        PrepareSalesBook(book);
        const SalesOrderDoc a = MakeOrder(QStringLiteral("XS0001"), {{"A002", 10, 5}, {"B001", 1, 20}});
        const SalesOrderDoc b = MakeOrder(QStringLiteral("XS0002"), {{"A002", 10, 5}});
        SaveSalesOrder(book.Conn(), a, true);
        SaveSalesOrder(book.Conn(), b, true);
        // Audits the second order alone, so the two deletions below meet one order of each kind.
        AuditSalesOrder(book.Conn(), b.orderNo);
        QVERIFY(DeleteSalesOrder(book.Conn(), QStringLiteral("XS0001")));
        QVERIFY(!DeleteSalesOrder(book.Conn(), QStringLiteral("XS0002")));
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 1);
        // XS0001 took both its lines along; what is left is the single line of XS0002.
        QCOMPARE(book.Count(QStringLiteral("sOrderDetail")), 1);
    }

    // Needs no book: the function turns the audit document's parallel lists into three texts, with
    // a bar after each entry, the last one included.
    void postingListsFollowTheLines() {
        SalesOrderAuditDoc doc;
        // The spaces around A01 are there to be trimmed.
        doc.itemIds = {QStringLiteral(" A01 "), QStringLiteral("B02")};
        doc.qtys = {10, 2.5};
        doc.amounts = {100, 25};
        QString i, q, a;
        OrderPostingLists(doc, &i, &q, &a);
        // The three texts are joined for one comparison: "A01|B02|", "10|2.5|" and "100|25|".
        // Entry n of each list belongs to line n, so their order must match.
        QCOMPARE(i + q + a, QStringLiteral("A01|B02|10|2.5|100|25|"));
    }

    // "state" picks the list's filter: 0 everything, 1 stopped, 2 not shipped, 3 delivered, 4 cash
    // sales. The expected numbers are in date order.
    void browseListFiltersByStateAndDate_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("allDates");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("numbers");
        // Both ends of the range count: T1 is dated on the last day, March 15th, and is listed,
        // while OLD of February falls outside.
        QTest::newRow("all this month") << 0 << false << "2024年03月01日"
                                        << "2024年03月15日"
                                        << "N1 S1 R1 F1 K1 T1";
        QTest::newRow("all dates") << 0 << true << ""
                                   << ""
                                   << "OLD N1 S1 R1 F1 K1 T1";
        // An empty start leaves the range open towards the past, so OLD comes in; S1 lies on the
        // end date and still counts.
        QTest::newRow("no start") << 0 << false << ""
                                  << "2024年03月05日"
                                  << "OLD N1 S1";
        // N1 has its stop flag set too but is not audited, and the filter leaves it out.
        QTest::newRow("stopped") << 1 << true << ""
                                 << ""
                                 << "S1";
        // OLD and R1 are audited, neither stopped nor finished. T1 is missing because it is not
        // audited.
        QTest::newRow("not shipped") << 2 << true << ""
                                     << ""
                                     << "OLD R1";
        // K1 is finished as well, but as a cash sale it belongs to state 4 and does not appear
        // here.
        QTest::newRow("delivered") << 3 << true << ""
                                   << ""
                                   << "F1";
        QTest::newRow("cash sales") << 4 << true << ""
                                    << ""
                                    << "K1";
    }
    // Fills the order table directly with one order per combination of flags, then runs the list's
    // query as it is built. GONE, of customer C99, is in none of the expected lists, not even the
    // one over all dates.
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
        // The query comes as SQL text with its parameters apart; the two belong together and are
        // handed on as a pair.
        const SalesListQuery q = SalesListSql(state, allDates, from, to);
        Recordset rs = book.Conn().OpenRecordset(q.sql, q.params);
        QStringList numbers;
        // Field 0 has to be the order number. The numbers are joined in the order they arrive, so
        // sorting is tested along with filtering.
        for (; !rs.IsEOF(); rs.MoveNext()) numbers << rs.Fields(0).Value().toString();
        QTEST(numbers.join(u' '), "numbers");
    }
};

// The test class is declared in this .cpp, so its moc code has to be included after it; without
// that the class's meta-object would be undefined when linking.
QTEST_MAIN(TestSalesOrderRecords)
#include "test_sales_order_records.moc"
