#pragma once
// Writing and deleting a customer with its addresses and contacts: the data
// work of the customer card, callable without the window.
#include "common/loaded_rows.h"
#include "masters/partner_accounts.h"

#include <QString>

class Connection;

// What the customer card holds when it is saved.
struct CustomerRecord {
    QString code; // trimmed once by the save; that text is looked up and written
    QString name;
    QString custType;
    bool active = true;
    QString taxNo, bank, bankNo, lawman;
    QString contact, position, phone1, cellphone, fax, email, web;
    QString accRevenue;
    QString salesRep; // employee code
    double creditBal = 0;
    double beginBal = 0;
    // The customer's own address (the row "发票地址").
    QString address, city, province, postalCode;
    // A further address, written when saveAddress and addressType is not blank.
    bool saveAddress = false;
    QString addressType, address2, city2, province2, postalCode2, viaStation, stopStation;
    // A further contact, written when saveContact and contactName is not blank.
    bool saveContact = false;
    QString contactName, contactAddress, contactPhone, homePhone, contactCell, birthDay, more;
};

enum class CustomerSaveResult { Saved, CodeExists, BookStarted };

// The stored rows of a customer that the card loads and saves back: the
// card's own columns and its own address, not the running balances.
QVector<RowsRead> CustomerRows(const QString& code);

// Writes the customer and, in integrated mode, its own receivable account
// with its opening (WritePartnerAccount) in one transaction. A new customer
// (isNew) whose code is on file already is refused (CodeExists) and nothing
// is written; a loaded customer is updated. The running balance is never
// taken from the card: a new customer starts with its opening balance; an
// update before the book is started moves CurrentBal by the change of
// BeginBal. Once the book is started (read inside the transaction) an
// opening other than the stored one (other than 0 for a new customer) is
// refused (BookStarted) and nothing is written. What the account's part did
// is left in *account, for the card to tell after the commit. Throws
// DbError; nothing is kept then.
CustomerSaveResult SaveCustomerRecord(Connection& conn, CustomerRecord& rec, bool isNew,
                                      PartnerAccountResult* account = nullptr);

enum class CustomerDeleteResult { Deleted, HasBalance, AccountUsed, HasBusiness, DbFailed };

// Deletes a customer, its contacts, its addresses and, in integrated mode,
// its own receivable sub-account, in one transaction; refuses a customer with
// an opening balance, one whose account has voucher lines, and one with sales
// documents, collections or returns. On DbFailed, *error holds the failure.
struct DbError;
CustomerDeleteResult DeleteCustomerRecord(Connection& conn, const QString& code, DbError* error = nullptr);
