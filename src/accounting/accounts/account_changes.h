#pragma once
// Adding, changing and deleting single accounts of the chart of the current
// period. Each change runs in one transaction and speaks to the user through
// the UI seam, so tests change the chart without the editor window.
#include "common/loaded_rows.h"

#include <QString>

class Connection;

// What the account editor shows of one account.
struct AccountEntry {
    QString accID;
    QString accName;
    QString accType;      // the class, taken from the parent
    QString superAcc;     // parent code; empty for a first-level account
    QString superAccName; // parent name as shown
    QString cmType;       // currency; empty for a new account
    bool lastLevel = true;
    bool debit = true;
    bool active = false;
    double openingAmount = 0; // MonthBeginBal as the opening amount box shows it
    double shownBalance = 0;  // the current balance as shown
};

// True when the code or any longer code beginning with it has a line in the
// vouchers of the current year (a range read of the AccID index).
bool SearchAccID(Connection& conn, const QString& strAccID);
// "此科目已经在业务中使用，不可以修改和删除！": the refusal of an account so used.
QString AccountUsedMessage();

// Stores a new account in period year/period: one row, last level with zero
// balances; its parent stops being last level in every period; the account
// and the codes under it take its active flag. A code already in the period
// is refused. False after a refusal or a failure, each with its message.
bool InsertAcc(Connection& conn, const AccountEntry& entry, short year, short period);
// The stored row of an account in the period that the editor loads and
// saves back (not its balances).
QVector<RowsRead> AccountRows(const QString& accID, short year, short period);
// Stores the name, side and the values read back of a stored account in the
// period, and its active flag on the codes under it. False after "保存失败!",
// or when the account differs from the editor's stamp (loaded, when given)
// with the refusal of changed or deleted rows.
bool UpdateAcc(Connection& conn, const AccountEntry& entry, short year, short period,
               const LoadedRows* loaded = nullptr);

// Deletes the account of the period after the refusals and the confirmation:
// not last level, a started book with a balance; before the start its
// amounts are taken out of every ancestor. After the confirmation, inside the
// delete's transaction, the stored rows are asked again: an account that
// vouchers use (AccountUsedMessage), that has sub-accounts, or that carries a
// balance in a started book is refused, and so is one already deleted. True
// when the row was deleted; false when refused, cancelled or failed (each
// with its message).
bool DeleteAcc(Connection& conn, const AccountEntry& entry, short year, short period);
