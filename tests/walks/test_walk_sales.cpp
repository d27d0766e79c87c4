// The sales windows and the customer masters entered whole by keys alone,
// each from its opening, by Enter through its controls in the window's own
// order, into its grid and out of it, saved by its key; the book then read
// field by field. A list's filter is walked the same way and the rows the
// list shows are read instead of the book.
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

using walk::Check;
using walk::Stop;
using walk::Walk;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A stop where the keyboard must be, what is typed there, and Enter.
Stop At(const char* where, const char* typed = "") { return Stop{S(where), S(typed)}; }

// The same with what the typing and the Enter bring up.
Stop At(const char* where, const char* typed, walk::Expect expect) {
    return Stop{S(where), S(typed), Qt::Key_Return, Qt::NoModifier, std::move(expect)};
}

// A stop left by another key than Enter (an arrow choosing the next option of
// a group; 0: the last stop, left by no key).
Stop Key(const char* where, int key) { return Stop{S(where), QString(), key}; }

walk::Expect Message(const char* text, int answer = ui::vbOK) {
    return [text, answer](UiScript& ui) { ui.ExpectMessage(S(text), answer); };
}

walk::Expect Pick(const char* code) {
    return [code](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(S(code))); };
}

// Enter on each cell of an empty line, from its code to its amount: past
// the line the grid hands the keyboard on.
QVector<Stop> AcrossEmptyLine(const char* grid, int row, int cols) {
    QVector<Stop> stops;
    for (int c = 0; c < cols; ++c) stops << Stop{QStringLiteral("%1@%2,%3").arg(S(grid)).arg(row).arg(c)};
    return stops;
}

// 现款销售: the header by Enter (a customer code that names none opens the
// list of customers), from the ship-to address into the lines, a quantity
// above the stock refused and typed again, across the empty line to the
// settlement method, the warehouse, and on the other page the invoice kind,
// the contract, its number and the other matters. The ship way keeps its
// default: the order the window gives passes it by.
Walk CashSale() {
    Walk w;
    w.menuKey = QStringLiteral("sCashSale");
    w.windowClass = QStringLiteral("frmSCashSale");
    w.stops = {At("kvtSaleOrderID", "XS9001"),
               At("kvtDate", "2026-12-10"),
               At("kvtSaleRep", "002"),
               At("kvtCustID", "C9", Pick("C003")),
               At("kvtShipAddress", "WalkRoad9"),
               At("vsF1@1,0", "0103001"),
               At("vsF1@1,4", "30", Message("实际库存数量: 25", ui::vbNo)),
               At("vsF1@1,4", "3"),
               At("vsF1@1,5", "80"),
               At("vsF1@1,6")};
    w.stops << AcrossEmptyLine("vsF1", 2, 7);
    w.stops << QVector<Stop>{At("kvtPayMethod", "02"), At("kvWarehouse", "02"), At("kvtInvoiceType", "普通发票"),
                             At("kvtTemplate"),        At("rtbContract", "HT"), At("txtContractNo", "C-9"),
                             At("txtOthers", "walk"),  At("kvtSaleOrderID")};
    w.checks = {
        {QStringLiteral("select SaleOrderID||'|'||OrderType||'|'||OrderDate||'|'||SaleRepId||'|'||CustId||'|'||Shipto||"
                        "'|'||ShipwayId||'|'||PayType||'|'||WareHouseID||'|'||InvoiceType||'|'||ContractList||'|'||"
                        "ContractNo||'|'||Note||'|'||TotalAmount from sOrder where SaleOrderID='XS9001'"),
         S("XS9001|现款销售|2026年12月10日|002|C003|WalkRoad9|01|02|02|普通发票|HT|C-9|walk|240")},
        {QStringLiteral("select group_concat(ItemId||':'||Qty||':'||Price||':'||amount,' ') from (select * from "
                        "sOrderDetail where SaleOrderID='XS9001' order by RowID)"),
         S("0103001:3.0:80.0:240")},
    };
    return w;
}

