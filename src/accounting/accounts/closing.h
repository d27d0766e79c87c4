#pragma once
// Closing the current period of the book: the checks, the year-end backup,
// and in one transaction the carry-forward of account, stock-by-value and
// cash and bank balances into the next period, the year archives at a year
// end, and the advance of the current period. Questions and messages go
// through the UI seam, so tests close periods without the window.
#include <QString>

#include <functional>

class Connection;
class QWidget;

struct ClosingContext {
    QWidget* owner = nullptr; // owner of the backup file dialog
    // Shows (true) or closes (false) the please-wait window.
    std::function<void(const QString& caption, bool show)> prompt;
};

enum class ClosingOutcome {
    Stopped, // a check, a question or the backup stopped it; nothing written (but the empty-period update)
    Closed,  // committed; gCurYear and gCurPeriod hold the new period
    Failed   // rolled back; the error's text was shown
};

// The closing of gCurYear/gCurPeriod on conn.
ClosingOutcome CloseMonth(Connection& conn, const ClosingContext& context = {});

// True when no profit-and-loss account of the period has a balance.
bool IsProfitLossCarried(Connection& conn, short year, short period);
// The last period of the year: the largest period number (0 for a year
// without periods).
short GetLastPeriod(Connection& conn, short year);
// The trial-balance test on the first-level accounts (codes of the first
// level's length by gAccStruct): cost + assets + debit-side profit and loss
// against equity + liabilities + credit-side profit and loss, equal to 15
// significant digits.
bool CheckBalanceEquation(Connection& conn, short year, short period);
// The trial balance of the levels below the first: empty when every account
// that has sub-accounts (by the levels of gAccStruct) holds, in the period,
// the sums of its sub-accounts of the next level (closing balance, taken on
// the parent's side, and the period's debits and credits); else the first
// parent that differs, as "科目 1911 待处理财产损溢：期末余额 100.00，下级科目合计 0.00".
QString ParentBalanceProblem(Connection& conn, short year, short period);
double GetTypeBalance(Connection& conn, short year, short period, const QString& accType, bool debitSide);
double GetProfitLossBalance(Connection& conn, short year, short period, bool dc);

// The backup before a year end: asks for the file ("Bak" year lastPeriod,
// "*.kv") and copies the open book into it (CopyBookWhole). Cancelled when the
// user chose no file; Failed, with the reason in *error, when the copy failed
// or was aimed at the open book itself.
enum class YearEndBackup { Made, Cancelled, Failed };
YearEndBackup BackupBeforeYearEnd(Connection& conn, QWidget* owner, short year, short lastPeriod,
                                  QString* error = nullptr);

// Parts of the year end, run inside the closing's transaction.
void ArchiveYear(Connection& conn, short year);
void BuildNextYearPeriods(Connection& conn, short year);
// "Y-m-d" of the next year for a period boundary of the closed year, with the
// end of February moved to the next year's last day of February.
QString NextYearPeriodDate(const QString& dateText, short nextYear);

// Tests: called with every statement the closing runs inside its
// transaction, before it runs; a throw makes that statement fail.
void SetClosingStatementHook(std::function<void(const QString& sql)> hook);
