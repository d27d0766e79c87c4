// The window-driven trade's entries of: 采购订单 收货 采购退货 付款.
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "purchase/orders/purchase_order.h"
#include "purchase/receiving/goods_receipt.h"
#include "purchase/receiving/payment.h"
#include "purchase/receiving/purchase_return.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "window_trade.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// A header box typed and left with Tab, as a user moves on.
void TypeAndTab(QWidget* window, QWidget* box, const QString& text) {
    drive::Type(box, text);
    // The Tab goes to the window rather than to the box, and the checks that follow a call rely on
    // the box having been left.
    drive::Key(window, Qt::Key_Tab);
}

// A box emptied by the user: its text selected and deleted.
void Empty(QLineEdit* box) {
    drive::Focus(box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
}

// Turns an employee code into the name that the receipt window's register box is given; the code
// itself is then checked through the box's tag.
QString EmpName(const QString& empId) {
    return gConn->Scalar(QStringLiteral("select EmpName from gEmployee where EmpID=?"), {empId}).toString();
}

// The row of the grid whose column col holds text, from row 1; -1 when none.
int RowOf(FlexGrid* grid, int col, const QString& text) {
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == text) return r;
    return -1;
}

// The order window warns of a quantity that would lift the item's stock
// above its maximum (an item without one, 0, never warns); the user orders
// anyway.
bool AboveMaximum(const QString& item, double qty) {
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("select CurrentQty,HighestPoint from iItem where ItemID=?"), {item});
    // An item without a row in iItem counts as no stock and no maximum, so it yields false. The
    // maximum is cut to a whole number before the comparison.
    const float current = rs.IsEOF() ? 0 : float(rs.Value(0).toDouble());
    const int highest = rs.IsEOF() ? 0 : int(rs.Value(1).toDouble());
    // Strictly above: with a maximum of 100 and 95 in stock, a quantity of 5 gives 100 and no
    // warning, while 6 gives 101 and expects one.
    return highest > 0 && qty + current > highest;
}

// The form in which the order window's total label is compared, so 1234.5 is looked for as
// ￥1,234.50. Amount below has neither sign nor grouping, as its text is typed into a box.
QString Money(double v) { return rt::Format(v, QStringLiteral("￥###,##0.00")); }
QString Amount(double v) { return rt::Format(v, QStringLiteral("0.00")); }

