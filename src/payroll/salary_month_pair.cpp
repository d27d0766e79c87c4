/*
 * Supplies the year and month boxes that the salary windows share, and tells the window through
 * signals when to react. Both boxes are read as text each time, so Year() and Month() give what is
 * typed even before the box is left. Picking a month and leaving the box emit different signals.
 */
#include "payroll/salary_month_pair.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/runtime/runtime.h"

#include <QDate>
#include <QLineEdit>

// The window is also the QObject parent, so it deletes this object together with its boxes.
SalaryMonthPair::SalaryMonthPair(QWidget* window, int left, int top) : QObject(window), window_(window) {
    using P = PayrollFormParts;
    P::Caption(window, QStringLiteral("lblYear"), QStringLiteral("年度"), left, top + 40, 500);
    txtYear = P::TextBox(window, QStringLiteral("txtYear"), 4, left + 500, top, 700);
    P::Caption(window, QStringLiteral("Label2"), QStringLiteral("月份"), left + 1400, top + 40, 500);
    kvTPeriod = P::LookupBox(window, QStringLiteral("kvTPeriod"), 2, left + 1900, top, 700);
    const QDate month = ProposedDate(); // the open period's month
    txtYear->setText(QString::number(month.year()));
    kvTPeriod->SetText(QString::number(month.month()));
    connect(kvTPeriod, &kvText::GotFocus, this, [this] { kvTPeriod->SetMaxLength(2); });
    connect(kvTPeriod, &kvText::LostFocus, this, &SalaryMonthPair::MonthValidate);
    connect(kvTPeriod, &kvText::BtnClick, this, &SalaryMonthPair::PickMonth);
    // The year is passed on as it stands, with no range check.
    connect(txtYear, &QLineEdit::editingFinished, this, &SalaryMonthPair::YearLeft);
}

int SalaryMonthPair::Year() const { return int(rt::Val(txtYear->text().trimmed())); }
int SalaryMonthPair::Month() const { return int(rt::Val(kvTPeriod->Text().trimmed())); }

bool SalaryMonthPair::FilterKey(QWidget* active, int& keyAscii) const {
    if (!active) return false;
    if (active == txtYear) {
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789"), true, true);
        return true;
    }
    // The keyboard may be in an editor inside the lookup box, so its descendants count as the box.
    if (active == kvTPeriod || kvTPeriod->isAncestorOf(active)) {
        // In an empty box 0 is refused, yet 10 can be typed because the second digit may be 0.
        const bool blank = kvTPeriod->Text().trimmed().isEmpty();
        keyAscii = DbAccess::FilterCharKey(keyAscii, blank ? QStringLiteral("123456789") : QStringLiteral("0123456789"),
                                           true, true);
        return true;
    }
    return false;
}

void SalaryMonthPair::MonthValidate() {
    const RefusalTold told(kvTPeriod);
    // 13 becomes 12 and -2 becomes 1, but a blank or 0 passes unchanged; the windows turn that
    // into 1 when they load.
    const double typed = rt::Val(kvTPeriod->Text().trimmed());
    if (typed < 0) kvTPeriod->SetText(QStringLiteral("1"));
    if (typed > 12) kvTPeriod->SetText(QStringLiteral("12"));
    // A month out of range was changed: said, and the box asks again, the
    // month it now shows selected.
    if (typed < 0 || typed > 12) {
        told.Tell();
        AskAgain(kvTPeriod);
    }
    // Emitted whenever the box is left, even if the month was valid.
    emit MonthClamped();
}

void SalaryMonthPair::PickMonth() {
    gPopSQL = QStringLiteral("Select [month] as 月份 From gMonth ");
    ShowPopPicker(window_);
    if (!gPopResult.value(0).toBool()) return;
    kvTPeriod->SetText(gPopResult.value(1).toString());
    emit MonthPicked();
}
