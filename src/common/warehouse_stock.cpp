#include "common/warehouse_stock.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/first_rows.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/row_inserts.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"

#include <QHash>
#include <QVector>

#include <cmath>

namespace {

// The decimals of a book setting. A book without the setting, or with one that
// is no number, cannot round its stock: the caller's save fails and rolls back
// rather than storing quantities rounded to whole units.
int precision(Connection& conn, const char* key) {
    const QString value = GetSysValue(conn, QString::fromLatin1(key));
    if (!IsNumber(value))
        throw DbError(13, QStringLiteral("类型不匹配：账套参数“%1”没有设置为数字").arg(QString::fromLatin1(key)));
    return int(rt::CLng(rt::ToDouble(value)));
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

// ---- The stock rows of one document ------------------------------------------------

namespace {

// A figure as the book keeps it: a Null reads as 0 and stays Null under SQL
// arithmetic; a value written is kept as the column gives it back (no
// negative zero; a NaN binds as Null).
struct Cell {
    double v = 0;
    bool null = false;
    bool changed = false;

    double Read() const { return null ? 0.0 : v; }
    void Set(double x) {
        changed = true;
        null = std::isnan(x);
        v = null || x == 0 ? 0.0 : x;
    }
    void Add(double x) {
        if (null)
            changed = true;
        else
            Set(v + x);
    }
    QVariant Bound() const { return null ? QVariant() : QVariant(v); }
    static Cell Of(const Field& f) {
        Cell c;
        c.null = f.IsNull();
        c.v = FieldValue(f).toDouble();
        return c;
    }
};

QString Key(const QString& a, const QString& b) { return NoCaseKey(a) + QChar(0x1f) + NoCaseKey(b); }

} // namespace

struct DocumentStock::Impl {
    Connection& conn;
    int qtyDigits = -1;
    int priceDigits = -1;

    struct Warehouse {
        bool found = false;
        bool added = false; // written by this document, not yet in the book
        QVector<qint64> rowids;
        QString wareHouseId, itemId; // as an added row stores them
        Cell quantity, value, price;
        bool dated = false;
        QString lastInDate;
        WarehouseRow row() const { return {quantity.Read(), value.Read(), price.Read(), quantity.null}; }
    };
    struct Item {
        bool found = false;
        QVector<qint64> rowids;
        Cell qty, amount, cost;
        bool active = false;
    };
    QHash<QString, Warehouse> warehouses;
    QVector<QString> added; // keys of the warehouse rows added, in order
    QHash<QString, Item> items;

    explicit Impl(Connection& c) : conn(c) {}

    void Digits() {
        if (qtyDigits >= 0) return;
        qtyDigits = precision(conn, "QuantityPrecision");
        priceDigits = precision(conn, "PricePrecison");
    }

    // The rows come in no particular order: where the book holds a key twice,
    // every row is written and the one of the lowest rowid gives the figures,
    // as a look-up by the key reads it. Rows known already (read before, or
    // added) stay as the steps left them. Column 0 of the rows is the rowid.
    template <class Row, class KeyOf, class Fill>
    void ReadRows(QHash<QString, Row>& known, const QString& sql, const QVariantList& params, KeyOf keyOf,
                  Fill fill) {
        FirstRows<qint64> fresh;
        Recordset rs = conn.OpenRecordset(sql, params);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString key = keyOf(rs);
            if (!fresh.Seen(key) && known.contains(key)) continue;
            const qint64 rowid = rs.Fields(0).Value().toLongLong();
            Row& row = known[key];
            row.rowids.append(rowid);
            if (!fresh.Takes(key, rowid)) continue;
            row.found = true;
            fill(row, rs);
        }
    }

    void ReadWarehouses(const QString& sql, const QVariantList& params) {
        ReadRows(
            warehouses, sql, params,
            [](Recordset& rs) { return Key(FieldValue(rs.Fields(1)).toString(), FieldValue(rs.Fields(2)).toString()); },
            [](Warehouse& w, Recordset& rs) {
                w.quantity = Cell::Of(rs.Fields(3));
                w.value = Cell::Of(rs.Fields(4));
                w.price = Cell::Of(rs.Fields(5));
            });
    }

    Warehouse& FindWarehouse(const QString& wareHouseId, const QString& itemId) {
        const QString wh = TrimSpaces(wareHouseId), item = TrimSpaces(itemId);
        const QString key = Key(wh, item);
        auto it = warehouses.find(key);
        if (it != warehouses.end()) return *it;
        ReadWarehouses(QStringLiteral("select rowid,WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice from iInv "
                                      "where WareHouseID=? and ItemID=?"),
                       {wh, item});
        return warehouses[key];
    }

    void ReadItems(const QString& sql, const QVariantList& params) {
        ReadRows(
            items, sql, params, [](Recordset& rs) { return NoCaseKey(FieldValue(rs.Fields(1)).toString()); },
            [](Item& i, Recordset& rs) {
                i.qty = Cell::Of(rs.Fields(2));
                i.amount = Cell::Of(rs.Fields(3));
                i.cost = Cell::Of(rs.Fields(4));
                i.active = rs.Fields(5).Value().toLongLong() == 1; // as "active<>0" selects
            });
    }

    Item& FindItem(const QString& itemId) {
        const QString key = NoCaseKey(itemId);
        auto it = items.find(key);
        if (it != items.end()) return *it;
        ReadItems(QStringLiteral("select rowid,ItemID,CurrentQty,costAmount,Cost,Active<>0 from iItem where ItemID=?"),
                  {itemId});
        return items[key];
    }
};

DocumentStock::DocumentStock(Connection& conn) : d(std::make_unique<Impl>(conn)) {}
DocumentStock::~DocumentStock() = default;

// One look-up of a key through its index costs the engine less than a list
// of keys (which it sorts into a table of its own first) for the few items of
// a document: each row is read by itself, once.
void DocumentStock::Load(const QString& wareHouseId, const QStringList& itemIds) {
    for (const QString& id : itemIds) {
        d->FindWarehouse(wareHouseId, id);
        d->FindItem(id);
    }
}

std::optional<DocumentStock::WarehouseRow> DocumentStock::Warehouse(const QString& wareHouseId, const QString& itemId) {
    const Impl::Warehouse& w = d->FindWarehouse(wareHouseId, itemId);
    if (!w.found) return std::nullopt;
    return w.row();
}

void DocumentStock::SetWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double value,
                                 double price) {
    Impl::Warehouse& w = d->FindWarehouse(wareHouseId, itemId);
    Q_ASSERT(w.found);
    w.quantity.Set(quantity);
    w.value.Set(value);
    w.price.Set(price);
}

