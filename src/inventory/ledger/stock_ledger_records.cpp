/*
 * Reads and writes the stock ledger's opening balances and its in and out adjustments.
 * SaveStockIniRows replaces an item's balance row and adds the period's movements on top of the
 * opening. SaveAdjustment books movements, carries them into the balance rows and can write a
 * two-line voucher. Both work in one transaction and make their checks before the first write, so
 * a refusal leaves the tables as they were. In both, the first line with a blank item code ends
 * the list.
 */
#include "inventory/ledger/stock_ledger_records.h"

#include "accounting/posting_messages.h"
#include "accounting/posting_rules.h"
#include "accounting/voucher_numbers.h"
#include "common/amount_range.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDate>
#include <QHash>
#include <QSet>

namespace {

const QString kIniFlagSql = QStringLiteral("Select SysValue,SysID From gSystem Where SysID='AccStockIsIni'");

// The unit cost the opening balances and adjustments keep: 2 decimals, 0 without quantity.
double UnitCost(double qty, double total) { return qty == 0 ? 0 : RoundTo(total / qty, 2); }

} // namespace

// Tells only whether the setting is stored at all; a stored "False" counts here, while
// StockIniConfirmed answers false for it.
bool StockIniFlagExists(Connection& conn) { return !conn.OpenRecordset(kIniFlagSql).IsEOF(); }

// A missing setting counts as not confirmed, so the openings can still be entered.
bool StockIniConfirmed(Connection& conn) {
    Recordset rs = conn.OpenRecordset(kIniFlagSql);
    if (rs.IsEOF()) return false;
    // Anything but "True" leaves the balances open to change.
    return FieldValue(rs.Fields(0)).toString().trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Names the rows whose change since loading must stop a save. The confirmation setting is among
// them, so confirming elsewhere counts as a change even when no figure moved. Ordering by rowid
// within an item keeps the reading repeatable where an item has several rows.
QVector<RowsRead> StockIniRows(int year, int period) {
    return {{QStringLiteral("Select ItemID,BeginQty,BeginTotal,iCost From aAccItems Where iYear=? and iPeriod=? "
                            "Order By ItemID,rowid"),
             {year, period}},
            {QStringLiteral("Select SysValue From gSystem Where SysID='AccStockIsIni'"), {}}};
}

QString StockIniConfirmedText() { return QStringLiteral("财务库存初始化设置已经启用,不可以修改。"); }

// Returns an empty text once committed, otherwise the reason for the refusal. Only the items in
// lines are replaced; balance rows of other items in the period stay untouched.
QString SaveStockIniRows(Connection& conn, int year, int period, const QList<StockIniLine>& lines, bool confirmed) {
    Transaction tx(conn);
    for (const StockIniLine& line : lines) RefuseAmountsOutOfRange({line.cost, line.total});
    // Confirmation is final: another copy of the program may have confirmed
    // the openings since the caller read them open.
    if (StockIniConfirmed(conn)) return StockIniConfirmedText();
    // The period came from the login state; closed since by another copy of
    // the program, its rows would no longer reach the next period.
    if (!IsOpenCurrentPeriod(conn, short(year), short(period))) return QString::fromUtf8(kMonthClosedText);
    // Net movement of the period for each item, needed because the current balance is the opening
    // plus whatever has been booked already.
    QHash<QString, QPair<double, double>> moved;
    {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral(
                "Select Sum(InQty-OutQty) as Qty,Sum(Round(InTotal-OutTotal,2)) as Total,ItemID "
                "From aAccActivities Where iYear=? and iPeriod=? Group By iYear,iPeriod,ItemID Order By ItemID"),
            {year, period});
        for (; !rs.IsEOF(); rs.MoveNext())
            moved.insert(FieldValue(rs.Fields(2)).toString(),
                         {FieldValue(rs.Fields(0)).toDouble(), FieldValue(rs.Fields(1)).toDouble()});
    }
    for (const StockIniLine& line : lines) {
        if (IsBlank(line.itemId)) break;
        // Deleting first means an item ends with exactly one row for the period, even if it had
        // several or none before.
        conn.Execute(QStringLiteral("Delete From aAccItems Where iYear=? and iPeriod=? and ItemID=?"),
                     {year, period, line.itemId});
        const double total = RoundTo(line.total, 2);
        // Without movements the current balance equals the opening and the entered cost is kept.
        double curQty = line.qty, curTotal = total, cost = RoundTo(line.cost, 2);
        const auto m = moved.constFind(line.itemId);
        if (m != moved.constEnd()) {
            // With movements the cost is worked out anew and the entered one is not stored. An
            // opening of 10 worth 100.00 and a net movement of -4 worth -38.50 leave 6 worth
            // 61.50, so the cost becomes 10.25.
            curQty = line.qty + m->first;
            curTotal = RoundTo(line.total + m->second, 2);
            cost = UnitCost(curQty, curTotal);
        }
        conn.Execute(QStringLiteral("Insert Into aAccItems (iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,"
                                    "CurrentTotal,iCost) Values (?,?,?,?,?,?,?,?)"),
                     {year, period, line.itemId, line.qty, curQty, total, curTotal, cost});
    }
    // Written in the same transaction as the figures, so the openings cannot become final without
    // the rows they were confirmed with.
    conn.Execute(QStringLiteral("Update gSystem Set SysValue=? Where SysID='AccStockIsIni'"),
                 {confirmed ? QStringLiteral("True") : QStringLiteral("False")});
    tx.Commit();
    return QString();
}

