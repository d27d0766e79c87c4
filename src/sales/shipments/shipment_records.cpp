/*
 * Does the database work of shipping a sales order, from the note number to the browse list.
 * SaveDelivery is the centre: within one transaction it settles refusals that need no stock,
 * replaces the window's order figures by the stored ones, runs CheckShipQuantities, then writes
 * the movement, note lines, stock and order, and asks for the voucher last. One DocumentStock
 * serves both the check and the posting, so both work on the same rows. Refusals and database
 * errors come back as a DeliveryResult whose flags tell the window how to react. ShipmentListRows
 * stands apart and only reads.
 */
#include "sales/shipments/shipment_records.h"

#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "common/document_masters.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "common/row_inserts.h"
#include "common/warehouse_stock.h"
#include "inventory/slips/stock_movement.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QHash>

namespace {

// Seven significant digits suit a float: 0.3 prints as 0.3 and not as 0.300000012. From ten
// million on the text turns to exponent form.
QString single(float value) { return QString::number(double(value), 'g', 7); }

// The bar closes a piece instead of parting two, so A and B give "A|B|" and an empty piece still
// holds its place.
QString list(const QString& acc, const QString& piece) { return acc + piece + QLatin1Char('|'); }

// saved keeps its default of false, which is what marks the result as a refusal; numberField and
// reread are set afterwards by the callers that need them.
DeliveryResult refuse(const QString& message, int line = -1) {
    DeliveryResult r;
    r.message = message;
    r.line = line;
    return r;
}

// The cards a delivery note names: the order's customer, the shipped items,
// the warehouse and the clerk.
DocumentMasters DeliveryMasters(const Delivery& d) {
    // An item is named only when its line has a quantity to ship, so a missing item card on a line
    // left alone does not stop the delivery.
    DocumentMasters m;
    m.customer = d.custId;
    for (const ShipLine& l : d.lines)
        if (l.toShip > 0) m.items << l.itemId;
    m.warehouses << d.warehouseId;
    m.employees << d.clerkId;
    return m;
}

// Puts the stored figures of each order line into the delivery's lines: the
// ordered and shipped quantities, the price and the amounts. False when a
// line with a quantity to ship has no order line of its item any more.
bool ReadStoredShipLines(Connection& conn, Delivery& d) {
    // The figures wait here by RowID so that one query serves the whole order. The quantity to
    // ship and the item's cost are not among them: those two stay as the window sent them.
    struct Stored {
        QString itemId;
        double ordered, shipped, price, sumAmount, amount;
    };
    QHash<int, Stored> stored;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select RowID,ItemID,Qty,QtyShiped,Price,sumAmount,amount "
                                                     "from sOrderDetail where SaleOrderId=?"),
                                      {d.orderId});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int row = FieldValue(rs.Fields(0)).toInt();
        // Should a RowID come twice, the first row read is kept.
        if (stored.contains(row)) continue;
        stored.insert(row, {FieldValue(rs.Fields(1)).toString(), FieldValue(rs.Fields(2)).toDouble(),
                            FieldValue(rs.Fields(3)).toDouble(), FieldValue(rs.Fields(4)).toDouble(),
                            FieldValue(rs.Fields(5)).toDouble(), FieldValue(rs.Fields(6)).toDouble()});
    }
    for (ShipLine& l : d.lines) {
        const auto it = stored.constFind(l.rowId);
        // A row that now carries another item counts as gone, since the quantity was typed for the
        // old one. Case does not matter in the comparison.
        if (it == stored.constEnd() || NoCaseKey(it->itemId) != NoCaseKey(l.itemId)) {
            // A line without a quantity may be missing from the book; it then keeps the window's
            // figures, and the posting loop passes over it.
            if (l.toShip > 0) return false;
            continue;
        }
        l.ordered = it->ordered;
        l.shipped = it->shipped;
        l.price = it->price;
        l.sumAmount = it->sumAmount;
        l.amount = it->amount;
    }
    return true;
}

} // namespace

