// The window-driven trade's entries of: 销售订单 发货 中止订单 恢复订单.
//
// Each step opens its window as the sales menu opens it, types what the
// clerk types (codes into the header boxes, quantities and prices into the
// grid cells), presses the toolbar's words, answers every message and closes
// the window again.
#include "window_trade.h"

#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "sales/orders/sales_order.h"
#include "sales/shipments/shipment_window.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace trade_entry;

namespace {

double ItemNumber(const QString& column, const QString& item) {
    return gConn->Scalar(QStringLiteral("select %1 from iItem where ItemID=?").arg(column), {item}).toDouble();
}

// A line of an order or a cash sale typed into the lines grid (item code in
// column 0, quantity 4, price 5, amount 6), with the questions the grid asks
// answered Yes: a quantity above the stock of all warehouses, a price below
// the cost. The price is typed only where it is not the one proposed.
void TypeLine(UiScript& ui, FlexGrid* grid, int row, const QString& item, double qty, double price, double amount) {
    drive::TypeCell(grid, row, 0, item);
    QCOMPARE(drive::Cell(grid, row, 0), item);
    if (qty > float(ItemNumber(QStringLiteral("CurrentQty"), item)))
        ui.ExpectMessage(QStringLiteral("现销售数量: "), ui::vbYes);
    drive::TypeCell(grid, row, 4, Typed(qty));
    if (grid->ValueMatrix(row, 5) != price) {
        if (price < ItemNumber(QStringLiteral("Cost"), item))
            ui.ExpectMessage(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), ui::vbYes);
        drive::TypeCell(grid, row, 5, Typed(price));
    }
    QCOMPARE(grid->ValueMatrix(row, 4), qty);
    QCOMPARE(grid->ValueMatrix(row, 5), price);
    QCOMPARE(RoundTo(grid->ValueMatrix(row, 6), 2), amount);
}

// ---- 销售订单 ---------------------------------------------------------------

// Loads a saved order by typing its number and leaving the box.
void LoadOrder(frmSOrder* w, const QString& orderNo) {
    Enter(w, w->kvtSaleOrderID, orderNo);
    QVERIFY2(!w->Editing(), qPrintable(QStringLiteral("订单 %1 没有调出").arg(orderNo)));
}

