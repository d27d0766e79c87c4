#include "platform/os/key_gate.h"

#include "platform/os/later.h"
#include "platform/os/window_system.h"

#include <QApplication>
#include <QBasicTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <vector>

// The window system's way into a window, which QtGui offers its tests: a key
// given this way is met as a typed one is, a menu's key included.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text, bool autoRepeat, ushort count);

namespace ui {
namespace {

// A key as the window system gave it, or a text an input method committed,
// to be given later.
struct Held {
    QEvent::Type type = QEvent::KeyPress; // KeyPress, KeyRelease or InputMethod
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode = 0;
    quint32 virtualKey = 0;
    quint32 nativeModifiers = 0;
    QString text;
    bool autoRepeat = false;
    ushort count = 1;
    // Whether it was sent to a message up and ready: a key typed at a
    // message that moves between its buttons is the message's own.
    bool atReadyMessage = false;
    // The input method's text.
    std::unique_ptr<QInputMethodEvent> commit;
    // Its place in the order of all input held.
    quint64 order = 0;

    static Held Of(const QKeyEvent& e) {
        Held h;
        h.type = e.type();
        h.key = e.key();
        h.modifiers = e.modifiers();
        h.scanCode = e.nativeScanCode();
        h.virtualKey = e.nativeVirtualKey();
        h.nativeModifiers = e.nativeModifiers();
        h.text = e.text();
        h.autoRepeat = e.isAutoRepeat();
        h.count = ushort(e.count());
        return h;
    }
    QKeyEvent Event(QEvent::Type as) const {
        return QKeyEvent(as, key, modifiers, scanCode, virtualKey, nativeModifiers, text, autoRepeat, count);
    }
    bool IsPress() const { return type == QEvent::KeyPress; }
};

struct Modal {
    QPointer<QWidget> window;
    ModalKind kind = ModalKind::Window;
    std::function<bool(const QKeyEvent&)> answers;
    // The work of its opening is done: it is up, and takes its keys.
    bool ready = false;
    // The window that had the keyboard as it opened.
    QPointer<QWidget> behind;
};

bool IsPointerInput(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: return true;
        default: return false;
    }
}

bool IsKey(QEvent::Type t) { return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride; }

// The events by which the work of a key goes on: what it posted or deferred
// (a queued call, a timer of one shot, a widget's own short timer, a window
// to delete), a window or control it showed, hid, closed, activated or gave
// the keyboard, and the keys, clicks and texts it handed on. Painting, the
// clocks that tick by themselves (a caret, the status bar, a spinning line,
// a preview drawing page after page) and the pointer's moves are no work of
// a key: waiting for them would hold the keys without end.
bool IsWork(const QObject* watched, QEvent::Type t) {
    switch (t) {
        case QEvent::MetaCall:
        case QEvent::DeferredDelete:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::FocusAboutToChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Close:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::Timer: return watched->isWidgetType() || watched->inherits("QSingleShotTimer");
        default: return false;
    }
}

// The widget a window of the window system shows.
QWidget* WidgetOf(const QObject* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// Whether a person can close w through the window manager: a window it
// frames, with a close button. Qt hands the program's own close of a window
// (the please-wait box going on its timer) through the window system too.
bool ClosedByPerson(const QWidget* w) {
    const Qt::WindowType type = w ? w->windowType() : Qt::Widget;
    return (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
           !(w->windowFlags() & Qt::FramelessWindowHint);
}

bool TakesKeys(const QWidget* w) {
    return w && w->isVisible() && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus) && w->windowType() != Qt::ToolTip;
}

// The keyboard's messages' answer keys when the box names none.
bool EnterOrEscape(const QKeyEvent& e) {
    if (e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter || e.key() == Qt::Key_Escape;
}

// The keys a message box takes besides its answers: Tab and the arrows move
// between its buttons, Space presses the one that has the keyboard.
bool MovesInBox(const QKeyEvent& e) {
    if (e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
    switch (e.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Space: return true;
        default: return false;
    }
}

// Alt with a character, and no Ctrl (Ctrl with Alt is AltGr on some
// desktops, which types the character it makes): a command, never text.
bool IsAltCharacter(const QKeyEvent& e) {
    if (!(e.modifiers() & Qt::AltModifier) || (e.modifiers() & Qt::ControlModifier) || e.text().isEmpty()) return false;
    const char16_t c = e.text().at(0).unicode();
    return c >= 0x20 && c != 0x7F;
}

// Whether the keys given to window go to a menu: one open (a menu or a
// drop-down takes every key), or the menu bar with the keyboard.
bool ToMenu(const QWidget* window) {
    const QWidget* to = QApplication::activePopupWidget();
    if (!to && window) to = window->focusWidget();
    return qobject_cast<const QMenu*>(to) || qobject_cast<const QMenuBar*>(to);
}

// What a key of Alt with a character becomes for every control but a menu,
// once the check for shortcuts has passed it by (no menu's or button's
// letter, no shortcut took it): a key of no code and no text. The boxes (of
// one line or several, a grid's cell or its editor, a lookup box) would take
// its character as typed text, and a window's key handler its code as a key
// typed (a grid opening its editor on any key); so it types nothing and
// does nothing. An open menu picks its item by the letter while Alt is held,
// and gets the key as it is. The key is still given: it ends Alt's use as a
// key of its own (a menu bar that Alt alone takes the keyboard to).
QKeyEvent CommandOnly(const QKeyEvent& e) {
    return QKeyEvent(e.type(), Qt::Key_unknown, e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(),
                     e.nativeModifiers(), QString(), e.isAutoRepeat(), ushort(e.count()));
}

// Rounds of the event loop in a row that must find no work of a key before
// it counts as done: the first after the work, and one after anything the
// last of it left to the loop.
constexpr int kQuietRounds = 2;
// Work that goes on past this long without a quiet moment is not waited for
// any longer: a fault of the program's own (a piece of work that keeps asking
// for more) must slow the keys down, never stop them.
constexpr qint64 kLongestWaitMs = 2000;
// How often the window system is asked again while it has not caught up.
constexpr int kPollMs = 5;

class Gate final : public QObject {
public:
    static Gate& Get() {
        static QPointer<Gate> gate;
        if (!gate) {
            gate = new Gate(qApp);
            qApp->installEventFilter(gate);
            WindowSystem::Watch([] {
                if (gate && gate->watching_) gate->PostPump();
            });
        }
        return *gate;
    }

    int Run(QWidget* window, ModalKind kind, std::function<bool(const QKeyEvent&)> answers) {
        QPointer<QWidget> guard(window);
        int result = 0;
        auto* dialog = qobject_cast<QDialog*>(window);
        QMetaObject::Connection finished;
        if (dialog) {
            dialog->setResult(0);
            finished = connect(dialog, &QDialog::finished, this, [&result](int r) { result = r; });
        }
        Modal m;
        m.window = window;
        m.kind = kind;
        m.answers = answers ? std::move(answers) : std::function<bool(const QKeyEvent&)>(EnterOrEscape);
        QWidget* active = QApplication::activeWindow();
        m.behind = TakesKeys(active) ? active : after_.data();
        modals_.push_back(std::move(m));
        // Made modal here, not by Qt, which would drop the keys already on
        // their way to the window behind.
        const Qt::WindowModality modality = window->windowModality();
        if (modality != Qt::NonModal) window->setWindowModality(Qt::NonModal);
        window->show();
        if (guard && guard->isVisible()) {
            guard->raise();
            // Active at once, as the window manager will make it: the window
            // behind gives up the keyboard now, and takes it back when it is
            // active again, even where the answer comes before the window
            // manager has made the box active at all (keys typed ahead).
            guard->activateWindow();
            QApplication::setActiveWindow(guard);
            WindowSystem::Activating(guard);
            QEventLoop loop;
            HideWatch watch(guard, &loop, modals_.back().behind);
            connect(guard, &QObject::destroyed, &loop, &QEventLoop::quit);
            // It takes keys once the work of its opening is done.
            WatchWork();
            if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
        }
        if (guard && modality != Qt::NonModal) guard->setWindowModality(modality);
        if (finished) disconnect(finished);
        if (dialog && guard) result = dialog->result();
        // Keys typed after its answer wait until the work that opened it is
        // done: the code after the answer, and what that code starts.
        const QPointer<QWidget> behind = modals_.back().behind;
        modals_.pop_back();
        after_ = behind;
        // The window behind active again at once, as the window manager will
        // make it: it was made to give up the keyboard as this one showed. A
        // window shown meanwhile (what the answer opened) comes before it.
        QWidget* now = QApplication::activeWindow();
        if (QPointer<QWidget> shown = shown_; shown && shown != guard && shown->isVisible()) {
            MakeShownActive(shown);
        } else if (behind && behind->isVisible() && !(now && now->isVisible()) && !(guard && guard->isVisible())) {
            behind->activateWindow();
            QApplication::setActiveWindow(behind);
            WindowSystem::Activating(behind);
        }
        WatchWork();
        return result;
    }

    QWidget* Front() const {
        for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
            if (it->window && it->window->isVisible()) return it->window;
        return nullptr;
    }

    bool IsModal(const QWidget* w) const {
        for (const Modal& m : modals_)
            if (m.window == w && w && w->isVisible()) return true;
        return false;
    }

    // The program works with only the screen repainted: keys for the windows
    // up now wait, those for a modal window it opens meanwhile do not.
    void Quiet(bool begin) {
        if (begin) {
            quietAt_.push_back(int(modals_.size()));
            return;
        }
        if (!quietAt_.empty()) quietAt_.pop_back();
        if (quietAt_.empty() && Waiting()) PostPump();
    }

    // Keys or texts wait, or the work of the last one handed on goes on.
    bool Waiting() const { return !held_.empty() || watching_ || Closing(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == kPump && watched == this) {
            pumpPosted_ = false;
            Round();
            return true;
        }
        if (t == QEvent::UpdateRequest && HoldRepaint(watched)) return true;
        if (t == QEvent::Timer) {
            if (watched == this) {
                // Asking the window system again whether it agrees.
                if (static_cast<QTimerEvent*>(event)->timerId() == poll_.timerId()) {
                    poll_.stop();
                    PostPump();
                    return true;
                }
            } else if (WindowSystem::HoldBack(watched, event, Waiting())) {
                return true;
            }
        }
        // Only what the window system sends is judged: it comes to a window
        // first. An input method's text comes to the control itself.
        if (!event->spontaneous() || !watched->isWindowType()) {
            if (t == QEvent::InputMethod && watched->isWidgetType() && Commit(static_cast<QInputMethodEvent*>(event)))
                return true;
            if (t == QEvent::WindowActivate && !modals_.empty() && watched->isWidgetType())
                KeepModalInFront(static_cast<QWidget*>(watched));
            if (t == QEvent::ShowToParent && watched->isWidgetType()) ActiveAsShown(static_cast<QWidget*>(watched));
            Count(watched, t);
            return false;
        }
        if (IsKey(t)) return Key(watched, static_cast<QKeyEvent*>(event));
        if (IsPointerInput(t)) {
            // A click comes after the keys typed before it, and the work they start.
            if (Top() == nullptr && Waiting()) Drain();
            if (Modal* top = Top()) return !Within(WidgetOf(watched), top->window);
            Count(watched, t);
            return false;
        }
        if (t == QEvent::Close && Top() && !Within(WidgetOf(watched), Top()->window) &&
            ClosedByPerson(WidgetOf(watched))) {
            event->ignore();
            return true;
        }
        Count(watched, t);
        return false;
    }

private:
    explicit Gate(QObject* parent) : QObject(parent) {}

    // Leaves the modal loop as its window hides, the server's keyboard handed
    // to the window behind at once: keys typed meanwhile would otherwise go
    // nowhere until the window manager gives it one. It is handed over as
    // the window is deactivated on its way off the screen, before it is
    // taken off: taken off with the keyboard in it, the keyboard falls back
    // to the window manager's frame, and the manager, seeing the window it
    // had given the keyboard to gone, passes it through its own window on
    // to another; a key typed in either moment is lost.
    class HideWatch final : public QObject {
    public:
        HideWatch(QWidget* window, QEventLoop* loop, QWidget* behind) : loop_(loop), behind_(behind) {
            window->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* e) override {
            auto* window = static_cast<QWidget*>(watched);
            const bool leaving = e->type() == QEvent::WindowDeactivate && window->testAttribute(Qt::WA_WState_Hidden);
            if ((leaving || e->type() == QEvent::Hide) && !handed_) {
                handed_ = true;
                WindowSystem::KeyboardLeaves(window, behind_);
            }
            if (e->type() == QEvent::Hide) loop_->quit();
            return false;
        }

    private:
        QEventLoop* loop_;
        QPointer<QWidget> behind_;
        bool handed_ = false;
    };

    // The innermost modal window while it is up; each run removes its own
    // entry as it ends, so none is removed here.
    Modal* Top() {
        if (modals_.empty() || !modals_.back().window || !modals_.back().window->isVisible()) return nullptr;
        return &modals_.back();
    }

    // A modal window hidden, its loop not yet left: the work of its answer
    // has not even begun.
    bool Closing() const { return !modals_.empty() && (!modals_.back().window || !modals_.back().window->isVisible()); }

    // Whether w belongs to the modal window: the window itself, a window it
    // opened (a drop-down of its own), or a window Qt holds modal over it.
    static bool Within(QWidget* w, const QWidget* modal) {
        if (!w) return false;
        for (QWidget* p = w; p; p = p->parentWidget())
            if (p == modal) return true;
        return w->isModal() || w->windowType() == Qt::Popup;
    }

    void Count(const QObject* watched, QEvent::Type t) {
        if (watching_ && IsWork(watched, t)) ++work_;
    }

    // A key from the window system. The gate hands on every key itself, in
    // the order typed, each once the work of the one before it is done.
    bool Key(QObject* window, QKeyEvent* key) {
        const QEvent::Type t = key->type();
        if (GateTracing() && t != QEvent::ShortcutOverride)
            GateTrace(QStringLiteral("arrives %1 %2 (giving %3 %4, held %5, watching %6)")
                          .arg(t == QEvent::KeyPress ? "press" : "release")
                          .arg(key->key(), 0, 16)
                          .arg(giving_.active)
                          .arg(int(giving_.type))
                          .arg(held_.size())
                          .arg(watching_)
                          .toUtf8()
                          .constData());
        // The key the gate is giving goes on: its check for shortcuts first,
        // then the key. Known by its turn, not by what it carries: a key may
        // carry no key code at all (a character the keyboard lacks).
        if (giving_.active) {
            if (t == QEvent::ShortcutOverride && giving_.type == QEvent::KeyPress && !giving_.overrideSeen) {
                giving_.overrideSeen = true;
                return false;
            }
            if (t == giving_.type) {
                giving_.active = false;
                if (!IsAltCharacter(*key) || ToMenu(WidgetOf(window))) return false;
                QKeyEvent bare = CommandOnly(*key);
                QCoreApplication::sendEvent(window, &bare);
                key->setAccepted(bare.isAccepted());
                return true;
            }
            // Another key: the one given went as a shortcut, whose work
            // brought the window system's next key in.
            giving_.active = false;
        }
        // The check for a shortcut comes before each key: it is settled when
        // the key is given.
        if (t == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        Held held = Held::Of(*key);
        QWidget* sentTo = WidgetOf(window);
        const Modal* top = Top();
        held.atReadyMessage =
            top && top->kind == ModalKind::Message && top->ready && sentTo && Within(sentTo, top->window);
        Hold(std::move(held));
        return true;
    }

    void Hold(Held held) {
        held.order = ++order_;
        held_.push_back(std::move(held));
        if (CanStep()) Step();
    }

    // A text an input method commits is input as a key is: it waits behind
    // the keys typed before it and the work they start. Texts a key's own
    // handling brings (the composing committed as the keyboard leaves a box)
    // belong to that key and go at once.
    bool Commit(QInputMethodEvent* e) {
        if (givingText_ || e->commitString().isEmpty()) return false;
        if (!deliveringAt_.empty() && deliveringAt_.back() == int(modals_.size())) return false;
        const Modal* top = Top();
        if (!Waiting() && CanStep() && (!top || (top->kind == ModalKind::Window && top->ready))) {
            WatchWork();
            return false;
        }
        Held held;
        held.type = QEvent::InputMethod;
        held.commit.reset(e->clone());
        Hold(std::move(held));
        return true;
    }

    // Whether a key may be handed on now: no work of a key is watched, the
    // program works with the screen alone repainted, nor is a key being given
    // at this depth (a key given may open a modal window, whose loop hands on
    // the keys meant for it).
    bool CanStep() const {
        const int depth = int(modals_.size());
        if (watching_ || (!quietAt_.empty() && quietAt_.back() == depth)) return false;
        return deliveringAt_.empty() || deliveringAt_.back() < depth;
    }

    // Starts watching the work of a key handed on, or of a modal window
    // opened or closed, until it is done.
    void WatchWork() {
        if (!watching_) {
            watching_ = true;
            since_.start();
        }
        // What the key did as it was given is done; what it left to the
        // loop is looked for from here on.
        quietRounds_ = 0;
        atRound_ = work_;
        PostPump();
    }

    void PostPump() {
        if (pumpPosted_) return;
        pumpPosted_ = true;
        // After every other event posted before it.
        QCoreApplication::postEvent(this, new QEvent(kPump), Qt::LowEventPriority);
    }

    // One round of the event loop since the last: the work is done when
    // kQuietRounds rounds in a row found none.
    void Round() {
        if (watching_) {
            if (work_ != atRound_ && since_.elapsed() < kLongestWaitMs) {
                atRound_ = work_;
                quietRounds_ = 0;
                PostPump();
                return;
            }
            if (++quietRounds_ < kQuietRounds && since_.elapsed() < kLongestWaitMs) {
                PostPump();
                return;
            }
            // The program is done; the window system may not be yet: the
            // windows it showed on the screen, the keyboard in the window it
            // made active. Asked again shortly (and as soon as the window
            // system says anything), without keeping the machine busy.
            if (!WindowSystem::Agrees()) {
                Repaint();
                if (!poll_.isActive()) poll_.start(kPollMs, this);
                return;
            }
            watching_ = false;
        }
        if (CanStep()) Step();
        // No key follows at once: the screen shows where the keys got to.
        if (!watching_) Repaint();
    }

    // While a burst of keys goes in, each key's work done and the next one
    // due, the screen is not drawn again after every key: a box laid out
    // and drawn whole after each character of a long text made a key cost
    // more than a millisecond. It is drawn once the keys stop coming or the
    // gate waits for anything but the program.
    bool HoldRepaint(QObject* watched) {
        if (!watching_ || held_.empty() || !quietAt_.empty()) return false;
        for (const QPointer<QObject>& w : unpainted_)
            if (w == watched) return true;
        unpainted_.push_back(watched);
        return true;
    }

    void Repaint() {
        if (unpainted_.empty()) return;
        std::vector<QPointer<QObject>> windows;
        windows.swap(unpainted_);
        for (const QPointer<QObject>& w : windows)
            if (w) QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

    // Hands the next key or text on: the answer key to a message up, the
    // next key to a picker up, or, when no modal window is up any more and
    // the work that closed the last one is done, the next key to the control
    // with the keyboard. Then watches the work it starts.
    void Step() {
        const int depth = int(modals_.size());
        if (depth > 0) {
            Modal* top = Top();
            if (!top) return; // closing: its loop is about to end
            top->ready = true;
            QPointer<QWidget> window = top->window;
            auto it = held_.begin();
            if (top->kind == ModalKind::Message) {
                for (; it != held_.end(); ++it) {
                    if (it->type == QEvent::InputMethod) continue;
                    const QKeyEvent e = it->Event(it->type);
                    // A release whose press went before goes where it went.
                    if (!it->IsPress() && !PressHeldBefore(it)) break;
                    if (it->IsPress() && (top->answers(e) || (it->atReadyMessage && MovesInBox(e)))) break;
                }
            }
            if (it != held_.end() && it->order < holdFrom_) Give(it, window);
            return;
        }
        if (held_.empty()) return Idle();
        if (held_.front().order < holdFrom_) Give(held_.begin(), nullptr);
    }

    // Whether the press of the release at it waits before it.
    bool PressHeldBefore(std::deque<Held>::iterator release) {
        for (auto p = held_.begin(); p != release; ++p)
            if (p->IsPress() && p->key == release->key) return true;
        return false;
    }

    // Gives one held key or text, taken from the queue first: each is given
    // once, whatever becomes of it. A key nothing takes is dropped.
    void Give(std::deque<Held>::iterator it, QWidget* modal) {
        const Held held = std::move(*it);
        held_.erase(it);
        deliveringAt_.push_back(int(modals_.size()));
        if (held.type == QEvent::InputMethod) {
            QWidget* to = QApplication::focusWidget();
            if (modal && !(to && Within(to, modal))) to = modal;
            if (to) {
                givingText_ = true;
                QCoreApplication::sendEvent(to, held.commit.get());
                givingText_ = false;
            }
        } else if (held.IsPress()) {
            QWidget* to = modal ? modal : KeyWindow();
            lastTo_ = to;
            if (GateTracing()) {
                QWidget* f = QApplication::focusWidget();
                QString where;
                for (QWidget* p = f; p; p = p->parentWidget())
                    where += QLatin1Char('/') + (p->objectName().isEmpty()
                                                     ? QString::fromLatin1(p->metaObject()->className())
                                                     : p->objectName());
                GateTrace(QStringLiteral("key %1 '%2' to %3, keyboard in %4 %5 (popup %6)")
                              .arg(held.key, 0, 16)
                              .arg(held.text, to ? to->metaObject()->className() : "none",
                                   f ? f->metaObject()->className() : "none", where)
                              .arg(QApplication::activePopupWidget() ? "up" : "none")
                              .toUtf8()
                              .constData());
            }
            Deliver(held, to);
        } else {
            Deliver(held, nullptr);
        }
        deliveringAt_.pop_back();
        WatchWork();
    }

    // Gives a key to the window as the window system gives one, to the
    // control that has the keyboard in it: through the check for shortcuts
    // (a menu's key) first. A release goes where its press went.
    void Deliver(const Held& key, QWidget* window) {
        QPointer<QWidget> to = window;
        if (key.type == QEvent::KeyPress) {
            if (!to) return;
            pressedTo_[key.key] = to;
        } else {
            const auto went = pressedTo_.find(key.key);
            if (went == pressedTo_.end() || !went->second) return;
            to = went->second;
            pressedTo_.erase(went);
        }
        QWindow* handle = to->windowHandle();
        if (!handle) {
            QKeyEvent e = key.Event(key.type);
            if (IsAltCharacter(e) && !ToMenu(to)) {
                QKeyEvent bare = CommandOnly(e);
                QCoreApplication::sendEvent(to, &bare);
            } else {
                QCoreApplication::sendEvent(to, &e);
            }
            return;
        }
        giving_ = Giving{true, key.type, false};
        qt_handleKeyEvent(handle, key.type, key.key, key.modifiers, key.text, key.autoRepeat, key.count);
        giving_ = Giving{};
    }

    // Nothing waits: the keys typed are all taken, and their work is done.
    // A window of the program is active then, as it was when the keys were
    // typed: work that closed a window may have left none.
    void Idle() {
        if (!lastTo_) return;
        if (!TakesKeys(QApplication::activeWindow())) KeyWindow();
        lastTo_ = nullptr;
    }

    // The window whose control has the keyboard once the change is done; it
    // is made active at once, as the window system will make it.
    QWidget* KeyWindow() {
        QWidget* w = QApplication::activeWindow();
        if (!TakesKeys(w)) w = after_;
        if (!TakesKeys(w)) w = lastTo_;
        if (!TakesKeys(w)) {
            w = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (TakesKeys(t) && t->windowType() != Qt::Popup) w = t;
        }
        if (w && QApplication::activeWindow() != w) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
        }
        return w;
    }

    // Lets the keys typed before a click, and the work they start, go
    // before it; what comes after the click waits for it.
    void Drain() {
        const int depth = int(modals_.size());
        // Not from inside the work of a key at this depth, which it would wait for.
        if (!deliveringAt_.empty() && deliveringAt_.back() == depth) return;
        const quint64 outer = holdFrom_;
        holdFrom_ = order_ + 1;
        const auto before = [this] {
            return watching_ || Closing() || (!held_.empty() && held_.front().order < holdFrom_);
        };
        QElapsedTimer clock;
        clock.start();
        while (before() && int(modals_.size()) == depth && quietAt_.empty() && clock.elapsed() < 4 * kLongestWaitMs) {
            PostPump();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        }
        holdFrom_ = outer;
        if (!held_.empty()) PostPump();
    }

    // A window the program shows to take keys is made active and raised
    // once the work that showed it is done (the code after its show() that
    // fills it), as the window manager will make it, also where nothing asks
    // for it (a plain show(): the new-book wizard the start page opens as it
    // closes). The program and the window system then agree on it: the
    // window behind a modal one that closes meanwhile is not made active
    // over it (Run), and the window manager's late word about another window
    // is dropped (WindowSystem). Left as it was, the main window came back
    // over the window just shown, holding the keyboard on no control, now
    // and then on a busy machine. A gated modal window does this itself as it
    // runs; a window a modal one blocks is left to the window system, and so
    // is one that asks to be shown without being made active.
    static bool MadeActiveAsShown(const QWidget* w) {
        if (!w->isWindow() || !TakesKeys(w) || w->testAttribute(Qt::WA_ShowWithoutActivating)) return false;
        switch (w->windowType()) {
            case Qt::Popup:
            case Qt::Tool:
            case Qt::SplashScreen: return false;
            default: return true;
        }
    }
    void ActiveAsShown(QWidget* w) {
        if (!MadeActiveAsShown(w) || IsModal(w)) return;
        shown_ = w;
        Later(w, [this, w] { MakeShownActive(w); });
    }
    void MakeShownActive(QWidget* w) {
        if (shown_ == w) shown_ = nullptr;
        if (!MadeActiveAsShown(w) || IsModal(w) || QApplication::activeWindow() == w) return;
        if (QWidget* modal = ModalInFront(); modal && !Within(w, modal)) return;
        w->raise();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        WindowSystem::Activating(w);
    }

    // A window behind the modal one made active (a click on it, the window
    // manager's own choice): the modal one comes back to the front.
    void KeepModalInFront(QWidget* activated) {
        Modal* top = Top();
        if (!top || !activated->isWindow() || Within(activated, top->window)) return;
        QPointer<QWidget> window = top->window;
        QMetaObject::invokeMethod(
            this,
            [window] {
                if (!window || !window->isVisible() || QApplication::activeWindow() == window) return;
                window->raise();
                window->activateWindow();
            },
            Qt::QueuedConnection);
    }

    static inline const QEvent::Type kPump = QEvent::Type(QEvent::registerEventType());

    std::vector<Modal> modals_;
    std::deque<Held> held_;
    quint64 order_ = 0;
    // Input from this place in the order on waits for a click being taken.
    quint64 holdFrom_ = std::numeric_limits<quint64>::max();
    std::map<int, QPointer<QWidget>> pressedTo_;
    // The key the gate is giving a window now: the window system's path
    // brings it back through the gate, first its check for shortcuts.
    struct Giving {
        bool active = false;
        QEvent::Type type = QEvent::None;
        bool overrideSeen = false;
    } giving_;
    bool givingText_ = false;
    // The modal depth of each key being given, innermost last.
    std::vector<int> deliveringAt_;
    QPointer<QWidget> after_;
    QPointer<QWidget> lastTo_;
    // The window last shown, to be made active once the work that showed it
    // is done.
    QPointer<QWidget> shown_;
    bool pumpPosted_ = false;
    // Windows whose drawing waits for the burst of keys to end.
    std::vector<QPointer<QObject>> unpainted_;
    QBasicTimer poll_;
    // The modal depth at which each scope of quiet input began, innermost last.
    std::vector<int> quietAt_;
    // The work of the last key watched: events of work counted, the count
    // at the last round, quiet rounds in a row, and since when.
    bool watching_ = false;
    quint64 work_ = 0;
    quint64 atRound_ = 0;
    int quietRounds_ = 0;
    QElapsedTimer since_;
};

} // namespace

int RunGatedModal(QWidget* window, ModalKind kind, std::function<bool(const QKeyEvent&)> answers) {
    if (!window) return 0;
    return Gate::Get().Run(window, kind, std::move(answers));
}

QWidget* ModalInFront() {
    if (QWidget* gated = Gate::Get().Front()) {
        // A window Qt holds modal over it (a file dialog it opened) is in front of it.
        QWidget* qtModal = QApplication::activeModalWidget();
        return qtModal ? qtModal : gated;
    }
    return QApplication::activeModalWidget();
}

bool IsGatedModal(const QWidget* window) { return Gate::Get().IsModal(window); }

bool KeysWaiting() { return Gate::Get().Waiting(); }

namespace {
// The gate watches from the start, before any key reaches a window.
void StartGate() { Gate::Get(); }
Q_COREAPP_STARTUP_FUNCTION(StartGate)
} // namespace

QuietInput::QuietInput() { Gate::Get().Quiet(true); }
QuietInput::~QuietInput() { Gate::Get().Quiet(false); }

} // namespace ui
