#include "support/entry_walk.h"

#include "common/book_settings.h"
#include "common/kit/enter_stops.h"
#include "common/kit/entry_cells.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/key_gate.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <QTextDocument>
#include <QTextEdit>

namespace walk {

namespace {

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // Keys the window system handed on wait in the key gate, each for the work of the one before.
    for (int i = 0; i < 100000 && ui::KeysWaiting(); ++i) QApplication::processEvents();
    ActivateAsWindowManager();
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

// Presses, with the mouse, a lookup box's drawn button: the square at the
// box's right end.
void PressBoxButton(kvText* box) {
    const QPoint at(box->width() - box->height() / 2, box->height() / 2);
    QWidget* target = box->childAt(at) ? box->childAt(at) : box;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(box, at));
    Settle();
}

// Presses, with the mouse, the lookup button of the place that has the
// keyboard: the lookup box's, or the grid's current cell's.
void PressButtonHere(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* grid = window->findChild<FlexGrid*>(drive::FocusName(window))) {
        drive::PressCellButton(grid, grid->Row(), grid->Col());
        return;
    }
    kvText* box = nullptr;
    for (QWidget* w = focus; w && !box; w = w->parentWidget()) box = qobject_cast<kvText*>(w);
    if (!box) return Fail(QStringLiteral("no lookup box has the keyboard for its button"));
    PressBoxButton(box);
}

void PressButtonOf(QWidget* window, const QString& name) {
    auto* box = window->findChild<kvText*>(name);
    if (!box) return Fail(QStringLiteral("no lookup box %1 for its button").arg(name));
    PressBoxButton(box);
}

// Clicks, with the mouse, the control of window a stop names: the middle of
// a box, or of a grid's cell ("vsFG@2,3").
void ClickAt(QWidget* window, const QString& at) {
    auto* control = window->findChild<QWidget*>(at.section(u'@', 0, 0));
    if (!control) return Fail(QStringLiteral("no control %1 to click").arg(at));
    QWidget* target = control;
    QPoint point = control->rect().center();
    if (auto* grid = qobject_cast<FlexGrid*>(control); grid && at.contains(u'@')) {
        const int row = at.section(u'@', 1).section(u',', 0, 0).toInt();
        const int col = at.section(u',', 1).toInt();
        // Cell positions are in twips.
        const int x = (grid->Cell(flexcpLeft, row, col).toInt() + grid->Cell(flexcpWidth, row, col).toInt() / 2) / 15;
        const int y = (grid->Cell(flexcpTop, row, col).toInt() + grid->Cell(flexcpHeight, row, col).toInt() / 2) / 15;
        target = grid->findChild<QAbstractScrollArea*>()->viewport();
        point = target->mapFrom(grid, QPoint(x, y));
    } else if (QWidget* inner = control->childAt(point)) {
        point = inner->mapFrom(control, point);
        target = inner;
    }
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
    Settle();
}

void DoubleClickHere(QWidget* window) {
    auto* grid = window->findChild<FlexGrid*>(drive::FocusName(window));
    if (!grid) return Fail(QStringLiteral("no grid has the keyboard to be double-clicked"));
    const int row = grid->Row(), col = grid->Col();
    auto* view = grid->findChild<QAbstractScrollArea*>();
    // The middle of the current cell (cell positions are in twips).
    const int x = (grid->Cell(flexcpLeft, row, col).toInt() + grid->Cell(flexcpWidth, row, col).toInt() / 2) / 15;
    const int y = (grid->Cell(flexcpTop, row, col).toInt() + grid->Cell(flexcpHeight, row, col).toInt() / 2) / 15;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->mapFrom(grid, QPoint(x, y)));
    Settle();
}

// A person's keys, handed on as the window system hands on keys typed ahead
// of the program: to the window that has the keyboard when the key's turn
// comes, through the whole path of the program's keys (its check for a
// shortcut, the key gate). At no round between them every key is queued
// before the first is handled; else each key is sent so many rounds of the
// event loop after the one before, wherever the work of that one has got
// to (a round being an event of the sender's own, posted behind all work
// posted before it).
class TypedAhead final : public QObject {
public:
    explicit TypedAhead(int rounds = 0) : rounds_(rounds) {}

    struct Key {
        char32_t text = 0; // a typed character, or
        int key = 0;       // a key with its modifiers
        Qt::KeyboardModifiers modifiers;
    };

