/*
 * Turns a posting code into the words, accounts and next numbers of its voucher, and tests whether
 * a debit and a credit account suit a voucher word. GetPostRule starts from the kept aPostSet row,
 * draws the numbers, lays the partner's and the settlement method's accounts over it, and last
 * empties accounts that are not last-level. The checks take that finished PostRule, so an account
 * emptied there counts as blank and fails. Overloads without a PostingReads make one for the
 * single call, and those without a connection use gConn. Several GetPostRule calls given one
 * PostingReads share the numbers it has drawn.
 */
#include "accounting/posting_rules.h"

#include "accounting/line_lists.h"
#include "accounting/posting_messages.h"
#include "accounting/voucher_numbers.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/kept_reads.h"

#include <optional>

using posting::BindText;

namespace {

QString TextOf(const Recordset& rs, const char* column) {
    return FieldValue(rs.Fields(QString::fromLatin1(column))).toString();
}

// A prefix test: with code 1002, both 1002 and 100201 pass. An account shorter than the code
// fails, because left() then returns the whole account.
bool BeginsWith(const QString& account, const QString& code) { return account.left(code.size()) == code; }

// A code's row of aPostSet as the rule takes it (the first row of the code).
struct RuleRow {
    // Stays false both for a code without a row and for one switched off. The texts then stay
    // empty too, so callers need to test only this flag.
    bool on = false;
    QString srVoucher, srAcc, cplVoucher, cplAcc, postName;
};

// Every voucher asks for its rules: they are read again only after aPostSet
// has changed.
RuleRow ReadRuleRow(Connection& conn, const QString& code) {
    // Static, so the kept rows outlive the call. A missing or switched-off code is kept as well,
    // as the empty row.
    static kvdb::KeptReads<QString, RuleRow> kept({"aPostSet"});
    return kept.Get(conn, code, [&] {
        RuleRow row;
        Recordset rs =
            conn.OpenRecordset(QStringLiteral("Select IsAutoPost,SRVoucher,SRAccID,CPLVoucher,CPLAccID,PostName "
                                              "From aPostSet Where PostID=?"),
                               {code});
        if (rs.IsEOF() || !FieldValue(rs.Fields(QStringLiteral("IsAutoPost"))).toBool()) return row;
        row.on = true;
        row.srVoucher = TextOf(rs, "SRVoucher");
        row.srAcc = TextOf(rs, "SRAccID");
        row.cplVoucher = TextOf(rs, "CPLVoucher");
        row.cplAcc = TextOf(rs, "CPLAccID");
        row.postName = TextOf(rs, "PostName");
        return row;
    });
}

// The cash or bank account of a settlement method, if the method has a row.
std::optional<QString> ReadPayMethodAccount(Connection& conn, const QString& payMethodID) {
    // The optional keeps two cases apart: a method without a row leaves the rule's own SRAccID
    // standing, while a row with an empty CashBank replaces it with an empty text.
    static kvdb::KeptReads<QString, std::optional<QString>> kept({"aPayTerms"});
    return kept.Get(conn, payMethodID, [&]() -> std::optional<QString> {
        Recordset rs = conn.OpenRecordset(QStringLiteral("Select CashBank,PayMentID From aPayTerms Where PayMentID=?"),
                                          {payMethodID});
        if (rs.IsEOF()) return std::nullopt;
        return TextOf(rs, "CashBank");
    });
}

} // namespace

qint32 PostingReads::NextNumber(const QString& voucherWord, short& year, short& period) {
    // The year and period the draw would settle on, so that a kept number
    // answers for the same ones.
    if (year < 1) year = gCurYear;
    // Both are references, so the caller's variables take the year and period settled on here, and
    // a second draw with them asks for the same ones.
    if (period < 1) period = gCurPeriod;
    const QString key = voucherWord + u'|' + QString::number(year) + u'|' + QString::number(period);
    const auto found = numbers_.constFind(key);
    if (found != numbers_.constEnd()) return *found;
    const qint32 number = GetNextVoucherNo(conn_, voucherWord, year, period).toInt();
    numbers_.insert(key, number);
    return number;
}

bool PostingReads::IsLastLevel(const QString& accID) { return IsLastLevelAcc(conn_, accID); }

QString PostingReads::CashAccID() { return GetCashBankAccID(conn_, true); }

QString PostingReads::BankAccID() { return GetCashBankAccID(conn_, false); }

