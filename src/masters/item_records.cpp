#include "masters/item_records.h"

#include "common/amount_range.h"
#include "common/text_procs.h"
#include "masters/item_warehouse_use.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/characters.h"

namespace {
constexpr int kCodeLength = 20;
constexpr int kNoteLength = 50;

// Whether a new item may still be filed on the category the card took: the
// category on file and without sub-categories (Added when it may).
ItemSaveResult CategoryRefusal(Connection& conn, const QString& catCode) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT LastLevel FROM iCat WHERE CatCode = ?"), {catCode});
    if (rs.IsEOF()) return ItemSaveResult::CategoryGone;
    if (!rs.Value(0).toBool()) return ItemSaveResult::CategoryNotLastLevel;
    return ItemSaveResult::Added;
}
} // namespace

QString ItemFinalCode(const QString& typed, const QString& catCode) {
    const QString code = TrimSpaces(typed);
    if (catCode.isEmpty()) return code;
    if (code.startsWith(catCode)) return code == catCode ? QString() : LeftCharacters(code, kCodeLength);
    return LeftCharacters(catCode + code, kCodeLength);
}

QVector<RowsRead> ItemRows(const QString& itemId) {
    return {{QStringLiteral("SELECT ItemName, Model, Unit, SupplierNO, SaleTaxCode, TaxRate, PurchaseTaxCode, "
                            "PurchaseTaxRate, HighestPoint, LowestPoint, SpecialFeatures, intypeid, upccode, Active "
                            "FROM iItem WHERE ItemID = ?"),
             {itemId}}};
}

ItemSaveResult ItemSave(Connection& conn, const ItemRecord& item, bool newItem) {
    const QString code = TrimSpaces(item.itemId);
    // An empty upper limit is no limit and is kept as 0: a stand-in maximum
    // would warn of every order above it. A 20 stored by earlier versions for
    // an empty box cannot be told from a real 20 and stays a limit until the
    // box is emptied and the item saved again.
    const double highest = item.highestPoint;
    const double lowest = item.lowestPoint == 0 ? 1 : item.lowestPoint;
    const QString note = LeftCharacters(TrimSpaces(item.note), kNoteLength);
    const QString inType = TrimSpaces(item.inTypeId);
    const QVariant inTypeValue = inType.isEmpty() ? QVariant() : QVariant(inType);

    Transaction tx(conn);
    RefuseAmountsOutOfRange({item.cost});
    const bool exists = conn.Exists(QStringLiteral("SELECT 1 FROM iItem WHERE ItemID = ?"), {code});
    if (exists && newItem) return ItemSaveResult::DuplicateCode;
    if (!exists) {
        // The card took the category when the user chose it; another copy may
        // since have deleted it or put a sub-category under it, and an item
        // filed there would sit outside the tree or on a category that is no
        // longer last-level. An existing item keeps its category, which its
        // own row protects from both.
        if (const ItemSaveResult refusal = CategoryRefusal(conn, item.catCode); refusal != ItemSaveResult::Added)
            return refusal;
        conn.Execute(QStringLiteral("INSERT INTO iItem (ItemID, CatCode, ItemName, Model, Unit, SupplierNO, "
                                    "SaleTaxCode, TaxRate, PurchaseTaxCode, PurchaseTaxRate, HighestPoint, "
                                    "LowestPoint, CurrentQty, SpecialFeatures, intypeid, upccode, Cost, Active, "
                                    "costAmount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)"),
                     {code, item.catCode, TrimSpaces(item.itemName), TrimSpaces(item.model), TrimSpaces(item.unit),
                      TrimSpaces(item.supplierNo), TrimSpaces(item.saleTaxCode), item.taxRate,
                      TrimSpaces(item.purchaseTaxCode), item.purchaseTaxRate, highest, lowest, note, inTypeValue,
                      TrimSpaces(item.upcCode), item.cost, item.active ? 1 : 0});
    } else {
        conn.Execute(QStringLiteral("UPDATE iItem SET ItemName = ?, Model = ?, Unit = ?, SupplierNO = ?, "
                                    "SaleTaxCode = ?, TaxRate = ?, PurchaseTaxCode = ?, PurchaseTaxRate = ?, "
                                    "HighestPoint = ?, LowestPoint = ?, SpecialFeatures = ?, intypeid = ?, "
                                    "upccode = ?, Active = ? WHERE ItemID = ?"),
                     {TrimSpaces(item.itemName), TrimSpaces(item.model), TrimSpaces(item.unit),
                      TrimSpaces(item.supplierNo), TrimSpaces(item.saleTaxCode), item.taxRate,
                      TrimSpaces(item.purchaseTaxCode), item.purchaseTaxRate, highest, lowest, note, inTypeValue,
                      TrimSpaces(item.upcCode), item.active ? 1 : 0, code});
    }
    tx.Commit();
    return exists ? ItemSaveResult::Updated : ItemSaveResult::Added;
}

ItemDeleteResult ItemDelete(Connection& conn, const QString& itemId) {
    Transaction tx(conn);
    if (ItemIsUsed(conn, itemId)) return ItemDeleteResult::InUse;
    conn.Execute(QStringLiteral("DELETE FROM sPriceDetail WHERE ItemID = ?"), {itemId});
    conn.Execute(QStringLiteral("DELETE FROM iItemPrices WHERE ItemID = ?"), {itemId});
    conn.Execute(QStringLiteral("DELETE FROM iItem WHERE ItemID = ?"), {itemId});
    tx.Commit();
    return ItemDeleteResult::Deleted;
}

Recordset ItemStockRows(Connection& conn, const QString& itemId) {
    return conn.OpenRecordset(
        QStringLiteral("SELECT iItem.ItemID, iWareHouse.WHName AS 仓库名称, iInv.QuantityInStock AS 库存数量, "
                       "CASE WHEN iInv.QuantityInStock = 0 THEN 0 ELSE iInv.ISumMoney / iInv.QuantityInStock END "
                       "AS 单价, iInv.ISumMoney AS 金额 FROM (iInv INNER JOIN iItem ON iInv.ItemID = iItem.ItemID) "
                       "INNER JOIN iWareHouse ON iInv.WareHouseID = iWareHouse.WareHouseID "
                       "WHERE iItem.ItemID = ?"),
        {TrimSpaces(itemId)});
}

QString ItemLastInDate(Connection& conn, const QString& itemId) {
    // Dates are zero-padded "yyyy年mm月dd日" texts, so the greatest text is the latest day.
    return conn
        .Scalar(QStringLiteral("SELECT MAX(LastInDate) FROM iInv WHERE ItemID = ? AND LastInDate IS NOT NULL "
                               "AND LastInDate <> ''"),
                {itemId})
        .toString();
}