    void Type(const QString& text) {
        for (const char32_t ch : text.toUcs4()) Queue(Key{ch, 0, Qt::NoModifier});
    }
    void Hit(int key, Qt::KeyboardModifiers modifiers) { Queue(Key{0, key, modifiers}); }

    // Lets the program take every queued key; false when one found no window.
    bool Deliver() {
        if (rounds_ > 0 && !keys_.isEmpty()) QCoreApplication::postEvent(this, new Round(1));
        for (int turns = 0; (!keys_.isEmpty() || posted_ > 0) && turns < 100000; ++turns)
            QCoreApplication::processEvents();
        Settle();
        const bool whole = lost_.isEmpty();
        return whole;
    }
    QString Lost() const { return lost_.join(u' '); }
    // Whether a key was sent while the work of the one before was still going on.
    bool IntoWork() const { return intoWork_; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kType) return QObject::event(e);
        --posted_;
        if (const int left = static_cast<Round*>(e)->left - 1; left > 0) {
            ++posted_;
            QCoreApplication::postEvent(this, new Round(left));
            return true;
        }
        if (keys_.isEmpty()) return true;
        const Key k = keys_.takeFirst();
        if (ui::KeysWaiting()) intoWork_ = true;
        // The next is counted from this one's sending, which may wait for a
        // message or a picker before it returns.
        if (rounds_ > 0 && !keys_.isEmpty()) {
            ++posted_;
            QCoreApplication::postEvent(this, new Round(rounds_));
        }
        Send(k);
        return true;
    }

private:
    static inline const QEvent::Type kType = QEvent::Type(QEvent::registerEventType());
    struct Round : QEvent {
        explicit Round(int n) : QEvent(kType), left(n) {}
        int left;
    };
    void Queue(const Key& k) {
        keys_ << k;
        if (rounds_ > 0) return;
        ++posted_;
        QCoreApplication::postEvent(this, new Round(1));
    }
    void Send(const Key& k) {
        QPointer<QWindow> to = QGuiApplication::focusWindow();
        if (!to)
            if (QWidget* active = QApplication::activeWindow()) to = active->windowHandle();
        // With no window active for the moment (one just closed, and the
        // window manager not yet on its way), the window system still has
        // its keyboard on the window that had it.
        if (!to && sentTo_ && sentTo_->isVisible()) to = sentTo_;
        // That window gone (a message answered), the window behind it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!to && w->isVisible() && w->windowHandle() && w->windowType() != Qt::Popup &&
                !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
                to = w->windowHandle();
        sentTo_ = to;
        if (!to) {
            lost_ << (k.text ? QString::fromUcs4(&k.text, 1) : QKeySequence(k.key | int(k.modifiers)).toString());
            return;
        }
        int code = k.key;
        QString text;
        if (k.text) {
            text = QString::fromUcs4(&k.text, 1);
            code = k.text < 0x80 ? int(QTest::asciiToKey(char(k.text))) : int(QChar::toUpper(k.text));
        } else if (k.modifiers & Qt::ControlModifier) {
            if (code >= Qt::Key_A && code <= Qt::Key_Z) text = QChar(char16_t(code - Qt::Key_A + 1));
        } else if (const char ascii = QTest::keyToAscii(Qt::Key(code))) {
            text = QChar::fromLatin1(ascii);
        }
        qt_handleKeyEvent(to, QEvent::KeyPress, code, k.modifiers, text);
        if (to) qt_handleKeyEvent(to, QEvent::KeyRelease, code, k.modifiers, text);
    }
    int rounds_ = 0;
    QList<Key> keys_;
    QPointer<QWindow> sentTo_;
    int posted_ = 0;
    bool intoWork_ = false;
    QStringList lost_;
};

// An option, a check box or a button: chosen, ticked and pressed by Space,
// the arrows and the mouse.
bool IsButton(const QWidget* w) { return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const kvButton*>(w); }

bool ReadOnlyBox(const QWidget* w) {
    if (auto* box = qobject_cast<const QLineEdit*>(w)) return box->isReadOnly();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(w)) return box->isReadOnly();
    if (auto* box = qobject_cast<const QTextEdit*>(w)) return box->isReadOnly();
    return false;
}

