// The sales windows and the customer masters entered whole by keys alone,
// each from its opening, by Enter through its controls in the window's own
// order, into its grid and out of it, saved by its key; the book then read
// field by field. A list's filter is walked the same way and the rows the
// list shows are read instead of the book.
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using walk::Check;
using walk::RefusedBefore;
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

walk::Expect Pick(const char* code) {
    return [code](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(S(code))); };
}

// A stop whose lookup button is pressed, its picker answered by the row of
// code, then Enter (key 0: the pick moves on by itself).
Stop Picked(const char* where, const char* code, int key = Qt::Key_Return) {
    Stop stop{S(where), QString(), key, Qt::NoModifier, Pick(code)};
    stop.button = true;
    return stop;
}

// A stop left by another key than Enter (an arrow choosing the next option of
// a group; 0: the last stop, left by no key).
Stop Key(const char* where, int key) { return Stop{S(where), QString(), key}; }

walk::Expect Message(const char* text, int answer = ui::vbOK) {
    return [text, answer](UiScript& ui) { ui.ExpectMessage(S(text), answer); };
}

// A line's code that names no item, Enter: asked whether to record it, 是
// brings the item card forward with the code, and Ctrl+Q closes it; the
// keyboard is back on the emptied line's code, for the code typed next.
Stop ThroughItemCard(const char* where, const char* code) {
    Stop stop = At(where, code, Message("仓库中尚无此货品，是否继续录入此类货品?", ui::vbYes));
    stop.opens = QStringLiteral("frmIinvitem");
    return stop;
}

