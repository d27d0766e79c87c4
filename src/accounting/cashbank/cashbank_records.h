#pragma once
// The record work of the cash boxes and bank accounts, the settlement methods,
// the deposit and withdrawal slips with their audit, and the rows of the cash
// and bank journal. Free procedures on a connection, so that the windows and
// the tests share them. Saves and deletes run in one transaction each and
// answer with the message to show (empty when done); a database failure
// throws DbError after the rollback, and the caller says "保存失败！" or
// "删除失败！".
#include "common/loaded_rows.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Connection;

// ---- cash and bank accounts (aCashBank) ----------------------------------

struct CashBankEntry {
    QString name;         // CBName, stored trimmed
    bool isCash = true;   // 现金账户 / 银行账户
    QString accID;        // ledger account; stored empty outside integrated mode
    QString bankName;     // empty for a cash box
    QString bankAccounts; // empty for a cash box
    QString beginBal;     // the opening amount as typed or shown ("￥-1,234.50")
};

// In use: rows in more than one period, or named by a transfer line.
bool CashBankInUse(Connection& conn, const QString& name);
// The stored row of the current period that the card loads and saves back
// (not its running figures).
QVector<RowsRead> CashBankRows(const QString& name);
// New: inserts the row of the current period (a stored name is refused).
// Change: repeats the in-use test, then replaces the current period's row.
// Returns the refusal, with nothing written: also kMonthClosedText when the
// login state's period is no longer the book's open one (another copy of
// the program closed it). Empty when saved.
QString CashBankSave(Connection& conn, const CashBankEntry& entry, bool isNew);
QString CashBankDelete(Connection& conn, const QString& name);

// ---- settlement methods (aPayTerms) --------------------------------------

struct PayTermEntry {
    QString code;  // PayMentID
    QString name;  // PayMethod
    QString accID; // CashBank; blank stores no account
};

// In use when a payment, a collection, a sales order, a purchase order or a
// transfer line names the method.
bool PayTermInUse(Connection& conn, const QString& code);
QVector<RowsRead> PayTermRows(const QString& code);
QString PayTermSave(Connection& conn, const PayTermEntry& entry, bool isNew);
QString PayTermDelete(Connection& conn, const QString& code);

// ---- transfer slips (aBankAccess, aBankAccessDetail) ---------------------

// The next number of the day of dateText ("yyyymmdd" + serial); a blank text
// or one that is no date numbers by today.
QString GetNextBankOrderID(Connection& conn, const QString& dateText);
// The voucher window's default date (DefaultVoucherDate): the latest voucher
// date of the current period, else the period's first day.
QString BankAccessDefaultDate(Connection& conn);

struct BankAccessLine {
    QString cbName;    // column 0
    QString kind;      // 现金类 / 银行类 (shown only)
    QString accName;   // ledger account's name (shown only)
    QString payMentID; // column 3
    QString payMethod; // column 4 (shown only)
    QString billID;    // column 5
    double gotoIn = 0;
    double gotoOut = 0;
};

struct BankAccessDoc {
    QString orderID;
    QString date;
    QString regestMan;
    double totalIn = 0;
    double totalOut = 0;
    bool isCheck = false;
    int year = 0;
    int period = 0;
    QVector<BankAccessLine> lines; // up to the first line without an account
};

// Loads a stored slip (OrderType 1); false when there is none.
bool BankAccessRead(Connection& conn, const QString& orderID, BankAccessDoc& doc);
// Sums the lines into totalIn and totalOut, rounding after every addition.
void BankAccessTotals(BankAccessDoc& doc);

// Where the required data are missing.
enum class BankAccessGap { None, OrderID, Date, NoLines, EmptyLine };
// The first gap; for EmptyLine, line is the index of the line with no amount.
BankAccessGap BankAccessCheck(const BankAccessDoc& doc, int* line = nullptr);

// The stored slip that its window loads and saves back: the header (not its
// audit flag, which the save refuses with its own message) and the lines.
QVector<RowsRead> BankAccessRows(const QString& orderID);
// Saves the slip (post False) or saves and audits it (post True) in one
// transaction: header and lines replaced, and for the audit every line's
// amounts added to its account's row of the current period. Returns the
// refusal, with nothing written, empty when saved; both are refused
// (kMonthClosedText) when the login state's period is no longer the book's
// open one (another copy of the program closed it).
QString BankAccessSave(Connection& conn, BankAccessDoc& doc, bool isNew, bool post);
QString BankAccessDelete(Connection& conn, const QString& orderID);

extern const char* const kAuditedNoDelete;
extern const char* const kAuditedNoChange;
extern const char* const kAuditedNoAudit;

// ---- the cash and bank journal -------------------------------------------

struct JournalFilter {
    bool dateRange = true; // 时间范围; false: 全部时间
    QString dateFrom;
    QString dateTo;
    bool oneAccount = false; // 单一账户
    QString cbName;
};

struct JournalRow {
    enum Kind { Opening, Line, PeriodTotal, YearTotal };
    Kind kind = Line;
    QStringList cells; // 11 cells
    int level = 2;     // outline level
    bool bold = false;
};

// A row of the journal as it is built; its cells (11) hold only during the call.
struct JournalRowView {
    JournalRow::Kind kind;
    const QStringView* cells;
    int level;
    bool bold;
};

// Builds the journal and hands its rows in order to row(), after telling
// begin() how many there are (neither is called when no audited slip
// passes); returns that number. Throws DbError.
int JournalBuild(Connection& conn, const JournalFilter& filter, const std::function<void(int rows)>& begin,
                 const std::function<void(const JournalRowView& row)>& row);
// The journal's rows; empty when no audited slip passes. Throws DbError.
QVector<JournalRow> JournalRows(Connection& conn, const JournalFilter& filter);
