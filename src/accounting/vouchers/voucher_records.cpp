/*
 * Keeps vouchers as rows of aVoucher, one row per line, found by year, period, word and number,
 * with the head's values repeated on the rows. Saving, deleting, auditing and posting each open a
 * Transaction, ask first whether the period is the open current one, judge the voucher as stored
 * at that moment, and commit only when nothing objects. Checks answer with a message for the user,
 * and an empty string means no objection. The batch functions put many vouchers through the same
 * stored-voucher check and write the marks in one statement per direction. The list functions only
 * build SQL text for others to run.
 */
#include "accounting/vouchers/voucher_records.h"
#include "accounting/vouchers/voucher_soundness.h"

#include "accounting/voucher_numbers.h"
#include "accounting/vouchers/post_vouchers.h"
#include "common/amount_range.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// The four placeholders stand in the order Key fills them. A statement with parameters of its own
// before this clause must bind those first, as the audit and posting updates do.
const QString kVoucherWhere = QStringLiteral(" WHERE \"Year\"=? AND Period=? AND VoucherType=? AND TransID=?");

// Word and number are bound exactly as given, so a caller holding text from a window trims it
// first; a stray space would simply find no voucher.
QVariantList Key(short year, short period, const QString& word, const QString& number) {
    return {int(year), int(period), word, number};
}

// Amounts are compared and summed as whole cents because doubles are not exact: 1.15 * 100 comes
// out just under 115, and llround brings it back to 115. Sums of such integers compare with ==
// without any tolerance.
qint64 Cents(double value) { return std::llround(RoundTo(value, 2) * 100.0); }

// A negative amount counts as filled too; zero is the one value that does not.
bool Filled(double value) { return value != 0; }

// The SQL text of a number box: its numeric value, 0 when it is none.
QString NumberLiteral(const QString& text) { return QString::number(MoneyToNumText(text).toDouble(), 'f', 0); }

// Adds the word and number part of a list's condition. With word 收 and boxes 3 and 12 it asks for
// VoucherType='收' and numbers between 3 and 12; with a single box filled, whichever one it is, it
// asks for that number alone.
QString WordAndNumbers(const QString& wordBox, const QString& upBox, const QString& downBox) {
    const QString word = TrimSpaces(wordBox);
    const QString up = TrimSpaces(upBox);
    const QString down = TrimSpaces(downBox);
    if (IsBlank(word)) return QString(); // a number without a word is ignored
    QString out = QStringLiteral(" and VoucherType='") + SqlQuote(word) + QStringLiteral("' ");
    if (!up.isEmpty() && !down.isEmpty()) {
        // A range compares numbers, not texts, or 9 would sort after 10. NumberLiteral lets
        // nothing but digits and a sign into the SQL here, so no quoting is needed.
        out += QStringLiteral(" and CAST(TransID AS INTEGER) Between ") + NumberLiteral(up) + QStringLiteral(" and ") +
               NumberLiteral(down) + QStringLiteral(" ");
    } else if (!up.isEmpty() || !down.isEmpty()) {
        // A single number is compared as text, the way it is stored, so the box must hold it in
        // the same spelling.
        out += QStringLiteral(" and TransID = '") + SqlQuote(up.isEmpty() ? down : up) + QStringLiteral("' ");
    }
    return out;
}

// Keeps the batch lists from reaching back before the current period. With current period 5, an
// empty month gives Period>=5, month 3 is raised to Period=5, and month 7 gives Period=7.
QString PeriodCondition(const BatchListFilter& f) {
    if (IsBlank(f.month)) return QStringLiteral(" and Period>=") + QString::number(f.curPeriod) + QStringLiteral(" ");
    const int month = int(MoneyToNumText(f.month).toDouble());
    if (month < f.curPeriod) return QStringLiteral(" and Period=") + QString::number(f.curPeriod) + QStringLiteral(" ");
    return QStringLiteral(" and Period=") + QString::number(month) + QStringLiteral(" ");
}

// Builds the one select both batch lists use, a row per voucher with its debit total. The done
// mark is given out twice, as 'True' or 'False' under two headings, so both columns start out
// equal. ISCheck and ISPost are among the group terms, so every row stands for lines with the same
// marks.
QString BatchSelect(const QString& doneColumn, const QString& wantedName, const QString& listedName,
                    const QString& condition) {
    return QStringLiteral("SELECT (VoucherType||'_'||TransID) AS 凭证字号,Sum(Debit) AS 借贷发生额,"
                          "Period AS 期间,StampDate AS 记账日期,Keeper AS 制单人,DataSource AS 数据来源,"
                          "iif(%1,'True','False') AS %2,iif(%1,'True','False') AS %3 FROM aVoucher")
               .arg(doneColumn, wantedName, listedName) +
           condition +
           QStringLiteral(" GROUP BY VoucherType,TransID,Keeper,Period,StampDate,DataSource,ISCheck,ISPost "
                          "ORDER BY VoucherType,CAST(TransID AS INTEGER),StampDate");
}

} // namespace

// ---- reading ------------------------------------------------------------------

VoucherRecord ReadVoucher(Connection& conn, short year, short period, const QString& word, const QString& number) {
    // When no such voucher exists, the record goes back as constructed, with found still false;
    // callers must look at found before using the rest.
    VoucherRecord r;
    const QVariantList key = Key(year, period, word, number);
    // The head's values are repeated on the voucher's rows, so the row with the lowest AutoID is
    // enough to read them from.
    Recordset head = conn.OpenRecordset(
        QStringLiteral("SELECT * FROM aVoucher") + kVoucherWhere + QStringLiteral(" ORDER BY AutoID LIMIT 1"), key);
    if (head.IsEOF()) return r;
    r.found = true;
    r.date = FormatDateCn(FieldValue(head.Fields(QStringLiteral("StampDate"))).toString());
    r.glAdd = FieldValue(head.Fields(QStringLiteral("GlAdd"))).toString();
    r.red = FieldValue(head.Fields(QStringLiteral("flag"))).toBool();
    r.flagSource = FieldValue(head.Fields(QStringLiteral("FlagSource"))).toString();
    r.isFalse = FieldValue(head.Fields(QStringLiteral("IsFalse"))).toBool();
    r.checked = FieldValue(head.Fields(QStringLiteral("ISCheck"))).toBool();
    r.posted = FieldValue(head.Fields(QStringLiteral("ISPost"))).toBool();
    r.loggedOut = FieldValue(head.Fields(QStringLiteral("IfLogout"))).toBool();
    r.keeper = FieldValue(head.Fields(QStringLiteral("Keeper"))).toString();
    r.checker = FieldValue(head.Fields(QStringLiteral("Checker"))).toString();
    r.poster = FieldValue(head.Fields(QStringLiteral("Poster"))).toString();
    r.dataSource = FieldValue(head.Fields(QStringLiteral("DataSource"))).toString();

    // The chart of accounts is kept per year and period, so the join needs all three columns to
    // find the name valid for this voucher. Line is among the group terms so that two lines with
    // equal content stay two lines, and it is cast because it is stored as text, where 10 would
    // sort before 2.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT v.Description,a.AccID,a.AccName,v.Debit,v.Credit FROM aVoucher AS v "
                       "JOIN aMyAccList AS a ON a.AccID=v.AccID AND a.\"Year\"=v.\"Year\" AND a.Period=v.Period "
                       "WHERE v.\"Year\"=? AND v.Period=? AND v.VoucherType=? AND v.TransID=? "
                       "GROUP BY v.Description,a.AccName,a.AccID,v.Debit,v.Credit,v.Line "
                       "ORDER BY CAST(v.Line AS INTEGER)"),
        key);
    AppendVoucherLines(rs, r.lines);
    return r;
}