// The same, the card filled and saved (Ctrl+S) before it is closed.
Stop ThroughSavedItemCard(const char* where, const char* code) {
    Stop stop = ThroughItemCard(where, code);
    stop.inOpened = [](QWidget* card) {
        card->findChild<QLineEdit*>(QStringLiteral("txtna1"))->setText(S("台灯"));
        card->findChild<QLineEdit*>(QStringLiteral("txtUnit"))->setText(S("个"));
        auto* kind = card->findChild<kvText*>(QStringLiteral("kvtkind"));
        kind->SetText(QStringLiteral("0103"));
        SetControlTag(kind, QStringLiteral("0103"));
        card->findChild<kvText*>(QStringLiteral("kvtTax"))->SetText(QStringLiteral("02"));
        card->findChild<kvText*>(QStringLiteral("kvtPurchaseTax"))->SetText(QStringLiteral("03"));
        drive::Hit(card, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        drive::Hit(card, Qt::Key_Q, Qt::ControlModifier);
    };
    return stop;
}

// 现款销售: the header by Enter (a customer code that names none opens the
// list of customers), from the ship-to address into the lines, a code not on
// file through the item card (the new item saved there before it closes), a quantity above the stock refused and typed
// again, a second line's item picked from the list its button opens (on to
// its quantity), from the empty line's code to the settlement method, the
// warehouse, and on the other page the invoice kind,
// the contract (left by Tab, which the box of several lines does not take as
// text), its number and the other matters, where Enter, the last field's,
// keeps the keyboard: the key typed next goes on in the other matters, not
// over the sale's number. The ship way keeps its default: the order the
// window gives passes it by.
Walk CashSale() {
    Walk w;
    w.menuKey = QStringLiteral("sCashSale");
    w.windowClass = QStringLiteral("frmSCashSale");
    // A date that is no date is said and asked again: the good date typed
    // next lands in it.
    w.stops = {At("kvtSaleOrderID", "XS9001"),
               walk::NoDate(S("kvtDate"), S("2026x"), S("2026")),
               At("kvtDate", "2026-12-10"),
               At("kvtSaleRep", "002"),
               At("kvtCustID", "C9", Pick("C003")),
               At("kvtShipAddress", "WalkRoad9"),
               ThroughSavedItemCard("vsF1@1,0", "1"),
               At("vsF1@1,0", "0103001"),
               At("vsF1@1,4", "30", Message("实际库存数量: 25", ui::vbNo)),
               At("vsF1@1,4", "3"),
               At("vsF1@1,5", "80"),
               At("vsF1@1,6"),
               Picked("vsF1@2,0", "0202002", 0),
               At("vsF1@2,4", "2"),
               At("vsF1@2,5"),
               At("vsF1@2,6"),
               At("vsF1@3,0")};
    w.stops << QVector<Stop>{At("kvtPayMethod", "02"),         At("kvWarehouse", "02"),
                             At("kvtInvoiceType", "普通发票"), Stop{S("rtbContract"), S("HT"), Qt::Key_Tab},
                             At("txtContractNo", "C-9"),       At("txtOthers", "walk"),
                             Stop{S("txtOthers"), S("9"), 0}};
    w.checks = {
        {QStringLiteral("select SaleOrderID||'|'||OrderType||'|'||OrderDate||'|'||SaleRepId||'|'||CustId||'|'||Shipto||"
                        "'|'||ShipwayId||'|'||PayType||'|'||WareHouseID||'|'||InvoiceType||'|'||ContractList||'|'||"
                        "ContractNo||'|'||Note||'|'||TotalAmount from sOrder where SaleOrderID='XS9001'"),
         S("XS9001|现款销售|2026年12月10日|002|C003|WalkRoad9|01|02|02|普通发票|HT|C-9|walk9|358")},
        {QStringLiteral("select group_concat(ItemId||':'||Qty||':'||Price||':'||amount,' ') from (select * from "
                        "sOrderDetail where SaleOrderID='XS9001' order by RowID)"),
         S("0103001:3.0:80.0:240 0202002:2.0:59.0:118")},
        {QStringLiteral("select ItemID||'|'||ItemName||'|'||Unit from iItem where ItemName='台灯'"),
         S("01031|台灯|个")},
    };
    return w;
}

// 销售订单: the header by Enter, from the ship-to address into the lines, a
// code not on file through the item card, a price below the cost refused
// (its "0" typed over) and then confirmed, a second line whose typed price
// goes on to its amount as a confirmed one does, from the empty line's code to the
// settlement method, the prepayment and the ship way, whose Enter turns to
// the other page: the delivery date, the invoice kind, the contract, its
// number and the other matters, where Enter keeps the keyboard rather than
// come round to the order's number.
Walk SalesOrder() {
    Walk w;
    w.menuKey = QStringLiteral("sOrder");
    w.windowClass = QStringLiteral("frmSOrder");
    w.stops = {At("kvtSaleOrderID", "XS9002"),
               At("kvtDate", "2026-12-11"),
               At("kvtSaleRep", "003"),
               At("kvtCustID", "C002"),
               At("kvtShipAddress", "Road2"),
               ThroughItemCard("vsF1@1,0", "1"),
               At("vsF1@1,0", "0202002"),
               At("vsF1@1,4", "4"),
               At("vsF1@1,5", "5", Message("当前售价低于成本价,确认此次销售吗?", ui::vbNo)),
               At("vsF1@1,5", "20", Message("当前售价低于成本价,确认此次销售吗?", ui::vbYes)),
               At("vsF1@1,6"),
               At("vsF1@2,0", "0102001"),
               At("vsF1@2,4", "1"),
               At("vsF1@2,5", "2000"),
               At("vsF1@2,6"),
               At("vsF1@3,0")};
    w.stops << QVector<Stop>{At("kvtPayMethod", "03"),
                             At("txtPrePay", "10"),
                             At("kvtShipWay", "07"),
                             At("kvtShipDate", "2026-12-30"),
                             At("kvtInvoiceType", "普通发票"),
                             At("rtbContract", "HT2"),
                             At("txtContractNo", "HT-2"),
                             At("txtOthers", "walk2"),
                             Key("txtOthers", 0)};
    w.checks = {
        {QStringLiteral("select SaleOrderID||'|'||OrderType||'|'||OrderDate||'|'||SaleRepId||'|'||CustId||'|'||Shipto||"
                        "'|'||ShipwayId||'|'||PayType||'|'||Prepay||'|'||ShippedDate||'|'||InvoiceType||'|'||"
                        "ContractList||'|'||ContractNo||'|'||Note||'|'||TotalAmount from sOrder where "
                        "SaleOrderID='XS9002'"),
         S("XS9002|订单|2026年12月11日|003|C002|Road2|07|03|10|2026年12月30日|普通发票|HT2|HT-2|walk2|2080")},
        {QStringLiteral("select group_concat(ItemId||':'||Qty||':'||Price||':'||amount,' ') from (select * from "
                        "sOrderDetail where SaleOrderID='XS9002' order by RowID)"),
         S("0202002:4.0:20.0:80 0102001:1.0:2000.0:2000")},
    };
    return w;
}

// 销售订单 with the first line's editor opened by F2 and left by Down: on the
// only line Down stays in the lines (the row below, under a blank one, would
// send the keyboard to 结算方式), so the code typed next begins the line.
Walk SalesOrderDownOnTheOnlyLine() {
    Walk w = SalesOrder();
    Stop f2 = Key("vsF1@1,0", Qt::Key_F2);
    Stop down = Key("vsF1@1,0", Qt::Key_Down);
    return RefusedBefore(w, "vsF1@1,0", {f2, down});
}

// 现款销售 the same way: Down on the line after the lines stays on its code.
Walk CashSaleDownOnTheOnlyLine() { return RefusedBefore(CashSale(), "vsF1@1,0", {Key("vsF1@1,0", Qt::Key_Down)}); }

// A stored order not yet audited, loaded by its number, 修改, then Enter
// alone through the header, each line's quantity, price and amount, the
// empty line's code out to the settlement method and on through the other
// page round to the date; saved, the order and its lines as they were.
Walk SalesOrderModify() {
    Walk w;
    w.menuKey = QStringLiteral("sOrder");
    w.windowClass = QStringLiteral("frmSOrder");
    Stop modify = Key("kvtDate", Qt::Key_M);
    modify.modifiers = Qt::ControlModifier;
    modify.expect = Message("现在已允许您修改数据了");
    w.stops = {At("kvtSaleOrderID", "XS20261218001"), modify};
    for (const char* at :
         {"kvtDate",   "kvtSaleRep", "kvtCustID",   "kvtShipAddress", "vsF1@1,0",    "vsF1@1,4",      "vsF1@1,5",
          "vsF1@1,6",  "vsF1@2,0",   "vsF1@2,4",    "vsF1@2,5",       "vsF1@2,6",    "vsF1@3,0",      "kvtPayMethod",
          "txtPrePay", "kvtShipWay", "kvtShipDate", "kvtInvoiceType", "rtbContract", "txtContractNo", "txtOthers"})
        w.stops << At(at);
    w.stops << Key("kvtDate", 0);
    w.unchanged = {
        QStringLiteral("select quote(OrderType)||quote(CustId)||quote(OrderDate)||quote(ShippedDate)||quote(Shipto)||"
                       "quote(ShipwayId)||quote(InvoiceType)||quote(PayType)||quote(SaleRepId)||quote(Note)||"
                       "quote(ContractList)||quote(ContractNo)||quote(ContractListId)||quote(WareHouseID)||"
                       "quote(TotalAmount)||quote(Prepay)||quote(sumAmount)||quote(SumPayment)||quote(freight)||"
                       "quote(Runed)||quote(stop)||quote(finished)||quote(\"Check\")||quote(\"close\") from sOrder "
                       "where SaleOrderID='XS20261218001'"),
        QStringLiteral("select group_concat(RowID||':'||ItemId||':'||unit||':'||Qty||':'||Price||':'||amount||':'||"
                       "QtyShiped,' ') from (select * from sOrderDetail where SaleOrderID='XS20261218001' order by "
                       "RowID)"),
    };
    w.checks = {{QStringLiteral("select lastdate||' '||lasttime<>'2026-12-18 10:00:00' from sOrder where "
                                "SaleOrderID='XS20261218001'"),
                 S("1")}};
    return w;
}

// 订单发货: the note number, the clerk, the date, the order and the warehouse
// by Enter into the first line's quantity; a quantity above what is still to
// ship refused and typed again in its cell; on to the ship way, the last
// field, where Enter keeps the keyboard (never round to the note's number).
Walk Shipment() {
    Walk w;
    w.menuKey = QStringLiteral("sExec");
    w.windowClass = QStringLiteral("frmSExec");
    w.stops = {At("kvExecOrderID", "9001"), At("txtMan", "003"), At("kvShipDate", "2026-12-20"),
               At("kvtSaleOrderID", "XS20261213001"), At("kvInv", "01"),
               At("vsF1@1,5", "5", Message("超出当前应发货量2，请重新输入！")), At("vsF1@1,5", "2"),
               At("vsF1@2,5", "3", Message("超出当前最大库存量0，请重新输入！")), At("vsF1@2,5"), At("vsF1@3,5", "4"),
               // The ship way taken, Enter comes round past the delivery's
               // number: a code box is no place to stay, where the keys
               // typed next would run on after its code.
               At("kvtShipWay", "03"), Key("txtMan", 0)};
    // Saved from 运输方式, clicked: the next delivery starts in its number all the same.
    w.saveFrom = QStringLiteral("kvtShipWay");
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

// A stop reached by a click of the mouse on click, then typed and left by
// key (0: by none).
Stop Clicked(const char* click, const char* where, const char* typed = "", int key = 0, walk::Expect expect = {}) {
    Stop stop{S(where), S(typed), key, Qt::NoModifier, std::move(expect)};
    stop.click = S(click);
    return stop;
}

// 销售订单 entered whole, then back at its number (clicked) and by Enter
// into 订购日期, a text that is no date typed there and 送货地址 clicked:
// the text is said, the date is put back to the one the box held and the
// keyboard stays there. Ctrl+S from there saves the order with that date, the box checked
// as it now stands.
Walk SalesOrderDateRefusedThenSaved() {
    Walk w = SalesOrder();
    w.stops << Clicked("kvtSaleOrderID", "kvtSaleOrderID", "", Qt::Key_Return) << Key("kvtDate", 0);
    w.stops.last().typed = S("20241345");
    w.stops << Clicked("kvtShipAddress", "kvtDate", "", 0, Message("“20241345”不是有效的日期！"));
    return w;
}

// 订单发货 of an order of two lines: line 1's quantity above what it may
// ship refused and answered, its editor left by Escape, line 2's quantity
// clicked and typed: the 0 the refusal left on line 1 is no refusal, and
// Ctrl+S saves the note with line 2 alone.
Walk ShipmentRefusedLineLeftByEscape() {
    Walk w;
    w.menuKey = QStringLiteral("sExec");
    w.windowClass = QStringLiteral("frmSExec");
    w.stops = {At("kvExecOrderID", "9002"),
               At("txtMan", "003"),
               At("kvShipDate", "2026-12-20"),
               At("kvtSaleOrderID", "XS20261213003"),
               At("kvInv", "01"),
               At("vsF1@1,5", "11", Message("超出当前应发货量10，请重新输入！")),
               Key("vsF1@1,5", Qt::Key_Escape),
               Clicked("vsF1@2,5", "vsF1@2,5", "3", Qt::Key_Return)};
    w.checks = {
        {QStringLiteral("select group_concat(RunID||'|'||SaleOrderId||'|'||ItemID||'|'||ShippedQty,' ') from (select * "
                        "from sOrderRun where RunID='9002' order by ItemID)"),
         S("9002|XS20261213003|0103001|3.0")},
        {QStringLiteral("select group_concat(QtyShiped,' ') from (select * from sOrderDetail where "
                        "SaleOrderID='XS20261213003' order by RowID)"),
         S("0.0 3.0")},
    };
    return w;
}

// 订单发货 the same, Ctrl+S pressed at once after the Escape: line 1's 0 is
// taken, and the save says why it stops (no quantity to ship), the keyboard
// in the lines; the quantity typed next on line 1 is saved.
Walk ShipmentRefusedLineSavedAtOnce() {
    Walk w = ShipmentRefusedLineLeftByEscape();
    w.stops.removeLast();
    Stop save = Key("vsF1@1,5", 'S');
    save.modifiers = Qt::ControlModifier;
    save.expect = Message("发货数量不可以为空！");
    w.stops << save << At("vsF1@1,5", "4") << Key("vsF1@2,5", 0);
    w.checks = {
        {QStringLiteral("select group_concat(RunID||'|'||SaleOrderId||'|'||ItemID||'|'||ShippedQty,' ') from (select * "
                        "from sOrderRun where RunID='9002' order by ItemID)"),
         S("9002|XS20261213003|0102001|4.0")},
    };
    return w;
}

// 销售退货: the header in the window's order of places, the customer's
// shipped order bringing its lines; each line's return quantity, one refused
// as above what was shipped and typed again; past the last line back to the
// first, where the digit typed on lands in its quantity, not over the
// return's number.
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
               At("vsfWareDetail@1,6", "2"),
               Key("vsfWareDetail@2,6", 0)};
    // Saved from 批准人, clicked: the next return starts in its number all the same.
    w.saveFrom = QStringLiteral("kvtPowerMan");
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

// A new customer: the header, the first page (an e-mail address without its
// "@" refused and typed again) to the revenue account, whose
// Enter turns to the second page; another address and a contact, each saved
// with the card (their boxes ticked as a new card opens, passed by Enter);
// the contact's last box keeps the keyboard past the history page, whose
// choice and list take no typed text, rather than come round to the code.
Walk CustomerCard() {
    Walk w;
    w.menuKey = QStringLiteral("sCustomer");
    w.windowClass = QStringLiteral("frmSCustomer");
    w.stops = {
        At("kvtCustID", "C9"),
        // A representative no employee has: emptied, its picker left by 退出, and asked again.
        At("kvtSaleman", "zz", [](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), walk::LeavePicker()); }),
        // Enter passes 状态, which takes no typed text: the tax number lands in its box.
        At("kvtSaleman", "002"), At("kvtCustType", "代理商"), At("txtCustName", "华北商行"), At("txtTaxNo", "110108"),
        At("txtBank", "工商银行"), At("txtBankNo", "6222001"), At("txtMan", "王五"), At("kvtProvince_0", "河北省"),
        At("kvtCity_0", "石家庄市"), At("txtAddress_0", "中山路1号"), At("txtPostalCode_0", "050000"),
        // The book is started: the opening balance takes no entry.
        At("txtCredit", "9000"), At("txtContact_0", "赵六"), At("txtPosition", "经理"), At("txtPhone_0", "0311-8801"),
        At("txtFax", "0311-8802"), At("txtCellPhone_0", "13900001111"),
        At("txtEmail", "zhb.cn", Message("邮箱地址格式为")), At("txtEmail", "z@hb.cn"), At("txtWeb", "hb.cn"),
        // An account not on file: emptied, said and asked again.
        walk::Unknown(QStringLiteral("kvtAccount"), QStringLiteral("9999")), At("kvtAccount", "5101"),
        At("kvtAddType", "收货地址"), At("kvtProvince_1", "天津市"), At("kvtCity_1", "天津市"),
        At("txtAddress_1", "海河路2号"), At("txtPostalCode_1", "300000"), At("txtStation", "天津站"),
        At("txtPass", "京津"), At("kvtContact", "孙七"), At("txtPhone_2", "0311-8803"),
        At("txtCellPhone_1", "13900002222"),
        // No date: said, the box empty again, asked again.
        walk::NoDate(S("kvtBirthDay"), S("1980-13-45")), At("kvtBirthDay", "1980-05-06"), At("txtPhone_1", "0311-8804"),
        At("txtAddr", "长安街3号"), At("txtMore", "常联系"), Key("txtMore", 0)};
    w.checks = {
        {QStringLiteral("select CustName||'|'||SalesRep||'|'||CustType||'|'||Active||'|'||TaxNo||'|'||Bank||'|'||"
                        "BankNo||'|'||lawman||'|'||CreditBal||'|'||Contact||'|'||position||'|'||phone1||'|'||Fax||"
                        "'|'||cellphone||'|'||Email||'|'||web||'|'||AccRevenue from sCustomers where CustID='C9'"),
         S("华北商行|002|代理商|1|110108|工商银行|6222001|王五|9000|赵六|经理|0311-8801|0311-8802|13900001111|z@hb.cn|"
           "hb.cn|5101")},
        {QStringLiteral(
             "select group_concat(AddressType||':'||Province||':'||City||':'||Address||':'||PostalCode||':'||"
             "StopStation||':'||ViaStation,' ') from (select * from sCustAddress where CustID='C9' order by "
             "AddressType)"),
         S("发票地址:河北省:石家庄市:中山路1号:050000:: 收货地址:天津市:天津市:海河路2号:300000:天津站:京津")},
        {QStringLiteral("select Contact||'|'||ContactPhone||'|'||CellPhone||'|'||BirthDay||'|'||HomePhone||'|'||"
                        "Address||'|'||More from sCustContact where custid='C9'"),
         S("孙七|0311-8803|13900002222|1980年05月06日|0311-8804|长安街3号|常联系")},
    };
    return w;
}

