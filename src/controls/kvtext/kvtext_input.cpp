#include "controls/kvtext/kvtext.h"
#include "controls/kvtext/kvtext_surface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QPointer>

#include "controls/kvtext/control_units.h"
#include "platform/os/key_codes.h"

// The lookup button's state under the pointer, and the edit's own input
// raised again as the control's events.

using namespace kvctl;
using namespace keys;

namespace {

QString FromCode(int code) {
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1);
}

bool IsTabNavigation(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// ---------------------------------------------------------------- button state

bool kvText::active() const { return isEnabled() && !txt_->isReadOnly(); }

bool kvText::strictlyInside(const QPointF& t) const {
    const QRect& r = buttonRect_;
    return t.x() > r.x() && t.x() < r.x() + r.width() && t.y() > r.y() && t.y() < r.y() + r.height();
}

// The button follows the pointer only while it is over the square. Qt tells
// the surface when the pointer leaves it (leave, or entering the edit), which
// is all a capture of the mouse would add, so the "capture" is a flag here and
// never blocks the rest of the program's mouse input.
void kvText::setCapture() { captured_ = true; }
void kvText::releaseCapture() { captured_ = false; }

void kvText::pointerLeftButton() {
    if (!active() || buttonState_ != MouseIn) return;
    releaseCapture();
    buttonState_ = Mouseout;
    paintButton();
}

void kvText::surfaceMouseMove(QMouseEvent* e) {
    // The host's tooltip reaches the edit once the pointer has passed the surface.
    txt_->setToolTip(toolTip());
    if (e->buttons() != Qt::NoButton || !active()) return;
    const bool inside = strictlyInside(e->position() * kTwipsPerPixel);
    if (buttonState_ == Mouseout) {
        if (inside) {
            buttonState_ = MouseIn;
            setCapture();
        }
    } else if (!inside) {
        releaseCapture();
        buttonState_ = Mouseout;
        paintButton();
    } else {
        setCapture();
    }
}

void kvText::surfaceMousePress(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        surfaceLeftDown_ = true;
        surfaceDoubleDown_ = false;
    }
    if (!active()) return;
    if (buttonState_ == MouseIn && strictlyInside(e->position() * kTwipsPerPixel)) {
        paintButton();
        drawPressedEdge();
        setCapture();
    }
}

void kvText::surfaceMouseRelease(QMouseEvent* e) {
    QPointer<kvText> alive(this);
    if (active()) {
        if (buttonState_ == MouseIn && strictlyInside(e->position() * kTwipsPerPixel)) {
            buttonState_ = Mouseout;
            paintButton();
            buttonState_ = MouseIn;
        } else {
            buttonState_ = Mouseout;
            paintButton();
            releaseCapture();
        }
    }
    if (e->button() != Qt::LeftButton) return;
    const bool click = surfaceLeftDown_ && !surfaceDoubleDown_ && QRectF(surface_->rect()).contains(e->position());
    surfaceLeftDown_ = surfaceDoubleDown_ = false;
    if (click && isEnabled()) emit BtnClick();
}

void kvText::surfaceDoubleClick(QMouseEvent* e) {
    // The second press of a double click raises BtnDblClick and nothing else;
    // its release raises no further BtnClick.
    if (e->button() != Qt::LeftButton) return;
    surfaceLeftDown_ = true;
    surfaceDoubleDown_ = true;
    if (isEnabled()) emit BtnDblClick();
}

void kvText::surfaceLeave() { pointerLeftButton(); }

// ---------------------------------------------------------------- the edit's events

