// The shipment window and the shipment browse list driven as a user drives
// them: picking the order, typing the header and the quantities, pressing
// the toolbar words and answering the messages, then reading the book.
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "sales/shipments/shipment_list.h"
#include "sales/shipments/shipment_records.h"
#include "sales/shipments/shipment_window.h"
#include "sales/shipments/shipment_windows.h"
#include "ship_fixture.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

void FillIn(frmSExec& w, const QString& order) {
    drive::Focus(w.kvExecOrderID);
    drive::Key(&w, Qt::Key_Tab); // leaving the empty number proposes one
    drive::Type(w.txtMan, QStringLiteral("张三"));
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvShipDate, QStringLiteral("2024-03-15"));
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtSaleOrderID, order);
    drive::Key(&w, Qt::Key_Tab);
}

// A quantity typed into a line's cell and taken as Enter takes it; a
// refused one is asked again in its cell before the next is typed.
void Ship(frmSExec& w, int row, const QString& qty) {
    drive::EditCell(w.vsF1, row, 5, qty);
    QCoreApplication::processEvents();
}

} // namespace

class TestShipmentWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterShipmentWindows(); }
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    void shippingAnOrderThroughTheWindow() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddShipFixture(book);
        UiScript ui;
        frmSExec w;
        drive::Show(&w);
        QCOMPARE(w.kvInv->Text(), QStringLiteral("主仓库"));
        QCOMPARE(w.kvtShipWay->Text(), QStringLiteral("送货上门"));
        FillIn(w, QStringLiteral("SO1"));
        QCOMPARE(w.kvExecOrderID->Text(), QStringLiteral("1"));
        QCOMPARE(w.kvShipDate->Text(), QStringLiteral("2024年03月15日"));
        QCOMPARE(w.lblCustName->text(), QStringLiteral("华联商厦"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QStringLiteral("电视机"));
        QCOMPARE(drive::Cell(w.vsF1, 2, 7), QStringLiteral("B001"));
        ui.ExpectMessage(QStringLiteral("超出当前最大库存量12.5，请重新输入！"));
        Ship(w, 1, QStringLiteral("20"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 5), QStringLiteral("0"));
        ui.ExpectMessage(QStringLiteral("超出当前应发货量2，请重新输入！"));
        Ship(w, 2, QStringLiteral("3"));
        Ship(w, 1, QStringLiteral("3"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(Figures(book, QStringLiteral("select QtyShiped,sumAmount from sOrderDetail where SaleOrderID='SO1' "
                                              "and RowID=1")),
                 QStringLiteral("3|30"));
        QCOMPARE(book.Scalar(QStringLiteral("select RunID||SaleRepRunID||warehouseid||ShipWayID||shipDate from "
                                            "sOrderRun"))
                     .toString(),
                 QStringLiteral("1E010101") + QStringLiteral("2024年03月15日"));
        // No success message: the window is a new note again.
        QVERIFY(w.IsEditing());
        QCOMPARE(w.kvExecOrderID->Text(), QString());
        QCOMPARE(w.kvtSaleOrderID->Text(), QString());

        // The saved note typed into the number field shows read-only with its own lines.
        drive::Type(w.kvExecOrderID, QStringLiteral("1"));
        drive::Key(&w, Qt::Key_Tab);
        QVERIFY(!w.IsEditing());
        QVERIFY(w.vsF3->isVisibleTo(&w));
        QCOMPARE(drive::Cell(w.vsF3, 1, 1), QStringLiteral("电视机"));
        QVERIFY(!w.kvtSaleOrderID->isEnabled());
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("sOrderRun")), 1);
        drive::Press(&w, QStringLiteral("新增"));
        QVERIFY(w.IsEditing());
        QVERIFY(ui.Verify());
        w.close();
    }

    // A whole delivery note by keys alone, from the number box: Enter through
    // the header into the grid, whose first key is the first line's quantity;
    // Down to the second line; a quantity refused there is typed again in its
    // cell, the keyboard staying on it; Enter ends a quantity and leaves the
    // grid for the shipping way as Tab does, Shift+Tab comes back. The book
    // holds each line's quantity.
    void wholeDeliveryByKeysAlone() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddShipFixture(book);
        UiScript ui;
        frmSExec w;
        drive::Show(&w);
        FlexGrid* g = w.vsF1;
        const auto at = [g] { return QStringLiteral("%1,%2").arg(g->Row()).arg(g->Col()); };
        // Keys go to whatever has the keyboard, moving on with it.
        const auto keys = [](const QString& text) { drive::Type(QApplication::focusWidget(), text); };
        const auto press = [&w](Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { drive::Key(&w, key, m); };
        drive::Focus(w.kvExecOrderID);
        press(Qt::Key_Return);
        QCOMPARE(w.kvExecOrderID->Text(), QStringLiteral("1"));
        keys(QStringLiteral("E01"));
        press(Qt::Key_Return);
        QCOMPARE(w.txtMan->Text(), QStringLiteral("张三"));
        keys(QStringLiteral("2024-03-15"));
        press(Qt::Key_Return);
        keys(QStringLiteral("SO1"));
        press(Qt::Key_Return);
        QCOMPARE(w.lblCustName->text(), QStringLiteral("华联商厦"));
        QVERIFY(w.kvInv->TextBox()->hasFocus());
        press(Qt::Key_Return);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(at(), QStringLiteral("1,5"));
        keys(QStringLiteral("3"));
        QCOMPARE(g->EditText(), QStringLiteral("3"));
        press(Qt::Key_Down);
        QCOMPARE(at(), QStringLiteral("2,5"));
        ui.ExpectMessage(QStringLiteral("超出当前应发货量2，请重新输入！"));
        keys(QStringLiteral("3"));
        press(Qt::Key_Return);
        QCOMPARE(drive::Cell(g, 2, 5), QStringLiteral("0"));
        QVERIFY(g->IsActiveControl());
        QCOMPARE(at(), QStringLiteral("2,5"));
        keys(QStringLiteral("1"));
        press(Qt::Key_Return);
        QVERIFY(w.kvtShipWay->TextBox()->hasFocus());
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(at(), QStringLiteral("2,5"));
        keys(QStringLiteral("2"));
        press(Qt::Key_Return);
        QVERIFY(w.kvtShipWay->TextBox()->hasFocus());
        QCOMPARE(drive::Cell(g, 1, 5) + u'|' + drive::Cell(g, 2, 5), QStringLiteral("3|2"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Figures(book, QStringLiteral("select (select ShippedQty from sOrderRun where SaleRunRowID=1), "
                                              "(select ShippedQty from sOrderRun where SaleRunRowID=2)")),
                 QStringLiteral("3|2"));
        QCOMPARE(Figures(book, QStringLiteral("select (select QtyShiped from sOrderDetail where SaleOrderID='SO1' "
                                              "and RowID=1), (select QtyShiped from sOrderDetail where "
                                              "SaleOrderID='SO1' and RowID=2)")),
                 QStringLiteral("3|2"));
        QCOMPARE(book.Scalar(QStringLiteral("select RunID||SaleRepRunID||warehouseid||ShipWayID||shipDate from "
                                            "sOrderRun where SaleRunRowID=1"))
                     .toString(),
                 QStringLiteral("1E010101") + QStringLiteral("2024年03月15日"));
        w.close();
    }

    // An order number not found opens the order picker. Left without a pick
    // it takes only the order away: the clerk, the date, the warehouse and
    // the shipping way typed stay, and so does the note's number. Enter as it
    // opens picks its first order, which is then shipped with all of them.
    void anOrderNotFoundOpensThePickerAndKeepsWhatWasTyped() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddShipFixture(book);
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) values"
                                 "('02','A001',5,50,10)"));
        UiScript ui;
        ui.SetModalsTakeKeyboard(true);
        frmSExec w;
        drive::Show(&w);
        const auto enter = [&w] { drive::Hit(&w, Qt::Key_Return); };
        const auto kept = [&w] {
            return QStringList{w.kvExecOrderID->Text(), w.txtMan->Text(), w.kvShipDate->Text(), w.kvInv->Text(),
                               w.kvtShipWay->Text()}
                .join(u'|');
        };
        drive::Focus(w.kvExecOrderID);
        drive::TypeKeys(QStringLiteral("7"));
        enter();
        drive::TypeKeys(QStringLiteral("E01"));
        enter();
        drive::TypeKeys(QStringLiteral("2024-03-15"));
        enter();
        drive::Focus(w.kvInv);
        drive::TypeKeys(QStringLiteral("02"));
        drive::Focus(w.kvtShipWay);
        drive::TypeKeys(QStringLiteral("03"));
        drive::Focus(w.kvtSaleOrderID);
        const QString typed = QStringLiteral("7|张三|2024年03月15日|分仓库|汽车运输");
        QCOMPARE(kept(), typed);

        ui.ExpectModal(QStringLiteral("frmPop"), walk::LeavePicker());
        drive::TypeKeys(QStringLiteral("SO9"));
        enter();
        QVERIFY(ui.Verify());
        QCOMPARE(w.kvtSaleOrderID->Text(), QString());
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QString());
        QCOMPARE(kept(), typed);
        QCoreApplication::processEvents();
        QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtSaleOrderID"));

        ui.ExpectModal(QStringLiteral("frmPop"), walk::PickFirst());
        drive::TypeKeys(QStringLiteral("SO9"));
        enter();
        QVERIFY(ui.Verify());
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("SO1"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QStringLiteral("电视机"));
        QCOMPARE(kept(), typed);
        drive::Focus(w.vsF1);
        QCOMPARE(w.vsF1->Row() * 10 + w.vsF1->Col(), 15);
        drive::TypeKeys(QStringLiteral("4"));
        enter();
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("select RunID||SaleRepRunID||warehouseid||ShipWayID||shipDate||'|'||"
                                            "SaleOrderID||'|'||ShippedQty from sOrderRun"))
                     .toString(),
                 QStringLiteral("7E010203") + QStringLiteral("2024年03月15日|SO1|4.0"));
        w.close();
    }

    void onlyAuditedOpenOrdersLoad() {
        PostingBook book;
        book.SetIntegrated(false);
        AddShipFixture(book);
        UiScript ui;
        frmSExec w;
        drive::Show(&w);
        drive::Type(w.kvExecOrderID, QStringLiteral("77"));
        drive::Key(&w, Qt::Key_Tab);
        // An unaudited order is not loaded: the field empties, the picker
        // opens, and cancelling it clears the order; the note's number typed stays.
        ui.ExpectModal(QStringLiteral("frmPop"));
        drive::Type(w.kvtSaleOrderID, QStringLiteral("SO2"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtSaleOrderID->Text(), QString());
        QCOMPARE(drive::Cell(w.vsF1, 1, 0), QString());
        QCOMPARE(w.kvExecOrderID->Text(), QStringLiteral("77"));
        // A finished order loads but takes no quantity.
        book.Exec(QStringLiteral("update sOrder set finished=1 where SaleOrderID='SO1'"));
        drive::Type(w.kvtSaleOrderID, QStringLiteral("SO1"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(drive::Cell(w.vsF1, 2, 1), QStringLiteral("大米"));
        w.vsF1->SetRow(1);
        w.vsF1->SetCol(5);
        emit w.vsF1->EnterCell();
        QVERIFY(!w.vsF1->Editable());
        QVERIFY(ui.Verify());
        w.close();
    }

    // Leaving the order box loads the typed order every time: after a saved
    // delivery of it and after "新增" answered No, the same order comes back.
    void theSameOrderTypedAgainLoadsAgain() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddShipFixture(book);
        UiScript ui;
        frmSExec w;
        drive::Show(&w);
        FillIn(w, QStringLiteral("SO1"));
        Ship(w, 1, QStringLiteral("3"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("sOrderRun")), 1);

        FillIn(w, QStringLiteral("SO1"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QStringLiteral("电视机"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 6), QStringLiteral("3"));
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbNo);
        drive::Press(&w, QStringLiteral("新增"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QString());

        FillIn(w, QStringLiteral("SO1"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 1), QStringLiteral("电视机"));
        Ship(w, 1, QStringLiteral("2"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Figures(book, QStringLiteral("select QtyShiped,sumAmount from sOrderDetail where SaleOrderID='SO1' "
                                              "and RowID=1")),
                 QStringLiteral("5|50"));
        w.close();
    }

    void unsavedEntryIsCheckedBeforeItIsSaved() {
        PostingBook book;
        book.SetIntegrated(false);
        AddShipFixture(book);
        UiScript ui;
        frmSExec w;
        drive::Show(&w);
        FillIn(w, QStringLiteral("SO1"));
        // "新增" over an order with no quantity: Yes runs the checks of "保存".
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("发货数量不可以为空！"));
        drive::Press(&w, QStringLiteral("新增"));
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("SO1"));
        // Without the numbering rule the save says so and the entry stays.
        book.Exec(QStringLiteral("delete from gAutoOddNumber where SysID='DAInOutNo'"));
        Ship(w, 1, QStringLiteral("2"));
        ui.ExpectMessage(QStringLiteral("请到设置--账套参数--自动单号设置维护当前出库单号！"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("sOrderRun")), 0);
        QCOMPARE(drive::Cell(w.vsF1, 1, 5), QStringLiteral("2"));
        // Closing with Yes keeps the window open when the save does not commit.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("请到设置--账套参数--自动单号设置维护当前出库单号！"));
        QVERIFY(!w.close());
        // A number another note took meanwhile is refused at the save.
        book.Exec(QStringLiteral("insert into gAutoOddNumber(SysID,SysPreNo,blnTime) values('DAInOutNo','CR',1)"));
        book.Exec(QStringLiteral("insert into sOrderRun(RunID,SaleOrderId,ItemID) values('1','SO9','A001')"));
        ui.ExpectMessage(QStringLiteral("单号重复,请修正!"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("sOrderRun")), 1);
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        QVERIFY(w.close());
        QVERIFY(ui.Verify());
    }

    // Another copy of the program ships 5 of line 1 while this window holds
    // 7 typed against the 10 it read (and 1 of line 2): the save holds the 7
    // against the 5 still open and refuses it with the window's own message,
    // then shows the order as stored (shipped so far, the other copy's note)
    // and keeps the rest of the entry; the 5 then go through.
    void anotherCopyShipsMeanwhile() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddShipFixture(book);
        UiScript ui;
        frmSExec w;
        drive::Show(&w);
        FillIn(w, QStringLiteral("SO1"));
        Ship(w, 1, QStringLiteral("7"));
        Ship(w, 2, QStringLiteral("1"));
        {
            Connection other;
            other.Open(book.Path());
            Delivery d;
            d.runId = QStringLiteral("9");
            d.orderText = d.orderId = QStringLiteral("SO1");
            d.shipDate = QStringLiteral("2024年03月15日");
            d.warehouseId = QStringLiteral("01");
            d.clerkId = QStringLiteral("E01");
            d.custId = QStringLiteral("C01");
            ShipLine l;
            l.rowId = 1;
            l.itemId = QStringLiteral("A001");
            l.ordered = 10;
            l.toShip = 5;
            l.price = 10;
            l.amount = 100;
            d.lines = {l};
            const DeliveryResult r = SaveDelivery(other, d, QStringLiteral("System"));
            QVERIFY2(r.saved, qPrintable(r.message));
        }
        ui.ExpectMessage(QStringLiteral("电视机 超出当前应发货量5，请重新输入！"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sOrderRun")), 1);
        QCOMPARE(drive::Cell(w.vsF1, 1, 5), QString());
        QCOMPARE(drive::Cell(w.vsF1, 1, 6).toDouble(), 5.0);
        QCOMPARE(drive::Cell(w.vsF1, 2, 5), QStringLiteral("1"));
        QCOMPARE(drive::Cell(w.vsF2, 1, 0), QStringLiteral("9"));
        QCOMPARE(drive::Cell(w.vsF2, 1, 5).toDouble(), 5.0);
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("SO1"));
        Ship(w, 1, QStringLiteral("5"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Figures(book, QStringLiteral("select QtyShiped,sumAmount from sOrderDetail where SaleOrderID='SO1' "
                                              "and RowID=1")),
                 QStringLiteral("10|100"));
        QCOMPARE(
            Figures(book, QStringLiteral("select QtyShiped from sOrderDetail where SaleOrderID='SO1' and RowID=2")),
            QStringLiteral("1"));
        QCOMPARE(Figures(book, QStringLiteral("select QuantityInStock from iInv where ItemID='A001'")),
                 QStringLiteral("2.5"));
        w.close();
    }

    void browseListOpensTheNote() {
        PostingBook book;
        book.SetIntegrated(false);
        AddShipFixture(book);
        book.Exec(QStringLiteral("insert into sOrderRun(RunID,SaleOrderId,SaleRunRowID,ItemID,ShipDate,ShippedQty,"
                                 "warehouseid,SaleRepRunID) values('4','SO1',1,'A001','2024年03月10日',2,'01','E01'),"
                                 "('4','SO1',2,'B001','2024年03月10日',1,'01','E01'),"
                                 "('5','SO2',1,'A001','2024年03月10日',1,'01','E01')"));
        UiScript ui;
        auto* list = WindowRegistry::Get<frmSExecList>();
        drive::Show(list);
        QCOMPARE(list->lblInfo->text(), QStringLiteral("全部订单共有 1 条"));
        QCOMPARE(drive::Row(list->vsF1, 1).value(0), QStringLiteral("SO1"));
        QCOMPARE(drive::Row(list->vsF1, 3).mid(1, 5), (QStringList{"4", "2024年03月10日", "大米", "", "1"}));
        // An order row opens nothing; a delivery line opens its note.
        list->vsF1->SetRow(1);
        list->OpenCurrent();
        QVERIFY(WindowRegistry::Find<frmSExecList>());
        list->vsF1->SetRow(3);
        list->OpenCurrent();
        auto* w = WindowRegistry::Find<frmSExec>();
        QVERIFY(w);
        QCOMPARE(w->kvExecOrderID->Text(), QStringLiteral("4"));
        QCOMPARE(w->txtMan->Text(), QStringLiteral("张三"));
        QCOMPARE(w->kvInv->Text(), QStringLiteral("主仓库"));
        QVERIFY(!w->IsEditing());
        QVERIFY(!w->kvExecOrderID->isEnabled());
        QCOMPARE(w->vsTab->CurrTab(), 1);
        QCOMPARE(drive::Cell(w->vsF2, 2, 0), QStringLiteral("4"));
        QCOMPARE(drive::Cell(w->vsF2, 3, 0), QString());
        // What "打印" prints is this note's lines.
        QCOMPARE(drive::Cell(w->vsF3, 2, 1), QStringLiteral("大米"));
        QTRY_VERIFY(!WindowRegistry::Find<frmSExecList>());
        w->close();
        QVERIFY(ui.Verify());
    }
};

QTEST_MAIN(TestShipmentWindows)
#include "test_shipment_windows.moc"
