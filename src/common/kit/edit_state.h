#pragma once
#include <QString>

#include "common/messages.h" // the shared texts the edit states go with

class QWidget;

// The text a window shows when a toolbar word is pressed in an editing state
// where it cannot simply act; empty for words that need no message.
QString EditStateMessage(const QString& word);

// The question before an entry typed and not saved is left: "退出" as the
// window closes (asked with Yes, No and Cancel) or "新增" before a new entry
// (Yes and No); Yes has the window save first. That save is the window's
// "保存" word and obeys the same right: where the user's rights left "保存"
// off the toolbar, nothing is asked and the answer is No, so the entry is
// left unsaved. buttons are the message box's (ui::vbYesNoCancel, ...), with
// the information icon unless they name another; the answer is ui::vbYes,
// ui::vbNo or ui::vbCancel.
int AskSaveEntry(QWidget* form, const QString& word, int buttons);
