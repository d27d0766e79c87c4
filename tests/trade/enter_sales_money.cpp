// The window-driven trade's entries of the sales that bring money in or
// give it back: 现款销售, 销售退货 and 收款.
//
// Each step opens its window as the sales menu opens it, types what the
// clerk types (codes into the header boxes, quantities and prices into the
// grid cells), presses the toolbar's words, answers every message and closes
// the window again.
#include "window_trade.h"

#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/collections/collection_window.h"
#include "sales/returns/sales_return.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace trade_entry;

namespace {

// Ticks or unticks a check box with a click, as the clerk does.
void Click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QCoreApplication::processEvents();
}

double ItemNumber(const QString& column, const QString& item) {
    return gConn->Scalar(QStringLiteral("select %1 from iItem where ItemID=?").arg(column), {item}).toDouble();
}

// ---- 现款销售 ---------------------------------------------------------------

// A line typed into the cash sale's grid (item code in column 0, quantity
// 4, price 5, amount 6), with the questions the grid asks answered Yes: a
// quantity above the stock of all warehouses, a price below the cost. The
// price is typed only where it is not the one proposed.
void TypeLine(UiScript& ui, FlexGrid* grid, int row, const CashSaleLine& l) {
    drive::TypeCell(grid, row, 0, l.itemId);
    QCOMPARE(drive::Cell(grid, row, 0), l.itemId);
    if (l.qty > float(ItemNumber(QStringLiteral("CurrentQty"), l.itemId)))
        ui.ExpectMessage(QStringLiteral("现销售数量: "), ui::vbYes);
    drive::TypeCell(grid, row, 4, l.qtyText);
    if (grid->ValueMatrix(row, 5) != l.price) {
        if (l.price < ItemNumber(QStringLiteral("Cost"), l.itemId))
            ui.ExpectMessage(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), ui::vbYes);
        drive::TypeCell(grid, row, 5, Typed(l.price));
    }
    QCOMPARE(grid->ValueMatrix(row, 4), l.qty);
    QCOMPARE(grid->ValueMatrix(row, 5), l.price);
    QCOMPARE(RoundTo(grid->ValueMatrix(row, 6), 2), l.amount);
}

