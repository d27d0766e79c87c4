#pragma once
// The record work of collections from customers: the proposed receipt
// number, the customer's figures, the open orders a payment may settle, the
// save of one receipt (with the settling of its order or of the customer's
// opening balance) and the rows of the collection list. Free functions on a
// book connection, so the windows and the tests share them.
#include <QHash>
#include <QString>
#include <QVector>

class Connection;

// The amount of a receipt: what was typed, in one of the forms the window
// shows ("1,234.50", "￥1,234.50"), read as a number; a text that is no
// number counts as 0.
double CollectionAmount(const QString& text);

// The number proposed for a new receipt by the rule "ADReceiveNo": in date
// mode the prefix, today's date and the day's next serial; in counter mode
// the prefix and the stored counter (counterNo then receives the same text).
// Empty when the book has no such rule.
QString ProposeCollectionNo(Connection& conn, QString* counterNo = nullptr);

// True when a receipt of this number is stored.
bool CollectionNoUsed(Connection& conn, const QString& collectID);

struct CustomerFigures {
    bool found = false;
    QString custID;
    QString name;
    double currentBal = 0;
};
CustomerFigures ReadCustomerFigures(Connection& conn, const QString& custID);

// The customer's opening balance not yet settled (BeginBal - VerifyBeginBal);
// found false when the customer is not in the book.
double OpeningBalanceLeft(Connection& conn, const QString& custID, bool* found = nullptr);
// Every customer's opening balance left, in one read, by NoCaseKey of its
// code: what OpeningBalanceLeft gives for a code (trimmed) of that key.
QHash<QString, double> OpeningBalancesLeft(Connection& conn);

// The SELECT texts of the window's lists.
QString CustomerPickSql();
// Every audited order of the customer, settled or not, with its total
// (goods and freight) and what is still owed on it.
QString CustomerOrdersSql();
// The customer's audited sales orders not yet fully paid.
QString OpenOrdersPickSql(const QString& custID);
QString OrderLinesSql();

// An open order of the customer: audited, a sales order ("订单"), not fully
// paid. outstanding is what is still owed on it: goods and freight less what
// was set off by returns and what was collected.
bool ReadOpenOrder(Connection& conn, const QString& custID, const QString& orderID, QString* storedID,
                   double* outstanding);

// One receipt as the window hands it to the save.
struct CollectionEntry {
    QString collectID;
    QString date; // "yyyy年mm月dd日"
    QString custID;
    QString payMethodID;
    double amount = 0;
    QString man; // collector's EmpID
    QString tableNo;
    QString orderID; // empty in opening-balance mode
    QString receiveType;
    bool openingBalance = false;
};

// Which field a refusal points at.
enum class CollectionField { None, RevNo, CustID, Payment, OrderID };
struct CollectionRefusal {
    QString message; // empty: saved
    CollectionField focus = CollectionField::None;
    bool Saved() const { return message.isEmpty(); }
};

// Writes the receipt in one transaction: the number is checked again ("单号重
// 复,请修正!"), the customer, the order or the opening balance are read again
// and the amount checked against them ("请确认金额是否正确!"); then the receipt
// row with its stamp, the numbering counter, the customer's balance (lowered
// by the amount), and the order (SumPayment, LastReceive, Check when settled,
// then every fully paid and fully delivered order closed) or the opening
// balance settled, and its voucher (posting code "1002"; one that cannot be
// made leaves the receipt saved without it). A refusal writes nothing.
// Database errors are raised (DbError) after the rollback.
CollectionRefusal SaveCollection(Connection& conn, const CollectionEntry& entry);

// ---- the collection list ------------------------------------------------

// The where-clause of a date choice: all dates, or a range whose limits may
// each be empty (apostrophes doubled, texts otherwise as given).
QString CollectionListFilter(bool allDates, const QString& dateFrom, const QString& dateTo);
// The list query with the clause, newest first.
QString CollectionListSql(const QString& filter);
