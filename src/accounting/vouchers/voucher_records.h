#pragma once
// The record work of the vouchers, free of any window: reading a voucher,
// the checks before a save, writing and deleting a voucher, auditing and
// posting one voucher, the batch audit and posting of a list, and the
// summary phrases. Every procedure works on the connection it is given.
#include "common/loaded_rows.h"
#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
class Recordset;

// ---- vouchers --------------------------------------------------------------

// One line of a voucher as the window shows it: amounts as stored (a red-ink
// reversal's are negative).
struct VoucherLine {
    QString summary;
    QString accID;
    QString accName; // the chart's name of the account, when read
    double debit = 0;
    double credit = 0;
};

// A stored voucher: the header values of its first row and its lines in the
// order of their numbers.
struct VoucherRecord {
    bool found = false;
    QString date; // "yyyy年mm月dd日"
    QString glAdd;
    bool red = false; // flag
    QString flagSource;
    bool isFalse = false;
    bool checked = false;
    bool posted = false;
    bool loggedOut = false; // IfLogout
    QString keeper;
    QString checker;
    QString poster;
    QString dataSource;
    QVector<VoucherLine> lines; // lines whose account the period's chart holds
};

// Reads the voucher word/number of the year and period. Lines whose account
// has no chart row in that year and period are left out, as the window hides
// them. Database errors go to the caller.
VoucherRecord ReadVoucher(Connection& conn, short year, short period, const QString& word, const QString& number);

// The kind of a voucher word: 1 receipt (银收 现收 收), 2 payment (银付 现付 付),
// 3 transfer (转账 转), 4 any other (记 among them).
int GetWordKind(const QString& word);

// The account code of a grid line: the text after its first "&" when it has
// one, else the whole text.
QString LineAccountKey(const QString& cellText);

// Appends the rows of rs (summary, account code, account name, debit,
// credit) as voucher lines, to its end.
void AppendVoucherLines(Recordset& rs, QVector<VoucherLine>& lines);

// The totals of the lines as the window shows them, in cents: the debit and
// credit sums rounded to 2 decimals.
void VoucherTotals(const QVector<VoucherLine>& lines, double* debit, double* credit);

// Empty when the totals balance to the cent and are not zero, else the
// balance message "该凭证借贷方发生额不平或未填，请将借贷方数额调整后再保存！".
QString VoucherBalanceMessage(const QVector<VoucherLine>& lines);

// Empty when the first summary and the word rules allow the lines, else the
// message the save shows ("凭证第一行“摘要”不能为空。", the receipt, payment and
// transfer rules). An account is a cash (bank) account when its code begins
// with cashAccID (bankAccID).
QString VoucherWordRuleMessage(const QString& word, const QVector<VoucherLine>& lines, const QString& cashAccID,
                               const QString& bankAccID);

// The stored rows of a voucher that its window loads and saves back, audits
// or posts: every line with its marks (audited, posted, reversed).
QVector<RowsRead> VoucherRows(short year, short period, const QString& word, const QString& number);
// What a batch list keeps of each voucher it lists: the voucher's content
// (its lines with their accounts and amounts, date, maker, marks of
// incompleteness and reversal), without the audit and posting marks, which
// the batch reads again as they are now.
QVector<RowsRead> VoucherContentRows(short year, short period, const QString& word, const QString& number);

// What a save writes. The lines are the grid's from row 1; writing stops at
// the first line whose account is blank and whose amounts are both 0.
struct VoucherDraft {
    short year = 0;
    short period = 0;
    QString word;
    QString number;
    QString date;
    QString glAdd; // the attachment box as typed
    QString keeper;
    // The voucher the window read and now saves again (empty for a new one):
    // only this voucher's stored rows are replaced.
    QString readWord;
    QString readNumber;
    // A red-ink reversal and its source voucher.
    bool red = false;
    QString redWord;
    QString redNumber;
    short redPeriod = 0;
    QVector<VoucherLine> lines; // amounts as shown; a reversal's are negated when written
};

struct VoucherSaveResult {
    bool saved = false;
    QString number;  // the number written
    QString message; // a refusal, or the note that the number changed
};

// The refusal of a save that would change what a document's voucher books:
// the accounts or amounts of its lines, or a line taken out or added. doc
// and kind are the voucher's DataSourceID and DataSource.
QString DocumentVoucherChangeRefusal(const QString& doc, const QString& kind);

