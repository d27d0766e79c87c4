// The goods receipt, purchase return, payment and payment query windows
// driven as a user drives them, then the book read back.
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "purchase/orders/purchase_order_records.h"
#include "purchase/receiving/goods_receipt.h"
#include "purchase/receiving/payment.h"
#include "purchase/receiving/payment_list.h"
#include "purchase/receiving/purchase_return.h"
#include "purchase/receiving/receiving_records.h"
#include "purchase/receiving/receiving_windows.h"
#include "receiving_fixture.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "trade/trade_book.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// An audited order of one line of a trade book's item, with the item's input
// tax, as the order window saves and audits it.
QString AuditedOrder(TestBook& b, const QString& item, double qty, double price) {
    Recordset tax = b.Conn().OpenRecordset(
        QStringLiteral("select PurchaseTaxCode,PurchaseTaxRate,Unit from iItem where ItemID=?"), {item});
    PurchaseOrderDoc doc;
    doc.number = ProposePurchaseOrderNumber(b.Conn());
    doc.date = QStringLiteral("2024年01月10日");
    doc.supplierId = QStringLiteral("S001");
    doc.empId = doc.checkManId = QStringLiteral("001");
    doc.payMethod = QStringLiteral("02");
    doc.invType = QStringLiteral("增值税专用发票");
    doc.taxCode = tax.Value(0).toString();
    doc.taxRate = tax.Value(1).toDouble();
    PurchaseOrderLine l;
    l.itemId = item;
    l.unit = tax.Value(2).toString();
    l.taxRate = rt::NumberText(doc.taxRate);
    l.qty = qty;
    l.price = price;
    l.amount = doc.total = RoundTo(qty * price, 2);
    doc.lines = {l};
    if (!SavePurchaseOrder(b.Conn(), doc, QString()).isEmpty()) return QString();
    if (!AuditPurchaseOrder(b.Conn(), doc.number, QStringLiteral("001"), nullptr).isEmpty()) return QString();
    return doc.number;
}

} // namespace

class TestReceivingWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterReceivingWindows(); }

    void receiptWindowSavesTheTypedQuantityAndShowsTheHistory() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        frmPCheck w;
        drive::Show(&w);
        QCOMPARE(w.kvInv->Text(), QStringLiteral("W1"));
        w.FindOrder(QStringLiteral("P1"));
        QCOMPARE(w.lblInv->text(), QStringLiteral("宏达电子"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QStringLiteral("电视机"));
        QCOMPARE(w.kvDate->Text(), QStringLiteral("2024年03月15日"));
        w.kvtRegister->SetText(QStringLiteral("张三"));
        w.RegisterValidate();
        QCOMPARE(ControlTag(w.kvtRegister), QStringLiteral("E01"));
        // "新增" with Yes and nothing received: refused, and with no quantity
        // to lose the window is cleared for the next receipt.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("请输入本次收货数量！"));
        drive::Press(&w, QStringLiteral("新增"));
        QCOMPARE(w.kvOrderID->Text(), QString());
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QString());
        w.FindOrder(QStringLiteral("P1"));
        w.kvtRegister->SetText(QStringLiteral("张三"));
        w.RegisterValidate();

        // More than is still open on the line is refused as it is typed.
        drive::Focus(w.vsF1);
        ui.ExpectMessage(QStringLiteral("收货数量大于实际订购数量！"));
        drive::EditCell(w.vsF1, 1, 5, QStringLiteral("10.01"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 5), QStringLiteral("0"));
        // A warehouse that is not in use is emptied by the save's check.
        QCoreApplication::processEvents();
        drive::EditCell(w.vsF1, 1, 5, QStringLiteral("3"));
        w.kvInv->SetText(QStringLiteral("WX"));
        ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Count(QStringLiteral("POrderRun")), 0);

        w.kvInv->SetText(QStringLiteral("二号库"));
        w.WarehouseValidate();
        QCOMPARE(w.kvInv->Text(), QStringLiteral("W2"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Scalar(QStringLiteral("select Qty||'|'||WareHouseID||'|'||Operator from POrderRun")).toString(),
                 QStringLiteral("3.0|W2|System"));
        QCOMPARE(w.vsTab->CurrTab(), 1);
        QCOMPARE(drive::Cell(w.vsF2, 1, 6), QStringLiteral("二号库"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 6).toDouble(), 3.0);
        QCOMPARE(w.kvDate->Text(), QString());
        QCOMPARE(w.kvInv->Text(), QStringLiteral("W1"));
        // Saving on the history page does nothing.
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Count(QStringLiteral("POrderRun")), 1);
        // "新增" after the save still asks; Yes stores nothing more and the
        // window is cleared whatever the answer.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
        drive::Press(&w, QStringLiteral("新增"));
        QVERIFY(ui.Verify());
        QCOMPARE(b.Count(QStringLiteral("POrderRun")), 1);
        QCOMPARE(w.kvOrderID->Text(), QString());
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QString());
        QCOMPARE(drive::Cell(w.vsF2, 1, 1), QString());
        QCOMPARE(w.vsTab->CurrTab(), 0);
        QCOMPARE(w.kvInv->Text(), QStringLiteral("W1"));
        w.close();
    }

    // Another copy of the program receives 7 (or all 10) of the order's 10
    // while this window holds 7 typed against the 10 it read: the save holds
    // them against what is still open and refuses with the window's message,
    // then shows the order as stored (received so far, the other copy's
    // receipt in the history), keeping the entry while something is open;
    // 3 then complete the order, at what is left of its amount.
    void anotherCopyReceivesMeanwhile_data() {
        QTest::addColumn<QString>("others");
        QTest::newRow("7 of 10 received elsewhere") << "7";
        QTest::newRow("all 10 received elsewhere") << "10";
    }
    void anotherCopyReceivesMeanwhile() {
        QFETCH(QString, others);
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        frmPCheck w;
        drive::Show(&w);
        w.FindOrder(QStringLiteral("P1"));
        w.kvtRegister->SetText(QStringLiteral("张三"));
        w.RegisterValidate();
        drive::Focus(w.vsF1);
        w.vsF1->SetTextMatrix(1, 5, QStringLiteral("7"));
        {
            Connection other;
            other.Open(b.Path());
            ReceiptDoc doc;
            doc.orderId = QStringLiteral("P1");
            doc.dateText = QStringLiteral("2024年03月15日");
            doc.warehouseId = QStringLiteral("W1");
            doc.supplierId = QStringLiteral("S01");
            doc.lines = ReadReceiptLines(other, QStringLiteral("P1"));
            doc.lines[0].qtyText = others;
            const ReceivingOutcome r = SaveGoodsReceipt(other, doc);
            QVERIFY2(r.saved, qPrintable(r.message));
        }
        QCOMPARE(drive::Cell(w.vsF1, 1, 6).toDouble(), 0.0);
        ui.ExpectMessage(QStringLiteral("电视机累计收货数量已经大于订单定购数量！"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(b.Count(QStringLiteral("POrderRun")), 1);
        QCOMPARE(w.vsTab->CurrTab(), 0);
        QCOMPARE(drive::Cell(w.vsF1, 1, 6).toDouble(), others.toDouble());
        QCOMPARE(drive::Cell(w.vsF2, 1, 4).toDouble(), others.toDouble());
        if (others == QStringLiteral("10")) {
            // Nothing is left to receive: the order shows as finished.
            QCOMPARE(w.vsF1->ValueMatrix(1, 5), 0.0);
            QVERIFY(w.fOrderFinished);
            drive::Focus(w.vsF1);
            w.vsF1->Select(1, 5);
            QVERIFY(!w.vsF1->Editable());
            w.close();
            return;
        }
        QCOMPARE(drive::Cell(w.vsF1, 1, 5), QStringLiteral("7"));
        w.vsF1->SetTextMatrix(1, 5, QStringLiteral("3"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Row(b, QStringLiteral("select InQuantities||'|'||Finished from pOrderDetail d join pOrder o on "
                                       "o.POrderID=d.POrderID")),
                 QStringLiteral("10|1"));
        QCOMPARE(Row(b, QStringLiteral("select group_concat(ItemTotalMoney,',') from iActivitiesDetail")),
                 QStringLiteral("23.31,9.99"));
        w.close();
    }

    // Another copy of the program closes March while this window holds a
    // receipt: the save says that the period is closed and what to do,
    // whether the receipt bears the March date proposed or an April one;
    // nothing is stored and the entry stays.
    void aReceiptAfterAnotherCopyClosedTheMonth_data() {
        QTest::addColumn<QString>("date");
        QTest::newRow("the date proposed") << QString();
        QTest::newRow("a date in the new period") << "2024-04-02";
    }
    void aReceiptAfterAnotherCopyClosedTheMonth() {
        QFETCH(QString, date);
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        frmPCheck w;
        drive::Show(&w);
        w.FindOrder(QStringLiteral("P1"));
        drive::Type(w.kvtRegister, QStringLiteral("张三"));
        drive::Key(&w, Qt::Key_Tab);
        if (!date.isEmpty()) {
            drive::Type(w.kvDate, date);
            drive::Key(&w, Qt::Key_Tab);
        }
        drive::TypeCell(w.vsF1, 1, 5, QStringLiteral("4"));
        {
            Connection other;
            other.Open(b.Path());
            other.Execute(QStringLiteral("update aPeriod set Flag=1,isCurrentPeriod=0 where Period=3"));
            other.Execute(QStringLiteral("update aPeriod set isCurrentPeriod=1 where Period=4"));
        }
        ui.ExpectMessage(
            QStringLiteral("当前会计期间已经结账，不能生成会计凭证！请重新打开账套，进入新的会计期间后再保存。"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(b.Count(QStringLiteral("POrderRun")), 0);
        QCOMPARE(b.Count(QStringLiteral("iActivities")), 0);
        QCOMPARE(drive::Cell(w.vsF1, 1, 5).toDouble(), 4.0);
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        QVERIFY(w.close());
        QVERIFY(ui.Verify());
    }

    // A receipt that completes an order line is valued at what is left of
    // the line's amount (the hidden last column of the lines grid): received
    // whole it takes the order amount, received in two parts the parts add
    // up to it. The item's cost follows, and the cost voucher moves the
    // goods from 1201 to 1243 without their input tax, leaving nothing of
    // the order in 1201 (the reconciliation check at the end says so too).
    void receiptsCompletingALineTakeItsOrderAmount() {
        rt::SetToday(QDateTime(QDate(2024, 1, 10), QTime(10, 0)));
        TestBook b;
        b.LoginAs();
        SetUpTradeBook(b.Conn());
        b.CheckIntegrityAtEnd();
        UiScript ui;
        const QString whole = AuditedOrder(b, QStringLiteral("I001"), 5, 3400);
        const QString parts = AuditedOrder(b, QStringLiteral("I002"), 10, 2000);
        QVERIFY(!whole.isEmpty() && !parts.isEmpty());
        const auto costAmount = [&](const QString& item) {
            return b.Scalar(QStringLiteral("select costAmount from iItem where ItemID=?"), {item}).toDouble();
        };
        const double wholeBefore = costAmount(QStringLiteral("I001")), partsBefore = costAmount(QStringLiteral("I002"));

        // Each receipt in a window of its own, opened for it.
        const auto receive = [&](const QString& order, const QString& qty) {
            frmPCheck w;
            drive::Show(&w);
            drive::Type(&w, QStringLiteral("kvOrderID"), order);
            drive::Key(&w, Qt::Key_Tab);
            drive::Type(&w, QStringLiteral("kvDate"), QStringLiteral("2024年01月10日"));
            drive::Key(&w, Qt::Key_Tab);
            drive::EditCell(w.vsF1, 1, 5, qty);
            drive::Press(&w, QStringLiteral("保存"));
            w.close();
        };
        // Each receipt's stock lines and the lines of its cost voucher.
        const auto stockLines = [&](const QString& order) {
            return Row(b,
                       QStringLiteral("select group_concat(q||':'||p||':'||m,',') from (select "
                                      "l.ItemQuantities q,l.Itemprice p,l.Itemtotalmoney m from iActivities h join "
                                      "iActivitiesDetail l on l.ActivityID=h.ActivityID where h.SourceID=? "
                                      "order by h.ActivityID)"),
                       {order});
        };
        const auto costVouchers = [&](const QString& order) {
            return Row(b,
                       QStringLiteral("select group_concat(AccID||':'||Debit||':'||Credit,',') from (select "
                                      "AccID,Debit,Credit from aVoucher where DataSourceID=? and DataSource=(select "
                                      "PostName from aPostSet where PostID='2006') order by TransID+0,Line)"),
                       {order});
        };
        const auto transit = [&](const QString& order) {
            return Row(b,
                       QStringLiteral("select round(sum(Debit-Credit),2) from aVoucher where DataSourceID=? and "
                                      "AccID='1201'"),
                       {order});
        };

        receive(whole, QStringLiteral("5"));
        QCOMPARE(stockLines(whole), QStringLiteral("5:3400:17000"));
        QCOMPARE(costAmount(QStringLiteral("I001")) - wholeBefore, 17000.0);
        // 17000 less its 17 % input tax of 2470.09.
        QCOMPARE(costVouchers(whole), QStringLiteral("1243:14529.91:0,1201:0:14529.91"));
        QCOMPARE(transit(whole), QStringLiteral("0"));

        receive(parts, QStringLiteral("4"));
        receive(parts, QStringLiteral("6"));
        QCOMPARE(stockLines(parts), QStringLiteral("4:2000:8000,6:2000:12000"));
        QCOMPARE(costAmount(QStringLiteral("I002")) - partsBefore, 20000.0);
        QCOMPARE(costVouchers(parts), QStringLiteral("1243:6837.61:0,1201:0:6837.61,1243:10256.41:0,1201:0:10256.41"));
        QCOMPARE(transit(parts), QStringLiteral("0"));
        QCOMPARE(b.Count(QStringLiteral("pOrder"), QStringLiteral("Finished<>0")), 2);
        QVERIFY(ui.Verify());
    }

    // The order box loads the typed order every time it is left, also the
    // order just received into, as a user types it again.
    void typingTheOrderAgainAfterASaveLoadsIt() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        frmPCheck w;
        drive::Show(&w);
        const auto typeOrder = [&] {
            drive::Type(w.kvOrderID, QStringLiteral("P1"));
            drive::Key(&w, Qt::Key_Tab);
        };
        typeOrder();
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QStringLiteral("电视机"));
        drive::Type(w.kvtRegister, QStringLiteral("张三"));
        drive::Key(&w, Qt::Key_Tab);
        w.vsTab->SetCurrTab(0);
        drive::EditCell(w.vsF1, 1, 5, QStringLiteral("4"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Count(QStringLiteral("POrderRun")), 1);

        for (int again = 0; again < 2; ++again) {
            typeOrder();
            QCOMPARE(w.kvOrderID->Text(), QStringLiteral("P1"));
            QCOMPARE(drive::Cell(w.vsF1, 1, 1), QStringLiteral("电视机"));
            QCOMPARE(drive::Cell(w.vsF1, 1, 6).toDouble(), 4.0);
            QCOMPARE(w.kvDate->Text(), QStringLiteral("2024年03月15日"));
        }
        QVERIFY(ui.Verify());
        w.close();
    }

    // 保存 pressed with the keyboard in a box holding a name no employee has:
    // the box's check refuses it (emptied, asked again) and nothing is saved,
    // rather than the receipt without its clerk; the name typed again then
    // goes into the box, and 保存 saves with it.
    void saveFromARefusedBoxSavesNothing() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        frmPCheck w;
        drive::Show(&w);
        drive::Type(w.kvOrderID, QStringLiteral("P1"));
        drive::Key(&w, Qt::Key_Tab);
        drive::TypeCell(w.vsF1, 1, 5, QStringLiteral("4"));
        drive::Type(w.kvtRegister, QStringLiteral("无名"));
        ui.ExpectMessage(QStringLiteral("“无名”不存在！"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Count(QStringLiteral("POrderRun")), 0);
        QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtRegister"));
        QCOMPARE(w.kvtRegister->Text(), QString());
        drive::TypeKeys(QStringLiteral("张三"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Scalar(QStringLiteral("select count(*) from POrderRun where Qty=4")).toInt(), 1);
        QVERIFY(ui.Verify());
        w.close();
    }

    // Quantities typed and not yet saved survive the order box being left on
    // the same order (Tab past the last line goes on round to the box; a
    // user tabbing back through the box or clicking a toolbar word leaves it).
    void typedQuantitiesSurviveLeavingTheOrderBox() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        frmPCheck w;
        drive::Show(&w);
        drive::Type(w.kvOrderID, QStringLiteral("P1"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtRegister, QStringLiteral("张三"));
        drive::Key(&w, Qt::Key_Tab);
        drive::TypeCell(w.vsF1, 1, 5, QStringLiteral("4"));
        drive::Key(&w, Qt::Key_Tab);
        QVERIFY(w.kvOrderID->TextBox()->hasFocus());
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(drive::Cell(w.vsF1, 1, 5).toDouble(), 4.0);
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Scalar(QStringLiteral("select sum(Qty) from POrderRun")).toDouble(), 4.0);
        QVERIFY(ui.Verify());
        w.close();
    }

    // Enter in a quantity cell ends the edit and moves down the quantities:
    // the focus stays in the grid, so typing on the next line does not leave
    // the order box (which would load the order again over what was typed).
    void quantitiesTypedLineByLineWithEnterAreAllSaved() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        b.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax,"
                              "InQuantities) values('P1',2,'A002','台',5,2,10,0)"));
        frmPCheck w;
        drive::Show(&w);
        drive::Type(w.kvOrderID, QStringLiteral("P1"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtRegister, QStringLiteral("张三"));
        drive::Key(&w, Qt::Key_Tab);
        drive::TypeCell(w.vsF1, 1, 5, QStringLiteral("4"));
        QVERIFY(w.vsF1->IsActiveControl());
        QCOMPARE(w.vsF1->Row(), 2);
        drive::TypeCell(w.vsF1, 2, 5, QStringLiteral("5"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 5), QStringLiteral("4"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Row(b, QStringLiteral("select group_concat(ItemID||':'||Qty,',') from (select ItemID,Qty from "
                                       "POrderRun order by OrderRunRowID)")),
                 QStringLiteral("A001:4,A002:5"));
        w.close();
    }

    void receiptEnteredByKeysAlone() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30);
        b.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax,"
                              "InQuantities) values('P1',2,'A002','台',5,2,10,0)"));
        frmPCheck w;
        drive::Show(&w);
        drive::Focus(w.kvOrderID);
        // The order, the proposed date kept, the second warehouse, the clerk by his name.
        for (const QString& typed : {QStringLiteral("P1"), QString(), QStringLiteral("W2"), QStringLiteral("张三")}) {
            drive::TypeKeys(typed);
            drive::Hit(&w, Qt::Key_Return);
        }
        QCOMPARE(w.lblInv->text(), QStringLiteral("宏达电子"));
        QCOMPARE(w.kvtRegister->Text(), QStringLiteral("张三"));
        // The page tabs, where the window's Enter may still stop on its way, hold no value: Enter goes on.
        if (w.vsTab->hasFocus()) drive::Hit(&w, Qt::Key_Return);
        FlexGrid* g = w.vsF1;
        QVERIFY(g->IsActiveControl());
        // The grid is entered on the first line's 本次收货数量. Enter and Tab go from one line's quantity to the
        // next, the first key typed there kept; a quantity over what is open is refused and stays to be typed
        // again; Shift+Tab goes back a line.
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(5, 1));
        const struct {
            QString typed;
            Qt::Key key;
            QString message;
            int rowAfter;
        } steps[] = {
            {QStringLiteral("11"), Qt::Key_Return, QStringLiteral("收货数量大于实际订购数量！"), 1},
            {QStringLiteral("4"), Qt::Key_Tab, QString(), 2},
            {QString(), Qt::Key_Backtab, QString(), 1},
            {QString(), Qt::Key_Return, QString(), 2},
        };
        for (const auto& step : steps) {
            if (!step.message.isEmpty()) ui.ExpectMessage(step.message);
            drive::TypeKeys(step.typed);
            drive::Hit(&w, step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY2(g->IsActiveControl(), qPrintable(step.typed));
            QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(5, step.rowAfter));
        }
        // Past the last line Enter goes back to the first, not round to the order box, where the keys typed on
        // would load the order again over what was typed.
        drive::TypeKeys(QStringLiteral("5"));
        drive::Hit(&w, Qt::Key_Return);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(5, 1));
        QCOMPARE(drive::Cell(g, 2, 5), QStringLiteral("5"));
        QCOMPARE(w.kvOrderID->Text(), QStringLiteral("P1"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Row(b, QStringLiteral("select group_concat(ItemID||':'||Qty||':'||WareHouseID||':'||Operator,',') "
                                       "from (select * from POrderRun order by OrderRunRowID)")),
                 QStringLiteral("A001:4:W2:System,A002:5:W2:System"));
        QCOMPARE(Row(b, QStringLiteral("select Register||'|'||WareHouseID from iActivities")),
                 QStringLiteral("E01|W2"));
        w.close();
    }

    void finishedOrderIsShownReadOnly() {
        PostingBook b;
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P1"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 3.33, 33.30, 10);
        b.Exec(QStringLiteral("update pOrder set Finished=1"));
        frmPCheck w;
        drive::Show(&w);
        w.FindOrder(QStringLiteral("P1"));
        QVERIFY(w.fOrderFinished);
        QVERIFY(!w.kvOrderID->Enabled());
        QCOMPARE(w.kvInv->Text(), QString());
        w.vsF1->Select(1, 5);
        QVERIFY(!w.vsF1->Editable());
        // An order that is not audited empties the field.
        b.Exec(QStringLiteral("update pOrder set CheckFlag=0"));
        drive::Press(&w, QStringLiteral("清除"));
        w.FindOrder(QStringLiteral("P1"));
        QCOMPARE(w.kvOrderID->Text(), QString());
        QVERIFY(ui.Verify());
        w.close();
    }

    void returnWindowComputesTotalsSavesAndShowsTheReturnLocked() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 11, 110, 10);
        SetStock(b, QStringLiteral("W1"), QStringLiteral("A001"), 10, 100);
        frmPReturn w;
        drive::Show(&w);
        QCOMPARE(w.kvtRType->Text(), QStringLiteral("冲减应付款"));
        w.txtReturnNo_Validate();
        QCOMPARE(w.txtreturnno->Text(), QStringLiteral("CT20240315001"));
        w.kvtVendor->SetText(QStringLiteral("S01"));
        w.VendorValidate();
        QCOMPARE(w.lblname->text(), QStringLiteral("宏达电子"));
        w.kvtMan->SetText(QStringLiteral("E01"));
        w.ApproverValidate();
        QCOMPARE(w.kvtMan->Text(), QStringLiteral("张三"));
        w.kvtDate->SetText(QStringLiteral("2024-3-15"));
        w.kvtDate->SetText(DateTextOrToday(w.kvtDate->Text()));
        w.kvtPOrderNo->SetText(QStringLiteral("P2"));
        w.OrderValidate();
        QCOMPARE(drive::Cell(w.vsFlgReturn, 1, 0), QStringLiteral("A001"));
        QCOMPARE(w.kvtBillType->Text(), QStringLiteral("普通采购"));
        // More than the stock shown is refused at once.
        ui.ExpectMessage(QStringLiteral("退货数量不能超出实际库存"));
        drive::EditCell(w.vsFlgReturn, 1, 7, QStringLiteral("11"));
        QCOMPARE(drive::Cell(w.vsFlgReturn, 1, 7), QString());
        QCoreApplication::processEvents();
        drive::EditCell(w.vsFlgReturn, 1, 7, QStringLiteral("4"));
        QCOMPARE(w.lblMoney->text(), QStringLiteral("￥44.00"));
        QCOMPARE(w.lblReturnAmount->text(), QStringLiteral("￥44.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Scalar(QStringLiteral("select ReturnCost||'|'||EmpID||'|'||BillType from pReturn")).toString(),
                 QStringLiteral("44|E01|普通采购"));
        QVERIFY(w.fEditing);
        QCOMPARE(w.txtreturnno->Text(), QString());

        // Opened as the return list opens it: locked, and "保存" says so.
        w.OpenReturn(QStringLiteral("CT20240315001"));
        QVERIFY(!w.fEditing);
        QVERIFY(w.fco);
        QCOMPARE(w.lblname->text(), QStringLiteral("宏达电子"));
        QCOMPARE(w.kvtStore->Text(), QStringLiteral("W1"));
        QCOMPARE(drive::Cell(w.vsFlgReturn, 1, 7).toDouble(), 4.0);
        QCOMPARE(w.lblReturnAmount->text(), QStringLiteral("￥44.00"));
        w.vsFlgReturn->Select(1, 7);
        QVERIFY(!w.vsFlgReturn->Editable());
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Count(QStringLiteral("pReturn")), 1);
        QVERIFY(ui.Verify());
        w.close();
    }

    void returnClosingWithIncompleteEntryStaysOpen() {
        PostingBook b;
        UiScript ui;
        AddStockBasics(b);
        AddOrder(b, QStringLiteral("P2"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 11, 110, 10);
        SetStock(b, QStringLiteral("W1"), QStringLiteral("A001"), 10, 100);
        auto* w = new frmPReturn;
        QPointer<frmPReturn> guard(w);
        drive::Show(w);
        w->kvtVendor->SetText(QStringLiteral("S01"));
        w->VendorValidate();
        w->kvtPOrderNo->SetText(QStringLiteral("P2"));
        w->OrderValidate();
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("信息不全不可保存!"));
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        QVERIFY(w->close());
        QVERIFY(ui.Verify());
        delete guard.data();
    }

    void paymentWindowPaysAndShowsThePaymentWithTheCurrentPayable() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=1000 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P3"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 100, 1000);
        frmPPay w;
        drive::Show(&w);
        QCOMPARE(w.kvtPayMethod->Text(), QStringLiteral("现金"));
        w.NumberLeft();
        QCOMPARE(w.kvtRevNo->Text(), QStringLiteral("FK20240315001"));
        w.kvtMan->SetText(QStringLiteral("张三"));
        w.PayerValidate();
        w.kvtDate->SetText(QStringLiteral("2024年03月15日"));
        w.kvtVendor->SetText(QStringLiteral("S01"));
        w.VendorValidate();
        QCOMPARE(w.lblPayable->text(), QStringLiteral("￥1,000.00"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 0), QStringLiteral("P3"));
        w.kvtPOrderNo->SetText(QStringLiteral("P3"));
        w.OrderValidate();
        QCOMPARE(w.lblOrderR->text(), QStringLiteral("本单应付金额为: ￥1000.00"));
        w.txtPayment->setText(QStringLiteral("300"));
        QCOMPARE(w.lblPayBal->text(), QStringLiteral("700.00"));
        QCOMPARE(w.lblLeftAfter->text(), QStringLiteral("￥700.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Scalar(QStringLiteral("select PayBal from pSuppliers where SupplierNo='S01'")).toDouble(), 700.0);
        QCOMPARE(b.Scalar(QStringLiteral("select PayMethod||'|'||PayerID from pPayBill")).toString(),
                 QStringLiteral("01|E01"));
        QVERIFY(w.fEditing);
        QCOMPARE(w.kvtVendor->Text(), QString());

        w.PayDetail(QStringLiteral("FK20240315001"));
        QVERIFY(!w.fEditing);
        QCOMPARE(w.txtPayment->text(), QStringLiteral("￥300.00"));
        QCOMPARE(w.kvtMan->Text(), QStringLiteral("张三"));
        QCOMPARE(w.lblPayable->text(), QStringLiteral("￥700.00"));
        QVERIFY(!w.chkBookBegining->isEnabled());
        // A payment whose payer is gone still shows as itself.
        b.Exec(QStringLiteral("delete from gEmployee"));
        w.PayDetail(QStringLiteral("FK20240315001"));
        QCOMPARE(w.kvtVendor->Text(), QStringLiteral("S01"));
        QCOMPARE(w.kvtMan->Text(), QString());
        // A number of no payment changes nothing.
        w.PayDetail(QStringLiteral("NOPE"));
        QCOMPARE(w.kvtRevNo->Text(), QStringLiteral("FK20240315001"));
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        w.close();
    }

    // Tab follows the order of work: the order before the amount it pays. The
    // supplier's payable is negative, and the empty amount passed on the way
    // is no payment yet, so nothing stops the tabbing.
    void paymentTypedInTabOrder() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=-500 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P4"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 100, 1000);
        frmPPay w;
        drive::Show(&w);
        drive::Focus(w.kvtRevNo);
        const QStringList typed = {QString(),
                                   QStringLiteral("张三"),
                                   QString(),
                                   QStringLiteral("S01"),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QStringLiteral("P4"),
                                   QStringLiteral("300")};
        for (const QString& text : typed) {
            if (!text.isEmpty()) drive::Type(QApplication::focusWidget(), text);
            drive::Key(&w, Qt::Key_Tab);
        }
        QVERIFY(w.chkBookBegining->hasFocus());
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Row(b, QStringLiteral("select PayTotal||'|'||porderno from pPayBill")), QStringLiteral("300|P4"));
        w.close();
    }

    // Paying exactly what an order still owes, the amount typed before the
    // order is chosen. The supplier's payable is below
    // the order's (a return took 280.36 off it), which does not count until
    // an order is chosen; then only what the order owes does.
    void paymentOfTheWholeOwedAmountIsTaken() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=16719.64 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P9"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 1700, 17000);
        frmPPay w;
        drive::Show(&w);
        drive::Type(w.kvtMan, QStringLiteral("张三"));
        drive::Type(w.kvtVendor, QStringLiteral("S01"));
        drive::Type(w.txtPayment, QStringLiteral("17000.01"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtPOrderNo, QStringLiteral("P9"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.lblOrderR->text(), QStringLiteral("本单应付金额为: ￥17000.00"));
        // A cent more than the order owes is refused on leaving the amount,
        // which asks for it again: a save from there says so again and
        // stops in the amount.
        ui.ExpectMessage(QStringLiteral("请确认金额是否正确!"));
        drive::Focus(w.txtPayment);
        drive::Focus(w.txtInvoice);
        QCoreApplication::processEvents();
        ui.ExpectMessage(QStringLiteral("请确认金额是否正确!"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Count(QStringLiteral("pPayBill")), 0);
        QCOMPARE(w.focusWidget(), w.txtPayment);
        // And so does the save's own check of another amount typed there.
        drive::Type(w.txtPayment, QStringLiteral("17000.02"));
        ui.ExpectMessage(QStringLiteral("请确认金额是否正确!"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Count(QStringLiteral("pPayBill")), 0);
        drive::Type(w.txtPayment, QStringLiteral("17000"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Row(b, QStringLiteral("select PayTotal||'|'||POrderNo from pPayBill")), QStringLiteral("17000|P9"));
        QCOMPARE(Row(b, QStringLiteral("select TotalPay||'|'||AllPay from pOrder")), QStringLiteral("0|1"));
        w.close();
    }

    // A payment its voucher could never take is refused before anything is
    // written; the entry stays.
    void paymentDatedOutsideTheOpenPeriodIsRefused_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("a closed period") << "2024-01-31"
                                         << "当前月份与当前会计期间不符，不能生成会计凭证。";
        QTest::newRow("another year") << "1900-01-01"
                                      << "当前年度与当前会计年度不符,不能生成会计凭证。";
    }
    void paymentDatedOutsideTheOpenPeriodIsRefused() {
        QFETCH(QString, date);
        QFETCH(QString, message);
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("update pSuppliers set PayBal=1000 where SupplierNo='S01'"));
        AddOrder(b, QStringLiteral("P9"), QStringLiteral("S01"), QStringLiteral("A001"), 10, 100, 1000);
        frmPPay w;
        drive::Show(&w);
        drive::Type(w.kvtMan, QStringLiteral("张三"));
        drive::Type(w.kvtDate, date);
        drive::Type(w.kvtVendor, QStringLiteral("S01"));
        drive::Type(w.txtPayment, QStringLiteral("300"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtPOrderNo, QStringLiteral("P9"));
        drive::Key(&w, Qt::Key_Tab);
        ui.ExpectMessage(message);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(b.Count(QStringLiteral("pPayBill")), 0);
        QCOMPARE(b.Count(QStringLiteral("aVoucher")), 0);
        QCOMPARE(Row(b, QStringLiteral("select TotalPay from pOrder")), QStringLiteral("1000"));
        QCOMPARE(w.kvtPOrderNo->Text(), QStringLiteral("P9"));
        QVERIFY(w.kvtDate->hasFocus() || w.kvtDate->isAncestorOf(QApplication::focusWidget()));
        ui.ExpectMessage(QStringLiteral("是否保存退出"), ui::vbNo);
        w.close();
        QVERIFY(ui.Verify());
    }

    void paymentQueryListsTheRangeAndOpensAPayment() {
        PostingBook b;
        UiScript ui;
        AddStockBasics(b);
        b.Exec(QStringLiteral("insert into pPayBill(PaybillId,PayDate,SupplierID,PayerID,PayTotal,PayMethod) values"
                              "('FK1','2024年03月01日','S01','E01',100.5,'01'),"
                              "('FK2','2024年03月15日','S01','E01',200,'01'),"
                              "('FK3','2024年02月28日','S01','E01',50,'01'),"
                              "('FK4','2024年03月02日','S01','NOBODY',70,'01')"));
        auto* w = new frmPpayList;
        QPointer<frmPpayList> list(w);
        drive::Show(w);
        QCOMPARE(w->kvtDateFr->Text(), QStringLiteral("2024年03月01日"));
        QCOMPARE(w->lblCount->text(), QStringLiteral("共有付款笔数:  2"));
        QCOMPARE(w->lblTotal->text(), QStringLiteral("￥300.50"));
        w->optAllDate->click();
        QVERIFY(!w->kvtDateFr->isVisible());
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(w->lblCount->text(), QStringLiteral("共有付款笔数:  3"));
        w->vsFlgList->Select(2, 0);
        const QString no = drive::Cell(w->vsFlgList, 2, 0);
        emit w->vsFlgList->DblClick();
        QTRY_VERIFY(list.isNull() || !list->isVisible());
        auto* pay = qobject_cast<frmPPay*>(WindowRegistry::Find(QStringLiteral("frmPPay")));
        QVERIFY(pay);
        QCOMPARE(pay->kvtRevNo->Text(), no);
        QVERIFY(!pay->fEditing);
        QVERIFY(ui.Verify());
        WindowRegistry::CloseAll();
    }
};

QTEST_MAIN(TestReceivingWindows)
#include "test_receiving_windows.moc"
