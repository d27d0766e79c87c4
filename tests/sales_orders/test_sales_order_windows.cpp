// The sales order window and the sales browse list driven as a user drives
// them, on a posting book with March 2024 current and today 2024-03-15.
#include "accounting/auto_voucher.h"
#include "common/kit/window_registry.h"
#include "common/kit/form_controls.h"
#include "common/messages.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_card.h"
#include "masters/master_windows.h"
#include "pickers/item_unit.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "platform/grid/flexgrid.h"
#include "printing/print_job.h"
#include "sales/orders/sales_order.h"
#include "sales/orders/sales_order_list.h"
#include "sales/orders/sales_order_windows.h"
#include "sales_order_fixture.h"
#include "support/book_snapshot.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QFile>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Types text into a cell of the lines grid and moves on, as a user does.
void EnterCell(frmSOrder& w, int row, int col, const QString& text) {
    FlexGrid* g = w.vsF1;
    g->setFocus();
    g->SetRow(row);
    g->SetCol(col);
    QVERIFY2(g->Editable(), qPrintable(QStringLiteral("cell %1,%2 not editable").arg(row).arg(col)));
    g->EditCell();
    g->SetEditText(text);
    g->FinishEditing();
}

void LoadOrder(frmSOrder& w, const QString& no) {
    drive::Type(w.kvtSaleOrderID, no);
    drive::Key(&w, Qt::Key_Tab);
}

QString Numbers(TestBook& book, const QString& sql) {
    Recordset rs = book.Conn().OpenRecordset(sql);
    QStringList out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList row;
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QVariant v = rs.Fields(c).Value();
            row << (v.typeId() == QMetaType::QString ? v.toString() : PostingBook::Num(v));
        }
        out << row.join(u':');
    }
    return out.join(u' ');
}

QString Customer(TestBook& book) {
    return Numbers(book, QStringLiteral("select AccuSales,CurrentBal,LastOrder from sCustomers where CustID='C01'"));
}

} // namespace

class TestSalesOrderWindows : public QObject {
    Q_OBJECT

private slots:
    // The order opens the item card by its name, as every window does.
    void initTestCase() { RegisterMasterWindows(); }

    void orderTypedAndSavedWithItsRowsAndReorderQuantity() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        QCOMPARE(w.kvtPayMethod->Text(), QStringLiteral("现金"));
        QCOMPARE(w.kvtInvoiceType->Text(), QStringLiteral("增值税发票"));
        QCOMPARE(w.vsF1->Rows(), 6);
        QVERIFY(w.kvtShipAddress->Locked());
        // Printing while entering an order does nothing.
        drive::Press(&w, QStringLiteral("打印"));

