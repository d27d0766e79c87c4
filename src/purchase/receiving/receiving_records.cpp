/*
 * Saves purchase receipts, purchase returns and supplier payments, each within one database
 * transaction that also makes the accounting voucher. A save first checks the document it was
 * handed, then opens a Transaction and checks again against stored rows, writes its records and
 * balances, calls MakeDocumentVoucher and commits last, so a refusal on the way returns before
 * Commit. Receipts and returns also draw a stock document number from one shared rule and move
 * stock through DocumentStock, with detail rows gathered in RowInserts and written after the line
 * loop. The outcome is a ReceivingOutcome holding either a message, with the field to go to where
 * there is one, or the saved number and total.
 */
#include "purchase/receiving/receiving_records.h"

#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "common/amount_range.h"
#include "common/doc_numbering.h"
#include "common/document_masters.h"
#include "common/error_text.h"
#include "common/kit/edit_state.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/row_inserts.h"
#include "common/text_procs.h"
#include "common/warehouse_stock.h"
#include "inventory/slips/stock_movement.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"
#include "shell/prompt.h"

#include <QDateTime>
#include <QHash>

namespace {

// These are plain char literals holding Chinese text, so they go through QString::fromUtf8 where
// they are used. Two of them serve more than one case: kUsedNumber covers return and payment
// numbers, kCheckAmount covers a negative payment and one above what is owed.
const char* kNoStockRule = "没有出入库单号规则(DAInOutNo),不能保存!请到系统设置--自动单号设置中设置出入库单号。";
const char* kUsedNumber = "单号重复,请修正!";
const char* kInNumberUsed = "入库单号重复！请到系统设置--自动单号设置维护当前入库单号！";
const char* kOutNumberUsed = "出库单号重复！请到设置--账套参数--自动单号设置维护当前出库单号！";
const char* kCheckAmount = "请确认金额是否正确!";

// Lets a check leave a save in one statement. The focus is the name of the window's field the
// message is about, and it stays empty when no single field is to blame.
ReceivingOutcome Refuse(const QString& message, const QString& focus = QString()) {
    ReceivingOutcome r;
    r.message = message;
    r.focus = focus;
    return r;
}

// A null counts as 0, which the aggregate queries rely on: Max or sum over no rows gives null. An
// order without receiving rows thus gets Max 0, and its first new row is number 1.
double Num(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

// Numbers go into the lists for the voucher as plain decimal texts.
QString Plain(double v) { return rt::NumberText(v); }

// Both sides are rounded first because sums of decimals in binary can differ in the last digits:
// 0.1 + 0.2 is not equal to 0.3 as doubles, but at 2 decimals both are 0.3.
bool SameQty(double a, double b, int decimals) { return RoundTo(a, decimals) == RoundTo(b, decimals); }

const char* kOverReceived = "累计收货数量已经大于订单定购数量！";
const char* kOrderNotOpen = "该订单未审核或已执行完毕，不能收货！";

// A line whose quantity now would take more than is still open on it.
bool OverReceived(const ReceiptLine& l, int qd) {
    // Rounds each part and then their sum, so the test agrees with the quantity that gets stored.
    // With 10 ordered and 6 received, 4 now gives 10 < 10 and passes, while 5 gives 10 < 11 and is
    // over.
    return RoundTo(l.ordered, qd) < RoundTo(RoundTo(l.received, qd) + RoundTo(rt::Val(l.qtyText), qd), qd);
}

// Puts the stored figures of the order's lines into the receipt's lines: the
// ordered and received quantities, the price and the line's amount. False
// when a line with a quantity now has no order line of its item any more.
bool ReadStoredReceiptLines(Connection& conn, const QString& orderId, QVector<ReceiptLine>& lines) {
    struct Stored {
        QString itemId;
        double ordered, received, price, amount;
    };
    // Keyed by RowID, so two order lines of one item stay apart and the receipt's lines are
    // matched without a query for each.
    QHash<int, Stored> stored;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select RowID,ItemID,MinNumber,InQuantities,UnitPrice,"
                                                     "SumTaxUnTax from pOrderDetail where POrderID=?"),
                                      {orderId});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int row = int(Num(rs.Value(0)));
        // If a RowID came up twice, the first row read would be kept.
        if (!stored.contains(row))
            stored.insert(
                row, {rs.Value(1).toString(), Num(rs.Value(2)), Num(rs.Value(3)), Num(rs.Value(4)), Num(rs.Value(5))});
    }
    for (ReceiptLine& l : lines) {
        const auto it = stored.constFind(l.rowId);
        // The row number alone is not enough to match: the order line may now hold another item.
        // Such a line is treated like a missing one.
        if (it == stored.constEnd() || NoCaseKey(it->itemId) != NoCaseKey(l.itemId)) {
            // A line with nothing to receive may lose its order line without stopping the save. It
            // keeps the figures it came with, and SaveGoodsReceipt writes nothing for it.
            if (rt::Val(l.qtyText) != 0) return false;
            continue;
        }
        l.ordered = it->ordered;
        l.received = it->received;
        l.unitPrice = it->price;
        l.lineAmount = it->amount;
    }
    return true;
}

} // namespace

