#pragma once
// Data procedures of the application shell: login look-ups, the last book and
// user, the navigation layout, backup and restore of a book file, the check of
// the earlier periods before a book is started, and the arithmetic of the main
// window's layout rules. None of them touches a window.
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

class ListBar;

// A half rounded to the even neighbour (the layout rules of the main window).
int RoundHalfEven(double value);

// The part of a navigation key after its first "_", or the key unchanged.
QString StripKeyPrefix(const QString& key);

// "|" and the key of each group, each followed by "/" and the keys of its items.
QString MenuPathText(const ListBar& bar);
// Stores the layout string (trimmed) in the user's row of gUser.
void StoreMenuPath(Connection& book, const QString& layout, const QString& userName);

// The SysVal of a gSystem row; found is false when there is no row.
QString ReadSysVal(Connection& sys, const QString& sysId, bool* found = nullptr);
// Writes LastBookName and LastUserName in one transaction (LastUserName is
// added when missing, LastBookName only updated). Throws DbError.
void StoreLastLogin(Connection& sys, const QString& bookPath, const QString& userName);

// The group of the user with that name (trimmed) and password (as typed), or
// nothing when no row matches. Throws DbError (a book without gUser).
std::optional<QString> FindLoginUser(Connection& book, const QString& userName, const QString& password);
// The login message of a failed attempt below the fifth.
QString LoginRetryMessage(int attempt);

// Whether the book's first aGLInfo row has StartFlag set (no row: not started).
bool IsBookStarted(Connection& book);

// The proposed backup name: year, month, day, minute and second without
// leading zeros, then ".kv" (the hour is left out).
QString BackupFileName(const QDateTime& when);
// True when the file opens as a database holding the user table of a book.
bool IsBookFile(const QString& path);

// The earlier periods of the current year before a start in startPeriod:
// every trial balance first, then every carry; the first fault is told to
// the user and gives false. Amounts are compared after rounding to cents.
bool CheckPeriodData(Connection& book, int startPeriod);
bool CheckTrialBalance(Connection& book, int period);
bool CheckBalanceCarry(Connection& book, int period, int nextPeriod);

// The five module pictures in a row with six equal gaps; nothing when they do
// not fit in the outer width (all in twips).
std::optional<std::array<int, 5>> ModulePictureLefts(int outerWidth, const std::array<int, 5>& widths);

// The navigator balloon's left edge (twips) and its tail's x (pixels).
int MenuSetPlaceOf(int anchorLeft, int balloonWidth, int mainWidth);
int MenuTailXOf(int anchorLeft, int anchorWidth, int balloonWidth, int mainWidth);

// The four sums over the first-level accounts of the start period that decide
// whether a book may be started: CurrentBal and yrBegining, debit side and
// credit side.
struct StartSums {
    double debitBal = 0;
    double creditBal = 0;
    double debitYear = 0;
    double creditYear = 0;
    // Both pairs equal once rounded to cents.
    bool Balanced() const;
};
// Reads the sums of the year's start period; a first-level account has as
// many characters as the first digit of accStruct. Throws DbError.
StartSums ReadStartSums(Connection& book, const QString& accStruct, int year, int startMonth);
// The refusal that shows all four sums ("#,##0.00").
QString UnbalancedStartMessage(const StartSums& sums);
// Marks the book started and takes the snapshot aMyAccIni of the start
// period, all in one transaction. The start sums are read again inside it
// (windows closed before the start, or another copy of the program, may have
// changed the opening figures since they were checked), and a book another
// copy started meanwhile is not started again over its postings: either
// refusal is returned, with nothing written; empty when started. Throws
// DbError, with nothing written.
QString WriteBookStart(Connection& book, const QString& accStruct, int year, int startMonth);
QString AlreadyStartedText(); // "账套已经启用,不能再次启用。"
// Sets a gSystem value, adding the row when it is missing.
void StoreSysVal(Connection& sys, const QString& sysId, const QString& sysName, const QString& value);
// The characters a work group's name may not hold, in the order the messages list them.
QString WorkGroupForbiddenChars();
