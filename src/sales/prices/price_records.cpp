#include "sales/prices/price_records.h"

#include "common/amount_range.h"
#include "common/document_masters.h"
#include "common/field_value.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <sqlite3.h>

#include <QSet>

namespace {

// The four price columns come empty, so that a grid bound to the list has its
// nine columns at once and only the prices are written into it.
const QString kItemColumns = QStringLiteral("select ItemID,ItemName,model,Unit,Cost,null,null,null,null from iItem ");

// The ASCII letters in lower case: the book compares codes so (NOCASE).
QByteArray LowerAscii(QByteArray bytes) {
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return bytes;
}

// A text column's UTF-8 bytes (a copy), empty for Null.
QByteArray ColumnBytes(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? QByteArray(text, sqlite3_column_bytes(st, col)) : QByteArray();
}

// Steps a query over many rows straight through SQLite: the price maps are
// read whole and kept by code, so no row needs a value of its own. Null
// prices read 0, as FieldValue gives them.
template <class Row>
void StepRows(Connection& conn, const char* sql, const QByteArray* bind, Row&& row) {
    sqlite3* db = conn.Handle();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) kvdb::ThrowError(db, rc);
    if (bind) sqlite3_bind_text(st, 1, bind->constData(), int(bind->size()), SQLITE_STATIC);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) kvdb::ThrowError(db, rc);
}

} // namespace

const QStringList& PriceKindNames() {
    static const QStringList names{QStringLiteral("零售价"), QStringLiteral("批发价"), QStringLiteral("代理价"),
                                   QStringLiteral("最低价")};
    return names;
}

QByteArray PriceKey(const QString& itemID) { return LowerAscii(itemID.toUtf8()); }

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

