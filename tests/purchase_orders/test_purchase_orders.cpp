// The purchase order window driven as a user drives it, and its record work,
// on the posting book (March 2024 current, today 2024-03-15): supplier S01
// 宏达电子, buyer E01 张三, approver E02 李四, items A001 and A002.
#include "accounting/auto_voucher.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "purchase/orders/purchase_order.h"
#include "purchase/orders/purchase_order_records.h"
#include "purchase/orders/purchase_order_windows.h"
#include "common/kit/window_calls.h"
#include "common/amount_range.h"
#include "common/error_text.h"
#include "support/book_snapshot.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWindow>

namespace {

// Makes every employee, supplier and item the tests name usable. The limit of 1000 is high enough
// that the small quantities typed here raise no question about maximum stock;
// quantityAboveTheMaximumStockWarns lowers it to 100 to provoke that question.
void Fixture(TestBook& book) {
    book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三'),('E02','李四')"));
    book.Exec(QStringLiteral("update iItem set Active=1,HighestPoint=1000"));
    book.Exec(QStringLiteral("update pSuppliers set Active=1"));
}

// Fills the header and two lines: A001 2 x 30 and A002 1 x 40 (total 100).
void Enter(frmPOrder& w, const QString& number, const QString& prepay = QString()) {
    // SetText only fills a box, so each lookup is followed by the check that leaving the box would
    // run. The buyer is given by code and the approver by name, so both ways of naming an employee
    // are covered: 李四 is stored as E02.
    w.kvtPOrderNo->SetText(number);
    w.kvtVendor->SetText(QStringLiteral("S01"));
    w.VendorCheck();
    w.kvtMan[0]->SetText(QStringLiteral("E01"));
    w.ManCheck(0);
    w.kvtMan[1]->SetText(QStringLiteral("李四"));
    w.ManCheck(1);
    w.kvtInvType->SetText(QStringLiteral("普通发票"));
    w.InvTypeCheck();
    w.kvtDate->SetText(QStringLiteral("2024年03月10日"));
    w.txtPreMoney->setText(prepay);
    // The code goes in before the quantity and price because its lookup fills the row. Row 2 gets
    // no quantity here and keeps the 1 the lookup leaves, so the total is 2 x 30 + 1 x 40 = 100.
    // Column 0 is the code, 4 the quantity, 5 the price and 6 the amount.
    drive::EditCell(w.vsflgItem, 1, 0, QStringLiteral("A001"));
    drive::EditCell(w.vsflgItem, 1, 4, QStringLiteral("2"));
    drive::EditCell(w.vsflgItem, 1, 5, QStringLiteral("30"));
    drive::EditCell(w.vsflgItem, 2, 0, QStringLiteral("A002"));
    drive::EditCell(w.vsflgItem, 2, 5, QStringLiteral("40"));
}

// Returns one value as text. Callers join several columns with '|' in the SQL so that a single
// comparison checks them all; a null in one of them makes the whole SQL result null, which fails
// the comparison instead of hiding the gap.
QString Text(TestBook& book, const QString& sql) { return book.Scalar(sql).toString(); }

// Puts an order's lines into one string, each as row:item:quantity:price:amount with blanks
// between. The inner select sorts first so that group_concat receives the rows in RowID order.
// Numbers appear as the columns hold them, hence 2.0 and 30.0 beside a plain 60 in the expected
// texts.
QString Lines(TestBook& book, const QString& number) {
    return Text(book, QStringLiteral("select group_concat(RowID||':'||ItemID||':'||minNumber||':'||UnitPrice||':'||"
                                     "SumTaxUnTax,' ') from (select * from pOrderDetail where POrderID='%1' "
                                     "order by RowID)")
                          .arg(number));
}

// Builds an order for the record functions without a window. Its one line has quantity 1 and price
// and amount equal to the total, so header and lines agree; a test that needs them to differ
// changes the line afterwards. The codes exist in the book only once Fixture has run.
PurchaseOrderDoc Doc(const QString& number, double total, double prepay) {
    PurchaseOrderDoc d;
    d.number = number;
    d.date = QStringLiteral("2024年03月10日");
    d.supplierId = QStringLiteral("S01");
    d.empId = QStringLiteral("E01");
    d.checkManId = QStringLiteral("E02");
    d.payMethod = QStringLiteral("02");
    d.invType = QStringLiteral("普通发票");
    d.total = total;
    d.prepay = prepay;
    PurchaseOrderLine l;
    l.itemId = QStringLiteral("A001");
    l.qty = 1;
    l.price = total;
    l.amount = total;
    d.lines << l;
    return d;
}

} // namespace

// Each test works on a PostingBook of its own, so none depends on what another stored. The book is
// declared before the message script and the window: locals are destroyed in reverse order, so the
// window is gone before the book it reads.
class TestPurchaseOrders : public QObject {
    Q_OBJECT

private slots:
    // Takes one order through its whole life in the same window. A save empties the number box and
    // starts a new entry, so every later step has to type the number again and leave the box to
    // get the order back.
    void orderSavedLoadedModifiedAndDeleted() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        // Leaving the empty number box proposes the day's number.
        w.POrderNoLeft();
        // The proposal is CG, today's date 20240315 and a three-digit count, which is 001 because
        // this test has stored no order yet.
        QCOMPARE(w.kvtPOrderNo->Text(), QStringLiteral("CG20240315001"));
        Enter(w, QStringLiteral("CG20240315001"), QStringLiteral("30"));
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥100.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // The header holds codes although the approver was typed by name. TotalPay is the full 100
        // in spite of the prepayment of 30: saving only records the prepayment, and the audit is
        // what deducts it.
        QCOMPARE(Text(book, QStringLiteral("select SupplierID||'|'||EmpID||'|'||CheckManID||'|'||Total||'|'||Prepay||"
                                           "'|'||TotalPay||'|'||AllPay||'|'||CheckFlag||'|'||PurType||'|'||LastUser "
                                           "from pOrder")),
                 QStringLiteral("S01|E01|E02|100|30|100|0|0|订单|System"));
        QCOMPARE(Lines(book, QStringLiteral("CG20240315001")), QStringLiteral("1:A001:2.0:30.0:60 2:A002:1.0:40.0:40"));
        QVERIFY(w.kvtPOrderNo->Text().isEmpty());
        QVERIFY(w.blnEditPermit);

