/*
 * Numbers and writes stock movement documents, and works out what a receipt or an issue does to an
 * item's quantity, value and cost. A writer inserts the header under a drawn number, then the
 * lines, and advances the rule once the movement is written. The two item-level functions never
 * touch the connection: they read and change the DocumentStock passed in. Refusals leave as a
 * DbError, but an unknown item just gives false.
 */
#include "inventory/slips/stock_movement.h"

#include "common/book_settings.h"
#include "common/doc_numbering.h"
#include "common/field_value.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "common/warehouse_stock.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/runtime/runtime.h"

#include <QStringList>

namespace {

int digits(Connection& conn, const char* key) {
    const QString value = GetSysValue(conn, QString::fromLatin1(key));
    if (!IsNumber(value))
        throw DbError(13, QStringLiteral("类型不匹配：账套参数“%1”没有设置为数字").arg(QString::fromLatin1(key)));
    return int(rt::CLng(rt::ToDouble(value)));
}

// Column names go into the SQL text in brackets and values are bound, so names must come from
// code, never from input. Two columns A and B give "insert into t([A],[B]) values(?,?)".
void insertRow(Connection& conn, const QString& table, const MovementColumns& columns) {
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& c : columns) {
        names << QLatin1Char('[') + c.first + QLatin1Char(']');
        marks << QStringLiteral("?");
        values << c.second;
    }
    conn.Execute(QStringLiteral("insert into %1(%2) values(%3)")
                     .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
}

// The first match wins, letter case aside; a column not named gives an invalid QVariant, which
// InsertMovementHeader then reads as a blank number and refuses.
QVariant columnValue(const MovementColumns& columns, const QString& name) {
    for (const auto& c : columns)
        if (c.first.compare(name, Qt::CaseInsensitive) == 0) return c.second;
    return {};
}

} // namespace

MovementRule ReadMovementRule(Connection& conn) {
    MovementRule rule;
    const Recordset rs = NumberRule(conn, QStringLiteral("DAInOutNo"));
    if (rs.IsEOF()) return rule;
    rule.exists = true;
    rule.dateMode = FieldValue(rs.Fields(QStringLiteral("blnTime"))).toBool();
    rule.prefix = FieldValue(rs.Fields(QStringLiteral("sysPreNo"))).toString();
    rule.value = FieldValue(rs.Fields(QStringLiteral("sysValue"))).toString();
    return rule;
}

QString DrawMovementNumber(Connection& conn) {
    const MovementRule rule = ReadMovementRule(conn);
    if (!rule.exists) return QString();
    if (!rule.dateMode) return rule.prefix + rule.value;
    // The day's largest number, found through the index on ActivityID (a book
    // holds years of movements): the numbers of the day sort between the
    // day's head and the head with its last digit raised.
    const QString head = rule.prefix + rt::Today().toString(QStringLiteral("yyyyMMdd"));
    // The last digit is raised as a character, without carry: a head ending in 20240503 gives
    // 20240504, and one ending in 09 gives "0:", because ':' follows '9'.
    const QString above = head.left(head.size() - 1) + QChar(head.back().unicode() + 1);
    // The range narrows the search; the substr test then keeps numbers that open with the head,
    // letter case aside.
    Recordset rs = conn.OpenRecordset(QStringLiteral("select max(ActivityID) from iActivities where ActivityID >= ? "
                                                     "and ActivityID < ? and substr(ActivityID, 1, ?) = ? "
                                                     "collate nocase"),
                                      {head, above, int(head.size()), head});
    const QString top = rs.IsEOF() ? QString() : TrimSpaces(FieldValue(rs.Fields(0)).toString());
    // max() over no rows still returns one row holding Null, so an empty text, not the end of the
    // recordset, marks the first number of the day.
    if (top.isEmpty()) return head + QStringLiteral("001");
    const int next = int(rt::Val(top.right(3))) + 1;
    if (next > 999) throw DbError::BookRefusal(msg::MovementNumbersUsedUp());
    // The text before the serial is kept from the number found: a largest serial of 007 gives 008.
    return top.left(top.size() - 3) + QString::number(next).rightJustified(3, QLatin1Char('0'));
}

