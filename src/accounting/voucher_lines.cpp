/*
 * Turns a document's item, quantity and amount lists into the parts of its voucher: tax and cost
 * per line, sums per account, and rows for aVoucher. The lists run in parallel and position alone
 * ties an amount to its item, so the tax and cost builders append a piece even for a line they
 * can't resolve. The tax builders' account and tax lists can go through MergeVoucherLines, whose
 * two parts are what AddTaxLines takes. Costs come from stock ledger balances, so they have to be
 * worked out before the document's own movements change those balances. Rows gather in a
 * VoucherLineBatch and go to the table at Write. The overloads without a connection use gConn,
 * which must be set by then.
 */
#include "accounting/voucher_lines.h"

#include "accounting/line_lists.h"
#include "accounting/stock_ledger.h"
#include "common/field_value.h"
#include "common/first_rows.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/kept_reads.h"

#include <QVector>

#include <algorithm>
#include <optional>
#include <utility>

using posting::AppendPiece;
using posting::BindText;
using posting::CodeKey;
using posting::CodesJson;
using posting::kPartSeparator;
using posting::LineList;
using posting::NumberPiece;
using posting::TaxInAmount;

namespace {

struct TaxItem {
    QString account;
    double rate = 0;
};

// The order is fixed as accounts, taxes, rates. Callers split on kPartSeparator, so an empty
// result still carries both separators.
QString JoinThree(const QString& a, const QString& b, const QString& c) {
    return a + kPartSeparator + b + kPartSeparator + c;
}

} // namespace

QString GetTaxpayerKind(Connection& conn) {
    // Asked for every voucher: read again only after aGLInfo has changed.
    static kvdb::KeptReads<int, QString> kept({"aGLInfo"});
    // There is a single value to keep, so the key is the constant 0; the query runs only when the
    // kept value can't be used.
    return kept.Get(conn, 0, [&] {
        Recordset rs = conn.OpenRecordset(QStringLiteral("Select CallingProperty From aGlInfo LIMIT 1"));
        // A book without an aGlInfo row counts as a small-scale taxpayer.
        if (rs.IsEOF()) return QStringLiteral("小规模纳税人");
        return FieldValue(rs.Fields(0)).toString();
    });
}

QString GetTaxpayerKind() { return GetTaxpayerKind(*gConn); }

QString BuildTaxLines(Connection& conn, const QString& itemList, const QString& amountList) {
    // Without lines there is nothing to look up (and nothing to return).
    if (IsBlank(itemList) || IsBlank(amountList)) return JoinThree({}, {}, {});
    // Only the document's own items are read, in one statement; the first row
    // of an item counts (the lowest rowid of the item, then of its tax), as a
    // search from the first row would find it. The document's codes lead and
    // each finds its item by the index: the engine builds no list of the codes
    // and sorts nothing.
    QHash<QString, TaxItem> items;
    {
        // In SQLite, Cross Join fixes the loop order, so the few codes of the document drive the
        // search instead of the whole item table. The Left Join keeps an item whose tax code
        // matches no tax, so that it still counts as a known item.
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("Select A.rowid,B.rowid,A.ItemID,B.AccID,B.TaxRate From json_each(?) as J "
                           "Cross Join iItem as A On A.ItemID=J.value "
                           "Left Join gCorporationIncomeTax as B On A.SaleTaxCode=B.TaxCode"),
            {CodesJson(itemList)});
        FirstRows<std::pair<qint64, qint64>> firstRow;
        // Rows may arrive in any order, as the query sorts nothing. A row with a lower rowid pair
        // overwrites the entry taken before it: of (7,2), (5,9) and (5,3), the last one stays.
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // A missing tax (null) stands alone beside its item, so it orders as none.
            const std::pair<qint64, qint64> row{FieldValue(rs.Fields(0)).toLongLong(),
                                                FieldValue(rs.Fields(1)).toLongLong()};
            // CodeKey is applied here and again at the lookup below, because item codes compare
            // without case; a raw code on either side would miss its item.
            const QString key = CodeKey(FieldValue(rs.Fields(2)).toString());
            if (!firstRow.Takes(key, row)) continue;
            items.insert(key, {FieldValue(rs.Fields(3)).toString(), FieldValue(rs.Fields(4)).toDouble()});
        }
    }
    // An item table without any row gives no line at all.
    if (items.isEmpty() && !conn.Exists(QStringLiteral("Select ItemID From iItem LIMIT 1")))
        return JoinThree({}, {}, {});

    QString accounts, taxes, rates;
    LineList itemPieces(itemList), amountPieces(amountList);
    // Stops at the end of the shorter list, so an item without an amount gets no piece.
    while (!itemPieces.Finished() && !amountPieces.Finished()) {
        const QString item = itemPieces.Next();
        const double amount = amountPieces.NextNumber();
        const auto found = IsBlank(item) ? items.constEnd() : items.constFind(CodeKey(item));
        // An unknown or blank item still takes its place, with no account and zeros. Skipping it
        // would shift the taxes of the lines after it onto the wrong items.
        if (found == items.constEnd()) {
            AppendPiece(accounts, QString());
            AppendPiece(taxes, QStringLiteral("0"));
            AppendPiece(rates, QStringLiteral("0"));
            continue;
        }
        AppendPiece(accounts, found->account);
        AppendPiece(taxes, NumberPiece(TaxInAmount(amount, found->rate)));
        AppendPiece(rates, NumberPiece(found->rate));
    }
    return JoinThree(accounts, taxes, rates);
}

