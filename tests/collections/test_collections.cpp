// The collection window and the collection list driven as a user drives
// them, on the posting book (March 2024 current, today 2024-03-15, rule
// "1002" on with "记"; settlement method "02" pays into 100201).
#include "common/login_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "sales/collections/collection_list.h"
#include "sales/collections/collection_records.h"
#include "sales/collections/collection_window.h"
#include "sales/collections/collection_windows.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the collection window and the collection list through typed keys, button presses and
// scripted message answers, then compares the screen and the tables with worked amounts. Fixture
// supplies the customer and order that the window tests collect against, and Enter fills the
// window field by field. A message is scripted on UiScript before the action that raises it, and
// Verify is called afterwards to check the script. The last tests leave the windows aside and call
// the numbering, saving and filter functions directly. The constant here is the refusal text
// shared by the amount checks.
const QString kCheckAmount = QStringLiteral("请确认金额是否正确!");

// C01 owes 1000 and has the audited, fully shipped order SO001 of 800.
void Fixture(PostingBook& book) {
    // Of the opening balance of 500, 100 is already settled, so 400 is left to collect. The
    // opening balance test depends on both figures.
    book.Exec(
        QStringLiteral("update sCustomers set CurrentBal=1000,BeginBal=500,VerifyBeginBal=100 where CustID='C01'"));
    book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三')"));
    // SumPayment and Check are not given here; the tests read them as 0 until a payment is saved.
    // The total agrees with the line below, 2 x 400 = 800, with all of the quantity shipped.
    book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,TotalAmount,freight,Runed,"
                             "finished) values('SO001','订单','C01','2024年03月02日',800,0,1,1)"));
    book.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,unit,Qty,Price,amount,QtyShiped) "
                             "values('SO001',1,'A001','台',2,400,800,2)"));
}

// The control holds the focus (a kvText through its inner edit).
bool Focused(QWidget* control) {
    // With no focused widget the answer is false. The ancestor test is needed because a kvText
    // passes the focus to an edit inside it, so comparing the pointers alone would miss it.
    QWidget* f = QApplication::focusWidget();
    return f && (f == control || control->isAncestorOf(f));
}

// Callers join several columns with || into one text. In SQL a null in such a chain makes the
// whole result null, so a comparison also fails when just one of the columns was left unset.
QString Row(TestBook& book, const QString& sql) { return book.Scalar(sql).toString(); }

// Fills the window as a user does; an empty order leaves the field alone.
void Enter(frmSCollection& w, const QString& amount, const QString& order = QStringLiteral("SO001"),
           const QString& date = QStringLiteral("2024-03-15")) {
    // The Tab after each entry matters, because leaving a field is what looks up the typed value
    // and formats the amount. The customer has to come before the order: the order field refuses
    // keys until a customer is chosen.
    drive::Type(w.kvtSaleRep, QStringLiteral("张三"));
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtDate, date);
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtCustID, QStringLiteral("C01"));
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.txtPayment, amount);
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtPayMethod, QStringLiteral("02"));
    drive::Key(&w, Qt::Key_Tab);
    // The opening balance test passes an empty order, since such a payment settles no order.
    if (!order.isEmpty()) {
        drive::Type(w.kvtOrderID, order);
        drive::Key(&w, Qt::Key_Tab);
    }
}

} // namespace

