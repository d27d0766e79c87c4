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
