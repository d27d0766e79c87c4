#pragma once
// Voucher dates, the accounting year and period of a date, the next voucher
// number of a word, last-level accounts and the cash and bank account codes.
// Used by the voucher maker and by every window that writes vouchers.
#include <QString>

class Connection;

// The date as "YYYY年MM月DD日"; the text unchanged when it is no date.
QString FormatDateCn(const QString& dateText);

// The accounting year of a date: its calendar year when that is gCurYear or
// when no period of aPeriod encloses it, else gCurYear. A blank text or one
// that is no date is replaced by today's date. 0 when anything fails.
int GetDateYear(QString& dateText);
int GetDateYear(Connection& conn, QString& dateText);

// The accounting period of a date: the enclosing aPeriod row's period when
// year is gCurYear, else the calendar month. A blank text or one that is no
// date is replaced by today's date. Database errors go to the caller.
int GetDatePeriod(short& year, QString& dateText);
int GetDatePeriod(Connection& conn, short& year, QString& dateText);

// The date the voucher window proposes: the latest voucher date of the
// current period, else the period's first day ("yyyy年MM月dd日").
QString DefaultVoucherDate(Connection& conn);

// The date of the voucher an order's audit, stop or resume asks for now: the
// order's own date while that lies in the current period or later; for an
// order of an earlier period (or year) today when today lies in the current
// period, else DefaultVoucherDate. A voucher dated in a closed period could
// never be made, and the order's card would move without it.
QString OrderActionVoucherDate(Connection& conn, const QString& orderDate);

// One more than the largest voucher number of the word in the year and
// period; a number counts by its leading digits (none: 0). "1" when the word
// has no voucher there, "0" for a blank word. A year or period below 1 is
// replaced by gCurYear or gCurPeriod in the caller's variable. Raises
// DbError kVoucherNoOverflow when the number would pass the largest 32-bit
// integer: the word's numbers are used up.
constexpr int kVoucherNoOverflow = 6; // the runtime's number of an overflow
QString GetNextVoucherNo(const QString& voucherWord, short& year, short& period);
QString GetNextVoucherNo(Connection& conn, const QString& voucherWord, short& year, short& period);

// True when the code is a last-level account of the current period.
bool IsLastLevelAcc(const QString& accID);
bool IsLastLevelAcc(Connection& conn, const QString& accID);

// The first-level code of the cash (true) or bank (false) account: the lowest
// account code of the current period whose name contains "现金" or "银行",
// cut to the first-level length of gAccStruct; "1001"/"1002" when there is
// none ("101"/"102" for three-digit first-level codes). Raises DbError when
// gAccStruct does not start with a digit.
QString GetCashBankAccID(bool isCash);
QString GetCashBankAccID(Connection& conn, bool isCash);