QString BuildTaxLines(const QString& itemList, const QString& amountList) {
    return BuildTaxLines(*gConn, itemList, amountList);
}

// Gives the same three lists as BuildTaxLines, but applies one tax code to all lines instead of
// looking up each item's own. The lists are therefore uniform in account and rate, and only the
// tax amount varies.
QString GetTaxAccount(Connection& conn, const QString& itemList, const QString& amountList, const QString& taxCode) {
    // The tax of a code, read again only after the taxes have changed.
    static kvdb::KeptReads<QString, std::optional<TaxItem>> kept({"gCorporationIncomeTax"});
    // The bound form of the code serves both as the key of the kept value and as the query
    // parameter, so the two can't differ.
    const QString code = BindText(taxCode);
    const std::optional<TaxItem> taxOfCode = kept.Get(conn, code, [&]() -> std::optional<TaxItem> {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("Select AccID,TaxRate From gCorporationIncomeTax Where TaxCode=?"), {code});
        // The absence of a code is kept as well, so a code without a tax isn't searched for again
        // until the tax table changes.
        if (rs.IsEOF()) return std::nullopt;
        return TaxItem{FieldValue(rs.Fields(0)).toString(), FieldValue(rs.Fields(1)).toDouble()};
    });
    const bool found = taxOfCode.has_value();
    const TaxItem tax = taxOfCode.value_or(TaxItem{});
    QString accounts, taxes, rates;
    LineList itemPieces(itemList), amountPieces(amountList);
    while (!itemPieces.Finished() && !amountPieces.Finished()) {
        itemPieces.Next(); // the item only paces the lines
        const double amount = amountPieces.NextNumber();
        if (!found) {
            AppendPiece(accounts, QString());
            AppendPiece(taxes, QStringLiteral("0"));
            AppendPiece(rates, QStringLiteral("0"));
            continue;
        }
        AppendPiece(accounts, tax.account);
        AppendPiece(taxes, NumberPiece(TaxInAmount(amount, tax.rate)));
        AppendPiece(rates, NumberPiece(tax.rate));
    }
    return JoinThree(accounts, taxes, rates);
}

QString GetTaxAccount(const QString& itemList, const QString& amountList, const QString& taxCode) {
    return GetTaxAccount(*gConn, itemList, amountList, taxCode);
}

// Sums the amounts per account and returns accounts and sums as two parts. Accounts come out in
// order of first appearance, and blank ones are dropped together with their amounts. Accounts A,
// B, A with 1.10, 2 and 3.30 give A, B with 4.40 and 2. Accounts must match exactly here, case
// included, unlike item codes.
QString MergeVoucherLines(const QString& taxAccounts, const QString& taxAmounts) {
    QVector<QString> accounts;
    QVector<double> amounts;
    LineList accountPieces(taxAccounts), amountPieces(taxAmounts);
    while (!accountPieces.Finished() && !amountPieces.Finished()) {
        accounts.append(accountPieces.Next());
        amounts.append(amountPieces.NextNumber());
    }
    QString mergedAccounts, mergedAmounts;
    QVector<QString> merged;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const QString& account = accounts[i];
        if (IsBlank(account) || merged.contains(account)) continue;
        double sum = amounts[i];
        // Rounding after each addition keeps binary fractions from building up; an account that
        // occurs once keeps its amount unrounded.
        for (qsizetype j = i + 1; j < accounts.size(); ++j)
            if (accounts[j] == account) sum = RoundTo(sum + amounts[j], 2);
        merged.append(account);
        AppendPiece(mergedAccounts, account);
        AppendPiece(mergedAmounts, NumberPiece(sum));
    }
    return mergedAccounts + kPartSeparator + mergedAmounts;
}