// A stored customer loaded by its code (the card browsing, Enter goes on
// to the next box), 修改, then Enter alone through the card: the header, the
// first page (its contact and address as stored, the other-information box
// of the contact page taking Enter as a move, not a new line), the second,
// the history page and round to the type; saved, every column as it was.
Walk CustomerModify() {
    Walk w;
    w.menuKey = QStringLiteral("sCustomer");
    w.windowClass = QStringLiteral("frmSCustomer");
    Stop modify = Key("kvtSaleman", 0);
    modify.key = Qt::Key_M;
    modify.modifiers = Qt::ControlModifier;
    modify.expect = Message("现在已允许您修改数据了");
    w.stops = {At("kvtCustID", "C001")};
    w.stops << modify;
    for (const char* at :
         {"txtCustName", "txtTaxNo",      "txtBank",         "txtBankNo",      "txtMan",          "kvtProvince_0",
          "kvtCity_0",   "txtAddress_0",  "txtPostalCode_0", "txtCredit",      "txtContact_0",    "txtPosition",
          "txtPhone_0",  "txtFax",        "txtCellPhone_0",  "txtEmail",       "txtWeb",          "kvtAccount",
          "kvtAddType",  "kvtProvince_1", "kvtCity_1",       "txtAddress_1",   "txtPostalCode_1", "txtStation",
          "txtPass",     "kvtContact",    "txtPhone_2",      "txtCellPhone_1", "kvtBirthDay",     "txtPhone_1",
          "txtAddr",     "txtMore",       "kvtSaleman"})
        w.stops << At(at);
    w.stops << Key("kvtCustType", 0);
    w.unchanged = {
        QStringLiteral("select CustID||'|'||CustName||'|'||CustType||'|'||Active||'|'||TaxNo||'|'||Bank||'|'||BankNo||"
                       "'|'||lawman||'|'||CurrentBal||'|'||Contact||'|'||position||'|'||phone1||'|'||cellphone||'|'||"
                       "Fax||'|'||Email||'|'||ifnull(web,'-')||'|'||AccRevenue||'|'||SalesRep||'|'||CreditBal||'|'||"
                       "BeginBal||'|'||VerifyBeginBal||'|'||AccReceivable||'|'||AccuSales||'|'||LastOrder||'|'||"
                       "YearSales from sCustomers where CustID='C001'"),
        QStringLiteral("select group_concat(quote(AddressType)||quote(Address)||quote(City)||quote(Province)||"
                       "quote(PostalCode)||quote(ViaStation)||quote(StopStation),' ') from (select * from sCustAddress "
                       "where CustID='C001' order by AddressType)"),
        QStringLiteral("select group_concat(quote(Contact)||quote(Address)||quote(ContactPhone)||quote(HomePhone)||"
                       "quote(CellPhone)||quote(BirthDay)||quote(More),' ') from (select * from sCustContact where "
                       "custid='C001' order by Contact)"),
        QStringLiteral("select count(*) from sCustomers"),
    };
    // Saved: the record carries the save's stamp.
    w.checks = {{QStringLiteral("select lastdate||' '||lasttime<>'2025-12-29 14:22:10' from sCustomers where "
                                "CustID='C001'"),
                 S("1")}};
    return w;
}

