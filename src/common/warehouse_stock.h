#pragma once
// Stock of one item in one warehouse (iInv) as a moving average, and the
// stock rows one document moves (DocumentStock). Called inside the caller's
// save transaction.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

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

// The stock rows a document moves: its items' rows in its warehouse (iInv)
// and the items' own rows (iItem), each read once for the document rather
// than once a line and again by every step, and written back together when
// the document's lines are done. Every step sees what the earlier steps of
// the document did, as if each had written its row at once; a row the
// document did not load is read when first asked for. Write() must come
// before anything else in the save reads these rows; nothing is written
// without it (a save that fails rolls back anyway).
class DocumentStock {
public:
    explicit DocumentStock(Connection& conn);
    ~DocumentStock();
    DocumentStock(const DocumentStock&) = delete;
    DocumentStock& operator=(const DocumentStock&) = delete;

    // Reads the rows of these items in the warehouse and the items' own rows,
    // each once. Item codes as the steps will name them.
    void Load(const QString& wareHouseId, const QStringList& itemIds);

    // A warehouse's row of an item as stored (keys trimmed of spaces, as
    // StockInWarehouse binds them).
    struct WarehouseRow {
        double quantity = 0; // QuantityInStock
        double value = 0;    // ISumMoney
        double price = 0;    // ItemPrice
        bool quantityNull = false;
    };
    // None when the warehouse has no row for the item.
    std::optional<WarehouseRow> Warehouse(const QString& wareHouseId, const QString& itemId);
    // Sets an existing row's figures (a step with arithmetic of its own).
    void SetWarehouse(const QString& wareHouseId, const QString& itemId, double quantity, double value, double price);

    // StockInWarehouse and StockOutWarehouse on the document's rows, with
    // their arithmetic, results and errors.
    void StockIn(const QString& wareHouseId, const QString& itemId, double quantity, double amount,
                 const QString& dateText);
    void StockOut(const QString& wareHouseId, const QString& itemId, double quantity, double& cost, double& unitPrice);

    // An item's row as stored (the item code as given, compared as the key
    // column compares it); a Null reads as 0.
    struct ItemRow {
        double qty = 0;      // CurrentQty
        double amount = 0;   // costAmount
        double cost = 0;     // Cost
        bool active = false; // Active is neither 0 nor Null
    };
    // None when the item has no row.
    std::optional<ItemRow> Item(const QString& itemId);
    // Sets an existing item's three figures.
    void SetItem(const QString& itemId, double qty, double amount, double cost);
    // CurrentQty and costAmount raised as SQL adds to them: a Null stays Null.
    void AddToItem(const QString& itemId, double qty, double amount);
    // CurrentQty lowered as SQL subtracts from it (a Null stays Null), with
    // costAmount and Cost set.
    void IssueFromItem(const QString& itemId, double qty, double amount, double cost);

    // Writes every row the steps changed or added, and keeps them as written.
    void Write();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
