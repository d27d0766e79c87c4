#pragma once
// Small makers the payroll windows share: captions, text boxes, lookup boxes,
// option buttons and check boxes placed in twips and named as the windows
// name them, and the information box every message of theirs uses.

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class kvText;

struct PayrollFormParts {
    static QLabel* Caption(QWidget* parent, const char* name, const char* text, int left, int top, int width = 0);
    // A red star beside a required field.
    static QLabel* Star(QWidget* parent, int left, int top);
    static QLineEdit* TextBox(QWidget* parent, const char* name, int maxLength, int left, int top, int width);
    static kvText* LookupBox(QWidget* parent, const char* name, int maxLength, int left, int top, int width);
    static QRadioButton* Option(QWidget* parent, const char* name, const char* text, int left, int top, int width);
    static QCheckBox* CheckBox(QWidget* parent, const char* name, const char* text, int left, int top, int width);
    // An information message titled "提示"; returns the answer.
    static int Info(const QString& text, int buttons = 0);
};
