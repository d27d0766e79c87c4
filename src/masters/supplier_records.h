#pragma once
// Writing and deleting a supplier: the data work of the supplier card,
// callable without the window.
#include "common/loaded_rows.h"
#include "masters/partner_accounts.h"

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

enum class SupplierSaveResult { Saved, CodeExists, BookStarted };

// The stored row of a supplier that the card loads and saves back: the
// card's own columns, not the running payable and purchases.
QVector<RowsRead> SupplierRows(const QString& code);

// Writes the supplier and, in integrated mode, its own payable account with
// its opening (WritePartnerAccount) in one transaction: a new one (isNew)
// whose code is on file is refused; a loaded one is updated. A new
// supplier's payable is its opening balance; an update before the book is
// started moves PayBal by the change of BeginBal. Once the book is started
// (read inside the transaction) an opening other than the stored one (other
// than 0 for a new supplier) is refused (BookStarted) and nothing is
// written. What the account's part did is left in *account. Throws DbError.
SupplierSaveResult SaveSupplierRecord(Connection& conn, SupplierRecord& rec, bool isNew,
                                      PartnerAccountResult* account = nullptr);

enum class SupplierDeleteResult { Deleted, HasBalance, AccountUsed, HasBusiness, DbFailed };

// Deletes the supplier and, in integrated mode, its own payable sub-account;
// refuses one with an opening balance, one whose account has voucher lines,
// and one with purchase orders, receipts, payments or returns.
SupplierDeleteResult DeleteSupplierRecord(Connection& conn, const QString& code, DbError* error = nullptr);

// Adds the column BankNo (text of 50) to a book whose pSuppliers lacks it.
void EnsureSupplierBankNo(Connection& conn);
