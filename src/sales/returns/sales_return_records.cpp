/*
 * Saves a sales return as one transaction over the return, the order, the stock, the customer's
 * balance and the voucher. Required fields and line totals are settled first; then, inside the
 * transaction, the quantities, posting date, master records, order and document numbers are
 * checked before the first insert. The same non-blank, non-zero lines feed each part, so the
 * total, detail rows, stock movement and voucher describe the same goods. A refusal leaves by
 * returning before Commit, even the voucher's, which comes after the other writes.
 */
#include "sales/returns/sales_return_records.h"

#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "common/doc_numbering.h"
#include "common/document_masters.h"
#include "common/error_text.h"
#include "common/kit/edit_state.h"
#include "common/login_state.h"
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

#include <QDate>

#include <optional>

namespace {

// The result keeps saved at false. The focus text is the object name of the field the message is
// about, or stays empty when no single field is to blame.
SReturnOutcome Refuse(const QString& message, const QString& focus = QString()) {
    SReturnOutcome r;
    r.message = message;
    r.focus = focus;
    return r;
}

// A null counts as 0: sum() gives null when the order has no line of the item, which then reads as
// nothing shipped and nothing returned.
double Num(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

// The returned quantities against the order as stored: each item's return
// with its earlier returns within what was shipped of it (over all the
// order's lines of the item), some quantity, and something shipped at all.
std::optional<SReturnOutcome> ReturnQuantityRefusal(Connection& conn, const SReturnDoc& doc, const QString& orderId) {
    const int qd = doc.qtyDecimals;
    bool returns = false, shippedAny = false;
    for (const SReturnLine& l : doc.lines) {
        if (l.itemId.isEmpty()) continue;
        Recordset s = conn.OpenRecordset(QStringLiteral("select sum(QtyShiped),sum(returnqty) from sorderdetail "
                                                        "where SaleOrderID=? and +ItemID=?"),
                                         {orderId, l.itemId});
        const double shipped = Num(s.Value(0));
        const double earlier = Num(s.Value(1));
        const double qty = rt::Val(l.qtyText);
        if (shipped != 0) shippedAny = true;
        if (qty != 0) returns = true;
        // Both sides are rounded so that a binary remainder cannot refuse an exact full return.
        // With 2 decimals, 10 shipped and 4 returned earlier, a return of 6 gives 10 against 10
        // and passes, while 6.01 gives 10.01 and is refused.
        if (RoundTo(qty + earlier, qd) > RoundTo(shipped, qd)) {
            SReturnOutcome r =
                Refuse(QStringLiteral("货品") + l.itemId + QStringLiteral("的累计退货数量已经超出发货数量"));
            r.overReturn = true;
            return r;
        }
    }
    // Judged after the loop, over the lines together: lines left at 0 are fine as long as one has
    // a quantity.
    if (!returns) return Refuse(QStringLiteral("没有退货数量！"));
    if (!shippedAny) return Refuse(QStringLiteral("没有货品要退！"));
    return std::nullopt;
}

} // namespace

// SaveSalesReturn asks this twice, for the posting date check and for the voucher. An empty code
// skips both, so a way added here is checked and posted together.
QString SalesReturnPostingCode(const QString& refundWay) {
    // Only a return that sets off the receivable or refunds money is posted.
    return refundWay == QStringLiteral("冲减应收款") || refundWay == QStringLiteral("退现金") ? QStringLiteral("1003")
                                                                                              : QString();
}

// Callers must look at saved: a refusal or a database error comes back as an outcome with a
// message, not as an exception for DbError. The field checks at the top run before the database is
// touched.
SReturnOutcome SaveSalesReturn(Connection& conn, const SReturnDoc& doc) {
    const int qd = doc.qtyDecimals;
    if (IsBlank(doc.returnNo)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtReturnID"));
    if (IsBlank(doc.refundWay)) return Refuse(msg::RequiredMissing(), QStringLiteral("kvtRMoneyKind"));
    // Both the text shown and the id behind it are needed, so a name typed without a warehouse
    // chosen for it is refused.
    if (doc.warehouseText.isEmpty() || doc.warehouseId.isEmpty())
        return Refuse(msg::RequiredMissing(), QStringLiteral("kvtStore"));
    // Name and tag go to different places: the name into sReturn.Man, the tag into
    // iActivities.Verifier.
    if (IsBlank(doc.approverName) || doc.approverTag.isEmpty())
        return Refuse(msg::RequiredMissing(), QStringLiteral("kvtPowerMan"));
    // This one text dates the return, the stock movement and the voucher, and goes back to the
    // caller in dateUsed.
    const QString date =
        IsBlank(doc.dateText) ? rt::Today().toString(QStringLiteral("yyyy年MM月dd日")) : TrimSpaces(doc.dateText);
    const QString orderId = TrimSpaces(doc.orderId);

    // Parallel lists for the voucher, one "|"-ended entry per kept line in the same order: item A
    // with 2 pieces for 10.5 and item B with 1 for 3 give "A|B|", "2|1|" and "10.5|3|".
    QString items, qtys, amounts;
    double total = 0;
    for (const SReturnLine& l : doc.lines) {
        const double qty = rt::Val(l.qtyText);
        if (IsBlank(l.itemId) || qty == 0) continue;
        items += TrimSpaces(l.itemId) + QLatin1Char('|');
        qtys += rt::NumberText(qty) + QLatin1Char('|');
        amounts += rt::NumberText(RoundTo(l.amount, 2)) + QLatin1Char('|');
        // Adds the rounded amounts, so the header's sum equals the sum of the detail rows: three
        // lines of 3.334 are stored as 3.33 each and total 9.99, not 10.00.
        total += RoundTo(l.amount, 2);
    }
    total = RoundTo(total, 2);

    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), false, true, 1500);
    SReturnOutcome out;
    // Declared outside the try block, so it outlives tx and is destroyed only after the
    // transaction has ended.
    PostingMessageDefer messages;
    try {
        Transaction tx(conn);
        // What was shipped and returned so far is read here, inside the
        // save's transaction: another copy may have returned goods of the
        // order since the window read it.
        if (const std::optional<SReturnOutcome> refused = ReturnQuantityRefusal(conn, doc, orderId)) return *refused;
        if (const QString code = SalesReturnPostingCode(doc.refundWay); !code.isEmpty()) {
            const QString period = PostingDateRefusal(conn, code, date);
            if (!period.isEmpty()) return Refuse(period, QStringLiteral("kvtReturnTime"));
        }
        DocumentMasters masters;
        masters.customer = doc.custId;
        for (const SReturnLine& l : doc.lines)
            if (rt::Val(l.qtyText) != 0) masters.items << l.itemId;
        masters.warehouses << doc.warehouseId;
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) return Refuse(missing);
        // The order must belong to this customer and be marked as run; an order number paired with
        // another customer is refused here.
        if (!conn.Exists(QStringLiteral("select 1 from sOrder where SaleOrderID=? and +CustID=? and Runed<>0"),
                         {orderId, TrimSpaces(doc.custId)}))
            return Refuse(QStringLiteral("此单没有发生货品交易"), QStringLiteral("kvtBillCode"));
        if (conn.Exists(QStringLiteral("select 1 from sReturn where SaleReturnID=?"), {TrimSpaces(doc.returnNo)}))
            return Refuse(QStringLiteral("单号重复,请修正!"), QStringLiteral("kvtReturnID"));
        // Tested before a number is drawn, so a missing rule gets its own message rather than the
        // one for a duplicate number.
        if (!ReadMovementRule(conn).exists)
            return Refuse(
                QStringLiteral("没有出入库单号规则(DAInOutNo),不能保存!请到系统设置--自动单号设置中设置出入库单号。"));
        // This number ties the movement's header in iActivities to its lines in iActivitiesDetail,
        // so it has to be known before either is written.
        const QString stockNo = DrawMovementNumber(conn);
        if (stockNo.isEmpty() || conn.Exists(QStringLiteral("select 1 from iActivities where ActivityID=?"), {stockNo}))
            return Refuse(QStringLiteral("入库单号重复！请到系统设置--自动单号设置维护当前入库单号！"));

