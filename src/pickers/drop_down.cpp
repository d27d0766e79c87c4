/*
 * Places a pop-up beside the control that asked for it and closes it when the pointer leaves or
 * Escape is pressed. MenuPopup takes an anchor from DropAnchorOf, moves the pop-up there, and
 * shifts it when it passes the screen's right edge or BottomLimit. DropDownTimer works apart from
 * that: its ticks compare the last stamp with the clock, and its event filter catches Escape, both
 * ending in the close function the pop-up passed in. Positions are pixels while mapping to the
 * screen and twips in the geom calls.
 */
#include "pickers/drop_down.h"

#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/twips.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace {

constexpr int kTx = twips::kPerPixel;
constexpr int kTy = twips::kPerPixel;

// Pixels from a twips expression, as a whole number (halves to even).
int RoundPx(double value) { return int(std::nearbyint(value)); }

// Without a widget or its screen the primary screen is used, and without that a fixed 1024 by 768,
// so callers get a usable rectangle.
QRect ScreenRect(QWidget* w) {
    QScreen* s = w ? w->screen() : nullptr;
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Null when no top-level widget has that object name; both callers then work from the screen
// alone.
QWidget* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmMain") return w;
    return nullptr;
}

// Labels and lines draw on their container: the pointer over one is over it.
bool DrawsOnContainer(const QWidget* w) {
    // QLabel derives from QFrame, so it is tested first; below, a label would be judged by its
    // frame shape.
    if (qobject_cast<const QLabel*>(w)) return true;
    if (auto* f = qobject_cast<const QFrame*>(w))
        return f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine;
    return false;
}

} // namespace

void MarkUnloaded(QWidget* popup) {
    if (popup) popup->setProperty(kUnloadedProperty, true);
}

bool DropTarget::IsGrid() const { return qobject_cast<FlexGrid*>(control.data()) != nullptr; }

bool DropAnchorOf(QWidget* control, DropAnchor* anchor) {
    if (!control || !anchor) return false;
    QWidget* container = control->parentWidget();
    double x, y;
    if (auto* grid = qobject_cast<FlexGrid*>(control)) {
        x = double(geom::Left(grid) + grid->CellLeft()) / kTx;
        y = double(geom::Top(grid) + grid->CellTop() + grid->CellHeight()) / kTy;
        anchor->refWidth = grid->CellWidth();
        anchor->refHeight = grid->CellHeight();
    } else {
        x = double(geom::Left(control)) / kTx;
        y = double(geom::Top(control) + geom::Height(control) - 20) / kTy;
        anchor->refWidth = geom::Width(control);
        anchor->refHeight = geom::Height(control);
    }
    // Up to here the point is relative to the control's parent, so it is the parent that maps it
    // to the screen.
    QPoint p(RoundPx(x), RoundPx(y));
    if (container) p = container->mapToGlobal(p);
    anchor->x = p.x();
    anchor->y = p.y();
    return true;
}

int BottomLimit(QWidget* onScreenOf) {
    int bar = 0;
    if (QWidget* main = MainWindow())
        if (auto* bottom = main->findChild<QWidget*>(QStringLiteral("picBottom"))) bar = geom::Height(bottom);
    const QRect screen = ScreenRect(onScreenOf);
    return (screen.y() + screen.height()) * kTy - bar;
}

void MainClientSize(QWidget* onScreenOf, int* width, int* height) {
    if (QWidget* main = MainWindow()) {
        *width = main->width() * kTx;
        *height = main->height() * kTy;
        return;
    }
    const QRect screen = ScreenRect(onScreenOf);
    *width = (screen.x() + screen.width()) * kTx;
    *height = (screen.y() + screen.height()) * kTy;
}

