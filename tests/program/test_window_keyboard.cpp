// The keyboard between work windows in the main window: after Ctrl+Q closes
// a window, the window then in front has the keyboard in one of its
// controls, and the keys typed next land there; after it closes the last
// one, the navigation tree has it; a window opened from the menu takes the
// first key typed in its own control; every window's box comes back as it
// was left, its selection too, from another window that showed a message.
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "payroll/dept_list.h"
#include "payroll/employee_list.h"
#include "shell/main_window.h"
#include "shell/program_windows/program_windows.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/keyed_tree.h"
#include "platform/widgets/listbar.h"
#include "shell/prompt.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "program/menu_windows.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

QWidget* Opened(frmMain& main, const QString& menuKey, const QString& className) {
    main.OpenMenuKey(menuKey);
    Settle();
    return WindowRegistry::Find(className);
}

// The main window shown with the book started, its user logged in.
void StartOnBook(TestBook& book, frmMain& main) {
    book.LoginAs();
    LoadBookSettings();
    LoadCurrentPeriod();
    main.resize(1280, 960);
    main.ShowStartedBook();
    drive::Show(&main);
}

// The box a person would work in: the one with the keyboard as the window
// opens, holding some text or typed into, else the first shown box holding
// some text; it holds two characters at least, part of them selected, the
// caret inside. nullptr for a window without such a box.
QLineEdit* BoxWithText(QWidget* window) {
    const auto usable = [window](QLineEdit* e) {
        return e && window->isAncestorOf(e) && e->isVisible() && e->isEnabled() && e->text().size() >= 2;
    };
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (box && !usable(box) && window->isAncestorOf(box) && !box->isReadOnly()) {
        QTest::keyClicks(box, QStringLiteral("12"));
        Settle();
    }
    if (!usable(box)) {
        box = nullptr;
        for (QWidget* w = window->nextInFocusChain(); w && w != window && !box; w = w->nextInFocusChain())
            if (usable(qobject_cast<QLineEdit*>(w))) box = static_cast<QLineEdit*>(w);
        if (!box) return nullptr;
        drive::Focus(box);
        Settle();
        if (QApplication::focusWidget() != box) return nullptr;
    }
    box->setSelection(int(box->text().size()), 1 - int(box->text().size()));
    return box;
}

// Where box is: its text, caret and selection, and whether it has the keyboard.
QString BoxState(const QLineEdit* box) {
    return QStringLiteral("\"%1\" caret %2, \"%3\" selected%4")
        .arg(box->text())
        .arg(box->cursorPosition())
        .arg(box->selectedText(), QApplication::focusWidget() == box ? QString() : QStringLiteral(", no keyboard"));
}

// The round away from window's box and back (see the test); what went
// wrong, or an empty text.
QString SelectionKept(QWidget* window, QLineEdit* box, QWidget* other, UiScript& ui) {
    const QString left = BoxState(box);
    const int said = ui::MessagesShown();
    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    Settle();
    if (!other->hasFocus()) return QStringLiteral("Ctrl+Tab did not go to the other window");
    ui.SetFailOnUnexpected(true);
    ui.ExpectMessage(QStringLiteral("本月没有工资数据，不需保存!"));
    ui::MsgBox(QStringLiteral("本月没有工资数据，不需保存!"));
    Settle();
    QTest::keyClick(other, Qt::Key_Tab, Qt::ControlModifier);
    Settle();
    if (BoxState(box) != left) return QStringLiteral("left %1, back %2").arg(left, BoxState(box));
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame) return QStringLiteral("not in the work area");
    const QPoint title(frame->width() / 2, window->mapTo(frame, QPoint(0, 0)).y() / 2);
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, title);
    Settle();
    if (ui::MessagesShown() != said + 1) return QStringLiteral("a message after a click on its title");
    if (BoxState(box) != left) return QStringLiteral("left %1, after a click on its title %2").arg(left, BoxState(box));
    return ui.Pending() == 0 ? QString() : QStringLiteral("the message elsewhere was not shown");
}

// The text of the box that has the keyboard.
QString FocusText() {
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return box ? box->text() : QStringLiteral("(no box)");
}

} // namespace

class TestWindowKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void keyboardAfterCtrlQAndOpening() {
        TestBook book(TestBook::Sample);
        UiScript ui;
        frmMain main;
        StartOnBook(book, main);

        QWidget* voucher = Opened(main, QStringLiteral("aVoucher"), QStringLiteral("frmAVoucher"));
        QVERIFY(voucher);
        const QString voucherFocus = drive::FocusName(voucher);
        QVERIFY2(!voucherFocus.isEmpty(), "the voucher window opened without the keyboard");

