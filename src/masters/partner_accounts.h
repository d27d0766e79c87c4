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

// Creates or renames the partner's sub-account after the partner's own save
// was committed, and carries the opening balance into it while the book is
// not started. Does nothing outside integrated mode or for a blank name.
// Refusals and failures are told to the user; the partner stays saved.
// openingBal is left rounded to two decimals.
void AddPartnerAccount(Connection& conn, const QString& partnerCode, const QString& partnerName, bool customer,
                       double& openingBal);

// Deletes every row of the partner's sub-account inside the caller's
// transaction; when no other account is left under the control account in
// the current period, the control account is a last-level account again.
void RemovePartnerAccount(Connection& conn, const QString& accId, bool customer);
