#pragma once
// The query of the item list: all items, the items of one category or one
// item, with their costs, prices and stock as the item rows keep them.
#include <QString>

class Connection;
class Recordset;

enum class ItemListScope { All, Category, Item };

// ItemID, itemname, model, Unit, Cost, Lowest, Retail, CurrentQty,
// costAmount and CatCode of the items in the scope, by code. A category or
// item scope with an empty code selects the items with an empty code.
Recordset QueryItems(Connection& conn, ItemListScope scope, const QString& code);

struct ItemListTotals {
    double quantity = 0; // plain sum of CurrentQty
    double money = 0;    // sum of costAmount, each rounded to 2 decimals first
};
// The totals over every row of a QueryItems result (its position is kept).
ItemListTotals TotalItemList(const Recordset& rows);
