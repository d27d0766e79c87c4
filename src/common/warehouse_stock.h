#pragma once
// Stock of one item in one warehouse (iInv) as a moving average. Called
// inside the caller's save transaction, once per document line.
#include <QString>

class Connection;

// Adds a receipt of quantity worth amount and recomputes the average price.
void StockInWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double amount,
                      const QString& dateText);
void StockInWarehouse(Connection& conn, const QString& wareHouseId, const QString& itemId, double quantity,
                      double amount, const QString& dateText);

// Removes an issue at the warehouse's average cost. Sets cost (money, four
// decimals) and unitPrice (the average after the issue); when the warehouse
// has no row for the item nothing happens and both keep their values.
// Throws DbError when a quantity is issued from a row holding none, since no
// average can be formed; the caller's save then rolls back. Both procedures
// throw DbError, before writing anything, when the book's "QuantityPrecision"
// or "PricePrecison" setting is missing or no number.
void StockOutWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double& cost,
                       double& unitPrice);
void StockOutWarehouse(Connection& conn, const QString& wareHouseId, const QString& itemId, double quantity,
                       double& cost, double& unitPrice);
