#include "accounting/cashbank/cashbank_parts.h"

#include "common/kit/edit_state.h"
#include "common/kit/form_parts.h"
#include "platform/os/ui.h"
#include "platform/db/db_error.h"
#include "shell/prompt.h"

namespace {
void PromptShow(const QString& caption) { frmPrompt::pubShowMe(caption, false, true, 0); }
// Closes the please-wait window.
void PromptClose(const QString& caption) { frmPrompt::pubShowMe(caption, false, false, 0); }
} // namespace

namespace cbparts {

QString ErrorText(const DbError& e) {
    return QStringLiteral("错误号: ") + QString::number(e.number) + QStringLiteral("  错误描述: ") + e.description;
}

bool RunStep(const QString& caption, const QString& failText, const std::function<QString()>& step) {
    PromptShow(caption);
    QString refusal;
    try {
        refusal = step();
    } catch (const DbError&) {
        PromptClose(caption);
        FormParts::Info(failText);
        return false;
    }
    PromptClose(caption);
    if (!refusal.isEmpty()) {
        FormParts::Info(refusal);
        return false;
    }
    return true;
}

bool MayClose(bool pending, const std::function<bool()>& save) {
    if (!pending) return true;
    const int answer = FormParts::Info(EditStateMessage(QStringLiteral("退出")), ui::vbYesNoCancel);
    if (answer == ui::vbCancel) return false;
    return answer != ui::vbYes || save();
}

} // namespace cbparts
