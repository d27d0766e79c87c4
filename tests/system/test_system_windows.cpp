// The settings windows driven as a user would on the sample book: users and
// their rights, the user list, the work log, the numbering rules, the
// company information, the tax items and the book parameters.
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "platform/db/recordset.h"
#include "system/system_records.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "common/user_rights.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "system/frm_m_book_parameter.h"
#include "system/frm_m_log.h"
#include "system/frm_m_my_info.h"
#include "system/frm_m_no_sn_set.h"
#include "system/frm_m_tax1.h"
#include "system/frm_m_user.h"
#include "system/frm_m_user_set.h"
#include "system/system_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Finds a menu by its id, which the rights grid keeps in column 5. Row 0 is the heading, so the
// search starts at 1 and a hit is greater than 0; -1 means that no row carries the id.
int RowOfMenu(FlexGrid* grid, const QString& menuId) {
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 5) == menuId) return r;
    return -1;
}

// Types a new user with his password, picks the group in the picker.
void EnterUser(frmMUserSet& w, UiScript& script, const QString& name, const QString& password, const QString& group) {
    drive::Type(&w, QStringLiteral("txtUserName"), name);
    drive::Type(&w, QStringLiteral("txtPassword"), password);
    drive::Type(&w, QStringLiteral("txtPasswordAgain"), password);
    // The answer is queued before the click because the picker is modal and opens while BtnClick
    // is being handled. Queued afterwards, it would come too late to close the picker.
    script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(group));
    emit w.kvUserGroup->BtnClick();
}

// Toggles a check box of the rights grid as the space key does.
void ToggleRight(frmMUserSet& w, int row, int col) {
    // The key goes to the window and reaches whichever control has the focus, so the grid must
    // have the focus and the cell must be selected before the space is sent.
    drive::Focus(w.vsF1);
    w.vsF1->Select(row, col);
    drive::Key(&w, Qt::Key_Space);
}

// Same search as RowOfMenu with the column left to the caller. The default of 0 suits the lists
// whose first column holds the code or the user name.
int RowOfCode(FlexGrid* grid, const QString& code, int col = 0) {
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == code) return r;
    return -1;
}

// The work log holding one row of ann's, 2020-01-01, and one of bob's, 2020-01-02.
void LogOfAnnAndBob(TestBook& book) {
    // The log is emptied first so that the counts in the tests are exact: these two rows plus the
    // entries the log window writes about itself.
    book.Exec(QStringLiteral("delete from cWorkingLog"));
    // Dates are text with padded months and days, so their order as text is their order in time,
    // and like '2020%' picks out just these two rows.
    book.Exec(QStringLiteral("insert into cWorkingLog (workdate,worktime,username,worksort,workstate,workerr) values "
                             "('2020年01月01日','08:00:00','ann','x','打开窗体','操作成功'),"
                             "('2020年01月02日','09:00:00','bob','x','打开窗体','操作成功')"));
}

} // namespace

// Qt Test runs each private slot as a test of its own. Each builds a fresh sample book and logs in
// before it creates a window, because the windows fit themselves to the current user. Where a
// UiScript is used, the answers are queued ahead of the action that brings up the message, and
// Verify then checks the script. A script declared before the window also outlives it, so it is
// still there when the window is destroyed.
class SystemWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void addCustomUserWithRights();
    void rightsEditByGroup();
    void duplicateNameKeepsTheEntry();
    void deletingSystemAndSelf();
    void clearAfterModifyLeavesSystemWhole();
    void onlyAdministratorsGrantRights();
    void passwordsAreMasked();
    void userListCountsAndOpens();
    void workLogListsAndDeletes();
    void workLogDeletesTheRowsShown();
    void numberingRulesInTheGrid();
    void companyInfoFirstSave();
    void companyCloseQuestionNeedsSave();
    void companyChangedByAnotherCopy();
    void taxItemRateAndList();
    void taxItemInUse();
    void taxItemWithoutAccountOfThePeriod();
    void bookParameters();
    void windowsRegisteredByName();
};

