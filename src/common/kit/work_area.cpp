#include "common/kit/work_area.h"

#include "common/kit/toolbar_host.h"
#include "platform/os/key_gate.h"
#include "platform/os/later.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

QPointer<QMdiArea>& Area() {
    static QPointer<QMdiArea> area;
    return area;
}

bool IsFixedSize(const QWidget* w) { return w->minimumSize() == w->maximumSize(); }

// Keeps a frame the size of the window it holds: whenever the window sizes
// itself (or is given a fixed size) the frame follows, and a fixed window's
// frame takes the same fixed size and loses its maximise button.
class FrameFit : public QObject {
public:
    FrameFit(QMdiSubWindow* frame, QWidget* window) : QObject(frame), frame_(frame), window_(window) {
        window->installEventFilter(this);
        // A window that changes only its least or greatest size tells its frame.
        frame->installEventFilter(this);
        // Minimised and maximised frames have the sizes Qt gives them; back
        // in the normal state the frame takes the window's size again. A
        // fixed window is never maximised, also not when the work area
        // maximises the window it activates because the one before was.
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            if (window_ && frame_ && (now & Qt::WindowMaximized) && IsFixedSize(window_))
                QMetaObject::invokeMethod(frame_, &QMdiSubWindow::showNormal, Qt::QueuedConnection);
            Fit();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == frame_) {
            if (event->type() == QEvent::LayoutRequest) Fit();
            return false;
        }
        if (watched != window_) return false;
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) Fit();
        // A window that sets itself up as it is first shown takes its icon then.
        if (event->type() == QEvent::WindowIconChange && frame_ && !busy_) {
            // The frame passes its new icon on to the window as a change again.
            busy_ = true;
            frame_->setWindowIcon(window_->windowIcon());
            busy_ = false;
        }
        return false;
    }

    void Fit() {
        if (busy_ || !window_ || !frame_ || frame_->isMinimized() || frame_->isMaximized()) return;
        busy_ = true;
        QMargins edge = frame_->contentsMargins();
        if (frame_->layout()) edge += frame_->layout()->contentsMargins();
        const bool fixed = IsFixedSize(window_);
        const Qt::WindowFlags flags = fixed ? frame_->windowFlags() & ~Qt::WindowMaximizeButtonHint
                                            : frame_->windowFlags() | Qt::WindowMaximizeButtonHint;
        if (flags != frame_->windowFlags()) {
            // Changing the flags hides the frame.
            const bool shown = frame_->isVisible();
            frame_->setWindowFlags(flags);
            if (shown) frame_->show();
        }
        if (fixed) {
            frame_->setFixedSize(window_->minimumSize().grownBy(edge));
        } else {
            frame_->setMinimumSize(window_->minimumSize().grownBy(edge));
            frame_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            const QSize size = window_->size().grownBy(edge);
            if (frame_->size() != size) frame_->resize(size);
        }
        busy_ = false;
    }

private:
    QPointer<QMdiSubWindow> frame_;
    QPointer<QWidget> window_;
    bool busy_ = false;
};

bool TakesKeys(const QWidget* w, const QWidget* window) {
    return w && w != window && window->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus);
}

// The frame brought to the front gives the keyboard back to the control
// that had it; when that control is gone, hidden or disabled, the keyboard
// would stay on the frame, or on nothing once the closed window is deleted,
// and the keys typed next would be lost. A control elsewhere that has it
// (the navigation, another window's box) keeps it.
void KeyboardToFront(QMdiSubWindow* frame) {
    QMdiArea* area = frame->mdiArea();
    QWidget* window = frame->widget();
    if (!area || !window || area->activeSubWindow() != frame || QApplication::activeWindow() != area->window()) return;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->isVisible() && focus != frame && focus != window && !frame->isAncestorOf(focus)) return;
    if (focus && TakesKeys(focus, window)) return;
    QWidget* kept = window->focusWidget();
    if (TakesKeys(kept, window))
        kept->setFocus(Qt::ActiveWindowFocusReason);
    else if (QWidget* first = FirstField(window))
        first->setFocus(Qt::ActiveWindowFocusReason);
    else
        window->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

void SetWorkArea(QMdiArea* area) {
    if (Area() == area) return;
    Area() = area;
    if (!area) return;
    // After Qt's own activation, which may leave the keyboard on the frame.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [](QMdiSubWindow* frame) {
        if (!frame) return;
        ui::Later(frame, [frame] { KeyboardToFront(frame); });
    });
}

QMdiArea* WorkArea() { return Area(); }

QWidget* FrontWorkWindow() {
    if (QMdiArea* area = Area(); area && area->window()->isActiveWindow()) {
        QMdiSubWindow* frame = area->activeSubWindow();
        return frame ? frame->widget() : nullptr;
    }
    QWidget* active = QApplication::activeWindow();
    return active && AsToolbarHost(active) ? active : nullptr;
}

void KeepKeyboardInFront() {
    QWidget* front = FrontWorkWindow();
    // A modal work window (账套参数) is the front one itself; any other
    // modal window over the front one has the keyboard.
    QWidget* modal = ui::ModalInFront();
    if (!front || !front->isVisible() || (modal && modal != front)) return;
    QWidget* focus = QApplication::focusWidget();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(front->parentWidget());
    // A control of the window, or one elsewhere on purpose (another window,
    // the navigation), keeps it.
    if (focus && focus != front && focus != frame) return;
    if (QWidget* first = FirstField(front))
        first->setFocus(Qt::OtherFocusReason);
    else if (focus != front)
        front->setFocus(Qt::OtherFocusReason);
}

QMdiSubWindow* PlaceInWorkArea(QWidget* window) {
    if (!window) return nullptr;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return frame;
    QMdiArea* area = Area();
    if (!area || qobject_cast<QDialog*>(window) || window->parentWidget()) return nullptr;
    const QSize size = window->size();
    QMdiSubWindow* frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose, true);
    QObject::connect(window, &QObject::destroyed, frame, [frame] { frame->close(); });
    // Placing the window into the frame may have resized it to what the frame had room for.
    window->resize(size);
    auto* fit = new FrameFit(frame, window);
    fit->Fit();
    frame->move(0, 0);
    return frame;
}
