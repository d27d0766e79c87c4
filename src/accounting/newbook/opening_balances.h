#pragma once
// The rows of the balance entry grid and their record work: the opening
// balances of the start period and the balances of the periods before it.
#include "common/loaded_rows.h"

#include <QString>
#include <QVector>

class Connection;
struct DbError;

// One account of the grid. The amounts are the grid's columns 3 to 6; 0
// stands for an empty cell.
struct BalanceRow {
    QString code;
    QString name;
    QString side; // "借" or "贷"
    double amount[4] = {0, 0, 0, 0};
    double& col(int c) { return amount[c - 3]; }
    double col(int c) const { return amount[c - 3]; }
    bool Debit() const { return side == QStringLiteral("借"); }
};
// Moved in memory as it stands when the list grows (its texts are).
Q_DECLARE_TYPEINFO(BalanceRow, Q_RELOCATABLE_TYPE);
using BalanceRows = QVector<BalanceRow>;

// Whether row i is a parent: the next row's code is longer and begins with its own.
bool IsParentRow(const BalanceRows& rows, int i);

// Brings the first-level group of row up to date: the parents hold the totals
// of their sub-accounts (column 3 signed by side, 4 and 5 plain sums) and
// every row's column 6 is its opening by side. One pass over the group with
// a stack of the open ancestors. A row whose first-level account is not in
// the rows is recomputed alone. Reports the group's first and last row and,
// when asked, the rows whose figures changed.
void RecalcParentTotals(BalanceRows& rows, int row, int firstLevelLength, int* first = nullptr, int* last = nullptr,
                        QVector<int>* changed = nullptr);

// The four sums of the balance check over the first-level rows.
struct BalanceSums {
    double debitOpening = 0, creditOpening = 0, debitYear = 0, creditYear = 0;
    bool Balanced() const { return debitOpening == creditOpening && debitYear == creditYear; }
};
BalanceSums CheckBalanceSums(const BalanceRows& rows, int firstLevelLength);
// The four lines of the check's message.
QString BalanceCheckMessage(const BalanceSums& sums);

// Opening figures are entered only before the book is started. Another copy
// of the program may start it while a balance window is open, so every
// writer below reads the start flag again inside its transaction and, on a
// started book, throws DbError numbered kBookStartedError with
// msg::BookStarted(), writing nothing.
inline constexpr int kBookStartedError = 0x4B5301;
// The text a balance window shows for a failure of these writers: the
// refusal above as it stands, any other error with its number.
QString OpeningErrorText(const DbError& e);

// The accounts of the start period: aMyAccList, or the start's snapshot
// aMyAccIni once the book is started. Ordered by code.
BalanceRows LoadOpeningRows(Connection& conn, int year, int startPeriod, bool started);
// The stored amounts of a period's accounts, as the opening windows load and
// save them back.
QVector<RowsRead> PeriodBalanceRows(int year, int period);
// Stores the grid into the start period's rows and, in integrated mode, the
// opening balances of the customers and suppliers whose own accounts lie
// under the control accounts. One transaction.
void SaveOpeningBalances(Connection& conn, const BalanceRows& rows, int year, int startPeriod, bool combine,
                         const QString& receivables, const QString& payables);

// A period before the start: its own rows, or the start period's accounts
// with empty amounts; column 3 is the period's opening (the closing of the
// period before, matched by code), column 6 its closing.
BalanceRows LoadPeriodRows(Connection& conn, int year, int period, int startPeriod);
// Replaces the period's rows by a copy of the start period's accounts that
// carries the grid. Refuses (DbError) the start period and later ones.
void SavePeriodBalances(Connection& conn, const BalanceRows& rows, int year, int period, int startPeriod);
void DeletePeriodBalances(Connection& conn, int year, int period, int startPeriod);
