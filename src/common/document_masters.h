#pragma once
// The cards a document names, looked up again inside its save's transaction:
// another copy of the program may have deleted one (a customer or an item
// without business may be deleted) since the window took its code, and a
// document must never name a card that is not on file.
#include <QString>
#include <QStringList>

class Connection;

struct DocumentMasters {
    QString customer;        // sCustomers.CustID
    QString supplier;        // pSuppliers.SupplierNo
    QStringList items;       // iItem.ItemID
    QStringList warehouses;  // iWareHouse.WareHouseID
    QStringList departments; // gDept.DeptID
    QStringList employees;   // gEmployee.EmpID
};

// The refusal of the first code that is not on file, in the order of the
// members above: "客户“C901”不存在,不能保存!" (供应商, 货品, 仓库, 部门, 员工
// likewise); empty when every one is. Codes compare as the book compares them
// (without case, blanks trimmed); a blank code is passed over, since whether
// a field may stay empty is each save's own check.
QString MissingMasterRefusal(Connection& conn, const DocumentMasters& masters);
