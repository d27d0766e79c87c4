#pragma once
// The record work of the system settings: users with their rights rows, the
// work log's query and delete, the numbering rules, the company row and the
// tax items with their usage test. Free functions on a book connection, so
// the windows and the tests share them.
#include "common/loaded_rows.h"
#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
class Recordset;

// ---- Users and rights -------------------------------------------------------

// One rights row of guserform as the rights grid shows it.
struct RightsRow {
    QString menuName;
    bool readable = false;
    bool editable = false;
    bool addNew = false;
    bool deletable = false;
    QString menuId;
    QString menuKey;
    QString menuIco;
};

// The rights rows of a user (name compared without regard to case) in MenuID
// order; the master list is the rows of "system" with a MenuID.
QVector<RightsRow> ReadRightsRows(Connection& conn, const QString& userName);
QVector<RightsRow> ReadMasterRights(Connection& conn);
// Inserts one guserform row per rights row, inside the caller's transaction.
void WriteRightsRows(Connection& conn, const QString& userName, const QVector<RightsRow>& rows);

struct UserEntry {
    QString userName; // trimmed by the caller
    QString empName;
    QString group;
    QString password; // exactly as typed
};

enum class UserSaveResult {
    Saved,
    Duplicate,   // the name is taken (without regard to case)
    NotFound,    // modifying a user that is not stored
    NoAdminLeft, // the book would be left without a member of "管理员组"
    SystemUser,  // the master list's user is never rewritten
    Failed       // a database error; the work was rolled back
};

// The name is the user of the master rights list ("system" in any case).
bool IsSystemUser(const QString& userName);

// Adds the user and, outside "管理员组", his rights rows, in one transaction;
// the duplicate test runs inside it. error receives the database's failure.
UserSaveResult AddUserRecord(Connection& conn, const UserEntry& user, const QVector<RightsRow>& rights,
                             DbError* error = nullptr);
// The stored rows of a user that the user window loads and saves back: his
// row and his rights rows.
QVector<RowsRead> UserRows(const QString& userName);
// Rewrites a stored user's group, employee, password and rights rows in one
// transaction; never the user "system".
UserSaveResult ModifyUserRecord(Connection& conn, const UserEntry& user, const QVector<RightsRow>& rights,
                                DbError* error = nullptr);
// Deletes the user and his rights rows in one transaction.
UserSaveResult DeleteUserRecord(Connection& conn, const QString& userName, DbError* error = nullptr);

// ---- User list ----------------------------------------------------------------

// The query of the user list: group "" all users by name, else one group.
QString UserListSql(const QString& group);

// ---- Work log -----------------------------------------------------------------

// The work log filter: everything, or the days from..to (texts
// "yyyy年mm月dd日", both included) and, when not blank, one user.
struct WorkLogFilter {
    bool all = true;
    QString dateFrom;
    QString dateTo;
    QString user;
};
// The list, newest first: workdate, worktime, username, worksort, workstate, workerr.
Recordset WorkLogQuery(Connection& conn, const WorkLogFilter& filter);
// Deletes exactly the rows the filter lists; returns the rows deleted.
int WorkLogDeleteRows(Connection& conn, const WorkLogFilter& filter);

// ---- Numbering rules ------------------------------------------------------------

struct NumberingRule {
    QString sysId;
    QString sysName;
    QString prefix;
    bool byDate = false;
    QString timeRule;
    QString value;
    QString increment; // as typed; empty counts 0
    int level = 2;
};
QVector<NumberingRule> ReadNumberingRules(Connection& conn);
// The stored rules as their window loads and saves them back (the counters
// included: a save would put a counter moved since back).
QVector<RowsRead> NumberingRuleRows();
// The first counter-mode rule row whose step is 0 or empty, or -1.
int FirstRuleWithoutStep(const QVector<NumberingRule>& rules);
// Writes every row in one transaction, prefixes in upper case; throws
// DbError after rolling back.
void SaveNumberingRules(Connection& conn, const QVector<NumberingRule>& rules);

// ---- Company information -----------------------------------------------------------

struct CompanyInfo {
    QString company, province, city, address, postalCode, lawman, phone, taxNo, bankName, bankNo;
    QString crpIncomTax, valueAddedTax, salesTax, salesAppendTax; // tax codes
};
// The row, when the table has one.
bool ReadCompanyInfo(Connection& conn, CompanyInfo* info);
// The stored row as its window loads and saves it back.
QVector<RowsRead> CompanyInfoRows();
// Inserts the row with the company name while the table is empty, else sets
// the 13 other columns of every row; one transaction; throws DbError.
void SaveCompanyInfo(Connection& conn, const CompanyInfo& info);
// A tax item found by its code or its name (lowest code first).
struct TaxPick {
    QString code, name, ratePercent; // ratePercent rounded to 2 decimals, as text
};
bool ResolveTaxItem(Connection& conn, const QString& typed, TaxPick* pick);

// ---- Tax items ---------------------------------------------------------------------

struct TaxItem {
    QString code, name;
    QString type = QStringLiteral("2"); // "1" value-added tax, "2" proportional
    double rate = 0;                    // a fraction (0.17)
    QString bureau, accId, note;
};
// The rate typed in percent as the stored fraction: rounded to 4 decimals.
double TaxRateFromPercent(const QString& percentText);
// True when no company row, item or purchase order holds the code.
bool TaxItemNotUsed(Connection& conn, const QString& code);

// The stored row of a tax item that its window loads and saves back.
QVector<RowsRead> TaxItemRows(const QString& code);
enum class TaxSaveResult { Saved, Duplicate, InUse, Failed };
// Saves a new item (originalCode empty) or rewrites the item loaded under
// originalCode; a code held by another stored item is refused, and so is a
// rewrite of an item the book uses (TaxItemNotUsed, read inside the save:
// another copy may have used it since 修改 was allowed). One transaction;
// error receives the database's failure.
TaxSaveResult SaveTaxItem(Connection& conn, const TaxItem& item, const QString& originalCode, DbError* error = nullptr);
// Deletes the item in one transaction, unless the book uses it (read inside
// that transaction); error receives the database's failure.
enum class TaxDeleteResult { Deleted, InUse, Failed };
TaxDeleteResult DeleteTaxItem(Connection& conn, const QString& code, DbError* error = nullptr);
