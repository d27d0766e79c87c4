#pragma once
// The item record (iItem) as the item card keeps it: the code rule, the
// save of the card's master columns, the delete of an unused item, and the
// stock of an item per warehouse. The stock columns (CurrentQty, Cost,
// costAmount) belong to the stock documents once the item exists.
#include "common/loaded_rows.h"

#include <QString>

class Connection;
class Recordset;

// What the card writes. Texts as the card holds them; ItemSave trims.
struct ItemRecord {
    QString itemId;
    QString catCode;
    QString itemName;
    QString model;
    QString unit;
    QString supplierNo;
    QString saleTaxCode;
    double taxRate = 0; // percent, as the rate label shows it
    QString purchaseTaxCode;
    double purchaseTaxRate = 0;
    double highestPoint = 0; // 0 (an empty box): no upper limit
    double lowestPoint = 0;  // 0 is stored as 1
    QString note;            // stored trimmed, first 50 characters
    QString inTypeId;        // empty is stored as Null
    QString upcCode;
    double cost = 0; // written for a new item only
    bool active = true;
};

// The code an item is saved under: the trimmed typed code, with the category
// code put in front (and cut to 20 characters) when it does not begin with
// it. Empty when the code is the category code alone (refused).
QString ItemFinalCode(const QString& typed, const QString& catCode);

enum class ItemSaveResult { Added, Updated, DuplicateCode, CategoryGone, CategoryNotLastLevel };

// The stored row of an item that the card loads and saves back: the master
// columns the card writes, not the stock, cost or prices.
QVector<RowsRead> ItemRows(const QString& itemId);

// Saves the card in one transaction. A new item (newItem) whose code another
// item has is refused (DuplicateCode) and nothing is written, and so is a new
// item whose category is no longer on file (CategoryGone) or has a
// sub-category by now (CategoryNotLastLevel); a new item gets CurrentQty 0,
// the cost given and costAmount 0. An existing item gets only
// its master columns: never its code, category, stock quantity, cost or stock
// value. Throws DbError after rolling back.
ItemSaveResult ItemSave(Connection& conn, const ItemRecord& item, bool newItem);

enum class ItemDeleteResult { Deleted, InUse };

// Deletes an item the book does not use (ItemIsUsed), with its price rows
// (sPriceDetail, iItemPrices), in one transaction. Throws DbError after
// rolling back.
ItemDeleteResult ItemDelete(Connection& conn, const QString& itemId);

// The stock rows of an item, one per warehouse that holds it: ItemID,
// 仓库名称, 库存数量, 单价 (0 for no quantity) and 金额.
Recordset ItemStockRows(Connection& conn, const QString& itemId);

// The item's latest receipt date over its stock rows, empty when none has one.
QString ItemLastInDate(Connection& conn, const QString& itemId);
