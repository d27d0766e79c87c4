#pragma once
// The stock movement document: one iActivities header per business event that
// moves goods into ("入库") or out of ("出库") one warehouse, with one
// iActivitiesDetail row per item line, and the two stock levels it keeps side
// by side and never reconciles: per item over all warehouses (iItem.CurrentQty,
// costAmount, Cost) and per warehouse (iInv, through StockInWarehouse and
// StockOutWarehouse of the common library).
//
// Every writer (stock-in and stock-out slips, shipments, cash sales, goods
// receipts, returns, stock counts) calls these inside its own save
// transaction; they start none of their own.
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

class Connection;
class DocumentStock;

// The direction texts stored in iActivities.ActivityType.
inline const char* const kMovementIn = "入库";
inline const char* const kMovementOut = "出库";

// ---- Numbering: the rule "DAInOutNo" ----------------------------------------

struct MovementRule {
    bool exists = false;
    bool dateMode = false; // blnTime
    QString prefix;        // sysPreNo
    QString value;         // sysValue, the counter text
};

MovementRule ReadMovementRule(Connection& conn);

// The number the rule gives now: in date mode the prefix, today as yyyymmdd
// and the next serial of the day among the movements; in counter mode the
// prefix followed by the counter. Empty when the book has no rule. The day's
// numbers used up (999 in date mode) throw the book's refusal
// msg::MovementNumbersUsedUp(), which every document that moves stock shows.
QString DrawMovementNumber(Connection& conn);

// True when any movement, of either direction, carries the number.
bool MovementNumberUsed(Connection& conn, const QString& number);

// After a movement is written: moves a counter-mode rule past every number in
// use (a date-mode rule stays as it is).
void AdvanceMovementNumber(Connection& conn);

// ---- Writing the document ---------------------------------------------------

// Column and value pairs of one row, in the order the writer names them. A
// column the writer leaves out keeps the table's default; an invalid QVariant
// is written as Null.
using MovementColumns = QVector<QPair<QString, QVariant>>;

// Inserts the header. A number that some movement already carries is refused
// with DbError::kFail ("出库单号重复" / "入库单号重复" by direction), so two
// documents never share one movement.
void InsertMovementHeader(Connection& conn, const MovementColumns& columns);
void InsertMovementLine(Connection& conn, const MovementColumns& columns);
// Sets the money total of a written header (writers that sum their lines' costs).
void SetMovementTotal(Connection& conn, const QString& number, double total);

// ---- The item level ---------------------------------------------------------

// A receipt of qty at price (both in the item's own unit) adds the line value
// RoundTo(qty x price, 2) to costAmount, the quantity to CurrentQty (rounded to
// qtyDigits) and recomputes Cost (rounded to priceDigits); a new quantity of 0
// keeps the stored Cost. Returns false, changing nothing, when the item has no
// iItem row. Each call sees what earlier calls of the same document did; the
// document's stock writes it.
bool ReceiveItemStock(DocumentStock& stock, const QString& itemId, double qty, double price, int qtyDigits,
                      int priceDigits);

// How an issue settles the item level.
enum class IssueCosting {
    StockOut, // stock-out slip, cash sale, stock-count shortage
    Shipment, // the delivery note: an item with no quantity left issues at no cost
};

// An issue of qty that cost `cost` at the warehouse: the item's costAmount
// drops by the same cost, so the item's value stays the sum of its
// warehouses' values (a residue a warehouse keeps at no quantity stays in the
// item too); Cost becomes RoundTo((costAmount - cost) / (CurrentQty - qty),
// priceDigits), or stays when the whole CurrentQty leaves. CurrentQty drops
// by qty. The shipment first sets the cost to 0 when CurrentQty is 0.
// Returns false, changing nothing and leaving cost alone, when the item has
// no iItem row.
bool IssueItemStock(DocumentStock& stock, const QString& itemId, double qty, double& cost, int priceDigits,
                    IssueCosting costing);

// ---- Book settings the stock arithmetic reads -----------------------------

// The decimals of quantities ("QuantityPrecision") and of prices
// ("PricePrecison"); a missing or non-numeric setting raises DbError.
int QuantityDigits(Connection& conn);
int PriceDigits(Connection& conn);
