#pragma once
// What the expense windows share beyond the window kit: a save run under the
// please-wait window, the close guard over an entry not yet saved, and the
// number filter of plain text boxes.
#include <QString>

#include <functional>

class DbError;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace exparts {
// Runs one database step while the please-wait window shows caption. A
// database failure closes the window and is handed to failed (by default
// "数据保存失败。" is shown). True only when the step went through.
bool RunSave(const std::function<void()>& step, const std::function<void(const DbError&)>& failed = {},
             const QString& caption = QStringLiteral("正在保存数据......"));
// Asks "退出" over an entry of the window not yet saved (AskSaveEntry); Yes
// saves first. False when the window must stay open: the answer was Cancel,
// or the save was refused or failed, so the entry is kept.
bool MayClose(QWidget* form, bool pending, const std::function<bool()>& save);
// The number filter of an amount or count box: true when the key is dropped.
bool DropNumberKey(QKeyEvent* event, QLineEdit* box, int decimals);
} // namespace exparts