QString ProposeDeliveryNumber(Connection& conn) {
    // The largest number of all notes. Numbers of plain digits up to fifteen
    // long (what this proposal writes) are read as integers from their own
    // index's last entry; the few others (a prefix, a long number, none) are
    // read with the general Val from the index that holds only them. So a
    // proposal does not read every note of the book. (The index orders the
    // values without the column's case-blind collation, which numbers do not
    // need: the largest is read from its end only when the maximum is taken
    // the same way.)
    const QVariant top = conn.Scalar(
        QStringLiteral("SELECT max(n) FROM (SELECT max(CAST(RunID AS INTEGER) COLLATE BINARY) AS n FROM sOrderRun "
                       "WHERE RunID NOT GLOB '*[^0-9]*' AND RunID NOT GLOB '????????????????*' "
                       "UNION ALL SELECT max(val(RunID)) FROM sOrderRun "
                       "WHERE RunID IS NULL OR RunID GLOB '*[^0-9]*' OR RunID GLOB '????????????????*')"));
    // An empty book gives a null maximum, which counts as 0 and so proposes "1"; a largest number
    // of 41 proposes "42".
    const double value = top.isValid() && !top.isNull() ? top.toDouble() : 0.0;
    return rt::NumberText(RoundTo(value + 1, 0));
}

// Refused is settled before the finished mark is read, so an order both stopped and finished comes
// back as Refused, not Finished. SaveDelivery goes on with Open alone, while the window also shows
// a Finished order.
OrderShipping OrderShippingState(Connection& conn, const QString& orderId) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select OrderType,Runed,stop,finished from sOrder where SaleOrderID=?"), {TrimSpaces(orderId)});
    if (rs.IsEOF()) return OrderShipping::Missing;
    const bool salesOrder = FieldValue(rs.Fields(0)).toString() == QStringLiteral("订单");
    const bool audited = FieldValue(rs.Fields(1)).toBool();
    const bool stopped = FieldValue(rs.Fields(2)).toBool();
    if (!salesOrder || !audited || stopped) return OrderShipping::Refused;
    return FieldValue(rs.Fields(3)).toBool() ? OrderShipping::Finished : OrderShipping::Open;
}

// Goes through the lines in order and stops at the first refusal, so the index returned is that of
// the first failing line. Stock is compared with the running sum of an item, the order line with
// its own quantity alone.
ShipCheck CheckShipQuantities(DocumentStock& stock, const QString& warehouseId, const QVector<ShipLine>& lines,
                              int qtyDigits) {
    ShipCheck check;
    int checked = 0;
    QHash<QString, double> running; // what the earlier lines of one item take already
    for (int i = 0; i < lines.size(); ++i) {
        const ShipLine& l = lines[i];
        // A blank item ends the list: lines behind it are neither checked nor counted.
        if (IsBlank(l.itemId)) break;
        if (!(l.toShip > 0)) continue;
        ++checked;
        const std::optional<DocumentStock::WarehouseRow> row = stock.Warehouse(warehouseId, l.itemId);
        // A stock row whose quantity is null is treated like no row at all.
        if (!row || row->quantityNull) return {false, QStringLiteral("选定仓库中无此货品,无法完成出库!"), i};
        // Trimmed and in capitals, so "a01 " and "A01" draw on one running sum.
        const QString key = TrimSpaces(l.itemId).toUpper();
        const double taken = running.value(key) + RoundTo(l.toShip, qtyDigits);
        running[key] = taken;
        // With 10 in stock and two lines of one item taking 6 and 5, the first passes at 6 and the
        // second is refused at 11, the message naming the 10 held.
        const float wanted = float(RoundTo(taken, qtyDigits));
        const float held = float(RoundTo(row->quantity, qtyDigits));
        if (wanted > held)
            return {false,
                    l.itemName + QStringLiteral(" 超出当前最大库存量") + single(held) +
                        QStringLiteral("，请重新输入！"),
                    i};
        // The difference of two rounded doubles can fall just short: 0.3 - 0.1 gives
        // 0.19999999999999998, and a typed 0.2 would be refused. Narrowed to float, both sides are
        // equal.
        const float open = float(RoundTo(l.ordered, qtyDigits) - RoundTo(l.shipped, qtyDigits));
        if (float(RoundTo(l.toShip, qtyDigits)) > open)
            return {false,
                    l.itemName + QStringLiteral(" 超出当前应发货量") + single(open) + QStringLiteral("，请重新输入！"),
                    i};
    }
    // Reached when no line had a quantity above zero; there is no line to blame, hence -1.
    if (checked == 0) return {false, QStringLiteral("发货数量不可以为空！"), -1};
    return check;
}

// Works on stock rows of its own, for the window's check ahead of a save. SaveDelivery calls the
// other overload with the object it later posts through.
ShipCheck CheckShipQuantities(Connection& conn, const QString& warehouseId, const QVector<ShipLine>& lines,
                              int qtyDigits) {
    DocumentStock stock(conn);
    return CheckShipQuantities(stock, warehouseId, lines, qtyDigits);
}

