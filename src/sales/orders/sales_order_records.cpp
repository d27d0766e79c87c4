#include "sales/orders/sales_order_records.h"

#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "accounting/voucher_numbers.h"
#include "common/amount_range.h"
#include "common/doc_numbering.h"
#include "common/document_masters.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/row_inserts.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <cmath>

namespace {

const QString kOrderType = QStringLiteral("订单");

// A value held as the old currency type: four decimals.
double Currency(double value) { return std::round(value * 10000.0) / 10000.0; }

// A single-precision figure as a plain double without the noise of its
// binary form (2.3f is stored as 2.3, not 2.2999999523).
double SingleValue(float value) { return rt::SingleText(value).toDouble(); }

// The audit columns' date and time of a change made now.
struct Stamp {
    QString date, time;
};
Stamp NowStamp() {
    const QDateTime now = rt::Now();
    return {now.date().toString(QStringLiteral("yyyy-MM-dd")), now.time().toString(QStringLiteral("HH:mm:ss"))};
}

void StampAudit(Connection& conn, const QString& table, const QString& keyColumn, const QString& key) {
    const Stamp stamp = NowStamp();
    conn.Execute(QStringLiteral("update %1 set LastUser=?,lastdate=?,lasttime=? where %2=?").arg(table, keyColumn),
                 {gUserName, stamp.date, stamp.time, key});
}

// The item's stock over all warehouses as a single-precision number; 0 when
// the item is not on file.
float ItemStock(Connection& conn, const QString& itemId) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("select CurrentQty from iItem where ItemID=?"), {itemId});
    return rs.IsEOF() ? 0.0f : float(FieldValue(rs.Fields(0)).toDouble());
}

} // namespace

