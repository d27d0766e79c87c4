/*
 * Stores, deletes and audits purchase orders in pOrder and pOrderDetail, and builds the SQL texts
 * of the related lists. An order goes from a proposed number to a save that writes header and
 * lines, and then to an audit that sets CheckFlag, raises the supplier's balance, records a
 * prepayment and makes the vouchers. CheckFlag ties these steps together: once it is set, saving,
 * deleting and auditing again are refused. Each of the three runs in one transaction and returns
 * an empty string on success, or the text to show the user. The list builders touch no database;
 * they return SQL with the bounds escaped into it.
 */
#include "purchase/orders/purchase_order_records.h"

#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "accounting/voucher_numbers.h"
#include "common/amount_range.h"
#include "common/doc_numbering.h"
#include "common/document_masters.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/row_inserts.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDateTime>

namespace {

// Thrown inside a transaction block to leave before Commit with a text for the user. The
// function's own catch turns it into the return value, so it doesn't reach the caller as an
// exception.
struct Refusal {
    QString text;
};

// Month and day are padded to two digits, so these texts sort in date order: month 03 comes before
// month 10. PastReceiptsSql relies on this when it compares checkdate with its bounds.
QString CnToday() { return rt::Today().toString(QStringLiteral("yyyy年MM月dd日")); }

// The date condition of a list over a text date column: both ends included;
// a blank bound leaves the range open on its side.
QString DateCondition(const QString& column, const QString& from, const QString& to) {
    // With both bounds blank the result is empty, and the callers then add no condition at all.
    const bool hasFrom = !IsBlank(from), hasTo = !IsBlank(to);
    // The bounds become part of the SQL text, so quotes in them are escaped. The column goes in as
    // it stands and must be a fixed name from the code.
    const QString f = DbAccess::SqlEscape(from), t = DbAccess::SqlEscape(to);
    // Passing the three texts in one arg call replaces the markers in a single pass; a percent
    // sign followed by a digit inside a bound is not taken for another marker.
    if (hasFrom && hasTo) return QStringLiteral("%1>= '%2' and  %1<= '%3' ").arg(column, f, t);
    if (hasFrom) return QStringLiteral("%1>= '%2'").arg(column, f);
    if (hasTo) return QStringLiteral("%1<= '%2'").arg(column, t);
    return QString();
}

} // namespace

// Returns an empty string, and leaves counter as it was, when the book has no CBPorder rule. The
// proposal is not final: SavePurchaseOrder looks the number up again before it inserts.
QString ProposePurchaseOrderNumber(Connection& conn, QString* counter) {
    const Recordset rs = NumberRule(conn, QStringLiteral("CBPorder"));
    if (rs.IsEOF()) return QString();
    if (counter) *counter = FieldValue(rs.Fields(QStringLiteral("sysValue"))).toString();
    return RuleNumber(conn, rs, QStringLiteral("porder"), QStringLiteral("POrderID"), QStringLiteral("采购订单"));
}

// Gives the two reads that make up one order, header first and then its lines in row order.
// CheckFlag is not among the columns; save, delete and audit query it themselves.
QVector<RowsRead> PurchaseOrderRows(const QString& number) {
    return {{QStringLiteral("select [date],SupplierId,ReceiveAddr,ShipMethod,EmpID,PayMethod,total,prepay,[Note],"
                            "totalpay,finished,purtype,invType,PurchaseTaxCode,PurchaseTaxRate,allpay,Rdate,Contract,"
                            "checkmanid,LastUser,lastdate,lasttime from pOrder where porderID=?"),
             {number}},
            {QStringLiteral("select rowID,ItemId,unit,minNumber,taxrate,unitPrice,taxmoney,SumtaxUNtax from "
                            "pOrderDetail where porderID=? order by rowID,rowid"),
             {number}}};
}

