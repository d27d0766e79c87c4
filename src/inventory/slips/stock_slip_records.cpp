/*
 * Checks stock-in and stock-out slips, saves each as a movement, and reads saved ones back singly
 * or as lists. A save does its work in one transaction: refusals first, then the header and item
 * lines, the warehouse stock, the movement number and, where the type has a posting code, the
 * voucher. A return before Commit leaves none of that kept, and the caller gets the message and
 * the field to focus. Stock-in takes its amounts from the prices on the slip, while stock-out
 * takes them from the stock it issues. The reader and the lists rely on the direction text the
 * saves store with each movement.
 */
#include "inventory/slips/stock_slip_records.h"

#include "common/error_text.h"
#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "accounting/stock_ledger.h"
#include "common/amount_range.h"
#include "common/book_settings.h"
#include "common/document_masters.h"
#include "common/field_value.h"
#include "common/kit/edit_state.h"
#include "common/money.h"
#include "common/package_units.h"
#include "common/row_inserts.h"
#include "common/text_procs.h"
#include "common/warehouse_stock.h"
#include "inventory/slips/stock_movement.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace {

// Leaves saved untouched, which callers read as "not saved". Since it builds a new result,
// anything extra, such as the replacement number, has to be set after this call.
SlipSaveResult refuse(const QString& message, SlipField focus) {
    SlipSaveResult r;
    r.message = message;
    r.focus = focus;
    return r;
}

// Quantities of the rows from the first down to the row before the first one
// without an item: what the window counts as "something to save".
template <typename T>
T leadingQuantity(const StockSlip& slip) {
    // Quantities are added with their sign, so rows of 5 and -5 come to 0 and the slip counts as
    // having nothing to save.
    T sum = 0;
    for (const StockSlipRow& row : slip.rows) {
        // Stops at the first blank item and does not skip it: rows of 5, blank, 3 give 5, not 8.
        if (IsBlank(row.itemId)) break;
        sum += T(row.qty);
    }
    return sum;
}

// The number check inside the save's transaction: a number in use is refused
// and the field is offered what its own check gives.
bool numberInUse(Connection& conn, const QString& number, SlipSaveResult& r) {
    if (!MovementNumberUsed(conn, number)) return false;
    r = refuse(QStringLiteral("单号已经重复,将给定一个默认值!"), SlipField::Number);
    r.duplicate = true;
    // Fills both fields at once: the number to offer, and whether a numbering rule exists behind
    // it.
    r.replacement = DuplicateReplacement(conn, &r.hasReplacement);
    return true;
}

// The items, quantities and amounts of the written lines, each list "a|b|",
// as the automatic voucher takes them.
struct VoucherLists {
    QString items, qtys, amounts;
    // The three lists are matched by position, so they grow only together here. Items A1 and B2
    // give "A1|B2|", with the quantities and amounts in the same order.
    void add(const QString& item, double qty, double amount) {
        items += item + QLatin1Char('|');
        qtys += rt::NumberText(qty) + QLatin1Char('|');
        amounts += rt::NumberText(amount) + QLatin1Char('|');
    }
};

// The slip's automatic voucher under bizCode (none for a type without one),
// made inside the slip's transaction so that the slip and its voucher are
// kept together: the voucher maker's refusal, or empty.
QString slipVoucher(Connection& conn, const StockSlip& slip, double total, const QString& bizCode,
                    const VoucherLists& lists) {
    // An empty return means "not refused", so a type without a posting code passes just like a
    // voucher that was made.
    if (bizCode.isEmpty()) return QString();
    PostingDocument doc;
    doc.bizCode = bizCode;
    doc.docNo = slip.number;
    doc.amount = total;
    doc.docDate = slip.date;
    doc.itemList = lists.items;
    doc.qtyList = lists.qtys;
    doc.amountList = lists.amounts;
    return MakeDocumentVoucher(conn, doc);
}

