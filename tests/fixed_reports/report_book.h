#pragma once
// Rows of a small book for the fixed reports, written by SQL.
#include <QString>

class TestBook;

namespace rb {

void Customer(TestBook& b, const QString& id, const QString& name);
void Item(TestBook& b, const QString& id, const QString& name, const QString& model = QString());
void Warehouse(TestBook& b, const QString& id, const QString& name);
void Order(TestBook& b, const QString& id, const QString& cust, const QString& date, double total, double paid = 0,
           double returned = 0, bool closed = false, const QString& type = QStringLiteral("订单"));
// One movement with one line. type: "入库" or "出库".
void Movement(TestBook& b, const QString& id, const QString& type, int typeID, const QString& wh, const QString& date,
              const QString& source, const QString& item, double qty, double cost, double sellAmount = 0);
// The stock row of a warehouse and item.
void Stock(TestBook& b, const QString& wh, const QString& item, double qty, double money);

// The sale of 10 units (500.00) to C01 on order SO1 and its return of 3 (150.00).
void SaleAndReturn(TestBook& b);

} // namespace rb