// ---- checks --------------------------------------------------------------------

int GetWordKind(const QString& word) {
    // Sorts the word into receipts (1), payments (2), transfers (3) and everything else (4), which
    // carries no cash or bank rule. The match is exact, so the word has to be trimmed beforehand.
    if (word == QStringLiteral("银收") || word == QStringLiteral("现收") || word == QStringLiteral("收")) return 1;
    if (word == QStringLiteral("银付") || word == QStringLiteral("现付") || word == QStringLiteral("付")) return 2;
    if (word == QStringLiteral("转账") || word == QStringLiteral("转")) return 3;
    return 4;
}

// Takes the account code out of a cell that holds other text and an ampersand before it: "x&1001"
// gives "1001". A cell without an ampersand is taken whole.
QString LineAccountKey(const QString& cellText) {
    const qsizetype at = cellText.indexOf(u'&');
    return at < 0 ? cellText : cellText.mid(at + 1);
}

// Reads by column position, so every query handed in must select summary, account, name, debit and
// credit in that order. Lines are added to what the vector already holds, and the recordset is
// left at its end.
void AppendVoucherLines(Recordset& rs, QVector<VoucherLine>& lines) {
    for (; !rs.IsEOF(); rs.MoveNext()) {
        VoucherLine line;
        line.summary = FieldValue(rs.Fields(0)).toString();
        line.accID = FieldValue(rs.Fields(1)).toString();
        line.accName = FieldValue(rs.Fields(2)).toString();
        line.debit = rs.Value(3).toDouble();
        line.credit = rs.Value(4).toDouble();
        lines.append(line);
    }
}

// Adds up first and rounds the two totals afterwards, so fractions of a cent on single lines still
// count here. WriteVoucher rounds line by line instead and can therefore judge differently. Both
// pointers must be valid.
void VoucherTotals(const QVector<VoucherLine>& lines, double* debit, double* credit) {
    double d = 0, c = 0;
    for (const VoucherLine& l : lines) {
        if (IsBlank(l.accID)) break; // the totals stop at the first line without account
        d += l.debit;
        c += l.credit;
    }
    *debit = RoundTo(d, 2);
    *credit = RoundTo(c, 2);
}

// Two totals that agree at zero are refused as well, since a voucher without amounts books
// nothing.
QString VoucherBalanceMessage(const QVector<VoucherLine>& lines) {
    double d = 0, c = 0;
    VoucherTotals(lines, &d, &c);
    if (Cents(d) != Cents(c) || Cents(d) == 0)
        return QStringLiteral("该凭证借贷方发生额不平或未填，请将借贷方数额调整后再保存！");
    return QString();
}

// Checks that the voucher's word suits its accounts: a receipt needs a debit on cash or bank, a
// payment needs a credit there, and a transfer may touch neither. The first line's summary is
// required whatever the word is, so that test comes before the word is looked at.
QString VoucherWordRuleMessage(const QString& wordText, const QVector<VoucherLine>& lines, const QString& cashAccID,
                               const QString& bankAccID) {
    if (lines.isEmpty() || IsBlank(lines.first().summary)) return QStringLiteral("凭证第一行“摘要”不能为空。");
    const QString word = TrimSpaces(wordText);
    const int kind = GetWordKind(word);
    if (kind == 4) return QString();
    // Accounts are matched by prefix so that sub-accounts count: with cash on 1001, 100101 is cash
    // too. The empty test is needed because every string starts with an empty one, and an unset
    // cash account would otherwise turn all accounts into cash.
    const auto isCash = [&](const QString& acc) { return !cashAccID.isEmpty() && acc.startsWith(cashAccID); };
    const auto isBank = [&](const QString& acc) { return !bankAccID.isEmpty() && acc.startsWith(bankAccID); };
    bool found = false;
    for (const VoucherLine& l : lines) {
        const QString acc = LineAccountKey(l.accID);
        if (IsBlank(acc)) continue;
        bool cash = isCash(acc), bank = isBank(acc);
        if (kind == 1) {
            // The narrower words accept one side only: 现收 looks for cash and ignores bank, 银收 the
            // reverse, while plain 收 takes either. The payment words below work the same way.
            if (word == QStringLiteral("现收")) bank = false;
            if (word == QStringLiteral("银收")) cash = false;
            found = (cash || bank) && Filled(l.debit);
        } else if (kind == 2) {
            if (word == QStringLiteral("现付")) bank = false;
            if (word == QStringLiteral("银付")) cash = false;
            found = (cash || bank) && Filled(l.credit);
        } else {
            found = cash || bank;
        }
        // Each line overwrites found, so the loop has to stop at the first hit; going on would let
        // a later line wipe it out.
        if (found) break;
    }
    // For a transfer a hit is the offence, for the other two kinds it is what was wanted, so the
    // meaning of found turns round here.
    if (kind == 3) return found ? QStringLiteral("转账凭证借贷方不能出现“现金”或“银行”科目") : QString();
    if (found) return QString();
    // Names the account the word asked for, so that 现付 complains about cash alone, while 付 names
    // both.
    QString which = QStringLiteral("“现金”或“银行”");
    if (word.startsWith(u'现')) which = QStringLiteral("“现金”");
    if (word.startsWith(u'银')) which = QStringLiteral("“银行”");
    return (kind == 1 ? QStringLiteral("收款凭证借方至少有一个是") : QStringLiteral("付款凭证贷方至少有一个是")) +
           which + QStringLiteral("科目");
}

// ---- saving and deleting --------------------------------------------------------

QVector<RowsRead> VoucherRows(short year, short period, const QString& word, const QString& number) {
    // Describes the read a window can later compare with the stored rows. The audit, posting and
    // reversal marks are included, so an audit made elsewhere in the meantime shows up as a
    // change.
    return {{QStringLiteral("SELECT Line,StampDate,Description,AccID,Debit,Credit,Keeper,GlAdd,flag,FlagSource,ISCheck,"
                            "ISPost,IfLogout,IsFalse,Checker,Poster FROM aVoucher") +
                 kVoucherWhere + QStringLiteral(" ORDER BY AutoID"),
             Key(year, period, TrimSpaces(word), TrimSpaces(number))}};
}

// Covers content without ISCheck, ISPost, IfLogout, Checker and Poster, so those marks alone do
// not make two reads differ. IsFalse is reduced to zero or one, which lets a NULL and a 0 read
// alike.
QVector<RowsRead> VoucherContentRows(short year, short period, const QString& word, const QString& number) {
    // In line order, so a copy saved again with the same content (new rows)
    // still reads as unchanged.
    return {{QStringLiteral("SELECT Line,StampDate,Description,AccID,Debit,Credit,Keeper,GlAdd,flag,FlagSource,"
                            "IFNULL(IsFalse,0)<>0,DataSource,DataSourceID FROM aVoucher") +
                 kVoucherWhere + QStringLiteral(" ORDER BY CAST(Line AS INTEGER),AutoID"),
             Key(year, period, TrimSpaces(word), TrimSpaces(number))}};
}

