#pragma once
// The reconciliation check: on an integrated book whose documents post as a
// trading company's bookkeeper sets them up, stock, vouchers, the stock
// ledger and partner balances agree after any mix of business. The rule set
// (IsReconcilingBook): integrated mode, revenue and purchases posted at the
// order audit (rules 1001 and 2001 on, 1005 and 2005 off), the cost rule 1006
// on and the stock rules 2003, 2006, 3001 to 3007 on.
//
// What must hold, in the current period (each difference is one line naming
// the item, partner, account or document and its first differing figure):
//  1. every document's stored total equals its stored lines; the account
//     balances equal a fresh rebuild (the balances check); the first-level
//     accounts balance and every parent equals the sum of its children;
//  2. per item, the quantity of the item (iItem), the sum over its
//     warehouses (iInv) and the stock ledger (aAccItems) agree; while no
//     warehouse of the item stands below zero, the item's value equals the
//     sum of its warehouses' values; each ledger row equals its opening plus
//     its movements;
//  3. the stock ledger's value equals account 1243: its opening plus the
//     period's vouchers, voucher by voucher for the movements that name one;
//  4. the balance on each customer's card equals its receivable
//     sub-account, each supplier's its payable sub-account (opening plus the
//     period's vouchers);
//  5. every document of the year that an active rule covers has its voucher
//     and its stock ledger movement, quantity by quantity (a slip of opening
//     stock, saved before the start, has neither: its goods are the ledger's
//     opening); no voucher and no movement exists without its document;
//  6. goods in transit, per audited purchase order over every year the book
//     holds: what its audit voucher put into 1201 less what the cost
//     vouchers of its receipts took out is nothing once every line is
//     received, and before that the order's value less its receipts' (each
//     without the input tax where the order keeps it apart), to the cent:
//     the receipt that completes an order takes what the parts' own tax
//     rounding left.
// The integrity check (book_integrity.h) covers the balance of each voucher.
#include <QStringList>

class Connection;

// True when the book is integrated and its rules are set as above.
bool IsReconcilingBook(Connection& conn);

// The differences found, one line each; empty when the books reconcile.
QStringList ReconciliationProblems(Connection& conn);

#define VERIFY_RECONCILED(conn)                                                                                        \
    do {                                                                                                               \
        const QStringList problems_ = ReconciliationProblems(conn);                                                    \
        if (!problems_.isEmpty()) QFAIL(qPrintable(problems_.join(QLatin1Char('\n'))));                                \
    } while (false)
