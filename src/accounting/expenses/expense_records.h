#pragma once
// The record work of expenses: expense categories, employee advances with
// their ceiling, expense claims with their offsets against advances and their
// vouchers, and the rows of the expense query. Free procedures on a
// connection, shared by the windows and the tests. Money limits are compared
// in whole cents, and repaid totals are stored rounded to the cent, so that
// amounts summed in doubles still settle exactly.
#include "common/loaded_rows.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

class Connection;
class Recordset;

// ---- money in cents ------------------------------------------------------

// The amount as whole cents (half away from zero).
qint64 Cents(double amount);
// "12.30" and the like: empty, blank or no number reads 0.
double MoneyValue(const QString& text);

// ---- the one writer of expense vouchers ----------------------------------

struct ExpVoucherHead {
    QString word;
    QString number;
    QString date;      // StampDate
    QString source;    // DataSource: "内部借支" or "费用报销"
    QString sourceID;  // DataSourceID; written only when not empty
    QString glAdd;     // GlAdd as typed
    bool writeIsFalse; // the automatic vouchers write IsFalse, the entered one not
    bool isFalse;
};

struct ExpVoucherLine {
    QString summary;
    QString accID;
    double debit = 0;
    double credit = 0;
};

// Inserts the lines numbered from 1 in the current year and period, Keeper
// the logged-in user.
void WriteExpenseVoucher(Connection& conn, const ExpVoucherHead& head, const QVector<ExpVoucherLine>& lines);

// ---- expense categories (aExpenseCat) ------------------------------------

struct CategoryEntry {
    QString code; // the full code: parent digits followed by its own two
    QString name;
    QString parent; // catin; empty for a first-level category
    QString account;
    QString monthBudget; // as shown ("￥1,234.50"); blank or no number stores 0
    QString yearBudget;
    QString startBalance;
};

bool CategoryHasChildren(Connection& conn, const QString& code);
// Used by a claim, or (a two-digit code) parent of sub-categories.
bool CategoryInUse(Connection& conn, const QString& code);
// The SELECT of the categories that may become a parent: first-level codes no
// claim uses ("类别代码", "类别名称").
QString CategoryParentCandidatesSql();
// The stored row of a category that its window loads and saves back.
QVector<RowsRead> CategoryRows(const QString& code);
// Saves in one transaction: a new entry is refused when its code is stored
// ("费用代码已经存在！"), a change when the category is now in use; a parent
// is looked up again and must still be a first-level category no claim uses
// ("费用类别“…”不存在,不能保存!", "当前的费用类别正被使用，不能编辑。") with
// the account given (msg::ChangedByOther); the parent then stops being a
// base category. Returns the refusal, empty when saved;
// a database failure throws DbError after the rollback.
QString CategorySave(Connection& conn, const CategoryEntry& entry, bool isNew);
// Deletes in one transaction; the stored parent becomes a base category
// again when it has no sub-category left. Returns the refusal ("当前的费用类别正被使用，
// 不能删除。"), empty when deleted; throws DbError after the rollback.
QString CategoryDelete(Connection& conn, const QString& code);

struct CategoryDetail {
    bool found = false;
    QString code, name, parent, parentName, account, accountName;
    double monthBudget = 0, yearBudget = 0, startBalance = 0;
    double totalPeriod = 0; // ExpFact of the current year and period
    double totalYear = 0;   // ExpFact of the current year
};
// The stored category, found only while its account has a row in the chart
// of the current year and period.
CategoryDetail CategoryRead(Connection& conn, const QString& code);
// The parent's account and its name in the current period; false when none.
bool CategoryParentAccount(Connection& conn, const QString& parent, QString* accID, QString* accName);
// The list: CatID, Category, catBase, the account's name, ordered by CatID.
Recordset CategoryListRows(Connection& conn);

// ---- employee advances (aEmpExpense, aEmpMoney) ---------------------------

struct LoanEntry {
    QString empID;
    QString deptID;
    QString date;
    QString note;
    double amount = 0;
    double ceiling = 0;
    bool voucherTicked = true; // gl
};

// The outstanding total plus the amount stays within the ceiling (cents).
bool LoanWithinCeiling(double outstanding, double amount, double ceiling);
// "借款金额不可以超出借款金额的上限"
QString LoanCeilingRefusal();
// What the employee still owes on all advances, each to the cent.
double LoanOutstanding(Connection& conn, const QString& empID);
// The employee's stored advances and ceiling, which the advance window shows,
// checks a new advance against and saves the ceiling of.
QVector<RowsRead> EmpAdvanceRows(const QString& empID);
// Inserts the advance, replaces the employee's ceiling and makes the voucher
// of rule "4004" (for the amount rounded to the cent, dated as the advance)
// in one transaction: the advance and its voucher are one unit. Inside that
// transaction the employee and the department are looked up again
// ("员工“…”不存在,不能保存!") and what the employee owes now, plus the
// amount, is held against the ceiling given (LoanCeilingRefusal), whatever
// total the caller saw. Returns the refusal, with nothing written, for those
// and when the voucher cannot be made: a rule
// without a voucher word ("自动转账凭证类型没有指定,系统无法生成有效的凭证。"),
// a current period closed since the login by another copy of the program
// (kPeriodClosedText) or a voucher that fails ("错误号: … 错误描述: …");
// empty when saved.
// Throws DbError after the rollback when the advance itself fails.
QString LoanSave(Connection& conn, const LoanEntry& entry);
// The employee's advances: date1, money, moneyPay, owed, empEid.
Recordset LoanRows(Connection& conn, const QString& empID);

