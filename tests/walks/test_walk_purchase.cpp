// The purchase windows and the supplier card entered whole by keys alone, each
// from its opening, by Enter through its controls in the window's own order,
// into its grid and out of it, saved by its key; the book then read field by
// field.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "masters/supplier_card.h"
#include "purchase/orders/purchase_order.h"
#include "purchase/orders/purchase_order_records.h"
#include "platform/os/ui.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

using walk::Check;
using walk::RefusedBefore;
using walk::Stop;
using walk::Walk;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A stop whose lookup button is pressed, its picker answered by the row of code.
Stop Picked(const QString& at, const QString& code, int key = Qt::Key_Return) {
    Stop stop{at, QString(), key, Qt::NoModifier,
              [code](UiScript& ui) { ui.ExpectModal(S("frmPop"), drive::PickCode(code)); }};
    stop.button = true;
    return stop;
}

Stop Message(const QString& at, const QString& typed, const QString& text, int answer = ui::vbOK) {
    return {at, typed, Qt::Key_Return, Qt::NoModifier,
            [text, answer](UiScript& ui) { ui.ExpectMessage(text, answer); }};
}

// A line's code not on file, 是 to the question: the item card comes forward
// with the code, and Ctrl+Q closes it; the keyboard is back in the line.
Stop NewItemCard(const QString& at, const QString& code) {
    Stop stop = Message(at, code, S("仓库中尚无此货品，是否继续录入此类货品?"), ui::vbYes);
    stop.opens = S("frmIinvitem");
    return stop;
}

Stop Back(const QString& at, const QString& typed = QString()) {
    return {at, typed, Qt::Key_Backtab, Qt::ShiftModifier};
}

// A new order: header, two lines (the first past its stock warning), out of
// the grid below its lines by Enter as by Tab: the settlement method, the
// prepayment typed there, the shipping method, the invoice kind and the tax,
// the last field, where Enter keeps the keyboard rather than come round to
// the order's number.
Walk PurchaseOrder() {
    Walk w;
    w.menuKey = S("pOrder");
    w.windowClass = S("frmPOrder");
    w.stops = {
        {S("kvtPOrderNo"), S("CG7")},
        {S("kvtMan_1"), S("001")},
        walk::NoDate(S("kvtDate"), S("2026x"), S("2026")), // said, asked again
        {S("kvtDate"), S("2026-12-10")},
        {S("kvtVendor"), S("S001")},
        Picked(S("kvtMan_0"), S("002")),
        {S("txtArriveAddr"), S("仓库路1号")},
        {S("kvtDate1"), S("2026-12-20")},
        {S("txtContractNo"), S("HT7")},
        {S("txtNote"), S("walk")},
        {S("vsflgItem@1,0"), S("0101001")},
        // Past the stock's upper limit: 否 asks for the quantity again, and the one typed at once stands.
        Message(S("vsflgItem@1,4"), S("60"), S("确实要订这些货吗?"), ui::vbNo),
        {S("vsflgItem@1,4"), S("50")},
        {S("vsflgItem@1,5"), S("3000")},
        // A code not on file, 是: the item card comes forward; closed, the line takes its code.
        NewItemCard(S("vsflgItem@2,0"), S("1")),
        {S("vsflgItem@2,0"), S("0102001")},
        {S("vsflgItem@2,4"), S("2")},
        {S("vsflgItem@2,5"), S("2500")},
        // Enter on a line with no code leaves the lines.
        {S("vsflgItem@3,0")},
        {S("kvtPayMethod"), S("02")},
        {S("txtPreMoney"), S("100")},
        {S("kvtShipWay"), S("03")},
        {S("kvtInvType")},
        // The tax taken, Enter comes round past the order's number (whose text
        // the next keys would replace): a code box is no place to stay, where
        // the keys typed next would run on after its code.
        {S("kvtTax"), S("01")},
        {S("kvtMan_1"), QString(), 0},
    };
    w.checks = {
        {S("select POrderID||'|'||[Date]||'|'||SupplierID||'|'||EmpID||'|'||CheckManID||'|'||ReceiveAddr||'|'||"
           "Rdate||'|'||Contract||'|'||Note||'|'||PayMethod||'|'||Prepay||'|'||ShipMethod||'|'||InvType||'|'||"
           "PurchaseTaxCode||'|'||Total||'|'||CheckFlag from pOrder where POrderID='CG7'"),
         S("CG7|2026年12月10日|S001|002|001|仓库路1号|2026年12月20日|HT7|walk|02|100|03|增值税发票|01|155000|0")},
        {S("select group_concat(ItemID||':'||minNumber||':'||UnitPrice||':'||SumTaxUnTax,' ') from (select * from "
           "pOrderDetail where POrderID='CG7' order by RowID)"),
         S("0101001:50.0:3000.0:150000 0102001:2.0:2500.0:5000")},
    };
    return w;
}