// An empty loadedNumber means a new order and leads to the insert; otherwise the order of that
// number is updated. Either way the lines are written afresh, and the automatic number is brought
// up to date before the commit.
QString SavePurchaseOrder(Connection& conn, const PurchaseOrderDoc& doc, const QString& loadedNumber) {
    // The order's total is the sum of the lines it writes, whatever the
    // subtotal label said.
    double total = 0;
    // This loop must pass over and stop at the same lines as the writing loop further down, or the
    // header's total would differ from the sum of the stored lines.
    for (const PurchaseOrderLine& l : doc.lines) {
        // Written as a negated comparison so that an amount that is not a number is passed over
        // too, along with zero and negative ones.
        if (!(l.amount > 0) || l.itemId.isEmpty()) continue;
        // The grid's total row ends the order; counting it would double the sum.
        if (l.itemId == QStringLiteral("合计：")) break;
        // Each line is rounded before it is added, because the stored line is rounded the same
        // way. Two lines of 10.004 give 10.00 + 10.00 = 20.00, where rounding only the sum would
        // give 20.01.
        total = ToMoney(total + RoundTo(l.amount, 2));
    }
    // Only positive lines were added, so zero means that there was no usable line, or that the
    // amounts all rounded to nothing, such as a single 0.004. This returns before a transaction is
    // opened.
    if (total == 0) return QStringLiteral("无采购明细,请输入数据!");
    const double prepay = doc.prepay;
    // The difference is brought to money precision before the comparison, so that a tiny
    // floating-point remainder does not hide a full prepayment. A total of 500 with a prepayment
    // of 500 gives 1 in allpay.
    const bool allPay = ToMoney(total - prepay) == 0;
    const QString number = doc.number;
    try {
        Transaction tx(conn);
        RefuseAmountsOutOfRange({prepay, total});
        for (const PurchaseOrderLine& l : doc.lines) RefuseAmountsOutOfRange({l.price, l.taxMoney, l.amount});
        DocumentMasters masters;
        masters.supplier = doc.supplierId;
        // Collects the items to be looked up on file; lines without a positive amount are not
        // stored, so their items need not exist.
        for (const PurchaseOrderLine& l : doc.lines) {
            if (l.itemId == QStringLiteral("合计：")) break;
            if (l.amount > 0) masters.items << l.itemId;
        }
        // The buyer and the checker are looked up together with the supplier and items, so one
        // refusal text covers them all.
        masters.employees << doc.empId << doc.checkManId;
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) throw Refusal{missing};
        // The clock is read once for both parts of the stamp. Two reads around midnight could pair
        // the old day with the new time.
        const QDateTime now = rt::Now();
        const QVariantList stamp{gUserName, now.date().toString(QStringLiteral("yyyy-MM-dd")),
                                 now.time().toString(QStringLiteral("HH:mm:ss"))};
        // The order of these values must match the columns of both the insert and the update
        // below. The total stands twice, for total and for totalpay: totalpay starts at the full
        // amount and is lowered by the prepayment only at the audit. purtype has no entry here
        // because both statements write it as a literal.
        const QVariantList values{doc.date,
                                  doc.supplierId,
                                  doc.receiveAddr,
                                  doc.shipMethod,
                                  TrimSpaces(doc.empId),
                                  doc.payMethod,
                                  total,
                                  prepay,
                                  doc.note,
                                  total,
                                  doc.finished ? 1 : 0,
                                  doc.invType,
                                  TrimSpaces(doc.taxCode),
                                  doc.taxRate,
                                  allPay ? 1 : 0,
                                  doc.rdate,
                                  TrimSpaces(doc.contract),
                                  TrimSpaces(doc.checkManId)};
        // A new order must not take a number already in use, since the line delete below would
        // then wipe the other order's lines.
        if (loadedNumber.isEmpty()) {
            if (conn.Exists(QStringLiteral("select 1 from pOrder where porderID=?"), {number}))
                throw Refusal{QStringLiteral("单号重复,请修正!")};
            // A new order is written with who saved it, and when.
            QVariantList params{number};
            // The number goes first and the stamp last, as in the column list: 1 + 18 + 3 values
            // for 22 markers.
            params += values;
            params << stamp;
            conn.Execute(QStringLiteral("Insert Into pOrder (porderID,[date],SupplierId,ReceiveAddr,ShipMethod,EmpID,"
                                        "PayMethod,total,prepay,[Note],totalpay,finished,purtype,invType,"
                                        "PurchaseTaxCode,PurchaseTaxRate,allpay,Rdate,Contract,checkmanid,"
                                        "LastUser,lastdate,lasttime) "
                                        "Values (?,?,?,?,?,?,?,?,?,?,?,?,'订单',?,?,?,?,?,?,?,?,?,?)"),
                         params);
        } else {
            // A modification writes the order it loaded, and only while it is
            // not audited: the flag is read again here.
            if (number != loadedNumber) throw Refusal{QStringLiteral("单号重复,请修正!")};
            // An invalid value means that no row was found, for example because the order was
            // deleted after it was loaded; that is told apart from an audited order.
            const QVariant flag =
                conn.Scalar(QStringLiteral("select CheckFlag from pOrder where porderID=?"), {number});
            if (!flag.isValid()) throw Refusal{QStringLiteral("该单据不存在,不能保存!")};
            if (flag.toBool()) throw Refusal{QStringLiteral("订单已执行,不许修改!")};
            // The same values as for the insert, but the number moves to the end, where the
            // condition's marker stands.
            QVariantList params = values;
            params << number;
            conn.Execute(QStringLiteral("Update pOrder set [date]=?,SupplierId=?,ReceiveAddr=?,ShipMethod=?,EmpID=?,"
                                        "PayMethod=?,total=?,prepay=?,[Note]=?,totalpay=?,finished=?,purtype='订单',"
                                        "invType=?,PurchaseTaxCode=?,PurchaseTaxRate=?,allpay=?,Rdate=?,Contract=?,"
                                        "checkmanid=? where porderID=? and checkflag=0"),
                         params);
            QVariantList stamped = stamp;
            stamped << number;
            conn.Execute(QStringLiteral("Update pOrder set LastUser=?,lastdate=?,lasttime=? where POrderID=?"),
                         stamped);
        }
        // Lines are replaced as a whole rather than matched one by one, so removed, added and
        // reordered lines need no separate handling. Columns not in the list below, such as
        // InQuantities, are not carried over.
        conn.Execute(QStringLiteral("delete From pOrderDetail Where porderID=?"), {number});
        RowInserts lines(QStringLiteral("pOrderDetail"),
                         {QStringLiteral("porderID"), QStringLiteral("rowID"), QStringLiteral("ItemId"),
                          QStringLiteral("unit"), QStringLiteral("minNumber"), QStringLiteral("taxrate"),
                          QStringLiteral("unitPrice"), QStringLiteral("taxmoney"), QStringLiteral("SumtaxUNtax")});
        // Counts only the lines written, so the stored rows run from 1 without gaps: if the second
        // of three grid lines is empty, the first and third become 1 and 2.
        int rowId = 0;
        for (const PurchaseOrderLine& l : doc.lines) {
            if (!(l.amount > 0) || l.itemId.isEmpty()) continue;
            if (l.itemId == QStringLiteral("合计：")) break;
            // The values follow the column list given to RowInserts; a change to one needs the
            // same change in the other.
            lines.Add({number, ++rowId, l.itemId, l.unit, l.qty, l.taxRate, l.price, l.taxMoney, RoundTo(l.amount, 2)});
        }
        lines.Write(conn);
        // Done before the commit, so that the counter and the order that uses its number are
        // stored together.
        UpdateAutoNumber(conn, QStringLiteral("CBPorder"), QStringLiteral("porder"), QStringLiteral("porderID"));
        tx.Commit();
    } catch (const Refusal& r) {
        return r.text;
    } catch (const DbError& e) {
        return ErrorDescriptionText(e);
    }
    return QString();
}

