#pragma once
// Small makers the item, category and warehouse windows share: captions,
// text boxes, lookup boxes and check boxes placed in twips and named as the
// windows name them, and the information box every message of theirs uses.
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class kvText;

struct ItemFormParts {
    static QLabel* Caption(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 0);
    // A label beside a required field.
    static QLabel* Star(QWidget* parent, int left, int top);
    static QLineEdit* TextBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width);
    static kvText* LookupBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width);
    static QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& text, int left, int top, int width);
    // An information message titled "提示"; returns the answer.
    static int Info(const QString& text, int buttons = 0);
};
