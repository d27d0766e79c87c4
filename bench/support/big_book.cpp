// The large-book generator of the benchmarks.
#include "big_book.h"

#include <QDate>
#include <QFile>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kUser = "System";
constexpr const char* kSaveDate = "2023-12-28"; // lastdate of the cards
constexpr const char* kSaveTime = "09:30:00";

// Runs one or more statements separated by semicolons and throws at the first that fails. The
// message is copied into text before SQLite's buffer is freed, since the exception outlives that
// buffer.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = std::string(sql) + ": " + (error ? error : "failed");
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// Money is kept in cents so that totals and balances add up exactly.
using Cents = long long;
double money(Cents c) { return double(c) / 100.0; }
// Rounds to the nearest cent instead of truncating: 0.29 * 100 is 28.999999999999996 in a double,
// which a plain cast would turn into 28 cents.
Cents toCents(double v) { return Cents(std::llround(v * 100.0)); }

// Pads with zeros up to width and never cuts: prefix I, 7 and width 6 give I000007, while a number
// with more digits than width makes the code longer.
QString code(const char* prefix, int i, int width) {
    return QLatin1String(prefix) + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
}

// The chart: first-level codes of four digits, second-level of two more.
struct Account {
    // The first four characters must be the id of a first-level account of this chart, because
    // Chart looks the parent up by them and accountIndex throws when it is not there.
    const char* id;
    const char* name;
    const char* type;
    // Decides the sign of the balance in Chart: debits less credits for 1, credits less debits for
    // 0. A sub-account may differ from its parent, as 217101 does from 2171.
    int dc; // 1 debit side
    // 0 marks a parent account. Voucher lines go to accounts with 1, and Chart adds their totals
    // to the parent; a voucher line on the parent itself would be counted on top of those sums.
    int lastLevel;
};

const Account kChart[] = {
    {"1001", "现金", "资产", 1, 1},           {"1002", "银行存款", "资产", 1, 1},
    {"1131", "应收账款", "资产", 1, 1},       {"1133", "其他应收款", "资产", 1, 1},
    {"1201", "物资采购", "资产", 1, 1},       {"1243", "库存商品", "资产", 1, 1},
    {"1911", "待处理财产损溢", "资产", 1, 1}, {"2121", "应付账款", "负债", 0, 1},
    {"2171", "应交税金", "负债", 0, 0},       {"217101", "进项税额", "负债", 1, 1},
    {"217102", "销项税额", "负债", 0, 1},     {"217103", "简易计税", "负债", 0, 1},
    {"217104", "消费税", "负债", 0, 1},       {"3101", "实收资本", "权益", 0, 1},
    {"3131", "本年利润", "权益", 0, 1},       {"3141", "利润分配", "权益", 0, 1},
    {"5101", "主营业务收入", "损益", 0, 1},   {"5401", "主营业务成本", "损益", 1, 1},
    {"5501", "营业费用", "损益", 1, 1},       {"5502", "管理费用", "损益", 1, 1},
};
// Also the row count of the debit and credit arrays, in which an account's position in kChart is
// its row.
constexpr int kAccounts = int(sizeof kChart / sizeof kChart[0]);

// Finds the account's position by a linear search. An unknown id throws, so a typing error in the
// voucher cycle stops the build instead of posting to a wrong account.
int accountIndex(const char* id) {
    for (int a = 0; a < kAccounts; ++a)
        if (std::strcmp(kChart[a].id, id) == 0) return a;
    throw std::logic_error(std::string("no account ") + id);
}

// The vouchers of the year follow one another in a cycle of business: a sale
// and its collection, a purchase and its payment, the cost of the goods sold,
// cash drawn from the bank and spent. Each balances by construction, and the
// order keeps every balance on its account's own side: the cycle's amounts
// are one random sale amount and fixed shares of it.
struct VoucherKind {
    const char* summary;
    int share; // percent of the cycle's sale amount that is this voucher's net amount
    struct Line {
        const char* account;
        bool debit;
        int part; // 0 the gross amount, 1 the net amount, 2 the tax on it
    } lines[3];
    // Only the first lineCount entries of lines are used; the rest are zero-filled and have no
    // account to look up.
    int lineCount;
};

// With a sale of 1,000,000 cents, the bank takes in 1,170,000, pays 936,000 for the purchase
// (800,000 plus 136,000 tax) and gives 50,000 as cash, so it keeps 184,000. Goods rise by 800,000
// and fall by 700,000. Receivables, payables and cash return to where they were. Changing a share
// or the order can push one of these balances to the wrong side.
const VoucherKind kVoucherCycle[] = {
    {"销售商品", 100, {{"1131", true, 0}, {"5101", false, 1}, {"217102", false, 2}}, 3},
    {"收到货款", 100, {{"1002", true, 0}, {"1131", false, 0}}, 2},
    {"购进商品", 80, {{"1243", true, 1}, {"217101", true, 2}, {"2121", false, 0}}, 3},
    {"支付货款", 80, {{"2121", true, 0}, {"1002", false, 0}}, 2},
    {"结转销售成本", 70, {{"5401", true, 1}, {"1243", false, 1}}, 2},
    {"提取现金", 5, {{"1001", true, 1}, {"1002", false, 1}}, 2},
    {"报销办公费", 5, {{"5502", true, 1}, {"1001", false, 1}}, 2},
};

// Indexed by item number % 5, so an item has the same unit on its card and in the documents. The
// remainders 5 and 6 used with these three arrays are written out as numbers and must follow their
// lengths.
const char* kUnits[] = {"个", "台", "箱", "件", "瓶"};
const char* kCustTypes[] = {"批发客户", "零售客户", "代理商", "经销商", "其他客户"};
const char* kProvinces[] = {"北京市", "天津市", "河北省", "山东省", "上海市", "广东省"};

} // namespace

// ---------------------------------------------------------------- BookTable

BookTable::BookTable(sqlite3* db, const char* table, std::initializer_list<const char*> columns)
    : columns_(int(columns.size())), table_(QString::fromUtf8(table)) {
    // Builds one INSERT with a parameter per column and keeps it prepared, so that many rows reuse
    // the same statement. The column names are quoted because some of them, such as Begin, End and
    // Check, are SQL keywords.
    std::string sql = std::string("INSERT INTO ") + table + " (";
    std::string marks;
    for (const char* c : columns) {
        if (!marks.empty()) {
            sql += ',';
            marks += ',';
        }
        sql += '"';
        sql += c;
        sql += '"';
        marks += '?';
    }
    sql += ") VALUES (" + marks + ")";
    // On failure SQLite leaves the statement null, so nothing has to be released when the
    // constructor throws and the destructor does not run.
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
}

// Has to happen before the database is closed, since sqlite3_close refuses while statements are
// open. The tables here are locals or temporaries of a step, so they are gone when the step ends.
BookTable::~BookTable() { sqlite3_finalize(stmt_); }

// Compares the number of values with the number of columns. A parameter without a new value would
// not fail in SQLite: it would be null, or keep the value of the previous row, because a reset
// does not clear bindings.
void BookTable::Begin(int values) {
    if (values != columns_)
        throw std::logic_error(
            QStringLiteral("%1: %2 values for %3 columns").arg(table_).arg(values).arg(columns_).toStdString());
}

