/*
 * Reads the rows of the item list and adds up their stock quantity and value. The scope adds at
 * most one condition, with the code bound as a parameter; TotalItemList then finds its two columns
 * by name in that result.
 */
#include "masters/item_list_query.h"

#include "common/text_procs.h"
#include "platform/db/connection.h"

Recordset QueryItems(Connection& conn, ItemListScope scope, const QString& code) {
    // The list window takes these fields by position for its headers, formats and hidden last
    // column, so a change of order must be made there too.
    QString sql = QStringLiteral("SELECT iItem.ItemID, iItem.itemname, iItem.model, iItem.Unit, iItem.Cost, "
                                 "iItem.Lowest, iItem.Retail, iItem.CurrentQty, iItem.costAmount, iItem.CatCode "
                                 "FROM iItem");
    QVariantList params;
    if (scope == ItemListScope::Category) {
        sql += QStringLiteral(" WHERE iItem.CatCode = ?");
        params << TrimSpaces(code);
    } else if (scope == ItemListScope::Item) {
        sql += QStringLiteral(" WHERE iItem.ItemID = ?");
        params << TrimSpaces(code);
    }
    sql += QStringLiteral(" ORDER BY iItem.ItemID");
    return conn.OpenRecordset(sql, params);
}

ItemListTotals TotalItemList(const Recordset& rows) {
    ItemListTotals t;
    Recordset rs = rows; // a copy keeps a cursor of its own
    const int qty = rs.ColumnIndex(QStringLiteral("CurrentQty"));
    const int money = rs.ColumnIndex(QStringLiteral("costAmount"));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        t.quantity += rs.Value(qty).toDouble();
        // Rounding each row first makes the total agree with amounts shown to two decimals: 1.004
        // twice gives 2.00, where rounding the sum 2.008 would give 2.01.
        t.money += RoundTo(rs.Value(money).toDouble(), 2);
    }
    return t;
}
