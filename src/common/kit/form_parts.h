#pragma once
// Small makers the data windows share: captions, text boxes, lookup boxes,
// option buttons and check boxes placed in twips and named as the windows name
// them; the information box every message of theirs uses; and the key rules
// of an entry window.
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class kvText;

struct FormParts {
    static QLabel* Caption(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 0);
    // A framed, sunken label that shows a value (filled with its background).
    static QLabel* ValueLabel(QWidget* parent, const QString& name, int left, int top, int width);
    // A line's item code not on file: asks whether to record it, and on Yes
    // brings the item card forward with the code typed in. True on Yes.
    static bool OfferNewItem(const QString& code);
    // A label beside a required field.
    static QLabel* Star(QWidget* parent, int left, int top);
    static QLineEdit* TextBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width);
    static kvText* LookupBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width);
    static QRadioButton* Option(QWidget* parent, const QString& name, const QString& text, int left, int top,
                                int width);
    static QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& text, int left, int top, int width);
    // An information message titled "提示"; returns the answer.
    static int Info(const QString& text, int buttons = 0);
    // The key rules every entry window applies first: while browsing a key
    // is dropped with the locked message (101 and 102), Enter moves to the
    // next field (in a grid that goes along its key cells the grid has moved
    // already, and the Enter is left to it), an apostrophe or semicolon is
    // refused. True when the key is
    // used up; otherwise keyAscii is still the key, for the window's own rules.
    static bool EntryKey(QWidget* window, bool editing, int& keyAscii);
    // Calls hook(true) when the control gets the focus and hook(false) when
    // it loses it (formats shown while a box has the focus, and the like).
    static void OnFocus(QWidget* control, std::function<void(bool)> hook);
};
