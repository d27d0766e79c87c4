#pragma once
#include <QString>
#include <functional>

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
// ui::vbNo or ui::vbCancel. Yes answered while a box or cell of the window
// is still asked again after a refusal is ui::vbCancel, also for a question
// of Yes and No: the save stops there (StopsAtRefusal), the keyboard in
// what asks, and the window keeps its entry. So is Yes while a line of its
// grids holds typed values but no code (StopsAtLineWithoutCode), said.
int AskSaveEntry(QWidget* form, const QString& word, int buttons);

// Whether the window keeps its entry after AskSaveEntry answered: Cancel (a
// save stopped at a value still asked for included), or Yes whose save
// (save: true when it went through) was refused or failed. No leaves it.
bool KeepsEntry(int answer, const std::function<bool()>& save);
