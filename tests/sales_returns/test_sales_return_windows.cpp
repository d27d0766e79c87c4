// The sales return window, list and query driven as a user drives them, then
// the book read back.
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "sales/returns/sales_return.h"
#include "sales/returns/sales_return_list.h"
#include "sales/returns/sales_return_windows.h"
#include "sales_fixture.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

void EnterReturn(frmSReturn& w, const QString& qty) {
    w.NumberLeft();
    w.kvtCustID->SetText(QStringLiteral("C01"));
    w.CustomerLeft();
    w.kvtBillCode->SetText(QStringLiteral("SO1"));
    w.LoadOrderLines();
    w.kvtPowerMan->SetText(QStringLiteral("张三"));
    w.ApproverLeft();
    // Typed into the line's cell and taken; refused, it is asked again there.
    drive::EditCell(w.vsfWareDetail, 1, 6, qty);
    QCoreApplication::processEvents();
}

} // namespace

class TestSalesReturnWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterSalesReturnWindows(); }

    void returnEnteredSavedAndShownLocked() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddSalesBasics(b);
        frmSReturn w;
        drive::Show(&w);
        QCOMPARE(w.kvtRMoneyKind->Text(), QStringLiteral("冲减应收款"));
        QCOMPARE(w.kvtStore->Text(), QStringLiteral("W1"));
        // Another customer's order does not load.
        w.kvtCustID->SetText(QStringLiteral("C01"));
        w.CustomerLeft();
        QCOMPARE(w.lblname->text(), QStringLiteral("华联商厦"));
        w.kvtBillCode->SetText(QStringLiteral("SO2"));
        ui.ExpectMessage(QStringLiteral("此单没有发生货品交易"));
        w.LoadOrderLines();
        QCOMPARE(w.kvtBillCode->Text(), QString());

        ui.ExpectMessage(QStringLiteral("退货数量不可以超过销售数量"));
        EnterReturn(w, QStringLiteral("6"));
        QCOMPARE(w.kvtReturnID->Text(), QStringLiteral("XT20240315001"));
        QCOMPARE(ControlTag(w.kvtPowerMan), QStringLiteral("1"));
        QCOMPARE(drive::Cell(w.vsfWareDetail, 1, 6), QStringLiteral("0"));
        QCOMPARE(drive::Cell(w.vsfWareDetail, 1, 7), QString());
        drive::EditCell(w.vsfWareDetail, 1, 6, QStringLiteral("3"));
        QCOMPARE(w.lblReturnMoney->text(), QStringLiteral("￥300.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Scalar(QStringLiteral("select ReturnDate||'|'||CustomerID||'|'||OrderID||'|'||Man||'|'||"
                                         "ReturnMoneyKind from sReturn"))
                     .toString(),
                 QStringLiteral("2024年03月15日|C01|SO1|张三|冲减应收款"));
        QCOMPARE(Num(b.Scalar(QStringLiteral("select ReturnSum from sReturn"))), QStringLiteral("300"));
        QVERIFY(w.fEditing);
        QCOMPARE(w.kvtReturnID->Text(), QString());
        QCOMPARE(w.kvtStore->Text(), QStringLiteral("W1"));

        // Opened as the list opens it: lines, ten empty rows, the warehouse, locked.
        w.OpenReturn(QStringLiteral("XT20240315001"));
        QVERIFY(!w.fEditing);
        QCOMPARE(w.vsfWareDetail->Rows(), 12);
        QCOMPARE(drive::Cell(w.vsfWareDetail, 1, 1), QStringLiteral("电视机"));
        QCOMPARE(w.lblWarehouse->text(), QStringLiteral("主仓库"));
        QCOMPARE(w.lblMoney->text(), QStringLiteral("￥300.00"));
        QVERIFY(w.kvtCustID->Locked());
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(b.Count(QStringLiteral("sReturn")), 1);
        // A number of no saved return is answered for lines and header.
        ui.ExpectMessage(QStringLiteral("目前没有退货明细登记"));
        ui.ExpectMessage(QStringLiteral("目前没有退货单"));
        w.OpenReturn(QStringLiteral("NOPE"));
        QVERIFY(ui.Verify());
        w.close();
    }

    // A whole return by keys alone, from the number box: Enter through the
    // header into the grid, whose first key is the first line's return
    // quantity; Enter ends it and, past the only line, leaves the grid. One
    // refusal on the way, typed again in its cell; the book holds what was
    // typed.
    void wholeReturnByKeysAlone() {
        PostingBook b;
        b.CheckIntegrityAtEnd();
        UiScript ui;
        AddSalesBasics(b);
        frmSReturn w;
        drive::Show(&w);
        FlexGrid* g = w.vsfWareDetail;
        const auto at = [g] { return QStringLiteral("%1,%2").arg(g->Row()).arg(g->Col()); };
        // Keys go to whatever has the keyboard, moving on with it.
        const auto keys = [](const QString& text) { drive::Type(QApplication::focusWidget(), text); };
        const auto press = [&w](Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { drive::Key(&w, key, m); };
        drive::Focus(w.kvtReturnID);
        press(Qt::Key_Return);
        QCOMPARE(w.kvtReturnID->Text(), QStringLiteral("XT20240315001"));
        press(Qt::Key_Return); // the date box left empty: today
        QCOMPARE(w.kvtReturnTime->Text(), QStringLiteral("2024年03月15日"));
        keys(QStringLiteral("C01"));
        press(Qt::Key_Return);
        QCOMPARE(w.lblname->text(), QStringLiteral("华联商厦"));
        keys(QStringLiteral("SO1"));
        press(Qt::Key_Return);
        QCOMPARE(drive::Cell(g, 1, 1), QStringLiteral("电视机"));
        keys(QStringLiteral("张三"));
        press(Qt::Key_Return);
        press(Qt::Key_Return); // the refund way proposed
        press(Qt::Key_Return); // the main warehouse proposed
        keys(QStringLiteral("质量问题"));
        press(Qt::Key_Return);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(at(), QStringLiteral("1,6"));
        ui.ExpectMessage(QStringLiteral("退货数量不可以超过销售数量"));
        keys(QStringLiteral("6"));
        press(Qt::Key_Return);
        // Refused: the quantity is typed again in its own cell.
        QVERIFY(g->IsActiveControl());
        QCOMPARE(at(), QStringLiteral("1,6"));
        QCOMPARE(drive::Cell(g, 1, 6), QStringLiteral("0"));
        keys(QStringLiteral("3"));
        press(Qt::Key_Return);
        // Past the last line nothing below takes a key: Enter goes back to the first line, not round to the
        // return's number.
        QVERIFY(g->IsActiveControl());
        QCOMPARE(at(), QStringLiteral("1,6"));
        QCOMPARE(w.lblReturnMoney->text(), QStringLiteral("￥300.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(b.Scalar(QStringLiteral("select SaleReturnID||'|'||ReturnDate||'|'||CustomerID||'|'||OrderID||'|'||"
                                         "Man||'|'||ReturnMoneyKind||'|'||ReturnReason||'|'||ReturnStore from sReturn"))
                     .toString(),
                 QStringLiteral("XT20240315001|2024年03月15日|C01|SO1|张三|冲减应收款|质量问题|W1"));
        QCOMPARE(Num(b.Scalar(QStringLiteral("select ReturnSum from sReturn"))), QStringLiteral("300"));
        QCOMPARE(b.Scalar(QStringLiteral("select ItemID||printf('|%g|%g', Quantity, ReturnSum) from sReturnDetail"))
                     .toString(),
                 QStringLiteral("A001|3|300"));
        w.close();
    }

    void overReturnRefusedAndClosingAsksStill() {
        PostingBook b;
        UiScript ui;
        AddSalesBasics(b);
        b.Exec(QStringLiteral("update sOrderDetail set returnqty=3 where SaleOrderID='SO1'"));
        auto* w = new frmSReturn;
        QPointer<frmSReturn> guard(w);
        drive::Show(w);
        EnterReturn(*w, QStringLiteral("3"));
        ui.ExpectMessage(QStringLiteral("货品A001的累计退货数量已经超出发货数量"));
        drive::Press(w, QStringLiteral("保存"));
        QVERIFY(w->fQtyRefused);
        QCOMPARE(b.Count(QStringLiteral("sReturn")), 0);
        // Yes to the closing question: the save is refused again, the window stays.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("货品A001的累计退货数量已经超出发货数量"));
        QVERIFY(!w->close());
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        QVERIFY(w->close());
        QVERIFY(ui.Verify());
        delete guard.data();
    }

    void listCountsAndOpensTheReturn() {
        PostingBook b;
        UiScript ui;
        AddSalesBasics(b);
        b.Exec(QStringLiteral("insert into sReturn(SaleReturnID,ReturnDate,CustomerID,ReturnSum,ReturnMoneyKind,Man,"
                              "ReturnStore,ReturnKind,ReturnState) values"
                              "('XT1','2024年03月02日','C01',100,'退现金','张三','W1','质量',0),"
                              "('XT2','2024年02月20日','C01',50,'退现金','张三','W1','质量',1),"
                              "('XT3','2024年03月05日','C99',30,'退现金','张三','W1','质量',0)"));
        b.Exec(QStringLiteral("insert into sReturnDetail(SaleReturnID,ItemID,ItemName,Unit,SaleQuantity,Price,Quantity,"
                              "ReturnSum) values('XT1','A001','电视机','台',5,100,1,100),"
                              "('XT1','B001','大米','袋',5,0,1,0),('XT2','A001','电视机','台',5,50,1,50)"));
        auto* list = new frmSReturnList;
        QPointer<frmSReturnList> guard(list);
        drive::Show(list);
        QCOMPARE(list->lblCount->text(), QStringLiteral("1"));
        QCOMPARE(list->lblcust->text(), QStringLiteral("当前共有客户   2 位"));
        QCOMPARE(list->lblsum->text(), QStringLiteral("客户退货总金额   ￥180.00 元"));
        list->optAll->click();
        drive::Press(list, QStringLiteral("查询"));
        QCOMPARE(list->lblCount->text(), QStringLiteral("2"));
        // An empty start lists everything up to the end date.
        list->optDateRange->click();
        list->kvtDateFr->SetText(QString());
        list->kvtDateTo->SetText(QStringLiteral("2024年02月29日"));
        drive::Press(list, QStringLiteral("查询"));
        QCOMPARE(list->lblCount->text(), QStringLiteral("1"));
        QCOMPARE(drive::Cell(list->vsfReturnList, 1, 0), QStringLiteral("XT2"));
        list->vsfReturnList->Select(1, 0);
        emit list->vsfReturnList->DblClick();
        QTRY_VERIFY(guard.isNull() || !guard->isVisible());
        auto* w = qobject_cast<frmSReturn*>(WindowRegistry::Find(QStringLiteral("frmSReturn")));
        QVERIFY(w);
        QCOMPARE(w->kvtReturnID->Text(), QStringLiteral("XT2"));
        QVERIFY(!w->fEditing);
        QVERIFY(w->fDataWrite);
        QVERIFY(!w->FC);
        QCOMPARE(w->lblReturnMoney->text(), QStringLiteral("￥50.00"));

        frmSReturnQuery q;
        drive::Show(&q);
        q.optChecKOn->click();
        QCOMPARE(q.lblCount->text(), QStringLiteral("2"));
        QCOMPARE(drive::Cell(q.vsfReturnList, 0, 3), QStringLiteral("退回货品"));
        q.optCheckOff->click();
        QCOMPARE(q.lblCount->text(), QStringLiteral("1"));
        QVERIFY(ui.Verify());
        q.close();

        // A return opened from the query's list by a double-click has the
        // keyboard; closed by Ctrl+Q, it gives the keyboard back to the list.
        w->close();
        auto* query = qobject_cast<frmSReturnQuery*>(WindowRegistry::GetByName(QStringLiteral("frmSReturnQuery")));
        QVERIFY(query);
        drive::Show(query);
        query->optChecKOn->click();
        QCOMPARE(drive::Cell(query->vsfReturnList, 1, 0), QStringLiteral("XT1"));
        drive::Focus(query->vsfReturnList);
        query->vsfReturnList->Select(1, 0);
        emit query->vsfReturnList->DblClick();
        QApplication::processEvents();
        w = qobject_cast<frmSReturn*>(WindowRegistry::Find(QStringLiteral("frmSReturn")));
        QVERIFY(w);
        QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
        drive::Hit(w, Qt::Key_Q, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCOMPARE(drive::FocusName(query), QStringLiteral("vsfReturnList"));
        WindowRegistry::CloseAll();
    }
};

QTEST_MAIN(TestSalesReturnWindows)
#include "test_sales_return_windows.moc"
