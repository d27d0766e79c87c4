#pragma once
// The automatic voucher maker: turns a saved business document into its
// accounting vouchers and its stock ledger movement.
#include <QString>

class Connection;

// Called by a document's save, audit, stop or resume inside its own
// transaction, with the document's posting code and figures. Does nothing
// outside integrated mode, for a blank code or for an amount of 0 (goods a
// document of no value moves still move the stock ledger's quantities, with
// no voucher: RecordStockWithoutVoucher). A dated document must lie in the
// current accounting year and period, else a message says so and nothing is
// written. Otherwise, as a savepoint of the caller's transaction, it writes
// the document voucher of the code's rule, the cost voucher of "1006" or
// "2006" where that rule applies, marks the vouchers a reversal reverses,
// and records the stock ledger movement: the document and its voucher are
// committed together, and a crash leaves both or neither. On a failure it
// rolls back its own savepoint alone and logs the error; the caller's
// document stays. Its messages (a refusal, the error) wait while a
// PostingMessageDefer is alive, so a caller keeps one around its transaction
// and they are shown after the commit, never while the book is locked. It
// raises nothing to the caller.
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

// The voucher of a card change that must not happen without it (an order's
// audit, stop or resume moving the partner's balance): on an integrated book
// whose rule of the code is on, a voucher that cannot be made returns false
// and the caller refuses the change, rolling its transaction back. Outside
// integrated mode, or with the rule off, it is MakeAutoVoucher and true.
bool MakeRequiredVoucher(Connection& conn, const PostingDocument& document);