// Rounds to cents after each piece, not once at the end, so pieces with more than two decimals can
// give a different total from a single final rounding. An empty list sums to 0.
double SumLineAmounts(const QString& list) {
    double sum = 0;
    LineList pieces(list);
    while (!pieces.Finished()) sum = RoundTo(sum + pieces.NextNumber(), 2);
    return sum;
}

namespace {

// The unit cost of an item with nothing in the ledger (for goods coming back):
// that of its latest movement out of the ledger, else the item's own cost.
double LastIssueCost(Connection& conn, const QString& item) {
    // The condition OutQty<>0 keeps the division valid. Year and period order the movements first,
    // and autoid decides within a period.
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("Select OutTotal/OutQty From aAccActivities Where ItemID=? and OutQty<>0 "
                                          "Order By iYear DESC,iPeriod DESC,autoid DESC Limit 1"),
                           {item});
    if (!rs.IsEOF()) return FieldValue(rs.Fields(0)).toDouble();
    // An item that never left the ledger falls back to its card's cost, and one missing from iItem
    // costs 0.
    Recordset cost = conn.OpenRecordset(QStringLiteral("Select Cost From iItem Where ItemID=?"), {item});
    return cost.IsEOF() ? 0.0 : FieldValue(cost.Fields(0)).toDouble();
}

// Prices each line at the ledger's average, quantity times total over quantity held. With 10 held
// at 25.00 in all, a line of 3 costs 7.50. The balances aren't reduced between lines, so two lines
// of one item get the same average. The flag returning matters only where the ledger holds no
// quantity to take an average from.
QString CostLines(Connection& conn, const LedgerBalances& ledger, const QString& itemList, const QString& qtyList,
                  bool returning) {
    if (IsBlank(itemList)) return QString();
    QString costs;
    LineList itemPieces(itemList), qtyPieces(qtyList);
    while (!itemPieces.Finished() && !qtyPieces.Finished()) {
        const QString item = itemPieces.Next();
        const double qty = qtyPieces.NextNumber();
        // A blank item keeps its place with no cost, so the costs stay in step
        // with the lines they belong to.
        const auto found = IsBlank(item) ? ledger.constEnd() : ledger.constFind(CodeKey(item));
        // A balance row at quantity 0 is treated like a missing one, even if value is left on it,
        // since the average would divide by zero.
        if (found == ledger.constEnd() || found->qty == 0) {
            // Only a return is priced from past issues here; an issue from empty stock costs 0.
            const bool priced = returning && !IsBlank(item);
            AppendPiece(costs, priced ? NumberPiece(RoundTo(qty * LastIssueCost(conn, BindText(item)), 2))
                                      : QStringLiteral("0"));
            continue;
        }
        AppendPiece(costs, NumberPiece(RoundTo(qty * (found->total / found->qty), 2)));
    }
    return costs;
}

} // namespace

QString BuildCostLines(Connection& conn, const LedgerBalances& ledger, const QString& itemList,
                       const QString& qtyList) {
    return CostLines(conn, ledger, itemList, qtyList, false);
}

QString BuildReturnCostLines(Connection& conn, const LedgerBalances& ledger, const QString& itemList,
                             const QString& qtyList) {
    return CostLines(conn, ledger, itemList, qtyList, true);
}

// Reads the balances afresh on each call. A caller that already holds them should use the overload
// taking a ledger, which saves the query and prices from the same figures.
QString BuildCostLines(Connection& conn, const QString& itemList, const QString& qtyList) {
    return BuildCostLines(conn, ReadLedgerBalances(conn, itemList), itemList, qtyList);
}

QString BuildReturnCostLines(Connection& conn, const QString& itemList, const QString& qtyList) {
    return BuildReturnCostLines(conn, ReadLedgerBalances(conn, itemList), itemList, qtyList);
}

QString BuildCostLines(const QString& itemList, const QString& qtyList) {
    return BuildCostLines(*gConn, itemList, qtyList);
}

// Gives each line's amount less the tax contained in it, rounded to cents. Unlike the other list
// loops it runs to the end of the longer list: a missing rate counts as 0, and so does a missing
// amount.
QString JoinLineParts(const QString& amountList, const QString& taxRateList) {
    QString out;
    LineList amountPieces(amountList), ratePieces(taxRateList);
    while (!amountPieces.Finished() || !ratePieces.Finished()) {
        const double amount = amountPieces.Finished() ? 0 : amountPieces.NextNumber();
        const double rate = ratePieces.Finished() ? 0 : ratePieces.NextNumber();
        AppendPiece(out, NumberPiece(RoundTo(amount - TaxInAmount(amount, rate), 2)));
    }
    return out;
}

