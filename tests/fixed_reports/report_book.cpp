/*
 * Puts the rows of a small test book into the database through TestBook::Exec, with the values
 * bound by position. The functions check nothing and add no related rows, so the caller writes the
 * customer, item and warehouse that an order or movement names. Stock is separate as well, since a
 * movement writes nothing to iInv. SaleAndReturn chains the functions into one sale and its
 * return, which a caller can extend.
 */
#include "report_book.h"

#include "support/test_book.h"

namespace rb {

void Customer(TestBook& b, const QString& id, const QString& name) {
    b.Exec(QStringLiteral("insert into sCustomers(CustID,CustName) values(?,?)"), {id, name});
}

void Item(TestBook& b, const QString& id, const QString& name, const QString& model) {
    b.Exec(QStringLiteral("insert into iItem(ItemID,ItemName,Model,Unit,Active) values(?,?,?,'个',1)"),
           {id, name, model});
}

void Warehouse(TestBook& b, const QString& id, const QString& name) {
    b.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName) values(?,?)"), {id, name});
}

// Runed is fixed at 1, sumAmount and Finished at 0; a report that needs other values wants an
// update afterwards. The bound list follows the column order, where type comes before the amounts.
void Order(TestBook& b, const QString& id, const QString& cust, const QString& date, double total, double paid,
           double returned, bool closed, const QString& type) {
    b.Exec(QStringLiteral("insert into sOrder(SaleOrderID,CustID,OrderDate,OrderType,Runed,TotalAmount,SumPayment,"
                          "SumReturn,sumAmount,Finished,[Close]) values(?,?,?,?,1,?,?,?,0,0,?)"),
           {id, cust, date, type, total, paid, returned, closed ? 1 : 0});
}

void Movement(TestBook& b, const QString& id, const QString& type, int typeID, const QString& wh, const QString& date,
              const QString& source, const QString& item, double qty, double cost, double sellAmount) {
    b.Exec(QStringLiteral("insert into iActivities(ActivityID,WareHouseID,Date,ActivityType,TypeID,SourceID,Execute) "
                          "values(?,?,?,?,?,?,1)"),
           {id, wh, date, type, typeID, source});
    // Any type other than 入库 counts as an issue: its quantity goes to CheckQuantities and
    // ItemQuantities gets 0.
    const bool in = type == QStringLiteral("入库");
    // Prices are derived from the totals: 300 over 10 units gives ItemPrice 30. A quantity of 0
    // gives price 0 instead of a division by zero.
    b.Exec(QStringLiteral("insert into iActivitiesDetail(ActivityID,RowID,ItemID,ItemQuantities,CheckQuantities,"
                          "ItemPrice,ItemTotalMoney,SourcePrice,SourceAmount,ItemUnit) values(?,1,?,?,?,?,?,?,?,'个')"),
           {id, item, in ? qty : 0.0, in ? 0.0 : qty, qty != 0 ? cost / qty : 0.0, cost,
            qty != 0 ? sellAmount / qty : 0.0, sellAmount});
}

void Stock(TestBook& b, const QString& wh, const QString& item, double qty, double money) {
    b.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney) values(?,?,?,?)"),
           {wh, item, qty, money});
}

void SaleAndReturn(TestBook& b) {
    Customer(b, QStringLiteral("C01"), QStringLiteral("东方商行"));
    Item(b, QStringLiteral("A"), QStringLiteral("台灯"), QStringLiteral("T1"));
    Warehouse(b, QStringLiteral("W"), QStringLiteral("总仓"));
    Order(b, QStringLiteral("SO1"), QStringLiteral("C01"), QStringLiteral("2024年03月01日"), 500);
    Movement(b, QStringLiteral("CK1"), QStringLiteral("出库"), 1, QStringLiteral("W"), QStringLiteral("2024年03月05日"),
             QStringLiteral("SO1"), QStringLiteral("A"), 10, 300, 500);
    Movement(b, QStringLiteral("RK1"), QStringLiteral("入库"), 4, QStringLiteral("W"), QStringLiteral("2024年03月08日"),
             QStringLiteral("SO1"), QStringLiteral("A"), 3, 90, 150);
}

} // namespace rb