// Types the order from header to lines, saves it, and for an audited trade calls the same order up
// again by number, so the audit works on what was stored and not on what was just typed.
void EnterPurchaseOrder(const TradeDocument& t) {
    const auto& d = std::get<PurchaseOrderDoc>(t.doc);
    UiScript ui;
    auto* w = drive::OpenByMenu<frmPOrder>(QStringLiteral("pOrder"));
    QVERIFY(w);
    // Leaving the empty number box proposes the order's number.
    drive::Focus(w->kvtPOrderNo);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->kvtPOrderNo->Text(), d.number);
    TypeAndTab(w, w->kvtMan[1], d.checkManId);
    TypeAndTab(w, w->kvtVendor, d.supplierId);
    QCOMPARE(ControlTag(w->kvtVendor), d.supplierId);
    TypeAndTab(w, w->kvtMan[0], d.empId);
    QCOMPARE(ControlTag(w->kvtMan[0]), d.empId);
    // The approver was typed first; his tag is read only here, after supplier and employee are in,
    // so a later box that disturbed it would show up.
    QCOMPARE(ControlTag(w->kvtMan[1]), d.checkManId);
    // An empty address in the document has to be made empty in the window too, or text already
    // standing in the box would be saved with the order.
    if (d.receiveAddr.isEmpty())
        Empty(w->txtArriveAddr);
    else
        drive::Type(w->txtArriveAddr, d.receiveAddr);
    // The shipping method is not typed, only compared: the document must carry what the window
    // already holds at this point.
    QCOMPARE(ControlTag(w->kvtShipWay), d.shipMethod);
    TypeAndTab(w, w->kvtPayMethod, d.payMethod);
    TypeAndTab(w, w->kvtInvType, d.invType);
    if (!d.taxCode.isEmpty()) TypeAndTab(w, w->kvtTax, d.taxCode);
    // Checked in both cases: without a tax code in the document the box must be empty by itself.
    QCOMPARE(w->kvtTax->Text(), d.taxCode);
    if (d.prepay > 0) TypeAndTab(w, w->txtPreMoney, rt::NumberText(d.prepay));
    for (int i = 0; i < d.lines.size(); ++i) {
        const PurchaseOrderLine& l = d.lines[i];
        const int row = i + 1;
        drive::TypeCell(w->vsflgItem, row, 0, l.itemId);
        // The answer has to be lined up before the quantity is typed, since the question comes up
        // during that entry. The stock is read for each line alone, so quantities of one item on
        // two lines are not added together.
        if (AboveMaximum(l.itemId, l.qty)) ui.ExpectMessage(QStringLiteral("已超出警戒线"), ui::vbYes);
        drive::TypeCell(w->vsflgItem, row, 4, rt::NumberText(l.qty));
        drive::TypeCell(w->vsflgItem, row, 5, rt::NumberText(l.price));
        // The amount is never typed; it is the window's own result from quantity and price.
        QCOMPARE(w->vsflgItem->ValueMatrix(row, 6), l.amount);
    }
    QCOMPARE(w->lblSubTotal->text(), Money(d.total));
    drive::Press(w, QStringLiteral("保存"));
    // An emptied number box is the sign that the save went through, and the audit below is
    // recognised the same way.
    QVERIFY2(w->kvtPOrderNo->Text().isEmpty(), "the order was not saved");
    if (t.audited) {
        // The order is called up by its number, looked at and audited.
        TypeAndTab(w, w->kvtPOrderNo, d.number);
        // Editing must be barred here, which tells the called-up order from a blank new one.
        QVERIFY(!w->blnEditPermit);
        QCOMPARE(w->lblSubTotal->text(), Money(d.total));
        drive::Press(w, QStringLiteral("审核"));
        QVERIFY2(w->kvtPOrderNo->Text().isEmpty(), "the order was not audited");
    }
    QVERIFY(ui.Verify());
    w->close();
}

void EnterReceipt(const TradeDocument& t) {
    const auto& d = std::get<ReceiptDoc>(t.doc);
    UiScript ui;
    auto* w = drive::OpenByMenu<frmPCheck>(QStringLiteral("pCheck"));
    QVERIFY(w);
    TypeAndTab(w, w->kvOrderID, d.orderId);
    // The order's lines as the receipt shows them: what was ordered and what
    // was received before.
    for (int i = 0; i < d.lines.size(); ++i) {
        const ReceiptLine& l = d.lines[i];
        QCOMPARE(int(w->vsF1->ValueMatrix(i + 1, 0)), l.rowId);
        QCOMPARE(w->vsF1->TextMatrix(i + 1, 7), l.itemId);
        QCOMPARE(w->vsF1->ValueMatrix(i + 1, 4), l.ordered);
        QCOMPARE(w->vsF1->ValueMatrix(i + 1, 6), l.received);
    }
    // The row after the last expected line must be blank, so an order showing more lines than the
    // document fails: with two lines, row 3 is looked at.
    QVERIFY(w->vsF1->TextMatrix(int(d.lines.size()) + 1, 0).isEmpty());
    QCOMPARE(w->kvDate->Text(), d.dateText);
    TypeAndTab(w, w->kvInv, d.warehouseId);
    TypeAndTab(w, w->kvtRegister, EmpName(d.registerId));
    QCOMPARE(ControlTag(w->kvtRegister), d.registerId);
    // A line with no quantity text is left untouched, which differs from typing a zero.
    for (int i = 0; i < d.lines.size(); ++i)
        if (!d.lines[i].qtyText.isEmpty()) drive::TypeCell(w->vsF1, i + 1, 5, d.lines[i].qtyText);
    drive::Press(w, QStringLiteral("保存"));
    // Here the save is recognised by the window standing on tab 1, not by an emptied box.
    QCOMPARE(w->vsTab->CurrTab(), 1);
    QVERIFY(ui.Verify());
    w->close();
}

