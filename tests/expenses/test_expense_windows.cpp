// The expense windows driven as a user drives them, on a posting book with
// March 2024 current, rules "4001" to "4004" on with the word "记", and
// employees 001 张三 and 002 李四.
#include "accounting/expenses/emp_expense.h"
#include "accounting/expenses/expense_claim.h"
#include "accounting/expenses/expense_list.h"
#include "accounting/expenses/expense_records.h"
#include "accounting/expenses/expense_setup.h"
#include "accounting/expenses/expense_windows.h"
#include "common/kit/window_registry.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/twips.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include "platform/widgets/indextab.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// The row gets an empty catin, not NULL, and the base flag 1: a first-level category that claims
// may use. It bypasses the setup window and its checks.
void AddCategory(TestBook& book, const QString& code, const QString& name, const QString& acc) {
    book.Exec(QStringLiteral("insert into aExpenseCat(CatID,Category,catin,catAcc,catBase) values(?,?,'',?,1)"),
              {code, name, acc});
}

// While a cell is being edited the keys belong to its editor and not to the grid, so the receiver
// is asked for anew at each use.
QWidget* Focused() { return QApplication::focusWidget(); }

// Types an amount into a cell of an offsets or voucher grid and presses Enter.
void TypeCell(FlexGrid* g, int row, int col, const QString& text) {
    drive::Focus(g);
    g->Select(row, col);
    // Entering the grid can open the editor by itself, so EditCell is called only when no edit is
    // running.
    if (!g->IsEditing()) g->EditCell();
    QTest::keyClicks(Focused(), text);
    // Enter commits the cell and runs the grid's checks at once. A message that the amount will
    // provoke must therefore be announced with ExpectMessage before TypeCell is called.
    QTest::keyClick(Focused(), Qt::Key_Return);
}

// Gives the matching lines as word and number/line/account/debit/credit/source, separated by
// blanks. The inner select sorts by AutoID so that they are joined in posting order, and ifnull
// keeps a missing source from turning a line into NULL. where is pasted in as a complete
// condition.
QString Vouchers(TestBook& book, const QString& where) {
    return book
        .Scalar(QStringLiteral("select group_concat(VoucherType||TransID||'/'||Line||'/'||AccID||'/'||Debit||'/'||"
                               "Credit||'/'||ifnull(DataSourceID,'-'),' ') from (select * from aVoucher where ") +
                where + QStringLiteral(" order by AutoID)"))
        .toString();
}

} // namespace