        drive::Focus(w.kvtSaleOrderID);
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("XS0001"));
        drive::Type(w.kvtCustID, QStringLiteral("C01"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月15日"));
        QCOMPARE(w.lblCustName->text(), QStringLiteral("华联商厦"));
        QCOMPARE(w.kvtShipAddress->Text(), QStringLiteral("江苏南京中山路1号"));
        QVERIFY(!w.kvtShipAddress->Locked());

        EnterCell(w, 1, 0, QStringLiteral("A001"));
        QCOMPARE(drive::Row(w.vsF1, 1).mid(0, 7), QStringList({"A001", "电视机", "", "台", "1", "100", "100"}));
        ui.ExpectMessage(QStringLiteral("现销售数量: 12    实际库存数量: 10"), ui::vbYes);
        EnterCell(w, 1, 4, QStringLiteral("12"));
        EnterCell(w, 2, 0, QStringLiteral("A002"));
        EnterCell(w, 3, 0, QStringLiteral("B001"));
        EnterCell(w, 4, 0, QStringLiteral("C001"));
        ui.ExpectMessage(QStringLiteral("此货品已录入!"));
        EnterCell(w, 5, 0, QStringLiteral("A002"));
        QCOMPARE(drive::Cell(w.vsF1, 5, 0), QString());
        // Emptying a code takes the line out: row 3 stays empty.
        EnterCell(w, 3, 0, QString());
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥1,235.00"));
        drive::Type(w.txtPrePay, QStringLiteral("1a234.5"));
        drive::Focus(w.kvtShipAddress);
        QCOMPARE(w.txtPrePay->text(), QStringLiteral("￥1,234.50"));

        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Numbers(book, QStringLiteral("select RowID,ItemId,Qty,Price,amount,ReorderQty from sOrderDetail "
                                              "where SaleOrderID='XS0001' order by RowID")),
                 QStringLiteral("1:A001:12:100:1200:2 2:A002:1:5:5:0 4:C001:1:30:30:0"));
        QCOMPARE(Numbers(book, QStringLiteral("select CustId,OrderDate,TotalAmount,Prepay,Shipto,PayType,InvoiceType,"
                                              "OrderType,ContractList,LastUser from sOrder")),
                 QStringLiteral("C01:2024年03月15日:1235:1234.5:江苏南京中山路1号:01:增值税发票:订单:.:System"));
        QCOMPARE(book.Scalar(QStringLiteral("select SysValue from gAutoOddNumber where SysID='ACSOrderNo'")).toString(),
                 QStringLiteral("0002"));
        // The window is ready for the next order.
        QVERIFY(w.Editing());
        QCOMPARE(w.kvtSaleOrderID->Text(), QString());
        QCOMPARE(drive::Cell(w.vsF1, 1, 0), QString());
        w.close();
    }

    // The whole order entered by Enter, as its fields run: the header to the
    // lines, past the page tabs; the methods and the prepayment; from the
    // shipping method to the next page, past the template box, which takes
    // no key (a template is only picked); the contract box takes Enter as every
    // field does, moving on without a line break, so the next key typed lands
    // in the contract number.
    void headerAndPagesEnteredByEnter() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        const auto walk = [&w](const QList<QPair<QString, QString>>& fields) {
            for (const auto& [field, typed] : fields) {
                QCOMPARE(drive::FocusName(&w), field);
                drive::TypeHere(&w, typed);
                drive::Key(&w, Qt::Key_Return);
            }
        };
        walk({{"kvtSaleOrderID", ""},
              {"kvtDate", ""},
              {"kvtSaleRep", ""},
              {"kvtCustID", "C01"},
              {"kvtShipAddress", ""}});
        QCOMPARE(w.lblCustName->text(), QStringLiteral("华联商厦"));
        QCOMPARE(drive::FocusName(&w), QStringLiteral("vsF1"));
        QCOMPARE(w.vsF1->Row(), 1);
        QCOMPARE(w.vsF1->Col(), 0);
        EnterCell(w, 1, 0, QStringLiteral("A001"));

        drive::Focus(w.kvtPayMethod);
        walk({{"kvtPayMethod", ""}, {"txtPrePay", "50"}, {"kvtShipWay", ""}});
        QCOMPARE(w.vsTab->CurrTab(), 1);
        walk({{"kvtShipDate", ""}, {"kvtInvoiceType", ""}, {"rtbContract", "第一条"}, {"txtContractNo", "HT-01"}});
        QCOMPARE(w.rtbContract->toPlainText(), QStringLiteral("第一条"));
        QCOMPARE(drive::FocusName(&w), QStringLiteral("txtOthers"));
        drive::TypeHere(&w, QStringLiteral("送货上门"));
        drive::Key(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(Numbers(book, QStringLiteral("select SaleOrderID,CustId,Prepay,PayType,InvoiceType,ContractList,"
                                              "ContractNo,Note from sOrder")),
                 QStringLiteral("XS0001:C01:50:01:增值税发票:第一条:HT-01:送货上门"));
        QCOMPARE(Numbers(book, QStringLiteral("select ItemId,Qty,amount from sOrderDetail")),
                 QStringLiteral("A001:1:100"));
        w.close();
    }

    // A whole order by keys alone, from the number box: Enter through the
    // header, Tab from the ship-to address into the lines (whichever page is
    // shown, their first code current); in the grid code Enter, quantity Enter,
    // price Enter, amount Enter walk a line to the next line's code, and Enter on a cell
    // taken as it stands moves on as Tab does; a confirmed quantity above the
    // stock goes on to the price.
    void wholeOrderByKeysAlone() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        FlexGrid* g = w.vsF1;
        const auto at = [g] { return QStringLiteral("%1,%2").arg(g->Row()).arg(g->Col()); };
        // Keys go to whatever has the keyboard, moving on with it.
        const auto keys = [](const QString& text) { drive::Type(QApplication::focusWidget(), text); };
        const auto press = [&w](Qt::Key key) { drive::Key(&w, key); };
        drive::Focus(w.kvtSaleOrderID);
        press(Qt::Key_Return);
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("XS0001"));
        press(Qt::Key_Return); // the date proposed
        press(Qt::Key_Return); // no representative
        keys(QStringLiteral("C01"));
        press(Qt::Key_Return);
        QCOMPARE(w.lblCustName->text(), QStringLiteral("华联商厦"));
        QVERIFY(w.kvtShipAddress->TextBox()->hasFocus());
        w.vsTab->SetCurrTab(1);
        g->Select(1, 3);
        press(Qt::Key_Tab);
        QCOMPARE(w.vsTab->CurrTab(), 0);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(at(), QStringLiteral("1,0"));

        const struct {
            const char* keys; // typed before the Enter; empty: the cell as it stands
            const char* then; // the cell the Enter moves to
        } steps[] = {
            {"A001", "1,4"}, {"2", "1,5"},    {"120", "1,6"}, {"", "2,0"}, // typed line by line
            {"B001", "2,4"}, {"", "2,5"},     {"", "2,6"},                 // quantity and price as proposed
            {"", "3,0"},     {"C001", "3,4"},                              // the amount as it stands
        };
        for (const auto& step : steps) {
            keys(QString::fromUtf8(step.keys));
            press(Qt::Key_Return);
            QCOMPARE(at(), QString::fromUtf8(step.then));
        }
        // Above the stock (3), confirmed: on to the price.
        ui.ExpectMessage(QStringLiteral("现销售数量: 5    实际库存数量: 3"), ui::vbYes);
        keys(QStringLiteral("5"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("3,5"));
        // Below the cost (10), confirmed: on to its amount, and the line is done.
        ui.ExpectMessage(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), ui::vbYes);
        keys(QStringLiteral("9"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("3,6"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("4,0"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥305.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Numbers(book, QStringLiteral("select RowID,ItemId,Qty,Price,amount from sOrderDetail where "
                                              "SaleOrderID='XS0001' order by RowID")),
                 QStringLiteral("1:A001:2:120:240 2:B001:1:20:20 3:C001:5:9:45"));
        QCOMPARE(Numbers(book, QStringLiteral("select CustId,OrderDate,TotalAmount,PayType from sOrder")),
                 QStringLiteral("C01:2024年03月15日:305:01"));
        w.close();
    }

    // A line typed over with an item already on the order is cleared; the
    // order keeps and stores the total of the lines that stay.
    void aLineClearedAsADuplicateLeavesTheTotal() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        drive::Focus(w.kvtSaleOrderID);
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtCustID, QStringLiteral("C01"));
        drive::Key(&w, Qt::Key_Tab);
        EnterCell(w, 1, 0, QStringLiteral("A002"));
        EnterCell(w, 2, 0, QStringLiteral("A001"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥105.00"));
        ui.ExpectMessage(QStringLiteral("此货品已录入!"));
        EnterCell(w, 2, 0, QStringLiteral("A002"));
        QCOMPARE(drive::Cell(w.vsF1, 2, 0), QString());
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥5.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Numbers(book, QStringLiteral("select TotalAmount,(select sum(amount) from sOrderDetail) from sOrder")),
                 QStringLiteral("5:5"));
        w.close();
    }

    void saveRefusesAnOrderWithoutLinesOrWithAUsedNumber() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        SaveSalesOrder(book.Conn(), MakeOrder(QStringLiteral("XS0005"), {{"B001", 3, 20}}), true);
        book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,TotalAmount) "
                                 "values('XS0002','现款销售','C01','2024年03月01日',80)"));
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        // The number of a cash sale is not loaded: it stays for a new order.
        LoadOrder(w, QStringLiteral("XS0002"));
        QVERIFY(w.Editing());
        drive::Type(w.kvtCustID, QStringLiteral("C01"));
        drive::Key(&w, Qt::Key_Tab);
        ui.ExpectMessage(QStringLiteral("无订货明细,请查证!"));
        drive::Press(&w, QStringLiteral("保存"));

        EnterCell(w, 1, 0, QStringLiteral("A002"));
        ui.ExpectMessage(QStringLiteral("单号已经现款销售中使用!"));
        drive::Press(&w, QStringLiteral("保存"));
        // The number of another order, typed without leaving the box.
        drive::Type(w.kvtSaleOrderID, QStringLiteral("XS0005"));
        ui.ExpectMessage(QStringLiteral("单号已经在订单中使用!"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());

        QCOMPARE(Numbers(book, QStringLiteral("select SaleOrderID,OrderType from sOrder order by SaleOrderID")),
                 QStringLiteral("XS0002:现款销售 XS0005:订单"));
        QCOMPARE(Numbers(book, QStringLiteral("select SaleOrderID,ItemId from sOrderDetail")),
                 QStringLiteral("XS0005:B001"));
        // The entry stays as it was typed.
        QVERIFY(w.Editing());
        QCOMPARE(drive::Cell(w.vsF1, 1, 0), QStringLiteral("A002"));
        QCOMPARE(w.lblCustName->text(), QStringLiteral("华联商厦"));
        // "新增" asks about the unsaved entry; Yes saves, and a refused save
        // keeps the entry.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("单号已经在订单中使用!"));
        drive::Press(&w, QStringLiteral("新增"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 0), QStringLiteral("A002"));
        // Closing asks about the unsaved entry; No closes without saving.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        w.close();
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 2);
    }

    void loadedOrderAuditedWithItsPrepayment() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        SaveSalesOrder(book.Conn(), MakeOrder(QStringLiteral("XS0001"), {{"A002", 200, 5}}, 200), true);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        LoadOrder(w, QStringLiteral("XS0001"));
        QVERIFY(!w.Editing());
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥1,000.00"));
        QCOMPARE(w.txtPrePay->text(), QStringLiteral("￥200.00"));
        QCOMPARE(w.txtCurBal->text(), QStringLiteral("￥1,000.00"));
        QCOMPARE(w.kvtPayMethod->Text(), QStringLiteral("现金"));
        QVERIFY(w.chkStop1->isHidden());
        QCOMPARE(drive::Cell(w.vsF1, 1, 4), QStringLiteral("200"));
        // A key typed while the order is only shown is answered, not taken.
        ui.ExpectMessage(QStringLiteral("您的数据已经锁定，如果要修改或录入，请 \n"));
        drive::Type(w.kvtShipAddress, QStringLiteral("x"));
        QCOMPARE(w.kvtShipAddress->Text(), QString());
        ui.ExpectModal(QStringLiteral("frmGPreview"));
        drive::Press(&w, QStringLiteral("打印"));
        QCOMPARE(gPrintReportID, QStringLiteral("Sorder"));
        QCOMPARE(gPrintModule, QStringLiteral("Sale"));
        QCOMPARE(gPrintMode, 2);

        drive::Press(&w, QStringLiteral("审核"));
        QVERIFY(ui.Verify());
        QCOMPARE(Numbers(book, QStringLiteral("select CollectId,Amount,PaymentNo,Verify from sCollection")),
                 QStringLiteral("SK0007:200:XS0001:1"));
        QCOMPARE(Customer(book), QStringLiteral("1000:800:1000"));
        QCOMPARE(Numbers(book, QStringLiteral("select Runed,SumPayment,\"Check\" from sOrder")),
                 QStringLiteral("1:200:0"));
        QCOMPARE(
            book.Scalar(QStringLiteral("select SysValue from gAutoOddNumber where SysID='ADReceiveNo'")).toString(),
            QStringLiteral("0008"));
        QVERIFY(!book.VoucherLines(QStringLiteral("XS0001")).isEmpty());
        QVERIFY(!book.VoucherLines(QStringLiteral("SK0007")).isEmpty());
        QVERIFY(w.Editing());

        LoadOrder(w, QStringLiteral("XS0001"));
        QVERIFY(w.chkAudit->isChecked());
        QVERIFY(!w.chkStop1->isHidden());
        ui.ExpectMessage(QStringLiteral("此单已审核!"));
        drive::Press(&w, QStringLiteral("审核"));
        ui.ExpectMessage(QStringLiteral("订单已执行,不许删除!"));
        drive::Press(&w, QStringLiteral("删除"));
        QVERIFY(ui.Verify());
        w.close();
    }

    void stoppedAfterPartShipmentAndResumed() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        SaveSalesOrder(book.Conn(), MakeOrder(QStringLiteral("XS0001"), {{"A002", 10, 5}}), true);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        LoadOrder(w, QStringLiteral("XS0001"));
        drive::Press(&w, QStringLiteral("审核"));
        QCOMPARE(Customer(book), QStringLiteral("50:50:50"));
        const int audited = book.VoucherLines(QStringLiteral("XS0001")).size();
        QVERIFY(audited > 0);
        book.Exec(QStringLiteral("update sOrderDetail set QtyShiped=4"));

        LoadOrder(w, QStringLiteral("XS0001"));
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        w.chkStop1->setChecked(true);
        ui.ExpectMessage(QStringLiteral("确实要中止该订单吗？"), ui::vbYes);
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(Customer(book), QStringLiteral("20:20:50"));
        QCOMPARE(book.Scalar(QStringLiteral("select \"stop\" from sOrder")).toInt(), 1);
        QVERIFY(book.VoucherLines(QStringLiteral("XS0001")).size() > audited);
        QVERIFY(w.Editing());

        LoadOrder(w, QStringLiteral("XS0001"));
        QVERIFY(w.chkStop1->isChecked());
        QVERIFY(w.chkStop->isChecked());
        ui.ExpectMessage(QStringLiteral("订单已中止执行,不许修改"));
        drive::Press(&w, QStringLiteral("修改"));
        ui.ExpectMessage(QStringLiteral("此单已中止执行,不需审核!"));
        drive::Press(&w, QStringLiteral("审核"));
        w.chkStop1->setChecked(false);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Customer(book), QStringLiteral("50:50:50"));
        QCOMPARE(book.Scalar(QStringLiteral("select \"stop\" from sOrder")).toInt(), 0);
        w.close();
    }

    void everyLineLoadedAndKeptByAChange() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        SaveSalesOrder(book.Conn(),
                       MakeOrder(QStringLiteral("XS0001"), {{"A001", 12, 205.75}, {"B001", 2, 20}, {"A002", 3, 5}}),
                       true);
        book.Exec(QStringLiteral("update iItem set Active=0 where ItemID='B001'"));
        book.Exec(QStringLiteral("update sOrder set finished=1,\"Check\"=0"));
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        LoadOrder(w, QStringLiteral("XS0001"));
        QCOMPARE(QStringList({drive::Cell(w.vsF1, 1, 0), drive::Cell(w.vsF1, 2, 0), drive::Cell(w.vsF1, 3, 0)}),
                 QStringList({"A001", "B001", "A002"}));
        // Amounts with their thousands, as loaded and as shown.
        QCOMPARE(drive::Cell(w.vsF1, 1, 6), QStringLiteral("2,469.00"));
        QCOMPARE(drive::Shown(w.vsF1, 1, 6), QStringLiteral("2,469.00"));
        QCOMPARE(drive::Shown(w.vsF1, 2, 6), QStringLiteral("40.00"));
        QVERIFY(w.chkFinished->isChecked());
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        ui.ExpectMessage(QStringLiteral("您现在处于数据编辑状态,不能删除!"));
        drive::Press(&w, QStringLiteral("修改"));
        drive::Press(&w, QStringLiteral("删除"));
        QVERIFY(w.Editing());
        QVERIFY(!w.kvtSaleOrderID->Enabled());
        drive::Type(w.txtOthers, QStringLiteral("加急"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(Numbers(book, QStringLiteral("select RowID,ItemId,amount from sOrderDetail order by RowID")),
                 QStringLiteral("1:A001:2469 2:B001:40 3:A002:15"));
        QCOMPARE(book.Scalar(QStringLiteral("select Note from sOrder")).toString(), QStringLiteral("加急"));

        LoadOrder(w, QStringLiteral("XS0001"));
        ui.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
        drive::Press(&w, QStringLiteral("删除"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 0);
        QCOMPARE(book.Count(QStringLiteral("sOrderDetail")), 0);
        w.close();
    }

    void headerFieldsLookUpWhatIsTyped() {
        PostingBook book;
        PrepareSalesBook(book);
        book.Exec(QStringLiteral("insert into gDept(DeptID,DeptName) values('01','销售部')"));
        book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,DeptID) values('E01','张三','01'),"
                                 "('张三','李四','')"));
        book.Exec(QStringLiteral("insert into sCustomers(CustID,CustName,Active) values('C09','停用客户',0)"));
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        drive::Type(w.kvtDate, QStringLiteral("2024-3-5"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月05日"));
        // A name is found before a code.
        drive::Type(w.kvtSaleRep, QStringLiteral("张三"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtSaleRep->Text(), QStringLiteral("张三"));
        QCOMPARE(ControlTag(w.kvtSaleRep), QStringLiteral("E01"));
        QCOMPARE(w.LblDept->text(), QStringLiteral("销售部"));

        drive::Type(w.kvtCustID, QStringLiteral("C01"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.lblPostalCode2->text(), QStringLiteral("210000"));
        QCOMPARE(w.lblViaStation->text(), QStringLiteral("南京站"));
        // A customer without an invoice address shows none of the previous one's.
        drive::Type(w.kvtCustID, QStringLiteral("C02"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.lblCustName->text(), QStringLiteral("散客"));
        QCOMPARE(w.lblInvoiceAddress->text(), QString());
        QCOMPARE(w.lblPostalCode2->text(), QString());
        QCOMPARE(w.kvtShipAddress->Text(), QString());
        // An inactive customer is not found: the customer is cleared and the picker opens.
        ui.ExpectModal(QStringLiteral("frmPop"));
        drive::Type(w.kvtCustID, QStringLiteral("C09"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtCustID->Text(), QString());
        QCOMPARE(w.lblCustName->text(), QString());

        // Methods by code or name; an emptied box names no method.
        drive::Type(w.kvtPayMethod, QStringLiteral("转账支票"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(ControlTag(w.kvtPayMethod), QStringLiteral("02"));
        drive::Focus(w.kvtPayMethod);
        w.kvtPayMethod->SetText(QString());
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(ControlTag(w.kvtPayMethod), QString());
        // Enter in the shipping method goes on to the delivery date.
        drive::Focus(w.kvtShipWay);
        drive::Key(&w, Qt::Key_Return);
        QCOMPARE(w.vsTab->CurrTab(), 1);
        // The delivery day may stay blank; a text that is no date is said,
        // and the box shows what it held, asked again.
        ui.ExpectMessage(QStringLiteral("“2024-13-45”不是有效的日期！"));
        drive::Type(w.kvtShipDate, QStringLiteral("2024-13-45"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtShipDate->Text(), QString());
        QCOMPARE(QApplication::focusWidget(), w.kvtShipDate->TextBox());
        drive::Type(w.kvtShipDate, QStringLiteral("20241231"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtShipDate->Text(), QStringLiteral("2024年12月31日"));
        // Refused characters never reach a field.
        drive::Type(w.txtOthers, QStringLiteral("a b'c?%d"));
        QCOMPARE(w.txtOthers->text(), QStringLiteral("abcd"));

        // A contract template in GB18030 replaces the contract; a cancelled
        // dialog changes nothing.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("合同.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QStringEncoder gb("GB18030");
        f.write(gb.encode(QStringLiteral("第一条 货到付款")));
        f.close();
        ui.ExpectOpenFile(path);
        w.TemplateButton();
        QCOMPARE(w.rtbContract->toPlainText(), QStringLiteral("第一条 货到付款"));
        QCOMPARE(w.kvtTemplate->Text(), path);
        ui.ExpectOpenFile(QString());
        w.TemplateButton();
        QCOMPARE(w.rtbContract->toPlainText(), QStringLiteral("第一条 货到付款"));
        QVERIFY(ui.Verify());
        w.close();
    }

    void lineQuestionsAndAnItemNotOnFile() {
        PostingBook book;
        PrepareSalesBook(book);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        EnterCell(w, 1, 0, QStringLiteral("A001"));
        // One unit above the stock asks; No empties the quantity and keeps the editor.
        ui.ExpectMessage(QStringLiteral("现销售数量: 11"), ui::vbNo);
        EnterCell(w, 1, 4, QStringLiteral("11"));
        QVERIFY(w.vsF1->IsEditing());
        QCOMPARE(drive::Cell(w.vsF1, 1, 4), QString());
        w.vsF1->CancelEditing();
        EnterCell(w, 1, 4, QStringLiteral("10"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 6), QStringLiteral("1000"));
        ui.ExpectMessage(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), ui::vbNo);
        EnterCell(w, 1, 5, QStringLiteral("40"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 5), QStringLiteral("0"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 6), QStringLiteral("0"));
        // The refused price is asked again: its editor holds the "0" selected,
        // so the price typed next replaces it ("50", not "050").
        QCoreApplication::processEvents();
        QVERIFY(w.vsF1->IsEditing());
        QCOMPARE(w.vsF1->EditText(), QStringLiteral("0"));
        QCOMPARE(w.vsF1->EditSelLength(), 1);
        w.vsF1->CancelEditing();
        EnterCell(w, 1, 5, QStringLiteral("50"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥500.00"));

        ui.ExpectMessage(QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?"), ui::vbYes);
        EnterCell(w, 2, 0, QStringLiteral("Z999"));
        QCOMPARE(drive::Cell(w.vsF1, 2, 0), QString());
        auto* card = WindowRegistry::Find<frmIinvitem>();
        QVERIFY(card);
        QCOMPARE(card->kvtitemid->Text(), QStringLiteral("Z999"));
        QVERIFY(ui.Verify());
        card->close();

        // The cell buttons: the item list with stock per warehouse, and the
        // item's price list, shown only for an item that has one.
        book.Exec(QStringLiteral("insert into iItemPriceS(ItemID,PriceName,UnitPrice,\"Order\") values"
                                 "('B001','批发价',18.5,2),('B001','零售价',20,1)"));
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("B001")));
        w.vsF1->setFocus();
        w.vsF1->SetRow(2);
        w.vsF1->SetCol(0);
        QCOMPARE(w.vsF1->ColComboList(0), QStringLiteral("..."));
        emit w.vsF1->CellButtonClick(2, 0);
        QCOMPARE(drive::Row(w.vsF1, 2).mid(0, 7), QStringList({"B001", "大米", "", "袋", "1", "20", "20"}));
        // The picked line goes on to its quantity, as a typed code does.
        QCOMPARE(w.vsF1->Col(), 4);
        EnterCell(w, 2, 4, QStringLiteral("3"));
        w.vsF1->SetCol(5);
        QCOMPARE(w.vsF1->ColComboList(5), QStringLiteral("..."));
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("批发价")));
        emit w.vsF1->CellButtonClick(2, 5);
        QCOMPARE(drive::Cell(w.vsF1, 2, 5), QStringLiteral("18.5"));
        QCOMPARE(drive::Cell(w.vsF1, 2, 6), QStringLiteral("55.5"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥555.50"));
        w.vsF1->SetRow(1);
        QCOMPARE(w.vsF1->ColComboList(5), QString());

        // The package units of an item with a note: 30 in the base unit come
        // in as 2 boxes and 6; counting 3 boxes makes the quantity 42, and the
        // window's tag keeps its area key.
        book.Exec(QStringLiteral("update iItem set MultiPackageNote='箱#1~个#12~',Unit='个',CurrentQty=100 "
                                 "where ItemID='A002'"));
        EnterCell(w, 3, 0, QStringLiteral("A002"));
        EnterCell(w, 3, 4, QStringLiteral("30"));
        w.vsF1->SetCol(5);
        w.vsF1->SetCol(4);
        QCOMPARE(w.vsF1->ColComboList(4), QStringLiteral("..."));
        QStringList seen;
        ui.ExpectModal(QStringLiteral("frmPItemUnit"), [&seen](QWidget* d) {
            auto* unit = qobject_cast<frmPItemUnit*>(d);
            seen = QStringList({unit->vsFG->TextMatrix(1, 0), unit->vsFG->TextMatrix(2, 0)});
            unit->vsFG->SetTextMatrix(1, 0, QStringLiteral("3"));
            unit->Recalculate();
            unit->close();
            return 0;
        });
        emit w.vsF1->CellButtonClick(3, 4);
        QCOMPARE(seen, QStringList({"2", "6"}));
        QCOMPARE(drive::Cell(w.vsF1, 3, 4), QStringLiteral("42"));
        QCOMPARE(drive::Cell(w.vsF1, 3, 6), QStringLiteral("210"));
        QCOMPARE(ControlTag(&w), QStringLiteral("Sale"));
        QVERIFY(ui.Verify());
        // Without a customer nothing is asked at closing.
        w.close();
        QVERIFY(ui.Verify());
    }

    void subtotalOverflowMakesTheOrderInvalidUntilCleared() {
        PostingBook book;
        PrepareSalesBook(book);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        drive::Type(w.kvtSaleOrderID, QStringLiteral("XS0100"));
        drive::Type(w.kvtCustID, QStringLiteral("C01"));
        drive::Key(&w, Qt::Key_Tab);
        EnterCell(w, 1, 0, QStringLiteral("A002"));
        EnterCell(w, 2, 0, QStringLiteral("B001"));
        ui.ExpectMessage(QStringLiteral("金额超出最大范围,请检查输入是否正确!"));
        EnterCell(w, 1, 6, QStringLiteral("1000000000000000"));
        QVERIFY(!w.Valid());
        QCOMPARE(w.lblAmount->text(), QString());
        EnterCell(w, 2, 6, QStringLiteral("20"));
        ui.ExpectMessage(QStringLiteral("单据无效"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 0);
        drive::Press(&w, QStringLiteral("清除"));
        QVERIFY(w.Valid());
        QVERIFY(ui.Verify());
        w.close();
    }

    // Another copy of the program changes the order shown (its line price:
    // 2 x 2000 in place of 2 x 1000) or deletes it before this one audits or
    // saves it. The audit and the save are refused with what happened, the
    // window keeps what it shows and what was typed, and nothing of this
    // copy reaches the book; the order opened again is audited at its stored
    // figures.
    void anOrderChangedOrDeletedByAnotherCopy_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("message");
        for (const char* word : {"审核", "保存"}) {
            QTest::addRow("%s after a change", word) << "change" << word << msg::ChangedByOther();
            QTest::addRow("%s after a delete", word) << "delete" << word << msg::DeletedByOther();
        }
    }
    void anOrderChangedOrDeletedByAnotherCopy() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, word);
        QFETCH(QString, message);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        SaveSalesOrder(book.Conn(), MakeOrder(QStringLiteral("XS0901"), {{"A001", 2, 1000}}), true);
        const QString customer = Customer(book);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        LoadOrder(w, QStringLiteral("XS0901"));
        const bool save = word == u"保存";
        if (save) {
            ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
            drive::Press(&w, QStringLiteral("修改"));
            EnterCell(w, 1, 5, QStringLiteral("1500"));
            drive::Type(w.txtOthers, QStringLiteral("加急"));
        }
        const QStringList line = drive::Row(w.vsF1, 1);
        const QString total = w.lblAmount->text();
        {
            Connection other;
            other.Open(book.Path());
            if (meanwhile == u"change")
                QCOMPARE(SaveSalesOrder(other, MakeOrder(QStringLiteral("XS0901"), {{"A001", 2, 2000}}), false),
                         SalesOrderSaveResult::Saved);
            else
                QVERIFY(DeleteSalesOrder(other, QStringLiteral("XS0901")));
        }
        ui.ExpectMessage(message);
        drive::Press(&w, word);
        QVERIFY(ui.Verify());
        QCOMPARE(w.Editing(), save);
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("XS0901"));
        QCOMPARE(drive::Row(w.vsF1, 1), line);
        QCOMPARE(w.lblAmount->text(), total);
        if (save) QCOMPARE(w.txtOthers->text(), QStringLiteral("加急"));
        QCOMPARE(Customer(book), customer);
        QVERIFY(book.VoucherLines(QStringLiteral("XS0901")).isEmpty());
        QCOMPARE(book.Count(QStringLiteral("sCollection")), 0);
        if (meanwhile == u"delete") {
            QCOMPARE(book.Count(QStringLiteral("sOrder")), 0);
            QCOMPARE(book.Count(QStringLiteral("sOrderDetail")), 0);
            // Closing, the entry the book no longer takes is let go.
            if (save) ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
            w.close();
            QVERIFY(ui.Verify());
            return;
        }
        QCOMPARE(Numbers(book, QStringLiteral("select Runed,TotalAmount from sOrder")), QStringLiteral("0:4000"));
        QCOMPARE(Numbers(book, QStringLiteral("select Qty,Price,amount from sOrderDetail")),
                 QStringLiteral("2:2000:4000"));

        // Opened again, the order is this copy's to change and audit: its own
        // save does not stand in the way of its audit.
        drive::Press(&w, QStringLiteral("清除"));
        LoadOrder(w, QStringLiteral("XS0901"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥4,000.00"));
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(&w, QStringLiteral("修改"));
        EnterCell(w, 1, 5, QStringLiteral("1500"));
        drive::Press(&w, QStringLiteral("保存"));
        LoadOrder(w, QStringLiteral("XS0901"));
        drive::Press(&w, QStringLiteral("审核"));
        QVERIFY(ui.Verify());
        QCOMPARE(Numbers(book, QStringLiteral("select Runed,TotalAmount from sOrder")), QStringLiteral("1:3000"));
        QCOMPARE(Customer(book), QStringLiteral("3000:3000:3000"));
        QVERIFY(!book.VoucherLines(QStringLiteral("XS0901")).isEmpty());
        w.close();
    }

    // An amount above 99,999,999,999.99 is refused where the user types it,
    // in the prepayment box and in a line's amount cell: the key that would
    // pass the ceiling is not taken, the message says why, and what was typed
    // before it stays. An order at the ceiling saves and audits to the cent,
    // its other matters whole at their limit.
    void amountsAboveTheCeilingAreRefusedWhereTyped() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        drive::Type(w.kvtSaleOrderID, QStringLiteral("XS0100"));
        drive::Type(w.kvtCustID, QStringLiteral("C01"));
        drive::Key(&w, Qt::Key_Tab);
        EnterCell(w, 1, 0, QStringLiteral("A002"));

        ui.ExpectMessage(msg::AmountOutOfRange());
        drive::TypeCell(w.vsF1, 1, 6, QStringLiteral("123456789012"));
        QVERIFY(ui.Verify());
        QCOMPARE(drive::Cell(w.vsF1, 1, 6), QStringLiteral("12345678901"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥12,345,678,901.00"));

        ui.ExpectMessage(msg::AmountOutOfRange());
        drive::Type(w.txtPrePay, QStringLiteral("123456789012345"));
        QCoreApplication::processEvents();
        QVERIFY(ui.Verify());
        QCOMPARE(w.txtPrePay->text(), QStringLiteral("12345678901"));
        drive::Type(w.txtPrePay, QStringLiteral("99999999999.99"));
        drive::Focus(w.kvtShipAddress);
        QCOMPARE(w.txtPrePay->text(), QStringLiteral("￥99,999,999,999.99"));
        // The other matters take 100 characters, the last a pair of halves whole.
        const QString others = QString(99, u'x') + QString::fromUtf8("😀");
        w.vsTab->SetCurrTab(1);
        drive::Type(w.txtOthers, others + QString::fromUtf8("😀"));
        QCOMPARE(w.txtOthers->text(), others);
        w.vsTab->SetCurrTab(0);

        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Numbers(book, QStringLiteral("select TotalAmount,Prepay from sOrder")),
                 QStringLiteral("12345678901:99999999999.99"));
        QCOMPARE(book.Scalar(QStringLiteral("select Note from sOrder")).toString(), others);
        LoadOrder(w, QStringLiteral("XS0100"));
        drive::Press(&w, QStringLiteral("审核"));
        QVERIFY(ui.Verify());
        QCOMPARE(Customer(book), QStringLiteral("12345678901:-87654321098.99:12345678901"));
        w.close();
    }

    // The order shown names a customer or an item another copy removed from
    // the book since it was saved. The audit looks both up again and is
    // refused with the card named; nothing of it reaches the book and the
    // window keeps the order it shows.
    void anAuditOfAnOrderWhoseCardIsGone_data() {
        QTest::addColumn<QString>("removal");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer") << "delete from sCustomers where CustID='C01'"
                                  << QStringLiteral("客户“C01”不存在,不能保存!");
        QTest::newRow("item") << "delete from iItem where ItemID='B001'"
                              << QStringLiteral("货品“B001”不存在,不能保存!");
    }
    void anAuditOfAnOrderWhoseCardIsGone() {
        QFETCH(QString, removal);
        QFETCH(QString, message);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        PrepareSalesBook(book);
        SaveSalesOrder(book.Conn(), MakeOrder(QStringLiteral("XS0901"), {{"A002", 2, 10}, {"B001", 1, 20}}, 15), true);
        UiScript ui;
        frmSOrder w;
        drive::Show(&w);
        LoadOrder(w, QStringLiteral("XS0901"));
        {
            Connection other;
            other.Open(book.Path());
            other.Execute(removal);
        }
        BookSnapshot before(book.Conn());
        ui.ExpectMessage(message);
        drive::Press(&w, QStringLiteral("审核"));
        QVERIFY(ui.Verify());
        QVERIFY(before.Changes().isEmpty());
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("XS0901"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥40.00"));
        QCOMPARE(book.Conn().TransDepth(), 0);
        w.close();
    }

    void browseListOpensTheDocumentOfARow() {
        PostingBook book;
        PrepareSalesBook(book);
        RegisterSalesOrderWindows();
        SaveSalesOrder(book.Conn(), MakeOrder(QStringLiteral("XS0001"), {{"A002", 10, 5}}), true);
        book.Exec(QStringLiteral("update sOrder set OrderDate='2024年03月02日',SumPayment=20"));
        book.Exec(
            QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,TotalAmount,SumPayment,"
                           "Runed,finished,\"close\") values('XS0002','现款销售','C01','2024年03月03日',80,80,1,1,1),"
                           "('XS0000','订单','C01','2024年02月03日',70,0,0,0,0)"));
        UiScript ui;
        QPointer<frmSOrderList> list = qobject_cast<frmSOrderList*>(WindowRegistry::GetByName("frmSOrderList"));
        QVERIFY(list);
        drive::Show(list);
        QCOMPARE(list->kvtDateFr->Text(), QStringLiteral("2024年03月01日"));
        QCOMPARE(list->lblCount->text(), QStringLiteral("2"));
        QCOMPARE(list->lblTotalAmount->text(), QStringLiteral("￥130.00"));
        QCOMPARE(list->lblReceivable->text(), QStringLiteral("￥30.00"));
        list->optAllDate->click();
        QVERIFY(list->kvtDateFr->isHidden());
        drive::Press(list, QStringLiteral("查询"));
        QCOMPARE(list->lblCount->text(), QStringLiteral("3"));
        ui.ExpectModal(QStringLiteral("frmGPreview"));
        drive::Press(list, QStringLiteral("打印"));
        QCOMPARE(gPrintReportID, QStringLiteral("Solist"));

        // A cash sale opens nothing while its window is not built in.
        list->vsF1->SetRow(3);
        QCOMPARE(drive::Cell(list->vsF1, 3, 0), QStringLiteral("XS0002"));
        if (!WindowRegistry::HasMaker(QStringLiteral("frmSCashSale"))) {
            list->OpenCurrentRow();
            QVERIFY(list && list->isVisible());
        }
        list->vsF1->SetRow(2);
        list->OpenCurrentRow();
        QCoreApplication::processEvents();
        QVERIFY(!list || !list->isVisible());
        auto* order = WindowRegistry::Find<frmSOrder>();
        QVERIFY(order);
        QCOMPARE(order->kvtSaleOrderID->Text(), QStringLiteral("XS0001"));
        QVERIFY(!order->Editing());
        QCOMPARE(drive::Cell(order->vsF1, 1, 0), QStringLiteral("A002"));
        QVERIFY(ui.Verify());
        WindowRegistry::CloseAll();
    }
};

QTEST_MAIN(TestSalesOrderWindows)
#include "test_sales_order_windows.moc"