PlanLineIndex PlanLines(Connection& conn, const QString& plan, int items) {
    PlanLineIndex lines;
    if (IsBlank(plan)) return lines;
    if (items > 0) lines.reserve(items);
    const QByteArray number = TrimSpaces(plan).toUtf8();
    StepRows(conn, "select ItemID,Retail,WholeSale,Agent,Lowest from sPriceDetail where SaleReportID=?", &number,
             [&](sqlite3_stmt* st) {
                 bool added = false;
                 FourPrices& line = lines.Entry(LowerAscii(ColumnBytes(st, 0)), &added);
                 if (!added) return; // the first line of an item counts
                 line = {sqlite3_column_double(st, 1), sqlite3_column_double(st, 2), sqlite3_column_double(st, 3),
                         sqlite3_column_double(st, 4)};
             });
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

PlanReading ReadPlan(Connection& conn, const QString& plan, int items) {
    PlanReading read;
    read.found = ReadPlanHeader(conn, plan);
    read.lines = PlanLines(conn, plan, items);
    return read;
}

QString SavePlan(Connection& conn, const QString& plan, const QString& date, const QVector<PriceLine>& lines,
                 const PlanReading& read) {
    const QString number = TrimSpaces(plan);
    Transaction tx(conn);
    for (const PriceLine& l : lines) RefuseAmountsOutOfRange({l.prices[0], l.prices[1], l.prices[2], l.prices[3]});
    const bool found = conn.Exists(QStringLiteral("select 1 from sPrice where SaleReportID=?"), {number});
    if (read.found && !found) return msg::DeletedByOther();
    // The lines the plan holds, read once inside the transaction: each is
    // compared with the caller's reading of it before it is written over, and
    // they decide insert or update for every row.
    const PlanLineIndex stored = PlanLines(conn, number, int(lines.size()));
    for (const PriceLine& l : lines) {
        const QByteArray key = PriceKey(l.itemID);
        const FourPrices* now = stored.Find(key);
        const FourPrices* was = read.lines.Find(key);
        if (bool(now) != bool(was) || (now && *now != *was)) return msg::ChangedByOther();
    }
    if (!found)
        conn.Execute(QStringLiteral("insert into sPrice(SaleReportID,ReportDate) values(?,?)"),
                     {number, TrimSpaces(date)});
    const QString insert = QStringLiteral(
        "insert into sPriceDetail(SaleReportID,ItemID,Retail,WholeSale,Agent,Lowest) values(?,?,?,?,?,?)");
    const QString update = QStringLiteral(
        "update sPriceDetail set Retail=?,WholeSale=?,Agent=?,Lowest=? where ItemID=? and SaleReportID=?");
    QSet<QByteArray> inserted;
    for (const PriceLine& l : lines) {
        const QByteArray key = PriceKey(l.itemID);
        if (!stored.contains(key) && !inserted.contains(key)) {
            conn.Execute(insert, {number, l.itemID, l.prices[0], l.prices[1], l.prices[2], l.prices[3]});
            // A code listed twice updates the line its first row wrote.
            inserted.insert(key);
        } else {
            conn.Execute(update, {l.prices[0], l.prices[1], l.prices[2], l.prices[3], l.itemID, number});
        }
    }
    tx.Commit();
    return QString();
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

QString SavePrices(Connection& conn, const QVector<PriceLine>& lines, const ItemPriceMap& read) {
    Transaction tx(conn);
    for (const PriceLine& l : lines) RefuseAmountsOutOfRange({l.prices[0], l.prices[1], l.prices[2], l.prices[3]});
    // Every stored price is written over: the list must still be the one
    // the caller read.
    const ItemPriceMap stored = ReadItemPrices(conn, read.size());
    bool same = stored.size() == read.size();
    stored.ForEach([&](const QByteArray& key, const std::array<std::optional<double>, 4>& prices) {
        if (!same) return;
        const auto* was = read.Find(key);
        same = was && *was == prices;
    });
    if (!same) return msg::ChangedByOther();
    // The items listed are looked up again: another copy of the program may
    // have deleted one that had no prices, and the list never names an item
    // that is not on file.
    DocumentMasters masters;
    masters.items.reserve(lines.size());
    for (const PriceLine& l : lines) masters.items.append(l.itemID);
    if (const QString missing = MissingMasterRefusal(conn, masters); !missing.isEmpty()) return missing;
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
    return QString();
}

Recordset PriceListItems(Connection& conn, PriceListMode mode, const QString& code) {
    const QString select = QStringLiteral("select ItemID,ItemName,model,Unit,null,null,null,null from iItem ");
    const QString key = TrimSpaces(code);
    if (mode == PriceListMode::Category && !key.isEmpty())
        return conn.OpenRecordset(select + QStringLiteral("where CatCode=? order by ItemID"), {key});
    if (mode == PriceListMode::Item && !key.isEmpty())
        return conn.OpenRecordset(select + QStringLiteral("where ItemID=? order by ItemID"), {key});
    return conn.OpenRecordset(select + QStringLiteral("order by ItemID"));
}

ItemPriceMap ReadItemPrices(Connection& conn, int items) {
    ItemPriceMap map;
    if (items > 0) map.reserve(items);
    QByteArray kinds[4];
    for (int k = 0; k < 4; ++k) kinds[k] = PriceKindNames()[k].toUtf8();
    // The rows of an item mostly follow each other (a save writes them so):
    // the entry of the item before is taken again without a lookup.
    QByteArray lastCode;
    std::array<std::optional<double>, 4>* last = nullptr;
    StepRows(conn, "select ItemID,PriceName,UnitPrice from iItemPrices", nullptr, [&](sqlite3_stmt* st) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const QByteArrayView nameView(name, name ? sqlite3_column_bytes(st, 1) : 0);
        int kind = 0;
        while (kind < 4 && nameView != kinds[kind]) ++kind;
        if (kind == 4) return;
        const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const QByteArrayView codeView(code, code ? sqlite3_column_bytes(st, 0) : 0);
        if (!last || codeView != lastCode) {
            lastCode = codeView.toByteArray();
            last = &map.Entry(LowerAscii(lastCode));
        }
        if (!(*last)[kind]) (*last)[kind] = sqlite3_column_double(st, 2);
    });
    return map;
}