// The tests type, tab and press buttons on real windows, then read the book with SQL of their own,
// so what is shown and what is stored are checked separately. UiScript holds the announced
// messages with their answers, and Verify() closes the account.
class TestExpenseWindows : public QObject {
    Q_OBJECT

private slots:
    void subCategoryTakesItsParentsAccountAndFlag() {
        PostingBook book;
        book.AddStaff();
        UiScript ui;
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        frmAExpenseSetup w;
        drive::Show(&w);
        // The own digits first, the parent after them.
        drive::Type(w.kvtCode, QStringLiteral("03"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.txtName, QStringLiteral("文具"));
        drive::Type(w.kvtExpense, QStringLiteral("01"));
        drive::Key(&w, Qt::Key_Tab);
        // 01 from the parent and the typed 03 are joined once the parent is known, so the order in
        // which the two boxes are filled does not matter.
        QCOMPARE(w.kvtCode->Text(), QStringLiteral("0103"));
        QCOMPARE(w.kvAcc->Text() + w.lblAccName->text(), QStringLiteral("5502管理费用"));
        // The account comes from the parent and is locked, so a child cannot be given a different
        // one here.
        QVERIFY(!w.kvAcc->isEnabled());
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Scalar(QStringLiteral("select catin||'|'||catAcc||'|'||catBase from aExpenseCat "
                                            "where CatID='0103'"))
                     .toString(),
                 QStringLiteral("01|5502|1"));
        // Saving the child has cleared the parent's base flag in the same go.
        QCOMPARE(book.Scalar(QStringLiteral("select catBase from aExpenseCat where CatID='01'")).toInt(), 0);
        QCOMPARE(drive::Cell(w.vsF1, 2, 0), QStringLiteral("0103"));
        // The child stands in row 2 below its parent, one outline level deeper.
        QCOMPARE(w.vsF1->RowOutlineLevel(2), 1);
        QCOMPARE(w.vsF1->RowOutlineLevel(1), 0);

        // The same composition again is refused: nothing is written over.
        drive::Type(w.kvtCode, QStringLiteral("03"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.txtName, QStringLiteral("新的"));
        drive::Type(w.kvtExpense, QStringLiteral("01"));
        drive::Key(&w, Qt::Key_Tab);
        // The message appears while the button press is being handled, so it has to be announced
        // before the press.
        ui.ExpectMessage(QStringLiteral("费用代码已经存在！"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(
            book.Scalar(QStringLiteral("select group_concat(Category) from aExpenseCat where CatID='0103'")).toString(),
            QStringLiteral("文具"));

        // Shown from the list, deleted; the parent is a base category again.
        drive::Press(&w, QStringLiteral("清除"));
        // Clearing first leaves the refused entry behind; the row is then opened by raising the
        // grid's own double-click signal.
        w.vsF1->Select(2, 0);
        emit w.vsF1->DblClick();
        // A category opened from the list is locked for viewing, which is why the key typed next
        // is answered with a message.
        QVERIFY(!w.IsEditing());
        ui.ExpectMessage(QStringLiteral("您的数据已经锁定"));
        QTest::keyClick(&w, Qt::Key_A);
        // vbOK is the scripted answer to the question; without a confirmation the category would
        // not be deleted.
        ui.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
        drive::Press(&w, QStringLiteral("删除"));
        QCOMPARE(book.Count(QStringLiteral("aExpenseCat")), 1);
        QCOMPARE(book.Scalar(QStringLiteral("select catBase from aExpenseCat where CatID='01'")).toInt(), 1);
        // After the delete the window is ready for a new entry again and no longer locked.
        QVERIFY(w.IsEditing());
        QVERIFY(ui.Verify());
        w.close();
    }

    void advanceStaysWithinTheCeiling() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        UiScript ui;
        // One open advance of 300 and one of 50 that is repaid in full. The second counts among
        // the employee's advances but owes nothing.
        book.Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay,dc) "
                                 "values('2024年03月01日','001',300,0,0),('2024年03月02日','001',50,50,1)"));
        book.Exec(QStringLiteral("insert into aEmpMoney(EmpID,MaxMoney) values('001',1000)"));
        frmAEmpExpense w;
        drive::Show(&w);
        QVERIFY(w.ChkPZ->isChecked());
        drive::Type(w.kvtEmpID, QStringLiteral("001"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.lblempname->text() + w.LblDept->text(), QStringLiteral("张三办公室"));
        QCOMPARE(w.TxtMax->text(), QStringLiteral("￥1,000.00"));
        // Two advances, 350.00 borrowed altogether and 300.00 still owed. The last figure is the
        // one the ceiling is held against.
        QCOMPARE(w.lblCS->text() + w.lblCount->text() + w.lblSumMoney->text(), QStringLiteral("2￥350.00￥300.00"));
        // The dates' column keeps the room the window designs for it, not the
        // width of its heading alone (the dates were cut to "2026年0").
        const int heading = twips::FromPixels(w.vsF1->fontMetrics().horizontalAdvance(QStringLiteral("借款日期")));
        QVERIFY2(w.vsF1->ColWidth(0) > heading * 3 / 2, qPrintable(QString::number(w.vsF1->ColWidth(0))));
        drive::Type(w.kvtDate, QStringLiteral("2024-03-10"));
        drive::Key(&w, Qt::Key_Tab);
        // Leaving the box turns the typed 2024-03-10 into the form in which the book stores dates.
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月10日"));
        // 300.00 + 700.01 is one cent above the 1,000 ceiling; the 700 tried afterwards reaches it
        // exactly and is accepted.
        drive::Type(w.TxtMoneyJ, QStringLiteral("700.01"));
        drive::Key(&w, Qt::Key_Tab);
        ui.ExpectMessage(QStringLiteral("借款金额不可以超出借款金额的上限"));
        drive::Press(&w, QStringLiteral("保存"));
        // Still the two rows from the setup, so the refused amount was not stored.
        QCOMPARE(book.Count(QStringLiteral("aEmpExpense")), 2);
        drive::Type(w.TxtMoneyJ, QStringLiteral("700"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Press(&w, QStringLiteral("保存"));
        // Key 3 follows the two rows inserted above. DeptName holds the department's code 01,
        // while the window showed its name.
        QCOMPARE(book.Scalar(QStringLiteral("select money||'|'||DeptName||'|'||moneyMax from aEmpExpense "
                                            "where empEid=3"))
                     .toString(),
                 QStringLiteral("700|01|1000"));
        // An advance debits 1133 and credits cash 1001. Its lines have no source number, hence the
        // "-".
        QCOMPARE(Vouchers(book, QStringLiteral("Description='内部借支'")),
                 QStringLiteral("记1/1/1133/700/0/- 记1/2/1001/0/700/-"));
        // A successful save empties the entry; the refused one before it left the fields in place
        // to be corrected.
        QCOMPARE(w.kvtEmpID->Text(), QString());
        QCOMPARE(w.vsF1->Cols(), 4);
        QVERIFY(ui.Verify());
        w.close();
    }

    void claimOffsetsAdvanceAndNumbersItsVouchersInTurn() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        // 1000 borrowed and 200 repaid leaves 800, the balance that bounds offset and repayment
        // together.
        book.Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay,dc) "
                                 "values('2024年03月01日','001',1000,200,0)"));
        frmAExpense w;
        drive::Show(&w);
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月01日"));
        QCOMPARE(w.lblVoucher->text(), QStringLiteral("凭证字 记   凭证号 1"));
        // Leaving the empty number box proposes the next free number, 202403001 in a book without
        // claims.
        drive::Focus(w.kvtExpenseID);
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtExpenseID->Text(), QStringLiteral("202403001"));
        drive::Type(w.kvtEmpID, QStringLiteral("001"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.kvtEmpID->Text(), QStringLiteral("张三"));
        QCOMPARE(drive::Cell(w.vsFGLoan, 1, 7), QStringLiteral("800"));
        drive::Type(w.txtAmount, QStringLiteral("500"));
        drive::Key(&w, Qt::Key_Tab);
        // The category is found by its name here; other tests type the code 01 into the same box.
        drive::Type(w.kvtExpType, QStringLiteral("办公费"));
        drive::Key(&w, Qt::Key_Tab);
        // With amount and category known the window proposes the expense voucher for the full 500.
        // Later offsets lower it.
        QVERIFY(w.blnVoucherActive);
        QCOMPARE(drive::Cell(w.vsFGVoucher, 1, 3), QStringLiteral("500.00"));

        // Offsets beyond the claimed amount or the balance are refused, and
        // the refusal says which.
        ui.ExpectMessage(QStringLiteral("本次报销冲减超出报销金额!"));
        // One cent above the claimed 500, though well within the advance's 800, so the message
        // must be the one about the claim.
        TypeCell(w.vsFGLoan, 1, 3, QStringLiteral("500.01"));
        QVERIFY(ui.Verify());
        // A refused amount is taken out of the cell again and cannot slip into the save.
        QCOMPARE(drive::Cell(w.vsFGLoan, 1, 3), QString());
        TypeCell(w.vsFGLoan, 1, 3, QStringLiteral("300"));
        ui.ExpectMessage(QStringLiteral("本次报销冲减与本次还款超出借款余额!"));
        // 300 + 500.01 = 800.01 exceeds the balance of 800 by a cent. The repayment is judged
        // together with the offset already entered.
        TypeCell(w.vsFGLoan, 1, 4, QStringLiteral("500.01"));
        QVERIFY(ui.Verify());
        QCOMPARE(drive::Cell(w.vsFGLoan, 1, 4), QString());
        TypeCell(w.vsFGLoan, 1, 4, QStringLiteral("100"));
        // 800 - 300 - 100 leaves 400.
        QCOMPARE(drive::Cell(w.vsFGLoan, 1, 5), QStringLiteral("400"));
        // The claim pays out 500 - 300 = 200. The 100 repaid in cash is separate and does not
        // reduce it.
        QCOMPARE(w.LblExpense->text(), QStringLiteral("￥200.00"));
        // The proposed voucher follows the net: its credit line drops from 500.00 to 200.00.
        QCOMPARE(drive::Cell(w.vsFGVoucher, 2, 4), QStringLiteral("200.00"));
        drive::Press(&w, QStringLiteral("保存"));

        // The line keeps the advance as it was before this claim, 200 repaid, next to the claim's
        // own 300 and 100.
        QCOMPARE(book.Scalar(QStringLiteral("select Money||'|'||MoneyPay||'|'||ExpWash||'|'||ExpFact||'|'||RowID "
                                            "from aExpenseDetail"))
                     .toString(),
                 QStringLiteral("1000|200|300|100|1"));
        // 200 + 300 + 100 = 600 of 1000, so dc stays 0 and the advance remains open.
        QCOMPARE(book.Scalar(QStringLiteral("select moneyPay||'|'||dc from aEmpExpense")).toString(),
                 QStringLiteral("600|0"));
        // The claim refers to voucher 3, the one entered in the window, not to the two generated
        // for the advance.
        QCOMPARE(book.Scalar(QStringLiteral("select ExpAmount||'|'||ExpFact||'|'||VoucherID||VoucherNumber||'|'||"
                                            "eYear||ePeriod from aExpense"))
                     .toString(),
                 QStringLiteral("500|200|记3|20243"));
        // Repayment, offset and net expense are numbered in that order. The window showed 1 when
        // it opened, but the entered voucher gets 3 because the generated ones come first. Those
        // carry the claim's number as their source; the entered one carries none.
        QCOMPARE(Vouchers(book, QStringLiteral("DataSource='费用报销'")),
                 QStringLiteral("记1/1/1001/100/0/202403001 记1/2/1133/0/100/202403001 "
                                "记2/1/5502/300/0/202403001 记2/2/1133/0/300/202403001 "
                                "记3/1/5502/200/0/- 记3/2/1001/0/200/-"));
        QCOMPARE(w.kvtExpenseID->Text(), QString());

        // Typed again, the saved claim is shown read-only with its lines.
        drive::Type(w.kvtExpenseID, QStringLiteral("202403001"));
        drive::Key(&w, Qt::Key_Tab);
        QVERIFY(w.blnLocked);
        QCOMPARE(w.kvtEmpID->Text() + w.kvtExpType->Text(), QStringLiteral("张三办公费"));
        // The remaining balance shown, 400, is the one after this claim, worked out again from the
        // stored line.
        QCOMPARE(drive::Cell(w.vsFGLoan, 1, 3) + u'|' + drive::Cell(w.vsFGLoan, 1, 5), QStringLiteral("300|400"));
        QCOMPARE(drive::Cell(w.vsFGVoucher, 1, 2), QStringLiteral("管理费用&5502"));
        // Saving a locked claim is answered with a message, so the claim cannot be written a
        // second time.
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        w.close();
    }

    // Two advances of the employee; the second is offset by 200 and repaid by
    // 30, by keys alone: Enter takes each amount and moves on, the offset to
    // the repayment and the repayment to the next line.
    void offsetAndRepaymentEnteredByKeysAlone() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        book.Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay,dc) values"
                                 "('2024年03月01日','001',1000,200,0),('2024年03月02日','001',300,0,0)"));
        frmAExpense w;
        drive::Show(&w);
        drive::Focus(w.kvtExpenseID);
        // The number proposed, the date kept, the employee, the amount, two documents, the category.
        for (const QString& typed : {QString(), QString(), QStringLiteral("001"), QStringLiteral("414.58"),
                                     QStringLiteral("2"), QStringLiteral("01")}) {
            // An empty string types nothing, so Enter alone accepts what the box already holds or
            // proposes.
            drive::TypeKeys(typed);
            drive::Hit(&w, Qt::Key_Return);
        }
        QCOMPARE(w.kvtEmpID->Text() + w.kvtExpType->Text(), QStringLiteral("张三办公费"));
        // After the category the focus goes to the voucher grid; one Tab leads from there to the
        // advances.
        QVERIFY(w.vsFGVoucher->IsActiveControl());
        drive::Hit(&w, Qt::Key_Tab);
        FlexGrid* g = w.vsFGLoan;
        // Entered, the grid opens the first advance's offset.
        QVERIFY(g->IsActiveControl());
        QVERIFY(g->IsEditing());
        // QPoint takes the column first: column 3 is the offset, row 1 the first advance.
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(3, 1));
        // Each step holds the text typed before Enter and the cell expected to be current
        // afterwards. The two empty steps pass over the first advance.
        const struct {
            QString typed;
            QPoint after; // column, row
        } steps[] = {
            {QString(), {4, 1}},
            {QString(), {3, 2}},
            {QStringLiteral("200"), {4, 2}},
            {QStringLiteral("30"), {0, 1}}, // from the last line to the voucher
        };
        for (const auto& step : steps) {
            drive::TypeKeys(step.typed);
            drive::Hit(&w, Qt::Key_Return);
            // (0, 1) serves as the mark for leaving the grid: no step inside the advances ends in
            // column 0, so there the voucher grid is examined instead.
            FlexGrid* at = step.after == QPoint(0, 1) ? w.vsFGVoucher : g;
            QVERIFY2(at->IsActiveControl(), qPrintable(step.typed));
            QCOMPARE(QPoint(at->Col(), at->Row()), step.after);
        }
        // 300 - 200 - 30 leaves 70 on the second advance.
        QCOMPARE(drive::Cell(g, 2, 3) + u'|' + drive::Cell(g, 2, 4) + u'|' + drive::Cell(g, 2, 5),
                 QStringLiteral("200|30|70"));
        // 414.58 - 200 = 214.58; the repayment of 30 again leaves the net alone.
        QCOMPARE(w.LblExpense->text(), QStringLiteral("￥214.58"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // A single line comes back. The first advance was passed over without an amount and leaves
        // no detail row.
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(Money||'|'||ExpWash||'|'||ExpFact,' ') from (select * "
                                            "from aExpenseDetail order by RowID)"))
                     .toString(),
                 QStringLiteral("300|200|30"));
        QCOMPARE(
            book.Scalar(QStringLiteral("select ExpAmount||'|'||ExpFact||'|'||AmtInvoice from aExpense")).toString(),
            QStringLiteral("414.58|214.58|2"));
        w.close();
    }

    // Two copies of the program on one book, each window showing what it
    // read: the other copy saves an advance (or offsets the advance) first;
    // this window's save is refused and leaves nothing of its entry.
    void windowsRefuseWhatAnotherCopyChangedSince() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        // 600 owed under a ceiling of 1000 leaves room for exactly one more advance of 400, and
        // both copies are about to take it.
        book.Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay,dc) "
                                 "values('2024年03月01日','001',600,0,0)"));
        book.Exec(QStringLiteral("insert into aEmpMoney(EmpID,MaxMoney) values('001',1000)"));
        {
            frmAEmpExpense w;
            drive::Show(&w);
            drive::Type(w.kvtEmpID, QStringLiteral("001"));
            drive::Key(&w, Qt::Key_Tab);
            drive::Type(w.kvtDate, QStringLiteral("2024-03-10"));
            drive::Key(&w, Qt::Key_Tab);
            drive::Type(w.TxtMoneyJ, QStringLiteral("400"));
            drive::Key(&w, Qt::Key_Tab);
            {
                // The other copy saves while this window still shows 600 owed. Its advance fills
                // the ceiling, and a second 400 would make 1400.
                Connection other;
                other.Open(book.Path());
                QCOMPARE(LoanSave(other, {QStringLiteral("001"), QString(), QStringLiteral("2024年03月09日"), QString(),
                                          400, 1000, true}),
                         QString());
            }
            // By its own reading this window is within the ceiling, so the user is told that
            // someone else changed the data, not that the amount is too high.
            ui.ExpectMessage(msg::ChangedByOther());
            drive::Press(&w, QStringLiteral("保存"));
            QCOMPARE(LoanOutstanding(book.Conn(), QStringLiteral("001")), 1000.0);
            QCOMPARE(w.TxtMoneyJ->text(), QStringLiteral("￥400.00")); // the entry stays
            // The entry survived the refusal, so closing asks about it. Answering No leaves
            // without saving.
            ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
            w.close();
        }
        // Removes the other copy's advance, so the claim window below finds only the 600 one. The
        // voucher lines of that advance stay in the book, which is why the count further down
        // filters by DataSource.
        book.Exec(QStringLiteral("delete from aEmpExpense where money=400"));
        {
            frmAExpense w;
            drive::Show(&w);
            drive::Focus(w.kvtExpenseID);
            drive::Key(&w, Qt::Key_Tab);
            drive::Type(w.kvtEmpID, QStringLiteral("001"));
            drive::Key(&w, Qt::Key_Tab);
            drive::Type(w.txtAmount, QStringLiteral("600"));
            drive::Key(&w, Qt::Key_Tab);
            drive::Type(w.kvtExpType, QStringLiteral("办公费"));
            drive::Key(&w, Qt::Key_Tab);
            // The offset takes the whole 600 according to what this window has read; the other
            // copy does the same before this one saves.
            TypeCell(w.vsFGLoan, 1, 3, QStringLiteral("600"));
            QCOMPARE(drive::Cell(w.vsFGLoan, 1, 5), QStringLiteral("0"));
            {
                Connection other;
                other.Open(book.Path());
                ExpenseClaim theirs;
                // A number far from the one proposed in the window, so the refusal cannot be due
                // to a repeated claim number.
                theirs.id = QStringLiteral("202403901");
                theirs.date = QStringLiteral("2024年03月09日");
                theirs.empID = QStringLiteral("001");
                theirs.category = QStringLiteral("01");
                theirs.catAccID = QStringLiteral("5502");
                theirs.amount = 600;
                // The other copy starts from its own reading of the open advances, as a window
                // would, and offsets the first in full.
                theirs.offsets = AdvancesLoad(other, QStringLiteral("001"));
                theirs.offsets[0].wash = 600;
                QCOMPARE(ExpenseSave(other, theirs).kind, ExpenseSaveResult::Saved);
            }
            ui.ExpectMessage(msg::ChangedByOther());
            drive::Press(&w, QStringLiteral("保存"));
            // The one claim in the book is the other copy's.
            QCOMPARE(book.Count(QStringLiteral("aExpense")), 1);
            QCOMPARE(book.Scalar(QStringLiteral("select moneyPay from aEmpExpense")).toDouble(), 600.0);
            // Two lines, the other copy's offset voucher. This window's refused save must not
            // leave a generated voucher behind.
            QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("DataSource='费用报销'")), 2);
            ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
            w.close();
        }
        QVERIFY(ui.Verify());
    }

    void offsetsAreBoundedInCents() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        // 0.4 borrowed and 0.1 repaid leaves 0.30. An offset of 0.1 and a repayment of 0.2 use it
        // up exactly.
        book.Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay,dc) "
                                 "values('2024年03月01日','001',0.4,0.1,0)"));
        frmAExpense w;
        drive::Show(&w);
        drive::Type(w.kvtEmpID, QStringLiteral("001"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.txtAmount, QStringLiteral("0.1"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtExpType, QStringLiteral("01"));
        drive::Key(&w, Qt::Key_Tab);
        // 0.1 + 0.2 against 0.4 - 0.1: above it as doubles, equal to the cent.
        TypeCell(w.vsFGLoan, 1, 3, QStringLiteral("0.1"));
        TypeCell(w.vsFGLoan, 1, 4, QStringLiteral("0.2"));
        QCOMPARE(drive::Cell(w.vsFGLoan, 1, 3) + u'|' + drive::Cell(w.vsFGLoan, 1, 4) + u'|' +
                     drive::Cell(w.vsFGLoan, 1, 5),
                 QStringLiteral("0.1|0.2|0"));
        // A net of nothing proposes no voucher.
        QCOMPARE(w.LblExpense->text(), QStringLiteral("￥0.00"));
        // The net is 0.1 - 0.1 = 0, and an expense voucher over nothing would have no amounts to
        // post.
        QVERIFY(!w.blnVoucherActive);
        // The number is proposed last here, just before the save, which needs one.
        drive::Focus(w.kvtExpenseID);
        drive::Key(&w, Qt::Key_Tab);
        drive::Press(&w, QStringLiteral("保存"));
        // 0.1 + 0.1 + 0.2 reaches the 0.4 borrowed, so the advance is closed.
        QCOMPARE(book.Scalar(QStringLiteral("select dc from aEmpExpense")).toInt(), 1);
        // Word and number are stored as empty values, not as NULL: a NULL would make the whole
        // concatenation NULL and the "0|" would be missing.
        QCOMPARE(book.Scalar(QStringLiteral("select ExpFact||'|'||VoucherID||VoucherNumber from aExpense")).toString(),
                 QStringLiteral("0|"));
        QVERIFY(ui.Verify());
        w.close();
    }

    void transferWordRefusesACashLineAndKeepsNothing() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        UiScript ui;
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        // The word 转 allows no cash line, yet the entered voucher credits cash 1001, so the save
        // is bound to fail at the voucher check.
        book.SetRule(QStringLiteral("4003"), true, QStringLiteral("转"), QStringLiteral("1001"));
        book.Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay,dc) "
                                 "values('2024年03月01日','002',80,0,0)"));
        frmAExpense w;
        drive::Show(&w);
        drive::Type(w.kvtExpenseID, QStringLiteral("202403007"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtEmpID, QStringLiteral("002"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.txtAmount, QStringLiteral("50"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtExpType, QStringLiteral("01"));
        drive::Key(&w, Qt::Key_Tab);
        // The repayment of 30 calls for a generated voucher too, so the claim, its line, that
        // voucher and the advance's new balance are all at stake in this save.
        TypeCell(w.vsFGLoan, 1, 4, QStringLiteral("30"));
        // Two messages follow one press: first the reason from the voucher check, then the general
        // notice that saving failed.
        ui.ExpectMessage(QStringLiteral("转账凭证借贷方不能出现“现金”或“银行”科目"));
        ui.ExpectMessage(QStringLiteral("数据保存失败。"));
        drive::Press(&w, QStringLiteral("保存"));
        // Counts cannot be negative, so a sum of 0 proves that the three tables are empty.
        QCOMPARE(book.Count(QStringLiteral("aExpense")) + book.Count(QStringLiteral("aExpenseDetail")) +
                     book.Count(QStringLiteral("aVoucher")),
                 0);
        QCOMPARE(book.Scalar(QStringLiteral("select moneyPay from aEmpExpense")).toDouble(), 0.0);
        // The entry stays for correcting: a bank code typed in the voucher opens the picker.
        QCOMPARE(w.kvtExpenseID->Text(), QStringLiteral("202403007"));
        QVERIFY(!w.blnLocked);
        // The picker is modal and would block the test, so the answer that chooses 1133 is
        // prepared before the code is typed.
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("1133")));
        TypeCell(w.vsFGVoucher, 2, 1, QStringLiteral("100201"));
        // Lets the event loop run for a moment so that pending work is done before the cell is
        // read.
        QTest::qWait(20);
        // The picked code replaces the typed 100201.
        QCOMPARE(drive::Cell(w.vsFGVoucher, 2, 1), QStringLiteral("1133"));
        QVERIFY(ui.Verify());
        // Closing with the four boxes filled asks; No drops the entry.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        w.close();
        QVERIFY(ui.Verify());
    }

    void queryListsClaimsAndOpensThem() {
        PostingBook book;
        book.AddStaff();
        UiScript ui;
        RegisterExpenseWindows();
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        AddCategory(book, QStringLiteral("02"), QStringLiteral("差旅费"), QStringLiteral("5501"));
        // The second claim is dated 20 March, after the last date the window proposes, so it is
        // missing from the first result and appears once the range is open.
        book.Exec(QStringLiteral("insert into aExpense(ExpenseID,ExpDate,EmpID,Category,ExpAmount,ExpFact,eYear,"
                                 "ePeriod) values('202403001','2024年03月02日','001','01',100,60.1,2024,3),"
                                 "('202403002','2024年03月20日','002','01',50,50.2,2024,3)"));
        book.Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay,moneyMax) values"
                                 "('2024年03月05日','002',100,100,500),('2024年03月01日','001',80,20,300)"));
        frmAExpenseList w;
        drive::Show(&w);
        QCOMPARE(w.kvtDateFr->Text() + w.kvtDateTo->Text(), QStringLiteral("2024年03月01日2024年03月15日"));
        QCOMPARE(w.lblCount->text() + w.lblMoney->text(), QStringLiteral("1 条￥60.10"));
        // One row per category: 01 shows the 100 claimed, while 02, which no claim uses, keeps an
        // empty cell.
        QCOMPARE(drive::Cell(w.vsFGExpense, 1, 3) + u'|' + drive::Cell(w.vsFGExpense, 2, 3), QStringLiteral("100|"));
        // A blank last date leaves the range open at its end.
        drive::Type(w.kvtDateTo, QString());
        w.kvtDateTo->SetText(QString());
        drive::Press(&w, QStringLiteral("查询"));
        // 60.10 + 50.20 = 110.30, now that the claim of 20 March is included.
        QCOMPARE(w.lblCount->text() + w.lblMoney->text(), QStringLiteral("2 条￥110.30"));
        QCOMPARE(drive::Cell(w.vsFGExpense, 1, 4), QStringLiteral("110.3"));

        w.OptEmpExp->setChecked(true);
        // Sorted by date, employee 001 with 1 March comes first although that row was inserted
        // second.
        w.OptEmpDate->setChecked(true);
        drive::Press(&w, QStringLiteral("查询"));
        QVERIFY(w.FraEE->isVisible() && !w.vsTab->isVisible());
        QCOMPARE(drive::Cell(w.vsFGEmpExp, 1, 1) + drive::Cell(w.vsFGEmpExp, 2, 1), QStringLiteral("001002"));
        // Row 2 is employee 002, whose 100 are fully repaid, so the balance is shown as 0 and not
        // left blank.
        QCOMPARE(drive::Cell(w.vsFGEmpExp, 2, 6), QStringLiteral("0"));

        // A double-click opens the claim read-only in its own window.
        w.vsF1->Select(2, 0);
        emit w.vsF1->DblClick();
        auto* claim = WindowRegistry::Find<frmAExpense>();
        QVERIFY(claim);
        QVERIFY(claim->blnLocked);
        QCOMPARE(claim->kvtExpenseID->Text(), QStringLiteral("202403002"));
        claim->close();

        // A failing query says so.
        book.Exec(QStringLiteral("drop table aEmpExpense"));
        // Only the fixed opening is expected here, since the rest comes from the database; the
        // second marker is looked for in the recorded message afterwards.
        ui.ExpectMessage(QStringLiteral("错误号: "));
        drive::Press(&w, QStringLiteral("查询"));
        QVERIFY(ui.Messages().last().contains(QStringLiteral("  错误描述: ")));
        QVERIFY(ui.Verify());
        w.close();
    }
};

// The windows need a running application object, which QTEST_MAIN creates before it runs the
// slots. The moc include below it belongs to the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TestExpenseWindows)
#include "test_expense_windows.moc"
