#include "accounting/stock_ledger.h"

#include "accounting/line_lists.h"
#include "accounting/voucher_numbers.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/first_rows.h"
#include "common/login_state.h"
#include "common/row_inserts.h"
#include "common/text_procs.h"
#include "platform/runtime/runtime.h"

#include <QHash>

using posting::BindText;
using posting::CodeKey;
using posting::PieceNumber;
using posting::TakeFirstPiece;

namespace {

// A decimals setting as a 16-bit integer; a setting that is no number is an error.
int Decimals(Connection& conn, const char* sysID) {
    const QString text = GetSysValue(conn, QString::fromLatin1(sysID));
    if (!rt::IsNumeric(text)) throw DbError(13, QStringLiteral("类型不匹配"));
    return rt::CInt(rt::ToDouble(text));
}

// The movements of a document, gathered and written together.
RowInserts Movements() {
    static const RowInserts none(
        QStringLiteral("aAccActivities"),
        {QStringLiteral("iYear"),       QStringLiteral("iPeriod"),    QStringLiteral("IsCreateVoucher"),
         QStringLiteral("VoucherWord"), QStringLiteral("VoucherID"),  QStringLiteral("OrderID"),
         QStringLiteral("iType"),       QStringLiteral("ItemID"),     QStringLiteral("RowID"),
         QStringLiteral("Corp"),        QStringLiteral("iDate"),      QStringLiteral("DataSource"),
         QStringLiteral("InQty"),       QStringLiteral("OutQty"),     QStringLiteral("InTotal"),
         QStringLiteral("OutTotal"),    QStringLiteral("InAllTotal"), QStringLiteral("OutAllTotal"),
         QStringLiteral("InTax"),       QStringLiteral("OutTax"),     QStringLiteral("TaxRate")});
    return none;
}

} // namespace

LedgerBalances ReadLedgerBalances(Connection& conn, const QString& itemList) {
    LedgerBalances balances;
    if (IsBlank(itemList)) return balances;
    // The document's codes lead and each finds its rows by the index: the
    // engine builds no list of the codes and sorts nothing. An item's first
    // row is the one of the lowest rowid.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("Select A.rowid,A.ItemID,A.CurrentQty,A.CurrentTotal From json_each(?) AS J "
                       "Cross Join aAccItems AS A On A.iYear=? and A.iPeriod=? and A.ItemID=J.value"),
        {posting::CodesJson(itemList), int(gCurYear), int(gCurPeriod)});
    FirstRows<qint64> firstRow;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString key = CodeKey(FieldValue(rs.Fields(1)).toString());
        if (!firstRow.Takes(key, FieldValue(rs.Fields(0)).toLongLong())) continue;
        balances.insert(key, {FieldValue(rs.Fields(2)).toDouble(), FieldValue(rs.Fields(3)).toDouble()});
    }
    return balances;
}

bool StockLedgerKindOf(const QString& bizCode, StockLedgerKind* kind) {
    struct Row {
        const char* code;
        int type;
        const char* source;
        bool isIn;
    };
    static const Row rows[] = {
        {"1004", 2, "现款销售", false}, {"1005", 3, "销售发货", false},      {"1003", 4, "销售退货", true},
        {"2005", 6, "验收登记", true},  {"2003", 7, "采购退货", false},      {"3001", 8, "盘赢入库", true},
        {"3002", 9, "盘亏出库", false}, {"3003", 10, "受赠入库", true},      {"3004", 11, "受托入库", true},
        {"3005", 12, "其他入库", true}, {"3006", 13, "公司自用出库", false}, {"3007", 14, "其他出库", false},
    };
    const QString code = BindText(bizCode);
    for (const Row& row : rows) {
        if (code == QLatin1String(row.code)) {
            *kind = {row.type, QString::fromUtf8(row.source), row.isIn, !row.isIn && row.code[0] == '1'};
            return true;
        }
    }
    return false;
}

