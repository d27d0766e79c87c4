// The cash and bank windows driven as a user drives them, on a book with
// March 2024 current and today 2024-03-15.
#include "accounting/cashbank/bank_access.h"
#include "accounting/cashbank/bank_access_list.h"
#include "accounting/cashbank/cash_bank.h"
#include "accounting/cashbank/cashbank_records.h"
#include "accounting/cashbank/pay_terms.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Adds one account row for a period of 2024. The opening amount is bound twice, so BeginBal and
// CurrentBal start equal, and the four movement columns start at zero. isCash chooses both the
// flag and the ledger account, 1001 for cash and 100201 otherwise. Calling it again with another
// period gives the same account a further row, as the journal tests need.
void AddAccount(TestBook& book, const QString& name, bool isCash, double begin, int period = 3) {
    book.Exec(QStringLiteral("insert into aCashBank(CBName,IsCash,AccID,BankName,BankAccounts,BeginBal,CurrentBal,"
                             "cDebit,cCredit,YDebit,YCredit,cYear,cPeriod) values(?,?,?,'','',?,?,0,0,0,0,2024,?)"),
              {name, isCash ? 1 : 0, isCash ? QStringLiteral("1001") : QStringLiteral("100201"), begin, begin, period});
}

// The cash box A (100) and the bank account B (1000).
void AddCashAndBank(TestBook& book) {
    // The balances checked after an audit start from these two amounts: 500 moved from B to A
    // gives 600 and 500.
    AddAccount(book, QStringLiteral("A"), true, 100);
    AddAccount(book, QStringLiteral("B"), false, 1000);
}

// Writes a slip line straight into the cells, without keys or a cell editor. Column 0 is the
// account, 6 the amount in and 7 the amount out, both as text.
void SetLine(FlexGrid* g, int row, const QString& name, const QString& in, const QString& out) {
    if (g->Rows() <= row) g->SetRows(row + 1);
    g->SetTextMatrix(row, 0, name);
    g->SetTextMatrix(row, 6, in);
    g->SetTextMatrix(row, 7, out);
}

// Joins the period and year debit, the period and year credit and the current balance into one
// string, so that one compare covers all five. "500|500|0|0|600" is 500 in and nothing out on an
// opening of 100. A NULL in one column would make the whole SQL result NULL and the string empty.
QString Totals(TestBook& book, const QString& name) {
    return book
        .Scalar(QStringLiteral("select cDebit||'|'||YDebit||'|'||cCredit||'|'||YCredit||'|'||CurrentBal from aCashBank "
                               "where CBName=? and cYear=2024 and cPeriod=3"),
                {name})
        .toString();
}

} // namespace

// QtTest runs each private slot as a test of its own. Every slot builds its own PostingBook and
// UiScript, so no rows or expected messages pass from one to the next and the slots do not depend
// on their order. The usual path is to fill the book, show the window, queue the messages that
// should come, press the buttons, and then read both the window and the tables.
class TestCashBankWindows : public QObject {
    Q_OBJECT

private slots:
    // Covers an account's life in its window: saved with a negative opening amount, loaded again
    // by name, then refused for change and deletion once it has rows in two periods.
    void cashBankOpeningAmountAndAccountInUse() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmACashBank w;
        drive::Show(&w);
        drive::Type(w.kvtCBName, QStringLiteral("现金箱"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.txtBeginBal, QStringLiteral("-1234.5"));
        drive::Press(&w, QStringLiteral("保存"));
        // The negative amount is stored unrounded as both the opening and the current balance. No
        // kind was picked, so IsCash 1 comes from the state the window starts in.
        QCOMPARE(book.Scalar(QStringLiteral("select BeginBal||'|'||CurrentBal||'|'||IsCash from aCashBank "
                                            "where CBName='现金箱'"))
                     .toString(),
                 QStringLiteral("-1234.5|-1234.5|1"));
        // A save leaves the window ready for the next new account, with the saved one already in
        // the first row of the list.
        QVERIFY(w.IsNew());
        QCOMPARE(drive::Cell(w.vsFG, 1, 0), QStringLiteral("现金箱"));

        // Typing the stored name loads it read-only with the amount shown.
        drive::Type(w.kvtCBName, QStringLiteral("现金箱"));
        drive::Key(&w, Qt::Key_Return);
        QVERIFY(w.IsLocked());
        // The amount stored as -1234.5 is shown with the currency sign, a thousands separator and
        // two decimals.
        QCOMPARE(w.txtBeginBal->text(), QStringLiteral("￥-1,234.50"));
        // The month-end closing has carried it once: rows in two periods.
        book.Exec(QStringLiteral("insert into aCashBank(CBName,IsCash,BeginBal,CurrentBal,cDebit,cCredit,YDebit,"
                                 "YCredit,cYear,cPeriod) select CBName,IsCash,BeginBal,CurrentBal,0,0,0,0,2024,2 "
                                 "from aCashBank"));
        // Each message is queued before the press that brings it up, because the press does not
        // return until the message has been answered.
        ui.ExpectMessage(QStringLiteral("当前记录正在被使用，不能修改。"));
        drive::Press(&w, QStringLiteral("修改"));
        ui.ExpectMessage(QStringLiteral("当前记录正在被使用，不能删除。"));
        drive::Press(&w, QStringLiteral("删除"));
        QVERIFY(w.IsLocked());
        // Both period rows are still there, so the refused deletion took neither of them.
        QCOMPARE(book.Count(QStringLiteral("aCashBank")), 2);
        QVERIFY(ui.Verify());
        w.close();
    }

