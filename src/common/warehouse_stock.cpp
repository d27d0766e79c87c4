#include "common/warehouse_stock.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "platform/runtime/runtime.h"

#include <cmath>

// Keys are bound, not quoted; they are trimmed of spaces as the quoting would trim them.
namespace {

struct StockRow {
    bool found = false;
    double quantity = 0;
    double value = 0;
    double price = 0;
};

// The decimals of a book setting. A book without the setting, or with one that
// is no number, cannot round its stock: the caller's save fails and rolls back
// rather than storing quantities rounded to whole units.
int precision(Connection& conn, const char* key) {
    const QString value = GetSysValue(conn, QString::fromLatin1(key));
    if (!IsNumber(value))
        throw DbError(13, QStringLiteral("类型不匹配：账套参数“%1”没有设置为数字").arg(QString::fromLatin1(key)));
    return int(rt::CLng(rt::ToDouble(value)));
}

StockRow readRow(Connection& conn, const QString& wareHouseId, const QString& itemId, int qtyDigits) {
    StockRow row;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select * from iInv where warehouseid=? and itemid=?"),
                                      {TrimSpaces(wareHouseId), TrimSpaces(itemId)});
    if (rs.IsEOF()) return row;
    row.found = true;
    row.quantity = RoundTo(FieldValue(rs.Fields(QStringLiteral("QuantityInStock"))).toDouble(), qtyDigits);
    row.value = ToMoney(FieldValue(rs.Fields(QStringLiteral("ISumMoney"))).toDouble());
    row.price = FieldValue(rs.Fields(QStringLiteral("ItemPrice"))).toDouble();
    return row;
}

// A quantity, amount or cost that is no finite number would store Null or
// infinity in the stock row and wipe its quantity and value: the caller's save
// fails and rolls back instead.
void requireFinite(std::initializer_list<double> values) {
    for (const double v : values)
        if (!std::isfinite(v))
            throw DbError(6, QStringLiteral("溢出：库存数量、金额或成本不是有效的数字，无法更新库存"));
}

} // namespace

void StockInWarehouse(Connection& conn, const QString& wareHouseId, const QString& itemId, double quantity,
                      double amount, const QString& dateText) {
    requireFinite({quantity, amount});
    const int qtyDigits = precision(conn, "QuantityPrecision");
    const int priceDigits = precision(conn, "PricePrecison");
    const double q = RoundTo(quantity, qtyDigits);
    const StockRow row = readRow(conn, wareHouseId, itemId, qtyDigits);
    if (!row.found) {
        const double price = q == 0 ? 0.0 : RoundTo(amount / q, priceDigits);
        requireFinite({q, price});
        conn.Execute(
            QStringLiteral("insert into iInv(warehouseid,itemid,lastindate,quantityinstock,ISumMoney,ItemPrice) "
                           "values(?,?,?,?,?,?)"),
            {TrimSpaces(wareHouseId), TrimSpaces(itemId), TrimSpaces(dateText), q, amount, price});
        return;
    }
    const double newQty = q + row.quantity;
    const double newValue = ToMoney(row.value + ToMoney(amount));
    const double price = newQty == 0 ? 0.0 : RoundTo(newValue / newQty, priceDigits);
    requireFinite({newQty, newValue, price});
    conn.Execute(QStringLiteral("update iInv set quantityinstock=?, ISumMoney=?, ItemPrice=?, lastindate=? "
                                "where warehouseid=? and itemid=?"),
                 {newQty, newValue, price, TrimSpaces(dateText), TrimSpaces(wareHouseId), TrimSpaces(itemId)});
}

void StockInWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double amount,
                      const QString& dateText) {
    StockInWarehouse(*gConn, wareHouseId, itemId, quantity, amount, dateText);
}

void StockOutWarehouse(Connection& conn, const QString& wareHouseId, const QString& itemId, double quantity,
                       double& cost, double& unitPrice) {
    requireFinite({quantity});
    const int qtyDigits = precision(conn, "QuantityPrecision");
    const int priceDigits = precision(conn, "PricePrecison");
    const double q = RoundTo(quantity, qtyDigits);
    const StockRow row = readRow(conn, wareHouseId, itemId, qtyDigits);
    if (!row.found) return;
    double outCost;
    double price;
    if (row.quantity == q) {
        outCost = row.value;
        price = row.price;
    } else {
        if (row.quantity == 0)
            throw DbError(11, QStringLiteral("除数为零：仓库中该商品的库存数量为0，无法计算出库成本"));
        outCost = ToMoney(RoundTo(q * (row.value / row.quantity), 2));
        price = RoundTo((row.value - outCost) / (row.quantity - q), priceDigits);
    }
    requireFinite({outCost, price, row.quantity - q, row.value - outCost});
    cost = outCost;
    unitPrice = price;
    conn.Execute(QStringLiteral("update iInv set quantityinstock=?, ISumMoney=?, ItemPrice=? "
                                "where warehouseid=? and itemid=?"),
                 {row.quantity - q, ToMoney(row.value - outCost), price, TrimSpaces(wareHouseId), TrimSpaces(itemId)});
}

void StockOutWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double& cost,
                       double& unitPrice) {
    StockOutWarehouse(*gConn, wareHouseId, itemId, quantity, cost, unitPrice);
}
