#include "common/document_masters.h"

#include "common/text_procs.h"
#include "platform/db/connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

struct MasterTable {
    QString kind;
    QString table;
    QString column;
};

// The first code of the list that the table lacks, or an empty text: one
// statement for the whole list, each code found by the table's index (the
// column's own collation compares, so case is ignored as the book ignores it).
QString FirstMissing(Connection& conn, const QStringList& codes, const MasterTable& t) {
    QSet<QString> seen;
    QJsonArray list;
    for (const QString& code : codes) {
        const QString c = TrimSpaces(code);
        if (c.isEmpty() || seen.contains(c.toCaseFolded())) continue;
        seen.insert(c.toCaseFolded());
        list.append(c);
    }
    if (list.isEmpty()) return QString();
    return conn
        .Scalar(QStringLiteral("select value from json_each(?) where not exists (select 1 from %1 where %2=value) "
                               "order by key limit 1")
                    .arg(t.table, t.column),
                {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))})
        .toString();
}

} // namespace

QString MissingMasterRefusal(Connection& conn, const DocumentMasters& masters) {
    const std::pair<QStringList, MasterTable> lists[] = {
        {{masters.customer}, {QStringLiteral("客户"), QStringLiteral("sCustomers"), QStringLiteral("CustID")}},
        {{masters.supplier}, {QStringLiteral("供应商"), QStringLiteral("pSuppliers"), QStringLiteral("SupplierNo")}},
        {masters.items, {QStringLiteral("货品"), QStringLiteral("iItem"), QStringLiteral("ItemID")}},
        {masters.warehouses, {QStringLiteral("仓库"), QStringLiteral("iWareHouse"), QStringLiteral("WareHouseID")}},
        {masters.departments, {QStringLiteral("部门"), QStringLiteral("gDept"), QStringLiteral("DeptID")}},
        {masters.employees, {QStringLiteral("员工"), QStringLiteral("gEmployee"), QStringLiteral("EmpID")}},
    };
    for (const auto& [codes, table] : lists) {
        const QString missing = FirstMissing(conn, codes, table);
        if (!missing.isEmpty()) return QStringLiteral("%1“%2”不存在,不能保存!").arg(table.kind, missing);
    }
    return QString();
}
