#include "common/kit/ask_again.h"

#include "common/kit/form_controls.h"
#include "common/kit/line_codes.h"
#include "common/messages.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/kit/work_area.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/focus_hold.h"
#include "platform/os/later.h"
#include "platform/os/save_run.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

// While a box is asked again the keyboard leaves the box it had reached:
// that leaving is no person's and runs no check.
bool asking = false;

// A save's own check of the box the keyboard is in is running: the box is
// where the person is, even where a question just answered (是 to saving
// before 新增 or closing) has not yet handed the keyboard back to its
// window, so a date it refuses is asked again there as 保存 asks it.
bool checkingForSave = false;

void BackTo(QWidget* box) {
    if (!box->isVisible() || !box->isEnabled()) return;
    QWidget* target = box;
    if (auto* lookup = qobject_cast<kvText*>(box)) target = lookup->TextBox();
    // The inner edit of a lookup box, as the mark names it.
    for (QWidget* p = box->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* lookup = qobject_cast<kvText*>(p); lookup && lookup->TextBox() == box) {
            box = lookup;
            break;
        }
    const bool was = asking;
    asking = true;
    target->setFocus(Qt::OtherFocusReason);
    asking = was;
    SelectAllText(box);
}

// The work window a control lies in (the kit's host, a window of the work
// area or a dialog), else its own window. Every work window shares the main
// window, so that is no test of where the keyboard went.
QWidget* WorkWindowOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (AsToolbarHost(p)) return p;
        if (p->isWindow()) return p;
    }
    return nullptr;
}

// Boxes asked again so far, for RefusalWatch.
int refusals = 0;

// The part of a box that takes the keyboard.
QWidget* KeyboardPart(QWidget* box) {
    if (auto* lookup = qobject_cast<kvText*>(box)) return lookup->TextBox();
    return box;
}

// What a box held before the person typed in it: the text it had as the
// keyboard reached it, or the one the program gave it since (a record shown,
// a value taken and put in its form, the card cleared). A text typed that is
// refused goes back to it, so nothing the person did not type replaces what
// the box held.
const char* const kHeld = "kvHeldText";

void Hold(QLineEdit* line) {
    line->setProperty(kHeld, line->text());
    if (line->property("kvHeldHooked").toBool()) return;
    line->setProperty("kvHeldHooked", true);
    QObject::connect(line, &QLineEdit::textChanged, line, [line] {
        if (!line->isModified()) line->setProperty(kHeld, line->text());
    });
}

void WatchHeldTexts() {
    ui::WatchArrivals([](QWidget* reached) {
        // Given back after a message, picker or dialog over its window, the
        // box holds what the person typed before it: no arrival.
        if (ui::BackAsLeft(reached)) return;
        if (auto* line = qobject_cast<QLineEdit*>(reached)) Hold(line);
    });
}
Q_COREAPP_STARTUP_FUNCTION(WatchHeldTexts)

int Said() { return ui::MessagesShown(); }

// Whether the text of a box is the person's: typed there, not put by the
// window (a record loaded with a code no longer on file says nothing).
bool TypedByPerson(QWidget* box) {
    auto* line = qobject_cast<QLineEdit*>(KeyboardPart(box));
    return !line || line->isModified();
}

void SayNoSuch(const QString& typed) { ui::MsgBox(msg::NoSuchCode(typed), ui::vbInformation); }

} // namespace

RefusalTold::RefusalTold(QWidget* box)
    : typed_(box && TypedByPerson(box) ? TrimSpaces(ControlText(box)) : QString()), said_(Said()) {}

void RefusalTold::Tell() const {
    if (!typed_.isEmpty() && Said() == said_) SayNoSuch(typed_);
}

RefusalWatch::RefusalWatch() : mark_(refusals) {}
bool RefusalWatch::Refused() const { return refusals != mark_; }

void AskAgain(QWidget* box) {
    if (!box) return;
    ++refusals;
    BackTo(box);
    QPointer<QWidget> kept(box);
    ui::Later(box, [kept] {
        if (kept) BackTo(kept);
    });
}

bool StopsAtRefusal(QWidget* form) {
    if (!form) return false;
    // A box asked again needs nothing here: the keyboard stays in it, and
    // the window's save checks the box the keyboard is in as it now stands.
    for (FlexGrid* grid : form->findChildren<FlexGrid*>()) {
        if (!grid->isVisible() || !grid->RefusalPending()) continue;
        SaveWindowToFront(form);
        if (grid->StopsSave()) return true;
    }
    // The edit open in the grid the keyboard is in is taken first, with its
    // checks; a line's code still to be given is left for the stop at the
    // line without its code.
    for (QWidget* p = form->focusWidget(); p && p != form; p = p->parentWidget()) {
        auto* grid = qobject_cast<FlexGrid*>(p);
        if (!grid) continue;
        if (grid->IsEditing() && !grid->EditAwaitsCode()) grid->FinishEditing();
        return grid->RefusalPending() && grid->StopsSave();
    }
    return false;
}

bool StopsBeforeSave(QWidget* form) {
    if (StopsAtRefusal(form)) return true;
    ui::SaveRunsUntilDone();
    return StopsAtLineWithoutCode(form);
}

void SaveWindowToFront(QWidget* form) {
    if (!form->isActiveWindow() || (FrontWorkWindow() != form && AsToolbarHost(form)))
        WindowRegistry::BringForward(form);
}

void ForgetRefusals(QWidget* form) {
    if (!form) return;
    for (FlexGrid* grid : form->findChildren<FlexGrid*>()) grid->ForgetRefusal();
}

