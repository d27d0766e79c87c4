#pragma once
// Whether the book uses an item or a warehouse. The books declare no
// relations, so a delete asks here first: every table and column that names
// an item or a warehouse is listed once, in item_warehouse_use.cpp.
#include <QString>
#include <QStringList>

class Connection;

// True when a stock row, a stock movement or count line, a sales or purchase
// document line, run or return line, or a stock-ledger row names the item.
// Price rows do not count: a price plan lists every item.
bool ItemIsUsed(Connection& conn, const QString& itemId);

// True when a stock row, a stock movement or count sheet, a sales order or
// its run, a purchase order run, or a sales or purchase return names the
// warehouse.
bool WarehouseIsUsed(Connection& conn, const QString& warehouseId);

// The "table.column" places each check reads.
QStringList ItemUsePlaces();
QStringList WarehouseUsePlaces();
