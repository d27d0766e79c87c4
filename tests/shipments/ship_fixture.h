#pragma once
// The orders a shipment test ships, on top of the posting test book (two
// decimals, integrated mode, today 2024-03-15): warehouse 01 主仓库 (main)
// holding 12.5 of A001 worth 125.00 and 3 of B001 worth 10.00, 02 分仓库
// holding nothing; employee E01 张三; the audited order SO1 of customer C01
// with line 1 A001 10 at 10.00 (100.00) and line 2 B001 2 at 5.00 (10.00);
// SO2 not audited; SO3 audited but stopped; XS1 a cash sale.
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"
#include "support/posting_book.h"

#include <QStringList>

inline void AddShipFixture(TestBook& book) {
    book.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values"
                             "('01','主仓库',1,1),('02','分仓库',1,0)"));
    book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三')"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=12.5,costAmount=125,Cost=10 where ItemID='A001'"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=3,costAmount=10,Cost=3.33 where ItemID='B001'"));
    book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) values"
                             "('01','A001',12.5,125,10),('01','B001',3,10,3.33)"));
    book.Exec(
        QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,ShippedDate,Shipto,"
                       "InvoiceType,TotalAmount,Runed,stop,finished,[close]) values"
                       "('SO1','订单','C01','2024年03月01日','2024年03月20日','南京路1号','普通发票',110,1,0,0,0),"
                       "('SO2','订单','C01','2024年03月02日','','','普通发票',50,0,0,0,0),"
                       "('SO3','订单','C01','2024年03月03日','','','普通发票',50,1,1,0,0),"
                       "('XS1','现款','C01','2024年03月04日','','','普通发票',50,1,0,0,0)"));
    book.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,Qty,Price,amount) values"
                             "('SO1',1,'A001',10,10,100),('SO1',2,'B001',2,5,10),('SO2',1,'A001',5,10,50),"
                             "('SO3',1,'A001',5,10,50),('XS1',1,'A001',5,10,50)"));
}

// The numbers of a row joined by "|" as plain texts, "" when there is no row.
inline QString Figures(TestBook& book, const QString& sql, const QVariantList& params = {}) {
    Recordset rs = book.Conn().OpenRecordset(sql, params);
    if (rs.IsEOF()) return QString();
    QStringList parts;
    for (int c = 0; c < rs.FieldCount(); ++c) parts << rt::NumberText(rs.Value(c).toDouble());
    return parts.join(QLatin1Char('|'));
}