// The delivery is taken by value because the save trims or fills its number and overwrites its
// lines' figures; the caller's copy stays as typed.
DeliveryResult SaveDelivery(Connection& conn, Delivery d, const QString& userName) {
    // 2. The movement number.
    if (!ReadMovementRule(conn).exists)
        return refuse(QStringLiteral("请到设置--账套参数--自动单号设置维护当前出库单号！"));
    DeliveryResult r;
    // The shipment's sales amount is the sum of the amounts its lines add to
    // the order's lines, so the order's total shipped amount always equals
    // its lines'.
    double salesAmount = 0;
    // Declared outside the try block, so it outlives the transaction on every way out, a return or
    // an exception included.
    PostingMessageDefer messages;
    try {
        const int qtyDigits = QuantityDigits(conn);
        const int priceDigits = PriceDigits(conn);
        // Each refusal below returns before tx.Commit(), so the work done up to there is not kept.
        // Anything that must stand or fall with the note belongs between these two points.
        Transaction tx(conn);
        const QString period = PostingDateRefusal(conn, QStringLiteral("1005"), d.shipDate);
        if (!period.isEmpty()) return refuse(period);
        const QString missing = MissingMasterRefusal(conn, DeliveryMasters(d));
        if (!missing.isEmpty()) return refuse(missing);
        const QString movement = DrawMovementNumber(conn);
        if (IsBlank(movement)) return refuse(QStringLiteral("请到设置--账套参数--自动单号设置维护当前出库单号！"));
        d.runId = TrimSpaces(d.runId);
        // The proposal is drawn inside the transaction, not taken from the window, and passes the
        // same duplicate check as a typed number.
        if (d.runId.isEmpty()) d.runId = ProposeDeliveryNumber(conn);
        if (conn.Exists(QStringLiteral("select 1 from sOrderRun where RunID=? limit 1"), {d.runId})) {
            DeliveryResult dup = refuse(QStringLiteral("单号重复,请修正!"));
            dup.numberField = true;
            return dup;
        }
        // Marks refusals that rest on the order or stock as stored now, so the window reads the
        // order again before it shows the message.
        const auto refuseStored = [](const QString& message, int line = -1) {
            DeliveryResult stale = refuse(message, line);
            stale.reread = true;
            return stale;
        };
        if (OrderShippingState(conn, d.orderId) != OrderShipping::Open)
            return refuseStored(QStringLiteral("该订单未审核、已停止或已执行完毕，不能发货！"));
        // What is still open on each order line is what the book holds now,
        // not what the window read: another copy may have shipped from the
        // order since.
        if (!ReadStoredShipLines(conn, d)) return refuseStored(msg::ChangedByOther());
        // 1. The voucher's lists and the estimated cost, over every line of the order.
        QString items, qtys, amounts;
        double estimated = 0;
        for (const ShipLine& l : d.lines) {
            // The three lists take a piece for every line, shipped or not, so the same position in
            // each speaks of the same line. Skipping a line in one of them would shift the rest.
            items = list(items, TrimSpaces(l.itemId));
            qtys = list(qtys, rt::NumberText(l.toShip));
            amounts = list(amounts, rt::NumberText(ToMoney(RoundTo(l.toShip * l.price, 2))));
            // Uses the item cost the window read when it loaded the order. This is good enough for
            // the header, because SetMovementTotal puts the real cost in its place after the lines
            // are posted.
            if (l.toShip > 0) estimated += RoundTo(l.toShip * l.cost, 2);
        }
        // The stock rows of the shipped items, read once for the check and the lines.
        DocumentStock stock(conn);
        QStringList shipped;
        for (const ShipLine& l : d.lines)
            if (l.toShip > 0) shipped << TrimSpaces(l.itemId);
        stock.Load(d.warehouseId, shipped);
        // Runs after ReadStoredShipLines, so what is still open comes from the book and not from
        // the grid.
        const ShipCheck check = CheckShipQuantities(stock, d.warehouseId, d.lines, qtyDigits);
        if (!check.ok) return refuseStored(check.message, check.line);
        // 4. The movement header, with the estimated cost until the lines are costed.
        InsertMovementHeader(conn, {{QStringLiteral("activityid"), movement},
                                    {QStringLiteral("Date"), d.shipDate},
                                    {QStringLiteral("ActivityType"), QString::fromUtf8(kMovementOut)},
                                    {QStringLiteral("typeID"), 1},
                                    {QStringLiteral("datasource"), QStringLiteral("发货单")},
                                    {QStringLiteral("sourceid"), TrimSpaces(d.orderText)},
                                    {QStringLiteral("execute"), 1},
                                    {QStringLiteral("warehouseid"), TrimSpaces(d.warehouseId)},
                                    {QStringLiteral("ISumMoney"), ToMoney(double(float(estimated)))}});
        // 5. The lines.
        RowInserts runs(QStringLiteral("SOrderRun"),
                        {QStringLiteral("SaleOrderId"), QStringLiteral("SaleRunRowID"), QStringLiteral("ItemId"),
                         QStringLiteral("shipDate"), QStringLiteral("Shipto"), QStringLiteral("ShipWayID"),
                         QStringLiteral("Operator"), QStringLiteral("ShippedQty"), QStringLiteral("RunID"),
                         QStringLiteral("SaleRepRunID"), QStringLiteral("warehouseid")});
        RowInserts moves(QStringLiteral("iActivitiesDetail"),
                         {QStringLiteral("activityId"), QStringLiteral("rowid"), QStringLiteral("Itemid"),
                          QStringLiteral("checkQuantities"), QStringLiteral("Itemprice"),
                          QStringLiteral("Itemtotalmoney"), QStringLiteral("SourcePrice"),
                          QStringLiteral("SourceAmount")});
        int counter = 0;
        double costTotal = 0;
        for (const ShipLine& l : d.lines) {
            const float q = float(RoundTo(l.toShip, qtyDigits));
            const double open = RoundTo(l.ordered, qtyDigits) - RoundTo(l.shipped, qtyDigits);
            // The line's amount not yet shipped is spread over the quantity still open, so the
            // last delivery takes the remainder. For 3 pieces at 100.00 in all, shipping 1 adds
            // 33.33; shipping the other 2 adds 66.67 * 2 / 2 = 66.67, which makes exactly 100.00.
            // With nothing open the amount is 0 and no division takes place.
            const double lineAmount =
                open == 0 ? 0.0 : RoundTo((RoundTo(l.amount, 2) - RoundTo(l.sumAmount, 2)) * double(q) / open, 2);
            // Tests the rounded quantity: with two digits, 0.004 becomes 0 and writes no line.
            if (q == 0) continue;
            ++counter;
            runs.Add({d.orderId, counter, l.itemId, d.shipDate, d.shipTo, d.shipWayId, userName, double(q), d.runId,
                      d.clerkId, d.warehouseId});
            double cost = 0;
            double unit = 0;
            // Gives back the line's cost and unit cost, which the order line, the movement line
            // and the total below all use.
            stock.StockOut(d.warehouseId, l.itemId, double(q), cost, unit);
            if (!IssueItemStock(stock, TrimSpaces(l.itemId), double(q), cost, priceDigits, IssueCosting::Shipment))
                continue;
            costTotal = ToMoney(costTotal + cost);
            salesAmount = ToMoney(salesAmount + lineAmount);
            // Adds to the stored quantity instead of setting it, while ThisShip keeps just this
            // delivery's. The finished mark below compares qty with qtyshiped, so this update has
            // to come first.
            conn.Execute(QStringLiteral("Update SOrderDetail set QtyShiped=qtyshiped+?, ThisShip=?, cost=cost+?, "
                                        "sumAmount=sumAmount+? where SaleOrderId=? and RowID=?"),
                         {double(q), double(q), ToMoney(cost), lineAmount, d.orderId, l.rowId});
            moves.Add({movement, counter, l.itemId, double(q), unit, ToMoney(cost), l.price, lineAmount});
        }
        runs.Write(conn);
        moves.Write(conn);
        stock.Write();
        conn.Execute(QStringLiteral("update SOrder set sumAmount=sumAmount+? where SaleOrderID=?"),
                     {salesAmount, TrimSpaces(d.orderId)});
        // Replaces the estimate written with the header by the sum of the line costs.
        SetMovementTotal(conn, movement, costTotal);
        // The counter moves on in the same transaction as the movement that used the number, so a
        // refused voucher does not use up a number.
        AdvanceMovementNumber(conn);
        // The order is finished once every line has shipped its quantity.
        conn.Execute(QStringLiteral("update SOrder set finished=1 where SaleOrderID=? and not exists (select 1 from "
                                    "SOrderDetail where SaleOrderId=? and (qty=qtyshiped) is not 1)"),
                     {d.orderId, d.orderId});
        PostingDocument doc;
        doc.bizCode = QStringLiteral("1005");
        doc.partnerID = d.custId;
        // The voucher carries the order's number, not the delivery note's.
        doc.docNo = TrimSpaces(d.orderText);
        doc.amount = salesAmount;
        doc.docDate = d.shipDate;
        doc.invoiceType = d.invoiceType;
        doc.itemList = items;
        doc.qtyList = qtys;
        doc.amountList = amounts;
        const QString refused = MakeDocumentVoucher(conn, doc);
        // A refused voucher undoes the delivery as a whole: the return comes before the commit.
        if (!refused.isEmpty()) return refuse(refused);
        tx.Commit();
        r.movementId = movement;
    } catch (const DbError& e) {
        // A movement number already in use arrives as a database error known by the start of its
        // text, and is answered with a pointer to the numbering settings. Changing that text where
        // it is raised would drop the case into the general message below.
        if (e.number == DbError::kFail && e.description.startsWith(QStringLiteral("出库单号重复")))
            return refuse(QStringLiteral("出库单号重复！请到设置--账套参数--自动单号设置维护当前出库单号！"));
        return refuse(FailureText(e, QStringLiteral("数据添加失败！ ") + e.description));
    }
    // Reached after the commit alone, so saved being true means the note is in the book.
    r.saved = true;
    r.runId = d.runId;
    r.salesAmount = salesAmount;
    return r;
}

