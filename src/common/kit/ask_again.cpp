#include "common/kit/ask_again.h"

#include "common/kit/form_controls.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/later.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace {

void BackTo(QWidget* box) {
    if (!box->isVisible() || !box->isEnabled()) return;
    QWidget* target = box;
    if (auto* lookup = qobject_cast<kvText*>(box)) target = lookup->TextBox();
    target->setFocus(Qt::OtherFocusReason);
    SelectAllText(box);
}

} // namespace

void AskAgain(QWidget* box) {
    if (!box) return;
    BackTo(box);
    QPointer<QWidget> kept(box);
    ui::Later(box, [kept] {
        if (kept) BackTo(kept);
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