namespace {

// WriteVoucher stores this text as the DataSource of typed vouchers and Automatic compares against
// it. With a different text here, typed vouchers already stored would count as automatic, and
// VoucherDeleteRefusal would stop their deletion.
const QString kManualSource = QStringLiteral("凭证录入");

// Where a stored voucher came from: the procedure that made it (DataSource)
// and the document it belongs to (DataSourceID), as stored.
struct VoucherOrigin {
    // Both are held as the database gave them, not as trimmed strings, so that a save can write
    // back the same values, NULL included.
    QVariant kind;
    QVariant doc;
    QString Kind() const { return TrimSpaces(kind.toString()); }
    QString Doc() const { return TrimSpaces(doc.toString()); }
    // Made by a document or another procedure of the program, not typed here.
    bool Automatic() const { return !Kind().isEmpty() && Kind() != kManualSource; }
    // An automatic voucher may have no document. Such a voucher cannot be deleted here, but it can
    // be reversed and its lines may be changed; with a document, all three are held back.
    bool OfDocument() const { return Automatic() && !Doc().isEmpty(); }
};

// The first line answers for the whole voucher. A voucher that is not stored gives an empty
// origin, which is neither automatic nor tied to a document.
VoucherOrigin ReadOrigin(Connection& conn, short year, short period, const QString& word, const QString& number) {
    VoucherOrigin o;
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT DataSource,DataSourceID FROM aVoucher") + kVoucherWhere +
                                          QStringLiteral(" ORDER BY CAST(Line AS INTEGER),AutoID LIMIT 1"),
                                      Key(year, period, word, number));
    if (rs.IsEOF()) return o;
    o.kind = rs.Value(0);
    o.doc = rs.Value(1);
    return o;
}

// The opening of every refusal that sends the user to a voucher's document.
QString DocumentVoucherText(const VoucherOrigin& o) {
    // Both texts go in with a single arg call, so a percent sign with a digit inside the document
    // number is not taken for the second placeholder.
    return QStringLiteral("该凭证是单据 %1 自动生成的“%2”凭证，").arg(o.Doc(), o.Kind());
}
QString DocumentVoucherText(const QString& doc, const QString& kind) {
    VoucherOrigin o;
    o.doc = doc;
    o.kind = kind;
    return DocumentVoucherText(o);
}

// The lines a save writes: from the first, up to the first line without an
// account and without amounts.
QVector<VoucherLine> WrittenLines(const QVector<VoucherLine>& lines) {
    // A line with an amount but no account is still taken, whereas VoucherTotals stops at it.
    // Anything below the first wholly empty line is dropped, even if it is filled in.
    QVector<VoucherLine> out;
    for (const VoucherLine& l : lines) {
        if (IsBlank(l.accID) && l.debit == 0 && l.credit == 0) break;
        out.append(l);
    }
    return out;
}

// True when the lines carry, line by line, the stored voucher's accounts
// and amounts to the cent: what its document and the stock ledger agree with.
// A line on an account that has become a parent since (it got sub-accounts)
// may name one of its sub-accounts instead: that completes the voucher for
// its audit and leaves the parent's totals as they were.
bool SameEntries(Connection& conn, short year, short period, const QString& word, const QString& number,
                 const QVector<VoucherLine>& lines) {
    // The inner select tells three cases apart for each stored account: NULL when the period's
    // chart does not have it, 0 when it is a parent now, 1 when it is a last-level account.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT v.AccID,v.Debit,v.Credit,(SELECT MAX(a.LastLevel<>0) FROM aMyAccList AS a "
                       "WHERE a.\"Year\"=v.\"Year\" AND a.Period=v.Period AND a.AccID=v.AccID) FROM aVoucher AS v "
                       "WHERE v.\"Year\"=? AND v.Period=? AND v.VoucherType=? AND v.TransID=? "
                       "ORDER BY CAST(v.Line AS INTEGER),v.AutoID"),
        Key(year, period, word, number));
    qsizetype i = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++i) {
        // More lines are stored than were typed, so at least one has been removed.
        if (i >= lines.size()) return false;
        const VoucherLine& l = lines[i];
        const QString stored = TrimSpaces(FieldValue(rs.Fields(0)).toString()), typed = TrimSpaces(l.accID);
        // An account missing from the chart gives NULL and is not treated as a parent, so the
        // typed code must then equal the stored one. With 1405 stored and now a parent, 140501 is
        // accepted and 1406 is not.
        const bool parent = rs.Value(3).isValid() && !rs.Value(3).isNull() && rs.Value(3).toInt() == 0;
        if (typed != stored && !(parent && !stored.isEmpty() && typed.startsWith(stored))) return false;
        if (Cents(rs.Value(1).toDouble()) != Cents(l.debit) || Cents(rs.Value(2).toDouble()) != Cents(l.credit))
            return false;
    }
    // Any typed lines left over once the stored ones run out mean that a line was added, which
    // counts as a change.
    return i == lines.size();
}

} // namespace

QString DocumentVoucherChangeRefusal(const QString& doc, const QString& kind) {
    return DocumentVoucherText(doc, kind) + QStringLiteral("这里只能修改它的摘要、日期和附单据张数，"
                                                           "不能改动分录的科目、金额或行数！请修改或冲销该单据本身，"
                                                           "它的凭证和存货核算记录随单据一起处理。");
}

