#pragma once
// The automatic voucher maker: turns a saved business document into its
// accounting vouchers and its stock ledger movement.
#include <QString>

class Connection;

// Called by a document's save, audit, stop or resume inside its own
// transaction, with the document's posting code and figures. Does nothing
// outside integrated mode, for a blank code, for a code whose rules are off
// (PostsDocument) or for an amount of 0 (goods a document of no value moves
// still move the stock ledger's quantities, with no voucher:
// RecordStockWithoutVoucher). A dated document must lie in the current
// accounting year and period, else a message says so and nothing is
// written. Otherwise, as a savepoint of the caller's transaction, it writes
// the document voucher of the code's rule, the cost voucher of "1006" or
// "2006" where that rule applies, marks the vouchers a reversal reverses,
// and records the stock ledger movement. On a failure it rolls back its own
// savepoint and logs the error. Its messages (a refusal, the error) wait
// while a PostingMessageDefer is alive, so no message is shown while the
// book is locked. It raises nothing to the caller. A document's save calls
// it through MakeDocumentVoucher, which refuses the whole save on a refusal.
//
// Returns false when the voucher was refused or failed (its message is shown
// or waits for the caller), true when it was made or there was nothing to make.
//
// bizCode      the posting code: "1001" to "1005", "2001" to "2003", "2005", "3001" to "3007"
// partnerID    customer (sales codes) or supplier (purchase codes) code; empty for stock codes
// docNo        the document number, kept in DataSourceID
// amount       the document amount including tax
// docDate      the document date as typed; empty means today
// returnFlag   returns ("1003", "2003"): true when the receivable or payable is set off,
//              false when money is refunded
// payMethodID  a settlement method whose cash or bank account replaces the rule's
// reverse      post the document negatively (red-ink reversal)
// invoiceType  "普通发票" posts no tax
// itemList, qtyList, amountList  the document's lines: item codes, quantities and amounts
//              including tax, one piece per line, each followed by "|"
// taxCode      purchase codes: the document's purchase tax item
bool MakeAutoVoucher(const QString& bizCode, const QString& partnerID, const QString& docNo, double amount,
                     const QString& docDate, bool returnFlag, const QString& payMethodID, bool reverse,
                     const QString& invoiceType, const QString& itemList, const QString& qtyList,
                     const QString& amountList, const QString& taxCode);

// The same figures as one value, on a given book. The procedure above passes
// its arguments on to this one; tests and callers that build a document's
// posting data in steps use it directly.
struct PostingDocument {
    QString bizCode;
    QString partnerID;
    QString docNo;
    double amount = 0;
    QString docDate;
    bool returnFlag = false;
    QString payMethodID;
    bool reverse = false;
    QString invoiceType;
    QString itemList;
    QString qtyList;
    QString amountList;
    QString taxCode;
    // A receipt ("2005") that completes its purchase order (docNo): its
    // stock-in document. Its cost voucher then takes off goods in transit
    // exactly what the order left there.
    QString completingReceipt;
};
bool MakeAutoVoucher(Connection& conn, const PostingDocument& document);

// Whether a document of the posting code is posted on this book at all: the
// book is integrated and the code's rule, or the cost rule that goes with it
// ("1006" for "1003" to "1005", "2006" for "2005"), is switched on. A
// document of a code that posts nothing makes neither a voucher nor a stock
// ledger movement, in any period.
bool PostsDocument(Connection& conn, const QString& bizCode);

// Why a document of the posting code dated docDate cannot be posted now: the
// voucher maker's year or period message when the date lies outside the
// book's current year or period, or that period is no longer open (another
// copy of the program closed it). Empty when it can be posted, when the date
// is blank (today, posted into the current period) and when the code posts
// nothing. The windows ask it before they save, and the saves before they
// write anything.
QString PostingDateRefusal(Connection& conn, const QString& bizCode, const QString& docDate);
// The same as a window asks it before its save: false after the message is
// shown, so the user learns it before anything is written.
bool CheckPostingDate(Connection& conn, const QString& bizCode, const QString& docDate);

// The voucher and stock ledger movement of a document's save, inside the
// save's transaction: a document and its voucher are one unit. Empty when
// they were made or nothing was to be made (not integrated, the rules off,
// nothing of value or quantity). Otherwise the voucher maker's message, not
// shown: the caller refuses its whole save with it, its transaction rolled
// back, so that nothing of the document stays.
QString MakeDocumentVoucher(Connection& conn, const PostingDocument& document);

// The voucher of a card change that must not happen without it (an order's
// audit, stop or resume moving the partner's balance): false when the voucher
// was due and could not be made, and the caller refuses the change, rolling
// its transaction back (its message waits in the caller's deferral).
bool MakeRequiredVoucher(Connection& conn, const PostingDocument& document);
