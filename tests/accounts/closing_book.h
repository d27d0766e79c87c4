#pragma once
// A book of 2005 ready for closing: twelve periods with the wizard's date
// texts and `current` the current period (those before it closed), the
// structure 43222, a balanced chart in every period up to the current one,
// one posted voucher in the current period, stock by value, a cash box and a
// bank account, the start snapshot, transfers, expense claims, advances and
// stock movements of 2005. The current period's year totals are the
// previous period's plus the posted voucher, as the balances check wants.
//
// Chart (current period, CurrentBal on the account's side):
//   1001 现金 资产 借 5000 (month opening 4000, period debit 1000, year debit 3000)
//   1002 银行存款 资产 借 0 (last level)
//   1131 应收账款 资产 借 2000 (parent)   1131001 华联 资产 借 2000
//   2121 应付账款 负债 贷 3000
//   3101 实收资本 权益 贷 4000 (period credit 1000, year credit 1000)
//   5101 主营业务收入 损益 贷 0
#include "support/test_book.h"

#include <QStringList>

class ClosingBook : public TestBook {
public:
    explicit ClosingBook(short current = 3, short year = 2005);

    // A text of every table's rows and of the book's schema: equal texts,
    // equal books.
    static QString Digest(Connection& conn);
    QString Digest() { return Digest(Conn()); }

    // The query plan of a statement, its steps joined.
    QString Plan(const QString& sql);

    // One account row of a period as "MonthBeginBal|CurrentBal|cDebit|cCredit|YDebit|YCredit|yrBegining".
    QString Figures(const QString& accID, int year, int period);
};
