#pragma once
// Which vouchers of a period may stand in the balances: the check over a
// whole period that the balance rebuild and the closing make, by the same
// rules as StoredVoucherProblem (voucher_records.h) makes for one voucher.
// The two must agree: a voucher is unsound when
//  - a line's account is blank or has no row in the period's chart,
//  - a line's account is in the chart but not a last-level one (it has
//    sub-accounts: its amounts would stand on a parent, beside its
//    children's, and the parent would no longer be the sum of its children),
//  - its debits and credits, each line rounded to the cent, differ, or
//  - it carries the incomplete mark (IsFalse: made by a posting rule whose
//    accounts do not fit its word).
// A voucher with several faults is named with the first: the lowest line
// whose account fails, else the balance, else the mark.
#include <QString>
#include <QVector>

class Connection;

struct UnsoundVoucher {
    QString word;
    QString number;
    QString reason; // the message that says what is wrong, as for one voucher
};

// The amounts of one account's lines in a period.
struct AccountLineSums {
    QString accID; // as the first of its lines has it (codes match in any letter case)
    // The lines' debits and credits added one by one in the order of code,
    // posted mark, debit and credit, as the engine's own Sum() by account
    // over the posting index adds them: the very doubles, unrounded.
    double debit = 0;
    double credit = 0;
};

// What one read of a period's lines gives: the check and the sums by
// account that the balance rebuild rolls up.
struct PeriodLines {
    QVector<UnsoundVoucher> unsound;   // as UnsoundVouchers gives them
    QVector<AccountLineSums> accounts; // every account of the lines once, in code order
};

// The lines of year/period, only the posted ones when postedOnly, read once
// from the index aVoucher_PeriodLines. Database errors go to the caller.
PeriodLines ReadPeriodLines(Connection& conn, short year, short period, bool postedOnly);

// The refusal of amounts past what whole cents can hold ("金额超出范围").
QString AmountBeyondCentsText();

// The unsound vouchers of year/period in word and number order; only the
// posted ones when postedOnly. Database errors go to the caller.
QVector<UnsoundVoucher> UnsoundVouchers(Connection& conn, short year, short period, bool postedOnly);

// "凭证 记-5：" followed by the reason.
QString UnsoundVoucherText(const UnsoundVoucher& v);
// The texts of the vouchers, one a line; past the first `shown` the rest
// are counted ("……共 12 张凭证").
QString UnsoundVouchersText(const QVector<UnsoundVoucher>& vouchers, int shown = 5);

// The reasons, one text for each rule (line numbers and codes as stored).
QString AccountMissingReason(const QString& line, const QString& accID);
QString AccountNotLastLevelReason(const QString& line, const QString& accID);
QString VoucherUnbalancedReason();
QString VoucherIncompleteReason();
