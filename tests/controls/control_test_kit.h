#pragma once
// Small helpers for driving the two controls in tests: mouse events sent
// straight to a widget (so positions outside it can be given, as the control
// sees them while it follows the pointer), solid test pictures and pixel reads.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

namespace kvtest {

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton,
                      Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
    SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
inline void Press(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, pos, b, b);
}
inline void Release(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}
inline void DoubleClick(QWidget* w, QPoint pos) {
    Press(w, pos);
    Release(w, pos);
    SendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    Release(w, pos);
}
inline void Click(QWidget* w, QPoint pos) {
    Press(w, pos);
    Release(w, pos);
}

// Types text as a keyboard would, one key per character (also characters
// that QTest cannot name, such as Chinese ones typed without an input method).
inline void Type(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        const int key = ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

inline QPixmap Solid(QColor c, int w = 16, int h = 16) {
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

inline QColor Pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

inline QRgb Rgb(QColor c) { return c.rgb() & 0xFFFFFF; }

} // namespace kvtest
