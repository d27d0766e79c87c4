#pragma once
// The save of a sales return: checks the returned quantities against what was
// shipped on the order, writes the return, brings the goods back into stock
// at the items' average cost, sets the refund off against the receivable when
// asked, and makes the voucher "1003", all in one transaction.
#include <QString>
#include <QVector>

class Connection;

struct SReturnLine {
    QString itemId;
    QString itemName;
    QString unit;
    double shipped = 0;
    double price = 0;
    QString qtyText; // the return quantity as typed
    double amount = 0;
};

struct SReturnDoc {
    QString returnNo;
    QString dateText; // empty: today
    QString custId;
    QString orderId;
    QString approverName;
    QString approverTag;
    QString refundWay;
    QString warehouseText;
    QString warehouseId;
    QString reason;
    QString invoiceType;
    int qtyDecimals = 2;
    QVector<SReturnLine> lines;
};

struct SReturnOutcome {
    bool saved = false;
    bool overReturn = false; // refused: a cumulative return above the shipped quantity
    QString message;
    QString focus;
    QString dateUsed;
    QString stockDocNo;
    double total = 0;
};

SReturnOutcome SaveSalesReturn(Connection& conn, const SReturnDoc& doc);
// The posting code of a refund way: "1003" for "冲减应收款" and "退现金",
// empty for a way that is not posted.
QString SalesReturnPostingCode(const QString& refundWay);
