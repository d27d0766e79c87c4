#pragma once
// Small makers the cash and bank windows share: captions, text boxes and
// lookup boxes placed in twips under their names, the information box every
// message of theirs uses, and the failure text of a database step.
#include <QString>

class DbError;
class QLabel;
class QLineEdit;
class QWidget;
class kvText;

namespace cbparts {
QLabel* Caption(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 0);
QLineEdit* TextBox(QWidget* parent, const QString& name, int left, int top, int width);
kvText* LookupBox(QWidget* parent, const QString& name, int left, int top, int width);
// An information message titled "提示"; returns the answer.
int Info(const QString& text, int buttons = 0);
// "错误号: " … "  错误描述: " …
QString ErrorText(const DbError& e);
// Closes the please-wait window.
void PromptClose(const QString& caption);
void PromptShow(const QString& caption);
} // namespace cbparts