void EnterSalesOrder(const TradeDocument& t) {
    const SalesOrderDoc& d = std::get<SalesOrderDoc>(t.doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmSOrder>(QStringLiteral("sOrder"));
    QVERIFY(w);
    // The number is proposed as the clerk leaves the empty number box.
    drive::Focus(w->kvtSaleOrderID);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->kvtSaleOrderID->Text(), d.orderNo);
    Enter(w, w->kvtDate, Typed(d.orderDate));
    QCOMPARE(w->kvtDate->Text(), d.orderDate);
    Enter(w, w->kvtSaleRep, d.saleRepId);
    Enter(w, w->kvtCustID, d.custId);
    QCOMPARE(w->kvtCustID->Text(), d.custId);
    if (w->kvtShipAddress->Text() != d.shipTo) Enter(w, w->kvtShipAddress, d.shipTo);
    QCOMPARE(w->kvtShipAddress->Text(), d.shipTo);
    for (const SalesOrderLine& l : d.lines) {
        TypeLine(ui, w->vsF1, l.rowId, l.itemId, l.qty, l.price, l.amount);
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(Shown(w->lblAmount->text()), RoundTo(d.total, 2));
    Enter(w, w->kvtPayMethod, d.payType);
    if (!d.shipWayId.isEmpty()) Enter(w, w->kvtShipWay, d.shipWayId);
    if (d.prepay > 0) Enter(w, w->txtPrePay, Typed(d.prepay));
    ClickTab(w->vsTab, 1);
    if (!d.shipDate.isEmpty()) Enter(w, w->kvtShipDate, Typed(d.shipDate));
    Enter(w, w->kvtInvoiceType, d.invoiceType);
    if (!d.contractNo.isEmpty()) Enter(w, w->txtContractNo, d.contractNo);
    if (!d.note.isEmpty()) Enter(w, w->txtOthers, d.note);
    drive::Press(w, QStringLiteral("保存"));
    // A saved order leaves a blank new one.
    QVERIFY2(w->Editing() && w->lblAmount->text().isEmpty(), "销售订单没有保存");
    if (t.audited) {
        LoadOrder(w, d.orderNo);
        QCOMPARE(Shown(w->lblAmount->text()), RoundTo(d.total, 2));
        drive::Press(w, QStringLiteral("审核"));
        QVERIFY2(w->Editing(), "销售订单没有审核");
    }
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

// 中止订单 and 恢复订单: the audited order opened in the order window, its
// box "停止订单执行" ticked or unticked, and saved.
void EnterStop(const TradeDocument& t) {
    const TradeStop& s = std::get<TradeStop>(t.doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmSOrder>(QStringLiteral("sOrder"));
    QVERIFY(w);
    LoadOrder(w, s.orderId);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(w->chkStop1->isVisible(), "停止订单执行 没有显示");
    QCOMPARE(w->chkStop1->isChecked(), !s.stop);
    QTest::mouseClick(w->chkStop1, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->chkStop1->height() / 2));
    QCOMPARE(w->chkStop1->isChecked(), s.stop);
    if (s.stop) ui.ExpectMessage(QStringLiteral("确实要中止该订单吗？"), ui::vbYes);
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

// ---- 发货 -------------------------------------------------------------------

void EnterShipment(const TradeDocument& t) {
    const Delivery& d = std::get<Delivery>(t.doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmSExec>(QStringLiteral("sExec"));
    QVERIFY(w);
    drive::Focus(w->kvExecOrderID);
    drive::Key(w, Qt::Key_Tab);
    if (!d.runId.isEmpty()) QCOMPARE(w->kvExecOrderID->Text(), d.runId);
    Enter(w, w->txtMan, d.clerkId);
    Enter(w, w->kvShipDate, Typed(d.shipDate));
    QCOMPARE(w->kvShipDate->Text(), d.shipDate);
    Enter(w, w->kvtSaleOrderID, d.orderText);
    QCOMPARE(w->lblCustID->text(), d.custId);
    Enter(w, w->kvInv, d.warehouseId);
    if (!d.shipWayId.isEmpty()) Enter(w, w->kvtShipWay, d.shipWayId);
    // The order's lines as the grid shows them, one row per line.
    FlexGrid* g = w->vsF1;
    for (int i = 0; i < d.lines.size(); ++i) {
        const ShipLine& l = d.lines[i];
        const int row = i + 1;
        QCOMPARE(int(g->ValueMatrix(row, 0)), l.rowId);
        QCOMPARE(drive::Cell(g, row, 7), l.itemId);
        QCOMPARE(g->ValueMatrix(row, 4), l.ordered);
        QCOMPARE(g->ValueMatrix(row, 6), l.shipped);
        if (l.toShip > 0) drive::TypeCell(g, row, 5, Typed(l.toShip));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(g->ValueMatrix(row, 5), l.toShip);
    }
    QVERIFY2(drive::Cell(g, d.lines.size() + 1, 0).isEmpty(), "发货单的订单行比记录过程的多");
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY2(w->kvtSaleOrderID->Text().isEmpty(), "发货单没有保存");
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

} // namespace

void AddSalesEntries(WindowEntries& entries) {
    const auto on = [](void (*enter)(const TradeDocument&)) {
        return [enter](const WindowStep& step) { enter(*step.trade); };
    };
    entries.insert(QStringLiteral("销售订单"), on(EnterSalesOrder));
    entries.insert(QStringLiteral("中止订单"), on(EnterStop));
    entries.insert(QStringLiteral("恢复订单"), on(EnterStop));
    entries.insert(QStringLiteral("发货"), on(EnterShipment));
}
