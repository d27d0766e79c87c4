#include "accounting/cashbank/cashbank_parts.h"

#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/db_error.h"
#include "platform/os/ui.h"
#include "shell/prompt.h"

#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kBoxHeight = 285;
}

namespace cbparts {

QLabel* Caption(QWidget* parent, const QString& name, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (width > 0) {
        geom::SetGeometry(l, left, top, width, kBoxHeight);
    } else {
        l->adjustSize();
        geom::Move(l, left, top + 30);
    }
    return l;
}

QLineEdit* TextBox(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    geom::SetGeometry(e, left, top, width, kBoxHeight);
    return e;
}

kvText* LookupBox(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* k = new kvText(parent);
    k->setObjectName(name);
    geom::SetGeometry(k, left, top, width, kBoxHeight);
    return k;
}

int Info(const QString& text, int buttons) { return ui::MsgBox(text, buttons | ui::vbInformation, msg::Title()); }

QString ErrorText(const DbError& e) {
    return QStringLiteral("错误号: ") + QString::number(e.number) + QStringLiteral("  错误描述: ") + e.description;
}

void PromptShow(const QString& caption) { frmPrompt::pubShowMe(caption, false, true, 0); }
void PromptClose(const QString& caption) { frmPrompt::pubShowMe(caption, false, false, 0); }

} // namespace cbparts
