/*
 * Stores count sheets, reads them back, and posts surplus and shortage into stock as inward and
 * outward movements with their vouchers. SaveCountSheet brings both entry modes to the same stored
 * line of book, difference and counted quantity; PostSurplusShortage later works from the sign of
 * that difference and the quantity processed. What belongs together is written in one transaction
 * with Commit as the last step, so a refusal or an error on the way leaves nothing half done. The
 * writing functions turn a database error into message text, while the reading ones let it through
 * to the caller.
 */
#include "inventory/counts/stock_count_records.h"

#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "common/doc_numbering.h"
#include "common/document_masters.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/edit_state.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "common/warehouse_stock.h"
#include "inventory/slips/stock_movement.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace {

// Sets the message and the field alone and relies on a new CountResult not being ok. An empty
// message makes the refusal silent, as the window shows a box only when there is text.
CountResult refuse(const QString& message, CountField focus = CountField::None) {
    CountResult r;
    r.message = message;
    r.focus = focus;
    return r;
}

// The column names are Chinese aliases in UTF-8, so they are converted with fromUtf8. An alias
// changed in a query has to be changed in the calls too.
QString text(Recordset& rs, const char* name) { return FieldValue(rs.Fields(QString::fromUtf8(name))).toString(); }

// The head columns both sheet queries name alike.
void readHead(Recordset& head, CountSheetHead& sheet) {
    sheet.number = text(head, "单号");
    sheet.date = text(head, "盘点日期");
    sheet.note = text(head, "备注");
    sheet.warehouseId = text(head, "仓库代码");
    sheet.warehouseName = text(head, "仓库名称");
    sheet.makerName = text(head, "制单人");
}
double number(Recordset& rs, const char* name) { return FieldValue(rs.Fields(QString::fromUtf8(name))).toDouble(); }

// Money totals are summed in ten-thousandths, so many lines add up exactly.
qint64 toUnits(double money) { return qint64(std::llround(money * 10000.0)); }
// Brings the exact sum back to money: 0.1 and 0.2 are 1000 and 2000 units, together 3000, which
// gives 0.3. Added as doubles they would come out slightly above it.
double fromUnits(qint64 units) { return double(units) / 10000.0; }

// Each piece ends with a bar, so two items give A|B|. The item, quantity and amount lists of a
// movement are extended once per line, which keeps the same position in all three for the same
// line.
QString listed(const QString& acc, const QString& piece) { return acc + piece + QLatin1Char('|'); }

QString missingRuleMessage() {
    return QStringLiteral(
        "没有设置库存变动单(DAInOutNo)的编号规则，无法生成盘盈盘亏出入库单，请先在单据编号设置中设置！");
}

// The item's figures over the whole stock, as read before the first movement. They aren't
// refreshed between lines, so the cost worked out from them counts on an item standing on one line
// of the sheet.
struct ItemRow {
    double qty = 0;
    double amount = 0;
    double cost = 0;
};

// The item's stock row in the sheet's own warehouse. It limits a shortage and sets the value of a
// surplus.
struct InvRow {
    double qty = 0;
    double amount = 0;
    double price = 0;
};

} // namespace

// ---- Count sheets ---------------------------------------------------------------

Recordset CountedStockRows(Connection& conn, const QString& warehouseId) {
    // The count window reads these columns by position, 1 to 5 and 7, so a column put in between
    // would shift its cells. An item without a stock row in the warehouse isn't listed.
    return conn.OpenRecordset(
        QStringLiteral("SELECT iInv.WareHouseID, iInv.ItemId, iItem.itemName,iItem.model, iItem.Unit, "
                       "iInv.Quantityinstock,iItem.MultiPackage, iItem.MultiPackageNote FROM iItem INNER JOIN iInv "
                       "ON iItem.ItemID = iInv.ItemId where iInv.WareHouseID=?"),
        {warehouseId});
}

// Without a numbering rule the proposal is empty. The rule is moved on in SaveCountSheet once the
// sheet is stored; if the number has been used by another sheet meanwhile, the save refuses it.
QString ProposeCountNumber(Connection& conn) {
    Recordset rs = NumberRule(conn, QStringLiteral("DBCheckNo"));
    if (rs.IsEOF()) return QString();
    return RuleNumber(conn, rs, QStringLiteral("Icheck"), QStringLiteral("StockCheckID"), QStringLiteral("盘点单"));
}