        // Typing the number and leaving the box loads it for browsing.
        w.kvtPOrderNo->SetText(QStringLiteral("CG20240315001"));
        w.POrderNoLeft();
        // blnEditPermit tells the two states apart: true while an order is being entered or
        // changed, false while a stored one is only shown.
        QVERIFY(!w.blnEditPermit);
        QCOMPARE(w.lblSupplier->text(), QStringLiteral("宏达电子"));
        QCOMPARE(w.kvtMan[1]->Text(), QStringLiteral("李四"));
        QCOMPARE(w.txtPreMoney->text(), QStringLiteral("￥30.00"));
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥100.00"));
        QVERIFY(w.chkShenHe->isVisible());

        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(&w, QStringLiteral("修改"));
        QVERIFY(w.blnEditPermit);
        // The number stays locked during a modification, so the save goes back to the order that
        // was loaded and cannot turn into one under another number.
        QVERIFY(!w.kvtPOrderNo->Enabled());
        // 3 x 30 + 40 = 130. The save must replace the stored lines and raise both Total and
        // TotalPay; lines added beside the old ones would show up in the list below.
        drive::EditCell(w.vsflgItem, 1, 4, QStringLiteral("3"));
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥130.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(Text(book, QStringLiteral("select Total||'|'||TotalPay from pOrder")), QStringLiteral("130|130"));
        QCOMPARE(Lines(book, QStringLiteral("CG20240315001")), QStringLiteral("1:A001:3.0:30.0:90 2:A002:1.0:40.0:40"));