void EnterCashSale(const TradeDocument& t) {
    const CashSaleDoc& d = std::get<CashSaleDoc>(t.doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmSCashSale>(QStringLiteral("sCashSale"));
    QVERIFY(w);
    // The number is proposed as the clerk leaves the empty number box.
    drive::Focus(w->kvtSaleOrderID);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->kvtSaleOrderID->Text(), d.number);
    Enter(w, w->kvtDate, Typed(d.date));
    QCOMPARE(w->kvtDate->Text(), d.date);
    Enter(w, w->kvtSaleRep, d.saleRepId);
    Enter(w, w->kvtCustID, d.custId);
    QCOMPARE(w->kvtCustID->Text(), d.custId);
    QCOMPARE(w->kvtShipAddress->Text(), d.shipTo);
    int row = 0;
    for (const CashSaleLine& l : d.lines) {
        TypeLine(ui, w->vsF1, ++row, l);
        if (QTest::currentTestFailed()) return CloseMenuWindow(w);
    }
    QCOMPARE(Shown(w->lblAmount->text()), RoundTo(d.total, 2));
    if (!d.shipWayId.isEmpty()) Enter(w, w->kvtShipWay, d.shipWayId);
    Enter(w, w->kvtPayMethod, d.payMethodId);
    Enter(w, w->kvWarehouse, d.warehouseId);
    QCOMPARE(w->kvWarehouse->Text(), d.warehouseName);
    ClickTab(w->vsTab, 1);
    Enter(w, w->kvtInvoiceType, d.invoiceType);
    drive::Press(w, QStringLiteral("保存"));
    // A saved sale leaves a blank new one.
    QVERIFY2(w->IsEditing() && w->vsF1->TextMatrix(1, 0).isEmpty(), "现款销售没有保存");
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

// ---- 销售退货 ---------------------------------------------------------------

void EnterSalesReturn(const TradeDocument& t) {
    const SReturnDoc& d = std::get<SReturnDoc>(t.doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmSReturn>(QStringLiteral("sReturn"));
    QVERIFY(w);
    // The date first: the customer box fills an empty date with today, and
    // typing over a whole date starts from an empty box.
    Enter(w, w->kvtReturnTime, Typed(d.dateText));
    QCOMPARE(w->kvtReturnTime->Text(), d.dateText);
    Enter(w, w->kvtCustID, d.custId);
    QCOMPARE(w->kvtReturnID->Text(), d.returnNo);
    Enter(w, w->kvtBillCode, d.orderId);
    Enter(w, w->kvtPowerMan, d.approverName);
    if (w->kvtRMoneyKind->Text() != d.refundWay) Enter(w, w->kvtRMoneyKind, d.refundWay);
    Enter(w, w->kvtStore, d.warehouseText);
    QCOMPARE(w->strStoreID, d.warehouseId);
    Enter(w, w->txtReason, d.reason);
    FlexGrid* g = w->vsfWareDetail;
    double total = 0;
    for (const SReturnLine& l : d.lines) {
        int row = -1;
        for (int r = 1; r < g->Rows() && row < 0; ++r)
            if (drive::Cell(g, r, 0) == l.itemId) row = r;
        QVERIFY2(row > 0, qPrintable(QStringLiteral("退货窗口没有货品 ") + l.itemId));
        QCOMPARE(g->ValueMatrix(row, 4), l.shipped);
        QCOMPARE(g->ValueMatrix(row, 5), l.price);
        drive::TypeCell(g, row, 6, l.qtyText);
        if (QTest::currentTestFailed()) return CloseMenuWindow(w);
        QCOMPARE(RoundTo(g->ValueMatrix(row, 7), 2), RoundTo(l.amount, 2));
        total += l.amount;
    }
    QCOMPARE(Shown(w->lblMoney->text()), RoundTo(total, 2));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY2(w->kvtReturnID->Text().isEmpty(), "销售退货没有保存");
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

// ---- 收款 -------------------------------------------------------------------

void EnterCollection(const TradeDocument& t) {
    const CollectionEntry& e = std::get<CollectionEntry>(t.doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmSCollection>(QStringLiteral("sCollection"));
    QVERIFY(w);
    drive::Focus(w->kvtRevNo);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->kvtRevNo->Text(), e.collectID);
    Enter(w, w->kvtSaleRep, e.man);
    Enter(w, w->kvtDate, Typed(e.date));
    QCOMPARE(w->kvtDate->Text(), e.date);
    Enter(w, w->kvtCustID, e.custID);
    QCOMPARE(w->kvtCustID->Text(), e.custID);
    Enter(w, w->txtPayment, Typed(e.amount));
    if (w->kvtRType->Text() != e.receiveType) Enter(w, w->kvtRType, e.receiveType);
    if (ControlTag(w->kvtPayMethod) != e.payMethodID) Enter(w, w->kvtPayMethod, e.payMethodID);
    QCOMPARE(ControlTag(w->kvtPayMethod), e.payMethodID);
    if (!e.tableNo.isEmpty()) Enter(w, w->txtPayNo, e.tableNo);
    if (e.openingBalance) {
        Click(w->chkBookBegining);
        QVERIFY(w->chkBookBegining->isChecked());
        // What is left of the opening balance after this payment.
        QVERIFY(Shown(w->lblBeginingLeft->text()) >= 0);
    } else {
        Enter(w, w->kvtOrderID, e.orderID);
        QCOMPARE(w->kvtOrderID->Text(), e.orderID);
        // What the order still owes after this payment.
        QVERIFY(Shown(w->lblLeftAfter->text()) >= 0);
    }
    QCOMPARE(Shown(w->lblCurrBal->text()), RoundTo(Shown(w->lblReceivable->text()) - e.amount, 2));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY2(w->kvtCustID->Text().isEmpty(), "收款没有保存");
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

} // namespace

void AddSalesMoneyEntries(WindowEntries& entries) {
    const auto on = [](void (*enter)(const TradeDocument&)) {
        return [enter](const WindowStep& step) { enter(*step.trade); };
    };
    entries.insert(QStringLiteral("现款销售"), on(EnterCashSale));
    entries.insert(QStringLiteral("销售退货"), on(EnterSalesReturn));
    entries.insert(QStringLiteral("收款"), on(EnterCollection));
}