// 收款: the number, the collector picked from the list its button opens, the
// date, the customer, the receipt type, the settlement method, the bill
// number, past the opening-balance box (which takes no typed text) to the
// order, and the amount after the order it pays. The list of the order's
// lines below is read and takes no key: Enter passes it, and with no field
// after it keeps the keyboard in the amount, never round to the number,
// whose text the next digits would replace.
Walk Collection() {
    Walk w;
    w.menuKey = QStringLiteral("sCollection");
    w.windowClass = QStringLiteral("frmSCollection");
    w.stops = {At("kvtRevNo", "SK9"),   Picked("kvtSaleRep", "003"),       At("kvtDate", "2026-12-19"),
               At("kvtCustID", "C002"), At("kvtRType", "销售收款"),        At("kvtPayMethod", "02"),
               At("txtPayNo", "778"),   At("kvtOrderID", "XS20261022001"), At("txtPayment", "3000"),
               Key("txtPayment", 0)};
    w.checks = {
        {QStringLiteral("select CollectId||'|'||[Date]||'|'||CustID||'|'||PayMentMode||'|'||Amount||'|'||Man||'|'||"
                        "TableNO||'|'||PaymentNo||'|'||ReceiveType from sCollection where CollectId='SK9'"),
         // The receipt type is kept with a blank after it.
         S("SK9|2026年12月19日|C002|02|3000|003|778|XS20261022001|销售收款 ")},
    };
    return w;
}