        conn.Execute(QStringLiteral("insert into sReturn (SaleReturnID,ReturnDate,CustomerID,ReturnSum,OrderType,"
                                    "OrderID,Man,ReturnReason,ReturnMoneyKind,Operator,ReturnStore) values "
                                    "(?,?,?,?,'订单',?,?,?,?,?,?)"),
                     {TrimSpaces(doc.returnNo), date, TrimSpaces(doc.custId), total, orderId,
                      TrimSpaces(doc.approverName), TrimSpaces(doc.reason), TrimSpaces(doc.refundWay), gUserName,
                      doc.warehouseId});
        for (const SReturnLine& l : doc.lines) {
            const double qty = rt::Val(l.qtyText);
            // The same test as in the totals loop. If the two differed, ReturnSum in the header
            // would no longer match the lines.
            if (IsBlank(l.itemId) || qty == 0) continue;
            conn.Execute(QStringLiteral("insert into sReturnDetail (SaleReturnID,ItemID,ItemName,Unit,SaleQuantity,"
                                        "Price,Quantity,ReturnSum) values (?,?,?,?,?,?,?,?)"),
                         {TrimSpaces(doc.returnNo), TrimSpaces(l.itemId), TrimSpaces(l.itemName), TrimSpaces(l.unit),
                          l.shipped, l.price, qty, RoundTo(l.amount, 2)});
            // Spread the quantity over the order's lines of the item, each up
            // to what it shipped and has not had back yet.
            double left = qty;
            Recordset ol = conn.OpenRecordset(QStringLiteral("select RowID,QtyShiped,returnqty from sOrderDetail "
                                                             "where SaleOrderID=? and +ItemID=? order by RowID"),
                                              {orderId, l.itemId});
            QVector<QPair<QVariant, double>> room;
            // The room of each order line is read in full before the updates change returnqty. A
            // line with more returned than shipped has a room of 0, not a negative one.
            for (; !ol.IsEOF(); ol.MoveNext())
                room.append({ol.Value(0), std::max(0.0, Num(ol.Value(1)) - Num(ol.Value(2)))});
            for (int i = 0; i < room.size() && left > 0; ++i) {
                // The last line takes all that is left, so no quantity is lost. With 5 and 8
                // shipped, 2 already returned on the first line and 7 coming back, the first line
                // takes 3 and the last takes 4.
                const double take = i == room.size() - 1 ? left : std::min(left, room[i].second);
                if (take <= 0) continue;
                conn.Execute(QStringLiteral("update sorderdetail set [returnqty]=[returnqty]+? where SaleOrderID=? "
                                            "and ItemID=? and RowID=?"),
                             {take, orderId, l.itemId, room[i].first});
                // Rounding clears the tiny remainder a subtraction of doubles can leave, which
                // would otherwise count as quantity still to place.
                left = RoundTo(left - take, 8);
            }
        }
        UpdateAutoNumber(conn, QStringLiteral("AESReturnNo"), QStringLiteral("SReturn"),
                         QStringLiteral("SaleReturnID"));

