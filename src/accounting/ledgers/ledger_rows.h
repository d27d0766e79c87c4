#pragma once
// The rows of the five ledger windows, built from the book without a window:
// each builder takes the connection and the window's choices and returns the
// rows the window puts into its grid (texts per column, the row's mark, bold
// and outline level). The windows fill their grids with drawing off.
//
// Amounts stand in the cells as plain number texts ("1234.50"); an amount of
// 0 is an empty cell unless a rule says it shows; the grids' display formats
// add the thousands separators.
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

// The direction word of a balance kept signed on an account's side ("借" or
// anything else for the credit side): the side's word above 0, the other
// side's word below 0, "平" at 0.
QString BalanceDirectionText(double value, const QString& side);

// The tables of one accounting year: the working tables for the current
// year, the year archives (year digits first, quoted) for an earlier one.
struct LedgerTables {
    int year = 0;
    QString accTable;     // aMyAccList or "2005_aMyAccList"
    QString voucherTable; // aVoucher or "2005_aVoucher"
    QString periodTable;  // aPeriod or "2005_aPeriod"
    bool archive = false;
};
LedgerTables CurrentYearTables(int curYear);
// The year typed into a year box: a number below the current year whose
// archive exists gives that year's archives; anything else (blank, 0, the
// current or a later year, an earlier year without archive) the current year.
LedgerTables ChooseBookYear(Connection& conn, const QString& yearText, int curYear);
// The period of the year's period table that the text names, or 0 when the
// table holds no such period.
int LookUpPeriod(Connection& conn, const LedgerTables& tables, const QString& periodText);

// One grid row of a ledger.
struct LedgerRow {
    QStringList cells;
    QString mark;      // journal: "1" opening and lines, "2" day, "3" period, "4" year total
    QString side;      // general ledger: the account's side word, kept with its opening row
    int period = 0;    // detail ledger: the period of a voucher line
    int level = 0;     // outline level of a node row
    bool node = false; // the row is an outline node
    bool bold = false;
};
using LedgerRows = QVector<LedgerRow>;

// "1234.5" for an amount rounded to 2 decimals, "" for 0.
QString AmountCell(double value);
// The amount as a number text even when it is 0 ("0.00").
QString NumberCell(double value);
// The number an amount cell holds (an empty cell counts 0).
double LedgerCellNumber(const QString& cell);

// ---- account balance table ----------------------------------------------------
// Every account row of the year (and of the period, when periodText names a
// period above 0) in code order, 9 columns, then the "合计" row over the
// first-level rows; notBuy leaves out rows without debit or credit.
LedgerRows QueryBalanceTable(Connection& conn, const LedgerTables& tables, const QString& periodText, bool notBuy);

// ---- general ledger -----------------------------------------------------------
struct GeneralLedgerChoice {
    QString fromPeriod;
    QString toPeriod;
    QString fromAcc;    // blank: no lower bound
    QString toAcc;      // blank: no upper bound
    QString codeLength; // the level box's tag: the longest code listed ("0": every code)
    bool notBuy = false;
};
// Per account in code order: its opening row (a node at the account's
// level, the side kept with it), then "本期合计" and "本年累计" per period.
LedgerRows BuildGeneralLedger(Connection& conn, const LedgerTables& tables, const GeneralLedgerChoice& choice);

// ---- detail ledger --------------------------------------------------------------
struct DetailLedgerChoice {
    QString accID;
    QString side; // "借" debit side, anything else credit side
    QString fromPeriod;
    QString toPeriod;
    bool includeUnposted = false;
};
// Per period of the range with an account row: the opening row, the audited
// lines of the account and its sub-accounts with the running balance, the
// "本期合计" row and the year-to-date "本年累计" row. 7 columns.
LedgerRows BuildDetailLedger(Connection& conn, const LedgerTables& tables, const DetailLedgerChoice& choice);

// ---- trial balance and trial profit ---------------------------------------------
// The length of a first-level code: the first digit of the structure.
int FirstLevelLength(const QString& accStruct);
// The first-level account rows of the period with the subtotal rows of each
// run of one account type and the "本期累计" row, 10 columns. With
// includeUnposted the period's debit and credit are the sums of every voucher
// line of the period (a trial), where an account has any.
LedgerRows BuildTrialBalance(Connection& conn, const LedgerTables& tables, const QString& periodText,
                             bool includeUnposted, int firstLevelLength);
// The accounting equation on the closing balances of the account rows.
bool IsTrialBalanced(const LedgerRows& rows);
// The company's income tax rate as a fraction text, "0" when there is none.
QString LoadIncomeTaxRate(Connection& conn);
// The 4 x 6 texts of the trial profit over the trial balance rows.
QVector<QStringList> BuildTrialProfit(const LedgerRows& trialRows, const QString& incomeTaxRate);
// The rate cell: rate x 100 with 15 significant digits, then "%".
QString RatePercentText(const QString& incomeTaxRate);

// ---- journal --------------------------------------------------------------------
struct JournalChoice {
    QString accID;
    QString side;
    QString fromPeriod;
    QString toPeriod;
    bool includeUnposted = false;
    bool showCounter = false;
};
// The journal of the current year's working tables, 10 columns (the mark in
// column 8 and the period in column 9 as well as in the row's fields).
LedgerRows BuildJournal(Connection& conn, int curYear, const JournalChoice& choice);