// Follows one user from entry to login: bob is saved with module B taken away, his stored rows are
// compared with those of system, and then the rights are loaded as bob to see what the windows
// still offer him.
void SystemWindowsTest::addCustomUserWithRights() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    LoadCurrentPeriod(book.Conn());
    UiScript script;
    frmMUserSet w;
    drive::Show(&w);
    QCOMPARE(drive::ToolbarWords(&w), (QStringList{"退出", "新增", "保存", "删除", "修改", "清除", "帮助"}));
    QCOMPARE(w.Mode(), QStringLiteral("新增"));
    EnterUser(w, script, QStringLiteral("bob"), QStringLiteral("Secret"), kCustomGroup);
    QCOMPARE(w.lblInfo->text(), QStringLiteral("自定义组成员可以根据实际需要定制权限！"));
    // The rows of system that have a menu id are the master list. The grid shows one row for each
    // of them below its heading row, hence Rows() - 1 in the comparison.
    const int master = book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='system' and MenuID<>''"));
    QCOMPARE(w.vsF1->Rows() - 1, master);
    const int b = RowOfMenu(w.vsF1, QStringLiteral("B"));
    QVERIFY(b > 0);
    ToggleRight(w, b, 1); // 浏览 off on module "B": its groups and items follow
    QCOMPARE(w.vsF1->TextMatrix(b + 1, 1), QStringLiteral("False"));
    script.ExpectMessage(QStringLiteral("权限配置成功！"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(w.txtUserName->text(), QString()); // cleared for the next user

    // A right taken away is stored as a row with IsReadable=0, not as a missing row, so bob has as
    // many rows as the master list even with module B switched off.
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='bob'")), master);
    QCOMPARE(book.Count(QStringLiteral("guserform"),
                        QStringLiteral("UserName='bob' and MenuID like 'B%' and IsReadable<>0")),
             0);
    // Guards the zero count above: that count would also be 0 if no rows of module B had been
    // written for bob at all.
    QVERIFY(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='bob' and MenuID like 'B%'")) > 3);
    // The other side of the check: switching off B must not spill over, so no row of module A may
    // have lost its reading right.
    QCOMPARE(
        book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='bob' and MenuID like 'A%' and IsReadable=0")),
        0);
    QCOMPARE(book.Scalar(QStringLiteral("select PassWord from gUser where UserName='bob'")).toString(),
             QStringLiteral("Secret"));

    // Logged in as bob: no vouchers, and the tax items and numbering rules read-only.
    book.LoginAs(QStringLiteral("bob"), kCustomGroup);
    // Logging in and loading the rights are two steps. CanOpenMenu and the windows built below go
    // by the loaded rights, so this has to come after the login and before the first window.
    LoadUserRights(gUserName);
    QVERIFY(!CanOpenMenu(QStringLiteral("aVoucher")));
    QVERIFY(CanOpenMenu(QStringLiteral("sOrder")));
    frmMTax1 tax;
    // The toolbar can be read without showing the window, so it is already fitted to the user's
    // rights when the window is constructed. A change of login therefore needs a new window.
    QCOMPARE(drive::ToolbarWords(&tax), (QStringList{"退出", "帮助"}));
    frmMNoSnSet rules;
    QCOMPARE(drive::ToolbarWords(&rules), (QStringList{"退出", "帮助"}));
    frmMMyInfo info;
    QCOMPARE(drive::ToolbarWords(&info), (QStringList{"退出", "帮助"}));
    tax.close();
    rules.close();
    info.close();
    book.CheckIntegrityAtEnd();
}

// One window is taken through the ways a tick can spread, be refused or be converted, and then
// through two refused saves. Nothing is ever saved here, which is why neither carl nor dan may be
// in gUser at the end.
void SystemWindowsTest::rightsEditByGroup() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    UiScript script;
    frmMUserSet w;
    drive::Show(&w);
    EnterUser(w, script, QStringLiteral("carl"), QString(), kCustomGroup);
    // A group row passes its change to its items only.
    const int ab = RowOfMenu(w.vsF1, QStringLiteral("AB"));
    // AC is the next group after AB, so ac - 1 is the last row belonging to AB. Checking ab + 1,
    // ac - 1 and ac covers the first and last row that must change and the first that must not.
    const int ac = RowOfMenu(w.vsF1, QStringLiteral("AC"));
    ToggleRight(w, ab, 4);
    QCOMPARE(w.vsF1->TextMatrix(ab, 4), QStringLiteral("False"));
    QCOMPARE(w.vsF1->TextMatrix(ab + 1, 4), QStringLiteral("False"));
    QCOMPARE(w.vsF1->TextMatrix(ac - 1, 4), QStringLiteral("False"));
    QCOMPARE(w.vsF1->TextMatrix(ac, 4), QStringLiteral("True"));
    // The change goes down only. Module A keeps its tick although its group AB has lost its own,
    // so a parent row cannot be read as the sum of the rows beneath it.
    QCOMPARE(w.vsF1->TextMatrix(RowOfMenu(w.vsF1, QStringLiteral("A")), 4), QStringLiteral("True"));
    // An item changes alone.
    ToggleRight(w, ab + 1, 2);
    QCOMPARE(w.vsF1->TextMatrix(ab + 1, 2), QStringLiteral("False"));
    QCOMPARE(w.vsF1->TextMatrix(ab + 2, 2), QStringLiteral("True"));
    QCOMPARE(w.vsF1->TextMatrix(ab, 2), QStringLiteral("True"));
    // An administrator's box snaps back.
    w.kvUserGroup->SetText(kAdminGroup);
    script.ExpectMessage(QStringLiteral("管理员组的成员有所有权限"));
    ToggleRight(w, ac, 3);
    QCOMPARE(w.vsF1->TextMatrix(ac, 3), QStringLiteral("True"));
    // Another group is offered the change to "自定义组".
    w.kvUserGroup->SetText(QStringLiteral("财务组"));
    script.ExpectMessage(QStringLiteral("要把该用户转换为“自定义组”成员吗？"), ui::vbYes);
    ToggleRight(w, ac, 3);
    QVERIFY(script.Verify());
    QCOMPARE(w.kvUserGroup->Text(), kCustomGroup);
    // Yes changes the group and nothing more: the tick that raised the question is still True, so
    // the user has to toggle it once more to take the right away.
    QCOMPARE(w.vsF1->TextMatrix(ac, 3), QStringLiteral("True"));
    // No group and no rows: nothing readable to save.
    drive::Press(&w, QStringLiteral("清除"));
    drive::Type(&w, QStringLiteral("txtUserName"), QStringLiteral("dan"));
    script.ExpectMessage(QStringLiteral("请选择浏览权限！"));
    drive::Press(&w, QStringLiteral("保存"));
    // Passwords that differ in letter case are refused and emptied.
    EnterUser(w, script, QStringLiteral("dan"), QStringLiteral("abc"), kCustomGroup);
    // EnterUser has put abc in both boxes; this replaces the second one. Passwords are compared
    // with regard to case, so abc and ABC differ, while user names that differ only in case count
    // as the same name.
    drive::Type(&w, QStringLiteral("txtPasswordAgain"), QStringLiteral("ABC"));
    script.ExpectMessage(QStringLiteral("你两次输入的密码不相同，请重新输入！"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(w.txtPassword->text(), QString());
    QCOMPARE(book.Count(QStringLiteral("gUser"), QStringLiteral("UserName in ('carl','dan')")), 0);
    // The entry for dan still stands in the window after the refused save, so closing asks. No
    // drops it and nothing reaches the book.
    script.ExpectMessage(QStringLiteral("是否保存退出?"), ui::vbNo);
    w.close();
}

void SystemWindowsTest::duplicateNameKeepsTheEntry() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    UiScript script;
    frmMUserSet w;
    drive::Show(&w);
    EnterUser(w, script, QStringLiteral("bob"), QStringLiteral("x"), kCustomGroup);
    script.ExpectMessage(QStringLiteral("权限配置成功！"));
    drive::Press(&w, QStringLiteral("保存"));
    // BOB differs from the stored bob only in case and brings another group with it. Had the save
    // overwritten the old user, the group read back below would be the administrators' instead of
    // the custom one.
    EnterUser(w, script, QStringLiteral("BOB"), QStringLiteral("y"), kAdminGroup);
    script.ExpectMessage(QStringLiteral("此用户名已存在,请更换用户名！"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(w.txtUserName->text(), QStringLiteral("BOB"));
    QCOMPARE(w.kvUserGroup->Text(), kAdminGroup);
    QCOMPARE(w.Mode(), QStringLiteral("新增"));
    // The name asks again: the keyboard in it, the name selected for the next one typed.
    // (Making the window active again is the window system's part.)
    QCoreApplication::processEvents();
    // The window's own focusWidget is asked, not the application's: it names the child that holds
    // the focus within the window even while the window is not the active one.
    QCOMPARE(w.focusWidget(), w.txtUserName);
    QCOMPARE(w.txtUserName->selectedText(), QStringLiteral("BOB"));
    QCOMPARE(book.Scalar(QStringLiteral("select UserGroup from gUser where UserName='bob'")).toString(), kCustomGroup);
    QCOMPARE(book.Count(QStringLiteral("gUser"), QStringLiteral("UserName='bob'")), 1);
    // Closing with the entry: Yes saves, the save is refused, the window stays.
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
    // Two boxes come out of one close, the question first and then the refusal of the save it
    // started, so they are queued in that order. The failed save must cancel the close, otherwise
    // the typed entry would be lost.
    script.ExpectMessage(QStringLiteral("此用户名已存在,请更换用户名！"));
    QVERIFY(!w.close());
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
    QVERIFY(w.close());
    QVERIFY(script.Verify());
    book.CheckIntegrityAtEnd();
}

// Two refusals guard the delete, and which one comes depends on who is logged in, so the test
// opens the window once as admin and once as System.
void SystemWindowsTest::deletingSystemAndSelf() {
    TestBook book(TestBook::Sample);
    book.Exec(QStringLiteral("insert into gUser (UserName,UserGroup,PassWord) values ('admin','管理员组','')"));
    UiScript script;
    {
        book.LoginAs(QStringLiteral("admin"), kAdminGroup);
        frmMUserSet w;
        drive::Show(&w);
        // A variable is needed here because ShowData writes the name back in the spelling it
        // found: System goes in and system comes out.
        QString name = QStringLiteral("System");
        w.ShowData(name);
        QCOMPARE(name, QStringLiteral("system"));
        // A user that is shown starts out locked. Editing begins only when the modify button
        // accepts, and for this user it refuses below.
        QVERIFY(!w.Editing());
        script.ExpectMessage(QStringLiteral("System用户不允许被删除！"));
        drive::Press(&w, QStringLiteral("删除"));
        script.ExpectMessage(QStringLiteral("没有修改此用户权限。"));
        drive::Press(&w, QStringLiteral("修改"));
        QVERIFY(script.Verify());
    }
    {
        // The first window went away with its block, so this one is constructed under the new
        // login and does not carry over the earlier user.
        book.LoginAs(QStringLiteral("System"), kAdminGroup);
        frmMUserSet w;
        drive::Show(&w);
        QString name = QStringLiteral("system");
        w.ShowData(name);
        // The record shown is again system, but the message is now the one about deleting oneself:
        // with both refusals applying, the one for the current user comes first.
        script.ExpectMessage(QStringLiteral("当前用户不允许删除自身！"));
        drive::Press(&w, QStringLiteral("删除"));
        // Deleting the other administrator: the question, then both tables.
        name = QStringLiteral("admin");
        w.ShowData(name);
        script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
        drive::Press(&w, QStringLiteral("删除"));
        QVERIFY(script.Verify());
        QCOMPARE(book.Count(QStringLiteral("gUser"), QStringLiteral("UserName='admin'")), 0);
        // With its record gone the window returns to entering a new user, so a following save
        // cannot write to the deleted one.
        QCOMPARE(w.Mode(), QStringLiteral("新增"));
    }
    QCOMPARE(book.Count(QStringLiteral("gUser"), QStringLiteral("UserName='System'")), 1);
    book.CheckIntegrityAtEnd();
}

// Guards against a leftover of the modify mode: after editing bob and clearing, a typed name that
// exists must be refused as a duplicate and not taken as the user being changed.
void SystemWindowsTest::clearAfterModifyLeavesSystemWhole() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    // Sums up all rights rows of system in one text, count/readable/deletable. With three rows,
    // all readable and two deletable, it reads 3/3/2; a lost row or a right of either kind taken
    // away changes it.
    const auto systemRows = [&book] {
        return book
            .Scalar(QStringLiteral("select count(*)||'/'||sum(IsReadable)||'/'||sum(IsDeletable) from guserform "
                                   "where UserName='system'"))
            .toString();
    };
    const QString before = systemRows();
    UiScript script;
    frmMUserSet w;
    drive::Show(&w);
    EnterUser(w, script, QStringLiteral("bob"), QStringLiteral("x"), kCustomGroup);
    script.ExpectMessage(QStringLiteral("权限配置成功！"));
    drive::Press(&w, QStringLiteral("保存"));
    QString name = QStringLiteral("bob");
    w.ShowData(name);
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(&w, QStringLiteral("修改"));
    QCOMPARE(w.Mode(), QStringLiteral("修改"));
    drive::Press(&w, QStringLiteral("清除"));
    // Clearing has to leave the modify mode as well as empty the fields. In the modify mode a save
    // replaces the stored user, and the entry for system below would go through that way.
    QCOMPARE(w.Mode(), QStringLiteral("新增"));
    EnterUser(w, script, QStringLiteral("system"), QString(), kCustomGroup);
    // Changes a right before the save. With the custom group chosen as well, an overwrite would
    // leave traces in the rights rows or in the group, and both are compared below.
    ToggleRight(w, 1, 4);
    script.ExpectMessage(QStringLiteral("此用户名已存在,请更换用户名！"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(systemRows(), before);
    QCOMPARE(book.Scalar(QStringLiteral("select UserGroup from gUser where UserName='System'")).toString(),
             kAdminGroup);
    script.ExpectMessage(QStringLiteral("是否保存退出?"), ui::vbNo);
    w.close();
    book.CheckIntegrityAtEnd();
}

// A user outside the administrators' group may change a password but not widen rights. The window
// is driven as amy, who tries to add a user, then edits ben, then tries to raise him to
// administrator.
void SystemWindowsTest::onlyAdministratorsGrantRights() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    const QVector<RightsRow> rows = ReadMasterRights(book.Conn());
    QVector<RightsRow> limited = rows;
    // Both users are stored with the deletable right off in every row. Any row of ben with
    // IsDeletable set after amy's save would be a right that her save had granted.
    for (RightsRow& r : limited) r.deletable = false;
    QCOMPARE(AddUserRecord(book.Conn(), {QStringLiteral("amy"), QString(), kCustomGroup, QStringLiteral("a")}, limited),
             UserSaveResult::Saved);
    QCOMPARE(AddUserRecord(book.Conn(), {QStringLiteral("ben"), QString(), kCustomGroup, QStringLiteral("b")}, limited),
             UserSaveResult::Saved);
    book.LoginAs(QStringLiteral("amy"), kCustomGroup);
    UiScript script;
    frmMUserSet w;
    drive::Show(&w);
    script.ExpectMessage(QStringLiteral("非管理员组用户不允许添加用户！"));
    drive::Press(&w, QStringLiteral("新增"));
    QString name = QStringLiteral("ben");
    w.ShowData(name);
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    // The modify button is open to amy although adding is not, so the limits on rights have to
    // hold in the grid and in the save and cannot rest on this button.
    drive::Press(&w, QStringLiteral("修改"));
    w.vsF1->Select(1, 4);
    QCOMPARE(w.vsF1->Editable(), 0); // the grid never becomes editable for him
    drive::Type(&w, QStringLiteral("txtPassword"), QStringLiteral("new"));
    drive::Type(&w, QStringLiteral("txtPasswordAgain"), QStringLiteral("new"));
    // Changing a stored user brings two boxes, the question about overwriting and then the success
    // message, queued in the order they appear.
    script.ExpectMessage(QStringLiteral("原来的记录将全部被覆盖"), ui::vbYes);
    script.ExpectMessage(QStringLiteral("权限配置成功！"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(book.Scalar(QStringLiteral("select PassWord from gUser where UserName='ben'")).toString(),
             QStringLiteral("new"));
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='ben' and IsDeletable<>0")), 0);
    // The save replaces the rights rows, so their number is compared with the master rows: fewer
    // would mean rows lost, more would mean old rows left beside the new ones.
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='ben'")), rows.size());
    // Nor may he make ben an administrator.
    name = QStringLiteral("ben");
    w.ShowData(name);
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(&w, QStringLiteral("修改"));
    // The picker lets amy choose the administrators' group; the refusal comes only at the save.
    // The entry may therefore hold a group that the user is not allowed to store.
    script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(kAdminGroup));
    emit w.kvUserGroup->BtnClick();
    script.ExpectMessage(QStringLiteral("非管理员组用户不允许设置管理员组用户！"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(book.Scalar(QStringLiteral("select UserGroup from gUser where UserName='ben'")).toString(), kCustomGroup);
    // The refusal must come before anything is written. The old group and the full number of rows
    // show that ben was not left half replaced.
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='ben'")), rows.size());
    script.ExpectMessage(QStringLiteral("是否保存退出?"), ui::vbNo);
    w.close();
    book.CheckIntegrityAtEnd();
}

void SystemWindowsTest::passwordsAreMasked() {
    TestBook book(TestBook::Sample);
    book.Exec(QStringLiteral("insert into gUser (UserName,UserGroup,PassWord) values ('long','自定义组',?)"),
              {QStringLiteral("abcdefghijklmnopqr")}); // 18 characters, set by the change of password
    book.LoginAs();
    frmMUserSet w;
    drive::Show(&w);
    QCOMPARE(w.txtPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(w.txtPasswordAgain->echoMode(), QLineEdit::Password);
    QString name = QStringLiteral("long");
    w.ShowData(name);
    // All 18 characters must come back. If a box cut the text to a shorter length, saving the user
    // for some other reason would change the password. Both boxes are filled because the save
    // compares them. Masking affects the display only, so text() still returns the characters.
    QCOMPARE(w.txtPassword->text(), QStringLiteral("abcdefghijklmnopqr"));
    QCOMPARE(w.txtPasswordAgain->text(), QStringLiteral("abcdefghijklmnopqr"));
}

void SystemWindowsTest::userListCountsAndOpens() {
    TestBook book(TestBook::Sample);
    book.Exec(QStringLiteral("insert into gUser (UserName,UserGroup,PassWord) values ('amy','自定义组',''),"
                             "('admin','管理员组','')"));
    book.LoginAs();
    UiScript script;
    frmMUser w;
    drive::Show(&w);
    QCOMPARE(drive::ToolbarWords(&w), (QStringList{"退出", "打印", "查询", "帮助"}));
    // Three users: amy and admin from the insert above and System from the sample book. Of these,
    // one is in the custom group and two are administrators, the counts expected further down.
    QCOMPARE(w.lblPrompt->text(), QStringLiteral("套账中共有3个用户"));
    // admin was inserted after amy but stands first, so the list is not in the order of insertion.
    QCOMPARE(w.vsF1->TextMatrix(1, 0), QStringLiteral("admin"));
    w.optCustom->setChecked(true);
    QCOMPARE(w.lblPrompt->text(), QStringLiteral("套账中共有3个用户")); // takes effect at the next refresh
    drive::Press(&w, QStringLiteral("查询"));
    QCOMPARE(w.lblPrompt->text(), QStringLiteral("套账中共有1个自定义组用户"));
    QCOMPARE(w.vsF1->TextMatrix(1, 0), QStringLiteral("amy"));
    w.optAdmin->setChecked(true);
    drive::Press(&w, QStringLiteral("查询"));
    QCOMPARE(w.lblPrompt->text(), QStringLiteral("套账中共有2个管理员组用户"));
    // The row is looked up afresh because the query has refilled the list and rows may have moved.
    const int row = RowOfCode(w.vsF1, QStringLiteral("admin"));
    w.vsF1->Select(row, 0);
    emit w.vsF1->DblClick();
    // The double click opens the user window through the registry, so the test has to fetch it
    // from there by name. It is not a local of this test, hence the CloseAll at the end.
    auto* users = qobject_cast<frmMUserSet*>(WindowRegistry::Find(QStringLiteral("frmMUserSet")));
    QVERIFY(users);
    QCOMPARE(users->txtUserName->text(), QStringLiteral("admin"));
    QCOMPARE(users->Mode(), QStringLiteral("锁定"));
    // ShowData can rewrite the name handed to it, so the list's own cell is checked to have kept
    // its text.
    QCOMPARE(w.vsF1->TextMatrix(row, 0), QStringLiteral("admin"));
    WindowRegistry::CloseAll();
}

void SystemWindowsTest::workLogListsAndDeletes() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    // The log is set up before the window is opened, since the window adds an entry of its own.
    // Emptying the table later would remove that entry, and the count of 3 would not come out.
    LogOfAnnAndBob(book);
    UiScript script;
    frmMLog w;
    drive::Show(&w);
    QCOMPARE(drive::ToolbarWords(&w), (QStringList{"退出", "删除", "打印", "帮助"}));
    QCOMPARE(w.LblStat->text(), QStringLiteral("检索到对系统的操作次数为3次。"));
    QCOMPARE(w.vsFG_WorkLog->TextMatrix(1, 4), QStringLiteral("打开窗体")); // its own entry, newest
    QCOMPARE(w.vsFG_WorkLog->TextMatrix(3, 2), QStringLiteral("ann"));
    // The second option turns on the filters, which start with the current user and today. Of the
    // three rows, just the window's own entry fits, so the count drops to 1.
    w.Option2->click();
    QVERIFY(w.kvTUser->Enabled());
    QCOMPARE(w.LblStat->text(), QStringLiteral("检索到对系统的操作次数为1次。")); // System today
    // Leaving the box rewrites the date: 2020-1-1 becomes 2020年01月01日, the form used in the log.
    // The focus has to go into the box and out again, because setting the text alone does not do
    // this.
    w.kvTDateBack->SetText(QStringLiteral("2020-1-1"));
    drive::Focus(w.kvTDateBack);
    drive::Focus(w.kvTDateFront);
    QCOMPARE(w.kvTDateBack->Text(), QStringLiteral("2020年01月01日"));
    // An empty user box means all users. With the range starting on 2020-01-01, ann, bob and the
    // window's own entry are back, and Return in the box runs the query.
    w.kvTUser->SetText(QString());
    drive::Focus(w.kvTUser);
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(w.LblStat->text(), QStringLiteral("检索到对系统的操作次数为3次。"));
    // With the user box empty the delete removes every user's rows of the range.
    w.vsFG_WorkLog->Select(1, 0);
    script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    drive::Press(&w, QStringLiteral("删除"));
    QVERIFY(script.Verify());
    QCOMPARE(book.Count(QStringLiteral("cWorkingLog")), 0);
    QCOMPARE(w.LblStat->text(), QStringLiteral("检索到对系统的操作次数为0次。"));
    w.close();
    // Closing the window writes an entry too. It is the first row after the delete, so the log is
    // not empty once the window is gone.
    QCOMPARE(book.Count(QStringLiteral("cWorkingLog"), QStringLiteral("workstate='关闭窗体'")), 1);

    book.Exec(QStringLiteral("insert into gUser (UserName,UserGroup) values ('amy','自定义组')"));
    // The row gives amy both reading and deleting, and still her delete is refused below, so
    // IsDeletable=1 in this row is not enough to remove log entries.
    book.Exec(QStringLiteral("insert into guserform (UserName,MenuID,MenuKey,IsReadable,IsDeletable) values "
                             "('amy','X','gWorkLog',1,1)"));
    book.LoginAs(QStringLiteral("amy"), kCustomGroup);
    LoadUserRights(gUserName);
    frmMLog other;
    drive::Show(&other);
    script.ExpectMessage(QStringLiteral("当前用户没有权限删除操作记录。"));
    drive::Press(&other, QStringLiteral("删除"));
    QVERIFY(script.Verify());
}

// A user typed into the box but not yet listed: the delete removes the rows
// the list shows (ann's), not those of the user typed, which the list then
// shows.
void SystemWindowsTest::workLogDeletesTheRowsShown() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    LogOfAnnAndBob(book);
    UiScript script;
    frmMLog w;
    drive::Show(&w);
    w.Option2->click();
    drive::Type(w.kvTDateBack, QStringLiteral("2020-1-1"));
    // Return applies the typed date before the user is changed. The list then covers the range
    // from 2020 on, and ann, typed next with another Return, leaves one row.
    drive::Key(&w, Qt::Key_Return);
    drive::Type(w.kvTUser, QStringLiteral("ann"));
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(w.LblStat->text(), QStringLiteral("检索到对系统的操作次数为1次。"));
    // No Return follows, so the box says bob while the list still shows ann. This gap between
    // filter and list is the case under test.
    drive::Type(w.kvTUser, QStringLiteral("bob"));
    w.vsFG_WorkLog->Select(1, 0);
    script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    // Ctrl+D does the same as the delete button and leaves the focus in place, so no change of
    // focus applies the typed user before the delete.
    drive::Key(&w, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(script.Verify());
    // The year keeps the window's own entry out of the result. One text tells the outcomes apart:
    // bob if the right row went, ann if the wrong one did, both names if neither did.
    QCOMPARE(book.Scalar(QStringLiteral("select group_concat(username) from cWorkingLog where workdate like '2020%'"))
                 .toString(),
             QStringLiteral("bob"));
    QCOMPARE(w.vsFG_WorkLog->TextMatrix(1, 2), QStringLiteral("bob"));
}

// Works on one rule, CBPorder, and its heading C: the heading refuses edits, an incomplete rule
// refuses the save, and then the typed values are followed from the cells into the table.
void SystemWindowsTest::numberingRulesInTheGrid() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    UiScript script;
    frmMNoSnSet w;
    drive::Show(&w);
    QCOMPARE(drive::ToolbarWords(&w), (QStringList{"退出", "保存", "帮助"}));
    FlexGrid* g = w.vsF;
    const int heading = RowOfCode(g, QStringLiteral("C"));
    const int order = RowOfCode(g, QStringLiteral("CBPorder"));
    QVERIFY(heading > 0 && order > 0);
    QVERIFY(g->IsSubtotal(heading));
    // A heading row takes no edit, and its box stays unticked.
    g->Select(heading, frmMNoSnSet::colPrefix);
    QCOMPARE(g->Editable(), 0);
    // The tick box has two ways in, the mouse and the space key, separate from the cell editor
    // checked above, so a heading must refuse them on their own account.
    g->Select(heading, frmMNoSnSet::colByDate);
    emit g->Click();
    drive::Key(&w, Qt::Key_Space);
    QCOMPARE(g->TextMatrix(heading, frmMNoSnSet::colByDate), QStringLiteral("False"));
    // Date mode off: the rule text goes, the step is still missing.
    drive::Focus(g);
    g->Select(order, frmMNoSnSet::colByDate);
    drive::Key(&w, Qt::Key_Space);
    QCOMPARE(g->TextMatrix(order, frmMNoSnSet::colRule), QString());
    script.ExpectMessage(QStringLiteral("单号增量必须大于0"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    // The refused save has written nothing: the date mode is off in the grid but still on in the
    // table.
    QCOMPARE(book.Scalar(QStringLiteral("select blnTime from gAutoOddNumber where SysID='CBPorder'")).toInt(), 1);
    // Prefix, counter and step typed into the cells; a pasted text keeps to the digits.
    g->Select(order, frmMNoSnSet::colPrefix);
    g->EditCell();
    QCOMPARE(g->EditMaxLength(), 2);
    // The prefix is typed in small letters and stored as AB. The grid turns it into capitals, as
    // the value read back at the end shows.
    g->SetEditText(QStringLiteral("ab"));
    QVERIFY(g->FinishEditing());
    g->Select(order, frmMNoSnSet::colValue);
    g->EditCell();
    QCOMPARE(g->EditMaxLength(), 9);
    // A text set at once does not pass through the key filter, so it is cleaned separately: the x
    // goes and 0012 remains. The leading zeros stay, because the counter is kept as text, and its
    // width would be lost in a number.
    g->SetEditText(QStringLiteral("00x12"));
    QVERIFY(g->FinishEditing());
    QCOMPARE(g->TextMatrix(order, frmMNoSnSet::colValue), QStringLiteral("0012"));
    g->Select(order, frmMNoSnSet::colStep);
    g->EditCell();
    QCOMPARE(g->EditMaxLength(), 3);
    // The step is entered by keys instead: the letter is swallowed and only the 2 arrives in the
    // cell.
    drive::Key(&w, Qt::Key_A);
    drive::Key(&w, Qt::Key_2);
    QVERIFY(g->FinishEditing());
    QCOMPARE(g->TextMatrix(order, frmMNoSnSet::colStep), QStringLiteral("2"));
    script.ExpectMessage(QStringLiteral("保存完毕！"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    Recordset rs = book.Conn().OpenRecordset(QStringLiteral(
        "select SysPreNo,blnTime,TimeRule,SysValue,Increment from gAutoOddNumber where SysID='CBPorder'"));
    QCOMPARE(rs.Value(0).toString(), QStringLiteral("AB"));
    QCOMPARE(rs.Value(1).toInt(), 0);
    QCOMPARE(rs.Value(2).toString(), QString());
    QCOMPARE(rs.Value(3).toString(), QStringLiteral("0012"));
    QCOMPARE(rs.Value(4).toInt(), 2);
    // The heading's step stays 0. The rule that a step must be greater than 0 is for the numbering
    // rows only; applied to headings it would block every save.
    QCOMPARE(book.Scalar(QStringLiteral("select Increment from gAutoOddNumber where SysID='C'")).toInt(), 0);
}

void SystemWindowsTest::companyInfoFirstSave() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    // The row is removed before the window is constructed. Finding no company, the window opens
    // ready for entry, with the name open to typing.
    book.Exec(QStringLiteral("delete from cMyInfo"));
    UiScript script;
    frmMMyInfo w;
    drive::Show(&w);
    QVERIFY(w.Editing());
    QVERIFY(!w.txtEname->isReadOnly());
    // The kind of business comes from aGLInfo and not from the emptied cMyInfo, so it is shown
    // even before the first save.
    QCOMPARE(w.lblCallingProperty->text(),
             book.Scalar(QStringLiteral("select CallingProperty from aGLInfo")).toString());
    drive::Type(&w, QStringLiteral("txtEname"), QStringLiteral("新公司"));
    // The postal code keeps digits only, so 10a0081x becomes 100081. The phone number below also
    // keeps the hyphen but drops the semicolon and the apostrophe.
    drive::Type(&w, QStringLiteral("txtEpost"), QStringLiteral("10a0081x"));
    QCOMPARE(w.txtEpost->text(), QStringLiteral("100081"));
    drive::Type(&w, QStringLiteral("txtEphone"), QStringLiteral("010-1234;'"));
    QCOMPARE(w.txtEphone->text(), QStringLiteral("010-1234"));
    // A tax item of nothing, saved from its box: said, and the save stops
    // there; nothing is written without it.
    drive::Type(w.kvtValueAddedTax, QStringLiteral("无此税目"));
    script.ExpectMessage(QStringLiteral("“无此税目”不存在！"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QVERIFY(w.Editing());
    QCOMPARE(book.Count(QStringLiteral("cMyInfo")), 0);
    QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtValueAddedTax"));
    // A tax item typed by its name, resolved by the save while it has the focus.
    drive::Type(w.kvtValueAddedTax, QStringLiteral("增值税9%"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QVERIFY(!w.Editing());
    QCOMPARE(book.Count(QStringLiteral("cMyInfo")), 1);
    // The name 增值税9% is stored as its code 02. In SQL, joining with a null gives null, so one
    // missing field would empty the whole text and fail the comparison.
    QCOMPARE(book.Scalar(QStringLiteral("select Company||'/'||PostalCode||'/'||ValueAddedTax from cMyInfo")).toString(),
             QStringLiteral("新公司/100081/02"));
    QCOMPARE(w.LblValueAddedTax->text(), QStringLiteral("9%"));
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(&w, QStringLiteral("修改"));
    QVERIFY(w.Editing());
    // The company name can be typed only for the first save. From then on it is locked even while
    // the other fields are being edited.
    QVERIFY(w.txtEname->isReadOnly());
    drive::Type(&w, QStringLiteral("txtCity"), QStringLiteral("天津"));
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
    QVERIFY(w.close());
    QVERIFY(script.Verify());
    QCOMPARE(book.Scalar(QStringLiteral("select City from cMyInfo")).toString(), QStringLiteral("天津"));
    // The save on closing must change the existing row; an insert would leave two companies in the
    // table.
    QCOMPARE(book.Count(QStringLiteral("cMyInfo")), 1);
}

// The window's own saves move its stamp, so it saves again and again; a
// change another copy of the program saved meanwhile refuses the next save,
// which keeps what was typed.
void SystemWindowsTest::companyChangedByAnotherCopy() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    UiScript script;
    frmMMyInfo w;
    drive::Show(&w);
    QVERIFY(!w.Editing());
    // Two rounds are needed: the first save passes with the stamp read at opening, and only the
    // second shows that the window took over the new stamp from its own save.
    for (const QString city : {QStringLiteral("天津"), QStringLiteral("上海")}) {
        script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(&w, QStringLiteral("修改"));
        drive::Type(&w, QStringLiteral("txtCity"), city);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(!w.Editing());
    }
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(&w, QStringLiteral("修改"));
    drive::Type(&w, QStringLiteral("txtCity"), QStringLiteral("重庆"));
    {
        // The other copy is a second connection to the same file. Its block ends before the window
        // saves, so that connection is gone and cannot hold a lock on the book.
        Connection other;
        other.Open(book.Path());
        other.Execute(QStringLiteral("update cMyInfo set Phone='010-9999'"));
    }
    script.ExpectMessage(msg::ChangedByOther());
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(w.Editing());
    QCOMPARE(w.txtCity->text(), QStringLiteral("重庆"));
    // The other copy changed just the phone and the window just the city, and still the save is
    // refused as a whole. The city is the one from the second round, the phone is the other
    // copy's.
    QCOMPARE(book.Scalar(QStringLiteral("select City||'/'||Phone from cMyInfo")).toString(),
             QStringLiteral("上海/010-9999"));
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
    QVERIFY(w.close());
    QVERIFY(script.Verify());
}

void SystemWindowsTest::companyCloseQuestionNeedsSave() {
    TestBook book(TestBook::Sample);
    book.Exec(QStringLiteral("delete from cMyInfo"));
    // amy gets no rows in guserform, so no saving right is loaded for her. The window must then
    // close without asking about text that she could not save anyway.
    book.Exec(QStringLiteral("insert into gUser (UserName,UserGroup) values ('amy','自定义组')"));
    book.LoginAs(QStringLiteral("amy"), kCustomGroup);
    LoadUserRights(gUserName);
    UiScript script; // no question may come
    frmMMyInfo w;
    drive::Show(&w);
    drive::Type(&w, QStringLiteral("txtEname"), QStringLiteral("某公司"));
    QVERIFY(w.close());
    QVERIFY(script.Verify());
    QCOMPARE(book.Count(QStringLiteral("cMyInfo")), 0);
}

void SystemWindowsTest::taxItemRateAndList() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    LoadCurrentPeriod(book.Conn());
    // Picks a lowest-level account of the current period, as the tax item needs an account that
    // the entry box can resolve. The year and period are globals, so the period has to be loaded
    // first.
    const QString acc = book.Scalar(QStringLiteral("select AccID from aMyAccList where LastLevel<>0 and Year=? and "
                                                   "Period=? order by AccID limit 1"),
                                    {int(gCurYear), int(gCurPeriod)})
                            .toString();
    QVERIFY(!acc.isEmpty());
    UiScript script;
    frmMTax1 w;
    drive::Show(&w);
    QCOMPARE(drive::ToolbarWords(&w), (QStringList{"退出", "新增", "保存", "删除", "修改", "帮助"}));
    QVERIFY(w.Editing() && w.NewItem() && w.OptScale->isChecked());
    // Every field empty: the name is asked for first.
    script.ExpectMessage(QStringLiteral("必需的资料填写不全"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    drive::Type(&w, QStringLiteral("txtTaxName"), QStringLiteral("消费税"));
    drive::Type(&w, QStringLiteral("kvtTaxCode"), QStringLiteral("T'9"));
    QCOMPARE(w.kvtTaxCode->Text(), QStringLiteral("T9")); // no apostrophe anywhere
    // The third decimal is not taken in, so 17.456 ends as 17.45; rounding would have given 17.46.
    drive::Type(&w, QStringLiteral("txtTaxRate"), QStringLiteral("17.456"));
    QCOMPARE(w.txtTaxRate->text(), QStringLiteral("17.45"));
    // Typing replaces what the box holds, so the rate is now 17 and not 17.4517.
    drive::Type(&w, QStringLiteral("txtTaxRate"), QStringLiteral("17"));
    drive::Type(&w, QStringLiteral("kvtAcc"), acc);
    // Saved by key while the account box still has the focus. The save must settle the typed
    // account itself, since no change of focus has done it.
    drive::Key(&w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(script.Verify());
    // The rate is typed in percent and stored as a fraction: 17 becomes 0.17, and the list shows
    // it as 17.00. Reading or writing the table directly must allow for the factor of 100.
    QCOMPARE(book.Scalar(QStringLiteral("select TaxRate from gCorporationIncomeTax where TaxCode='T9'")).toDouble(),
             0.17);
    const int row = RowOfCode(w.vsFG, QStringLiteral("T9"));
    QVERIFY(row > 0);
    QCOMPARE(w.vsFG->Cell(flexcpTextDisplay, row, 3).toString(), QStringLiteral("17.00"));
    QCOMPARE(w.vsFG->TextMatrix(row, 2), QStringLiteral("比例税"));
    // After a save the window is ready for the next new item, which is why the second item below
    // can be typed without pressing the add button.
    QVERIFY(w.NewItem());
    // A new item typed with a stored code is refused, whatever the focus.
    drive::Type(&w, QStringLiteral("txtTaxName"), QStringLiteral("另一个"));
    drive::Type(&w, QStringLiteral("txtTaxRate"), QStringLiteral("5"));
    drive::Type(&w, QStringLiteral("kvtAcc"), acc);
    // The code is typed last so that the focus is still in its box when Ctrl+S is pressed. The
    // check for a duplicate must therefore be part of the save.
    drive::Type(&w, QStringLiteral("kvtTaxCode"), QStringLiteral("T9"));
    script.ExpectMessage(QStringLiteral("此税目代码已经存在！"));
    drive::Key(&w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(script.Verify());
    QCOMPARE(book.Count(QStringLiteral("gCorporationIncomeTax"), QStringLiteral("TaxCode='T9'")), 1);
    // "新增" on complete data asks; No drops what was typed.
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbNo);
    drive::Press(&w, QStringLiteral("新增"));
    QVERIFY(script.Verify());
    QCOMPARE(w.txtTaxName->text(), QString());
    book.CheckIntegrityAtEnd();
}

void SystemWindowsTest::taxItemInUse() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    LoadCurrentPeriod(book.Conn());
    // Puts code 03 on a single stock item, the one with the lowest rowid. That one use is enough
    // to lock the tax item against both deleting and changing.
    book.Exec(QStringLiteral("update iItem set SaleTaxCode='03' where rowid=(select min(rowid) from iItem)"));
    UiScript script;
    frmMTax1 w;
    drive::Show(&w);
    const int row = RowOfCode(w.vsFG, QStringLiteral("03"));
    QVERIFY(row > 0);
    w.vsFG->Select(row, 0);
    emit w.vsFG->DblClick();
    QVERIFY(!w.Editing());
    QCOMPARE(w.txtTaxRate->text(), QStringLiteral("3"));
    script.ExpectMessage(QStringLiteral("此税目已经在业务中使用，不可以删除"));
    drive::Press(&w, QStringLiteral("删除"));
    script.ExpectMessage(QStringLiteral("此税目已经在业务中使用，不可以修改"));
    drive::Press(&w, QStringLiteral("修改"));
    // The item was never opened for editing, since the change was refused, so the save has nothing
    // to do and says that the record is locked.
    script.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
    drive::Press(&w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    // An unused item is deleted after the question.
    const int free = RowOfCode(w.vsFG, QStringLiteral("06"));
    w.vsFG->Select(free, 0);
    emit w.vsFG->DblClick();
    script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    drive::Press(&w, QStringLiteral("删除"));
    QVERIFY(script.Verify());
    QCOMPARE(book.Count(QStringLiteral("gCorporationIncomeTax"), QStringLiteral("TaxCode='06'")), 0);
    // After the delete the window holds an empty new item and no longer refers to the deleted
    // code.
    QVERIFY(w.NewItem());
}

void SystemWindowsTest::taxItemWithoutAccountOfThePeriod() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    LoadCurrentPeriod(book.Conn());
    // The item now points to an account that the period does not have. The list must keep such an
    // item with column 5 left empty; if it dropped out, nobody could open it to choose another
    // account.
    book.Exec(QStringLiteral("update gCorporationIncomeTax set AccID='9999' where TaxCode='06'"));
    UiScript script;
    frmMTax1 w;
    drive::Show(&w);
    const int row = RowOfCode(w.vsFG, QStringLiteral("06"));
    QVERIFY(row > 0); // still listed
    QCOMPARE(w.vsFG->TextMatrix(row, 5), QString());
    w.vsFG->Select(row, 0);
    emit w.vsFG->DblClick();
    QCOMPARE(w.txtTaxName->text(), QStringLiteral("教育费附加"));
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(&w, QStringLiteral("修改"));
    QVERIFY(w.Editing() && !w.NewItem());
    // Closing while editing complete data asks; Cancel keeps the window.
    script.ExpectMessage(QStringLiteral("是否保存退出?"), ui::vbCancel);
    // Cancel is different from No: it calls off the close and leaves the entry open, so the second
    // close has to ask again.
    QVERIFY(!w.close());
    script.ExpectMessage(QStringLiteral("是否保存退出?"), ui::vbNo);
    QVERIFY(w.close());
    QVERIFY(script.Verify());
}

void SystemWindowsTest::bookParameters() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    frmMBookParameter w;
    QCOMPARE(drive::ToolbarWords(&w), (QStringList{"退出", "帮助"}));
    // The values are there before the window is shown, so they are read when it is constructed.
    // That is why w keeps them after the rows are deleted below, while the window named empty
    // finds none.
    QCOMPARE(w.lblYear->text(), book.Scalar(QStringLiteral("select StartYear from aGLInfo")).toString());
    QCOMPARE(w.lblAccStruct->text(), book.Scalar(QStringLiteral("select AccStruct from aGLInfo")).toString());
    QCOMPARE(w.chkIsCombine->isChecked(), book.Scalar(QStringLiteral("select IsCombine from aGLInfo")).toInt() != 0);
    QCOMPARE(w.lblPricePrecison->text(),
             book.Scalar(QStringLiteral("select SysValue from gSystem where SysID='PricePrecison'")).toString());
    QCOMPARE(FormHelpContextID(&w), 900102);
    book.Exec(QStringLiteral("delete from aGLInfo"));
    book.Exec(QStringLiteral("delete from gSystem where SysID='QuantityPrecision'"));
    frmMBookParameter empty;
    QCOMPARE(empty.lblYear->text(), QString());
    QVERIFY(!empty.chkIsMustCheck->isChecked());
    QCOMPARE(empty.lblQuantityPrecision->text(), QString());
    // This text is the same with and without the deleted rows, so it depends on neither aGLInfo
    // nor the quantity precision.
    QCOMPARE(empty.lblDeptEncodeRule->text(), w.lblDeptEncodeRule->text());
    // Shown modally, as the menu shows it, the window has no field: it holds
    // the keyboard itself, Tab keeps it there and Ctrl+Q closes it.
    w.setWindowModality(Qt::ApplicationModal);
    drive::Show(&w);
    // The window system activates a window some time after it is shown, so the focus is waited for
    // and not checked once. The cast gives both sides the same pointer type, which QCOMPARE needs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w));
    drive::Key(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w));
    drive::Key(&w, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!w.isVisible());
}

void SystemWindowsTest::windowsRegisteredByName() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    // The names must be registered before the first GetByName, as the registry creates a window
    // from its name.
    RegisterSystemWindows();
    for (const char* name :
         {"frmMUserSet", "frmMUser", "frmMLog", "frmMNoSnSet", "frmMMyInfo", "frmMTax1", "frmMBookParameter"}) {
        QWidget* w = WindowRegistry::GetByName(QString::fromLatin1(name));
        QVERIFY2(w, name);
        QCOMPARE(w->objectName(), QString::fromLatin1(name));
        // Asking again must give the same window. With a second instance, one part of the program
        // could fill one window while the user looks at the other.
        QCOMPARE(WindowRegistry::GetByName(QString::fromLatin1(name)), w); // one instance
    }
    // The loop above has already brought the windows up, so Find can return them. Each has its own
    // help page number; that of the book parameters, 900102, is checked in bookParameters.
    QCOMPARE(FormHelpContextID(WindowRegistry::Find(QStringLiteral("frmMTax1"))), 900013);
    QCOMPARE(FormHelpContextID(WindowRegistry::Find(QStringLiteral("frmMMyInfo"))), 900101);
    QCOMPARE(FormHelpContextID(WindowRegistry::Find(QStringLiteral("frmMNoSnSet"))), 900103);
    QCOMPARE(FormHelpContextID(WindowRegistry::Find(QStringLiteral("frmMUser"))), 900104);
    QCOMPARE(FormHelpContextID(WindowRegistry::Find(QStringLiteral("frmMUserSet"))), 900105);
    QCOMPARE(FormHelpContextID(WindowRegistry::Find(QStringLiteral("frmMLog"))), 900106);
    UiScript script; // closing asks nothing: no window holds an entry
    WindowRegistry::CloseAll();
    QVERIFY(script.Verify());
}

// Supplies main with a QApplication, which widgets need. Since the test class with Q_OBJECT is
// defined in a .cpp, its moc code has to be included after the class; without it the program would
// not link.
QTEST_MAIN(SystemWindowsTest)
#include "test_system_windows.moc"