        // The returned items' stock rows, read once for the return.
        DocumentStock stock(conn);
        QStringList returned;
        for (const SReturnLine& l : doc.lines)
            if (!IsBlank(l.itemId) && rt::Val(l.qtyText) != 0) returned << l.itemId;
        stock.Load(doc.warehouseId, returned);
        RowInserts moves(QStringLiteral("iActivitiesDetail"),
                         {QStringLiteral("ActivityID"), QStringLiteral("RowID"), QStringLiteral("ItemID"),
                          QStringLiteral("ItemUnit"), QStringLiteral("ItemQuantities"), QStringLiteral("ItemPrice"),
                          QStringLiteral("ItemTotalMoney"), QStringLiteral("CheckQuantities"),
                          QStringLiteral("ItemDemand"), QStringLiteral("note"), QStringLiteral("SourcePrice"),
                          QStringLiteral("SourceAmount")});
        double stockTotal = 0;
        int line = 1;
        for (const SReturnLine& l : doc.lines) {
            if (IsBlank(l.itemId) || rt::Val(l.qtyText) == 0) continue;
            const std::optional<DocumentStock::ItemRow> item = stock.Item(l.itemId);
            // Goods come in at the item's cost, not at the sale price; an item without a stock row
            // comes in at cost 0. For 3 pieces at cost 12.5 returned for 60, the stock value is
            // 37.5 and 60 goes into SourceAmount.
            const double cost = item ? item->cost : 0.0;
            // Rounded to the quantity decimals and narrowed to single precision once, so the
            // movement line, the item and the warehouse stock all get the identical number.
            const double qty = double(float(RoundTo(rt::Val(l.qtyText), qd)));
            const double value = RoundTo(qty * cost, 2);
            stockTotal += value;
            moves.Add({stockNo, line, l.itemId, l.unit, qty, cost, value, QVariant(), QVariant(), QVariant(), l.price,
                       RoundTo(l.amount, 2)});
            stock.AddToItem(l.itemId, qty, value);
            stock.StockIn(doc.warehouseId, l.itemId, qty, value, date);
            // Counts written lines only, so RowID runs 1, 2, 3 without gaps where blank or zero
            // lines were skipped.
            ++line;
        }
        // RowInserts gets a connection only here, so the movement lines gathered in the loop go
        // out together.
        moves.Write(conn);
        stock.Write();
        // Written after the lines because its sum is known only now. ISumMoney is the value at
        // cost, not the refund total, and SourceID holds the order number, not the return number.
        conn.Execute(
            QStringLiteral("insert into iActivities (ActivityID,WareHouseID,[Date],ActivityType,TypeID,"
                           "Verifier,ISumMoney,DataSource,SourceID) values (?,?,?,'入库',4,?,?,'销售退货入库',?)"),
            {stockNo, doc.warehouseId, date, doc.approverTag, RoundTo(stockTotal, 2), orderId});
        UpdateAutoNumber(conn, QStringLiteral("DAInOutNo"), QStringLiteral("iactivities"),
                         QStringLiteral("ActivityID"));
        // Only this way touches the customer's balance and the order's SumReturn: a balance of 500
        // with a return of 120 becomes 380. A cash refund leaves both as they were.
        if (doc.refundWay == QStringLiteral("冲减应收款")) {
            conn.Execute(QStringLiteral("Update sCustomers set [CurrentBal]=round([CurrentBal]-?,4) where Custid=?"),
                         {total, doc.custId});
            conn.Execute(QStringLiteral("Update sOrder set [SumReturn]=round([SumReturn]+?,4) where SaleOrderID=?"),
                         {total, orderId});
        }
        if (const QString code = SalesReturnPostingCode(doc.refundWay); !code.isEmpty()) {
            PostingDocument pd;
            pd.bizCode = code;
            pd.partnerID = doc.custId;
            pd.docNo = TrimSpaces(doc.returnNo);
            pd.amount = total;
            pd.docDate = date;
            // Both posted ways share one code; this flag tells the set-off from the cash refund.
            pd.returnFlag = doc.refundWay == QStringLiteral("冲减应收款");
            pd.invoiceType = doc.invoiceType;
            pd.itemList = items;
            pd.qtyList = qtys;
            pd.amountList = amounts;
            const QString refused = MakeDocumentVoucher(conn, pd);
            // By now the return, stock and balances have been written; returning without Commit is
            // what keeps them from staying without a voucher.
            if (!refused.isEmpty()) return Refuse(refused);
        }
        // The outcome is filled in only after Commit, so saved is never true for a return whose
        // commit threw.
        tx.Commit();
        out.saved = true;
        out.stockDocNo = stockNo;
        out.total = total;
        out.dateUsed = date;
    } catch (const DbError& e) {
        return Refuse(ErrorNumberText(e));
    }
    return out;
}
