#include "common/kit/ask_again.h"

#include "common/kit/form_controls.h"
#include "common/kit/toolbar_host.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/later.h"
#include "platform/runtime/runtime.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace {

// While a box is asked again the keyboard leaves the box it had reached:
// that leaving is no person's and runs no check.
bool asking = false;

void BackTo(QWidget* box) {
    if (!box->isVisible() || !box->isEnabled()) return;
    QWidget* target = box;
    if (auto* lookup = qobject_cast<kvText*>(box)) target = lookup->TextBox();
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

} // namespace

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

void CheckOnLeaving(QWidget* form, kvText* box, std::function<bool()> check) {
    QObject::connect(box, &kvText::LostFocus, form, [form, box, check = std::move(check)] {
        if (asking) return;
        // The keyboard is already on the control it goes to.
        QWidget* now = QApplication::focusWidget();
        if (!now || !form->isAncestorOf(now)) return;
        if (!check()) AskAgain(box);
    });
}

bool RefuseCode(QWidget* box, const std::function<void()>& pick) {
    if (!box) return false;
    // A box left blank refuses nothing typed: emptied, it is not held.
    const bool typed = !ControlText(box).trimmed().isEmpty();
    SetControlText(box, QString());
    SetControlTag(box, QString());
    QPointer<QWidget> kept(box);
    if (pick) pick();
    // The picker may have closed the window under it.
    if (!kept) return false;
    if (!ControlText(kept).trimmed().isEmpty()) return true;
    if (typed) AskAgain(kept);
    return false;
}

bool RefuseKeepingCode(QWidget* box, const QString& kept) {
    if (!box) return false;
    if (ControlTag(box).isEmpty()) return RefuseCode(box);
    const bool typed = !ControlText(box).trimmed().isEmpty();
    SetControlText(box, kept);
    if (typed && !ControlLocked(box)) AskAgain(box);
    return false;
}

bool PutDateText(QWidget* box, QString (*put)(const QString&)) {
    if (!box) return true;
    const QString typed = ControlText(box);
    SetControlText(box, put(typed));
    const QString trimmed = TrimSpaces(typed);
    if (trimmed.isEmpty() || rt::ToDate(trimmed).isValid()) return true;
    // Asked again only where the keyboard stays in the box's own work
    // window: a picker or a message that took it gives it back to the box
    // itself, and another work window the person went to keeps it. The moves
    // of asking another box again run no check.
    QWidget* now = QApplication::focusWidget();
    if (!asking && now && WorkWindowOf(now) == WorkWindowOf(box)) AskAgain(box);
    return false;
}
