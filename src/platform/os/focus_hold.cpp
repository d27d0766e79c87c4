#include "platform/os/focus_hold.h"

#include "platform/os/key_gate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QList>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace ui {

QWidget* KeyboardWindowOf(const QWidget* w) {
    for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(p) || p->isWindow()) return p;
    return nullptr;
}

bool LeavesWindow(const QWidget* from, const QWidget* to) {
    if (!from) return false;
    if (!to) return true;
    return KeyboardWindowOf(from) != KeyboardWindowOf(to);
}

bool InModalWindow(const QWidget* to) {
    if (!to) return false;
    const QWidget* window = to->window();
    return window->isModal() || IsGatedModal(window) || window == ModalInFront();
}

namespace {

// A menu takes the keyboard for a moment and gives it back where it was; it
// holds no value and runs no check, and is told of the keyboard as Qt tells it.
bool IsMenu(const QWidget* w) { return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w); }

// A window itself, or a work window's frame or body: the keyboard parked
// there a moment as the window is activated is not on a control, and leaves
// nothing held.
bool IsControl(const QWidget* w) {
    if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w)) return false;
    return !qobject_cast<const QMdiSubWindow*>(w->parentWidget());
}

class FocusHold final : public QObject {
public:
    static FocusHold* Get() {
        static QPointer<FocusHold> hold;
        QCoreApplication* app = QCoreApplication::instance();
        if (!hold && app) {
            hold = new FocusHold(app);
            app->installEventFilter(hold);
        }
        return hold;
    }

    const QWidget* Returned() const { return returned_; }

    void WatchArrival(std::function<void(QWidget*)> arrived) { arrivals_.push_back(std::move(arrived)); }

    struct Hold {
        QPointer<QWidget> control;
        bool byModal = false; // the keyboard went to a message, picker or dialog of the program
    };

    const Hold* HoldOf(const QWidget* w) const {
        for (const Hold& h : held_)
            if (h.control == w) return &h;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event == passing_ || !watched->isWidgetType()) return false;
        if (event->type() == QEvent::FocusOut) return FocusOut(static_cast<QWidget*>(watched), event);
        if (event->type() == QEvent::FocusIn) return FocusIn(static_cast<QWidget*>(watched), event);
        // Qt clears the selection of a box without the keyboard as its window
        // is activated (the main window active again after a message another
        // work window showed, or after another program): a box held keeps it.
        if (event->type() == QEvent::WindowActivate && qobject_cast<QLineEdit*>(watched) &&
            HoldOf(static_cast<QWidget*>(watched)))
            return true;
        return false;
    }

