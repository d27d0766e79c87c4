#include "trade/trade_driver.h"

#include "accounting/accounts/closing.h"
#include "accounting/auto_voucher.h"
#include "accounting/cashbank/cashbank_records.h"
#include "accounting/expenses/expense_records.h"
#include "accounting/voucher_numbers.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/book_settings.h"
#include "common/doc_numbering.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "inventory/counts/stock_count_records.h"
#include "inventory/slips/stock_movement.h"
#include "inventory/slips/stock_slip_records.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "purchase/orders/purchase_order_records.h"
#include "purchase/receiving/receiving_records.h"
#include "sales/cashsale/cash_sale_records.h"
#include "sales/collections/collection_records.h"
#include "sales/orders/sales_order_records.h"
#include "sales/returns/sales_return_records.h"
#include "sales/shipments/shipment_records.h"
#include "trade/kept_lists.h"
#include "trade/trade_document.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Month and day are padded to two digits, so these texts sort as the dates do: 2024年02月09日 comes
// before 2024年02月10日. The recent-days conditions depend on this, as they compare dates as text.
QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }
// An invalid or null value counts as 0, so a sum over no rows, which SQL gives as null, can be
// used as a number.
double Num(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }
// Amounts are rounded to cents after each step, so that binary remainders do not pile up in
// totals.
double Money2(double v) { return RoundTo(v, 2); }

// The messages of the closing, answered as the bookkeeper does; every other
// message is kept for the report.
class DriverUi : public ui::QuietBackend {
public:
    // The backend in force is remembered before the body replaces it, so the destructor can put it
    // back. The list passed in is held by reference and must outlive this object.
    explicit DriverUi(QStringList& unexpected) : unexpected_(unexpected), previous_(ui::CurrentBackend()) {
        ui::SetBackend(this);
    }
    // Hands back the backend found at construction. The real backend is restored by passing null
    // rather than its address.
    ~DriverUi() override { ui::SetBackend(&previous_ == &ui::RealBackend() ? nullptr : &previous_); }

    // The answer to a save-file dialog. The month's closing sets it just before it calls the
    // book's closing; on a trading day it stays empty.
    QString backupPath;
    QString context; // the document being saved, for the report

    // Messages are known by a piece of their text: the first group gets yes, the second OK.
    // Anything else is noted for the report and gets the answer that declines, no where the box
    // offers it and OK otherwise.
    int Message(const ui::MessageRequest& r) override {
        static const char* const answeredYes[] = {"是否确定已打印出损益表", "确实要结账吗"};
        static const char* const acknowledged[] = {"年末结账处理前需要备份数据", "月末结账完成"};
        for (const char* t : answeredYes)
            if (r.text.contains(QString::fromUtf8(t))) return ui::vbYes;
        for (const char* t : acknowledged)
            if (r.text.contains(QString::fromUtf8(t))) return ui::vbOK;
        // The context goes in front of the text, so a message in the report can be traced to its
        // day or closing.
        unexpected_ << (context.isEmpty() ? r.text : context + QStringLiteral("：") + r.text);
        // The low three bits of the style hold the button set, as in Visual Basic's MsgBox; the
        // icon and default-button bits are masked off. A yes/no question with a question icon has
        // style 36, and 36 & 7 = 4.
        const int buttons = r.style & 7;
        return buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbNo : ui::vbOK;
    }
    // No typed input is expected from a trade, so the prompt is noted and answered as cancelled:
    // ok becomes false and the text is empty.
    QString Input(const QString& prompt, const QString&, const QString&, bool* ok) override {
        unexpected_ << prompt;
        if (ok) *ok = false;
        return {};
    }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return backupPath; }

private:
    // Refers to the message list of the driver's report, so messages gathered over many days land
    // in one place.
    QStringList& unexpected_;
    ui::Backend& previous_;
};

} // namespace

// Adds up the documents counted by Saved. A transfer counts once, even when a voucher is written
// with it, and the steps of a month's end are not in the sum.
int TradeReport::Documents() const {
    int n = 0;
    for (int v : saved) n += v;
    return n;
}

// Member order matters here: the change tracker is built from conn, and the kept lists are built
// from both, so conn must come first, then the tracker, then the lists. The driver, options and
// report are references to objects owned elsewhere, so hooks and counters work on the caller's own
// data.
struct TradeDriver::Impl {
    TradeDriver& d;
    Connection& conn;
    TradeOptions& o;
    TradeReport& report;
    // The same seed and the same book give the same run. The engine's numbers are fixed by the C++
    // standard, but how the distribution and the shuffle use them is up to the library, so another
    // standard library may give another run.
    std::mt19937 rng;
    QStringList customers, suppliers, items, warehouses;
    QSet<QString> tradedItems; // the items, case folded: a warehouse's stock is filtered by them
    // The one employee who acts as buyer, seller, storeman and approver on the documents. The row
    // id is needed by the sales return only.
    QString clerk, clerkName, clerkRowId, dept;
    int qtyDigits = 2, priceDigits = 2;
    // The day being traded or closed. Today, Recent and RecentFrom are worked out from it, so it
    // must be set before a document method runs.
    QDate day;

    Impl(TradeDriver& driver, Connection& c, TradeOptions& options, TradeReport& r)
        : d(driver), conn(c), o(options), report(r), rng(options.seed) {}

    // The candidate lists the documents pick from (among the recent orders
    // when recentDays says so), kept between picks and read again only where
    // the book changed: audited sales orders not stopped nor finished (to
    // ship or stop), stopped ones (to resume) and unpaid ones (to collect;
    // the unpaid flag is a condition, not the way in: its index would walk
    // every unpaid order of the book rather than the recent ones); audited
    // purchase orders with an amount to pay (to pay) and with lines
    // still to receive; each warehouse's items held at one unit or more.
    trade::ChangedRows changes{conn};
    // Column names from a comma-separated list.
    static QStringList Names(const char* list) { return QString::fromLatin1(list).split(u','); }
    // The part shared by the sales order lists: documents of the order type whose Runed flag is
    // set. A caller with nothing to add passes "1", which is true for each row.
    static QString SalesOrders(const char* condition) {
        return QStringLiteral("OrderType='订单' and Runed<>0 and ") + QString::fromUtf8(condition);
    }
    // Orders still open for delivery, which are also the ones that may be stopped. The last list
    // names each column that the key, the condition and the date use; keep it in step when the
    // condition changes.
    trade::KeptList shippable{changes,
                              conn,
                              "sOrder",
                              {},
                              {QStringLiteral("SaleOrderID")},
                              SalesOrders("stop=0 and finished=0"),
                              QStringLiteral("OrderDate"),
                              Names("SaleOrderID,OrderType,Runed,stop,finished,OrderDate")};
    // Tests stop alone and not finished, so a stopped order is a candidate for resuming whatever
    // its finished flag says.
    trade::KeptList stopped{changes,
                            conn,
                            "sOrder",
                            {},
                            {QStringLiteral("SaleOrderID")},
                            SalesOrders("stop<>0"),
                            QStringLiteral("OrderDate"),
                            Names("SaleOrderID,OrderType,Runed,stop,OrderDate")};
    // The unary plus in front of Check is what keeps SQLite from choosing an index on that column.
    // Check is quoted because it is an SQL keyword.
    trade::KeptList unpaid{changes,
                           conn,
                           "sOrder",
                           {},
                           {QStringLiteral("SaleOrderID")},
                           SalesOrders("+\"Check\"=0"),
                           QStringLiteral("OrderDate"),
                           Names("SaleOrderID,OrderType,Runed,Check,OrderDate")};
    // The amount is compared in whole cents, so a remainder of a calculation does not count as a
    // debt: 0.004 becomes 0.4 and rounds to 0, while 0.01 becomes 1.
    trade::KeptList payable{changes,
                            conn,
                            "pOrder",
                            {},
                            {QStringLiteral("POrderID")},
                            QStringLiteral("CheckFlag<>0 and round(TotalPay*100)>0"),
                            QStringLiteral("\"Date\""),
                            Names("POrderID,CheckFlag,TotalPay,Date")};
    // The order's own Finished flag is not enough: at least one line must have received less than
    // was ordered, or the receipt would have nothing to enter.
    trade::KeptList receivable{changes,
                               conn,
                               "pOrder",
                               {QStringLiteral("POrderID")},
                               QStringLiteral("CheckFlag<>0 and Finished=0 and exists (select 1 from pOrderDetail d "
                                              "where d.POrderID=pOrder.POrderID and d.MinNumber>d.InQuantities)"),
                               QStringLiteral("\"Date\""),
                               QStringLiteral("pOrderDetail"),
                               QStringLiteral("t.POrderID=r.POrderID"),
                               Names("POrderID,CheckFlag,Finished,Date"),
                               Names("POrderID,MinNumber,InQuantities")};
    // The value order is relied on elsewhere: values[0] is read as the quantity and values[1] as
    // the warehouse code, with the item as the key. The condition of at least one unit lets
    // callers draw whole quantities from 1 upwards.
    trade::KeptList stock{changes,
                          conn,
                          "iInv",
                          QStringLiteral("WareHouseID"),
                          {QStringLiteral("ItemID"), QStringLiteral("QuantityInStock"), QStringLiteral("WareHouseID")},
                          QStringLiteral("QuantityInStock>=1"),
                          {},
                          Names("WareHouseID,ItemID,QuantityInStock")};

    // The lines of audited sales orders shipped and not returned in full, one
    // row per order and item, for the returns.
    trade::KeptGroups returnableSales{
        changes,
        conn,
        "sOrder",
        QStringLiteral("SaleOrderID"),
        SalesOrders("1"),
        QStringLiteral("OrderDate"),
        Names("SaleOrderID,OrderType,Runed,OrderDate,CustId,InvoiceType"),
        {{QStringLiteral("sOrderDetail"), QStringLiteral("t.SaleOrderID=r.SaleOrderID"),
          Names("SaleOrderID,ItemId,Price,QtyShiped,returnqty")}},
        QStringLiteral("o"),
        QStringLiteral(
            "select d.SaleOrderID,d.ItemId,d.Price,sum(d.QtyShiped),sum(d.returnqty),o.CustId,o.InvoiceType "
            "from sOrder o cross join sOrderDetail d on d.SaleOrderID=o.SaleOrderID where o.OrderType='订单' and "
            "o.Runed<>0%1 "
            "group by d.SaleOrderID,d.ItemId having sum(d.QtyShiped)-sum(d.returnqty)>=1 order by 1,2")};

    // The received lines of purchase orders with what was returned of their
    // item and the warehouses they were received into (one row per line and
    // warehouse), for the purchase returns; the stock those warehouses still
    // hold comes from the stock list. (_rowid_: the line's own row number,
    // which the lines' column RowID hides.)
    trade::KeptGroups receivedLines{
        changes,
        conn,
        "pOrder",
        QStringLiteral("POrderID"),
        QStringLiteral("1"),
        QStringLiteral("\"Date\""),
        Names("POrderID,Date,SupplierID,InvType,PurchaseTaxCode,PurType"),
        {{QStringLiteral("pOrderDetail"), QStringLiteral("t.POrderID=r.POrderID"),
          Names("POrderID,RowID,ItemID,UnitPrice,MinNumber,InQuantities")},
         {QStringLiteral("POrderRun"), QStringLiteral("t.POrderID=r.POrderId"), Names("POrderId,ItemID,WareHouseID")},
         {QStringLiteral("pReturn"), QStringLiteral("t.POrderID=r.POrderNO"), Names("ReturnNO,POrderNO")},
         {QStringLiteral("pReturnDetail"),
          QStringLiteral("t.POrderID in (select h.POrderNO from main.pReturn h where h.ReturnNO=r.ReturnNO)"),
          Names("ReturnNO,WareID,ReturnNum")}},
        QStringLiteral("o"),
        QStringLiteral("select d.POrderID,d.ItemID,d.UnitPrice,d.MinNumber,d.InQuantities,o.SupplierID,o.InvType,"
                       "o.PurchaseTaxCode,o.PurType,%2,d.RowID,d._rowid_,w.WareHouseID from pOrder o cross join "
                       "pOrderDetail d on d.POrderID=o.POrderID cross join POrderRun w on w.POrderID=d.POrderID and "
                       "w.ItemID=d.ItemID where d.InQuantities>0%1 group by d._rowid_,w.WareHouseID "
                       "order by d.POrderID,d.RowID,d._rowid_,w.WareHouseID")
            .arg(QStringLiteral("%1"), ReturnedAndFirst())};

