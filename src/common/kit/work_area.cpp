#include "common/kit/work_area.h"

#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/key_gate.h"
#include "platform/os/keyboard_home.h"
#include "platform/os/later.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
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

// The control of window that marks itself as the keyboard's home (a grid)
// and holds w, else nullptr.
QWidget* HomeOf(QWidget* w, const QWidget* window) {
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
        if (p->property(ui::kKeyboardHome).toBool()) return p;
    return nullptr;
}

const char* const kKeyboardLeft = "KeyboardLeft";

// The control that had the keyboard in a work window as the keyboard left
// the window (for another work window, the navigation, a message). Activated
// again, the window gives the keyboard back to it before Qt chooses one: Qt
// takes the control the window last had only while it is still shown, and
// a grid's cell editor is not (the edit ends as the keyboard leaves the
// grid), so Qt would give the keyboard to the window's first control, and
// the keys typed next would replace the document's number.
class KeyboardLeft final : public QObject {
public:
    explicit KeyboardLeft(QMdiSubWindow* frame) : QObject(frame), frame_(frame) {
        setObjectName(QString::fromLatin1(kKeyboardLeft));
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (old && frame_->isAncestorOf(old) && !(now && frame_->isAncestorOf(now))) control = old;
        });
        // Qt chooses its control after this signal, where the keyboard is not yet in the window.
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] {
            const QWidget* focus = QApplication::focusWidget();
            // A click into the window has put the keyboard where it wanted it.
            if (!control || (focus && frame_->isAncestorOf(focus)) || !frame_->widget()) return;
            KeyboardBackInto(frame_->widget());
        });
    }
    static QWidget* Of(const QWidget* window) {
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        auto* left = frame ? static_cast<KeyboardLeft*>(frame->findChild<QObject*>(QString::fromLatin1(kKeyboardLeft),
                                                                                   Qt::FindDirectChildrenOnly))
                           : nullptr;
        return left && left->control && window->isAncestorOf(left->control) ? left->control.data() : nullptr;
    }

    QPointer<QWidget> control;

private:
    QMdiSubWindow* frame_;
};

// The keys that go from one work window to another, seen before the work
// area's own handling of Ctrl+Tab (which goes back to the window active
// before, or along the windows as the Ctrl key is let go, by the time the
// keys take) and before the keys reach the control.
class SwitchKeys final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::KeyPress && watched->isWidgetType() &&
               SwitchWorkWindowByKey(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    }
};

// Where the keyboard goes in a window that holds it on no control of its
// own: its first field, else the first control Tab reaches (a page control's
// tabs, where the arrows turn the pages, while every field is locked), so
// that Enter, Tab and the arrows still work there.
QWidget* KeyboardPlace(QWidget* window) {
    if (QWidget* first = FirstField(window)) return first;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isEnabled() && w->isVisibleTo(window))
            return w;
    return nullptr;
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
    KeyboardBackInto(window, Qt::ActiveWindowFocusReason);
}

} // namespace

void KeyboardBackInto(QWidget* window, Qt::FocusReason reason) {
    if (!window) return;
    QWidget* kept = KeyboardLeft::Of(window);
    if (!kept) kept = window->focusWidget();
    if (TakesKeys(kept, window)) {
        kept->setFocus(reason);
        return;
    }
    // A grid's cell editor closes as the keyboard leaves the grid: the grid
    // takes it back with the editor open again on its cell, so a cell asked
    // again is still asking.
    if (QWidget* home = HomeOf(kept, window); TakesKeys(home, window)) {
        const bool wasEditing = kept != home;
        home->setFocus(reason);
        auto* grid = qobject_cast<FlexGrid*>(home);
        if (grid && wasEditing && !grid->IsEditing() && grid->IsActiveControl()) grid->EditCell();
        return;
    }
    if (QWidget* place = KeyboardPlace(window))
        place->setFocus(reason);
    else
        window->setFocus(reason);
}

QList<QMdiSubWindow*> WorkWindowsInOrder() {
    QList<QMdiSubWindow*> out;
    if (QMdiArea* area = Area())
        for (QMdiSubWindow* frame : area->subWindowList(QMdiArea::CreationOrder))
            if (frame->isVisible() || frame->isMinimized()) out.append(frame);
    return out;
}

bool SwitchWorkWindowByKey(QWidget* from, const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    int step = 0;
    if (mods == Qt::ControlModifier && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_F6))
        step = 1;
    else if (mods == (Qt::ControlModifier | Qt::ShiftModifier) &&
             (key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab))
        step = -1;
    QMdiArea* area = Area();
    if (!step || !area || !from) return false;
    QMdiSubWindow* current = nullptr;
    for (QWidget* p = from; p && !current; p = p->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(p); frame && frame->mdiArea() == area) current = frame;
        if (p->isWindow()) break;
    }
    if (!current) return false;
    const QList<QMdiSubWindow*> frames = WorkWindowsInOrder();
    const int n = int(frames.size());
    const int at = int(frames.indexOf(current));
    if (n < 2 || at < 0) return true;
    QMdiSubWindow* next = frames[(at + step + n) % n];
    if (next->widget()) WindowRegistry::BringForward(next->widget());
    return true;
}

void SetWorkArea(QMdiArea* area) {
    if (Area() == area) return;
    Area() = area;
    if (!area) return;
    // The work area watches the application's keys from its making on: the
    // switch keys are watched from here, so they are seen first.
    static QPointer<SwitchKeys> keys;
    if (!keys) keys = new SwitchKeys(qApp);
    qApp->removeEventFilter(keys);
    qApp->installEventFilter(keys);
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
    if (QWidget* place = KeyboardPlace(front))
        place->setFocus(Qt::OtherFocusReason);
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
    new KeyboardLeft(frame);
    auto* fit = new FrameFit(frame, window);
    fit->Fit();
    frame->move(0, 0);
    return frame;
}