// 销售订单: the header by Enter, from the ship-to address into the lines, a
// price below the cost confirmed, across the empty line to the settlement
// method, the prepayment and the ship way, whose Enter turns to the other
// page: the delivery date, the invoice kind, the contract, its number and the
// other matters.
Walk SalesOrder() {
    Walk w;
    w.menuKey = QStringLiteral("sOrder");
    w.windowClass = QStringLiteral("frmSOrder");
    w.stops = {At("kvtSaleOrderID", "XS9002"),
               At("kvtDate", "2026-12-11"),
               At("kvtSaleRep", "003"),
               At("kvtCustID", "C002"),
               At("kvtShipAddress", "Road2"),
               At("vsF1@1,0", "0202002"),
               At("vsF1@1,4", "4"),
               At("vsF1@1,5", "20", Message("当前售价低于成本价,确认此次销售吗?", ui::vbYes))};
    w.stops << AcrossEmptyLine("vsF1", 2, 7);
    w.stops << QVector<Stop>{At("kvtPayMethod", "03"),         At("txtPrePay", "10"),
                             At("kvtShipWay", "07"),           At("kvtShipDate", "2026-12-30"),
                             At("kvtInvoiceType", "普通发票"), At("kvtTemplate"),
                             At("rtbContract", "HT2"),         At("txtContractNo", "HT-2"),
                             At("txtOthers", "walk2")};
    w.checks = {
        {QStringLiteral("select SaleOrderID||'|'||OrderType||'|'||OrderDate||'|'||SaleRepId||'|'||CustId||'|'||Shipto||"
                        "'|'||ShipwayId||'|'||PayType||'|'||Prepay||'|'||ShippedDate||'|'||InvoiceType||'|'||"
                        "ContractList||'|'||ContractNo||'|'||Note||'|'||TotalAmount from sOrder where "
                        "SaleOrderID='XS9002'"),
         S("XS9002|订单|2026年12月11日|003|C002|Road2|07|03|10|2026年12月30日|普通发票|HT2|HT-2|walk2|80")},
        {QStringLiteral("select group_concat(ItemId||':'||Qty||':'||Price||':'||amount,' ') from (select * from "
                        "sOrderDetail where SaleOrderID='XS9002' order by RowID)"),
         S("0202002:4.0:20.0:80")},
    };
    return w;
}

// 订单发货: the note number, the clerk, the date, the order and the warehouse
// by Enter into the first line's quantity; a quantity above what is still to
// ship refused and typed again in its cell; on to the ship way.
Walk Shipment() {
    Walk w;
    w.menuKey = QStringLiteral("sExec");
    w.windowClass = QStringLiteral("frmSExec");
    w.stops = {At("kvExecOrderID", "9001"),
               At("txtMan", "003"),
               At("kvShipDate", "2026-12-20"),
               At("kvtSaleOrderID", "XS20261213001"),
               At("kvInv", "01"),
               At("vsF1@1,5", "5", Message("超出当前应发货量2，请重新输入！")),
               At("vsF1@1,5", "2"),
               At("vsF1@2,5", "3", Message("超出当前最大库存量0，请重新输入！")),
               At("vsF1@2,5"),
               At("vsF1@3,5", "4"),
               At("kvtShipWay", "03")};
    w.checks = {
        {QStringLiteral("select group_concat(RunID||'|'||SaleOrderId||'|'||ItemID||'|'||shipDate||'|'||ShipWayID||'|'||"
                        "SaleRepRunID||'|'||warehouseid||'|'||ShippedQty,' ') from (select * from sOrderRun where "
                        "RunID='9001' order by ItemID)"),
         S("9001|XS20261213001|0103001|2026年12月20日|03|003|01|2.0 "
           "9001|XS20261213001|0202002|2026年12月20日|03|003|01|4.0")},
        {QStringLiteral("select group_concat(QtyShiped,' ') from (select * from sOrderDetail where "
                        "SaleOrderID='XS20261213001' order by RowID)"),
         S("2.0 0.0 4.0")},
    };
    return w;
}

