// The window-driven trade's entries of: 销售订单 发货 中止订单 恢复订单 现款销售 销售退货 收款.
//
// Each step opens its window as the sales menu opens it, types what the
// clerk types (codes into the header boxes, quantities and prices into the
// grid cells), presses the toolbar's words, answers every message and closes
// the window again.
#include "window_trade.h"

#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/collections/collection_window.h"
#include "sales/orders/sales_order.h"
#include "sales/returns/sales_return.h"
#include "sales/shipments/shipment_window.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

// The window the menu key opens, shown as the shell shows it.
template <class W>
W* Open(const char* menuKey) {
    gMenuKey = QString::fromLatin1(menuKey);
    auto* w = qobject_cast<W*>(WindowRegistry::GetByName(QString::fromLatin1(W::staticMetaObject.className())));
    if (w) drive::Show(w);
    return w;
}

// Closes the window as its close box does; the next step opens a fresh one.
void Close(QWidget* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A date as the clerk types it into a date box: digits and hyphens.
QString Typed(const QString& dateText) {
    return QDate::fromString(dateText, QStringLiteral("yyyy年MM月dd日")).toString(QStringLiteral("yyyy-MM-dd"));
}

// A number as the clerk types it: no trailing zeros, no group separators.
QString Typed(double v) { return QString::number(v, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// Types into a box and leaves it with Tab, as the clerk moves on.
void Enter(QWidget* window, QWidget* box, const QString& text) {
    drive::Type(box, text);
    drive::Key(window, Qt::Key_Tab);
}

// An amount as a label shows it ("￥1,234.50"), read back.
double Shown(const QString& text) {
    QString t = text;
    t.remove(QChar(u'￥')).remove(u',');
    return t.trimmed().toDouble();
}

// Brings a page of the tab strip to the front with a click on its tab.
void ClickTab(IndexTab* tabs, int tab) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->TabRect(tab).center());
    QCoreApplication::processEvents();
}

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
    auto* w = Open<frmSOrder>("sOrder");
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
    Close(w);
}

// 中止订单 and 恢复订单: the audited order opened in the order window, its
// box "停止订单执行" ticked or unticked, and saved.
void EnterStop(const TradeDocument& t) {
    const TradeStop& s = std::get<TradeStop>(t.doc);
    UiScript ui;
    auto* w = Open<frmSOrder>("sOrder");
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
    Close(w);
}

// ---- 发货 -------------------------------------------------------------------

void EnterShipment(const TradeDocument& t) {
    const Delivery& d = std::get<Delivery>(t.doc);
    UiScript ui;
    auto* w = Open<frmSExec>("sExec");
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
    Close(w);
}

// ---- 现款销售 ---------------------------------------------------------------

void EnterCashSale(const TradeDocument& t) {
    const CashSaleDoc& d = std::get<CashSaleDoc>(t.doc);
    UiScript ui;
    auto* w = Open<frmSCashSale>("sCashSale");
    QVERIFY(w);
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
        TypeLine(ui, w->vsF1, ++row, l.itemId, l.qty, l.price, l.amount);
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(Shown(w->lblAmount->text()), RoundTo(d.total, 2));
    if (!d.shipWayId.isEmpty()) Enter(w, w->kvtShipWay, d.shipWayId);
    Enter(w, w->kvtPayMethod, d.payMethodId);
    Enter(w, w->kvWarehouse, d.warehouseId);
    QCOMPARE(w->kvWarehouse->Text(), d.warehouseName);
    ClickTab(w->vsTab, 1);
    Enter(w, w->kvtInvoiceType, d.invoiceType);
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY2(w->kvtSaleOrderID->Text().isEmpty(), "现款销售没有保存");
    QVERIFY(ui.Verify());
    Close(w);
}

// ---- 销售退货 ---------------------------------------------------------------

void EnterSalesReturn(const TradeDocument& t) {
    const SReturnDoc& d = std::get<SReturnDoc>(t.doc);
    UiScript ui;
    auto* w = Open<frmSReturn>("sReturn");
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
    for (const SReturnLine& l : d.lines) {
        int row = -1;
        for (int r = 1; r < g->Rows() && row < 0; ++r)
            if (drive::Cell(g, r, 0) == l.itemId) row = r;
        QVERIFY2(row > 0, qPrintable(QStringLiteral("退货窗口没有货品 ") + l.itemId));
        QCOMPARE(g->ValueMatrix(row, 4), l.shipped);
        QCOMPARE(g->ValueMatrix(row, 5), l.price);
        drive::TypeCell(g, row, 6, l.qtyText);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(RoundTo(g->ValueMatrix(row, 7), 2), RoundTo(l.amount, 2));
    }
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY2(w->kvtReturnID->Text().isEmpty(), "销售退货没有保存");
    QVERIFY(ui.Verify());
    Close(w);
}

// ---- 收款 -------------------------------------------------------------------

void EnterCollection(const TradeDocument& t) {
    const CollectionEntry& e = std::get<CollectionEntry>(t.doc);
    UiScript ui;
    auto* w = Open<frmSCollection>("sCollection");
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
    if (!e.tableNo.isEmpty()) Enter(w, w->txtPayNo, e.tableNo);
    if (e.openingBalance) {
        QTest::mouseClick(w->chkBookBegining, Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, w->chkBookBegining->height() / 2));
        QVERIFY(w->chkBookBegining->isChecked());
    } else {
        Enter(w, w->kvtOrderID, e.orderID);
        QCOMPARE(w->kvtOrderID->Text(), e.orderID);
    }
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY2(w->kvtCustID->Text().isEmpty(), "收款没有保存");
    QVERIFY(ui.Verify());
    Close(w);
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