// Saves a new voucher, rewrites one that was read before, or books a reversal. Every refusal comes
// before the first DELETE or INSERT, so a refused draft has touched nothing. The result's message
// does not by itself mean failure: a voucher saved under another number carries one too, so
// callers must look at saved.
VoucherSaveResult WriteVoucher(Connection& conn, const VoucherDraft& draft) {
    VoucherSaveResult result;
    const QString word = TrimSpaces(draft.word);
    QString number = TrimSpaces(draft.number);
    // Opened ahead of the checks so that what they read and what is written afterwards belong to
    // one transaction.
    Transaction tx(conn);

    // A voucher is written only into the book's current open period.
    if (!IsOpenCurrentPeriod(conn, draft.year, draft.period)) {
        result.message =
            QStringLiteral("该凭证的会计期间已不是当前期间（可能已结账），不能保存！请关闭凭证窗口后重新录入。");
        return result;
    }

    // Tests all the draft's lines, including those below the end that WrittenLines finds, and does
    // so before the sums, so no amount outside the range is turned into cents.
    for (const VoucherLine& l : draft.lines) {
        if (AmountInRange(l.debit) && AmountInRange(l.credit)) continue;
        result.message = msg::AmountOutOfRange();
        return result;
    }
    // The lines as they will be stored, each rounded to the cent, must
    // balance: totals that balance only before the rounding would leave a
    // stored voucher out of balance.
    qint64 debit = 0, credit = 0;
    // Debits of 1.004 and 1.004 against a credit of 2.008 show the difference: the raw totals
    // agree, but the stored lines would be 1.00 and 1.00 against 2.01, that is 200 cents against
    // 201, and the voucher is refused.
    for (const VoucherLine& l : WrittenLines(draft.lines)) {
        debit += Cents(l.debit);
        credit += Cents(l.credit);
    }
    if (debit != credit || debit == 0) {
        result.message = QStringLiteral("该凭证借贷方发生额不平或未填，请将借贷方数额调整后再保存！");
        return result;
    }
    // A reversal's source is one the source picker would still offer: audited
    // or posted, itself no reversal, and not reversed already.
    if (draft.red && !conn.Exists(QStringLiteral("SELECT 1 FROM aVoucher") + kVoucherWhere +
                                      QStringLiteral(" AND (ISCheck<>0 OR ISPost<>0) AND IFNULL(IfLogout,0)=0 "
                                                     "AND IFNULL(flag,0)=0 LIMIT 1"),
                                  Key(draft.year, draft.redPeriod, draft.redWord, draft.redNumber))) {
        result.message = QStringLiteral("冲销对应的凭证已被冲销或不能冲销，不能保存！");
        return result;
    }
    // A document's voucher is reversed with its document: reversed here, the
    // document would keep its goods and balances without the voucher that
    // books them.
    if (draft.red) {
        // The source is looked up in the draft's own year but under its own period, word and
        // number, since a reversal may cancel a voucher of an earlier period.
        const VoucherOrigin source = ReadOrigin(conn, draft.year, draft.redPeriod, draft.redWord, draft.redNumber);
        if (source.OfDocument()) {
            result.message = DocumentVoucherText(source) + QStringLiteral("不能在这里冲销！请删除或冲销该单据本身，"
                                                                          "它的凭证和存货核算记录随单据一起处理。");
            return result;
        }
    }

    // True only when the draft was read from the database and still has the word and number it was
    // read under. In every other case the number has to be free, or a new one is drawn below.
    const bool sameVoucher =
        !draft.readWord.isEmpty() && TrimSpaces(draft.readWord) == word && TrimSpaces(draft.readNumber) == number;
    // A voucher saved again stays what it was: one made by a document keeps
    // its document (the document's own delete and reversal find it by it,
    // and the voucher window will not delete it), and keeps the accounts
    // and amounts its document and the stock ledger agree with; its summary,
    // date and attachments may be changed here.
    VoucherOrigin origin;
    // Has to be read before the DELETE further down, which removes the only rows that hold it.
    if (sameVoucher) origin = ReadOrigin(conn, draft.year, draft.period, word, number);
    if (origin.OfDocument() && !SameEntries(conn, draft.year, draft.period, word, number, WrittenLines(draft.lines))) {
        result.message = DocumentVoucherChangeRefusal(origin.Doc(), origin.Kind());
        return result;
    }
    // Old rows are removed and written anew rather than updated, because the number of lines may
    // have changed.
    if (sameVoucher) {
        conn.Execute(QStringLiteral("DELETE FROM aVoucher") + kVoucherWhere,
                     Key(draft.year, draft.period, word, number));
    } else if (conn.Exists(QStringLiteral("SELECT 1 FROM aVoucher") + kVoucherWhere + QStringLiteral(" LIMIT 1"),
                           Key(draft.year, draft.period, word, number))) {
        // Another window or an automatic voucher took the number meanwhile.
        short y = draft.year, p = draft.period;
        const QString taken = number;
        // The save goes on under the new number, and the message tells the user which one it
        // became. The insert and the returned result both use this changed number, not the
        // draft's.
        number = GetNextVoucherNo(conn, word, y, p);
        result.message =
            QStringLiteral("凭证号“%1”已被其他凭证占用，本凭证已保存为%2字第%3号。").arg(taken, word, number);
    }

    const QString glAdd = draft.red ? TrimSpaces(draft.glAdd) : MoneyToNumText(draft.glAdd);
    // Names the reversed voucher as word, underscore, number, for example 收_12, the same form the
    // lists show and SplitVoucherKey takes apart.
    const QString flagSource = draft.red ? draft.redWord + QStringLiteral("_") + draft.redNumber : QString();
    // Every saved voucher starts with IsFalse 0. The audit and posting columns are not named, so
    // rewritten rows get the table's defaults and do not inherit the marks of the rows just
    // deleted.
    const QString insert = QStringLiteral(
        "INSERT INTO aVoucher(TransID,Line,VoucherType,StampDate,Description,AccID,Debit,Credit,Keeper,GlAdd,"
        "flag,FlagSource,\"Year\",Period,DataSource,DataSourceID,IsFalse) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)");
    // An automatic voucher keeps its source and document when saved again. Otherwise it becomes a
    // typed voucher with no document, which is also what an empty origin leads to.
    const QVariant source = origin.Automatic() ? origin.kind : QVariant(kManualSource);
    const QVariant sourceID = origin.Automatic() ? origin.doc : QVariant();
    // A reversal repeats its lines on the same side with the sign turned: a debit of 100 is stored
    // as a debit of -100, so the two vouchers add up to zero in any total.
    const double sign = draft.red ? -1.0 : 1.0;
    int lineNo = 0;
    for (const VoucherLine& l : WrittenLines(draft.lines)) {
        // Lines are numbered from 1 without gaps and stored as text, which is why the reads in
        // line order cast the column to an integer.
        ++lineNo;
        conn.Execute(insert,
                     {number, QString::number(lineNo), word, TrimSpaces(draft.date), TrimSpaces(l.summary), l.accID,
                      RoundTo(l.debit, 2) * sign, RoundTo(l.credit, 2) * sign, TrimSpaces(draft.keeper), glAdd,
                      draft.red ? 1 : 0, draft.red ? QVariant(flagSource) : QVariant(), int(draft.year),
                      int(draft.period), source, sourceID});
    }
    if (draft.red) {
        // Marks the source as reversed. The test for a reversal's source above requires this mark
        // to be unset, so a second reversal of the same voucher is refused. It shares the
        // transaction with the inserts, so neither is stored without the other.
        conn.Execute(QStringLiteral("UPDATE aVoucher SET IfLogout=1") + kVoucherWhere,
                     Key(draft.year, draft.redPeriod, draft.redWord, draft.redNumber));
    }
    tx.Commit();
    result.saved = true;
    result.number = number;
    return result;
}

namespace {

// The audit and posting marks of a stored voucher as they are now: any line
// audited (posted, incomplete) counts for the voucher.
struct StoredMarks {
    bool found = false;
    bool checked = false;
    bool posted = false;
    bool incomplete = false;
};

StoredMarks ReadMarks(Connection& conn, short year, short period, const QString& word, const QString& number) {
    StoredMarks m;
    // Counting the line numbers (which the list's covering index does not
    // hold) sends the engine to the voucher's own index, not through every
    // voucher of the word in the year.
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT COUNT(IFNULL(Line,'')),MAX(ISCheck<>0),MAX(ISPost<>0),"
                                                     "MAX(IFNULL(IsFalse,0)<>0) FROM aVoucher") +
                                          kVoucherWhere,
                                      Key(year, period, word, number));
    // An aggregate without GROUP BY gives one row even when nothing matches, so there is no test
    // for an empty result. The count is then 0 and the maxima are NULL, which read as 0.
    m.found = rs.Value(0).toInt() > 0;
    m.checked = rs.Value(1).toInt() != 0;
    m.posted = rs.Value(2).toInt() != 0;
    m.incomplete = rs.Value(3).toInt() != 0;
    return m;
}