    // A payment method counts as used whether a collection or a purchase order names it. Each
    // source is tried with its own method, 01 and 03, so that one cannot hide a missing check for
    // the other.
    void payTermUsedByACollectionIsNotDeleted() {
        PostingBook book;
        UiScript ui;
        book.Exec(QStringLiteral("insert into sCollection(CollectId,PayMentMode) values('SK001','01')"));
        frmAPayTerms w;
        drive::Show(&w);
        drive::Type(w.kvtPMID, QStringLiteral("01"));
        drive::Key(&w, Qt::Key_Return);
        QVERIFY(w.IsLocked());
        QCOMPARE(w.txtPMName->text(), QStringLiteral("现金"));
        // The method and its ledger account both read 现金 here. These are two separate fields, and
        // this one shows the account by name and not by code.
        QCOMPARE(w.kvtAccID->Text(), QStringLiteral("现金"));
        ui.ExpectMessage(QStringLiteral("当前记录正在被使用，不能删除。"));
        drive::Press(&w, QStringLiteral("删除"));
        // The row is counted in the table as well, since a refusal shown on screen would not prove
        // that nothing was deleted.
        QCOMPARE(book.Count(QStringLiteral("aPayTerms"), QStringLiteral("PayMentID='01'")), 1);
        // A method only a purchase order uses is in use as well.
        book.Exec(QStringLiteral("insert into pOrder(PayMethod) values('03')"));
        // The window still holds method 01 locked, so 新增 comes first to make room for another
        // number.
        drive::Press(&w, QStringLiteral("新增"));
        drive::Type(w.kvtPMID, QStringLiteral("03"));
        drive::Key(&w, Qt::Key_Return);
        ui.ExpectMessage(QStringLiteral("当前记录正在被使用，不能删除。"));
        drive::Press(&w, QStringLiteral("删除"));
        QCOMPARE(book.Count(QStringLiteral("aPayTerms"), QStringLiteral("PayMentID='03'")), 1);
        QVERIFY(ui.Verify());
        w.close();
    }