// 收款 as a person types it on: an order, Enter, and 77 for the amount. The
// order taken moves the keyboard on to the amount, where 77 lands (staying
// in the order box, it ran on after the number, which was refused and
// emptied, the order gone from the screen).
Walk CollectionAmountAfterOrder() {
    Walk w = Collection();
    w.stops = {At("kvtRevNo", "SK9"),   Picked("kvtSaleRep", "003"),       At("kvtDate", "2026-12-19"),
               At("kvtCustID", "C002"), At("kvtRType", "销售收款"),        At("kvtPayMethod", "02"),
               At("txtPayNo", "778"),   At("kvtOrderID", "XS20261213003"), Key("txtPayment", 0)};
    w.stops.last().typed = S("77");
    w.checks = {
        {QStringLiteral("select CollectId||'|'||CustID||'|'||Amount||'|'||PaymentNo from sCollection where "
                        "CollectId='SK9'"),
         S("SK9|C002|77|XS20261213003")},
        {QStringLiteral("select SumPayment from sOrder where SaleOrderId='XS20261213003'"), S("3662")},
    };
    return w;
}

// 收款 for a customer who owes nothing, picked from the list: "无欠款记录!"
// clears the window, the number box gets a proposed number again and the
// keyboard is back in the customer, where the next code typed lands.
Walk CollectionNoDebt() {
    Walk w;
    w.menuKey = QStringLiteral("sCollection");
    w.windowClass = QStringLiteral("frmSCollection");
    w.fixture = [](TestBook& book) {
        book.Conn().Execute(QStringLiteral(
            "insert into sCustomers(CustID,CustName,Active,CurrentBal) values('C009','无欠款客户',1,0)"));
    };
    // The customer picked from the list its button opens: the keyboard stays in the box.
    Stop owesNothing = Picked("kvtCustID", "C009", 0);
    owesNothing.expect = [](UiScript& ui) {
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(S("C009")));
        ui.ExpectMessage(S("无欠款记录!"));
    };
    w.stops = {At("kvtRevNo"), Picked("kvtSaleRep", "003"), At("kvtDate", "2026-12-19"), owesNothing,
               Key("kvtCustID", 0)};
    w.stops.last().typed = S("C002");
    w.saveKey = 0;
    w.state = [] {
        QWidget* window = WindowRegistry::Find(QStringLiteral("frmSCollection"));
        QVERIFY(window);
        auto text = [window](const char* box) { return window->findChild<kvText*>(S(box))->Text(); };
        QVERIFY2(text("kvtRevNo").startsWith(u"SK"), qPrintable(text("kvtRevNo")));
        QCOMPARE(text("kvtCustID"), S("C002"));
    };
    return w;
}

// 地区设置: the name, the province it belongs to, the city's own part of the
// code (the province's code goes in front), the description, where Enter
// keeps the keyboard past the tree, which takes no typed text (never round to
// the name), and out by the save.
Walk Area() {
    Walk w;
    w.menuKey = QString();
    w.windowClass = QStringLiteral("frmMArea");
    // A province not on file is emptied, said and asked again.
    w.stops = {At("kvtAreaName", "雄安新区"), walk::Unknown(QStringLiteral("kvtSuperArea"), QStringLiteral("99")),
               At("kvtSuperArea", "13"),      At("kvtAreaID", "99"),
               At("TxtDescription", "walk"),  Key("TxtDescription", 0)};
    w.checks = {{QStringLiteral("select ProvinceID||'|'||Province||'|'||SuperProvinceID||'|'||SuperProvinceName||'|'||"
                                "Description||'|'||ProvincLevel from cProvince where ProvinceID='1399'"),
                 S("1399|雄安新区|13|河北省|walk|2")}};
    return w;
}

