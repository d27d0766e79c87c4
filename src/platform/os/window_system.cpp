#include "platform/os/window_system.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace ui {
namespace {

// A window of the program that is to be on the screen and take keys: not a
// drop-down, a tip or a note that takes no keyboard.
bool TakesKeys(const QWidget* w) {
    if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized()) return false;
    if (w->windowFlags() & Qt::WindowDoesNotAcceptFocus || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen: return false;
        default: return true;
    }
}

// KV_GATE_TRACE names a file (or "1": the error output) that is told what
// the program waits for from the window system and what late news it drops.
FILE* TraceFile() {
    static FILE* const file = []() -> FILE* {
        const QByteArray to = qgetenv("KV_GATE_TRACE");
        if (to.isEmpty()) return nullptr;
        if (to == "1") return stderr;
        return std::fopen(to.constData(), "a");
    }();
    return file;
}

class Watcher final : public QAbstractNativeEventFilter {
public:
    static Watcher& Get() {
        static Watcher w;
        return w;
    }

    void Start(void (*changed)()) {
        if (changed) changed_ = changed;
        if (started_ || !qApp) return;
        if (!QAbstractEventDispatcher::instance()) {
            // Before the event loop's dispatcher exists: once it runs.
            QMetaObject::invokeMethod(
                qApp, [this] { Start(nullptr); }, Qt::QueuedConnection);
            return;
        }
        started_ = true;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return;
        conn_ = x11->connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        focus_ = ServerFocus();
        clock_.start();
        qApp->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!conn_ || type != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        if (TraceFile()) {
            const int kind = ev->response_type & 0x7f;
            if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
                const auto& f = *reinterpret_cast<xcb_focus_in_event_t*>(ev);
                Trace("x %s %x mode %d detail %d", kind == XCB_FOCUS_IN ? "in" : "out", unsigned(f.event), int(f.mode),
                      int(f.detail));
            } else if (kind == XCB_KEY_PRESS) {
                const auto& k = *reinterpret_cast<xcb_key_press_event_t*>(ev);
                QWidget* w = WidgetOf(k.event);
                Trace("x key %d to %x (%s)", int(k.detail), unsigned(k.event),
                      w ? (w->isVisible() ? w->metaObject()->className() : "hidden") : "unknown");
            } else if (kind == XCB_MAP_NOTIFY || kind == XCB_UNMAP_NOTIFY) {
                const auto& m = *reinterpret_cast<xcb_map_notify_event_t*>(ev);
                if (m.event == m.window) Trace("x %s %x", kind == XCB_MAP_NOTIFY ? "map" : "unmap", unsigned(m.window));
            }
        }
        switch (ev->response_type & 0x7f) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: Retarget(*reinterpret_cast<xcb_key_press_event_t*>(ev)); return false;
            case XCB_FOCUS_IN: return FocusIn(*reinterpret_cast<xcb_focus_in_event_t*>(ev));
            case XCB_FOCUS_OUT: FocusOut(*reinterpret_cast<xcb_focus_out_event_t*>(ev)); return false;
            case XCB_MAP_NOTIFY: return Mapped(*reinterpret_cast<xcb_map_notify_event_t*>(ev));
            case XCB_UNMAP_NOTIFY: Changed(); return false;
            default: return false;
        }
    }

    bool Agrees() {
        if (!conn_) return true;
        const char* why = Disagreement();
        if (!why) {
            disagreeing_ = false;
            gaveUp_ = false;
            return true;
        }
        if (!disagreeing_) {
            disagreeing_ = true;
            since_.start();
            Trace("waits: %s", why);
            // Asked once more: a window the program made active by Qt's own
            // means alone (not by asking the window manager) gets there too.
            if (QWidget* a = QApplication::activeWindow();
                TakesKeys(a) && a->windowHandle() && a->internalWinId() != focus_)
                a->windowHandle()->requestActivate();
        }
        if (gaveUp_) return true;
        if (since_.elapsed() >= WindowSystem::kGiveUpMs) {
            gaveUp_ = true;
            Trace("gives up waiting: %s", why);
            return true;
        }
        return false;
    }

    bool HoldBack(QObject* watched, QEvent* e, bool keysWaiting) {
        if (!conn_ || !leftWindow_ || e->type() != QEvent::Timer) return false;
        // Qt's timer that, once the keyboard has left a window and reached
        // none of the program's since, takes the program for inactive.
        auto* timer = qobject_cast<QTimer*>(watched);
        if (!timer || timer->parent() || !timer->isSingleShot() ||
            static_cast<QTimerEvent*>(e)->timerId() != timer->timerId())
            return false;
        const xcb_window_t at = ServerFocus();
        QWidget* active = QApplication::activeWindow();
        if (TakesKeys(active) && active->internalWinId() == at) {
            // The keyboard is where the program has it: nothing to do but
            // know it.
            focus_ = at;
            leftWindow_ = false;
            timer->stop();
            Trace("keeps the active window: the keyboard is in it");
            Changed();
            return true;
        }
        if (IsOurs(at)) {
            Trace("keeps the active window: the keyboard is in another of the program's");
            AskForActive(at);
            return true;
        }
        const bool between = at == XCB_NONE || at == XCB_INPUT_FOCUS_POINTER_ROOT || at == root_;
        if (between && (keysWaiting || (disagreeing_ && !gaveUp_))) {
            Trace("keeps the active window: the keyboard is on its way");
            return true;
        }
        Trace("lets the program go inactive");
        return false;
    }

    void Activating(QWidget* w) {
        if (!conn_ || !TakesKeys(w) || !w->internalWinId() || w->internalWinId() == focus_ || disagreeing_) return;
        disagreeing_ = true;
        gaveUp_ = false;
        since_.start();
        Trace("waits: the window made active not yet with the keyboard");
    }

    void KeyboardLeaves(QWidget* window, QWidget* to) {
        // Where the server's keyboard went as the window was unmapped (its
        // frame, the root, none) tells nothing: it was in the program's
        // window a moment ago, and the user cannot have gone elsewhere since.
        if (!conn_ || !window || !window->internalWinId() || !to || !to->isVisible() || !to->internalWinId() ||
            to == window)
            return;
        Trace("hands the keyboard from a hidden window to the one behind");
        handedTo_ = to;
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_PARENT, xcb_window_t(to->internalWinId()), XCB_CURRENT_TIME);
        xcb_flush(conn_);
    }