void EnterPurchaseReturn(const TradeDocument& t) {
    const auto& d = std::get<PReturnDoc>(t.doc);
    // Only a return of exactly one line can be entered; the check also guards the first() below.
    QCOMPARE(d.lines.size(), 1);
    const PReturnLine& l = d.lines.first();
    UiScript ui;
    auto* w = drive::OpenByMenu<frmPReturn>(QStringLiteral("pReturn"));
    QVERIFY(w);
    drive::Focus(w->txtreturnno);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->txtreturnno->Text(), d.returnNo);
    TypeAndTab(w, w->kvtMan, d.approverId);
    QCOMPARE(w->kvtMan->Text(), d.approverName);
    QCOMPARE(w->kvtDate->Text(), d.dateText);
    TypeAndTab(w, w->kvtVendor, d.supplierText);
    TypeAndTab(w, w->kvtRType, d.returnType);
    TypeAndTab(w, w->kvtPOrderNo, d.orderNo);
    TypeAndTab(w, w->kvtStore, d.warehouseId);
    QCOMPARE(w->kvtStore->Text(), d.warehouseId);
    drive::Type(w->txtRerurnWay, d.reason);
    // The order's line of the item at the price returned at.
    int row = -1;
    // Item and price must both match, because an order may list one item at two prices. The search
    // ends at the first match, and row stays -1 when there is none.
    for (int r = 1; r < w->vsFlgReturn->Rows() && row < 0; ++r)
        if (w->vsFlgReturn->TextMatrix(r, 0) == l.itemId && w->vsFlgReturn->ValueMatrix(r, 4) == l.price) row = r;
    QVERIFY2(row > 0, qPrintable(QStringLiteral("退货窗口没有货品 ") + l.itemId));
    drive::TypeCell(w->vsFlgReturn, row, 7, rt::NumberText(l.qty));
    QCOMPARE(w->vsFlgReturn->ValueMatrix(row, 8), l.amount);
    // This mask has no obligatory digit before the decimal point, unlike the one in Money, so the
    // two are not interchangeable for amounts below 1.
    QCOMPARE(w->lblReturnAmount->text(), rt::Format(l.amount, QStringLiteral("￥###,###.00")));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY2(w->txtreturnno->Text().isEmpty(), "the return was not saved");
    QVERIFY(ui.Verify());
    w->close();
}

void EnterPayment(const TradeDocument& t) {
    const auto& d = std::get<PaymentDoc>(t.doc);
    UiScript ui;
    auto* w = drive::OpenByMenu<frmPPay>(QStringLiteral("pInburse"));
    QVERIFY(w);
    drive::Focus(w->kvtRevNo);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->kvtRevNo->Text(), d.payNo);
    TypeAndTab(w, w->kvtMan, d.payerId);
    QCOMPARE(w->kvtMan->Text(), d.payerName);
    TypeAndTab(w, w->kvtVendor, d.supplierId);
    QCOMPARE(w->kvtDate->Text(), d.dateText);
    TypeAndTab(w, w->kvtPayMethod, d.payMethodId);
    QCOMPARE(w->kvtPayMethod->Text(), d.payMethodName);
    // A payment against the opening balance belongs to no order, so the box is ticked and the
    // order number is left alone.
    if (d.openingBalance) {
        QTest::mouseClick(w->chkBookBegining, Qt::LeftButton);
        QVERIFY(w->chkBookBegining->isChecked());
    } else {
        TypeAndTab(w, w->kvtPOrderNo, d.orderNo);
        QCOMPARE(w->kvtPOrderNo->Text(), d.orderNo);
    }
    TypeAndTab(w, w->txtPayment, Amount(d.amount));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY2(w->kvtVendor->Text().isEmpty(), "the payment was not saved");
    QVERIFY(ui.Verify());
    w->close();
}

} // namespace

// Each key must go with the document type its function takes out of the variant, as std::get
// throws on another one. The lambdas dereference the step's trade, so a step under these keys must
// have one.
void AddPurchasingEntries(WindowEntries& entries) {
    entries.insert(QStringLiteral("采购订单"), [](const WindowStep& s) { EnterPurchaseOrder(*s.trade); });
    entries.insert(QStringLiteral("收货"), [](const WindowStep& s) { EnterReceipt(*s.trade); });
    entries.insert(QStringLiteral("采购退货"), [](const WindowStep& s) { EnterPurchaseReturn(*s.trade); });
    entries.insert(QStringLiteral("付款"), [](const WindowStep& s) { EnterPayment(*s.trade); });
}