// The flag is read inside the transaction that deletes, and the two refusals return before Commit
// with nothing deleted. Lines go before the header, so no line is left pointing to an order that
// is gone.
QString DeletePurchaseOrder(Connection& conn, const QString& number) {
    try {
        Transaction tx(conn);
        const QVariant flag = conn.Scalar(QStringLiteral("select CheckFlag from pOrder where porderID=?"), {number});
        if (!flag.isValid()) return QStringLiteral("该单据不存在,不能删除!");
        if (flag.toBool()) return QStringLiteral("订单已执行，不许删除！");
        conn.Execute(QStringLiteral("delete From pOrderDetail Where porderID=?"), {number});
        conn.Execute(QStringLiteral("delete From pOrder Where porderID=?"), {number});
        tx.Commit();
    } catch (const DbError& e) {
        return ErrorNumberText(e);
    }
    return QString();
}

// Works from the stored order, not from the window's fields. For a total of 1000 with a prepayment
// of 300, the supplier's PayBal rises by 700 and its Total by 1000, the order's TotalPay falls to
// 700, and two documents are made, one of 1000 and one of 300. A null loaded skips the comparison
// with the shown order; vouchers may be null too.
QString AuditPurchaseOrder(Connection& conn, const QString& number, const QString& approverId,
                           QVector<PostingDocument>* vouchers, const LoadedRows* loaded) {
    QVector<PostingDocument> made;
    // Collects the posting messages, so that a voucher that fails can hand its text to the refusal
    // at the end. It stands outside the try block and so outlives the transaction.
    PostingMessageDefer messages;
    try {
        Transaction tx(conn);
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("select CheckFlag,Total,Prepay,SupplierID,[Date],PayMethod,EmpID,InvType,PurchaseTaxCode "
                           "from pOrder where POrderID=?"),
            {number});
        if (rs.IsEOF()) return QStringLiteral("该单据不存在,不能审核!");
        // A second pass would raise the supplier's balance and record the prepayment again.
        if (FieldValue(rs.Fields(0)).toBool()) return QStringLiteral("已经审核该单据，不允许再次审核");
        // The order audited is the one its window shows.
        if (loaded && loaded->Compare(conn) != LoadedRows::State::Unchanged) return msg::ChangedByOther();
        // Fields are read by position, so the select list above and these indexes must change
        // together.
        const double total = FieldValue(rs.Fields(1)).toDouble();
        const double prepay = FieldValue(rs.Fields(2)).toDouble();
        const QString supplier = FieldValue(rs.Fields(3)).toString();
        const QString date = FieldValue(rs.Fields(4)).toString();
        const QString payMethod = FieldValue(rs.Fields(5)).toString();
        const QString payer = FieldValue(rs.Fields(6)).toString();
        // The vouchers are dated so that an order of an earlier period can
        // still be posted now.
        const QString voucherDate = OrderActionVoucherDate(conn, date);

        PostingDocument purchase;
        purchase.bizCode = QStringLiteral("2001");
        purchase.partnerID = supplier;
        purchase.docNo = TrimSpaces(number);
        purchase.amount = total;
        purchase.docDate = voucherDate;
        purchase.invoiceType = FieldValue(rs.Fields(7)).toString();
        purchase.taxCode = FieldValue(rs.Fields(8)).toString();
        Recordset lines = conn.OpenRecordset(
            QStringLiteral("select ItemID,minNumber,SumTaxUnTax from pOrderDetail where POrderID=? order by RowID"),
            {number});
        DocumentMasters masters;
        masters.supplier = supplier;
        RefuseAmountsOutOfRange({prepay, total});
        for (; !lines.IsEOF(); lines.MoveNext()) {
            masters.items << FieldValue(lines.Fields(0)).toString();
            RefuseAmountsOutOfRange({FieldValue(lines.Fields(2)).toDouble()});
            // The three lists run in parallel: the nth entry of each belongs to the nth line, and
            // every entry ends with a bar, so items A and B give "A|B|".
            purchase.itemList += TrimSpaces(FieldValue(lines.Fields(0)).toString()) + QLatin1Char('|');
            purchase.qtyList += rt::NumberText(FieldValue(lines.Fields(1)).toDouble()) + QLatin1Char('|');
            purchase.amountList += rt::NumberText(FieldValue(lines.Fields(2)).toDouble()) + QLatin1Char('|');
        }
        // As the sales order's audit: the stored figures stay within the
        // range, and the supplier and items the audit moves are on file (another
        // copy may have deleted a card since the order was saved).
        if (const QString missing = MissingMasterRefusal(conn, masters); !missing.isEmpty()) return missing;
        made << purchase;

        // The approver replaces the checkmanid stored at the save. The date is written in the form
        // that PastReceiptsSql compares with.
        conn.Execute(QStringLiteral("Update pOrder set CheckFlag=1,checkdate=?,checkmanid=? Where POrderID=?"),
                     {CnToday(), TrimSpaces(approverId), number});
        // The payable grows only by what is still owed after the prepayment, while the accumulated
        // Total takes the whole order.
        conn.Execute(QStringLiteral("Update pSuppliers set PayBal=PayBal+?,[Total]=[Total]+? where SupplierNo=?"),
                     {ToMoney(total - prepay), total, supplier});
        // Without a prepayment no payment bill is needed, and the order's own document is the only
        // one made.
        if (prepay > 0) {
            const Recordset rule = NumberRule(conn, QStringLiteral("CCPayNo"));
            // The flag and the balances are already updated at this point; throwing skips the
            // commit, so a missing rule must not be passed over quietly.
            if (rule.IsEOF()) throw Refusal{QStringLiteral("账套中没有付款单的编号规则(CCPayNo),无法审核!")};
            const QString payNo = RuleNumber(conn, rule, QStringLiteral("pPaybill"), QStringLiteral("payBillId"));
            if (payNo.isEmpty()) throw Refusal{QStringLiteral("付款单的编号已经用完,无法审核!")};
            if (conn.Exists(QStringLiteral("select 1 from pPayBill where PaybillId=?"), {payNo}))
                throw Refusal{QStringLiteral("付款单号%1已经存在,请检查编号规则(CCPayNo)!").arg(payNo)};
            // The bill keeps the order's own date, while its voucher below uses voucherDate. The
            // porderno column links it back to the order.
            conn.Execute(QStringLiteral("Insert into pPayBill (PaybillId,PayDate,SupplierID,PayMethod,PayTotal,PayerID,"
                                        "porderno) values (?,?,?,?,?,?,?)"),
                         {payNo, date, supplier, payMethod, prepay, payer, number});
            UpdateAutoNumber(conn, QStringLiteral("CCPayNo"), QStringLiteral("pPaybill"), QStringLiteral("PaybillID"));
            conn.Execute(QStringLiteral("Update porder set TotalPay=TotalPay-? where POrderID=?"), {prepay, number});
            // Must follow the subtraction, since it tests the new TotalPay: 500 less a prepayment
            // of 500 leaves 0 and marks the order as fully paid.
            conn.Execute(QStringLiteral("Update porder set allPay=1 where POrderID=? and [TotalPay]=0"), {number});
            conn.Execute(QStringLiteral("Update pPaybill set Verify=1 where PaybillId=?"), {payNo});
            PostingDocument payment;
            payment.bizCode = QStringLiteral("2002");
            payment.partnerID = supplier;
            payment.docNo = TrimSpaces(payNo);
            payment.amount = prepay;
            payment.docDate = voucherDate;
            payment.payMethodID = payMethod;
            made << payment;
        }
        // On an integrated book with a voucher's rule on, the audit and its
        // vouchers stand or fall together; the voucher's message is the
        // audit's refusal.
        for (const PostingDocument& v : std::as_const(made))
            if (!MakeRequiredVoucher(conn, v)) throw Refusal{messages.Take().join(QLatin1Char('\n'))};
        // Comes after the vouchers, so that a refused voucher also keeps the flag, the balances
        // and the payment bill from being committed.
        tx.Commit();
    } catch (const Refusal& r) {
        return r.text;
    } catch (const DbError& e) {
        return ErrorNumberText(e);
    }
    // Handed over only after the commit; on a refusal the caller's vector stays as it was.
    if (vouchers) *vouchers = made;
    return QString();
}

