#pragma once
// Writing and deleting a supplier: the data work of the supplier card,
// callable without the window.
#include "common/loaded_rows.h"

#include <QString>

class Connection;
struct DbError;

struct SupplierRecord {
    QString code; // trimmed once by the save; that text is looked up and written
    QString name;
    QString joinDate;
    QString contact, position, phone, fax, email, taxNo, bank, bankNo;
    QString province, city, postalCode, address;
    QString employeeId;
    bool active = true;
    QString note;
    QString cellPhone;
    double creditLimit = 0;
    double beginBal = 0;
    QString breakDate, breakReason;
    QString itemList;
};

enum class SupplierSaveResult { Saved, CodeExists };

// The stored row of a supplier that the card loads and saves back: the
// card's own columns, not the running payable and purchases.
QVector<RowsRead> SupplierRows(const QString& code);

// Writes the supplier in one transaction: a new one (isNew) whose code is on
// file is refused; a loaded one is updated. A new supplier's payable is its
// opening balance; an update before the book is started moves PayBal by the
// change of BeginBal, after the start it leaves both alone. Throws DbError.
SupplierSaveResult SaveSupplierRecord(Connection& conn, SupplierRecord& rec, bool isNew);

enum class SupplierDeleteResult { Deleted, HasBalance, AccountUsed, HasBusiness, DbFailed };

// Deletes the supplier and, in integrated mode, its own payable sub-account;
// refuses one with an opening balance, one whose account has voucher lines,
// and one with purchase orders, receipts, payments or returns.
SupplierDeleteResult DeleteSupplierRecord(Connection& conn, const QString& code, DbError* error = nullptr);

// Adds the column BankNo (text of 50) to a book whose pSuppliers lacks it.
void EnsureSupplierBankNo(Connection& conn);
