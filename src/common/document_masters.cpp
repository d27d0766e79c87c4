#include "common/document_masters.h"

#include "common/text_procs.h"
#include "platform/db/connection.h"

#include <QSet>

namespace {

struct MasterTable {
    QString kind;
    QString sql; // a statement of the program's own, so the connection finds it kept
};

// The first code of the list that the table lacks, or an empty text.
QString FirstMissing(Connection& conn, const QStringList& codes, const QString& sql) {
    QSet<QString> seen;
    for (const QString& code : codes) {
        const QString c = TrimSpaces(code);
        if (c.isEmpty() || seen.contains(c.toCaseFolded())) continue;
        seen.insert(c.toCaseFolded());
        if (!conn.Exists(sql, {c})) return c;
    }
    return QString();
}

} // namespace

QString MissingMasterRefusal(Connection& conn, const DocumentMasters& masters) {
    const std::pair<QStringList, MasterTable> lists[] = {
        {{masters.customer},
         {QStringLiteral("客户"), QStringLiteral("select 1 from sCustomers where CustID=? limit 1")}},
        {{masters.supplier},
         {QStringLiteral("供应商"), QStringLiteral("select 1 from pSuppliers where SupplierNo=? limit 1")}},
        {masters.items, {QStringLiteral("货品"), QStringLiteral("select 1 from iItem where ItemID=? limit 1")}},
        {masters.warehouses,
         {QStringLiteral("仓库"), QStringLiteral("select 1 from iWareHouse where WareHouseID=? limit 1")}},
        {masters.departments, {QStringLiteral("部门"), QStringLiteral("select 1 from gDept where DeptID=? limit 1")}},
        {masters.employees, {QStringLiteral("员工"), QStringLiteral("select 1 from gEmployee where EmpID=? limit 1")}},
    };
    for (const auto& [codes, table] : lists) {
        const QString missing = FirstMissing(conn, codes, table.sql);
        if (!missing.isEmpty()) return QStringLiteral("%1“%2”不存在,不能保存!").arg(table.kind, missing);
    }
    return QString();
}
