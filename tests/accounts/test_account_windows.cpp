// The account editor, the chart list and the closing window driven as a user
// would: typing, pressing toolbar words, answering messages; then the book.
#include "accounting/accounts/windows/frm_acc_edit.h"
#include "accounting/accounts/windows/frm_acc_setup.h"
#include "accounting/accounts/windows/frm_month_check.h"
#include "accounts/closing_book.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "support/balances_check.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// The registry can make the editor only after RegisterAccountWindows, which init calls before each
// test. The state word is Insert for a new account, update for a change and empty while browsing.
frmAccEdit* OpenNewAccount() {
    auto* editor = WindowRegistry::Get<frmAccEdit>();
    drive::Show(editor);
    editor->strState_AccEdit = QStringLiteral("Insert");
    editor->Cleardata();
    return editor;
}

// Picks the parent by typing it, then types the level's own code and a name.
void EnterAccount(frmAccEdit* editor, const QString& parent, const QString& code, const QString& name) {
    // The parent has to come first, because the code box takes only the level's own digits and
    // completes them from it: 1002 and 001 become 1002001 once the focus goes on to the name.
    drive::Type(editor, QStringLiteral("kvSuperAccID"), parent);
    drive::Type(editor, QStringLiteral("kvAccID"), code);
    drive::Type(editor, QStringLiteral("txtAccName"), name);
}

// The accounts the list shows (the grid fills its height with empty rows).
int Listed(FlexGrid* grid) {
    // Row 0 is the heading, so the count starts at row 1, and a row counts when its first column
    // holds a code.
    int n = 0;
    for (int r = 1; r < grid->Rows(); ++r) n += !grid->TextMatrix(r, 0).isEmpty();
    return n;
}

} // namespace

// Each test builds its own book and script, then works the windows through the registry. After
// most user actions it checks both what the window shows and what the book holds.
class TestAccountWindows : public QObject {
    Q_OBJECT

private slots:
    void init() { RegisterAccountWindows(); }
    // Runs after the test's own book and script are gone, so it needs a script of its own to
    // answer whatever a closing window asks. Windows left in the registry would otherwise be
    // handed to the next test, which has another book.
    void cleanup() {
        UiScript quiet; // a test that failed halfway may leave an edit behind
        quiet.SetFailOnUnexpected(false);
        WindowRegistry::CloseAll();
    }