bool CountSheetExists(Connection& conn, const QString& number) {
    return conn.Exists(QStringLiteral("select 1 from Icheck where StockCheckID=? limit 1"), {TrimSpaces(number)});
}

// Works in two stages: what can be judged from the sheet alone comes first, then a transaction
// checks the master records and the number and writes head and lines. The result is either ok or a
// refusal with the field to go back to.
CountResult SaveCountSheet(Connection& conn, const CountSheet& sheet) {
    if (TrimSpaces(sheet.warehouseId) == QStringLiteral("全部")) return refuse(QString());
    // A sheet without a warehouse could never be shown or processed again, in
    // either mode.
    const QPair<QString, CountField> required[] = {{sheet.number, CountField::Number},
                                                   {sheet.date, CountField::Date},
                                                   {sheet.warehouseId, CountField::Warehouse},
                                                   {sheet.makerId, CountField::Maker}};
    // The first blank field in this order ends the check, so the user is led through the header
    // one field at a time.
    for (const auto& r : required)
        if (IsBlank(r.first)) return refuse(msg::RequiredMissing(), r.second);

    // The common form of both modes. With a book quantity of 10, a count of 8 gives the difference
    // -2, and an entered difference of -2 gives the count 8.
    struct Line {
        QString itemId;
        double book, diff, counted;
        QString reason;
    };
    QVector<Line> lines;
    if (sheet.countedMode) {
        // Both sides are rounded to the quantity digits before they are compared. With 2 digits, a
        // count of 5 against a book quantity of 5.004 is no difference, and a sheet of such rows
        // isn't saved.
        bool differs = false;
        for (const CountLine& row : sheet.rows)
            if (RoundTo(row.entered, sheet.qtyDigits) != RoundTo(row.bookQty, sheet.qtyDigits)) {
                differs = true;
                break;
            }
        if (!differs) return refuse(QStringLiteral("没有盘点差异，不需要保存！"));
        // Items counted as booked leave no line, so a stored sheet from this mode lists the
        // differences and not the whole warehouse.
        for (const CountLine& row : sheet.rows)
            if (!IsBlank(row.itemId) && row.bookQty != row.entered)
                lines.append({row.itemId, row.bookQty, row.entered - row.bookQty, row.entered, row.reason});
    } else {
        // Looking at the first row is enough to tell an empty grid, since entry runs down from
        // there without gaps. The book quantity is tested as text because 0 is a valid stock and
        // blank is not.
        if (sheet.rows.isEmpty() || IsBlank(sheet.rows.first().itemId) || IsBlank(sheet.rows.first().bookText))
            return refuse(msg::RequiredMissing(), CountField::Lines);
        for (const CountLine& row : sheet.rows)
            if (!IsBlank(row.itemId) && row.entered != 0)
                lines.append({row.itemId, row.bookQty, row.entered, row.bookQty + row.entered, row.reason});
    }

    const QString no = TrimSpaces(sheet.number);
    try {
        // The checks below share the transaction with the inserts, and a return before Commit
        // leaves nothing written.
        Transaction tx(conn);
        DocumentMasters masters;
        // Items, warehouse and maker were chosen earlier and may have been deleted since, so all
        // of them are looked up again before the sheet refers to them.
        for (const Line& l : lines) masters.items << l.itemId;
        masters.warehouses << sheet.warehouseId;
        masters.employees << sheet.makerId;
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) return refuse(missing);
        // Sheets are never changed once saved: a number in use stays with its sheet.
        if (CountSheetExists(conn, no))
            return refuse(QStringLiteral("盘点单号“%1”已经存在，请重新输入单号！").arg(no), CountField::Number);
        conn.Execute(QStringLiteral("insert into Icheck(StockCheckID,[Date],Register,WareHouseId,[Note]) "
                                    "values(?,?,?,?,?)"),
                     {no, sheet.date, sheet.makerId, TrimSpaces(sheet.warehouseId), sheet.note});
        // Lines are numbered from 1 in the order of entry, and both readers sort by this number.
        // Rows dropped above leave no gaps.
        int rowId = 0;
        for (const Line& l : lines)
            conn.Execute(QStringLiteral("insert into iCheckDetail(StockCheckID,RowID,ItemID,AccountQty,DiffQty,"
                                        "CheckReason,StockQty) values(?,?,?,?,?,?,?)"),
                         {no, ++rowId, l.itemId, l.book, l.diff, l.reason, l.counted});
        // The numbering rule moves on inside the transaction, so it doesn't advance for a sheet
        // that fails to be stored.
        UpdateAutoNumber(conn, QStringLiteral("DBCheckNo"), QStringLiteral("Icheck"), QStringLiteral("StockCheckID"));
        tx.Commit();
    } catch (const DbError& e) {
        return refuse(ErrorNumberText(e));
    }
    CountResult ok;
    ok.ok = true;
    return ok;
}

