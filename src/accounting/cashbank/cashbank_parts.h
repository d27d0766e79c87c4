#pragma once
// What the cash and bank windows share beyond the window kit: the failure
// text of a database step, and a save or delete run under the please-wait
// window.
#include <QString>

#include <functional>

class DbError;

namespace cbparts {
// "错误号: " … "  错误描述: " …
QString ErrorText(const DbError& e);
// Runs one database step (a save or a delete) while the please-wait window
// shows caption. A database failure shows failText; a refusal the step
// returns is shown as it stands. True only when the step went through.
bool RunStep(const QString& caption, const QString& failText, const std::function<QString()>& step);
// Asks "退出" over an entry not yet saved; Yes saves first. False when the
// window must stay open: the answer was Cancel, or the save was refused or
// failed, so the entry is kept.
bool MayClose(bool pending, const std::function<bool()>& save);
} // namespace cbparts