// Lists up to ten order lines of the item, newest order first, whether audited or not. The left
// join keeps a line whose supplier is no longer on file, with an empty name.
QString PriceHistorySql(const QString& itemId) {
    return QStringLiteral("SELECT pSuppliers.SupplierName AS 供应商名称, pOrderDetail.UnitPrice AS 最低价格, "
                          "pOrder.[Date] AS 日期 FROM pOrderDetail INNER JOIN pOrder ON pOrder.POrderID = "
                          "pOrderDetail.POrderID LEFT JOIN pSuppliers ON pOrder.SupplierID = pSuppliers.SupplierNo "
                          "WHERE pOrderDetail.ItemID='%1' ORDER BY pOrder.[Date] DESC LIMIT 10")
        .arg(DbAccess::SqlEscape(itemId));
}

// A content of 1 lists the audited orders, 2 those not yet audited, and another value both. The
// left joins keep orders whose supplier or employee card is missing.
QString PurchaseOrderListSql(int content, bool dateRange, const QString& from, const QString& to) {
    QString sql = QStringLiteral(
        "SELECT pOrder.POrderID as 订单号, pOrder.Date as 订购日期, pSuppliers.SupplierName as 供应商, "
        "pOrder.Total as 金额, gEmployee.EmpName as 业务员, pOrder.CheckFlag as 执行标志, pOrder.PurType "
        " FROM (pOrder LEFT JOIN pSuppliers ON pOrder.SupplierID = pSuppliers.SupplierNo) LEFT JOIN gEmployee "
        "ON pOrder.EmpID = gEmployee.EmpId ");
    QString where = content == 1   ? QStringLiteral("checkflag <> 0")
                    : content == 2 ? QStringLiteral("checkflag = 0")
                                   : QString();
    const QString dates = dateRange ? DateCondition(QStringLiteral("pOrder.Date"), from, to) : QString();
    // Joins the two optional conditions with "and" only when both exist. With content 2 and just a
    // start date, the result is checkflag = 0 and pOrder.Date>= the bound.
    if (!dates.isEmpty()) where = where.isEmpty() ? dates : where + QStringLiteral(" and ") + dates;
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where;
    return sql;
}