// Returns false for a blank or unknown number and leaves the caller's sheet untouched then.
// countedMode decides only what qty holds, the counted quantity or the difference; the sheet
// doesn't record the mode it was entered in.
bool ReadCountSheet(Connection& conn, const QString& number, bool countedMode, SavedCountSheet& sheet) {
    const QString no = TrimSpaces(number);
    if (no.isEmpty()) return false;
    // Warehouse and maker are joined strictly, so a sheet counts as not found when either of them
    // is no longer on file.
    Recordset head = conn.OpenRecordset(
        QStringLiteral("select Icheck.StockCheckID as 单号,Icheck.Date as 盘点日期,Icheck.note as 备注,"
                       "iwarehouse.WHName as 仓库名称,gemployee.EmpName as 制单人,Icheck.WareHouseId as 仓库代码 "
                       "from Icheck,gemployee,iwarehouse where Icheck.WareHouseId=iwarehouse.WareHouseID and "
                       "Icheck.Register=gemployee.EmpID and Icheck.StockCheckID=?"),
        {no});
    if (head.IsEOF()) return false;
    // Starts from an empty sheet, so lines from an earlier read into the same object don't stay in
    // front of the new ones.
    sheet = SavedCountSheet();
    readHead(head, sheet);
    // Only one of two fixed column names goes into the text; the number the user typed is passed
    // as a parameter.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select d.ItemID,i.ItemName,i.Model,i.Unit,d.AccountQty,d.%1,d.CheckReason "
                       "from iCheckDetail d join iItem i on d.ItemID=i.ItemID where d.StockCheckID=? order by d.RowID")
            .arg(countedMode ? QStringLiteral("StockQty") : QStringLiteral("DiffQty")),
        {no});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        SavedCountLine l;
        l.itemId = FieldValue(rs.Fields(0)).toString();
        l.itemName = FieldValue(rs.Fields(1)).toString();
        l.model = FieldValue(rs.Fields(2)).toString();
        l.unit = FieldValue(rs.Fields(3)).toString();
        l.bookQty = FieldValue(rs.Fields(4)).toDouble();
        l.qty = FieldValue(rs.Fields(5)).toDouble();
        l.reason = FieldValue(rs.Fields(6)).toString();
        sheet.lines.append(l);
    }
    return true;
}

// ---- Processing -----------------------------------------------------------------

bool ReadCheckPost(Connection& conn, const QString& number, CheckPostSheet& sheet) {
    const QString no = TrimSpaces(number);
    if (no.isEmpty()) return false;
    // Left joins keep the sheet readable when maker or warehouse is missing, and before
    // processing, when there is no approver yet. The employee table is joined twice, as G2 for the
    // approver, so the two names don't mix.
    Recordset head = conn.OpenRecordset(
        QStringLiteral("select icheck.StockCheckID as 单号,icheck.Date as 盘点日期,icheck.note as 备注,"
                       "iwarehouse.WHName as 仓库名称,icheck.WareHouseID as 仓库代码,gemployee.EmpName as 制单人,"
                       "icheck.ISPost as 处理,icheck.PostAuthority as 批准人编号,G2.EmpName as 批准人 "
                       "from ((icheck left join gemployee on icheck.Register=gemployee.EmpID) "
                       "left join iwarehouse on icheck.WareHouseId=iwarehouse.WareHouseID) "
                       "left join gemployee as G2 on icheck.PostAuthority=G2.EmpID where icheck.StockCheckID=?"),
        {no});
    if (head.IsEOF()) return false;
    sheet = CheckPostSheet();
    readHead(head, sheet);
    sheet.processed = FieldValue(head.Fields(QStringLiteral("处理"))).toBool();
    sheet.approverId = text(head, "批准人编号");
    sheet.approverName = text(head, "批准人");
    // Lines whose item is no longer on file drop out through the join. SheetAsShown reads with the
    // same join, so such a line doesn't make an unchanged sheet look changed.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select d.ItemID,i.ItemName,i.Model,i.Unit,d.AccountQty,d.StockQty,d.DiffQty,d.PostQty,"
                       "d.CheckReason from iCheckDetail d join iItem i on d.ItemID=i.ItemID "
                       "where d.StockCheckID=? order by d.RowID"),
        {no});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CheckPostLine l;
        l.itemId = FieldValue(rs.Fields(0)).toString();
        l.itemName = FieldValue(rs.Fields(1)).toString();
        l.model = FieldValue(rs.Fields(2)).toString();
        l.unit = FieldValue(rs.Fields(3)).toString();
        l.bookQty = FieldValue(rs.Fields(4)).toDouble();
        l.stockQty = FieldValue(rs.Fields(5)).toDouble();
        l.diffQty = FieldValue(rs.Fields(6)).toDouble();
        l.postQty = FieldValue(rs.Fields(7)).toDouble();
        l.reason = FieldValue(rs.Fields(8)).toString();
        sheet.lines.append(l);
    }
    return true;
}