// The stored order not yet audited, loaded as its list loads it, 修改, then
// Enter alone through every stop, out of the lines to the settlement method,
// saved: it reads as before.
Walk PurchaseOrderModified() {
    Walk w;
    w.open = [] {
        gMenuKey = S("pOrder");
        auto* order = qobject_cast<frmPOrder*>(WindowRegistry::GetByName(S("frmPOrder")));
        if (order) order->DataRead(S("CG20261218001"));
        return order;
    };
    w.windowClass = S("frmPOrder");
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    w.stops = {
        {S("kvtMan_1")},      {S("kvtDate")},       {S("kvtVendor")},     {S("kvtMan_0")},
        {S("txtArriveAddr")}, {S("kvtDate1")},      {S("txtContractNo")}, {S("txtNote")},
        {S("vsflgItem@1,0")}, {S("vsflgItem@1,4")}, {S("vsflgItem@1,5")}, {S("vsflgItem@2,0")},
        {S("kvtPayMethod")},  {S("txtPreMoney")},   {S("kvtShipWay")},    {S("kvtInvType"), QString(), 0},
    };
    w.unchanged = {
        S("select "
          "POrderID||'|'||[Date]||'|'||SupplierID||'|'||ifnull(ReceiveAddr,'')||'|'||ShipMethod||'|'||EmpID||'|'||"
          "PayMethod||'|'||Total||'|'||Prepay||'|'||ifnull(Note,'')||'|'||TotalPay||'|'||PurType||'|'||InvType||'|'||"
          "ifnull(PurchaseTaxCode,'')||'|'||PurchaseTaxRate||'|'||AllPay||'|'||ifnull(Rdate,'')||'|'||"
          "ifnull(Contract,'')||'|'||Finished||'|'||CheckManID||'|'||CheckFlag from pOrder where "
          "POrderID='CG20261218001'"),
        S("select group_concat(RowID||':'||ItemID||':'||Unit||':'||minNumber||':'||TaxRate||':'||UnitPrice||':'||"
          "TaxMoney||':'||SumTaxUnTax||':'||InQuantities||':'||thisQty,' ') from pOrderDetail where "
          "POrderID='CG20261218001'"),
    };
    // After the save the window starts a new order in its first field.
    w.afterSave = QStringLiteral("kvtPOrderNo");
    return w;
}

// The receipt of an audited order picked from its list: date, warehouse and
// clerk, one quantity refused as above what is open and typed again; past the
// last line Enter goes back to the first, not round to the order box, where
// the keys typed on would load another order over the receipt.
Walk GoodsReceipt() {
    Walk w;
    w.menuKey = S("pCheck");
    w.windowClass = S("frmPCheck");
    w.fixture = [](TestBook& book) {
        const QString refused = AuditPurchaseOrder(book.Conn(), S("CG20261218001"), S("004"), nullptr);
        if (!refused.isEmpty()) QTest::qFail(qPrintable(refused), __FILE__, __LINE__);
    };
    w.stops = {
        // The pick moves on to the date by itself.
        Picked(S("kvOrderID"), S("CG20261218001"), 0),
        {S("kvDate"), S("2026-12-11")},
        {S("kvInv"), S("02")},
        {S("kvtRegister"), S("张敏")},
        Message(S("vsF1@1,5"), S("11"), S("收货数量大于实际订购数量！")),
        {S("vsF1@1,5"), S("4")},
        {S("vsF1@1,5"), QString(), 0},
    };
    w.checks = {
        {S("select group_concat(ItemID||':'||Qty||':'||WareHouseID||':'||[Date],' ') from POrderRun where "
           "POrderID='CG20261218001'"),
         S("0101002:4.0:02:2026年12月11日")},
        {S("select Register||'|'||WareHouseID||'|'||[Date] from iActivities where SourceID='CG20261218001'"),
         S("003|02|2026年12月11日")},
        {S("select InQuantities from pOrderDetail where POrderID='CG20261218001'"), S("4")},
    };
    return w;
}