QString AdjustmentDescription(bool isIn) {
    return isIn ? QStringLiteral("财务库存入库调整") : QStringLiteral("财务库存出库调整");
}

// Rounding after each addition keeps binary fractions from building up over many lines. It stops
// at the first blank item as SaveAdjustment does, so the voucher's total covers the same lines as
// the movements.
double AdjustmentTotal(const QList<AdjustmentLine>& lines) {
    double sum = 0;
    for (const AdjustmentLine& line : lines) {
        if (IsBlank(line.itemId)) break;
        sum = RoundTo(sum + line.amount, 2);
    }
    return sum;
}

// A number is the day as eight digits followed by a serial. The highest serial of that day among
// the period's adjustments is raised by one; the first of a day gets 001.
QString NextAdjustmentNo(Connection& conn, const QString& dateText, int year, int period) {
    const QString trimmed = dateText.trimmed();
    // A text that is no date falls back to today, so a number can still be formed.
    const QDate date = rt::IsDate(trimmed) ? rt::ToDate(trimmed) : rt::Now().date();
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    // The upper bound is the day with its last character raised by one: 20240315 gives 20240316,
    // and 20240309 gives 2024030 followed by a colon, the character after 9. Numbers of any length
    // that begin with the day sort below it.
    Recordset rs = conn.OpenRecordset(
        // The range on OrderID lets its index find the day's numbers; the
        // period's own index would walk every movement of the period.
        QStringLiteral("Select OrderID From aAccActivities Where OrderID>=? and OrderID<? and substr(OrderID,1,8)=? "
                       "and (iType=15 Or iType=16) and +iYear=? and +iPeriod=?"),
        {day, QString(day).replace(day.size() - 1, 1, QChar(day.back().unicode() + 1)), day, year, period});
    // Starting at -1 lets a serial of 000 count as a number in use.
    qlonglong best = -1;
    int width = 3;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString number = FieldValue(rs.Fields(0)).toString().trimmed();
        const QString serial = number.mid(8);
        if (serial.isEmpty()) continue;
        // Serials that are not plain numbers are passed over, so they neither stop the search nor
        // influence the next number.
        bool ok = false;
        const qlonglong value = serial.toLongLong(&ok);
        if (!ok || value < 0) continue;
        // Among equal values the longer spelling wins, so the next number keeps the widest padding
        // in use for that value.
        if (value > best || (value == best && serial.size() > width)) {
            best = value;
            width = qMax(3, int(serial.size()));
        }
    }
    if (best < 0) return day + QStringLiteral("001");
    // Padding never shortens: 0099 is followed by 0100, and 999 by 1000.
    return day + QString::number(best + 1).rightJustified(width, QLatin1Char('0'));
}

// Where an item has several rows the oldest by rowid is read, so repeated readings compare the
// same row.
LedgerBalance AdjustmentLedgerReading(Connection& conn, const QString& itemId, int year, int period) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select CurrentQty,CurrentTotal From aAccItems Where iYear=? and "
                                                     "iPeriod=? and ItemID=? Order By rowid Limit 1"),
                                      {year, period, itemId});
    if (rs.IsEOF()) return {};
    return {FieldValue(rs.Fields(0)).toDouble(), FieldValue(rs.Fields(1)).toDouble()};
}

