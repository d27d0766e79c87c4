#pragma once
// The record work of purchase orders: save, delete and audit of one order,
// the item's purchase price history, and the statements of the purchasing
// lists. A saved order moves no balance; only its audit raises the
// supplier's payable and records a prepayment.
#include "common/loaded_rows.h"

#include <QString>
#include <QVector>

class Connection;
struct PostingDocument;

struct PurchaseOrderLine {
    QString itemId;
    QString unit;
    QString taxRate; // the item's rate as the grid holds it
    double qty = 0;
    double price = 0;
    double taxMoney = 0;
    double amount = 0;
};

struct PurchaseOrderDoc {
    QString number;
    QString date;
    QString supplierId;
    QString receiveAddr;
    QString shipMethod;
    QString empId;
    QString payMethod;
    QString note;
    QString invType;
    QString taxCode;
    QString rdate;
    QString contract;
    QString checkManId;
    double total = 0;
    double prepay = 0;
    double taxRate = 0; // percent, as the rate label shows it
    bool finished = false;
    QVector<PurchaseOrderLine> lines; // the grid rows in order, empty ones included
};

// The stored rows of an order that its window loads and saves back or
// audits: the header's columns the save writes (not the audit flag, which
// the save and the audit refuse with their own messages) and the lines.
QVector<RowsRead> PurchaseOrderRows(const QString& number);

// Saves the order in one transaction and moves the "CBPorder" counter. A new
// order (loadedNumber empty) whose number exists is refused with
// "单号重复,请修正!"; a modification writes only the order it loaded, and
// only while that order is not audited ("订单已执行,不许修改!"). Lines are
// the rows with an item code and an amount above 0, numbered 1, 2, 3 …; a
// row whose code reads "合计：" ends them. The order's total is the sum of
// the lines written (doc.total is not used); none is "无采购明细,请输入数据!".
// Returns an empty text when saved, else the refusal, or
// "错误描述：…错误号码：…" after a failure (rolled back).
QString SavePurchaseOrder(Connection& conn, const PurchaseOrderDoc& doc, const QString& loadedNumber);

// Deletes an order that is not audited, header and lines in one transaction.
// Empty when deleted, else "订单已执行，不许删除！", "该单据不存在,不能删除!" or
// the failure text.
QString DeletePurchaseOrder(Connection& conn, const QString& number);

// The audit of the stored order: marks it audited by the approver, raises the
// supplier's payable by the total less the prepayment and his purchases by the
// total, records a prepayment as a payment settled against the order (its
// number by "CCPayNo") and makes the vouchers "2001" and, for a prepayment,
// "2002" (dated by OrderActionVoucherDate), all read from the book in one
// transaction. On an integrated book with a voucher's rule on, a refused
// voucher refuses the audit with the voucher's message. An order whose rows
// differ from the stamp loaded (when given) of the window that asks is
// refused ("数据已被其他用户修改，请重新打开后再修改！"). Empty when done, with
// the vouchers asked for in vouchers; else the refusal or failure text,
// nothing written.
QString AuditPurchaseOrder(Connection& conn, const QString& number, const QString& approverId,
                           QVector<PostingDocument>* vouchers, const LoadedRows* loaded = nullptr);

// The proposed number of a new order by "CBPorder"; empty without the rule.
// prefix receives the rule's prefix, counter its stored counter.
QString ProposePurchaseOrderNumber(Connection& conn, QString* counter = nullptr);

// The last ten purchase prices of an item, newest order date first:
// 供应商名称, 最低价格, 日期. One indexed query on the item's lines.
QString PriceHistorySql(const QString& itemId);

// The statements of the purchasing lists.
// content: 0 all, 1 audited, 2 not audited; dates empty for no bound.
QString PurchaseOrderListSql(int content, bool dateRange, const QString& from, const QString& to);
// content: 0 all audited, 1 not fully received, 2 fully received; the range
// bounds the audit date.
QString PastReceiptsSql(int content, bool dateRange, const QString& from, const QString& to);
QString PurchaseReturnListSql(bool dateRange, const QString& from, const QString& to);
// content: 0 all, 1 active, 2 with a payable balance.
QString SupplierListSql(int content);