// What refuses a slip before anything of it is written: a date its voucher
// cannot take, or a card it names that is no longer on file.
bool slipRefused(Connection& conn, const StockSlip& slip, const QString& bizCode, SlipSaveResult& r) {
    // The date is tested only when a voucher will be made; without a posting code there is no
    // period to fit.
    if (!bizCode.isEmpty()) {
        const QString period = PostingDateRefusal(conn, bizCode, slip.date);
        if (!period.isEmpty()) {
            r = refuse(period, SlipField::Date);
            return true;
        }
    }
    DocumentMasters masters;
    // Only rows with a quantity name an item that must be on file; a row left at zero cannot block
    // the save.
    for (const StockSlipRow& row : slip.rows)
        if (row.qty != 0) masters.items << row.itemId;
    masters.warehouses << slip.warehouseId;
    masters.departments << slip.deptId;
    masters.employees << slip.registerId << slip.receiverId << slip.verifierId;
    const QString missing = MissingMasterRefusal(conn, masters);
    if (missing.isEmpty()) return false;
    r = refuse(missing, SlipField::None);
    return true;
}

// Hands back the number because a stock-in save may have drawn it itself, and the total because
// both saves work it out.
SlipSaveResult slipSaved(const StockSlip& slip, double total) {
    SlipSaveResult r;
    r.saved = true;
    r.number = slip.number;
    r.total = total;
    return r;
}

} // namespace

// Only proposes: the counter moves on in the saves, through AdvanceMovementNumber. Another slip
// may therefore take the proposed number first, which numberInUse finds out at save time. Errors
// the book itself did not raise are passed on to the caller.
QString ProposeSlipNumber(Connection& conn) {
    try {
        return DrawMovementNumber(conn);
    } catch (const DbError& e) {
        // No number left for today: the box stays empty, and the save says why.
        if (!e.ByBook()) throw;
        return QString();
    }
}

// hasRule may be null. The rule's value is returned even when no rule exists, so a caller that
// must tell the two apart has to pass hasRule.
QString DuplicateReplacement(Connection& conn, bool* hasRule) {
    const MovementRule rule = ReadMovementRule(conn);
    if (hasRule) *hasRule = rule.exists;
    return rule.value;
}

// ---- Stock-in slip ------------------------------------------------------------

QString OpeningWarehouseMissingText() { return QStringLiteral("请填写存货仓库！"); }

// Works on the slip alone, without the database. The caller decides whether this is opening stock;
// SaveStockInSlip reads that inside its transaction and passes it in.
SlipSaveResult CheckStockInSlip(const StockSlip& slip, bool integrated, bool opening) {
    if (integrated) {
        // With the integrated setting, types 1, 4 and 6 belong to other modules and are turned
        // away before any field is checked.
        const QString type = TrimSpaces(slip.typeId);
        if (type == QLatin1String("1")) return refuse(QStringLiteral("采购入库请到采购模块处理！"), SlipField::None);
        if (type == QLatin1String("4"))
            return refuse(QStringLiteral("销售退货入库请到销售模块处理！"), SlipField::None);
        if (type == QLatin1String("6"))
            return refuse(QStringLiteral("盘盈入库请到盘盈盘亏模块处理！"), SlipField::None);
    }
    // Opening stock is the stock the company starts with, received from
    // nobody: it needs its warehouse and its lines, not the people and the
    // department of a receipt, which a new company may not have entered yet.
    if (opening && IsBlank(slip.warehouseId)) return refuse(OpeningWarehouseMissingText(), SlipField::Warehouse);
    // The order decides which empty field gets the focus first. Number and date are absent because
    // SaveStockInSlip fills them in when they are blank.
    const QPair<QString, SlipField> required[] = {{slip.typeId, SlipField::Type},
                                                  {slip.warehouseId, SlipField::Warehouse},
                                                  {slip.deptId, SlipField::Dept},
                                                  {slip.registerId, SlipField::Register},
                                                  {slip.receiverId, SlipField::Receiver}};
    for (const auto& r : required)
        if (!opening && IsBlank(r.first)) return refuse(msg::RequiredMissing(), r.second);
    if (leadingQuantity<double>(slip) == 0) return refuse(QStringLiteral("入库数量为零,不需保存!"), SlipField::Lines);
    SlipSaveResult ok;
    ok.saved = true;
    return ok;
}

