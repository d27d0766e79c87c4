/*
 * Shows a frameless calendar popup and writes the day picked into the field that was active on the
 * calling form. ShowDatePicker sets appMod and myForm first, because Load reads both for the
 * colours, the starting day and the target. Load does its work once per instance, and exec,
 * setVisible and MenuPopup go through it too. A picked day goes through WriteDate to the control
 * held in target_, and the dialog then closes. It also closes without writing when closer_ calls
 * back or another window becomes active.
 */
#include "pickers/date_picker.h"

#include "common/book_settings.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_registry.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/month_view.h"

#include <QCloseEvent>
#include <QEvent>
#include <QTimer>

namespace {

// The text of a date field: a text box's or kvText's text, a grid's current cell.
QString FieldText(QWidget* control) {
    // A null control, or one of an unhandled type, gives an empty text.
    if (!control) return QString();
    if (auto* grid = qobject_cast<FlexGrid*>(control)) return grid->TextMatrix(grid->Row(), grid->Col());
    switch (TypeOfControl(control)) {
        case ControlType::TextBox:
        case ControlType::KvText: return ControlText(control);
        default: return QString();
    }
}

// The field's date, else the day proposed in the book's open period.
QDate DateOrProposed(const QString& text) {
    // Text that gives no valid date falls back to the proposed day.
    const QDate d = rt::TypedDate(text);
    return d.isValid() ? d : ProposedDate();
}

} // namespace

// 5 March 2024 becomes 2024年03月05日, month and day padded to two digits; an invalid date gives an
// empty string.
QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy年MM月dd日")); }

frmDate::frmDate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDate"));
    setWindowTitle(QStringLiteral("系统时间"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // An accepted close also deletes the dialog, so a pointer to it must not be kept past that
    // point.
    setAttribute(Qt::WA_DeleteOnClose);
    MonthView1 = new MonthView(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    closer_ = new DropDownTimer(this, 3000, [this] { close(); });
    closer_->SetInside({this, MonthView1});
    Timer1 = closer_->Timer();
    connect(MonthView1, &MonthView::DateClick, this, [this](const QDate& d) {
        WriteDate(d);
        close();
    });
    connect(MonthView1, &MonthView::DateEnter, this, [this](const QDate& d) {
        WriteDate(d);
        close();
    });
}

frmDate* frmDate::Instance() { return PopupInstance<frmDate>(); }

qint64 frmDate::LastInsideTime() const { return closer_->LastInsideTime(); }

void frmDate::Load() {
    // loading_ stops a nested call, such as one from setVisible while the set-up is still running;
    // loaded_ stops a repeat afterwards.
    if (loaded_ || loading_) return;
    loading_ = true;
    SetControlBackColor(this, kvcolor::kLightGrey);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, OleToColor(kvcolor::kLightGrey));
    setPalette(pal);

    const QColor light = OleToColor(GetModuleBackColor(appMod).value_or(0));
    const QColor strong = OleToColor(GetModuleForeColor(appMod).value_or(0));
    MonthView1->SetMonthBackColor(OleToColor(kvcolor::kLightGrey));
    MonthView1->SetBackColor(light);
    MonthView1->SetForeColor(strong);
    MonthView1->SetTitleBackColor(strong);
    MonthView1->SetTrailingForeColor(strong);
    MonthView1->SetTitleForeColor(OleToColor(kvcolor::kLightGrey));
    // The calendar draws its title bar and the highlighted day in the
    // highlight colour: both take the area's strong colour.
    QPalette calendar = MonthView1->palette();
    calendar.setColor(QPalette::Highlight, strong);
    MonthView1->setPalette(calendar);
    // The bar is found by the object name Qt gives it inside its calendar; if none is found, its
    // palette is simply left alone.
    if (auto* bar = MonthView1->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette title = bar->palette();
        title.setColor(QPalette::Highlight, strong);
        bar->setPalette(title);
    }

    const QSize size = MonthView1->sizeHint();
    MonthView1->setGeometry(0, 0, size.width(), size.height());
    resize(size);

    MonthView1->SetValue(DateOrProposed(FieldText(ActiveControl(myForm))));
    // For a grid, the row and column held here decide where WriteDate puts the date, not the cell
    // current at the click.
    target_ = ::MenuPopup(this, myForm);
    loading_ = false;
    loaded_ = true;
    closer_->Stamp();
    Timer1->start();
}

void frmDate::MenuPopup() {
    Load();
    target_ = ::MenuPopup(this, myForm);
}

void frmDate::Timer1_Timer() { closer_->Tick(); }

int frmDate::exec() {
    Load();
    return QDialog::exec();
}

void frmDate::setVisible(bool visible) {
    if (visible) Load();
    QDialog::setVisible(visible);
}

void frmDate::WriteDate(const QDate& date) {
    QWidget* control = target_.control;
    if (!control || !date.isValid()) return;
    const QString text = DateText(date);
    if (auto* grid = qobject_cast<FlexGrid*>(control)) {
        grid->SetTextMatrix(target_.row, target_.col, text);
        return;
    }
    switch (TypeOfControl(control)) {
        case ControlType::TextBox:
        case ControlType::KvText: SetControlText(control, text); break;
        // setProperty on an undeclared name only stores a dynamic property on the widget.
        default: control->setProperty("Text", text); break;
    }
}

void frmDate::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    // Losing activation counts only after the picker has once been active, so changes while it is
    // still opening don't close it.
    if (isActiveWindow()) {
        wasActive_ = true;
    } else if (wasActive_) {
        // Another window became active: the picker goes and writes nothing.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void frmDate::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    QDialog::closeEvent(event);
    if (event->isAccepted()) MarkUnloaded(this);
}

void ShowDatePicker(QWidget* form, const QString& areaKey) {
    if (!form) return;
    const QString text = FieldText(ActiveControl(form));
    frmDate* d = frmDate::Instance();
    // Both must be set before Load, which reads them.
    d->appMod = areaKey;
    d->myForm = form;
    d->Load();
    d->MonthView1->SetValue(DateOrProposed(text));
    if (!d->isVisible()) ui::ExecModal(d);
}

// The editing test is copied into both handlers and asked at each event, so it follows the form's
// current state. With form as context, the connections end when the form is destroyed.
void HookDateBox(QWidget* form, kvText* box, std::function<bool()> editing) {
    QObject::connect(box, &kvText::BtnClick, form, [form, box, editing] {
        if (!editing()) return;
        // ShowDatePicker takes the form's active control as its field, so the box needs the focus
        // first.
        box->setFocus();
        ShowDatePicker(form, ControlTag(form));
    });
    QObject::connect(box, &kvText::LostFocus, form, [box, editing] {
        if (editing()) PutDateText(box, DateTextOrProposed);
    });
}
