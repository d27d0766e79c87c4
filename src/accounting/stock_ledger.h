#pragma once
// The stock ledger by value (aAccItems balances, aAccActivities movements) as
// the voucher maker records the documents that move goods.
#include <QHash>
#include <QString>
#include <QVector>

class Connection;

// An item's balance row in the stock ledger of the current period.
struct LedgerBalance {
    double qty = 0;   // CurrentQty
    double total = 0; // CurrentTotal
};
// The balance rows of a document's items, keyed by the item code in lower
// case (codes compare without case): the first row of each item, the one a
// search would find. Items without a row are absent.
using LedgerBalances = QHash<QString, LedgerBalance>;
LedgerBalances ReadLedgerBalances(Connection& conn, const QString& itemList);

// The movement kinds (aAccActivities.iType) of the stock-moving posting codes.
struct StockLedgerKind {
    int type = 0;
    QString dataSource;
    bool isIn = false;
    // A sale ("1004", "1005"): costed from the ledger, so an issue of the
    // whole quantity takes the whole remaining value.
    bool takesRemainder = false;
};

// The kind of a posting code; false for a code that moves no stock.
bool StockLedgerKindOf(const QString& bizCode, StockLedgerKind* kind);

// The movement of a document that moves goods but makes no voucher, its
// value being nothing (goods counted short in a warehouse whose value is
// spent, a slip of goods at no price): the quantities still move the
// ledger. The movements are marked IsCreateVoucher false and name no voucher.
// A caller that has read the items' balances since the last change passes
// them (known), so they are not read again.
void RecordStockWithoutVoucher(Connection& conn, const QString& bizCode, const QString& partnerID, const QString& docNo,
                               const QString& docDate, QString& itemList, QString& qtyList, QString& amountList,
                               QString& valueList, QString& taxList, QString& taxRateList,
                               const LedgerBalances* known = nullptr);

// Records one document's lines into the stock ledger of the current period:
// one movement per line and the item's balance row moved (created when
// missing) with its unit cost recomputed. Nothing is recorded for a blank
// voucher word, a voucher number "0" or a code that moves no stock; then the
// lists are left as they are. Otherwise the six lists (item codes, quantities,
// document amounts, values, taxes, tax rates) are consumed line by line.
// No transaction of its own: it runs inside the voucher maker's. known as
// for RecordStockWithoutVoucher.
void RecordStockActivity(const QString& bizCode, const QString& partnerID, const QString& docNo,
                         const QString& voucherWord, const QString& voucherNo, const QString& docDate,
                         QString& itemList, QString& qtyList, QString& amountList, QString& valueList, QString& taxList,
                         QString& taxRateList);
void RecordStockActivity(Connection& conn, const QString& bizCode, const QString& partnerID, const QString& docNo,
                         const QString& voucherWord, const QString& voucherNo, const QString& docDate,
                         QString& itemList, QString& qtyList, QString& amountList, QString& valueList, QString& taxList,
                         QString& taxRateList, const LedgerBalances* known = nullptr);

// The opening stock of a book not yet started. A stock-in slip saved before
// the start is the stock the company starts with: its lines go into the
// stock ledger's opening of the current (start) period (opening and current
// quantity and value, the unit cost recomputed) and their value into the
// opening balance of the stock account 1243 in every period row it has, as
// a partner card saved before the start puts its opening balance into its
// control account. No voucher and no movement is written. Returns the
// refusal and writes nothing when 1243 is no last-level account of the
// current period ("库存商品科目1243不是末级科目，不能登记期初库存。") or when the
// login state's period is no longer the book's open one (kMonthClosedText:
// another copy of the program closed it); empty when recorded.
// No transaction of its own: it runs inside the slip's.
struct OpeningStockLine {
    QString itemId;
    double qty = 0;
    double value = 0;
};
QString RecordOpeningStock(Connection& conn, const QVector<OpeningStockLine>& lines);
// The origin (iActivities.DataSource) an opening stock slip is marked with:
// it has neither voucher nor ledger movement, its goods being the opening.
QString OpeningStockSource();