// The order matters: row, numbers, partner accounts, settlement account, last-level test. A blank,
// missing or switched-off code returns before any number is drawn, so year and period then stay as
// the caller passed them.
PostRule GetPostRule(PostingReads& reads, const QString& bizCode, const QString& partnerID, short& year, short& period,
                     const QString& payMethodID) {
    Connection& conn = reads.Conn();
    PostRule rule;
    if (IsBlank(bizCode)) return rule;
    {
        const RuleRow row = ReadRuleRow(conn, BindText(bizCode));
        if (!row.on) return rule;
        rule.IsAutoPost = true;
        rule.SRVoucher = row.srVoucher;
        rule.SRAccID = row.srAcc;
        rule.CPLVoucher = row.cplVoucher;
        rule.CPLAccID = row.cplAcc;
        rule.PostName = row.postName;
    }
    // Nothing is written between the draws, so one word gives one number.
    if (!IsBlank(rule.SRVoucher)) rule.SRVoucherNo = reads.NextNumber(rule.SRVoucher, year, period);
    if (!IsBlank(rule.CPLVoucher)) rule.CPLVoucherNo = reads.NextNumber(rule.CPLVoucher, year, period);

    // The first digit chooses the partner table: 1002 reads sCustomers and 2002 reads pSuppliers,
    // while codes beginning with 3 or 4 read neither. Taking at(0) relies on the blank test at the
    // top.
    const QChar area = BindText(bizCode).at(0);
    if (area == u'1' && !IsBlank(partnerID)) {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("Select AccRevenue,AccReceivable From sCustomers Where CustID=?"), {BindText(partnerID)});
        if (!rs.IsEOF()) {
            rule.RevenueAccID = TextOf(rs, "AccRevenue");
            rule.PartnerAccID = TextOf(rs, "AccReceivable");
        }
    } else if (area == u'2' && !IsBlank(partnerID)) {
        Recordset rs = conn.OpenRecordset(QStringLiteral("Select GLAccNo From pSuppliers Where SupplierNo=?"),
                                          {BindText(partnerID)});
        if (!rs.IsEOF()) rule.PartnerAccID = TextOf(rs, "GLAccNo");
    }
    if (!IsBlank(payMethodID)) {
        // Replaces the account from aPostSet for whatever code was asked, since the method
        // actually used decides which cash or bank account moves.
        if (const auto account = ReadPayMethodAccount(conn, BindText(payMethodID))) rule.SRAccID = *account;
    }
    // Comes last so that it also covers the accounts brought in by the partner and the settlement
    // method. An account emptied here makes a later CheckAutoPostSet that uses it fail.
    for (QString* account : {&rule.SRAccID, &rule.CPLAccID, &rule.RevenueAccID, &rule.PartnerAccID})
        if (!reads.IsLastLevel(*account)) account->clear();
    return rule;
}

PostRule GetPostRule(Connection& conn, const QString& bizCode, const QString& partnerID, short& year, short& period,
                     const QString& payMethodID) {
    PostingReads reads(conn);
    return GetPostRule(reads, bizCode, partnerID, year, period, payMethodID);
}

PostRule GetPostRule(const QString& bizCode, const QString& partnerID, short& year, short& period,
                     const QString& payMethodID) {
    return GetPostRule(*gConn, bizCode, partnerID, year, period, payMethodID);
}

bool IsPostingRuleOn(Connection& conn, const QString& bizCode) {
    // The rule as the voucher maker reads it, kept until aPostSet changes.
    return ReadRuleRow(conn, BindText(bizCode)).on;
}

// Not the same division as PostWordKind of the rule window: a word outside these lists is 4 here
// and passes with any two accounts, while PostWordKind counts it as a transfer word. Change one
// only with the other in mind.
short GetVoucherWordKind(const QString& voucherWord) {
    if (voucherWord == QStringLiteral("银收") || voucherWord == QStringLiteral("现收") ||
        voucherWord == QStringLiteral("收"))
        return 1;
    if (voucherWord == QStringLiteral("银付") || voucherWord == QStringLiteral("现付") ||
        voucherWord == QStringLiteral("付"))
        return 2;
    if (voucherWord == QStringLiteral("转账") || voucherWord == QStringLiteral("转")) return 3;
    return 4;
}

bool CheckAutoPostSet(Connection& conn, const QString& voucherWord, const QString& debitAccID,
                      const QString& creditAccID) {
    PostingReads reads(conn);
    return CheckAutoPostSet(reads, voucherWord, debitAccID, creditAccID);
}

bool CheckAutoPostSet(PostingReads& reads, const QString& voucherWord, const QString& debitAccID,
                      const QString& creditAccID) {
    // Read once up front, because each kind below compares against one or both of these codes.
    const QString& cash = reads.CashAccID();
    const QString& bank = reads.BankAccID();
    if (IsBlank(voucherWord)) return false;
    bool fits = true;
    if (IsBlank(debitAccID) || IsBlank(creditAccID)) {
        fits = false;
    } else {
        // A word naming cash or bank accepts only that account, the plain word accepts either.
        // With cash 1001 and bank 1002, a debit of 100201 fits 银收 and 收 but not 现收.
        const auto cashOrBank = [&](const QString& account, const QString& word, const QString& cashWord,
                                    const QString& bankWord) {
            if (word == cashWord) return BeginsWith(account, cash);
            if (word == bankWord) return BeginsWith(account, bank);
            return BeginsWith(account, cash) || BeginsWith(account, bank);
        };
        // Receipts test the debit side alone and payments the credit side alone. Kind 4, such as
        // 记, keeps fits true once both accounts are given.
        switch (GetVoucherWordKind(voucherWord)) {
            case 1: fits = cashOrBank(debitAccID, voucherWord, QStringLiteral("现收"), QStringLiteral("银收")); break;
            case 2: fits = cashOrBank(creditAccID, voucherWord, QStringLiteral("现付"), QStringLiteral("银付")); break;
            case 3:
                // One cash or bank account on either side is enough to fail: with bank 1002, a
                // transfer debiting 100201 and crediting 2202 does not fit.
                fits = !(BeginsWith(debitAccID, cash) || BeginsWith(debitAccID, bank) ||
                         BeginsWith(creditAccID, cash) || BeginsWith(creditAccID, bank));
                break;
            default: break;
        }
    }
    if (!fits) ShowPostingMessage(QStringLiteral("自动转账设置有错误，转账后的凭证将不能进行审核过账。"));
    return fits;
}