const QString kIncompleteText = VoucherIncompleteReason();

// A voucher marked incomplete, looked at in the voucher window: the mark
// stands for lines that did not keep the word rules; when the stored lines
// keep them now, the mark is cleared (in the caller's transaction) and
// empty returned, else the word rule's message.
QString CompleteMarkedVoucher(Connection& conn, short year, short period, const QString& word, const QString& number) {
    // The empty third column holds the place of the account name, which AppendVoucherLines expects
    // there and the word rule does not use.
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT Description,AccID,'',Debit,Credit FROM aVoucher") +
                                          kVoucherWhere + QStringLiteral(" ORDER BY CAST(Line AS INTEGER),AutoID"),
                                      Key(year, period, word, number));
    QVector<VoucherLine> lines;
    AppendVoucherLines(rs, lines);
    const QString rule =
        VoucherWordRuleMessage(word, lines, GetCashBankAccID(conn, true), GetCashBankAccID(conn, false));
    if (!rule.isEmpty()) return rule;
    // Has to be done before StoredVoucherProblem runs, since that reads IsFalse again and would
    // refuse the voucher for the old mark. If that check then finds something else, the caller
    // returns without committing.
    conn.Execute(QStringLiteral("UPDATE aVoucher SET IsFalse=0") + kVoucherWhere, Key(year, period, word, number));
    return QString();
}

QString AlreadyAuditedText() { return QStringLiteral("该凭证已审核过，因此您不能重复审核！"); }
QString AlreadyPostedText() { return QStringLiteral("该凭证已登账，因此您不能重复登账！"); }
QString InvalidVoucherText() { return QStringLiteral("凭证无效！"); }

} // namespace

// Gives the reason why a voucher may not be deleted, or empty when it may. The order matters for
// what the user is told: gone, audited or posted, changed since it was read, made by the program,
// and last of all not the highest number. It writes nothing; loaded may be null, and the
// comparison is then left out.
QString VoucherDeleteRefusal(Connection& conn, short year, short period, const QString& wordText,
                             const QString& numberText, const LoadedRows* loaded) {
    const QString word = TrimSpaces(wordText), number = TrimSpaces(numberText);
    const StoredMarks marks = ReadMarks(conn, year, period, word, number);
    const QString notLast = QStringLiteral("该凭证不是最后的凭证，因此您不能删除它！");
    // A window that read nothing holds a number past the last one.
    if (!marks.found) return loaded && !loaded->IsTaken() ? notLast : msg::DeletedByOther();
    if (marks.checked || marks.posted) return QStringLiteral("该凭证已审核或已登账，因此您不能删除它！");
    // Anything else another copy changed since the window read it: what the
    // user decided to delete is not what is stored.
    if (loaded && loaded->Compare(conn) != LoadedRows::State::Unchanged) return msg::ChangedByOther();
    // A document's voucher goes with its document: deleted here it would
    // leave the document without its voucher and the stock ledger's
    // movement naming a voucher that no longer exists.
    const VoucherOrigin origin = ReadOrigin(conn, year, period, word, number);
    // The advice depends on the origin: without a document the user is told to reverse the
    // voucher, with one to deal with the document itself.
    if (origin.Automatic()) {
        if (!origin.OfDocument())
            return QStringLiteral("该凭证是自动生成的“%1”凭证，不能在这里删除！请用红字凭证冲销它。")
                .arg(origin.Kind());
        return DocumentVoucherText(origin) + QStringLiteral("不能在这里删除！请删除或冲销该单据本身，"
                                                            "它的凭证和存货核算记录随单据一起处理。");
    }
    short y = year, p = period;
    // Only the highest number may go, so that deleting leaves no gap. If the next number would be
    // 13, the last is 12: voucher 12 passes and voucher 11 is refused.
    const qint64 last = GetNextVoucherNo(conn, word, y, p).toLongLong() - 1;
    if (last != qint64(MoneyToNumText(number).toDouble())) return notLast;
    return QString();
}

// Asks for the refusal again inside the transaction that deletes, so an answer the window got
// earlier is not relied on. When refusal is given it is set in both cases and is empty when no
// reason stood against deleting.
bool DeleteVoucherRows(Connection& conn, short year, short period, const QString& word, const QString& number,
                       const LoadedRows* loaded, QString* refusal) {
    Transaction tx(conn);
    QString why;
    if (!IsOpenCurrentPeriod(conn, year, period))
        why = QStringLiteral("该凭证的会计期间已不是当前期间（可能已结账），不能删除！");
    else
        why = VoucherDeleteRefusal(conn, year, period, word, number, loaded);
    if (refusal) *refusal = why;
    if (!why.isEmpty()) return false;
    conn.Execute(QStringLiteral("DELETE FROM aVoucher") + kVoucherWhere,
                 Key(year, period, TrimSpaces(word), TrimSpaces(number)));
    tx.Commit();
    return true;
}

// The check that single and batch audit and posting have in common. It goes through the stored
// lines and returns the first problem found: a line without a valid account, then an imbalance,
// then the incomplete mark. It only reads, and the caller decides what to write.
QString StoredVoucherProblem(Connection& conn, short year, short period, const QString& word, const QString& number) {
    // The chart's answer per line: NULL when the period's chart has no such
    // account, else whether it is a last-level one (an account that got a
    // sub-account after the voucher was saved is a parent now).
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT v.Line,v.AccID,v.Debit,v.Credit,IFNULL(v.IsFalse,0)<>0,(SELECT MAX(a.LastLevel<>0) "
                       "FROM aMyAccList AS a WHERE a.\"Year\"=v.\"Year\" AND a.Period=v.Period AND a.AccID=v.AccID) "
                       "FROM aVoucher AS v WHERE v.\"Year\"=? AND v.Period=? AND v.VoucherType=? AND v.TransID=? "
                       "ORDER BY CAST(v.Line AS INTEGER)"),
        Key(year, period, TrimSpaces(word), TrimSpaces(number)));
    if (rs.IsEOF()) return InvalidVoucherText();
    qint64 debit = 0, credit = 0;
    bool incomplete = false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString line = FieldValue(rs.Fields(0)).toString();
        const QString acc = FieldValue(rs.Fields(1)).toString();
        const QVariant last = rs.Value(5);
        // A blank account and one the chart does not know are reported alike. This test has to
        // come before the next, because a NULL would read as 0 and pass for a parent account.
        if (IsBlank(acc) || !last.isValid() || last.isNull()) return AccountMissingReason(line, acc);
        if (last.toInt() == 0) return AccountNotLastLevelReason(line, acc);
        debit += Cents(rs.Value(2).toDouble());
        credit += Cents(rs.Value(3).toDouble());
        // One marked line is enough to make the whole voucher incomplete.
        incomplete = incomplete || rs.Value(4).toInt() != 0;
    }
    if (debit != credit) return VoucherUnbalancedReason();
    if (incomplete) return kIncompleteText;
    return QString();
}

