#pragma once
// The book the sales order tests work on: the posting book (integrated mode,
// March 2024 current, today 2024-03-15) with stock, prices and costs on its
// items, active customers with an invoice address, and counter rules for the
// order and receipt numbers.
#include "sales/orders/sales_order_records.h"
#include "support/posting_book.h"

inline void PrepareSalesBook(PostingBook& book) {
    book.Exec(QStringLiteral("update iItem set Active=1"));
    // item: stock over all warehouses, retail price, cost
    book.Exec(QStringLiteral("update iItem set CurrentQty=10,Retail=100,Cost=50 where ItemID='A001'"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=100,Retail=5,Cost=3 where ItemID='A002'"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=50,Retail=20,Cost=8 where ItemID='B001'"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=3,Retail=30,Cost=10 where ItemID='C001'"));
    book.Exec(QStringLiteral("update sCustomers set Active=1"));
    book.Exec(QStringLiteral("insert into sCustAddress(CustID,AddressType,Province,City,Address,PostalCode,ViaStation) "
                             "values('C01','发票地址','江苏','南京','中山路1号','210000','南京站')"));
    book.Exec(QStringLiteral("update gAutoOddNumber set SysPreNo='XS',blnTime=0,SysValue='0001',Increment=1 "
                             "where SysID='ACSOrderNo'"));
    book.Exec(QStringLiteral("update gAutoOddNumber set SysPreNo='SK',blnTime=0,SysValue='0007',Increment=1 "
                             "where SysID='ADReceiveNo'"));
}

// A saved order of customer C01 dated 2024-03-10, one line per (item, qty,
// price) given.
struct OrderLineSpec {
    const char* item;
    double qty;
    double price;
};
inline SalesOrderDoc MakeOrder(const QString& no, std::initializer_list<OrderLineSpec> lines, double prepay = 0) {
    SalesOrderDoc doc;
    doc.orderNo = no;
    doc.custId = QStringLiteral("C01");
    doc.orderDate = QStringLiteral("2024年03月10日");
    doc.payType = QStringLiteral("01");
    doc.invoiceType = QStringLiteral("增值税发票");
    doc.prepay = prepay;
    int row = 0;
    for (const OrderLineSpec& l : lines) {
        SalesOrderLine line;
        line.rowId = ++row;
        line.itemId = QString::fromUtf8(l.item);
        line.unit = QStringLiteral("台");
        line.qty = l.qty;
        line.price = l.price;
        line.amount = l.qty * l.price;
        doc.total += line.amount;
        doc.lines.append(line);
    }
    return doc;
}
