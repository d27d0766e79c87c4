#pragma once
// A step of the mixed trade as data: the document the driver handed to its
// record procedure (with what it did right after, such as the audit of an
// order), or a step of the month's end. Whoever listens to the driver
// (TradeOptions::onSaved) gets each step once it is in the book, and can do
// the same again elsewhere: the window-driven trade enters every one through
// its window on a twin book, as a user would.
#include "accounting/cashbank/cashbank_records.h"
#include "accounting/expenses/expense_records.h"
#include "accounting/vouchers/voucher_records.h"
#include "inventory/counts/stock_count_records.h"
#include "inventory/slips/stock_slip_records.h"
#include "purchase/orders/purchase_order_records.h"
#include "purchase/receiving/receiving_records.h"
#include "sales/cashsale/cash_sale_records.h"
#include "sales/collections/collection_records.h"
#include "sales/orders/sales_order_records.h"
#include "sales/returns/sales_return_records.h"
#include "sales/shipments/shipment_records.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <variant>

// A sales order stopped (stop) or resumed.
struct TradeStop {
    QString orderId;
    bool stop = true;
};

// A count sheet saved and its surplus and shortage posted at once.
struct TradeCount {
    CountSheet sheet;
    PostInput post;
};

// The bookkeeper's steps at a month's end, in the order they come: an
// incomplete voucher audited on its own, the period's vouchers audited and
// posted in a batch (the choices as the batch windows list them), and the
// month closed once profit and loss is carried over (a TradeVoucher).
struct TradeMonthEnd {
    enum Step { AuditOne, AuditAll, PostAll, Close };
    Step step = AuditAll;
    short year = 0;
    short period = 0;
    QString word, number;           // AuditOne
    QVector<VoucherChoice> choices; // AuditAll, PostAll
    QString backupPath;             // Close at the year's end: where the backup went
};

// A voucher entered by hand (the carry-over of profit and loss among them).
struct TradeVoucher {
    VoucherDraft draft;
};

struct TradeDocument {
    QString kind; // the report's word: "采购订单", "收货", ..., "结转损益", "结账"
    QDate day;
    std::variant<PurchaseOrderDoc, ReceiptDoc, PReturnDoc, PaymentDoc, SalesOrderDoc, Delivery, TradeStop, CashSaleDoc,
                 SReturnDoc, CollectionEntry, StockSlip, TradeCount, BankAccessDoc, LoanEntry, ExpenseClaim,
                 TradeVoucher, TradeMonthEnd>
        doc;
    bool audited = false; // a purchase or sales order audited right after its save
};
