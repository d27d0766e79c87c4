#pragma once
// The thirteen fixed purchase reports, built on a connection into a grid.
//
// Every builder selects purchase orders by their date (the order's date, also
// in the reports of receipts and returns), opens its statements before it
// touches the grid (a statement the book refuses throws DbError and leaves the
// grid as it was), starts from a clean grid, and puts its rows into the grid
// in one step with redrawing off, followed by its "小计" and "合计" rows,
// formats, alignment marks and widths. A report without rows shows its header
// and no total row.
#include <QString>

class Connection;
class FlexGrid;

struct PurchaseReportInput {
    QString dateFrom; // "yyyy年mm月dd日" as typed, or empty: no lower bound
    QString dateTo;   // likewise, no upper bound when empty
    int qtyDecimals = 0;
    int priceDecimals = 2;
};

// The order-date condition: " and <column> >='from'" followed by
// " and <column> <='to'", each present only when its date is given.
QString PurchaseDateFilter(const QString& column, const PurchaseReportInput& in);

// Builds the report of the key, compared without regard to case ("ppp1" to
// "ppp13"); false for any other key, the grid then untouched.
bool BuildPurchaseReport(Connection& conn, FlexGrid* grid, const QString& reportID, const PurchaseReportInput& in);

// From goods receipts (plus) and purchase returns (minus).
void BuildReceiptsBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);      // ppp5
void BuildReceiptDetailBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in); // ppp6
void BuildReceiptsByItem(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);          // ppp7
void BuildReceiptDetailByItem(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);     // ppp8
void BuildReceiptsByClerk(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);         // ppp9
void BuildReceiptDetailByClerk(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);    // ppp10
void BuildReceiptsByMonth(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);         // ppp13

// From purchase orders.
void BuildOrderList(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);             // ppp11
void BuildOrderDebtsBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);  // ppp12
void BuildOrdersBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);      // ppp1
void BuildOrderDetailBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in); // ppp2
void BuildOrdersByItem(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);          // ppp3
void BuildOrderDetailByItem(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in);     // ppp4
