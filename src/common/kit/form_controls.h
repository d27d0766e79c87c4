#pragma once
// The controls of a window as the window kit sees them: their kind, their
// colours, text and locked state, whichever Qt class stands for them, and the
// tag and help context that a window or control carries.
#include <QList>
#include <QString>

class QWidget;
class kvText;

// The kinds of control the kit tells apart. TextBox is a QLineEdit,
// QPlainTextEdit or plain QTextEdit of the window itself; RichTextBox a
// RichTextBox or QTextBrowser; Frame a QGroupBox; OptionButton a QRadioButton.
enum class ControlType {
    TextBox,
    RichTextBox,
    KvText,
    Grid,
    IndexTab,
    Label,
    CheckBox,
    Elastic,
    Frame,
    OptionButton,
    PictureBox,
    KvButton,
    Other
};
ControlType TypeOfControl(const QWidget* w);

// Every control of the window, nested ones included, in creation order. The
// parts inside a composite control (the edit of a kvText, the cells and
// editor of a grid, the edit of a combo box) are not controls of their own,
// and child windows (dialogs) are not controls of the window.
QList<QWidget*> FormControls(QWidget* form);

// The window's active control: the control that holds the focus inside the
// window (the kvText, not its inner edit), or nullptr.
QWidget* ActiveControl(QWidget* form);

// The tag text of a window or control (the window's area key, a toolbar
// button's group).
QString ControlTag(const QWidget* w);
void SetControlTag(QWidget* w, const QString& tag);

// The window's help context number (0 when none was set).
int FormHelpContextID(const QWidget* form);
void SetFormHelpContextID(QWidget* form, int id);

// Colours as &HBBGGRR values: the background and text colour of an input box,
// label, panel, check box, kvText, kvButton or grid (cell colours).
quint32 ControlBackColor(const QWidget* w);
void SetControlBackColor(QWidget* w, quint32 color);
quint32 ControlForeColor(const QWidget* w);
void SetControlForeColor(QWidget* w, quint32 color);
// Both at once, as SetControlBackColor then SetControlForeColor would, with
// one palette change for a plain control.
void SetControlColors(QWidget* w, quint32 back, quint32 fore);

// Text and read-only state of text boxes, rich text boxes and kvText boxes.
QString ControlText(const QWidget* w);
void SetControlText(QWidget* w, const QString& text);
bool ControlLocked(const QWidget* w);
void SetControlLocked(QWidget* w, bool locked);
// A lookup box filled by its button only: it takes no typed key, whatever the
// window's locking, so Enter passes it by and nothing typed is lost there.
void MakePickOnly(kvText* box);
// Selects the whole text of a text box or kvText box.
void SelectAllText(QWidget* w);
// The selected text (empty when nothing is selected).
QString SelectedText(const QWidget* w);
