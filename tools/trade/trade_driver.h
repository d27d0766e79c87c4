#pragma once
// The mixed trade: a seeded random mix of business driven day by day through
// the program's own record procedures (the functions the windows call, each
// making its document's voucher in the document's transaction), with the
// runtime's clock set to each document's day, and at each month's end the
// bookkeeper's round: every voucher of the period audited and posted, profit
// and loss carried to the profit account by a voucher saved through the
// voucher save, and the month closed (the year closed after its last period).
//
// It works on the logged-in book (gConn and the login state): a book the
// tests make with SetUpTradeBook, or the sample company's own book. Its
// choices come only from its seed and the book, so one seed on one book
// gives the same documents on every run. The runtime's clock is left at the
// last day driven; while the driver runs, the program's messages go to the
// report (the closing's questions are answered as the bookkeeper does), and
// the UI seam is given back afterwards. The record procedures show the
// please-wait window, so a program that drives trade runs a QApplication
// (offscreen will do).
//
// Kinds of business, each a number of documents per month (TradeVolumes):
// purchase orders (saved and audited, some with a prepayment, now and then
// one item on two lines), goods receipts (some in parts), purchase returns
// (set off or refunded), payments (against orders or opening balances),
// sales orders (saved and audited, some with a prepayment), shipments (some
// in parts), stops and resumes of orders, cash sales, sales returns,
// collections (against orders or opening balances), stock-in and stock-out
// slips, stock counts with surplus and shortage, cash and bank transfers,
// advances and expense claims that offset them.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Connection;
class TradeDriver;
struct TradeDocument;

struct TradeVolumes {
    int purchaseOrders = 4;
    int receipts = 5;
    int purchaseReturns = 1;
    int payments = 3;
    int salesOrders = 6;
    int shipments = 7;
    int stops = 1;
    int cashSales = 4;
    int salesReturns = 1;
    int collections = 5;
    int stockIns = 1;
    int stockOuts = 1;
    int counts = 1;
    int transfers = 1;
    int advances = 1;
    int claims = 1;
};

struct TradeOptions {
    quint32 seed = 1;
    // The days driven, both included; each month is closed at its end (when
    // closeMonths), also a month the range only starts in. The first day must
    // lie in the book's current period.
    QDate from;
    QDate to;
    TradeVolumes perMonth;
    // The partners, items and warehouses the documents use; empty: every
    // active one of the book.
    QStringList customers, suppliers, items, warehouses;
    // Quantities: sales lines of 1 to maxSaleQty, purchase lines of
    // minPurchaseQty to maxPurchaseQty, stock-in slip lines of 1 to
    // maxStockInQty.
    int maxSaleQty = 12;
    int minPurchaseQty = 10;
    int maxPurchaseQty = 60;
    int maxStockInQty = 20;
    // Partners (customer and supplier codes) whose opening balance is left
    // unpaid: no payment or collection is made against it (a bill in dispute).
    QStringList openingHeld;
    // The employee named on documents (approver, clerk, register); empty:
    // the first employee of the book.
    QString clerk;
    // The user who audits and posts the vouchers; empty: the logged-in user.
    QString auditor;
    // Where the backup before a year end goes; empty: beside the book.
    QString backupFolder;
    bool closeMonths = true;
    // Orders (sales and purchase) saved and left for the audit, in percent.
    int unauditedOrders = 0;
    // The company pays and is paid through its bank account alone: cash
    // sales, collections and payments settle by transfer (settlement method
    // "02"), and the cash box moves only by the cash and bank transfers, each
    // with the bookkeeper's voucher and never taking from the cash box or
    // 工商银行 more than its register holds. The register (which counts the
    // transfers alone) then stays at or above nothing, the cash box's equal
    // to its ledger account. false: transfers of random direction, with no
    // voucher, and a share of the money documents settled in cash.
    bool settleThroughBank = false;
    // The price a sales order or a cash sale asks of the customer for the
    // item; empty: the item's retail price.
    std::function<double(const QString& customer, const QString& item)> salePrice;
    // The supplier's list price of an item, which purchase orders vary a
    // little; empty: the item's moving average cost.
    std::function<double(const QString& item)> listCost;
    // Receipts, returns, payments, shipments, stops and collections look for
    // their orders among those dated within this many days before the day;
    // 0: among every order of the book. A long run keeps its day's search
    // the size of a season, not of its whole history.
    int recentDays = 0;
    // The candidate lists are kept between picks and read again only where
    // the book changed; true: every pick also reads the list from the book
    // and reports a difference as a refusal (the book's list is used).
    bool checkKeptLists = false;
    // Hooks: each day before its documents; before a month's vouchers are
    // audited and posted (salary sheets go here); after a month is closed.
    std::function<void(TradeDriver&, const QDate&)> onDay;
    std::function<void(TradeDriver&, int year, int period)> beforeMonthEnd;
    std::function<void(TradeDriver&, int year, int period)> afterMonthEnd;
    // Once the month's vouchers are posted, before profit and loss is carried
    // over (the income statement is computed here); false leaves the month open.
    std::function<bool(TradeDriver&, int year, int period)> beforeCarryOver;
    // Once the carry-over voucher is posted, before the month is closed (the
    // statements of the carried month are computed here); false leaves the
    // month open.
    std::function<bool(TradeDriver&, int year, int period)> afterCarryOver;
    // At a month's first traded day: the month's volumes, perMonth unless changed.
    std::function<void(TradeVolumes&, int year, int month)> planMonth;
    // After each document the day's plan tried (kind, in the report's words),
    // saved or not: checks that want the first document that goes wrong.
    std::function<void(TradeDriver&, const QString& kind)> afterDocument;
    // Each document once it is saved (and audited, where the driver audits
    // it), and each step of the month's end once it is done, as data
    // (trade_document.h): what a user would have typed into its window.
    std::function<void(TradeDriver&, const TradeDocument&)> onSaved;
};

struct TradeReport {
    QMap<QString, int> saved;   // documents saved, by kind
    QMap<QString, int> skipped; // nothing to do that day (no open order, no stock, ...)
    QStringList refusals;       // a procedure refused a document the driver thought sound
    QStringList messages;       // messages the program showed that no step expected
    int monthsClosed = 0;
    bool stopped = false; // a month could not be closed: the run ended there

    // Refusals and unexpected messages, one line each.
    QStringList Problems() const { return refusals + messages; }
    int Documents() const;
};

class TradeDriver {
public:
    TradeDriver(Connection& conn, TradeOptions options);
    ~TradeDriver();
    TradeDriver(const TradeDriver&) = delete;
    TradeDriver& operator=(const TradeDriver&) = delete;

    // Drives every day from options.from to options.to and closes the months.
    const TradeReport& Run();

    // The steps on their own. The day's documents at the day's date.
    void TradeDay(const QDate& day);
    // The month's end on its last day: audit, post, carry profit and loss,
    // close. False (with the reason in the report) when it could not close.
    bool CloseMonth(const QDate& lastDay);

    const TradeReport& Report() const { return report_; }
    // The run's options, which a caller may change between days (the next
    // month's volumes take effect at its first day).
    TradeOptions& Options() { return options_; }
    Connection& Conn() { return conn_; }
    // The run's random numbers, for hooks that add business of their own.
    int Uniform(int low, int high);

private:
    struct Impl;
    Connection& conn_;
    TradeOptions options_;
    TradeReport report_;
    std::unique_ptr<Impl> impl_;
};
