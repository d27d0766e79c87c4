#include "sales/prices/price_records.h"

#include "common/field_value.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QSet>

namespace {

const QString kItemColumns = QStringLiteral("select ItemID,ItemName,model,Unit,Cost from iItem ");

double PriceOf(const QVariant& v) { return v.isValid() ? v.toDouble() : 0.0; }

} // namespace

const QStringList& PriceKindNames() {
    static const QStringList names{QStringLiteral("零售价"), QStringLiteral("批发价"), QStringLiteral("代理价"),
                                   QStringLiteral("最低价")};
    return names;
}

QString PriceKey(const QString& itemID) { return itemID.toCaseFolded(); }

Recordset PlanItemList(Connection& conn, PlanItemSet set, const QString& key, const QString& plan) {
    switch (set) {
        case PlanItemSet::Category:
            return conn.OpenRecordset(kItemColumns + QStringLiteral("where CatCode=? order by ItemID"),
                                      {TrimSpaces(key)});
        case PlanItemSet::Item: return conn.OpenRecordset(kItemColumns + QStringLiteral("where ItemID=?"), {key});
        case PlanItemSet::Unpriced:
            if (!IsBlank(plan) && PlanHasLines(conn, plan))
                return conn.OpenRecordset(kItemColumns +
                                              QStringLiteral("where not exists (select 1 from sPriceDetail d where "
                                                             "d.SaleReportID=? and d.ItemID=iItem.ItemID) "
                                                             "order by ItemID"),
                                          {TrimSpaces(plan)});
            break;
        case PlanItemSet::All: break;
    }
    return conn.OpenRecordset(kItemColumns + QStringLiteral("order by ItemID"));
}

QHash<QString, FourPrices> PlanLines(Connection& conn, const QString& plan) {
    QHash<QString, FourPrices> lines;
    if (IsBlank(plan)) return lines;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select ItemID,Retail,WholeSale,Agent,Lowest from sPriceDetail where SaleReportID=?"),
        {TrimSpaces(plan)});
    lines.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString key = PriceKey(rs.Value(0).toString());
        if (lines.contains(key)) continue; // the first line of an item counts
        lines.insert(key, {PriceOf(rs.Value(1)), PriceOf(rs.Value(2)), PriceOf(rs.Value(3)), PriceOf(rs.Value(4))});
    }
    return lines;
}

bool ReadPlanHeader(Connection& conn, const QString& plan, QString* date) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("select SaleReportID,ReportDate from sPrice where SaleReportID=?"),
                                      {TrimSpaces(plan)});
    if (rs.IsEOF()) return false;
    if (date) *date = FieldValue(rs.Fields(1)).toString();
    return true;
}

bool PlanHasLines(Connection& conn, const QString& plan) {
    return conn.Exists(QStringLiteral("select 1 from sPriceDetail where SaleReportID=? limit 1"), {TrimSpaces(plan)});
}

std::optional<double> PlanPrice(double cost, double rate, bool onSalePrice, int decimals) {
    if (!onSalePrice) return RoundTo(cost * (rate / 100 + 1), decimals);
    const double share = 1 - rate / 100;
    if (share <= 0) return std::nullopt;
    return RoundTo(cost / share, decimals);
}

