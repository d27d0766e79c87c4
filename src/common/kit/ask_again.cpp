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
