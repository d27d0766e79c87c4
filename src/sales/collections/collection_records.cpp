/*
 * Reads and writes the records behind customer receipts: it proposes numbers, reads what a
 * customer still owes, saves a receipt and builds the SQL of the lists. SaveCollection is the
 * centre: inside one transaction it repeats the checks with the reading functions here, inserts
 * the receipt, lowers the customer's balance, settles the order or opening balance and makes the
 * voucher. Balances and sums owed are rounded to four decimals, while the check against
 * overpayment works to the cent. Functions ending in Sql only return text; some hold a ? for the
 * caller to bind, others have the value already quoted in.
 */
#include "sales/collections/collection_records.h"

#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "common/amount_range.h"
#include "common/doc_numbering.h"
#include "common/document_masters.h"
#include "common/field_value.h"
#include "common/kit/edit_state.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"
#include "sales/orders/sales_order_records.h"

#include <QDateTime>
#include <QtMath>

namespace {

const QString kNumberUsed = QStringLiteral("单号重复,请修正!");
const QString kCheckAmount = QStringLiteral("请确认金额是否正确!");
const QString kNoOrder = QStringLiteral("尚无对应的订单!");

// Money kept with four decimals, as the book's currency columns are.
double Money4(double v) { return RoundTo(v, 4); }

// An amount above what is owed, to the cent.
bool Exceeds(double amount, double owed) { return RoundTo(amount - owed, 2) > 0; }

} // namespace

// Money signs and separators are removed first, then the number is formatted to two decimals and
// read back, so the result is the value a user would see: "1,234.567" becomes 1234.57.
double CollectionAmount(const QString& text) {
    const QString plain = MoneyToNumText(TrimSpaces(text));
    return RoundTo(rt::Val(rt::Format(rt::Val(plain), QStringLiteral("0.00"))), 2);
}

QString ProposeCollectionNo(Connection& conn, QString* counterNo) {
    const Recordset rule = NumberRule(conn, QStringLiteral("ADReceiveNo"));
    if (rule.IsEOF()) return QString();
    const QString number =
        RuleNumber(conn, rule, QStringLiteral("sCollection"), QStringLiteral("CollectId"), QStringLiteral("收款单"));
    // Filled only in counter mode (blnTime false). In date mode, or when the rule is missing, the
    // caller's string is left untouched.
    if (counterNo && !FieldValue(rule.Fields(QStringLiteral("blnTime"))).toBool()) *counterNo = number;
    return number;
}

bool CollectionNoUsed(Connection& conn, const QString& collectID) {
    return conn.Exists(QStringLiteral("select 1 from sCollection where CollectID=?"), {collectID});
}

CustomerFigures ReadCustomerFigures(Connection& conn, const QString& custID) {
    CustomerFigures f;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT CustId,CustName,CurrentBal FROM sCustomers where CustId=?"), {custID});
    // An unknown customer comes back with found false and a balance of 0, so callers must test
    // found before using the figures.
    if (rs.IsEOF()) return f;
    f.found = true;
    f.custID = FieldValue(rs.Fields(0)).toString();
    f.name = FieldValue(rs.Fields(1)).toString();
    f.currentBal = FieldValue(rs.Fields(2)).toDouble();
    return f;
}

// An unknown customer also gives 0, the same as a settled balance; only found tells them apart.
// With BeginBal 500 and VerifyBeginBal 200 the result is 300.
double OpeningBalanceLeft(Connection& conn, const QString& custID, bool* found) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT BeginBal,VerifyBeginBal FROM sCustomers where custid=?"),
                                      {TrimSpaces(custID)});
    if (found) *found = !rs.IsEOF();
    if (rs.IsEOF()) return 0;
    return Money4(FieldValue(rs.Fields(0)).toDouble() - FieldValue(rs.Fields(1)).toDouble());
}

QHash<QString, double> OpeningBalancesLeft(Connection& conn) {
    QHash<QString, double> left;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT CustID,BeginBal,VerifyBeginBal FROM sCustomers order by CustID,rowid"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString key = NoCaseKey(FieldValue(rs.Fields(0)).toString());
        // Codes that share a key keep the first row in CustID, rowid order; later ones are
        // skipped, not added up.
        if (!left.contains(key))
            left.insert(key, Money4(FieldValue(rs.Fields(1)).toDouble() - FieldValue(rs.Fields(2)).toDouble()));
    }
    return left;
}

QString CustomerPickSql() {
    return QStringLiteral("SELECT sCustomers.CustId as 代码, sCustomers.CustName as 客户名称,"
                          " sCustomers.CurrentBal as 应收余额 FROM sCustomers");
}

// The customer code is bound by the caller to the one placeholder. Owed is goods plus freight less
// returns and payments: 1000 + 50 - 100 - 400 leaves 550.
QString CustomerOrdersSql() {
    return QStringLiteral(
        "SELECT sOrder.SaleOrderId, sOrder.note, sOrder.OrderDate, (sOrder.TotalAmount+sOrder.freight) as TotalA, "
        "(sOrder.TotalAmount+sOrder.freight-sOrder.SumReturn-sOrder.SumPayment) as Owed, sOrder.custid "
        "FROM sOrder where sOrder.Runed=1 and sOrder.custId=?");
}

