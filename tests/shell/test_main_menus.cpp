// The main window's menu bar and navigation driven as a user would: the
// menus by book state, group and rights, starting a book, closing the book
// view, the start-page switch, the tree handing its keys to OpenMenuKey, the
// panel closing on pointer moves, and the work groups of the list bar.
#include "common/kit/control_geometry.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "platform/widgets/keyed_tree.h"
#include "platform/widgets/listbar.h"
#include "platform/widgets/status_bar.h"
#include "shell/dispatch.h"
#include "shell/help_viewer.h"
#include "shell/main_window.h"
#include "shell/prompt.h"
#include "shell/shell_data.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidgetItem>
#include <memory>

namespace {

// Registers, for each class name, a maker that builds a bare 300 by 200 widget. The name goes into
// objectName and the title, so the tests can look for a window by class without bringing in the
// real form.
void RegisterStandIns(const QStringList& classes) {
    for (const QString& cls : classes) {
        // The name is captured by value: the maker is called long after this loop and its list are
        // gone, so a reference would dangle.
        WindowRegistry::RegisterMaker(cls, [cls] {
            auto* w = new QWidget;
            w->setObjectName(cls);
            w->setWindowTitle(cls);
            w->resize(300, 200);
            return w;
        });
    }
}

// The first-level accounts of the start period, replaced by the rows given:
// account, debit side, CurrentBal, yrBegining.
struct AccRow {
    // The length of the code matters to the tests: four digits such as 1001 is a first-level
    // account, six such as 100101 is a sub-account of it.
    const char* acc;
    bool debit;
    double bal;
    // Goes to yrBegining, while bal fills both CurrentBal and MonthBeginBal.
    double year;
};

// Clears period 1 of gCurYear and writes the given rows in its place, so init must have set the
// year and the book must be open. The movement columns get the same 1.5 and 2.5 in each row, both
// for the period and for the year to date.
void SetOpeningFigures(TestBook& book, std::initializer_list<AccRow> rows) {
    book.Exec(QStringLiteral("DELETE FROM aMyAccList WHERE Year=? AND Period=1"), {int(gCurYear)});
    for (const AccRow& r : rows)
        book.Exec(QStringLiteral("INSERT INTO aMyAccList (AccID, AccName, DC, CurrentBal, yrBegining, MonthBeginBal,"
                                 " cDebit, cCredit, YDebit, YCredit, Year, Period) VALUES (?, '科目', ?, ?, ?, ?, 1.5, "
                                 "2.5, 1.5, 2.5, ?, 1)"),
                  {QString::fromLatin1(r.acc), r.debit ? 1 : 0, r.bal, r.year, r.bal, int(gCurYear)});
}

// Asks the action for its own flag, which does not depend on the menu being open on screen. The
// name must be one that MenuItem knows, because the result is used unchecked; top-level menus such
// as mnuMaintain are looked up the same way.
bool Visible(frmMain* m, const char* name) { return m->MenuItem(QString::fromLatin1(name))->isVisible(); }
bool Enabled(frmMain* m, const char* name) { return m->MenuItem(QString::fromLatin1(name))->isEnabled(); }

// Delivers a button-less move at (2, 2) straight to the widget. sendEvent returns after the
// handlers have run, so the caller can check the effect on the next line; the real cursor stays
// where it is.
void MoveOver(QWidget* w) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

// QTest runs the private slots as separate tests, with init before and cleanup after each one. The
// tests talk to the program through globals such as gConn, gMenuKey and gCurPeriod, so whatever a
// test changes there has to be set again by init, by the login or by the test itself.
class MainMenusTest : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> main_;
    // Seconds the test clock has handed out. It grows by one at each reading, so two keys stamped
    // in one test never share a time and their order can be predicted.
    int clockSeconds_ = 0;

    // Builds and shows a fresh main window, owned by main_; the pointer returned is good until
    // main_ is reset or Main runs again. The new window is constructed before the assignment
    // destroys the old one, so a test that needs the old one gone first must reset main_ itself.
    frmMain* Main() {
        main_ = std::make_unique<frmMain>();
        drive::Show(main_.get());
        return main_.get();
    }