void DocumentStock::StockIn(const QString& wareHouseId, const QString& itemId, double quantity, double amount,
                            const QString& dateText) {
    requireFinite({quantity, amount});
    d->Digits();
    const double q = RoundTo(quantity, d->qtyDigits);
    Impl::Warehouse& w = d->FindWarehouse(wareHouseId, itemId);
    if (!w.found) {
        const double price = q == 0 ? 0.0 : RoundTo(amount / q, d->priceDigits);
        requireFinite({q, price});
        w.found = true;
        w.added = true;
        w.wareHouseId = TrimSpaces(wareHouseId);
        w.itemId = TrimSpaces(itemId);
        w.quantity.Set(q);
        w.value.Set(amount);
        w.price.Set(price);
        w.dated = true;
        w.lastInDate = TrimSpaces(dateText);
        d->added.append(Key(w.wareHouseId, w.itemId));
        return;
    }
    const double held = RoundTo(w.quantity.Read(), d->qtyDigits);
    const double newQty = q + held;
    const double newValue = ToMoney(ToMoney(w.value.Read()) + ToMoney(amount));
    const double price = newQty == 0 ? 0.0 : RoundTo(newValue / newQty, d->priceDigits);
    requireFinite({newQty, newValue, price});
    w.quantity.Set(newQty);
    w.value.Set(newValue);
    w.price.Set(price);
    w.dated = true;
    w.lastInDate = TrimSpaces(dateText);
}

void DocumentStock::StockOut(const QString& wareHouseId, const QString& itemId, double quantity, double& cost,
                             double& unitPrice) {
    requireFinite({quantity});
    d->Digits();
    const double q = RoundTo(quantity, d->qtyDigits);
    Impl::Warehouse& w = d->FindWarehouse(wareHouseId, itemId);
    if (!w.found) return;
    const double held = RoundTo(w.quantity.Read(), d->qtyDigits);
    const double value = ToMoney(w.value.Read());
    double outCost;
    double price;
    if (held == q) {
        outCost = value;
        price = w.price.Read();
    } else {
        if (held == 0) throw DbError(11, QStringLiteral("除数为零：仓库中该商品的库存数量为0，无法计算出库成本"));
        outCost = ToMoney(RoundTo(q * (value / held), 2));
        price = RoundTo((value - outCost) / (held - q), d->priceDigits);
    }
    requireFinite({outCost, price, held - q, value - outCost});
    cost = outCost;
    unitPrice = price;
    w.quantity.Set(held - q);
    w.value.Set(ToMoney(value - outCost));
    w.price.Set(price);
}