// Qt Test runs each private slot as a test, and one with a partner ending in _data once for each
// row of that partner. Each test builds its own PostingBook as a local, declared ahead of any
// window on the stack. Locals are destroyed in reverse order, so such a window goes while its book
// still exists.
class TestCollections : public QObject {
    Q_OBJECT

private slots:
    // The plain case from entry to voucher: 800 is collected on an order of 800 from a customer
    // who owes 1000. No message is scripted, so the save has to go through without asking
    // anything.
    void collectingAnOrderSettlesItAndPosts() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmSCollection w;
        drive::Show(&w);
        Enter(w, QStringLiteral("800"));
        const QString number = w.kvtRevNo->Text();
        // The proposed number is SK, the typed date as 20240315 and a running 001, as no receipt
        // exists yet.
        QCOMPARE(number, QStringLiteral("SK20240315001"));
        // The typed code 02 is replaced by the method's name once the field is left. The receipt
        // still stores the code, as the saved row shows below.
        QCOMPARE(w.kvtPayMethod->Text(), QStringLiteral("转账支票"));
        QCOMPARE(w.lblCustName->text(), QStringLiteral("华联商厦"));
        QCOMPARE(w.lblOrderR->text(), QStringLiteral("本订单的应收金额为: ￥800.00"));
        // The label already takes the entered amount off before the save: 1000 - 800 = 200. The
        // customer row must hold the same 200 afterwards.
        QCOMPARE(w.lblCurrBal->text(), QStringLiteral("￥200.00"));
        QCOMPARE(drive::Cell(w.vsF1, 1, 0), QStringLiteral("A001"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());

        // The screen shows names while the row holds codes: E01 for the collector and 02 for the
        // method. The blank after the receipt type is part of the stored value and must stay in
        // the expected text.
        QCOMPARE(
            Row(book, QStringLiteral("select Amount||'|'||PaymentNo||'|'||Verify||'|'||Erst||'|'||ReceiveType||'|'||"
                                     "Man||'|'||PayMentMode||'|'||\"Date\"||'|'||LastUser from sCollection")),
            QStringLiteral("800|SO001|1|0|销售收款 |E01|02|2024年03月15日|System"));
        // Paying the full 800 sets both Check and close. A part payment leaves Check at 0, as the
        // amount test further down shows.
        QCOMPARE(Row(book,
                     QStringLiteral("select SumPayment||'|'||LastReceive||'|'||\"Check\"||'|'||\"close\" from sOrder")),
                 QStringLiteral("800|800|1|1"));
        QCOMPARE(book.Scalar(QStringLiteral("select CurrentBal from sCustomers where CustID='C01'")).toDouble(), 200.0);
        const QStringList lines = book.VoucherLines(number);
        QCOMPARE(lines.size(), 2);
        // section() counts from 0 and includes both ends, so 3 to 5 gives the account and its two
        // amounts. The settlement method's account takes 800 in the first amount, and the
        // receivable account takes 800 in the second, so the voucher balances.
        QVERIFY2(lines[0].section(QLatin1Char('|'), 3, 5) == QStringLiteral("100201|800|0"), qPrintable(lines[0]));
        QVERIFY2(lines[1].section(QLatin1Char('|'), 3, 5) == QStringLiteral("113101|0|800"), qPrintable(lines[1]));
        // The window is ready for the next payment.
        QVERIFY(w.IsEditing());
        QVERIFY(w.kvtCustID->Text().isEmpty());
        QCOMPARE(w.kvtRType->Text(), QStringLiteral("销售收款"));
        w.close();
    }