private:
    explicit FocusHold(QObject* parent) : QObject(parent) {}

    bool FocusOut(QWidget* w, QEvent* event) {
        // The frame handing the keyboard straight back (below) never had it.
        if (w == handing_) return true;
        returned_ = nullptr;
        // Held already (a popup took the keyboard without Qt moving it, and
        // Qt moves it now): still no leaving of the control.
        if (HoldOf(w)) return true;
        if (IsMenu(w)) return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup takes the keyboard without Qt moving it: it is the popup's.
        QWidget* to = reason == Qt::PopupFocusReason ? QApplication::activePopupWidget() : QApplication::focusWidget();
        // A control of a window whose keyboard goes to a message or a dialog
        // is held even where Qt gave it the keyboard back without telling it
        // (a menu left by Escape): no check ever runs under a question.
        const bool untold = w != told_;
        if (untold && !(IsControl(w) && !InModalWindow(w) && InModalWindow(to))) return false;
        if (!untold) told_ = nullptr;
        // The window itself or its frame taking the keyboard (a click on its
        // title, its closing) is no move to another of its controls either.
        if (LeavesWindow(w, to) || (to && !IsControl(to))) {
            Drop(KeyboardWindowOf(w));
            held_.append({w, InModalWindow(to)});
            return true;
        }
        // The control's own leaving work still runs (its check asked it
        // again and moves on): no second leaving, no check inside its own.
        if (leaving_.contains(w)) return true;
        Deliver(w, event);
        return true;
    }

    bool FocusIn(QWidget* w, QEvent* event) {
        if (IsMenu(w)) return false;
        returned_ = nullptr;
        if (const Hold* hold = HoldOf(w)) {
            // Back from a message or picker over its window: told, as the
            // window's work after the answer expects; from elsewhere, as it was.
            const bool byModal = hold->byModal;
            Release(w);
            told_ = w;
            returned_ = w;
            if (byModal) Arrived(w);
            return !byModal;
        }
        if (!IsControl(w)) return HandBack(w, event);
        // The window given the keyboard back at another control than the one
        // it was left from: that one is left now, as a move inside the window.
        if (QWidget* left = HeldIn(KeyboardWindowOf(w))) {
            Release(left);
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            const QPointer<QWidget> reached(w);
            Deliver(left, &out);
            if (left && reached) emit qApp->focusChanged(left, reached);
            // Its check asked it again: the control reached never had the keyboard.
            if (!reached || QApplication::focusWidget() != reached) return true;
        }
        told_ = w;
        Arrived(w);
        return false;
    }

    // A click on a window's own title or frame, or on a part of it that takes
    // no keyboard, gives its frame the keyboard; the frame would pass it on
    // to a control of its own choosing, and the control the window holds
    // would be left for it, its check running under the click. The keyboard
    // goes back at once to that control, as it was left, as it does after a
    // switch of windows.
    bool HandBack(QWidget* frame, QEvent* event) {
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) return false;
        QWidget* held = HeldIn(KeyboardWindowOf(frame));
        if (!held || !held->isVisible() || !held->isEnabled()) return false;
        handing_ = frame;
        held->setFocus(Qt::OtherFocusReason);
        handing_ = nullptr;
        return true;
    }

    void Arrived(QWidget* w) {
        for (const auto& arrived : arrivals_) arrived(w);
    }

    // The event delivered now, the control's leaving work within it.
    void Deliver(QWidget* w, QEvent* event) {
        leaving_.append(w);
        QEvent* const was = passing_;
        passing_ = event;
        QCoreApplication::sendEvent(w, event);
        passing_ = was;
        leaving_.removeOne(w);
        leaving_.removeAll(nullptr);
    }

    QWidget* HeldIn(const QWidget* window) {
        for (const Hold& h : held_)
            if (h.control && KeyboardWindowOf(h.control) == window) return h.control;
        return nullptr;
    }
    // A window holds one control at most: the one it had as it was left.
    void Drop(const QWidget* window) {
        held_.removeIf([window](const Hold& h) { return !h.control || KeyboardWindowOf(h.control) == window; });
    }
    void Release(const QWidget* w) {
        held_.removeIf([w](const Hold& h) { return !h.control || h.control == w; });
    }

    QList<Hold> held_;                 // controls whose window lost the keyboard while they had it
    QPointer<QWidget> told_;           // the control last told it has the keyboard, not yet told it lost it
    QPointer<QWidget> returned_;       // the control last given the keyboard back as it was left
    QList<QPointer<QWidget>> leaving_; // controls whose leaving work runs
    QEvent* passing_ = nullptr;        // the event delivered by the hold itself
    QPointer<QWidget> handing_;        // a frame handing the keyboard it was clicked into back
    std::vector<std::function<void(QWidget*)>> arrivals_;
};

void StartFocusHold() { FocusHold::Get(); }
Q_COREAPP_STARTUP_FUNCTION(StartFocusHold)

} // namespace

bool BackAsLeft(const QWidget* w) {
    const FocusHold* hold = FocusHold::Get();
    return hold && w && hold->Returned() == w;
}

void WatchArrivals(std::function<void(QWidget*)> arrived) {
    if (FocusHold* hold = FocusHold::Get()) hold->WatchArrival(std::move(arrived));
}

bool HeldFocus(const QWidget* w) {
    const FocusHold* hold = FocusHold::Get();
    return hold && w && hold->HoldOf(w);
}

} // namespace ui
