#pragma once
// The date range bar at the top of a list window: "时间选择", the options
// "全部时间" and "时间范围" in one group, and "从" first date "到" last date.
// Each date's button opens the date picker; leaving a date puts it in the
// stored form (the first of the month, or today, for a box left blank; a
// text that is no date is said and asked again, PutDateText). The window
// connects the options to its own choice.
#include <QString>

class QLabel;
class QRadioButton;
class QWidget;
class kvText;

struct DateRangeBar {
    QRadioButton* allDates = nullptr;
    QRadioButton* dateRange = nullptr; // "optDateRange"
    QLabel* fromLabel = nullptr;       // "lblDate"
    QLabel* toLabel = nullptr;         // "lblDateTo"
    kvText* dateFrom = nullptr;        // "kvtDateFr"
    kvText* dateTo = nullptr;          // "kvtDateTo"

    // Builds the bar on form; the all-dates option is named allName.
    static DateRangeBar Make(QWidget* form, const QString& allName);
    // Shows the dates for a range, hides them for all dates; a range starts
    // as the first of this month to today.
    void Show(bool range) const;
};