SalesOrderSaveResult SaveSalesOrder(Connection& conn, const SalesOrderDoc& doc, bool isNew, QString* refusal) {
    // The order's total is the sum of the lines it writes, whatever the
    // subtotal label said when the order was saved.
    double total = 0;
    for (const SalesOrderLine& line : doc.lines)
        if (line.amount != 0 && !IsBlank(line.itemId)) total = Currency(total + RoundTo(line.amount, 2));
    if (total == 0) return SalesOrderSaveResult::NoLines;

    Transaction tx(conn);
    // No path around the window stores an amount beyond the book's range.
    RefuseAmountsOutOfRange({doc.prepay, total});
    for (const SalesOrderLine& line : doc.lines) RefuseAmountsOutOfRange({line.price, line.amount});
    DocumentMasters masters;
    masters.customer = doc.custId;
    for (const SalesOrderLine& line : doc.lines)
        if (line.amount != 0) masters.items << line.itemId;
    masters.employees << doc.saleRepId;
    const QString missing = MissingMasterRefusal(conn, masters);
    if (!missing.isEmpty()) {
        if (refusal) *refusal = missing;
        return SalesOrderSaveResult::MissingMaster;
    }
    const QString no = doc.orderNo;
    // The number is checked here, inside the save: a new order never takes
    // the number of a stored document, and only the loaded order is updated,
    // while it is neither audited nor stopped (another window may have done
    // either since it was loaded).
    Recordset used =
        conn.OpenRecordset(QStringLiteral("select OrderType,Runed,\"stop\" from sOrder where SaleOrderID=?"), {no});
    bool update = false;
    if (!used.IsEOF()) {
        const bool isOrder = FieldValue(used.Fields(0)).toString() == kOrderType;
        if (!isOrder) return SalesOrderSaveResult::UsedByCashSale;
        if (isNew) return SalesOrderSaveResult::UsedByOrder;
        if (FieldValue(used.Fields(2)).toBool()) return SalesOrderSaveResult::Stopped;
        if (FieldValue(used.Fields(1)).toBool()) return SalesOrderSaveResult::Audited;
        update = true;
    }
    QString contract = doc.contract.isEmpty() ? QStringLiteral(".") : doc.contract;
    contract = TrimSpaces(contract);
    const QString contractNo = TrimSpaces(doc.contractNo);
    // The header with the audit columns (who saved it, and when).
    const Stamp stamp = NowStamp();
    if (update) {
        conn.Execute(QStringLiteral("Update sOrder set CustId=?,OrderDate=?,TotalAmount=?,Prepay=?,Shipto=?,"
                                    "ShipwayId=?,InvoiceType=?,PayType=?,SaleRepId=?,Note=?,ShippedDate=?,"
                                    "ContractList=?,ContractNo=?,sumAmount=0,LastUser=?,lastdate=?,lasttime=? "
                                    "where SaleOrderID=?"),
                     {doc.custId, doc.orderDate, total, doc.prepay, doc.shipTo, doc.shipWayId, doc.invoiceType,
                      doc.payType, doc.saleRepId, doc.note, doc.shipDate, contract, contractNo, gUserName, stamp.date,
                      stamp.time, no});
    } else {
        conn.Execute(QStringLiteral("Insert Into sOrder (SaleOrderID,CustId,OrderDate,TotalAmount,Prepay,Shipto,"
                                    "ShipwayId,InvoiceType,PayType,SaleRepId,Note,OrderType,ShippedDate,"
                                    "ContractList,ContractNo,sumAmount,LastUser,lastdate,lasttime) "
                                    "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?)"),
                     {no, doc.custId, doc.orderDate, total, doc.prepay, doc.shipTo, doc.shipWayId, doc.invoiceType,
                      doc.payType, doc.saleRepId, doc.note, kOrderType, doc.shipDate, contract, contractNo, gUserName,
                      stamp.date, stamp.time});
    }

    conn.Execute(QStringLiteral("delete from sOrderDetail where SaleOrderID=?"), {no});
    RowInserts lines(QStringLiteral("sOrderDetail"),
                     {QStringLiteral("SaleOrderID"), QStringLiteral("RowID"), QStringLiteral("ItemId"),
                      QStringLiteral("unit"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("amount"),
                      QStringLiteral("ReorderQty"), QStringLiteral("sumAmount")});
    for (const SalesOrderLine& line : doc.lines) {
        if (line.amount == 0 || IsBlank(line.itemId)) continue;
        // Every line is compared with its item's stock, whatever the item's
        // state: an item made inactive (or gone) keeps its line.
        const float cover = ItemStock(conn, line.itemId) - float(line.qty);
        lines.Add({no, line.rowId, line.itemId, line.unit, line.qty, line.price, RoundTo(line.amount, 2),
                   cover >= 0 ? 0.0 : SingleValue(std::fabs(cover)), 0});
    }
    lines.Write(conn);
    UpdateAutoNumber(conn, QStringLiteral("ACSOrderNo"), QStringLiteral("sOrder"), QStringLiteral("saleorderid"));
    tx.Commit();
    return SalesOrderSaveResult::Saved;
}

double OrderOpenValue(Connection& conn, const QString& orderNo) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select Qty,QtyShiped,Price from sOrderDetail where SaleOrderID=?"), {orderNo});
    double open = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const double qty = FieldValue(rs.Fields(0)).toDouble();
        const double shipped = FieldValue(rs.Fields(1)).toDouble();
        const double price = FieldValue(rs.Fields(2)).toDouble();
        open = Currency(open + Currency((qty - shipped) * price));
    }
    return open;
}

SalesOrderStopResult StopSalesOrder(Connection& conn, const QString& orderNo, bool stop, double* openValue) {
    PostingMessageDefer messages;
    Transaction tx(conn);
    Recordset order = conn.OpenRecordset(
        QStringLiteral("select CustId,OrderDate,Runed,\"stop\" from sOrder where SaleOrderID=? and OrderType=?"),
        {orderNo, kOrderType});
    // Only an audited order stops, and only one not stopped yet (or resumes,
    // only one stopped): the flags are read again here.
    if (order.IsEOF() || !FieldValue(order.Fields(2)).toBool() || FieldValue(order.Fields(3)).toBool() == stop)
        return SalesOrderStopResult::Unchanged;
    const QString custId = FieldValue(order.Fields(0)).toString();
    const QString orderDate = FieldValue(order.Fields(1)).toString();
    conn.Execute(QStringLiteral("update sOrder set \"stop\"=? where SaleOrderID=?"), {stop ? 1 : 0, orderNo});
    const double open = OrderOpenValue(conn, orderNo);
    if (openValue) *openValue = open;
    if (open != 0) {
        const double change = stop ? -open : open;
        conn.Execute(QStringLiteral("Update sCustomers set AccuSales=coalesce(AccuSales,0)+?,"
                                    "CurrentBal=coalesce(CurrentBal,0)+? where CustID=?"),
                     {change, change, custId});
        // The reversing (stop) or new (resume) sales voucher of the open
        // value, with the card change or not at all.
        PostingDocument voucher;
        voucher.bizCode = QStringLiteral("1001");
        voucher.partnerID = custId;
        voucher.docNo = orderNo;
        voucher.amount = open;
        voucher.docDate = OrderActionVoucherDate(conn, orderDate);
        voucher.reverse = stop;
        if (!MakeRequiredVoucher(conn, voucher)) return SalesOrderStopResult::VoucherRefused;
    }
    tx.Commit();
    return open == 0 ? SalesOrderStopResult::NothingOpen : SalesOrderStopResult::Moved;
}

