#include "platform/os/later.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <deque>

namespace ui {
namespace {

struct Held {
    QPointer<QObject> context;
    std::function<void()> fn;
};

std::deque<Held>& Queue() {
    static std::deque<Held> queue;
    return queue;
}

std::deque<Held>& LastQueue() {
    static std::deque<Held> queue;
    return queue;
}

bool Holding() { return !Queue().empty() || !LastQueue().empty(); }

// Runs the held work before a key or a mouse button reaches its widget. It
// is put first among the application's filters whenever work is held, so
// that no other filter (a window's key preview) sees the key before the work
// it waits for is done.
class BeforeInput final : public QObject {
public:
    static void PutFirst() {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        static QPointer<BeforeInput> filter;
        if (!filter) filter = new BeforeInput(app);
        // Installing again moves the filter to the front of the list.
        app->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress: break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel: RunLater(); return false;
            default: return false;
        }
        if (!Holding() || !watched->isWidgetType()) return false;
        QWidget* receiver = static_cast<QWidget*>(watched);
        const bool hadKeyboard = receiver == QApplication::focusWidget();
        RunLater();
        if (!hadKeyboard || event->type() != QEvent::KeyPress) return false;
        // The work moved the keyboard: the key goes where it is now, as it
        // would have gone typed after the work.
        QWidget* now = QApplication::focusWidget();
        if (!now || now == receiver) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent moved(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                        key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(now, &moved);
        return true;
    }

private:
    explicit BeforeInput(QObject* parent) : QObject(parent) {}
};

} // namespace

namespace {

void Hold(std::deque<Held>& queue, QObject* context, std::function<void()> fn) {
    if (!context || !fn) return;
    queue.push_back(Held{context, std::move(fn)});
    BeforeInput::PutFirst();
    // At the latest when the event loop turns.
    QMetaObject::invokeMethod(
        context, [] { RunLater(); }, Qt::QueuedConnection);
}

} // namespace

void Later(QObject* context, std::function<void()> fn) { Hold(Queue(), context, std::move(fn)); }

void LaterLast(QObject* context, std::function<void()> fn) { Hold(LastQueue(), context, std::move(fn)); }

bool RunLater() {
    bool ran = false;
    for (;;) {
        std::deque<Held>& queue = !Queue().empty() ? Queue() : LastQueue();
        if (queue.empty()) break;
        Held held = std::move(queue.front());
        queue.pop_front();
        if (!held.context) continue;
        ran = true;
        held.fn();
    }
    return ran;
}

} // namespace ui
