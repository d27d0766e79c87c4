#include "common/schema_upgrade.h"

#include "common/error_text.h"

#include "common/field_value.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"

#include <QCoreApplication>

namespace {

// The column names of a table as they are when the table is first tested.
class TableColumns {
public:
    TableColumns(Connection& conn, const QString& table) {
        ui::Repaint(); // the login window
        const Recordset rs = conn.OpenRecordset(QStringLiteral("Select * from %1 limit 0").arg(table));
        for (const ColumnInfo& c : rs.Columns()) names_ << c.name;
    }
    bool HasExact(const QString& name) const { return names_.contains(name, Qt::CaseSensitive); }
    bool HasAnyCase(const QString& name) const { return names_.contains(name, Qt::CaseInsensitive); }

private:
    QStringList names_;
};

// The columns books made from older templates lack, which the upgrade adds.
// A column tested in any letter case would also be retyped in the old
// engine; SQLite keeps the values of any type, so only a missing column is
// added.
struct AddedColumn {
    const char* table;
    const char* column;
    bool exactCase; // tested in its exact letter case
};
constexpr AddedColumn kAddedColumns[] = {
    {"iItem", "costAmount", true},
    {"iItem", "Cost", false},
    {"iInv", "ItemPrice", true},
    {"iInv", "ISumMoney", true},
    {"iInv", "QuantityInStock", false},
    // The counters autoid of iActivities and aAccActivities come with the
    // template; SQLite cannot add a counter column to a table.
    {"iActivitiesDetail", "SourcePrice", true},
    {"iActivitiesDetail", "SourceAmount", true},
    {"iActivitiesDetail", "ItemPrice", false},
    {"sOrderDetail", "sumAmount", true},
    {"sOrderDetail", "Price", false},
    {"sOrder", "sumAmount", true},
};

// Adds the listed columns the table lacks.
void addMissingColumns(Connection& conn, const char* table) {
    const QString name = QString::fromLatin1(table);
    const TableColumns t(conn, name);
    for (const AddedColumn& c : kAddedColumns) {
        if (qstrcmp(c.table, table) != 0) continue;
        const QString column = QString::fromLatin1(c.column);
        if (!(c.exactCase ? t.HasExact(column) : t.HasAnyCase(column)))
            conn.Execute(QStringLiteral("alter table %1 add %2 DOUBLE").arg(name, column));
    }
}

void fillItemStockValues(Connection& conn) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select itemid,Cost,CurrentQty,costAmount from iItem where costAmount is null"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const double qty = FieldValue(rs.Fields(QStringLiteral("CurrentQty"))).toDouble();
        const double cost = FieldValue(rs.Fields(QStringLiteral("Cost"))).toDouble();
        conn.Execute(
            QStringLiteral("update iItem set costAmount=? where itemid=?"),
            {ToMoney(RoundTo(qty * cost, 2)), TrimSpaces(FieldValue(rs.Fields(QStringLiteral("itemid"))).toString())});
    }
}

void fillWarehouseStockValues(Connection& conn) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("select * from iinv"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString item = FieldValue(rs.Fields(QStringLiteral("ItemID"))).toString();
        const QString warehouse = FieldValue(rs.Fields(QStringLiteral("WareHouseID"))).toString();
        Recordset unit = conn.OpenRecordset(
            QStringLiteral("select iif(CurrentQty=0,0,costAmount/CurrentQty) as 成本 from iitem where itemid=?"),
            {item});
        if (unit.IsEOF()) throw DbError(DbError::kFail, QStringLiteral("库存中的商品“%1”在商品档案中不存在").arg(item));
        const double unitCost = ToMoney(FieldValue(unit.Fields(0)).toDouble());
        conn.Execute(QStringLiteral("update iinv set isummoney=QuantityInStock*?, ItemPrice=? "
                                    "where itemid=? and warehouseid=?"),
                     {unitCost, unitCost, TrimSpaces(item), TrimSpaces(warehouse)});
    }
}

void addStockPostingRules(Connection& conn) {
    if (conn.Exists(QStringLiteral("select 1 from aPostSet where PostID='3003'"))) return;
    static const char* const rules[][2] = {{"3003", "受赠入库"},
                                           {"3004", "受托入库"},
                                           {"3005", "其他入库"},
                                           {"3006", "公司自用出库"},
                                           {"3007", "其他出库"}};
    for (const auto& r : rules) {
        conn.Execute(
            QStringLiteral("insert into aPostSet(PostID,PostName,IsAutoPost,SRVoucher,SRAccID,CPLVoucher,CPLAccID) "
                           "values (?,?,0,'','','','')"),
            {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    }
}

// Indexes of the template that books made before them lack; made once, at
// the first login (a large book takes a few seconds for it).
void addMissingIndexes(Connection& conn) {
    static const char* const indexes[][2] = {
        {"aVoucher_List",
         "CREATE INDEX aVoucher_List ON aVoucher (\"Year\", VoucherType, CAST(TransID AS INTEGER) COLLATE NOCASE, "
         "StampDate, Period, TransID, Keeper, DataSource, IsFalse, Debit, flag, IfLogout, ISCheck, ISPost)"},
        {"aBankAccess_Journal",
         "CREATE INDEX aBankAccess_Journal ON aBankAccess (cDate, OrderID, IsCheck, cYear, cPeriod, RegestMan)"},
        {"sOrderRun_DigitNo",
         "CREATE INDEX sOrderRun_DigitNo ON sOrderRun (CAST(RunID AS INTEGER)) WHERE RunID NOT GLOB '*[^0-9]*' AND "
         "RunID NOT GLOB '????????????????*'"},
        {"sOrderRun_OtherNo",
         "CREATE INDEX sOrderRun_OtherNo ON sOrderRun (RunID) WHERE RunID IS NULL OR RunID GLOB '*[^0-9]*' OR RunID "
         "GLOB '????????????????*'"},
        {"aVoucher_PeriodLines",
         "CREATE INDEX aVoucher_PeriodLines ON aVoucher (\"Year\"*100+Period, AccID, ISPost, Debit, Credit, "
         "VoucherType, TransID, Line, IsFalse, \"Year\", Period)"},
    };
    for (const auto& index : indexes) {
        if (!conn.Exists(QStringLiteral("select 1 from sqlite_master where type='index' and name=?"),
                         {QString::fromUtf8(index[0])}))
            conn.Execute(QString::fromUtf8(index[1]));
    }
}

} // namespace

void UpgradeBook(Connection& conn) {
    ui::Repaint();
    try {
        Transaction tx(conn);
        addMissingColumns(conn, "iItem");
        fillItemStockValues(conn);
        // pReturnDetail.WareID is wide enough in every book of ours: SQLite
        // does not limit text lengths, so no widening is needed.
        const bool hadStockValues = TableColumns(conn, QStringLiteral("iInv")).HasExact(QStringLiteral("ISumMoney"));
        addMissingColumns(conn, "iInv");
        if (!hadStockValues) fillWarehouseStockValues(conn);
        addMissingColumns(conn, "iActivitiesDetail");
        addMissingColumns(conn, "sOrderDetail");
        addMissingColumns(conn, "sOrder");
        addStockPostingRules(conn);
        addMissingIndexes(conn);
        tx.Commit();
    } catch (const DbError& e) {
        ui::MsgBox(ErrorDescriptionText(e), ui::vbInformation);
    }
}

void UpgradeBook() { UpgradeBook(*gConn); }

bool UpgradeAddsColumn(const QString& table, const QString& column) {
    for (const AddedColumn& c : kAddedColumns)
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
