#include "controls/kvbutton/kvbutton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

#include "controls/kvtext/control_units.h"
#include "platform/os/key_codes.h"

// Hover, press, release and click of a kvButton, and its key events.

using namespace kvctl;
using namespace keys;

// ---------------------------------------------------------------- mouse

QPointF kvButton::clientTwips(const QPointF& pos) const {
    return (pos - QPointF(innerRect().topLeft())) * kTwipsPerPixel;
}

// A position equal to the width or height still counts as inside.
bool kvButton::outside(const QPointF& t) const {
    return t.x() < 0 || t.y() < 0 || t.x() > width() * kTwipsPerPixel || t.y() > height() * kTwipsPerPixel;
}

void kvButton::pointerLeft() {
    captured_ = false;
    mouseState_ = Mouseout;
    drawFace(picture_);
}

void kvButton::mouseMoveEvent(QMouseEvent* e) {
    if (!isEnabled() || mouseState_ == MouseDisable) return;
    const QPointF t = clientTwips(e->position());
    const int shift = ShiftMask(e->modifiers());
    if (mouseState_ == Mouseout) {
        // Only a pointer over the button enters it; a move outside reaches
        // the button only while a mouse button is held after leaving.
        if (outside(t)) return;
        edgeRect_ = RECT{0, 0, std::max(0, RoundHalfEven(double(width() * kTwipsPerPixel) / kTwipsPerPixel - 1)),
                         RoundHalfEven(double(height() * kTwipsPerPixel) / kTwipsPerPixel)};
        mouseState_ = MouseIn;
        drawFace(hotPicture_.isNull() ? picture_ : hotPicture_);
        if (boxColor_ == 0)
            drawEdgeOnFace(BDR_RAISEDINNER);
        else
            drawFrameOnFace();
        captured_ = true;
        emit MouseMove(ButtonMask(e->buttons()), shift, float(t.x()), float(t.y()));
    } else if (outside(t)) {
        pointerLeft();
    } else {
        emit MouseMove(ButtonMask(e->buttons()), shift, float(t.x()), float(t.y()));
    }
}

// Leaving the control ends the hover as a move outside it would.
void kvButton::leaveEvent(QEvent*) {
    if (isEnabled() && mouseState_ == MouseIn) pointerLeft();
}

void kvButton::mousePressEvent(QMouseEvent* e) {
    if (!isEnabled()) return;
    if (e->button() == Qt::LeftButton) {
        leftDown_ = true;
        doubleDown_ = false;
    }
    if (boxColor_ == 0) drawEdgeOnFace(BDR_SUNKENOUTER);
    const QPointF t = clientTwips(e->position());
    emit MouseDown(ButtonMask(e->button()), ShiftMask(e->modifiers()), float(t.x()), float(t.y()));
}

void kvButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!isEnabled()) return;
    if (boxColor_ == 0) drawEdgeOnFace(EDGE_RAISED);
    const QPointF t = clientTwips(e->position());
    QPointer<kvButton> alive(this);
    emit MouseUp(ButtonMask(e->button()), ShiftMask(e->modifiers()), float(t.x()), float(t.y()));
    if (!alive) return;
    captured_ = true;
    if (e->button() != Qt::LeftButton) return;
    const bool click = leftDown_ && !doubleDown_ && QRectF(rect()).contains(e->position());
    leftDown_ = doubleDown_ = false;
    if (!click) return;
    captured_ = false;
    mouseState_ = Mouseout;
    drawFace(picture_);
    if (isEnabled()) emit Click();
}

// The second press of a double click raises DblClick only; its release
// raises MouseUp but no second Click.
void kvButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!isEnabled() || e->button() != Qt::LeftButton) return;
    leftDown_ = true;
    doubleDown_ = true;
    emit DblClick();
}

// ---------------------------------------------------------------- keys

void kvButton::keyPressEvent(QKeyEvent* e) {
    if (isEnabled()) {
        QPointer<kvButton> alive(this);
        int keyCode = KeyCodeFromQt(e->key(), e->modifiers());
        if (keyCode != 0) emit KeyDown(keyCode, ShiftMask(e->modifiers()));
        for (char32_t c : e->text().toUcs4()) {
            if (!alive) return;
            if (!IsTypedCharacter(c)) continue;
            int code = int(c);
            emit KeyPress(code);
        }
        if (!alive) return;
        // A button its window lets take the keyboard is pressed by Space, as
        // a push button is; toolbar buttons never have the keyboard.
        if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && hasFocus() && !e->isAutoRepeat()) {
            emit Click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void kvButton::focusInEvent(QFocusEvent* e) {
    update();
    QWidget::focusInEvent(e);
}

void kvButton::focusOutEvent(QFocusEvent* e) {
    update();
    QWidget::focusOutEvent(e);
}

void kvButton::keyReleaseEvent(QKeyEvent* e) {
    if (isEnabled() && !e->isAutoRepeat()) {
        QPointer<kvButton> alive(this);
        int keyCode = KeyCodeFromQt(e->key(), e->modifiers());
        if (keyCode != 0) emit KeyUp(keyCode, ShiftMask(e->modifiers()));
        if (!alive) return;
    }
    QWidget::keyReleaseEvent(e);
}
