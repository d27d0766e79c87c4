#pragma once
// Large books for the benchmarks: a copy of the book template filled with
// years of consistent business, the same rows for the same options on every
// run (a fixed seed, no clock). Everything is written by prepared inserts in
// one transaction.
//
// The book holds, for the options' year and the years before it:
//   - the ledger: book parameters (integrated mode, account structure 4222),
//     the voucher word 记, the periods of the year (those before the current
//     one closed) and a trading company's chart for every period, with the
//     period and year totals and balances of the vouchers below;
//   - item categories (two levels, rule 22), warehouses (the first the main
//     one), suppliers, customers and items (each in a last-level category,
//     with a supplier, a sales tax item and its rate in percent);
//   - stock receipts ("入库", type 8 其他入库) and stock issues ("出库",
//     type 6 其他出库) with their lines, as the stock slips write them, never
//     taking a warehouse's stock below zero, and the stock (iInv) they leave
//     at moving average cost; the items carry the sum over their warehouses;
//   - audited sales orders with their lines, not yet shipped or paid
//     unless shipPercent is set: then that share of them is shipped (a sales
//     issue, type 1 出库, with its delivery lines in sOrderRun, as far as
//     the warehouse holds the goods), partly collected and, for
//     returnPercent of the shipped ones, partly returned (type 4 入库), the
//     orders' shipped, paid and returned figures set to match;
//   - with salesReps, employees that the sales and purchase orders name in
//     turn as their salesman and clerk;
//   - with purchaseOrders, purchase orders and their lines (nine in ten
//     audited), goods receipts of most audited ones (type 1 入库, with
//     POrderRun lines), purchase returns (type 3 出库, with pReturn
//     "冲减应付款" or "退现金") and payments (pPayBill), the orders' owed
//     amounts and received quantities set to match;
//   - with countSheets, stock count sheets (Icheck) of the warehouses'
//     stock with gains and losses, not posted;
//   - posted vouchers of the current year that balance, numbered 1, 2, ...
//     in each period, in a cycle of sale, collection, purchase, payment,
//     cost of sales, cash drawn and an expense, so that no account's
//     balance leaves its own side.
//
// Adding a table: write a step (a function of BigBook&) that fills it with a
// BookTable, using the codes below to refer to the rows already there, and
// either add it to the generator's own list in big_book.cpp (with a count in
// BigBookOptions) or pass it in BigBookOptions::steps from a benchmark.
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class BigBook;

// A step of the generator; runs inside the book's one transaction.
using BigBookStep = std::function<void(BigBook&)>;

struct BigBookOptions {
    int year = 2024;        // the current accounting year
    int currentPeriod = 12; // periods before it are closed
    int years = 3;          // documents are dated over this many years up to the current period
    int topCategories = 10; // each with subCategories last-level categories under it
    int subCategories = 10;
    int warehouses = 5; // at least one
    int suppliers = 2000;
    int customers = 20000;
    int items = 20000;
    int receipts = 100000; // stock receipts ("入库")
    int issues = 20000;    // stock issues ("出库")
    int orders = 100000;   // audited sales orders
    int maxOrderLines = 5; // 1 to this many lines per order (receipts and issues likewise)
    int vouchers = 100000; // posted vouchers of the current year
    // The trade the fixed reports read; none of it by default.
    int shipPercent = 0;    // share of the sales orders shipped
    int returnPercent = 0;  // share of the shipped orders with a return
    int salesReps = 0;      // employees named on the orders
    int purchaseOrders = 0; // with receipts, returns and payments
    int countSheets = 0;    // stock count sheets
    // The sales tax items the items take in turn (template codes; rates read from the book).
    QVector<QString> saleTaxCodes = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    std::uint64_t seed = 20240101;
    // Steps of a benchmark, in the same transaction: setup runs first (for
    // settings the generated rows read, such as tax items), steps last.
    std::vector<BigBookStep> setup;
    std::vector<BigBookStep> steps;
};

// A prepared INSERT into one table: the values of Row bind in the order of
// the columns given. A failing insert throws std::runtime_error.
class BookTable {
public:
    BookTable(sqlite3* db, const char* table, std::initializer_list<const char*> columns);
    ~BookTable();
    BookTable(const BookTable&) = delete;
    BookTable& operator=(const BookTable&) = delete;

    template <typename... V>
    void Row(const V&... values) {
        Begin(int(sizeof...(V)));
        int at = 0;
        (Bind(++at, values), ...);
        Step();
    }

private:
    void Begin(int values);
    void Bind(int at, std::nullptr_t);
    void Bind(int at, int v);
    void Bind(int at, long long v);
    void Bind(int at, double v);
    void Bind(int at, bool v);
    void Bind(int at, const char* utf8);
    void Bind(int at, const QString& text);
    void Step();

    sqlite3_stmt* stmt_ = nullptr;
    int columns_ = 0;
    QString table_;
};

// A book being filled, as its steps see it.
class BigBook {
public:
    // Copies the template (KV_BIN_DIR/Data.dat) to path and fills it.
    static void Build(const QString& path, const BigBookOptions& options = {});

    // Codes of the generated rows, numbered from 0.
    static QString ItemCode(int i);      // "I000000"
    static QString CustomerCode(int i);  // "C000000"
    static QString SupplierCode(int i);  // "S00000"
    static QString WarehouseCode(int i); // "01"
    static QString EmployeeCode(int i);  // "E0000"
    QString PurchaseOrderNumber(int i) const; // "CG" + date + serial of the day
    QString CategoryCode(int i) const;   // last-level category i: "0101", "0102", ... ("01" without sub-categories)
    int Categories() const;              // how many last-level categories there are
    QString OrderNumber(int i) const;    // "XS" + date + serial of the day
    // A date as the documents store it: "2024年03月05日".
    static QString DateText(int year, int month, int day);

    const BigBookOptions& Options() const { return o_; }
    sqlite3* Db() const { return db_; }
    // Runs statements without parameters (settings, updates of template rows).
    void Exec(const char* sql);
    // The generator's random numbers: next in [lo, hi], and a fraction in [0, 1).
    int Random(int lo, int hi);
    double RandomFraction();
    // The i-th of n documents spread evenly over the dated span, as a day
    // number from its start, and that day's date.
    int SpreadDay(int i, int n) const;
    QString DayText(int day) const;
    int DayYear(int day) const;
    int DayMonth(int day) const;
    int Days() const { return days_; }
    // The sale tax rate (percent) of item i, as the item stores it.
    double ItemTaxPercent(int i) const;
    double ItemCost(int i) const; // the item's purchase price

private:
    BigBook(sqlite3* db, const BigBookOptions& options);
    struct Impl;
    const BigBookOptions& o_;
    sqlite3* db_;
    std::uint64_t rng_;
    int days_ = 0;
    std::shared_ptr<Impl> d_;
    friend struct BigBookFill;
};
