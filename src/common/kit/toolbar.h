#pragma once
// The toolbar of a work window: buttons built from a text of two-character
// words filtered by the user's rights, each given its pictures, colours and
// place by its word; and the Ctrl keys that press them.
#include <QString>

class kvButton;
class QWidget;

// Gives a toolbar button (its Caption set) its look and place: group tag and
// pictures of its word, visible, top 30, 400 x 500 twips, single border, the
// area's back colour (black for a key outside the table), hot colour
// &HF0F0F0; "退出" stands at left 30, any other button 30 twips after the
// previous one within a group of words and 200 twips after it when the group
// changes. A caption outside the word table keeps its tag and gets no picture.
void SetButtonPictures(const QString& areaKey, kvButton* button);

// Builds the toolbar of the window: element 0 "退出" with its exit pictures,
// then one element per word of toolbarWords in order (a trailing odd
// character is ignored). A user of "自定义组" gets "新增", "修改", "删除" and
// "保存" only with the right "IsAddNew", "IsEditable", "IsDeletable" or
// "IsSave" on menuKey, and the kept words take the indexes 1, 2, 3 ...; any
// other user gets every word at index (position of the word). Nothing happens
// without a window.
void FillToolbar(const QString& menuKey, const QString& areaKey, const QString& toolbarWords, QWidget* form);

// Whether the window's toolbar holds a button of the word: the user's rights
// leave out the words the user may not use, so this is the user's right to
// the word in this window.
bool HasToolbarWord(QWidget* form, const QString& word);

// The window's key-down step: with Ctrl alone (shift 2) the keys N, S, Q, M,
// D and P press the first toolbar element captioned "新增", "保存", "退出",
// "修改", "删除" or "打印", and every key pressed with Ctrl alone is consumed
// (keyCode becomes 0), except a text box's own editing keys while a text box
// of the window has the focus: Ctrl with A, C, V, X, Z or Insert selects,
// copies, pastes, cuts and undoes there as in any desktop text box.
// gSaveByKey is reset on every call and set just before a Ctrl+S press of
// "保存".
void ToolbarKeyDown(QWidget* form, int& keyCode, int& shift);

// A box the user types text into: a line edit (a kvText's inner edit, a grid
// cell's editor, a plain text box) or a multi-line text box.
bool IsTextBox(const QWidget* w);