namespace {

// The vouchers of a post: "3001" for the surplus movement, then "3002" for
// the shortage movement, each with its own movement's lists. Every movement
// is asked for, whatever its value: goods that leave or arrive at no value,
// or at a negative one (a warehouse whose value went below zero), still move
// the stock ledger's quantity (a total of 0 without a voucher). The first
// refusal of the voucher maker is returned; empty when both were made.
QString RequestCountVouchers(Connection& conn, const PostInput& input, const PostResult& result) {
    // Both vouchers carry the date of the count sheet, not today's; it is the same date
    // PostingDateRefusal was asked about before anything was written.
    auto request = [&](const char* code, double total, const QString& items, const QString& qtys,
                       const QString& amounts) {
        PostingDocument doc;
        doc.bizCode = QString::fromLatin1(code);
        doc.docNo = TrimSpaces(input.number);
        doc.amount = total;
        doc.docDate = input.date;
        doc.itemList = items;
        doc.qtyList = qtys;
        doc.amountList = amounts;
        return MakeDocumentVoucher(conn, doc);
    };
    // The movement number tells whether the movement was made, as a total of 0 may belong to a
    // real one.
    if (!result.inNumber.isEmpty()) {
        const QString refused = request("3001", result.surplusTotal, result.inItems, result.inQtys, result.inAmounts);
        if (!refused.isEmpty()) return refused;
    }
    if (!result.outNumber.isEmpty())
        return request("3002", result.shortageTotal, result.outItems, result.outQtys, result.outAmounts);
    return QString();
}

} // namespace

namespace {

// Whether the stored sheet is still the one the caller shows: its warehouse,
// its date and, for each of its lines whose item is on file, the book
// quantity and the difference. A sheet deleted and saved again under its
// number by another copy of the program is not posted from the old reading.
bool SheetAsShown(Connection& conn, const PostInput& in, const QString& warehouse, const QString& date) {
    if (TrimSpaces(warehouse).compare(TrimSpaces(in.warehouseId), Qt::CaseInsensitive) != 0 || date != in.date)
        return false;
    // Keys are trimmed and case-folded on both sides, so a code that differs only in case or outer
    // spaces still matches. Quantities are rounded to the window's digits, because the window
    // can't return more places than it holds.
    QHash<QString, QPair<double, double>> stored;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select d.ItemID,d.AccountQty,d.DiffQty from iCheckDetail d join "
                                                     "iItem i on d.ItemID=i.ItemID where d.StockCheckID=?"),
                                      {TrimSpaces(in.number)});
    for (; !rs.IsEOF(); rs.MoveNext())
        stored.insert(TrimSpaces(FieldValue(rs.Fields(0)).toString()).toCaseFolded(),
                      {RoundTo(FieldValue(rs.Fields(1)).toDouble(), in.qtyDigits),
                       RoundTo(FieldValue(rs.Fields(2)).toDouble(), in.qtyDigits)});
    QSet<QString> shown;
    for (const PostRow& row : in.rows) {
        if (IsBlank(row.itemId)) continue;
        const QString key = TrimSpaces(row.itemId).toCaseFolded();
        const auto line = stored.constFind(key);
        if (line == stored.constEnd() || line->first != RoundTo(row.bookQty, in.qtyDigits) ||
            line->second != RoundTo(row.diffQty, in.qtyDigits))
            return false;
        shown.insert(key);
    }
    // Each row shown has been matched by now, so equal sizes mean that no stored line is missing
    // from the window. With A, B and C stored and only A and B shown, 2 against 3 refuses the
    // post.
    return shown.size() == stored.size();
}

} // namespace

