#pragma once
// The record work of goods receipts, purchase returns and supplier payments:
// each save checks its document, writes it in one transaction on the book and
// then hands it to the automatic posting. The windows fill the documents from
// their fields; tests call the saves directly.
#include <QString>
#include <QVector>

class Connection;

// What a save reports back: saved, or refused with a message and the name of
// the field that should take the focus (empty for none).
struct ReceivingOutcome {
    bool saved = false;
    QString message;
    QString focus;
    // Refused over the order as the book holds it now (another copy received
    // against it since the window read it): the window shows it again.
    bool reread = false;
    QString docNo; // the stock document (receipt, return) or payment number written
    double total = 0;
};

// ---- goods receipt -----------------------------------------------------------

struct ReceiptLine {
    int rowId = 0;         // pOrderDetail.RowID
    QString itemId;        // iItem.ItemID
    QString qtyText;       // the quantity received now, as typed
    double ordered = 0;    // pOrderDetail.MinNumber
    double received = 0;   // pOrderDetail.InQuantities before this receipt
    double unitPrice = 0;  // pOrderDetail.UnitPrice
    double lineAmount = 0; // pOrderDetail.SumTaxUnTax
    QString itemName;
};

struct ReceiptDoc {
    QString orderId;
    QString dateText;
    QString warehouseId;
    QString registerId; // the receiving clerk's EmpID, may be empty
    QString supplierId;
    QString invType;
    QString taxCode;
    int qtyDecimals = 2;
    int priceDecimals = 2;
    QVector<ReceiptLine> lines; // in RowID order
};

// Reads an order's lines (RowID order) as the receipt window shows them.
QVector<ReceiptLine> ReadReceiptLines(Connection& conn, const QString& orderId);

// Checks and saves a receipt with its voucher "2005", in one transaction.
ReceivingOutcome SaveGoodsReceipt(Connection& conn, const ReceiptDoc& doc);

// ---- purchase return -----------------------------------------------------------

struct PReturnLine {
    QString itemId;
    QString itemName;
    QString unit;
    double price = 0;
    QString orderedText;
    double qty = 0;
    double amount = 0;
};

struct PReturnDoc {
    QString returnNo;
    QString dateText;
    QString supplierText; // as shown in the supplier field
    QString supplierId;   // the confirmed supplier code
    QString approverName;
    QString approverId;
    QString returnType;
    QString orderNo;
    QString warehouseId;
    QString reason;
    QString allowNo;
    QString billType;
    QString invType;
    QString taxCode;
    int qtyDecimals = 2;
    int priceDecimals = 2;
    bool amountsValid = true;
    QVector<PReturnLine> lines;
};

// Checks and saves a return with its voucher "2003" (for the return kinds
// "退现金" and "冲减应付款"), in one transaction.
ReceivingOutcome SavePurchaseReturn(Connection& conn, const PReturnDoc& doc);
// The posting code of a return kind: "2003" for "退现金" and "冲减应付款",
// empty for a kind that is not posted.
QString PurchaseReturnPostingCode(const QString& returnType);

// ---- payment -------------------------------------------------------------------------

struct PaymentDoc {
    QString payNo;
    QString dateText;
    QString supplierId;
    QString payerName;
    QString payerId;
    QString payMethodName;
    QString payMethodId;
    QString invoiceNo;
    QString tableNo;
    QString orderNo;
    double amount = 0;
    bool openingBalance = false;
};

// Checks and saves a payment with its voucher "2002", in one transaction. A
// negative amount is refused like one above what is owed.
ReceivingOutcome SavePayment(Connection& conn, const PaymentDoc& doc);

// The stock document number of the book's rule "DAInOutNo" (DrawMovementNumber:
// the day's numbers used up throw the book's refusal); empty (and ruleFound
// false) without the rule.
QString NextStockDocNo(Connection& conn, bool* ruleFound);
