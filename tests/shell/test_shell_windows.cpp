// The shell's windows driven as a user would: the login and its counted
// attempts, the start page's sample book, the window limit from the menus and
// from the module navigator, rights, the started-book test, backup and
// restore, the change of operator and of password, and leaving the program.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/widgets/elastic.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/listbar.h"
#include "platform/widgets/status_bar.h"
#include "shell/book_copy.h"
#include "shell/dispatch.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/navigator.h"
#include "shell/prompt.h"
#include "shell/shell_data.h"
#include "shell/shell_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <memory>

namespace {

// Stand-ins for work windows of other parts of the program, registered by class name.
void RegisterStandIns(const QStringList& classes) {
    for (const QString& cls : classes) {
        WindowRegistry::RegisterMaker(cls, [cls] {
            auto* w = new QWidget;
            w->setObjectName(cls);
            w->resize(300, 200);
            return w;
        });
    }
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

void FillLogin(frmLogin* login, const QString& book, const QString& user, const QString& password) {
    login->kvtBookName->SetText(book);
    drive::Type(login->txtUserName, user);
    login->txtPassword->setText(password);
}

} // namespace

class ShellWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> main_;

    frmMain* Main() {
        main_ = std::make_unique<frmMain>();
        drive::Show(main_.get());
        return main_.get();
    }

private slots:
    void init() {
        frmLogin::ResetAttempts();
        RegisterStandIns({QStringLiteral("frmSOrder"), QStringLiteral("frmSCashSale"), QStringLiteral("frmSExec"),
                          QStringLiteral("frmSCollection"), QStringLiteral("frmPOrder"), QStringLiteral("frmAccSetup"),
                          QStringLiteral("frmAVoucher")});
    }
    void cleanup() {
        WindowRegistry::CloseAll();
        frmPrompt::pubShowMe(QString(), false, false, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_.reset();
    }

    void wrongPasswordsAreCountedAndTheFifthEndsTheProgram() {
        TestBook book(TestBook::Sample);
        TestBook other;
        other.LoginAs(QStringLiteral("System"));
        const ConnectionPtr before = gConn;
        bool ended = false;
        EndProgramHandler() = [&ended] { ended = true; };
        Main();
        frmLogin login;
        drive::Show(&login);
        FillLogin(&login, book.Path(), QStringLiteral("System"), QStringLiteral("wrong"));
        UiScript ui;
        for (int i = 1; i <= 4; ++i) ui.ExpectMessage(LoginRetryMessage(i));
        ui.ExpectMessage(QStringLiteral("进入系统失败,现在退出系统！"));
        for (int i = 1; i <= 4; ++i) {
            Click(login.kvbOk);
            QVERIFY(!ended);
            QCOMPARE(gConn, before); // the book open before stays open
            QCOMPARE(gBookPath, other.Path());
        }
        QCOMPARE(ui.Messages().first(), QStringLiteral("登录信息有误，请重新输入,这是第1次,还有4次机会"));
        Click(login.kvbOk);
        QVERIFY(ended);
        QVERIFY(ui.Verify());
        EndProgramHandler() = [] { std::exit(0); };
    }

    void cancelAndBadFilesKeepTheOpenBook() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        const ConnectionPtr before = gConn;
        const QString notABook = book.Folder() + QStringLiteral("/notes.kv");
        {
            QFile f(notABook);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("这不是账套");
        }
        const QString noUsers = book.Folder() + QStringLiteral("/empty.kv");
        QVERIFY(QFile::copy(book.Path(), noUsers));
        {
            Connection c;
            c.Open(noUsers);
            c.Execute(QStringLiteral("DROP TABLE gUser"));
        }
        Main();
        frmLogin login;
        drive::Show(&login);
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("账套文件有误！")).ExpectMessage(QStringLiteral("无效账套！"));
        FillLogin(&login, notABook, QStringLiteral("System"), QString());
        Click(login.kvbOk);
        FillLogin(&login, noUsers, QStringLiteral("System"), QString());
        Click(login.kvbOk);
        FillLogin(&login, book.Path(), QStringLiteral("Nobody"), QString());
        Click(login.kvtCancel);
        QVERIFY(ui.Verify());
        QCOMPARE(gConn, before);
        QVERIFY(gConn->IsOpen());
        QCOMPARE(gBookPath, book.Path());
        QCOMPARE(gUserName, QStringLiteral("System"));
        QCOMPARE(frmLogin::Attempts(), 0); // neither reached the user lookup
    }

    void loginOpensTheSampleAsSystem() {
        TestBook book(TestBook::Sample);
        frmMain* main = Main();
        frmLogin login;
        drive::Show(&login);
        // Typed without its extension, the book is found all the same.
        FillLogin(&login, book.Path().chopped(3), QStringLiteral(" System "), QString());
        UiScript ui;
        Click(login.kvbOk);
        QVERIFY(ui.Verify());
        QCOMPARE(main->windowTitle(), QStringLiteral("Lumera软件--") + book.Path());
        QCOMPARE(gUserName, QStringLiteral("System"));
        QCOMPARE(gUserGroup, QStringLiteral("管理员组"));
        QCOMPARE(main->StatusBarMain->PanelText(1), QStringLiteral("用户名：System"));
        QCOMPARE(main->StatusBarMain->PanelWidth(1), main->StatusBarMain->PanelWidth(6));
        QCOMPARE(MenuPathText(*main->verMenuMain).left(9), QStringLiteral("|A/AB/AC/"));
        QCOMPARE(main->verMenuMain->GroupCount(), 5);
        QVERIFY(main->MenuItem(QStringLiteral("mnuOperation"))->isVisible());
        QVERIFY(!main->picTitle->isHidden());
    }

    void startPageOpensTheSampleBook() {
        TestBook book;
        QVERIFY(QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Sample.kv"),
                            book.Folder() + QStringLiteral("/Sample.kv")));
        gConn.reset();
        gBookPath.clear();
        frmMain* main = Main();
        frmWelcome welcome;
        drive::Show(&welcome);
        UiScript ui;
        Click(welcome.kvbInstance);
        QVERIFY(ui.Verify());
        QCOMPARE(main->windowTitle(), QStringLiteral("Lumera软件--") + book.Folder() + QStringLiteral("/Sample.kv"));
        QCOMPARE(main->StatusBarMain->PanelText(1), QStringLiteral("用户名：System"));
        QVERIFY(!welcome.isVisible());
        // Without the sample the button only tells so.
        QFile::remove(book.Folder() + QStringLiteral("/Sample.kv"));
        frmWelcome again;
        drive::Show(&again);
        ui.ExpectMessage(QStringLiteral("样本账套Sample.kv不存在！"));
        Click(again.kvbInstance);
        QVERIFY(ui.Verify());
        QVERIFY(again.isVisible());
    }

    void windowLimitFromMenusAndNavigator() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        UiScript ui;
        for (const char* id : {"ABA", "ABB", "ACB", "AEB"}) main->OpenMenuItem(QString::fromLatin1(id));
        QCOMPARE(WindowRegistry::LoadedCount(), 4);
        QCOMPARE(gMenuKey, QStringLiteral("sCollection"));
        ui.ExpectMessage(QStringLiteral("本系统规定最多只能同时打开4个应用界面，您已达到。"));
        ui.ExpectMessage(QStringLiteral("本系统规定最多只能同时打开4个应用界面"));
        main->OpenMenuItem(QStringLiteral("CBA"));
        main->OpenMenuItem(QStringLiteral("ABA")); // one of the open ones too
        QVERIFY(ui.Verify());
        QCOMPARE(WindowRegistry::LoadedCount(), 4);
        QCOMPARE(gMenuKey, QStringLiteral("sCollection"));

        // Limit 2, refused silently while more than three windows are loaded.
        main->MenuItem(QStringLiteral("mnuWindowTwo"))->trigger();
        QVERIFY(main->MenuItem(QStringLiteral("mnuWindowFour"))->isChecked());
        main->CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->MenuItem(QStringLiteral("mnuWindowTwo"))->trigger();
        QVERIFY(main->MenuItem(QStringLiteral("mnuWindowTwo"))->isChecked());
        QCOMPARE(WindowLimit(), 2);

        main->OpenMenuItem(QStringLiteral("ABA"));
        main->ModulePictureClick(0);
        frmMemu* balloon = frmMemu::Instance();
        QVERIFY(balloon);
        balloon->PictureClick(QStringLiteral("ImgSExec")); // 3 loaded - 1 = 2: allowed
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmSExec")));
        QCOMPARE(gMenuKey, QStringLiteral("SExec"));
        ui.ExpectMessage(QStringLiteral("本系统规定最多只能同时打开2个应用界面"));
        balloon->PictureClick(QStringLiteral("ImgSCollection")); // 4 - 1 = 3: refused
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmSCollection")));
        // A node of the tree counts the balloon too: 4 > 2.
        ui.ExpectMessage(QStringLiteral("本系统规定最多只能同时打开2个应用界面"));
        QVERIFY(WindowLimitReached(false));
        QVERIFY(ui.Verify());
    }

    void rightsOfAUserWithoutTheSalesModule() {
        TestBook book(TestBook::Sample);
        book.Exec(
            QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('clerk', '自定义组', '1')"));
        for (const char* id : {"C", "CB", "CBD"})
            book.Exec(QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, IsReadable) "
                                     "SELECT 'clerk', MenuID, MenuName, MenuKey, MenuIco, 1 FROM guserform "
                                     "WHERE UserName='System' AND MenuID=?"),
                      {QString::fromLatin1(id)});
        book.LoginAs(QStringLiteral("clerk"), QStringLiteral("自定义组"));
        frmMain* main = Main();
        main->ShowStartedBook();
        QCOMPARE(main->verMenuMain->GroupCount(), 1);
        QCOMPARE(main->verMenuMain->Group(1)->Key(), QStringLiteral("C"));
        QVERIFY(!main->MenuItem(QStringLiteral("ABA"))->isEnabled());
        QVERIFY(main->MenuItem(QStringLiteral("CBD"))->isEnabled());
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("此用户没有权限"));
        main->ModulePictureClick(0);
        QVERIFY(!frmMemu::Instance());
        main->ModulePictureClick(2);
        QVERIFY(frmMemu::Instance());
        QCOMPARE(frmMemu::Instance()->vsIndexTab1->CurrTab(), 2);
        ui.ExpectMessage(QStringLiteral("此用户没有权限"));
        frmMemu::Instance()->PictureClick(QStringLiteral("ImgPOrder"));
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmPOrder")));
    }

    void accountingItemsWaitForTheStart() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        book.Exec(QStringLiteral("UPDATE aGLInfo SET StartFlag=0"));
        frmMain* main = Main();
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("请首先进行财务初始化工作！"));
        gMenuKey = QStringLiteral("before");
        main->OpenMenuItem(QStringLiteral("BAA"));
        QCOMPARE(gMenuKey, QStringLiteral("before"));
        main->OpenMenuItem(QStringLiteral("BJB"));
        QVERIFY(ui.Verify());
        QCOMPARE(gMenuKey, QStringLiteral("aAccSetup"));
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmAccSetup")));
        // The tree's dispatch puts the voucher window into entry mode.
        main->OpenMenuKey(QStringLiteral("aVoucher"));
        QCOMPARE(WindowRegistry::Find(QStringLiteral("frmAVoucher"))->property("lngAddCheckPost").toInt(), 1);
        gMenuKey.clear();
        main->OpenMenuKey(QStringLiteral("iEasyReport"));
        QCOMPARE(gMenuKey, QStringLiteral("iEasyReport"));
        QCOMPARE(WindowRegistry::LoadedCount(), 2);
    }

    void backupAndRestoreRoundTripTheBook() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        const ConnectionPtr conn = gConn;
        const int customers = book.Count(QStringLiteral("sCustomers"));
        QVERIFY(customers > 0);
        const QString backup = book.Folder() + QStringLiteral("/backup.kv");
        UiScript ui;
        ui.ExpectSaveFile(backup);
        BackupBook();
        QVERIFY(QFileInfo(backup).size() > 0);
        book.Exec(QStringLiteral("DELETE FROM sCustomers"));
        QCOMPARE(book.Count(QStringLiteral("sCustomers")), 0);

        ui.ExpectOpenFile(book.Path()).ExpectMessage(QStringLiteral("当前路径下目标账套文件不能跟源文件相同!!!"));
        RestoreBook();
        ui.ExpectOpenFile(backup)
            .ExpectMessage(QStringLiteral("是否继续"), ui::vbYes)
            .ExpectMessage(QStringLiteral("数据恢复成功！"));
        RestoreBook();
        QVERIFY(ui.Verify());
        QCOMPARE(gConn, conn); // the same connection, open again on the restored file
        QVERIFY(gConn->IsOpen());
        QCOMPARE(gConn->Scalar(QStringLiteral("SELECT COUNT(*) FROM sCustomers")).toInt(), customers);
        QVERIFY(QFileInfo::exists(book.Path() + QStringLiteral(".bak")));
        QCOMPARE(frmPrompt::Instance()->lblPrompt->text(), QStringLiteral("正在进行数据恢复 ..."));
        QCOMPARE(main->verMenuMain->GroupCount(), 5);
    }

    void restoreRefusesAFileThatIsNoBook() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        Main();
        const QString junk = book.Folder() + QStringLiteral("/junk.kv");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("junk");
        f.close();
        UiScript ui;
        ui.ExpectOpenFile(junk).ExpectMessage(QStringLiteral("无效账套！"));
        RestoreBook();
        QVERIFY(ui.Verify());
        QVERIFY(gConn->IsOpen());
        QVERIFY(!QFileInfo::exists(book.Path() + QStringLiteral(".bak")));
    }

    void changeOfOperatorAndOfPassword() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        Main()->ShowStartedBook();
        UiScript ui;
        frmMChgPW pw;
        drive::Show(&pw);
        ui.ExpectMessage(QStringLiteral("你两次输入的密码不相同，请重新输入！"));
        drive::Type(pw.txtPassword, QStringLiteral("ab'c"));
        drive::Type(pw.txtCheck, QStringLiteral("AB'C"));
        Click(pw.kvbOk);
        QVERIFY(pw.txtPassword->text().isEmpty());
        drive::Type(pw.txtPassword, QStringLiteral("ab'c"));
        drive::Type(pw.txtCheck, QStringLiteral("ab'c"));
        drive::Key(&pw, Qt::Key_Return);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PassWord FROM gUser WHERE UserName='System'")).toString(),
                 QStringLiteral("ab'c"));

        frmMChgUser chg;
        drive::Show(&chg);
        QCOMPARE(chg.txtUserName->text(), QStringLiteral("System"));
        ui.ExpectMessage(QStringLiteral("无效操作员"));
        drive::Type(chg.txtPassword, QStringLiteral("wrong"));
        Click(chg.kvbOk);
        drive::Type(chg.txtPassword, QStringLiteral("ab'c"));
        Click(chg.kvbOk);
        QVERIFY(ui.Verify());
        QVERIFY(!chg.isVisible());
    }

    void navigatorClosesAfterThePointerLeaves() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        UiScript ui;
        ui.SetCursorPos(QPoint(-5000, -5000));
        main->ModulePictureClick(1);
        QPointer<frmMemu> balloon = frmMemu::Instance();
        QVERIFY(balloon);
        QCOMPARE(balloon->vsIndexTab1->CurrTab(), 1);
        // Inside: the panel keeps it open however long.
        ui.SetCursorPos(balloon->vsElastic[1]->mapToGlobal(QPoint(350, 200)));
        ui.AdvanceClock(5000);
        balloon->Tick();
        QVERIFY(balloon);
        ui.SetCursorPos(QPoint(-5000, -5000));
        ui.AdvanceClock(1000);
        balloon->Tick(); // exactly a second: not more
        QVERIFY(balloon && balloon->isVisible());
        ui.AdvanceClock(1);
        balloon->Tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!balloon);
        QVERIFY(ui.Verify());
    }

    void leavingStoresTheLastLoginAndClosesTheBook() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        const ConnectionPtr sys = gSysConn;
        main->close();
        QVERIFY(!gConn && !gSysConn);
        sys->Open(sys->Path());
        book.Conn().Open(book.Path());
        QCOMPARE(ReadSysVal(*sys, QStringLiteral("LastBookName")), book.Path());
        QCOMPARE(ReadSysVal(*sys, QStringLiteral("LastUserName")), QStringLiteral("System"));
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MenuPath FROM gUser WHERE UserName='System'")).toString().left(3),
                 QStringLiteral("|A/"));
    }
};

QTEST_MAIN(ShellWindowsTest)
#include "test_shell_windows.moc"
