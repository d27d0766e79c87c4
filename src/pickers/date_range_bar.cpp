/*
 * Creates the controls of a date range on a window and connects them, so that the window itself
 * has just the two options to react to. Make wires the buttons and the focus handling once; Show
 * then switches the date controls on or off together. Turning the range on refills both boxes, so
 * dates typed before are replaced.
 */
#include "pickers/date_range_bar.h"

#include "common/book_settings.h"
#include "common/kit/ask_again.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "platform/runtime/runtime.h"

#include <QButtonGroup>
#include <QDate>
#include <QLabel>
#include <QRadioButton>

DateRangeBar DateRangeBar::Make(QWidget* form, const QString& allName) {
    DateRangeBar bar;
    FormParts::Caption(form, QStringLiteral("lblChoose"), QStringLiteral("时间选择"), 200, 780);
    bar.allDates = FormParts::Option(form, allName, QStringLiteral("全部时间"), 1100, 760, 1200);
    bar.dateRange =
        FormParts::Option(form, QStringLiteral("optDateRange"), QStringLiteral("时间范围"), 2350, 760, 1200);
    auto* group = new QButtonGroup(form);
    group->addButton(bar.allDates);
    group->addButton(bar.dateRange);
    // "从" and "到" stand on either side of the first date box.
    bar.fromLabel = FormParts::Caption(form, QStringLiteral("lblDate"), QStringLiteral("从"), 3650, 780, 250);
    bar.dateFrom = FormParts::LookupBox(form, QStringLiteral("kvtDateFr"), 11, 3900, 750, 1800);
    bar.toLabel = FormParts::Caption(form, QStringLiteral("lblDateTo"), QStringLiteral("到"), 5800, 780, 250);
    bar.dateTo = FormParts::LookupBox(form, QStringLiteral("kvtDateTo"), 11, 6050, 750, 1800);
    for (kvText* d : {bar.dateFrom, bar.dateTo})
        QObject::connect(d, &kvText::BtnClick, form, [form, d] {
            // The picker writes into the form's active control, so this box must have the focus
            // before it opens.
            d->setFocus();
            ShowDatePicker(form, ControlTag(form));
        });
    // The handlers capture the boxes themselves, because bar is a local and is gone when Make
    // returns.
    kvText* from = bar.dateFrom;
    kvText* to = bar.dateTo;
    QObject::connect(from, &kvText::LostFocus, form, [from] { PutDateText(from, NormalizeDateText); });
    QObject::connect(to, &kvText::LostFocus, form, [to] { PutDateText(to, DateTextOrToday); });
    return bar;
}

void DateRangeBar::Show(bool range) const {
    fromLabel->setVisible(range);
    toLabel->setVisible(range);
    dateFrom->setVisible(range);
    dateTo->setVisible(range);
    if (range) {
        // One proposed day gives both ends: 7 April 2005 fills in 2005年04月01日 and 2005年04月07日.
        const QDate day = ProposedDate();
        dateFrom->SetText(DateText(QDate(day.year(), day.month(), 1)));
        dateTo->SetText(DateText(day));
    }
}
