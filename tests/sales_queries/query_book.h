#pragma once
// A small book of sales for the query windows, written by SQL.
#include <QString>

class TestBook;

namespace qb {

void Customer(TestBook& b, const QString& id, const QString& name, bool active = true);
void Employee(TestBook& b, const QString& id, const QString& name, const QString& state = QStringLiteral("在职"));
void Item(TestBook& b, const QString& id, const QString& name, const QString& model);
// A sales order header: audited (runed), fully paid (check), fully delivered
// (finished).
void Order(TestBook& b, const QString& id, const QString& cust, const QString& date, double total, double paid,
           double returned, bool runed = true, const QString& type = QStringLiteral("订单"), bool check = false,
           bool finished = false, const QString& rep = QString());
void OrderLine(TestBook& b, const QString& order, int row, const QString& item, double qty, double price,
               double shipped);
// A stock movement of one line that came from a sales order.
void Movement(TestBook& b, const QString& id, const QString& type, int typeID, const QString& date,
              const QString& source, const QString& item, double qty, double cost, double sellAmount);

// March 2024: customers 东方商行 (C01, salesperson 张三) and 西城百货 (C02);
// item A 台灯; order SO1 of 东方商行 (500.00, 100.00 received, 10.00
// returned) with a shipment of 10 units (50.00, cost 30.00) and a return of
// 2 (10.00, cost 6.00); order SO2 of 西城百货 (200.00, paid); an unaudited
// order SO3 and an April order SO4.
void SalesOfMarch(TestBook& b);

} // namespace qb
