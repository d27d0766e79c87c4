#pragma once
// Rows the receiving tests share: warehouses, an employee, a second supplier,
// and audited purchase orders made by SQL as the order window would leave them.
#include "support/posting_book.h"

#include <QString>

inline void AddStockBasics(TestBook& b) {
    b.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values"
                          "('W1','主仓库',1,1),('W2','二号库',1,0)"));
    b.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三')"));
    b.Exec(QStringLiteral("insert into pSuppliers(SupplierNo,SupplierName) values('S02','远方公司')"));
    b.Exec(QStringLiteral("update iItem set Active=1"));
}

// One audited purchase order of one line.
inline void AddOrder(TestBook& b, const QString& id, const QString& supplier, const QString& item, double qty,
                     double price, double amount, double received = 0, double totalPay = -1) {
    b.Exec(QStringLiteral("insert into pOrder(POrderID,\"Date\",SupplierID,Total,TotalPay,InvType,PurType,CheckFlag,"
                          "Finished,AllPay) values(?,'2024年03月01日',?,?,?,'普通发票','普通采购',1,0,0)"),
           {id, supplier, amount, totalPay < 0 ? amount : totalPay});
    b.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax,"
                          "InQuantities) values(?,1,?,'台',?,?,?,?)"),
           {id, item, qty, price, amount, received});
}

// Stock of an item in a warehouse, the item's totals the same.
inline void SetStock(TestBook& b, const QString& wh, const QString& item, double qty, double value) {
    b.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) values(?,?,?,?,?)"),
           {wh, item, qty, value, qty ? value / qty : 0});
    b.Exec(QStringLiteral("update iItem set CurrentQty=?,costAmount=?,Cost=? where ItemID=?"),
           {qty, value, qty ? value / qty : 0, item});
}

// A read-back value with its numbers written plainly (10, not 10.0), whether
// the book stored them as integers or as reals; parts joined by | , and :
// are each written so.
inline QString Row(TestBook& b, const QString& sql, const QVariantList& params = {}) {
    QString text = b.Scalar(sql, params).toString();
    QString out, part;
    auto flush = [&] {
        bool ok = false;
        const double v = part.toDouble(&ok);
        out += ok ? QString::number(v, 'g', 15) : part;
        part.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('|') || c == QLatin1Char(',') || c == QLatin1Char(':')) {
            flush();
            out += c;
        } else {
            part += c;
        }
    }
    flush();
    return out;
}