// Gives one row per line of the audited orders, with ordered and received quantities side by side.
// The inner joins leave out lines whose supplier or item is not on file.
QString PastReceiptsSql(int content, bool dateRange, const QString& from, const QString& to) {
    QString sql = QStringLiteral(
        "SELECT pOrderDetail.POrderID as 订单号, pOrder.checkdate as 生效日期,pSuppliers.SupplierName as 供应商名称, "
        "iItem.ItemName as 货品名称,iItem.model as 货品规格,pOrderDetail.minnumber as 订购数量, "
        "pOrderDetail.InQuantities as 收货数量 FROM ((pOrder INNER JOIN pOrderDetail ON pOrder.POrderID = "
        "pOrderDetail.POrderID) INNER JOIN pSuppliers ON pOrder.SupplierID = pSuppliers.SupplierNo) INNER JOIN iItem "
        "ON pOrderDetail.ItemID = iItem.ItemID ");
    // Each branch opens with "where", which is why the date range below can simply be appended
    // with "and".
    sql += content == 1   ? QStringLiteral("where POrder.checkflag<>0 and finished=0 ")
           : content == 2 ? QStringLiteral("where POrder.checkflag<>0 and finished<>0 ")
                          : QStringLiteral("where checkFlag<>0 ");
    if (dateRange) {
        // Both ends of the audit-date range, as the boxes hold them.
        sql += QStringLiteral("and pOrder.checkdate >= '%1' and pOrder.checkdate <= '%2' ")
                   .arg(DbAccess::SqlEscape(from), DbAccess::SqlEscape(to));
    }
    sql += QStringLiteral("order by POrder.POrderID, pOrderDetail.RowID");
    return sql;
}

