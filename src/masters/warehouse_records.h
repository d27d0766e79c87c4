#pragma once
// The warehouses of a book (iWareHouse): the list with each keeper's name,
// the save that keeps at most one main warehouse, and the delete of a
// warehouse the book does not use.
#include "common/loaded_rows.h"

#include <QString>

class Connection;
class Recordset;

struct WarehouseRecord {
    QString id;       // stored trimmed; written only when the row is added
    QString name;     // stored trimmed
    QString address;  // stored trimmed
    QString phone;    // stored trimmed
    QString personId; // the keeper's EmpID, stored as given
    QString memo;     // stored trimmed
    bool useFlag = true;
    bool mainWH = false;
};

// Every warehouse, active or not, by code, with its keeper's name:
// 仓库代码, 仓库名称, 仓库地址, 电话, 负责人, 备注, 是否活动, 是否主仓库.
Recordset WarehouseList(Connection& conn);

// The stored row of a warehouse that the window loads and saves back.
QVector<RowsRead> WarehouseRows(const QString& warehouseId);

// Adds the warehouse or, for a code that exists, updates it. Marked main, it
// first takes the mark from every other warehouse; both in one transaction.
// Throws DbError after rolling back.
void SaveWarehouse(Connection& conn, const WarehouseRecord& warehouse);

enum class WarehouseDeleteResult { Deleted, InUse };

// Deletes a warehouse the book does not use (WarehouseIsUsed), in one
// transaction. Throws DbError after rolling back.
WarehouseDeleteResult DeleteWarehouse(Connection& conn, const QString& warehouseId);

// The EmpID of the first employee of that name, empty when there is none.
QString EmployeeIdByName(Connection& conn, const QString& name);