// Maps the in-type to the code its voucher is posted under. Any other type gives an empty string,
// which the save takes as "no voucher and no date check".
QString StockInPostingCode(const QString& typeId) {
    const QString type = TrimSpaces(typeId);
    return type == QLatin1String("2")   ? QStringLiteral("3004")
           : type == QLatin1String("3") ? QStringLiteral("3003")
           : type == QLatin1String("8") ? QStringLiteral("3005")
                                        : QString();
}

// The same mapping for out-types: only 2 and 6 make a voucher, and the rest are saved without one.
QString StockOutPostingCode(const QString& typeId) {
    const QString type = TrimSpaces(typeId);
    return type == QLatin1String("2")   ? QStringLiteral("3006")
           : type == QLatin1String("6") ? QStringLiteral("3007")
                                        : QString();
}

// Takes the slip by value because a blank date and number are filled in on the copy; the caller
// learns the number from the result.
SlipSaveResult SaveStockInSlip(Connection& conn, StockSlip slip, const QString& userName, bool integrated) {
    SlipSaveResult r;
    // A slip without a date would drop out of every date list and its voucher.
    if (IsBlank(slip.date)) slip.date = ProposedDate(conn).toString(QStringLiteral("yyyy年MM月dd日"));

    struct Line {
        QString itemId;
        QString unit;
        double qty;
        double price;
        double value;
    };
    QVector<Line> lines;
    double total = 0;
    for (const StockSlipRow& row : slip.rows) {
        // Rows without quantity or item are skipped, not treated as the end of the slip, so a gap
        // between rows does not cut off those below it. Negative quantities stay in.
        if (row.qty == 0 || IsBlank(row.itemId)) continue;
        // Brings the row to the base unit. With a factor of 12, 2 packages at 24 become 24 units
        // at 2, and the value stays 48.
        const double factor = GetUnitFactor(row.unit, row.packageNote);
        const double q = row.qty * factor;
        const double p = row.price / factor;
        // Each line is rounded before it is added, so the header total equals the sum of the
        // written lines. Three lines worth 0.333 each give 0.33 * 3 = 0.99, where rounding only
        // the sum would give 1.00.
        const double value = RoundTo(q * p, 2);
        lines.append({row.itemId, row.unit, q, p, value});
        total += value;
    }
    total = ToMoney(total);

    const QString code = StockInPostingCode(slip.typeId);
    VoucherLists lists;
    // Declared outside the try block so that it outlives the transaction: tx is destroyed first,
    // whether the save commits, returns early or throws.
    PostingMessageDefer messages;
    try {
        // The checks run inside the transaction too, so they see the same state the writes build
        // on. Every refusal below returns before Commit.
        Transaction tx(conn);
        // Before the book is started the slip is the stock the company starts
        // with. Whether it still is, is read here: another copy of the
        // program may have started the book since the window looked.
        const bool opening = !GetStartFlag(conn);
        // The window entered this slip as opening stock, but the book has been started since. It
        // is refused rather than quietly saved as an ordinary receipt.
        if (slip.openingStock && !opening) return refuse(msg::BookStarted(), SlipField::None);
        r = CheckStockInSlip(slip, integrated, opening);
        if (!r.saved) return r;
        // The check reports success as saved = true. That is cleared here, because nothing has
        // been written yet.
        r = SlipSaveResult();
        for (const Line& l : lines)
            if (!AmountInRange(l.price) || !AmountInRange(l.value))
                return refuse(msg::AmountOutOfRange(), SlipField::Lines);
        // Tested apart from the lines: amounts that each fit can still add up to one that does
        // not.
        if (!AmountInRange(total)) return refuse(msg::AmountOutOfRange(), SlipField::Lines);
        if (IsBlank(slip.number)) {
            // Drawn inside the transaction, and only when the slip brings no number. An error
            // raised while drawing ends in the handler below and becomes the refusal text.
            slip.number = DrawMovementNumber(conn);
            if (IsBlank(slip.number)) return refuse(msg::RequiredMissing(), SlipField::Number);
        }
        slip.number = TrimSpaces(slip.number);
        // Opening stock makes no voucher, so its date is no voucher's.
        if (slipRefused(conn, slip, opening ? QString() : code, r)) return r;
        if (numberInUse(conn, slip.number, r)) return r;
        const QVariant source = opening ? QVariant(OpeningStockSource()) : QVariant();
        const int qtyDigits = QuantityDigits(conn);
        const int priceDigits = PriceDigits(conn);
        const QDateTime now = rt::Now();
        // The lines are already valued, so the header gets its final total at once. An opening
        // slip may have no type; toInt then stores 0.
        InsertMovementHeader(conn, {{QStringLiteral("ActivityID"), slip.number},
                                    {QStringLiteral("WareHouseID"), TrimSpaces(slip.warehouseId)},
                                    {QStringLiteral("Date"), slip.date},
                                    {QStringLiteral("ActivityType"), QString::fromUtf8(kMovementIn)},
                                    {QStringLiteral("TypeID"), TrimSpaces(slip.typeId).toInt()},
                                    {QStringLiteral("Register"), slip.registerId},
                                    {QStringLiteral("Receiver"), slip.receiverId},
                                    {QStringLiteral("Verifier"), slip.verifierId},
                                    {QStringLiteral("Note"), slip.note},
                                    {QStringLiteral("Execute"), 1},
                                    {QStringLiteral("ISumMoney"), total},
                                    {QStringLiteral("DataSource"), source},
                                    {QStringLiteral("SourceID"), TrimSpaces(slip.sourceId)},
                                    {QStringLiteral("LastUser"), userName},
                                    // A date kept as text takes the book's form, as the movement's own Date.
                                    {QStringLiteral("LastDate"), now.date().toString(QStringLiteral("yyyy年MM月dd日"))},
                                    {QStringLiteral("LastTime"), now.time().toString(QStringLiteral("H:mm:ss"))},
                                    {QStringLiteral("AccRevenue"), QVariant()},
                                    {QStringLiteral("DeptID"), slip.deptId}});
        // All lines work on this one object, loaded for the slip's warehouse and items. The
        // changes go to the database with Write, after the last line.
        DocumentStock stock(conn);
        QStringList itemIds;
        for (const Line& l : lines) itemIds << l.itemId;
        stock.Load(slip.warehouseId, itemIds);
        RowInserts moves(QStringLiteral("iActivitiesDetail"),
                         {QStringLiteral("ActivityID"), QStringLiteral("RowID"), QStringLiteral("ItemID"),
                          QStringLiteral("ItemUnit"), QStringLiteral("ItemQuantities"), QStringLiteral("ItemPrice"),
                          QStringLiteral("ItemTotalMoney")});
        // Skipped rows are already gone from lines, so RowID runs 1, 2, 3 without gaps.
        // ReadStockSlip sorts by it to show the lines in slip order.
        int lineNo = 0;
        QVector<OpeningStockLine> openingLines;
        for (const Line& l : lines) {
            moves.Add({slip.number, ++lineNo, l.itemId, l.unit, l.qty, l.price, l.value});
            stock.StockIn(slip.warehouseId, l.itemId, l.qty, l.value, slip.date);
            lists.add(TrimSpaces(l.itemId), l.qty, l.value);
            openingLines.append({TrimSpaces(l.itemId), l.qty, l.value});
            ReceiveItemStock(stock, l.itemId, l.qty, l.price, qtyDigits, priceDigits);
        }
        moves.Write(conn);
        stock.Write();
        // Done within the transaction, so a slip refused by the voucher step below does not use up
        // a number.
        AdvanceMovementNumber(conn);
        // An ordinary receipt makes its voucher. Opening stock is recorded through
        // RecordOpeningStock instead, and only with the integrated setting; otherwise neither
        // happens. A refusal from either one drops the whole slip, stock changes included.
        if (!opening) {
            const QString refused = slipVoucher(conn, slip, total, code, lists);
            if (!refused.isEmpty()) return refuse(refused, SlipField::None);
        } else if (integrated) {
            const QString refused = RecordOpeningStock(conn, openingLines);
            if (!refused.isEmpty()) return refuse(refused, SlipField::None);
        }
        tx.Commit();
    } catch (const DbError& e) {
        // tx lives inside the try block, so it has already been destroyed when this handler runs.
        return refuse(ErrorDescriptionText(e), SlipField::None);
    }
    return slipSaved(slip, total);
}

