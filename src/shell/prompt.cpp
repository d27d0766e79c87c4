#include "shell/prompt.h"

#include <QApplication>

#include "common/kit/module_colors.h"
#include "platform/os/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
QPointer<frmPrompt>& TheBox() {
    static QPointer<frmPrompt> box;
    return box;
}
} // namespace

frmPrompt::frmPrompt()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    // It tells, it takes no keys: what is typed while a save runs goes on to the window at work.
    setObjectName(QStringLiteral("frmPrompt"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    LblLine = new QLabel(QStringLiteral("/"), this);
    LblLine->setObjectName(QStringLiteral("LblLine"));
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    TimLine = new QTimer(this);
    TimLine->setInterval(50);
    connect(TimLine, &QTimer::timeout, this, &frmPrompt::TurnLine);
    TimLine->start();
    TimStopwatch = new QTimer(this);
    TimStopwatch->setSingleShot(true);
    connect(TimStopwatch, &QTimer::timeout, this, &frmPrompt::Unload);
}

frmPrompt* frmPrompt::Instance() { return TheBox().data(); }

void frmPrompt::TurnLine() {
    static const QString steps[] = {QStringLiteral("/"), QStringLiteral("－"), QStringLiteral("\\"),
                                    QStringLiteral("|")};
    const QString t = LblLine->text();
    for (int i = 0; i < 4; ++i) {
        if (t == steps[i]) {
            LblLine->setText(steps[(i + 1) % 4]);
            return;
        }
    }
}

void frmPrompt::Unload() {
    shown_ = false;
    // A showing call that comes before the box is gone makes a new one.
    if (TheBox() == this) TheBox().clear();
    close();
    // A platform that took the activation from the window at work for the
    // box gives it back as the box goes.
    if (!QApplication::activeWindow() && working_ && working_->isVisible()) working_->activateWindow();
}

void frmPrompt::pubShowMe(const QString& strCaption, bool blnAutoShow, bool blnShow, int& lngInterval) {
    frmPrompt* box = TheBox().data();
    if (!blnAutoShow && !blnShow) {
        if (box) {
            box->lblPrompt->setText(strCaption);
            box->Unload();
        }
        return;
    }
    if (!box) {
        box = new frmPrompt;
        TheBox() = box;
    }
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, kvcolor::ToQColor(0xD0FAFF));
    box->setPalette(pal);
    box->setAutoFillBackground(true);
    if (!box->shown_) {
        box->LblLine->setGeometry(twips::ToPixels(100), twips::ToPixels(100), 14, 14);
        box->lblPrompt->setText(strCaption);
        box->lblPrompt->setStyleSheet(QStringLiteral("color: black"));
        box->lblPrompt->adjustSize();
        const int w = qMax(box->lblPrompt->width(), twips::ToPixels(3480));
        const int h = qMax(box->lblPrompt->height(), twips::ToPixels(180));
        box->lblPrompt->setGeometry(twips::ToPixels(315), twips::ToPixels(100), w, h);
        box->resize(twips::ToPixels(315) + w + twips::ToPixels(500), h + twips::ToPixels(260));
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect sg = s->geometry();
            box->move(sg.left() + (sg.width() - box->width()) / 2, sg.top() + (sg.height() - box->height()) / 2);
        }
        box->working_ = QApplication::activeWindow();
        box->show();
        box->shown_ = true;
    }
    box->raise();
    if (blnAutoShow) {
        box->TimStopwatch->start(350);
    } else if (lngInterval <= 0) {
        lngInterval = 0;
        box->TimStopwatch->stop();
    } else {
        if (lngInterval > 65535) lngInterval = 65535;
        box->TimStopwatch->start(lngInterval);
    }
}

bool frmPrompt::event(QEvent* event) {
    // The box tells, it takes no keys: a platform that activates every window
    // it shows has the window at work active again, so what is typed while a
    // save runs goes there.
    if (event->type() == QEvent::WindowActivate && working_ && working_ != this && working_->isVisible())
        working_->activateWindow();
    return QWidget::event(event);
}

void frmPrompt::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(kvcolor::ToQColor(0xE0E0E0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void frmPrompt::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void frmPrompt::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}