// A control the kit knows takes no typed text, where Enter does not stop:
// an option, a check box, a button, a grid whose only cells that take a key
// are check boxes; and, from a box that takes keys, a list or grid none of
// whose cells takes a key.
bool TakesNoText(const QWidget* w, bool fromReadOnly) {
    if (!w || ActsOnEnter(w)) return false;
    if (PassedByEnter(w) || (OffersKeyCell(w) && !OffersTextCell(w))) return true;
    return !fromReadOnly && !OffersKeyCell(w);
}

// A grid cell reached by Enter takes a key: the grid edits there and the
// window's check before an edit lets it.
bool CellTakesKey(FlexGrid* grid) {
    if (!grid->Editable()) return false;
    bool cancel = false;
    emit grid->BeforeEdit(grid->Row(), grid->Col(), cancel);
    return !cancel;
}

// Whether the character c, just typed, went into the control that has the
// keyboard in window: its box holds c alone, put there by a key (the box has
// an edit to undo) over what it held, or a grid's cell editor is open with c
// before its caret. A control that holds no text (an option, a
// check box) takes no character and only keeps the keyboard. Empty when it
// landed, else what is wrong.
QString LandedFault(QWidget* window, const QString& c) {
    QWidget* focus = QApplication::focusWidget();
    auto* grid = window->findChild<FlexGrid*>(drive::FocusName(window));
    if (grid && !grid->IsEditing()) return QStringLiteral("the cell took no key: its editor is not open");
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        const int at = line->cursorPosition();
        // A box of the next entry has what it holds selected, so the
        // character replaces it.
        if (at < c.size() || line->text().mid(at - c.size(), c.size()) != c || (!grid && !line->isUndoAvailable()) ||
            (!grid && line->text() != c))
            return QStringLiteral("the box reads \"%1\"").arg(line->text());
        return QString();
    }
    QTextCursor caret;
    if (auto* box = qobject_cast<QPlainTextEdit*>(focus))
        caret = box->textCursor();
    else if (auto* box = qobject_cast<QTextEdit*>(focus))
        caret = box->textCursor();
    else
        return grid ? QStringLiteral("the cell's editor has no keyboard") : QString();
    const QString text = caret.document()->toPlainText();
    const int at = caret.position();
    if (at < c.size() || text.mid(at - c.size(), c.size()) != c || !caret.document()->isUndoAvailable())
        return QStringLiteral("the box reads \"%1\"").arg(text);
    return QString();
}

QString ReadOne(TestBook& book, const QString& sql, bool* ok) {
    try {
        *ok = true;
        return (gConn ? *gConn : book.Conn()).Scalar(sql).toString();
    } catch (const DbError& e) {
        *ok = false;
        return e.description;
    }
}

// Windows a walk that failed half-way leaves open go without asking the next
// walk's script: their questions are answered 否, nothing saved.
class LeaveOpenWindows final : public ui::QuietBackend {
public:
    ~LeaveOpenWindows() override {
        if (WindowRegistry::Loaded().isEmpty()) return;
        ui::Backend& before = ui::CurrentBackend();
        ui::SetBackend(this);
        WindowRegistry::CloseAll();
        Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::SetBackend(&before == &ui::RealBackend() ? nullptr : &before);
    }
    int Message(const ui::MessageRequest&) override { return ui::vbNo; }
};

} // namespace

Walk RefusedBefore(Walk w, const QString& at, const QVector<Stop>& refused) {
    for (int i = 0; i < w.stops.size(); ++i)
        if (w.stops[i].at == at) {
            for (int k = 0; k < refused.size(); ++k) w.stops.insert(i + k, refused[k]);
            return w;
        }
    qFatal("no stop %s", qPrintable(at));
}

QString KeyboardFault() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        // A window that closed leaving no window to work in (a login box) leaves the keyboard to nothing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus) &&
                w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
                return QStringLiteral("no control has the keyboard (%1 is open)").arg(w->objectName());
        return QString();
    }
    // The work window the control lies in, else its own window (the login).
    QWidget* window = nullptr;
    for (QWidget* w = focus; w && !window; w = w->parentWidget())
        if (AsToolbarHost(w)) window = w;
    if (!window) window = focus->window();
    if (focus == window && FirstField(window))
        return QStringLiteral("the keyboard is on the window %1 itself, not on a control of it")
            .arg(window->objectName());
    return QString();
}