// ---- Stock-out slip ---------------------------------------------------------

SlipSaveResult CheckStockOutSlip(const StockSlip& slip, bool integrated) {
    // As for stock-in, some types belong to other modules, but here they are 1, 3 and 5.
    if (integrated) {
        const QString type = TrimSpaces(slip.typeId);
        if (type == QLatin1String("1")) return refuse(QStringLiteral("销售出库请到销售模块处理！"), SlipField::None);
        if (type == QLatin1String("3"))
            return refuse(QStringLiteral("采购退货出库请到采购模块处理！"), SlipField::None);
        if (type == QLatin1String("5"))
            return refuse(QStringLiteral("盘亏出库请到盘盈盘亏模块处理！"), SlipField::None);
    }
    // Stricter than stock-in: date, number and verifier must be filled as well, since the
    // stock-out save supplies none of them. The first empty field in this order gets the focus.
    const QPair<QString, SlipField> required[] = {
        {slip.typeId, SlipField::Type},           {slip.date, SlipField::Date},
        {slip.warehouseId, SlipField::Warehouse}, {slip.deptId, SlipField::Dept},
        {slip.number, SlipField::Number},         {slip.registerId, SlipField::Register},
        {slip.verifierId, SlipField::Verifier},   {slip.receiverId, SlipField::Receiver}};
    for (const auto& r : required)
        if (IsBlank(r.first)) return refuse(msg::RequiredMissing(), r.second);
    if (leadingQuantity<float>(slip) == 0) return refuse(QStringLiteral("出库数量为零,不需保存!"), SlipField::Lines);
    SlipSaveResult ok;
    ok.saved = true;
    return ok;
}

