#pragma once
// The book-integrity check run after every test that saves a document or
// posts: whatever the test did, the book must still be whole.
//  - every voucher not marked false balances to the cent;
//  - the lines of a voucher are numbered 1..n without gaps or repeats, and
//    belong to one document and one date (two vouchers never share a number
//    in a word and period);
//  - document numbers are unique in their tables;
//  - every stock-ledger movement that names a voucher names one that exists;
//  - every item category's parent exists, and no category with children has
//    items filed on it;
//  - every cell, column width and catalogue row of a custom report belongs
//    to a report on file.
#include <QStringList>

class Connection;

// The problems found, each as one line of text; empty when the book is whole.
QStringList BookIntegrityProblems(Connection& conn);

// Fails the running Qt test with the problems when there are any.
#define VERIFY_BOOK_INTEGRITY(conn)                                                                                    \
    do {                                                                                                               \
        const QStringList problems_ = BookIntegrityProblems(conn);                                                     \
        if (!problems_.isEmpty()) QFAIL(qPrintable(problems_.join(QLatin1Char('\n'))));                                \
    } while (false)
