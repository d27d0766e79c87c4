/*
 * Adapts Qt's calendar by working on its inner widgets. The days area and the title bar are looked
 * up again whenever they are needed, and colours go into their palettes or into the calendar's
 * text formats. If an inner widget is not found, the colour call for it does nothing. A click on a
 * day and Enter in the days area leave as the signals DateClick and DateEnter.
 */
#include "platform/widgets/month_view.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QToolButton>

MonthView::MonthView(QWidget* parent) : QCalendarWidget(parent) {
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    connect(this, &QCalendarWidget::clicked, this, [this](const QDate& date) { emit DateClick(date); });
    // The days view is the part that holds the keyboard focus, so Enter has to be caught there.
    if (QWidget* days = DaysView()) days->installEventFilter(this);
}

QWidget* MonthView::DaysView() const { return findChild<QAbstractItemView*>(); }

QWidget* MonthView::TitleBar() const { return findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar")); }

void MonthView::SetValue(const QDate& date) {
    if (!date.isValid()) return;
    setSelectedDate(date);
    // Selecting the date that is already selected does not turn the page, so a calendar the user
    // has paged away is brought back here.
    setCurrentPage(date.year(), date.month());
}

bool MonthView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit DateEnter(selectedDate());
            // Enter ends here; the calendar's own handling of the key does not run as well.
            return true;
        }
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void MonthView::SetMonthBackColor(const QColor& c) {
    if (QWidget* days = DaysView()) {
        QPalette pal = days->palette();
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::AlternateBase, c);
        days->setPalette(pal);
    }
}

void MonthView::SetBackColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    setAutoFillBackground(true);
}

void MonthView::SetForeColor(const QColor& c) {
    QTextCharFormat format;
    format.setForeground(c);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) setWeekdayTextFormat(Qt::DayOfWeek(day), format);
    QTextCharFormat header = headerTextFormat();
    header.setForeground(c);
    setHeaderTextFormat(header);
}

void MonthView::SetTitleBackColor(const QColor& c) {
    if (QWidget* bar = TitleBar()) {
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Button, c);
        bar->setPalette(pal);
        bar->setAutoFillBackground(true);
    }
}

void MonthView::SetTitleForeColor(const QColor& c) {
    if (QWidget* bar = TitleBar()) {
        QPalette pal = bar->palette();
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::ButtonText, c);
        bar->setPalette(pal);
        // A palette set on the bar does not reach a button that has a palette of its own, so the
        // buttons get it directly.
        for (QToolButton* button : bar->findChildren<QToolButton*>()) button->setPalette(pal);
    }
}

void MonthView::SetTrailingForeColor(const QColor& c) {
    // The calendar draws the days outside the shown month in the disabled text colour.
    if (QWidget* days = DaysView()) {
        QPalette pal = days->palette();
        pal.setColor(QPalette::Disabled, QPalette::Text, c);
        days->setPalette(pal);
    }
}