// 销售退货: the header in the window's order of places, the customer's
// shipped order bringing its lines; each line's return quantity, one refused
// as above what was shipped and typed again; past the last line on round to
// the number.
Walk SalesReturn() {
    Walk w;
    w.menuKey = QStringLiteral("sReturn");
    w.windowClass = QStringLiteral("frmSReturn");
    w.stops = {At("kvtReturnID", "XT9"),
               At("kvtReturnTime", "2026-12-14"),
               At("kvtCustID", "C004"),
               At("kvtBillCode", "XS20261119002"),
               At("kvtPowerMan", "张敏"),
               At("kvtRMoneyKind", "冲减应收款"),
               At("kvtStore", "02"),
               At("txtReason", "walk"),
               At("vsfWareDetail@1,6", "9", Message("退货数量不可以超过销售数量")),
               At("vsfWareDetail@1,6", "2"),
               At("vsfWareDetail@2,6", "3"),
               Key("kvtReturnID", 0)};
    w.checks = {
        {QStringLiteral("select SaleReturnID||'|'||ReturnDate||'|'||CustomerID||'|'||OrderID||'|'||Man||'|'||"
                        "ReturnMoneyKind||'|'||ReturnStore||'|'||ReturnReason||'|'||ReturnSum from sReturn where "
                        "SaleReturnID='XT9'"),
         S("XT9|2026年12月14日|C004|XS20261119002|张敏|冲减应收款|02|walk|666")},
        {QStringLiteral("select group_concat(ItemID||':'||Quantity||':'||ReturnSum,' ') from (select * from "
                        "sReturnDetail where SaleReturnID='XT9' order by ItemID)"),
         S("0103002:2.0:540 0202002:3.0:126")},
    };
    return w;
}

// The lists' filters: within a group of options the arrows choose, Enter
// goes on to the next group and the dates; 查询 (no key) lists what they ask.
Walk OrderList() {
    Walk w;
    w.menuKey = QStringLiteral("sOrderList");
    w.windowClass = QStringLiteral("frmSOrderList");
    w.stops = {Key("OptCond_0", Qt::Key_Right),
               Key("OptCond_1", Qt::Key_Right),
               Key("OptCond_2", Qt::Key_Right),
               Key("OptCond_3", Qt::Key_Right),
               At("OptCond_4"),
               Key("optAllDate", Qt::Key_Right),
               At("optDateRange"),
               At("kvtDateFr", "2026-12-01"),
               At("kvtDateTo", "2026-12-10")};
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsF1"), 0,
                S("XS20261201001 XS20261201002 XS20261204001 XS20261205001 XS20261206001 XS20261210001 "
                  "XS20261210002")}};
    return w;
}

Walk ShipmentList() {
    Walk w;
    w.menuKey = QStringLiteral("sExecList");
    w.windowClass = QStringLiteral("frmSExecList");
    w.stops = {Key("optAllData", Qt::Key_Right), Key("optIng", Qt::Key_Right), At("optEnd"),
               Key("optAllDate", Qt::Key_Right), At("optDateRange"),           At("kvtDateFr", "2026-12-01"),
               At("kvtDateTo", "2026-12-10")};
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
    // Order rows carry the order's number, the rows of its deliveries none.
    w.shown = {{QStringLiteral("vsF1"), 0, S("XS20260325002  XS20260412001  XS20260503003 ")}};
    return w;
}

Walk ReturnList() {
    Walk w;
    w.menuKey = QStringLiteral("sReturnList");
    w.windowClass = QStringLiteral("frmSReturnList");
    w.stops = {Key("optAll", Qt::Key_Right), At("optDateRange"), At("kvtDateFr", "2026-10-01"),
               At("kvtDateTo", "2026-11-30")};
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsfReturnList"), 0, S("XT20261016001 XT20261016002 XT20261101001 XT20261113001")}};
    return w;
}