    // ---- helpers --------------------------------------------------------------

    int Uniform(int low, int high) {
        // An empty or single-value range answers low without a draw, so the random sequence does
        // not move. Uniform(1, 1) costs nothing; Uniform(1, 2) takes from the generator.
        if (high <= low) return low;
        return std::uniform_int_distribution<int>(low, high)(rng);
    }
    // A draw from 1 to 100 against the percentage: 0 can never succeed and 100 cannot fail, yet
    // both still use up a draw.
    bool Chance(int percent) { return Uniform(1, 100) <= percent; }
    // An order saved and left for the audit (no draw unless asked for, so
    // the other books' runs stay as they were).
    bool LeftForAudit() { return o.unauditedOrders > 0 && Chance(o.unauditedOrders); }
    template <class T>
    const T& Pick(const QVector<T>& v) {
        // The list must hold at least one entry, because Uniform(0, -1) answers 0 for an empty
        // one. The methods that pick from candidates therefore test for an empty list first.
        return v[Uniform(0, int(v.size()) - 1)];
    }
    // Same rule as the template above: the list must not be empty.
    QString Pick(const QStringList& v) { return v[Uniform(0, int(v.size()) - 1)]; }

    // Gives the first column of the result as texts, in the order the query asks for.
    QStringList Column(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        Recordset rs = conn.OpenRecordset(sql, params);
        for (; !rs.IsEOF(); rs.MoveNext()) out << FieldValue(rs.Fields(0)).toString();
        return out;
    }

    QString Today() const { return DateText(day); }
    // " and <dateColumn> >= '<first recent day>'", or nothing when every
    // order counts.
    // The lists that use it are ordered by "+column": the engine then reaches
    // the recent documents through the date's index instead of walking every
    // document of the book in the order of its number.
    QString Recent(const char* dateColumn) const {
        // With the day 2024-03-31 and 30 recent days the condition asks for 2024年03月01日 or later.
        // There is no upper bound, and with recentDays at 0 or less there is no condition at all.
        if (o.recentDays <= 0) return {};
        return QStringLiteral(" and %1>='%2'")
            .arg(QString::fromLatin1(dateColumn), SqlQuote(DateText(day.addDays(-o.recentDays))));
    }

    // The first day of the recent window, or nothing when every order counts.
    QString RecentFrom() const { return o.recentDays <= 0 ? QString() : DateText(day.addDays(-o.recentDays)); }
    // Calls f with each row of a kept list at this pick (of the group: a
    // warehouse's stock), in the list's order; with checkKeptLists, the
    // book's rows are read too, and a difference is reported and the book's
    // rows used.
    template <class F>
    void EachCandidate(trade::KeptList& list, const QString& group, F f) {
        // The start is worked out anew at each pick, so the window moves along with the trading
        // day.
        const QString from = RecentFrom();
        // The usual path walks the kept list directly. When Update reports failure, or when the
        // check is on, the rows are taken as a vector below, which the check needs for its
        // comparison.
        if (!o.checkKeptLists && list.Update(from)) return list.ForEach(group, f);
        QVector<trade::KeptList::Row> rows = list.Rows(from, group);
        if (o.checkKeptLists) {
            QVector<trade::KeptList::Row> book = list.BookRows(from, group);
            // Rows are compared one by one and in order, because a pick is an index into the list:
            // the same rows in another order would give another trade. After a difference the run
            // goes on with the book's rows.
            if (rows != book) {
                report.refusals << QStringLiteral("%1 的候选清单与账簿不符 %2").arg(Today(), group);
                rows = std::move(book);
            }
        }
        for (const trade::KeptList::Row& r : rows) f(r);
    }
    // For lists without a group, such as open orders, where the order number alone is needed.
    // Callers pick from the result.
    QStringList Keys(trade::KeptList& list) {
        QStringList out;
        EachCandidate(list, {}, [&](const trade::KeptList::Row& r) { out << r.key; });
        return out;
    }

    // The returnable sales lines at this pick, checked against the book as
    // the kept lists are.
    trade::KeptGroups::Rows ReturnableSales() {
        // The kept read takes the start of the window as a date text, while the book read takes a
        // ready SQL condition. That condition uses the alias o because the list's query names the
        // order table so.
        trade::KeptGroups::Rows rows = returnableSales.Read(RecentFrom());
        if (o.checkKeptLists) {
            trade::KeptGroups::Rows book = returnableSales.BookRows(Recent("o.OrderDate"));
            if (rows != book) {
                report.refusals << QStringLiteral("%1 的退货候选清单与账簿不符").arg(Today());
                return book;
            }
        }
        return rows;
    }

    // Raises the count of one kind; a kind seen for the first time starts from 0. The document
    // methods call this after Emit, so a listener sees the count without the document it is told
    // about.
    void Saved(const char* kind) { ++report.saved[QString::fromUtf8(kind)]; }
    // Tells the listener of a step done, as data.
    template <class Doc>
    void Emit(const char* kind, Doc doc, bool audited = false) {
        // Without a listener nothing is built. The document arrives as a copy, so the listener
        // gets the data as it stood when the step was done.
        if (!o.onSaved) return;
        TradeDocument t;
        t.kind = QString::fromUtf8(kind);
        t.day = day;
        t.doc = std::move(doc);
        // True just for orders that were saved and passed their audit in the same step; an order
        // left for the audit is told with false.
        t.audited = audited;
        o.onSaved(d, t);
    }
    // Skipped means that the book offered nothing to trade, such as no open order or no stock. A
    // document that was tried and turned down goes to Refused instead.
    void Skipped(const char* kind) { ++report.skipped[QString::fromUtf8(kind)]; }
    void Refused(const char* kind, const QString& number, const QString& message) {
        // The four texts are filled in by one call, so a percent sign inside the message or number
        // is not taken for another placeholder.
        report.refusals << QStringLiteral("%1 %2 %3：%4").arg(Today(), QString::fromUtf8(kind), number, message);
    }