// A return against an audited order of the supplier: the header in the
// window's order (the order, its reason, the warehouse), then each line's
// quantity, one refused as above the line's stock and typed again; saved,
// and a second return typed on at once.
Walk PurchaseReturn() {
    Walk w;
    w.menuKey = S("pReturn");
    w.windowClass = S("frmPReturn");
    w.stops = {
        {S("txtreturnno"), S("CT7")},
        Picked(S("kvtMan_0"), S("003")),
        {S("kvtDate"), S("2026-12-12")},
        {S("kvtVendor"), S("S004")},
        {S("txtSpperAllowNo"), S("PZ7")},
        {S("kvtRType"), S("退现金")},
        {S("kvtPOrderNo"), S("CG20261210002")},
        {S("txtRerurnWay"), S("质量问题")},
        {S("kvtStore"), S("01")},
        Message(S("vsFlgReturn@1,7"), S("100"), S("退货数量不能超出实际库存")),
        {S("vsFlgReturn@1,7"), S("2")},
        // Past the last line nothing below takes a key: Enter goes back to the first line, not round to the
        // number, where the key typed next would replace it; that key is the first line's quantity again.
        {S("vsFlgReturn@2,7"), S("3")},
        // Saved, and the next return typed on at once: its lines from the first on, wherever the return
        // before left the grid.
        walk::Key(S("vsFlgReturn@1,7"), S("2"), Qt::Key_S, Qt::ControlModifier),
        {S("txtreturnno"), S("CT8")},
        {S("kvtMan_0"), S("003")},
        {S("kvtDate"), S("2026-12-14")},
        {S("kvtVendor"), S("S004")},
        {S("txtSpperAllowNo")},
        {S("kvtRType")},
        {S("kvtPOrderNo"), S("CG20261210002")},
        {S("txtRerurnWay"), S("QC")},
        {S("kvtStore")},
        {S("vsFlgReturn@1,7"), S("1")},
        // Tab goes round the window to the number: the number of the return saved before, typed over this
        // one, is refused, the entry kept.
        walk::Key(S("vsFlgReturn@2,7"), S("1"), Qt::Key_Tab),
        Message(S("txtreturnno"), S("CT7"), S("单号重复,请修正!")),
        {S("txtreturnno"), S("CT8")},
        {S("kvtMan_0"), QString(), 0},
    };
    w.checks = {
        {S("select ReturnNO||'|'||SupplierNO||'|'||POrderNO||'|'||EmpID||'|'||ReturnDate||'|'||ReturnType||'|'||"
           "ReturnStore||'|'||SupperAllowId||'|'||ReturnWay||'|'||ReturnCost from pReturn where ReturnNO='CT7'"),
         S("CT7|S004|CG20261210002|003|2026年12月12日|退现金|01|PZ7|质量问题|4758.28")},
        {S("select group_concat(WareID||':'||ReturnNum||':'||Money,' ') from (select * from pReturnDetail where "
           "ReturnNO='CT7' order by listId)"),
         S("0201002:2:4664.8 0202002:3:93.48")},
        {S("select ReturnNO||'|'||SupplierNO||'|'||POrderNO||'|'||EmpID||'|'||ReturnDate||'|'||ReturnType||'|'||"
           "ReturnWay||'|'||ReturnCost from pReturn where ReturnNO='CT8'"),
         S("CT8|S004|CG20261210002|003|2026年12月14日|冲减应付款|QC|2363.56")},
        {S("select group_concat(WareID||':'||ReturnNum,' ') from (select * from pReturnDetail where "
           "ReturnNO='CT8' order by listId)"),
         S("0201002:1 0202002:1")},
    };
    return w;
}

