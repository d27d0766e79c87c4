/*
 * Gives the card windows their common behaviour: button captions are turned into calls of the
 * virtual Card methods, with locked_ deciding which of them are allowed. The derived window sets
 * locked_ as it loads, unlocks or clears its card. Database steps run through RunStep, which
 * reports a failure or refusal and returns false, so callers can stop and keep the entry.
 */
#include "accounting/cashbank/cashbank_parts.h"

#include "common/error_text.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_parts.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "platform/db/db_access.h"
#include "platform/os/ui.h"
#include "platform/db/db_error.h"
#include "shell/prompt.h"

#include <QCloseEvent>

namespace {
void PromptShow(const QString& caption) { frmPrompt::pubShowMe(caption, false, true, 0); }
// Closes the please-wait window.
void PromptClose(const QString& caption) { frmPrompt::pubShowMe(caption, false, false, 0); }
} // namespace

namespace cbparts {

QString ErrorText(const DbError& e) { return ErrorNumberText(e); }

// An empty string from step means success; other text is the refusal to show. The please-wait
// window is closed before a message appears, on the failure path as well.
bool RunStep(const QString& caption, const QString& failText, const std::function<QString()>& step) {
    PromptShow(caption);
    QString refusal;
    try {
        refusal = step();
    } catch (const DbError& e) {
        PromptClose(caption);
        FormParts::Info(FailureText(e, failText));
        return false;
    }
    PromptClose(caption);
    if (!refusal.isEmpty()) {
        FormParts::Info(refusal);
        return false;
    }
    return true;
}

bool MayClose(QWidget* form, bool pending, const std::function<bool()>& save) {
    if (!pending) return true;
    const int answer = AskSaveEntry(form, QStringLiteral("退出"), ui::vbYesNoCancel);
    if (answer == ui::vbCancel) return false;
    // No closes without saving; Yes closes only if the save succeeds.
    return answer != ui::vbYes || save();
}

void CardKey(int& keyAscii, bool locked) {
    if (locked) {
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'"), false, false);
}

CardListWindow::CardListWindow(QWidget* parent, const QString& caption) : WorkWindow(parent), caption_(caption) {}

void CardListWindow::kvbGroup_Click(int index) {
    // The branches compare captions, so a button renamed in a window's InitForm list no longer
    // reaches its branch and falls through to the base class.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        if (!locked_ && CardPending() &&
            KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return CardSave(); }))
            return; // a refused or failed save keeps the entry
        CardClear();
    } else if (word == QStringLiteral("保存")) {
        if (locked_)
            FormParts::Info(EditStateMessage(word));
        else
            CardSave();
    } else if (word == QStringLiteral("删除")) {
        if (locked_)
            CardDelete();
        else
            FormParts::Info(EditStateMessage(word));
    } else if (word == QStringLiteral("修改")) {
        if (!locked_) {
            FormParts::Info(EditStateMessage(word));
        } else if (!IsBlank(CardCode())) {
            if (CardInUse()) {
                FormParts::Info(QStringLiteral("当前记录正在被使用，不能修改。"));
            } else {
                // Unlocking leaves the stamp in loaded_ alone, so the later save is still compared
                // with the rows as they were loaded.
                CardUnlock();
                FormParts::Info(msg::EditAllowed());
            }
        }
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void CardListWindow::DeleteShown(const std::function<QString()>& step) {
    if (IsBlank(CardCode())) return;
    if (CardInUse()) {
        FormParts::Info(QStringLiteral("当前记录正在被使用，不能删除。"));
        return;
    }
    if (FormParts::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    // A refused or failed delete leaves the record on the card and the list as it was.
    if (!RunStep(QStringLiteral("正在删除数据......"), QStringLiteral("删除失败！"), step)) return;
    CardClear();
    CardListLoad();
}

void CardListWindow::Form_KeyPress(int& keyAscii) {
    // Enter is handled before the lock test, so it still moves between fields on a locked card and
    // brings up no message.
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    CardKey(keyAscii, locked_);
}

void CardListWindow::closeEvent(QCloseEvent* event) {
    if (!MayClose(this, !locked_ && CardPending(), [this] { return CardSave(); })) {
        event->ignore();
        return;
    }
    // Logged after the question is settled, so a close that was cancelled leaves no entry.
    WriteWorkLog(caption_, 18);
    WorkWindow::closeEvent(event);
}

} // namespace cbparts