bool kvText::eventFilter(QObject* watched, QEvent* event) {
    if (watched != txt_) return QWidget::eventFilter(watched, event);
    // Filters see input even for a disabled edit; a disabled control raises nothing.
    if (!txt_->isEnabled() && (dynamic_cast<QInputEvent*>(event) || event->type() == QEvent::InputMethod)) return false;
    switch (event->type()) {
        case QEvent::KeyPress: return editKeyPress(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: return editKeyRelease(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: editMouse(static_cast<QMouseEvent*>(event)); return false;
        case QEvent::Enter:
            pointerLeftButton(); // the edit lies outside the button square
            return false;
        case QEvent::FocusIn:
            // Coming back from a menu or from another program is no new focus.
            if (!focusRaised_) {
                focusRaised_ = true;
                emit GotFocus();
            }
            return false;
        case QEvent::FocusOut: {
            if (buttonState_ == MouseIn) {
                releaseCapture();
                buttonState_ = Mouseout;
                paintButton();
            }
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (focusRaised_ && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                focusRaised_ = false;
                emit LostFocus();
            }
            return false;
        }
        default: return false;
    }
}

// Every typed character passes KeyPress; the handler may replace it (another
// code) or drop it (0). Returns the characters to type in their place.
QString kvText::typedThroughKeyPress(const QString& text, bool* changed, bool* alive) {
    QPointer<kvText> guard(this);
    QString out;
    *changed = false;
    for (char32_t c : text.toUcs4()) {
        if (!IsTypedCharacter(c)) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        int code = int(c);
        emit KeyPress(code);
        if (!guard) {
            *alive = false;
            return QString();
        }
        if (code != int(c)) *changed = true;
        if (code > 0) out += FromCode(code);
    }
    *alive = true;
    return out;
}

// Types characters into the edit as keys of their own, so its limit, its
// read-only state and its selection apply as to any typing.
void kvText::replayCharacters(const QString& text) {
    replaying_ = true;
    for (char32_t c : text.toUcs4()) {
        int key = Qt::Key_unknown;
        QString keyText = QString::fromUcs4(&c, 1);
        if (c == 8)
            key = Qt::Key_Backspace;
        else if (c == 13)
            key = Qt::Key_Return;
        else if (c == 27)
            key = Qt::Key_Escape;
        else if (c < 32)
            continue; // no edit action stands for other control codes
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
        QCoreApplication::sendEvent(txt_, &press);
    }
    replaying_ = false;
}

bool kvText::editKeyPress(QKeyEvent* e) {
    if (replaying_ || IsTabNavigation(e)) return false;
    QPointer<kvText> guard(this);
    const int shift = ShiftMask(e->modifiers());
    const int keyCode = KeyCodeOf(e);
    int newCode = keyCode;
    if (keyCode != 0) {
        emit KeyDown(newCode, shift);
        if (!guard) return true;
    }
    const QString text = e->text();
    bool typed = false;
    for (char32_t c : text.toUcs4()) typed = typed || IsTypedCharacter(c);
    if (!typed) {
        // A key without a character: the handler may cancel it or put another key in its place.
        if (newCode == keyCode) return false;
        e->accept();
        if (newCode != 0) {
            QKeyEvent replacement(QEvent::KeyPress, QtKeyFromKeyCode(newCode), e->modifiers());
            replaying_ = true;
            QCoreApplication::sendEvent(txt_, &replacement);
            replaying_ = false;
        }
        return true;
    }
    // A character key types through KeyPress whatever KeyDown did with its code.
    bool changed = false, alive = true;
    const QString out = typedThroughKeyPress(text, &changed, &alive);
    if (!alive) return true;
    if (!changed) return false;
    e->accept();
    replayCharacters(out);
    return true;
}

bool kvText::editKeyRelease(QKeyEvent* e) {
    if (replaying_ || e->isAutoRepeat() || IsTabNavigation(e)) return false;
    int keyCode = KeyCodeOf(e);
    if (keyCode == 0) return false;
    QPointer<kvText> guard(this);
    emit KeyUp(keyCode, ShiftMask(e->modifiers()));
    if (!guard) return true;
    if (keyCode == 0) {
        e->accept();
        return true;
    }
    return false;
}

void kvText::editMouse(QMouseEvent* e) {
    QPointer<kvText> guard(this);
    const int shift = ShiftMask(e->modifiers());
    const float x = float(e->position().x() * kTwipsPerPixel);
    const float y = float(e->position().y() * kTwipsPerPixel);
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (e->button() == Qt::LeftButton) {
                editLeftDown_ = true;
                editDoubleDown_ = false;
            }
            emit MouseDown(ButtonMask(e->button()), shift, x, y);
            break;
        case QEvent::MouseButtonDblClick:
            if (e->button() == Qt::LeftButton) {
                editLeftDown_ = true;
                editDoubleDown_ = true;
                emit DblClick();
            }
            break;
        case QEvent::MouseMove: emit MouseMove(ButtonMask(e->buttons()), shift, x, y); break;
        case QEvent::MouseButtonRelease: {
            emit MouseUp(ButtonMask(e->button()), shift, x, y);
            if (!guard || e->button() != Qt::LeftButton) return;
            const bool click = editLeftDown_ && !editDoubleDown_ && QRectF(txt_->rect()).contains(e->position());
            editLeftDown_ = editDoubleDown_ = false;
            if (click) emit Click();
            break;
        }
        default: break;
    }
}
