// The wizard and the opening-balance windows driven as a user would: a book
// made from the start, opening balances entered, checked and saved, the book
// started and a voucher posted on them; the step checks; earlier periods.
#include "accounting/ledgers/frm_a_trial_bal.h"
#include "accounting/newbook/balance_windows.h"
#include "accounting/newbook/book_creation.h"
#include "accounting/newbook/new_book_wizard.h"
#include "accounting/newbook/new_book_windows.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/post_vouchers.h"
#include "accounting/vouchers/voucher_select_list.h"
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "shell/help_viewer.h"
#include "shell/main_window.h"
#include "shell/program_windows/program_windows.h"
#include "shell/shell_data.h"
#include "shell/shell_windows.h"
#include "support/balances_check.h"
#include "support/book_integrity.h"
#include "support/book_setup_check.h"
#include "platform/widgets/status_bar.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QDir>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QPointer>
#include <QtTest>

#include <cmath>

namespace {

// Puts the shipped template, Data.dat, beside the test book, where book creation looks for it. A
// test that makes a book, or gets as far as the last page's checks, calls this first. QFile::copy
// carries the source's permissions along, so a read-only template would give a read-only copy. The
// owner's write right is set by hand because one test adds a trigger to the copy.
void PutTemplate(TestBook& tb) {
    QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), tb.Folder() + QStringLiteral("/Data.dat"));
    QFile::setPermissions(tb.Folder() + QStringLiteral("/Data.dat"), QFile::ReadOwner | QFile::WriteOwner);
}

void Click(kvButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Walks the wizard to its last page with a company and a start.
frmMNew* WizardOnLastPage(const QString& company, const QString& year, const QString& month) {
    // The first click leads from step 0 to 1, three more to step 4, where year and month are
    // filled in, and the last three to step 7. The item, account and department pages pass on
    // their default values. The caller owns the returned wizard and deletes it if no creation
    // closes it.
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    drive::Show(w);
    Click(w->kvbNext);
    w->txtCompanyName->setText(company);
    for (int i = 1; i <= 3; ++i) Click(w->kvbNext);
    w->txty->setText(year);
    w->txtm->setText(month);
    for (int i = 4; i <= 6; ++i) Click(w->kvbNext);
    return w;
}

// Types an amount into a cell as a user would.
void Enter(FlexGrid* g, int row, int col, const QString& text) {
    // The cell is chosen first, and EditCell is called only if that did not already open an
    // editor. QVERIFY returns from this helper alone: the failure is recorded, but the calling
    // test goes on to its next line.
    g->SetRow(row);
    g->SetCol(col);
    if (!g->IsEditing()) g->EditCell();
    QVERIFY(g->IsEditing());
    g->SetEditText(text);
    QVERIFY(g->FinishEditing());
}

// A voucher line as the voucher tests write it into the entry grid.
void SetVoucherLine(frmAVoucher* v, int row, const QString& summary, const QString& acc, const QString& debit,
                    const QString& credit) {
    FlexGrid* g = v->vsF1;
    // Rows are added only when the grid is too short, so lines written earlier stay. Column 2 is
    // left alone: the summary, account, debit and credit go to columns 0, 1, 3 and 4.
    if (g->Rows() <= row) g->SetRows(row + 1);
    g->SetTextMatrix(row, 0, summary);
    g->SetTextMatrix(row, 1, acc);
    g->SetTextMatrix(row, 3, debit);
    g->SetTextMatrix(row, 4, credit);
}

// The search starts at row 2, so a code that is found gives at least 2 and a missing one gives -1.
// That is why callers test the result with >= 2 before using it as a row.
int GridRow(FlexGrid* g, const QString& code) {
    for (int r = 2; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == code) return r;
    return -1;
}

} // namespace

// Each test builds its own TestBook and UiScript, so none depends on what another left behind. A
// message is announced with ExpectMessage before the action that raises it, and Verify then checks
// the script. As the class stands in a .cpp file, its moc output has to be included at the end.
class TestNewBookWindows : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the other slots. The window classes must be registered by then,
    // because the tests ask WindowRegistry for them by name.
    void initTestCase() { RegisterProgramWindows(); }
    void wizardMakesABookThatIsEnteredStartedAndPosted();
    void stepChecksRefuseWithTheirMessages();
    void levelRuleAndPeriodGrid();
    void keysFocusColourAndHelp();
    void failedCreationKeepsTheWizardAndThePreviousBook();
    void earlierPeriodWindowSavesBeforeTheStartOnly();
    void openingGridShowsStoredAmounts();
};