std::optional<DocumentStock::ItemRow> DocumentStock::Item(const QString& itemId) {
    const Impl::Item& i = d->FindItem(itemId);
    if (!i.found) return std::nullopt;
    return ItemRow{i.qty.Read(), i.amount.Read(), i.cost.Read(), i.active};
}

void DocumentStock::SetItem(const QString& itemId, double qty, double amount, double cost) {
    Impl::Item& i = d->FindItem(itemId);
    Q_ASSERT(i.found);
    i.qty.Set(qty);
    i.amount.Set(amount);
    i.cost.Set(cost);
}

void DocumentStock::AddToItem(const QString& itemId, double qty, double amount) {
    Impl::Item& i = d->FindItem(itemId);
    if (!i.found) return;
    i.qty.Add(qty);
    i.amount.Add(amount);
}

void DocumentStock::IssueFromItem(const QString& itemId, double qty, double amount, double cost) {
    Impl::Item& i = d->FindItem(itemId);
    Q_ASSERT(i.found);
    i.qty.Add(-qty);
    i.amount.Set(amount);
    i.cost.Set(cost);
}

void DocumentStock::Write() {
    // Rows the document added go in first, in the order it added them, so each
    // gets the rowid it would have had.
    RowInserts inserts(QStringLiteral("iInv"),
                       {QStringLiteral("warehouseid"), QStringLiteral("itemid"), QStringLiteral("lastindate"),
                        QStringLiteral("quantityinstock"), QStringLiteral("ISumMoney"), QStringLiteral("ItemPrice")});
    for (const QString& key : std::as_const(d->added)) {
        const Impl::Warehouse& w = d->warehouses[key];
        inserts.Add({w.wareHouseId, w.itemId, w.lastInDate, w.quantity.Bound(), w.value.Bound(), w.price.Bound()});
    }
    inserts.Write(d->conn);

    // A changed row is written by its rowid (every row of its key), each
    // column only when a step changed it.
    auto flag = [](bool set) { return set ? 1 : 0; };
    static const QString kWarehouseRow = QStringLiteral(
        "update iInv set QuantityInStock=CASE WHEN ? THEN ? ELSE QuantityInStock END,"
        "ISumMoney=CASE WHEN ? THEN ? ELSE ISumMoney END,ItemPrice=CASE WHEN ? THEN ? ELSE ItemPrice END,"
        "LastInDate=CASE WHEN ? THEN ? ELSE LastInDate END where rowid=?");
    for (const Impl::Warehouse& w : std::as_const(d->warehouses)) {
        if (!w.found || w.added) continue;
        if (!(w.quantity.changed || w.value.changed || w.price.changed || w.dated)) continue;
        for (const qint64 rowid : w.rowids)
            d->conn.Execute(kWarehouseRow,
                            {flag(w.quantity.changed), w.quantity.Bound(), flag(w.value.changed), w.value.Bound(),
                             flag(w.price.changed), w.price.Bound(), flag(w.dated), w.lastInDate, rowid});
    }
    static const QString kItemRow =
        QStringLiteral("update iItem set CurrentQty=CASE WHEN ? THEN ? ELSE CurrentQty END,"
                       "costAmount=CASE WHEN ? THEN ? ELSE costAmount END,Cost=CASE WHEN ? THEN ? ELSE Cost END "
                       "where rowid=?");
    for (const Impl::Item& i : std::as_const(d->items)) {
        if (!i.found || !(i.qty.changed || i.amount.changed || i.cost.changed)) continue;
        for (const qint64 rowid : i.rowids)
            d->conn.Execute(kItemRow, {flag(i.qty.changed), i.qty.Bound(), flag(i.amount.changed), i.amount.Bound(),
                                       flag(i.cost.changed), i.cost.Bound(), rowid});
    }

    // Read again when asked for after this.
    d->warehouses.clear();
    d->added.clear();
    d->items.clear();
}

// ---- One row at a time -----------------------------------------------------------------

void StockInWarehouse(Connection& conn, const QString& wareHouseId, const QString& itemId, double quantity,
                      double amount, const QString& dateText) {
    DocumentStock stock(conn);
    stock.StockIn(wareHouseId, itemId, quantity, amount, dateText);
    stock.Write();
}

void StockInWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double amount,
                      const QString& dateText) {
    StockInWarehouse(*gConn, wareHouseId, itemId, quantity, amount, dateText);
}

void StockOutWarehouse(Connection& conn, const QString& wareHouseId, const QString& itemId, double quantity,
                       double& cost, double& unitPrice) {
    DocumentStock stock(conn);
    stock.StockOut(wareHouseId, itemId, quantity, cost, unitPrice);
    stock.Write();
}

void StockOutWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double& cost,
                       double& unitPrice) {
    StockOutWarehouse(*gConn, wareHouseId, itemId, quantity, cost, unitPrice);
}