// The column order here is the contract for VoucherLineBatch::Add, which supplies values by
// position. A column added, removed or moved must change in both places.
RowInserts VoucherLineBatch::Lines() {
    static const RowInserts none(QStringLiteral("aVoucher"),
                                 {QStringLiteral("TransID"), QStringLiteral("Line"), QStringLiteral("VoucherType"),
                                  QStringLiteral("StampDate"), QStringLiteral("Description"), QStringLiteral("AccID"),
                                  QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Keeper"),
                                  QStringLiteral("GlAdd"), QStringLiteral("Year"), QStringLiteral("Period"),
                                  QStringLiteral("IsFalse"), QStringLiteral("DataSource"), QStringLiteral("flag"),
                                  QStringLiteral("DataSourceID"), QStringLiteral("FlagSource")});
    return none;
}

// Only gathers the row; nothing reaches the table before Write. The summary fills both Description
// and DataSource, and an empty flagSource is stored as null, not as empty text.
void VoucherLineBatch::Add(const VoucherHead& head, int line, const QString& accID, double debit, double credit) {
    rows_.Add({BindText(head.number), QString::number(line), BindText(head.word), BindText(head.dateText),
               BindText(head.summary), BindText(accID), debit, credit, BindText(gUserName), QStringLiteral("0"),
               int(head.year), int(head.period), head.isFalse, BindText(head.summary), head.reverse,
               BindText(head.docNo), head.flagSource.isEmpty() ? QVariant() : QVariant(head.flagSource)});
}

void VoucherLineBatch::Write(Connection& conn) { rows_.Write(conn); }

// Writes a batch of one row; for several lines, a shared batch gathers them for a single Write.
void WriteVoucherLine(Connection& conn, const VoucherHead& head, int line, const QString& accID, double debit,
                      double credit) {
    VoucherLineBatch batch;
    batch.Add(head, line, accID, debit, credit);
    batch.Write(conn);
}

void WriteVoucherLine(const VoucherHead& head, int line, const QString& accID, double debit, double credit) {
    WriteVoucherLine(*gConn, head, line, accID, debit, credit);
}

qint32 AddTaxLines(VoucherLineBatch& batch, bool taxFlag, bool taxOnDebit, const QString& mergedAccounts,
                   const QString& mergedAmounts, const VoucherHead& head) {
    if (!taxFlag) return 1;
    qint32 line = 1;
    LineList accounts(mergedAccounts), amounts(mergedAmounts);
    while (!accounts.Finished() && !amounts.Finished()) {
        const QString account = accounts.Next();
        const double amount = amounts.NextNumber();
        // The skip comes before the increment, so dropped entries leave no gap in the numbering.
        if (amount == 0 || IsBlank(account)) continue;
        ++line;
        // The sign is kept: a negative amount stays on the chosen side and doesn't move to the
        // other.
        batch.Add(head, line, account, taxOnDebit ? amount : 0, taxOnDebit ? 0 : amount);
    }
    return line;
}

qint32 InsertVoucherLines(Connection& conn, bool taxFlag, bool taxOnDebit, const QString& mergedAccounts,
                          const QString& mergedAmounts, const QString& voucherWord, const QString& voucherNo,
                          const QString& dateText, const QString& summary, short year, short period, bool checkResult,
                          bool reverse, const QString& docNo, const QString& flagSource) {
    // The fields are filled by position, so this list must follow the order of VoucherHead. The
    // check result is inverted on the way: a failed check marks the lines as IsFalse.
    const VoucherHead head{voucherWord, voucherNo,    dateText, summary, year,
                           period,      !checkResult, reverse,  docNo,   flagSource};
    VoucherLineBatch batch;
    const qint32 line = AddTaxLines(batch, taxFlag, taxOnDebit, mergedAccounts, mergedAmounts, head);
    batch.Write(conn);
    // The caller continues numbering from the line after this one.
    return line;
}

qint32 InsertVoucherLines(bool taxFlag, bool taxOnDebit, const QString& mergedAccounts, const QString& mergedAmounts,
                          const QString& voucherWord, const QString& voucherNo, const QString& dateText,
                          const QString& summary, short year, short period, bool checkResult, bool reverse,
                          const QString& docNo) {
    return InsertVoucherLines(*gConn, taxFlag, taxOnDebit, mergedAccounts, mergedAmounts, voucherWord, voucherNo,
                              dateText, summary, year, period, checkResult, reverse, docNo);
}