bool CheckAutoPostSet(const QString& voucherWord, const QString& debitAccID, const QString& creditAccID) {
    return CheckAutoPostSet(*gConn, voucherWord, debitAccID, creditAccID);
}

bool CheckDocPostSet(Connection& conn, const QString& bizCode, const PostRule& rule, bool returnFlag) {
    PostingReads reads(conn);
    return CheckDocPostSet(reads, bizCode, rule, returnFlag);
}

// Chooses, by code, which two accounts of the rule stand on the debit and the credit side, in that
// order, and leaves the verdict and its message to CheckAutoPostSet. A code outside the lists
// gives false without a message.
bool CheckDocPostSet(PostingReads& reads, const QString& bizCode, const PostRule& rule, bool returnFlag) {
    if (!rule.IsAutoPost) return false;
    const QString code = BindText(bizCode);
    const auto is = [&](std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            if (code == QLatin1String(c)) return true;
        return false;
    };
    if (is({"1001", "1005"})) return CheckAutoPostSet(reads, rule.SRVoucher, rule.PartnerAccID, rule.RevenueAccID);
    if (is({"1002"})) return CheckAutoPostSet(reads, rule.SRVoucher, rule.SRAccID, rule.PartnerAccID);
    // A return debits revenue either way. With returnFlag the credit goes to the customer's
    // receivable under SRVoucher; without it, to the money account in CPLAccID under CPLVoucher.
    if (is({"1003"}))
        return returnFlag ? CheckAutoPostSet(reads, rule.SRVoucher, rule.RevenueAccID, rule.PartnerAccID)
                          : CheckAutoPostSet(reads, rule.CPLVoucher, rule.RevenueAccID, rule.CPLAccID);
    if (is({"1004"})) return CheckAutoPostSet(reads, rule.SRVoucher, rule.SRAccID, rule.RevenueAccID);
    if (is({"2001", "2005"})) return CheckAutoPostSet(reads, rule.SRVoucher, rule.SRAccID, rule.PartnerAccID);
    if (is({"2002"})) return CheckAutoPostSet(reads, rule.SRVoucher, rule.PartnerAccID, rule.SRAccID);
    if (is({"2003"}))
        return returnFlag ? CheckAutoPostSet(reads, rule.SRVoucher, rule.PartnerAccID, rule.SRAccID)
                          : CheckAutoPostSet(reads, rule.CPLVoucher, rule.CPLAccID, rule.SRAccID);
    // This list debits SRAccID and credits CPLAccID; the codes of the next test use the same two
    // accounts the other way round.
    if (is({"3001", "3003", "3004", "3005"}))
        return CheckAutoPostSet(reads, rule.SRVoucher, rule.SRAccID, rule.CPLAccID);
    if (is({"3002", "3006", "3007"})) return CheckAutoPostSet(reads, rule.SRVoucher, rule.CPLAccID, rule.SRAccID);
    return false;
}

bool CheckDocPostSet(const QString& bizCode, const PostRule& rule, bool returnFlag) {
    return CheckDocPostSet(*gConn, bizCode, rule, returnFlag);
}

bool CheckCostPostSet(Connection& conn, const QString& bizCode, const PostRule& costRule) {
    PostingReads reads(conn);
    return CheckCostPostSet(reads, bizCode, costRule);
}

// bizCode is the document's code while costRule is the rule of its cost code. Codes 1004, 1005 and
// 2005 debit SRAccID and credit CPLAccID; the returns 1003 and 2003 swap the sides.
bool CheckCostPostSet(PostingReads& reads, const QString& bizCode, const PostRule& costRule) {
    if (!costRule.IsAutoPost) return false;
    const QString code = BindText(bizCode);
    if (code == QLatin1String("1004") || code == QLatin1String("1005") || code == QLatin1String("2005"))
        return CheckAutoPostSet(reads, costRule.SRVoucher, costRule.SRAccID, costRule.CPLAccID);
    if (code == QLatin1String("1003") || code == QLatin1String("2003"))
        return CheckAutoPostSet(reads, costRule.SRVoucher, costRule.CPLAccID, costRule.SRAccID);
    return false;
}

bool CheckCostPostSet(const QString& bizCode, const PostRule& costRule) {
    return CheckCostPostSet(*gConn, bizCode, costRule);
}