    // Fires the action as a click would, flipping a checkable one. The handler runs before this
    // returns, dialogs included, so the answers must be queued in UiScript beforehand.
    void Trigger(const char* name) { main_->MenuItem(QString::fromLatin1(name))->trigger(); }

private slots:
    // Puts the shared globals at a known start: year 2026, period 1 and a clock at its first
    // second. Tests that need another period set gCurPeriod after logging in.
    void init() {
        RegisterStandIns({QStringLiteral("frmSOrder"), QStringLiteral("frmSCashSale"), QStringLiteral("frmIitemfind"),
                          QStringLiteral("frmMArea"), QStringLiteral("frmMBookParameter")});
        gCurYear = 2026;
        gCurPeriod = 1;
        gAccStruct = QStringLiteral("43222");
        clockSeconds_ = 0;
        // The counter is raised after use: the first reading is 09:30:00 on 12 December 2026, the
        // second 09:30:01. The function captures this object, so cleanup has to replace it.
        frmMain::KeyClock() = [this] {
            return QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)).addSecs(clockSeconds_++);
        };
    }
    // Runs after a failed check too. The test's own TestBook is a local and already destroyed by
    // now, so the main window goes down after the book. Child windows are closed and their pending
    // deletions carried out while the main window that holds them still exists.
    void cleanup() {
        WindowRegistry::CloseAll();
        frmPrompt::pubShowMe(QString(), false, false, 0);
        // Deletions asked for with deleteLater wait for the event loop, which does not run here;
        // they are pushed through before main_ is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_.reset();
        // Back to the system time, so that no function holding this object is left behind in the
        // static clock.
        frmMain::KeyClock() = [] { return QDateTime::currentDateTime(); };
    }

    // Compares the object names as whole lists, so an added, missing or moved entry fails. It then
    // drives the master-data items, the book parameters, the tiling and closing of windows on the
    // same main window.
    void menuBarHasEveryMenuInOrder() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        frmMain* m = Main();
        QStringList tops;
        for (QAction* a : m->menuBar()->actions()) tops << a->objectName();
        QCOMPARE(tops, QStringList({"mnuFile", "mnuMaintain", "mnuOperation", "mnuBrowse", "mnuReport", "mnuSetup",
                                    "mnuWindow", "mnuHelp", "MnuPop"}));
        // The work-group popup is part of the menu bar but hidden there; workGroups opens it with
        // the right mouse button.
        QVERIFY(!m->MnuPop->menuAction()->isVisible());
        QStringList maintain;
        for (QAction* a : m->Menu(QStringLiteral("mnuMaintain"))->actions()) maintain << a->objectName();
        QCOMPARE(maintain, QStringList({"ADB",           "CDA",          "mnu21",           "DAB",
                                        "DGA",           "DGB",          "mnuMA5",          "AGB",
                                        "AGC",           "AGA",          "mnu22",           "EAA",
                                        "EBC",           "ECA",          "mnuMA2",          "MNUArea",
                                        "mnuMA1",        "mnuIncomeTax", "mnuCrpIncomeTax", "mnu23",
                                        "BJB",           "BJC",          "mnuBeginBalance", "mnuAccIniBalEdit",
                                        "mnuBeginStock", "BJE"}));
        QCOMPARE(m->MenuItem(QStringLiteral("EAA"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(m->MenuItem(QStringLiteral("mnuHelpConnect"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        QVERIFY(m->MenuItem(QStringLiteral("mnuFunctionTree"))->isChecked());
        QVERIFY(m->MenuItem(QStringLiteral("mnuLogo"))->isChecked());
        QVERIFY(m->MenuItem(QStringLiteral("mnuWindowFour"))->isChecked());
        // Before a book is open: the file and help menus only.
        QVERIFY(!Visible(m, "mnuMaintain") && !Visible(m, "mnuWindow") && !Visible(m, "mnuFileQuit"));
        QVERIFY(Visible(m, "mnuOpenBookName") && Visible(m, "mnuHelp"));

        // The master-data items open their windows by the table's key, or leave the key alone.
        m->ShowStartedBook();
        // A marker value: if it survives MNUArea, that item opened its window without touching the
        // key, whereas DAB must overwrite it.
        gMenuKey = QStringLiteral("before");
        Trigger("MNUArea");
        QCOMPARE(gMenuKey, QStringLiteral("before"));
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmMArea")));
        Trigger("DAB");
        QCOMPARE(gMenuKey, QStringLiteral("iItemList"));
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmIitemfind")));
        Trigger("DGB"); // its window is not part of this program yet: nothing opens
        QCOMPARE(gMenuKey, QStringLiteral("iWarehouse"));
        // The two are frmMArea and frmIitemfind. DGB changed the key but added no window.
        QCOMPARE(WindowRegistry::LoadedCount(), 2);
        // The book parameters: modal each time, no copy left behind, key emptied.
        UiScript ui;
        // One expectation for each of the two triggers: the second opening must show the dialog
        // again and not be skipped because the first left something loaded.
        ui.ExpectModal(QStringLiteral("frmMBookParameter")).ExpectModal(QStringLiteral("frmMBookParameter"));
        Trigger("mnuBookParameter");
        Trigger("mnuBookParameter");
        QVERIFY(ui.Verify());
        QVERIFY(gMenuKey.isEmpty());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmMBookParameter")));
        // Tiling: side by side at full height, then stacked at full width.
        Trigger("mnuWindowTileHorizontal");
        // The list is taken once and used for both layouts, since tiling moves the frames without
        // replacing them. Differing x positions show side by side, differing y positions show
        // stacked.
        const QList<QMdiSubWindow*> subs = m->mdiArea->subWindowList();
        QCOMPARE(subs.size(), 2);
        QCOMPARE(subs[0]->height(), m->mdiArea->viewport()->height());
        QVERIFY(subs[0]->x() != subs[1]->x());
        Trigger("mnuWindowTileVertical");
        QCOMPARE(subs[1]->width(), m->mdiArea->viewport()->width());
        QVERIFY(subs[0]->y() != subs[1]->y());
        Trigger("mnuCloseAll");
        // Lets pending deletions finish, so the count is taken after the closed windows are really
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(WindowRegistry::LoadedCount(), 0);
    }

    // Takes one administrator and one user of the custom group through the same three states: not
    // started, started, book view closed. Checks written as a comparison with admin must hold for
    // the first and fail for the second.
    void menusByBookStateGroupAndRights() {
        TestBook book(TestBook::Sample);
        book.Exec(QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('clerk', '自定义组', '')"));
        // The last selected column is a comparison and becomes IsReadable: 1 for ABA, 0 for A, AB,
        // ABB and DAB. Entries outside the list, such as BBA, get no row for the clerk at all, so
        // both an unreadable row and an absent one are covered.
        book.Exec(QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, IsReadable) "
                                 "SELECT 'clerk', MenuID, MenuName, MenuKey, MenuIco, MenuID='ABA' FROM guserform "
                                 "WHERE UserName='System' AND MenuID IN ('A', 'AB', 'ABA', 'ABB', 'DAB')"));
        struct Case {
            const char* user;
            const char* group;
            short period;
        };
        // The periods differ on purpose: mnuAccIniBalEdit belongs to a start after the first
        // period, so it is hidden for System in period 1 and shown for the clerk in period 3.
        for (const Case& c : {Case{"System", "管理员组", 1}, Case{"clerk", "自定义组", 3}}) {
            book.LoginAs(QString::fromUtf8(c.user), QString::fromUtf8(c.group));
            gCurPeriod = c.period;
            const bool admin = QString::fromUtf8(c.group) == QStringLiteral("管理员组");
            frmMain* m = Main();
            // Not started: the set-up menus only, every master-data item usable.
            m->ShowBookNotStarted();
            QVERIFY(Visible(m, "mnuFile") && Visible(m, "mnuMaintain") && Visible(m, "mnuStart"));
            QVERIFY(!Visible(m, "mnuOperation") && !Visible(m, "mnuSetup") && !Visible(m, "mnuWindow"));
            QVERIFY(!Visible(m, "mnuFileQuit") && !Visible(m, "mnuBookParameter") && !Visible(m, "mnuFileBackupTo"));
            QVERIFY(Visible(m, "mnuBeginBalance") && Visible(m, "mnuBeginStock"));
            QCOMPARE(Visible(m, "mnuAccIniBalEdit"), c.period > 1);
            // Holds for the clerk too, whose DAB row is not readable: rights do not restrict the
            // items until the book is started. The same item is disabled for the clerk further
            // down.
            QVERIFY(Enabled(m, "DAB") && Enabled(m, "BJB"));
            QVERIFY(m->picMenu->isHidden());

            // Started: every menu, the set-up items gone, items by right.
            m->ShowStartedBook();
            QVERIFY(Visible(m, "mnuOperation") && Visible(m, "mnuWindow") && Visible(m, "mnuFileQuit"));
            QVERIFY(!Visible(m, "mnuStart") && !Visible(m, "mnuBeginBalance") && !Visible(m, "mnuAccIniBalEdit") &&
                    !Visible(m, "mnuBeginStock"));
            QVERIFY(Enabled(m, "ABA"));
            QCOMPARE(Enabled(m, "ABB"), admin);
            QCOMPARE(Enabled(m, "DAB"), admin);
            QCOMPARE(Enabled(m, "BBA"), admin);
            QCOMPARE(Visible(m, "mnuSetup"), admin);
            QCOMPARE(Visible(m, "mnuFileBackupTo"), admin);
            QCOMPARE(Visible(m, "mnuFileRestore"), admin);
            QCOMPARE(Visible(m, "mnuFUserRight"), admin);
            QCOMPARE(Visible(m, "mnuDisplay"), admin);
            QVERIFY(Enabled(m, "mnuMNumberSetup")); // not a catalogue item: no right needed
            QVERIFY(!m->picMenu->isHidden());

            // Closing the book view: back to the file and help menus.
            m->ShowStartedBook();
            // Switches the function tree off first, so that closing the book view has something to
            // undo: picBottom must go from 780 back to 330 and the check mark must return.
            Trigger("mnuFunctionTree");
            QCOMPARE(geom::Height(m->picBottom), 780);
            Trigger("mnuFileQuit");
            QVERIFY(!Visible(m, "mnuWindow") && !Visible(m, "mnuOperation") && !Visible(m, "mnuSetup"));
            QVERIFY(!Visible(m, "mnuFileQuit") && !Visible(m, "mnuStart"));
            QVERIFY(Visible(m, "mnuOpenBookName") && Visible(m, "mnuNewBookName") && Visible(m, "mnuExit"));
            QVERIFY(m->picMenu->isHidden() && m->picBottom->isHidden() && m->Picture3->isHidden());
            QCOMPARE(geom::Height(m->picBottom), 330);
            QVERIFY(m->MenuItem(QStringLiteral("mnuFunctionTree"))->isChecked());
            // Closing the view does not close the book: the connection stays open.
            QVERIFY(gConn && gConn->IsOpen());
            // The window goes before the next pass logs in as someone else; left to Main, the old
            // one would still be alive while the new one is built.
            main_.reset();
        }
    }

    // Tries the start four times on one book: declined, unbalanced, balanced but unable to write,
    // and successful. The refusals come first because a success sets StartFlag and removes
    // mnuStart.
    void startingTheBook() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        book.Exec(QStringLiteral("UPDATE aGLInfo SET StartFlag=0"));
        book.Exec(QStringLiteral("DELETE FROM aMyAccIni"));
        // A left-over row from another year: it must survive a refused start and be gone after a
        // successful one.
        book.Exec(QStringLiteral("INSERT INTO aMyAccIni (AccID, Year, Period) VALUES ('old', 2025, 1)"));
        frmMain* m = Main();
        m->ShowBookNotStarted();
        UiScript ui;

        // No: nothing changes.
        ui.ExpectMessage(QStringLiteral("是否要启用账套？"), ui::vbNo);
        Trigger("mnuStart");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT StartFlag FROM aGLInfo")).toInt(), 0);

        // A cent apart: refused, with all four sums.
        SetOpeningFigures(book,
                          {{"1001", true, 100.00, 80.00}, {"2001", false, 100.01, 80.00}, {"100101", true, 5, 5}});
        // The sub-account 100101 carries 5 on the debit side, yet the message expects 100.00 and
        // 80.00. Sub-accounts are therefore left out of the sums; counted in, they would give
        // 105.00 and 85.00.
        ui.ExpectMessage(QStringLiteral("是否要启用账套？"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("当前信息:    \n期初余额   借方:100.00   贷方:100.01\n"
                                        "年初余额   借方:80.00   贷方:80.00\n初始设置的借贷金额不平衡,不可以启用"));
        Trigger("mnuStart");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT StartFlag FROM aGLInfo")).toInt(), 0);
        // The refused start leaves the old snapshot row in place.
        QCOMPARE(book.Count(QStringLiteral("aMyAccIni")), 1);
        QVERIFY(Visible(m, "mnuStart"));

        // Sums equal to the cent but not as raw doubles (0.1 + 0.2 against 0.3) balance.
        SetOpeningFigures(book, {{"1001", true, 0.1, 1234.5},
                                 {"1002", true, 0.2, 0},
                                 {"2001", false, 0.3, 1234.5},
                                 {"200101", false, 7, 7}});
        // The failure first: a book whose snapshot cannot be written stays not started.
        book.Exec(QStringLiteral("ALTER TABLE aMyAccIni RENAME TO aMyAccIniAway"));
        // The figures balance: 0.1 + 0.2 against 0.3, and 1234.5 on both sides for the year, with
        // the 7 of sub-account 200101 not counted. The start so gets past the sums and fails on
        // the renamed table.
        ui.ExpectMessage(QStringLiteral("是否要启用账套？"), ui::vbYes).ExpectMessage(QStringLiteral("错误描述："));
        Trigger("mnuStart");
        QVERIFY(ui.Verify());
        // The success message must not have come up as well, and the checks below want the flag
        // still 0 and mnuStart still offered.
        QVERIFY(!ui.Messages().join(QString()).contains(QStringLiteral("可以正式使用")));
        QCOMPARE(book.Scalar(QStringLiteral("SELECT StartFlag FROM aGLInfo")).toInt(), 0);
        QVERIFY(Visible(m, "mnuStart"));
        // With the table back, the same figures serve for the successful start.
        book.Exec(QStringLiteral("ALTER TABLE aMyAccIniAway RENAME TO aMyAccIni"));

        // A window is opened beforehand to show that a successful start closes what is open.
        m->OpenMenuItem(QStringLiteral("ABA"));
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmSOrder")));
        ui.ExpectMessage(QStringLiteral("是否要启用账套？"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("您已经通过账套启用前的各种工作，可以正式使用您的套账了"));
        Trigger("mnuStart");
        QVERIFY(ui.Verify());
        // Carries out the pending deletion before the registry is asked about the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmSOrder")));
        QCOMPARE(book.Scalar(QStringLiteral("SELECT StartFlag FROM aGLInfo")).toInt(), 1);
        // The snapshot holds exactly the start period's rows; its movement is the year-to-date entered.
        QCOMPARE(book.Count(QStringLiteral("aMyAccIni")), 4);
        // The four rows counted above are 1001, 1002, 2001 and 200101: a sub-account is left out
        // of the sums but kept in the snapshot. The planted row must be gone, not merely joined by
        // the new ones.
        QCOMPARE(book.Count(QStringLiteral("aMyAccIni"), QStringLiteral("AccID='old'")), 0);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT yrBegining FROM aMyAccIni WHERE AccID='1001'")).toDouble(), 1234.5);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT cCredit FROM aMyAccIni WHERE AccID='2001'")).toDouble(), 2.5);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MonthBeginBal FROM aMyAccIni WHERE AccID='1002'")).toDouble(), 0.2);
        // The menus of a started book.
        QVERIFY(!Visible(m, "mnuStart") && !Visible(m, "mnuBeginBalance"));
        QVERIFY(Visible(m, "mnuOperation") && !m->picMenu->isHidden());
        // The start fills the list bar as well, without the book being opened anew.
        QVERIFY(m->verMenuMain->GroupCount() > 0);
    }

    // The start period is 3, and the two before it are emptied except for one account in period 1.
    // The single message expected after the question names period 1, so the start stops there and
    // the flag stays 0.
    void startInALaterMonthChecksTheEarlierPeriodsFirst() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        gCurPeriod = 3;
        book.Exec(QStringLiteral("UPDATE aGLInfo SET StartFlag=0, StartMonth=3"));
        book.Exec(QStringLiteral("DELETE FROM aMyAccList WHERE Year=? AND Period<3"), {int(gCurYear)});
        book.Exec(QStringLiteral("INSERT INTO aMyAccList (AccID, DC, CurrentBal, yrBegining, Year, Period)"
                                 " VALUES ('1001', 1, 10, 0, ?, 1)"),
                  {int(gCurYear)});
        frmMain* m = Main();
        m->ShowBookNotStarted();
        // Offered here because the start period is later than 1.
        QVERIFY(Visible(m, "mnuAccIniBalEdit"));
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("是否要启用账套？"), ui::vbYes)
            .ExpectMessage(QStringLiteral("会计期间第1期间的数据不完整。"));
        Trigger("mnuStart");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT StartFlag FROM aGLInfo")).toInt(), 0);
    }

    // The pages are written under the help folder of the test book, and each command is judged by
    // the file name of the page the viewer has loaded.
    void helpAndPrinterCommands() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        QDir(book.Folder()).mkpath(QStringLiteral("help"));
        for (const char* name : {"contents.html", "index.html"}) {
            // Closed at the end of each pass when it goes out of scope, which puts the text on
            // disk before the viewer asks for it.
            QFile f(book.Folder() + QStringLiteral("/help/") + QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body>page</body></html>");
        }
        Main();
        // Fetches the viewer anew at each call and compares just the file name, since the folder
        // differs from book to book.
        const auto shown = [] {
            auto* browser = HelpViewer()->findChild<QTextBrowser*>(QStringLiteral("txtHelp"));
            return QFileInfo(browser->source().toLocalFile()).fileName();
        };
        Trigger("mnuHelpContent");
        QCOMPARE(shown(), QStringLiteral("contents.html"));
        Trigger("mnuHelpIndex");
        QCOMPARE(shown(), QStringLiteral("index.html"));
        // Goes back to the contents page first. Without it the index page would still be showing
        // from the step before, and the search command could pass by doing nothing.
        Trigger("mnuHelpContent");
        Trigger("mnuHelpSearch");
        QCOMPARE(shown(), QStringLiteral("index.html"));
        HelpViewer()->close();
        // The printer set-up: a cancel ends it without a word.
        UiScript ui;
        // False answers the dialog with a cancel.
        ui.ExpectPrinterDialog(false);
        Trigger("mnuPrintsetup");
        QVERIFY(ui.Verify());
        QVERIFY(ui.Messages().isEmpty());
    }

    // Checks the sums without a window or a book. The four figures are opening debit and credit,
    // then year debit and credit. 50.004 against 50.0 counts as equal because both come to 50.00,
    // while 100.00 against 100.01 does not.
    void startSumsCompareToTheCent() {
        const StartSums rows[] = {{100.00, 100.01, 0, 0}, {0, 0, 50.004, 50.0}, {0.1 + 0.2, 0.3, 0, 0}};
        QVERIFY(!rows[0].Balanced());
        QVERIFY(rows[1].Balanced());
        QVERIFY(rows[2].Balanced());
        // The opening pair agrees but the year pair does not: both have to.
        QVERIFY(!(StartSums{1, 1, 2, 3}.Balanced()));
        // Sections 1 and 2 are the second and third lines, counted from zero. They show the
        // grouping of thousands, a negative figure and a zero written as 0.00.
        QCOMPARE(UnbalancedStartMessage(StartSums{1234567.5, 0, -3, 0}).section(QLatin1Char('\n'), 1, 2),
                 QStringLiteral("期初余额   借方:1,234,567.50   贷方:0.00\n年初余额   借方:-3.00   贷方:0.00"));
    }

    // The switch is flipped twice and compared with the stored value each time, so the test does
    // not depend on how the sample is set and ends where it began.
    void startPageSwitchIsStored() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        frmMain* m = Main();
        m->ShowStartedBook();
        const bool before = m->MenuItem(QStringLiteral("mnuDisplay"))->isChecked();
        QCOMPARE(before, ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook")) == QStringLiteral("1"));
        Trigger("mnuDisplay");
        QCOMPARE(ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook")), QString::fromLatin1(before ? "0" : "1"));
        Trigger("mnuDisplay");
        QCOMPARE(ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook")), QString::fromLatin1(before ? "1" : "0"));
        QCOMPARE(m->MenuItem(QStringLiteral("mnuDisplay"))->isChecked(), before);
        // A system database without the row gets it.
        gSysConn->Execute(QStringLiteral("DELETE FROM gSystem WHERE SysID='blnDisplayBook'"));
        Trigger("mnuDisplay");
        bool found = false;
        // The value itself does not matter here, just whether the row was found.
        ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook"), &found);
        QVERIFY(found);
        // The logo switch hides and shows the title panel.
        Trigger("mnuLogo");
        QVERIFY(m->picTitle->isHidden());
        Trigger("mnuLogo");
        QVERIFY(!m->picTitle->isHidden());
    }

    // Follows one list bar item from the click to its window, then breaks and restores the
    // connection. The width of picMenu tells whether the panel is open: 3525 when open, the list
    // bar's width less 10 when closed.
    void treeHandsItsKeysToOpenMenuKey() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        frmMain* m = Main();
        m->ShowStartedBook();
        const int closed = m->ListBarWidth() - 10;
        ListBarGroup* sales = m->verMenuMain->GroupByKey(QStringLiteral("A"));
        QVERIFY(sales);
        // A plain pointer to an item owned elsewhere, good while the bar keeps that item.
        // Rebuilding the menu would end that, so it is not done in this test.
        ListBarItem* ab = m->verMenuMain->FindItem(QStringLiteral("AB")).get();
        m->ListBarItemClick(ab);
        QCOMPARE(geom::Width(m->picMenu), 3525);
        QCOMPARE(m->TreeItemKey, QStringLiteral("AB"));
        QTreeWidgetItem* root = m->tvMenu->Node(QStringLiteral("Root"));
        QVERIFY(root && root->isExpanded());
        QCOMPARE(root->text(0), QStringLiteral("销售订单"));
        QVERIFY(m->tvMenu->Node(QStringLiteral("sOrder")));
        QVERIFY(m->tvMenu->Node(QStringLiteral("sCashSale")));

        // A pointer move over the title closes the panel; over the item of the tree it opens again.
        MoveOver(m->picTitle);
        QCOMPARE(geom::Width(m->picMenu), closed);
        // The move is repeated to show that it closes and does not toggle: an already closed panel
        // stays closed.
        MoveOver(m->picTitle);
        QCOMPARE(geom::Width(m->picMenu), closed);
        m->ItemUnderPointer(ab);
        QCOMPARE(geom::Width(m->picMenu), 3525);
        MoveOver(m->StatusBarMain);
        QCOMPARE(geom::Width(m->picMenu), closed);

        m->TreeNodeClick(m->tvMenu->Node(QStringLiteral("sCashSale")));
        QCOMPARE(gMenuKey, QStringLiteral("sCashSale"));
        QVERIFY(WindowRegistry::IsLoaded(QStringLiteral("frmSCashSale")));
        // Choosing a node closes the panel as well as opening the window.
        QCOMPARE(geom::Width(m->picMenu), closed);
        m->TreeNodeClick(root); // "Root" opens nothing
        // The one window is frmSCashSale from the click before.
        QCOMPARE(WindowRegistry::LoadedCount(), 1);

        // The book cannot be opened again: told so, and nothing opens.
        gConn->Close();
        const QString path = gBookPath;
        // With the connection closed and the path leading to a missing file, the click has to try
        // to reopen the book, fail, and report it before making a window.
        gBookPath = book.Folder() + QStringLiteral("/gone.kv");
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("账套文件有误！"));
        m->TreeNodeClick(m->tvMenu->Node(QStringLiteral("sOrder")));
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmSOrder")));
        // Reopened on its own when the file is there.
        gBookPath = path;
        // With the real path back, the key is enough to reopen the book; no login is needed.
        // gMenuKey keeps the key as passed, capital included.
        m->OpenMenuKey(QStringLiteral("SOrder")); // a capital S goes to the sales table too
        QVERIFY(gConn->IsOpen());
        QCOMPARE(gMenuKey, QStringLiteral("SOrder"));
    }

    void treeOpensItsWindowInFrontWithTheKeyboard() {
        // A window opened from the tree while another one was active came up
        // behind it, the keys still going to the tree.
        TestBook book(TestBook::Sample);
        book.LoginAs();
        frmMain* m = Main();
        m->ShowStartedBook();
        m->ListBarItemClick(m->verMenuMain->FindItem(QStringLiteral("AB")).get());
        // QVERIFY and QCOMPARE leave just this lambda when they fail. The failure is still
        // recorded, but the test goes on with the next call.
        const auto openFromTree = [m](const QString& key, const QString& cls) {
            // Starts each round with the keyboard in the tree, so the focus check at the end can
            // pass only if opening the window moved it.
            m->tvMenu->setFocus();
            m->TreeNodeClick(m->tvMenu->Node(key));
            QWidget* w = WindowRegistry::Find(cls);
            QVERIFY(w);
            auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            QVERIFY(frame);
            QCOMPARE(m->mdiArea->activeSubWindow(), frame);
            // In stacking order the last entry is the topmost frame.
            QCOMPARE(m->mdiArea->subWindowList(QMdiArea::StackingOrder).constLast(), frame);
            QWidget* focus = QApplication::focusWidget();
            // The focus may sit on the window itself or on a control inside it.
            QVERIFY(focus == w || w->isAncestorOf(focus));
        };
        openFromTree(QStringLiteral("sOrder"), QStringLiteral("frmSOrder"));
        openFromTree(QStringLiteral("sCashSale"), QStringLiteral("frmSCashSale"));
        // Shown again from the tree while the other is in front: the same.
        openFromTree(QStringLiteral("sOrder"), QStringLiteral("frmSOrder"));
    }

    // The first letter of LastForm picks the group: the p of pOrder brings the purchasing group
    // forward and colours the title panel to match, with the panel left closed.
    void drawMenuBringsForwardTheLastModule() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        // Written before ShowStartedBook, because the value is read when the menu is drawn.
        book.Exec(QStringLiteral("UPDATE gUser SET LastForm='pOrder' WHERE UserName='System'"));
        frmMain* m = Main();
        m->ShowStartedBook();
        QVERIFY(m->verMenuMain->CurrentGroup()->Caption().startsWith(QStringLiteral("采购")));
        QCOMPARE(m->picTitle->palette().color(QPalette::Window), kvcolor::ToQColor(0x4B9E75));
        QCOMPARE(geom::Width(m->picMenu), m->ListBarWidth() - 10);
        // Any other first letter leaves the group that the build made current.
        book.Exec(QStringLiteral("UPDATE gUser SET LastForm='xyz' WHERE UserName='System'"));
        m->DrawMenu();
        // Groups are numbered from 1, so this is the first one.
        QCOMPARE(m->verMenuMain->CurrentGroupIndex(), 1);
    }

    // The clerk's rows are readable except ABB, the entry behind sCashSale, so this node must be
    // missing from the tree.
    void treeOfACustomUserListsOnlyReadableEntries() {
        TestBook book(TestBook::Sample);
        book.Exec(QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('clerk', '自定义组', '')"));
        book.Exec(QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, IsReadable) "
                                 "SELECT 'clerk', MenuID, MenuName, MenuKey, MenuIco, MenuID<>'ABB' FROM guserform "
                                 "WHERE UserName='System' AND MenuID IN ('A', 'AB', 'ABA', 'ABB', 'ABC')"));
        book.LoginAs(QStringLiteral("clerk"), QStringLiteral("自定义组"));
        frmMain* m = Main();
        m->ShowStartedBook();
        m->ListBarItemClick(m->verMenuMain->FindItem(QStringLiteral("AB")).get());
        // The root, sOrder and sOrderList.
        QCOMPARE(m->tvMenu->NodeCount(), 3);
        QVERIFY(m->tvMenu->Node(QStringLiteral("sOrder")) && m->tvMenu->Node(QStringLiteral("sOrderList")));
        QVERIFY(!m->tvMenu->Node(QStringLiteral("sCashSale")));
    }

    // One long run on the same bar, where the order of steps counts: each key stamp uses up one
    // second of the test clock, and each paste depends on what the clipboard was left with.
    void workGroups() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        frmMain* m = Main();
        m->ShowStartedBook();
        ListBar* bar = m->verMenuMain;
        const int modules = bar->GroupCount();
        const QString forbidden = QStringLiteral("~!`*-=+|\\?/<> .,:';\"()。@#$%^&");
        // Guards the literal itself: an escape typed wrongly would change the length and make the
        // message checks below mislead.
        QCOMPARE(forbidden.size(), 29);
        bar->SetCurrentGroup(1);
        // The right button opens the work-group menu, the left one does not.
        emit bar->MouseUp(1, 0, 10, 10);
        QVERIFY(!m->MnuPop->isVisible());
        emit bar->MouseUp(2, 0, 10, 10);
        QVERIFY(m->MnuPop->isVisible());
        // Closed again so that the popup is not left open over the steps that follow.
        m->MnuPop->close();
        UiScript ui;

        // Added at the end, grey, keyed by its time; the current group stays.
        ui.ExpectInput(QStringLiteral("请输入工作组名称不能包含") + forbidden + QStringLiteral("等符号。"),
                       QStringLiteral("常用"));
        Trigger("mnuPopGAdd");
        QCOMPARE(bar->GroupCount(), modules + 1);
        ListBarGroup* mine = bar->Group(bar->GroupCount());
        // Made of the clock reading, an underscore and the name. This is the first reading of the
        // test, hence 093000.
        QCOMPARE(mine->Key(), QStringLiteral("20261212093000_常用"));
        QCOMPARE(mine->Caption(), QStringLiteral("常用"));
        QCOMPARE(mine->BackColor(), QColor(0x80, 0x80, 0x80));
        QCOMPARE(mine->ForeColor(), QColor(Qt::white));
        QCOMPARE(bar->CurrentGroupIndex(), 1);
        // Forbidden characters anywhere, a blank name and a cancel add nothing.
        for (const QString& bad :
             {QStringLiteral("我的 组"), QStringLiteral("组(1)"), QStringLiteral("组。"), QStringLiteral("o'k")}) {
            // The samples cover a space, brackets, the full-width stop and an apostrophe. Each
            // needs its own pair of expectations: the prompt, then the refusal.
            ui.ExpectInput(QStringLiteral("请输入工作组名称"), bad);
            ui.ExpectMessage(QStringLiteral("工作组名称不能包含") + forbidden + QStringLiteral("等符号。"));
            Trigger("mnuPopGAdd");
        }
        // A name of blanks and a cancelled prompt both end without a message, which is why only
        // the prompts are queued.
        ui.ExpectInput(QStringLiteral("请输入工作组名称"), QStringLiteral("   "));
        ui.ExpectInput(QStringLiteral("请输入工作组名称"), QString(), false);
        Trigger("mnuPopGAdd");
        Trigger("mnuPopGAdd");
        QVERIFY(ui.Verify());
        QCOMPARE(bar->GroupCount(), modules + 1);

        // Copy the first item of the sales group ("AB") and paste it twice into the new group.
        m->ItemUnderPointer(bar->Group(1)->Item(1).get());
        QCOMPARE(bar->Group(1)->Item(1)->Key(), QStringLiteral("AB"));
        Trigger("mnuPopICopy");
        bar->SetCurrentGroup(mine->Index());
        QCOMPARE(m->PointerItemIndex, 1);
        Trigger("mnuPopICopy"); // a group without items: nothing happens
        Trigger("mnuPopICut");
        Trigger("mnuPopIDel");
        // Mode 1 is a copy, mode 2 a cut. The three commands on the empty group must leave the
        // earlier copy of AB untouched.
        QCOMPARE(m->ClipboardMode, 1);
        QCOMPARE(m->ClipboardItem->Key(), QStringLiteral("AB"));
        Trigger("mnuPopIPlaster");
        Trigger("mnuPopIPlaster");
        QCOMPARE(mine->ItemCount(), 2);
        // The stamps go on at 01 and 02: neither the refused names nor the copy took a reading
        // from the clock.
        QCOMPARE(mine->Item(1)->Key(), QStringLiteral("20261212093001_AB"));
        QCOMPARE(mine->Item(2)->Key(), QStringLiteral("20261212093002_AB"));
        QCOMPARE(mine->Item(2)->Text(), bar->FindItem(QStringLiteral("AB"))->Text());
        QCOMPARE(mine->Item(2)->Tag(), bar->FindItem(QStringLiteral("AB"))->Tag());
        // The pointer index moves to the item just pasted.
        QCOMPARE(m->PointerItemIndex, 2);
        // A pasted item keeps its own module: its tree lists the entries of "AB".
        m->ListBarItemClick(mine->Item(2).get());
        QVERIFY(m->tvMenu->Node(QStringLiteral("sOrder")));
        // Copying a pasted item gives one time stamp, never two.
        m->ItemUnderPointer(mine->Item(1).get());
        Trigger("mnuPopICopy");
        Trigger("mnuPopIPlaster");
        // The source was 20261212093001_AB. Its old stamp is dropped before the new one is put on,
        // so the key does not become 20261212093003_20261212093001_AB.
        QCOMPARE(mine->Item(3)->Key(), QStringLiteral("20261212093003_AB"));

        // Cut and paste moves an item to the end of the current group; a further paste copies it.
        bar->SetCurrentGroup(1);
        const int salesItems = bar->Group(1)->ItemCount();
        m->ItemUnderPointer(bar->Group(1)->Item(2).get());
        // Kept as a copy, since the item leaves its group with the cut.
        const QString cutKey = bar->Group(1)->Item(2)->Key();
        Trigger("mnuPopICut");
        QCOMPARE(bar->Group(1)->ItemCount(), salesItems - 1);
        QCOMPARE(m->ClipboardMode, 2);
        bar->SetCurrentGroup(mine->Index());
        Trigger("mnuPopIPlaster");
        // A moved item keeps its key and gets no stamp. The clipboard then turns from cut to copy,
        // so the next paste makes a stamped duplicate instead of moving the item again; its 04
        // follows straight on the 03 above.
        QCOMPARE(mine->Item(4)->Key(), cutKey);
        QCOMPARE(m->ClipboardMode, 1);
        Trigger("mnuPopIPlaster");
        QCOMPARE(mine->Item(5)->Key(), QStringLiteral("20261212093004_") + cutKey);
        m->ItemUnderPointer(mine->Item(5).get());
        Trigger("mnuPopIDel");
        QCOMPARE(mine->ItemCount(), 4);

        // "默认设置" brings back the module groups; the copied item still pastes.
        Trigger("mnuPopDefault");
        // The added group is gone from the bar, so mine must not be used from here on. The item
        // cut out of the sales group is back, as the count below shows.
        QCOMPARE(bar->GroupCount(), modules);
        QVERIFY(!bar->GroupByKey(QStringLiteral("20261212093000_常用")));
        QCOMPARE(bar->Group(1)->ItemCount(), salesItems);
        bar->SetCurrentGroup(1);
        Trigger("mnuPopIPlaster");
        // The clipboard holds its item independently of the bar and so outlives the rebuild.
        QCOMPARE(bar->Group(1)->ItemCount(), salesItems + 1);

        // Ten groups at most, asked before the name; one group at least.
        while (bar->GroupCount() < 10) bar->AddGroup(QStringLiteral("g%1").arg(bar->GroupCount()), QStringLiteral("g"));
        ui.ExpectMessage(QStringLiteral("最多只允许增加到10个工作组。"));
        Trigger("mnuPopGAdd");
        while (bar->GroupCount() > 1) Trigger("mnuPopGDel");
        // The loop above queues no messages: deleting a group asks nothing until one is left. It
        // ends because each trigger removes one group.
        ui.ExpectMessage(QStringLiteral("不能删除所有的工作组。"));
        Trigger("mnuPopGDel");
        QVERIFY(ui.Verify());
        QCOMPARE(bar->GroupCount(), 1);
        // Nothing of it is written to the book.
        QVERIFY(book.Scalar(QStringLiteral("SELECT MenuPath FROM gUser WHERE UserName='System'"))
                    .toString()
                    .indexOf(QStringLiteral("常用")) < 0);
    }
};

// Supplies main with a QApplication and runs the slots. The moc file is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainMenusTest)
#include "test_main_menus.moc"
