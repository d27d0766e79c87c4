#pragma once
// Posting rules: how a business event of a posting code becomes a voucher in
// integrated mode (the rows of aPostSet), read again whenever aPostSet has changed.
#include <QHash>
#include <QString>

class Connection;

// One rule as GetPostRule returns it. A rule that is missing or switched off
// is the empty record: IsAutoPost false, every text empty, both numbers 0.
struct PostRule {
    bool IsAutoPost = false;
    QString CPLVoucher;      // second voucher word (returns with money refunded)
    QString CPLAccID;        // second account; empty unless a last-level account
    QString SRVoucher;       // voucher word of the main voucher
    QString SRAccID;         // first account, or the settlement method's cash or bank account
    QString RevenueAccID;    // sales codes: the customer's revenue account
    QString PartnerAccID;    // the customer's receivable or the supplier's payable account
    qint32 CPLVoucherNo = 0; // next number of CPLVoucher (0 when the word is blank)
    qint32 SRVoucherNo = 0;  // next number of SRVoucher (0 when the word is blank)
    QString PostName;
};

// What one call of the voucher maker would otherwise read from the book more
// than once: the next number of each voucher word, read at its first need and
// kept for that call only, which writes nothing before it has read them all,
// so every answer is the one a fresh read would give. Whether an account is
// last-level and the cash and bank codes are kept by their own readers under
// the chart's change stamp.
class PostingReads {
public:
    explicit PostingReads(Connection& conn) : conn_(conn) {}
    Connection& Conn() { return conn_; }
    // GetNextVoucherNo's number of the word, as an integer.
    qint32 NextNumber(const QString& voucherWord, short& year, short& period);
    bool IsLastLevel(const QString& accID);
    QString CashAccID();
    QString BankAccID();

private:
    Connection& conn_;
    QHash<QString, qint32> numbers_;
};

// The rule of a posting code, completed with the partner's accounts (sales
// codes: the customer's, purchase codes: the supplier's), the settlement
// method's cash or bank account in SRAccID, and the next voucher numbers of
// its words (year and period as GetNextVoucherNo takes them). Every account
// that is not a last-level account of the current period comes back empty.
PostRule GetPostRule(const QString& bizCode, const QString& partnerID, short& year, short& period,
                     const QString& payMethodID);
PostRule GetPostRule(Connection& conn, const QString& bizCode, const QString& partnerID, short& year, short& period,
                     const QString& payMethodID);
PostRule GetPostRule(PostingReads& reads, const QString& bizCode, const QString& partnerID, short& year, short& period,
                     const QString& payMethodID);

// Whether the rule of a posting code is switched on (aPostSet.IsAutoPost).
bool IsPostingRuleOn(Connection& conn, const QString& bizCode);

// 1 receipt ("银收", "现收", "收"), 2 payment ("银付", "现付", "付"),
// 3 transfer ("转账", "转"), 4 any other word.
short GetVoucherWordKind(const QString& voucherWord);

// True when the two accounts fit the voucher word: a receipt debits cash or
// bank, a payment credits it, a transfer touches neither. False, with the
// message "自动转账设置有错误，转账后的凭证将不能进行审核过账。", when they do not
// or an account is blank; false without a message for a blank word.
bool CheckAutoPostSet(const QString& voucherWord, const QString& debitAccID, const QString& creditAccID);
bool CheckAutoPostSet(Connection& conn, const QString& voucherWord, const QString& debitAccID,
                      const QString& creditAccID);
bool CheckAutoPostSet(PostingReads& reads, const QString& voucherWord, const QString& debitAccID,
                      const QString& creditAccID);

// Whether the main voucher of the code fits its word (the word and the two
// sides each code uses); false for a rule that is off and for the cost and
// expense codes.
bool CheckDocPostSet(const QString& bizCode, const PostRule& rule, bool returnFlag);
bool CheckDocPostSet(Connection& conn, const QString& bizCode, const PostRule& rule, bool returnFlag);
bool CheckDocPostSet(PostingReads& reads, const QString& bizCode, const PostRule& rule, bool returnFlag);

// Whether the cost voucher ("1006" or "2006") of a document code fits its word.
bool CheckCostPostSet(const QString& bizCode, const PostRule& costRule);
bool CheckCostPostSet(Connection& conn, const QString& bizCode, const PostRule& costRule);
bool CheckCostPostSet(PostingReads& reads, const QString& bizCode, const PostRule& costRule);