// A payment against an order of the supplier: first an order paid in full,
// whose 0.00 refuses the amount; the amount emptied, back to the order box,
// another order typed, which is taken with its lines, and its amount; Enter
// from the amount passes the opening-balance box and the list of the
// order's lines, which take no typed text, and keeps the keyboard in the
// amount, never round to the number.
Walk Payment() {
    Walk w;
    w.menuKey = S("pInburse");
    w.windowClass = S("frmPPay");
    w.stops = {
        {S("kvtRevNo"), S("FK7")},
        Picked(S("kvtMan"), S("004")),
        {S("kvtDate"), S("2026-12-13")},
        {S("kvtVendor"), S("S003")},
        {S("txtInvoice"), S("12345")},
        {S("kvtPayMethod"), S("03")},
        {S("txtPayNo"), S("678")},
        {S("kvtPOrderNo"), S("CG20261210001")},
        Message(S("txtPayment"), S("1"), S("请确认金额是否正确!")),
        walk::Key(S("txtPayment"), QString(), Qt::Key_Backspace),
        Back(S("txtPayment")),
        {S("kvtPOrderNo"), S("CG20261203002")},
        // The opening-balance box and the order's lines take no typed text:
        // Enter passes them and, finding no field after them, stays in the
        // amount.
        {S("txtPayment"), S("1000")},
        {S("txtPayment"), QString(), 0},
    };
    w.checks = {
        {S("select PaybillId||'|'||PayDate||'|'||SupplierID||'|'||PayMethod||'|'||InvoiceNO||'|'||PayTotal||'|'||"
           "PayerID||'|'||TableNO||'|'||POrderNo from pPayBill where PaybillId='FK7'"),
         S("FK7|2026年12月13日|S003|03|12345|1000|004|678|CG20261203002")},
        {S("select TotalPay from pOrder where POrderID='CG20261203002'"), S("20254.4")},
    };
    return w;
}

// 订单付款 as a person types on after the amount: 1000, Enter, 77. Enter
// passes the opening-balance box and the order's lines, which take no typed
// text, and keeps the keyboard in the amount, its figure shown selected: the
// 77 typed next is the amount paid (on the box, it was dropped without a
// sign).
Walk PaymentTypedOnAfterTheAmount() {
    Walk w = Payment();
    w.stops.last().typed = S("77");
    w.checks = {
        {S("select PaybillId||'|'||PayTotal||'|'||POrderNo from pPayBill where PaybillId='FK7'"),
         S("FK7|77|CG20261203002")},
    };
    return w;
}

// A supplier who owes nothing: "无欠款记录!" clears the window, a number
// proposed in place of the one typed, the keyboard on the supplier; the
// payer typed again by going back, and another supplier paid under the
// proposed number.
Walk PaymentNothingOwed() {
    Walk w;
    w.menuKey = S("pInburse");
    w.windowClass = S("frmPPay");
    w.fixture = [](TestBook& book) {
        book.Exec(S("insert into pSuppliers (SupplierNo,SupplierName,Active,PayBal) values ('S9','新供应商',1,0)"));
    };
    w.stops = {
        {S("kvtRevNo"), S("FK7")},
        {S("kvtMan"), S("004")},
        {S("kvtDate"), S("2026-12-13")},
        Message(S("kvtVendor"), S("S9"), S("无欠款记录!")),
        Back(S("kvtVendor")),
        Back(S("kvtDate")),
        {S("kvtMan"), S("004")},
        {S("kvtDate"), S("2026-12-13")},
        {S("kvtVendor"), S("S003")},
        {S("txtInvoice")},
        {S("kvtPayMethod"), S("03")},
        {S("txtPayNo")},
        {S("kvtPOrderNo"), S("CG20261203002")},
        {S("txtPayment"), S("100"), 0},
    };
    w.checks = {
        {S("select group_concat(substr(PaybillId,1,2)||length(PaybillId)||'|'||SupplierID||'|'||PayerID||'|'||"
           "PayTotal||'|'||POrderNo) from pPayBill where PayDate='2026年12月13日'"),
         S("FK13|S003|004|100|CG20261203002")},
    };
    return w;
}