// Posts one sheet in a fixed order: input checks, checks against the database, marking the sheet,
// the shortage movement, the surplus movement, the vouchers, Commit. The refusals stand before the
// first write, except that of the voucher maker, which needs the finished totals and is answered
// by leaving without Commit.
PostResult PostSurplusShortage(Connection& conn, const PostInput& in) {
    PostResult r;
    auto stop = [&r](const QString& message, CountField focus = CountField::None) {
        r.ok = false;
        r.message = message;
        r.focus = focus;
        return r;
    };
    if (IsBlank(in.number)) return stop(msg::RequiredMissing(), CountField::Number);
    if (IsBlank(in.approverId)) return stop(msg::RequiredMissing(), CountField::Approver);

    // A blank quantity counts as 0, meaning nothing is processed for that line.
    auto postQty = [](const PostRow& row) { return IsBlank(row.postText) ? 0.0 : rt::Val(row.postText); };
    // These two decide which movements and vouchers are made. A row without a difference sets
    // neither, so a quantity entered only on such rows ends in the request for a quantity below.
    bool shortage = false, surplus = false;
    for (const PostRow& row : in.rows) {
        const double p = postQty(row);
        if (p == 0) continue;
        // The grid takes no minus sign: a surplus or shortage is told by the
        // difference, never by the quantity processed.
        if (p < 0) return stop(QStringLiteral(" ") + row.itemName + QStringLiteral(" 处理数不能为负数!"));
        if (row.diffQty < 0) {
            // A first test against the book quantity on the sheet, before the database is asked:
            // with 5 on the books, processing 6 would leave -1 and is refused. The stock as it is
            // now gets its own test inside the transaction.
            if (row.bookQty - p < 0)
                return stop(QStringLiteral(" ") + row.itemName + QStringLiteral(" 盘亏数量不能超出当前库存!"));
            shortage = true;
        } else if (row.diffQty > 0) {
            surplus = true;
        }
    }
    if (!shortage && !surplus) return stop(QStringLiteral("请输入盘点处理数！"));

    const QString no = TrimSpaces(in.number);
    const QString wh = TrimSpaces(in.warehouseId);
    const int qd = in.qtyDigits, pd = in.priceDigits;
    // Stands outside the try block, so it is still there when the transaction ends, be it by
    // Commit or by an early return.
    PostingMessageDefer messages;
    try {
        Transaction tx(conn);
        // A sheet is processed once: a second window on it, or a second
        // press, finds it processed here.
        Recordset sheet = conn.OpenRecordset(
            QStringLiteral("select ISPost,WareHouseId,[Date] from Icheck where StockCheckID=?"), {no});
        if (sheet.IsEOF()) return stop(msg::DeletedByOther(), CountField::Number);
        if (FieldValue(sheet.Fields(0)).toBool()) return stop(EditStateMessage(QStringLiteral("保存")));
        if (!SheetAsShown(conn, in, FieldValue(sheet.Fields(1)).toString(), FieldValue(sheet.Fields(2)).toString()))
            return stop(msg::ChangedByOther(), CountField::Number);
        // Both movements draw their numbers from this rule, so its absence is reported before the
        // sheet is marked.
        if (!ReadMovementRule(conn).exists) return stop(missingRuleMessage());
        // Only the kinds that will be posted are asked about. A sheet with nothing but shortages
        // isn't stopped by a refusal that concerns 3001.
        for (const auto& [code, posts] : {std::pair{"3001", surplus}, std::pair{"3002", shortage}}) {
            const QString period = posts ? PostingDateRefusal(conn, QString::fromLatin1(code), in.date) : QString();
            if (!period.isEmpty()) return stop(period);
        }
        DocumentMasters masters;
        // Items with nothing processed aren't looked up, as no movement line will refer to them.
        for (const PostRow& row : in.rows)
            if (postQty(row) != 0) masters.items << row.itemId;
        masters.warehouses << in.warehouseId;
        masters.employees << in.approverId;
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) return stop(missing);
        // Only the sheet's own items and their stock rows in its warehouse are read.
        QHash<QString, ItemRow> items;
        QHash<QString, InvRow> inv;
        // Each item is read once, before any stock moves, and both movements work from these
        // copies. A row that isn't found is simply absent from the table, which is why later steps
        // ask contains first.
        for (const PostRow& row : in.rows) {
            if (IsBlank(row.itemId) || items.contains(row.itemId)) continue;
            Recordset it = conn.OpenRecordset(
                QStringLiteral("select CurrentQty,costAmount,Cost from iItem where ItemID=?"), {row.itemId});
            if (!it.IsEOF())
                items.insert(row.itemId, {number(it, "CurrentQty"), number(it, "costAmount"), number(it, "Cost")});
            Recordset st = conn.OpenRecordset(
                QStringLiteral("select QuantityInStock,ISumMoney,ItemPrice from iInv where WareHouseID=? and ItemID=?"),
                {wh, row.itemId});
            if (!st.IsEOF())
                inv.insert(row.itemId,
                           {number(st, "QuantityInStock"), number(st, "ISumMoney"), number(st, "ItemPrice")});
        }
        // Stock issued since the count is looked at now: a shortage never
        // drives the warehouse below 0, and a warehouse holding nothing
        // refuses it instead of failing to value it.
        for (const PostRow& row : in.rows) {
            const double p = postQty(row);
            if (IsBlank(row.itemId) || p == 0 || row.diffQty >= 0) continue;
            // An item without a stock row holds 0. Both sides are rounded, so with 2 digits a
            // stock of 4.999 counts as 5 and a shortage of 5 still passes.
            const double held = inv.contains(row.itemId) ? RoundTo(inv.value(row.itemId).qty, qd) : 0;
            if (RoundTo(p, qd) > held)
                return stop(QStringLiteral(" ") + row.itemName + QStringLiteral(" 盘亏数量不能超出当前库存!"));
        }

        // Marks the sheet in the same transaction as the movements, so it can't end up processed
        // without them or they without the mark.
        conn.Execute(QStringLiteral("update Icheck set PostAuthority=?,[Note]=?,ISPost=1 where StockCheckID=?"),
                     {in.approverId, in.note, no});
        // Lines with a code are written back even when nothing was processed for them: they store
        // 0 and the reason as it now reads.
        for (const PostRow& row : in.rows) {
            if (IsBlank(row.itemId)) continue;
            conn.Execute(QStringLiteral("update iCheckDetail set PostQty=?,CheckReason=? where StockCheckID=? and "
                                        "+ItemID=?"),
                         {postQty(row), row.reason, no, row.itemId});
        }

        // Both movements take the sheet's date and warehouse, and name the count sheet as their
        // source so they can be traced back to it. The total isn't known yet; SetMovementTotal
        // adds it after the lines.
        auto header = [&](const QString& docNo, bool inward) {
            InsertMovementHeader(
                conn, {{QStringLiteral("ActivityID"), docNo},
                       {QStringLiteral("Date"), in.date},
                       {QStringLiteral("ActivityType"), QString::fromUtf8(inward ? kMovementIn : kMovementOut)},
                       {QStringLiteral("TypeID"), inward ? 6 : 5},
                       {QStringLiteral("SourceID"), no},
                       {QStringLiteral("Execute"), 1},
                       {QStringLiteral("WareHouseID"), wh},
                       {QStringLiteral("Verifier"), in.approverId}});
        };
        auto line = [&](const QString& docNo, int rowId, const PostRow& row, double qty, double price, double amount) {
            InsertMovementLine(conn, {{QStringLiteral("ActivityID"), docNo},
                                      {QStringLiteral("RowID"), rowId},
                                      {QStringLiteral("ItemID"), row.itemId},
                                      {QStringLiteral("ItemUnit"), row.unit},
                                      {QStringLiteral("CheckQuantities"), qty},
                                      {QStringLiteral("ItemQuantities"), qty},
                                      {QStringLiteral("ItemPrice"), price},
                                      {QStringLiteral("ItemTotalMoney"), amount}});
        };

        if (shortage) {
            r.outNumber = DrawMovementNumber(conn);
            header(r.outNumber, false);
            qint64 total = 0;
            int rowId = 0;
            for (const PostRow& row : in.rows) {
                const double p = postQty(row);
                // The same condition as in the stock test above, so a line that is issued here has
                // passed that test.
                if (IsBlank(row.itemId) || p == 0 || row.diffQty >= 0) continue;
                const double q = RoundTo(p, qd);
                double cost = 0, price = 0;
                // Takes the quantity out of the warehouse and hands back its cost and price. That
                // one cost goes into the movement line, the voucher list, the total and the item's
                // value, which keeps the four in agreement.
                StockOutWarehouse(conn, wh, row.itemId, q, cost, price);
                r.outItems = listed(r.outItems, TrimSpaces(row.itemId));
                r.outQtys = listed(r.outQtys, rt::NumberText(q));
                r.outAmounts = listed(r.outAmounts, rt::NumberText(cost));
                total += toUnits(cost);
                line(r.outNumber, ++rowId, row, p, price, cost);
                if (items.contains(row.itemId)) {
                    // The item's cost is worked out from what remains. With 10 pieces worth 50 and
                    // 2 issued at a cost of 8, 42 is left for 8 pieces and the new cost is 5.25.
                    const ItemRow item = items.value(row.itemId);
                    const double cq = RoundTo(item.qty, qd);
                    // The item gives up what its warehouse gave up; with
                    // nothing left it keeps its last cost.
                    const double left = ToMoney(item.amount - cost);
                    // When nothing is left there is no quantity to divide by, so this test has to
                    // come before the new cost is worked out.
                    const bool empty = cq - q == 0;
                    const double newCost = empty ? item.cost : RoundTo(left / (cq - q), pd);
                    conn.Execute(QStringLiteral("update iItem set CurrentQty=CurrentQty-?,Cost=?,costAmount=? "
                                                "where ItemID=?"),
                                 {q, newCost, left, row.itemId});
                }
            }
            r.shortageTotal = fromUnits(total);
            SetMovementTotal(conn, r.outNumber, r.shortageTotal);
            // The numbering is moved on before the surplus draws its own number, so the two
            // movements don't share one.
            AdvanceMovementNumber(conn);
        }

        if (surplus) {
            r.inNumber = DrawMovementNumber(conn);
            header(r.inNumber, true);
            qint64 total = 0;
            int rowId = 0;
            for (const PostRow& row : in.rows) {
                const double p = postQty(row);
                if (IsBlank(row.itemId) || p == 0 || row.diffQty <= 0) continue;
                const double q = RoundTo(p, qd);
                // An item without a stock row in this warehouse has nothing to be valued by, so it
                // comes in at price and amount 0.
                double price = 0, amount = 0;
                if (inv.contains(row.itemId)) {
                    const InvRow st = inv.value(row.itemId);
                    const double qs = RoundTo(st.qty, qd);
                    if (qs != 0) {
                        // The surplus is valued at the warehouse's average, and the amount is
                        // taken from the unrounded one. With 3 pieces found, 10 in stock worth
                        // 33.33 and 2 price digits, the price reads 3.33 but the amount is 9.999
                        // rounded to 10.00, not 9.99.
                        price = RoundTo(st.amount / qs, pd);
                        amount = RoundTo(p * (st.amount / qs), 2);
                    } else {
                        // With a stock of 0 there is no average to form, so the price kept on the
                        // stock row is used.
                        price = st.price;
                        amount = RoundTo(p * price, 2);
                    }
                }
                total += toUnits(amount);
                line(r.inNumber, ++rowId, row, p, price, amount);
                StockInWarehouse(conn, wh, row.itemId, q, amount, in.date);
                r.inItems = listed(r.inItems, TrimSpaces(row.itemId));
                r.inQtys = listed(r.inQtys, rt::NumberText(q));
                r.inAmounts = listed(r.inAmounts, rt::NumberText(amount));
                if (items.contains(row.itemId)) {
                    const ItemRow item = items.value(row.itemId);
                    // The item's value grows by the amount just booked: 10 pieces worth 50.00 and
                    // 2 more for 10.00 make 60.00 over 12, a cost of 5.00.
                    const double value = RoundTo(item.amount, 2) + amount;
                    const double nq = RoundTo(item.qty + p, qd);
                    // A surplus can bring a negative total up to exactly 0, such as -2 and 2. The
                    // last cost is kept then, since there is nothing to divide by.
                    const bool empty = nq == 0;
                    const double newCost = empty ? item.cost : RoundTo(value / nq, pd);
                    conn.Execute(QStringLiteral("update iItem set CurrentQty=CurrentQty+?,costAmount=?,Cost=? "
                                                "where ItemID=?"),
                                 {q, ToMoney(value), newCost, row.itemId});
                }
            }
            r.surplusTotal = fromUnits(total);
            SetMovementTotal(conn, r.inNumber, r.surplusTotal);
            AdvanceMovementNumber(conn);
        }
        // Asked for last because the vouchers need the totals and lists of both movements, yet
        // before Commit, so a refusal takes the movements back as well.
        const QString refused = RequestCountVouchers(conn, in, r);
        if (!refused.isEmpty()) {
            // Nothing of the movements stays: the result names none.
            PostResult whole;
            whole.message = refused;
            return whole;
        }
        tx.Commit();
    } catch (const DbError& e) {
        // A fresh result, because r may already carry the numbers of movements that were not
        // committed.
        PostResult failed;
        failed.message = ErrorNumberText(e);
        return failed;
    }
    r.ok = true;
    r.message = PostSuccessMessage(r);
    return r;
}

