#pragma once
// The record work of a cash sale: a sale ordered, shipped from one warehouse
// and paid at once. One save writes the sales order row of the kind
// "现款销售" (born audited, closed and finished), its lines, the customer's
// totals, the stock issue with its movement document, the receipt and the
// voucher "1004".
#include <QString>
#include <QVector>

class Connection;

// One grid row as the window holds it; rows without an item code are kept
// so that line numbers follow the grid rows.
struct CashSaleLine {
    QString itemId;
    QString itemName;
    QString unit;
    QString qtyText; // the quantity cell as typed (the stock check reads its leading number)
    double qty = 0;
    double price = 0;
    double amount = 0;
};

struct CashSaleDoc {
    QString number;
    QString custId;
    QString date; // "yyyy年mm月dd日"
    QString shipTo;
    QString shipWayId;
    QString payMethodId;
    QString saleRepId;
    QString invoiceType;
    QString warehouseId;
    QString warehouseName; // only for messages
    QString note;
    QString contractNo;
    QString contract;
    double total = 0; // the grid total as shown; the save stores the sum of the lines it writes
    QVector<CashSaleLine> lines;
};

// What the automatic voucher of a saved sale is asked with: the lines written,
// each list element followed by "|".
struct CashSaleVoucherLists {
    QString items;
    QString qtys;
    QString amounts;
};

struct CashSaleSaveResult {
    bool saved = false;
    QString message; // the refusal or failure shown to the user; empty when saved
    CashSaleVoucherLists lists;
};

// The stock check of the chosen warehouse, row by row in grid order: the
// warehouse name, "仓库中没有" and the item name when the warehouse holds no
// stock row of the item; the warehouse name, "仓库中没有足够", the item name
// and "存货" when the typed quantity exceeds its stock. Empty when every row
// can be issued.
QString CashSaleStockProblem(Connection& conn, const CashSaleDoc& doc);

// The whole save in one transaction, its voucher "1004" included. A number
// used by any sales order row (sales order or cash sale) is refused with
// "单号已经在订单中使用!"; the warehouse's stock is checked again inside the
// transaction (CashSaleStockProblem's message); lines summing to 0 are
// refused with "无订货明细,请查证!"; a missing numbering rule rolls back and
// names the rule; a database failure rolls back with "错误号: … 错误描述: …".
// Nothing is written unless saved. The order, its receipt and its voucher
// carry the sum of the lines written. pricePrecision rounds the items' new
// moving-average cost.
CashSaleSaveResult SaveCashSale(Connection& conn, const CashSaleDoc& doc, int pricePrecision);

// The proposed number of a new cash sale by the rule "ACSOrderNo" (shared with
// sales orders): empty when the book has no such rule.
QString ProposeCashSaleNumber(Connection& conn);

// The voucher lists of the rows a save writes as lines: every row with an item
// code and a quantity or an amount above 0, in grid order.
CashSaleVoucherLists CashSaleListsOf(const CashSaleDoc& doc);
