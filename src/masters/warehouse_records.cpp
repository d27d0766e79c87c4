/*
 * Lists, saves and deletes the rows of iWareHouse, and finds an employee's ID from a name. Save
 * and delete trim the code first and do all their work in one transaction, so the check and the
 * write that depends on it belong together. Database errors are not caught here and reach the
 * caller.
 */
#include "masters/warehouse_records.h"

#include "common/text_procs.h"
#include "masters/item_warehouse_use.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

// The left join keeps a warehouse in the list when its keeper matches no employee; the name is
// then null.
Recordset WarehouseList(Connection& conn) {
    return conn.OpenRecordset(QStringLiteral(
        "SELECT iWareHouse.WareHouseID AS 仓库代码, iWareHouse.WHName AS 仓库名称, iWareHouse.WhAddress AS 仓库地址, "
        "iWareHouse.WhPhone AS 电话, gEmployee.EmpName AS 负责人, iWareHouse.WhMemo AS 备注, "
        "iWareHouse.WHUseFlag AS 是否活动, iWareHouse.MainWH AS 是否主仓库 "
        "FROM iWareHouse LEFT JOIN gEmployee ON gEmployee.EmpID = iWareHouse.WhPersonID "
        "ORDER BY iWareHouse.WareHouseID"));
}

QVector<RowsRead> WarehouseRows(const QString& warehouseId) {
    return {{QStringLiteral("SELECT WHName, WhAddress, WhPhone, WhPersonID, WhMemo, WHUseFlag, MainWH FROM iWareHouse "
                            "WHERE WareHouseID = ?"),
             {warehouseId}}};
}

void SaveWarehouse(Connection& conn, const WarehouseRecord& w) {
    const QString id = TrimSpaces(w.id);
    Transaction tx(conn);
    // Must come before the row is written: run afterwards, it would also clear the mark just set.
    if (w.mainWH) conn.Execute(QStringLiteral("UPDATE iWareHouse SET MainWH = 0"));
    // One list serves both statements: the code comes last because it fills the WHERE of the
    // update and the final column of the insert.
    const QVariantList values{TrimSpaces(w.name), TrimSpaces(w.address), TrimSpaces(w.phone), w.personId,
                              TrimSpaces(w.memo), w.useFlag ? 1 : 0,     w.mainWH ? 1 : 0,    id};
    if (conn.Exists(QStringLiteral("SELECT 1 FROM iWareHouse WHERE WareHouseID = ?"), {id}))
        conn.Execute(QStringLiteral("UPDATE iWareHouse SET WHName = ?, WhAddress = ?, WhPhone = ?, WhPersonID = ?, "
                                    "WhMemo = ?, WHUseFlag = ?, MainWH = ? WHERE WareHouseID = ?"),
                     values);
    else
        conn.Execute(QStringLiteral("INSERT INTO iWareHouse (WHName, WhAddress, WhPhone, WhPersonID, WhMemo, "
                                    "WHUseFlag, MainWH, WareHouseID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     values);
    tx.Commit();
}

WarehouseDeleteResult DeleteWarehouse(Connection& conn, const QString& warehouseId) {
    const QString id = TrimSpaces(warehouseId);
    Transaction tx(conn);
    // Returns without Commit, leaving the warehouse in place. A code not on file and not in use
    // deletes no row and still gives Deleted.
    if (WarehouseIsUsed(conn, id)) return WarehouseDeleteResult::InUse;
    conn.Execute(QStringLiteral("DELETE FROM iWareHouse WHERE WareHouseID = ?"), {id});
    tx.Commit();
    return WarehouseDeleteResult::Deleted;
}

// The query sets no order, so among employees sharing a name the database decides which ID comes
// back.
QString EmployeeIdByName(Connection& conn, const QString& name) {
    return conn.Scalar(QStringLiteral("SELECT EmpID FROM gEmployee WHERE EmpName = ?"), {name}).toString();
}