namespace {
// What the voucher window's audit and posting ask of a voucher its marks
// allow them to act on: one marked incomplete is completed first when its
// stored lines keep the word rules, then the one check of every path.
QString WindowVoucherProblem(Connection& conn, short year, short period, const QString& word, const QString& number,
                             const StoredMarks& marks) {
    // Completing comes first because the check below refuses any voucher still marked incomplete.
    // When the word rule is broken, its own message is returned, as it tells the user more than
    // the general one.
    if (marks.incomplete) {
        const QString rule = CompleteMarkedVoucher(conn, year, period, word, number);
        if (!rule.isEmpty()) return rule;
    }
    return StoredVoucherProblem(conn, year, period, word, number);
}
} // namespace

bool AuditVoucher(Connection& conn, short year, short period, const QString& wordText, const QString& numberText,
                  const QString& user, QString* refusal) {
    const QString word = TrimSpaces(wordText), number = TrimSpaces(numberText);
    Transaction tx(conn);
    // Hands back the reason, if the caller wants it, and false. Leaving through here skips the
    // commit, including for an incomplete mark that was cleared on the way.
    const auto refuse = [&](const QString& why) {
        if (refusal) *refusal = why;
        return false;
    };
    if (!IsOpenCurrentPeriod(conn, year, period)) return refuse(AuditPeriodMessage());
    const StoredMarks marks = ReadMarks(conn, year, period, word, number);
    if (!marks.found) return refuse(InvalidVoucherText());
    // A posted voucher counts as audited even if its audit mark is not set.
    if (marks.checked || marks.posted) return refuse(AlreadyAuditedText());
    const QString problem = WindowVoucherProblem(conn, year, period, word, number, marks);
    if (!problem.isEmpty()) return refuse(problem);
    // The user is bound ahead of the four key values because the SET part precedes the WHERE
    // clause.
    conn.Execute(QStringLiteral("UPDATE aVoucher SET IsFalse=0,ISCheck=1,Checker=?") + kVoucherWhere,
                 {TrimSpaces(user), int(year), int(period), word, number});
    tx.Commit();
    if (refusal) refusal->clear();
    return true;
}

// Posts a single voucher and brings the balances up to date in the same step. It differs from the
// audit in that an audited voucher is accepted, and with gMustCheck set it is required.
bool PostOneVoucher(Connection& conn, short year, short period, const QString& wordText, const QString& numberText,
                    const QString& user, const QString& postDate, QString* refusal) {
    const QString word = TrimSpaces(wordText), number = TrimSpaces(numberText);
    Transaction tx(conn);
    const auto refuse = [&](const QString& why) {
        if (refusal) *refusal = why;
        return false;
    };
    if (!IsOpenCurrentPeriod(conn, year, period)) return refuse(PostPeriodMessage());
    const StoredMarks marks = ReadMarks(conn, year, period, word, number);
    if (!marks.found) return refuse(InvalidVoucherText());
    if (marks.posted) return refuse(AlreadyPostedText());
    if (gMustCheck && !marks.checked) return refuse(QStringLiteral("凭证登账前必须审核！"));
    const QString problem = WindowVoucherProblem(conn, year, period, word, number, marks);
    if (!problem.isEmpty()) return refuse(problem);
    // Posting sets the audit mark too, so when no audit is demanded a posted voucher still reads
    // as audited. Checker is left as it was, since nobody audited it by name here.
    conn.Execute(QStringLiteral("UPDATE aVoucher SET IsFalse=0,ISCheck=1,ISPost=1,Poster=?,postDate=?") + kVoucherWhere,
                 {TrimSpaces(user), postDate, int(year), int(period), word, number});
    // Runs after the mark is written, so the rebuild sees the voucher as posted, and before the
    // commit, so the mark and the balances are stored together or not at all.
    RebuildCurrentBalances(conn);
    tx.Commit();
    if (refusal) refusal->clear();
    return true;
}

QString TodayPostDate() { return rt::Today().toString(QStringLiteral("yyyy年MM月dd")); }

// ---- batch audit and posting -----------------------------------------------------

QString AuditPeriodMessage() { return QStringLiteral("只能审核当前期间的会计凭证。"); }
QString PostPeriodMessage() { return QStringLiteral("只能对当前期间的会计凭证登账。"); }
QString AuditFailedMessage(const DbError& error) { return FailureText(error, QStringLiteral("审核失败！")); }

// Takes apart the key the lists show: 收_12 gives 收 and 12. Without an underscore the whole text
// becomes the word and the number is empty. Both pointers must be valid.
void SplitVoucherKey(const QString& key, QString* word, QString* number) {
    const qsizetype at = key.indexOf(u'_');
    *word = at < 0 ? key : key.left(at);
    *number = at < 0 ? QString() : key.mid(at + 1);
}

namespace {

// Every line of the listed vouchers of the year.
const QString kListedVouchers = QStringLiteral(" WHERE \"Year\"=? AND (Period,VoucherType,TransID) IN "
                                               "(SELECT json_extract(value,'$[0]'),json_extract(value,'$[1]'),"
                                               "json_extract(value,'$[2]') FROM json_each(?))");

// The chosen vouchers that go from one state to the other, read again one by
// one as they stand now; those still to be acted on gathered as a JSON list
// of [period, word, number] for one statement over all of them.
class BatchSorter {
public:
    // The connection is held by reference and must outlive the sorter. A null detail is allowed;
    // vouchers passed over are then not recorded.
    BatchSorter(Connection& conn, short year, BatchDetail* detail) : conn_(conn), year_(year), detail_(detail) {}

    // why is asked of a voucher still stored and unchanged since listed; it
    // answers empty to act on it.
    void Take(const VoucherChoice& c, const std::function<QString(const StoredMarks&)>& why) {
        // Sorts one choice by what is stored now: a deleted voucher and one changed since it was
        // listed are passed over before why is asked at all. A choice listed without its rows
        // skips the comparison and is judged by its marks alone.
        const QString word = TrimSpaces(c.word), number = TrimSpaces(c.number);
        const StoredMarks marks = ReadMarks(conn_, year_, c.period, word, number);
        QString reason;
        if (!marks.found)
            reason = msg::DeletedByOther();
        else if (c.listed.IsTaken() && c.listed.Compare(conn_) != LoadedRows::State::Unchanged)
            reason = msg::ChangedByOther();
        else
            reason = why(marks);
        if (!reason.isEmpty()) {
            // One entry per voucher, such as 收_12：reason, which BatchDoneMessage later prints a
            // line each.
            if (detail_) detail_->passedOver << word + QStringLiteral("_") + number + QStringLiteral("：") + reason;
            return;
        }
        (c.wanted ? doing_ : undoing_).append(QJsonArray{int(c.period), word, number});
    }
    // Passed-over vouchers are in neither list, so the two sizes together are the number of
    // vouchers acted on.
    int Doing() const { return int(doing_.size()); }
    int Undoing() const { return int(undoing_.size()); }
    QString DoingList() const { return Json(doing_); }
    QString UndoingList() const { return Json(undoing_); }

private:
    // Produces for instance [[5,"收","12"]], which json_each opens into one row per voucher. The
    // number stays a string, as in Key, and one bound text serves a batch of any length.
    static QString Json(const QJsonArray& keys) {
        return QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact));
    }
    Connection& conn_;
    short year_;
    BatchDetail* detail_;
    QJsonArray doing_, undoing_;
};

