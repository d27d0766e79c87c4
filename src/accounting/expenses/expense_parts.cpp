/*
 * Guards the points where an expense window can lose or mangle an entry: the save itself, the
 * closing of the window and the typing of amounts. A window can pass a save built on the first
 * helper as the callback of the second, so a failed save also stops the close.
 */
#include "accounting/expenses/expense_parts.h"

#include "common/error_text.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_parts.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/os/ui.h"
#include "shell/prompt.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace exparts {

bool RunSave(const std::function<void()>& step, const std::function<void(const DbError&)>& failed,
             const QString& caption) {
    frmPrompt::pubShowMe(caption, false, true, 0);
    try {
        step();
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(caption, false, false, 0);
        if (failed)
            failed(e);
        else
            FormParts::Info(FailureText(e, QStringLiteral("数据保存失败。")));
        return false;
    }
    frmPrompt::pubShowMe(caption, false, false, 0);
    return true;
}

bool MayClose(QWidget* form, bool pending, const std::function<bool()>& save) {
    if (!pending) return true;
    const int answer = AskSaveEntry(form, QStringLiteral("退出"), ui::vbYesNoCancel);
    if (answer == ui::vbCancel) return false;
    // No closes without saving; Yes closes only if save returns true.
    return answer != ui::vbYes || save();
}

bool DropNumberKey(QKeyEvent* event, QLineEdit* box, int decimals) {
    if (event->text().isEmpty() || event->text().at(0).unicode() < 32) return false;
    const int key = event->text().at(0).unicode();
    // QLineEdit reports -1 as selection start when nothing is selected, so the cursor position
    // stands in.
    const int start = box->selectionStart() < 0 ? box->cursorPosition() : box->selectionStart();
    return DbAccess::FilterNumberKey(key, box->text(), decimals, start, box->selectedText().size(), false) == 0;
}

} // namespace exparts