    // A document number from a numbering rule as the windows propose it.
    QString RuleNumber(const QString& sysID, const QString& table, const QString& column) {
        // Looks the rule up by its id. A rule with blnTime set gets a number from NextDateNumber
        // for the table and column given; another rule gives its prefix and stored value joined as
        // read, so prefix A with value 15 gives A15. Without a rule the number is empty.
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("select sysPreNo,blnTime,sysValue from gAutoOddNumber where sysID=?"), {sysID});
        if (rs.IsEOF()) return {};
        const QString prefix = FieldValue(rs.Fields(0)).toString();
        if (FieldValue(rs.Fields(1)).toBool()) return NextDateNumber(conn, table, column, prefix);
        return prefix + FieldValue(rs.Fields(2)).toString();
    }

    // Reads the quantity from the book itself, not from the kept stock list, and so also sees less
    // than one unit. A null quantity counts as 0.
    double WarehouseStock(const QString& wh, const QString& item) {
        return Num(conn.Scalar(QStringLiteral("select QuantityInStock from iInv where WareHouseID=? and ItemID=?"),
                               {wh, item}));
    }
    // An item's name and unit do not change during a trade: each is read once.
    QHash<QString, QString> itemNames, itemUnits;
    // On a miss the iterator is set to the entry just inserted, so both paths end in the same
    // return. Only the first use of an item reads the book.
    QString ItemName(const QString& item) {
        auto it = itemNames.constFind(item);
        if (it == itemNames.constEnd())
            it = itemNames.insert(
                item, conn.Scalar(QStringLiteral("select ItemName from iItem where ItemID=?"), {item}).toString());
        return it.value();
    }
    // Works as ItemName does, with a store of its own.
    QString ItemUnit(const QString& item) {
        auto it = itemUnits.constFind(item);
        if (it == itemUnits.constEnd())
            it = itemUnits.insert(
                item, conn.Scalar(QStringLiteral("select Unit from iItem where ItemID=?"), {item}).toString());
        return it.value();
    }
    // Read on the first purchase order and kept. The test is for a null text, so a lookup that
    // gives null is repeated on the next call. The sales documents use shipWay, which Setup reads.
    QString DefaultShipWay() {
        if (defaultShipWay.isNull())
            defaultShipWay =
                conn.Scalar(QStringLiteral("select ShipwayID from gShipVia where [default]<>0 order by rowid limit 1"))
                    .toString();
        return defaultShipWay;
    }
    QString defaultShipWay;
    // Read anew on each call, unlike the name and the unit, so prices drawn later follow a cost
    // that changed during the trade.
    double ItemCost(const QString& item) {
        return Num(conn.Scalar(QStringLiteral("select Cost from iItem where ItemID=?"), {item}));
    }
    // What the sales windows propose once the customer is typed and what
    // the clerk then keeps: the delivery address starts as the customer's
    // invoice address (its province, city and address run together), the
    // shipping method as the book's default one, which a clerk cannot empty.
    QHash<QString, QString> invoiceAddresses;
    // Takes the first invoice address found and joins its three parts without separators. A
    // customer without one is remembered with an empty text, so the book is not asked again.
    QString InvoiceAddress(const QString& cust) {
        auto it = invoiceAddresses.constFind(cust);
        if (it == invoiceAddresses.constEnd()) {
            Recordset rs = conn.OpenRecordset(QStringLiteral("select Province,City,Address from sCustAddress "
                                                             "where CustID=? and AddressType='发票地址'"),
                                              {cust});
            QString text;
            if (!rs.IsEOF())
                for (int i = 0; i < 3; ++i) text += FieldValue(rs.Fields(i)).toString();
            it = invoiceAddresses.insert(cust, text);
        }
        return it.value();
    }
    QString shipWay;
    double SalePrice(const QString& item) {
        // The retail price wins when it is above 0. Otherwise the cost is raised by 40 percent
        // plus 1: a cost of 10 gives 15.00, and a cost of 0 still gives a price of 1.00.
        const double retail = Num(conn.Scalar(QStringLiteral("select Retail from iItem where ItemID=?"), {item}));
        return retail > 0 ? retail : Money2(ItemCost(item) * 1.4 + 1);
    }
    // Whether a code the book gives is one of the traded items, answered
    // once per code.
    QHash<QString, bool> tradedCodes;
    // Codes are compared case folded, since the book may spell one item in different cases. The
    // answers can be kept for the whole run because the traded items are filled once, by Setup,
    // before the first pick.
    bool Traded(const QString& code) {
        auto it = tradedCodes.constFind(code);
        if (it == tradedCodes.constEnd()) it = tradedCodes.insert(code, tradedItems.contains(code.toCaseFolded()));
        return it.value();
    }
    // Items the warehouse holds, with their quantities.
    QVector<QPair<QString, double>> Held(const QString& wh) {
        // The quantities are at least 1 because the stock list holds no smaller ones. Callers rely
        // on it when they take the floor of a quantity as the upper limit of a draw.
        QVector<QPair<QString, double>> out;
        EachCandidate(stock, wh, [&](const trade::KeptList::Row& r) {
            if (Traded(r.key)) out.append({r.key, r.values.at(0).toDouble()});
        });
        return out;
    }
    // Distinct items, 1 to max of them.
    QStringList SomeItems(int max) {
        // Each item drawn is taken out of a copy of the list, so it cannot come twice. With max 3
        // and two items, one or two are drawn. At least one traded item must exist.
        QStringList pool = items, out;
        const int n = Uniform(1, std::min<int>(max, int(pool.size())));
        for (int i = 0; i < n; ++i) out << pool.takeAt(Uniform(0, int(pool.size()) - 1));
        return out;
    }

    // ---- purchasing ---------------------------------------------------------------

    void PurchaseOrder() {
        // Draws one to three items, prices them near their cost, saves the order and audits it at
        // once unless it is to be left open. Only an audited order can later be received or paid,
        // as both lists ask for CheckFlag.
        PurchaseOrderDoc doc;
        doc.number = ProposePurchaseOrderNumber(conn);
        doc.date = Today();
        doc.supplierId = Pick(suppliers);
        doc.empId = clerk;
        doc.payMethod = QStringLiteral("02");
        // The ship way the order window proposes: the user cannot empty it.
        doc.shipMethod = DefaultShipWay();
        // The invoice kinds the order window offers: a VAT invoice takes the
        // input tax item typed (the first item's purchase tax, the rate as the
        // window shows it), an ordinary invoice none.
        doc.invType = Chance(85) ? QStringLiteral("增值税发票") : QStringLiteral("普通发票");
        // The items are drawn before the tax is looked up, because the first of them decides the
        // order's tax code.
        const QStringList lineItems = SomeItems(3);
        if (doc.invType == QStringLiteral("增值税发票")) {
            Recordset tax = conn.OpenRecordset(
                QStringLiteral("select t.TaxCode,round(t.TaxRate,2)*100 from iItem i join gCorporationIncomeTax t on "
                               "t.TaxCode=i.PurchaseTaxCode and t.TaxType='1' where i.ItemID=?"),
                {lineItems.first()});
            // The rate is stored as a fraction and shown as a percentage: 0.13 becomes 13.
            doc.taxCode = tax.IsEOF() ? QString() : FieldValue(tax.Fields(0)).toString();
            doc.taxRate = tax.IsEOF() ? 0 : FieldValue(tax.Fields(1)).toDouble();
            // A VAT invoice needs a tax code, so an order whose first item has none becomes an
            // ordinary invoice. This must come after the lookup above.
            if (doc.taxCode.isEmpty()) doc.invType = QStringLiteral("普通发票");
        }
        doc.checkManId = clerk;
        // One item per line: the order window refuses an item already on
        // another line.
        for (const QString& item : lineItems) {
            PurchaseOrderLine l;
            l.itemId = item;
            l.unit = ItemUnit(item);
            // The line keeps the item's own tax rate, as the order's grid does.
            l.taxRate =
                rt::NumberText(Num(conn.Scalar(QStringLiteral("select TaxRate from iItem where ItemID=?"), {item})));
            l.qty = Uniform(o.minPurchaseQty, o.maxPurchaseQty);
            // The price lies between 92 and 110 percent of the cost, so a cost of 50 gives 46.00
            // to 55.00. A cost below 1 is taken as 1, which keeps the price above zero. A list
            // cost from the options goes before the item's own cost.
            l.price = Money2(std::max(1.0, o.listCost ? o.listCost(item) : ItemCost(item)) * Uniform(92, 110) / 100.0);
            l.amount = Money2(l.qty * l.price);
            doc.total = Money2(doc.total + l.amount);
            doc.lines.append(l);
        }
        // One order in five carries a prepayment of 30 percent: 1000.00 gives 300.00. It has to
        // follow the loop, which builds the total.
        if (Chance(20)) doc.prepay = Money2(doc.total * 0.3);
        const QString refusal = SavePurchaseOrder(conn, doc, QString());
        if (!refusal.isEmpty()) return Refused("采购订单", doc.number, refusal);
        // An order left for the audit still counts as saved, and the listener is told that it is
        // not audited.
        if (LeftForAudit()) {
            Emit("采购订单", doc);
            return Saved("采购订单");
        }
        const QString audit = AuditPurchaseOrder(conn, doc.number, clerk, nullptr);
        // The order is already in the book at this point. A refused audit leaves it there,
        // reported as a refusal and neither counted nor passed to the listener.
        if (!audit.isEmpty()) return Refused("采购订单审核", doc.number, audit);
        Emit("采购订单", doc, true);
        Saved("采购订单");
    }

    // Receives goods for one open purchase order into a random warehouse, in part or in full, so
    // that an order may take several receipts.
    void Receipt() {
        const QStringList open = Keys(receivable);
        if (open.isEmpty()) return Skipped("收货");
        const QString order = Pick(open);
        // The supplier and the tax data are copied from the order rather than drawn, so the
        // receipt agrees with it.
        Recordset h = conn.OpenRecordset(
            QStringLiteral("select SupplierID,InvType,PurchaseTaxCode from pOrder where POrderID=?"), {order});
        ReceiptDoc doc;
        doc.orderId = order;
        doc.dateText = Today();
        doc.warehouseId = Pick(warehouses);
        doc.registerId = clerk;
        doc.supplierId = FieldValue(h.Fields(0)).toString();
        doc.invType = FieldValue(h.Fields(1)).toString();
        doc.taxCode = FieldValue(h.Fields(2)).toString();
        doc.qtyDecimals = qtyDigits;
        doc.priceDecimals = priceDigits;
        doc.lines = ReadReceiptLines(conn, order);
        bool any = false;
        for (ReceiptLine& l : doc.lines) {
            const double left = RoundTo(l.ordered - l.received, qtyDigits);
            double now = 0;
            // Three in four open lines are received. Of those with 2 or more left, four in ten
            // take half, rounded down: 5 left gives 2. The limit of 2 keeps the half at 1 or more.
            // A line with nothing left uses no draw.
            if (left > 0 && Chance(75)) now = left >= 2 && Chance(40) ? std::floor(left / 2) : left;
            // An empty text means that nothing is received on this line; the line itself stays in
            // the document.
            l.qtyText = now > 0 ? rt::NumberText(now) : QString();
            any = any || now > 0;
        }
        // When the draws passed over each open line, the first one is received in full, so the
        // receipt is not empty. The break keeps it to that one line.
        if (!any)
            for (ReceiptLine& l : doc.lines)
                if (RoundTo(l.ordered - l.received, qtyDigits) > 0) {
                    l.qtyText = rt::NumberText(RoundTo(l.ordered - l.received, qtyDigits));
                    break;
                }
        const ReceivingOutcome r = SaveGoodsReceipt(conn, doc);
        if (!r.saved) return Refused("收货", order, r.message);
        Emit("收货", doc);
        Saved("收货");
    }

    // What a purchase return picks from: a line received into a warehouse
    // that still holds the item and not returned in full yet.
    struct ReturnCandidate {
        // Both builders below fill the fields by position, so their order must not change alone.
        // The defaulted comparison covers all the fields, stock and price included, when the kept
        // candidates are checked against the book.
        QString order, item, wh, supplier, invType, taxCode, purType;
        double price = 0, ordered = 0, received = 0, stock = 0;
        bool operator==(const ReturnCandidate&) const = default;
    };
    // Of a line d: what was returned of its item on its order, and what the
    // item's first line on the order has received.
    static QString ReturnedAndFirst() {
        // Two columns for use in a select where the order line has the alias d. The first is null
        // when nothing was returned, which Num takes as 0; the second takes the line with the
        // lowest RowID as the item's first.
        return QStringLiteral(
            "(select sum(rd.ReturnNum) from pReturnDetail rd join pReturn rh on rh.ReturnNO=rd.ReturnNO where "
            "rh.POrderNO=d.POrderID and rd.WareID=d.ItemID),"
            "(select f.InQuantities from pOrderDetail f where f.POrderID=d.POrderID and f.ItemID=d.ItemID "
            "order by f.RowID limit 1)");
    }
    // The return check counts the item's first order line only.
    static bool Returnable(ReturnCandidate& c, const QVariant& returned, const QVariant& first) {
        // Turns c.received from what the line received into what can still go back. A line with 5
        // received, whose item has 3 on its first line and 1 returned, leaves 2; with 3 returned
        // it leaves 0 and is no candidate.
        c.received = std::min(c.received, Num(first)) - Num(returned);
        return c.received >= 1;
    }
    QVector<ReturnCandidate> BookReturnCandidates() {
        // Reads the candidates straight from the book and is the measure for the kept version, so
        // both must give the same rows in the same order. SQLite keeps the order of tables in a
        // cross join, which starts the search from the recent orders.
        Recordset rs = conn.OpenRecordset(
            QStringLiteral(
                "select "
                "d.POrderID,d.ItemID,d.UnitPrice,d.MinNumber,d.InQuantities,v.WareHouseID,o.SupplierID,o.InvType,"
                "o.PurchaseTaxCode,o.PurType,v.QuantityInStock,") +
            ReturnedAndFirst() +
            QStringLiteral(" from pOrder o cross join pOrderDetail d on d.POrderID=o.POrderID "
                           "cross join iInv v on v.ItemID=d.ItemID where d.InQuantities>0 and v.QuantityInStock>=1 and "
                           "exists (select 1 from POrderRun r where r.POrderID=d.POrderID and r.ItemID=d.ItemID and "
                           "r.WareHouseID=v.WareHouseID)%1 order by d.POrderID,d.RowID,v.WareHouseID")
                .arg(Recent("o.\"Date\"")));
        QVector<ReturnCandidate> cands;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // The select does not follow the order of the struct, hence the jumping field numbers:
            // the warehouse is column 5 and the stock quantity column 10. Columns 11 and 12 come
            // from ReturnedAndFirst.
            ReturnCandidate c{FieldValue(rs.Fields(0)).toString(), FieldValue(rs.Fields(1)).toString(),
                              FieldValue(rs.Fields(5)).toString(), FieldValue(rs.Fields(6)).toString(),
                              FieldValue(rs.Fields(7)).toString(), FieldValue(rs.Fields(8)).toString(),
                              FieldValue(rs.Fields(9)).toString(), FieldValue(rs.Fields(2)).toDouble(),
                              FieldValue(rs.Fields(3)).toDouble(), FieldValue(rs.Fields(4)).toDouble(),
                              FieldValue(rs.Fields(10)).toDouble()};
            if (Returnable(c, FieldValue(rs.Fields(11)), FieldValue(rs.Fields(12)))) cands.append(c);
        }
        return cands;
    }
    // The same from the kept received lines and the kept stock; false when
    // their order cannot be known (orders sharing a number, lines sharing a
    // row number, stock rows sharing a warehouse and item).
    bool KeptReturnCandidates(QVector<ReturnCandidate>& cands) {
        bool kept = false;
        const trade::KeptGroups::Rows lines = receivedLines.Read(RecentFrom(), &kept);
        // Stock has no date, so it is brought up to date without a window. If either source cannot
        // be relied on, the caller reads the book instead.
        if (!kept || !stock.Update({})) return false;
        cands.reserve(lines.size());
        // A line comes as one row per warehouse it was received into (each
        // warehouse once, in the order of the codes), all with its columns.
        enum {
            // Positions in a row of receivedLines, in the order of its select; ReturnedAndFirst
            // supplies kReturned and kFirst. A column added to that select must be added here at
            // the same place.
            kOrder,
            kItem,
            kPrice,
            kOrdered,
            kReceived,
            kSupplier,
            kInvType,
            kTaxCode,
            kPurType,
            kReturned,
            kFirst,
            kRowNo,
            kLine,
            kWarehouse
        };
        // The outer loop steps from line to line and has no increment of its own. The inner loop
        // moves i past the rows of the line, at least by one, since the first row matches itself.
        for (int i = 0; i < lines.size();) {
            const QVariantList& f = lines[i];
            // Two different lines of one order with the same row number could come in either order
            // from the book's query. The list may be partly filled by then, so the caller must not
            // use it after false.
            if (i > 0 && lines[i - 1][kRowNo] == f[kRowNo] && lines[i - 1][kLine] != f[kLine] &&
                NoCaseKey(lines[i - 1][kOrder].toString()) == NoCaseKey(f[kOrder].toString()))
                return false;
            for (; i < lines.size() && lines[i][kLine] == f[kLine]; ++i) {
                const QVariant& wh = lines[i][kWarehouse];
                // Without a warehouse code there is no stock row to look for.
                if (wh.isNull()) continue;
                // Nothing is found once the warehouse holds less than one unit, since the stock
                // list leaves such rows out.
                const trade::KeptList::Row* v = stock.Find(wh.toString(), f[kItem].toString());
                if (!v) continue;
                // The warehouse code is taken from the stock row and not from the receipt, as the
                // book's query does. A code spelled in another case would otherwise make the two
                // lists differ.
                ReturnCandidate c{f[kOrder].toString(),    f[kItem].toString(),    v->values[1].toString(),
                                  f[kSupplier].toString(), f[kInvType].toString(), f[kTaxCode].toString(),
                                  f[kPurType].toString(),  f[kPrice].toDouble(),   f[kOrdered].toDouble(),
                                  f[kReceived].toDouble(), v->values[0].toDouble()};
                if (Returnable(c, f[kReturned], f[kFirst])) cands.append(c);
            }
        }
        return true;
    }
    // Uses the kept candidates when their order is known and no check is asked for. Otherwise the
    // book decides, and a difference is reported only when the kept list claimed to be right.
    QVector<ReturnCandidate> ReturnCandidates() {
        QVector<ReturnCandidate> kept;
        const bool known = KeptReturnCandidates(kept);
        if (known && !o.checkKeptLists) return kept;
        QVector<ReturnCandidate> book = BookReturnCandidates();
        if (known && kept != book) report.refusals << QStringLiteral("%1 的采购退货候选清单与账簿不符").arg(Today());
        return book;
    }

    // The return window checks every line of the order, returned or not,
    // against the warehouse: each of the order's items must have a stock row
    // there.
    bool WarehouseKnowsOrder(const QString& order, const QString& wh) {
        // Looks for a line of the order whose item has no stock row in the warehouse and answers
        // true if there is none. A stock row with quantity 0 is enough; an order without lines
        // also answers true.
        return !conn.Exists(QStringLiteral("select 1 from pOrderDetail d where d.POrderID=? and not exists (select 1 "
                                           "from iInv v where v.ItemID=d.ItemID and v.WarehouseID=?)"),
                            {order, wh});
    }

    // Sends one item of one order back to its supplier, from a warehouse that received it and
    // still holds it. Candidates that the return check would turn down for their order are removed
    // before the draw.
    void PurchaseReturn() {
        QVector<ReturnCandidate> cands = ReturnCandidates();
        QHash<QString, bool> known;
        cands.removeIf([&](const ReturnCandidate& c) {
            // Several candidates share an order and warehouse, so the answer is kept for each
            // pair. The line break keeps the two codes apart: A1 with 2 and A with 12 would
            // otherwise give the same key.
            const QString key = c.order + QLatin1Char('\n') + c.wh;
            auto it = known.constFind(key);
            if (it == known.constEnd()) it = known.insert(key, WarehouseKnowsOrder(c.order, c.wh));
            return !it.value();
        });
        if (cands.isEmpty()) return Skipped("采购退货");
        const ReturnCandidate c = Pick(cands);
        // No more than can still be returned and no more than the warehouse holds: 4 returnable
        // and 2.5 in stock allow 1 or 2. Both figures are at least 1 for a candidate, so the range
        // is not empty.
        const double qty = Uniform(1, int(std::min(c.received, c.stock)));
        PReturnDoc doc;
        doc.returnNo = RuleNumber(QStringLiteral("CDReturnNO"), QStringLiteral("pReturn"), QStringLiteral("ReturnNO"));
        doc.dateText = Today();
        doc.supplierText = c.supplier;
        doc.supplierId = c.supplier;
        doc.approverName = clerkName;
        doc.approverId = clerk;
        doc.returnType = Chance(70) ? QStringLiteral("冲减应付款") : QStringLiteral("退现金");
        doc.orderNo = c.order;
        doc.warehouseId = c.wh;
        doc.reason = QStringLiteral("质量问题");
        doc.billType = c.purType;
        doc.invType = c.invType;
        doc.taxCode = c.taxCode;
        doc.qtyDecimals = qtyDigits;
        doc.priceDecimals = priceDigits;
        PReturnLine l;
        l.itemId = c.item;
        l.itemName = ItemName(c.item);
        l.unit = ItemUnit(c.item);
        l.price = c.price;
        l.orderedText = rt::NumberText(c.ordered);
        l.qty = qty;
        // Priced as on the order line, not at the item's present cost.
        l.amount = Money2(qty * c.price);
        doc.lines.append(l);
        const ReceivingOutcome r = SavePurchaseReturn(conn, doc);
        if (!r.saved) return Refused("采购退货", doc.returnNo, r.message);
        Emit("采购退货", doc);
        Saved("采购退货");
    }

    // Pays a supplier, either against one purchase order or against his opening balance, in full
    // or in part.
    void Payment() {
        PaymentDoc doc;
        doc.payNo = RuleNumber(QStringLiteral("CCPayNo"), QStringLiteral("pPayBill"), QStringLiteral("PaybillId"));
        doc.dateText = Today();
        doc.payerId = clerk;
        doc.payerName = clerkName;
        // The draw stands first so that it is made even when cash is ruled out by the options.
        // Both settings therefore use the random sequence alike.
        const bool cash = Chance(30) && !o.settleThroughBank;
        doc.payMethodId = cash ? QStringLiteral("01") : QStringLiteral("02");
        doc.payMethodName = cash ? QStringLiteral("现金") : QStringLiteral("转账支票");
        QStringList opening, orders;
        // What each supplier's opening balance lets be paid, in one read, the
        // first row of a code as a look-up by code finds it: the opening
        // balance still owed, and no more than the supplier's whole payable,
        // which the payment window holds the amount to (a return may have
        // taken the payable below the opening balance).
        QHash<QString, double> openingPayable;
        {
            Recordset rs = conn.OpenRecordset(QStringLiteral(
                "select SupplierNo,BeginBal-VerifyBeginBal,PayBal from pSuppliers order by SupplierNo,rowid"));
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const QString key = NoCaseKey(FieldValue(rs.Fields(0)).toString());
                // Only the first row of a code counts. The smaller figure wins: an opening balance
                // with 300 left but a whole payable of 120 can be paid up to 120.
                if (!openingPayable.contains(key))
                    openingPayable.insert(key, std::min(Num(FieldValue(rs.Fields(1))), Num(FieldValue(rs.Fields(2)))));
            }
        }
        for (const QString& s : suppliers)
            if (openingPayable.value(NoCaseKey(s)) >= 0.01 && !o.openingHeld.contains(s)) opening << s;
        orders = Keys(payable);
        double owed = 0;
        // With both kinds at hand, one payment in four goes to an opening balance. With only one
        // kind, that one is used; with neither, the payment is skipped.
        if (!opening.isEmpty() && (orders.isEmpty() || Chance(25))) {
            doc.openingBalance = true;
            doc.supplierId = Pick(opening);
            owed = openingPayable.value(NoCaseKey(doc.supplierId));
        } else if (!orders.isEmpty()) {
            doc.orderNo = Pick(orders);
            Recordset rs = conn.OpenRecordset(QStringLiteral("select SupplierID,TotalPay from pOrder where POrderID=?"),
                                              {doc.orderNo});
            doc.supplierId = FieldValue(rs.Fields(0)).toString();
            owed = FieldValue(rs.Fields(1)).toDouble();
        } else {
            return Skipped("付款");
        }
        owed = Money2(owed);
        // Six in ten pay the whole debt, the others 20 to 80 percent of it: 500.00 gives 100.00 to
        // 400.00. A very small debt still pays at least 0.01.
        doc.amount = Chance(60) ? owed : Money2(std::max(0.01, owed * Uniform(20, 80) / 100.0));
        const ReceivingOutcome r = SavePayment(conn, doc);
        if (!r.saved) return Refused("付款", doc.payNo, r.message);
        Emit("付款", doc);
        Saved("付款");
    }

    // ---- sales --------------------------------------------------------------------

    void SalesOrder() {
        // Mirrors the purchase order for a customer: one to three items, an optional prepayment,
        // then the save and the audit. Only orders with Runed set enter the lists for delivery,
        // stopping and collection.
        SalesOrderDoc doc;
        doc.orderNo = ProposeOrderNumber(conn);
        doc.custId = Pick(customers);
        doc.orderDate = Today();
        doc.invoiceType = Chance(80) ? QStringLiteral("增值税专用发票") : QStringLiteral("普通发票");
        doc.payType = QStringLiteral("02");
        doc.saleRepId = clerk;
        doc.shipTo = InvoiceAddress(doc.custId);
        doc.shipWayId = shipWay;
        int row = 0;
        for (const QString& item : SomeItems(3)) {
            SalesOrderLine l;
            // Lines are numbered from 1 in the order drawn.
            l.rowId = ++row;
            l.itemId = item;
            l.unit = ItemUnit(item);
            l.qty = Uniform(1, o.maxSaleQty);
            // A price from the options depends on both customer and item; without one it is the
            // retail price or the marked-up cost.
            l.price = o.salePrice ? Money2(o.salePrice(doc.custId, item)) : SalePrice(item);
            l.amount = Money2(l.qty * l.price);
            doc.total = Money2(doc.total + l.amount);
            doc.lines.append(l);
        }
        // About one order in seven carries a prepayment of 20 percent: 1000.00 gives 200.00.
        if (Chance(15)) doc.prepay = Money2(doc.total * 0.2);
        // Both the save and the audit may throw a database error, which is reported as a refusal
        // under the order's number. The listener is told outside this block, so an error from it
        // is not taken for a refused order.
        try {
            if (SaveSalesOrder(conn, doc, true) != SalesOrderSaveResult::Saved)
                return Refused("销售订单", doc.orderNo, QStringLiteral("单号已经使用"));
            if (LeftForAudit()) {
                Emit("销售订单", doc);
                return Saved("销售订单");
            }
            // The result is reported by its number when it is not the audited one. The order was
            // saved before that and stays in the book.
            const SalesOrderAuditResult audited = AuditSalesOrder(conn, doc.orderNo);
            if (audited != SalesOrderAuditResult::Audited)
                return Refused("销售订单审核", doc.orderNo, QStringLiteral("审核结果 %1").arg(int(audited)));
        } catch (const DbError& e) {
            return Refused("销售订单", doc.orderNo, e.description);
        }
        Emit("销售订单", doc, true);
        Saved("销售订单");
    }

    // Delivers an open sales order from one random warehouse, as far as its stock goes. What is
    // missing stays open on the order for a later delivery.
    void Shipment() {
        const QStringList open = Keys(shippable);
        if (open.isEmpty()) return Skipped("发货");
        const QString order = Pick(open);
        Recordset h = conn.OpenRecordset(
            QStringLiteral("select CustId,InvoiceType,Shipto from sOrder where SaleOrderID=?"), {order});
        Delivery dl;
        dl.runId = ProposeDeliveryNumber(conn);
        dl.shipWayId = shipWay;
        dl.orderText = order;
        dl.orderId = order;
        dl.shipDate = Today();
        dl.warehouseId = Pick(warehouses);
        dl.clerkId = clerk;
        dl.custId = FieldValue(h.Fields(0)).toString();
        dl.invoiceType = FieldValue(h.Fields(1)).toString();
        dl.shipTo = FieldValue(h.Fields(2)).toString();
        // What the warehouse can still give, by item, for this delivery. Lines with the same item
        // draw on the same figure, so together they cannot ship more than is there.
        QHash<QString, double> room;
        bool any = false;
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("select d.RowID,i.ItemName,d.Qty,d.QtyShiped,d.ItemId,i.Cost,d.Price,d.sumAmount,d.amount "
                           "from sOrderDetail d join iItem i on i.ItemID=d.ItemId where d.SaleOrderID=? "
                           "order by d.RowID"),
            {order});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ShipLine l;
            l.rowId = FieldValue(rs.Fields(0)).toInt();
            l.itemName = FieldValue(rs.Fields(1)).toString();
            l.ordered = FieldValue(rs.Fields(2)).toDouble();
            l.shipped = FieldValue(rs.Fields(3)).toDouble();
            l.itemId = FieldValue(rs.Fields(4)).toString();
            l.cost = FieldValue(rs.Fields(5)).toDouble();
            l.price = FieldValue(rs.Fields(6)).toDouble();
            l.sumAmount = FieldValue(rs.Fields(7)).toDouble();
            l.amount = FieldValue(rs.Fields(8)).toDouble();
            const QString key = l.itemId.toUpper();
            // Only whole units are shipped. With 7.5 in stock the room is 7: a first line of 5
            // takes 5, and a second line of 4 for the same item gets 2.
            if (!room.contains(key)) room.insert(key, std::floor(WarehouseStock(dl.warehouseId, l.itemId)));
            const double open = RoundTo(l.ordered - l.shipped, qtyDigits);
            double now = std::min(open, room.value(key));
            // Three in ten lines ship half of what they could, rounded up: 5 gives 3 and 1 stays
            // 1, so a line with goods does not drop to nothing.
            if (now > 0 && Chance(30)) now = std::ceil(now / 2);
            // An order shipped beyond its quantity or a stock below zero gives a negative figure.
            // It must become 0 before it is taken off the room, or it would add to it.
            if (now < 0) now = 0;
            room[key] -= now;
            l.toShip = now;
            any = any || now > 0;
            // Lines with nothing to ship are kept too, so the delivery shows the whole order.
            dl.lines.append(l);
        }
        // The warehouse held none of the open items. Nothing has been written yet, so this is a
        // skip and not a refusal.
        if (!any) return Skipped("发货");
        const DeliveryResult r = SaveDelivery(conn, dl, gUserName);
        if (!r.saved) return Refused("发货", order, r.message);
        Emit("发货", dl);
        Saved("发货");
    }

    void StopOrResume() {
        // Any order, also one of an earlier month: the voucher is dated now.
        const bool resume = Chance(30);
        // Three in ten tries resume a stopped order, the others stop one that is open for
        // delivery. A stopped order leaves the list of open ones and enters the other, since their
        // conditions on stop are opposite.
        const QStringList cands = resume ? Keys(stopped) : Keys(shippable);
        if (cands.isEmpty()) return Skipped(resume ? "恢复订单" : "中止订单");
        const QString order = Pick(cands);
        try {
            // The last argument is true to stop and false to resume.
            const SalesOrderStopResult r = StopSalesOrder(conn, order, !resume);
            // These two results mean that the order was not changed or its voucher was turned
            // down; any other result is taken as done. Refusals of both directions are reported
            // under the name of the stop.
            if (r == SalesOrderStopResult::Unchanged || r == SalesOrderStopResult::VoucherRefused)
                return Refused("中止订单", order, QStringLiteral("结果 %1").arg(int(r)));
        } catch (const DbError& e) {
            return Refused("中止订单", order, e.description);
        }
        Emit(resume ? "恢复订单" : "中止订单", TradeStop{order, !resume});
        Saved(resume ? "恢复订单" : "中止订单");
    }

    // Sells up to three items over the counter from the stock of one warehouse. Unlike a sales
    // order it needs goods at hand, so the items come from Held and not from the whole item list.
    void CashSale() {
        CashSaleDoc doc;
        doc.number = ProposeCashSaleNumber(conn);
        doc.custId = Pick(customers);
        doc.date = Today();
        // Follows the options alone, without a draw: cash, or the bank method when all is settled
        // through the bank.
        doc.payMethodId = o.settleThroughBank ? QStringLiteral("02") : QStringLiteral("01");
        doc.saleRepId = clerk;
        doc.shipTo = InvoiceAddress(doc.custId);
        doc.shipWayId = shipWay;
        doc.invoiceType = Chance(70) ? QStringLiteral("增值税专用发票") : QStringLiteral("普通发票");
        doc.warehouseId = Pick(warehouses);
        doc.warehouseName =
            conn.Scalar(QStringLiteral("select WHName from iWareHouse where WareHouseID=?"), {doc.warehouseId})
                .toString();
        QVector<QPair<QString, double>> held = Held(doc.warehouseId);
        if (held.isEmpty()) return Skipped("现款销售");
        const int n = Uniform(1, std::min<int>(3, int(held.size())));
        for (int i = 0; i < n; ++i) {
            // Taking the entry out of the list keeps an item from appearing on two lines, so the
            // quantity of each line can be held against the stock by itself. The local name stock
            // hides the kept list of that name.
            const auto [item, stock] = held.takeAt(Uniform(0, int(held.size()) - 1));
            CashSaleLine l;
            l.itemId = item;
            l.itemName = ItemName(item);
            l.unit = ItemUnit(item);
            // Limited by the option and by whole units in stock: a maximum of 10 with 4.6 held
            // allows 1 to 4.
            l.qty = Uniform(1, int(std::min<double>(o.maxSaleQty, std::floor(stock))));
            l.qtyText = rt::NumberText(l.qty);
            l.price = o.salePrice ? Money2(o.salePrice(doc.custId, item)) : SalePrice(item);
            l.amount = Money2(l.qty * l.price);
            doc.total = Money2(doc.total + l.amount);
            doc.lines.append(l);
        }
        // Tested before the save, so a shortage is reported by its own message and nothing is
        // written.
        const QString shortage = CashSaleStockProblem(conn, doc);
        if (!shortage.isEmpty()) return Refused("现款销售", doc.number, shortage);
        const CashSaleSaveResult r = SaveCashSale(conn, doc, priceDigits);
        if (!r.saved) return Refused("现款销售", doc.number, r.message);
        Emit("现款销售", doc);
        Saved("现款销售");
    }

    // Takes back part or all of one item shipped on a sales order, at the price of the order.
    void SalesReturn() {
        struct Candidate {
            QString order, item, cust, invoice;
            double price = 0, shipped = 0, returned = 0;
        };
        QVector<Candidate> cands;
        // The field numbers follow the select of returnableSales: order, item, price, shipped,
        // returned, customer, invoice type. They must be changed together.
        for (const QVariantList& f : ReturnableSales())
            cands.append({f[0].toString(), f[1].toString(), f[5].toString(), f[6].toString(), f[2].toDouble(),
                          f[3].toDouble(), f[4].toDouble()});
        if (cands.isEmpty()) return Skipped("销售退货");
        const Candidate c = Pick(cands);
        // The query keeps only items with at least 1 left, so the range holds a value: 5 shipped
        // and 2 returned allow 1 to 3.
        const double qty = Uniform(1, int(std::floor(c.shipped - c.returned)));
        SReturnDoc doc;
        doc.returnNo =
            RuleNumber(QStringLiteral("AESReturnNo"), QStringLiteral("sReturn"), QStringLiteral("SaleReturnID"));
        doc.dateText = Today();
        doc.custId = c.cust;
        doc.orderId = c.order;
        doc.approverName = clerkName;
        doc.approverTag = clerkRowId;
        doc.refundWay = Chance(70) ? QStringLiteral("冲减应收款") : QStringLiteral("退现金");
        // Drawn freely: the goods may come back into another warehouse than the one they left.
        doc.warehouseId = Pick(warehouses);
        doc.warehouseText = doc.warehouseId;
        doc.reason = QStringLiteral("客户退货");
        doc.invoiceType = c.invoice;
        doc.qtyDecimals = qtyDigits;
        SReturnLine l;
        l.itemId = c.item;
        l.itemName = ItemName(c.item);
        l.unit = ItemUnit(c.item);
        l.shipped = c.shipped;
        l.price = c.price;
        l.qtyText = rt::NumberText(qty);
        l.amount = Money2(qty * c.price);
        doc.lines.append(l);
        const SReturnOutcome r = SaveSalesReturn(conn, doc);
        if (!r.saved) return Refused("销售退货", doc.returnNo, r.message);
        Emit("销售退货", doc);
        Saved("销售退货");
    }

    // The customers whose opening balance is not collected in full, from
    // every customer's opening balance left, read again only when a
    // customer's code or opening figures changed (a collection against the
    // opening balance), not at every change of a balance.
    int openingChanges = changes.Watch(QStringLiteral("sCustomers"), {}, {}, Names("CustID,BeginBal,VerifyBeginBal"));
    // -1 stands for nothing read yet; after a read it holds the epoch the balances belong to.
    int openingEpoch = -1;
    QHash<QString, double> openingLeft;
    // The second list is a member only so that OpeningOwed can return a reference to it when the
    // check finds a difference.
    QStringList openingOwed, bookOpeningOwed;
    QStringList Owing(const QHash<QString, double>& left) const {
        // Goes through the traded customers in their own order, so the result does not depend on
        // the order of the hash. Codes are trimmed and compared without case; less than 0.01 left
        // counts as collected, and customers held back by the options are left out.
        QStringList out;
        for (const QString& c : customers) {
            const auto it = left.constFind(NoCaseKey(TrimSpaces(c)));
            if (it != left.constEnd() && it.value() >= 0.01 && !o.openingHeld.contains(c)) out << c;
        }
        return out;
    }
    const QStringList& OpeningOwed() {
        const int epoch = changes.Epoch();
        // Taken before the test below and not inside it, so pending changes are used up even when
        // the epoch alone would cause a new read.
        const bool changed = !changes.Take(openingChanges).isEmpty();
        if (epoch != openingEpoch || changed) {
            openingLeft = OpeningBalancesLeft(conn);
            openingOwed = Owing(openingLeft);
            openingEpoch = epoch;
        }
        if (o.checkKeptLists) {
            // The comparison covers the balances of the customers in the book, not just the traded
            // ones. On a difference the kept list is left as it is and the list built from the
            // book is returned.
            const QHash<QString, double> book = OpeningBalancesLeft(conn);
            if (book != openingLeft) {
                report.refusals << QStringLiteral("%1 的期初余额清单与账簿不符").arg(Today());
                bookOpeningOwed = Owing(book);
                return bookOpeningOwed;
            }
        }
        return openingOwed;
    }

    // The collection window takes money only from a customer who owes on
    // the whole: one whose returns and payments have left his balance at
    // nothing or in credit is turned away ("无欠款记录!"), whatever one of
    // his orders or his opening balance still shows.
    bool OwesOnTheWhole(const QString& custID) {
        // The balance is rounded to cents first, so a remainder below half a cent is not taken as
        // a debt.
        return RoundTo(ReadCustomerFigures(conn, TrimSpaces(custID)).currentBal, 2) > 0;
    }

    // Takes money from a customer, against one sales order or against the opening balance, in full
    // or in part.
    void Collection() {
        CollectionEntry e;
        e.collectID = ProposeCollectionNo(conn);
        e.date = Today();
        e.payMethodID = Chance(30) && !o.settleThroughBank ? QStringLiteral("01") : QStringLiteral("02");
        e.man = clerk;
        e.receiveType = QStringLiteral("销售收款");
        const QStringList& opening = OpeningOwed();
        const QStringList orders = Keys(unpaid);
        double owed = 0;
        QString order;
        // The list may offer orders that cannot be collected, so up to four are tried. The first
        // that passes is used; when all fail, the opening balance is the only way left.
        for (int tries = 0; tries < 4 && order.isEmpty() && !orders.isEmpty(); ++tries) {
            const QString cand = Pick(orders);
            const QString cust =
                conn.Scalar(QStringLiteral("select CustId from sOrder where SaleOrderID=?"), {cand}).toString();
            QString stored;
            double outstanding = 0;
            // The tests run from left to right: the order must be readable as open, must have at
            // least 0.01 outstanding, and its customer must owe on the whole. The order number is
            // then used as the book stores it.
            if (ReadOpenOrder(conn, cust, cand, &stored, &outstanding) && outstanding >= 0.01 && OwesOnTheWhole(cust)) {
                order = stored;
                owed = outstanding;
                e.custID = cust;
            }
        }
        QStringList owing;
        for (const QString& c : opening)
            if (OwesOnTheWhole(c)) owing << c;
        // An opening balance is taken when no order passed, or in one of four cases when both are
        // possible.
        if (!owing.isEmpty() && (order.isEmpty() || Chance(25))) {
            e.openingBalance = true;
            e.custID = Pick(owing);
            // Read again for the chosen customer, so the amount comes from the book and not from
            // the kept balances.
            owed = OpeningBalanceLeft(conn, e.custID);
        } else if (!order.isEmpty()) {
            e.orderID = order;
        } else {
            return Skipped("收款");
        }
        owed = Money2(owed);
        // As with payments, six in ten pay all and the rest 20 to 80 percent: 250.00 gives 50.00
        // to 200.00, and never less than 0.01.
        e.amount = Chance(60) ? owed : Money2(std::max(0.01, owed * Uniform(20, 80) / 100.0));
        try {
            const CollectionRefusal r = SaveCollection(conn, e);
            if (!r.Saved()) return Refused("收款", e.collectID, r.message);
        } catch (const DbError& err) {
            return Refused("收款", e.collectID, err.description);
        }
        Emit("收款", e);
        Saved("收款");
    }

    // ---- stock --------------------------------------------------------------------

    StockSlip Slip(const QString& type, const QString& wh) {
        // Builds the head shared by slips into and out of stock. The type codes are set by the two
        // callers, and the rows are added by them.
        StockSlip s;
        s.number = ProposeSlipNumber(conn);
        s.date = Today();
        s.warehouseId = wh;
        s.typeId = type;
        s.deptId = dept;
        s.registerId = s.receiverId = s.verifierId = clerk;
        return s;
    }

    // Brings one or two items into a warehouse outside a purchase. Items come from the whole list,
    // as the warehouse need not hold them yet.
    void StockIn() {
        static const char* const types[] = {"2", "3", "8"};
        StockSlip s = Slip(QString::fromLatin1(types[Uniform(0, 2)]), Pick(warehouses));
        for (const QString& item : SomeItems(2)) {
            StockSlipRow r;
            r.itemId = item;
            r.unit = ItemUnit(item);
            r.qty = Uniform(1, o.maxStockInQty);
            // Valued at 90 to 110 percent of the cost, with the cost taken as at least 1: a cost
            // of 20 gives 18.00 to 22.00.
            r.price = Money2(std::max(1.0, ItemCost(item)) * Uniform(90, 110) / 100.0);
            s.rows.append(r);
        }
        SlipSaveResult r = CheckStockInSlip(s, true);
        // Saved only when the check had no message. Otherwise r still holds the result of the
        // check, and its message is the one reported.
        if (r.message.isEmpty()) r = SaveStockInSlip(conn, s, gUserName, true);
        if (!r.saved) return Refused("入库单", s.number, r.message);
        Emit("入库单", s);
        Saved("入库单");
    }

    // Issues one or two items that the warehouse holds. No price is set on the rows, unlike slips
    // into stock.
    void StockOut() {
        const QString wh = Pick(warehouses);
        QVector<QPair<QString, double>> held = Held(wh);
        if (held.isEmpty()) return Skipped("出库单");
        StockSlip s = Slip(Chance(50) ? QStringLiteral("2") : QStringLiteral("6"), wh);
        const int n = Uniform(1, std::min<int>(2, int(held.size())));
        for (int i = 0; i < n; ++i) {
            // The entry is removed from the list, so an item is issued on one row only. The
            // quantity is then the whole units held, or else 1 to 5 within the stock: 3.7 held
            // allows 1 to 3.
            const auto [item, stock] = held.takeAt(Uniform(0, int(held.size()) - 1));
            StockSlipRow r;
            r.itemId = item;
            r.unit = ItemUnit(item);
            // Now and then the whole stock of the warehouse.
            r.qty = Chance(15) ? std::floor(stock) : Uniform(1, int(std::min(5.0, std::floor(stock))));
            s.rows.append(r);
        }
        // Check first and save after, as for slips into stock.
        SlipSaveResult r = CheckStockOutSlip(s, true);
        if (r.message.isEmpty()) r = SaveStockOutSlip(conn, s, true);
        if (!r.saved) return Refused("出库单", s.number, r.message);
        Emit("出库单", s);
        Saved("出库单");
    }

    // Counts up to three items of a warehouse with a difference in each, saves the count sheet,
    // reads it back and posts the surplus and shortage from it.
    void Count() {
        const QString wh = Pick(warehouses);
        QVector<QPair<QString, double>> held = Held(wh);
        if (held.isEmpty()) return Skipped("盘点");
        CountSheet sheet;
        sheet.number = ProposeCountNumber(conn);
        sheet.date = Today();
        sheet.warehouseId = wh;
        sheet.makerId = clerk;
        sheet.countedMode = true;
        sheet.qtyDigits = qtyDigits;
        const int n = Uniform(1, std::min<int>(3, int(held.size())));
        for (int i = 0; i < n; ++i) {
            const auto [item, stock] = held.takeAt(Uniform(0, int(held.size()) - 1));
            CountLine l;
            l.itemId = item;
            l.bookQty = stock;
            l.bookText = rt::NumberText(stock);
            const bool shortage = Chance(50);
            // The figure differs from the book by 1 to 3 units, so each line has something to
            // post. A shortage is limited to whole units in stock: with 2.5 held it takes off 1 or
            // 2, so the count does not go below zero.
            l.entered = shortage ? stock - Uniform(1, int(std::min(3.0, std::floor(stock)))) : stock + Uniform(1, 3);
            l.reason = shortage ? QStringLiteral("损耗") : QStringLiteral("多发");
            sheet.rows.append(l);
        }
        // The lines in the order the count sheet lists the warehouse's stock,
        // where the storeman types them, so their numbers are the sheet's.
        QHash<QString, int> listed;
        // Each item gets the number of items listed before it, since the size is read before the
        // entry is added: 0, 1, 2 and so on.
        for (Recordset rs = CountedStockRows(conn, wh); !rs.IsEOF(); rs.MoveNext())
            listed.insert(FieldValue(rs.Fields(1)).toString(), int(listed.size()));
        // An item that is not on the sheet's list counts as 0. The sort is stable, so lines with
        // equal places keep the order they were drawn in.
        std::stable_sort(sheet.rows.begin(), sheet.rows.end(), [&](const CountLine& a, const CountLine& b) {
            return listed.value(a.itemId) < listed.value(b.itemId);
        });
        const CountResult saved = SaveCountSheet(conn, sheet);
        if (!saved.ok) return Refused("盘点", sheet.number, saved.message);
        // The posting works on the sheet as the book holds it, with the differences found there,
        // and not on the drawn figures. A refusal from here on leaves the saved sheet in the book
        // but uncounted.
        CheckPostSheet read;
        if (!ReadCheckPost(conn, sheet.number, read)) return Refused("盘点", sheet.number, QStringLiteral("读不到"));
        PostInput in;
        in.number = read.number;
        in.date = read.date;
        in.warehouseId = read.warehouseId;
        in.approverId = clerk;
        in.note = read.note;
        in.qtyDigits = qtyDigits;
        in.priceDigits = priceDigits;
        // The quantity text is shown without a sign; whether it is a surplus or a shortage stays
        // in the signed difference passed along with it.
        for (const CheckPostLine& l : read.lines)
            in.rows.append(
                {l.itemId, l.itemName, l.unit, l.bookQty, l.diffQty, rt::NumberText(std::fabs(l.diffQty)), l.reason});
        const PostResult r = PostSurplusShortage(conn, in);
        if (!r.ok) return Refused("盘盈盘亏处理", sheet.number, r.message);
        Emit("盘点", TradeCount{sheet, in});
        Saved("盘点");
    }

    // ---- money ----------------------------------------------------------------------

    void Transfer() {
        // Moves 500 to 5000, in steps of 100, between the cash box and the bank.
        const double amount = Uniform(5, 50) * 100.0;
        bool deposit = Chance(50);
        // Here only the cashier's slip is written. The test of the balances and the ledger voucher
        // belong to trades settled through the bank.
        if (!o.settleThroughBank) {
            SaveTransfer(amount, deposit);
            return;
        }
        // The cashier takes out of the cash box or the bank no more than its
        // register holds: the cash box is filled from the bank when it runs low.
        const double cash = RegisterBalance(QStringLiteral("现金")), bank = RegisterBalance(QStringLiteral("工商银行"));
        if (deposit && amount > cash) deposit = false;
        // The two turns work together: a deposit beyond the cash becomes a withdrawal, and a
        // withdrawal beyond the bank becomes a deposit. With 800 in cash, 9000 in the bank and a
        // deposit of 2000 drawn, 2000 is withdrawn instead. If neither side can pay, the last test
        // skips the transfer.
        if (!deposit && amount > bank) deposit = true;
        if (deposit && amount > cash) return Skipped("存取款");
        // SaveTransfer has already reported why it failed. No voucher may follow a slip that was
        // not saved, or the ledger would move without the register.
        if (!SaveTransfer(amount, deposit)) return;
        // The cashier's slip moves the register; the bookkeeper's voucher the ledger.
        const QString cashAcc = RegisterAccount(QStringLiteral("现金")),
                      bankAcc = RegisterAccount(QStringLiteral("工商银行"));
        VoucherDraft draft;
        draft.year = gCurYear;
        draft.period = gCurPeriod;
        draft.word = TransferPaymentWord(deposit);
        short y = gCurYear, p = gCurPeriod;
        draft.number = GetNextVoucherNo(conn, draft.word, y, p);
        draft.date = Today();
        draft.glAdd = QStringLiteral("1");
        draft.keeper = gUserName;
        const QString summary = deposit ? QStringLiteral("现金存入银行") : QStringLiteral("从银行提取现金");
        // The last two figures are debit and credit. The account that receives the money is
        // debited and the one that pays is credited: a deposit debits the bank and credits cash.
        draft.lines.append({summary, deposit ? bankAcc : cashAcc, QString(), amount, 0});
        draft.lines.append({summary, deposit ? cashAcc : bankAcc, QString(), 0, amount});
        const VoucherSaveResult r = WriteVoucher(conn, draft);
        // The slip is already saved and counted here; only the voucher is reported as refused.
        if (!r.saved) return Refused(deposit ? "现金存入银行" : "从银行提取现金", draft.number, r.message);
        Emit("凭证", TradeVoucher{draft});
    }

    // A cash and bank account's row of the current period.
    double RegisterBalance(const QString& name) {
        // The register has a row for each period, so the year and period now open must be given. A
        // null balance counts as 0.
        return Num(conn.Scalar(QStringLiteral("select CurrentBal from aCashBank where CBName=? and cYear=? and "
                                              "cPeriod=?"),
                               {name, gCurYear, gCurPeriod}));
    }
    QString RegisterAccount(const QString& name) {
        return conn
            .Scalar(QStringLiteral("select AccID from aCashBank where CBName=? and cYear=? and cPeriod=?"),
                    {name, gCurYear, gCurPeriod})
            .toString();
    }

    // The word of a transfer's voucher, which pays out of the cash box (a
    // deposit) or the bank (a withdrawal): 现付 or 银付, else 付, else the
    // book's transfer word (记).
    QString TransferPaymentWord(bool fromCash) {
        // Tries the special word for the side that pays, then the general payment word, and uses
        // only words that the book defines.
        const QStringList words = Column(QStringLiteral("select sysWord from aVoucherType"));
        for (const char* w : {fromCash ? "现付" : "银付", "付"})
            if (words.contains(QString::fromUtf8(w))) return QString::fromUtf8(w);
        return TransferWord();
    }

    // Writes the cashier's slip with one line for the cash box and one for the bank, and answers
    // whether it was saved. Skips and refusals are reported here, so callers need not do it.
    bool SaveTransfer(double amount, bool deposit) {
        BankAccessDoc doc;
        doc.orderID = GetNextBankOrderID(conn, Today());
        doc.date = Today();
        doc.regestMan = gUserName;
        doc.year = gCurYear;
        doc.period = gCurPeriod;
        doc.lines.append({QStringLiteral("现金"), QString(), QString(), QStringLiteral("01"), QString(), QString(),
                          deposit ? 0.0 : amount, deposit ? amount : 0.0});
        doc.lines.append({QStringLiteral("工商银行"), QString(), QString(), QStringLiteral("02"), QString(), QString(),
                          deposit ? amount : 0.0, deposit ? 0.0 : amount});
        // Both registers must exist under these names. A book without one of them skips the
        // transfer instead of failing.
        if (!conn.Exists(QStringLiteral("select 1 from aCashBank where CBName='现金'")) ||
            !conn.Exists(QStringLiteral("select 1 from aCashBank where CBName='工商银行'"))) {
            Skipped("存取款");
            return false;
        }
        try {
            const QString refusal = BankAccessSave(conn, doc, true, true);
            if (!refusal.isEmpty()) {
                Refused("存取款", doc.orderID, refusal);
                return false;
            }
        } catch (const DbError& e) {
            Refused("存取款", doc.orderID, e.description);
            return false;
        }
        Emit("存取款", doc);
        Saved("存取款");
        return true;
    }

    // Lends the clerk 500 to 2000 for travel. Claim sets such advances off against later expenses.
    void Advance() {
        LoanEntry e;
        e.empID = clerk;
        e.deptID = dept;
        e.date = Today();
        e.note = QStringLiteral("出差借款");
        e.amount = Uniform(5, 20) * 100.0;
        e.ceiling = 50000;
        // What the clerk still owes from earlier advances. Without any, the sum is null and counts
        // as 0.
        const double outstanding =
            Num(conn.Scalar(QStringLiteral("select sum(money-moneyPay) from aEmpExpense where EmpID=?"), {e.empID}));
        // Tested before the save, so reaching the ceiling is a skip and not a refusal. Unless
        // advances are worked off by claims, later ones may all end here.
        if (!LoanWithinCeiling(outstanding, e.amount, e.ceiling)) return Skipped("借支");
        try {
            const QString refused = LoanSave(conn, e);
            if (!refused.isEmpty()) return Refused("借支", e.empID, refused);
        } catch (const DbError& err) {
            return Refused("借支", e.empID, err.description);
        }
        Emit("借支", e);
        Saved("借支");
    }

    // Claims travel expenses for the clerk: earlier advances are used up first, and the rest is
    // paid out with a voucher if the posting rule asks for one.
    void Claim() {
        ExpenseClaim c;
        c.id = ExpenseIDNew(conn);
        c.date = Today();
        c.empID = clerk;
        c.category = QStringLiteral("01");
        c.amtInvoice = QStringLiteral("1");
        QString accName;
        // A claim cannot be posted without the account of its category, so the claim is skipped
        // when none is found.
        if (!CategoryAccountLoad(conn, c.category, &c.catAccID, &accName)) return Skipped("费用报销");
        // From 200.00 to 1500.99, with odd cents: 7 and 35 give 700.35.
        c.amount = Uniform(2, 15) * 100.0 + Uniform(0, 99) / 100.0;
        double left = c.amount;
        int row = 0;
        for (OffsetLine l : AdvancesLoad(conn, c.empID)) {
            l.row = ++row;
            // Each advance takes as much as is left of the claim: 700.35 against advances of 500
            // and 400 uses 500 and then 200.35. Once nothing is left, further advances are still
            // listed, with 0 set off.
            l.wash = std::min(left, l.before());
            left = Money2(left - l.wash);
            c.offsets.append(l);
        }
        // What the advances do not cover is paid out in cash.
        c.net = left;
        const ExpenseRule rule = PostRuleHeaderLoad(conn);
        c.ruleOn = rule.on;
        // A claim fully covered by advances pays nothing out, so it has no voucher even when the
        // rule is on.
        c.voucherActive = rule.on && left > 0;
        c.voucherWord = rule.word;
        c.cashAccID = QStringLiteral("1001");
        c.bankAccID = QStringLiteral("1002");
        if (c.voucherActive) {
            const QString money = rt::NumberText(left);
            // Debits the expense account of the category and credits the account of the rule with
            // the same amount. The empty text stands on the side that is not used.
            c.voucher.append({QStringLiteral("报销差旅费"), c.catAccID, c.catAccID, money, QString()});
            c.voucher.append({QStringLiteral("报销差旅费"), rule.accID, rule.accID, QString(), money});
        }
        try {
            const ExpenseSaveResult r = ExpenseSave(conn, c);
            if (r.kind != ExpenseSaveResult::Saved) return Refused("费用报销", c.id, r.text);
        } catch (const DbError& e) {
            return Refused("费用报销", c.id, e.description);
        }
        Emit("费用报销", c);
        Saved("费用报销");
    }

    // ---- the month's end ----------------------------------------------------------

    QString TransferWord() {
        // The first of these words that the book defines is used. Failing that, its first voucher
        // word is taken, and 记 when it has none.
        const QStringList words = Column(QStringLiteral("select sysWord from aVoucherType"));
        for (const char* w : {"转", "转账", "记"})
            if (words.contains(QString::fromUtf8(w))) return QString::fromUtf8(w);
        return words.value(0, QStringLiteral("记"));
    }

    // The options may name an auditor other than the user who keeps the vouchers; otherwise it is
    // that user.
    QString Auditor() const { return o.auditor.isEmpty() ? gUserName : o.auditor; }

    // Audits and then posts the vouchers of the open period, and stops at the first one that does
    // not pass. It runs twice at a month's end, the second time for the voucher that carries
    // profit and loss.
    bool AuditAndPost() {
        const short year = gCurYear, period = gCurPeriod;
        // A voucher written incomplete is audited in the voucher window, one by one.
        Recordset f = conn.OpenRecordset(
            QStringLiteral("select distinct VoucherType,TransID from aVoucher where \"Year\"=? and Period=? and "
                           "IsFalse<>0"),
            {year, period});
        // These vouchers go first, so that the batch below, which is read afterwards, finds them
        // already dealt with.
        for (; !f.IsEOF(); f.MoveNext()) {
            const QString word = FieldValue(f.Fields(0)).toString(), no = FieldValue(f.Fields(1)).toString();
            QString problem;
            if (!AuditVoucher(conn, year, period, word, no, Auditor(), &problem)) {
                report.refusals << QStringLiteral("凭证 %1-%2：%3").arg(word, no, problem);
                return false;
            }
            TradeMonthEnd step;
            step.step = TradeMonthEnd::AuditOne;
            step.year = year;
            step.period = period;
            step.word = word;
            step.number = no;
            Emit("凭证审核", step);
        }
        // The period's lines are found through an index on the year and the
        // period; else the engine walks a covering index of the whole year.
        const auto choices = [&](const char* flag) {
            // Lists the vouchers whose flag is still 0, with the flag's column name put into the
            // query. Numbers are sorted as numbers, so 10 comes after 9 and not after 1.
            QVector<VoucherChoice> out;
            Recordset rs = conn.OpenRecordset(
                QStringLiteral("select distinct VoucherType,TransID from aVoucher where rowid in (select rowid from "
                               "aVoucher where \"Year\"=? and Period=?) and %1=0 order by VoucherType,cast(TransID as "
                               "integer)")
                    .arg(QString::fromLatin1(flag)),
                {year, period});
            for (; !rs.IsEOF(); rs.MoveNext())
                out.append({FieldValue(rs.Fields(0)).toString(),
                            FieldValue(rs.Fields(1)).toString(),
                            period,
                            false,
                            true,
                            {}});
            return out;
        };
        int count = 0;
        DbError error;
        TradeMonthEnd step;
        step.year = year;
        step.period = period;
        step.choices = choices("ISCheck");
        BatchDetail detail;
        // Only this outcome ends the step here. Vouchers that the batch passed over are looked for
        // separately below, and a single one is enough to stop the month's end.
        if (ApplyAuditChoices(conn, year, step.choices, Auditor(), &count, &error, &detail) ==
            BatchOutcome::FlagsFailed) {
            report.refusals << QStringLiteral("批量审核：") + error.description;
            return false;
        }
        if (!detail.passedOver.isEmpty()) {
            report.refusals << QStringLiteral("批量审核：") + detail.passedOver.join(u'；');
            return false;
        }
        Emit("批量审核", step);
        step.step = TradeMonthEnd::PostAll;
        // Read only after the audit is done, since the list for posting depends on another flag.
        // The same step record is used again for the listener with its kind and choices replaced.
        step.choices = choices("ISPost");
        const BatchOutcome posted =
            ApplyPostChoices(conn, year, step.choices, Auditor(), TodayPostDate(), &count, &error, &detail);
        if (posted == BatchOutcome::FlagsFailed || posted == BatchOutcome::RebuildFailed) {
            report.refusals << QStringLiteral("批量登账：") + error.description;
            return false;
        }
        // The detail record is shared with the audit. It had nothing passed over when the posting
        // began, because the audit would have returned otherwise.
        if (!detail.passedOver.isEmpty()) {
            report.refusals << QStringLiteral("批量登账：") + detail.passedOver.join(u'；');
            return false;
        }
        Emit("批量登账", step);
        return true;
    }

    // Profit and loss carried to the profit account by one voucher.
    bool CarryProfitAndLoss(const QDate& lastDay) {
        // The balances come from the account list, so the period's vouchers must be posted first.
        // CloseMonth sees to that by calling AuditAndPost before this.
        const short year = gCurYear, period = gCurPeriod;
        VoucherDraft draft;
        draft.year = year;
        draft.period = period;
        draft.word = TransferWord();
        short y = year, p = period;
        draft.number = GetNextVoucherNo(conn, draft.word, y, p);
        draft.date = DateText(lastDay);
        draft.glAdd = QStringLiteral("0");
        draft.keeper = gUserName;
        double debit = 0, credit = 0;
        // Only accounts at the last level are read, as a parent account would count the same money
        // again. The balance is tested in cents, so remainders make no line.
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("select AccID,DC,CurrentBal from aMyAccList where \"Year\"=? and Period=? and "
                           "AccType like '损益%' and LastLevel<>0 and round(CurrentBal*100)<>0 order by AccID"),
            {year, period});
        const QString summary = QStringLiteral("结转损益");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString acc = FieldValue(rs.Fields(0)).toString();
            const bool debitSide = FieldValue(rs.Fields(1)).toBool();
            const double bal = Money2(FieldValue(rs.Fields(2)).toDouble());
            // The balance leaves the account on the side opposite its own.
            if (debitSide) {
                draft.lines.append({summary, acc, QString(), 0, bal});
                credit = Money2(credit + bal);
            } else {
                draft.lines.append({summary, acc, QString(), bal, 0});
                debit = Money2(debit + bal);
            }
        }
        // A period without income or expense needs no voucher; nothing new has to be audited then,
        // and this counts as success.
        if (draft.lines.isEmpty()) return true;
        const QString profit = QStringLiteral("3131");
        // With income of 1000 debited and expenses of 600 credited the difference is 400, a
        // profit, which is credited to the profit account. A loss gives a negative difference and
        // is debited. At 0 the voucher already balances and gets no further line.
        const double diff = Money2(debit - credit);
        if (diff > 0)
            draft.lines.append({summary, profit, QString(), 0, diff});
        else if (diff < 0)
            draft.lines.append({summary, profit, QString(), -diff, 0});
        try {
            const VoucherSaveResult r = WriteVoucher(conn, draft);
            if (!r.saved) {
                report.refusals << QStringLiteral("结转损益：") + r.message;
                return false;
            }
        } catch (const DbError& e) {
            report.refusals << QStringLiteral("结转损益：") + e.description;
            return false;
        }
        Emit("结转损益", TradeVoucher{draft});
        // The new voucher must itself be audited and posted before the period can be closed.
        return AuditAndPost();
    }

    // Takes the open period through all the steps of its end. Each step needs the one before, so
    // the first failure returns false and leaves the period open; what was audited, posted or
    // written until then stays in the book.
    bool CloseMonth(const QDate& lastDay, DriverUi& ui) {
        day = lastDay;
        // Sets the program's clock to the evening, after the day's documents, which are made at
        // ten in the morning.
        rt::SetToday(QDateTime(lastDay, QTime(18, 0)));
        // The period comes from the book's current one and not from lastDay, so the days traded
        // have to run along with it. The copies are needed because LoadCurrentPeriod below moves
        // the globals on, while the step and the hooks still speak of the closed period.
        const short year = gCurYear, period = gCurPeriod;
        if (o.beforeMonthEnd) o.beforeMonthEnd(d, year, period);
        ui.context = QStringLiteral("%1年%2期结账").arg(year).arg(period);
        if (!AuditAndPost()) return false;
        // A missing hook counts as passed. One that returns false stops the month before the
        // voucher for profit and loss is written.
        if (o.beforeCarryOver && !o.beforeCarryOver(d, year, period)) {
            report.refusals << QStringLiteral("%1年%2期结转损益之前的检查未通过").arg(year).arg(period);
            return false;
        }
        if (!CarryProfitAndLoss(lastDay)) return false;
        if (o.afterCarryOver && !o.afterCarryOver(d, year, period)) {
            report.refusals << QStringLiteral("%1年%2期结转损益之后的检查未通过").arg(year).arg(period);
            return false;
        }
        const QString folder = o.backupFolder.isEmpty() ? QFileInfo(conn.Path()).absolutePath() : o.backupFolder;
        // The period is not padded: March 2024 gives Bak20243.kv and December Bak202412.kv. The
        // path must be set before the closing, which may ask for a file through the interface.
        ui.backupPath = QDir(folder).filePath(QStringLiteral("Bak%1%2.kv").arg(year).arg(period));
        // The leading colons call the book's own closing and not this method. Its questions are
        // answered by DriverUi.
        const ClosingOutcome closed = ::CloseMonth(conn, {});
        ui.context.clear();
        if (closed != ClosingOutcome::Closed) {
            report.refusals << QStringLiteral("%1年%2期不能结账").arg(year).arg(period);
            return false;
        }
        // Has to follow the closing, so that the next day's documents and the next month's end use
        // the new period.
        LoadCurrentPeriod(conn);
        TradeMonthEnd step;
        step.step = TradeMonthEnd::Close;
        step.year = year;
        step.period = period;
        // The listener learns of the backup file only for the last period of the year; for other
        // periods the path is empty.
        step.backupPath = period == 12 ? ui.backupPath : QString();
        Emit("结账", step);
        ++report.monthsClosed;
        if (o.afterMonthEnd) o.afterMonthEnd(d, year, period);
        return true;
    }

    // ---- one day ----------------------------------------------------------------------

    // How many documents of each kind fall on each day of a month.
    QMap<int, QVector<int>> plan; // day of month -> kinds
    // The month the plan was made for, as year times 12 plus month; -1 before the first plan.
    int planMonth = -1;

    void PlanMonth(const QDate& any) {
        plan.clear();
        // One number for year and month: December 2023 gives 24288 and January 2024 gives 24289,
        // so the same month of two years is not mixed up.
        planMonth = any.year() * 12 + any.month();
        TradeVolumes v = o.perMonth;
        // The hook may change a copy of the volumes, so one month's changes do not carry over to
        // the next.
        if (o.planMonth) o.planMonth(v, any.year(), any.month());
        // The place in this array is the kind number. It must agree with the switch in Run and
        // with kKindNames, so a new kind has to be added at the same place in all three.
        const int counts[] = {v.purchaseOrders, v.receipts,    v.purchaseReturns, v.payments,
                              v.salesOrders,    v.shipments,   v.stops,           v.cashSales,
                              v.salesReturns,   v.collections, v.stockIns,        v.stockOuts,
                              v.counts,         v.transfers,   v.advances,        v.claims};
        const int days = any.daysInMonth();
        // Each document falls on a random day of the whole month. When trading starts in the
        // middle of a month, the documents planned for earlier days are not made.
        for (int kind = 0; kind < int(std::size(counts)); ++kind)
            for (int n = 0; n < counts[kind]; ++n) plan[Uniform(1, days)].append(kind);
        // The loop above adds the kinds in their fixed order, so without the shuffle a day would
        // do all its purchase orders first, then its receipts, and so on.
        for (auto it = plan.begin(); it != plan.end(); ++it) std::shuffle(it->begin(), it->end(), rng);
    }

    // Names passed to the afterDocument hook, by kind number. A resumed order goes under the name
    // of the stop, as both are one kind.
    static constexpr const char* kKindNames[] = {"采购订单", "收货",     "采购退货", "付款",    "销售订单", "发货",
                                                 "中止订单", "现款销售", "销售退货", "收款",    "入库单",   "出库单",
                                                 "盘点",     "存取款",   "借支",     "费用报销"};

    // A number outside the plan's range does nothing.
    void Run(int kind) {
        switch (kind) {
            case 0: return PurchaseOrder();
            case 1: return Receipt();
            case 2: return PurchaseReturn();
            case 3: return Payment();
            case 4: return SalesOrder();
            case 5: return Shipment();
            case 6: return StopOrResume();
            case 7: return CashSale();
            case 8: return SalesReturn();
            case 9: return Collection();
            case 10: return StockIn();
            case 11: return StockOut();
            case 12: return Count();
            case 13: return Transfer();
            case 14: return Advance();
            case 15: return Claim();
            default: return;
        }
    }

    // The clock, the day and the plan are set before the onDay hook, so the hook may already save
    // documents of that day. The planned kinds then run in their shuffled order.
    void Day(const QDate& date, DriverUi& ui) {
        day = date;
        rt::SetToday(QDateTime(date, QTime(10, 0)));
        // Only the first day traded in a month makes a plan. Going back to an earlier month would
        // plan it anew with fresh draws.
        if (planMonth != date.year() * 12 + date.month()) PlanMonth(date);
        if (o.onDay) o.onDay(d, date);
        for (int kind : plan.value(date.day())) {
            ui.context = DateText(date);
            try {
                Run(kind);
            } catch (const DbError& e) {
                // A database error ends this document only; it is noted and the day goes on with
                // the next one.
                report.refusals << QStringLiteral("%1：%2").arg(DateText(date), e.description);
            }
            ui.context.clear();
            // Called after each try, also when the document was skipped, refused or failed.
            if (o.afterDocument) o.afterDocument(d, QString::fromUtf8(kKindNames[kind]));
        }
    }

    // Reads what the document methods pick from. It must run once before the first day, since
    // these lists are not read again later: a customer or item added to the book during the trade
    // is not traded.
    void Setup() {
        // A list given in the options is used as it stands, without asking whether its entries are
        // active. Only an empty one is filled from the book.
        const auto active = [&](const QStringList& chosen, const QString& sql) {
            return chosen.isEmpty() ? Column(sql) : chosen;
        };
        customers =
            active(o.customers, QStringLiteral("select CustID from sCustomers where Active<>0 order by CustID"));
        suppliers = active(o.suppliers,
                           QStringLiteral("select SupplierNo from pSuppliers where Active<>0 order by SupplierNo"));
        items = active(o.items, QStringLiteral("select ItemID from iItem where Active<>0 order by ItemID"));
        for (const QString& item : items) tradedItems.insert(item.toCaseFolded());
        warehouses = active(o.warehouses, QStringLiteral("select WareHouseID from iWareHouse where WHUseFlag<>0 "
                                                         "order by WareHouseID"));
        // Without a clerk in the options the first employee by code is used; in a book without
        // employees the clerk is empty.
        clerk =
            o.clerk.isEmpty() ? Column(QStringLiteral("select EmpID from gEmployee order by EmpID")).value(0) : o.clerk;
        dept = conn.Scalar(QStringLiteral("select DeptID from gEmployee where EmpID=?"), {clerk}).toString();
        clerkName = conn.Scalar(QStringLiteral("select EmpName from gEmployee where EmpID=?"), {clerk}).toString();
        // The sales return's approver is kept by the employee's row id, as
        // its window takes it from the approver's name.
        clerkRowId = conn.Scalar(QStringLiteral("select [id] from gEmployee where EmpName=?"), {clerkName}).toString();
        shipWay = conn.Scalar(QStringLiteral("select ShipwayID from gShipVia where [default]<>0")).toString();
        // Decimals that the book uses for quantities and prices, handed to the documents that
        // round by them.
        qtyDigits = QuantityDigits(conn);
        priceDigits = PriceDigits(conn);
    }
};

