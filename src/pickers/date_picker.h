#pragma once
// The date picker every date field opens: a month calendar that drops down
// under the field and writes the picked day into it as "yyyy年mm月dd日".
//
//     ShowDatePicker(this, ControlTag(this));  // from the field's lookup button
//
// or, setting the members itself:
//
//     frmDate* d = frmDate::Instance();
//     d->appMod = QStringLiteral("Sale");
//     d->myForm = this;
//     d->Load(); d->MonthView1->SetValue(rt::Today());   // optional
//     ui::ExecModal(d);
//
// The field is a text box, a kvText box or the current cell of a FlexGrid
// (the cell that was current when the picker placed itself). A click on a
// day or Enter writes the date and closes the picker; the pointer away for
// more than 3 seconds, another window becoming active or Escape closes it and
// the field keeps its text. The calendar opens on the field's date, or on the
// day proposed in the book's open period (ProposedDate) when the field holds
// no date.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

#include "pickers/drop_down.h"

class MonthView;
class kvText;
class QTimer;

class frmDate : public QDialog {
    Q_OBJECT
public:
    explicit frmDate(QWidget* parent = nullptr);
    // The window's one instance, made when none is loaded.
    static frmDate* Instance();

    QString appMod;           // the caller's area key: the calendar's colours
    QPointer<QWidget> myForm; // the calling window; the date goes into its active control

    MonthView* MonthView1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The window's load: colours, size, start date, placement; runs once,
    // and showing the window or MenuPopup runs it when it has not run yet.
    void Load();
    bool IsLoaded() const { return loaded_; }
    // Places the picker under myForm's active control (loads it first).
    void MenuPopup();
    void Timer1_Timer();

    QWidget* TargetControl() const { return target_.control; }
    qint64 LastInsideTime() const;

    int exec() override;
    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void WriteDate(const QDate& date);

    bool loaded_ = false;
    bool loading_ = false;
    bool wasActive_ = false;
    DropTarget target_;
    DropDownTimer* closer_ = nullptr;
};

// Opens the date picker for the form's active control with the caller's
// area key; returns when it has closed. Nothing happens without a form.
void ShowDatePicker(QWidget* form, const QString& areaKey);

// The date box of a document window: while editing() holds, its button
// opens the picker and leaving it puts the date in the stored form (the
// proposed day of the open period for a box left blank; a text that is no
// date is said and asked again, PutDateText).
void HookDateBox(QWidget* form, kvText* box, std::function<bool()> editing);

// A date as the program stores it: "2005年04月07日".
QString DateText(const QDate& date);
