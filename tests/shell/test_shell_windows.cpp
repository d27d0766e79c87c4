// The shell's windows driven as a user would: the login and its counted
// attempts, the start page's sample book, the window limit from the menus and
// from the module navigator, rights, the started-book test, backup and
// restore, the change of operator and of password, and leaving the program.
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/widgets/elastic.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/listbar.h"
#include "platform/widgets/rich_text_box.h"
#include "platform/widgets/status_bar.h"
#include "shell/book_copy.h"
#include "shell/dispatch.h"
#include "shell/help_viewer.h"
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
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QCheckBox>
#include <QDir>
#include <QTextBrowser>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {

// Stand-ins for work windows of other parts of the program, registered by class name.
void RegisterStandIns(const QStringList& classes) {
    for (const QString& cls : classes) {
        // The maker is kept and called long after this loop has ended, so it holds its own copy of
        // the class name. The object name is set to the same text, and a plain widget will do
        // because the tests look at which windows are loaded, not at what they contain.
        WindowRegistry::RegisterMaker(cls, [cls] {
            auto* w = new QWidget;
            w->setObjectName(cls);
            w->resize(300, 200);
            return w;
        });
    }
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// A work window holding an entry whose save is refused: its close question
// answered 是 keeps it open with the entry, as a document window does when
// its save fails; answered 否, it closes and drops the entry.
class UnsavedEntryWindow : public QWidget {
public:
    // The title matters as well as the name: the message that stops a command quotes it to tell
    // the user which window is still open.
    UnsavedEntryWindow() {
        setObjectName(QStringLiteral("frmUnsavedEntry"));
        setWindowTitle(QStringLiteral("工资录入"));
        resize(300, 200);
    }

protected:
    // There are three ways through. 是 shows the refusal and keeps the window, 取消 keeps it without
    // a second message, and 否 goes on to the base class and closes it. Ignoring the event is what
    // tells the closing code that the window stayed.
    void closeEvent(QCloseEvent* event) override {
        const int answer = ui::MsgBox(QStringLiteral("数据已修改，是否保存？"), ui::vbYesNoCancel);
        if (answer == ui::vbYes) ui::MsgBox(QStringLiteral("工资表已被修改，不能保存。"));
        if (answer != ui::vbNo) {
            event->ignore();
            return;
        }
        QWidget::closeEvent(event);
    }
};

// Only fills the fields; the caller then clicks OK or Cancel. The user name is typed, while the
// book and the password are set directly.
void FillLogin(frmLogin* login, const QString& book, const QString& user, const QString& password) {
    login->kvtBookName->SetText(book);
    drive::Type(login->txtUserName, user);
    login->txtPassword->setText(password);
}

} // namespace

// The tests work on the program's real globals, such as gConn, gBookPath, gUserName, gMenuKey and
// the window registry. A typical test opens a TestBook, sets the user with LoginAs or through the
// login window, builds the main window with Main() and then drives menus and buttons. Expected
// messages and dialogs are queued in a UiScript before the action that brings them up. init() and
// cleanup() reset what would carry over from one test to the next.
class ShellWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> main_;

    frmMain* Main() {
        // The fixture owns the window; the pointer handed out is good until cleanup() or the next
        // call of Main().
        main_ = std::make_unique<frmMain>();
        drive::Show(main_.get());
        return main_.get();
    }

