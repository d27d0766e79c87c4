#include "support/entry_walk.h"

#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QTest>

namespace walk {

namespace {

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The key as a person names it, for a fault's report.
QString KeyName(int key, Qt::KeyboardModifiers modifiers) {
    if (!key) return QString();
    return QKeySequence(key | int(modifiers)).toString();
}

// Fails the running test with the walk's place in it. QFAIL returns only from
// the function it stands in, so the steps below test the flag after each call.
bool Failed() { return QTest::currentTestFailed(); }

void Fail(const QString& what) { QTest::qFail(qPrintable(what), __FILE__, __LINE__); }

// Presses, with the mouse, the lookup button of the place that has the
// keyboard: the lookup box's drawn button, or the grid's current cell's.
void PressButtonHere(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* grid = window->findChild<FlexGrid*>(drive::FocusName(window))) {
        drive::PressCellButton(grid, grid->Row(), grid->Col());
        return;
    }
    kvText* box = nullptr;
    for (QWidget* w = focus; w && !box; w = w->parentWidget()) box = qobject_cast<kvText*>(w);
    if (!box) return Fail(QStringLiteral("no lookup box has the keyboard for its button"));
    // The button is the square at the box's right end, drawn on the box's surface.
    const QPoint at(box->width() - box->height() / 2, box->height() / 2);
    QWidget* target = box->childAt(at) ? box->childAt(at) : box;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(box, at));
    Settle();
}

} // namespace

QString Where(QWidget* window) {
    const QString name = drive::FocusName(window);
    if (name.isEmpty()) return name;
    auto* grid = window->findChild<FlexGrid*>(name);
    if (!grid) return name;
    return QStringLiteral("%1@%2,%3").arg(name).arg(grid->Row()).arg(grid->Col());
}

