#pragma once
// The balances check run after every posting and closing test: the current
// period's balances in aMyAccList equal those a fresh rebuild from the posted
// voucher lines gives. The expected figures are worked out here on their own,
// line by line, not by the program's rebuild:
//  - cDebit, cCredit: the posted lines of the period on the account and on
//    every account whose code extends it at the levels of gAccStruct;
//  - YDebit, YCredit: the previous period's year totals (none in period 1 and
//    in the book's start period), plus the period's amounts, plus in the
//    start period the snapshot aMyAccIni's cDebit, cCredit;
//  - CurrentBal: MonthBeginBal moved by the period's amounts on the
//    account's side (rows without a side are not checked).
#include <QStringList>

class Connection;

// The differences found, one line each; empty when the balances are right.
QStringList BalancesProblems(Connection& conn);

#define VERIFY_BALANCES(conn)                                                                                          \
    do {                                                                                                               \
        const QStringList problems_ = BalancesProblems(conn);                                                          \
        if (!problems_.isEmpty()) QFAIL(qPrintable(problems_.join(QLatin1Char('\n'))));                                \
    } while (false)