QString Where(QWidget* window) {
    const QString name = drive::FocusName(window);
    if (name.isEmpty()) return name;
    auto* grid = window->findChild<FlexGrid*>(name);
    if (!grid) return name;
    return QStringLiteral("%1@%2,%3").arg(name).arg(grid->Row()).arg(grid->Col());
}

namespace {

bool RunOnce(const Walk& walk, Typing typing, int rounds) {
    const bool burst = typing != Typing::Paced;
    const QString run = typing == Typing::Burst ? QStringLiteral("typed ahead: ")
                        : typing == Typing::Arriving
                            ? QStringLiteral("each key %1 rounds after the one before: ").arg(rounds)
                            : QString();
    auto fail = [&run](const QString& what) {
        Fail(run + what);
        return false;
    };
    TypedAhead ahead(typing == Typing::Arriving ? rounds : 0);
    TestBook book(walk.source);
    // After the book: windows left open by a failed walk close while their
    // book is still open, as the program closes its windows before the book.
    const LeaveOpenWindows leave;
    book.LoginAs();
    LoadBookSettings();
    LoadCurrentPeriod();
    if (walk.fixture) walk.fixture(book);
    if (Failed()) return false;
    book.CheckIntegrityAtEnd();
    QStringList before;
    for (const QString& sql : walk.unchanged) {
        bool ok = false;
        before << ReadOne(book, sql, &ok);
        if (!ok) return fail(QStringLiteral("the record cannot be read: %1\n%2").arg(before.last(), sql));
    }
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
    if (!window) return fail(QStringLiteral("%1 did not open").arg(walk.windowClass));
    drive::Show(window);
    Settle();
    if (!ui.Verify()) return fail(QStringLiteral("opening: ") + ui.Unexpected().join(u'\n'));
    // The window in front has a control of its own with the keyboard: as it
    // opens, after each stop (its messages answered) and after the save.
    auto keyboardHeld = [&](const QString& when) {
        const QString fault = KeyboardFault();
        if (!fault.isEmpty()) fail(QStringLiteral("%1: %2").arg(when, fault));
        return fault.isEmpty();
    };
    if (!keyboardHeld(QStringLiteral("as the window opened"))) return false;
    if (!walk.firstWord.isEmpty()) {
        if (walk.first) walk.first(ui);
        drive::Press(window, walk.firstWord);
        Settle();
        if (Failed() || !ui.Verify())
            return fail(QStringLiteral("%1: %2").arg(walk.firstWord, ui.Unexpected().join(u'\n')));
        if (!keyboardHeld(walk.firstWord)) return false;
    }
    bool settled = true; // nothing queued: the keyboard is where the last stop left it
    // Whether the box the last stop's key left only shows its value (the
    // window browsing): Enter then goes from box to box, a list included.
    bool leftReadOnly = false;
    int queuedFrom = 0;
    auto deliver = [&](int last) {
        settled = true;
        // The messages the keys bring up wait for the keys that answer them, typed among the rest.
        ui.SetAnswersByKeys(true);
        const bool whole = ahead.Deliver();
        ui.SetAnswersByKeys(false);
        if (!whole)
            fail(QStringLiteral("stops %1 to %2: keys found no window: %3")
                     .arg(queuedFrom + 1)
                     .arg(last + 1)
                     .arg(ahead.Lost()));
        if (Failed() || !ui.Verify()) {
            fail(QStringLiteral("stops %1 to %2: %3")
                     .arg(queuedFrom + 1)
                     .arg(last + 1)
                     .arg(ui.Unexpected().join(u'\n')));
            return;
        }
        keyboardHeld(QStringLiteral("after stop %1").arg(last + 1));
    };
    for (int i = 0; i < walk.stops.size(); ++i) {
        const Stop& stop = walk.stops[i];
        if (!window) return fail(QStringLiteral("the window went before stop %1 (%2)").arg(i + 1).arg(stop.at));
        // A stop that clicks or opens a window is waited for, as a person waits.
        const bool clicks = !stop.click.isEmpty();
        const bool waits = clicks || stop.button || !stop.buttonOf.isEmpty() || stop.doubleClick ||
                           !stop.press.isEmpty() || !stop.opens.isEmpty();
        if (burst && !settled && waits) {
            deliver(i - 1);
            if (Failed()) return false;
        }
        // Stops queued ahead were not seen: what the last one left is not known.
        if (!settled) leftReadOnly = true;
        const int expected = ui.Pending();
        if (clicks) {
            if (stop.expect) stop.expect(ui);
            ClickAt(window, stop.click);
            if (Failed()) return fail(QStringLiteral("stop %1: the click on %2").arg(i + 1).arg(stop.click));
        }
        if (settled) {
            const QString where = Where(window);
            if (!stop.at.isEmpty() && where != stop.at)
                return fail(QStringLiteral("stop %1: the keyboard should be in %2, it is in %3")
                                .arg(i + 1)
                                .arg(stop.at, where.isEmpty() ? QStringLiteral("no control of the window") : where));
            const Stop* previous = i > 0 ? &walk.stops[i - 1] : nullptr;
            const bool byEnter = previous && previous->key == Qt::Key_Return && previous->opens.isEmpty();
            if (byEnter && !stop.noKey && stop.at.contains(u'@')) {
                auto* grid = window->findChild<FlexGrid*>(stop.at.section(u'@', 0, 0));
                if (grid && grid->EntryGrid() && !CellTakesKey(grid))
                    return fail(QStringLiteral("stop %1: Enter stopped on %2, a cell that takes no key")
                                    .arg(i + 1)
                                    .arg(stop.at));
                // A check box in a cell takes no typed text: Space ticks it.
                if (grid && grid->Row() >= grid->FixedRows() && grid->ColDataType(grid->Col()) == flexDTBoolean &&
                    !ActsOnEnter(grid))
                    return fail(QStringLiteral("stop %1: Enter stopped on %2, a check-box cell, which takes no text")
                                    .arg(i + 1)
                                    .arg(stop.at));
            }
            // The kit's own rule, for every window: Enter never stops on a
            // control that takes no typed text (an option, a check box, a
            // button, one marked so, a list or grid none of whose cells takes
            // a key, a grid whose only such cells are check boxes), but where
            // the window's own Enter acts there (ActsOnEnter).
            QWidget* focus = QApplication::focusWidget();
            const bool fromReadOnly = leftReadOnly;
            leftReadOnly = ReadOnlyBox(focus);
            // Where no other control takes text, the keyboard stays where it was.
            const bool stayed = previous && previous->at == stop.at;
            if (byEnter && !stop.noKey && !stayed && TakesNoText(focus, fromReadOnly))
                return fail(
                    QStringLiteral("stop %1: Enter stopped on %2, which takes no typed text").arg(i + 1).arg(stop.at));
            // Nor is text ever typed on an option, a check box or a button,
            // which take none (Space ticks and presses them): a walk that does
            // so would hide a figure dropped there.
            if (IsButton(focus) && !stop.typed.trimmed().isEmpty())
                return fail(QStringLiteral("stop %1: \"%2\" typed on %3, which takes no text")
                                .arg(i + 1)
                                .arg(stop.typed, stop.at));
        }
        if (stop.expect && !clicks) stop.expect(ui);
        QVector<int> answers;
        const bool onlyMessages = ui.TrailingMessageAnswers(ui.Pending() - expected, &answers);
        const QString typed = QString(stop.typed).replace(QStringLiteral("{book}"), book.Path());
        if (burst && !waits) {
            if (settled) queuedFrom = i;
            settled = false;
            ahead.Type(typed);
            if (stop.key) ahead.Hit(stop.key, stop.modifiers);
            // Each message the keys bring up is answered by its key, typed
            // ahead with the rest; a picker or an input box is waited for.
            for (const int answer : answers) ahead.Hit(UiScript::KeyOf(answer), Qt::NoModifier);
            if (!onlyMessages || i + 1 == walk.stops.size()) {
                deliver(i);
                if (Failed()) return false;
            }
            continue;
        }
        drive::TypeKeys(typed);
        if (stop.button && window) PressButtonHere(window);
        if (!stop.buttonOf.isEmpty() && window) PressButtonOf(window, stop.buttonOf);
        if (stop.doubleClick && window) DoubleClickHere(window);
        if (stop.key && window) drive::Hit(window, stop.key, stop.modifiers);
        if (!stop.press.isEmpty() && window) drive::Press(window, stop.press);
        Settle();
        if (Failed() || !ui.Verify())
            return fail(QStringLiteral("stop %1 (%2, \"%3\" %4): %5")
                            .arg(i + 1)
                            .arg(stop.at, stop.typed, KeyName(stop.key, stop.modifiers), ui.Unexpected().join(u'\n')));
        if (!stop.opens.isEmpty()) {
            QPointer<QWidget> opened = WindowRegistry::Find(stop.opens);
            if (!opened || !opened->isVisible())
                return fail(QStringLiteral("stop %1: %2 did not come forward").arg(i + 1).arg(stop.opens));
            QWidget* focus = QApplication::focusWidget();
            if (!focus || !opened->isAncestorOf(focus))
                return fail(QStringLiteral("stop %1: %2 came forward without the keyboard").arg(i + 1).arg(stop.opens));
            if (stop.inOpened)
                stop.inOpened(opened);
            else
                drive::Hit(opened, Qt::Key_Q, Qt::ControlModifier);
            Settle();
            if (Failed() || !ui.Verify())
                return fail(
                    QStringLiteral("stop %1, in %2: %3").arg(i + 1).arg(stop.opens, ui.Unexpected().join(u'\n')));
            if (opened && opened->isVisible())
                return fail(QStringLiteral("stop %1: %2 did not close").arg(i + 1).arg(stop.opens));
        }
        if (!keyboardHeld(QStringLiteral("after stop %1 (%2)").arg(i + 1).arg(stop.at))) return false;
    }
    if (!settled) {
        deliver(int(walk.stops.size()) - 1);
        if (Failed()) return false;
    }
    if ((walk.saveKey || !walk.saveWord.isEmpty()) && window) {
        // The key typed after a save that starts a new entry; typed ahead, it
        // is queued with the save key unless the save has a message to answer.
        const bool keyAfter = walk.saveWord.isEmpty() && walk.noKeyAfterSave.isEmpty();
        const bool queued = burst && keyAfter && !walk.saved;
        if (!walk.saveFrom.isEmpty()) {
            ClickAt(window, walk.saveFrom);
            if (Failed() || !ui.Verify())
                return fail(QStringLiteral("the click on %1: %2").arg(walk.saveFrom, ui.Unexpected().join(u'\n')));
            if (Where(window) != walk.saveFrom)
                return fail(
                    QStringLiteral("the click on %1 left the keyboard in %2").arg(walk.saveFrom, Where(window)));
        }
        if (walk.saved) walk.saved(ui);
        if (queued) {
            ahead.Hit(walk.saveKey, walk.saveModifiers);
            ahead.Type(walk.typedAfterSave);
            if (!ahead.Deliver()) fail(QStringLiteral("the save: keys found no window: ") + ahead.Lost());
        } else if (walk.saveWord.isEmpty()) {
            drive::Hit(window, walk.saveKey, walk.saveModifiers);
        } else {
            drive::Press(window, walk.saveWord);
        }
        Settle();
        if (Failed() || !ui.Verify()) return fail(QStringLiteral("the save: ") + ui.Unexpected().join(u'\n'));
        // A window that closes as it saves leaves the keyboard to whatever is left.
        if (window && window->isVisible() && !keyboardHeld(QStringLiteral("after the save"))) return false;
        if (keyAfter && window && window->isVisible()) {
            const QString at =
                walk.afterSave.isEmpty() && !walk.stops.isEmpty() ? walk.stops.first().at : walk.afterSave;
            if (!queued) {
                const QString where = Where(window);
                if (!at.isEmpty() && where != at)
                    return fail(QStringLiteral("after the save: the keyboard should be in %1 for the next entry, "
                                               "it is in %2")
                                    .arg(at, where.isEmpty() ? QStringLiteral("no control of the window") : where));
                drive::TypeKeys(walk.typedAfterSave);
                Settle();
            }
            const QString where = Where(window);
            QString fault = !at.isEmpty() && where != at ? QStringLiteral("it went to %1").arg(where)
                                                         : LandedFault(window, walk.typedAfterSave);
            if (fault.isEmpty() && !ui.Verify()) fault = ui.Unexpected().join(u'\n');
            if (!fault.isEmpty())
                return fail(QStringLiteral("after the save: \"%1\" typed for the next entry in %2: %3")
                                .arg(walk.typedAfterSave, at, fault));
            // The character typed is taken back, so that the window closes with nothing entered.
            auto* grid = window->findChild<FlexGrid*>(drive::FocusName(window));
            drive::Hit(window, grid && grid->IsEditing() ? Qt::Key_Escape : Qt::Key_Backspace);
            Settle();
            if (Failed() || !ui.Verify())
                return fail(QStringLiteral("after the save, taking the key back: ") + ui.Unexpected().join(u'\n'));
        }
    }
    for (const Check& check : walk.checks) {
        bool ok = false;
        const QString held = ReadOne(book, check.sql, &ok);
        if (!ok) return fail(QStringLiteral("the check cannot be read: %1\n%2").arg(held, check.sql));
        if (held != check.expected)
            return fail(QStringLiteral("the book holds \"%1\" where \"%2\" was typed:\n%3")
                            .arg(held, check.expected, check.sql));
    }
    for (int i = 0; i < walk.unchanged.size(); ++i) {
        bool ok = false;
        const QString after = ReadOne(book, walk.unchanged[i], &ok);
        if (!ok) return fail(QStringLiteral("the record cannot be read: %1\n%2").arg(after, walk.unchanged[i]));
        if (after != before[i])
            return fail(QStringLiteral("the record changed from \"%1\" to \"%2\":\n%3")
                            .arg(before[i], after, walk.unchanged[i]));
    }
    for (const Shown& list : walk.shown) {
        QWidget* shows = list.window.isEmpty() ? window.data() : WindowRegistry::Find(list.window);
        auto* grid = shows ? shows->findChild<FlexGrid*>(list.grid) : nullptr;
        if (!grid)
            return fail(QStringLiteral("the window %1 has no list %2")
                            .arg(list.window.isEmpty() ? walk.windowClass : list.window, list.grid));
        QStringList texts;
        for (int r = 1; r < drive::DataEnd(grid); ++r) texts << drive::Shown(grid, r, list.col);
        const QString held = texts.join(u' ');
        if (held != list.expected)
            return fail(QStringLiteral("the list %1 shows \"%2\" in column %3 where \"%4\" was looked for")
                            .arg(list.grid, held)
                            .arg(list.col)
                            .arg(list.expected));
    }
    if (walk.state) {
        walk.state();
        if (Failed()) return false;
    }
    if (walk.closed) walk.closed(ui);
    WindowRegistry::CloseAll();
    Settle();
    if (Failed() || !ui.Verify()) return fail(QStringLiteral("closing: ") + ui.Unexpected().join(u'\n'));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ahead.IntoWork();
}

} // namespace

