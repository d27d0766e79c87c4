#pragma once
// Small pieces the settings windows share: a caption label placed in twips,
// the information message with the title "提示", and the database error
// message of the numbering and company windows.
#include <QString>

class QLabel;
class QWidget;
class kvText;
class QLineEdit;
struct DbError;

QLabel* MakeSysLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                     int height = 270);
QLineEdit* MakeSysTextBox(QWidget* parent, const QString& name, int left, int top, int width, int height = 300);
kvText* MakeSysKvText(QWidget* parent, const QString& name, int left, int top, int width, int height = 300);
// An information box titled "提示"; returns the answer.
int SysInfo(const QString& text, int buttons = 0);
// Sends the key F1 to the window, which opens its help page.
void SendHelpKey(QWidget* form);
// The text of a yes/no cell as the grid shows a check box ticked.
bool CellTicked(const QString& text);