// 地区设置: an area no one has, then a code, a name and a text typed in turn
// into 隶属上级地区: each said and asked again there, never carried on into
// the boxes after it; the province typed next is taken and the city saved.
Walk AreaRefusedInTurn() {
    Walk w = Area();
    QVector<Stop> refused;
    for (const char* typed : {"01", "0109", "Rx", "Dd"})
        refused << walk::Unknown(QStringLiteral("kvtSuperArea"), QString::fromUtf8(typed));
    w.stops.remove(1);
    w.stops.insert(1, refused.size(), Stop());
    for (int i = 0; i < refused.size(); ++i) w.stops[1 + i] = refused[i];
    return w;
}

// 销售区域, which no menu opens: the superior region, the code (the
// superior's code goes in front), the name, the description and the
// base-level box reached by Tab and ticked by Space; Enter there passes the
// list, which takes no typed text, and comes round past the superior region
// (whose text the next keys would replace) to the code; out by the save.
Walk Region() {
    Walk w;
    w.windowClass = QStringLiteral("frmSRegion");
    w.open = [] { return WindowRegistry::GetByName(QStringLiteral("frmSRegion")); };
    // A superior not on file opens its picker; left by 退出, the superior is asked again.
    w.stops = {
        At("kvtSuperRegion", "99", [](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), walk::LeavePicker()); }),
        At("kvtSuperRegion", "01"),
        At("kvtRegionID", "04"),
        At("kvtRegionName", "山西"),
        Stop{S("TxtDescription"), S("太原"), Qt::Key_Tab},
        Key("chkRegion", Qt::Key_Space),
        At("chkRegion"),
        Key("kvtRegionID", 0)};
    w.checks = {
        {QStringLiteral("select RegionID||'|'||RegionName||'|'||SuperRegionID||'|'||SuperRegionName||'|'||"
                        "Description||'|'||RegionLevel||'|'||LowestRegion from cRegion where RegionName='山西'"),
         S("0104|山西|01|华北地区|太原|2|1")}};
    return w;
}

// A window whose stored records are chosen in its list by a double-click
// (no key does it): the window shown, the row of code double-clicked.
std::function<QWidget*()> OpenOnRow(const char* windowClass, const char* grid, const char* code) {
    return [=] {
        QWidget* window = WindowRegistry::GetByName(S(windowClass));
        if (!window) return window;
        drive::Show(window);
        auto* list = window->findChild<FlexGrid*>(S(grid));
        for (int r = 1; list && r < list->Rows(); ++r)
            if (list->TextMatrix(r, 0) == S(code)) {
                // As the mouse does: the list takes the keyboard, then the row.
                list->setFocus(Qt::MouseFocusReason);
                list->Select(r, 0);
                emit list->DblClick();
                break;
            }
        return window;
    };
}

// A stored city, chosen in the tree, 修改, then Enter alone through the
// boxes 修改 leaves open, past the tree, where it stays; saved, the city as
// it was.
Walk AreaModify() {
    Walk w;
    w.windowClass = QStringLiteral("frmMArea");
    w.open = OpenOnRow("frmMArea", "vsFGArea", "1301");
    w.firstWord = QStringLiteral("修改");
    w.first = Message("现在已允许您修改数据了");
    w.stops = {At("kvtAreaName"), At("TxtDescription"), Key("TxtDescription", 0)};
    w.unchanged = {QStringLiteral("select group_concat(quote(ProvinceID)||quote(Province)||quote(SuperProvinceID)||"
                                  "quote(SuperProvinceName)||quote(Description)||quote(ProvincLevel),' ') from "
                                  "(select * from cProvince where ProvinceID like '13%' order by ProvinceID)"),
                   QStringLiteral("select count(*) from cProvince")};
    return w;
}

// A stored region, chosen in the list, 修改, which takes the keyboard from
// the list to the name, then Enter alone through the boxes 修改 leaves open,
// past the base-level box and the list round to the name; saved, the region
// as it was.
Walk RegionModify() {
    Walk w;
    w.windowClass = QStringLiteral("frmSRegion");
    w.open = OpenOnRow("frmSRegion", "vsFGRegion", "0103");
    w.firstWord = QStringLiteral("修改");
    w.stops = {At("kvtRegionName"), At("TxtDescription"), Key("kvtRegionName", 0)};
    w.unchanged = {QStringLiteral("select group_concat(quote(RegionID)||quote(RegionName)||quote(SuperRegionID)||"
                                  "quote(SuperRegionName)||quote(Description)||quote(RegionLevel)||"
                                  "quote(LowestRegion),' ') from (select * from cRegion where RegionID like '01%' "
                                  "order by RegionID)"),
                   QStringLiteral("select count(*) from cRegion")};
    // After the save the window starts a new region in its first field.
    w.afterSave = QStringLiteral("kvtSuperRegion");
    return w;
}

// 定价方案: the number, the date, by Tab the item set (Enter passes it: it
// takes no typed key), one category chosen by the arrow, its items, the four
// rates (each computing its price column), then into the grid on the first
// item's retail price, typed over the computed one.
Walk PricePlan() {
    Walk w;
    w.menuKey = QStringLiteral("sPricePlan");
    w.windowClass = QStringLiteral("frmSPricePlan");
    w.stops = {At("kvTSaleReportID", "DJ9"), Stop{S("kvTReportDate"), S("2026-12-15"), Qt::Key_Tab},
               Key("OptAll", Qt::Key_Right), At("OptCat"),
               At("kvTIcat", "0101"),        At("txtRetailRate", "20"),
               At("txtWholeSaleRate", "15"), At("txtAgentRate", "10"),
               At("txtLowestRate", "5")};
    w.stops << At("vsFG_Price@1,5", "3999");
    w.checks = {{QStringLiteral("select SaleReportID||'|'||ReportDate from sPrice where SaleReportID='DJ9'"),
                 S("DJ9|2026年12月15日")},
                {QStringLiteral("select group_concat(ItemID||':'||Retail||':'||WholeSale||':'||Agent||':'||Lowest,' ') "
                                "from (select * from sPriceDetail where SaleReportID='DJ9' order by ItemID)"),
                 S("0101001:3999.0:2522.64:2412.96:2303.28 0101002:4012.62:3845.43:3678.24:3511.04")}};
    return w;
}