// Builds one query from the filter and folds its flat rows into orders. The inner joins leave out
// orders without deliveries and delivery lines whose item has no card.
QVector<ShipmentListOrder> ShipmentListRows(Connection& conn, const ShipmentListFilter& f) {
    QString sql = QStringLiteral(
        "select o.SaleOrderID, o.OrderDate, o.ShippedDate, r.RunID, r.ShipDate, i.ItemName, i.model, r.ShippedQty "
        "from (sOrder o inner join sOrderRun r on r.SaleOrderID = o.SaleOrderID) inner join iItem i on r.ItemID = "
        "i.ItemID where o.OrderType='订单' and o.Runed<>0");
    QVariantList params;
    // The states go by the Close and Stop columns, not by the finished mark SaveDelivery sets.
    // InProgress does not look at Stop, so a stopped order that is not closed appears there too.
    switch (f.state) {
        case ShipmentListFilter::InProgress: sql += QStringLiteral(" and o.[Close]=0 and o.Runed<>0"); break;
        case ShipmentListFilter::Done: sql += QStringLiteral(" and o.[Close]<>0 and o.Runed<>0"); break;
        case ShipmentListFilter::Stopped: sql += QStringLiteral(" and o.[Stop]<>0"); break;
        case ShipmentListFilter::All: break;
    }
    // Both bounds are inclusive and either may be blank, which leaves that side open. Without
    // dateRange the two dates are ignored.
    if (f.dateRange) {
        if (!IsBlank(f.dateFrom)) {
            sql += QStringLiteral(" and r.ShipDate >= ?");
            params << f.dateFrom;
        }
        if (!IsBlank(f.dateTo)) {
            sql += QStringLiteral(" and r.ShipDate <= ?");
            params << f.dateTo;
        }
    }
    // The grouping below depends on this order: rows of one order must stand together, and rowid
    // keeps the lines as they were written.
    sql += QStringLiteral(" order by o.SaleOrderID, r.rowid");
    Recordset rs = conn.OpenRecordset(sql, params);
    QVector<ShipmentListOrder> orders;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString id = FieldValue(rs.Fields(0)).toString();
        // A new order starts when the number changes. Rows for A, A, B give two entries, with two
        // lines and one line; unsorted rows A, B, A would give A twice.
        if (orders.isEmpty() || orders.last().orderId != id) {
            ShipmentListOrder o;
            o.orderId = id;
            o.orderDate = FieldValue(rs.Fields(1)).toString();
            o.shippedDate = FieldValue(rs.Fields(2)).toString();
            orders.append(o);
        }
        orders.last().lines.append({FieldValue(rs.Fields(3)).toString(), FieldValue(rs.Fields(4)).toString(),
                                    FieldValue(rs.Fields(5)).toString(), FieldValue(rs.Fields(6)).toString(),
                                    rt::NumberText(FieldValue(rs.Fields(7)).toDouble())});
    }
    return orders;
}
