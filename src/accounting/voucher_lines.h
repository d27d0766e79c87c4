#pragma once
// The line arithmetic of the voucher maker: the taxpayer kind, the tax in a
// document's line amounts, tax grouped by account, sums, the cost of the lines
// at the stock ledger's average, amounts without tax, and the writing of
// voucher lines. Lists are "|"-separated texts, one piece per document line;
// tax texts join their lists with "{&}".
#include "accounting/stock_ledger.h"
#include "common/row_inserts.h"

#include <QString>
#include <QVector>

class Connection;

// The book's taxpayer kind (aGLInfo.CallingProperty); "小规模纳税人" when the
// book has no parameter row.
QString GetTaxpayerKind();
QString GetTaxpayerKind(Connection& conn);

// Output tax of sales lines by each item's sales tax item: the per-line tax
// accounts, "{&}", tax amounts, "{&}", tax rates. A line whose item is blank
// or unknown, or whose tax item is missing, has an empty account and "0".
QString BuildTaxLines(const QString& itemList, const QString& amountList);
QString BuildTaxLines(Connection& conn, const QString& itemList, const QString& amountList);

// Input tax of purchase lines, every line by the one tax item of the document;
// the same three lists as BuildTaxLines.
QString GetTaxAccount(const QString& itemList, const QString& amountList, const QString& taxCode);
QString GetTaxAccount(Connection& conn, const QString& itemList, const QString& amountList, const QString& taxCode);

// Each distinct non-blank account once, in order of first appearance, with
// the sum of its amounts: accounts, "{&}", amounts.
QString MergeVoucherLines(const QString& taxAccounts, const QString& taxAmounts);

// The sum of a list of numbers, rounded to 2 decimals at each step.
double SumLineAmounts(const QString& list);

// The cost of each line at the stock ledger's average of the current period
// (aAccItems), "0" for an item without a ledger row or with no quantity.
QString BuildCostLines(const QString& itemList, const QString& qtyList);
QString BuildCostLines(Connection& conn, const QString& itemList, const QString& qtyList);
// The cost of goods a customer returns: at the ledger's average like a sale;
// for an item the ledger holds none of (all sold), at the unit cost of the
// item's latest movement out of the ledger (OutTotal / OutQty), else at the
// item's own cost, so that the goods never come back at no cost.
QString BuildReturnCostLines(Connection& conn, const QString& itemList, const QString& qtyList);
// The same from the items' ledger balances read already (ReadLedgerBalances).
QString BuildCostLines(Connection& conn, const LedgerBalances& ledger, const QString& itemList, const QString& qtyList);
QString BuildReturnCostLines(Connection& conn, const LedgerBalances& ledger, const QString& itemList,
                             const QString& qtyList);

// Each amount less the tax it contains at the line's rate.
QString JoinLineParts(const QString& amountList, const QString& taxRateList);

// The voucher lines of one call share these values.
struct VoucherHead {
    QString word;
    QString number;
    QString dateText;
    QString summary; // Description and DataSource
    short year = 0;
    short period = 0;
    bool isFalse = false; // the voucher is incomplete
    bool reverse = false; // red-ink reversal
    QString docNo;        // DataSourceID
    QString flagSource;   // a reversal: the reversed voucher as word "_" number
};

// Voucher lines gathered and written together, in the order added: a few
// rows to one INSERT, so that the engine opens the voucher table and its
// indexes once for them rather than once a line.
class VoucherLineBatch {
public:
    void Add(const VoucherHead& head, int line, const QString& accID, double debit, double credit);
    // Writes the gathered lines and forgets them.
    void Write(Connection& conn);

private:
    RowInserts rows_ = Lines();
    static RowInserts Lines();
};

// Writes one aVoucher line.
void WriteVoucherLine(const VoucherHead& head, int line, const QString& accID, double debit, double credit);
void WriteVoucherLine(Connection& conn, const VoucherHead& head, int line, const QString& accID, double debit,
                      double credit);

// Writes the tax lines of a voucher as lines 2, 3, ... (skipping an amount of
// 0 or a blank account) on the debit side or the credit side; IsFalse is not
// (checkResult). Returns the number of the last line written, 1 when none was
// (also when taxFlag is clear). A reversal passes the voucher it reverses as
// flagSource ("记_1"); the one way the program writes tax lines.
qint32 InsertVoucherLines(bool taxFlag, bool taxOnDebit, const QString& mergedAccounts, const QString& mergedAmounts,
                          const QString& voucherWord, const QString& voucherNo, const QString& dateText,
                          const QString& summary, short year, short period, bool checkResult, bool reverse,
                          const QString& docNo);
qint32 InsertVoucherLines(Connection& conn, bool taxFlag, bool taxOnDebit, const QString& mergedAccounts,
                          const QString& mergedAmounts, const QString& voucherWord, const QString& voucherNo,
                          const QString& dateText, const QString& summary, short year, short period, bool checkResult,
                          bool reverse, const QString& docNo, const QString& flagSource = QString());
// The same tax lines of the voucher head, added to a batch.
qint32 AddTaxLines(VoucherLineBatch& batch, bool taxFlag, bool taxOnDebit, const QString& mergedAccounts,
                   const QString& mergedAmounts, const VoucherHead& head);