// 定价方案 by Enter alone: from the date past the item set (all items) on to
// the four rates, each typed in its own box, then into the grid on the first
// item's retail price; saved by Ctrl+S, every line priced at the four rates.
Walk PricePlanAllItems() {
    Walk w;
    w.menuKey = QStringLiteral("sPricePlan");
    w.windowClass = QStringLiteral("frmSPricePlan");
    w.stops = {At("kvTSaleReportID", "DJ8"),  At("kvTReportDate", "2026-12-15"), At("txtRetailRate", "120"),
               At("txtWholeSaleRate", "110"), At("txtAgentRate", "100"),         At("txtLowestRate", "90"),
               Key("vsFG_Price@1,5", 0)};
    w.checks = {{QStringLiteral("select SaleReportID||'|'||ReportDate from sPrice where SaleReportID='DJ8'"),
                 S("DJ8|2026年12月15日")},
                {QStringLiteral("select count(*)||'|'||sum(Lowest>0 and Agent>Lowest and WholeSale>Agent and "
                                "Retail>WholeSale) from sPriceDetail where SaleReportID='DJ8'"),
                 S("12|12")},
                {QStringLiteral("select Retail||':'||WholeSale||':'||Agent||':'||Lowest from sPriceDetail "
                                "where SaleReportID='DJ8' and ItemID='0101001'"),
                 S("4825.92:4606.56:4387.2:4167.84")}};
    return w;
}

// A stored plan loaded by its number, 修改, then Enter alone from the date
// past the item set through the four rates and every item's four prices,
// past the last item round to the retail rate; saved, the plan as it was.
Walk PricePlanModify() {
    Walk w;
    w.menuKey = QStringLiteral("sPricePlan");
    w.windowClass = QStringLiteral("frmSPricePlan");
    Stop modify = Key("kvTReportDate", Qt::Key_M);
    modify.modifiers = Qt::ControlModifier;
    modify.expect = Message("现在已允许您修改数据了");
    w.stops = {At("kvTSaleReportID", "DJ2026001"), modify};
    for (const char* at : {"kvTReportDate", "txtRetailRate", "txtWholeSaleRate", "txtAgentRate", "txtLowestRate"})
        w.stops << At(at);
    for (int row = 1; row <= 12; ++row)
        for (int col = 5; col <= 8; ++col) w.stops << Stop{QStringLiteral("vsFG_Price@%1,%2").arg(row).arg(col)};
    w.stops << Key("txtRetailRate", 0);
    w.unchanged = {
        QStringLiteral("select group_concat(SaleReportID||'|'||ReportDate) from sPrice"),
        QStringLiteral("select group_concat(ItemID||':'||Retail||':'||WholeSale||':'||Agent||':'||Lowest,' ') from "
                       "(select * from sPriceDetail where SaleReportID='DJ2026001' order by ItemID)"),
    };
    return w;
}

// 价格调整: a stored plan by its number, on past its date (shown only) into
// the grid on the first item's retail price, a new price typed there, the
// wholesale price, the agent price as it stands and the lowest price, from
// which Enter goes on to the next item's retail price; saved by Ctrl+S,
// which says so, as the items' prices.
Walk PriceAdjust() {
    Walk w;
    w.menuKey = QStringLiteral("sPriceAdjust");
    w.windowClass = QStringLiteral("frmSPriceAdjust");
    // The stored plan's date only shows: Enter passes it by. With no plan
    // yet the grid has no price to take a key, and Enter passes it too,
    // back to the plan.
    // A number of no plan is said and asked for again.
    w.stops = {At("kvTSaleReportID"),
               walk::Unknown(QStringLiteral("kvTSaleReportID"), QStringLiteral("DJ9")),
               At("kvTSaleReportID", "DJ2026001"),
               At("vsFG_Price@1,5", "3888"),
               At("vsFG_Price@1,6", "3777"),
               At("vsFG_Price@1,7"),
               At("vsFG_Price@1,8", "2500"),
               At("vsFG_Price@2,5", "4400")};
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("货品价格保存完毕!")); };
    w.checks = {{QStringLiteral("select group_concat(ItemID||':'||PriceName||'='||UnitPrice,' ') from (select * from "
                                "iItemPrices where ItemID in ('0101001','0101002') and \"Order\" in (1,2,4) order "
                                "by ItemID,\"Order\")"),
                 S("0101001:零售价=3888.0 0101001:批发价=3777.0 0101001:最低价=2500.0 0101002:零售价=4400.0 "
                   "0101002:批发价=3850.0 0101002:最低价=3580.0")}};
    return w;
}

// The lists' filters: within a group of options the arrows choose, Tab
// goes on to the next group (Enter passes options by, on to the dates); 查询 (no key) lists what they ask.
// 时间范围 chosen by the arrow (全部时间 chosen first) puts the keyboard in
// the first date, where the date typed next lands.
Walk OrderList() {
    Walk w;
    w.menuKey = QStringLiteral("sOrderList");
    w.windowClass = QStringLiteral("frmSOrderList");
    w.stops = {Key("OptCond_0", Qt::Key_Right),  Key("OptCond_1", Qt::Key_Right), Key("OptCond_2", Qt::Key_Right),
               Key("OptCond_3", Qt::Key_Right),  Key("OptCond_4", Qt::Key_Tab),   Key("optAllDate", Qt::Key_Space),
               Key("optAllDate", Qt::Key_Right), At("kvtDateFr", "2026-12-01"),   At("kvtDateTo", "2026-12-10")};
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
    w.stops = {Key("optAllData", Qt::Key_Right), Key("optIng", Qt::Key_Right),  Key("optEnd", Qt::Key_Tab),
               Key("optAllDate", Qt::Key_Right), At("kvtDateFr", "2026-12-01"), At("kvtDateTo", "2026-12-10")};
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
    // The shared range bar says a date that is no date and asks it again.
    w.stops = {Key("optAll", Qt::Key_Right),
               At("optDateRange"),
               walk::NoDate(S("kvtDateFr"), S("2026x")),
               At("kvtDateFr", "2026-10-01"),
               walk::NoDate(S("kvtDateTo"), S("2026x")),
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
    // Enter passes the other option, on to the first date.
    w.stops = {At("optAllDate"), At("kvtDateFr", "2026-12-15"), At("kvtDateTo", "2026-12-16")};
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

walk::Expect LeftPicker() {
    return [](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), walk::LeavePicker()); };
}