bool MovementNumberUsed(Connection& conn, const QString& number) {
    return conn.Exists(QStringLiteral("select 1 from iActivities where activityid=? limit 1"), {TrimSpaces(number)});
}

void AdvanceMovementNumber(Connection& conn) {
    UpdateAutoNumber(conn, QStringLiteral("DAInOutNo"), QStringLiteral("iactivities"), QStringLiteral("ActivityID"));
}

void InsertMovementHeader(Connection& conn, const MovementColumns& columns) {
    const QString number = columnValue(columns, QStringLiteral("ActivityID")).toString();
    if (TrimSpaces(number).isEmpty()) throw DbError(DbError::kFail, QStringLiteral("库存变动单号不能为空"));
    if (MovementNumberUsed(conn, number)) {
        const bool in =
            columnValue(columns, QStringLiteral("ActivityType")).toString() == QString::fromUtf8(kMovementIn);
        // The direction is read from the same columns; any type other than kMovementIn gets the
        // stock-out wording.
        throw DbError(DbError::kFail, in ? QStringLiteral("入库单号重复！") : QStringLiteral("出库单号重复！"),
                      QStringLiteral("iActivities ") + number);
    }
    insertRow(conn, QStringLiteral("iActivities"), columns);
}

void InsertMovementLine(Connection& conn, const MovementColumns& columns) {
    insertRow(conn, QStringLiteral("iActivitiesDetail"), columns);
}

void SetMovementTotal(Connection& conn, const QString& number, double total) {
    conn.Execute(QStringLiteral("update iActivities set ISumMoney=? where activityID=?"), {ToMoney(total), number});
}

bool ReceiveItemStock(DocumentStock& stock, const QString& itemId, double qty, double price, int qtyDigits,
                      int priceDigits) {
    const std::optional<DocumentStock::ItemRow> f = stock.Item(itemId);
    if (!f) return false;
    // Example: 10 pieces worth 100.00 receive 5 at 13.00; the line adds 65.00, so 15 pieces are
    // worth 165.00 and the cost becomes 11.00.
    const double lineValue = RoundTo(qty * price, 2);
    const double value = ToMoney(ToMoney(f->amount) + lineValue);
    const double quantity = RoundTo(f->qty + qty, qtyDigits);
    const double cost = quantity != 0 ? RoundTo(value / quantity, priceDigits) : f->cost;
    stock.SetItem(itemId, quantity, value, cost);
    return true;
}

bool IssueItemStock(DocumentStock& stock, const QString& itemId, double qty, double& cost, int priceDigits,
                    IssueCosting costing) {
    const std::optional<DocumentStock::ItemRow> f = stock.Item(itemId);
    if (!f) return false;
    const double amount = ToMoney(f->amount);
    // A shipment compares as float, so 0.1 + 0.2 on hand counts as 0.3 leaving; the other issues
    // compare the doubles exactly. Equality skips the division below, whose divisor would be 0.
    const bool whole = costing == IssueCosting::Shipment ? float(f->qty) == float(qty) : f->qty == qty;
    double newCost = f->cost;
    if (!whole) {
        if (costing == IssueCosting::Shipment && f->qty == 0) cost = 0;
        // Example: 15 pieces worth 165.00 issue 5 at a cost of 55.00, leaving 110.00 over 10
        // pieces, a cost of 11.00.
        newCost = RoundTo((amount - cost) / (f->qty - qty), priceDigits);
    }
    stock.IssueFromItem(itemId, qty, ToMoney(amount - cost), newCost);
    return true;
}

int QuantityDigits(Connection& conn) { return digits(conn, "QuantityPrecision"); }
// The slip window asks for this setting under the same spelling; another spelling would read
// another setting.
int PriceDigits(Connection& conn) { return digits(conn, "PricePrecison"); }