QString LedgerChangedText(const QString& itemId) {
    return QStringLiteral("货品“%1”的财务库存已经变动，请重新录入该货品！").arg(itemId);
}

bool AdjustmentNumberUsed(Connection& conn, const QString& number, int year, int period) {
    // Looked up by the number's index, not walked through the period's movements.
    return conn.Exists(QStringLiteral("Select 1 From aAccActivities Where OrderID=? and (iType=15 Or iType=16) and "
                                      "+iYear=? and +iPeriod=?"),
                       {number, year, period});
}

// The outcome is told through the result: a refusal text, with changedItem when a balance moved,
// or duplicate with a free number in replacement. saved is set only after the commit.
AdjustmentSaveResult SaveAdjustment(Connection& conn, const Adjustment& adj, const QString& userName, int year,
                                    int period) {
    AdjustmentSaveResult result;
    // The posting check's message waits until the transaction has ended.
    PostingMessageDefer messages;
    // The order of these two locals matters: they are destroyed in reverse, so the transaction
    // ends before messages does.
    Transaction tx(conn);
    for (const AdjustmentLine& line : adj.lines) RefuseAmountsOutOfRange({line.amount});
    RefuseAmountsOutOfRange({AdjustmentTotal(adj.lines)});
    // The adjustment is booked into the login state's period, which another
    // copy of the program may have closed since.
    if (!IsOpenCurrentPeriod(conn, short(year), short(period))) {
        result.refusal = QString::fromUtf8(kMonthClosedText);
        return result;
    }
    if (AdjustmentNumberUsed(conn, adj.number, year, period)) {
        result.duplicate = true;
        result.replacement = NextAdjustmentNo(conn, adj.date, year, period);
        return result;
    }
    // Each line was decided against the item's balance as its caller read
    // it (taking out what was there, bringing the value to a figure): a
    // balance another copy of the program or a document has moved since
    // would be taken out or corrected twice.
    {
        const int qtyDigits = int(rt::Val(GetSysValue(conn, QStringLiteral("QuantityPrecision"))));
        // All lines are compared before anything is written. Checked during the booking instead, a
        // second line for the same item would meet the balance its own first line had just moved.
        for (const AdjustmentLine& line : adj.lines) {
            if (IsBlank(line.itemId)) break;
            const LedgerBalance now = AdjustmentLedgerReading(conn, line.itemId, year, period);
            // Both sides are rounded before comparing, so tiny differences of binary fractions are
            // not taken for a movement.
            if (RoundTo(now.qty, qtyDigits) != RoundTo(line.seen.qty, qtyDigits) ||
                RoundTo(now.total, 2) != RoundTo(line.seen.total, 2)) {
                result.refusal = LedgerChangedText(line.itemId);
                result.changedItem = line.itemId;
                return result;
            }
        }
    }
    const QString description = AdjustmentDescription(adj.isIn);
    const double total = adj.makeVoucher ? AdjustmentTotal(adj.lines) : 0;
    // A voucher is made only for a value to book; without one the movements
    // name none, so that they never point at a voucher that does not exist.
    QString word = QStringLiteral(""), voucherNo = QStringLiteral("");
    if (adj.makeVoucher && total != 0) {
        word = adj.voucherWord;
        short y = short(year), p = short(period);
        voucherNo = GetNextVoucherNo(conn, word, y, p);
        // A failed posting check does not stop the save; the voucher is still written and carries
        // the result in IsFalse.
        const bool isFalse = !CheckAutoPostSet(conn, word, adj.debitAcc, adj.creditAcc);
        const QString sql = QStringLiteral(
            "INSERT INTO aVoucher (TransID,Line,VoucherType,StampDate,Description,AccID,Debit,Credit,Keeper,GlAdd,"
            "[Year],Period,IsFalse,[DataSource],[flag],DataSourceID) VALUES (?,?,?,?,?,?,?,?,?,'0',?,?,?,?,0,?)");
        // The two lines carry the same total, one as debit and one as credit, so the voucher
        // balances. The adjustment's number goes into DataSourceID, the same number the movements
        // keep as OrderID.
        conn.Execute(sql, {voucherNo, QStringLiteral("1"), word, adj.date, description, adj.debitAcc, total, 0.0,
                           userName, year, period, isFalse, description, adj.number});
        conn.Execute(sql, {voucherNo, QStringLiteral("2"), word, adj.date, description, adj.creditAcc, 0.0, total,
                           userName, year, period, isFalse, description, adj.number});
        result.voucherWritten = true;
        result.voucherNo = voucherNo;
    }
    const bool createVoucher = result.voucherWritten;
    // Items this save has given a balance row; the others are looked up one
    // by one, which costs the same in a book of any size.
    QSet<QString> held;
    // NextAdjustmentNo and AdjustmentNumberUsed look for these same two types, so a change here
    // has to be made there as well.
    const int type = adj.isIn ? 15 : 16;
    // Movements store the amounts as given in separate in and out columns, while the balance has
    // one column for each figure and needs the sign.
    const double sign = adj.isIn ? 1 : -1;
    int rowId = 0;
    for (const AdjustmentLine& line : adj.lines) {
        if (IsBlank(line.itemId)) break;
        ++rowId;
        conn.Execute(
            QStringLiteral(
                "Insert Into aAccActivities (iYear,iPeriod,IsCreateVoucher,VoucherWord,VoucherID,OrderID,"
                "iType,ItemID,RowID,Corp,iDate,DataSource,InQty,OutQty,InTotal,OutTotal,"
                "InAllTotal,OutAllTotal,InTax,OutTax,TaxRate) Values (?,?,?,?,?,?,?,?,?,'',?,?,?,?,?,?,0,0,0,0,0)"),
            {year, period, createVoucher, word, voucherNo, adj.number, type, line.itemId, rowId, adj.date, description,
             adj.isIn ? line.qty : 0.0, adj.isIn ? 0.0 : line.qty, adj.isIn ? line.amount : 0.0,
             adj.isIn ? 0.0 : line.amount});
        if (!held.contains(line.itemId) &&
            conn.Exists(QStringLiteral("Select 1 From aAccItems Where iYear=? and iPeriod=? and ItemID=?"),
                        {year, period, line.itemId}))
            held.insert(line.itemId);
        if (!held.contains(line.itemId)) {
            // An item new to the period gets an opening of 0, and this movement becomes its whole
            // current balance. An outgoing line therefore starts it below zero. The statement
            // after the branch fills in the cost.
            conn.Execute(QStringLiteral("Insert Into aAccItems (iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,"
                                        "CurrentTotal) Values (?,?,?,0,?,0,?)"),
                         {year, period, line.itemId, sign * line.qty, sign * line.amount});
            held.insert(line.itemId);
        } else {
            conn.Execute(QStringLiteral("Update aAccItems Set CurrentQty=CurrentQty+?,CurrentTotal=CurrentTotal+? "
                                        "Where iYear=? and iPeriod=? and ItemID=?"),
                         {sign * line.qty, sign * line.amount, year, period, line.itemId});
        }
        // Has to follow the balance change, since it divides the stored figures. A balance of 10
        // worth 100.00 plus 5 worth 62.00 gives 162.00 / 15 = 10.80; a quantity of 0 sets the cost
        // to 0 instead of dividing.
        conn.Execute(QStringLiteral("Update aAccItems Set iCost=IIF(CurrentQty=0,0,Round(CurrentTotal/CurrentQty,2)) "
                                    "Where iYear=? and iPeriod=? and ItemID=?"),
                     {year, period, line.itemId});
    }
    tx.Commit();
    result.saved = true;
    return result;
}

// Proposes the accounts by the line of business stored in aGLInfo: the first kind gets both sides,
// the second only the credit side, and others get none.
AdjustAccounts DefaultAdjustAccounts(Connection& conn, int year, int period) {
    AdjustAccounts a;
    const QString calling =
        FieldValue(conn.OpenRecordset(QStringLiteral("Select Calling From aGLInfo Limit 1")).Fields(0)).toString();
    // Code and name are filled in together, and only if the account exists in the given period, so
    // no account missing from the book's list is proposed.
    const auto name = [&](const QString& id, QString* code, QString* text) {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("Select AccID,AccName From aMyAccList Where Year=? and Period=? and AccID=?"),
            {year, period, id});
        if (rs.IsEOF()) return;
        *code = id;
        *text = FieldValue(rs.Fields(1)).toString();
    };
    if (calling == QStringLiteral("商品流通")) {
        name(QStringLiteral("1243"), &a.debitId, &a.debitName);
        name(QStringLiteral("1911"), &a.creditId, &a.creditName);
    } else if (calling == QStringLiteral("工业企业")) {
        name(QStringLiteral("1243"), &a.creditId, &a.creditName);
    }
    return a;
}
