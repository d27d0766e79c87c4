/*
 * Turns toolbar text and Ctrl keys into the two-character words of the toolbar, and gives each
 * word its look and its place. SplitToolbarWords cuts a text into words, LookUpToolbarWord finds a
 * word's group and pictures in one constant table, and ToolbarPlacement::Place uses a button's tag
 * to choose the gap before it. Place carries its position from call to call, so buttons have to be
 * placed in the order they appear.
 */
#include "common/kit/toolbar_words.h"

namespace {

struct Row {
    std::initializer_list<const char16_t*> words;
    const char16_t* group;
    const char16_t* picture; // "new" gives "t-new0" and "t-new1"
    bool disabledPicture;    // DisablePicture is the "1" face
};

// A word belongs in one row only, since the lookup stops at the first match. Rows may share a
// picture yet differ in group or disabled face.
const Row kTable[] = {
    {{u"新增", u"增行", u"增列"}, u"1", u"new", false},
    {{u"保存"}, u"1", u"save", false},
    {{u"删除", u"删行", u"删列"}, u"1", u"del", false},
    {{u"打开"}, u"1", u"open", false},
    {{u"过滤"}, u"1", u"find", false},
    {{u"打印", u"预览", u"设置", u"字体", u"页面", u"连打"}, u"1", u"print", false},
    {{u"清除", u"重填", u"重算"}, u"2", u"clear", false},
    {{u"修改", u"调整"}, u"2", u"revise", false},
    {{u"审核"}, u"2", u"check", true},
    {{u"启用", u"检验"}, u"2", u"check", true},
    {{u"对账", u"计算"}, u"3", u"check", false},
    {{u"恢复"}, u"3", u"check", false},
    {{u"结账"}, u"3", u"check", false},
    {{u"过账", u"登账"}, u"3", u"check", true},
    {{u"转账"}, u"3", u"check", true},
    {{u"核销"}, u"3", u"new", false},
    {{u"事件"}, u"3", u"event", false},
    {{u"日记"}, u"3", u"jour", false},
    {{u"科目"}, u"3", u"acc", false},
    {{u"模板"}, u"3", u"mod", false},
    {{u"摘要"}, u"3", u"abs", false},
    {{u"查找", u"查询"}, u"4", u"find", false},
    {{u"头条", u"首张", u"首页"}, u"4", u"first", false},
    {{u"上条", u"上张", u"上页", u"居左"}, u"4", u"last", false},
    {{u"下条", u"下张", u"下页"}, u"4", u"next", false},
    {{u"尾条", u"末张", u"末页", u"居右"}, u"4", u"end", false},
    {{u"居中"}, u"4", u"new", false},
    {{u"明细"}, u"5", u"new", false},
    {{u"计提", u"结转", u"反结", u"帮助"}, u"5", u"help", false},
};

} // namespace

ToolbarWordLook LookUpToolbarWord(const QString& word) {
    ToolbarWordLook look;
    for (const Row& row : kTable) {
        for (const char16_t* w : row.words) {
            if (word != QStringView(w)) continue;
            const QString name = QString::fromUtf16(row.picture);
            look.known = true;
            look.group = QString::fromUtf16(row.group);
            look.picture = QStringLiteral("t-") + name + u'0';
            look.hotPicture = QStringLiteral("t-") + name + u'1';
            if (row.disabledPicture) look.disablePicture = look.hotPicture;
            return look;
        }
    }
    return look;
}

QStringList ToolbarPictureNames() {
    QStringList names;
    for (const Row& row : kTable) {
        const QString name = QString::fromUtf16(row.picture);
        // Several rows name the same picture, such as "check", so each name is taken once, in
        // table order.
        if (!names.contains(name)) names << name;
    }
    names << QStringLiteral("exit");
    return names;
}

QStringList SplitToolbarWords(const QString& text) {
    QStringList words;
    // i is the end of a pair: a text of five characters gives the pairs at 0 and 2, then i = 6
    // ends the loop.
    for (int i = 2; i <= text.length(); i += 2) words << text.mid(i - 2, 2);
    return words;
}

int ToolbarPlacement::Place(const QString& caption, const QString& tag, int width) {
    int left;
    // "退出" ignores nextLeft, which restarts the row for each new toolbar on the shared placement.
    // At width 400 it leaves nextLeft at 430; a button with another tag then goes to 630, and one
    // sharing that tag to 1060.
    if (caption == u"退出")
        left = toolbar::kExitLeft;
    else
        left = nextLeft + (tag == lastGroup ? toolbar::kGapInGroup : toolbar::kGapBetweenGroups);
    nextLeft = left + width;
    lastGroup = tag;
    return left;
}

ToolbarPlacement& SharedToolbarPlacement() {
    static ToolbarPlacement placement;
    return placement;
}

QString ShortcutWord(int keyCode) {
    switch (keyCode) {
        case 78: return QStringLiteral("新增");
        case 83: return QStringLiteral("保存");
        case 81: return QStringLiteral("退出");
        case 77: return QStringLiteral("修改");
        case 68: return QStringLiteral("删除");
        case 80: return QStringLiteral("打印");
        default: return QString();
    }
}
