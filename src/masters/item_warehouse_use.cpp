/*
 * Answers whether a code still occurs in the book, from two tables of places, one for items and
 * one for warehouses. The checks and the published place lists read the same tables, so a row
 * added there reaches both.
 */
#include "masters/item_warehouse_use.h"

#include "platform/db/connection.h"

namespace {

struct Place {
    const char* table;
    const char* column;
};

const Place kItemPlaces[] = {
    {"iInv", "ItemID"},         {"iActivitiesDetail", "ItemID"}, {"iCheckDetail", "ItemID"},
    {"sOrderDetail", "ItemId"}, {"sOrderRun", "ItemID"},         {"sReturnDetail", "ItemID"},
    {"pOrderDetail", "ItemID"}, {"POrderRun", "ItemID"},         {"pReturnDetail", "WareID"},
    {"aAccItems", "ItemID"},    {"aAccActivities", "ItemID"},
};

const Place kWarehousePlaces[] = {
    {"iInv", "WareHouseID"},    {"iActivities", "WareHouseID"}, {"Icheck", "WareHouseId"},
    {"sOrder", "WareHouseID"},  {"sOrderRun", "warehouseid"},   {"POrderRun", "WareHouseID"},
    {"sReturn", "ReturnStore"}, {"pReturn", "ReturnStore"},
};

// Stops at the first hit. The first item place gives "SELECT 1 FROM iInv WHERE ItemID = ? LIMIT
// 1". Table and column cannot be bound, so they come from the constants above; only the code is a
// parameter.
template <size_t N>
bool AnyNames(Connection& conn, const Place (&places)[N], const QString& code) {
    for (const Place& p : places) {
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                .arg(QLatin1String(p.table), QLatin1String(p.column));
        if (conn.Exists(sql, {code})) return true;
    }
    return false;
}

template <size_t N>
QStringList Names(const Place (&places)[N]) {
    QStringList out;
    for (const Place& p : places) out << QLatin1String(p.table) + QLatin1Char('.') + QLatin1String(p.column);
    return out;
}

} // namespace

bool ItemIsUsed(Connection& conn, const QString& itemId) { return AnyNames(conn, kItemPlaces, itemId); }

bool WarehouseIsUsed(Connection& conn, const QString& warehouseId) {
    return AnyNames(conn, kWarehousePlaces, warehouseId);
}

QStringList ItemUsePlaces() { return Names(kItemPlaces); }
QStringList WarehouseUsePlaces() { return Names(kWarehousePlaces); }