// One long run in which each stage uses what the stage before it left: creation, opening balances,
// start, voucher, trial balance. Figures checked late, such as 2300 for the year's debit, are
// built from amounts entered early on.
void TestNewBookWindows::wizardMakesABookThatIsEnteredStartedAndPosted() {
    TestBook tb;
    PutTemplate(tb);
    tb.LoginAs(QStringLiteral("张三"), QStringLiteral("会计组"));
    gConn->Close(); // the start page comes before any book is open
    UiScript ui;
    frmMain main;
    drive::Show(&main);

    // The start page's new-book button hands over to the wizard.
    auto* welcome = new frmWelcome;
    drive::Show(welcome);
    Click(welcome->kvbNew);
    // The start page is deleted before the wizard is looked up, which shows that the wizard does
    // not depend on it to stay alive.
    delete welcome;
    // A QPointer, because the wizard goes away by itself after a successful creation. The pointer
    // then turns null, and that is tested further down.
    QPointer<frmMNew> w = qobject_cast<frmMNew*>(WindowRegistry::Find(QStringLiteral("frmMNew")));
    // Visibility is tested before drive::Show is called on the wizard, so it is the button that
    // must have shown it.
    QVERIFY(w && w->isVisible() && !w->isModal());
    drive::Show(w);
    Click(w->kvbNext);
    drive::Type(w->txtCompanyName, QStringLiteral("华东贸易"));
    for (int i = 1; i <= 3; ++i) Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 4);
    drive::Type(w->txty, QStringLiteral("2008"));
    drive::Type(w->txtm, QStringLiteral("4"));
    drive::Focus(w->txty); // leaving the month box for the year box
    // 2008 is a leap year, so the second period has to end on the 29th. The grid is already
    // refilled when the month box loses the focus, without a press on the next button.
    QCOMPARE(w->vsF1->TextMatrix(2, 2), QStringLiteral("2月29日"));
    for (int i = 4; i <= 6; ++i) Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 7);
    QCOMPARE(w->kvbNext->Caption(), QStringLiteral("创建账套"));
    QCOMPARE(w->kvtLogoPath->Text(), QString()); // the logo box starts empty
    drive::Type(w->TxtBookName, QStringLiteral("华东"));
    // The wizard's last word: which documents make vouchers by themselves.
    ui.ExpectMessage(QStringLiteral("账套已经建立。以下业务单据自动生成凭证：\n销售：销售订单、"));
    Click(w->kvbNext);
    // A window closed with deferred deletion is freed only when such events are delivered. Sending
    // them here lets the next line see whether the wizard is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    const QString path = QDir(tb.Folder()).filePath(QStringLiteral("华东.kv"));
    // Creation also moves the session to the new book: the path, the window title and the user
    // change together. The user was 张三 before and is now system, the wizard's default
    // administrator.
    QCOMPARE(gBookPath, path);
    QCOMPARE(main.windowTitle(), QStringLiteral("Lumera软件--") + path);
    QCOMPARE(gUserName, QStringLiteral("system"));
    QCOMPARE(main.StatusBarMain->PanelText(1), QStringLiteral("用户名：system"));
    QCOMPARE(int(gCurPeriod), 4);
    QCOMPARE(BookSetupProblems(*gConn, *gSysConn), QStringList());
    // A book not yet started shows the set-up menus only.
    QVERIFY(main.MenuItem(QStringLiteral("mnuStart"))->isVisible());
    QVERIFY(main.MenuItem(QStringLiteral("mnuBeginBalance"))->isVisible());
    QVERIFY(!main.MenuItem(QStringLiteral("mnuOperation"))->isVisible());
    QVERIFY(!main.MenuItem(QStringLiteral("mnuReport"))->isVisible());

    // "初始余额": cash on the debit side, capital on the credit side.
    main.MenuItem(QStringLiteral("mnuBeginBalance"))->trigger();
    auto* f = qobject_cast<frmAccInitialize*>(WindowRegistry::Find(QStringLiteral("frmAccInitialize")));
    QVERIFY(f);
    drive::Show(f);
    QCOMPARE(
        drive::ToolbarWords(f),
        QStringList({QStringLiteral("退出"), QStringLiteral("保存"), QStringLiteral("打印"), QStringLiteral("清除"),
                     QStringLiteral("修改"), QStringLiteral("检验"), QStringLiteral("帮助")}));
    FlexGrid* g = f->vsF1;
    const int cash = GridRow(g, QStringLiteral("1001"));
    // The capital account's code is read from the book instead of being written here: the lowest
    // equity code whose balance lies on the credit side (DC=0).
    const QString capitalCode =
        gConn->Scalar(QStringLiteral("Select AccID From aMyAccList Where DC=0 And AccType='权益' Order By AccID"))
            .toString();
    const int capital = GridRow(g, capitalCode);
    QVERIFY(cash >= 2 && capital >= 2);
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(f, QStringLiteral("修改"));
    // The thousands comma is typed on purpose: the grid must read the text as 5000 for the sum in
    // column 6 to come out.
    Enter(g, cash, 3, QStringLiteral("5,000.00"));
    Enter(g, cash, 4, QStringLiteral("2000"));
    Enter(g, cash, 5, QStringLiteral("1500"));
    // On a debit account column 6 is year opening plus debit minus credit: 5000 + 2000 - 1500 =
    // 5500.
    QCOMPARE(g->ValueMatrix(cash, 6), 5500.0);
    Enter(g, capital, 3, QStringLiteral("5000"));
    Enter(g, capital, 4, QStringLiteral("1500"));
    Enter(g, capital, 5, QStringLiteral("2000"));
    // On a credit account the movements count the other way round: 5000 - 1500 + 2000 = 5500. Both
    // sides therefore agree, at 5000 for the year and 5500 for the month, which is what the check
    // message reports.
    QCOMPARE(g->ValueMatrix(capital, 6), 5500.0);
    ui.ExpectMessage(QStringLiteral("当前信息:    \r\n期初余额   借方:    5,500.00  贷方:5,500.00\r\n"
                                    "年初余额   借方:    5,000.00  贷方:5,000.00\r\n"
                                    "初始设置的借贷金额已经平衡,可以启用"));
    drive::Press(f, QStringLiteral("检验"));
    drive::Press(f, QStringLiteral("保存"));
    QVERIFY(!f->EditMode);
    // The period opening, calculated in column 6 and never typed, is what the save stores as
    // MonthBeginBal.
    QCOMPARE(gConn->Scalar(QStringLiteral("Select MonthBeginBal From aMyAccList Where AccID='1001'")).toDouble(),
             5500.0);

    // "启用套账" closes the windows and starts the book.
    ui.ExpectMessage(QStringLiteral("是否要启用账套？"), ui::vbYes);
    ui.ExpectMessage(QStringLiteral("您已经通过账套启用前的各种工作，可以正式使用您的套账了"));
    main.MenuItem(QStringLiteral("mnuStart"))->trigger();
    // The start has closed the opening-balance window. Delivering its deletion here keeps a later
    // lookup by name from finding the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(GetStartFlag());
    QVERIFY(main.MenuItem(QStringLiteral("mnuOperation"))->isVisible());
    QCOMPARE(gConn->Scalar(QStringLiteral("Select AccName From aMyAccIni Where AccID='1001'")).toString(),
             gConn->Scalar(QStringLiteral("Select AccName From aMyAccList Where AccID='1001'")).toString());

    // An April voucher: entered, audited and posted through their windows.
    main.MenuItem(QStringLiteral("BAA"))->trigger();
    auto* v = qobject_cast<frmAVoucher*>(WindowRegistry::Find(QStringLiteral("frmAVoucher")));
    QVERIFY(v);
    drive::Show(v);
    drive::Type(v->kvtVoucherTypeID, QStringLiteral("收"));
    drive::Focus(v->vsF1);
    SetVoucherLine(v, 1, QStringLiteral("提现"), QStringLiteral("1001"), QStringLiteral("300"), QString());
    SetVoucherLine(v, 2, QStringLiteral("提现"), QStringLiteral("1002"), QString(), QStringLiteral("300"));
    drive::Press(v, QStringLiteral("保存"));
    // The table holds one row per voucher line, so a single voucher of two lines counts as 2.
    // Period 4 comes from the start month chosen in the wizard.
    QCOMPARE(gConn->Scalar(QStringLiteral("Select Count(*) From aVoucher Where Period=4")).toInt(), 2);
    v->blnEditPermit = false; // the fresh blank voucher is left without the closing question
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same steps run twice, first to audit and then to post, each with its own menu key,
    // toolbar word and closing message. The order matters, since the posting pass works on the
    // voucher the first pass audited.
    for (const auto& [key, word, done] :
         {std::tuple{QStringLiteral("aVoucherCheck"), QStringLiteral("审核"), QStringLiteral("审核成功！")},
          std::tuple{QStringLiteral("aVoucherPost"), QStringLiteral("登账"), QStringLiteral("登账成功！")}}) {
        main.OpenMenuKey(key);
        // The list is found by its type, not by a name. The first loaded window may be of another
        // class, in which case the cast gives null and the loop below supplies the list.
        auto* list = qobject_cast<VoucherSelectList*>(WindowRegistry::Loaded().value(0));
        for (QWidget* lw : WindowRegistry::Loaded())
            if (auto* l = qobject_cast<VoucherSelectList*>(lw)) list = l;
        QVERIFY(list);
        drive::Show(list);
        list->ChkSelect->setChecked(true);
        ui.ExpectMessage(done);
        drive::Press(list, word);
        list->close();
        // The closed list must be gone before the next pass, or the search by type could pick it
        // up again in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The year's debit of 1001 is the 2000 entered as opening movement plus the 300 of the posted
    // voucher.
    QCOMPARE(gConn->Scalar(QStringLiteral("Select YDebit From aMyAccList Where AccID='1001' And Period=4")).toDouble(),
             2300.0);

    // The trial balance of April, as its window reads it.
    main.OpenMenuKey(QStringLiteral("aTrialBal"));
    auto* trial = qobject_cast<frmATrialBal*>(WindowRegistry::Find(QStringLiteral("frmATrialBal")));
    QVERIFY(trial);
    drive::Show(trial);
    // Nothing has been typed here: the window opens on the book's current period.
    QCOMPARE(trial->kvTPeriod->Text(), QStringLiteral("4"));
    drive::Press(trial, QStringLiteral("查询"));
    QCOMPARE(trial->LblResult->text(), QStringLiteral("试算结果：平衡"));
    trial->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Started: the window only shows the figures the book started with.
    main.MenuItem(QStringLiteral("mnuBeginBalance"))->trigger();
    auto* seen = qobject_cast<frmAccInitialize*>(WindowRegistry::Find(QStringLiteral("frmAccInitialize")));
    QVERIFY(seen);
    // The words for saving, clearing, editing and checking are gone from the toolbar once the book
    // is started.
    QCOMPARE(drive::ToolbarWords(seen),
             QStringList({QStringLiteral("退出"), QStringLiteral("打印"), QStringLiteral("帮助")}));
    const int r = GridRow(seen->vsF1, QStringLiteral("1001"));
    QVERIFY(!seen->vsF1->TextMatrix(r, 1).isEmpty());
    QCOMPARE(seen->vsF1->TextMatrix(r, 2), QStringLiteral("借"));
    // The posted voucher must not show here. The opening stays 5500, and the debit in column 4
    // stays 2000 although the account's running debit is now 2300.
    QCOMPARE(seen->vsF1->ValueMatrix(r, 6), 5500.0);
    QCOMPARE(seen->vsF1->ValueMatrix(r, 4), 2000.0);
    // The windows are closed and their deletion delivered while the connection is still open. The
    // balance and integrity checks then run on the book before it is closed.
    WindowRegistry::CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ui.Verify());
    VERIFY_BALANCES(*gConn);
    QCOMPARE(BookIntegrityProblems(*gConn), QStringList());
    gConn->Close();
}