// Impl keeps references to this driver and its members and reads the seed while it is built, so
// conn_, options_ and report_ must be constructed before impl_. For the same reason the driver
// must stay where it was created.
TradeDriver::TradeDriver(Connection& conn, TradeOptions options)
    : conn_(conn), options_(std::move(options)), impl_(std::make_unique<Impl>(*this, conn_, options_, report_)) {
    impl_->Setup();
}

// Defined here and not in the header because unique_ptr needs the complete type of Impl to destroy
// it.
TradeDriver::~TradeDriver() = default;

// Gives hooks numbers from the driver's own generator, so their choices repeat with the seed as
// well. Each call moves the sequence for the documents that follow.
int TradeDriver::Uniform(int low, int high) { return impl_->Uniform(low, high); }

// The interface backend is replaced just for the length of this call, and its destructor puts the
// old one back even when an exception leaves the function.
void TradeDriver::TradeDay(const QDate& day) {
    DriverUi ui(report_.messages);
    impl_->Day(day, ui);
}

bool TradeDriver::CloseMonth(const QDate& lastDay) {
    DriverUi ui(report_.messages);
    const bool closed = impl_->CloseMonth(lastDay, ui);
    // Marks the report as ended early. The reason is among its refusals.
    if (!closed) report_.stopped = true;
    return closed;
}

const TradeReport& TradeDriver::Run() {
    // An invalid start date ends the loop at once, and both ends of the range are traded. A range
    // that stops in the middle of a month leaves that month open, because only the last calendar
    // day brings a closing.
    for (QDate day = options_.from; day.isValid() && day <= options_.to; day = day.addDays(1)) {
        TradeDay(day);
        const bool monthEnd = day.day() == day.daysInMonth();
        // After a failed closing the book is still in the old period, so trading on would put the
        // next month's documents into it.
        if (monthEnd && options_.closeMonths && !CloseMonth(day)) break;
    }
    return report_;
}
