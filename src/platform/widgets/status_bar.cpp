/*
 * Builds six sunken labels and keeps them current from two sources. A one-second timer writes the
 * date and time, and an event filter on the whole application follows the Caps Lock and Num Lock
 * keys. Callers write the text panels; panel numbers count from 1 and are checked before they
 * index panels_.
 */
#include "platform/widgets/status_bar.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "platform/os/twips.h"

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (int style : {sbrText, sbrText, sbrCaps, sbrNum, sbrDate, sbrTime}) {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(style == sbrText ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        addPermanentWidget(label, style == sbrText ? 1 : 0);
        panels_.push_back({style, label});
    }
    // The lock states are followed from the keys the program sees.
    qApp->installEventFilter(this);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &StatusBar::Tick);
    timer->start(1000);
    // Both are called once here, so that the panels are not blank until the first timeout or key.
    Tick();
    ShowLockStates();
}

StatusBar::~StatusBar() { qApp->removeEventFilter(this); }

int StatusBar::PanelStyle(int panel) const {
    return panel >= 1 && panel <= PanelCount() ? panels_[size_t(panel - 1)].style : -1;
}

QString StatusBar::PanelText(int panel) const {
    return panel >= 1 && panel <= PanelCount() ? panels_[size_t(panel - 1)].label->text() : QString();
}

void StatusBar::SetPanelText(int panel, const QString& text) {
    // PanelStyle gives -1 for a number out of range, so this one test turns away both a wrong
    // number and a panel that is not a text panel.
    if (PanelStyle(panel) != sbrText) return;
    panels_[size_t(panel - 1)].label->setText(text);
}

int StatusBar::PanelWidth(int panel) const {
    if (panel < 1 || panel > PanelCount()) return 0;
    return twips::FromPixels(panels_[size_t(panel - 1)].label->width());
}

void StatusBar::SetPanelWidth(int panel, int tw) {
    if (panel < 1 || panel > PanelCount()) return;
    QLabel* label = panels_[size_t(panel - 1)].label;
    label->setFixedWidth(qMax(0, twips::ToPixels(tw)));
}

void StatusBar::Tick() {
    // The clock is read once, so date and time agree even at midnight. 5 March at 9:07 shows as
    // "3-5" after the year, and "9:07".
    const QDateTime now = QDateTime::currentDateTime();
    for (const Panel& p : panels_) {
        if (p.style == sbrDate)
            p.label->setText(now.date().toString(QStringLiteral("yyyy-M-d")));
        else if (p.style == sbrTime)
            p.label->setText(now.time().toString(QStringLiteral("H:mm")));
    }
}

void StatusBar::ShowLockStates() {
    for (const Panel& p : panels_) {
        if (p.style == sbrCaps) {
            p.label->setText(QStringLiteral("CAPS"));
            p.label->setEnabled(capsLock_);
        } else if (p.style == sbrNum) {
            p.label->setText(QStringLiteral("NUM"));
            p.label->setEnabled(numLock_);
        }
    }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    // An application filter sees the same key press on its way through several objects. Counting
    // it at the focus widget alone, and without auto-repeats, flips a state once per press; two
    // flips would cancel out.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat() &&
        watched == QApplication::focusWidget()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock)
            capsLock_ = !capsLock_;
        else if (key == Qt::Key_NumLock)
            numLock_ = !numLock_;
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock) ShowLockStates();
    }
    return QStatusBar::eventFilter(watched, event);
}