// ---- expense claims (aExpense, aExpenseDetail) ----------------------------

// The next claim number of the current period (year, two-digit period,
// three-digit serial); empty past 999.
QString ExpenseIDNew(Connection& conn);

struct ExpenseRule {
    bool on = false;
    QString word, number, accID, accName;
};
// Rule "4003" when it is switched on, with the next number of its word.
ExpenseRule PostRuleHeaderLoad(Connection& conn);

// One line of the offsets grid.
struct OffsetLine {
    QString date;
    double money = 0;
    double moneyPay = 0; // before this claim
    double wash = 0;     // offset by this claim
    double fact = 0;     // cash repaid with this claim
    qint64 expID = 0;    // the advance
    int row = 0;         // grid row from 1
    double before() const;
};
// The employee's open advances.
QVector<OffsetLine> AdvancesLoad(Connection& conn, const QString& empID);
// The base category's account and name in the current period; false when none.
bool CategoryAccountLoad(Connection& conn, const QString& category, QString* accID, QString* accName);

// One line of the voucher grid as the user sees it.
struct VoucherGridRow {
    QString summary, accID, shown, debit, credit;
};
// 1 receipt, 2 payment, 3 transfer, 4 any other word.
short VoucherWordKind(const QString& word);
// The first failing check's message, empty when the voucher may be saved.
QString VoucherCheck(const QVector<VoucherGridRow>& rows, const QString& word, const QString& cashAccID,
                     const QString& bankAccID);
// Whether the code is a cash or a bank account by its prefix.
bool IsCashOrBankCode(const QString& accID, const QString& cashAccID, const QString& bankAccID);

struct ExpenseClaim {
    QString id, date, empID, category, amtInvoice;
    double amount = 0; // ExpAmount
    double net = 0;    // ExpFact
    QString catAccID;  // the category's account, debited by "4002"
    QVector<OffsetLine> offsets;
    bool ruleOn = false;
    bool voucherActive = false;
    QString voucherWord;
    QVector<VoucherGridRow> voucher;
    QString cashAccID, bankAccID;
};

struct ExpenseSaveResult {
    enum Kind { Saved, Refused, CheckFailed } kind = Saved;
    QString text;          // the refusal or the check's message
    QString voucherNumber; // the expense voucher's number, empty when none
};
// Saves the claim in one transaction: the header, the offset lines with the
// advances' repaid totals and settled flags, the "4001" and "4002" vouchers
// and the entered expense voucher, numbered after them. A stored number is
// refused ("单号重复,请修正!"), and so is a claim whose voucher has no word
// (the voucher maker's message): the claim and its vouchers are one unit. A
// current period closed since the login by another copy of the program
// refuses the claim (kPeriodClosedText). The employee and the category are
// looked up again: a category gone ("费用类别“…”不存在,不能保存!"), become a
// parent or with another account than catAccID refuses (msg::ChangedByOther).
// Each advance offset is read inside the transaction: one gone refuses
// (msg::DeletedByOther), one of another employee refuses, and an offset and
// repayment beyond what is still open on it refuses, with msg::ChangedByOther
// when the advance is no longer as the line read it (money, moneyPay), else
// with its own text. The line stores the advance as it stood before the
// claim. A failed voucher check rolls everything back.
// A database failure throws DbError after the rollback.
ExpenseSaveResult ExpenseSave(Connection& conn, ExpenseClaim& claim);

struct ExpenseHeader {
    bool found = false;
    QString id, date, empID, empName, amtInvoice, category, categoryName, voucherWord, voucherNo;
    double amount = 0, net = 0;
    int year = 0, period = 0;
};
ExpenseHeader ExpenseRead(Connection& conn, const QString& id);
QVector<OffsetLine> OffsetLinesLoad(Connection& conn, const QString& id);
QVector<VoucherGridRow> VoucherLinesLoad(Connection& conn, const QString& word, const QString& number, int year,
                                         int period);

// ---- the expense query ----------------------------------------------------

struct ExpenseQueryFilter {
    bool dateRange = true;
    QString dateFrom, dateTo; // a blank bound leaves that side open
    bool byCategory = false;
    QString categoryCode;
    enum Order { ByDate, ByDept, ByEmp } order = ByEmp;
};

// CatID, Category, YearBudget and two empty columns, by CatID.
Recordset ExpenseQueryCategoryRows(Connection& conn);
// Sum(ExpAmount), Sum(ExpFact) per category under the date condition.
QHash<QString, QPair<double, double>> ExpenseQueryCategorySums(Connection& conn, const ExpenseQueryFilter& filter);
Recordset ExpenseQueryClaimRows(Connection& conn, const ExpenseQueryFilter& filter);
Recordset ExpenseQueryAdvanceRows(Connection& conn, const ExpenseQueryFilter& filter);
