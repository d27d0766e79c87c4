#pragma once
// The toolbar vocabulary: which group and pictures each two-character word
// has, how a toolbar text splits into words, where each button goes, and which
// Ctrl key presses which word.
#include <QString>
#include <QStringList>

// The look of one word. Picture names are resource names ("t-save0"); an
// empty name means not set. known is false for a caption outside the table
// ("退出" included), which gets no group and no pictures.
struct ToolbarWordLook {
    bool known = false;
    QString group; // "1" to "5": decides the gap before the button
    QString picture;
    QString hotPicture;
    QString disablePicture;
};
ToolbarWordLook LookUpToolbarWord(const QString& word);

// The picture names the toolbar uses ("new", "save", ... and "exit"); each
// has the resources "t-" + name + "0" and "1".
QStringList ToolbarPictureNames();

// The words of a toolbar text, two characters each, in order; a trailing odd
// character is never used.
QStringList SplitToolbarWords(const QString& text);

// The button geometry in twips.
namespace toolbar {
constexpr int kTop = 30;
constexpr int kWidth = 400;
constexpr int kHeight = 500;
constexpr int kExitLeft = 30;
constexpr int kGapInGroup = 30;
constexpr int kGapBetweenGroups = 200;
constexpr quint32 kHotColor = 0xF0F0F0;
} // namespace toolbar

// Placement of buttons one after another: "退出" starts at 30; any other
// button follows the previous one 30 twips after it when its tag equals the
// previous button's tag exactly, else 200 twips after it.
struct ToolbarPlacement {
    int nextLeft = 0;
    QString lastGroup;
    // The left of the next button (of the given width); moves past it.
    int Place(const QString& caption, const QString& tag, int width = toolbar::kWidth);
};
// The placement shared by every window of the run (toolbars are built one at a time).
ToolbarPlacement& SharedToolbarPlacement();

// The word a Ctrl key presses: N "新增", S "保存", Q "退出", M "修改",
// D "删除", P "打印"; empty for any other key code.
QString ShortcutWord(int keyCode);