private slots:
    void init() {
        // The count of failed logins belongs to the class, not to one window, so it would run on
        // from an earlier test.
        frmLogin::ResetAttempts();
        RegisterStandIns({QStringLiteral("frmSOrder"), QStringLiteral("frmSCashSale"), QStringLiteral("frmSExec"),
                          QStringLiteral("frmSCollection"), QStringLiteral("frmPOrder"), QStringLiteral("frmAccSetup"),
                          QStringLiteral("frmAVoucher")});
    }
    void cleanup() {
        // The order matters. The work windows and the please-wait box are closed first, then the
        // deletions they have put off are carried out by hand, since no event loop is running here
        // to do it. The main window goes last, when no other window is left to refer to it.
        WindowRegistry::CloseAll();
        frmPrompt::pubShowMe(QString(), false, false, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_.reset();
    }

    void wrongPasswordsAreCountedAndTheFifthEndsTheProgram() {
        TestBook book(TestBook::Sample);
        // Two books are needed: the second is logged in and open, the first is the one the login
        // tries to enter. This shows that a failed attempt does not touch the open one.
        TestBook other;
        other.LoginAs(QStringLiteral("System"));
        const ConnectionPtr before = gConn;
        bool ended = false;
        // The real handler would end the test process, so it is replaced by one that sets a flag.
        // The flag is a local variable, which is why the exiting handler is put back at the end of
        // the test.
        EndProgramHandler() = [&ended] { ended = true; };
        Main();
        frmLogin login;
        drive::Show(&login);
        FillLogin(&login, book.Path(), QStringLiteral("System"), QStringLiteral("wrong"));
        UiScript ui;
        // Attempts 1 to 4 each have their own counted text. The fifth brings the closing message
        // instead and then ends the program.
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
        // A text file with a book's extension: it cannot be opened as a database, and this gives
        // the first of the two messages.
        const QString notABook = book.Folder() + QStringLiteral("/notes.kv");
        {
            QFile f(notABook);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("这不是账套");
        }
        // A real database that lacks the user table, for the second message. The inner block below
        // ends the connection's life before the login window opens the file.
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
        // Three entries are made but two messages expected: the third entry is left with the
        // cancel button, which must neither look up the user nor say anything.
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
        // The first panel is held to the same width as the sixth after the user name has been
        // written into it.
        QCOMPARE(main->StatusBarMain->PanelWidth(1), main->StatusBarMain->PanelWidth(6));
        QCOMPARE(MenuPathText(*main->verMenuMain).left(9), QStringLiteral("|A/AB/AC/"));
        QCOMPARE(main->verMenuMain->GroupCount(), 5);
        QVERIFY(main->MenuItem(QStringLiteral("mnuOperation"))->isVisible());
        QVERIFY(!main->picTitle->isHidden());
    }

    void startPageOpensTheSampleBook() {
        TestBook book;
        // The start page looks for the sample in the program folder, which in these tests is the
        // folder of the TestBook.
        QVERIFY(QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Sample.kv"),
                            book.Folder() + QStringLiteral("/Sample.kv")));
        // Nothing is open when the start page comes up, so the title and the status bar checked
        // below can come only from the sample.
        gConn.reset();
        gBookPath.clear();
        frmMain* main = Main();
        frmWelcome welcome;
        drive::Show(&welcome);
        UiScript ui;
        // By keys alone: the page opens on its first button; Tab on to the
        // sample's, Space presses it.
        QCOMPARE(QApplication::focusWidget(), welcome.kvbOpen);
        for (int i = 0; i < 3; ++i) drive::Key(&welcome, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), welcome.kvbInstance);
        drive::Key(&welcome, Qt::Key_Space);
        QVERIFY(ui.Verify());
        QCOMPARE(main->windowTitle(), QStringLiteral("Lumera软件--") + book.Folder() + QStringLiteral("/Sample.kv"));
        QCOMPARE(main->StatusBarMain->PanelText(1), QStringLiteral("用户名：System"));
        QVERIFY(!welcome.isVisible());
        // Without the sample the button only tells so.
        QFile::remove(book.Folder() + QStringLiteral("/Sample.kv"));
        frmWelcome again;
        drive::Show(&again);
        // The button is pressed with the file gone. The page has to stay visible so that the user
        // can choose another way in.
        ui.ExpectMessage(QStringLiteral("样本账套Sample.kv不存在！"));
        Click(again.kvbInstance);
        QVERIFY(ui.Verify());
        QVERIFY(again.isVisible());
    }

    // The status bar names whoever logged in last, by every way in: the
    // login window into a started book, 更换用户, 打开套账 into another book
    // as another user (a book not started, too), and the start page's sample.
    void statusBarFollowsEveryLogin() {
        TestBook book(TestBook::Sample);
        // Inserted before the copy is made, so the copy knows this user as well. The user boss is
        // added to the copy alone, and a login as boss therefore proves that the other book was
        // opened.
        book.Exec(QStringLiteral("INSERT INTO gUser (UserName,UserGroup,PassWord) VALUES ('clerk2','管理员组','c')"));
        const QString other = book.Folder() + QStringLiteral("/other.kv");
        QVERIFY(QFile::copy(book.Path(), other));
        const QString fresh = book.Folder() + QStringLiteral("/fresh.kv");
        QVERIFY(QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), fresh));
        // The copy takes over the permissions of the shipped file, and the INSERT below needs it
        // to be writable.
        QFile::setPermissions(fresh, QFile::ReadOwner | QFile::WriteOwner);
        {
            Connection c;
            c.Open(other);
            c.Execute(QStringLiteral("INSERT INTO gUser (UserName,UserGroup,PassWord) VALUES ('boss','管理员组','b')"));
            Connection f;
            f.Open(fresh);
            f.Execute(
                QStringLiteral("INSERT INTO gUser (UserName,UserGroup,PassWord) VALUES ('newbie','管理员组','')"));
        }
        frmMain* main = Main();
        UiScript ui;
        const auto shown = [main] { return main->StatusBarMain->PanelText(1); };
        // Each call uses a window of its own, which is gone when the call returns, so no login
        // window is left over for the next step.
        const auto login = [](const QString& path, const QString& user, const QString& password) {
            frmLogin login;
            drive::Show(&login);
            FillLogin(&login, path, user, password);
            Click(login.kvbOk);
        };
        login(book.Path(), QStringLiteral("clerk2"), QStringLiteral("c"));
        QCOMPARE(shown(), QStringLiteral("用户名：clerk2"));

        frmMChgUser chg;
        drive::Show(&chg);
        drive::Type(chg.txtUserName, QStringLiteral("System"));
        Click(chg.kvbOk);
        QCOMPARE(shown(), QStringLiteral("用户名：System"));

        // This has to be queued before the menu item is triggered: the command shows the login
        // window modally, and trigger() does not return until that window is done with.
        ui.ExpectModal(QStringLiteral("frmLogin"), [&](QWidget* w) {
            auto* l = static_cast<frmLogin*>(w);
            FillLogin(l, other, QStringLiteral("boss"), QStringLiteral("b"));
            Click(l->kvbOk);
            return 1;
        });
        main->MenuItem(QStringLiteral("mnuOpenBookName"))->trigger();
        QCOMPARE(gBookPath, other);
        QCOMPARE(shown(), QStringLiteral("用户名：boss"));

        login(fresh, QStringLiteral("newbie"), QString());
        QCOMPARE(gBookPath, fresh);
        QCOMPARE(shown(), QStringLiteral("用户名：newbie"));

        // The sample is put in place just before the start page needs it. The user then changes
        // from newbie to System, which makes the last update of the panel visible.
        QVERIFY(QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Sample.kv"),
                            book.Folder() + QStringLiteral("/Sample.kv")));
        frmWelcome welcome;
        drive::Show(&welcome);
        Click(welcome.kvbInstance);
        QCOMPARE(shown(), QStringLiteral("用户名：System"));
        QVERIFY(ui.Verify());
    }

    void windowLimitFromMenusAndNavigator() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        UiScript ui;
        // Four windows fill the standard limit. The last of them leaves sCollection in gMenuKey,
        // which serves below to show that a refused item does not change the key.
        for (const char* id : {"ABA", "ABB", "ACB", "AEB"}) main->OpenMenuItem(QString::fromLatin1(id));
        QCOMPARE(WindowRegistry::LoadedCount(), 4);
        QCOMPARE(gMenuKey, QStringLiteral("sCollection"));
        ui.ExpectMessage(QStringLiteral("本系统规定最多只能同时打开4个应用界面，您已达到。"));
        ui.ExpectMessage(QStringLiteral("本系统规定最多只能同时打开4个应用界面"));
        main->OpenMenuItem(QStringLiteral("CBA"));
        // The limit is tested before looking whether the window is already loaded, so asking for
        // an open window is refused as well.
        main->OpenMenuItem(QStringLiteral("ABA")); // one of the open ones too
        QVERIFY(ui.Verify());
        QCOMPARE(WindowRegistry::LoadedCount(), 4);
        QCOMPARE(gMenuKey, QStringLiteral("sCollection"));

        // Limit 2, refused silently while more than three windows are loaded.
        main->MenuItem(QStringLiteral("mnuWindowTwo"))->trigger();
        QVERIFY(main->MenuItem(QStringLiteral("mnuWindowFour"))->isChecked());
        main->CloseAllForms();
        // Closed windows are deleted later through the event queue. Delivering those events now
        // lets the loaded count fall before the limit is changed again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->MenuItem(QStringLiteral("mnuWindowTwo"))->trigger();
        QVERIFY(main->MenuItem(QStringLiteral("mnuWindowTwo"))->isChecked());
        QCOMPARE(WindowLimit(), 2);

        main->OpenMenuItem(QStringLiteral("ABA"));
        // The balloon is counted as a loaded window itself. A click on one of its pictures
        // therefore takes one off the count, so that the navigator does not use up a place of its
        // own.
        main->ModulePictureClick(0);
        frmMemu* balloon = frmMemu::Instance();
        QVERIFY(balloon);
        balloon->PictureClick(QStringLiteral("ImgSExec")); // 3 loaded - 1 = 2: allowed
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmSExec")));
        // The key is the picture's name without "Img", with its capital letter kept, unlike the
        // key from the menu table seen above.
        QCOMPARE(gMenuKey, QStringLiteral("SExec"));
        ui.ExpectMessage(QStringLiteral("本系统规定最多只能同时打开2个应用界面"));
        balloon->PictureClick(QStringLiteral("ImgSCollection")); // 4 - 1 = 3: refused
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmSCollection")));
        // A node of the tree counts the balloon too: 4 > 2.
        ui.ExpectMessage(QStringLiteral("本系统规定最多只能同时打开2个应用界面"));
        // Three windows are loaded after the refusal: the order window, the balloon and frmSExec.
        // The one being asked for makes four, and with false as argument nothing is taken off for
        // the balloon.
        QVERIFY(WindowLimitReached(false));
        QVERIFY(ui.Verify());
    }

    void rightsOfAUserWithoutTheSalesModule() {
        TestBook book(TestBook::Sample);
        book.Exec(
            QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('clerk', '自定义组', '1')"));
        // Copies three levels of one branch from the rights of System: the module, its group and
        // one item. The levels above the item are needed for it to have a place in the navigation
        // bar.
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
        // The right is tested before the balloon is made, so after the refusal there is no
        // instance. Picture 2 belongs to the module the user may read, and the index of the
        // picture is also the index of the tab.
        main->ModulePictureClick(0);
        QVERIFY(!frmMemu::Instance());
        main->ModulePictureClick(2);
        QVERIFY(frmMemu::Instance());
        QCOMPARE(frmMemu::Instance()->vsIndexTab1->CurrTab(), 2);
        ui.ExpectMessage(QStringLiteral("此用户没有权限"));
        // Opening the balloon does not grant everything in it: each picture is tested again for
        // its own item when it is clicked.
        frmMemu::Instance()->PictureClick(QStringLiteral("ImgPOrder"));
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmPOrder")));
    }

    void userWithoutReadableModulesGetsOneEmptyGroup() {
        TestBook book(TestBook::Sample);
        // This user gets no rows in guserform at all, so there is neither a module to show nor a
        // right to load.
        book.Exec(QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('guest', '自定义组', '')"));
        book.LoginAs(QStringLiteral("guest"), QStringLiteral("自定义组"));
        frmMain* main = Main();
        main->ShowStartedBook();
        // The bar keeps one group without caption, items or pictures instead of having none, so
        // code that asks for the first group still finds one.
        QCOMPARE(main->verMenuMain->GroupCount(), 1);
        QVERIFY(main->verMenuMain->Group(1)->Caption().isEmpty());
        QCOMPARE(main->verMenuMain->Group(1)->ItemCount(), 0);
        QCOMPARE(main->verMenuMain->PictureCount(), 0);
        QVERIFY(gRights.isEmpty());
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("此用户没有权限"));
        main->ModulePictureClick(0);
        QVERIFY(ui.Verify());
    }

    void bothBuildersGiveTheSameBarInTheirColours() {
        TestBook book(TestBook::Sample);
        // The added module tells the two colour rules apart, because its letter and its name lead
        // to different colours. It is marked as not readable and is still expected in the bar of
        // System.
        book.Exec(QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, IsReadable) "
                                 "VALUES ('System', 'T', '工资核算', '', 'h_sublist', 0)"));
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->InitMain(false);
        const QString layout = MenuPathText(*main->verMenuMain);
        QCOMPARE(main->verMenuMain->GroupByKey(QStringLiteral("T"))->BackColor(), QColor(0x9E, 0x8A, 0x4B));
        QCOMPARE(main->verMenuMain->GroupByKey(QStringLiteral("E"))->BackColor(), QColor(0x8A, 0x4B, 0x9E));
        QCOMPARE(main->verMenuMain->Group(1)->Item(1)->Tag(), QString()); // a function group opens no window
        QVERIFY(main->verMenuMain->HasPicture(QStringLiteral("AB")));
        main->InitMain(true);
        // The two ways of building must agree on groups, items and their order; the colours are
        // where they may differ.
        QCOMPARE(MenuPathText(*main->verMenuMain), layout);
        // By name: "工资" gives the HR colour to the module whose letter gives the accounting one.
        QCOMPARE(main->verMenuMain->GroupByKey(QStringLiteral("T"))->BackColor(), QColor(0x8A, 0x4B, 0x9E));
        // The title strip takes the colour of the group that is current, so both have to change
        // together.
        QCOMPARE(main->picTitle->palette().color(QPalette::Window), main->verMenuMain->CurrentGroup()->BackColor());
    }

    void accountingItemsWaitForTheStart() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        book.Exec(QStringLiteral("UPDATE aGLInfo SET StartFlag=0"));
        frmMain* main = Main();
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("请首先进行财务初始化工作！"));
        // A marker that no menu item uses. If it is still there after the refusal, the item was
        // stopped before the key was set.
        gMenuKey = QStringLiteral("before");
        main->OpenMenuItem(QStringLiteral("BAA"));
        QCOMPARE(gMenuKey, QStringLiteral("before"));
        // The account setup belongs to the work before the start, so it has to open while the
        // other accounting item is held back.
        main->OpenMenuItem(QStringLiteral("BJB"));
        QVERIFY(ui.Verify());
        QCOMPARE(gMenuKey, QStringLiteral("aAccSetup"));
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmAccSetup")));
        // The tree's dispatch puts the voucher window into entry mode.
        main->OpenMenuKey(QStringLiteral("aVoucher"));
        QCOMPARE(WindowRegistry::Find(QStringLiteral("frmAVoucher"))->property("lngAddCheckPost").toInt(), 1);
        gMenuKey.clear();
        // No maker is registered for a window of this key. The key is set all the same, and the
        // count stays at two: the account setup and the voucher window.
        main->OpenMenuKey(QStringLiteral("iEasyReport"));
        QCOMPARE(gMenuKey, QStringLiteral("iEasyReport"));
        QCOMPARE(WindowRegistry::LoadedCount(), 2);
    }

    void backupAndRestoreRoundTripTheBook() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        // Kept to show later that the restore closes and reopens this very connection object. Code
        // that holds the pointer goes on working after the restore.
        const ConnectionPtr conn = gConn;
        const int customers = book.Count(QStringLiteral("sCustomers"));
        QVERIFY(customers > 0);
        const QString backup = book.Folder() + QStringLiteral("/backup.kv");
        UiScript ui;
        ui.ExpectSaveFile(backup);
        BackupBook();
        QVERIFY(QFileInfo(backup).size() > 0);
        // Done after the backup, so the two files now differ: 0 customers in the book, the full
        // number in the backup. The count at the end shows which of them is in use.
        book.Exec(QStringLiteral("DELETE FROM sCustomers"));
        QCOMPARE(book.Count(QStringLiteral("sCustomers")), 0);

        // Choosing the open book as its own source is refused at once, with no question whether to
        // go on.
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
        // The restore leaves a ".bak" file beside the book. Other tests use its absence as the
        // sign that a restore stopped before it touched the book.
        QVERIFY(QFileInfo::exists(book.Path() + QStringLiteral(".bak")));
        QCOMPARE(frmPrompt::Instance()->lblPrompt->text(), QStringLiteral("正在进行数据恢复 ..."));
        // The navigation bar is filled again from the restored file.
        QCOMPARE(main->verMenuMain->GroupCount(), 5);
    }

    void failedBackupTellsWhyAndKeepsAnExistingTarget() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        Main();
        UiScript ui;
        // The folder does not exist, so SQLite cannot create the file. The message gives the
        // reason in Chinese and adds SQLite's own text in brackets.
        ui.ExpectSaveFile(book.Folder() + QStringLiteral("/no/such/folder/b.kv"))
            .ExpectMessage(QStringLiteral("数据备份失败：不能打开或建立文件，请检查文件所在的文件夹是否存在、能否写入"
                                          "（unable to open database file）"));
        BackupBook();
        ui.ExpectSaveFile(book.Path()).ExpectMessage(QStringLiteral("当前路径下目标账套文件不能跟源文件相同!!!"));
        BackupBook();
        // An existing file is overwritten without a question.
        const QString old = book.Folder() + QStringLiteral("/old.kv");
        // Three bytes that are no database. When IsBookFile accepts the file at the end, the
        // backup must have replaced them. The file is closed first so that the bytes are on disk
        // and the handle is free.
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        ui.ExpectSaveFile(old);
        BackupBook();
        QVERIFY(ui.Verify());
        QVERIFY(IsBookFile(old));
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
        // Only the refusal is expected, not the question whether to go on: the file is tested
        // before the user is asked anything.
        ui.ExpectOpenFile(junk).ExpectMessage(QStringLiteral("无效账套！"));
        RestoreBook();
        QVERIFY(ui.Verify());
        QVERIFY(gConn->IsOpen());
        QVERIFY(!QFileInfo::exists(book.Path() + QStringLiteral(".bak")));
    }

    // A backup a login would refuse is not restored: the book stays as it
    // is, and no ".bak" is written.
    void restoreRefusesABackupALoginWouldRefuse_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("told");
        // The second column is a part of the message, enough to tell the two reasons for refusal
        // from each other.
        QTest::newRow("cut short") << "cut"
                                   << "账套文件不完整";
        QTest::newRow("lacking a table") << "table"
                                         << "缺少数据表“sCustomers”";
    }
    void restoreRefusesABackupALoginWouldRefuse() {
        QFETCH(QString, damage);
        QFETCH(QString, told);
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        Main();
        QVERIFY(QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"),
                            book.Folder() + QStringLiteral("/Data.dat")));
        const QString backup = book.Folder() + QStringLiteral("/backup.kv");
        QVERIFY(QFile::copy(book.Path(), backup));
        // The copy takes over the permissions of its source, and both kinds of damage below need
        // to write to it.
        QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner);
        if (damage == u"cut") {
            QFile f(backup);
            // Cutting 1000 bytes off the end leaves the beginning of the file as it was, so a look
            // at the header alone would not notice the damage.
            QVERIFY(f.resize(f.size() - 1000));
        } else {
            // Here the file stays a sound database and merely lacks one table, so the refusal must
            // come from a look at the tables.
            Connection c;
            c.Open(backup);
            c.Execute(QStringLiteral("DROP TABLE sCustomers"));
        }
        const int customers = book.Count(QStringLiteral("sCustomers"));
        // Makes the book differ from the backup by one row. The count of customers - 1 below then
        // proves that the book was not replaced. The row is picked through a subquery because
        // SQLite does not accept LIMIT in a DELETE unless built for it.
        book.Exec(QStringLiteral("DELETE FROM sCustomers WHERE rowid IN (SELECT rowid FROM sCustomers LIMIT 1)"));
        UiScript ui;
        ui.ExpectOpenFile(backup).ExpectMessage(told);
        RestoreBook();
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sCustomers")), customers - 1);
        QVERIFY(!QFileInfo::exists(book.Path() + QStringLiteral(".bak")));
    }

    void changeOfOperatorAndOfPassword() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        Main()->ShowStartedBook();
        UiScript ui;
        frmMChgPW pw;
        drive::Show(&pw);
        // The two entries differ in case alone, so the comparison has to respect case.
        ui.ExpectMessage(QStringLiteral("你两次输入的密码不相同，请重新输入！"));
        drive::Type(pw.txtPassword, QStringLiteral("ab'c"));
        drive::Type(pw.txtCheck, QStringLiteral("AB'C"));
        Click(pw.kvbOk);
        // A mismatch empties the field, which is why both entries are typed again. The second time
        // the Return key stands in for the OK button.
        QVERIFY(pw.txtPassword->text().isEmpty());
        drive::Type(pw.txtPassword, QStringLiteral("ab'c"));
        drive::Type(pw.txtCheck, QStringLiteral("ab'c"));
        drive::Key(&pw, Qt::Key_Return);
        // The apostrophe has to reach the table as it was typed, neither doubled nor ending the
        // SQL text early.
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PassWord FROM gUser WHERE UserName='System'")).toString(),
                 QStringLiteral("ab'c"));

        frmMChgUser chg;
        drive::Show(&chg);
        QCOMPARE(chg.txtUserName->text(), QStringLiteral("System"));
        // A wrong password gets the same message as an unknown operator, and the window stays open
        // for another try. The password accepted next is the one stored by the first half of this
        // test.
        ui.ExpectMessage(QStringLiteral("无效操作员"));
        drive::Type(chg.txtPassword, QStringLiteral("wrong"));
        Click(chg.kvbOk);
        drive::Type(chg.txtPassword, QStringLiteral("ab'c"));
        Click(chg.kvbOk);
        QVERIFY(ui.Verify());
        QVERIFY(!chg.isVisible());
    }

    // 打开套账, 新建套账, 更换用户 and 恢复从 close every window first; a
    // window whose save is refused stays open with its entry, and the
    // command stops there, names it and changes nothing. Once the window is
    // let go, the command goes on.
    void aWindowLeftOpenStopsTheChangeOfBookOrUser_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("goesOnTo"); // the modal window the command opens, empty for the restore
        QTest::newRow("打开套账") << "mnuOpenBookName"
                                  << "frmLogin";
        QTest::newRow("新建套账") << "mnuNewBookName"
                                  << "frmMNew";
        QTest::newRow("更换用户") << "mnuChangeOperator"
                                  << "frmMChgUser";
        QTest::newRow("恢复从") << "mnuFileRestore"
                                << "";
    }
    void aWindowLeftOpenStopsTheChangeOfBookOrUser() {
        QFETCH(QString, item);
        QFETCH(QString, goesOnTo);
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        const QString backup = book.Folder() + QStringLiteral("/backup.kv");
        // The backup is taken while the customers are still there, and the book is emptied
        // afterwards. A count of 0 means the book is untouched, and more than 0 means the restore
        // went through.
        QVERIFY(QFile::copy(book.Path(), backup));
        book.Exec(QStringLiteral("DELETE FROM sCustomers"));
        const ConnectionPtr conn = gConn;

        RegisterStandIns({QStringLiteral("frmMNew")});
        WindowRegistry::RegisterMaker(QStringLiteral("frmUnsavedEntry"), [] { return new UnsavedEntryWindow; });
        // A QPointer turns null by itself when the window is destroyed, and the test for the
        // window's end relies on that below.
        QPointer<QWidget> entry = WindowRegistry::GetByName(QStringLiteral("frmUnsavedEntry"));
        WindowRegistry::BringForward(entry);
        main->OpenMenuKey(QStringLiteral("sOrder")); // a window that closes without a question

        UiScript ui;
        const bool restore = goesOnTo.isEmpty();
        // The restore asks for the file and for confirmation before it closes any windows, so
        // these two come ahead of the question about the entry. The other three commands start
        // with the closing.
        if (restore) ui.ExpectOpenFile(backup).ExpectMessage(QStringLiteral("是否继续"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("是否保存"), ui::vbYes)
            .ExpectMessage(QStringLiteral("不能保存"))
            .ExpectMessage(QStringLiteral("窗口“工资录入”中的数据还没有保存，请先保存或放弃后再继续。"));
        main->MenuItem(item)->trigger();
        QVERIFY(ui.Verify());
        // The order window was closed without a question, but its deletion is still waiting. Once
        // it is carried out, the entry window is the only one left in the registry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(WindowRegistry::Loaded(), QList<QWidget*>({entry.data()}));
        QVERIFY(entry->isVisible());
        QCOMPARE(gConn, conn);
        QCOMPARE(gBookPath, book.Path());
        QCOMPARE(gUserName, QStringLiteral("System"));
        QCOMPARE(book.Count(QStringLiteral("sCustomers")), 0);
        QVERIFY(!QFileInfo::exists(book.Path() + QStringLiteral(".bak")));

        // The entry let go: the command goes on.
        if (restore)
            ui.ExpectOpenFile(backup)
                .ExpectMessage(QStringLiteral("是否继续"), ui::vbYes)
                .ExpectMessage(QStringLiteral("是否保存"), ui::vbNo)
                .ExpectMessage(QStringLiteral("数据恢复成功！"));
        else
            ui.ExpectMessage(QStringLiteral("是否保存"), ui::vbNo).ExpectModal(goesOnTo);
        // The same command again, this time with the entry given up: the close goes through, and
        // the command reaches its own window or completes the restore.
        main->MenuItem(item)->trigger();
        QVERIFY(ui.Verify());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!entry);
        if (restore) QVERIFY(book.Count(QStringLiteral("sCustomers")) > 0);
    }

    void navigatorClosesAfterThePointerLeaves() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        UiScript ui;
        // A scripted pointer position far from every window, so the real mouse has no influence on
        // the test.
        ui.SetCursorPos(QPoint(-5000, -5000));
        main->ModulePictureClick(1);
        QPointer<frmMemu> balloon = frmMemu::Instance();
        QVERIFY(balloon);
        QCOMPARE(balloon->vsIndexTab1->CurrTab(), 1);
        // Inside: the panel keeps it open however long.
        ui.SetCursorPos(balloon->vsElastic[1]->mapToGlobal(QPoint(350, 200)));
        ui.AdvanceClock(5000);
        // Tick() is called by hand with a scripted clock in place of the timer. With the pointer
        // inside, it also starts the waiting time afresh. Otherwise the 5000 ms just passed would
        // count, and the balloon would close at the next tick outside.
        balloon->Tick();
        QVERIFY(balloon);
        ui.SetCursorPos(QPoint(-5000, -5000));
        ui.AdvanceClock(1000);
        balloon->Tick(); // exactly a second: not more
        QVERIFY(balloon && balloon->isVisible());
        // Brings the time since the pointer was last inside to 1001 ms. The balloon closes when
        // more than 1000 have passed, so this single millisecond decides it.
        ui.AdvanceClock(1);
        balloon->Tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!balloon);
        QVERIFY(ui.Verify());
    }

    void enterMovesOnWithTheTextSelected() {
        TestBook book(TestBook::Sample);
        frmLogin login;
        drive::Show(&login);
        login.txtPassword->setText(QStringLiteral("secret"));
        drive::Focus(login.txtUserName);
        drive::Key(&login, Qt::Key_Return);
        // Lets pending events run before the focus and the selection are looked at.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), login.txtPassword);
        QCOMPARE(login.txtPassword->selectedText(), QStringLiteral("secret"));
    }

    void startPageStoresItsSwitch() {
        TestBook book;
        // The stored value runs against the check box: "0" means the page is to be shown and the
        // box is checked, "1" means it is not.
        gSysConn->Execute(QStringLiteral("UPDATE gSystem SET SysVal='0' WHERE SysID='blnDisplayBook'"));
        frmWelcome shown;
        QVERIFY(shown.chkDisplay->isChecked());
        shown.chkDisplay->setChecked(false);
        // Changing the box writes nothing yet as far as this test goes; the value is read back
        // after the page has been left. A second page then has to pick it up from the table.
        Click(shown.kvbExit);
        QCOMPARE(ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook")), QStringLiteral("1"));
        frmWelcome again;
        QVERIFY(!again.chkDisplay->isChecked());
        again.chkDisplay->setChecked(true);
        Click(again.kvbExit);
        QCOMPARE(ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook")), QStringLiteral("0"));
    }

    void pleaseWaitBoxTimesAndTexts() {
        // The interval is passed by reference and comes back limited to the range 0 to 65535:
        // 100000 becomes 65535, and -5 becomes 0.
        int interval = 100000;
        frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), false, true, interval);
        QCOMPARE(interval, 65535);
        frmPrompt* box = frmPrompt::Instance();
        QVERIFY(box && box->isVisible());
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        interval = -5;
        frmPrompt::pubShowMe(QStringLiteral("正在删除......"), false, true, interval);
        QCOMPARE(interval, 0);
        QCOMPARE(box->lblPrompt->text(), QStringLiteral("正在保存数据......")); // the first text stays
        // An interval of 0 leaves the stopwatch timer off.
        QVERIFY(!box->TimStopwatch->isActive());
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        QVERIFY(!frmPrompt::Instance());
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0); // nothing shown: nothing happens
        // With the second argument set, the box needs no closing call. It has to be there right
        // after the call and go away on its own.
        frmPrompt::pubShowMe(QStringLiteral("正在登账......"), true, false, 0);
        QVERIFY(frmPrompt::Instance());
        // Runs the event loop while it waits, which the box's timer needs in order to fire. The
        // limit of 2000 ms leaves ample room on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!frmPrompt::Instance(), 2000); // closes itself after 350 ms
    }

    void aboutBoxAndFeaturesWindows() {
        TestBook book;
        Main();
        UiScript ui;
        main_->MenuItem(QStringLiteral("mnuH"))->trigger();
        auto* about = qobject_cast<frmMAbout*>(WindowRegistry::Find(QStringLiteral("frmMAbout")));
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("关于 Lumera2020"));
        QCOMPARE(about->lblVersion->text(), QStringLiteral("版本 1.5 "));
        // The message is the only effect expected of the button; the about window must still be
        // loaded afterwards.
        ui.ExpectMessage(QStringLiteral("此时系统信息不可用"));
        Click(about->kvtSysInfo);
        QVERIFY(ui.Verify());
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmMAbout")));
        main_->MenuItem(QStringLiteral("mnuHelpNew"))->trigger();
        auto* news = qobject_cast<frmMNewInfo*>(WindowRegistry::Find(QStringLiteral("frmMNewInfo")));
        QVERIFY(news);
        QCOMPARE(news->windowTitle(), QStringLiteral("新版特点"));
        news->resize(600, 450);
        // At 15 twips to the pixel, 40 twips are 2.67 pixels, rounded to 3. A window of 600 by 450
        // therefore gives a text box of 597 by 447.
        QCOMPARE(news->RTBoxNewInfo->geometry(), QRect(0, 0, 600 - 3, 450 - 3)); // 40 twips short of each edge
        QVERIFY(news->RTBoxNewInfo->Text().contains(QStringLiteral("库存管理")));
    }

    void splashClosesByItself() {
        frmSplash splash;
        // The wait cursor is set while the window is being built, before it is shown.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        splash.show();
        QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 1000);
        QCOMPARE(splash.result(), int(QDialog::Accepted));
    }

    void navigatorPicturesLightOneAtATime() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        Main()->ShowStartedBook();
        main_->ModulePictureClick(1);
        frmMemu* balloon = frmMemu::Instance();
        QVERIFY(balloon);
        // The pictures are compared pixel by pixel. The check and post pictures look the same when
        // unlit, so the normal image does not tell which of them is meant.
        const QImage checkNormal = balloon->Picture(QStringLiteral("ImgaVoucherCheck"))->pixmap().toImage();
        QCOMPARE(checkNormal, balloon->Picture(QStringLiteral("ImgaVoucherPost"))->pixmap().toImage());
        const QImage voucherNormal = balloon->Picture(QStringLiteral("ImgAVoucher"))->pixmap().toImage();
        balloon->PictureHover(QStringLiteral("ImgAVoucher"));
        QCOMPARE(balloon->hotImage, QStringLiteral("ImgAVoucher"));
        QVERIFY(balloon->Picture(QStringLiteral("ImgAVoucher"))->pixmap().toImage() != voucherNormal);
        // Straight onto the neighbour: the first stays lit, the second does not light.
        balloon->PictureHover(QStringLiteral("ImgaVoucherCheck"));
        QCOMPARE(balloon->hotImage, QStringLiteral("ImgAVoucher"));
        QCOMPARE(balloon->Picture(QStringLiteral("ImgaVoucherCheck"))->pixmap().toImage(), checkNormal);
        // Lighting ends when the pointer reaches the background of the panel. That clears hotImage
        // and puts the normal picture back, after which another one may light.
        balloon->BackgroundHover(2);
        QVERIFY(balloon->hotImage.isEmpty());
        QCOMPARE(balloon->Picture(QStringLiteral("ImgAVoucher"))->pixmap().toImage(), voucherNormal);
        QCOMPARE(balloon->Picture(QStringLiteral("ImgAVoucher"))->toolTip(), QStringLiteral("处理有关的凭证信息"));
        // Clicking the sales picture while this balloon is open closes it and anchors a new one.
        main_->ModulePictureClick(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frmMemu::Instance()->vsIndexTab1->CurrTab(), 0);
        // The new balloon remembers the picture that opened it, which is the anchor for its place
        // and tail.
        QCOMPARE(frmMemu::Instance()->myctrl.data(), static_cast<QWidget*>(main_->Image[0]));
    }

    void f1ShowsTheHelpOfTheActiveWindow() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        QDir(book.Folder()).mkpath(QStringLiteral("help"));
        // There is no page for 10201, the number given to the window below, so F1 must end at the
        // module's page 10000.
        for (const char* name : {"contents.html", "10000.html"}) {
            QFile f(book.Folder() + QStringLiteral("/help/") + QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body>page</body></html>");
        }
        Main();
        // The number is set on the window itself and the key is sent to that window, so the page
        // must come from the active window's own number.
        QWidget* order = OpenWorkWindow(QStringLiteral("frmSOrder"), QStringLiteral("sOrder"));
        SetFormHelpContextID(order, 10201);
        QTest::keyClick(order, Qt::Key_F1);
        QVERIFY(HelpViewer());
        auto* browser = HelpViewer()->findChild<QTextBrowser*>(QStringLiteral("txtHelp"));
        QVERIFY(browser->source().toLocalFile().endsWith(QStringLiteral("/10000.html")));
        HelpViewer()->close();
    }

    void resizeSpacesTheModulePictures() {
        Main();
        main_->resize(800, 600);
        // The layout is called directly, so the result does not depend on when the resize event
        // arrives.
        main_->LayoutMain();
        // The width is that of the whole frame, turned into twips at 15 to the pixel. For a frame
        // of 800 pixels that is 12000, which gives a gap of 475 and puts the second picture at
        // 2780.
        const int outer = main_->frameGeometry().width() * 15;
        const int gap = RoundHalfEven((outer - 5 * 1830) / 6.0);
        for (int i = 0; i < 5; ++i) QCOMPARE(geom::Left(main_->Image[i]), gap + i * (1830 + gap));
    }

    void leavingStoresTheLastLoginAndClosesTheBook() {
        TestBook book(TestBook::Sample);
        book.LoginAs(QStringLiteral("System"));
        frmMain* main = Main();
        main->ShowStartedBook();
        // Leaving the program empties gSysConn. This second pointer keeps the connection object
        // alive, so that it can be opened again below and what was written on leaving can be read.
        const ConnectionPtr sys = gSysConn;
        main->close();
        QVERIFY(!gConn && !gSysConn);
        // Both connections were closed on leaving and have to be opened again before any value can
        // be checked.
        sys->Open(sys->Path());
        book.Conn().Open(book.Path());
        QCOMPARE(ReadSysVal(*sys, QStringLiteral("LastBookName")), book.Path());
        QCOMPARE(ReadSysVal(*sys, QStringLiteral("LastUserName")), QStringLiteral("System"));
        // The navigation layout is stored for the user on leaving. The first three characters are
        // enough to show that it begins with module A and has items in it.
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MenuPath FROM gUser WHERE UserName='System'")).toString().left(3),
                 QStringLiteral("|A/"));
    }
};

QTEST_MAIN(ShellWindowsTest)
#include "test_shell_windows.moc"