// 销售订单: a sales representative no one is, emptied; a settlement method
// and a ship way of no code, each emptied and its picker left without a pick.
Walk SalesOrderRefusedCodes() {
    Walk w =
        RefusedBefore(SalesOrder(), "kvtSaleRep", {walk::Unknown(QStringLiteral("kvtSaleRep"), QStringLiteral("999"))});
    w = RefusedBefore(w, "kvtPayMethod", {At("kvtPayMethod", "99", LeftPicker())});
    return RefusedBefore(w, "kvtShipWay", {At("kvtShipWay", "99", LeftPicker())});
}

// 现款销售: a settlement method and a warehouse of no code, emptied.
Walk CashSaleRefusedCodes() {
    Walk w = RefusedBefore(CashSale(), "kvtPayMethod",
                           {walk::Unknown(QStringLiteral("kvtPayMethod"), QStringLiteral("99"))});
    return RefusedBefore(w, "kvWarehouse", {walk::Unknown(QStringLiteral("kvWarehouse"), QStringLiteral("99"))});
}

// 订单发货: a clerk and a warehouse of no code, emptied.
Walk ShipmentRefusedCodes() {
    Walk w = RefusedBefore(Shipment(), "txtMan", {walk::Unknown(QStringLiteral("txtMan"), QStringLiteral("999"))});
    return RefusedBefore(w, "kvInv", {walk::Unknown(QStringLiteral("kvInv"), QStringLiteral("99"))});
}

// 销售退货: an approver no one is, a refund way of no name (its picker left
// without a pick) and a warehouse of no code.
Walk SalesReturnRefusedCodes() {
    Walk w = RefusedBefore(SalesReturn(), "kvtPowerMan",
                           {walk::Unknown(QStringLiteral("kvtPowerMan"), QStringLiteral("无名"))});
    w = RefusedBefore(w, "kvtRMoneyKind", {At("kvtRMoneyKind", "无", LeftPicker())});
    return RefusedBefore(w, "kvtStore", {walk::Unknown(QStringLiteral("kvtStore"), QStringLiteral("99"))});
}

// 收款: a kind of collection and a settlement method of no code, emptied.
Walk CollectionRefusedCodes() {
    Walk w = RefusedBefore(Collection(), "kvtRType", {walk::Unknown(QStringLiteral("kvtRType"), QStringLiteral("无"))});
    return RefusedBefore(w, "kvtPayMethod", {walk::Unknown(QStringLiteral("kvtPayMethod"), QStringLiteral("99"))});
}

} // namespace

class TestWalkSales : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() {
        QTest::addColumn<int>("index");
        const char* names[] = {"现款销售",
                               "销售订单",
                               "订单发货",
                               "销售退货",
                               "销售浏览",
                               "发货浏览",
                               "退货浏览",
                               "退货查询",
                               "收款浏览",
                               "应收账款",
                               "客户浏览",
                               "价格查询",
                               "客户",
                               "收款",
                               "地区设置",
                               "销售区域",
                               "定价方案",
                               "价格调整",
                               "客户修改",
                               "销售订单修改",
                               "定价方案修改",
                               "地区设置修改",
                               "销售区域修改",
                               "收款无欠款",
                               "收款 订单后键入金额",
                               "销售订单 下箭头",
                               "定价方案全部货品",
                               "现款销售 下箭头",
                               "地区设置 上级地区被拒",
                               "销售订单 日期被拒后保存",
                               "订单发货 被拒数量Escape后另一行",
                               "订单发货 被拒数量Escape后即保存"};
        for (int i = 0; i < int(std::size(names)); ++i) QTest::newRow(names[i]) << i;
    }

    void byEnterAlone() {
        QFETCH(int, index);
        const std::function<Walk()> walks[] = {CashSale,
                                               SalesOrder,
                                               Shipment,
                                               SalesReturn,
                                               OrderList,
                                               ShipmentList,
                                               ReturnList,
                                               ReturnQuery,
                                               CollectionList,
                                               Receivables,
                                               CustomerList,
                                               PriceList,
                                               CustomerCard,
                                               Collection,
                                               Area,
                                               Region,
                                               PricePlan,
                                               PriceAdjust,
                                               CustomerModify,
                                               SalesOrderModify,
                                               PricePlanModify,
                                               AreaModify,
                                               RegionModify,
                                               CollectionNoDebt,
                                               CollectionAmountAfterOrder,
                                               SalesOrderDownOnTheOnlyLine,
                                               PricePlanAllItems,
                                               CashSaleDownOnTheOnlyLine,
                                               AreaRefusedInTurn,
                                               SalesOrderDateRefusedThenSaved,
                                               ShipmentRefusedLineLeftByEscape,
                                               ShipmentRefusedLineSavedAtOnce};
        walk::Run(walks[index]());
    }

    // A code the window refuses keeps the keyboard in its box.
    void refusedAskedAgain_data() {
        QTest::addColumn<int>("index");
        const char* names[] = {"销售订单", "现款销售", "订单发货", "销售退货", "收款"};
        for (int i = 0; i < int(std::size(names)); ++i) QTest::newRow(names[i]) << i;
    }

    void refusedAskedAgain() {
        QFETCH(int, index);
        const std::function<Walk()> walks[] = {SalesOrderRefusedCodes, CashSaleRefusedCodes, ShipmentRefusedCodes,
                                               SalesReturnRefusedCodes, CollectionRefusedCodes};
        walk::Run(walks[index]());
    }
};

QTEST_MAIN(TestWalkSales)
#include "test_walk_sales.moc"