// Each refusal follows one pattern: set a bad value, announce the message, press next, then mend
// the value. The wizard must stay on its page, so a step number that is off shows a check that let
// something through.
void TestNewBookWindows::stepChecksRefuseWithTheirMessages() {
    TestBook tb;
    PutTemplate(tb);
    // This copy exists only to make the name taken for the check on the last page.
    QFile::copy(tb.Path(), tb.Folder() + QStringLiteral("/Exist.kv"));
    UiScript ui;
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    drive::Show(w);
    // A failing QVERIFY or QCOMPARE returns from the test at once, so the wizard is deleted by a
    // guard. The guard is declared after the book and the script and therefore runs before they
    // are destroyed.
    const auto dropWizard = qScopeGuard([w] { delete w; });
    Click(w->kvbNext);
    QVERIFY(w->kvbPrior->Enable());
    // Blanks alone count as an empty name.
    w->txtCompanyName->setText(QStringLiteral("   "));
    ui.ExpectMessage(QStringLiteral("单位名称不能为空。"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 1);
    w->txtCompanyName->setText(QStringLiteral("公司"));
    Click(w->kvbNext);
    // Items: a missing level digit, then the 20-digit total.
    w->txtItemSequence[1]->setText(QString());
    ui.ExpectMessage(QStringLiteral("第   2  级的货品分类代码长度没有输入"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 2);
    w->txtItemLevel->setText(QStringLiteral("3"));
    // The lengths 9 + 9 + 3 make 21, one more than the 20 allowed. With the last one lowered to 2
    // the sum is exactly 20 and passes, so the limit itself is still valid.
    for (int i = 0; i < 3; ++i) w->txtItemSequence[i]->setText(i < 2 ? QStringLiteral("9") : QStringLiteral("3"));
    ui.ExpectMessage(QStringLiteral("各级货品分类长度之和已经超出货品分类代码的总长度  20  ,请查证后再次输入"));
    Click(w->kvbNext);
    w->txtItemSequence[2]->setText(QStringLiteral("2"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 3);
    w->txtAccJb->setText(QStringLiteral("9"));
    // Text6 is indexed from 1, unlike the item and department boxes, which start at 0. Nine levels
    // of 6 digits make 54, above the limit of 50.
    for (int i = 1; i <= 9; ++i) w->Text6[i]->setText(QStringLiteral("6"));
    ui.ExpectMessage(QStringLiteral("科目各级的长度之和已经超出科目代码的总长度  50  ,请查证后再次输入"));
    Click(w->kvbNext);
    // Only the levels in use are added up. With three levels the sum is 18, although the hidden
    // boxes still hold their digits.
    w->txtAccJb->setText(QStringLiteral("3"));
    Click(w->kvbNext);
    Click(w->kvbNext);
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 6);
    w->txtDeptLevel->setText(QStringLiteral("3"));
    // Here 3 + 4 + 4 = 11 goes over the limit of 10. Lowering the first to 2 gives exactly 10,
    // which is accepted.
    const QStringList d{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("4")};
    for (int i = 0; i < 3; ++i) w->txtDeptSequence[i]->setText(d[i]);
    ui.ExpectMessage(QStringLiteral("各级部门长度之和已经超出部门代码的总长度  10  ,请查证后再次输入"));
    Click(w->kvbNext);
    w->txtDeptSequence[0]->setText(QStringLiteral("2"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 7);
    Click(w->kvbPrior);
    // The last page renames the button to 创建账套, so going back has to restore its usual caption.
    QCOMPARE(w->kvbNext->Caption(), QStringLiteral("下一步"));
    Click(w->kvbNext);
    // Last page: the name as a file name, in any case, and the password.
    w->TxtBookName->setText(QStringLiteral("../x"));
    ui.ExpectMessage(QStringLiteral("账套名称不能包含\\/:*?<>|等符号。"));
    Click(w->kvbNext);
    // The existing file is Exist.kv. The lower-case spelling must be refused as well, even on a
    // file system that tells the two apart.
    w->TxtBookName->setText(QStringLiteral("exist"));
    ui.ExpectMessage(QStringLiteral("账套名称已经存在，请更换账套名称。"));
    Click(w->kvbNext);
    w->TxtBookName->setText(QStringLiteral("新"));
    // The two entries differ only in the case of one letter, so the comparison has to be
    // case-sensitive.
    w->txtPassword->setText(QStringLiteral("Abc"));
    w->txtConfirm->setText(QStringLiteral("abc"));
    ui.ExpectMessage(QStringLiteral("口令有误。"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 7);
    // A refusal on the last page comes before anything is created: there is no new file, and the
    // book open before is still the current one.
    QVERIFY(!QFile::exists(tb.Folder() + QStringLiteral("/新.kv")));
    QCOMPARE(gBookPath, tb.Path());
    QVERIFY(ui.Verify());
}

void TestNewBookWindows::levelRuleAndPeriodGrid() {
    TestBook tb;
    UiScript ui;
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    drive::Show(w);
    const auto dropWizard = qScopeGuard([w] { delete w; });
    // Defaults.
    QCOMPARE(w->txtNumberPrecison->text(), QStringLiteral("0"));
    QCOMPARE(w->txtPricePrecision->text(), QStringLiteral("2"));
    QCOMPARE(w->kvtcalling->Text(), QStringLiteral("商品流通"));
    QCOMPARE(w->kvtTaxType->Text(), QStringLiteral("一般纳税人"));
    QCOMPARE(w->txtUserName->text(), QStringLiteral("system"));
    QVERIFY(w->optOption2->isChecked() && w->chkIsCombine->isChecked());
    // A rule is written as one digit per level: 422 means three account levels of 4, 2 and 2
    // digits.
    QCOMPARE(w->Inputs().accStruct, QStringLiteral("422"));
    QCOMPARE(w->Inputs().itemRule, QStringLiteral("22"));
    QCOMPARE(w->Inputs().deptRule, QStringLiteral("2"));
    // An emptied level box shows 1 at once; raised again, hidden texts come back.
    w->txtAccJb->setText(QString());
    QCOMPARE(w->txtAccJb->text(), QStringLiteral("1"));
    // With a single level the second box is hidden but keeps its text. Raising the count to 4
    // through the slider brings it back with its 2, as checked below.
    QVERIFY(w->Text6[2]->isHidden());
    w->fsAccount->setValue(4);
    QCOMPARE(w->txtAccJb->text(), QStringLiteral("4"));
    QVERIFY(!w->Text6[4]->isHidden());
    QCOMPARE(w->Text6[2]->text(), QStringLiteral("2"));
    // setText goes past the key filter of the box, so this tests the limit on the value itself: 7
    // is cut down to 5.
    w->txtItemLevel->setText(QStringLiteral("7"));
    QCOMPARE(w->txtItemLevel->text(), QStringLiteral("5"));
    w->fsPricePrecision->setValue(0);
    QCOMPARE(w->txtPricePrecision->text(), QStringLiteral("0"));
    // The start year and month are checked when their boxes are left.
    w->txtCompanyName->setText(QStringLiteral("公司"));
    // The level counts changed above are put back to their defaults, so that the item and account
    // pages let the wizard through to step 4.
    w->txtItemLevel->setText(QStringLiteral("2"));
    w->txtAccJb->setText(QStringLiteral("3"));
    for (int i = 0; i < 4; ++i) Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 4);
    drive::Type(w->txty, QStringLiteral("2008"));
    drive::Focus(w->txtm);
    QCOMPARE(w->vsF1->TextMatrix(2, 2), QStringLiteral("2月29日"));
    drive::Type(w->txty, QStringLiteral("2009"));
    drive::Focus(w->txtm);
    QCOMPARE(w->vsF1->TextMatrix(2, 2), QStringLiteral("2月28日"));
    drive::Type(w->txty, QStringLiteral("99"));
    drive::Focus(w->txtm);
    // A year of two digits is accepted and left as typed, not widened to four.
    QCOMPARE(w->txty->text(), QStringLiteral("99"));
    // A year of one digit: one message, and the current year back.
    drive::Type(w->txty, QStringLiteral("1"));
    // The message comes up while the box is being left, so it has to be announced before the focus
    // moves.
    ui.ExpectMessage(QStringLiteral("启用年度不合法"));
    drive::Focus(w->txtm);
    QCOMPARE(w->txty->text(), QString::number(QDate::currentDate().year()));
    QVERIFY(ui.Verify());
    // Typed into the box and then the next button pressed: validated all the same.
    drive::Type(w->txty, QStringLiteral("2012"));
    Click(w->kvbNext);
    QCOMPARE(w->vsF1->TextMatrix(2, 2), QStringLiteral("2月29日"));
    Click(w->kvbPrior);
    // A month out of range is moved to the nearest valid one without a message: 13 becomes 12 and
    // 0 becomes 1.
    drive::Type(w->txtm, QStringLiteral("13"));
    drive::Focus(w->txty);
    QCOMPARE(w->txtm->text(), QStringLiteral("12"));
    drive::Type(w->txtm, QStringLiteral("0"));
    drive::Focus(w->txty);
    QCOMPARE(w->txtm->text(), QStringLiteral("1"));
    // Industry by part of its name; an unknown taxpayer kind is emptied.
    w->kvtcalling->SetText(QStringLiteral("工业"));
    // SetText only fills the box here, and the check is then called directly. Completing the name
    // also settles the industry code that Inputs() reports.
    w->IndustryCheck();
    QCOMPARE(w->kvtcalling->Text(), QStringLiteral("工业企业"));
    QCOMPARE(w->Inputs().callingCode, QStringLiteral("2"));
    w->kvtTaxType->SetText(QStringLiteral("无此性质"));
    w->TaxTypeCheck();
    QCOMPARE(w->kvtTaxType->Text(), QString());
    // The two logo paths differ only in their extension. ICO in capitals is kept, while png
    // empties the box.
    w->kvtLogoPath->SetText(QStringLiteral("/x/logo.ICO"));
    w->LogoCheck();
    QCOMPARE(w->kvtLogoPath->Text(), QStringLiteral("/x/logo.ICO"));
    w->kvtLogoPath->SetText(QStringLiteral("/x/logo.png"));
    w->LogoCheck();
    QCOMPARE(w->kvtLogoPath->Text(), QString());
    QVERIFY(ui.Verify());
}

void TestNewBookWindows::keysFocusColourAndHelp() {
    TestBook tb;
    UiScript ui;
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    drive::Show(w);
    const auto dropWizard = qScopeGuard([w] { delete w; });
    QCOMPARE(HelpContextOf(w), 900015);
    QVERIFY(QFile::exists(QStringLiteral(KV_SOURCE_DIR "/resources/help/900015.html")));
    // The lookup boxes show their button.
    QVERIFY(!w->kvtcalling->btnPicture().isNull() && !w->kvtTaxType->btnPicture().isNull());
    Click(w->kvbNext);
    w->txtCompanyName->setText(QStringLiteral("公司"));
    Click(w->kvbNext);
    // Only the listed keys reach the digit boxes: no 0 in a precision or a
    // level digit, no 6 in a level count.
    drive::Type(w->txtNumberPrecison, QStringLiteral("0a7"));
    // Of the three keys only the 7 gets through: both the 0 and the letter are dropped.
    QCOMPARE(w->txtNumberPrecison->text(), QStringLiteral("7"));
    drive::Type(w->txtItemSequence[0], QStringLiteral("0x3"));
    QCOMPARE(w->txtItemSequence[0]->text(), QStringLiteral("3"));
    drive::Type(w->txtItemLevel, QStringLiteral("6"));
    // A refused key also leaves the old text in place, so the box still shows 2 and is not
    // emptied.
    QCOMPARE(w->txtItemLevel->text(), QStringLiteral("2"));
    drive::Type(w->txtItemLevel, QStringLiteral("3"));
    QCOMPARE(w->txtItemLevel->text(), QStringLiteral("3"));
    // Raising the count to 3 brings a third level into use. Each level needs its digit, or the
    // next button would refuse to leave this page.
    w->txtItemSequence[1]->setText(QStringLiteral("2"));
    w->txtItemSequence[2]->setText(QStringLiteral("2"));
    // The box with the focus is white on a wizard; the others light grey.
    drive::Focus(w->txtNumberPrecison);
    QCOMPARE(ControlBackColor(w->txtNumberPrecison), 0xFFFFFFu);
    QCOMPARE(ControlBackColor(w->txtPricePrecision), 0xF0F0F0u);
    // Enter moves on as a Tab would.
    drive::Key(w, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The cast is needed because QCOMPARE compares two values of the same type, and focusWidget
    // returns a plain QWidget pointer.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtPricePrecision));
    QCOMPARE(ControlBackColor(w->txtPricePrecision), 0xFFFFFFu);
    QCOMPARE(ControlBackColor(w->txtNumberPrecison), 0xF0F0F0u);
    // Enter in the price decimals presses "下一步".
    drive::Key(w, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(w->CurrentStep, 3);
    Click(w->kvbNext);
    drive::Type(w->txty, QStringLiteral("20a8"));
    // The three digits stay as typed because the box still has the focus: the year is judged only
    // on leaving it.
    QCOMPARE(w->txty->text(), QStringLiteral("208"));
    QVERIFY(ui.Verify());
}

// Creation is made to fail in the middle by a trigger planted in the template. Nothing of the new
// book may remain, and the wizard, the open book and the user must be as they were.
void TestNewBookWindows::failedCreationKeepsTheWizardAndThePreviousBook() {
    TestBook tb;
    PutTemplate(tb);
    {
        // The block limits the life of this connection, so the template is no longer held by it
        // when the wizard comes to use it.
        Connection t;
        t.Open(tb.Folder() + QStringLiteral("/Data.dat"));
        // RAISE(ABORT) makes the update of the item rule fail with the text 'refused', which must
        // turn up in the message shown by the wizard.
        t.Execute(
            QStringLiteral("Create Trigger refuse_rule Before Update On gSystem When NEW.SysID='ItemCategoryRule' "
                           "Begin Select RAISE(ABORT, 'refused'); End"));
    }
    tb.LoginAs(QStringLiteral("张三"), QStringLiteral("会计组"));
    UiScript ui;
    // A successful creation would delete the wizard. The QPointer lets the test see that a failed
    // one leaves it alive.
    QPointer<frmMNew> w = WizardOnLastPage(QStringLiteral("公司"), QStringLiteral("2008"), QStringLiteral("4"));
    w->TxtBookName->setText(QStringLiteral("坏"));
    ui.ExpectMessage(QStringLiteral("错误号: %1  错误描述: refused").arg(DbError::kFail));
    Click(w->kvbNext);
    QVERIFY(w);
    QCOMPARE(w->CurrentStep, 7);
    QCOMPARE(w->lblProgress->text(), QString());
    QVERIFY(!BookFileExists(tb.Folder(), QStringLiteral("坏")));
    QCOMPARE(gBookPath, tb.Path());
    QCOMPARE(gUserName, QStringLiteral("张三"));
    QVERIFY(gConn->IsOpen());
    QVERIFY(ui.Verify());
    // No creation has closed this wizard, so the test deletes it.
    delete w.data();
}

void TestNewBookWindows::earlierPeriodWindowSavesBeforeTheStartOnly() {
    TestBook tb;
    PutTemplate(tb);
    NewBookInput in;
    in.company = QStringLiteral("公司");
    in.callingName = QStringLiteral("商品流通");
    in.callingCode = QStringLiteral("1");
    in.taxType = QStringLiteral("一般纳税人");
    // With the start in period 5, periods 1 to 4 are the earlier ones the window may save.
    in.startMonth = 5;
    in.bookName = QStringLiteral("五月");
    LoginNewBook(CreateBookFile(*gSysConn, tb.Folder(), in), in.adminName);
    UiScript ui;
    gMenuKey = QStringLiteral("aInit");
    auto* f = qobject_cast<frmAccIniBalEdit*>(WindowRegistry::GetByName(QStringLiteral("frmAccIniBalEdit")));
    drive::Show(f);
    FlexGrid* g = f->vsF1;
    QCOMPARE(f->kvTPeriod->Text(), QStringLiteral("1"));
    QVERIFY(!f->kvTPeriod->btnPicture().isNull()); // the period box shows its lookup button
    QVERIFY(g->ColHidden(4));
    const int cash = GridRow(g, QStringLiteral("1001"));
    int capital = -1;
    // Takes the first credit account whose code has four characters; the loop ends as soon as one
    // is found.
    for (int r = 2; r < g->Rows() && capital < 0; ++r)
        if (g->TextMatrix(r, 2) == QStringLiteral("贷") && g->TextMatrix(r, 0).size() == 4) capital = r;
    QVERIFY(cash >= 2 && capital >= 2);
    // The codes are kept because they are needed after the window and its grid are deleted, when
    // row numbers no longer help.
    const QString cashCode = g->TextMatrix(cash, 0), capitalCode = g->TextMatrix(capital, 0);
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(f, QStringLiteral("修改"));
    Enter(g, cash, 3, QStringLiteral("800"));
    Enter(g, capital, 3, QStringLiteral("800"));
    drive::Press(f, QStringLiteral("保存"));
    QCOMPARE(f->kvTPeriod->Text(), QString()); // a save empties the window
    // Periods 2 to 4 without movement, each opening on the one before.
    for (int p = 2; p <= 4; ++p) {
        // Setting the text does not load the period by itself, so the grid is loaded by an
        // explicit call.
        f->kvTPeriod->SetText(QString::number(p));
        f->LoadPeriodGrid();
        QCOMPARE(g->ValueMatrix(cash, 3), 800.0);
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(f, QStringLiteral("修改"));
        // Each period is saved even though nothing in it changed. The next one takes its opening
        // from it, and the check at the start wants every earlier period to be present.
        drive::Press(f, QStringLiteral("保存"));
    }
    // The start period and later are refused.
    f->kvTPeriod->SetText(QStringLiteral("5"));
    // Loading period 5 and switching to editing still work. The refusal comes only from the save.
    f->LoadPeriodGrid();
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(f, QStringLiteral("修改"));
    ui.ExpectMessage(QStringLiteral("错误号: %1  错误描述: 只能处理启用期间以前的会计期间。").arg(DbError::kFail));
    drive::Press(f, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    // The refused save leaves the window in edit mode, so that is ended by hand before the window
    // is deleted.
    f->EditMode = false;
    delete f;
    // The start period opens on period 4's closing: the start's check passes.
    BalanceRows open = LoadOpeningRows(*gConn, 2008, 5, false);
    for (int i = 0; i < open.size(); ++i)
        if (open[i].code == cashCode || open[i].code == capitalCode) {
            open[i].col(3) = 800;
            // A changed amount has to be carried into the totals of the accounts above it before
            // the rows are saved.
            RecalcParentTotals(open, i, 4);
        }
    SaveOpeningBalances(*gConn, open, 2008, 5, false, QString(), QString());
    QVERIFY(CheckPeriodData(*gConn, 5));
    QCOMPARE(gConn->Scalar(QStringLiteral("Select MonthBeginBal From aMyAccList Where AccID='1001' And Period=4"))
                 .toDouble(),
             800.0);
    // Without periods 1 and 2 the start refuses.
    DeletePeriodBalances(*gConn, 2008, 1, 5);
    DeletePeriodBalances(*gConn, 2008, 2, 5);
    // Periods 1 and 2 are both missing, but the message names only the first gap.
    ui.ExpectMessage(QStringLiteral("会计期间第1期间的数据不完整。"));
    QVERIFY(!CheckPeriodData(*gConn, 5));
    QVERIFY(ui.Verify());
    gConn->Close();
}

// The opening grid shows each stored amount by its shortest digits: one a sum
// left a hair off its cents as those cents, others (fractions of a cent, a
// value stored as text) as the general number text; 0 as an empty cell.
void TestNewBookWindows::openingGridShowsStoredAmounts() {
    TestBook tb;
    PutTemplate(tb);
    NewBookInput in;
    in.company = QStringLiteral("公司");
    in.callingName = QStringLiteral("商品流通");
    in.callingCode = QStringLiteral("1");
    in.taxType = QStringLiteral("一般纳税人");
    in.startMonth = 3;
    in.bookName = QStringLiteral("三月");
    LoginNewBook(CreateBookFile(*gSysConn, tb.Folder(), in), in.adminName);
    // The stored values are QVariant so that a case can put text into an amount column, as the
    // third one does.
    struct Case {
        const char* acc;
        QVariant yearOpening;
        QVariant monthOpening;
        QString shownYear;
        QString shownMonth;
    };
    // This is the next double above 100.07. Printed with all its digits it would show a tail, so
    // the case fails if the grid does not bring it back to the cents.
    const double offCents = std::nextafter(100.07, 200.0);
    const QList<Case> cases = {
        {"1001", offCents, -offCents, QStringLiteral("100.07"), QStringLiteral("-100.07")},
        {"1002", 0.001, 1234567.5, QStringLiteral("0.001"), QStringLiteral("1234567.5")},
        {"1009", QStringLiteral("12.5"), 0.0, QStringLiteral("12.5"), QString()},
    };
    // The amounts are written straight to the table, because entering them through the window
    // could alter the very values under test. This has to happen before the window is opened and
    // reads them.
    for (const Case& c : cases)
        gConn->Execute(QStringLiteral("Update aMyAccList Set yrBegining=?, MonthBeginBal=? Where AccID=? And Period=3"),
                       {c.yearOpening, c.monthOpening, QString::fromLatin1(c.acc)});
    UiScript ui;
    gMenuKey = QStringLiteral("aInit");
    auto* w = qobject_cast<frmAccInitialize*>(WindowRegistry::GetByName(QStringLiteral("frmAccInitialize")));
    drive::Show(w);
    for (const Case& c : cases) {
        const int r = GridRow(w->vsF1, QString::fromLatin1(c.acc));
        // QVERIFY2 puts the account code into the failure text, which tells which case went wrong.
        QVERIFY2(r >= 2, c.acc);
        QCOMPARE(w->vsF1->TextMatrix(r, 3), c.shownYear);
        QCOMPARE(w->vsF1->TextMatrix(r, 6), c.shownMonth);
        // The side stays 借 even for the stored -100.07: a negative opening keeps its minus sign
        // and does not move to the other side.
        QCOMPARE(w->vsF1->TextMatrix(r, 2), QStringLiteral("借"));
    }
    QVERIFY(ui.Verify());
    delete w;
    gConn->Close();
}

QTEST_MAIN(TestNewBookWindows)
#include "test_newbook_windows.moc"