QString NextStockDocNo(Connection& conn, bool* ruleFound) {
    // Whether a rule exists is reported apart from the number, so that callers can tell a missing
    // rule from a number that cannot be used. They must look at ruleFound first, as the number is
    // drawn either way. A null pointer skips the report.
    if (ruleFound) *ruleFound = ReadMovementRule(conn).exists;
    return DrawMovementNumber(conn);
}

// ---- goods receipt -----------------------------------------------------------

QVector<ReceiptLine> ReadReceiptLines(Connection& conn, const QString& orderId) {
    // The inner join leaves out order lines whose item is no longer in iItem. The quantity to
    // receive starts from the order's thisQty, turned into text because the lines carry it as
    // typed text; null figures become 0.
    QVector<ReceiptLine> lines;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select A.RowID,B.ItemName,A.MinNumber,A.thisQty,A.InQuantities,B.ItemID,A.UnitPrice,"
                       "A.SumTaxUnTax from pOrderDetail as A inner join iItem as B on A.ItemID=B.ItemID "
                       "where A.pOrderId=? order by A.RowID"),
        {orderId});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ReceiptLine l;
        l.rowId = int(Num(rs.Value(0)));
        l.itemName = rs.Value(1).toString();
        l.ordered = Num(rs.Value(2));
        l.qtyText = rt::NumberText(Num(rs.Value(3)));
        l.received = Num(rs.Value(4));
        l.itemId = rs.Value(5).toString();
        l.unitPrice = Num(rs.Value(6));
        l.lineAmount = Num(rs.Value(7));
        lines.append(l);
    }
    return lines;
}