void CloseSettledOrders(Connection& conn) {
    conn.Execute(QStringLiteral("Update sOrder set \"close\"=1 where \"Check\"=1 and finished=1 and \"close\"=0"));
}

bool DeleteSalesOrder(Connection& conn, const QString& orderNo) {
    Transaction tx(conn);
    const int rows =
        conn.Execute(QStringLiteral("delete from sOrder where SaleOrderID=? and OrderType=? and coalesce(Runed,0)=0"),
                     {orderNo, kOrderType});
    if (rows == 0) return false;
    conn.Execute(QStringLiteral("delete from sOrderDetail where SaleOrderID=?"), {orderNo});
    tx.Commit();
    return true;
}

QVector<RowsRead> SalesOrderRows(const QString& orderNo) {
    return {{QStringLiteral("select CustId,OrderDate,TotalAmount,Prepay,Shipto,ShipwayId,InvoiceType,PayType,"
                            "SaleRepId,Note,ShippedDate,ContractList,ContractNo,LastUser,lastdate,lasttime "
                            "from sOrder where SaleOrderID=? and OrderType=?"),
             {orderNo, kOrderType}},
            {QStringLiteral("select RowID,ItemId,unit,Qty,Price,amount from sOrderDetail where SaleOrderID=? "
                            "order by RowID,rowid"),
             {orderNo}}};
}

void OrderPostingLists(const SalesOrderAuditDoc& doc, QString* items, QString* qtys, QString* amounts) {
    QString i, q, a;
    for (int n = 0; n < doc.itemIds.size(); ++n) {
        i += TrimSpaces(doc.itemIds[n]) + QLatin1Char('|');
        q += rt::NumberText(doc.qtys.value(n)) + QLatin1Char('|');
        a += rt::NumberText(doc.amounts.value(n)) + QLatin1Char('|');
    }
    if (items) *items = i;
    if (qtys) *qtys = q;
    if (amounts) *amounts = a;
}

