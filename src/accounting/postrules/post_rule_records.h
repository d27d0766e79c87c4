#pragma once
// The record work behind the posting rule window: the window's own voucher
// word classification, the account and word lists its lookups offer, the
// reading of every rule with its account names, and the statements that
// store the rules.
#include "common/loaded_rows.h"

#include <QString>
#include <QVariantList>
#include <QVector>

class Connection;
class Recordset;

// 1 for "银收", "现收" and "收"; 2 for "银付", "现付" and "付"; 4 for "记";
// 3 for every other text (a transfer word), the empty text included.
short PostWordKind(const QString& word);

// The condition that keeps the accounts under the cash and the bank account
// out of a transfer word's lists; empty for the other kinds.
QString PostTransferFilter(const QString& word, const QString& cashAccID, const QString& bankAccID);

// The last-level accounts of the current year and period a rule of the word
// may use, as "科目代码" and "科目名称", in code order.
QString PostAccountListSql(const QString& word, const QString& cashAccID, const QString& bankAccID);
// The book's voucher words, each once, as "凭证字".
QString PostVoucherWordListSql();

// A typed account code or name among the word's accounts: the lowest code
// that matches. False (and both outputs empty) when none does. A blank word
// (the rule's word not given yet) keeps no account out: the account is
// checked against the chart alone.
bool LookupPostAccount(Connection& conn, const QString& typed, const QString& word, const QString& cashAccID,
                       const QString& bankAccID, QString* accID, QString* accName);
// A typed voucher word as the book stores it; false when it is no word of the book.
bool LookupVoucherWord(Connection& conn, const QString& typed, QString* stored);

// Every rule in PostID order with the names of its two accounts, taken from
// the chart of the current year and period: IsAutoPost, PostID, PostName,
// SRVoucher, SRAccID, SRAccName, CPLAccID, CPLAccName, CPLVoucher.
Recordset ReadPostRules(Connection& conn);

// The stored rules as their window loads and saves them back.
QVector<RowsRead> PostRuleRows();

// The rules as the window holds them when it saves.
struct PostStockRule {
    QString postID;
    bool on = false;
    QString word;
    QString srAccID;
    QString cplAccID;
};
struct PostSetValues {
    bool cashSale = false;        // "1004"; with sExec and sReturn also "1006"
    bool salesExec = false;       // "1001" or "1005"
    bool salesOrderOpt = true;    // posting at the audit of the sales order ("1001")
    bool collection = false;      // "1002"
    bool salesReturn = false;     // "1003"
    bool purchaseExec = false;    // "2001" or "2005"
    bool purchaseOrderOpt = true; // posting at the audit of the purchase order ("2001", with "2006")
    bool purchasePay = false;     // "2002"
    bool purchaseReturn = false;  // "2003"
    bool expenseLoan = false;     // "4004"
    bool expenseIncome = false;   // "4001" and "4002"
    bool expense = false;         // "4003"
    QString word[18];             // word[n] is the word of kvTVoucherTypen
    QString cCost, cStock, sCash, pStock, pcStock, pcCost, pDue, pReturn;
    QString eLoanReceivable, eLoanCashBank, incCashBank, incReceivable, iaExpReceivable, expCashBank;
    QVector<PostStockRule> stock;
};

struct PostRuleStatement {
    QString sql;
    QVariantList params;
};
// The UPDATE statements that store the rules: a rule that is on with its
// words and accounts (trimmed), a rule that is off with its columns emptied.
// No rule row is inserted or deleted.
QVector<PostRuleStatement> PostSetStatements(const PostSetValues& v);
// Runs them in one transaction; a failure rolls every one back and is raised.
void SavePostSet(Connection& conn, const QVector<PostRuleStatement>& statements);
