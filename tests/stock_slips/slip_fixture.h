#pragma once
// The stock a slip test starts from, on top of the posting test book (two
// decimals, integrated mode, today 2024-03-15): warehouses 01 主仓库 (the main
// one) and 02 分仓库 (in use) and 03 旧仓库 (out of use), the leaf department
// D1 销售部, employees E01 张三 and E02 李四, and stock of A001 (10 units worth
// 100.00 over all warehouses, all in 01) and B001 (3 units worth 10.00 in 01).
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"
#include "support/posting_book.h"

#include <QStringList>

inline void AddSlipFixture(TestBook& book) {
    book.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values"
                             "('01','主仓库',1,1),('02','分仓库',1,0),('03','旧仓库',0,0)"));
    book.Exec(QStringLiteral("insert into gDept(DeptID,DeptName,LowestDept) values('D1','销售部',1)"));
    book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三'),('E02','李四')"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=10,costAmount=100,Cost=10 where ItemID='A001'"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=3,costAmount=10,Cost=3.33 where ItemID='B001'"));
    book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) values"
                             "('01','A001',10,100,10),('01','B001',3,10,3.33)"));
}

// The numbers of a row joined by "|" as plain texts (10, 6.67), "" when there is no row.
inline QString Figures(TestBook& book, const QString& sql, const QVariantList& params) {
    Recordset rs = book.Conn().OpenRecordset(sql, params);
    if (rs.IsEOF()) return QString();
    QStringList parts;
    for (int c = 0; c < rs.FieldCount(); ++c) parts << rt::NumberText(rs.Value(c).toDouble());
    return parts.join(QLatin1Char('|'));
}

// "qty|value|price" of an item in a warehouse.
inline QString Inv(TestBook& book, const QString& wh, const QString& item) {
    return Figures(
        book, QStringLiteral("select QuantityInStock,ISumMoney,ItemPrice from iInv where WareHouseID=? and ItemID=?"),
        {wh, item});
}

// "CurrentQty|costAmount|Cost" of an item.
inline QString Item(TestBook& book, const QString& item) {
    return Figures(book, QStringLiteral("select CurrentQty,costAmount,Cost from iItem where ItemID=?"), {item});
}