SalesOrderAuditResult AuditSalesOrder(Connection& conn, const QString& orderNo, const LoadedRows* loaded,
                                      QString* collectId, QString* refusal) {
    PostingMessageDefer messages;
    Transaction tx(conn);
    // Everything the audit posts is read here, inside its transaction: the
    // order as stored, never what a window shows.
    Recordset head = conn.OpenRecordset(
        QStringLiteral("select Runed,\"stop\",CustId,OrderDate,InvoiceType,PayType,TotalAmount,Prepay from sOrder "
                       "where SaleOrderID=? and OrderType=?"),
        {orderNo, kOrderType});
    if (head.IsEOF()) return SalesOrderAuditResult::Gone;
    if (FieldValue(head.Fields(1)).toBool()) return SalesOrderAuditResult::Stopped;
    if (FieldValue(head.Fields(0)).toBool()) return SalesOrderAuditResult::AlreadyAudited;
    if (loaded && loaded->Compare(conn) != LoadedRows::State::Unchanged) return SalesOrderAuditResult::Changed;
    SalesOrderAuditDoc doc;
    doc.orderNo = orderNo;
    doc.custId = FieldValue(head.Fields(2)).toString();
    doc.orderDate = FieldValue(head.Fields(3)).toString();
    doc.invoiceType = FieldValue(head.Fields(4)).toString();
    doc.payType = FieldValue(head.Fields(5)).toString();
    doc.total = RoundTo(FieldValue(head.Fields(6)).toDouble(), 2);
    doc.prepay = RoundTo(FieldValue(head.Fields(7)).toDouble(), 2);
    Recordset lines = conn.OpenRecordset(
        QStringLiteral("select ItemId,Qty,amount from sOrderDetail where SaleOrderID=? order by RowID,rowid"),
        {orderNo});
    for (; !lines.IsEOF(); lines.MoveNext()) {
        doc.itemIds << FieldValue(lines.Fields(0)).toString();
        doc.qtys << FieldValue(lines.Fields(1)).toDouble();
        doc.amounts << FieldValue(lines.Fields(2)).toDouble();
    }
    // The save keeps an order's amounts within the range; an order stored
    // before it did, or by another path, is not posted beyond it either.
    RefuseAmountsOutOfRange({doc.prepay, doc.total});
    for (double amount : std::as_const(doc.amounts)) RefuseAmountsOutOfRange({amount});
    // The order names cards another copy may have deleted since it was
    // saved: the audit moves the customer's totals and the items' reorder
    // quantities, so it finds them on file first.
    DocumentMasters masters;
    masters.customer = doc.custId;
    masters.items = doc.itemIds;
    const QString missing = MissingMasterRefusal(conn, masters);
    if (!missing.isEmpty()) {
        if (refusal) *refusal = missing;
        return SalesOrderAuditResult::MissingMaster;
    }
    const double prepay = doc.prepay;
    QString number;
    if (prepay > 0) {
        // The receipt's number is settled before anything is written, so a
        // book without the rule refuses the audit whole.
        const QString ruleId = QStringLiteral("ADReceiveNo");
        Recordset rule = NumberRule(conn, ruleId);
        if (rule.IsEOF()) return SalesOrderAuditResult::NoReceiptRule;
        const QString prefix = FieldValue(rule.Fields(QStringLiteral("sysPreNo"))).toString();
        if (FieldValue(rule.Fields(QStringLiteral("blnTime"))).toBool()) {
            number = NextDateNumber(conn, QStringLiteral("sCollection"), QStringLiteral("CollectId"), prefix);
            if (number.isEmpty()) throw NumbersUsedUpRefusal(QStringLiteral("收款单"));
        } else {
            // A receipt typed by hand may have taken the counter's number
            // since it last moved: the counter moves past it first.
            UpdateAutoNumber(conn, QStringLiteral("ADReceiveNo"), QStringLiteral("sCollection"),
                             QStringLiteral("CollectID"));
            rule = NumberRule(conn, ruleId);
            number = prefix + FieldValue(rule.Fields(QStringLiteral("sysValue"))).toString();
        }
        if (number.isEmpty()) throw DbError(DbError::kFail, QStringLiteral("没有可用的收款单号！"));
        if (conn.Exists(QStringLiteral("select 1 from sCollection where CollectId=?"), {number}))
            throw DbError(DbError::kFail,
                          QStringLiteral("收款单号%1已经存在,请检查编号规则(ADReceiveNo)!").arg(number));
    }

    conn.Execute(QStringLiteral("Update sOrder set Runed=1 where SaleOrderID=?"), {doc.orderNo});
    conn.Execute(QStringLiteral("Update sCustomers set AccuSales=coalesce(AccuSales,0)+?,"
                                "CurrentBal=coalesce(CurrentBal,0)+?,LastOrder=? where CustID=?"),
                 {doc.total, Currency(doc.total - prepay), doc.total, doc.custId});

    // Each line by itself against the item's whole stock.
    for (int n = 0; n < doc.itemIds.size(); ++n) {
        const QString item = doc.itemIds[n];
        const float stock = ItemStock(conn, item);
        const double qty = doc.qtys.value(n);
        if (float(qty) > stock)
            conn.Execute(QStringLiteral("Update iItem set ReorderQty=coalesce(ReorderQty,0)+? where ItemID=?"),
                         {qty - double(stock), item});
    }

    if (prepay > 0) {
        conn.Execute(QStringLiteral("Insert into sCollection (CollectId,\"Date\",custId,PayMentMode,Amount,Man,"
                                    "TableNO,PaymentNo) values (?,?,?,?,?,'','',?)"),
                     {number, doc.orderDate, doc.custId, doc.payType, prepay, doc.orderNo});
        StampAudit(conn, QStringLiteral("sCollection"), QStringLiteral("CollectId"), number);
        UpdateAutoNumber(conn, QStringLiteral("ADReceiveNo"), QStringLiteral("sCollection"),
                         QStringLiteral("CollectID"));
        conn.Execute(QStringLiteral("Update sOrder set SumPayment=coalesce(SumPayment,0)+?,LastReceive=? "
                                    "where SaleOrderID=?"),
                     {prepay, prepay, doc.orderNo});
        // Paid once the receipts reach the total, compared to the cent.
        conn.Execute(QStringLiteral("Update sOrder set \"Check\"=1 where SaleOrderID=? and "
                                    "round(SumPayment*100) >= round(TotalAmount*100)"),
                     {doc.orderNo});
        conn.Execute(QStringLiteral("Update sCollection set Verify=1,Erst=0 where CollectId=?"), {number});
        CloseSettledOrders(conn);
    }

    // The sales voucher and the prepayment's receipt voucher, dated so that
    // an order of an earlier period can still be posted now.
    const QString voucherDate = OrderActionVoucherDate(conn, doc.orderDate);
    PostingDocument sale;
    sale.bizCode = QStringLiteral("1001");
    sale.partnerID = doc.custId;
    sale.docNo = doc.orderNo;
    sale.amount = doc.total;
    sale.docDate = voucherDate;
    sale.invoiceType = doc.invoiceType;
    OrderPostingLists(doc, &sale.itemList, &sale.qtyList, &sale.amountList);
    if (!MakeRequiredVoucher(conn, sale)) return SalesOrderAuditResult::VoucherRefused;
    if (prepay > 0) {
        PostingDocument receipt;
        receipt.bizCode = QStringLiteral("1002");
        receipt.partnerID = doc.custId;
        receipt.docNo = TrimSpaces(number);
        receipt.amount = prepay;
        receipt.docDate = voucherDate;
        receipt.payMethodID = doc.payType;
        if (!MakeRequiredVoucher(conn, receipt)) return SalesOrderAuditResult::VoucherRefused;
    }
    tx.Commit();
    if (collectId) *collectId = number;
    return SalesOrderAuditResult::Audited;
}