void SavePlan(Connection& conn, const QString& plan, const QString& date, const QVector<PriceLine>& lines) {
    const QString number = TrimSpaces(plan);
    Transaction tx(conn);
    if (!conn.Exists(QStringLiteral("select 1 from sPrice where SaleReportID=?"), {number}))
        conn.Execute(QStringLiteral("insert into sPrice(SaleReportID,ReportDate) values(?,?)"),
                     {number, TrimSpaces(date)});
    // The lines the plan holds, read once inside the transaction: they decide
    // insert or update for every row.
    QSet<QString> stored;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select ItemID from sPriceDetail where SaleReportID=?"), {number});
    stored.reserve(rs.RecordCount() + lines.size());
    for (; !rs.IsEOF(); rs.MoveNext()) stored.insert(PriceKey(rs.Value(0).toString()));
    const QString insert = QStringLiteral(
        "insert into sPriceDetail(SaleReportID,ItemID,Retail,WholeSale,Agent,Lowest) values(?,?,?,?,?,?)");
    const QString update = QStringLiteral(
        "update sPriceDetail set Retail=?,WholeSale=?,Agent=?,Lowest=? where ItemID=? and SaleReportID=?");
    for (const PriceLine& l : lines) {
        const QString key = PriceKey(l.itemID);
        if (!stored.contains(key)) {
            conn.Execute(insert, {number, l.itemID, l.prices[0], l.prices[1], l.prices[2], l.prices[3]});
            // A code listed twice updates the line its first row wrote.
            stored.insert(key);
        } else {
            conn.Execute(update, {l.prices[0], l.prices[1], l.prices[2], l.prices[3], l.itemID, number});
        }
    }
    tx.Commit();
}

void DeletePlan(Connection& conn, const QString& plan) {
    const QString number = TrimSpaces(plan);
    Transaction tx(conn);
    conn.Execute(QStringLiteral("delete from sPriceDetail where SaleReportID=?"), {number});
    conn.Execute(QStringLiteral("delete from sPrice where SaleReportID=?"), {number});
    tx.Commit();
}

Recordset AdjustItemList(Connection& conn, const QString& plan) {
    return conn.OpenRecordset(
        QStringLiteral("select A.ItemID,A.ItemName,A.model,A.Unit,A.Cost,B.Retail,B.WholeSale,B.Agent,B.Lowest "
                       "from iItem as A left join sPriceDetail as B on (A.ItemID=B.ItemID and B.SaleReportID=?) "
                       "order by A.ItemID"),
        {TrimSpaces(plan)});
}

void SavePrices(Connection& conn, const QVector<PriceLine>& lines) {
    Transaction tx(conn);
    conn.Execute(QStringLiteral("delete from iItemPrices"));
    const QString insert =
        QStringLiteral("insert into iItemPrices(ItemID,PriceName,UnitPrice,\"Order\") values(?,?,?,?)");
    const QString update = QStringLiteral("update iItem set Retail=?,Lowest=? where ItemID=?");
    const QStringList& kinds = PriceKindNames();
    for (const PriceLine& l : lines) {
        conn.Execute(insert, {l.itemID, kinds[0], l.prices[0], 1});
        conn.Execute(update, {l.prices[0], l.prices[3], l.itemID});
        for (int k = 1; k < 4; ++k) conn.Execute(insert, {l.itemID, kinds[k], l.prices[k], k + 1});
    }
    tx.Commit();
}

Recordset PriceListItems(Connection& conn, PriceListMode mode, const QString& code) {
    const QString select = QStringLiteral("select ItemID,ItemName,model,Unit from iItem ");
    const QString key = TrimSpaces(code);
    if (mode == PriceListMode::Category && !key.isEmpty())
        return conn.OpenRecordset(select + QStringLiteral("where CatCode=? order by ItemID"), {key});
    if (mode == PriceListMode::Item && !key.isEmpty())
        return conn.OpenRecordset(select + QStringLiteral("where ItemID=? order by ItemID"), {key});
    return conn.OpenRecordset(select + QStringLiteral("order by ItemID"));
}

ItemPriceMap ReadItemPrices(Connection& conn) {
    ItemPriceMap map;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select ItemID,PriceName,UnitPrice from iItemPrices"));
    map.reserve(rs.RecordCount() / 4 + 1);
    const QStringList& kinds = PriceKindNames();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int kind = kinds.indexOf(rs.Value(1).toString());
        if (kind < 0) continue;
        auto& prices = map[PriceKey(rs.Value(0).toString())];
        if (!prices[kind]) prices[kind] = PriceOf(rs.Value(2));
    }
    return map;
}