Walk ReturnQuery() {
    Walk w;
    w.menuKey = QStringLiteral("sReturnQuery");
    w.windowClass = QStringLiteral("frmSReturnQuery");
    w.stops = {Key("optChecKOn", Qt::Key_Space), At("optChecKOn")};
    w.saveKey = 0;
    w.shown = {{QStringLiteral("vsfReturnList"), 0,
                S("XT20260129001 XT20260131001 XT20260207001 XT20260220001 XT20260315001 XT20260327001 "
                  "XT20260406001 XT20260421001 XT20260502001 XT20260529001 XT20260611001 XT20260616001 "
                  "XT20260719001 XT20260731001 XT20260810001 XT20260814001 XT20260914001 XT20260929001 "
                  "XT20261016001 XT20261016002 XT20261101001 XT20261113001")}};
    return w;
}

Walk CollectionList() {
    Walk w;
    w.menuKey = QStringLiteral("sCollectionList");
    w.windowClass = QStringLiteral("frmSCollectionList");
    w.stops = {At("optAllDate"), At("optDateRange"), At("kvtDateFr", "2026-12-15"), At("kvtDateTo", "2026-12-16")};
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsF1"), 0, S("SK20261216001 SK20261216002 SK20261215001 SK20261215002 SK20261215003")}};
    return w;
}

Walk Receivables() {
    Walk w;
    w.menuKey = QStringLiteral("sReceivable");
    w.windowClass = QStringLiteral("frmSReceiveable");
    // Orders before the 10th all delivered: the list is short.
    w.fixture = [](TestBook& book) {
        book.Conn().Execute(QStringLiteral("update sOrder set finished=1 where OrderDate<'2026年12月10日'"));
    };
    w.stops = {Key("OptOrder", Qt::Key_Right), Key("OptRun", 0)};
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsResult"), 2,
                S("XS20261213004 XS20261211002 XS20261216001 XS20261213001 XS20261211001 XS20261213002 "
                  "XS20261217001 XS20261213003 XS20261218001")}};
    return w;
}

Walk CustomerList() {
    Walk w;
    w.menuKey = QStringLiteral("sCustomerList");
    w.windowClass = QStringLiteral("frmSCustomerList");
    w.stops = {Key("OptAll", Qt::Key_Right), Key("OptActive", Qt::Key_Right), Key("OptUncheck", 0)};
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsF1"), 0, S("C001 C002 C003 C004 C005 C006")}};
    return w;
}

Walk PriceList() {
    Walk w;
    w.menuKey = QStringLiteral("sPriceList");
    w.windowClass = QStringLiteral("frmSPriceList");
    w.stops = {Key("OptAll", Qt::Key_Right), At("OptByCat"), At("kvTIcat", "0101")};
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsFG_Price"), 0, S("0101001 0101002")}};
    return w;
}

} // namespace

class TestWalkSales : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() {
        QTest::addColumn<int>("index");
        const char* names[] = {"现款销售", "销售订单", "订单发货", "销售退货", "销售浏览", "发货浏览",
                               "退货浏览", "退货查询", "收款浏览", "应收账款", "客户浏览", "价格查询"};
        for (int i = 0; i < int(std::size(names)); ++i) QTest::newRow(names[i]) << i;
    }

    void byEnterAlone() {
        QFETCH(int, index);
        const std::function<Walk()> walks[] = {CashSale,       SalesOrder,   Shipment,     SalesReturn,
                                               OrderList,      ShipmentList, ReturnList,   ReturnQuery,
                                               CollectionList, Receivables,  CustomerList, PriceList};
        walk::Run(walks[index]());
    }
};

QTEST_MAIN(TestWalkSales)
#include "test_walk_sales.moc"