QString ProposeOrderNumber(Connection& conn) {
    const Recordset rule = NumberRule(conn, QStringLiteral("ACSOrderNo"));
    if (rule.IsEOF()) return QString();
    return RuleNumber(conn, rule, QStringLiteral("sOrder"), QStringLiteral("saleorderid"), QStringLiteral("销售订单"));
}

SalesListQuery SalesListSql(int state, bool allDates, const QString& dateFrom, const QString& dateTo) {
    static const char* const kStates[] = {
        "",
        " \"stop\"=1 and Runed=1 and OrderType='订单' ",
        " Runed=1 and \"stop\"=0 and finished=0 and OrderType='订单' ",
        " Runed=1 and \"stop\"=0 and finished=1 and OrderType='订单' ",
        " OrderType='现款销售' ",
    };
    SalesListQuery q;
    QString filter = QString::fromUtf8(kStates[(state >= 0 && state <= 4) ? state : 0]);
    QString dates;
    if (!allDates) {
        const QString from = TrimSpaces(dateFrom), to = TrimSpaces(dateTo);
        if (!from.isEmpty()) {
            dates = QStringLiteral("sOrder.OrderDate>=?");
            q.params << from;
        }
        if (!to.isEmpty()) {
            if (!dates.isEmpty()) dates += QStringLiteral(" and ");
            dates += QStringLiteral("sOrder.OrderDate<=?");
            q.params << to;
        }
    }
    if (!dates.isEmpty()) filter = IsBlank(filter) ? dates : filter + QStringLiteral(" and ") + dates;
    if (!IsBlank(filter)) filter = QStringLiteral(" where ") + filter;
    q.sql = QStringLiteral("SELECT sOrder.SaleOrderID as 订单号, sOrder.OrderDate as 销售日期, "
                           "sCustomers.CustName as 客户名称, sOrder.TotalAmount as 销售金额,"
                           "sOrder.TotalAmount-sOrder.SumPayment as 应收款, "
                           "gEmployee.EmpName as 业务员,sOrder.OrderType "
                           "FROM (sOrder Inner JOIN sCustomers ON sOrder.CustID = sCustomers.CustID) "
                           "Left JOIN gEmployee ON sOrder.SaleRepID = gEmployee.EmpId ") +
            filter + QStringLiteral(" order by OrderDate");
    return q;
}