// Books a receipt against an order: raises the received quantities, adds stock, recosts the items
// and marks the order finished once its lines are full. The over-receipt test runs twice, first on
// the figures handed in, which needs no database, and then on the stored ones, which decide.
ReceivingOutcome SaveGoodsReceipt(Connection& conn, const ReceiptDoc& doc) {
    const int qd = doc.qtyDecimals;
    if (IsBlank(doc.orderId)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvOrderID"));
    if (IsBlank(doc.dateText)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvDate"));
    if (IsBlank(doc.warehouseId)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvInv"));
    double sum = 0;
    // Quantities count as rounded: at 2 decimals a lone 0.004 becomes 0, and the receipt is
    // refused as having no quantity.
    for (const ReceiptLine& l : doc.lines) sum += RoundTo(rt::Val(l.qtyText), qd);
    if (sum == 0) return Refuse(QStringLiteral("请输入本次收货数量！"));
    for (const ReceiptLine& l : doc.lines)
        if (OverReceived(l, qd)) return Refuse(l.itemName + QString::fromUtf8(kOverReceived));

    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    ReceivingOutcome out;
    QString items, qtys, amounts;
    // Declared before the try block, so it outlives the Transaction inside it, both after a commit
    // and after an early return.
    PostingMessageDefer messages;
    try {
        Transaction tx(conn);
        // The date is tested under code 2005, the same code the voucher is posted under further
        // down. The two must stay equal, or the date would be checked for another kind of posting.
        // An empty text means the date is accepted.
        const QString period = PostingDateRefusal(conn, QStringLiteral("2005"), doc.dateText);
        if (!period.isEmpty()) return Refuse(period, QStringLiteral("kvDate"));
        DocumentMasters masters;
        masters.supplier = doc.supplierId;
        // Items on lines without a quantity are left out, so a deleted item there does not block
        // the receipt of the others.
        for (const ReceiptLine& l : doc.lines)
            if (rt::Val(l.qtyText) != 0) masters.items << l.itemId;
        masters.warehouses << doc.warehouseId;
        masters.employees << doc.registerId;
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) return Refuse(missing);
        // The order and what is still open on its lines are read here, as the
        // book holds them now: another copy may have received against the
        // order since the window read it.
        const auto refuseStored = [](const QString& message, const QString& focus = QString()) {
            // Sets reread to mark a refusal that rests on stored data which no longer agrees with
            // what was handed in, so the caller can tell it from a plain input error.
            ReceivingOutcome r = Refuse(message, focus);
            r.reread = true;
            return r;
        };
        // doc is const, so the stored figures go into a copy. From here on the quantities, prices
        // and amounts must come from lines; doc.lines still holds the earlier reading.
        QVector<ReceiptLine> lines = doc.lines;
        if (!ReadStoredReceiptLines(conn, doc.orderId, lines)) return refuseStored(msg::ChangedByOther());
        for (const ReceiptLine& l : std::as_const(lines))
            if (OverReceived(l, qd)) return refuseStored(l.itemName + QString::fromUtf8(kOverReceived));
        // The order must be audited and not finished. A null Finished is read as 0, so an order
        // where it was not set still counts as open.
        if (!conn.Exists(
                QStringLiteral("select 1 from pOrder where POrderID=? and CheckFlag<>0 and coalesce(Finished,0)=0"),
                {doc.orderId}))
            return refuseStored(QString::fromUtf8(kOrderNotOpen), QStringLiteral("kvOrderID"));
        bool ruleFound = false;
        const QString docNo = NextStockDocNo(conn, &ruleFound);
        if (!ruleFound) return Refuse(QString::fromUtf8(kNoStockRule));
        // The drawn number is looked up before use because it becomes the ActivityID of the header
        // and ties the detail rows to it. An empty draw is refused with the same message.
        if (docNo.isEmpty() || conn.Exists(QStringLiteral("select 1 from iActivities where ActivityID=?"), {docNo}))
            return Refuse(QString::fromUtf8(kInNumberUsed));
        // The header goes in without its total; ISumMoney is filled in after the detail rows are
        // written and summed. Its sourceid is the order's number, which links the stock-in to the
        // order.
        conn.Execute(QStringLiteral("insert into iActivities (activityid,[date],activitytype,typeID,datasource,"
                                    "sourceid,[execute],warehouseid,Register) values (?,?,'入库',1,'收货单',?,1,?,?)"),
                     {docNo, doc.dateText, doc.orderId, TrimSpaces(doc.warehouseId), doc.registerId});
        // Counts the detail rows written, so skipped lines leave no gaps. It starts anew for this
        // document, while run goes on across the order's receipts: after three earlier rows the
        // next one is 4.
        int stockLine = 0;
        // The order's receiving rows go on from its last one.
        int run = int(Num(
            conn.Scalar(QStringLiteral("select Max(OrderRunRowID) from POrderRun where POrderID=?"), {doc.orderId})));
        // The received items' stock rows, read once for the receipt.
        const QString wh = TrimSpaces(doc.warehouseId);
        DocumentStock stock(conn);
        QStringList received;
        for (const ReceiptLine& l : std::as_const(lines))
            if (!l.qtyText.trimmed().isEmpty() && rt::Val(l.qtyText) != 0) received << TrimSpaces(l.itemId);
        stock.Load(wh, received);
        // The column names here and the values in runs.Add below must keep the same order; the
        // same holds for moves. A column added to one list needs its value at the same place in
        // the other.
        RowInserts runs(QStringLiteral("POrderRun"),
                        {QStringLiteral("POrderId"), QStringLiteral("OrderRunRowID"), QStringLiteral("ItemID"),
                         QStringLiteral("Date"), QStringLiteral("Qty"), QStringLiteral("Operator"),
                         QStringLiteral("SupplierID"), QStringLiteral("WareHouseID")});
        RowInserts moves(QStringLiteral("iActivitiesDetail"),
                         {QStringLiteral("activityId"), QStringLiteral("rowid"), QStringLiteral("Itemid"),
                          QStringLiteral("ItemQuantities"), QStringLiteral("Itemprice"),
                          QStringLiteral("Itemtotalmoney")});
        for (const ReceiptLine& l : std::as_const(lines)) {
            const double typed = rt::Val(l.qtyText);
            if (l.qtyText.trimmed().isEmpty() || typed == 0) continue;
            const QString item = TrimSpaces(l.itemId);
            const double qty = RoundTo(typed, qd);
            // The received total after this line. It is stored as an absolute figure, not added in
            // SQL, so it depends on l.received having been refreshed by ReadStoredReceiptLines.
            const double newReceived = RoundTo(RoundTo(typed, qd) + RoundTo(l.received, qd), qd);
            double price = l.unitPrice;
            double amount = 0;
            // Example with 3 ordered at 3.33 and a line amount of 10.00: receiving 2 is valued at
            // 6.66, and the last 1 takes 10.00 - 6.66 = 3.34. Valued at its price it would be
            // 3.33, and the parts would add up to 9.99.
            if (SameQty(l.ordered, newReceived, qd)) {
                // The completing part takes what is left of its own order
                // line's amount: the earlier parts of that line were valued at
                // its price. Two lines of one item each keep their own amount.
                amount = RoundTo(RoundTo(l.lineAmount, 2) - RoundTo(price * RoundTo(l.received, qd), 2), 2);
                // The price follows the remaining amount so that the detail row's price and amount
                // agree; in the example it becomes 3.34. The test on qty avoids a division by zero
                // when a tiny typed quantity has rounded to 0.
                if (qty != 0) price = RoundTo(amount / qty, doc.priceDecimals);
            } else {
                amount = RoundTo(price * qty, 2);
            }
            ++stockLine;
            // The three lists run in parallel, one entry per received line, each ended by a bar:
            // two lines give items like A|B| and amounts like 6.66|20|. An entry must be added to
            // all three or to none, or the voucher's lines would be mismatched.
            items += item + QLatin1Char('|');
            qtys += l.qtyText.trimmed() + QLatin1Char('|');
            amounts += Plain(amount) + QLatin1Char('|');

            // newReceived rests on the quantity received so far as read in
            // this transaction, never on the window's reading.
            conn.Execute(QStringLiteral("Update POrderDetail set InQuantities=? where POrderID=? and RowID=?"),
                         {newReceived, doc.orderId, l.rowId});
            runs.Add({doc.orderId, ++run, item, doc.dateText, qty, gUserName, doc.supplierId, wh});
            moves.Add({docNo, stockLine, item, qty, price, amount});
            stock.StockIn(wh, item, qty, amount, doc.dateText);
            // The item's moving average cost.
            if (const std::optional<DocumentStock::ItemRow> it = stock.Item(item)) {
                // For example, 10 on hand worth 100 and 5 received for 65 give 15 worth 165, so
                // the cost becomes 11. When the new quantity is 0 there is nothing to divide by
                // and the old cost stays.
                const double costAmount = it->amount + amount;
                const double onHand = RoundTo(it->qty + qty, qd);
                const double cost = onHand != 0 ? RoundTo(costAmount / onHand, doc.priceDecimals) : it->cost;
                stock.SetItem(item, onHand, costAmount, cost);
            }
        }
        // The collected rows are written before the reads below, because the document total is
        // summed from iActivitiesDetail. Summing before moves.Write would miss this receipt's
        // lines.
        runs.Write(conn);
        moves.Write(conn);
        stock.Write();
        // Finished when every line is fully received, compared at the quantity decimals.
        Recordset after = conn.OpenRecordset(
            QStringLiteral("select minNumber,InQuantities from POrderDetail where POrderID=?"), {doc.orderId});
        // Starts true only if the order has lines, so an order without lines is not marked
        // finished. One line that differs from its ordered quantity is enough to keep the order
        // open.
        bool finished = !after.IsEOF();
        for (; !after.IsEOF(); after.MoveNext())
            if (!SameQty(Num(after.Value(0)), Num(after.Value(1)), qd)) finished = false;
        if (finished) conn.Execute(QStringLiteral("Update POrder set Finished=1 where POrderId=?"), {doc.orderId});
        // The total is read back from the written rows, so the header, the voucher and the
        // returned outcome carry the same sum as the detail.
        const double total = RoundTo(
            Num(conn.Scalar(QStringLiteral("select sum(ItemTotalMoney) from iActivitiesDetail where activityid=?"),
                            {docNo})),
            2);
        conn.Execute(QStringLiteral("Update iActivities set ISumMoney=? where activityid=?"), {total, docNo});
        UpdateAutoNumber(conn, QStringLiteral("DAInOutNo"), QStringLiteral("iactivities"),
                         QStringLiteral("ActivityID"));
        // The voucher is filed under the order's number, not the stock document's. The stock
        // number goes along in completingReceipt just when this receipt finished the order.
        PostingDocument pd;
        pd.bizCode = QStringLiteral("2005");
        pd.partnerID = doc.supplierId;
        pd.docNo = TrimSpaces(doc.orderId);
        pd.amount = total;
        pd.docDate = doc.dateText;
        pd.invoiceType = doc.invType;
        pd.itemList = items;
        pd.qtyList = qtys;
        pd.amountList = amounts;
        pd.taxCode = doc.taxCode;
        if (finished) pd.completingReceipt = docNo;
        // A non-empty text means no voucher was made. Returning here skips Commit, so the stock
        // and order changes are not kept without their voucher.
        const QString refused = MakeDocumentVoucher(conn, pd);
        if (!refused.isEmpty()) return Refuse(refused);
        tx.Commit();
        // Filled in after Commit: if the commit throws, the catch block returns a refusal and the
        // outcome is not marked as saved.
        out.saved = true;
        out.docNo = docNo;
        out.total = total;
    } catch (const DbError& e) {
        // The earlier lookup cannot rule out that another user takes the number before this
        // transaction ends. A failure whose text names a UNIQUE constraint is therefore reported
        // as a used receipt number; other errors keep their own description.
        if (e.number == DbError::kFail && e.description.contains(QStringLiteral("UNIQUE")))
            return Refuse(QString::fromUtf8(kInNumberUsed));
        return Refuse(FailureText(e, QStringLiteral("数据添加失败！ ") + e.description));
    }
    return out;
}

// ---- purchase return -----------------------------------------------------------

QString PurchaseReturnPostingCode(const QString& returnType) {
    // Only a return that sets off the payable or brings money back is posted.
    return returnType == QStringLiteral("退现金") || returnType == QStringLiteral("冲减应付款") ? QStringLiteral("2003")
                                                                                                : QString();
}

// The returned quantities against the warehouse's stock and the order as
// stored: each item's return with its earlier returns on the order within
// what was received of it. The refusal, or an empty message.
ReceivingOutcome ReturnQuantityRefusal(Connection& conn, const PReturnDoc& doc) {
    // Lines are checked in order and the first failure is returned. A line with an item is checked
    // even when its quantity is 0; one without an item is passed over.
    const QString wh = TrimSpaces(doc.warehouseId);
    for (const PReturnLine& l : doc.lines) {
        if (IsBlank(l.itemId)) continue;
        Recordset inv = conn.OpenRecordset(
            QStringLiteral("select QuantityInStock as 分库存 from iInv where ItemID=? and WarehouseID=?"),
            {l.itemId, wh});
        // No stock row for the warehouse is told apart from too little stock, so the message can
        // name the warehouse and the item.
        if (inv.IsEOF())
            return Refuse(doc.warehouseId + QStringLiteral("仓库中无") + l.itemName + QStringLiteral("货品"));
        if (!conn.Exists(QStringLiteral("select 1 from iItem where ItemID=?"), {l.itemId}))
            return Refuse(QStringLiteral("货品不存在,不能退货!"), QStringLiteral("vsFlgReturn"));
        // Both sides are rounded to the quantity decimals, and returning the whole stock is
        // allowed: with 5 in stock, 5 passes and 5.01 is refused at 2 decimals.
        if (RoundTo(l.qty, doc.qtyDecimals) > RoundTo(Num(inv.Value(0)), doc.qtyDecimals))
            return Refuse(QStringLiteral("退货数量不能超出实际库存"), QStringLiteral("vsFlgReturn"));
        Recordset od = conn.OpenRecordset(
            QStringLiteral("select [InQuantities] as 进货数量 from porderdetail where POrderID=? and +ItemID=?"),
            {doc.orderNo, l.itemId});
        if (od.IsEOF()) return Refuse(QStringLiteral("该货品没有定货数量，该单无效"), QStringLiteral("vsFlgReturn"));
        const float received = float(Num(od.Value(0)));
        // Sums the item's returns already saved for this order. SavePurchaseReturn calls this
        // before inserting its own detail rows, so the present quantity is not in the sum and is
        // added once below.
        const float earlier =
            float(Num(conn.Scalar(QStringLiteral("select sum(Preturndetail.ReturnNum) from Preturndetail,Preturn where "
                                                 "Preturn.returnno=preturndetail.returnno and Preturn.POrderNO=? and "
                                                 "Preturndetail.WareID=?"),
                                  {doc.orderNo, l.itemId})));
        // With 10 received and 6 returned earlier, 4 more makes 10 and passes, while 5 makes 11
        // and is refused. The sum is cast back to float so that both sides are compared at one
        // precision.
        if (float(earlier + float(l.qty)) > received)
            return Refuse(doc.orderNo + QStringLiteral("号采购订单货品") + l.itemId +
                              QStringLiteral("的累计退货数量已经超出该单原始进货数量"),
                          QStringLiteral("vsFlgReturn"));
    }
    // An empty message is the sign that the quantities passed; the caller tests the message and
    // nothing else.
    return {};
}

// Saves the return, takes the goods out of stock at the return amounts and, for the types that
// PurchaseReturnPostingCode maps to a code, makes a voucher. The field checks run in a fixed
// order, so the first empty field decides the message and the focus.
ReceivingOutcome SavePurchaseReturn(Connection& conn, const PReturnDoc& doc) {
    if (doc.returnNo.isEmpty()) return Refuse(msg::RequiredMissing(), QStringLiteral("txtreturnno"));
    if (doc.supplierText.isEmpty()) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtVendor"));
    if (doc.approverName.isEmpty()) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtMan"));
    if (doc.returnType.isEmpty()) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtRType"));
    if (doc.orderNo.isEmpty()) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtPOrderNo"));
    if (IsBlank(doc.warehouseId)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtStore"));
    // At least one line needs both an item and a quantity; the loops below that write rows skip
    // lines by the same test.
    bool any = false;
    for (const PReturnLine& l : doc.lines)
        if (!IsBlank(l.itemId) && l.qty != 0) any = true;
    if (!any) return Refuse(QStringLiteral("没有要保存的退货明细"));
    const QString wh = TrimSpaces(doc.warehouseId);

    QString items, qtys, amounts;
    double total = 0;
    for (const PReturnLine& l : doc.lines) {
        if (IsBlank(l.itemId) || l.qty == 0) continue;
        // Amounts are rounded before they are added, so the total equals the sum of the stored
        // lines: 1.234 twice gives 1.23 + 1.23 = 2.46, where rounding the raw sum would give 2.47.
        const double a = RoundTo(l.amount, 2);
        total += a;
        items += TrimSpaces(l.itemId) + QLatin1Char('|');
        qtys += Plain(l.qty) + QLatin1Char('|');
        amounts += Plain(a) + QLatin1Char('|');
    }
    total = RoundTo(total, 2);

    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), false, true, 1500);
    ReceivingOutcome out;
    PostingMessageDefer messages;
    try {
        Transaction tx(conn);
        // The stock, what was received and what was returned so far are read
        // here, inside the save's transaction: another copy may have returned
        // or issued the goods since the window read them.
        if (const ReceivingOutcome refused = ReturnQuantityRefusal(conn, doc); !refused.message.isEmpty())
            return refused;
        // The caller's verdict on its amounts comes after the quantity checks, so a quantity
        // problem is reported first.
        if (!doc.amountsValid) return Refuse(QStringLiteral("单据无效"));
        // Return types without a posting code make no voucher, so their date is not held against
        // the posting period.
        if (const QString code = PurchaseReturnPostingCode(doc.returnType); !code.isEmpty()) {
            const QString period = PostingDateRefusal(conn, code, doc.dateText);
            if (!period.isEmpty()) return Refuse(period, QStringLiteral("kvtDate"));
        }
        DocumentMasters masters;
        masters.supplier = doc.supplierId;
        for (const PReturnLine& l : doc.lines)
            if (l.qty != 0) masters.items << l.itemId;
        masters.warehouses << doc.warehouseId;
        masters.employees << doc.approverId;
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) return Refuse(missing);
        // The order must belong to this supplier and be audited. Unlike a receipt, a return does
        // not ask whether the order is finished, so goods can go back after the last delivery.
        if (!conn.Exists(QStringLiteral("select 1 from pOrder where POrderID=? and +SupplierID=? and CheckFlag<>0"),
                         {doc.orderNo, doc.supplierId}))
            return Refuse(msg::RequiredMissing(), QStringLiteral("kvtPOrderNo"));
        // The return's own number comes in with the document, whereas the stock-out number is
        // drawn below; each is checked against its own table.
        if (conn.Exists(QStringLiteral("select 1 from pReturn where ReturnNO=?"), {doc.returnNo}))
            return Refuse(QString::fromUtf8(kUsedNumber), QStringLiteral("txtreturnno"));
        bool ruleFound = false;
        const QString docNo = NextStockDocNo(conn, &ruleFound);
        if (!ruleFound) return Refuse(QString::fromUtf8(kNoStockRule));
        if (docNo.isEmpty() || conn.Exists(QStringLiteral("select 1 from iActivities where ActivityID=?"), {docNo}))
            return Refuse(QString::fromUtf8(kOutNumberUsed));

        // Numbers the written lines from 1 without gaps, whatever lines were skipped.
        int listId = 0;
        for (const PReturnLine& l : doc.lines) {
            if (IsBlank(l.itemId) || l.qty == 0) continue;
            conn.Execute(QStringLiteral("insert into pReturnDetail (ReturnNO,listId,WareID,Unit,pOrderNum,ReturnNum,"
                                        "TaxPrice,Money) values (?,?,?,?,?,?,?,?)"),
                         {doc.returnNo, ++listId, l.itemId, l.unit, l.orderedText, double(float(l.qty)), l.price,
                          RoundTo(l.amount, 2)});
        }
        // The clock is read once so that lastdate and lastTime belong to the same moment. Two
        // readings around midnight could pair the old date with a time of the new day.
        const QDateTime now = rt::Now();
        // The total fills both NeedReturnCost and ReturnCost, and the approver both EmpID and
        // CheckManID. itemoutstore is a literal 1 in the middle of the values, so 17 columns go
        // with 16 parameters; mind this when adding a column.
        conn.Execute(QStringLiteral("insert into pReturn (ReturnNO,SupplierNO,POrderNO,EmpID,ReturnDate,NeedReturnCost,"
                                    "ReturnCost,ReturnType,ReturnStore,itemoutstore,lastdate,lastTime,lastuser,"
                                    "SupperAllowId,ReturnWay,BillType,CheckManID) values "
                                    "(?,?,?,?,?,?,?,?,?,1,?,?,?,?,?,?,?)"),
                     {doc.returnNo, doc.supplierId, doc.orderNo, doc.approverId, doc.dateText, total, total,
                      doc.returnType, wh, now.date().toString(QStringLiteral("yyyy-MM-dd")),
                      now.time().toString(QStringLiteral("HH:mm:ss")), gUserName, TrimSpaces(doc.allowNo),
                      TrimSpaces(doc.reason), TrimSpaces(doc.billType), doc.approverId});
        // Setting off lowers the supplier's balance and what is open on the order; a cash return
        // leaves both alone. SavePayment takes TotalPay as the amount owed, so after a return of
        // 80 on an order with 500 open, at most 420 can still be paid.
        if (TrimSpaces(doc.returnType) == QStringLiteral("冲减应付款")) {
            conn.Execute(QStringLiteral("Update pSuppliers set [PayBal]=[PayBal]-? where SupplierNo=?"),
                         {total, doc.supplierId});
            conn.Execute(QStringLiteral("Update pOrder set [TotalPay]=[TotalPay]-? where POrderID=?"),
                         {total, doc.orderNo});
        }
        // The stock-out, valued at the return amounts.
        DocumentStock stock(conn);
        QStringList returned;
        for (const PReturnLine& l : doc.lines)
            if (!IsBlank(l.itemId) && l.qty != 0) returned << l.itemId;
        stock.Load(wh, returned);
        RowInserts moves(QStringLiteral("iActivitiesDetail"),
                         {QStringLiteral("activityId"), QStringLiteral("rowid"), QStringLiteral("Itemid"),
                          QStringLiteral("CheckQuantities"), QStringLiteral("Itemunit"), QStringLiteral("itemprice"),
                          QStringLiteral("itemTotalmoney")});
        // Adds up just the lines that get a stock-out row, so the header's ISumMoney agrees with
        // its own detail. The voucher uses total instead.
        double docTotal = 0;
        int k = 0;
        for (const PReturnLine& l : doc.lines) {
            const double r = l.qty;
            if (IsBlank(l.itemId) || r == 0) continue;
            const double a = RoundTo(l.amount, 2);
            const std::optional<DocumentStock::ItemRow> item = stock.Item(l.itemId);
            if (!item) continue;
            if (const std::optional<DocumentStock::WarehouseRow> inv = stock.Warehouse(wh, l.itemId)) {
                const double q = inv->quantity;
                const double s = inv->value;
                double p = inv->price;
                // With 10 in the warehouse worth 100, returning 4 for 48 leaves 6 worth 52, so the
                // price becomes 8.67 at 2 decimals. When the return empties the warehouse there is
                // nothing to divide by, and the last price stays.
                if (r != q) p = RoundTo((s - a) / (q - r), doc.priceDecimals);
                // The goods leave at the return amount, at both levels alike:
                // a warehouse or an item emptied keeps what the amount leaves
                // of its value, so the warehouses still add up to the item.
                stock.SetWarehouse(wh, l.itemId, q - r, RoundTo(s - a, 4), p);
            }
            const double n = item->qty;
            const double v = item->amount;
            double c = item->cost;
            // The same calculation over the item's whole stock: 20 worth 200 less 4 for 48 leaves
            // 16 worth 152, a cost of 9.5. An emptied item keeps its last cost.
            if (r != n) c = RoundTo((v - a) / (n - r), doc.priceDecimals);
            stock.IssueFromItem(l.itemId, r, RoundTo(v - a, 4), c);
            docTotal += a;
            moves.Add({docNo, ++k, l.itemId, r, l.unit, l.price, a});
        }
        stock.Write();
        // Written after the loop because docTotal is known by then, so no later update of the sum
        // is needed as in the receipt.
        conn.Execute(QStringLiteral("Insert into iActivities (activityID,[date],verifier,typeId,WareHouseId,[execute],"
                                    "activitytype,sourceid,DataSource,ISumMoney) "
                                    "values (?,?,?,3,?,1,'出库',?,'采购退货单',?)"),
                     {docNo, doc.dateText, doc.approverId, wh, doc.orderNo, RoundTo(docTotal, 2)});
        moves.Write(conn);
        UpdateAutoNumber(conn, QStringLiteral("DAInOutNo"), QStringLiteral("iactivities"),
                         QStringLiteral("ActivityID"));
        UpdateAutoNumber(conn, QStringLiteral("CDReturnNO"), QStringLiteral("Preturn"), QStringLiteral("ReturnNO"));
        const QString kind = doc.returnType;
        if (const QString code = PurchaseReturnPostingCode(kind); !code.isEmpty()) {
            PostingDocument pd;
            pd.bizCode = code;
            // Both posted return types share one code, so returnFlag is what tells a set-off
            // against the payable from a cash return. The voucher is filed under the return's
            // number, not the stock-out's.
            pd.partnerID = doc.supplierText;
            pd.docNo = TrimSpaces(doc.returnNo);
            pd.amount = total;
            pd.docDate = doc.dateText;
            pd.returnFlag = kind == QStringLiteral("冲减应付款");
            pd.invoiceType = doc.invType;
            pd.itemList = items;
            pd.qtyList = qtys;
            pd.amountList = amounts;
            pd.taxCode = doc.taxCode;
            const QString refused = MakeDocumentVoucher(conn, pd);
            if (!refused.isEmpty()) return Refuse(refused);
        }
        tx.Commit();
        out.saved = true;
        out.docNo = docNo;
        out.total = total;
    } catch (const DbError& e) {
        return Refuse(ErrorNumberText(e));
    }
    return out;
}