void CheckOnLeaving(QWidget* form, kvText* box, std::function<bool()> check) {
    QObject::connect(box, &kvText::LostFocus, form, [form, box, check = std::move(check)] {
        if (asking) return;
        // The keyboard is already on the control it goes to.
        QWidget* now = QApplication::focusWidget();
        if (!now || !form->isAncestorOf(now)) return;
        const RefusalTold told(box);
        if (check()) return;
        told.Tell();
        AskAgain(box);
    });
}

bool CheckBeforeSave(QWidget* box, const std::function<bool()>& check) {
    const RefusalTold told(box);
    const QScopedValueRollback<bool> checking(checkingForSave, true);
    if (check()) return true;
    told.Tell();
    AskAgain(box);
    return false;
}

bool SaveMayGoOn(const std::function<void()>& check) {
    const RefusalWatch refusal;
    const QScopedValueRollback<bool> checking(checkingForSave, true);
    if (check) check();
    return !refusal.Refused();
}

bool RefuseCode(QWidget* box, const std::function<void()>& pick) {
    if (!box) return false;
    // A box left blank refuses nothing typed: emptied, it is not held.
    const QString text = TrimSpaces(ControlText(box));
    const bool typed = !text.isEmpty();
    const bool byPerson = TypedByPerson(box);
    SetControlText(box, QString());
    SetControlTag(box, QString());
    QPointer<QWidget> kept(box);
    if (pick) pick();
    // The picker may have closed the window under it.
    if (!kept) return false;
    if (!ControlText(kept).trimmed().isEmpty()) return true;
    if (!typed) return false;
    if (!pick && byPerson) SayNoSuch(text);
    if (kept) AskAgain(kept);
    return false;
}

bool RefuseKeepingCode(QWidget* box, const QString& kept) {
    if (!box) return false;
    if (ControlTag(box).isEmpty()) return RefuseCode(box);
    const QString text = TrimSpaces(ControlText(box));
    const bool byPerson = TypedByPerson(box);
    SetControlText(box, kept);
    if (text.isEmpty() || ControlLocked(box)) return false;
    QPointer<QWidget> asked(box);
    if (byPerson) SayNoSuch(text);
    if (asked) AskAgain(asked);
    return false;
}

QString HeldText(QWidget* box) {
    if (!box) return QString();
    QWidget* part = KeyboardPart(box);
    const QVariant held = part->property(kHeld);
    if (held.isValid()) return held.toString();
    // A box the keyboard never reached: the text the program last gave it.
    auto* line = qobject_cast<QLineEdit*>(part);
    return line && !line->isModified() ? line->text() : QString();
}

namespace {

// The edit of a cell refused: it keeps what it held, shown again in its
// editor, the refusal is said and the cell asked again.
void RefuseCell(FlexGrid* grid, int row, int col, bool& cancel, QString (*said)(const QString&)) {
    cancel = true;
    if (!grid) return;
    const QString typed = TrimSpaces(grid->EditText());
    QPointer<FlexGrid> kept(grid);
    grid->SetEditText(grid->TextMatrix(row, col));
    if (!typed.isEmpty()) ui::MsgBox(said(typed), ui::vbInformation);
    if (kept) kept->RefuseEdit();
}

} // namespace

void RefuseCellCode(FlexGrid* grid, int row, int col, bool& cancel) {
    RefuseCell(grid, row, col, cancel, msg::NoSuchCode);
}

namespace {

// The date box whose refusal is being said.
QPointer<QWidget> refusingDate;

} // namespace

bool PutDateText(QWidget* box, QString (*put)(const QString&)) {
    if (!box) return true;
    // The box's check run again while its refusal is said (the control the
    // keyboard was going to told it has the keyboard back, whose window
    // checks the date as that control is entered) finds the refusal under
    // way: what the box shows now is no date the person gave.
    if (refusingDate == box) return false;
    const QString typed = ControlText(box);
    const QString trimmed = TrimSpaces(typed);
    if (trimmed.isEmpty() || rt::TypedDate(trimmed).isValid()) {
        SetControlText(box, put(typed));
        return true;
    }
    // A text that is no date replaces nothing: the box shows again what it
    // held before it was typed (the stored date, or empty), never a day the
    // person did not give.
    SetControlText(box, HeldText(box));
    // Said and asked again only where the keyboard stays in the box's own
    // work window: a picker or a message that took it gives it back to the
    // box itself, and another work window the person went to keeps it. The
    // moves of asking another box again run no check. A save's own check
    // runs where the person is: the box is asked again.
    QWidget* now = QApplication::focusWidget();
    if (asking || !(checkingForSave || (now && WorkWindowOf(now) == WorkWindowOf(box)))) return false;
    QPointer<QWidget> kept(box);
    {
        const QScopedValueRollback<QPointer<QWidget>> saying(refusingDate, box);
        ui::MsgBox(msg::NotADate(trimmed), ui::vbInformation);
    }
    if (kept) AskAgain(kept);
    return false;
}

bool PutDateCell(FlexGrid* grid, int row, int col, bool& cancel, QString (*put)(const QString&)) {
    if (!grid) return true;
    const QString typed = grid->EditText();
    const QString trimmed = TrimSpaces(typed);
    if (trimmed.isEmpty() || rt::TypedDate(trimmed).isValid()) {
        grid->SetEditText(put(typed));
        return true;
    }
    RefuseCell(grid, row, col, cancel, msg::NotADate);
    return false;
}
