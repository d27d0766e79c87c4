#pragma once
// Partner sub-accounts: in integrated mode every customer and supplier has a
// second-level account of its own under the receivables or payables control
// account, named after the partner and carrying its opening balance. The code
// is kept on the partner (sCustomers.AccReceivable, pSuppliers.GLAccNo).
//
// The procedures read the login state for the current year and period
// (gCurYear, gCurPeriod), the code structure (gAccStruct) and the integrated
// mode (gIsCombine). The customer flag is true for a customer (receivables),
// false for a supplier (payables).
#include <QString>

class Connection;

// The control account: the first-level code of the first account named
// "应收账款"/"应收款" ("应付账款"/"应付款"), else "1131"/"2121" ("122"/"204"
// when first-level codes have three characters).
QString GetArApAccID(Connection& conn, bool customer);
QString GetArApAccID(bool customer);

// True when the control account has more accounts in the current period than
// its second level can number (9, 99, 999 ... by the second digit of the code
// structure).
bool SubLevelFull(Connection& conn, bool customer);

// The code for the partner's new sub-account: the first free number under the
// control account, written with the second level's width; empty when none is
// left or the code structure has no second level.
QString NextSubAccID(Connection& conn, bool customer);

// The partner's existing sub-account, found by the partner's code, when it
// lies under the control account in the current period; else empty.
QString GetPartnerAccID(Connection& conn, const QString& controlAcc, const QString& partnerCode, bool customer);

// What WritePartnerAccount did. The refusals write nothing.
enum class PartnerAccountResult {
    Written,          // made, or renamed (and its opening carried while the book is not started)
    Skipped,          // outside integrated mode, or a blank name
    NoControlAccount, // the control account is not in the current period
    LevelFull,        // no free number left under the control account
    OneLevelChart,    // the code structure has no second level
};

// Creates or renames the partner's sub-account inside the caller's
// transaction (the partner's own save joins it here, so the card, its account
// and its opening are kept or lost together). While the book is not started
// the opening balance is carried into the account and the control account
// moves by the change; once it is started an existing account is only
// renamed and a new one opens at 0, since the start has fixed the opening
// figures. Whether the book is started is read inside the transaction.
// Shows nothing; throws DbError. openingBal is left rounded to two decimals.
PartnerAccountResult WritePartnerAccount(Connection& conn, const QString& partnerCode, const QString& partnerName,
                                         bool customer, double& openingBal);
// The message of a refusal, empty for Written and Skipped.
QString PartnerAccountRefusal(PartnerAccountResult result, bool customer);
// Closes the please-wait window and shows the refusal, if any. Called once
// the transaction is over.
void TellPartnerAccountResult(PartnerAccountResult result, bool customer);

// Whether the opening a card saves differs from the partner's stored one (a
// new partner's from 0). Read inside the save's transaction.
bool PartnerOpeningChanged(Connection& conn, bool customer, const QString& partnerCode, double openingBal, bool isNew);

// WritePartnerAccount in a transaction of its own, its refusals and failures
// told to the user.
void AddPartnerAccount(Connection& conn, const QString& partnerCode, const QString& partnerName, bool customer,
                       double& openingBal);

// Deletes every row of the partner's sub-account inside the caller's
// transaction; when no other account is left under the control account in
// the current period, the control account is a last-level account again.
void RemovePartnerAccount(Connection& conn, const QString& accId, bool customer);