// Writes the voucher in one transaction: the delete of the voucher the window
// read (only when word and number still name it), the lines, and for a
// red-ink reversal the IfLogout mark on every row of its source. It writes
// only into the book's current open period: a draft of another period (a
// window left open across a closing) is refused with a message. Lines that
// do not balance to the cent as stored (each rounded to the cent) are refused
// with the balance message, and so is a reversal whose source is reversed
// already, is itself a reversal or is neither audited nor posted. A new
// voucher's number is checked inside the transaction; when another voucher
// has taken it meanwhile the next free number is used and the result's
// message names it. A voucher saved again keeps its origin (DataSource and
// DataSourceID); one made by a document is refused when the lines would no
// longer carry its stored accounts and amounts line by line
// (DocumentVoucherChangeRefusal), and a document's voucher is not taken as
// the source of a reversal. Database errors roll back and go to the caller.
VoucherSaveResult WriteVoucher(Connection& conn, const VoucherDraft& draft);

// The refusal of a delete, read from the book (inside the delete's
// transaction when it deletes), or empty: a voucher no longer stored
// ("数据已被其他用户删除！"), audited or posted now, changed since loaded was
// taken (when given: the rows the window read), one made by a document (its
// DataSource is not "凭证录入"; the document's own procedure removes it with
// the document's stock-ledger movement), or not the last of its word in the
// period. Nothing is taken from the caller's reading of the marks.
QString VoucherDeleteRefusal(Connection& conn, short year, short period, const QString& word, const QString& number,
                             const LoadedRows* loaded = nullptr);
// Deletes every row of the voucher in one transaction, after asking inside
// it whether year/period is still the book's open current period (another
// copy of the program may have closed it) and VoucherDeleteRefusal. False,
// with nothing deleted and the refusal in refusal, when either refuses.
// Errors go to the caller.
bool DeleteVoucherRows(Connection& conn, short year, short period, const QString& word, const QString& number,
                       const LoadedRows* loaded = nullptr, QString* refusal = nullptr);

// The one check every audit and posting makes of the stored voucher, inside
// its transaction: empty when it can be audited or posted: it is stored, not
// marked incomplete (IsFalse: its posting rule's accounts did not fit its
// word, or named no last-level account), every line names a last-level
// account of the period's chart and the lines balance to the cent; else the
// message that says what is wrong.
QString StoredVoucherProblem(Connection& conn, short year, short period, const QString& word, const QString& number);

// Audits one voucher as the voucher window's 审核 does, in one transaction:
// year/period must still be the book's open current period (another copy of
// the program may have closed it: AuditPeriodMessage), the voucher stored,
// and neither audited nor posted now. A voucher marked incomplete is
// completed here, as the audit window is where it is looked at: its mark is
// cleared when its stored lines keep the word rules. Then StoredVoucherProblem
// must pass; ISCheck and Checker are written. False, with nothing written and
// the reason in refusal, when any of it fails. Errors go to the caller.
bool AuditVoucher(Connection& conn, short year, short period, const QString& word, const QString& number,
                  const QString& user, QString* refusal = nullptr);

// Posts one voucher as the voucher window's 登账 does, in one transaction with
// the rebuild of the current period's balances (when the rebuild fails the
// flags are rolled back too, and the failure goes to the caller): the period
// as for the audit (PostPeriodMessage), the voucher stored, not posted now,
// audited now when the book requires it (gMustCheck), an incomplete one
// completed as the audit completes it, and StoredVoucherProblem passed. Marks
// IsFalse cleared, ISCheck, ISPost, Poster and postDate. False, with nothing
// written and the reason in refusal, when any of it fails.
bool PostOneVoucher(Connection& conn, short year, short period, const QString& word, const QString& number,
                    const QString& user, const QString& postDate, QString* refusal = nullptr);

// The posting date as the posting writes it: "yyyy年mm月dd" of today.
QString TodayPostDate();

// ---- batch audit and posting --------------------------------------------------

// The refusals of an audit and of a posting outside the current period, by
// the windows' period box and by the period closed since the login.
QString AuditPeriodMessage();
QString PostPeriodMessage();
// A batch audit that failed: "审核失败！", or the book's own refusal (a user
// deleted meanwhile, the book busy, ...) as it stands.
QString AuditFailedMessage(const DbError& error);

