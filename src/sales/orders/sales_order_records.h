#pragma once
// The record work of sales orders, without a window: the save of an order
// with its lines, the stop and resume, the delete, the audit with its
// prepayment receipt, the number proposal and the sales browse list's query.
// Each change runs in one transaction of its own (a savepoint inside a
// caller's) and throws DbError after rolling it back.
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

enum class SalesOrderSaveResult { Saved, UsedByCashSale, UsedByOrder };

// Saves the order: a new one (isNew) is inserted only when no document uses
// its number; otherwise the stored order of that number is updated. Writes
// the header, the audit columns, the lines again (each with its grid row and,
// where the item's stock falls short, the quantity to reorder) and moves the
// counter of "ACSOrderNo".
SalesOrderSaveResult SaveSalesOrder(Connection& conn, const SalesOrderDoc& doc, bool isNew);

// The open value of an order: the sum over its lines of (Qty - QtyShiped) x
// Price, to four decimals.
double OrderOpenValue(Connection& conn, const QString& orderNo);

// Stops (stop true) or resumes the order: sets its stop flag and moves the
// customer's AccuSales and CurrentBal down or up by the open value, in one
// transaction. Returns the open value (0: no balance moved).
double StopSalesOrder(Connection& conn, const QString& orderNo, const QString& custId, bool stop);

// Deletes an order that is not audited with its lines, in one transaction.
// False when no such order is on file.
bool DeleteSalesOrder(Connection& conn, const QString& orderNo);

// What the audit takes from the shown order.
struct SalesOrderAuditDoc {
    QString orderNo;
    QString custId;
    QString orderDate;
    QString invoiceType;
    QString payType;
    double total = 0;
    double prepay = 0;
    QStringList itemIds; // the lines down to the first empty item code
    QVector<double> qtys;
    QVector<double> amounts;
};

// The three posting lists of the lines: codes, quantities and amounts, each
// entry followed by "|".
void OrderPostingLists(const SalesOrderAuditDoc& doc, QString* items, QString* qtys, QString* amounts);

enum class SalesOrderAuditResult { Audited, NoReceiptRule };

// Audits the order in one transaction: marks it audited, adds it to the
// customer's totals, raises the reorder quantities its stock does not cover
// and books a prepayment as a confirmed receipt numbered by "ADReceiveNo"
// (its number in *collectId). The vouchers are the caller's, after it.
SalesOrderAuditResult AuditSalesOrder(Connection& conn, const SalesOrderAuditDoc& doc, QString* collectId = nullptr);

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