// ---- payment -------------------------------------------------------------------------

ReceivingOutcome SavePayment(Connection& conn, const PaymentDoc& doc) {
    if (IsBlank(doc.payNo)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtRevNo"));
    if (IsBlank(doc.supplierId)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtVendor"));
    // A name without an id is refused too: the id is what pPayBill stores and what the employee
    // check looks up.
    if (IsBlank(doc.payerName) || doc.payerId.isEmpty())
        return Refuse(msg::RequiredMissing(), QStringLiteral("kvtMan"));
    if (IsBlank(doc.payMethodName)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtPayMethod"));
    // Rounded to cents before the tests, so 0.004 counts as no amount. The rounded figure is used
    // from here on for the record, the balances and the voucher.
    const double amount = RoundTo(doc.amount, 2);
    if (amount == 0) return Refuse(msg::RequiredMissing(), QStringLiteral("txtPayment"));
    // The amount box takes no minus sign: a payment never raises what is owed.
    if (amount < 0) return Refuse(QString::fromUtf8(kCheckAmount), QStringLiteral("txtPayment"));
    // A payment on the opening balance belongs to no order, so the order number is required just
    // for the other kind.
    if (!doc.openingBalance && doc.orderNo.isEmpty())
        return Refuse(msg::RequiredMissing(), QStringLiteral("kvtPOrderNo"));

    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    ReceivingOutcome out;
    PostingMessageDefer messages;
    try {
        Transaction tx(conn);
        if (!AmountInRange(amount)) return Refuse(msg::AmountOutOfRange(), QStringLiteral("txtPayment"));
        if (conn.Exists(QStringLiteral("select 1 from pPayBill where PaybillId=?"), {doc.payNo}))
            return Refuse(QString::fromUtf8(kUsedNumber), QStringLiteral("kvtRevNo"));
        const QString period = PostingDateRefusal(conn, QStringLiteral("2002"), doc.dateText);
        if (!period.isEmpty()) return Refuse(period, QStringLiteral("kvtDate"));
        DocumentMasters masters;
        masters.supplier = doc.supplierId;
        masters.employees << doc.payerId;
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) return Refuse(missing);
        double owed = 0;
        if (doc.openingBalance) {
            // What is open is the opening balance less what earlier payments settled. With 1000
            // and 300 settled, 700 is owed; paying 200 raises VerifyBeginBal to 500, and the next
            // payment finds 500.
            owed = Num(conn.Scalar(QStringLiteral("select BeginBal-VerifyBeginBal from pSuppliers where SupplierNo=?"),
                                   {doc.supplierId}));
        } else {
            Recordset o = conn.OpenRecordset(
                QStringLiteral("select TotalPay from pOrder where POrderID=? and +SupplierID=? and CheckFlag<>0"),
                {doc.orderNo, doc.supplierId});
            if (o.IsEOF()) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtPOrderNo"));
            // TotalPay holds what is still to be paid, since each payment and set-off return is
            // taken from it.
            owed = Num(o.Value(0));
        }
        // Paying exactly what is owed is allowed: against 420.00, 420 passes and 420.01 is
        // refused. The debt is rounded because balances are kept to 4 decimals while payments are
        // in cents.
        if (amount > RoundTo(owed, 2)) return Refuse(QString::fromUtf8(kCheckAmount), QStringLiteral("txtPayment"));
        // The payment is written settled: against the opening balance (Erst)
        // or against its order.
        if (doc.openingBalance)
            conn.Execute(QStringLiteral("Insert into pPayBill (PaybillId,PayDate,SupplierID,PayMethod,InvoiceNO,"
                                        "PayTotal,PayerID,TableNO,porderno,[Verify],[Erst]) "
                                        "values (?,?,?,?,?,?,?,?,?,1,1)"),
                         {doc.payNo, doc.dateText, doc.supplierId, doc.payMethodId, doc.invoiceNo, amount, doc.payerId,
                          doc.tableNo, QString()});
        else
            conn.Execute(QStringLiteral("Insert into pPayBill (PaybillId,PayDate,SupplierID,PayMethod,InvoiceNO,"
                                        "PayTotal,PayerID,TableNO,porderno,Verify) values (?,?,?,?,?,?,?,?,?,1)"),
                         {doc.payNo, doc.dateText, doc.supplierId, doc.payMethodId, doc.invoiceNo, amount, doc.payerId,
                          doc.tableNo, doc.orderNo});
        UpdateAutoNumber(conn, QStringLiteral("CCPayNo"), QStringLiteral("pPaybill"), QStringLiteral("PaybillID"));
        // The supplier's balance falls in both cases. What differs is the second figure: the
        // settled part of the opening balance rises, or the order's open amount falls.
        if (doc.openingBalance) {
            conn.Execute(QStringLiteral("Update pSuppliers set paybal=round(paybal-?,4),"
                                        "VerifyBeginBal=VerifyBeginBal+? where SupplierNo=?"),
                         {amount, amount, doc.supplierId});
        } else {
            // The order update after this one sets allPay when the rest rounds to 0 or less:
            // 100.004 owed and 100 paid leaves 0.004, which counts as paid. Otherwise allPay keeps
            // its value.
            conn.Execute(QStringLiteral("Update pSuppliers set paybal=round(paybal-?,4) where SupplierNo=?"),
                         {amount, doc.supplierId});
            // Paid up once nothing is owed, to the cent.
            conn.Execute(QStringLiteral("Update porder set TotalPay=round(TotalPay-?,4),"
                                        "allPay=CASE WHEN ? THEN 1 ELSE allPay END where POrderID=?"),
                         {amount, RoundTo(owed - amount, 2) <= 0 ? 1 : 0, doc.orderNo});
        }
        // A payment has no goods, so the voucher gets the amount and the payment method but no
        // item lists.
        PostingDocument pd;
        pd.bizCode = QStringLiteral("2002");
        pd.partnerID = doc.supplierId;
        pd.docNo = TrimSpaces(doc.payNo);
        pd.amount = amount;
        pd.docDate = doc.dateText;
        pd.payMethodID = doc.payMethodId;
        const QString refused = MakeDocumentVoucher(conn, pd);
        if (!refused.isEmpty()) return Refuse(refused);
        tx.Commit();
        out.saved = true;
        out.docNo = doc.payNo;
        out.total = amount;
    } catch (const DbError& e) {
        return Refuse(ErrorNumberText(e));
    }
    return out;
}