// The code is quoted into the text here, so the statement has no placeholder to bind. Its
// conditions match those of ReadOpenOrder, so an order offered by this list is also accepted by
// the save; change them together.
QString OpenOrdersPickSql(const QString& custID) {
    return QStringLiteral("select SaleOrderId as 订单号,OrderDate as 订购日期 from sOrder where Runed=1 and "
                          "\"Check\"=0 and custId='") +
           SqlQuote(custID) + QStringLiteral("' and orderType='订单'");
}

// The left join keeps order lines whose item is no longer in iItem; their name is then null.
QString OrderLinesSql() {
    return QStringLiteral("SELECT sOrderDetail.ItemID, iItem.ItemName, sOrderDetail.Unit, sOrderDetail.Qty, "
                          "sOrderDetail.Price, sOrderDetail.Amount FROM sOrderDetail LEFT JOIN iItem ON "
                          "iItem.ItemID = sOrderDetail.ItemID where sOrderDetail.SaleOrderId=? "
                          "order by sOrderDetail.RowID");
}

bool ReadOpenOrder(Connection& conn, const QString& custID, const QString& orderID, QString* storedID,
                   double* outstanding) {
    Recordset rs = conn.OpenRecordset(
        // Found by its number: the customer and the paid flag are conditions,
        // not the way in (the paid flag's index would walk every unpaid order).
        QStringLiteral("select SaleOrderId,TotalAmount+freight-SumReturn-SumPayment from sOrder where "
                       "SaleOrderId=? and Runed=1 and +\"Check\"=0 and +custId=? and orderType='订单'"),
        {TrimSpaces(orderID), custID});
    // When no order matches, storedID and outstanding are left as the caller set them.
    if (rs.IsEOF()) return false;
    // The number is returned as the order row holds it, and the save uses this text, not the typed
    // one, for the receipt and the order update.
    if (storedID) *storedID = FieldValue(rs.Fields(0)).toString();
    if (outstanding) *outstanding = Money4(FieldValue(rs.Fields(1)).toDouble());
    return true;
}

namespace {

// The receipt's voucher (posting code "1002"), inside the receipt's
// transaction: the voucher maker's refusal, or empty.
QString PostCollectionVoucher(Connection& conn, const CollectionEntry& e) {
    // The date is rewritten with padded month and day for the voucher; a text that cannot be read
    // as a date is passed on unchanged.
    const QDate date = rt::ToDate(e.date);
    const QString dateText = date.isValid() ? date.toString(QStringLiteral("yyyy年MM月dd日")) : e.date;
    PostingDocument doc;
    doc.bizCode = QStringLiteral("1002");
    doc.partnerID = TrimSpaces(e.custID);
    doc.docNo = TrimSpaces(e.collectID);
    doc.amount = e.amount;
    doc.docDate = dateText;
    doc.payMethodID = e.payMethodID;
    return MakeDocumentVoucher(conn, doc);
}

} // namespace

