#pragma once
// MonthView: the month calendar of the date picker, with its colours and the
// two ways of picking: a click on a day, or Enter on the highlighted day.
#include <QCalendarWidget>
#include <QColor>

class MonthView : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget* parent = nullptr);
    QDate Value() const { return selectedDate(); }
    void SetValue(const QDate& date);

    void SetMonthBackColor(const QColor& c); // the days area
    void SetBackColor(const QColor& c);      // around the days area
    void SetForeColor(const QColor& c);      // the days of the month
    void SetTitleBackColor(const QColor& c);
    void SetTitleForeColor(const QColor& c);
    void SetTrailingForeColor(const QColor& c); // days of the neighbouring months

signals:
    void DateClick(const QDate& date);
    void DateEnter(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* DaysView() const;
    QWidget* TitleBar() const;
};