// Adds the reason for a missing number. If the box is blank, a draw is tried and its result thrown
// away; should it fail, that error text replaces the general "required" message. If it succeeds,
// the blank number is still refused by the field check.
SlipSaveResult CheckStockOutSlip(Connection& conn, const StockSlip& slip, bool integrated) {
    if (IsBlank(slip.number)) {
        try {
            DrawMovementNumber(conn);
        } catch (const DbError& e) {
            return refuse(ErrorDescriptionText(e), SlipField::Number);
        }
    }
    return CheckStockOutSlip(slip, integrated);
}

// Takes quantities as entered, without a package factor, and ignores the price on the rows: the
// cost comes from the stock.
SlipSaveResult SaveStockOutSlip(Connection& conn, StockSlip slip, bool integrated) {
    SlipSaveResult r = CheckStockOutSlip(conn, slip, integrated);
    if (!r.saved) return r;
    r = SlipSaveResult();
    slip.number = TrimSpaces(slip.number);
    const QString warehouse = TrimSpaces(slip.warehouseId);
    const QString code = StockOutPostingCode(slip.typeId);
    VoucherLists lists;
    double total = 0;
    PostingMessageDefer messages;
    try {
        Transaction tx(conn);
        if (slipRefused(conn, slip, code, r)) return r;
        if (numberInUse(conn, slip.number, r)) return r;
        const int qtyDigits = QuantityDigits(conn);
        const int priceDigits = PriceDigits(conn);
        // The limits the grid showed were taken when each line was entered:
        // the stock the warehouse holds now decides, for each item over all
        // of its rows.
        QHash<QString, double> wanted;
        // QHash keeps no order, so this list remembers the items as they first appear on the slip.
        QStringList order;
        for (const StockSlipRow& row : slip.rows) {
            if (!(row.qty > 0)) continue;
            // Trimmed and in upper case, so "a1" and "A1 " add up as one item.
            const QString key = TrimSpaces(row.itemId).toUpper();
            if (!wanted.contains(key)) order << key;
            // Summed per item because rows can pass singly and fail together: with 5 in stock, two
            // rows of 3 need 6. Each row is rounded just as it is when issued below, so check and
            // issue use the same quantities.
            wanted[key] += RoundTo(row.qty, qtyDigits);
        }
        DocumentStock stock(conn);
        QStringList itemIds;
        for (const StockSlipRow& row : slip.rows)
            if (row.qty > 0) itemIds << TrimSpaces(row.itemId);
        stock.Load(warehouse, itemIds);
        for (const QString& key : order) {
            const std::optional<DocumentStock::WarehouseRow> held = stock.Warehouse(warehouse, key);
            // An item with no row in this warehouse counts as 0 held. Both sides are rounded so
            // that floating-point residue cannot refuse an exact fit: 0.1 + 0.2 against 0.3
            // compares as equal.
            if (RoundTo(wanted.value(key), qtyDigits) > (held ? RoundTo(held->quantity, qtyDigits) : 0.0))
                return refuse(QStringLiteral("库存量不足，请核销!"), SlipField::Lines);
        }
        // The total goes in as 0 because the cost is known only once each line has been issued;
        // SetMovementTotal replaces it below.
        InsertMovementHeader(conn, {{QStringLiteral("ActivityID"), slip.number},
                                    {QStringLiteral("Date"), slip.date},
                                    {QStringLiteral("Register"), slip.registerId},
                                    {QStringLiteral("Receiver"), slip.receiverId},
                                    {QStringLiteral("Verifier"), slip.verifierId},
                                    {QStringLiteral("TypeID"), TrimSpaces(slip.typeId).toInt()},
                                    {QStringLiteral("ISumMoney"), 0},
                                    {QStringLiteral("WareHouseID"), warehouse},
                                    {QStringLiteral("Note"), slip.note},
                                    {QStringLiteral("Execute"), 1},
                                    {QStringLiteral("ActivityType"), QString::fromUtf8(kMovementOut)},
                                    {QStringLiteral("SourceID"), TrimSpaces(slip.sourceId)},
                                    {QStringLiteral("DeptID"), slip.deptId}});
        RowInserts moves(QStringLiteral("iActivitiesDetail"),
                         {QStringLiteral("ActivityID"), QStringLiteral("RowID"), QStringLiteral("ItemID"),
                          QStringLiteral("CheckQuantities"), QStringLiteral("ItemUnit"), QStringLiteral("ItemPrice"),
                          QStringLiteral("ItemTotalMoney"), QStringLiteral("SourcePrice"),
                          QStringLiteral("SourceAmount")});
        int lineNo = 0;
        for (const StockSlipRow& row : slip.rows) {
            if (!(row.qty > 0)) continue;
            ++lineNo;
            // The line number has already been counted, so an item passed over here leaves a gap
            // in RowID; the order of the others still holds.
            if (!stock.Item(TrimSpaces(row.itemId))) continue;
            const double q = RoundTo(row.qty, qtyDigits);
            double cost = 0;
            double price = 0;
            // Fills cost and price by reference. These are what the line, the total and the
            // voucher use, and IssueItemStock takes the same cost, so all of them agree.
            stock.StockOut(warehouse, row.itemId, q, cost, price);
            IssueItemStock(stock, TrimSpaces(row.itemId), q, cost, priceDigits, IssueCosting::StockOut);
            total = ToMoney(total + cost);
            lists.add(TrimSpaces(row.itemId), q, cost);
            moves.Add({slip.number, lineNo, TrimSpaces(row.itemId), q, row.unit, price, cost, 0, 0});
        }
        moves.Write(conn);
        stock.Write();
        // Must follow the loop, which builds the total, and stay inside the transaction, so that
        // no committed slip is left with the 0 written above.
        SetMovementTotal(conn, slip.number, total);
        AdvanceMovementNumber(conn);
        const QString refused = slipVoucher(conn, slip, total, code, lists);
        if (!refused.isEmpty()) return refuse(refused, SlipField::None);
        tx.Commit();
    } catch (const DbError& e) {
        return refuse(ErrorDescriptionText(e), SlipField::None);
    }
    return slipSaved(slip, total);
}