        w.kvtPOrderNo->SetText(QStringLiteral("CG20240315001"));
        w.POrderNoLeft();
        // OK confirms the question. The deletion has to take the detail rows along with the
        // header, or lines without an order would stay in the book.
        ui.ExpectMessage(QStringLiteral("删除"), ui::vbOK);
        drive::Press(&w, QStringLiteral("删除"));
        QCOMPARE(book.Count(QStringLiteral("pOrder")), 0);
        QCOMPARE(book.Count(QStringLiteral("pOrderDetail")), 0);
        QVERIFY(ui.Verify());
        w.close();
    }

    // Every case starts from a complete entry and takes one thing away, so the refusal can only
    // come from that one piece. Book and window are made anew for each case and nothing carries
    // over.
    void refusalsOfTheSave() {
        struct Case {
            // Labels the case when a check fails.
            const char* name;
            // Removes or changes one required piece of the entry that Enter made.
            std::function<void(frmPOrder&)> spoil;
            const char* message;
        };
        const Case cases[] = {
            {"approver", [](frmPOrder& w) { w.kvtMan[1]->SetText(QString()); }, "必需的资料填写不全"},
            {"settlement code", [](frmPOrder& w) { SetControlTag(w.kvtPayMethod, QString()); }, "必需的资料填写不全"},
            {"no lines",
             [](frmPOrder& w) {
                 // Emptying the code is enough to make a row no line, even though Enter gave both
                 // rows a price.
                 for (int r = 1; r <= 2; ++r) drive::EditCell(w.vsflgItem, r, 0, QString());
             },
             "无采购明细,请输入数据!"},
            {"vat without tax item",
             [](frmPOrder& w) {
                 // Enter chose the ordinary invoice, which needs no tax item. After the switch the
                 // tax item becomes a required field, and it is missing.
                 w.kvtInvType->SetText(QStringLiteral("增值税发票"));
                 w.InvTypeCheck();
             },
             "必需的资料填写不全"},
        };
        for (const Case& c : cases) {
            PostingBook book;
            Fixture(book);
            UiScript ui;
            frmPOrder w;
            drive::Show(&w);
            Enter(w, QStringLiteral("P1"));
            c.spoil(w);
            // The expected message is announced before the key press because the message box
            // opens, and has to be answered, while the press is still running.
            ui.ExpectMessage(QString::fromUtf8(c.message));
            drive::Press(&w, QStringLiteral("保存"));
            QVERIFY2(ui.Verify(), c.name);
            QCOMPARE(book.Count(QStringLiteral("pOrder")), 0);
            // A refused save leaves the entry in the window, and closing would ask whether to save
            // it. Ending the edit state first lets the window close without a question.
            w.blnEditPermit = false;
            w.close();
        }
    }

    // A code or name of nothing the list offers, typed over the supplier, the settlement method or the shipping
    // method: the box shows again the value whose code it keeps, selected, and keeps the keyboard, so the screen
    // shows what the save stores and the key typed next replaces it. 保存 pressed there saves nothing; Enter
    // takes the value shown.
    void aCodeOfNothingShowsTheCodeKept() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        Enter(w, QStringLiteral("P1"));
        // A box shows a name and keeps the code in its tag. Setting both puts the box in the state
        // it has after a choice from the list, and the save stores the tag, 03, not the text.
        w.kvtShipWay->SetText(QStringLiteral("汽车运输"));
        SetControlTag(w.kvtShipWay, QStringLiteral("03"));
        // The supplier box shows the code itself, so its text and its code are equal; the other
        // two show a name over a different code. Both kinds must return to what they showed before
        // the bad entry.
        const struct {
            kvText* box;
            QString shown, code;
        } boxes[] = {{w.kvtVendor, QStringLiteral("S01"), QStringLiteral("S01")},
                     {w.kvtPayMethod, QStringLiteral("现金"), QStringLiteral("01")},
                     {w.kvtShipWay, QStringLiteral("汽车运输"), QStringLiteral("03")}};
        for (const auto& b : boxes) {
            drive::Focus(b.box);
            // With the old text selected the typed keys replace it, so the box holds exactly ZZ9
            // when Enter runs its check.
            SelectAllText(b.box);
            drive::TypeKeys(QStringLiteral("ZZ9"));
            ui.ExpectMessage(QStringLiteral("“ZZ9”不存在！"));
            drive::Hit(&w, Qt::Key_Return);
            QVERIFY2(b.box->TextBox()->hasFocus(), qPrintable(b.box->objectName()));
            QCOMPARE(b.box->Text(), b.shown);
            // The restored text must be selected as well as shown. Otherwise the next key would be
            // added to the old value instead of replacing it.
            QCOMPARE(SelectedText(b.box), b.shown);
            QCOMPARE(ControlTag(b.box), b.code);
        }
        QCOMPARE(w.lblSupplier->text(), Text(book, QStringLiteral("select SupplierName from pSuppliers "
                                                                  "where SupplierNo='S01'")));
        // The keyboard is still in the shipping box with its text selected, so ZZ9 replaces it
        // with no further preparation. Ctrl+S does not leave the box by itself; the box must be
        // checked before the save, and its refusal must stop the save.
        drive::TypeKeys(QStringLiteral("ZZ9"));
        ui.ExpectMessage(QStringLiteral("“ZZ9”不存在！"));
        drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w.kvtShipWay->TextBox()->hasFocus());
        QCOMPARE(w.kvtShipWay->Text(), QStringLiteral("汽车运输"));
        QCOMPARE(book.Count(QStringLiteral("pOrder")), 0);
        // This Enter accepts the restored value without a message and moves on to the invoice
        // kind. Only now does the same Ctrl+S store the order, with the three codes that were kept
        // all along.
        drive::Hit(&w, Qt::Key_Return);
        QVERIFY(w.kvtInvType->TextBox()->hasFocus());
        drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(Text(book, QStringLiteral("select SupplierID||'|'||PayMethod||'|'||ShipMethod from pOrder "
                                           "where POrderID='P1'")),
                 QStringLiteral("S01|01|03"));
    }

    void newOrderNeverOverwritesAStoredOne() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        // The last argument tells the two kinds of save apart: empty means a new order, a number
        // means a modification of that stored order. An empty string returned means success;
        // otherwise it is the text of the refusal.
        QCOMPARE(SavePurchaseOrder(book.Conn(), Doc(QStringLiteral("P1"), 100, 0), QString()), QString());
        // Leaves a mark in the stored line that Doc does not set. If a refused save had rewritten
        // the lines, the mark would be lost, and the check further down would notice it.
        book.Exec(QStringLiteral("update pOrderDetail set InQuantities=1"));
        // A new order typed with the stored number is refused.
        QCOMPARE(SavePurchaseOrder(book.Conn(), Doc(QStringLiteral("P1"), 55, 0), QString()),
                 QStringLiteral("单号重复,请修正!"));
        // A modification of an order audited meanwhile is refused, lines kept.
        book.Exec(QStringLiteral("update pOrder set CheckFlag=1"));
        QCOMPARE(SavePurchaseOrder(book.Conn(), Doc(QStringLiteral("P1"), 55, 0), QStringLiteral("P1")),
                 QStringLiteral("订单已执行,不许修改!"));
        // Total is still 100 and not 55, and the line still carries its mark, so neither refused
        // save touched the header or the detail.
        QCOMPARE(Text(book, QStringLiteral("select Total||'|'||(select InQuantities from pOrderDetail) from pOrder")),
                 QStringLiteral("100|1.0"));
        // Deletion re-reads the flag and refuses the audited order.
        QCOMPARE(DeletePurchaseOrder(book.Conn(), QStringLiteral("P1")), QStringLiteral("订单已执行，不许删除！"));
        QCOMPARE(DeletePurchaseOrder(book.Conn(), QStringLiteral("NONE")), QStringLiteral("该单据不存在,不能删除!"));
        QCOMPARE(book.Count(QStringLiteral("pOrderDetail")), 1);
        // Every refusal has to end its transaction. One left open would take in whatever the
        // program writes next on this connection.
        QCOMPARE(book.Conn().TransDepth(), 0);
    }

    // Follows a prepaid order from entry to audit and checks everything the audit writes: the
    // supplier's balance, the order, the payment bill and the vouchers. It then tries to audit and
    // modify the same order again.
    void auditWithPrepaymentRaisesPayableAndAsksForVouchers() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        // What a new order starts with: settlement, shipping, invoice kind, input tax.
        const auto defaults = [&w] {
            // Reads the codes in the tags along with the texts, since a box could show the right
            // name over a stale code. It is called before the entry and again after the audit, and
            // both lists must be equal.
            return QStringList{w.kvtPayMethod->Text(),   ControlTag(w.kvtPayMethod), w.kvtShipWay->Text(),
                               ControlTag(w.kvtShipWay), w.kvtInvType->Text(),       w.kvtTax->Text(),
                               w.lblPurchaseTax->text()};
        };
        const QStringList fresh = defaults();
        // Guards the later comparison: if the window started blank, two blank lists would be equal
        // and prove nothing.
        QVERIFY(!fresh.first().isEmpty());
        Enter(w, QStringLiteral("P2"), QStringLiteral("30"));
        w.kvtPayMethod->SetText(QStringLiteral("02"));
        w.PayMethodCheck();
        drive::Press(&w, QStringLiteral("保存"));
        // The save has just left the window in a new, empty entry, so there is no loaded order to
        // audit and the button only answers with this message.
        ui.ExpectMessage(QStringLiteral("您现在处于数据编辑状态,无法进行审核"));
        drive::Press(&w, QStringLiteral("审核"));

        w.kvtPOrderNo->SetText(QStringLiteral("P2"));
        w.POrderNoLeft();
        // What the window shows does not count: the audit reads the book.
        w.lblSubTotal->setText(QStringLiteral("￥999.00"));
        w.txtPreMoney->setText(QStringLiteral("￥1.00"));
        drive::Press(&w, QStringLiteral("审核"));
        QVERIFY(ui.Verify());
        // The supplier's Total grows by the whole order, 100, while PayBal grows only by what is
        // still owed: 100 - 30 = 70. The altered labels, 999 and 1, must leave no trace in either.
        QCOMPARE(Text(book, QStringLiteral("select PayBal||'|'||Total from pSuppliers where SupplierNo='S01'")),
                 QStringLiteral("70|100"));
        // The audit date is today, 15 March, not the order's own 10 March. TotalPay drops from 100
        // to 70, and AllPay stays 0 because part of the order is still unpaid.
        QCOMPARE(Text(book, QStringLiteral("select CheckFlag||'|'||checkdate||'|'||CheckManID||'|'||TotalPay||'|'||"
                                           "AllPay from pOrder")),
                 QStringLiteral("1|2024年03月15日|E02|70|0"));
        // The prepayment becomes a payment bill of its own with a number of its own. It takes the
        // supplier and the settlement method from the order, and the order's buyer E01 is the
        // payer.
        QCOMPARE(Text(book, QStringLiteral("select PayTotal||'|'||Verify||'|'||POrderNo||'|'||SupplierID||'|'||"
                                           "PayMethod||'|'||PayerID||'|'||PaybillId from pPayBill")),
                 QStringLiteral("30|1|P2|S01|02|E01|FK20240315001"));
        // The two vouchers are found under different numbers: the purchase under the order's, the
        // payment under the payment bill's. The first carries the full 100, the second only the
        // prepaid 30.
        QStringList purchase = book.VoucherLines(QStringLiteral("P2"));
        QVERIFY(!purchase.isEmpty());
        QVERIFY2(purchase.join(QLatin1Char('\n')).contains(QStringLiteral("|1201|100|")),
                 qPrintable(purchase.join('\n')));
        QStringList payment = book.VoucherLines(QStringLiteral("FK20240315001"));
        QVERIFY2(payment.join(QLatin1Char('\n')).contains(QStringLiteral("|30|")), qPrintable(payment.join('\n')));
        // The audit leaves a blank new order with a new order's defaults.
        QVERIFY(w.blnEditPermit);
        QVERIFY(w.kvtPOrderNo->Text().isEmpty());
        QCOMPARE(defaults(), fresh);

        // Loading an audited order is allowed, but neither a second audit nor a modification is.
        // The count of payment bills stays at 1, so the repeated audit did not pay again.
        w.kvtPOrderNo->SetText(QStringLiteral("P2"));
        w.POrderNoLeft();
        ui.ExpectMessage(QStringLiteral("已经审核该单据，不允许再次审核"));
        drive::Press(&w, QStringLiteral("审核"));
        ui.ExpectMessage(QStringLiteral("已经审核，不允许修改"));
        drive::Press(&w, QStringLiteral("修改"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("pPayBill")), 1);
        w.close();
    }

    void auditRefusalsWriteNothing() {
        PostingBook book;
        Fixture(book);
        // The prepayment equals the total. That makes the audit need a payment bill number, which
        // the missing numbering row below then denies it, and later leaves nothing to pay.
        QCOMPARE(SavePurchaseOrder(book.Conn(), Doc(QStringLiteral("P3"), 100, 100), QString()), QString());
        QCOMPARE(AuditPurchaseOrder(book.Conn(), QStringLiteral("NONE"), QStringLiteral("E02"), nullptr),
                 QStringLiteral("该单据不存在,不能审核!"));
        // Without this row no number can be given to the payment bill. The refusal must name the
        // row that is missing, so that the user can tell what to set up.
        book.Exec(QStringLiteral("delete from gAutoOddNumber where SysID='CCPayNo'"));
        const QString missing = AuditPurchaseOrder(book.Conn(), QStringLiteral("P3"), QStringLiteral("E02"), nullptr);
        QVERIFY2(missing.contains(QStringLiteral("CCPayNo")), qPrintable(missing));
        // The order is still unaudited with 100 to pay, and the supplier's sums are still zero: a
        // refusal partway through takes back the whole audit.
        QCOMPARE(Text(book, QStringLiteral("select CheckFlag||'|'||TotalPay from pOrder")), QStringLiteral("0|100"));
        QCOMPARE(Text(book, QStringLiteral("select PayBal||'|'||Total from pSuppliers")), QStringLiteral("0|0"));
        QCOMPARE(book.Conn().TransDepth(), 0);
        // A prepayment equal to the total leaves nothing owed.
        book.Exec(QStringLiteral("insert into gAutoOddNumber(SysID,SysPreNo,blnTime,SysValue,Increment) "
                                 "values('CCPayNo','FK',0,'0007',1)"));
        QVector<PostingDocument> vouchers;
        // blnTime is 0 in the new row, so the bill number is FK and the stored value with no date
        // between: FK0007. The counter then moves on by Increment to 0008 and keeps its leading
        // zeros.
        QCOMPARE(AuditPurchaseOrder(book.Conn(), QStringLiteral("P3"), QStringLiteral("E02"), &vouchers), QString());
        // 100 - 100 leaves 0 to pay, which is the case where AllPay is set to 1.
        QCOMPARE(Text(book, QStringLiteral("select TotalPay||'|'||AllPay from pOrder")), QStringLiteral("0|1"));
        QCOMPARE(Text(book, QStringLiteral("select PaybillId from pPayBill")), QStringLiteral("FK0007"));
        QCOMPARE(Text(book, QStringLiteral("select SysValue from gAutoOddNumber where SysID='CCPayNo'")),
                 QStringLiteral("0008"));
        // The documents come back in a fixed order, the purchase with its item list first and the
        // payment, bizCode 2002, second. Callers that pass nullptr do without the list.
        QCOMPARE(vouchers.size(), 2);
        QCOMPARE(vouchers[0].itemList, QStringLiteral("A001|"));
        QCOMPARE(vouchers[1].bizCode, QStringLiteral("2002"));
    }

    // The order audited is the one the window loaded: changed by another
    // copy of the program since, it is refused and nothing is written.
    void auditRefusesAnOrderAnotherCopyChanged() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        QCOMPARE(SavePurchaseOrder(book.Conn(), Doc(QStringLiteral("P8"), 100, 0), QString()), QString());
        // Keeps the order's rows as they stood when it was loaded. The audit compares them with
        // the book and refuses if they differ.
        LoadedRows loaded;
        loaded.Take(book.Conn(), PurchaseOrderRows(QStringLiteral("P8")));
        {
            // A second connection to the same database file plays the other copy of the program.
            // The block ends its life before the audit starts, so it can hold no lock on the file
            // by then.
            Connection other;
            other.Open(book.Path());
            QCOMPARE(SavePurchaseOrder(other, Doc(QStringLiteral("P8"), 200, 0), QStringLiteral("P8")), QString());
        }
        QCOMPARE(AuditPurchaseOrder(book.Conn(), QStringLiteral("P8"), QStringLiteral("E02"), nullptr, &loaded),
                 msg::ChangedByOther());
        // The other copy's total of 200 stands and the order is not audited. Auditing here would
        // have approved a sum the user at this window never saw.
        QCOMPARE(Text(book, QStringLiteral("select CheckFlag||'|'||Total from pOrder")), QStringLiteral("0|200"));
        QCOMPARE(Text(book, QStringLiteral("select PayBal||'|'||Total from pSuppliers")), QStringLiteral("0|0"));
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        // Taking the rows again is what loading the order anew does. The same audit then passes
        // and books 200, the changed total, not the 100 saved first.
        loaded.Take(book.Conn(), PurchaseOrderRows(QStringLiteral("P8")));
        QCOMPARE(AuditPurchaseOrder(book.Conn(), QStringLiteral("P8"), QStringLiteral("E02"), nullptr, &loaded),
                 QString());
        QCOMPARE(Text(book, QStringLiteral("select PayBal||'|'||Total from pSuppliers")), QStringLiteral("200|200"));
    }

    // What another copy did to the book since the order was saved: the audit
    // finds the supplier and items on file and the stored figures within the
    // range, or refuses and writes nothing.
    void auditRefusesWhatTheBookNoLongerHolds_data() {
        // QTest runs the test of the same name once for each row. The first column is the SQL the
        // other copy executes, the second the exact text the audit must answer with.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("supplier deleted")
            << "delete from pSuppliers where SupplierNo='S01'" << QStringLiteral("供应商“S01”不存在,不能保存!");
        QTest::newRow("item deleted") << "delete from iItem where ItemID='A001'"
                                      << QStringLiteral("货品“A001”不存在,不能保存!");
        QTest::newRow("prepayment beyond the range")
            << "update pOrder set Prepay=123456789012345"
            << ErrorNumberText(DbError{kAmountOutOfRangeError, msg::AmountOutOfRange()});
    }
    void auditRefusesWhatTheBookNoLongerHolds() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        QCOMPARE(SavePurchaseOrder(book.Conn(), Doc(QStringLiteral("P9"), 100, 0), QString()), QString());
        {
            Connection other;
            other.Open(book.Path());
            other.Execute(meanwhile);
        }
        // Taken after the other copy's change and before the audit, so any difference found
        // afterwards was written by the audit itself.
        BookSnapshot before(book.Conn());
        // No loaded rows are passed, so the comparison with them cannot refuse first. The refusal
        // has to come from the audit's own look at the supplier, the items and the amounts.
        QCOMPARE(AuditPurchaseOrder(book.Conn(), QStringLiteral("P9"), QStringLiteral("E02"), nullptr), refusal);
        const QStringList changes = before.Changes();
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        QCOMPARE(book.Conn().TransDepth(), 0);
    }

    // An order of February audited in March: its vouchers are dated today,
    // and a voucher the rules refuse refuses the audit with its message.
    void anOrderOfAnEarlierPeriodAuditedNow() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        // The prepayment of 30 matters here: it makes the audit raise a payment voucher as well as
        // the purchase voucher, and the rule blocked below is the payment's.
        PurchaseOrderDoc d = Doc(QStringLiteral("P5"), 100, 30);
        d.date = QStringLiteral("2024年02月10日");
        QCOMPARE(SavePurchaseOrder(book.Conn(), d, QString()), QString());
        // The rule for 2002 is switched on but names no voucher type, so the payment voucher
        // cannot be made. The purchase voucher has no such obstacle, yet it must not remain in the
        // book on its own.
        book.SetRule(QStringLiteral("2002"), true, QString());
        UiScript ui; // the refusal is the audit's own text, not a message box
        QCOMPARE(AuditPurchaseOrder(book.Conn(), QStringLiteral("P5"), QStringLiteral("E02"), nullptr),
                 QStringLiteral("自动转账凭证类型没有指定,系统无法生成有效的凭证。"));
        QCOMPARE(Text(book, QStringLiteral("select CheckFlag||'|'||TotalPay from pOrder")), QStringLiteral("0|100"));
        QCOMPARE(Text(book, QStringLiteral("select PayBal||'|'||Total from pSuppliers")), QStringLiteral("0|0"));
        QCOMPARE(book.Count(QStringLiteral("pPayBill")), 0);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);

        // With a voucher type and an account given, the same order passes, which shows that the
        // refused audit left it fit to be audited again.
        book.SetRule(QStringLiteral("2002"), true, QStringLiteral("记"), QStringLiteral("100201"));
        QCOMPARE(AuditPurchaseOrder(book.Conn(), QStringLiteral("P5"), QStringLiteral("E02"), nullptr), QString());
        QCOMPARE(Text(book, QStringLiteral("select PayBal||'|'||Total from pSuppliers")), QStringLiteral("70|100"));
        // The distinct list has a single entry, so all vouchers share today's date and period 3;
        // the order's own date would have put them in February.
        QCOMPARE(Text(book, QStringLiteral("select group_concat(distinct StampDate||'/'||Period) from aVoucher")),
                 QStringLiteral("2024年03月15日/3"));
        QCOMPARE(Text(book, QStringLiteral("select count(distinct DataSourceID) from aVoucher")), QStringLiteral("2"));
        QVERIFY(ui.Verify());
    }

    // The stored total is the sum of the lines written, whatever the label said.
    void theTotalIsTheSumOfTheLines() {
        PostingBook book;
        Fixture(book);
        PurchaseOrderDoc d = Doc(QStringLiteral("P6"), 684, 0);
        // The header says 684 but the only line says 34.004. The line is rounded to 34.00, and
        // Total, TotalPay and the sum of the lines all become 34.
        d.lines[0].amount = 34.004;
        QCOMPARE(SavePurchaseOrder(book.Conn(), d, QString()), QString());
        QCOMPARE(Text(book, QStringLiteral("select Total||'|'||TotalPay||'|'||(select sum(SumTaxUnTax) from "
                                           "pOrderDetail) from pOrder")),
                 QStringLiteral("34|34|34"));
        d.number = QStringLiteral("P7");
        // A line whose amount is 0 does not count as a line, although it has an item and a
        // quantity. P7 is refused as empty and P6 remains the only order.
        d.lines[0].amount = 0;
        QCOMPARE(SavePurchaseOrder(book.Conn(), d, QString()), QStringLiteral("无采购明细,请输入数据!"));
        QCOMPARE(book.Count(QStringLiteral("pOrder")), 1);
    }

    void defaultTaxRateIsStoredAsPercent() {
        PostingBook book;
        Fixture(book);
        // The window takes its defaults from this table when it opens, so the row has to be
        // replaced before the window is made.
        book.Exec(QStringLiteral("delete from cMyInfo"));
        book.Exec(QStringLiteral("insert into cMyInfo(ValueAddedTax,AddressInlaw,PostalCode) values('11','北京路8号',"
                                 "'100000')"));
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        QCOMPARE(w.kvtInvType->Text(), QStringLiteral("增值税发票"));
        // The box holds the code of the tax item and the label its rate: code 11 stands for 17
        // percent, code 12 for 13 percent. TaxCheck carries the change from the one to the other.
        QCOMPARE(w.kvtTax->Text(), QStringLiteral("11"));
        QCOMPARE(w.lblPurchaseTax->text(), QStringLiteral("17"));
        QCOMPARE(w.txtArriveAddr->text(), QStringLiteral("北京路8号"));
        w.kvtTax->SetText(QStringLiteral("12"));
        w.TaxCheck();
        QCOMPARE(w.lblPurchaseTax->text(), QStringLiteral("13"));
        w.kvtTax->SetText(QStringLiteral("11"));
        w.TaxCheck();
        Enter(w, QStringLiteral("P4"));
        // Enter has switched to the ordinary invoice, so the VAT kind and its tax item must be
        // chosen again. The kind goes first because it decides whether a tax item is needed.
        w.kvtInvType->SetText(QStringLiteral("增值税发票"));
        w.InvTypeCheck();
        w.kvtTax->SetText(QStringLiteral("11"));
        w.TaxCheck();
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // The rate is stored as 17.0, the percentage on the label, and not as the fraction 0.17.
        QCOMPARE(Text(book, QStringLiteral("select PurchaseTaxCode||'|'||PurchaseTaxRate from pOrder")),
                 QStringLiteral("11|17.0"));
        w.close();
    }

    // A key typed into the code cell takes its picker button away; pressing
    // the mouse on the grid brings it back.
    void mouseBringsBackTheCodeButton() {
        PostingBook book;
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        FlexGrid* g = w.vsflgItem;
        g->setFocus();
        g->Select(1, 0);
        // Clears the button list directly, which gives the column the state a typed key leaves it
        // in.
        g->SetColComboList(0, QString());
        // A Qt table view receives the mouse through its viewport, so the press has to go to that
        // inner widget; sent to the outer grid it would not take the path of a real click.
        QTableView* view = g->findChild<QTableView*>();
        QVERIFY(view);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(g->ColComboList(0), QStringLiteral("..."));
        QVERIFY(ui.Verify());
        w.close();
    }

    // The amount of a line reads while its cell is the current one (the
    // amount column takes no typing, so the cell shows the grid's selection):
    // on the row's own stripe the selection's text is black, not the light
    // text the window style gives its strong highlight.
    void theCurrentAmountCellShowsItsAmount() {
        PostingBook book;
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        FlexGrid* g = w.vsflgItem;
        g->setFocus();
        drive::EditCell(g, 1, 0, QStringLiteral("A001"));
        drive::EditCell(g, 1, 4, QStringLiteral("50"));
        drive::EditCell(g, 1, 5, QStringLiteral("26"));
        g->Select(1, 6);
        QCOMPARE(drive::Shown(g, 1, 6), QStringLiteral("1300.00"));
        const QImage shot = g->grab().toImage();
        // The grid gives positions and sizes in units of a fifteenth of a pixel, so each is
        // divided by 15 to find the cell in the picture.
        const QRect cell(g->ColPos(6) / 15, g->RowPos(1) / 15, g->ColWidth(6) / 15, g->RowHeight(1) / 15);
        int dark = 0;
        // Counts the dark pixels of the cell. The margin of about two pixels on each side keeps
        // the grid lines and the frame of the current cell out of the count.
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                if (qGray(shot.pixel(x, y)) < 96) ++dark;
        // Black digits give dark pixels and light ones do not. More than 10 are asked for, so a
        // few stray pixels cannot pass as the text 1300.00, while the exact shape of the font does
        // not matter.
        QVERIFY2(dark > 10, qPrintable(QString::number(dark)));
        QVERIFY(ui.Verify());
        w.close();
    }

    void zeroQuantityTakesItsAmountAndInactiveLinesSurviveAModification() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        Enter(w, QStringLiteral("P5"));
        drive::EditCell(w.vsflgItem, 2, 4, QString());
        QCOMPARE(w.vsflgItem->TextMatrix(2, 6), QString());
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥60.00"));
        drive::EditCell(w.vsflgItem, 2, 4, QStringLiteral("1"));
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥100.00"));
        drive::Press(&w, QStringLiteral("保存"));
        // The item is retired after the order was stored. Loading must still show its line, and
        // saving the order again must not drop it, although new entries may no longer offer the
        // item.
        book.Exec(QStringLiteral("update iItem set Active=0 where ItemID='A002'"));
        w.kvtPOrderNo->SetText(QStringLiteral("P5"));
        w.POrderNoLeft();
        QCOMPARE(drive::Cell(w.vsflgItem, 2, 0), QStringLiteral("A002"));
        QCOMPARE(drive::Cell(w.vsflgItem, 2, 6), QStringLiteral("40.00"));
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(&w, QStringLiteral("修改"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Lines(book, QStringLiteral("P5")), QStringLiteral("1:A001:2.0:30.0:60 2:A002:1.0:40.0:40"));
        w.close();
    }

    void closingAsksOnlyOverAnEntryWithAmountsAndKeepsARefusedOne() {
        PostingBook book;
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        Enter(w, QStringLiteral("P7"));
        w.FC = true;
        // Cancel makes the window refuse its close event, so close() returns false and the entry
        // stays open.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
        QVERIFY(!w.close());
        QVERIFY(!w.FC);
        // Yes with a save that is refused keeps the window and the entry.
        SetControlTag(w.kvtPayMethod, QString());
        // Two messages are expected in this order: the question, answered with Yes, and then the
        // refusal of the save it started. Closing in spite of that refusal would lose the entry.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
        QVERIFY(!w.close());
        QCOMPARE(w.vsflgItem->TextMatrix(1, 0), QStringLiteral("A001"));
        // "清除" never asks; an emptied window closes without a question.
        drive::Press(&w, QStringLiteral("清除"));
        QVERIFY(w.close());
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("pOrder")), 0);
    }

    void quantityAboveTheMaximumStockWarns() {
        PostingBook book;
        Fixture(book);
        // With 98 in stock and a limit of 100 there is room for 2 more. The lookup's quantity of 1
        // gives 99 and passes; the 5 typed later gives 103 and raises the question.
        book.Exec(QStringLiteral("update iItem set HighestPoint=100,CurrentQty=98 where ItemID='A001'"));
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        drive::EditCell(w.vsflgItem, 1, 0, QStringLiteral("A001"));
        drive::EditCell(w.vsflgItem, 1, 5, QStringLiteral("10"));
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥10.00"));
        ui.ExpectMessage(QStringLiteral("最大数量: 100    现有库存: 98\n\n现订货量: 5  已超出警戒线!"), ui::vbNo);
        drive::EditCell(w.vsflgItem, 1, 4, QStringLiteral("5"));
        // No takes the typed quantity back. The cell is empty, the amount reads 0 and the total
        // returns to 0.00, so the refused quantity leaves nothing behind. Yes, tried next, keeps
        // it: 5 x 10 = 50.
        QCOMPARE(w.vsflgItem->TextMatrix(1, 4), QString());
        QCOMPARE(w.vsflgItem->TextMatrix(1, 6), QStringLiteral("0"));
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥0.00"));
        ui.ExpectMessage(QStringLiteral("已超出警戒线!"), ui::vbYes);
        drive::EditCell(w.vsflgItem, 1, 4, QStringLiteral("5"));
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥50.00"));
        QVERIFY(ui.Verify());
        // An item without an upper limit (an empty 库存上限, 0) never warns.
        book.Exec(QStringLiteral("update iItem set HighestPoint=0,CurrentQty=98 where ItemID='A002'"));
        // Taken literally, a limit of 0 would warn at every quantity. It means that no limit is
        // set, so 5000 goes through without a question.
        drive::EditCell(w.vsflgItem, 2, 0, QStringLiteral("A002"));
        drive::EditCell(w.vsflgItem, 2, 4, QStringLiteral("5000"));
        QCOMPARE(w.vsflgItem->TextMatrix(2, 4), QStringLiteral("5000"));
        QVERIFY(ui.Verify());
        w.blnEditPermit = false;
        w.close();
    }

    void otherWindowsOpenAnOrderByItsNumber() {
        PostingBook book;
        Fixture(book);
        QCOMPARE(SavePurchaseOrder(book.Conn(), Doc(QStringLiteral("P6"), 100, 0), QString()), QString());
        UiScript ui;
        // The window is opened by its name, so its class must be registered first; the other tests
        // construct it directly and do not need this.
        RegisterPurchaseOrderWindows();
        QWidget* w = OpenWindowEntry(QStringLiteral("frmPOrder"), "DataRead", Q_ARG(QString, QStringLiteral("P6")));
        // OpenWindowEntry returns a plain QWidget pointer. The cast gives null if the name led to
        // a window of another class, and the check stops the test before the pointer is used.
        auto* order = qobject_cast<frmPOrder*>(w);
        QVERIFY(order);
        QVERIFY(order->FC);
        QVERIFY(!order->blnEditPermit);
        QCOMPARE(order->lblSubTotal->text(), QStringLiteral("￥100.00"));
        QVERIFY(ui.Verify());
        // This window was not made on the test's stack, so nothing here would end it by scope. It
        // is closed through the registry while the book still exists.
        WindowRegistry::CloseAll();
    }

    void wholeOrderEnteredByKeysAlone() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        drive::Focus(w.kvtPOrderNo);
        drive::Hit(&w, Qt::Key_Return); // leaving the empty number proposes one
        QCOMPARE(w.kvtPOrderNo->Text(), QStringLiteral("CG20240315001"));
        // The boxes stand in the order in which Enter visits them. The focus is checked before
        // each one is typed into, so a wrong step shows at the box where it happened. The date is
        // typed in short form and must be stored as 2024年03月10日.
        const QPair<kvText*, QString> header[] = {{w.kvtMan[1], QStringLiteral("E02")},
                                                  {w.kvtDate, QStringLiteral("2024-3-10")},
                                                  {w.kvtVendor, QStringLiteral("S01")},
                                                  {w.kvtMan[0], QStringLiteral("E01")}};
        for (const auto& [box, typed] : header) {
            QVERIFY2(box->TextBox()->hasFocus(), qPrintable(box->objectName()));
            drive::TypeKeys(typed);
            drive::Hit(&w, Qt::Key_Return);
        }
        QVERIFY(w.txtArriveAddr->hasFocus());
        drive::Hit(&w, Qt::Key_Return);
        drive::Hit(&w, Qt::Key_Return); // the delivery date becomes today
        drive::TypeKeys(QStringLiteral("HT7"));
        drive::Hit(&w, Qt::Key_Return);
        drive::Hit(&w, Qt::Key_Return); // no note
        FlexGrid* g = w.vsflgItem;
        QVERIFY(g->IsActiveControl());
        QCOMPARE(g->Row(), 1);
        QCOMPARE(g->Col(), 0);

        // A code no item has, refused: the cell stays to take the right one.
        drive::TypeKeys(QStringLiteral("ZZ9"));
        ui.ExpectMessage(QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?"), ui::vbNo);
        drive::Hit(&w, Qt::Key_Return);
        QVERIFY(g->IsActiveControl());
        // No to the question empties the cell and leaves the grid on it, so the right code can be
        // typed without moving back. The point is column first, then row.
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
        QCOMPARE(drive::Cell(g, 1, 0), QString());
        // Code and Enter go on to the quantity, whose first key is kept; Enter goes along the cells that take a
        // key (code, quantity, price), past those the lookup filled and the amount, to the next line's code.
        const struct {
            QString typed;
            QPoint after; // column, row
        } steps[] = {
            {QStringLiteral("A001"), {4, 1}}, {QStringLiteral("5"), {5, 1}}, {QStringLiteral("30"), {0, 2}},
            {QStringLiteral("A002"), {4, 2}}, {QStringLiteral("2"), {5, 2}}, {QStringLiteral("40"), {0, 3}},
        };
        for (const auto& step : steps) {
            drive::TypeKeys(step.typed);
            drive::Hit(&w, Qt::Key_Return);
            QVERIFY2(g->IsActiveControl(), qPrintable(step.typed));
            QCOMPARE(QPoint(g->Col(), g->Row()), step.after);
        }
        // 5 x 30 + 2 x 40 = 230.
        QCOMPARE(w.lblSubTotal->text(), QStringLiteral("￥230.00"));
        // Enter on the empty line leaves the grid as Tab does: the settlement method, the prepayment, the
        // shipping method and the invoice kind follow.
        for (QWidget* next : {static_cast<QWidget*>(w.kvtPayMethod->TextBox()), static_cast<QWidget*>(w.txtPreMoney),
                              static_cast<QWidget*>(w.kvtShipWay->TextBox())}) {
            // Enter comes before the check, so the list names where each press arrives. The first
            // press is made on the empty third line and is the one that leaves the grid.
            drive::Hit(&w, Qt::Key_Return);
            QVERIFY2(next->hasFocus(), qPrintable(next->objectName()));
        }
        drive::Hit(&w, Qt::Key_Return);
        QVERIFY(w.kvtInvType->TextBox()->hasFocus());
        drive::TypeKeys(QStringLiteral("普通发票"));
        drive::Hit(&w, Qt::Key_Return);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Text(book, QStringLiteral("select POrderID||'|'||SupplierID||'|'||EmpID||'|'||CheckManID||'|'||"
                                           "[Date]||'|'||Contract||'|'||InvType||'|'||Total from pOrder")),
                 QStringLiteral("CG20240315001|S01|E01|E02|2024年03月10日|HT7|普通发票|230"));
        QCOMPARE(Lines(book, QStringLiteral("CG20240315001")),
                 QStringLiteral("1:A001:5.0:30.0:150 2:A002:2.0:40.0:80"));
    }

    // Keys that wait in the window system's queue (a fast typist, a code
    // reader) reach the window with no turn of its event loop between them:
    // each still lands in the cell the Enter before it moved to, and the
    // order keeps the lines as typed.
    void linesTypedWithoutAPauseLandCellByCell() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        w.kvtPOrderNo->SetText(QStringLiteral("CG9"));
        w.kvtVendor->SetText(QStringLiteral("S01"));
        w.VendorCheck();
        w.kvtMan[0]->SetText(QStringLiteral("E01"));
        w.ManCheck(0);
        w.kvtMan[1]->SetText(QStringLiteral("E02"));
        w.ManCheck(1);
        w.kvtInvType->SetText(QStringLiteral("普通发票"));
        w.InvTypeCheck();
        FlexGrid* g = w.vsflgItem;
        g->setFocus();
        g->Select(1, 0);
        // Lets the focus and the selection settle before the burst begins. From here to the end of
        // the loop the test gives the event loop no turn of its own.
        QCoreApplication::processEvents();
        // A line feed stands for Enter. The widget with the focus is asked for again at every key,
        // because the keyboard moves between the grid and its cell editor as the keys arrive.
        for (const QChar ch : QStringLiteral("A001\n5\n30\nA002\n2\n40\n")) {
            if (ch == u'\n')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        }
        QCoreApplication::processEvents();
        QVERIFY(g->IsActiveControl());
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 3));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Lines(book, QStringLiteral("CG9")), QStringLiteral("1:A001:5.0:30.0:150 2:A002:2.0:40.0:80"));
    }

    // The order after a saved one is entered as the first was: Enter from 其它说明 goes into the grid on the
    // first line's code, wherever the saved order left the grid's current cell, and Shift+Tab from 结算方式 goes
    // back into the grid. The audit mark, shown once an order was loaded, takes neither the keyboard nor a click.
    void theNextOrderAfterASaveIsEnteredTheSameWay() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmPOrder w;
        drive::Show(&w);
        FlexGrid* g = w.vsflgItem;
        // Enters a whole order by keys and saves it with Ctrl+S. It runs twice in the same window,
        // so the second run starts from whatever the first save left behind. An empty text means
        // Enter alone, which accepts what the box shows or proposes.
        const auto enterOrder = [&](const QString& number, const QString& code) {
            drive::Focus(w.kvtPOrderNo);
            // Number, approver, date, supplier, buyer, address, delivery date, contract, note.
            for (const QString& typed : {number, QStringLiteral("E02"), QString(), QStringLiteral("S01"),
                                         QStringLiteral("E01"), QString(), QString(), QString(), QString()}) {
                drive::TypeKeys(typed);
                drive::Hit(&w, Qt::Key_Return);
            }
            QVERIFY(g->IsActiveControl());
            QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
            // One line, then Enter on the empty line below it leaves the grid for the settlement method.
            for (const QString& typed : {code, QStringLiteral("3"), QStringLiteral("10")}) {
                drive::TypeKeys(typed);
                drive::Hit(&w, Qt::Key_Return);
            }
            QVERIFY(g->IsActiveControl());
            QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 2));
            drive::Hit(&w, Qt::Key_Return);
            QVERIFY(w.kvtPayMethod->TextBox()->hasFocus());
            // Shift+Tab goes back into the grid.
            drive::Hit(&w, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(g->IsActiveControl());
            // The way back leads to the first line's code, not to the empty second line from which
            // Enter left the grid.
            QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
            drive::Focus(w.kvtInvType);
            drive::TypeKeys(QStringLiteral("普通发票"));
            drive::Hit(&w, Qt::Key_Return);
            drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
        };
        enterOrder(QStringLiteral("P1"), QStringLiteral("A001"));
        QCOMPARE(Lines(book, QStringLiteral("P1")), QStringLiteral("1:A001:3.0:10.0:30"));
        enterOrder(QStringLiteral("P2"), QStringLiteral("A002"));
        QCOMPARE(Lines(book, QStringLiteral("P2")), QStringLiteral("1:A002:3.0:10.0:30"));

        // The first order loaded and changed: the audit mark shows, and the keys pass it by.
        drive::Focus(w.kvtPOrderNo);
        drive::TypeKeys(QStringLiteral("P1"));
        drive::Hit(&w, Qt::Key_Return);
        QVERIFY(w.chkShenHe->isVisible());
        // NoFocus keeps the mark out of the Tab order as well as away from a focusing click, so
        // the steps between the grid and the settlement method are the same whether it is visible
        // or not.
        QCOMPARE(w.chkShenHe->focusPolicy(), Qt::NoFocus);
        // A click where it stands, as the window system delivers it.
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          w.chkShenHe->mapTo(&w, w.chkShenHe->rect().center()));
        // The click was given to the window and not to the check box itself, so it was delivered
        // to whatever takes the mouse at that spot. The mark must stay unset, since only the audit
        // may set it.
        QVERIFY(!w.chkShenHe->isChecked());
        ui.ExpectMessage(msg::EditAllowed());
        drive::Press(&w, QStringLiteral("修改"));
        drive::Focus(w.kvtPayMethod);
        drive::Hit(&w, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
        QVERIFY(ui.Verify());
    }

    void priceHistoryIsTheLastTenNewestFirst() {
        PostingBook book;
        Fixture(book);
        // Order i is dated day i of January and priced i, so a price alone tells which order a row
        // of the history came from.
        for (int i = 1; i <= 12; ++i) {
            const QString no = QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0'));
            book.Exec(QStringLiteral("insert into pOrder(POrderID,[Date],SupplierID,PurType) values(?,?,'S01','订单')"),
                      {no, QStringLiteral("2024年01月%1日").arg(i, 2, 10, QLatin1Char('0'))});
            book.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,UnitPrice) values(?,1,'A001',?)"),
                      {no, double(i)});
        }
        // A line of another item on the newest order. If the query did not filter by item, its
        // price of 99 would turn up among the first rows.
        book.Exec(
            QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,UnitPrice) values('H12',2,'A002',99)"));
        Recordset rs = book.Conn().OpenRecordset(PriceHistorySql(QStringLiteral("A001")));
        // Twelve orders hold A001, and the ten newest are wanted: prices 12 down to 3. The first
        // and the last row together prove both the order and the cut, since H01 and H02 must be
        // missing. Column 0 is the supplier's name, not the code.
        QCOMPARE(rs.RecordCount(), 10);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("宏达电子"));
        QCOMPARE(rs.Value(1).toDouble(), 12.0);
        rs.MoveLast();
        QCOMPARE(rs.Value(1).toDouble(), 3.0);
    }
};

// Supplies a main that creates the QApplication the windows need and runs the private slots. The
// moc file is included below because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(TestPurchaseOrders)
#include "test_purchase_orders.moc"