void Run(const Walk& walk) {
    TestBook book(walk.source);
    book.LoginAs();
    LoadBookSettings();
    LoadCurrentPeriod();
    if (walk.fixture) walk.fixture(book);
    if (Failed()) return;
    book.CheckIntegrityAtEnd();
    UiScript ui;
    // A message or picker takes the keyboard while it is up and gives it back to the window, as on the desktop.
    ui.SetModalsTakeKeyboard(true);
    if (walk.opened) walk.opened(ui);
    QPointer<QWidget> window;
    if (walk.open) {
        window = walk.open();
    } else {
        gMenuKey = walk.menuKey;
        window = WindowRegistry::GetByName(walk.windowClass);
    }
    if (!window) return Fail(QStringLiteral("%1 did not open").arg(walk.windowClass));
    drive::Show(window);
    Settle();
    if (!ui.Verify()) return Fail(QStringLiteral("opening: ") + ui.Unexpected().join(u'\n'));
    if (!walk.firstWord.isEmpty()) {
        if (walk.first) walk.first(ui);
        drive::Press(window, walk.firstWord);
        Settle();
        if (Failed() || !ui.Verify())
            return Fail(QStringLiteral("%1: %2").arg(walk.firstWord, ui.Unexpected().join(u'\n')));
    }
    for (int i = 0; i < walk.stops.size(); ++i) {
        const Stop& stop = walk.stops[i];
        if (!window) return Fail(QStringLiteral("the window went before stop %1 (%2)").arg(i + 1).arg(stop.at));
        const QString where = Where(window);
        if (!stop.at.isEmpty() && where != stop.at)
            return Fail(QStringLiteral("stop %1: the keyboard should be in %2, it is in %3")
                            .arg(i + 1)
                            .arg(stop.at, where.isEmpty() ? QStringLiteral("no control of the window") : where));
        if (stop.expect) stop.expect(ui);
        drive::TypeKeys(QString(stop.typed).replace(QStringLiteral("{book}"), book.Path()));
        if (stop.button && window) PressButtonHere(window);
        if (stop.key && window) drive::Hit(window, stop.key, stop.modifiers);
        if (!stop.press.isEmpty() && window) drive::Press(window, stop.press);
        Settle();
        if (Failed() || !ui.Verify())
            return Fail(QStringLiteral("stop %1 (%2, \"%3\" %4): %5")
                            .arg(i + 1)
                            .arg(stop.at, stop.typed, KeyName(stop.key, stop.modifiers), ui.Unexpected().join(u'\n')));
    }
    if ((walk.saveKey || !walk.saveWord.isEmpty()) && window) {
        if (walk.saved) walk.saved(ui);
        if (walk.saveWord.isEmpty())
            drive::Hit(window, walk.saveKey, walk.saveModifiers);
        else
            drive::Press(window, walk.saveWord);
        Settle();
        if (Failed() || !ui.Verify()) return Fail(QStringLiteral("the save: ") + ui.Unexpected().join(u'\n'));
    }
    for (const Check& check : walk.checks) {
        QString held;
        try {
            held = (gConn ? *gConn : book.Conn()).Scalar(check.sql).toString();
        } catch (const DbError& e) {
            return Fail(QStringLiteral("the check cannot be read: %1\n%2").arg(e.description, check.sql));
        }
        if (held != check.expected)
            return Fail(QStringLiteral("the book holds \"%1\" where \"%2\" was typed:\n%3")
                            .arg(held, check.expected, check.sql));
    }
    for (const Shown& list : walk.shown) {
        QWidget* shows = list.window.isEmpty() ? window.data() : WindowRegistry::Find(list.window);
        auto* grid = shows ? shows->findChild<FlexGrid*>(list.grid) : nullptr;
        if (!grid)
            return Fail(QStringLiteral("the window %1 has no list %2")
                            .arg(list.window.isEmpty() ? walk.windowClass : list.window, list.grid));
        QStringList texts;
        for (int r = 1; r < drive::DataEnd(grid); ++r) texts << drive::Shown(grid, r, list.col);
        const QString held = texts.join(u' ');
        if (held != list.expected)
            return Fail(QStringLiteral("the list %1 shows \"%2\" in column %3 where \"%4\" was looked for")
                            .arg(list.grid, held)
                            .arg(list.col)
                            .arg(list.expected));
    }
    if (walk.state) {
        walk.state();
        if (Failed()) return;
    }
    WindowRegistry::CloseAll();
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

std::function<int(QWidget*)> OnList(int downs) {
    return [downs](QWidget* picker) {
        auto* list = picker ? picker->findChild<FlexGrid*>(QStringLiteral("vsFG")) : nullptr;
        if (!list) {
            Fail(QStringLiteral("the picker has no list"));
            return 0;
        }
        // The keys go where the picker put the keyboard as it opened.
        for (int i = 0; i < downs; ++i) drive::Hit(picker, Qt::Key_Down);
        drive::Hit(picker, Qt::Key_Return);
        return 0;
    };
}

} // namespace

void AddRows(const Row* rows, int count) {
    QTest::addColumn<int>("index");
    for (int i = 0; i < count; ++i) QTest::newRow(rows[i].name) << i;
}

void RunRow(const Row* rows) {
    QFETCH(int, index);
    Run(rows[index].make());
}

Stop At(const QString& at, const QString& typed, Expect expect) {
    Stop s;
    s.at = at;
    s.typed = typed;
    s.expect = std::move(expect);
    return s;
}

Stop Key(const QString& at, const QString& typed, int key, Qt::KeyboardModifiers modifiers, Expect expect) {
    Stop s = At(at, typed, std::move(expect));
    s.key = key;
    s.modifiers = modifiers;
    return s;
}

Stop Picked(const QString& at, const QString& code, int key) {
    Stop stop{at, QString(), key, Qt::NoModifier,
              [code](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(code)); }};
    stop.button = true;
    return stop;
}

std::function<int(QWidget*)> PickFirst() { return OnList(0); }
std::function<int(QWidget*)> PickSecond() { return OnList(1); }

std::function<int(QWidget*)> LeavePicker() {
    return [](QWidget* picker) {
        drive::Press(picker, QStringLiteral("退出"));
        return 0;
    };
}

} // namespace walk