// ---- Reading a saved slip -----------------------------------------------------

bool ReadStockSlip(Connection& conn, const QString& number, const QString& direction, SavedSlip& slip) {
    // On false the caller's slip is left as it was; it is reset only once a header has been found.
    if (IsBlank(number)) return false;
    // The direction is part of the search, so the number of a stock-in movement is not found when
    // a stock-out is asked for.
    Recordset h = conn.OpenRecordset(QStringLiteral("select * from iActivities where activityid=? and activitytype=?"),
                                     {number, direction});
    if (h.IsEOF()) return false;
    auto text = [&h](const char* name) { return FieldValue(h.Fields(QString::fromLatin1(name))).toString(); };
    slip = SavedSlip();
    slip.number = text("ActivityID");
    slip.date = text("Date");
    slip.warehouseId = text("WareHouseID");
    slip.typeId = text("TypeID");
    slip.sourceId = text("SourceID");
    slip.deptId = text("DeptID");
    slip.registerId = text("Register");
    slip.receiverId = text("Receiver");
    slip.verifierId = text("Verifier");
    slip.note = text("Note");
    slip.total = FieldValue(h.Fields(QStringLiteral("ISumMoney"))).toDouble();
    slip.warehouseName =
        conn.Scalar(QStringLiteral("select whname from iWareHouse where warehouseid=?"), {TrimSpaces(slip.warehouseId)})
            .toString();
    const bool in = direction == QString::fromUtf8(kMovementIn);
    // Stock-in stores its quantity in ItemQuantities and stock-out in CheckQuantities, so the
    // column depends on the direction. Name, model and unit come from the item card, not from the
    // line, and the inner join leaves out lines whose item has no card any more.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT d.RowID, i.ItemID, i.ItemName, i.Model, i.Unit, d.%1 as Qty, d.ItemPrice, "
                       "d.ItemTotalMoney FROM iActivitiesDetail d INNER JOIN iItem i ON d.ItemID = i.ItemID "
                       "where d.activityid=? order by d.RowID")
            .arg(in ? QStringLiteral("ItemQuantities") : QStringLiteral("CheckQuantities")),
        {slip.number});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        SavedSlipLine l;
        // Fields are read by position, so a change to the select list has to be matched here.
        l.rowId = FieldValue(rs.Fields(0)).toInt();
        l.itemId = FieldValue(rs.Fields(1)).toString();
        l.itemName = FieldValue(rs.Fields(2)).toString();
        l.model = FieldValue(rs.Fields(3)).toString();
        l.unit = FieldValue(rs.Fields(4)).toString();
        l.qty = FieldValue(rs.Fields(5)).toDouble();
        l.price = FieldValue(rs.Fields(6)).toDouble();
        l.amount = FieldValue(rs.Fields(7)).toDouble();
        slip.lines.append(l);
    }
    return true;
}