// Names only the movements that were made, the shortage first as in the posting. Each takes its
// own line, so a sheet with one kind of difference gives one number.
QString PostSuccessMessage(const PostResult& result) {
    QString m = QStringLiteral("已经成功生成:\n");
    if (!result.outNumber.isEmpty()) m += QStringLiteral("盘亏出库单--单号 ") + result.outNumber + QLatin1Char('\n');
    if (!result.inNumber.isEmpty()) m += QStringLiteral("盘盈入库单--单号 ") + result.inNumber + QLatin1Char('\n');
    return m;
}

// Head and lines go in one transaction, so no lines are left without their sheet. An empty return
// means success, which includes a number that has no sheet; otherwise the text of the error comes
// back.
QString DeleteCheckSheet(Connection& conn, const QString& number) {
    const QString no = TrimSpaces(number);
    try {
        Transaction tx(conn);
        conn.Execute(QStringLiteral("delete from icheck where StockCheckID=?"), {no});
        conn.Execute(QStringLiteral("delete from icheckdetail where StockCheckID=?"), {no});
        tx.Commit();
    } catch (const DbError& e) {
        return ErrorNumberText(e);
    }
    return QString();
}

// ---- Summary --------------------------------------------------------------------

Recordset CheckSummaryRows(Connection& conn, const CheckSummaryFilter& filter) {
    // Conditions and parameters are added in pairs, so the order of the values matches the
    // question marks. An empty filter field adds neither and leaves that side open; both dates
    // include the day itself.
    QStringList where;
    QVariantList params;
    if (!filter.allWarehouses && !filter.warehouseId.isEmpty()) {
        where << QStringLiteral("w.WareHouseID=?");
        params << filter.warehouseId;
    }
    if (!filter.dateFrom.isEmpty()) {
        where << QStringLiteral("c.[Date]>=?");
        params << filter.dateFrom;
    }
    if (!filter.dateTo.isEmpty()) {
        where << QStringLiteral("c.[Date]<=?");
        params << filter.dateTo;
    }
    // PostQty has no sign, so the sign of DiffQty decides whether it adds to the surplus or the
    // shortage. Stock is taken with max because the join repeats it for each sheet: 7 pieces on
    // three sheets stay 7 and don't become 21. Only fixed conditions go into the text, the values
    // are parameters.
    const QString sql =
        QStringLiteral(
            "select w.WHName as 仓库名称,i.ItemID as 货品代码,i.ItemName as 货品名称,max(i.Model) as 规格型号,"
            "max(i.Unit) as 单位,max(v.QuantityInStock) as 实际库存,"
            "sum(case when d.DiffQty>0 then d.PostQty else 0 end) as 盘盈数,"
            "sum(case when d.DiffQty<0 then d.PostQty else 0 end) as 盘亏数 "
            "from Icheck c join iCheckDetail d on c.StockCheckID=d.StockCheckID "
            "join iItem i on d.ItemID=i.ItemID "
            "join iInv v on v.ItemID=i.ItemID and v.WareHouseID=c.WareHouseId "
            "join iWareHouse w on w.WareHouseID=c.WareHouseId %1 "
            "group by w.WHName,i.ItemID,i.ItemName order by w.WHName,i.ItemID,i.ItemName")
            .arg(where.isEmpty() ? QString() : QStringLiteral("where ") + where.join(QStringLiteral(" and ")));
    return conn.OpenRecordset(sql, params);
}