// One row of a batch list: the voucher, the state it had when listed and
// the state wanted now.
struct VoucherChoice {
    QString word;
    QString number;
    short period = 0;
    bool was = false;
    bool wanted = false;
    // The voucher's content when the list read it (VoucherContentRows); a
    // choice made without a list has none and is measured against the book
    // as it is.
    LoadedRows listed;
};

// Splits "word_number" at its first "_".
void SplitVoucherKey(const QString& key, QString* word, QString* number);

enum class BatchOutcome {
    Nothing,       // no voucher changed state: committed empty (see the detail for those passed over)
    Done,          // flags written (and for posting the balances rebuilt)
    FlagsFailed,   // writing the flags failed: nothing kept
    RebuildFailed, // posting: the rebuild failed, the flags rolled back with it
    PeriodClosed,  // the login state's period is no longer the book's open current one: nothing written
};

// What a batch did beyond its count: how many of the done were withdrawals
// (an audit withdrawn, a voucher un-posted), and the chosen vouchers it
// passed over, each as "word_number：why".
struct BatchDetail {
    int reversed = 0;
    QStringList passedOver;
};

// Both batches work in one transaction and first ask inside it whether the
// year and gCurPeriod are still the book's open current period (another copy
// of the program may have closed it). Then each chosen voucher is read again
// inside the transaction and acted on only as it stands now: one deleted
// meanwhile, one whose content changed since the list read it, one whose
// state another copy changed already, and one that fails
// StoredVoucherProblem (auditing and posting only) is passed over and named
// in the detail. count receives the number of vouchers whose state changed.
//
// Posts and un-posts the chosen vouchers of the year (posting only one
// audited now when the book requires audit, gMustCheck) and rebuilds the
// current period's balances.
BatchOutcome ApplyPostChoices(Connection& conn, short year, const QVector<VoucherChoice>& choices, const QString& user,
                              const QString& postDate, int* count, DbError* error = nullptr,
                              BatchDetail* detail = nullptr);
// Audits and withdraws the audit of the chosen vouchers.
BatchOutcome ApplyAuditChoices(Connection& conn, short year, const QVector<VoucherChoice>& choices, const QString& user,
                               int* count, DbError* error = nullptr, BatchDetail* detail = nullptr);

// The message a batch list shows when it is done: its success word
// with the count done, or the ask to choose when nothing was chosen, and the
// vouchers passed over with their reasons. posting chooses the posting's
// words over the audit's.
QString BatchDoneMessage(bool posting, int count, const BatchDetail& detail);

// ---- the lists ------------------------------------------------------------------

// The filters of the batch lists.
struct BatchListFilter {
    short year = 0;
    short curPeriod = 0;
    QString month;         // the period box
    bool withDone = false; // "含已登账凭证" / "含已审核凭证"
    bool mustCheck = false;
    bool sameMan = false;
    QString user;
    QString word;
    QString noUp;
    QString noDown;
};
// The query of the batch posting list and of the batch audit list: columns
// 凭证字号, 借贷发生额, 期间, 记账日期, 制单人, 数据来源, then the wanted and the
// listed state as "True"/"False".
QString PostListSql(const BatchListFilter& f);
QString AuditListSql(const BatchListFilter& f);

// The filters of the voucher query list.
struct QueryListFilter {
    short year = 0;
    QString month;    // empty: every period
    QString dateUp;   // "yyyy年mm月dd日" or empty
    QString dateDown; // the same
    enum State { All, Red, LoggedOut, Checked, NotChecked, Posted, CheckedNotPosted } state = All;
    bool onlyFalse = false;
};
QString QueryListSql(const QueryListFilter& f);

// ---- summary phrases -------------------------------------------------------------

// Replaces the phrase of the code (stored trimmed) in one transaction: the
// trimmed code is deleted before it is inserted, so a code typed with blanks
// is never doubled.
// The stored row of a summary phrase that its window loads and saves back.
QVector<RowsRead> DigestRows(const QString& code);
void SaveDigest(Connection& conn, const QString& code, const QString& note);
void DeleteDigest(Connection& conn, const QString& code);
