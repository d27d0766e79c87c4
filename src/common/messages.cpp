#include "common/messages.h"

namespace msg {
QString Locked() {
    return QStringLiteral("您的数据已经锁定，如果要修改或录入，请 ") + QLatin1Char('\n') +
           QStringLiteral(" 按该界面上方的\"修改\"或\"新增\"图标。");
}
QString ConfirmDelete() {
    return QStringLiteral("一旦删除，数据将无法恢复，") + QStringLiteral("\n\n") + QStringLiteral("确定要删除吗?");
}
QString Title() { return QStringLiteral("提示"); }
QString EditAllowed() { return QStringLiteral("现在已允许您修改数据了"); }
QString AmountOutOfRange() { return QStringLiteral("金额超出范围，不能大于99,999,999,999.99！"); }
QString RequiredMissing() { return QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。"); }
QString ChangedByOther() { return QStringLiteral("数据已被其他用户修改，请重新打开后再修改！"); }
QString DeletedByOther() { return QStringLiteral("数据已被其他用户删除！"); }
QString NoSuchCode(const QString& typed) { return QStringLiteral("“%1”不存在！").arg(typed); }
QString NotADate(const QString& typed) {
    // A long paste into a box without a limit is named by its beginning.
    constexpr qsizetype kNamed = 30;
    QString named = typed;
    if (named.size() > kNamed) {
        named.truncate(named.at(kNamed - 1).isHighSurrogate() ? kNamed - 1 : kNamed);
        named += QChar(0x2026); // …
    }
    return QStringLiteral("“%1”不是有效的日期！").arg(named);
}
QString BookStarted() { return QStringLiteral("账套已经启用,期初数据不可以修改。"); }
QString NoRight() { return QStringLiteral("此用户没有权限"); }
QString UserRemoved() { return QStringLiteral("当前操作员已被删除，不能保存数据！请重新登录。"); }
QString NumbersUsedUp(const QString& document) { return QStringLiteral("%1的编号已经用完,无法保存!").arg(document); }
QString MovementNumbersUsedUp() { return NumbersUsedUp(QStringLiteral("出入库单")); }
QString LineWithoutCode(int line, const QString& heading) {
    return QStringLiteral("第%1行未填写%2！").arg(line).arg(heading);
}
QString ViewOnlyLogin() { return QStringLiteral("本次登录只能查看数据，不能保存任何修改。"); }
} // namespace msg
