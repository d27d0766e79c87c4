#include "common/warehouse_stock.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/text_procs.h"  // RoundTo
#include "platform/runtime/runtime.h"

// Keys are bound, not quoted; they are trimmed as the quoting would trim them.
namespace {

struct StockRow {
    bool found = false;
    double quantity = 0;
    double value = 0;
    double price = 0;
};

int precision(const char* key) { return int(rt::Val(GetSysValue(QString::fromLatin1(key)))); }

StockRow readRow(const QString& wareHouseId, const QString& itemId, int qtyDigits) {
    StockRow row;
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iInv where warehouseid=? and itemid=?"),
                                        {wareHouseId.trimmed(), itemId.trimmed()});
    if (rs.IsEOF()) return row;
    row.found = true;
    row.quantity = RoundTo(FieldValue(rs.Fields(QStringLiteral("QuantityInStock"))).toDouble(), qtyDigits);
    row.value = ToMoney(FieldValue(rs.Fields(QStringLiteral("ISumMoney"))).toDouble());
    row.price = FieldValue(rs.Fields(QStringLiteral("ItemPrice"))).toDouble();
    return row;
}

} // namespace

void StockInWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double amount,
                      const QString& dateText) {
    const int qtyDigits = precision("QuantityPrecision");
    const int priceDigits = precision("PricePrecison");
    const double q = RoundTo(quantity, qtyDigits);
    const StockRow row = readRow(wareHouseId, itemId, qtyDigits);
    if (!row.found) {
        const double price = q == 0 ? 0.0 : RoundTo(amount / q, priceDigits);
        gConn->Execute(QStringLiteral("insert into iInv(warehouseid,itemid,lastindate,quantityinstock,ISumMoney,ItemPrice) "
                                      "values(?,?,?,?,?,?)"),
                       {wareHouseId.trimmed(), itemId.trimmed(), dateText.trimmed(), q, amount, price});
        return;
    }
    const double newQty = q + row.quantity;
    const double newValue = ToMoney(row.value + ToMoney(amount));
    const double price = newQty == 0 ? 0.0 : RoundTo(newValue / newQty, priceDigits);
    gConn->Execute(QStringLiteral("update iInv set quantityinstock=?, ISumMoney=?, ItemPrice=?, lastindate=? "
                                  "where warehouseid=? and itemid=?"),
                   {newQty, newValue, price, dateText.trimmed(), wareHouseId.trimmed(), itemId.trimmed()});
}

void StockOutWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double& cost,
                       double& unitPrice) {
    const int qtyDigits = precision("QuantityPrecision");
    const int priceDigits = precision("PricePrecison");
    const double q = RoundTo(quantity, qtyDigits);
    const StockRow row = readRow(wareHouseId, itemId, qtyDigits);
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
    cost = outCost;
    unitPrice = price;
    gConn->Execute(QStringLiteral("update iInv set quantityinstock=?, ISumMoney=?, ItemPrice=? "
                                  "where warehouseid=? and itemid=?"),
                   {row.quantity - q, ToMoney(row.value - outCost), price, wareHouseId.trimmed(), itemId.trimmed()});
}
