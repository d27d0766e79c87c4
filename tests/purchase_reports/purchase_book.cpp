/*
 * Writes the rows of a small purchase book straight into its tables, with the values bound in the
 * order of the columns. Receipts and returns share one helper that writes a header row and its
 * single detail row; the two public calls only choose the direction. Standard builds the whole
 * sample from these calls. Nothing here compares the rows with each other: an order's total and
 * the amounts of its lines are separate arguments, so the caller keeps them in agreement.
 */
#include "purchase_book.h"

#include "support/test_book.h"

namespace pb {

void Supplier(TestBook& b, const QString& id, const QString& name) {
    b.Exec(QStringLiteral("insert into pSuppliers(SupplierNo,SupplierName,Active) values(?,?,1)"), {id, name});
}

void Item(TestBook& b, const QString& id, const QString& name, const QString& model) {
    b.Exec(QStringLiteral("insert into iItem(ItemID,ItemName,Model,Unit,Active) values(?,?,?,'个',1)"),
           {id, name, model});
}

void Employee(TestBook& b, const QString& id, const QString& name) {
    b.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,CurrentState) values(?,?,'在职')"), {id, name});
}

void Order(TestBook& b, const QString& id, const QString& supplier, const QString& date, double total, double owed,
           bool audited, const QString& clerk) {
    // The clerk is bound fourth, ahead of the amounts, though it is the last parameter. The owed
    // amount goes into TotalPay as given; it is not worked out from the total.
    b.Exec(QStringLiteral("insert into pOrder(POrderID,SupplierID,\"Date\",EmpID,Total,TotalPay,CheckFlag) "
                          "values(?,?,?,?,?,?,?)"),
           {id, supplier, date, clerk, total, owed, audited ? 1 : 0});
}

void OrderLine(TestBook& b, const QString& order, int row, const QString& item, double qty, double amount) {
    // The unit price is derived: 10 for 600 stores 60. A quantity of zero stores a price of 0
    // instead of dividing by it.
    b.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax) "
                          "values(?,?,?,'个',?,?,?)"),
           {order, row, item, qty, qty != 0 ? amount / qty : 0.0, amount});
}

namespace {

// Quantity and amount are passed as positive numbers in both directions; a return differs by its
// type and by the column that takes the quantity. TH1, 1 of A for 100, stores 0 in ItemQuantities,
// 1 in CheckQuantities and 100 as the total of both rows.
void Movement(TestBook& b, const QString& id, bool in, const QString& order, const QString& date, const QString& item,
              double qty, double amount) {
    b.Exec(QStringLiteral("insert into iActivities(ActivityID,WareHouseID,\"Date\",ActivityType,TypeID,SourceID,"
                          "ISumMoney,Execute) values(?,'W',?,?,?,?,?,1)"),
           {id, date, in ? QStringLiteral("入库") : QStringLiteral("出库"), in ? 1 : 3, order, amount});
    b.Exec(QStringLiteral("insert into iActivitiesDetail(ActivityID,RowID,ItemID,ItemQuantities,CheckQuantities,"
                          "ItemPrice,ItemTotalMoney,ItemUnit) values(?,1,?,?,?,?,?,'个')"),
           {id, item, in ? qty : 0.0, in ? 0.0 : qty, qty != 0 ? amount / qty : 0.0, amount});
}

} // namespace

void Receipt(TestBook& b, const QString& id, const QString& order, const QString& date, const QString& item,
             double qty, double amount) {
    Movement(b, id, true, order, date, item, qty, amount);
}

void Return(TestBook& b, const QString& id, const QString& order, const QString& date, const QString& item,
            double qty, double amount) {
    Movement(b, id, false, order, date, item, qty, amount);
}

void ReturnBill(TestBook& b, const QString& id, const QString& order, double cost, const QString& type) {
    // The date is fixed, so the document falls in March 2024 whatever the date of its order.
    b.Exec(QStringLiteral("insert into pReturn(ReturnNO,POrderNO,ReturnDate,ReturnCost,ReturnType) "
                          "values(?,?,'2024年03月20日',?,?)"),
           {id, order, cost, type});
}

void Standard(TestBook& b) {
    Supplier(b, QStringLiteral("S01"), QStringLiteral("东方五金"));
    Supplier(b, QStringLiteral("S02"), QStringLiteral("西城商行"));
    Item(b, QStringLiteral("A"), QStringLiteral("台灯"), QStringLiteral("T1"));
    Item(b, QStringLiteral("B"), QStringLiteral("灯泡"), QStringLiteral("E27"));
    Employee(b, QStringLiteral("E1"), QStringLiteral("王一"));
    Order(b, QStringLiteral("PO1"), QStringLiteral("S01"), QStringLiteral("2024年03月01日"), 1000, 300);
    OrderLine(b, QStringLiteral("PO1"), 1, QStringLiteral("A"), 10, 600);
    // The same item again at 80 instead of 60, so a received amount matched by item alone could be
    // counted on both lines.
    OrderLine(b, QStringLiteral("PO1"), 2, QStringLiteral("A"), 5, 400);
    Receipt(b, QStringLiteral("RK1"), QStringLiteral("PO1"), QStringLiteral("2024年03月05日"), QStringLiteral("A"), 10,
            600);
    Return(b, QStringLiteral("TH1"), QStringLiteral("PO1"), QStringLiteral("2024年03月08日"), QStringLiteral("A"), 1,
           100);
    ReturnBill(b, QStringLiteral("PR1"), QStringLiteral("PO1"), 200, QStringLiteral("冲减应付款"));
    // A cash refund does not offset the debt: the paid part of PO1 stays 1000 - 300 - 200 = 500.
    ReturnBill(b, QStringLiteral("PR2"), QStringLiteral("PO1"), 50, QStringLiteral("退现金"));
    // Ordered in February but received in March, so a March range shows whether a report goes by
    // the order's date or the receipt's.
    Order(b, QStringLiteral("PO2"), QStringLiteral("S02"), QStringLiteral("2024年02月10日"), 300, 0);
    OrderLine(b, QStringLiteral("PO2"), 1, QStringLiteral("B"), 3, 300);
    Receipt(b, QStringLiteral("RK2"), QStringLiteral("PO2"), QStringLiteral("2024年03月05日"), QStringLiteral("B"), 3,
            300);
}

} // namespace pb
