#pragma once
// The automatic voucher maker: turns a saved business document into its
// accounting vouchers and its stock ledger movement.
#include <QString>

class Connection;

// Called by a document after its own save or audit has been committed, with
// the document's posting code and figures. Does nothing outside integrated
// mode, for a blank code or for an amount of 0. A dated document must lie in
// the current accounting year and period, else a message says so and nothing
// is written. Otherwise, in one transaction of its own (a savepoint when the
// caller's is still open), it writes the document voucher of the code's rule,
// the cost voucher of "1006" or "2006" where that rule applies, marks the
// vouchers a reversal reverses, and records the stock ledger movement. On a
// failure it rolls back its own work alone, shows the error and logs it; the
// document stays saved. It raises nothing to the caller.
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
void MakeAutoVoucher(const QString& bizCode, const QString& partnerID, const QString& docNo, double amount,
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
};
void MakeAutoVoucher(Connection& conn, const PostingDocument& document);