    // A payment its voucher could never take is refused before anything is
    // written, and the entry stays.
    void aDateOutsideTheOpenPeriodIsRefused_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("a closed period") << "2024-02-28"
                                         << "当前月份与当前会计期间不符，不能生成会计凭证。";
        // January 2025 differs from the open period in both year and month, yet only the year
        // message is scripted. The year therefore has to be checked before the month.
        QTest::newRow("another year") << "2025-01-02"
                                      << "当前年度与当前会计年度不符,不能生成会计凭证。";
    }
    void aDateOutsideTheOpenPeriodIsRefused() {
        QFETCH(QString, date);
        QFETCH(QString, message);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmSCollection w;
        drive::Show(&w);
        Enter(w, QStringLiteral("300"), QStringLiteral("SO001"), date);
        ui.ExpectMessage(message);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // Neither table may have gained a row, so the refusal must leave no receipt without its
        // voucher.
        QCOMPARE(book.Count(QStringLiteral("sCollection")), 0);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        // The focus goes to the field that caused the refusal, while the customer and the amount
        // stay as entered. The user needs to mend only the date.
        QVERIFY(Focused(w.kvtDate));
        QCOMPARE(w.kvtCustID->Text(), QStringLiteral("C01"));
        QCOMPARE(w.txtPayment->text(), QStringLiteral("￥300.00"));
        // The refused entry still counts as unsaved, so closing asks. The text scripted here is
        // only a part of the question, which closingAsksAndKeepsARefusedEntry gives in full.
        // Answering No closes without another save.
        ui.ExpectMessage(QStringLiteral("是否保存退出"), ui::vbNo);
        w.close();
        QVERIFY(ui.Verify());
    }

    void amountsAreCheckedAgainstWhatIsOwedNow_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("order"); // SumPayment|Check after the attempt
        // 900 is within the customer's balance of 1000 but above the order's 800, so it is the
        // order that sets the limit.
        QTest::newRow("more than the order") << QString() << "900" << false << "0|0";
        QTest::newRow("part of the order") << QString() << "300" << true << "300|0";
        // A return set off against the receivable lowers what is owed.
        QTest::newRow("what is owed after a return") << "update sOrder set SumReturn=100"
                                                     << "700" << true << "700|1";
        // 750 would fit the order's total of 800, but after a return of 100 only 700 is owed.
        QTest::newRow("the returned amount again") << "update sOrder set SumReturn=100"
                                                   << "750" << false << "0|0";
        // Another window collected meanwhile: the order is read again in the save.
        QTest::newRow("paid meanwhile") << "update sOrder set SumPayment=600"
                                        << "300" << false << "600|0";
    }
    void amountsAreCheckedAgainstWhatIsOwedNow() {
        QFETCH(QString, setup);
        QFETCH(QString, amount);
        QFETCH(bool, saved);
        QFETCH(QString, order);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmSCollection w;
        drive::Show(&w);
        // A return is written before the window reads the order. The other payment is written
        // after the order was chosen, when the window still knows of 800 owing. Only a fresh read
        // in the save can find 800 - 600 = 200 and refuse 300.
        const bool beforeChoosing = setup.contains(QStringLiteral("SumReturn"));
        if (beforeChoosing) book.Exec(setup);
        Enter(w, amount);
        if (!beforeChoosing && !setup.isEmpty()) book.Exec(setup);
        if (!saved) ui.ExpectMessage(kCheckAmount);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sCollection")), saved ? 1 : 0);
        QCOMPARE(Row(book, QStringLiteral("select SumPayment||'|'||\"Check\" from sOrder")), order);
        const double left =
            book.Scalar(QStringLiteral("select CurrentBal from sCustomers where CustID='C01'")).toDouble();
        // A saved amount comes off the balance in full, for example 1000 - 700 = 300. The setup
        // statements change only sOrder, so a refusal leaves exactly 1000.
        QCOMPARE(left, saved ? 1000 - amount.toDouble() : 1000.0);
        if (!saved) QVERIFY(Focused(w.txtPayment));
        // Clearing drops a refused entry, so the close that follows has nothing unsaved to ask
        // about.
        drive::Press(&w, QStringLiteral("清除"));
        w.close();
    }

    // The amount box shows "0.00" as it takes the focus; a user who clicks
    // into it (the cursor lands in front of the zero) and types 8400 gets
    // 8,400.00, not 84,000.00: the zero is only a placeholder.
    void aClickedAmountBoxTakesTheTypedAmountInPlaceOfItsZero() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        // The balance, the order and its line are raised together so that 8400 is a valid payment:
        // 21 x 400 = 8400 on the order, within a balance of 9000.
        book.Exec(QStringLiteral("update sCustomers set CurrentBal=9000 where CustID='C01'"));
        book.Exec(QStringLiteral("update sOrder set TotalAmount=8400 where SaleOrderID='SO001'"));
        book.Exec(QStringLiteral("update sOrderDetail set Qty=21,QtyShiped=21,amount=8400 where SaleOrderID='SO001'"));
        UiScript ui;
        frmSCollection w;
        drive::Show(&w);
        drive::Type(w.kvtSaleRep, QStringLiteral("张三"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtDate, QStringLiteral("2024-03-15"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtCustID, QStringLiteral("C01"));
        // Three pixels from the left edge lies in front of the first digit, the place where typed
        // digits would otherwise be put ahead of the zero.
        const QPoint leftEdge(3, w.txtPayment->height() / 2);
        QTest::mouseClick(w.txtPayment, Qt::LeftButton, Qt::NoModifier, leftEdge);
        // Lets events queued by the click run first, so the focus and the selection are checked in
        // their final state.
        QCoreApplication::processEvents();
        QVERIFY(Focused(w.txtPayment));
        QCOMPARE(w.txtPayment->text(), QStringLiteral("0.00"));
        // The selection is what makes the typed digits replace the zero, because a line edit
        // overwrites its selected text.
        QCOMPARE(w.txtPayment->selectedText(), QStringLiteral("0.00"));
        QTest::keyClicks(w.txtPayment, QStringLiteral("8400"));
        QCOMPARE(w.txtPayment->text(), QStringLiteral("8400"));
        // The remaining balance follows the keys while the box still has the focus: 9000 - 8400 =
        // 600.
        QCOMPARE(w.lblCurrBal->text(), QStringLiteral("￥600.00"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.txtPayment->text(), QStringLiteral("￥8,400.00"));

        // A real amount is no placeholder: a click puts the cursor where it
        // lands, for mending the amount.
        QTest::mouseClick(w.txtPayment, Qt::LeftButton, Qt::NoModifier, leftEdge);
        QCoreApplication::processEvents();
        // On focus the currency sign and the thousands comma go away, leaving a plain number to
        // edit. Tab puts them back.
        QCOMPARE(w.txtPayment->text(), QStringLiteral("8400.00"));
        QVERIFY(!w.txtPayment->hasSelectedText());

        drive::Type(w.kvtPayMethod, QStringLiteral("02"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtOrderID, QStringLiteral("SO001"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Row(book, QStringLiteral("select Amount||'|'||PaymentNo from sCollection")),
                 QStringLiteral("8400|SO001"));
        QCOMPARE(book.Scalar(QStringLiteral("select CurrentBal from sCustomers where CustID='C01'")).toDouble(), 600.0);
        QCOMPARE(Row(book, QStringLiteral("select SumPayment||'|'||\"Check\" from sOrder")), QStringLiteral("8400|1"));
        w.close();
    }

    void openingBalanceModeSettlesTheBalanceNotAnOrder() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmSCollection w;
        drive::Show(&w);
        Enter(w, QStringLiteral("500"), QString());
        w.chkBookBegining->setChecked(true);
        // What is left of the opening balance is 500 - 100 = 400, and the entered 500 would
        // overdraw it: 400 - 500 = -100. The customer's current balance of 1000 plays no part in
        // these two labels.
        QCOMPARE(w.lblLeft->text(), QStringLiteral("￥400.00"));
        QCOMPARE(w.lblBeginingLeft->text(), QStringLiteral("-￥100.00"));
        // The order field takes no keys in this mode.
        drive::Type(w.kvtOrderID, QStringLiteral("SO001"));
        QVERIFY(w.kvtOrderID->Text().isEmpty());
        // 500 is less than the 1000 the customer owes in all, so this refusal shows that the limit
        // in this mode is the 400 left of the opening balance.
        ui.ExpectMessage(kCheckAmount);
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("sCollection")), 0);

        drive::Type(w.txtPayment, QStringLiteral("300"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Row(book, QStringLiteral("select PaymentNo||'|'||Verify||'|'||Erst from sCollection")),
                 QStringLiteral("|1|1"));
        // The payment moves both figures: the settled part grows to 100 + 300 = 400 and the
        // current balance falls to 1000 - 300 = 700.
        QCOMPARE(Row(book, QStringLiteral("select VerifyBeginBal||'|'||CurrentBal from sCustomers where CustID='C01'")),
                 QStringLiteral("400|700"));
        // SO001 is still open for the same customer, and a payment on the opening balance must not
        // touch it.
        QCOMPARE(Row(book, QStringLiteral("select SumPayment||'|'||\"Check\" from sOrder")), QStringLiteral("0|0"));
        w.close();
    }

    void theSaveReadsTheCustomerAndNumberAgain() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        UiScript ui;
        frmSCollection w;
        drive::Show(&w);
        Enter(w, QStringLiteral("100"));
        // Another window lowered the balance after the customer was chosen.
        book.Exec(QStringLiteral("update sCustomers set CurrentBal=900 where CustID='C01'"));
        // And another receipt took the proposed number.
        book.Exec(QStringLiteral("insert into sCollection(CollectId,CustID,Amount) values('SK20240315001','C02',0)"));
        ui.ExpectMessage(QStringLiteral("单号重复,请修正!"));
        drive::Press(&w, QStringLiteral("保存"));
        // The one row is the receipt inserted above for C02; the refused save added none.
        QCOMPARE(book.Count(QStringLiteral("sCollection")), 1);
        QVERIFY(Focused(w.kvtRevNo));
        drive::Type(w.kvtRevNo, QStringLiteral("SK20240315002"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // The save subtracts from the balance in the table, 900 - 100 = 800. Working from the 1000
        // read when the customer was chosen would give 900 and undo the other window's change.
        QCOMPARE(book.Scalar(QStringLiteral("select CurrentBal from sCustomers where CustID='C01'")).toDouble(), 800.0);

        // A customer code of no customer is refused in the save.
        Enter(w, QStringLiteral("100"));
        // The customer is renamed after being chosen, so the window still holds C01 when the save
        // looks for it.
        book.Exec(QStringLiteral("update sCustomers set CustID='C09' where CustID='C01'"));
        ui.ExpectMessage(QStringLiteral("客户“C01”不存在,不能保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // QTRY_VERIFY runs the event loop until the condition holds or its time is up, so the
        // focus may arrive after the message is closed.
        QTRY_VERIFY(Focused(w.kvtCustID));
        QCOMPARE(book.Count(QStringLiteral("sCollection")), 2);
        // The order and the saved receipt still name C01, so the customer gets that code back
        // before the book is checked at the end.
        book.Exec(QStringLiteral("update sCustomers set CustID='C01' where CustID='C09'"));
        drive::Press(&w, QStringLiteral("清除"));
        w.close();
    }

    void requiredFieldsAreAskedForInOrder_data() {
        // The rows hold object names of controls, which the test looks up in the window. A new row
        // has to name a kvText or a QLineEdit, the two kinds the test knows how to empty.
        QTest::addColumn<QString>("emptied");
        QTest::newRow("date") << "kvtDate";
        QTest::newRow("collector") << "kvtSaleRep";
        QTest::newRow("amount") << "txtPayment";
        QTest::newRow("settlement method") << "kvtPayMethod";
        QTest::newRow("order") << "kvtOrderID";
    }
    void requiredFieldsAreAskedForInOrder() {
        QFETCH(QString, emptied);
        PostingBook book;
        Fixture(book);
        UiScript ui;
        frmSCollection w;
        drive::Show(&w);
        Enter(w, QStringLiteral("100"));
        QWidget* field = drive::Control(&w, emptied);
        // Setting the text from code leaves the focus where it was, so the focus found on the
        // emptied field later was moved there by the save. A kvText is no QLineEdit and needs its
        // own setter.
        if (auto* box = qobject_cast<kvText*>(field))
            box->SetText(QString());
        else
            qobject_cast<QLineEdit*>(field)->setText(QString());
        ui.ExpectMessage(QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sCollection")), 0);
        QVERIFY(Focused(field));
        drive::Press(&w, QStringLiteral("清除"));
        w.close();
    }

    // One window goes through all these steps, and each starts from what the last one left. The
    // customer refused in the first steps is what lets C01 be typed afresh further down, so the
    // order of the blocks matters.
    void lookupsAndKeys() {
        PostingBook book;
        Fixture(book);
        // With a balance of 0, C02 exists but has nothing to collect, which is a different refusal
        // from an unknown code.
        book.Exec(QStringLiteral("update sCustomers set CurrentBal=0 where CustID='C02'"));
        UiScript ui;
        frmSCollection w;
        drive::Show(&w);
        // The order before a customer, and a customer who owes nothing.
        drive::Focus(w.kvtOrderID);
        ui.ExpectMessage(QStringLiteral("请先选择客户!"));
        // The key is sent to whatever has the focus, because the edit inside the kvText receives
        // the typing and not the control itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        drive::Type(w.kvtCustID, QStringLiteral("C02"));
        ui.ExpectMessage(QStringLiteral("无欠款记录!"));
        drive::Key(&w, Qt::Key_Tab);
        // The refused customer is taken back completely, both code and name, so the window is not
        // left with a half-chosen customer.
        QVERIFY(w.lblCustName->text().isEmpty());
        QVERIFY(w.kvtCustID->Text().isEmpty());
        // A collector or method not found is emptied and said; a space is never typed.
        drive::Type(w.kvtSaleRep, QStringLiteral("李 四"));
        QCOMPARE(w.kvtSaleRep->Text(), QStringLiteral("李四"));
        ui.ExpectMessage(QStringLiteral("“李四”不存在！"));
        drive::Key(&w, Qt::Key_Tab);
        QVERIFY(w.kvtSaleRep->Text().isEmpty());
        drive::Type(w.txtPayNo, QStringLiteral("12a3"));
        // The letter is dropped as it is typed and the digits around it stay.
        QCOMPARE(w.txtPayNo->text(), QStringLiteral("123"));
        // The order picker lists open sales orders of the customer only.
        book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,TotalAmount,Runed,\"Check\") values"
                                 "('SO002','订单','C01',50,1,1),('XS001','现款销售','C01',70,1,0)"));
        drive::Type(w.kvtCustID, QStringLiteral("C01"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(drive::Cell(w.vsF1, 3, 0).isEmpty(), false); // every audited order in the grid
        // Of the customer's three orders, SO002 already has Check set and XS001 is of another
        // order type, so only SO001 may be offered.
        QStringList offered;
        // The handler runs while the picker is open and fills the list captured by reference. Row
        // 0 is the heading, and rows with an empty first cell are skipped.
        ui.ExpectModal(QStringLiteral("frmPop"), [&offered](QWidget* pop) {
            auto* list = pop->findChild<FlexGrid*>(QStringLiteral("vsFG"));
            for (int r = 1; r < list->Rows(); ++r)
                if (!list->TextMatrix(r, 0).isEmpty()) offered << list->TextMatrix(r, 0);
            // PickCode returns a handler of its own. It is called here on the open picker, so the
            // codes are gathered first and the choice is made after that.
            return drive::PickCode(QStringLiteral("SO001"))(pop);
        });
        emit w.kvtOrderID->BtnClick();
        QCOMPARE(offered, QStringList{QStringLiteral("SO001")});
        QCOMPARE(w.kvtOrderID->Text(), QStringLiteral("SO001"));
        QCOMPARE(w.OrderOutstanding(), 800.0);
        // A typed order that is not open brings the order list back.
        drive::Type(w.kvtOrderID, QStringLiteral("SO002"));
        // SO002 is in the table but has Check set, so typing it is treated just as the picker
        // treats it: the order counts as not found and the field is emptied.
        ui.ExpectMessage(QStringLiteral("“SO002”不存在！"));
        drive::Key(&w, Qt::Key_Tab);
        QVERIFY(w.kvtOrderID->Text().isEmpty());
        QVERIFY(ui.Verify());
        w.close();
    }

    void savedReceiptIsShownLockedAndNeverWrittenAgain() {
        PostingBook book;
        Fixture(book);
        book.Exec(QStringLiteral("insert into sCollection(CollectId,\"Date\",CustID,PayMentMode,Amount,Man,TableNO,"
                                 "PaymentNo,ReceiveType,Verify,Erst) values('SK1','2024年03月10日','C01','01',300,"
                                 "'E01','778','','预收货款 ',1,1)"));
        UiScript ui;
        // The registration has to come before the double-click, whose window is then looked up by
        // name in WindowRegistry.
        RegisterCollectionWindows();
        frmSCollectionList list;
        drive::Show(&list);
        list.optAllDate->click();
        drive::Press(&list, QStringLiteral("查询"));
        QCOMPARE(drive::Cell(list.vsF1, 1, 0), QStringLiteral("SK1"));
        list.vsF1->Select(1, 0);
        emit list.vsF1->DblClick();
        // The test did not create this window and does not delete it. CloseAll closes it at the
        // end, so the pointer must not be used after that.
        auto* w = qobject_cast<frmSCollection*>(WindowRegistry::Find(QStringLiteral("frmSCollection")));
        QVERIFY(w);
        QVERIFY(!w->IsEditing());
        QCOMPARE(FormHelpContextID(w), 10502); // its own help page, whoever opened it
        QCOMPARE(w->kvtRevNo->Text(), QStringLiteral("SK1"));
        // The stored codes 01 and E01 are turned back into names for display, the reverse of what
        // a save does.
        QCOMPARE(w->kvtPayMethod->Text(), QStringLiteral("现金"));
        QCOMPARE(w->kvtSaleRep->Text(), QStringLiteral("张三"));
        QCOMPARE(w->txtPayment->text(), QStringLiteral("￥300.00"));
        QCOMPARE(w->kvtRType->Text(), QStringLiteral("预收货款 "));
        QVERIFY(w->chkBookBegining->isChecked());
        QVERIFY(!w->chkBookBegining->isEnabled());
        // A saved receipt shows the customer's balance as it stands, 1000, without taking its 300
        // off. The label for the remainder is hidden.
        QCOMPARE(w->lblReceivable->text(), QStringLiteral("￥1,000.00"));
        QVERIFY(w->lblCurrBal->isHidden());
        // The lock holds in two places: the save button refuses, and so does a single key in a
        // field, which keeps its 778.
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(w, QStringLiteral("保存"));
        ui.ExpectMessage(QStringLiteral("您的数据已经锁定"));
        drive::Focus(w->txtPayNo);
        QTest::keyClick(w->txtPayNo, Qt::Key_5);
        QCOMPARE(w->txtPayNo->text(), QStringLiteral("778"));
        // A number of no receipt changes nothing.
        w->RevDetail(QStringLiteral("SK404"));
        QCOMPARE(w->kvtRevNo->Text(), QStringLiteral("SK1"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sCollection")), 1);
        // Clearing is the way out of the locked state: the window takes a new entry again and the
        // opening balance box can be used.
        drive::Press(w, QStringLiteral("清除"));
        QVERIFY(w->IsEditing());
        QVERIFY(w->chkBookBegining->isEnabled());
        WindowRegistry::CloseAll();
    }

    void closingAsksAndKeepsARefusedEntry() {
        PostingBook book;
        Fixture(book);
        UiScript ui;
        auto* w = new frmSCollection;
        // Keeps close() from deleting the window, because the test goes on reading it and deletes
        // it itself at the end.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        drive::Show(w);
        // 900 is above the order's 800, so any save tried from here on is refused.
        Enter(*w, QStringLiteral("900"));
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
        QVERIFY(!w->close());
        // Yes leads to a save, and the save raises the amount message, so two answers are scripted
        // in the order they appear. The refusal also has to stop the close, or the entry would be
        // lost.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        ui.ExpectMessage(kCheckAmount);
        QVERIFY(!w->close());
        // The amount stands without its currency sign, the form the box uses while it has the
        // focus for mending.
        QCOMPARE(w->txtPayment->text(), QStringLiteral("900.00"));
        // "新增" over the entry asks too; a refused save keeps the entry.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
        ui.ExpectMessage(kCheckAmount);
        drive::Press(w, QStringLiteral("新增"));
        QVERIFY(!w->kvtCustID->Text().isEmpty());
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        QVERIFY(w->close());
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sCollection")), 0);
        delete w;
    }

    void listFiltersCountsAndTotals() {
        PostingBook book;
        Fixture(book);
        // SK1 and SK2 lie exactly on the two date limits, SK3 lies before them, and SK4 is in
        // range but names a customer the book lacks. E99 is no employee, so the collector cell of
        // SK2 stays empty.
        book.Exec(QStringLiteral("insert into sCollection(CollectId,\"Date\",CustID,Amount,Man) values"
                                 "('SK1','2024年03月01日','C01',100,'E01'),('SK2','2024年03月15日','C01',-350.5,'E99'),"
                                 "('SK3','2024年02月28日','C01',10,'E01'),('SK4','2024年03月05日','C77',20,'E01')"));
        UiScript ui;
        frmSCollectionList w;
        drive::Show(&w);
        // The current month up to today: limits included, unknown collector
        // listed, unknown customer left out, newest first.
        QCOMPARE(w.kvtDateFr->Text(), QStringLiteral("2024年03月01日"));
        QCOMPARE(w.kvtDateTo->Text(), QStringLiteral("2024年03月15日"));
        QCOMPARE(drive::Row(w.vsF1, 1).mid(0, 5),
                 (QStringList{QStringLiteral("SK2"), QStringLiteral("2024年03月15日"), QStringLiteral("-350.5"),
                              QString(), QStringLiteral("华联商厦")}));
        QCOMPARE(drive::Cell(w.vsF1, 2, 0), QStringLiteral("SK1"));
        QCOMPARE(w.lblCount->text(), QStringLiteral("2"));
        // Negative receipts count in the total: 100 - 350.5 = -250.5.
        QCOMPARE(w.lblTotal->text(), QStringLiteral("￥-250.50"));
        // The list changes only by "查询".
        w.optAllDate->click();
        // Choosing all dates hides the date boxes at once, but the two rows of the earlier query
        // stay until a new one is run.
        QVERIFY(w.kvtDateFr->isHidden());
        QCOMPARE(w.lblCount->text(), QStringLiteral("2"));
        drive::Press(&w, QStringLiteral("查询"));
        // SK3 joins once the dates no longer matter. SK4 stays out, since it was its customer and
        // not its date that kept it from the list.
        QCOMPARE(w.lblCount->text(), QStringLiteral("3"));
        // A double-click on an empty filler row opens nothing.
        w.vsF1->Select(w.vsF1->Rows() - 1, 0);
        emit w.vsF1->DblClick();
        QVERIFY(!WindowRegistry::Find(QStringLiteral("frmSCollection")));
        QVERIFY(ui.Verify());
        w.close();
    }

    void counterNumbersMoveOnlyWithASave() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Fixture(book);
        // With blnTime at 0 the number is the prefix followed by the stored value, SK and 0007,
        // instead of one built from the date.
        book.Exec(QStringLiteral("update gAutoOddNumber set blnTime=0,sysPreNo='SK',sysValue='0007' "
                                 "where sysID='ADReceiveNo'"));
        QString counterNo;
        QCOMPARE(ProposeCollectionNo(book.Conn(), &counterNo), QStringLiteral("SK0007"));
        QCOMPARE(counterNo, QStringLiteral("SK0007"));
        // Asking again gives the same number, so a proposal alone uses none up. The second
        // argument may be left out.
        QCOMPARE(ProposeCollectionNo(book.Conn()), QStringLiteral("SK0007"));
        // The entry carries codes rather than the names seen in the window, and its 50 is well
        // within the order's 800.
        CollectionEntry e;
        e.collectID = QStringLiteral("SK0007");
        e.date = QStringLiteral("2024年03月15日");
        e.custID = QStringLiteral("C01");
        e.payMethodID = QStringLiteral("01");
        e.amount = 50;
        e.orderID = QStringLiteral("SO001");
        QVERIFY(SaveCollection(book.Conn(), e).Saved());
        // The saved receipt moves the counter on by one and keeps the leading zeros.
        QCOMPARE(ProposeCollectionNo(book.Conn()), QStringLiteral("SK0008"));
        // A refused save leaves the counter where it was.
        e.collectID = QStringLiteral("SK0008");
        e.amount = 5000;
        // After the 50 only 750 is owed on the order, so 5000 is refused. The text is the one the
        // window shows, though no window is open here, so the check belongs to the save itself.
        QCOMPARE(SaveCollection(book.Conn(), e).message, kCheckAmount);
        QCOMPARE(ProposeCollectionNo(book.Conn()), QStringLiteral("SK0008"));
    }

    void dateFilterCases_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("clause");
        // With all dates chosen the limits are not read, so even an x, which is no date, adds
        // nothing.
        QTest::newRow("all dates") << true << "2024年03月01日"
                                   << "x"
                                   << "";
        // A limit made only of blanks counts as no limit, the same as an empty one.
        QTest::newRow("no limits") << false << " "
                                   << ""
                                   << "";
        // The limit day itself is included. The dates compare as text, which follows the calendar
        // because year, month and day come in that order with leading zeros.
        QTest::newRow("end only") << false << ""
                                  << "2024年03月15日"
                                  << " where sCollection.\"Date\"<= '2024年03月15日'";
        QTest::newRow("start only") << false << "2024年03月01日"
                                    << " "
                                    << " where sCollection.\"Date\">= '2024年03月01日'";
        QTest::newRow("both, apostrophe doubled")
            << false << "2024'"
            << "2025"
            << " where sCollection.\"Date\">= '2024''' and  sCollection.\"Date\"<= '2025' ";
    }
    void dateFilterCases() {
        QFETCH(bool, all);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, clause);
        // The clause is compared character by character, so its leading blank, the double blank
        // after "and" and the closing blank belong to the expected text. The limit 2024' becomes
        // '2024''', which is one doubled apostrophe inside the quotes.
        QCOMPARE(CollectionListFilter(all, from, to), clause);
        // Every clause reads in the list query.
        PostingBook book;
        book.Conn().OpenRecordset(CollectionListSql(clause));
    }
};

// Supplies main() with the application object the widgets need. The moc file has to be included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestCollections)
#include "test_collections.moc"