private:
    // The keyboard comes to a window. Late news is dropped: the window has
    // been hidden since, or the program has made another window active and
    // waits for the keyboard to reach that one.
    bool FocusIn(const xcb_focus_in_event_t& e) {
        if (e.detail == XCB_NOTIFY_DETAIL_POINTER) return false;
        if (QWidget* w = WidgetOf(e.event)) {
            QWidget* active = QApplication::activeWindow();
            const bool hidden = !w->isVisible();
            const bool other = active && active != w && TakesKeys(active) && active->internalWinId() &&
                               active->internalWinId() != focus_ && disagreeing_ && !gaveUp_;
            if (hidden || other) {
                Trace(hidden ? "drops the keyboard's coming to a hidden window"
                             : "drops the keyboard's coming to a window left since");
                AskForActive(e.event);
                Changed();
                return true;
            }
        }
        leftWindow_ = false;
        if (e.mode == XCB_NOTIFY_MODE_NORMAL || e.mode == XCB_NOTIFY_MODE_WHILE_GRABBED) focus_ = e.event;
        Changed();
        return false;
    }

    // A key the server sent to a window the program no longer shows: a
    // drop-down's that took the keyboard while it was up, or a message's
    // just answered, gone before the server heard the keyboard was given
    // back. Qt drops a key for a window it does not know, and one for a
    // window on its way out; it is the key of the window that has the
    // keyboard now (the active one, or the one the keyboard was handed to).
    void Retarget(xcb_key_press_event_t& e) {
        if (IsShown(e.event)) return;
        QWidget* to = QApplication::activeWindow();
        if (!TakesKeys(to)) to = handedTo_;
        if (!TakesKeys(to) || !to->internalWinId() || to->internalWinId() == WId(e.event)) return;
        Trace("takes a key sent to a window gone into the one with the keyboard");
        e.event = xcb_window_t(to->internalWinId());
    }

    void FocusOut(const xcb_focus_out_event_t& e) {
        if (e.detail == XCB_NOTIFY_DETAIL_POINTER) return;
        // Qt starts its timer now (see HoldBack).
        leftWindow_ = true;
        if ((e.mode == XCB_NOTIFY_MODE_NORMAL || e.mode == XCB_NOTIFY_MODE_WHILE_GRABBED) &&
            e.detail != XCB_NOTIFY_DETAIL_INFERIOR && focus_ == e.event)
            focus_ = XCB_NONE;
        Changed();
    }

    // A window mapped after the program hid it (the window manager late
    // with the map it was asked for) is taken off the screen again.
    bool Mapped(const xcb_map_notify_event_t& e) {
        if (e.event != e.window) return false;
        QWidget* w = WidgetOf(e.window);
        if (w && !w->isVisible()) {
            Trace("unmaps a window mapped after it was hidden");
            xcb_unmap_window(conn_, e.window);
            xcb_flush(conn_);
            return true;
        }
        Changed();
        return false;
    }

    const char* Disagreement() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (TakesKeys(w) && w->windowHandle() && w->windowHandle()->handle() && !w->windowHandle()->isExposed())
                return "a window not yet on the screen";
        QWidget* active = QApplication::activeWindow();
        if (TakesKeys(active) && active->internalWinId() && active->internalWinId() != focus_)
            return "the active window not yet with the keyboard";
        if (leftWindow_) return "the keyboard between windows";
        return nullptr;
    }

    // The window the program made active is asked for again, and a window
    // the keyboard went to that the program has hidden is taken off the
    // screen.
    void AskForActive(xcb_window_t at) {
        if (QWidget* w = WidgetOf(at); w && !w->isVisible()) {
            xcb_unmap_window(conn_, at);
            xcb_flush(conn_);
        }
        QWidget* active = QApplication::activeWindow();
        if (TakesKeys(active) && active->windowHandle() && active->internalWinId() != at)
            active->windowHandle()->requestActivate();
    }

    xcb_window_t ServerFocus() const {
        xcb_window_t at = XCB_NONE;
        if (xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)) {
            at = r->focus;
            free(r);
        }
        return at;
    }

    static QWidget* WidgetOf(xcb_window_t id) {
        if (id == XCB_NONE) return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->internalWinId() == WId(id)) return w;
        return nullptr;
    }

    // The program's window of the server's window id, else nullptr.
    static QWindow* WindowOf(xcb_window_t id) {
        if (id == XCB_NONE || id == XCB_INPUT_FOCUS_POINTER_ROOT) return nullptr;
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == WId(id)) return w;
        return nullptr;
    }

    static bool IsOurs(xcb_window_t id) { return WindowOf(id) != nullptr; }

    static bool IsShown(xcb_window_t id) {
        const QWindow* w = WindowOf(id);
        return w && w->isVisible();
    }

    void Changed() {
        if (changed_) changed_();
    }

    template <typename... A>
    void Trace(const char* what, A... args) {
        FILE* f = TraceFile();
        if (!f) return;
        std::fprintf(f, "[%d %lld ms] ", int(QCoreApplication::applicationPid()),
                     static_cast<long long>(clock_.elapsed()));
        if constexpr (sizeof...(A) == 0)
            std::fputs(what, f);
        else
            std::fprintf(f, what, args...);
        std::fputc('\n', f);
        std::fflush(f);
    }

    bool started_ = false;
    void (*changed_)() = nullptr;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    // The window the server's keyboard is in, as the events the program has
    // taken say (a grab's passing moves aside).
    xcb_window_t focus_ = XCB_NONE;
    // The keyboard has left a window and reached none since: Qt's timer runs.
    bool leftWindow_ = false;
    // The window the keyboard was last handed to as a window in front hid.
    QPointer<QWidget> handedTo_;
    bool disagreeing_ = false;
    bool gaveUp_ = false;
    QElapsedTimer since_;
    QElapsedTimer clock_;
};

} // namespace

bool GateTracing() { return TraceFile() != nullptr; }
void GateTrace(const char* line) {
    if (FILE* f = TraceFile()) {
        std::fprintf(f, "[%d] %s\n", int(QCoreApplication::applicationPid()), line);
        std::fflush(f);
    }
}

void WindowSystem::Watch(void (*changed)()) { Watcher::Get().Start(changed); }
void WindowSystem::Activating(QWidget* window) { Watcher::Get().Activating(window); }
void WindowSystem::KeyboardLeaves(QWidget* window, QWidget* to) { Watcher::Get().KeyboardLeaves(window, to); }
bool WindowSystem::Agrees() { return Watcher::Get().Agrees(); }
bool WindowSystem::HoldBack(QObject* watched, QEvent* e, bool keysWaiting) {
    return Watcher::Get().HoldBack(watched, e, keysWaiting);
}

} // namespace ui
