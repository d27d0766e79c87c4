/*
 * Stacks two arrow buttons and turns each click into a clamped one-unit step of a stored position,
 * with a busy flag that drops nested steps.
 */
#include "printing/spinner.h"

#include <QToolButton>

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setObjectName(QStringLiteral("up"));
    up_->setFocusPolicy(Qt::NoFocus);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setObjectName(QStringLiteral("down"));
    down_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, &Spinner::ClickUp);
    connect(down_, &QToolButton::clicked, this, &Spinner::ClickDown);
}

void Spinner::SetValue(int value) { value_ = std::clamp(value, Min, Max); }

void Spinner::ClickUp() { Step(-1); }
void Spinner::ClickDown() { Step(1); }

void Spinner::Step(int delta) {
    if (busy_ || !isEnabled()) return;
    const int next = std::clamp(value_ + delta, Min, Max);
    // A step past a limit clamps back to the same position, so from Max another raise sends no
    // Change.
    if (next == value_) return;
    value_ = next;
    busy_ = true;
    emit Change();
    busy_ = false;
}

void Spinner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    // The lower arrow takes the odd pixel: height 25 gives 12 above and 13 below.
    down_->setGeometry(0, h, width(), height() - h);
}