// Rows whose choice was left as listed are skipped, so they neither reach the database nor appear
// among the vouchers passed over.
bool Changing(const VoucherChoice& c) { return c.was != c.wanted; }

} // namespace

// Posts and un-posts the chosen vouchers in one transaction. Vouchers that cannot be acted on are
// passed over with a reason and do not hold up the rest, whereas a database error takes the whole
// batch back. count must be valid and stays 0 for every outcome but Done; error and detail may be
// null.
BatchOutcome ApplyPostChoices(Connection& conn, short year, const QVector<VoucherChoice>& choices, const QString& user,
                              const QString& postDate, int* count, DbError* error, BatchDetail* detail) {
    *count = 0;
    if (detail) *detail = BatchDetail();
    Transaction tx(conn);
    try {
        if (!IsOpenCurrentPeriod(conn, year, gCurPeriod)) return BatchOutcome::PeriodClosed;
        BatchSorter sort(conn, year, detail);
        for (const VoucherChoice& c : choices) {
            if (!Changing(c)) continue;
            sort.Take(c, [&](const StoredMarks& now) {
                // Un-posting asks only that the voucher is still posted. Its accounts and balance
                // are not checked, so a voucher that would fail the check can still be taken back.
                if (!c.wanted) return now.posted ? QString() : QStringLiteral("该凭证已被其他用户取消登账。");
                if (now.posted) return QStringLiteral("该凭证已被其他用户登账。");
                // Comes after the posted test, so a voucher somebody else has posted is reported
                // as such and not as unaudited.
                if (gMustCheck && !now.checked)
                    return QStringLiteral("该凭证未审核（可能已被其他用户取消审核），登账前必须审核！");
                return StoredVoucherProblem(conn, year, c.period, c.word, c.number);
            });
        }
        // The marks are written once sorting is over, so each voucher is judged on the state
        // before this batch changed anything.
        if (sort.Doing() > 0)
            conn.Execute(QStringLiteral("UPDATE aVoucher SET ISCheck=1,ISPost=1,Poster=?,postDate=?") + kListedVouchers,
                         {TrimSpaces(user), postDate, int(year), sort.DoingList()});
        if (sort.Undoing() > 0)
            conn.Execute(QStringLiteral("UPDATE aVoucher SET ISPost=0,Poster='',postDate=''") + kListedVouchers +
                             QStringLiteral(" AND ISPost<>0"),
                         {int(year), sort.UndoingList()});
        *count = sort.Doing() + sort.Undoing();
        if (detail) detail->reversed = sort.Undoing();
        // No voucher was changed, so the balances need no rebuild. The reasons in detail are kept
        // for the caller to show.
        if (*count == 0) {
            tx.Commit();
            return BatchOutcome::Nothing;
        }
    } catch (const DbError& e) {
        // Count and detail are reset along with the rollback, so the caller cannot report vouchers
        // whose marks were just taken back.
        tx.Rollback();
        *count = 0;
        if (detail) *detail = BatchDetail();
        if (error) *error = e;
        return BatchOutcome::FlagsFailed;
    }
    // A second try block, so that a failed rebuild can be told from failed marks. The transaction
    // is still the same one, and rolling back here undoes the marks as well.
    try {
        RebuildCurrentBalances(conn);
        tx.Commit();
    } catch (const DbError& e) {
        tx.Rollback();
        *count = 0;
        if (detail) *detail = BatchDetail();
        if (error) *error = e;
        return BatchOutcome::RebuildFailed;
    }
    return BatchOutcome::Done;
}

// Follows the same course as ApplyPostChoices but ends with a plain commit: ISPost does not change
// here, so the balances are not rebuilt and RebuildFailed cannot be returned.
BatchOutcome ApplyAuditChoices(Connection& conn, short year, const QVector<VoucherChoice>& choices, const QString& user,
                               int* count, DbError* error, BatchDetail* detail) {
    *count = 0;
    if (detail) *detail = BatchDetail();
    Transaction tx(conn);
    try {
        if (!IsOpenCurrentPeriod(conn, year, gCurPeriod)) return BatchOutcome::PeriodClosed;
        BatchSorter sort(conn, year, detail);
        for (const VoucherChoice& c : choices) {
            if (!Changing(c)) continue;
            sort.Take(c, [&](const StoredMarks& now) {
                // Tested ahead of the direction, because a posted voucher may be neither audited
                // again nor have its audit withdrawn; it has to be un-posted first.
                if (now.posted) return QStringLiteral("该凭证已被其他用户登账。");
                if (!c.wanted) return now.checked ? QString() : QStringLiteral("该凭证已被其他用户取消审核。");
                if (now.checked) return QStringLiteral("该凭证已被其他用户审核。");
                return StoredVoucherProblem(conn, year, c.period, c.word, c.number);
            });
        }
        // IsFalse is not touched, as StoredVoucherProblem has already passed over every voucher
        // marked incomplete. The batch does not complete such vouchers the way the voucher window
        // does.
        if (sort.Doing() > 0)
            conn.Execute(QStringLiteral("UPDATE aVoucher SET ISCheck=1,Checker=?") + kListedVouchers,
                         {TrimSpaces(user), int(year), sort.DoingList()});
        // The marks are asked for once more in the statement itself, so that no posted line can
        // lose its audit here.
        if (sort.Undoing() > 0)
            conn.Execute(QStringLiteral("UPDATE aVoucher SET ISCheck=0,Checker=''") + kListedVouchers +
                             QStringLiteral(" AND ISCheck<>0 AND ISPost=0"),
                         {int(year), sort.UndoingList()});
        *count = sort.Doing() + sort.Undoing();
        if (detail) detail->reversed = sort.Undoing();
        tx.Commit();
    } catch (const DbError& e) {
        tx.Rollback();
        *count = 0;
        if (detail) *detail = BatchDetail();
        if (error) *error = e;
        return BatchOutcome::FlagsFailed;
    }
    return *count == 0 ? BatchOutcome::Nothing : BatchOutcome::Done;
}

