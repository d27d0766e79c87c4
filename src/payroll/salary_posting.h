#pragma once
// The salary cost allocation: the set-up (hSalaryInterfix, one row per
// employee type naming the salary item charged, the expense account debited
// and the salary account credited), the month's allocation lines built from
// it, and the transfer voucher those lines make. Also the month's amounts by
// employee and item, read once for the salary list and the payment marks,
// and the payment marks themselves.
#include "common/loaded_rows.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Connection;

// ---- allocation set-up -----------------------------------------------------------

struct InterfixRow {
    int empTypeId = 0;
    QString empTypeName;
    QString itemId;
    QString itemName;
    QString inAccId; // expense account (debit)
    QString inAccName;
    QString outAccId; // salary account (credit)
    QString outAccName;
};

// One row per employee type of hEmployeeType, in the table's order, each
// filled from the first stored set-up row of its type (empty when none).
// stored answers whether hSalaryInterfix holds any row at all.
QVector<InterfixRow> InterfixLoad(Connection& conn, bool* stored = nullptr);
// The stored set-up as its window loads and saves it back.
QVector<RowsRead> InterfixRows();
// Replaces the whole set-up by the rows in one transaction. Texts are stored
// trimmed except the item code. Throws DbError after rolling back.
void InterfixSave(Connection& conn, const QVector<InterfixRow>& rows);
// Empties the set-up of every type in one transaction. Throws DbError.
void InterfixDelete(Connection& conn);

// ---- allocation lines ---------------------------------------------------------------

struct AllocationLine {
    InterfixRow setup;
    double amount = 0; // the month's sum, four-decimal fixed point
};

// One line per set-up row of a type (not 0) naming a salary item, with the
// month's sum of that item over the employees of the type. By type: ordered
// by type, then item code; byItem: ordered by item name, then type.
QVector<AllocationLine> AllocationLinesBuild(Connection& conn, int year, int month, bool byItem);

// ---- the transfer voucher -------------------------------------------------------------

// The transfer word of a voucher-word scheme: "记", "转" or "转账".
QString TransferVoucherWord(int scheme);

struct VoucherSlot {
    QString accId;
    double amount = 0;
};

// The debit and credit lists of the lines: amounts rounded to cents, merged
// per account in order of first appearance; zero amounts leave nothing.
void AllocationVoucherLists(const QVector<AllocationLine>& lines, QVector<VoucherSlot>& debits,
                            QVector<VoucherSlot>& credits);

struct AllocationVoucherOutcome {
    bool written = false;
    QString number;  // the voucher number when written
    QString message; // what to tell the user; empty: say nothing
};

// The refusal of an allocation voucher when another copy wrote one of the
// period unasked: "本期已生成工资费用分配凭证，凭证号为:" + its number
// (voucher: "word number").
QString AllocationExistsText(const QString& voucher);

// Writes the transfer voucher of the lines for the month in the current
// period, in one transaction with the number drawn inside it. askAgain is
// asked when the period already holds a salary allocation voucher; false
// stops without writing. beforeWrite runs once every test has passed,
// before the transaction (the please-wait box). Inside the transaction the
// period's allocation vouchers are read again: one that was not there when
// the question was (or was not) asked refuses with AllocationExistsText. A
// current period that is no longer the book's open one (closed by another
// copy of the program) writes nothing and says so. Database errors come
// back as the message.
AllocationVoucherOutcome AllocationVoucherSave(Connection& conn, const QVector<AllocationLine>& lines, int year,
                                               int month, const std::function<bool()>& askAgain,
                                               const std::function<void()>& beforeWrite = {});

// ---- a month's amounts and the payment marks -----------------------------------------

// The amounts of one salary month summed per employee and item name (both
// compared without regard to case), with the paid flag of each employee.
// Items are numbered once (ItemSlot), so a grid fills its cells by column
// number instead of looking each cell's item name up again.
class SalaryMonthAmounts {
public:
    static SalaryMonthAmounts Load(Connection& conn, int year, int month);
    bool IsEmpty() const { return rows_ == 0; }
    // The sum of the employee's rows of the item; found tells whether any
    // row exists.
    double Amount(const QString& empId, const QString& item, bool* found = nullptr) const;
    // The employee has rows in the month, and whether any/all of them are paid.
    bool HasRows(const QString& empId) const;
    bool AnyPaid(const QString& empId) const;
    bool AllPaid(const QString& empId) const;

    // The number of an item name among the month's items; -1 when no row of
    // the month names it.
    int ItemSlot(const QString& item) const;
    // One employee's sums by item slot, or nullptr when the employee has no
    // row: for filling a grid row without a lookup per cell.
    struct Employee {
        QVector<double> amounts; // by item slot; 0 where the employee has no row of the item
        QVector<bool> present;
        int rows = 0;
        int paid = 0;
        double Amount(int slot) const { return slot >= 0 && slot < amounts.size() ? amounts[slot] : 0.0; }
    };
    const Employee* Find(const QString& empId) const;
    static QString ItemKey(const QString& item) { return item.trimmed().toLower(); }

    // The employee's rows, his paid rows and his sums by item are the same
    // in both readings.
    static bool SameEmployee(const SalaryMonthAmounts& a, const SalaryMonthAmounts& b, const QString& empId);
    // More of the employee's rows are paid in now than in before.
    static bool PaidSince(const SalaryMonthAmounts& before, const SalaryMonthAmounts& now, const QString& empId);

private:
    QHash<QString, int> items_;     // folded item name -> slot
    QHash<QString, int> employees_; // folded employee code -> index in emps_
    QVector<Employee> emps_;
    int rows_ = 0;
};

// Sets Payed on every row of the month of each employee, one prepared
// UPDATE per employee in one transaction. Given what the payer was shown,
// the month is read again inside the transaction first: a shown employee
// with rows paid since refuses with "工资已经支付，不需保存!", one whose
// rows or amounts changed since with "数据已被其他用户修改，请重新打开后再
// 修改！"; nothing is marked then. Answers the refusal, empty when marked.
// Throws DbError after rolling back.
QString PaymentMarksSave(Connection& conn, int year, int month, const QStringList& empIds,
                         const SalaryMonthAmounts* shown = nullptr);