// Parameter positions start at 1 in SQLite. The overloads choose the storage type from the C++
// type, so a quantity passed as double is bound as a floating-point value and a flag as 0 or 1.
void BookTable::Bind(int at, std::nullptr_t) { sqlite3_bind_null(stmt_, at); }
void BookTable::Bind(int at, int v) { sqlite3_bind_int64(stmt_, at, v); }
void BookTable::Bind(int at, long long v) { sqlite3_bind_int64(stmt_, at, v); }
void BookTable::Bind(int at, double v) { sqlite3_bind_double(stmt_, at, v); }
void BookTable::Bind(int at, bool v) { sqlite3_bind_int(stmt_, at, v ? 1 : 0); }
// SQLITE_STATIC makes SQLite use the caller's characters without copying them, so they must stay
// valid until the row has been stepped. The -1 means the text ends at its zero byte.
void BookTable::Bind(int at, const char* utf8) { sqlite3_bind_text(stmt_, at, utf8, -1, SQLITE_STATIC); }
// The text outlives the step: Row's arguments live until it returns.
void BookTable::Bind(int at, const QString& text) {
    // The length is in bytes, two for each UTF-16 unit.
    sqlite3_bind_text16(stmt_, at, text.constData(), int(text.size() * 2), SQLITE_STATIC);
}