void Run(const Walk& walk) {
    Run(walk, Typing::Paced);
    if (Failed()) return;
    Run(walk, Typing::Burst);
    if (Failed()) return;
    // Each key arriving so many rounds of the event loop after the one
    // before, from one round on, until every key arrives after the work of
    // the one before is done: every point in that work where a key may come.
    for (int rounds = 1; rounds <= kMostRounds; ++rounds) {
        const bool intoWork = RunOnce(walk, Typing::Arriving, rounds);
        if (Failed() || !intoWork) return;
    }
}

void Run(const Walk& walk, Typing typing) { RunOnce(walk, typing, typing == Typing::Arriving ? 1 : 0); }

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

Stop Unknown(const QString& at, const QString& typed, int key, Qt::KeyboardModifiers modifiers) {
    const QString said = QStringLiteral("“%1”不存在！").arg(typed);
    return Key(at, typed, key, modifiers, [said](UiScript& ui) { ui.ExpectMessage(said); });
}

Stop NoDate(const QString& at, const QString& typed, const QString& said, int key) {
    const QString message = QStringLiteral("“%1”不是有效的日期！").arg(said.isEmpty() ? typed : said);
    return Key(at, typed, key, Qt::NoModifier, [message](UiScript& ui) { ui.ExpectMessage(message); });
}

Stop NoKey(const QString& at, int key) {
    Stop s = Key(at, QString(), key);
    s.noKey = true;
    return s;
}

Stop Picked(const QString& at, const QString& code, int key) {
    Stop stop{at, QString(), key, Qt::NoModifier,
              [code](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(code)); }};
    stop.button = true;
    return stop;
}

Stop PickedBy(const QString& at, const QString& box, const QString& code) {
    Stop stop = Picked(at, code, 0);
    stop.button = false;
    stop.buttonOf = box;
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
