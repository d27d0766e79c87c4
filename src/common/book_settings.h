#pragma once
// Book parameters and the current period, read into the login state at
// login, and the small setting queries windows make while they run.
#include <QDate>
#include <QList>
#include <QString>

class Connection;

// Reads aGLInfo and aVoucherType into gAccStruct, gMustCheck, gSameMan,
// gIsCombine and gVoucherWordScheme; any failure gives the defaults.
void LoadBookSettings();
void LoadBookSettings(Connection& conn);
// Sets gCurYear/gCurPeriod from the current aPeriod row and returns the
// period (0 when there is none); always sets the book currency.
short LoadCurrentPeriod();
short LoadCurrentPeriod(Connection& conn);
// True when year/period is the book's current period as it stands now, and
// is not closed. What was written into a period is carried by its closing, so
// writers that took the period from the login state (another copy of the
// program may have closed it since) ask this inside their transaction.
bool IsOpenCurrentPeriod(Connection& conn, short year, short period);
// What such a writer says when the answer is no and its window has no
// period message of its own; it then writes nothing. A writer whose work is
// a voucher says kPeriodClosedText, which tells the clerk that the period
// was closed and what to do; any other says the closing's text.
// kPeriodMismatchText is the voucher maker's word for a document dated
// outside the period the program works in while that period is still open.
inline constexpr char kPeriodMismatchText[] = "当前月份与当前会计期间不符，不能生成会计凭证。";
inline constexpr char kPeriodClosedText[] =
    "当前会计期间已经结账，不能生成会计凭证！请重新打开账套，进入新的会计期间后再保存。";
inline constexpr char kMonthClosedText[] = "当前月份已结账!";
// True when the date text lies within the current period.
bool IsInCurrentPeriod(const QString& dateText);
bool IsInCurrentPeriod(Connection& conn, const QString& dateText);
// The day a window proposes for a new document, a sheet's month or the end
// of a date range: today while it lies in the book's open (current) period;
// else that period's last day when today is later, its first day when today
// is earlier. Today when the book has no current period.
QDate ProposedDate();
QDate ProposedDate(Connection& conn);
// The proposed day as "yyyy年mm月dd日".
QString ProposedDateText();
// A date box's text as "yyyy年mm月dd日" when it reads as a typed date
// (rt::TypedDate), else the proposed day: the leaving check of a
// document's date box.
QString DateTextOrProposed(const QString& text);
// One row of aPeriod: its period and its first and last day (invalid dates
// where the row holds none).
struct BookPeriod {
    int period = 0;
    QDate begin;
    QDate end;
};
// The rows of aPeriod in their order. Every voucher dates itself by them:
// they are read again only after aPeriod has changed.
QList<BookPeriod> BookPeriods(Connection& conn);
short GetStartMonth();
short GetStartMonth(Connection& conn);
bool GetStartFlag();
bool GetStartFlag(Connection& conn);
// The text value of a book setting; empty when the key has no row.
QString GetSysValue(const QString& sysId);
QString GetSysValue(Connection& conn, const QString& sysId);
// The help context of a menu key in the system catalogue; 0 when unknown.
int GetHelpContextID(const QString& menuKey);
// The level of an account code by gAccStruct.
short GetAccLevel(const QString& accountCode);
// The voucher-word scheme (1, 2 or 3) that one word of aVoucherType implies.
int VoucherWordSchemeOf(const QString& word);
