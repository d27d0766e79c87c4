#pragma once
// Rows the sales return tests share: a main warehouse, an employee, item
// costs, and an audited sales order of customer C01 made by SQL as the order
// and shipment windows would leave it.
#include "support/posting_book.h"

#include <QString>

inline void AddSalesBasics(PostingBook& b) {
    b.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values"
                          "('W1','主仓库',1,1),('W2','二号库',1,0)"));
    b.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三')"));
    b.Exec(QStringLiteral("update iItem set Cost=60,CurrentQty=0,costAmount=0,Active=1"));
    b.Exec(QStringLiteral("update sCustomers set CurrentBal=1000"));
    // The stock ledger holds the item at 60 a piece, so the cost voucher has a value.
    b.SetLedger(QStringLiteral("A001"), 10, 600);
    b.Exec(
        QStringLiteral("insert into sOrder(SaleOrderID,CustId,OrderDate,Runed,InvoiceType,SumReturn) values"
                       "('SO1','C01','2024年03月01日',1,'普通发票',0),('SO2','C02','2024年03月01日',1,'普通发票',0)"));
    b.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,unit,Qty,Price,QtyShiped,returnqty) values"
                          "('SO1',1,'A001','台',5,100,5,0),('SO2',1,'A001','台',5,100,5,0)"));
}

inline QString Num(const QVariant& v) { return QString::number(v.toDouble(), 'g', 15); }