// A new supplier: the header, the first page to its credit limit, then on by
// Enter into the note on the next page and the list of goods.
Walk SupplierCard() {
    Walk w;
    w.menuKey = S("pSupplier");
    w.windowClass = S("frmPSupplier");
    w.stops = {
        {S("kvtVendor_0"), S("S9")},
        {S("txtVendorName"), S("华北电子")},
        // An employee not on file: emptied, said and asked again.
        walk::Unknown(S("kvtMan"), S("999")),
        Picked(S("kvtMan"), S("002")),
        // Enter passes 状态, which takes no typed text: the province typed lands in its box.
        {S("kvtDate_0"), S("2026-12-01")},
        {S("kvtVendor_1"), S("北京市")},
        {S("kvtCity"), S("海淀区")},
        {S("txtPost"), S("100080")},
        {S("txtAddress"), S("中关村1号")},
        {S("txtContact"), S("赵六")},
        {S("txtPosition"), S("经理")},
        {S("txtPhone"), S("010-6251")},
        {S("txtFax"), S("010-6252")},
        {S("txtHandSet"), S("13800001111")},
        // An address without "@": refused, and typed again at once.
        Message(S("txtEmail"), S("zhb.cn"), S("邮箱地址格式为")),
        {S("txtEmail"), S("z@hb.cn")},
        {S("txtTaxNo"), S("110108")},
        {S("txtBank"), S("工商银行")},
        {S("txtBankNo"), S("6222001")},
        // The book is started: the opening balance takes no entry.
        {S("txtCredit"), S("8000")},
        {S("txtNote"), S("常用")},
        {S("txtItem"), S("电视"), 0},
    };
    w.checks = {
        {S("select SupplierName||'|'||EmployID||'|'||JoinDate||'|'||Active||'|'||Province||'|'||City||'|'||"
           "PostalCode||'|'||Address||'|'||Contact||'|'||Position||'|'||Phone||'|'||Fax||'|'||CellPhone||'|'||"
           "Email||'|'||TaxNo||'|'||Bank||'|'||BankNo||'|'||CreditLimit||'|'||Note||'|'||ItemList from pSuppliers "
           "where SupplierNo='S9'"),
         S("华北电子|002|2026年12月01日|1|北京市|海淀区|100080|中关村1号|赵六|经理|010-6251|010-6252|13800001111|"
           "z@hb.cn|110108|工商银行|6222001|8000|常用|电视")},
    };
    return w;
}

// A stored supplier whose list of goods has two lines, loaded as its list
// loads it, 修改, then Enter alone through the card (Tab past the list of
// goods, where Enter makes a new line), saved: every column as it was.
Walk SupplierCardModified() {
    Walk w;
    w.fixture = [](TestBook& book) {
        book.Exec(S("update pSuppliers set ItemList='TV'||char(10)||'Fridge' where SupplierNo='S001'"));
    };
    w.open = [] {
        gMenuKey = S("pSupplier");
        auto* card = qobject_cast<frmPSupplier*>(WindowRegistry::GetByName(S("frmPSupplier")));
        if (card) card->DataRead(S("S001"));
        return card;
    };
    w.windowClass = S("frmPSupplier");
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    w.stops = {
        {S("txtVendorName")},
        {S("kvtMan")},
        {S("kvtDate_0")},
        {S("kvtVendor_1")},
        {S("kvtCity")},
        {S("txtPost")},
        {S("txtAddress")},
        {S("txtContact")},
        {S("txtPosition")},
        {S("txtPhone")},
        {S("txtFax")},
        {S("txtHandSet")},
        {S("txtEmail")},
        {S("txtTaxNo")},
        {S("txtBank")},
        {S("txtBankNo")},
        {S("txtCredit")},
        {S("txtNote")},
        walk::Key(S("txtItem"), QString(), Qt::Key_Tab),
    };
    w.unchanged = {
        S("select "
          "quote(SupplierNo)||'|'||quote(SupplierName)||'|'||quote(JoinDate)||'|'||quote(Contact)||'|'||"
          "quote(Position)||'|'||quote(Phone)||'|'||quote(Fax)||'|'||quote(Email)||'|'||"
          "quote(TaxNo)||'|'||quote(Bank)||'|'||quote(BankNo)||'|'||quote(Province)||'|'||"
          "quote(City)||'|'||quote(PostalCode)||'|'||quote(Address)||'|'||quote(EmployID)||'|'||"
          "quote(Active)||'|'||quote(Note)||'|'||quote(PayBal)||'|'||quote(Total)||'|'||"
          "quote(CellPhone)||'|'||quote(CreditLimit)||'|'||quote(BeginBal)||'|'||"
          "quote(VerifyBeginBal)||'|'||quote(BreakDate)||'|'||quote(BreakReason)||'|'||"
          "quote(ItemList)||'|'||quote(GLAccNo) from pSuppliers where SupplierNo='S001'"),
    };
    // After the save the window starts a new card in its first field.
    w.afterSave = QStringLiteral("kvtVendor_0");
    return w;
}

