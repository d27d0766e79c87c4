#pragma once
// The record work of sales orders, without a window: the save of an order
// with its lines, the stop and resume with their vouchers, the delete, the
// audit with its prepayment receipt and vouchers, the number proposal and the
// sales browse list's query. Each change runs in one transaction of its own
// (a savepoint inside a caller's) and throws DbError after rolling it back.
#include "common/loaded_rows.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Connection;

struct SalesOrderLine {
    int rowId = 0; // the grid row the line stands in
    QString itemId;
    QString unit;
    double qty = 0;
    double price = 0;
    double amount = 0;
};

struct SalesOrderDoc {
    QString orderNo;
    QString custId;
    QString orderDate;
    QString shipDate;
    QString shipTo;
    QString shipWayId;
    QString invoiceType;
    QString payType;
    QString saleRepId;
    QString note;
    QString contract; // the plain contract text; empty is stored as "."
    QString contractNo;
    double total = 0;
    double prepay = 0;
    QVector<SalesOrderLine> lines;
};

enum class SalesOrderSaveResult {
    Saved,
    UsedByCashSale, // "单号已经现款销售中使用!"
    UsedByOrder,    // "单号已经在订单中使用!"
    Audited,        // "订单已执行,不许修改"
    Stopped,        // "订单已中止执行,不许修改"
    NoLines,        // "无订货明细,请查证!"
    MissingMaster,  // a customer, item or employee not on file: MissingMasterRefusal's text
};

// Saves the order: a new one (isNew) is inserted only when no document uses
// its number; otherwise the stored order of that number is updated, unless it
// was audited or stopped meanwhile. Writes the header, the audit columns, the
// lines again (each with its grid row and, where the item's stock falls
// short, the quantity to reorder) and moves the counter of "ACSOrderNo". The
// order's total is the sum of the lines written (doc.total is not used), so
// lines summing to 0 are refused, and so is an order naming a card no longer
// on file (its refusal's text in *refusal).
SalesOrderSaveResult SaveSalesOrder(Connection& conn, const SalesOrderDoc& doc, bool isNew, QString* refusal = nullptr);

// The open value of an order: the sum over its lines of (Qty - QtyShiped) x
// Price, to four decimals.
double OrderOpenValue(Connection& conn, const QString& orderNo);

enum class SalesOrderStopResult {
    Moved,          // the stop flag changed and the open value moved
    NothingOpen,    // the stop flag changed; nothing was open to move
    Unchanged,      // not an audited order, or already stopped (resumed)
    VoucherRefused, // the voucher was refused; its message is shown, nothing changed
};

// Stops (stop true) or resumes the audited order: sets its stop flag, moves
// the customer's AccuSales and CurrentBal down or up by the open value and
// asks for the reversing (stop) or new (resume) voucher "1001" of that
// value, in one transaction. The voucher is dated by OrderActionVoucherDate;
// on an integrated book with the rule on, a refused voucher refuses the stop
// or resume. openValue receives the open value.
SalesOrderStopResult StopSalesOrder(Connection& conn, const QString& orderNo, bool stop, double* openValue = nullptr);

// Closes every order both fully paid and fully delivered that is not closed
// yet (the audit of a prepaid order and a collection settle orders). Those
// closed already are left as they are; the settled orders' own index finds
// the open ones without reading the others.
void CloseSettledOrders(Connection& conn);

// Deletes an order that is not audited with its lines, in one transaction.
// False when no such order is on file.
bool DeleteSalesOrder(Connection& conn, const QString& orderNo);

// The stored rows of an order that its window loads and saves back: the
// header's columns the save writes and the lines. The audited and stopped
// flags are left out: the save and the audit refuse those with their own
// messages.
QVector<RowsRead> SalesOrderRows(const QString& orderNo);

// What the audit posts: the stored order's header and its lines.
struct SalesOrderAuditDoc {
    QString orderNo;
    QString custId;
    QString orderDate;
    QString invoiceType;
    QString payType;
    double total = 0;
    double prepay = 0;
    QStringList itemIds;
    QVector<double> qtys;
    QVector<double> amounts;
};

// The three posting lists of the lines: codes, quantities and amounts, each
// entry followed by "|".
void OrderPostingLists(const SalesOrderAuditDoc& doc, QString* items, QString* qtys, QString* amounts);

enum class SalesOrderAuditResult {
    Audited,
    NoReceiptRule,
    AlreadyAudited, // "此单已审核!"
    Stopped,        // "此单已中止执行,不需审核!"
    VoucherRefused, // the voucher was refused; its message is shown, nothing changed
    Gone,           // no such order on file (deleted by another copy)
    Changed,        // the order differs from what the window loaded
    MissingMaster,  // its customer or an item not on file: MissingMasterRefusal's text
};

// Audits the stored order in one transaction, taking its total, prepayment,
// customer, dates, kinds and lines from the book, never from a window: marks
// it audited, adds it to the customer's totals, raises the reorder
// quantities its stock does not cover, books a prepayment as a confirmed
// receipt numbered by "ADReceiveNo" (its number in *collectId) and asks for
// the vouchers "1001" and, for the prepayment, "1002", dated by
// OrderActionVoucherDate. On an integrated book with a voucher's rule on, a
// refused voucher refuses the audit. An order missing, audited or stopped
// meanwhile is refused, and so is one whose rows differ from the stamp
// loaded (when given) of the window that asks, and one naming a customer or
// an item no longer on file (the refusal's text in *refusal). A stored amount
// beyond the book's range throws (RefuseAmountsOutOfRange).
SalesOrderAuditResult AuditSalesOrder(Connection& conn, const QString& orderNo, const LoadedRows* loaded = nullptr,
                                      QString* collectId = nullptr, QString* refusal = nullptr);

// The number an empty order number field proposes from "ACSOrderNo": the
// day's next number in date mode, else the prefix and the stored counter;
// empty without the rule.
QString ProposeOrderNumber(Connection& conn);

// The sales browse list: state 0 all, 1 stopped, 2 not fully shipped, 3 fully
// delivered, 4 cash sales; with allDates false the dates bound the list
// (either may be blank).
struct SalesListQuery {
    QString sql;
    QVariantList params;
};
SalesListQuery SalesListSql(int state, bool allDates, const QString& dateFrom, const QString& dateTo);