// Returns whose supplier or employee is missing do not appear, because of the inner joins. Without
// a date condition the list is unfiltered.
QString PurchaseReturnListSql(bool dateRange, const QString& from, const QString& to) {
    QString sql = QStringLiteral(
        "SELECT pReturn.ReturnNO as 退货单号, pReturn.ReturnDate as 退货日期, pSuppliers.SupplierName as 供应商, "
        " pReturn.ReTurnCost as 退货金额, gEmployee.EmpName as 业务员, pReturn.POrderNO as 原始订单 FROM (pReturn "
        "INNER JOIN pSuppliers ON pReturn.supplierNO = pSuppliers.SupplierNo) INNER JOIN gEmployee ON pReturn.EmpID = "
        "gEmployee.EmpId");
    const QString dates = dateRange ? DateCondition(QStringLiteral("pReturn.ReturnDate"), from, to) : QString();
    if (!dates.isEmpty()) sql += QStringLiteral(" where ") + dates;
    return sql;
}

// A content of 1 keeps the active suppliers, 2 those with a positive payable, and another value
// lists them all. PayBal and Total are the figures that AuditPurchaseOrder raises.
QString SupplierListSql(int content) {
    QString sql = QStringLiteral(
        "SELECT pSuppliers.SupplierNo as 代码,pSuppliers.SupplierName as 供应商 , pSuppliers.Phone as 电话, "
        "pSuppliers.Contact as 联系人, pSuppliers.PayBal as 应付金额, pSuppliers.Total as 累计发生额 From pSuppliers");
    if (content == 1) sql += QStringLiteral(" where  pSuppliers.active<>0");
    if (content == 2) sql += QStringLiteral(" where  pSuppliers.PayBal>0");
    return sql;
}