namespace {

// The movements of one document and the balance rows they move; with no
// voucher (withVoucher false) the movements say so and name none.
void RecordMovements(Connection& conn, const StockLedgerKind& kind, const QString& partnerID, const QString& docNo,
                     const QString& voucherWord, const QString& voucherNo, bool withVoucher, const QString& docDate,
                     QString& itemList, QString& qtyList, QString& amountList, QString& valueList, QString& taxList,
                     QString& taxRateList, const LedgerBalances* known) {
    // The balance rows of the document's items, read once and kept current as
    // the lines move them, so that each line sees its item's row as it is then.
    LedgerBalances balances = known ? *known : ReadLedgerBalances(conn, itemList);

    RowInserts movements = Movements();
    bool precisionRead = false;
    int qtyDecimals = 0, priceDecimals = 0;
    int rowID = 0;
    while (!IsBlank(itemList)) {
        const QString item = TakeFirstPiece(itemList);
        const double qty = PieceNumber(TakeFirstPiece(qtyList));
        const double amount = PieceNumber(TakeFirstPiece(amountList));
        double value = PieceNumber(TakeFirstPiece(valueList));
        const double tax = PieceNumber(TakeFirstPiece(taxList));
        const double rate = PieceNumber(TakeFirstPiece(taxRateList));
        ++rowID;

        const QString key = CodeKey(item);
        auto balance = balances.find(key);
        const bool hasRow = balance != balances.end();
        // A sale that empties the stock takes its whole remaining value: its
        // cost comes from the ledger itself. Every other issue posts its own
        // amount, and the ledger records what its voucher posts, so that the
        // ledger and the stock account move alike; a residue left at
        // quantity 0 is for the stock adjustment, and a line that issues
        // nothing takes none of it.
        if (kind.takesRemainder && hasRow && qty != 0 && balance->qty == qty) value = balance->total;

        // The figures go into the columns of the movement's direction, 0 into the others.
        const auto inCol = [&](double v) { return kind.isIn ? v : 0.0; };
        const auto outCol = [&](double v) { return kind.isIn ? 0.0 : v; };
        movements.Add({int(gCurYear),
                       int(gCurPeriod),
                       withVoucher ? 1 : 0,
                       BindText(voucherWord),
                       BindText(voucherNo),
                       BindText(docNo),
                       kind.type,
                       BindText(item),
                       rowID,
                       BindText(partnerID),
                       BindText(docDate),
                       kind.dataSource,
                       inCol(qty),
                       outCol(qty),
                       inCol(value),
                       outCol(value),
                       inCol(amount),
                       outCol(amount),
                       inCol(tax),
                       outCol(tax),
                       rate});

        if (!precisionRead) {
            qtyDecimals = Decimals(conn, "QuantityPrecision");
            priceDecimals = Decimals(conn, "PricePrecison");
            precisionRead = true;
        }
        const double sign = kind.isIn ? 1 : -1;
        const LedgerBalance before = hasRow ? *balance : LedgerBalance{};
        const double newQty = hasRow ? before.qty + sign * qty : sign * qty;
        const double newTotal = hasRow ? before.total + sign * value : sign * value;
        const double q = RoundTo(newQty, qtyDecimals);
        const double t = RoundTo(newTotal, 2);
        const double unitCost = q > 0 ? RoundTo(t / q, priceDecimals) : 0;
        if (hasRow) {
            conn.Execute(QStringLiteral("Update aAccItems Set CurrentQty=?,CurrentTotal=?,iCost=? "
                                        "Where iYear=? and iPeriod=? and ItemID=?"),
                         {q, t, unitCost, int(gCurYear), int(gCurPeriod), item});
            *balance = {q, t};
        } else {
            conn.Execute(QStringLiteral("Insert Into aAccItems (iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,"
                                        "CurrentTotal,iCost) Values (?,?,?,0,?,0,?,?)"),
                         {int(gCurYear), int(gCurPeriod), item, q, t, unitCost});
            balances.insert(key, {q, t});
        }
    }
    movements.Write(conn);
}

} // namespace

void RecordStockActivity(Connection& conn, const QString& bizCode, const QString& partnerID, const QString& docNo,
                         const QString& voucherWord, const QString& voucherNo, const QString& docDate,
                         QString& itemList, QString& qtyList, QString& amountList, QString& valueList, QString& taxList,
                         QString& taxRateList, const LedgerBalances* known) {
    StockLedgerKind kind;
    if (IsBlank(voucherWord) || MoneyToNumText(voucherNo) == QLatin1String("0") || !StockLedgerKindOf(bizCode, &kind))
        return;
    RecordMovements(conn, kind, partnerID, docNo, voucherWord, voucherNo, true, docDate, itemList, qtyList, amountList,
                    valueList, taxList, taxRateList, known);
}