    void newAccountUnderALastLevelParent() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmAccEdit* editor = OpenNewAccount();
        EnterAccount(editor, "1002", "001", "工商银行");
        // Type and parent name were not typed; they come from the parent that was entered.
        QCOMPARE(editor->kvtType->Text(), QString("资产"));
        QCOMPARE(editor->lblSuperAccName->text(), QString("银行存款"));
        QCOMPARE(editor->kvAccID->Text(), QString("1002001"));
        drive::Press(editor, "保存");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("aMyAccList", "AccID='1002001' and \"Year\"=2005 and Period=3 and LastLevel=1 and "
                                          "AccType='资产' and DC=1 and Active=0 and MonthBeginBal=0 and CurrentBal=0 "
                                          "and SuperAcc='1002' and SuperAccName='银行存款' and AccName='工商银行'"),
                 1);
        QCOMPARE(book.Count("aMyAccList", "AccID='1002' and LastLevel<>0"), 0);
        // Back in insert mode, empty.
        QCOMPARE(editor->strState_AccEdit, QString("Insert"));
        QVERIFY(editor->kvAccID->Text().isEmpty());

        // Two digits make a code of no level: refused, and the entry stays.
        EnterAccount(editor, "1002", "01", "农业银行");
        ui.ExpectMessage("必需的资料填写不全，请注意必须填写所有必需的数据。");
        drive::Press(editor, "保存");
        QVERIFY(ui.Verify());
        // The focus is back in the code box, which shows the level's own characters.
        QVERIFY(editor->kvAccID->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(editor->kvAccID->Text(), QString("01"));
        QCOMPARE(book.Count("aMyAccList", "AccID='100201'"), 0);
        VERIFY_BALANCES(book.Conn());
    }

    // The parent, then the code's own digits and Enter: the code box shows the
    // full code as the keyboard goes on to the name. Back in the parent box
    // the code shows its own digits again; a save from there keeps the full code.
    void codeIsCompletedFromItsParent() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmAccEdit* editor = OpenNewAccount();
        drive::Type(editor, QStringLiteral("kvSuperAccID"), QStringLiteral("1002"));
        // Enter moves the focus on, and TypeKeys sends its keys to whatever has the focus. The
        // focus checks therefore guard the typing that follows them.
        drive::Hit(editor, Qt::Key_Return);
        QCOMPARE(drive::FocusName(editor), QStringLiteral("kvAccID"));
        drive::TypeKeys(QStringLiteral("003"));
        drive::Hit(editor, Qt::Key_Return);
        QCOMPARE(drive::FocusName(editor), QStringLiteral("txtAccName"));
        QCOMPARE(editor->kvAccID->Text(), QStringLiteral("1002003"));
        drive::TypeKeys(QStringLiteral("招商银行"));
        drive::Focus(editor->kvSuperAccID);
        QCOMPARE(editor->kvAccID->Text(), QStringLiteral("003"));
        // Saves by keyboard without leaving the parent box, while the code box shows only 003. The
        // stored code must still be 1002003.
        drive::Hit(editor, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("aMyAccList", "AccID='1002003' and AccName='招商银行' and SuperAcc='1002'"), 1);
    }

    void editorReadsTheStructureAsStored() {
        ClosingBook book(3);
        // Changed before the editor is created, because the structure is read when the window is
        // made.
        book.Exec("update aGLInfo set AccStruct='4322'");
        UiScript ui;
        auto* editor = WindowRegistry::Get<frmAccEdit>();
        QCOMPARE(gAccStruct, QString("4322"));
        WindowRegistry::CloseAll();
        // A closed window may only be marked for deletion, and this carries the deletion out. The
        // Get further down must create a new editor, or the structure would not be read again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WindowRegistry::Find<frmAccEdit>());
        book.Exec("delete from aGLInfo");
        ui.ExpectMessage("您还没有进行财务初始化设置,请先进行初始化操作再进行本次操作");
        editor = WindowRegistry::Get<frmAccEdit>();
        QVERIFY(ui.Verify());
        // With no row in aGLInfo the structure read before stays as it was.
        QCOMPARE(gAccStruct, QString("4322"));
    }

    void closingAnUnsavedAccountAsks() {
        ClosingBook book(3);
        UiScript ui;
        frmAccEdit* editor = OpenNewAccount();
        EnterAccount(editor, "1002", "001", "工商银行");
        // Cancel must keep the window and its entry, so the second try below can still save that
        // entry with Yes.
        ui.ExpectMessage("当前编辑数据尚未保存,是否保存退出?", ui::vbCancel);
        drive::Press(editor, "退出");
        // Lets pending events run, so that a close that is under way is finished before the
        // registry is asked.
        QApplication::processEvents();
        QVERIFY(WindowRegistry::Find<frmAccEdit>());
        ui.ExpectMessage("当前编辑数据尚未保存,是否保存退出?", ui::vbYes);
        drive::Press(editor, "退出");
        QApplication::processEvents();
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::Find<frmAccEdit>());
        QCOMPARE(book.Count("aMyAccList", "AccID='1002001' and Period=3"), 1);
    }

    void aFailedSaveKeepsTheEntry() {
        ClosingBook book(3);
        UiScript ui;
        frmAccEdit* editor = OpenNewAccount();
        EnterAccount(editor, "1002", "001", "工商银行");
        book.Exec("create trigger t_fail before insert on aMyAccList begin select raise(abort,'x'); end");
        // The digest includes the schema, so it is taken once the trigger exists.
        const QString before = book.Digest();
        ui.ExpectMessage("保存失败!");
        drive::Press(editor, "保存");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Digest(), before);
        QCOMPARE(editor->kvAccID->Text(), QString("1002001"));
        QCOMPARE(editor->txtAccName->text(), QString("工商银行"));
        QCOMPARE(editor->strState_AccEdit, QString("Insert"));
        // Once the book takes it again, the same entry saves.
        book.Exec("drop trigger t_fail");
        // Nothing is typed again: the entry kept after the failure is what gets saved, and only
        // then are the boxes emptied.
        drive::Press(editor, "保存");
        QCOMPARE(book.Count("aMyAccList", "AccID='1002001'"), 1);
        QVERIFY(editor->kvAccID->Text().isEmpty());
    }

    void browsingRefusesSaveAndModifyOfABalance() {
        ClosingBook book(3);
        UiScript ui;
        auto* editor = WindowRegistry::Get<frmAccEdit>();
        drive::Show(editor);
        // ReadData opens the account for browsing, with an empty state word, so 保存 has nothing to
        // save and is refused.
        editor->ReadData("1001");
        QCOMPARE(editor->txtAccName->text(), QString("现金"));
        QCOMPARE(editor->lblCurrBal->text(), QString("￥5,000.00"));
        QCOMPARE(editor->strState_AccEdit, QString());
        ui.ExpectMessage("此科目已被锁定，不需保存");
        drive::Press(editor, "保存");
        // 1001 holds 5000, and an account with money on it can't be changed.
        ui.ExpectMessage("当前科目已启用，不能进行修改。");
        drive::Press(editor, "修改");
        // 下条 moves through the chart in code order; 上条 on the first stays.
        drive::Press(editor, "上条");
        QCOMPARE(editor->kvAccID->Text(), QString("1001"));
        drive::Press(editor, "下条");
        QCOMPARE(editor->kvAccID->Text(), QString("1002"));
        // An account with voucher lines is not deleted.
        drive::Press(editor, "上条");
        // 1001 has both a balance and a voucher line. The message about use appears, and no
        // confirmation is asked first.
        ui.ExpectMessage("此科目已经在业务中使用，不可以修改和删除！");
        drive::Press(editor, "删除");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("aMyAccList", "AccID='1001' and Period<=3"), 3);
    }

    void renameAndDelete() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        auto* editor = WindowRegistry::Get<frmAccEdit>();
        drive::Show(editor);
        // 1002 suits both steps: it is a last-level account with no amounts and no voucher lines,
        // so neither 修改 nor 删除 is refused.
        editor->ReadData("1002");
        ui.ExpectMessage("现在已允许您修改数据了");
        drive::Press(editor, "修改");
        QCOMPARE(editor->strState_AccEdit, QString("update"));
        drive::Type(editor, "txtAccName", "银行");
        drive::Press(editor, "保存");
        // The new name is stored in period 3 only; period 2 keeps the old one.
        QCOMPARE(book.Scalar("select AccName from aMyAccList where AccID='1002' and Period=3").toString(),
                 QString("银行"));
        QCOMPARE(book.Scalar("select AccName from aMyAccList where AccID='1002' and Period=2").toString(),
                 QString("银行存款"));
        editor->ReadData("1002");
        ui.ExpectMessage("确定要删除吗?", ui::vbOK);
        drive::Press(editor, "删除");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("aMyAccList", "AccID='1002' and Period=3"), 0);
        // After the delete the editor shows no account and is ready for a new one.
        QCOMPARE(editor->strState_AccEdit, QString("Insert"));
        VERIFY_BALANCES(book.Conn());
    }

    void chartListByClassAndAll() {
        ClosingBook book(3);
        UiScript ui;
        auto* list = WindowRegistry::Get<frmAccSetup>();
        drive::Show(list);
        // The structure 43222 has five levels, and the list starts with all of them shown.
        QCOMPARE(list->txtCount->text(), QString("5"));
        QVERIFY(list->optSel->isChecked());
        FlexGrid* grid = list->vsF1;
        QCOMPARE(Listed(grid), 4); // the assets
        QCOMPARE(drive::Row(grid, 1).mid(0, 2), QStringList({"1001", "现金"}));
        QCOMPARE(drive::Cell(grid, 2, 4), QString()); // 1002: both balances 0
        QCOMPARE(grid->RowOutlineLevel(4), 2);
        // The debit total is 5000 + 0 + 2000. 1131001 is not added, since its 2000 is already in
        // its parent 1131. The credit total is 0 while only assets are listed.
        QCOMPARE(list->lblAccBal->text(), QString("￥7,000.00"));
        QCOMPARE(list->lblCurBal->text(), QString("￥0.00"));
        list->OptAll->click();
        QCOMPARE(Listed(grid), 7);
        // The credit side is now 3000 of 2121 plus 4000 of 3101 plus 0 of 5101, which equals the
        // debit total.
        QCOMPARE(list->lblCurBal->text(), QString("￥7,000.00"));
        // Level 1: codes of four characters only.
        drive::Type(list, "txtCount", "1");
        // The typed level takes effect when the focus leaves the box. Level 1 drops only 1131001,
        // so 7 becomes 6.
        drive::Focus(list->optSel);
        QCOMPARE(Listed(grid), 6);
        drive::Type(list, "txtCount", "9");
        drive::Focus(list->optSel);
        // A level beyond the structure falls back to the deepest one, 5.
        QCOMPARE(list->txtCount->text(), QString("5"));

        // Printing previews the list as shown under the print key "aAccList".
        ui.ExpectModal("frmGPreview");
        drive::Press(list, "打印");
        QVERIFY(ui.Verify());
        QCOMPARE(gPrintReportID, QString("aAccList"));

        // A double click hands the account to the editor and closes the list.
        grid->SetRow(1);
        // The signal is sent directly, with row 1 chosen beforehand because the handler takes the
        // account from the current row.
        emit grid->DblClick();
        QApplication::processEvents();
        auto* editor = WindowRegistry::Find<frmAccEdit>();
        QVERIFY(editor);
        QCOMPARE(editor->kvAccID->Text(), QString("1001"));
        // Loading an account must not count as an edit, or closing the editor would ask about
        // saving.
        QVERIFY(!editor->fEdit);
        QVERIFY(!WindowRegistry::Find<frmAccSetup>());
        QVERIFY(ui.Verify());
    }

    void closingWindowClosesTheMonth() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        auto* window = WindowRegistry::Get<FrmAMonthCheck>();
        drive::Show(window);
        QCOMPARE(window->lblPeriod->text(), QString("2005年3月"));
        QCOMPARE(window->intLastPeriod, short(12));
        QCOMPARE(drive::ToolbarWords(window), QStringList({"退出", "结账", "帮助"}));
        // The question must be answered with Yes before the closing runs and reports that it is
        // done.
        ui.ExpectMessage("是否确定已打印出损益表？", ui::vbYes).ExpectMessage("月末结账完成！");
        drive::Press(window, "结账");
        QVERIFY(ui.Verify());
        QCOMPARE(window->lblPeriod->text(), QString("2005年4月"));
        QCOMPARE(book.Count("aPeriod", "Period=4 and isCurrentPeriod=1"), 1);
        VERIFY_BALANCES(book.Conn());
        // An unposted voucher of the new period stops the next closing.
        book.Exec(
            "insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,AccID,Debit,Credit,ISPost,DataSourceID) "
            "values(2005,4,'记','1','1','1001',5,0,0,'x'),(2005,4,'记','1','2','3101',0,5,0,'x')");
        ui.ExpectMessage("尚有未登账的凭证,不能结账!");
        drive::Press(window, "结账");
        QVERIFY(ui.Verify());
        // The refused closing leaves the window on April.
        QCOMPARE(window->lblPeriod->text(), QString("2005年4月"));
    }
};

// QTEST_MAIN also creates the QApplication that the windows need before any test runs.
QTEST_MAIN(TestAccountWindows)
#include "test_account_windows.moc"
