#include "platform/os/key_gate.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <map>
#include <vector>

// The window system's way into a window, which QtGui offers its tests: a key
// given this way is met as a typed one is, a menu's key included.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text, bool autoRepeat, ushort count);

namespace ui {
namespace {

// A key as the window system gave it, to be given again later.
struct HeldKey {
    QEvent::Type type = QEvent::KeyPress;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode = 0;
    quint32 virtualKey = 0;
    quint32 nativeModifiers = 0;
    QString text;
    bool autoRepeat = false;
    ushort count = 1;

    static HeldKey Of(const QKeyEvent& e) {
        return HeldKey{
            e.type(), e.key(),          e.modifiers(),    e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(),
            e.text(), e.isAutoRepeat(), ushort(e.count())};
    }
    QKeyEvent Event(QEvent::Type as) const {
        return QKeyEvent(as, key, modifiers, scanCode, virtualKey, nativeModifiers, text, autoRepeat, count);
    }
};

struct Modal {
    QPointer<QWidget> window;
    ModalKind kind = ModalKind::Window;
    std::function<bool(const QKeyEvent&)> answers;
    // The gate has offered it the keys held, inside its own loop: it is up.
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

// The widget a window of the window system shows.
QWidget* WidgetOf(const QObject* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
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

class Gate final : public QObject {
public:
    static Gate& Get() {
        static QPointer<Gate> gate;
        if (!gate) {
            gate = new Gate(qApp);
            qApp->installEventFilter(gate);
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
            guard->activateWindow();
            QEventLoop loop;
            HideWatch watch(guard, &loop);
            connect(guard, &QObject::destroyed, &loop, &QEventLoop::quit);
            PostPump();
            if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
        }
        if (guard && modality != Qt::NonModal) guard->setWindowModality(modality);
        if (finished) disconnect(finished);
        if (dialog && guard) result = dialog->result();
        // Keys typed after its answer wait until the work that opened it is done.
        const QPointer<QWidget> behind = modals_.back().behind;
        modals_.pop_back();
        after_ = behind;
        settling_ = true;
        PostPump();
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

    void Quiet(int delta) {
        quiet_ += delta;
        if (quiet_ == 0 && (settling_ || !held_.empty())) PostPump();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == kPump) {
            pumpPosted_ = false;
            Pump();
            return true;
        }
        // Only what the window system sends is judged: it comes to a window first.
        if (!event->spontaneous() || !watched->isWindowType()) {
            if (t == QEvent::WindowActivate && !modals_.empty() && watched->isWidgetType())
                KeepModalInFront(static_cast<QWidget*>(watched));
            return false;
        }
        if (IsKey(t)) return Key(watched, static_cast<QKeyEvent*>(event));
        if (IsPointerInput(t)) {
            if (Modal* top = Top()) return !Within(WidgetOf(watched), top->window);
            // A click comes after the keys typed before it.
            if (settling_ || !held_.empty()) Pump();
            return false;
        }
        if (t == QEvent::Close && Top() && !Within(WidgetOf(watched), Top()->window)) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    explicit Gate(QObject* parent) : QObject(parent) {}

    // Leaves the modal loop as its window hides.
    class HideWatch final : public QObject {
    public:
        HideWatch(QWidget* window, QEventLoop* loop) : loop_(loop) { window->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) loop_->quit();
            return false;
        }

    private:
        QEventLoop* loop_;
    };

    enum class Way { Pass, Hold, ToModal };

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

    Way Decide(QWidget* target, const QKeyEvent& key) {
        if (Modal* top = Top()) {
            const bool inTop = Within(target, top->window) && target->isVisible();
            if (top->kind == ModalKind::Message) {
                // A key typed at the box once it shows, to move between its
                // buttons or press one, is the box's own.
                if (inTop && top->ready && MovesInBox(key)) return Way::Pass;
                if (!top->answers(key)) return Way::Hold;
                if (!top->ready) return Way::Hold;
                return inTop ? Way::Pass : Way::ToModal;
            }
            if (!top->ready || !held_.empty()) return Way::Hold;
            return inTop ? Way::Pass : Way::ToModal;
        }
        if (settling_ || Closing() || !held_.empty() || !TakesKeys(target)) return Way::Hold;
        return Way::Pass;
    }

    bool Key(QObject* window, QKeyEvent* key) {
        QWidget* target = WidgetOf(window);
        const QEvent::Type t = key->type();
        // A key the gate gives itself goes on, its check for shortcuts first.
        if (giving_.key && key->key() == giving_.key && (t == giving_.type || t == QEvent::ShortcutOverride)) {
            if (t == giving_.type) giving_ = {};
            return false;
        }
        if (t == QEvent::KeyRelease) return Release(target, *key);
        const Way way = Decide(target, *key);
        if (way == Way::Pass) {
            if (t == QEvent::KeyPress) pressedTo_[key->key()] = target;
            return false;
        }
        // The check for a shortcut comes before each key: it is settled with the key.
        if (t == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        if (way == Way::ToModal) {
            Deliver(HeldKey::Of(*key), Top()->window);
            return true;
        }
        held_.push_back(HeldKey::Of(*key));
        PostPump();
        return true;
    }

    // A key's release goes where its press went, or waits behind it.
    bool Release(QWidget* target, const QKeyEvent& key) {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
            if (it->key != key.key()) continue;
            if (it->type == QEvent::KeyPress) {
                held_.push_back(HeldKey::Of(key));
                return true;
            }
            break;
        }
        const auto to = pressedTo_.find(key.key());
        if (to == pressedTo_.end()) return false;
        QPointer<QWidget> went = to->second;
        pressedTo_.erase(to);
        if (went == target) return false;
        if (went && went->isVisible()) Deliver(HeldKey::Of(key), went);
        return true;
    }

    // Gives a key to the window as the window system gives one, to the
    // control that has the keyboard in it: through the check for shortcuts
    // (a menu's key) first.
    void Deliver(const HeldKey& key, QWidget* window) {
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
            QCoreApplication::sendEvent(to, &e);
            return;
        }
        giving_ = {key.key, key.type};
        qt_handleKeyEvent(handle, key.type, key.key, key.modifiers, key.text, key.autoRepeat, key.count);
        giving_ = {};
    }

    // The window whose control has the keyboard once the change is done; it
    // is made active at once, as the window system will make it.
    QWidget* KeyWindow() {
        QWidget* w = QApplication::activeWindow();
        if (!TakesKeys(w)) w = after_;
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

    void PostPump() {
        if (pumpPosted_) return;
        pumpPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(kPump));
    }

    // Hands the held keys on: the answer key to a message up, every key to
    // a picker up, or, when no modal window is up any more and the work that
    // closed the last one is done, every key in order to the control with
    // the keyboard. A key handed on may open a modal window, whose own loop
    // pumps again; the keys after it wait for it as if typed then.
    void Pump() {
        const int depth = int(modals_.size());
        if (pumpDepth_ == depth) return;
        const int outer = pumpDepth_;
        pumpDepth_ = depth;
        for (;;) {
            if (int(modals_.size()) != depth) break;
            if (depth > 0) {
                Modal* top = Top();
                if (!top || top != &modals_.back()) break;
                top->ready = true;
                QPointer<QWidget> window = top->window;
                if (top->kind == ModalKind::Message) {
                    auto it = held_.begin();
                    for (; it != held_.end(); ++it)
                        if (it->type == QEvent::KeyPress && top->answers(it->Event(QEvent::KeyPress))) break;
                    if (it == held_.end()) break;
                    const HeldKey answer = *it;
                    held_.erase(it);
                    // Its release, held behind it, goes with it.
                    for (auto r = held_.begin(); r != held_.end(); ++r)
                        if (r->type == QEvent::KeyRelease && r->key == answer.key) {
                            held_.erase(r);
                            break;
                        }
                    Deliver(answer, window);
                    if (window) {
                        HeldKey release = answer;
                        release.type = QEvent::KeyRelease;
                        Deliver(release, window);
                    }
                    continue;
                }
                if (held_.empty()) break;
                const HeldKey next = held_.front();
                held_.pop_front();
                Deliver(next, window);
                continue;
            }
            if (quiet_ > 0) break;
            settling_ = false;
            if (held_.empty()) break;
            const HeldKey next = held_.front();
            held_.pop_front();
            Deliver(next, next.type == QEvent::KeyPress ? KeyWindow() : nullptr);
        }
        pumpDepth_ = outer;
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
    std::deque<HeldKey> held_;
    std::map<int, QPointer<QWidget>> pressedTo_;
    // The key the gate is giving a window now.
    struct Giving {
        int key = 0;
        QEvent::Type type = QEvent::None;
    } giving_;
    QPointer<QWidget> after_;
    bool settling_ = false;
    bool pumpPosted_ = false;
    int pumpDepth_ = -1;
    int quiet_ = 0;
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

namespace {
// The gate watches from the start, before any key reaches a window.
void StartGate() { Gate::Get(); }
Q_COREAPP_STARTUP_FUNCTION(StartGate)
} // namespace

QuietInput::QuietInput() { Gate::Get().Quiet(1); }
QuietInput::~QuietInput() { Gate::Get().Quiet(-1); }

} // namespace ui
