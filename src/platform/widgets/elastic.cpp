/*
 * Fills a panel with a colour of its own through the palette and turns a left press followed by a
 * left release inside it into Click.
 */
#include "platform/widgets/elastic.h"

#include <QMouseEvent>

Elastic::Elastic(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    backColor_ = palette().color(QPalette::Window);
}

void Elastic::SetBackColor(const QColor& color) {
    backColor_ = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void Elastic::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void Elastic::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before Click goes out, so a release without a new press gives no second click.
    pressed_ = false;
    QFrame::mouseReleaseEvent(event);
    if (click) emit Click();
}
