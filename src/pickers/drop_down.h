#pragma once
// What the drop-down pickers share: the placement under the field or grid
// cell that asked for them (MenuPopup), and the automatic closing once the
// pointer has stayed off them for a while (Timer1).
//
// Placement: the pop-up drops from the bottom-left corner of the active
// control of the calling window (of its current cell for a grid; 20 twips
// above the bottom for any other control), and moves back onto the screen:
// left so that its right edge lines up with the field's right edge, or up so
// that it stands above the field, never left of the screen's left edge and
// never lower than the main window's bottom bar. Its size is not changed.
//
// Closing: Timer1 ticks once a second. A tick that finds the pointer over one
// of the pop-up's inside controls stamps the time; a tick that finds it
// elsewhere closes the pop-up once more than the threshold has passed since
// the last stamp. Time is the monotonic tick of the UI seam (ui::TickCount),
// the pointer its CursorPos, so the clock never runs backwards at midnight
// and tests script both. Escape, wherever the focus is in the pop-up (a
// grid's cell editor or a search box included), closes it at once by the
// same path, as the user leaving it would, where the pop-up lets it.
#include "common/kit/window_registry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;
class QWidget;

inline constexpr char kUnloadedProperty[] = "kvUnloaded";

// The one loaded instance of a pop-up class: a pop-up closed (unloaded) but
// not yet gone is never handed out again, so every use starts afresh.
template <class T>
T* PopupInstance() {
    T* found = WindowRegistry::Find<T>();
    if (found && !found->property(kUnloadedProperty).toBool()) return found;
    T* made = new T();
    WindowRegistry::Register(made, QString::fromLatin1(T::staticMetaObject.className()));
    return made;
}
// Marks a pop-up as unloaded once its close is accepted.
void MarkUnloaded(QWidget* popup);

// The field a pop-up was dropped from: the active control of the calling
// window when the pop-up placed itself, and for a grid its current cell then.
struct DropTarget {
    QPointer<QWidget> control;
    int row = -1;
    int col = -1;
    bool IsGrid() const;
};

// The one placement routine of frmDate, frmPop, frmGPop and frmPItemUnit:
// moves popup under the active control of myForm and returns that control.
// Without an active control nothing moves and the target is empty.
DropTarget MenuPopup(QWidget* popup, QWidget* myForm);

// The anchor of a drop-down under a control, in screen pixels, with the width
// and height (twips) of the cell or control it drops from. False without one.
struct DropAnchor {
    int x = 0; // screen pixels
    int y = 0;
    int refWidth = 0; // twips
    int refHeight = 0;
};
bool DropAnchorOf(QWidget* control, DropAnchor* anchor);

// The height of the screen less the main window's bottom bar, in twips.
int BottomLimit(QWidget* onScreenOf);

// The inner width and height of the main window in twips; the screen's size
// when there is no main window.
void MainClientSize(QWidget* onScreenOf, int* width, int* height);

// Moves the pointer to a point given in twips from the top-left corner of
// window's client area.
void MovePointerInto(QWidget* window, int xTwips, int yTwips);

// The automatic closing of one pop-up, and its closing by Escape.
class DropDownTimer : public QObject {
    Q_OBJECT
public:
    // thresholdMs: 3000 for the list and date pickers, 1000 for the package
    // pop-ups. close runs the pop-up's own closing path.
    DropDownTimer(QWidget* window, int thresholdMs, std::function<void()> close);

    // The inside controls: the pointer over one of them (or over an inner
    // part of one, or over a label or line of the window, which lie on their
    // container) counts as over the pop-up. Over any other control of the
    // window (listed in outside) it counts as away.
    void SetInside(const QList<QWidget*>& inside, const QList<QWidget*>& outside = {});

    // Whether Escape closes the pop-up as it is pressed now (always, unless
    // the pop-up says otherwise: a list picker keeps Escape without effect,
    // the note pop-up keeps it from its factor column).
    void SetEscapeCloses(std::function<bool()> when) { escapeCloses_ = std::move(when); }

    QTimer* Timer() const { return timer_; }
    void Stamp(); // the pointer was over the pop-up now
    qint64 LastInsideTime() const { return lastInside_; }
    bool PointerInside() const;
    // One tick: stamps, or closes when the pointer has been away too long.
    // Nothing happens while the timer is off or the pop-up is not shown.
    void Tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QTimer* timer_;
    int threshold_;
    std::function<void()> close_;
    std::function<bool()> escapeCloses_;
    QList<QPointer<QWidget>> inside_;
    QList<QPointer<QWidget>> outside_;
    qint64 lastInside_ = 0;
};
