#pragma once
// The record work of the shipment (frmSExec): the delivery note number, the
// orders that may be shipped, the quantity check before a save, the save of
// a delivery note (its sOrderRun lines, the stock-out movement, both stock
// levels, the order's shipped quantities and amounts, the finished mark, the
// numbering counter and the voucher "1005" in one transaction) and the rows
// of the shipment browse list.
#include <QString>
#include <QVector>

class Connection;
class DocumentStock;

// One line of the order as the ship grid holds it.
struct ShipLine {
    int rowId = 0;      // sOrderDetail.RowID
    QString itemName;   // for the messages
    double ordered = 0; // Qty
    double toShip = 0;  // the quantity shipped now
    double shipped = 0; // QtyShiped so far
    QString itemId;
    double cost = 0;      // iItem.Cost when the order was loaded
    double price = 0;     // the order line's price
    double sumAmount = 0; // the line's shipped amount so far
    double amount = 0;    // the line's amount
};

struct Delivery {
    QString runId;     // the delivery note number
    QString orderText; // the order field's text (the movement's origin, the voucher's number)
    QString orderId;   // the order whose lines are shipped
    QString shipDate;
    QString warehouseId;
    QString shipWayId;
    QString clerkId;
    QString shipTo;
    QString custId;
    QString invoiceType;
    QVector<ShipLine> lines;
};

// One more than the largest numeric delivery note number; "1" for none.
QString ProposeDeliveryNumber(Connection& conn);

// Whether an order may be shipped: only sales orders ("订单") that are
// audited and not stopped; a finished one may be shown but not shipped.
enum class OrderShipping { Missing, Refused, Open, Finished };
OrderShipping OrderShippingState(Connection& conn, const QString& orderId);

// The check before a save: every line with a quantity to ship is held
// against the warehouse's stock (the lines of one item summed) and against
// what is still open on its order line. ok false with the message and the
// index of the line whose quantity the window empties (-1 for none).
struct ShipCheck {
    bool ok = true;
    QString message;
    int line = -1;
};
ShipCheck CheckShipQuantities(Connection& conn, const QString& warehouseId, const QVector<ShipLine>& lines,
                              int qtyDigits);
// The same over the stock rows a save has read already.
ShipCheck CheckShipQuantities(DocumentStock& stock, const QString& warehouseId, const QVector<ShipLine>& lines,
                              int qtyDigits);

struct DeliveryResult {
    bool saved = false;
    QString message;          // the refusal or failure (empty when saved)
    int line = -1;            // the line a quantity refusal names
    bool numberField = false; // the refusal concerns the note number
    // Refused over the order as the book holds it now (another copy shipped
    // from it since the window read it): the window shows it again.
    bool reread = false;
    QString runId;
    QString movementId;
    double salesAmount = 0;
};

// Saves the delivery note. Refused without the numbering rule, with a note
// number in use (an empty one takes the proposal), with an order that may
// not be shipped, or with quantities the check refuses; a movement number in
// use fails the save. Nothing is written unless everything is. The shipped
// amount added to the order (and the voucher's amount) is the sum of the
// amounts added to its lines.
DeliveryResult SaveDelivery(Connection& conn, Delivery delivery, const QString& userName);

// ---- The shipment browse list -------------------------------------------------

struct ShipmentListFilter {
    enum State { All, InProgress, Done, Stopped };
    State state = All;
    bool dateRange = false;
    QString dateFrom;
    QString dateTo;
};

struct ShipmentListOrder {
    QString orderId;
    QString orderDate;
    QString shippedDate;
    struct Line {
        QString runId;
        QString shipDate;
        QString itemName;
        QString model;
        QString qty;
    };
    QVector<Line> lines;
};

// The audited sales orders of the state with their delivery lines (in the
// date range), orders without such lines left out; one query.
QVector<ShipmentListOrder> ShipmentListRows(Connection& conn, const ShipmentListFilter& filter);