// Inserts the bound row. The reset comes before the check, so the statement is no longer active
// when the exception leaves, and it is ready for the next row otherwise.
void BookTable::Step() {
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(table_.toStdString() + ": " + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

// ---------------------------------------------------------------- BigBook

struct BigBook::Impl {
    QDate start;                // first dated day
    // Formatted once in the constructor, because the steps ask for a day's text again and again.
    QVector<QString> dayText;   // "yyyy年MM月dd日" of each day
    // Same index as saleTaxCodes. Settings fills it, and an item picks its code and its rate with
    // the same remainder, so the two agree.
    QVector<double> taxPercent; // per entry of saleTaxCodes
    double purchaseTaxPercent = 17;
    QVector<double> itemCost; // purchase price of each item
    // Stock per warehouse and item, in units and cents.
    std::vector<long long> qty;
    std::vector<Cents> value;
    // An item stays in the list when its quantity falls to zero, so a reader has to check qty
    // before taking from it.
    std::vector<std::vector<int>> stocked; // items each warehouse has held
    // Guards stocked against duplicates: an item is added to the list at the moment its flag is
    // set.
    std::vector<char> held;                // whether the warehouse has held the item
    // Voucher totals per account and period (1-based periods).
    std::vector<Cents> debit, credit;
};

BigBook::BigBook(sqlite3* db, const BigBookOptions& options)
    : o_(options), db_(db), rng_(options.seed), d_(std::make_shared<Impl>()) {
    // The span runs from 1 January of the first year to the last day of the current period. Year
    // 2024 with two years and period 3 gives 2023-01-01 to 2024-03-31, which is 365 + 91 = 456
    // days. The current period must be a month from 1 to 12.
    d_->start = QDate(o_.year - qMax(o_.years, 1) + 1, 1, 1);
    const QDate end = QDate(o_.year, o_.currentPeriod, 1).addMonths(1).addDays(-1);
    days_ = int(d_->start.daysTo(end)) + 1;
    d_->dayText.reserve(days_);
    for (int i = 0; i < days_; ++i) {
        const QDate day = d_->start.addDays(i);
        d_->dayText.append(DateText(day.year(), day.month(), day.day()));
    }
}

void BigBook::Exec(const char* sql) { exec(db_, sql); }

// Returns a number from lo to hi, both included; hi must not be below lo, or the divisor becomes
// zero. Each call moves the state on by one step, so adding, removing or reordering a call changes
// the values drawn after it and with them the rest of the book.
int BigBook::Random(int lo, int hi) {
    // splitmix64: the same numbers on every platform.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return lo + int(z % std::uint64_t(hi - lo + 1));
}

// One draw, in steps of a millionth, from 0 up to 0.999999.
double BigBook::RandomFraction() { return Random(0, 999999) / 1e6; }

// Maps document i of n to a day, in rising order and within 0 to days - 1 for i below n. With 366
// days and 1,000 documents, document 500 falls on day 183. The product is taken in 64 bits before
// the division.
int BigBook::SpreadDay(int i, int n) const { return n > 0 ? int(qint64(i) * days_ / n) : 0; }
// The index is not checked, so callers that add days to a document's day cap the result at Days()
// - 1.
QString BigBook::DayText(int day) const { return d_->dayText[day]; }
int BigBook::DayYear(int day) const { return d_->start.addDays(day).year(); }
int BigBook::DayMonth(int day) const { return d_->start.addDays(day).month(); }

// Month and day have two digits, so these texts sort in date order.
QString BigBook::DateText(int year, int month, int day) {
    return QString::asprintf("%04d年%02d月%02d日", year, month, day);
}

QString BigBook::ItemCode(int i) { return code("I", i, 6); }
QString BigBook::CustomerCode(int i) { return code("C", i, 6); }
QString BigBook::SupplierCode(int i) { return code("S", i, 5); }
// Warehouses count from 01 while the other codes start at zero: index 0 is warehouse 01 but item
// I000000.
QString BigBook::WarehouseCode(int i) { return code("", i + 1, 2); }
QString BigBook::EmployeeCode(int i) { return code("E", i, 4); }

// The number of lowest-level categories, the ones items are put in. It is at least 1, so it can be
// used as a divisor.
int BigBook::Categories() const { return qMax(1, o_.topCategories) * (o_.subCategories > 0 ? o_.subCategories : 1); }

QString BigBook::CategoryCode(int i) const {
    // Level-one codes of two digits, level-two codes of two more (rule 22).
    if (o_.subCategories <= 0) return code("", i + 1, 2);
    // With four sub-categories for each top one, index 5 becomes 02 and 02, that is 0202.
    return code("", i / o_.subCategories + 1, 2) + code("", i % o_.subCategories + 1, 2);
}

double BigBook::ItemTaxPercent(int i) const {
    // Items take the sale tax rates in turn, and the rate is 0 when no tax codes are set. Settings
    // must have run, as it fills the list.
    return d_->taxPercent.isEmpty() ? 0 : d_->taxPercent[i % d_->taxPercent.size()];
}
// Valid once Movements has drawn the costs, which is why Orders comes after it.
double BigBook::ItemCost(int i) const { return d_->itemCost[i]; }

namespace {

// Document numbers in date mode: prefix, date and a serial of the day of at
// least three digits, for the i-th of n documents spread over the span.
QString spreadNumber(const BigBook& b, const char* prefix, int i, int n) {
    const int day = b.SpreadDay(i, n);
    // The first i that SpreadDay puts on this day, found by rounding day * n / days up. With 366
    // days and 1,000 documents, day 183 starts at 500 and day 184 at 503, so documents 500 to 502
    // get serials 001 to 003 and 503 starts again at 001.
    const int first = int((qint64(day) * n + b.Days() - 1) / b.Days()); // first document of the day
    // An upper bound for the documents of one day, taken from n alone so that the width is the
    // same for the whole series. 1,000,000 documents over 366 days give 2,734 and therefore four
    // digits.
    const int perDay = n / b.Days() + 2;
    const int width = qMax(3, int(QString::number(perDay).size()));
    const QDate date = QDate(b.Options().year - qMax(b.Options().years, 1) + 1, 1, 1).addDays(day);
    return QLatin1String(prefix) + date.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(i - first + 1, width, 10, QLatin1Char('0'));
}

} // namespace

QString BigBook::OrderNumber(int i) const { return spreadNumber(*this, "XS", i, o_.orders); }
QString BigBook::PurchaseOrderNumber(int i) const { return spreadNumber(*this, "CG", i, o_.purchaseOrders); }

// The generator's own steps, in the order they run.
struct BigBookFill {
    static void Settings(BigBook& b) {
        const BigBookOptions& o = b.o_;
        sqlite3* db = b.db_;
        // Clears the rows the template brings, so that the ones written below are the only ones in
        // these tables.
        exec(db, "DELETE FROM aGLInfo; DELETE FROM aVoucherType; DELETE FROM aPeriod; DELETE FROM aMyAccList");
        BookTable(db, "aGLInfo",
                  {"StartYear", "StartMonth", "Calling", "CallingProperty", "AccLevel", "AccStruct", "IsMustCheck",
                   "IsSameMan", "IsCombine", "StartFlag", "VoucherWord"})
            .Row(o.year, 1, "商品流通", "一般纳税人", 4, "4222", false, true, true, true, "记账凭证");
        BookTable(db, "aVoucherType", {"sysWord"}).Row("记");
        BookTable periods(db, "aPeriod", {"Year", "Period", "Begin", "End", "Flag", "isCurrentPeriod"});
        // Writes twelve periods whatever the current one is. Flag is set on those before it, and
        // the current mark on that one alone. The month is written without a leading zero here,
        // unlike in DateText.
        for (int p = 1; p <= 12; ++p) {
            const QDate begin(o.year, p, 1);
            const QDate end = begin.addMonths(1).addDays(-1);
            periods.Row(o.year, p, QStringLiteral("%1年%2月1日").arg(o.year).arg(p),
                        QStringLiteral("%1年%2月%3日").arg(o.year).arg(p).arg(end.day()), p < o.currentPeriod,
                        p == o.currentPeriod);
        }
        exec(db, "UPDATE gSystem SET SysValue = 'True' WHERE SysID = 'AccStockIsIni'");
        // The rates of the tax items the items take, as the items store them (percent).
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT TaxRate FROM gCorporationIncomeTax WHERE TaxCode = ?", -1, &st, nullptr);
        // Turns the stored fraction into a percentage and rounds away the binary remainder: 0.07 *
        // 100 is 7.000000000000001 and becomes 7. A code without a row gives 0. The statement is
        // reset so that the next code can be bound.
        auto rate = [&](const QString& taxCode) {
            const QByteArray c = taxCode.toUtf8();
            // SQLite copies the text here, because c is destroyed when the lambda returns while
            // the binding stays with the statement.
            sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
            const double r = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) * 100.0 : 0.0;
            sqlite3_reset(st);
            return std::round(r * 100.0) / 100.0;
        };
        for (const QString& c : o.saleTaxCodes) b.d_->taxPercent.append(rate(c));
        b.d_->purchaseTaxPercent = rate(QStringLiteral("01"));
        sqlite3_finalize(st);
    }

    static void Categories(BigBook& b) {
        const BigBookOptions& o = b.o_;
        BookTable cats(b.db_, "iCat", {"CatCode", "CatID", "CatName", "Level", "SuperCatID", "LastLevel", "CatNote"});
        const int tops = qMax(1, o.topCategories);
        for (int t = 0; t < tops; ++t) {
            // A top category is marked as last level only when it has no sub-categories; otherwise
            // items are filed under the sub-categories, whose SuperCatID is this code.
            const QString top = code("", t + 1, 2);
            cats.Row(top, top, QStringLiteral("大类%1").arg(t + 1), 1, "", o.subCategories <= 0, "");
            for (int s = 0; s < o.subCategories; ++s) {
                // The index runs on across the top categories, so these are the codes that
                // CategoryCode gives for 0 to Categories() - 1.
                const QString sub = b.CategoryCode(t * o.subCategories + s);
                cats.Row(sub, sub, QStringLiteral("类别%1").arg(sub), 2, top, true, "");
            }
        }
    }

    static void Warehouses(BigBook& b) {
        BookTable wh(b.db_, "iWareHouse",
                     {"WareHouseID", "WHName", "WhAddress", "WhPhone", "WhPersonID", "WhMemo", "WHUseFlag", "MainWH"});
        for (int w = 0; w < b.o_.warehouses; ++w)
            wh.Row(BigBook::WarehouseCode(w), QStringLiteral("仓库%1").arg(w + 1),
                   QStringLiteral("北京市丰台区仓储路%1号").arg(w + 1), "010-63701234", "", "", true, w == 0);
    }

    static void Suppliers(BigBook& b) {
        BookTable sup(b.db_, "pSuppliers",
                      {"SupplierNo", "SupplierName", "JoinDate", "Contact", "Phone", "Province", "City", "Address",
                       "Active", "Note", "PayBal", "Total", "CreditLimit", "BeginBal", "VerifyBeginBal", "GLAccNo",
                       "LastUser", "lastdate", "lasttime"});
        // The balances stay at zero even when Purchases writes orders later. 2121 is the payables
        // account of the chart.
        for (int s = 0; s < b.o_.suppliers; ++s) {
            const char* province = kProvinces[s % 6];
            sup.Row(BigBook::SupplierCode(s), QStringLiteral("供应商%1有限公司").arg(s + 1), "2020年01月01日",
                    QStringLiteral("联系人%1").arg(s + 1), "0755-86543210", province, province,
                    QStringLiteral("工业园%1号").arg(s + 1), true, "", 0.0, 0.0, 200000.0, 0.0, 0.0, "2121", kUser,
                    kSaveDate, kSaveTime);
        }
    }

    static void Customers(BigBook& b) {
        BookTable cust(b.db_, "sCustomers",
                       {"CustID", "CustName", "CustType", "Active", "Contact", "phone1", "CurrentBal", "AccRevenue",
                        "CreditBal", "BeginBal", "VerifyBeginBal", "AccReceivable", "AccuSales", "LastOrder",
                        "YearSales", "LastUser", "lastdate", "lasttime"});
        BookTable address(
            b.db_, "sCustAddress",
            {"CustID", "AddressType", "Address", "City", "Province", "PostalCode", "ViaStation", "StopStation"});
        // 1131 and 5101 are the receivables and sales accounts of the chart. Each customer also
        // gets one address row under the same CustID.
        for (int c = 0; c < b.o_.customers; ++c) {
            const QString id = BigBook::CustomerCode(c);
            const char* province = kProvinces[c % 6];
            cust.Row(id, QStringLiteral("客户%1商贸有限公司").arg(c + 1), kCustTypes[c % 5], true,
                     QStringLiteral("经理%1").arg(c + 1), "010-65123456", 0.0, "5101", 100000.0, 0.0, 0.0, "1131", 0.0,
                     0.0, 0.0, kUser, kSaveDate, kSaveTime);
            address.Row(id, "发票地址", QStringLiteral("%1中山路%2号").arg(QString::fromUtf8(province)).arg(c + 1),
                        province, province, "100000", "", "");
        }
    }

    // Receipts and issues in date order; the stock they leave is kept for the items and iInv.
    static void Movements(BigBook& b) {
        const BigBookOptions& o = b.o_;
        BigBook::Impl& d = *b.d_;
        const int items = o.items, whs = qMax(1, o.warehouses);
        d.itemCost.resize(items);
        // Costs run from 5.00 to 5,000.00. They are drawn before the early return and before the
        // documents, because purchases, orders and item cards take their prices from them.
        for (int i = 0; i < items; ++i) d.itemCost[i] = b.Random(500, 500000) / 100.0;
        d.qty.assign(size_t(items) * whs, 0);
        d.value.assign(size_t(items) * whs, 0);
        d.stocked.assign(size_t(whs), {});
        d.held.assign(size_t(items) * whs, 0);
        // The arrays are already sized at this point, so later steps find them in a valid state.
        // Going on would ask Random for an item from an empty range.
        if (items == 0) return;
        BookTable head(b.db_, "iActivities",
                       {"ActivityID", "WareHouseID", "Date", "ActivityType", "TypeID", "Register", "Receiver",
                        "Verifier", "Note", "Execute", "ISumMoney", "DataSource", "SourceID", "DeptID"});
        BookTable lineIn(
            b.db_, "iActivitiesDetail",
            {"ActivityID", "RowID", "ItemID", "ItemUnit", "ItemQuantities", "ItemPrice", "ItemTotalMoney"});
        BookTable lineOut(b.db_, "iActivitiesDetail",
                          {"ActivityID", "RowID", "ItemID", "CheckQuantities", "ItemUnit", "ItemPrice",
                           "ItemTotalMoney", "SourcePrice", "SourceAmount"});
        const int total = o.receipts + o.issues;
        for (int k = 0; k < total; ++k) {
            // True when the running share of issues passes a whole number, which spreads them
            // evenly and gives exactly o.issues of them. With 80,000 receipts and 20,000 issues,
            // every fifth movement is an issue (k = 4, 9, 14), so four receipts come first.
            const bool issue = qint64(k + 1) * o.issues / total > qint64(k) * o.issues / total;
            const QString id = spreadNumber(b, "CR", k, total);
            const QString date = b.DayText(b.SpreadDay(k, total));
            int w = b.Random(0, whs - 1);
            const int lines = b.Random(1, qMax(1, o.maxOrderLines));
            Cents sum = 0;
            if (!issue) {
                const int first = b.Random(0, items - 1);
                for (int l = 0; l < lines; ++l) {
                    // The step of 97 scatters the lines over the catalogue. As 97 is prime, an
                    // item comes back only after all items have been used, unless the item count
                    // is a multiple of 97.
                    const int item = (first + l * 97) % items;
                    const int q = b.Random(10, 200);
                    // The purchase price varies between 95% and 105% of the item's cost and is
                    // rounded to whole cents.
                    const double price = std::round(d.itemCost[item] * (0.95 + 0.1 * b.RandomFraction()) * 100) / 100;
                    const Cents amount = toCents(q * price);
                    const size_t at = size_t(w) * items + item;
                    if (!d.held[at]) {
                        d.held[at] = 1;
                        d.stocked[w].push_back(item);
                    }
                    d.qty[at] += q;
                    d.value[at] += amount;
                    sum += amount;
                    lineIn.Row(id, l + 1, BigBook::ItemCode(item), kUnits[item % 5], double(q), price, money(amount));
                }
                // The head is written after the lines because it carries their sum.
                head.Row(id, BigBook::WarehouseCode(w), date, "入库", 8, "", "", "", "", true, money(sum), nullptr, "",
                         "");
                continue;
            }
            // An issue takes from what the warehouse holds (another warehouse when it holds nothing).
            for (int tries = 0; d.stocked[w].empty() && tries < whs; ++tries) w = (w + 1) % whs;
            const std::vector<int>& held = d.stocked[w];
            int row = 0;
            for (int l = 0; l < lines && !held.empty(); ++l) {
                int item = -1;
                // Draws up to eight candidates, since the list also holds items that are used up.
                // When none has stock the line is left out, so an issue may have fewer lines than
                // were drawn.
                for (int tries = 0; tries < 8 && item < 0; ++tries) {
                    const int candidate = held[size_t(b.Random(0, int(held.size()) - 1))];
                    if (d.qty[size_t(w) * items + candidate] > 0) item = candidate;
                }
                if (item < 0) continue;
                const size_t at = size_t(w) * items + item;
                const long long q = qMin<long long>(b.Random(1, 30), d.qty[at]);
                const double average = money(d.value[at]) / double(d.qty[at]);
                // Taking the last units takes the whole remaining value, so that no cents stay
                // behind on an empty stock. Three units worth 1,000 cents give 333 for the first
                // one, and the last two then take the remaining 667.
                const Cents cost = q == d.qty[at] ? d.value[at] : toCents(q * average);
                d.qty[at] -= q;
                d.value[at] -= cost;
                sum += cost;
                // row counts the lines really written, so the numbers have no gaps where a line
                // was left out.
                lineOut.Row(id, ++row, BigBook::ItemCode(item), double(q), kUnits[item % 5], average, money(cost), 0.0,
                            0.0);
            }
            head.Row(id, BigBook::WarehouseCode(w), date, "出库", 6, "", "", "", "", true, money(sum), nullptr, "", "");
        }
    }

    static void Items(BigBook& b) {
        const BigBookOptions& o = b.o_;
        BigBook::Impl& d = *b.d_;
        const int whs = qMax(1, o.warehouses);
        BookTable item(b.db_, "iItem",
                       {"ItemID",       "CatCode",      "ItemName",        "Model",           "Unit",
                        "SupplierNO",   "SaleTaxCode",  "TaxRate",         "PurchaseTaxCode", "PurchaseTaxRate",
                        "HighestPoint", "LowestPoint",  "CurrentQty",      "intypeid",        "upccode",
                        "Cost",         "Active",       "costAmount",      "ReorderQty",      "Retail",
                        "Lowest",       "MultiPackage", "MultiPackageNote"});
        BookTable inv(b.db_, "iInv",
                      {"WareHouseID", "ItemID", "QuantityInStock", "ISumMoney", "ItemPrice", "LastInDate"});
        const QString lastIn = b.DayText(b.Days() - 1);
        // Reads the stock as the earlier steps left it, so a step that moves stock has to run
        // before this one.
        for (int i = 0; i < o.items; ++i) {
            const QString id = BigBook::ItemCode(i);
            long long qty = 0;
            Cents value = 0;
            for (int w = 0; w < whs; ++w) {
                const size_t at = size_t(w) * o.items + i;
                // A warehouse that never held the item gets no iInv row. One that held it and sold
                // out keeps a row with quantity and price 0.
                if (!d.held[at]) continue;
                qty += d.qty[at];
                value += d.value[at];
                // Adding up whole cents over the warehouses makes the item's costAmount equal to
                // the sum of its iInv rows.
                inv.Row(BigBook::WarehouseCode(w), id, double(d.qty[at]), money(d.value[at]),
                        d.qty[at] ? money(d.value[at]) / double(d.qty[at]) : 0.0, lastIn);
            }
            const QString taxCode = o.saleTaxCodes.isEmpty() ? QString() : o.saleTaxCodes[i % o.saleTaxCodes.size()];
            const double retail = std::round(d.itemCost[i] * 1.4 * 100) / 100;
            // The card's cost is the average over all warehouses, or the drawn purchase cost when
            // nothing is in stock, which also avoids a division by zero. Retail is 1.4 times and
            // the lowest price 1.1 times the drawn cost.
            item.Row(id, b.CategoryCode(i % b.Categories()), QStringLiteral("货品%1").arg(i + 1),
                     QStringLiteral("规格%1").arg(i % 7 + 1), kUnits[i % 5],
                     o.suppliers > 0 ? BigBook::SupplierCode(i % o.suppliers) : QString(), taxCode, b.ItemTaxPercent(i),
                     "01", d.purchaseTaxPercent, 1000.0, 10.0, double(qty), "1",
                     QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                     qty ? money(value) / double(qty) : d.itemCost[i], true, money(value), 0.0, retail,
                     std::round(d.itemCost[i] * 1.1 * 100) / 100, false, "");
        }
    }

    static void Orders(BigBook& b) {
        const BigBookOptions& o = b.o_;
        BigBook::Impl& d = *b.d_;
        // Without items or customers there is nothing to draw from, and Random would get an empty
        // range.
        if (o.items == 0 || o.customers == 0) return;
        const int whs = qMax(1, o.warehouses);
        BookTable head(b.db_, "sOrder",
                       {"SaleOrderID", "OrderType",   "CustId",    "OrderDate",    "ShippedDate", "Shipto",
                        "ShipwayId",   "InvoiceType", "Note",      "ContractList", "ContractNo",  "WareHouseID",
                        "TotalAmount", "Prepay",      "sumAmount", "SumPayment",   "LastReceive", "SumReturn",
                        "freight",     "Runed",       "stop",      "finished",     "Check",       "close",
                        "LastUser",    "lastdate",    "lasttime",  "SaleRepId"});
        BookTable line(b.db_, "sOrderDetail",
                       {"SaleOrderID", "RowID", "ItemId", "unit", "Qty", "Price", "amount", "sumAmount", "QtyShiped",
                        "ThisShip", "cost", "returnqty"});
        // Shipments and returns, as the delivery and the sales return write them.
        BookTable move(b.db_, "iActivities",
                       {"ActivityID", "WareHouseID", "Date", "ActivityType", "TypeID", "Register", "Execute",
                        "ISumMoney", "DataSource", "SourceID"});
        BookTable moveLine(b.db_, "iActivitiesDetail",
                           {"ActivityID", "RowID", "ItemID", "ItemUnit", "ItemQuantities", "CheckQuantities",
                            "ItemPrice", "ItemTotalMoney", "SourcePrice", "SourceAmount"});
        BookTable run(b.db_, "sOrderRun",
                      {"RunID", "SaleOrderId", "SaleRunRowID", "ItemID", "shipDate", "Shipto", "ShipWayID", "Operator",
                       "ShippedQty", "warehouseid"});
        struct Line {
            int item;
            int q;
            double price;
            Cents amount;
            // Starts at zero and is set only in the shipping part, so the lines of an unshipped
            // order are written as undelivered.
            long long shipped = 0;
            Cents cost = 0;
        };
        // Kept for the whole order, because the order lines are written after the shipment has
        // settled their delivered quantity and cost.
        std::vector<Line> ls;
        for (int n = 0; n < o.orders; ++n) {
            const QString id = b.OrderNumber(n);
            const int day = b.SpreadDay(n, o.orders);
            const int customer = b.Random(0, o.customers - 1);
            const int lines = b.Random(1, qMax(1, o.maxOrderLines));
            const int first = b.Random(0, o.items - 1);
            Cents total = 0;
            ls.clear();
            for (int l = 0; l < lines; ++l) {
                const int item = (first + l * 97) % o.items;
                const int q = b.Random(1, 50);
                // Prices include the tax, as the automatic voucher takes them.
                const double price =
                    std::round(b.ItemCost(item) * 1.25 * (1 + b.ItemTaxPercent(item) / 100) * 100) / 100;
                const Cents amount = toCents(q * price);
                total += amount;
                ls.push_back({item, q, price, amount});
            }
            const QDate date = QDate(o.year - qMax(o.years, 1) + 1, 1, 1).addDays(day);
            // The share of orders shipped, from the warehouse of the order as far as it holds the goods.
            Cents shippedAmount = 0, returned = 0, paid = 0;
            bool finished = false;
            const int w = n % whs;
            // Picks the first shipPercent orders of each hundred: at 80, orders 0 to 79 ship and
            // 80 to 99 do not. The choice does not depend on a random number.
            if (o.shipPercent > 0 && n % 100 < o.shipPercent) {
                // The number is made from the order's index, not from a count of shipments, so it
                // is unique but leaves gaps for orders that do not ship. Its date is the day of
                // the order.
                const QString runId = spreadNumber(b, "FH", n, o.orders);
                // Up to five days after the order, but not past the last day of the span, for
                // which there is no text.
                const QString shipDay = b.DayText(qMin(b.Days() - 1, day + b.Random(0, 5)));
                Cents costSum = 0;
                int row = 0;
                finished = true;
                for (Line& l : ls) {
                    const size_t at = size_t(w) * o.items + l.item;
                    // Delivers what the warehouse has and no more, so stock never goes below zero.
                    // An order for 10 with 6 in stock ships 6 and stays unfinished.
                    l.shipped = qMin<long long>(l.q, d.qty.empty() ? 0 : d.qty[at]);
                    finished = finished && l.shipped == l.q;
                    // Has to come before the average, which would divide by zero for an item
                    // without stock.
                    if (l.shipped == 0) continue;
                    const double average = money(d.value[at]) / double(d.qty[at]);
                    // Same rule as for issues: the last units take the whole remaining value.
                    l.cost = l.shipped == d.qty[at] ? d.value[at] : toCents(l.shipped * average);
                    d.qty[at] -= l.shipped;
                    d.value[at] -= l.cost;
                    costSum += l.cost;
                    const Cents sold = toCents(l.shipped * l.price);
                    shippedAmount += sold;
                    ++row;
                    moveLine.Row(runId, row, BigBook::ItemCode(l.item), kUnits[l.item % 5], 0.0, double(l.shipped),
                                 average, money(l.cost), l.price, money(sold));
                    run.Row(runId, id, row, BigBook::ItemCode(l.item), shipDay, "", "01", kUser, double(l.shipped),
                            BigBook::WarehouseCode(w));
                }
                // An order whose goods were all out of stock gets no movement head, and so no
                // return and no payment either.
                if (row > 0) {
                    move.Row(runId, BigBook::WarehouseCode(w), shipDay, "出库", 1, kUser, true, money(costSum), "销售",
                             id);
                    // Part of the shipped goods comes back: a few units of the first shipped line.
                    if (n % 100 < o.shipPercent * o.returnPercent / 100) {
                        for (Line& l : ls) {
                            if (l.shipped == 0) continue;
                            // A quarter of the shipped quantity, but at least one unit: 10 shipped
                            // gives 2 back, 3 shipped gives 1. It never exceeds what was shipped.
                            const long long back = qMax<long long>(1, l.shipped / 4);
                            // The goods come back at the cost they left with, in proportion: 10
                            // units that cost 50.00 bring back 10.00 for 2 units.
                            const Cents cost = toCents(money(l.cost) * double(back) / double(l.shipped));
                            returned = toCents(back * l.price);
                            const size_t at = size_t(w) * o.items + l.item;
                            d.qty[at] += back;
                            d.value[at] += cost;
                            const QString backId = spreadNumber(b, "TH", n, o.orders);
                            move.Row(backId, BigBook::WarehouseCode(w),
                                     b.DayText(qMin(b.Days() - 1, day + b.Random(6, 20))), "入库", 4, kUser, true,
                                     money(cost), "销售退货", id);
                            moveLine.Row(backId, 1, BigBook::ItemCode(l.item), kUnits[l.item % 5], double(back), 0.0,
                                         money(cost) / double(back), money(cost), l.price, money(returned));
                            break;
                        }
                    }
                    // A third of the shipped orders is paid in full, a third half, a third not yet.
                    const Cents owed = shippedAmount - returned;
                    // Calculated on the shipped amount after the return, so unshipped goods are
                    // not paid for. Half of an odd number of cents is rounded down.
                    paid = n % 3 == 0 ? owed : n % 3 == 1 ? owed / 2 : 0;
                }
            }
            for (size_t l = 0; l < ls.size(); ++l) {
                const Line& x = ls[l];
                line.Row(id, int(l) + 1, BigBook::ItemCode(x.item), kUnits[x.item % 5], double(x.q), x.price,
                         money(x.amount), money(toCents(x.shipped * x.price)), double(x.shipped), 0.0, money(x.cost),
                         0.0);
            }
            // Written last, because it carries the sums of the lines, the shipment and the return.
            // The planned date is formatted from its parts, since a week after the order may lie
            // beyond the days DayText knows. The order is closed only when payment and returned
            // goods together reach the total of the whole order.
            head.Row(id, "订单", BigBook::CustomerCode(customer), b.DayText(day),
                     BigBook::DateText(date.addDays(7).year(), date.addDays(7).month(), date.addDays(7).day()),
                     QStringLiteral("客户%1收货地址").arg(customer + 1), "01", "增值税发票", "", ".", "",
                     o.shipPercent > 0 ? BigBook::WarehouseCode(w) : QString(), money(total), 0.0, money(shippedAmount),
                     money(paid), 0.0, money(returned), 0.0, true, false, finished, false,
                     shippedAmount > 0 && paid + returned >= total, kUser, date.toString(QStringLiteral("yyyy-MM-dd")),
                     kSaveTime, o.salesReps > 0 ? BigBook::EmployeeCode(n % o.salesReps) : QString());
        }
    }

    static void Employees(BigBook& b) {
        BookTable emp(b.db_, "gEmployee", {"EmpID", "EmpName", "CurrentState", "DeptID", "JoinDate"});
        // Gives the codes that orders and purchase orders refer to, as they take the
        // representatives in turn.
        for (int e = 0; e < b.o_.salesReps; ++e)
            emp.Row(BigBook::EmployeeCode(e), QStringLiteral("业务员%1").arg(e + 1), "在职", "", "2020年01月01日");
    }

    // Purchase orders in date order with their receipts (adding to the stock),
    // returns and payments.
    static void Purchases(BigBook& b) {
        const BigBookOptions& o = b.o_;
        BigBook::Impl& d = *b.d_;
        if (o.purchaseOrders <= 0 || o.items == 0 || o.suppliers == 0) return;
        const int whs = qMax(1, o.warehouses);
        BookTable head(b.db_, "pOrder", {"POrderID",  "Date",      "SupplierID", "ReceiveAddr",     "ShipMethod",
                                         "EmpID",     "PayMethod", "Total",      "Prepay",          "Note",
                                         "TotalPay",  "PurType",   "InvType",    "PurchaseTaxCode", "PurchaseTaxRate",
                                         "AllPay",    "Rdate",     "Finished",   "CheckManID",      "CheckFlag",
                                         "checkdate", "LastUser",  "lastdate",   "lasttime"});
        BookTable line(b.db_, "pOrderDetail",
                       {"POrderID", "RowID", "ItemID", "Unit", "minNumber", "TaxRate", "UnitPrice", "TaxMoney",
                        "SumTaxUnTax", "InQuantities", "thisQty"});
        BookTable move(b.db_, "iActivities",
                       {"ActivityID", "WareHouseID", "Date", "ActivityType", "TypeID", "Register", "Execute",
                        "ISumMoney", "DataSource", "SourceID"});
        BookTable moveLine(b.db_, "iActivitiesDetail",
                           {"ActivityID", "RowID", "ItemID", "ItemUnit", "ItemQuantities", "CheckQuantities",
                            "ItemPrice", "ItemTotalMoney", "SourcePrice", "SourceAmount"});
        BookTable run(b.db_, "POrderRun",
                      {"POrderId", "OrderRunRowID", "ItemID", "Date", "Qty", "Operator", "SupplierID", "WareHouseID"});
        BookTable ret(b.db_, "pReturn",
                      {"ReturnNO", "SupplierNO", "POrderNO", "EmpID", "ReturnDate", "NeedReturnCost", "ReturnCost",
                       "ReturnType", "ReturnStore", "itemoutstore", "lastuser", "BillType", "Closed"});
        BookTable retLine(b.db_, "pReturnDetail",
                          {"ReturnNO", "listId", "WareID", "Unit", "pOrderNum", "ReturnNum", "TaxPrice", "Money"});
        BookTable pay(b.db_, "pPayBill",
                      {"PaybillId", "PayDate", "SupplierID", "PayMethod", "InvoiceNO", "PayTotal", "PayerID",
                       "POrderNo", "Verify", "Erst"});
        const double tax = d.purchaseTaxPercent;
        for (int p = 0; p < o.purchaseOrders; ++p) {
            const QString id = b.PurchaseOrderNumber(p);
            const int day = b.SpreadDay(p, o.purchaseOrders);
            const QString date = b.DayText(day);
            const QString supplier = BigBook::SupplierCode(b.Random(0, o.suppliers - 1));
            const QString emp = o.salesReps > 0 ? BigBook::EmployeeCode(p % o.salesReps) : QString();
            const int lines = b.Random(1, qMax(1, o.maxOrderLines));
            const int first = b.Random(0, o.items - 1);
            const bool audited = p % 10 != 9;
            // Audited orders leave out p = 9 of each ten, and received ones also 3 and 8, so seven
            // in ten are received: 0, 1, 2, 4, 5, 6 and 7.
            const bool received = audited && p % 5 != 3;
            const int w = p % whs;
            const QString receiptId = spreadNumber(b, "SH", p, o.purchaseOrders);
            const QString receiptDay = b.DayText(qMin(b.Days() - 1, day + b.Random(1, 10)));
            Cents total = 0, receivedSum = 0;
            int firstItem = -1;
            long long firstQty = 0;
            double firstPrice = 0;
            for (int l = 0; l < lines; ++l) {
                const int item = (first + l * 89) % o.items;
                const int q = b.Random(10, 200);
                // The price includes the purchase tax, so the line amounts and the order total do
                // too.
                const double price = std::round(d.itemCost[item] * (1 + tax / 100) * 100) / 100;
                const Cents amount = toCents(q * price);
                total += amount;
                // Most lines come in whole, every fourth order's last line by half.
                const long long in = !received ? 0 : (p % 4 == 0 && l == lines - 1 ? q / 2 : q);
                // The tax is taken out of the inclusive amount: 117.00 at 17% is 100.00 net, which
                // leaves 17.00. The rate is stored as text and as a fraction, here 0.17.
                line.Row(id, l + 1, BigBook::ItemCode(item), kUnits[item % 5], double(q), QString::number(tax / 100),
                         price, money(amount - Cents(std::llround(double(amount) / (1 + tax / 100)))), money(amount),
                         double(in), 0.0);
                if (in == 0) continue;
                const Cents value = toCents(in * price);
                const size_t at = size_t(w) * o.items + item;
                // A purchase can bring an item the warehouse has never held, so it has to be
                // entered here as in Movements. Otherwise Items would write no stock row for it.
                if (!d.held[at]) {
                    d.held[at] = 1;
                    d.stocked[w].push_back(item);
                }
                d.qty[at] += in;
                d.value[at] += value;
                receivedSum += value;
                moveLine.Row(receiptId, l + 1, BigBook::ItemCode(item), kUnits[item % 5], double(in), 0.0, price,
                             money(value), price, money(value));
                run.Row(id, l + 1, BigBook::ItemCode(item), receiptDay, double(in), kUser, supplier,
                        BigBook::WarehouseCode(w));
                // Remembers the first received line for the return below; the test keeps later
                // lines from replacing it.
                if (firstItem < 0) firstItem = item, firstQty = in, firstPrice = price;
            }
            if (receivedSum > 0)
                move.Row(receiptId, BigBook::WarehouseCode(w), receiptDay, "入库", 1, kUser, true, money(receivedSum),
                         "采购", id);
            // Every seventh received order sends part of its first line back.
            Cents offset = 0, cash = 0;
            if (receivedSum > 0 && p % 7 == 0) {
                const size_t at = size_t(w) * o.items + firstItem;
                // A fifth of the first line, at least one unit and at most what is in stock: 50
                // received gives 10 back.
                const long long back = qMin<long long>(qMax<long long>(1, firstQty / 5), d.qty[at]);
                if (back > 0) {
                    const QString backId = spreadNumber(b, "CT", p, o.purchaseOrders);
                    const QString backDay = b.DayText(qMin(b.Days() - 1, day + b.Random(11, 20)));
                    const Cents value = toCents(back * firstPrice);
                    // Two amounts are at work here: the return documents carry the purchase price,
                    // while the stock gives up its average cost, or its whole value when the last
                    // units go.
                    const Cents cost = back == d.qty[at] ? d.value[at] : toCents(money(d.value[at]) * back / d.qty[at]);
                    d.qty[at] -= back;
                    d.value[at] -= cost;
                    move.Row(backId, BigBook::WarehouseCode(w), backDay, "出库", 3, kUser, true, money(value),
                             "采购退货", id);
                    moveLine.Row(backId, 1, BigBook::ItemCode(firstItem), kUnits[firstItem % 5], 0.0, double(back),
                                 firstPrice, money(value), firstPrice, money(value));
                    // Returns of even-numbered orders reduce what is owed to the supplier. For the
                    // others the payment is worked out from the full total.
                    const bool offsets = p % 2 == 0;
                    (offsets ? offset : cash) = value;
                    ret.Row(backId, supplier, id, emp, backDay, money(value), money(value),
                            offsets ? "冲减应付款" : "退现金", BigBook::WarehouseCode(w), true, kUser, "退货", false);
                    retLine.Row(backId, 1, BigBook::ItemCode(firstItem), kUnits[firstItem % 5],
                                QString::number(firstQty), double(back), firstPrice, money(value));
                }
            }
            // Two in three received orders are paid, in full or by half.
            Cents paid = 0;
            if (receivedSum > 0 && p % 3 != 2) {
                // For p = 70 with a total of 1,000.00 and an offset of 100.00, the payment is half
                // of the remaining 900.00, that is 450.00. For p = 0 it would be the full 900.00.
                paid = p % 3 == 0 ? total - offset : (total - offset) / 2;
                pay.Row(spreadNumber(b, "FK", p, o.purchaseOrders), receiptDay, supplier, "转账", "", money(paid), emp,
                        id, true, false);
            }
            // The column TotalPay receives what is still open, total less payment and offset:
            // 450.00 in the example of p = 70. AllPay is set once that is zero or less.
            head.Row(id, date, supplier, "", "", emp, "转账", money(total), 0.0, "", money(total - paid - offset),
                     "采购", "增值税发票", "01", tax / 100, paid + offset >= total, date, receivedSum > 0, kUser,
                     audited, audited ? date : QString(), kUser, "2024-01-01", kSaveTime);
        }
    }

    // Count sheets of a warehouse's held items: book quantity, counted
    // quantity and the difference, not posted.
    static void CountSheets(BigBook& b) {
        const BigBookOptions& o = b.o_;
        BigBook::Impl& d = *b.d_;
        if (o.countSheets <= 0 || o.items == 0) return;
        const int whs = qMax(1, o.warehouses);
        BookTable head(b.db_, "Icheck",
                       {"StockCheckID", "Date", "Register", "WareHouseId", "Note", "ISPost", "Period"});
        BookTable line(
            b.db_, "iCheckDetail",
            {"StockCheckID", "RowID", "ItemID", "AccountQty", "DiffQty", "StockQty", "CheckReason", "PostQty"});
        for (int c = 0; c < o.countSheets; ++c) {
            const int day = b.SpreadDay(c, o.countSheets);
            const int w = c % whs;
            const std::vector<int>& held = d.stocked[w];
            // A warehouse that has never held anything gets no sheet, and the number of that sheet
            // stays unused.
            if (held.empty()) continue;
            const QString id = spreadNumber(b, "PD", c, o.countSheets);
            head.Row(id, b.DayText(day), kUser, BigBook::WarehouseCode(w), "", false, b.DayMonth(day));
            // Capped by the number of held items, so going round the end of the list cannot put an
            // item on the sheet twice. With 12 items, start 10 and 5 lines, the positions are 10,
            // 11, 0, 1 and 2.
            const int lines = qMin(int(held.size()), b.Random(5, 20));
            const int start = b.Random(0, int(held.size()) - 1);
            for (int l = 0; l < lines; ++l) {
                const int item = held[size_t(start + l) % held.size()];
                const double book = double(d.qty[size_t(w) * o.items + item]);
                int diff = b.Random(-5, 5);
                // Every line shows a difference, so zero is turned into 1. A book quantity of 40
                // with -3 is written as 37 counted.
                if (diff == 0) diff = 1;
                line.Row(id, l + 1, BigBook::ItemCode(item), book, double(diff), book + diff,
                         diff > 0 ? "盘盈" : "盘亏", 0.0);
            }
        }
    }

    static void Vouchers(BigBook& b) {
        const BigBookOptions& o = b.o_;
        BigBook::Impl& d = *b.d_;
        // Thirteen slots per account, so that the period itself is the index and slot 0 stays
        // empty. They are sized even when no voucher is written.
        d.debit.assign(size_t(kAccounts) * 13, 0);
        d.credit.assign(size_t(kAccounts) * 13, 0);
        BookTable line(b.db_, "aVoucher",
                       {"Year",        "Period",     "VoucherType",  "TransID", "Line",     "StampDate",
                        "Description", "AccID",      "Debit",        "Credit",  "Keeper",   "GlAdd",
                        "IsFalse",     "DataSource", "DataSourceID", "flag",    "IfLogout", "ISCheck",
                        "Checker",     "ISPost",     "Poster",       "postDate"});
        const int periods = qBound(1, o.currentPeriod, 12);
        int number = 0, lastPeriod = 0;
        Cents sale = 0;
        for (int v = 0; v < o.vouchers; ++v) {
            // Divides the vouchers evenly over the periods: of 1,000 in 12 periods, voucher 83 is
            // still in period 1 and voucher 84 opens period 2.
            const int period = int(qint64(v) * periods / o.vouchers) + 1;
            if (period != lastPeriod) number = 0, lastPeriod = period;
            ++number;
            // The first voucher of the period, rounded up to match the division above. For 1,000
            // vouchers, period 2 starts at 84 and period 3 at 167, so inPeriod is 83. Voucher
            // numbers start again at 1 in each period.
            const int firstOfPeriod = int((qint64(period - 1) * o.vouchers + periods - 1) / periods);
            const int inPeriod = int((qint64(o.vouchers) * period + periods - 1) / periods) - firstOfPeriod;
            const int monthDays = QDate(o.year, period, 1).daysInMonth();
            // Spreads the period's vouchers over its days: in a February of 29 days with 83
            // vouchers, the first falls on day 1 and the last on day 29. Dates therefore never run
            // backwards as the numbers rise.
            const int dayOfMonth = int(qint64(v - firstOfPeriod) * monthDays / qMax(1, inPeriod)) + 1;
            const QString stamp = BigBook::DateText(o.year, period, dayOfMonth);
            const QString postDate = BigBook::DateText(o.year, period, monthDays);
            const int cycle = int(std::size(kVoucherCycle));
            const VoucherKind& kind = kVoucherCycle[v % cycle];
            // Drawn at the first voucher of a cycle and kept for the other six, also when the
            // cycle runs into the next period. The amount is in cents, from 100.00 to 50,000.00.
            if (v % cycle == 0) sale = b.Random(10000, 5000000);
            const Cents net = (sale * kind.share + 50) / 100;
            // The tax is rounded once and the gross amount is the sum of the two parts, so debits
            // equal credits to the cent. A sale of 12,345 at 80% gives 9,876 net, 1,679 tax and
            // 11,555 gross.
            const Cents tax = (net * 17 + 50) / 100;
            const Cents parts[3] = {net + tax, net, tax};
            const QString transID = QString::number(number);
            for (int l = 0; l < kind.lineCount; ++l) {
                const VoucherKind::Line& k = kind.lines[l];
                const Cents amount = parts[k.part];
                const int a = accountIndex(k.account);
                (k.debit ? d.debit : d.credit)[size_t(a) * 13 + period] += amount;
                line.Row(o.year, period, "记", transID, QString::number(l + 1), stamp, kind.summary, k.account,
                         k.debit ? money(amount) : 0.0, k.debit ? 0.0 : money(amount), kUser, "0", false, "", "", false,
                         false, true, kUser, true, kUser, postDate);
            }
        }
    }

    // The chart in every period of the year, with the totals of the posted vouchers.
    static void Chart(BigBook& b) {
        const BigBookOptions& o = b.o_;
        BigBook::Impl& d = *b.d_;
        // Lets the chart be written with zero totals when Vouchers has not sized the arrays.
        if (d.debit.empty()) {
            d.debit.assign(size_t(kAccounts) * 13, 0);
            d.credit.assign(size_t(kAccounts) * 13, 0);
        }
        // A parent account carries the totals of its sub-accounts.
        std::vector<Cents> dr(d.debit), cr(d.credit);
        for (int a = 0; a < kAccounts; ++a) {
            if (kChart[a].lastLevel) continue;
            const size_t len = std::strlen(kChart[a].id);
            for (int s = 0; s < kAccounts; ++s)
                if (s != a && kChart[s].lastLevel && std::strncmp(kChart[s].id, kChart[a].id, len) == 0)
                    for (int p = 1; p <= 12; ++p) {
                        dr[size_t(a) * 13 + p] += d.debit[size_t(s) * 13 + p];
                        cr[size_t(a) * 13 + p] += d.credit[size_t(s) * 13 + p];
                    }
        }
        BookTable acc(b.db_, "aMyAccList",
                      {"AccID",   "AccName",       "AccType",        "SuperAcc",   "AccLevel",   "LastLevel",
                       "DC",      "BeginingDebit", "BeginingCredit", "yrBegining", "CurrentBal", "MonthBeginBal",
                       "Active",  "cDebit",        "cCredit",        "Year",       "Period",     "YDebit",
                       "YCredit", "SuperAccName"});
        for (int a = 0; a < kAccounts; ++a) {
            const Account& ac = kChart[a];
            const bool sub = std::strlen(ac.id) > 4;
            const QString super = sub ? QString::fromUtf8(ac.id, 4) : QString();
            const QString superName =
                sub ? QString::fromUtf8(kChart[accountIndex(super.toUtf8().constData())].name) : QString();
            // The accounts open the year at zero, and the balance is carried from period to
            // period. Periods after the last voucher have no turnover but still show the balance
            // and the year's totals.
            Cents balance = 0, yd = 0, yc = 0;
            for (int p = 1; p <= 12; ++p) {
                const Cents pd = dr[size_t(a) * 13 + p], pc = cr[size_t(a) * 13 + p];
                // The opening balance has to be taken before this period's turnover is added.
                const Cents begin = balance;
                // 2171 is a credit account, so its input tax counts against its output tax:
                // credits of 170,000 cents and debits of 136,000 leave 34,000.
                balance += ac.dc ? pd - pc : pc - pd; // on the account's own side
                yd += pd;
                yc += pc;
                acc.Row(ac.id, ac.name, ac.type, super, sub ? 2 : 1, ac.lastLevel != 0, ac.dc != 0, 0.0, 0.0, 0.0,
                        money(balance), money(begin), true, money(pd), money(pc), o.year, p, money(yd), money(yc),
                        superName);
            }
        }
    }
};

void BigBook::Build(const QString& path, const BigBookOptions& options) {
    // QFile::copy does not overwrite an existing file, so an earlier book at this path has to go
    // first.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path))
        throw std::runtime_error("cannot copy the book template to " + path.toStdString());
    // The copy takes over the template's permissions, which may be read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database. SQLite may
    // hand back a handle even when opening fails, so it is closed before the exception.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    try {
        // A scratch copy: nothing to keep if the build stops half-way.
        exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144; BEGIN");
        BigBook book(db, options);
        // The orders, purchases and counts come before the items: the stock
        // they leave is what the items and iInv show.
        const BigBookStep own[] = {BigBookFill::Settings,    BigBookFill::Categories, BigBookFill::Warehouses,
                                   BigBookFill::Suppliers,   BigBookFill::Customers,  BigBookFill::Employees,
                                   BigBookFill::Movements,   BigBookFill::Purchases,  BigBookFill::Orders,
                                   BigBookFill::CountSheets, BigBookFill::Items,      BigBookFill::Vouchers,
                                   BigBookFill::Chart};
        // The setup steps see the template before the generator has changed it. The steps at the
        // end see the finished book and can refer to its orders and items, but the stock in Items
        // is already written by then.
        for (const BigBookStep& step : options.setup) step(book);
        for (const BigBookStep& step : own) step(book);
        for (const BigBookStep& step : options.steps) step(book);
        exec(db, "COMMIT");
    } catch (...) {
        // The statements of the failed step have been finalized while the exception passed through
        // it, so the close can succeed. Without a journal there is no rollback, so the half-built
        // file is removed.
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
    // Built without a journal or syncs, the book is written to disk before a
    // case opens it: the first commit a case makes would otherwise wait for
    // the whole book, timed as that case's own work.
    QFile file(path);
    // ReadWrite opens the file without emptying it. This comes after the database is closed, so
    // the commit has already been handed to the system and fsync only has to push it to the disk.
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw std::runtime_error("cannot write " + path.toStdString() + " to disk");
}