// The stored supplier after 修改: a clerk no one is refused; the box shows
// the clerk the card holds again, and Enter takes it: saved as it was.
Walk SupplierCardRefusedMan() {
    return RefusedBefore(SupplierCardModified(), "kvtMan", {walk::Unknown(S("kvtMan"), S("zz9"))});
}

// The lists' filters: each group of options reached by Tab, one chosen by the
// arrows, Enter from it on to the date range typed; 查询 (no key) shows what
// the filter asks.
Walk OrderList() {
    Walk w;
    w.menuKey = S("pOrderQuery");
    w.windowClass = S("frmPOrderList");
    // Within a group of options the arrows choose; Tab goes on to the next
    // group, Enter past it to the dates.
    w.stops = {
        {S("OptAll"), QString(), Qt::Key_Right},
        {S("optCheck"), QString(), Qt::Key_Right},
        {S("OptUncheck"), QString(), Qt::Key_Tab},
        {S("optAllTime"), QString(), Qt::Key_Right},
        {S("optPartTime")},
        {S("kvttime1"), S("2026-12-01")},
        {S("kvttime2"), S("2026-12-31")},
    };
    w.saveWord = S("查询");
    w.shown = {{S("vsFlgList"), 0, S("CG20261218001")}};
    return w;
}

Walk PastReceiptsList() {
    Walk w;
    w.menuKey = S("pCheckList");
    w.windowClass = S("frmPCheckList");
    w.stops = {
        {S("optAll"), QString(), Qt::Key_Right},
        {S("optNot"), QString(), Qt::Key_Right},
        {S("optEnd"), QString(), Qt::Key_Tab},
        {S("optAllDate"), QString(), Qt::Key_Right},
        {S("optDateRange")},
        {S("kvtDateFr"), S("2026-12-01")},
        {S("kvtDateTo"), S("2026-12-05")},
    };
    w.saveWord = S("查询");
    w.shown = {{S("vsF1"), 0,
                S("CG20261201001 CG20261203001 CG20261203001 CG20261203002 CG20261204001 CG20261204001 "
                  "CG20261204001 CG20261205001 CG20261205001 CG20261205001")}};
    return w;
}

Walk ReturnList() {
    Walk w;
    w.menuKey = S("pReturnList");
    w.windowClass = S("frmPReturnList");
    w.stops = {
        {S("OptAll"), QString(), Qt::Key_Right},
        {S("optDateRange")},
        {S("kvtDateFr"), S("2026-12-01")},
        {S("kvtDateTo"), S("2026-12-31")},
    };
    w.saveWord = S("查询");
    w.shown = {{S("vsFlgList"), 0, S("CT20261208001 CT20261208002")}};
    return w;
}

Walk PaymentList() {
    Walk w;
    w.menuKey = S("pInburseQuery");
    w.windowClass = S("frmPpayList");
    w.stops = {
        {S("optAllDate"), QString(), Qt::Key_Right},
        {S("optDateRange")},
        {S("kvtDateFr"), S("2026-12-10")},
        {S("kvtDateTo"), S("2026-12-31")},
    };
    w.saveWord = S("查询");
    w.shown = {
        {S("vsFlgList"), 0, S("FK20261210001 FK20261210002 FK20261214001 FK20261214002 FK20261215001 FK20261217001")}};
    return w;
}

