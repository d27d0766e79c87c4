#include "common/kit/edit_state.h"

#include "common/kit/ask_again.h"
#include "common/kit/toolbar.h"
#include "platform/os/ui.h"

#include <QHash>

QString EditStateMessage(const QString& word) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("退出"), QStringLiteral("当前编辑数据尚未保存,是否保存退出?")},
        {QStringLiteral("新增"), QStringLiteral("当前编辑数据尚未保存,是否保存?")},
        {QStringLiteral("保存"), QStringLiteral("当前数据已被锁定,不需保存!")},
        {QStringLiteral("删除"), QStringLiteral("您现在处于数据编辑状态,不能删除!")},
        {QStringLiteral("修改"), QStringLiteral("正在编辑数据,请继续!")},
        {QStringLiteral("审核"), QStringLiteral("您现在处于数据编辑状态,无法进行审核")},
    };
    return texts.value(word);
}

int AskSaveEntry(QWidget* form, const QString& word, int buttons) {
    if (!HasToolbarWord(form, QStringLiteral("保存"))) return ui::vbNo;
    // The information icon unless the window asks with one of its own.
    const int style = (buttons & 0xF0) ? buttons : buttons | ui::vbInformation;
    const int answer = ui::MsgBox(EditStateMessage(word), style, msg::Title());
    // Yes saves as 保存 does: a value still asked for stops it there.
    if (answer != ui::vbYes) return answer;
    return StopsBeforeSave(form) ? ui::vbCancel : answer;
}

bool KeepsEntry(int answer, const std::function<bool()>& save) {
    return answer == ui::vbCancel || (answer == ui::vbYes && !save());
}
