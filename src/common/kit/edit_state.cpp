#include "common/kit/edit_state.h"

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

namespace msg {
QString Locked() {
    return QStringLiteral("您的数据已经锁定，如果要修改或录入，请 ") +
           QStringLiteral(" 按该界面上方的\"修改\"或\"新增\"图标。");
}
QString ConfirmDelete() { return QStringLiteral("一旦删除，数据将无法恢复，确定要删除吗?"); }
QString Title() { return QStringLiteral("提示"); }
QString EditAllowed() { return QStringLiteral("现在已允许您修改数据了"); }
QString RequiredMissing() { return QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。"); }
} // namespace msg