    // Follows one slip through saving, loading and auditing, and shows that only the audit moves
    // the balances, and only once.
    void slipSavedLoadedAndAuditedOnce() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCashAndBank(book);
        frmABankAccess w;
        drive::Show(&w);
        // A new slip is dated the first day of the current period, not today. The number drawn
        // below uses today instead, which is why it begins with 20240315.
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月01日"));
        // Leaving the number empty draws the day's number (today in the period).
        drive::Focus(w.kvtOrderID);
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtOrderID->Text(), QStringLiteral("20240315001"));
        // 500 goes into A and the same 500 comes out of B, so the slip's two sides are equal.
        SetLine(w.vsFG, 1, QStringLiteral("A"), QStringLiteral("500.00"), QString());
        SetLine(w.vsFG, 2, QStringLiteral("B"), QString(), QStringLiteral("500.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("aBankAccessDetail"), QStringLiteral("OrderID='20240315001'")), 2);
        // Saving alone posts nothing: A still has no movement and its opening 100.
        QCOMPARE(Totals(book, QStringLiteral("A")), QStringLiteral("0|0|0|0|100"));

        // The number of a stored slip loads it, where an empty number drew a new one. The loaded
        // slip is locked, and its lines and total are read back before the audit.
        drive::Type(w.kvtOrderID, QStringLiteral("20240315001"));
        drive::Key(&w, Qt::Key_Tab);
        QVERIFY(w.IsLocked());
        QCOMPARE(drive::Cell(w.vsFG, 2, 0), QStringLiteral("B"));
        QCOMPARE(w.LblTotalIn->text(), QStringLiteral("合计转入 ￥500.00"));
        drive::Press(&w, QStringLiteral("审核"));
        // The amount in goes to the debit of both the period and the year: 100 + 500 = 600.
        QCOMPARE(Totals(book, QStringLiteral("A")), QStringLiteral("500|500|0|0|600"));
        // The amount out goes to the credit in the same way: 1000 - 500 = 500.
        QCOMPARE(Totals(book, QStringLiteral("B")), QStringLiteral("0|0|500|500|500"));

        // The slip is loaded once more, so the second audit meets one that the window itself shows
        // as audited.
        drive::Type(w.kvtOrderID, QStringLiteral("20240315001"));
        drive::Key(&w, Qt::Key_Tab);
        QVERIFY(w.ChkIsCheck->isChecked());
        ui.ExpectMessage(QStringLiteral("该存取款单已审核过，因此您不能重复审核！"));
        drive::Press(&w, QStringLiteral("审核"));
        // A second posting would have given 1000|1000|0|0|1100. The unchanged string shows that
        // the refusal came before any balance was touched.
        QCOMPARE(Totals(book, QStringLiteral("A")), QStringLiteral("500|500|0|0|600"));
        QVERIFY(ui.Verify());
        w.close();
    }

    // Two copies of the program show the same unaudited slip. The other copy
    // audits it, or changes an amount: 删除, 审核 and 修改/保存 here refuse,
    // and the balances follow the other copy's audit only.
    void aSlipShownHereAndChangedElsewhereIsNotDeletedOrAudited() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCashAndBank(book);
        BankAccessDoc doc;
        doc.orderID = QStringLiteral("20240310001");
        doc.date = QStringLiteral("2024年03月10日");
        // The first value of a line is the account and the last two are the amounts in and out, in
        // the order of the grid's columns.
        doc.lines = {{QStringLiteral("A"), {}, {}, {}, {}, {}, 500, 0},
                     {QStringLiteral("B"), {}, {}, {}, {}, {}, 0, 500}};
        // The first flag is true for a slip not yet stored, and the second is true to audit it
        // with the save. An empty string means success; otherwise the result is the text of the
        // refusal.
        QCOMPARE(BankAccessSave(book.Conn(), doc, true, false), QString());
        frmABankAccess w;
        drive::Show(&w);
        // Clears the window and loads the slip afresh, checking that it is locked and unaudited.
        // QVERIFY returns only from this lambda, so after a failure here the test function itself
        // still runs on.
        const auto show = [&] {
            drive::Press(&w, QStringLiteral("清除"));
            drive::Type(w.kvtOrderID, doc.orderID);
            drive::Key(&w, Qt::Key_Tab);
            QVERIFY(w.IsLocked());
            QVERIFY(!w.ChkIsCheck->isChecked());
        };
        // A second connection to the same database file plays the other copy of the program.
        Connection other;
        other.Open(book.Path());

        // The window must load the slip before the other connection writes; only then does it hold
        // an outdated copy.
        show();
        BankAccessDoc changed;
        QVERIFY(BankAccessRead(other, doc.orderID, changed));
        // Both sides go from 500 to 600 together, so the changed slip still balances and its save
        // is accepted.
        changed.lines[0].gotoIn = 600;
        changed.lines[1].gotoOut = 600;
        QCOMPARE(BankAccessSave(other, changed, false, false), QString());
        // Deleting asks first and finds the change only after the answer OK, so two messages are
        // queued in that order. The audit below asks nothing and refuses at once.
        ui.ExpectMessage(QStringLiteral("一旦删除"), ui::vbOK);
        ui.ExpectMessage(QStringLiteral("数据已被其他用户修改，请重新打开后再修改！"));
        drive::Press(&w, QStringLiteral("删除"));
        ui.ExpectMessage(QStringLiteral("数据已被其他用户修改，请重新打开后再修改！"));
        drive::Press(&w, QStringLiteral("审核"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("aBankAccessDetail")), 2);
        // The other copy changed the amounts without auditing, so the balances have not moved yet.
        QCOMPARE(Totals(book, QStringLiteral("A")), QStringLiteral("0|0|0|0|100"));

        // Loading again takes up the 600 and ends the first conflict. The refusals that follow
        // then come from the audit alone.
        show();
        BankAccessDoc theirs;
        // The other side reads the slip again too, so that its audit is saved from the current
        // contents.
        QVERIFY(BankAccessRead(other, doc.orderID, theirs));
        QCOMPARE(BankAccessSave(other, theirs, false, true), QString());
        // The reason given is now the audit and no longer the change by another user, although the
        // slip was changed elsewhere in both cases.
        ui.ExpectMessage(QStringLiteral("一旦删除"), ui::vbOK);
        ui.ExpectMessage(QStringLiteral("该存取款单已审核过，因此您不能删除！"));
        drive::Press(&w, QStringLiteral("删除"));
        ui.ExpectMessage(QStringLiteral("该存取款单已审核过，因此您不能重复审核！"));
        drive::Press(&w, QStringLiteral("审核"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("aBankAccessDetail")), 2);
        // The 600 is posted once: 100 + 600 = 700 for A and 1000 - 600 = 400 for B. A second
        // posting from this window would have left 1300 and -200.
        QCOMPARE(Totals(book, QStringLiteral("A")), QStringLiteral("600|600|0|0|700"));
        QCOMPARE(Totals(book, QStringLiteral("B")), QStringLiteral("0|0|600|600|400"));
        w.close();
    }

    void slipGridTypedAsAUserTypes() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCashAndBank(book);
        frmABankAccess w;
        drive::Show(&w);
        FlexGrid* g = w.vsFG;
        // Finds the widget that takes the next key. It is asked again for every key, since focus
        // moves between the grid and its cell editor. If no widget has focus, the window is shown
        // again and the grid focused, so that QTest is not handed a null widget.
        const auto focus = [g] {
            if (!QApplication::focusWidget()) {
                drive::Show(g->window());
                g->setFocus();
            }
            return QApplication::focusWidget();
        };
        g->setFocus();
        // Only the first line takes an account while the grid is empty.
        g->Select(2, 0);
        QCOMPARE(g->Editable(), 0);
        g->Select(1, 0);
        QVERIFY(g->Editable() != 0);
        QTest::keyClicks(focus(), QStringLiteral("A"));
        QTest::keyClick(focus(), Qt::Key_Return);
        // One account name fills three cells: the name itself, its kind and its ledger account.
        QCOMPARE(drive::Row(g, 1).mid(0, 3),
                 (QStringList{QStringLiteral("A"), QStringLiteral("现金类"), QStringLiteral("现金")}));
        // Enter commits the cell and moves on at once, past the kind and the
        // ledger account, which take no key, to the method.
        QCOMPARE(g->Col(), 4);
        // The bill number and the amounts open their editor at once; one Enter
        // keeps what was typed and moves on.
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(g->Col(), 5);
        QVERIFY(g->IsEditing());
        QTest::keyClicks(focus(), QStringLiteral("No7"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("No7"));
        QCOMPARE(g->Col(), 6);
        QVERIFY(g->IsEditing());
        QTest::keyClicks(focus(), QStringLiteral("500"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("500"));
        // The out column is closed while the in column holds an amount: Enter
        // passes it by, on to the next line's account.
        QCOMPARE(g->Row() * 10 + g->Col(), 20);

        // An account not on file empties the cell and opens the picker at
        // once; the pick is the account, and Enter goes on to the method.
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("B")));
        // The picker opens inside the Enter below and blocks there, so the pick of B has to be
        // queued before these keys are sent.
        QTest::keyClicks(focus(), QStringLiteral("ZZ"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("B"));
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("银行类"));
        // Row and column are packed into one number, which works while the column is below 10: 24
        // is row 2, column 4.
        QCOMPARE(g->Row() * 10 + g->Col(), 24);
        g->Select(2, 7);
        QTest::keyClicks(focus(), QStringLiteral("500"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(g->TextMatrix(2, 7), QStringLiteral("500"));
        QCOMPARE(g->Row() * 10 + g->Col(), 30);
        QCOMPARE(w.LblTotalIn->text(), QStringLiteral("合计转入 ￥500.00"));

        // Emptying the account of a filled line removes the line and its amount.
        g->Select(3, 0);
        // Account A may stand on a second line of the slip. Its 70 raises the total in from 500 to
        // 570, which makes the later removal visible in the label.
        QTest::keyClicks(focus(), QStringLiteral("A"));
        QTest::keyClick(focus(), Qt::Key_Return);
        g->Select(3, 6);
        QTest::keyClicks(focus(), QStringLiteral("70"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(w.LblTotalIn->text(), QStringLiteral("合计转入 ￥570.00"));
        const int rows = g->Rows();
        g->Select(3, 0);
        // The editor is opened and blanked by call, and the Enter after it commits the empty
        // account just as typing would.
        g->EditCell();
        g->SetEditText(QString());
        QTest::keyClick(focus(), Qt::Key_Return);
        // The two cells are joined so that the compare holds only if both are empty. The row count
        // stays the same: the line goes, but the grid does not shrink.
        QCOMPARE(g->TextMatrix(3, 0) + g->TextMatrix(3, 6), QString());
        QCOMPARE(g->Rows(), rows);
        QCOMPARE(w.LblTotalIn->text(), QStringLiteral("合计转入 ￥500.00"));

        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // The inner select sorts by RowID, so the lines are joined in slip order. The removed
        // third line is not stored.
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(CBName||':'||GotoIn||':'||GotoOut,',') from "
                                            "(select * from aBankAccessDetail order by RowID)"))
                     .toString(),
                 QStringLiteral("A:500:0,B:0:500"));
        w.close();
    }

    // Slips by keys alone: Enter from the number to the date, and from the
    // date into the grid on the first line's account, where the account typed
    // next lands; after a save the next slip starts there again, wherever the
    // one before left the grid.
    void slipsByKeysAloneFromTheirDate() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCashAndBank(book);
        frmABankAccess w;
        drive::Show(&w);
        FlexGrid* g = w.vsFG;
        // Gives the current cell as "row,column", for instance "1,5" for the bill number of the
        // first line.
        const auto at = [g] { return QStringLiteral("%1,%2").arg(g->Row()).arg(g->Col()); };
        const auto enter = [&w] { drive::Hit(&w, Qt::Key_Return); };
        drive::Focus(w.kvtOrderID);
        // The second round begins from whatever state the save left, and its different amount
        // keeps the two slips apart in the final check.
        for (const QString amount : {QStringLiteral("500"), QStringLiteral("300")}) {
            QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtOrderID"));
            enter();
            QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtDate"));
            enter();
            QCOMPARE(drive::FocusName(&w), QStringLiteral("vsFG"));
            QCOMPARE(at(), QStringLiteral("1,0"));
            // The account, the method, the bill, the amount in (Enter stops
            // only where a key is taken: past the kind and the ledger account,
            // and past the amount out of a line with an amount in).
            drive::TypeKeys(QStringLiteral("A"));
            // The first Enter commits A and jumps to the method in column 4; the second goes on to
            // the bill number in column 5.
            for (int i = 0; i < 2; ++i) enter();
            QCOMPARE(at(), QStringLiteral("1,5"));
            enter();
            drive::TypeKeys(amount);
            enter();
            QCOMPARE(at(), QStringLiteral("2,0"));
            drive::TypeKeys(QStringLiteral("B"));
            // Four Enters lead through columns 4, 5 and 6 to 7. The amount in is passed empty,
            // which keeps the amount out open.
            for (int i = 0; i < 4; ++i) enter();
            QCOMPARE(at(), QStringLiteral("2,7"));
            drive::TypeKeys(amount);
            enter();
            QCOMPARE(drive::Row(g, 1).at(0) + drive::Row(g, 1).at(6) + drive::Row(g, 2).at(0) + drive::Row(g, 2).at(7),
                     QStringLiteral("A") + amount + QStringLiteral("B") + amount);
            // The header still has its title, so no typed account landed in row 0.
            QCOMPARE(g->TextMatrix(0, 0), QStringLiteral("账户名称"));
            drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
            // The please-wait window gone, the desktop makes the window active again.
            drive::Show(&w);
        }
        QVERIFY(ui.Verify());
        // Two slips of two lines each, in order of number and then line, show that the second save
        // added a slip and did not overwrite the first.
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(CBName||':'||GotoIn||':'||GotoOut,',') from "
                                            "(select * from aBankAccessDetail order by OrderID, RowID)"))
                     .toString(),
                 QStringLiteral("A:500:0,B:0:500,A:300:0,B:0:300"));
        w.close();
    }

    void journalOfTheCashBox() {
        PostingBook book;
        UiScript ui;
        AddAccount(book, QStringLiteral("现金箱"), true, 1000);
        // The slips are inserted already marked as audited, without posting. The journal therefore
        // has to work out its running balance from the opening amount and the slip lines.
        book.Exec(QStringLiteral("insert into aBankAccess(OrderID,OrderType,cDate,RegestMan,IsCheck,cYear,cPeriod) "
                                 "values('20240305001',1,'2024年03月05日','System',1,2024,3),"
                                 "('20240306001',1,'2024年03月06日','System',1,2024,3)"));
        book.Exec(QStringLiteral("insert into aBankAccessDetail(OrderID,RowID,CBName,GotoIn,GotoOut) "
                                 "values('20240305001',1,'现金箱',500,0),('20240306001',1,'现金箱',0,200)"));
        frmABankAccessList w;
        drive::Show(&w);
        // The range starts out as the first of the current period up to today.
        QCOMPARE(w.kvtDateFr->Text(), QStringLiteral("2024年03月01日"));
        QCOMPARE(w.kvtDateTo->Text(), QStringLiteral("2024年03月15日"));
        FlexGrid* g = w.vsFG;
        QCOMPARE(g->TextMatrix(1, 5) + u'|' + g->TextMatrix(1, 8), QStringLiteral("期初余额|1000"));
        // The balance runs from row to row: 1000 + 500 = 1500, then 1500 - 200 = 1300.
        QCOMPARE(g->TextMatrix(2, 8), QStringLiteral("1500"));
        QCOMPARE(g->TextMatrix(3, 8), QStringLiteral("1300"));
        // The period and year totals agree here because March is the only period with slips. Both
        // rows are bold and end on the closing balance.
        for (int r : {4, 5}) {
            QCOMPARE(g->TextMatrix(r, 6) + u'|' + g->TextMatrix(r, 7) + u'|' + g->TextMatrix(r, 8),
                     QStringLiteral("500|200|1300"));
            QVERIFY(g->Cell(flexcpFontBold, r, 0).toBool());
        }
        QCOMPARE(g->TextMatrix(4, 0) + g->TextMatrix(5, 0), QStringLiteral("本期累计本年累计"));
        QCOMPARE(g->RowOutlineLevel(1), 1);
        // Columns 9 and 10 hold the year and period of a row and are kept out of sight.
        QVERIFY(g->ColHidden(9) && g->ColHidden(10));
        // From the 6th on, the opening row carries the 5th's movement.
        drive::Type(w.kvtDateFr, QStringLiteral("2024-03-06"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Press(&w, QStringLiteral("查询"));
        // The 500 of the 5th is now part of the opening, 1000 + 500 = 1500, and only the 200 out
        // of the 6th has a row. The totals move up by one row as a result.
        QCOMPARE(g->TextMatrix(1, 8) + u'|' + g->TextMatrix(2, 8), QStringLiteral("1500|1300"));
        QCOMPARE(g->TextMatrix(3, 0), QStringLiteral("本期累计"));
        // A journal that cannot be read says so and leaves the grid empty.
        book.Exec(QStringLiteral("drop table aBankAccessDetail"));
        // Only a part of the message is given, since the number and description come from the
        // database. The check after the press looks for the second part.
        ui.ExpectMessage(QStringLiteral("错误号: "));
        drive::Press(&w, QStringLiteral("查询"));
        QVERIFY(ui.Messages().last().contains(QStringLiteral("  错误描述: ")));
        QCOMPARE(g->TextMatrix(1, 0) + g->TextMatrix(1, 2), QString());
        QVERIFY(ui.Verify());
        w.close();
    }

    // Every row of the journal over several accounts, periods and years, as
    // the window showed them before its build was made faster: what the
    // rows hold must not change with how they are read.
    void journalRowsOfManyAccountsAndPeriods() {
        PostingBook book;
        UiScript ui;
        // The periods are added in the order 3, 2, 1, while the journal shows them ascending. The
        // sequence of the rows thus cannot come from the order of insertion.
        AddAccount(book, QStringLiteral("现金箱"), true, 900);
        AddAccount(book, QStringLiteral("现金箱"), true, 1200.5, 2);
        AddAccount(book, QStringLiteral("现金箱"), true, 1000, 1);
        AddAccount(book, QStringLiteral("工行"), false, 3000);
        // An opening of zero is shown as an empty cell, not as 0.
        AddAccount(book, QStringLiteral("工行"), false, 0, 2);
        AddAccount(book, QStringLiteral("abc"), true, -20);
        // This account has no slip line at all, yet it still gets an opening row and both totals.
        AddAccount(book, QStringLiteral("空户"), true, 10);
        book.Exec(QStringLiteral("insert into aCashBank(CBName,IsCash,BeginBal,cYear,cPeriod) "
                                 "values('现金箱',1,50,2023,12)"));
        book.Exec(QStringLiteral("insert into aBankAccess(OrderID,OrderType,cDate,RegestMan,IsCheck,cYear,cPeriod) "
                                 "values('20231230001',1,'2023年12月30日','甲',1,2023,12),"
                                 "('20240110001',1,'2024年01月10日','甲',1,2024,1),"
                                 "('20240215001',1,'2024年02月15日','乙',1,2024,2),"
                                 "('20240215002',1,'2024年02月15日','乙',0,2024,2),"
                                 "('20240301001',1,'2024年03月01日','System',1,2024,3),"
                                 "('20240310001',1,'2024年03月10日','System',1,2024,3),"
                                 "('20240310002',1,'2024年03月10日','System',1,2024,2)"));
        // In March 现金箱 opens with its stored 900, then 900 + 100 = 1000 and 1000 - 1000.5 = -0.5.
        // Its year adds 5.01 + 100 = 105.01 in and 300.25 + 999.99 + 1000.5 = 2300.74 out. Method
        // ZZ is not on file: its line stays, with the method left blank. 工行 has no row for
        // January, so that 300.25 is missing from its year total too.
        book.Exec(
            QStringLiteral("insert into aBankAccessDetail(OrderID,RowID,CBName,PayMentID,BillID,GotoIn,GotoOut) values"
                           "('20231230001',1,'现金箱','01','B1',50,0),"
                           "('20240110001',1,'现金箱','02','',0,300.25),('20240110001',2,'工行','02','',300.25,0),"
                           "('20240215001',1,'工行','02','C9',1000,0),('20240215001',2,'现金箱','01','',0,999.99),"
                           "('20240215001',3,'现金箱','01','',0.01,0),"
                           "('20240215002',1,'现金箱','01','',77,0),"
                           "('20240301001',1,'ABC','01','',20,0),('20240301001',2,'现金箱','ZZ','',100,0),"
                           "('20240310001',1,'现金箱','01','',0,1000.5),('20240310001',2,'工行','02','',0,3000),"
                           "('20240310002',1,'现金箱','01','',5,0)"));
        frmABankAccessList w;
        drive::Show(&w);
        // Turns each data row into one string, for example "2B" and then the cells for a bold row
        // at level 2. Bold and outline level are thus compared along with the text.
        const auto shown = [&w] {
            QStringList rows;
            FlexGrid* g = w.vsFG;
            for (int r = 1; r < drive::DataEnd(g); ++r)
                rows << QString::number(g->RowOutlineLevel(r)) +
                            (g->Cell(flexcpFontBold, r, 0).toBool() ? u'B' : u' ') + drive::Row(g, r).join(u'|');
            return rows;
        };
        // Sets the window's choices, runs the query and returns the rows shown. The dates are used
        // only when allDates is false, and an empty account asks for all accounts. In a ranged
        // query the year total counts only lines within the range: from 15 February to 5 March,
        // 现金箱 has 0.01 + 100 = 100.01 in.
        const auto query = [&](bool allDates, const QString& from, const QString& to, const QString& account) {
            (allDates ? w.optAllDate : w.optDateRange)->click();
            if (!allDates) {
                drive::Type(w.kvtDateFr, from);
                drive::Key(&w, Qt::Key_Tab);
                drive::Type(w.kvtDateTo, to);
                drive::Key(&w, Qt::Key_Tab);
            }
            (account.isEmpty() ? w.OptAll : w.OptOnly)->click();
            if (!account.isEmpty()) {
                drive::Type(w.kvtCBName, account);
                drive::Key(&w, Qt::Key_Tab);
            }
            drive::Press(&w, QStringLiteral("查询"));
            return shown();
        };
        // Each row: outline level, B when bold, then its 11 cells. An account
        // spelt in other letters is the same account; the unaudited slip and a
        // line of an account without a row in its period never show; a slip
        // of period 2 dated in March stands in period 2.
        QCOMPARE(query(true, {}, {}, {}),
                 (QStringList{
                     QStringLiteral("1 ||abc|||期初余额|||-20|2024|3"),
                     QStringLiteral("2 2024年03月01日|20240301001|ABC|System|现金||20|||2024|3"),
                     QStringLiteral("2B本期累计||ABC||||20|0|||"),
                     QStringLiteral("2B本年累计||ABC||||20|0|||"),
                     QStringLiteral("1 ||工行|||期初余额||||2024|2"),
                     QStringLiteral("2 2024年02月15日|20240215001|工行|乙|转账支票|C9|1000||1000|2024|2"),
                     QStringLiteral("2B本期累计||工行||||1000|0|1000||"),
                     QStringLiteral("1 ||工行|||期初余额|||3000|2024|3"),
                     QStringLiteral("2 2024年03月10日|20240310001|工行|System|转账支票|||3000||2024|3"),
                     QStringLiteral("2B本期累计||工行||||0|3000|||"),
                     QStringLiteral("2B本年累计||工行||||1000|3000|||"),
                     QStringLiteral("1 ||现金箱|||期初余额|||50|2023|12"),
                     QStringLiteral("2 2023年12月30日|20231230001|现金箱|甲|现金|B1|50||100|2023|12"),
                     QStringLiteral("2B本期累计||现金箱||||50|0|100||"),
                     QStringLiteral("2B本年累计||现金箱||||50|0|100||"),
                     QStringLiteral("1 ||现金箱|||期初余额|||1000|2024|1"),
                     QStringLiteral("2 2024年01月10日|20240110001|现金箱|甲|转账支票|||300.25|699.75|2024|1"),
                     QStringLiteral("2B本期累计||现金箱||||0|300.25|699.75||"),
                     QStringLiteral("1 ||现金箱|||期初余额|||1200.5|2024|2"),
                     QStringLiteral("2 2024年02月15日|20240215001|现金箱|乙|现金|||999.99|200.51|2024|2"),
                     QStringLiteral("2 2024年02月15日|20240215001|现金箱|乙|现金||0.01||200.52|2024|2"),
                     QStringLiteral("2 2024年03月10日|20240310002|现金箱|System|现金||5||205.52|2024|2"),
                     QStringLiteral("2B本期累计||现金箱||||5.01|999.99|205.52||"),
                     QStringLiteral("1 ||现金箱|||期初余额|||900|2024|3"),
                     QStringLiteral("2 2024年03月01日|20240301001|现金箱|System|||100||1000|2024|3"),
                     QStringLiteral("2 2024年03月10日|20240310001|现金箱|System|现金|||1000.5|-0.5|2024|3"),
                     QStringLiteral("2B本期累计||现金箱||||100|1000.5|-0.5||"),
                     QStringLiteral("2B本年累计||现金箱||||105.01|2300.74|-0.5||"),
                     QStringLiteral("1 ||空户|||期初余额|||10|2024|3"),
                     QStringLiteral("2B本期累计||空户||||0|0|10||"),
                     QStringLiteral("2B本年累计||空户||||0|0|10||"),
                 }));
        // From a day within a period, its opening takes the lines before it.
        QCOMPARE(query(false, QStringLiteral("2024-02-15"), QStringLiteral("2024-03-05"), {}),
                 (QStringList{
                     QStringLiteral("1 ||abc|||期初余额|||-20|2024|3"),
                     QStringLiteral("2 2024年03月01日|20240301001|ABC|System|现金||20|||2024|3"),
                     QStringLiteral("2B本期累计||ABC||||20|0|||"),
                     QStringLiteral("2B本年累计||ABC||||20|0|||"),
                     QStringLiteral("1 ||工行|||期初余额||||2024|2"),
                     QStringLiteral("2 2024年02月15日|20240215001|工行|乙|转账支票|C9|1000||1000|2024|2"),
                     QStringLiteral("2B本期累计||工行||||1000|0|1000||"),
                     QStringLiteral("1 ||工行|||期初余额|||3000|2024|3"),
                     QStringLiteral("2B本期累计||工行||||0|0|3000||"),
                     QStringLiteral("2B本年累计||工行||||1000|0|3000||"),
                     QStringLiteral("1 ||现金箱|||期初余额|||1200.5|2024|2"),
                     QStringLiteral("2 2024年02月15日|20240215001|现金箱|乙|现金|||999.99|200.51|2024|2"),
                     QStringLiteral("2 2024年02月15日|20240215001|现金箱|乙|现金||0.01||200.52|2024|2"),
                     QStringLiteral("2B本期累计||现金箱||||0.01|999.99|200.52||"),
                     QStringLiteral("1 ||现金箱|||期初余额|||900|2024|3"),
                     QStringLiteral("2 2024年03月01日|20240301001|现金箱|System|||100||1000|2024|3"),
                     QStringLiteral("2B本期累计||现金箱||||100|0|1000||"),
                     QStringLiteral("2B本年累计||现金箱||||100.01|999.99|1000||"),
                     QStringLiteral("1 ||空户|||期初余额|||10|2024|3"),
                     QStringLiteral("2B本期累计||空户||||0|0|10||"),
                     QStringLiteral("2B本年累计||空户||||0|0|10||"),
                 }));
        // Asking for one account gives exactly the rows it has in the full list, with the same
        // openings and totals.
        QCOMPARE(query(true, {}, {}, QStringLiteral("工行")),
                 (QStringList{
                     QStringLiteral("1 ||工行|||期初余额||||2024|2"),
                     QStringLiteral("2 2024年02月15日|20240215001|工行|乙|转账支票|C9|1000||1000|2024|2"),
                     QStringLiteral("2B本期累计||工行||||1000|0|1000||"),
                     QStringLiteral("1 ||工行|||期初余额|||3000|2024|3"),
                     QStringLiteral("2 2024年03月10日|20240310001|工行|System|转账支票|||3000||2024|3"),
                     QStringLiteral("2B本期累计||工行||||0|3000|||"),
                     QStringLiteral("2B本年累计||工行||||1000|3000|||"),
                 }));
        w.close();
    }
};

// Creates the QApplication that the windows need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCashBankWindows)
#include "test_cashbank_windows.moc"