void RecordStockWithoutVoucher(Connection& conn, const QString& bizCode, const QString& partnerID, const QString& docNo,
                               const QString& docDate, QString& itemList, QString& qtyList, QString& amountList,
                               QString& valueList, QString& taxList, QString& taxRateList,
                               const LedgerBalances* known) {
    StockLedgerKind kind;
    if (!StockLedgerKindOf(bizCode, &kind)) return;
    RecordMovements(conn, kind, partnerID, docNo, QString(), QString(), false, docDate, itemList, qtyList, amountList,
                    valueList, taxList, taxRateList, known);
}

void RecordStockActivity(const QString& bizCode, const QString& partnerID, const QString& docNo,
                         const QString& voucherWord, const QString& voucherNo, const QString& docDate,
                         QString& itemList, QString& qtyList, QString& amountList, QString& valueList, QString& taxList,
                         QString& taxRateList) {
    RecordStockActivity(*gConn, bizCode, partnerID, docNo, voucherWord, voucherNo, docDate, itemList, qtyList,
                        amountList, valueList, taxList, taxRateList);
}

QString OpeningStockSource() { return QStringLiteral("期初库存"); }

QString RecordOpeningStock(Connection& conn, const QVector<OpeningStockLine>& lines) {
    // The opening rows belong to the login state's period, which another copy
    // of the program may have closed and carried on since.
    if (!IsOpenCurrentPeriod(conn, gCurYear, gCurPeriod)) return QString::fromUtf8(kMonthClosedText);
    const QString stockAccount = QStringLiteral("1243");
    if (!IsLastLevelAcc(conn, stockAccount)) return QStringLiteral("库存商品科目1243不是末级科目，不能登记期初库存。");
    const int qtyDecimals = Decimals(conn, "QuantityPrecision");
    const int priceDecimals = Decimals(conn, "PricePrecison");
    double total = 0;
    for (const OpeningStockLine& l : lines) {
        total += l.value;
        // An item's first row is the one every reader of the ledger finds.
        Recordset rs =
            conn.OpenRecordset(QStringLiteral("Select rowid,BeginQty,CurrentQty,BeginTotal,CurrentTotal From aAccItems "
                                              "Where iYear=? and iPeriod=? and ItemID=? Order By rowid Limit 1"),
                               {int(gCurYear), int(gCurPeriod), l.itemId});
        const bool hasRow = !rs.IsEOF();
        const auto figure = [&](int col) { return hasRow ? FieldValue(rs.Fields(col)).toDouble() : 0.0; };
        const double beginQty = RoundTo(figure(1) + l.qty, qtyDecimals);
        const double currentQty = RoundTo(figure(2) + l.qty, qtyDecimals);
        const double beginTotal = RoundTo(figure(3) + l.value, 2);
        const double currentTotal = RoundTo(figure(4) + l.value, 2);
        const double unitCost = currentQty > 0 ? RoundTo(currentTotal / currentQty, priceDecimals) : 0;
        if (hasRow)
            conn.Execute(QStringLiteral("Update aAccItems Set BeginQty=?,CurrentQty=?,BeginTotal=?,CurrentTotal=?,"
                                        "iCost=? Where rowid=?"),
                         {beginQty, currentQty, beginTotal, currentTotal, unitCost, rs.Value(0)});
        else
            conn.Execute(
                QStringLiteral("Insert Into aAccItems (iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,"
                               "CurrentTotal,iCost) Values (?,?,?,?,?,?,?,?)"),
                {int(gCurYear), int(gCurPeriod), l.itemId, beginQty, currentQty, beginTotal, currentTotal, unitCost});
    }
    total = RoundTo(total, 2);
    conn.Execute(QStringLiteral("Update aMyAccList Set yrBegining=yrBegining+?,MonthBeginBal=MonthBeginBal+?,"
                                "CurrentBal=CurrentBal+? Where AccID=?"),
                 {total, total, total, stockAccount});
    return QString();
}