// ---- The two slip lists -------------------------------------------------------

namespace {

// The list's conditions after the base statement's own where clause.
QString listConditions(const SlipListFilter& f, const QString& warehouseCol, const QString& typeCol, bool trimText,
                       QVariantList& params) {
    // Each condition starts with " and ", so the base statement must already have a where clause.
    // Column names come from the callers; what the user typed goes in only as a parameter.
    QString where;
    const QString text = trimText ? TrimSpaces(f.text) : f.text;
    if (f.content != SlipListFilter::All && !IsBlank(text)) {
        where += QStringLiteral(" and ") + (f.content == SlipListFilter::ByWarehouse ? warehouseCol : typeCol) +
                 QStringLiteral(" like ?") + LikeEscape();
        // Parameters must be added in the order of their question marks: text, then from, then to.
        params << LikeContains(text);
    }
    // Either end may be blank, which leaves the range open on that side; both ends are inclusive.
    // Movement dates are text with year, month and day at fixed width, so text order is date
    // order, provided the bounds use the same form.
    if (f.dateRange) {
        if (!IsBlank(f.dateFrom)) {
            where += QStringLiteral(" and a.[Date] >= ?");
            params << TrimSpaces(f.dateFrom);
        }
        if (!IsBlank(f.dateTo)) {
            where += QStringLiteral(" and a.[Date] <= ?");
            params << TrimSpaces(f.dateTo);
        }
    }
    return where;
}

} // namespace