        // Another window over it, closed by Ctrl+Q: the voucher window is in
        // front again with the keyboard where it was.
        QWidget* card = Opened(main, QStringLiteral("sCustomer"), QStringLiteral("frmSCustomer"));
        QVERIFY(card);
        QCOMPARE(drive::FocusName(card), QStringLiteral("kvtCustID"));
        drive::Key(card, Qt::Key_Q, Qt::ControlModifier);
        Settle();
        QVERIFY(!WindowRegistry::Find(QStringLiteral("frmSCustomer")));
        QCOMPARE(drive::FocusName(voucher), voucherFocus);
        const QString before = FocusText();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QVERIFY2(FocusText() != before, qPrintable(before));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FocusText(), before);

        // Ctrl+Q closes it too, the last work window: the navigation tree
        // has the keyboard, and a key typed there moves on in it.
        main.ListBarItemClick(main.verMenuMain->FindItem(QStringLiteral("AB")).get());
        QTreeWidgetItem* shown = main.tvMenu->currentItem();
        QVERIFY(main.tvMenu->topLevelItemCount() > 0);
        drive::Key(voucher, Qt::Key_Q, Qt::ControlModifier);
        Settle();
        QVERIFY(!WindowRegistry::Find(QStringLiteral("frmAVoucher")));
        QCOMPARE(drive::FocusName(&main), QStringLiteral("tvMenu"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(main.tvMenu->currentItem() && main.tvMenu->currentItem() != shown);

        // It opens again from the menu: the first key typed lands in its
        // control. Closed by its 退出 or by its frame's close box, the
        // navigation tree has the keyboard again.
        for (const bool byExit : {true, false}) {
            voucher = Opened(main, QStringLiteral("aVoucher"), QStringLiteral("frmAVoucher"));
            QVERIFY(voucher);
            QCOMPARE(drive::FocusName(voucher), voucherFocus);
            if (byExit) {
                drive::Press(voucher, QStringLiteral("退出"));
            } else {
                auto* frame = qobject_cast<QMdiSubWindow*>(voucher->parentWidget());
                QVERIFY(frame);
                frame->close();
            }
            Settle();
            QVERIFY(!WindowRegistry::Find(QStringLiteral("frmAVoucher")));
            QCOMPARE(drive::FocusName(&main), QStringLiteral("tvMenu"));
        }

        WindowRegistry::CloseAll();
        frmPrompt::pubShowMe(QString(), false, false, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every window the menus open: the box it opens with has its whole text
    // selected. A box of it holding text with part of it selected: Ctrl+Tab
    // to another work window, which shows a message (the message taking the
    // keyboard and giving it back there), and Ctrl+Tab back: the box has the
    // keyboard with its text, caret and selection as left. Then a click on
    // the window's own title bar says nothing and leaves them so too.
    void selectionKeptAcrossAMessageElsewhere() {
        TestBook book(TestBook::Sample);
        UiScript ui;
        ui.SetModalsTakeKeyboard(true);
        frmMain main;
        StartOnBook(book, main);
        QStringList faults;
        for (const auto& [menuKey, className] : MenuCatalogueWindows()) {
            // Whatever a window says as it opens or closes is its own business here.
            ui.SetFailOnUnexpected(false);
            auto* other = new QLineEdit;
            other->setObjectName(QStringLiteral("other"));
            WindowRegistry::Register(other, QStringLiteral("OtherWindow"));
            WindowRegistry::BringForward(other);
            QWidget* w = Opened(main, menuKey, className);
            // The box the window opens with has its text selected, so what
            // is typed first replaces it.
            if (auto* first = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                first && w && w->isAncestorOf(first) && first->selectedText() != first->text())
                faults << className + QStringLiteral(": opened with ") + BoxState(first);
            QLineEdit* box = w ? BoxWithText(w) : nullptr;
            if (box) {
                const QString fault = SelectionKept(w, box, other, ui);
                if (!fault.isEmpty()) faults << className + QStringLiteral(": ") + fault;
            }
            ui.SetFailOnUnexpected(false);
            WindowRegistry::CloseAll();
            // One that asks about what was typed stays, answered 取消.
            if (QWidget* kept = WindowRegistry::Find(className)) delete kept;
            frmPrompt::pubShowMe(QString(), false, false, 0);
            Settle();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A card opened from its list comes up in front inside the work area
    // with the keyboard. The department
    // card opened from 部门 showed as a window of the desktop at its top left
    // corner, its title bar off the screen, outside the main window.
    void windowsOpenedFromListsAreInTheWorkArea() {
        TestBook book(TestBook::Sample);
        UiScript ui;
        frmMain main;
        StartOnBook(book, main);
        const auto inFront = [&main](const QString& cls) {
            QWidget* w = WindowRegistry::Find(cls);
            QVERIFY2(w, qPrintable(cls));
            auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            QVERIFY2(frame && frame->mdiArea() == main.mdiArea, qPrintable(cls + QStringLiteral(" outside the work area")));
            QVERIFY2(frame->isVisible() && w->isVisible(), qPrintable(cls));
            QCOMPARE(main.mdiArea->activeSubWindow(), frame);
            QVERIFY2(w->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w, qPrintable(cls));
        };

        auto* depts = qobject_cast<frmHDeptList*>(Opened(main, QStringLiteral("hDeptList"), QStringLiteral("frmHDeptList")));
        QVERIFY(depts);
        depts->vsFGDept->SetRow(1);
        depts->OpenCard();
        Settle();
        inFront(QStringLiteral("frmHDept"));

        auto* emps = qobject_cast<frmHEmployeeList*>(
            Opened(main, QStringLiteral("hEmployeeList"), QStringLiteral("frmHEmployeeList")));
        QVERIFY(emps);
        drive::Press(emps, QStringLiteral("查询"));
        emps->vsFGEmp->SetRow(1);
        emps->OpenCard();
        Settle();
        inFront(QStringLiteral("frmGEmp"));


        WindowRegistry::CloseAll();
        frmPrompt::pubShowMe(QString(), false, false, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(ui.Verify());
    }
};

QTEST_MAIN(TestWindowKeyboard)
#include "test_window_keyboard.moc"