// Words the result for both batch commands. Posting with a count of 5 of which 2 were reversed
// gives 3 posted and 2 un-posted; a part that comes to 0 is left out of the sentence.
QString BatchDoneMessage(bool posting, int count, const BatchDetail& detail) {
    const QString act = posting ? QStringLiteral("登账") : QStringLiteral("审核");
    const QString undo = posting ? QStringLiteral("反登账") : QStringLiteral("反审核");
    QString text;
    // Nothing done and nothing passed over means that no choice was changed, so the user is asked
    // to choose vouchers instead of being told of a failure.
    if (count == 0 && detail.passedOver.isEmpty()) return QStringLiteral("请选择要%1的凭证。").arg(act);
    if (count == 0) {
        text = QStringLiteral("没有凭证被%1。").arg(act);
    } else {
        const int done = count - detail.reversed;
        text = QStringLiteral("%1成功！").arg(act);
        QStringList parts;
        if (done > 0) parts << QStringLiteral("%1凭证 %2 张").arg(act).arg(done);
        if (detail.reversed > 0) parts << QStringLiteral("%1凭证 %2 张").arg(undo).arg(detail.reversed);
        text += QStringLiteral("本次") + parts.join(QStringLiteral("，")) + QStringLiteral("。");
    }
    // The reasons are appended after arg has run, so a percent sign in one of them is not taken
    // for a placeholder.
    if (!detail.passedOver.isEmpty())
        text += QStringLiteral("\n\n以下凭证未能%1：\n").arg(act) + detail.passedOver.join(u'\n');
    return text;
}

// ---- the lists ----------------------------------------------------------------------

QString PostListSql(const BatchListFilter& f) {
    // Vouchers marked incomplete are not offered for posting. When an audit is required, only
    // audited ones are listed and the keeper is not looked at; otherwise the user's own vouchers
    // are left out unless sameMan allows them.
    QString cond = QStringLiteral(" WHERE IsFalse=0 and \"Year\"=") + QString::number(f.year);
    cond += PeriodCondition(f);
    if (f.mustCheck)
        cond += QStringLiteral(" and ISCheck<>0 ");
    else if (!f.sameMan)
        cond += QStringLiteral(" and Keeper<>'") + SqlQuote(f.user) + QStringLiteral("' ");
    // Posted vouchers are included only on request, which is what lets the user choose them for
    // un-posting.
    if (!f.withDone) cond += QStringLiteral(" and ISPost=0 ");
    cond += WordAndNumbers(f.word, f.noUp, f.noDown);
    return BatchSelect(QStringLiteral("ISPost"), QStringLiteral("是否登账"), QStringLiteral("已登账"), cond);
}

// Posted vouchers do not appear here at all, in line with ApplyAuditChoices, which refuses them in
// both directions. With withDone the audited ones are listed too, so that their audit can be
// withdrawn.
QString AuditListSql(const BatchListFilter& f) {
    QString cond =
        QStringLiteral(" WHERE IsFalse=0 and \"Year\"=") + QString::number(f.year) + QStringLiteral(" and ISPost=0");
    cond += PeriodCondition(f);
    if (!f.withDone) cond += QStringLiteral(" and ISCheck=0 ");
    if (!f.sameMan) cond += QStringLiteral(" and Keeper<>'") + SqlQuote(f.user) + QStringLiteral("' ");
    cond += WordAndNumbers(f.word, f.noUp, f.noDown);
    return BatchSelect(QStringLiteral("ISCheck"), QStringLiteral("是否审核"), QStringLiteral("已审核"), cond);
}

QString QueryListSql(const QueryListFilter& f) {
    QString cond = QStringLiteral(" WHERE \"Year\"=") + QString::number(f.year);
    const QString up = TrimSpaces(f.dateUp), down = TrimSpaces(f.dateDown);
    // The stored dates are "yyyy年mm月dd日" texts, which sort like the dates.
    if (!up.isEmpty() && !down.isEmpty()) {
        cond += QStringLiteral(" and StampDate Between '") + SqlQuote(FormatDateCn(up)) + QStringLiteral("' and '") +
                SqlQuote(FormatDateCn(down)) + QStringLiteral("' ");
    } else if (!up.isEmpty() || !down.isEmpty()) {
        cond += QStringLiteral(" and StampDate='") + SqlQuote(FormatDateCn(up.isEmpty() ? down : up)) +
                QStringLiteral("' ");
    }
    if (!f.month.isEmpty())
        cond += QStringLiteral(" and Period=") + QString::number(int(MoneyToNumText(f.month).toDouble())) +
                QStringLiteral(" ");
    // Each state adds its own condition to the year, date and month already set. Checked includes
    // posted vouchers that carry the audit mark, CheckedNotPosted leaves them out, and NotChecked
    // requires both marks to be unset.
    switch (f.state) {
        case QueryListFilter::All: break;
        case QueryListFilter::Red: cond += QStringLiteral(" and flag<>0"); break;
        case QueryListFilter::LoggedOut: cond += QStringLiteral(" and IfLogout<>0 "); break;
        case QueryListFilter::Posted: cond += QStringLiteral(" and ISPost<>0 "); break;
        case QueryListFilter::CheckedNotPosted: cond += QStringLiteral(" and ISCheck<>0 and ISPost=0 "); break;
        case QueryListFilter::Checked: cond += QStringLiteral(" and ISCheck<>0 "); break;
        case QueryListFilter::NotChecked: cond += QStringLiteral(" and ISCheck=0 and ISPost=0 "); break;
    }
    // Added on top of the state, so the two narrow the list together.
    if (f.onlyFalse) cond += QStringLiteral(" and IsFalse<>0");
    return QStringLiteral(
               "SELECT VoucherType||'_'||TransID AS 凭证字号,Sum(Debit) AS 借贷发生额,Keeper AS 制单人,"
               "Period AS 期间,StampDate AS 记账日期,DataSource AS 数据来源,IsFalse AS 是否完整 FROM aVoucher") +
           cond +
           // The groups are taken in the list's own order (the number read as
           // an integer is a function of the number, so it splits no group),
           // which the index aVoucher_List holds: a year of a large book is
           // read from that index alone, with nothing to sort. The terms
           // after the date only order what the list left unordered.
           QStringLiteral(" GROUP BY VoucherType,CAST(TransID AS INTEGER),StampDate,Period,TransID,Keeper,DataSource,"
                          "IsFalse ORDER BY VoucherType,CAST(TransID AS INTEGER),StampDate,Period,TransID,Keeper,"
                          "DataSource,IsFalse");
}

// ---- summary phrases ----------------------------------------------------------------

QVector<RowsRead> DigestRows(const QString& code) {
    // The code is trimmed as SaveDigest trims it before storing, so a code typed with spaces still
    // finds its phrase.
    return {{QStringLiteral("SELECT glNote FROM aVoucherDigest WHERE glId=? ORDER BY rowid"), {TrimSpaces(code)}}};
}

// Deleting first makes this serve for new and existing codes alike and leaves one row per code.
// Both statements share a transaction, so a failed insert does not cost the user the old phrase.
void SaveDigest(Connection& conn, const QString& code, const QString& note) {
    const QString id = TrimSpaces(code);
    Transaction tx(conn);
    conn.Execute(QStringLiteral("DELETE FROM aVoucherDigest WHERE glId=?"), {id});
    conn.Execute(QStringLiteral("INSERT INTO aVoucherDigest(glId,glNote) VALUES(?,?)"), {id, TrimSpaces(note)});
    tx.Commit();
}

// A code that is not stored deletes nothing and is not reported as an error.
void DeleteDigest(Connection& conn, const QString& code) {
    Transaction tx(conn);
    conn.Execute(QStringLiteral("DELETE FROM aVoucherDigest WHERE glId=?"), {TrimSpaces(code)});
    tx.Commit();
}