DropTarget MenuPopup(QWidget* popup, QWidget* myForm) {
    DropTarget target;
    QWidget* control = ActiveControl(myForm);
    if (!popup || !control) return target;
    target.control = control;
    if (auto* grid = qobject_cast<FlexGrid*>(control)) {
        target.row = grid->Row();
        target.col = grid->Col();
    }

    DropAnchor a;
    DropAnchorOf(control, &a);
    int x = a.x;
    int y = a.y;
    auto moveTo = [popup](int px, int py) { geom::Move(popup, px * kTx, py * kTy); };
    // The pop-up goes to the plain anchor first, because the edge tests below read its position
    // back. It must already have its final size.
    moveTo(x, y);

    const int limit = BottomLimit(control);
    const QRect screen = ScreenRect(control);
    const int screenRight = (screen.x() + screen.width()) * kTx;
    const int left = geom::Left(popup), top = geom::Top(popup);
    const int width = geom::Width(popup), height = geom::Height(popup);
    const bool rightPast = left + width > screenRight;
    const bool bottomPast = top + height > limit;
    // A pop-up 3000 twips wide under a field of 1800 moves left by 1200, which brings the right
    // edges together.
    if (rightPast) x = RoundPx(x - double(width - a.refWidth) / kTx);
    // The anchor of a plain control is its top plus its height less 20. Taking off both heights
    // less 30 puts the pop-up's bottom edge 10 twips below the control's top, before rounding.
    if (bottomPast) y = RoundPx(y - double(height + a.refHeight - 30) / kTy);
    if (rightPast || bottomPast) moveTo(x, y);

    // Checked last, since the shift to the left can carry a wide pop-up past this edge.
    if (geom::Left(popup) < screen.x() * kTx) geom::Move(popup, screen.x() * kTx, geom::Top(popup));
    return target;
}

void MovePointerInto(QWidget* window, int xTwips, int yTwips) {
    if (!window) return;
    const QPoint client(RoundPx(double(xTwips) / kTx), RoundPx(double(yTwips) / kTy));
    ui::SetCursorPos(window->mapToGlobal(client));
}

// ---------------------------------------------------------------------------

DropDownTimer::DropDownTimer(QWidget* window, int thresholdMs, std::function<void()> close)
    : QObject(window), window_(window), timer_(new QTimer(this)), threshold_(thresholdMs), close_(std::move(close)) {
    timer_->setObjectName(QStringLiteral("Timer1"));
    // The timer is not started here: the pop-up stamps and starts it when it loads. Until the
    // first stamp lastInside_ is 0, so an earlier tick would measure from there.
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &DropDownTimer::Tick);
    // The pop-up's controls take Escape for themselves (a cell editor would
    // only cancel its edit, a dialog would merely hide): the key is looked at
    // before any of them.
    qApp->installEventFilter(this);
}

bool DropDownTimer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window_ || !window_->isVisible() || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    // The filter sits on the application and sees the keys of other windows too; those pass
    // through untouched.
    if (static_cast<QWidget*>(watched)->window() != window_) return false;
    // A refused Escape is not consumed and goes on to the control it was meant for.
    if (escapeCloses_ && !escapeCloses_()) return false;
    if (close_) close_();
    return true;
}

void DropDownTimer::SetInside(const QList<QWidget*>& inside, const QList<QWidget*>& outside) {
    inside_.clear();
    outside_.clear();
    for (QWidget* w : inside) inside_ << w;
    for (QWidget* w : outside) outside_ << w;
}

void DropDownTimer::Stamp() { lastInside_ = ui::TickCount(); }

bool DropDownTimer::PointerInside() const {
    QWidget* w = QApplication::widgetAt(ui::CursorPos());
    // Climb from the innermost widget through the inner parts of composite
    // controls and through labels and lines to the control it belongs to.
    for (; w; w = w->parentWidget()) {
        for (const auto& in : inside_)
            if (in == w) return true;
        for (const auto& out : outside_)
            if (out == w) return false;
        // The lists are tried before this test, so a pop-up that names itself as inside is matched
        // at its own window.
        if (w->isWindow()) return false;
        if (DrawsOnContainer(w)) continue;
    }
    return false;
}

void DropDownTimer::Tick() {
    // A timer switched off has no ticks (the list pickers once searched).
    if (!window_ || !window_->isVisible() || !timer_->isActive()) return;
    if (PointerInside()) {
        Stamp();
        return;
    }
    // The comparison is strict: with a threshold of 3000, a tick exactly 3000 ms after the last
    // stamp leaves the pop-up open and the next one closes it.
    if (ui::TickCount() - lastInside_ > threshold_ && close_) close_();
}