Recordset StockInListRows(Connection& conn, const SlipListFilter& filter) {
    QVariantList params;
    // The left joins keep slips without a matching type, such as opening stock saved with type 0.
    // A search by type or warehouse name still drops rows where that name is null. Building the
    // statement also fills params, so it has to come before the query is opened.
    const QString sql =
        QStringLiteral("SELECT a.activityID AS 入库单号, a.[Date] AS 入库日期, r.inReason AS 入库类型, a.sourceid AS "
                       "对应单号, a.ISumMoney AS 总金额, w.WHName AS 所入仓库, e.EmpName AS 验收人, a.Execute AS "
                       "是否执行, r.InTypeID, w.WareHouseID, a.register FROM ((iActivities a LEFT JOIN iReasonIn r ON "
                       "a.TypeID = r.InTypeID) LEFT JOIN iWareHouse w ON a.WareHouseID = w.WareHouseID) LEFT JOIN "
                       "gEmployee e ON a.register = e.EmpId where a.activitytype='入库'") +
        listConditions(filter, QStringLiteral("w.WHName"), QStringLiteral("r.inReason"), false, params);
    return conn.OpenRecordset(sql, params);
}

Recordset StockOutListRows(Connection& conn, const SlipListFilter& filter) {
    QVariantList params;
    // Unlike the stock-in list, the inner joins show only slips whose warehouse and out-type are
    // both on file; a receiver who is not on file merely leaves the name empty. The search text is
    // trimmed here, while the stock-in list takes it as typed.
    const QString sql =
        QStringLiteral("SELECT a.activityid AS 出库单号, a.[Date] AS 出库日期, w.WHName AS 出货仓库, e.EmpName AS "
                       "提货人, a.ISumMoney AS 金额, r.OutReason AS 出库类型, a.sourceid AS 对应单号, a.Execute AS "
                       "是否执行 FROM ((iActivities a INNER JOIN iWareHouse w ON a.WareHouseID = w.WareHouseID) "
                       "INNER JOIN iReasonOut r ON a.TypeID = r.OutTypeID) LEFT JOIN gEmployee e ON e.EmpId = "
                       "a.receiver where a.activitytype='出库'") +
        listConditions(filter, QStringLiteral("w.WHName"), QStringLiteral("r.OutReason"), true, params);
    return conn.OpenRecordset(sql, params);
}
