/*
 * Fills a test database with sales data through parameterised inserts, each helper writing one
 * record from plain arguments. Amounts are taken as line totals and unit prices derived from them
 * for stock movements, while order lines work the other way, from price to amount. SalesOfMarch
 * combines the helpers into one fixed data set, linking rows by literal IDs that must agree
 * between calls.
 */
#include "query_book.h"

#include "support/test_book.h"

namespace qb {

void Customer(TestBook& b, const QString& id, const QString& name, bool active) {
    b.Exec(QStringLiteral("insert into sCustomers(CustID,CustName,Active) values(?,?,?)"), {id, name, active ? 1 : 0});
}

void Employee(TestBook& b, const QString& id, const QString& name, const QString& state) {
    b.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,CurrentState) values(?,?,?)"), {id, name, state});
}

void Item(TestBook& b, const QString& id, const QString& name, const QString& model) {
    b.Exec(QStringLiteral("insert into iItem(ItemID,ItemName,Model,Unit,Active) values(?,?,?,'个',1)"),
           {id, name, model});
}

void Order(TestBook& b, const QString& id, const QString& cust, const QString& date, double total, double paid,
           double returned, bool runed, const QString& type, bool check, bool finished, const QString& rep) {
    // The bound values follow the column list, not the parameter order: type and runed come before
    // the amounts. The flags are stored as given and never derived from total and paid.
    b.Exec(QStringLiteral("insert into sOrder(SaleOrderID,CustID,OrderDate,OrderType,Runed,TotalAmount,SumPayment,"
                          "SumReturn,\"Check\",finished,SaleRepID) values(?,?,?,?,?,?,?,?,?,?,?)"),
           {id, cust, date, type, runed ? 1 : 0, total, paid, returned, check ? 1 : 0, finished ? 1 : 0, rep});
}

void OrderLine(TestBook& b, const QString& order, int row, const QString& item, double qty, double price,
               double shipped) {
    b.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemID,Qty,Price,QtyShiped,Amount) "
                          "values(?,?,?,?,?,?,?)"),
           {order, row, item, qty, price, shipped, qty * price});
}

void Movement(TestBook& b, const QString& id, const QString& type, int typeID, const QString& date,
              const QString& source, const QString& item, double qty, double cost, double sellAmount) {
    // Every movement is stored in warehouse W with Execute set to 1; SalesOfMarch inserts the
    // matching iWareHouse row itself.
    b.Exec(QStringLiteral("insert into iActivities(ActivityID,WareHouseID,Date,ActivityType,TypeID,SourceID,Execute) "
                          "values(?,'W',?,?,?,?,1)"),
           {id, date, type, typeID, source});
    // Only this exact text counts as incoming and fills ItemQuantities; any other type puts qty in
    // CheckQuantities and leaves the other column 0.
    const bool in = type == QStringLiteral("入库");
    // Both prices are totals divided by qty, so qty must not be zero. For CK1, 30 / 10 gives a
    // cost of 3 and 50 / 10 a selling price of 5.
    b.Exec(QStringLiteral("insert into iActivitiesDetail(ActivityID,RowID,ItemID,ItemQuantities,CheckQuantities,"
                          "ItemPrice,ItemTotalMoney,SourcePrice,SourceAmount,ItemUnit) values(?,1,?,?,?,?,?,?,?,'个')"),
           {id, item, in ? qty : 0.0, in ? 0.0 : qty, cost / qty, cost, sellAmount / qty, sellAmount});
}

// No order lines are written here, so a test that reads sOrderDetail must add them with OrderLine.
void SalesOfMarch(TestBook& b) {
    Customer(b, QStringLiteral("C01"), QStringLiteral("东方商行"));
    Customer(b, QStringLiteral("C02"), QStringLiteral("西城百货"));
    Employee(b, QStringLiteral("E1"), QStringLiteral("张三"));
    Item(b, QStringLiteral("A"), QStringLiteral("台灯"), QStringLiteral("T1"));
    b.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName) values('W','总仓')"));
    Order(b, QStringLiteral("SO1"), QStringLiteral("C01"), QStringLiteral("2024年03月01日"), 500, 100, 10, true,
          QStringLiteral("订单"), false, false, QStringLiteral("E1"));
    // Paid equals total, yet Check stays 0 because the default is used.
    Order(b, QStringLiteral("SO2"), QStringLiteral("C02"), QStringLiteral("2024年03月05日"), 200, 200, 0);
    Order(b, QStringLiteral("SO3"), QStringLiteral("C02"), QStringLiteral("2024年03月06日"), 300, 0, 0, false);
    Order(b, QStringLiteral("SO4"), QStringLiteral("C02"), QStringLiteral("2024年04月02日"), 400, 0, 0);
    Movement(b, QStringLiteral("CK1"), QStringLiteral("出库"), 1, QStringLiteral("2024年03月02日"),
             QStringLiteral("SO1"), QStringLiteral("A"), 10, 30, 50);
    // Returned in April against the March order: it counts in March.
    Movement(b, QStringLiteral("RK1"), QStringLiteral("入库"), 4, QStringLiteral("2024年04月03日"),
             QStringLiteral("SO1"), QStringLiteral("A"), 2, 6, 10);
}

} // namespace qb