Walk SupplierList() {
    Walk w;
    w.menuKey = S("pSupplierList");
    w.windowClass = S("frmPSupplierList");
    w.stops = {
        {S("OptAll"), QString(), Qt::Key_Right},
        {S("OptActive"), QString(), Qt::Key_Right},
        {S("OptUncheck"), QString(), 0},
    };
    w.saveWord = S("查询");
    w.shown = {{S("vsF1"), 0, S("S003 S004")}};
    return w;
}

// Codes of nothing the box offers, refused: a supplier (none chosen yet:
// emptied) and a settlement method (the one proposed kept and shown again);
// a warehouse and a clerk; a kind of return, an order of the supplier's
// and a warehouse (emptied).
Walk PurchaseOrderRefusedCodes() {
    Walk w = RefusedBefore(PurchaseOrder(), "kvtVendor", {walk::Unknown(S("kvtVendor"), S("S99"))});
    return RefusedBefore(w, "kvtPayMethod", {walk::Unknown(S("kvtPayMethod"), S("99"))});
}
// The stored order after 修改: a supplier, a settlement method and a shipping
// method of nothing refused; each box shows the one the order holds again, and
// Enter takes it: the order is saved as it was.
Walk PurchaseOrderModifiedRefusedCodes() {
    Walk w = RefusedBefore(PurchaseOrderModified(), "kvtVendor", {walk::Unknown(S("kvtVendor"), S("S99"))});
    w = RefusedBefore(w, "kvtPayMethod", {walk::Unknown(S("kvtPayMethod"), S("99"))});
    return RefusedBefore(w, "kvtShipWay", {walk::Unknown(S("kvtShipWay"), S("无此方式"))});
}
Walk GoodsReceiptRefusedCodes() {
    Walk w = RefusedBefore(GoodsReceipt(), "kvInv", {walk::Unknown(S("kvInv"), S("99"))});
    return RefusedBefore(w, "kvtRegister", {walk::Unknown(S("kvtRegister"), S("无名"))});
}
Walk PurchaseReturnRefusedCodes() {
    Walk w = RefusedBefore(PurchaseReturn(), "kvtRType", {walk::Unknown(S("kvtRType"), S("无"))});
    w = RefusedBefore(w, "kvtPOrderNo", {walk::Unknown(S("kvtPOrderNo"), S("CG9"))});
    return RefusedBefore(w, "kvtStore", {walk::Unknown(S("kvtStore"), S("99"))});
}

// The walks, one row each: a window's entry, and the paths a person also
// takes in it (a stored record after 修改, a supplier who owes nothing).
const walk::Row kRows[] = {
    {"采购订单", PurchaseOrder},
    {"采购订单修改", PurchaseOrderModified},
    {"验收登记", GoodsReceipt},
    {"采购退货", PurchaseReturn},
    {"订单付款", Payment},
    {"订单付款 金额后键入", PaymentTypedOnAfterTheAmount},
    {"订单付款无欠款", PaymentNothingOwed},
    {"供应商", SupplierCard},
    {"供应商修改", SupplierCardModified},
    {"供应商修改 业务员被拒", SupplierCardRefusedMan},
    {"采购列表", OrderList},
    {"以往收货", PastReceiptsList},
    {"采购退货列表", ReturnList},
    {"付款查询", PaymentList},
    {"供应商列表", SupplierList},
    {"采购订单 代码被拒", PurchaseOrderRefusedCodes},
    {"采购订单修改 代码被拒", PurchaseOrderModifiedRefusedCodes},
    {"验收登记 代码被拒", GoodsReceiptRefusedCodes},
    {"采购退货 代码被拒", PurchaseReturnRefusedCodes},
};

} // namespace

class TestWalkPurchase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() { walk::AddRows(kRows, int(std::size(kRows))); }
    void byEnterAlone() { walk::RunRow(kRows); }
};

QTEST_MAIN(TestWalkPurchase)
#include "test_walk_purchase.moc"