// Checks run from the entry itself to the stored records, and the first refusal ends the save with
// the field to focus. All writes come after the amount check, and the voucher, which can still
// refuse, comes last before Commit.
CollectionRefusal SaveCollection(Connection& conn, const CollectionEntry& e) {
    const QString number = TrimSpaces(e.collectID);
    const QString custID = TrimSpaces(e.custID);
    if (number.isEmpty()) return {msg::RequiredMissing(), CollectionField::RevNo};
    // Declared before the transaction, so it is destroyed after it, whichever return is taken.
    PostingMessageDefer messages;
    // Opened before the checks, so that the figures they read and the updates computed from them
    // belong to the same transaction.
    Transaction tx(conn);
    if (!AmountInRange(e.amount)) return {msg::AmountOutOfRange(), CollectionField::Payment};
    if (CollectionNoUsed(conn, number)) return {kNumberUsed, CollectionField::RevNo};
    const QString period = PostingDateRefusal(conn, QStringLiteral("1002"), e.date);
    if (!period.isEmpty()) return {period, CollectionField::None};
    // Customer and collector are checked separately because their refusals point at different
    // places: the customer field, or none.
    DocumentMasters customerCard, collector;
    customerCard.customer = custID;
    collector.employees << e.man;
    if (const QString missing = MissingMasterRefusal(conn, customerCard); !missing.isEmpty())
        return {missing, CollectionField::CustID};
    if (const QString missing = MissingMasterRefusal(conn, collector); !missing.isEmpty())
        return {missing, CollectionField::None};
    const CustomerFigures customer = ReadCustomerFigures(conn, custID);
    if (!customer.found) return {msg::RequiredMissing(), CollectionField::CustID};
    double owed = 0;
    QString orderID;
    // In this mode orderID stays empty and is stored so in PaymentNo. Otherwise ReadOpenOrder
    // fills both orderID and owed.
    if (e.openingBalance) {
        owed = OpeningBalanceLeft(conn, custID);
    } else if (!ReadOpenOrder(conn, custID, e.orderID, &orderID, &owed)) {
        return {kNoOrder, CollectionField::OrderID};
    }
    // With 100.00 owed, a receipt of 100.00 or less passes and 100.01 is refused. Zero and
    // negative amounts are refused too, so a receipt cannot raise the balance.
    if (e.amount <= 0 || Exceeds(e.amount, owed)) return {kCheckAmount, CollectionField::Payment};

    // The clock is read once, so the stored date and time belong to the same moment even around
    // midnight.
    const QDateTime now = rt::Now();
    // The receipt is written settled: against the opening balance (Erst) or
    // against its order.
    conn.Execute(QStringLiteral("Insert into sCollection (CollectId,\"Date\",custId,PayMentMode,Amount,Man,TableNO,"
                                "PaymentNo,ReceiveType,LastUser,lastdate,lasttime,Verify,Erst) "
                                "values (?,?,?,?,?,?,?,?,?,?,?,?,1,?)"),
                 {number, e.date, customer.custID, e.payMethodID, e.amount, e.man, e.tableNo, orderID,
                  e.receiveType + QLatin1Char(' '), gUserName, now.date().toString(QStringLiteral("yyyy-MM-dd")),
                  now.time().toString(QStringLiteral("HH:mm:ss")), e.openingBalance ? 1 : 0});
    // Runs after the insert and in the same transaction, so the counter moves only if the receipt
    // is committed.
    UpdateAutoNumber(conn, QStringLiteral("ADReceiveNo"), QStringLiteral("sCollection"), QStringLiteral("CollectID"));
    // CurrentBal is written as a value computed from the balance read above, while VerifyBeginBal
    // and SumPayment are increased in SQL. A new step that changes CurrentBal between that read
    // and this write would be overwritten.
    if (e.openingBalance) {
        conn.Execute(
            QStringLiteral("Update sCustomers set CurrentBal=?,VerifyBeginBal=VerifyBeginBal+? where CustId=?"),
            {Money4(customer.currentBal - e.amount), e.amount, customer.custID});
    } else {
        // The order's Check is set to 1 only when the amount equals what was owed, within 0.00005.
        // With 300 owed, 300 sets it; 299.99 leaves 0.01 open and the flag as it was.
        conn.Execute(QStringLiteral("Update sCustomers set CurrentBal=? where CustId=?"),
                     {Money4(customer.currentBal - e.amount), customer.custID});
        // Paid once the receipt settles what was owed.
        conn.Execute(QStringLiteral("Update sOrder set SumPayment=SumPayment+?,LastReceive=?,"
                                    "\"Check\"=CASE WHEN ? THEN 1 ELSE \"Check\" END where SaleOrderId=?"),
                     {e.amount, e.amount, qAbs(Money4(e.amount - owed)) < 0.00005 ? 1 : 0, orderID});
        // Has to follow the update above, which records the payment and the paid flag on the
        // order.
        CloseSettledOrders(conn);
    }
    const QString refused = PostCollectionVoucher(conn, e);
    // Returning here skips Commit, so a refused voucher also keeps the receipt and the balance
    // changes from being committed.
    if (!refused.isEmpty()) return {refused, CollectionField::None};
    tx.Commit();
    return {};
}

// Both limits are inclusive and compared as text, so they need the same padded form as the stored
// dates. A blank limit leaves that side open, and two blank ones give no clause, the same as all
// dates.
QString CollectionListFilter(bool allDates, const QString& dateFrom, const QString& dateTo) {
    if (allDates) return QString();
    const bool hasFrom = !IsBlank(dateFrom);
    const bool hasTo = !IsBlank(dateTo);
    auto quoted = [](QString t) { return t.replace(QLatin1Char('\''), QStringLiteral("''")); };
    if (!hasFrom && !hasTo) return QString();
    if (!hasFrom) return QStringLiteral(" where sCollection.\"Date\"<= '") + quoted(dateTo) + QStringLiteral("'");
    if (!hasTo) return QStringLiteral(" where sCollection.\"Date\">= '") + quoted(dateFrom) + QStringLiteral("'");
    return QStringLiteral(" where sCollection.\"Date\">= '") + quoted(dateFrom) +
           QStringLiteral("' and  sCollection.\"Date\"<= '") + quoted(dateTo) + QStringLiteral("' ");
}

// The filter goes between the joins and the sorting, so it must be empty or a complete
// where-clause. A receipt whose collector is unknown still appears, but one without a customer row
// is dropped by the inner join.
QString CollectionListSql(const QString& filter) {
    return QStringLiteral(
               "SELECT sCollection.CollectId as 收款单号, sCollection.\"Date\" as 收款日期, "
               "sCollection.Amount as 收款金额, gEmployee.EmpName as 收款人, sCustomers.CustName as 客户名称 "
               " FROM (sCollection left JOIN gEmployee ON sCollection.Man = gEmployee.EmpId) "
               " INNER JOIN sCustomers ON sCollection.CustID = sCustomers.CustId ") +
           filter + QStringLiteral(" Order by sCollection.\"Date\" desc");
}
