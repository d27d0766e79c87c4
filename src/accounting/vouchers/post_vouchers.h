#pragma once
// Posting into account balances: the rebuild of the current period's amounts
// and balances in aMyAccList from the voucher lines marked posted.
//
// The rebuild is whole, never an increment: every run clears the period's
// amounts and builds them again from all posted lines of the period, so
// posting and un-posting are the same run and a run repairs whatever an
// earlier failed one left (only the rows whose figures differ from what they
// must hold are written). After a run every account row of the period holds
//   cDebit, cCredit   the posted lines of the period on the account and on
//                     every account whose code extends it at the levels of
//                     gAccStruct, rounded to 2 decimals;
//   YDebit, YCredit   the previous period's year totals (none in period 1 and
//                     in the book's start period) plus the period's amounts,
//                     plus in the start period the snapshot aMyAccIni's
//                     cDebit, cCredit (the year before the book began);
//   CurrentBal        MonthBeginBal + cDebit - cCredit on the debit side,
//                     MonthBeginBal + cCredit - cDebit on the credit side
//                     (a row without a side keeps its balance).
// Nulls in the six balance columns of any row are made 0 first.
#include "platform/db/db_error.h"

#include <QString>

class Connection;

// The book's start year: aGLInfo.StartYear rounded to a whole number, or
// gCurYear when aGLInfo has no row. Database errors go to the caller.
short GetStartYear();
short GetStartYear(Connection& conn);

// The rebuild itself, inside the caller's transaction (or a savepoint of its
// own when called alone); raises DbError and leaves the rolling back to the
// caller. Callers that change posting flags run the flags and this in one
// transaction, so flags never stand over stale balances.
//
// The period's posted lines are read once (ReadPeriodLines): the voucher
// check and the sums by account come from the same read. A posted voucher of
// the period that fails the voucher check (voucher_soundness.h: a line on an
// account missing from the chart or with sub-accounts, debits and credits
// apart, the incomplete mark) is never summed: the rebuild writes nothing and
// raises kPostedVoucherUnsound, whose description names the vouchers and what
// is wrong (PostFailedMessage shows it). Its posting is to be withdrawn and
// the voucher mended before the period's balances can be rebuilt again.
void RebuildPeriodBalances(Connection& conn, short year, short period, const QString& accStruct, short startYear,
                           short startMonth);
// The same for gCurYear and gCurPeriod with the book's start and gAccStruct.
void RebuildCurrentBalances(Connection& conn);

// The entry point: the rebuild of the current period in a transaction of its
// own. On failure the transaction is rolled back, the please-wait box closed
// and "过账失败！请检查各凭证是否正确。" shown; a current period that another copy
// of the program has closed since the login is refused the same way with
// PostPeriodMessage(). True when the balances were rebuilt.
bool PostVouchers();
bool PostVouchers(Connection& conn);

// The code prefixes of an account at the levels of a code structure ("43222":
// the first 4, 7, 9, 11 and 13 characters) that are shorter than the code.
QStringList AccountAncestors(const QString& accID, const QString& accStruct);

// The error number of that refusal: the program's own, never the engine's.
constexpr int kPostedVoucherUnsound = 0x4B560001;

// The message the entry point shows when a rebuild fails; given the failure,
// a refusal of unsound posted vouchers is shown after it, and the book's own
// refusal (a user deleted meanwhile, the book busy, ...) instead of it.
QString PostFailedMessage();
QString PostFailedMessage(const DbError& error);
