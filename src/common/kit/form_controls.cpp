/*
 * Answers questions about a widget by trying qobject_cast against one class after another, so
 * callers need not know which class stands for a control. Classes with colour methods of their own
 * are called directly; other widgets are coloured through their palette, under roles chosen from
 * the kind TypeOfControl reports. FormControls and ActiveControl share isComposite, so both treat
 * the inside of a composite control as private. Tags, help numbers and the pick-only mark are
 * dynamic properties of the widget itself, so no table has to be kept in step when a widget is
 * destroyed.
 */
#include "common/kit/form_controls.h"

#include "common/kit/module_colors.h"
#include "common/kit/picture_box.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ole_color.h"
#include "platform/widgets/elastic.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

// Controls whose children are their own parts, not controls of the window.
bool isComposite(const QWidget* w) {
    return qobject_cast<const kvText*>(w) || qobject_cast<const kvButton*>(w) || qobject_cast<const FlexGrid*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLineEdit*>(w);
}

// Depth first: a widget is listed before its own children. A frame holding two boxes, followed by
// a label, gives frame, box, box, label.
void collect(QWidget* parent, QList<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        QWidget* w = qobject_cast<QWidget*>(child);
        // Layouts, timers and other plain objects fail the cast. A dialog parented to the window
        // is skipped together with everything inside it.
        if (!w || w->isWindow()) continue;
        out << w;
        if (!isComposite(w)) collect(w, out);
    }
}

// Roles that carry a control's back and text colour: the edit roles of text
// boxes, else the roles the control paints with (a check box paints its
// background in the button role).
QPalette::ColorRole backRole(const QWidget* w) {
    // Goes by the kind, not the class, so the edit inside a combo or spin box, reported as Other,
    // gets the role it paints with instead of Base.
    const ControlType t = TypeOfControl(w);
    if (t == ControlType::TextBox || t == ControlType::RichTextBox) return QPalette::Base;
    return w->backgroundRole();
}
QPalette::ColorRole foreRole(const QWidget* w) {
    const ControlType t = TypeOfControl(w);
    if (t == ControlType::TextBox || t == ControlType::RichTextBox) return QPalette::Text;
    return w->foregroundRole();
}

} // namespace

// The order of the tests decides the answer where one class derives from another, so a new kind
// must be tested before its base class.
ControlType TypeOfControl(const QWidget* w) {
    if (!w) return ControlType::Other;
    if (qobject_cast<const kvText*>(w)) return ControlType::KvText;
    if (qobject_cast<const kvButton*>(w)) return ControlType::KvButton;
    if (qobject_cast<const FlexGrid*>(w)) return ControlType::Grid;
    // Must come before the QTextEdit test: QTextBrowser derives from QTextEdit and would be
    // reported as TextBox there.
    if (qobject_cast<const RichTextBox*>(w) || qobject_cast<const QTextBrowser*>(w)) return ControlType::RichTextBox;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QTextEdit*>(w)) {
        // The edit of a combo box or spin box belongs to that control.
        const QWidget* p = w->parentWidget();
        // Only the direct parent is looked at. An edit placed straight on a frame or on the window
        // passes this test and is a TextBox.
        if (p && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                  qobject_cast<const kvText*>(p)))
            return ControlType::Other;
        return ControlType::TextBox;
    }
    if (qobject_cast<const QLabel*>(w)) return ControlType::Label;
    if (qobject_cast<const QCheckBox*>(w)) return ControlType::CheckBox;
    if (qobject_cast<const QRadioButton*>(w)) return ControlType::OptionButton;
    if (qobject_cast<const QGroupBox*>(w)) return ControlType::Frame;
    if (qobject_cast<const PictureBox*>(w)) return ControlType::PictureBox;
    if (qobject_cast<const IndexTab*>(w)) return ControlType::IndexTab;
    if (qobject_cast<const Elastic*>(w)) return ControlType::Elastic;
    return ControlType::Other;
}

QList<QWidget*> FormControls(QWidget* form) {
    QList<QWidget*> out;
    if (form) collect(form, out);
    return out;
}

// When the application's focus is elsewhere, for example in a dialog over this window, the
// window's own remembered focus widget is used, so the control being worked on is still found.
QWidget* ActiveControl(QWidget* form) {
    if (!form) return nullptr;
    QWidget* f = QApplication::focusWidget();
    if (!f || !form->isAncestorOf(f)) f = form->focusWidget();
    // Focus on the window itself counts as no active control.
    if (!f || f == form || !form->isAncestorOf(f)) return nullptr;
    // The outermost composite control around the focus is the active control.
    QWidget* control = f;
    // The loop does not stop at the first composite, so the last one met, the outermost, wins.
    // With the focus in the line edit of a kvText, the edit is taken first and then replaced by
    // the kvText.
    for (QWidget* w = f; w && w != form; w = w->parentWidget())
        if (isComposite(w)) control = w;
    return control;
}

// A tag never set reads as an empty string, the same as for a null widget.
QString ControlTag(const QWidget* w) { return w ? w->property("Tag").toString() : QString(); }
void SetControlTag(QWidget* w, const QString& tag) {
    if (w) w->setProperty("Tag", tag);
}

int FormHelpContextID(const QWidget* form) { return form ? form->property("HelpContextID").toInt() : 0; }
void SetFormHelpContextID(QWidget* form, int id) {
    if (form) form->setProperty("HelpContextID", id);
}

// Null gives 0, which is also the value of black, so the result alone does not tell the two apart.
quint32 ControlBackColor(const QWidget* w) {
    if (!w) return 0;
    if (auto* t = qobject_cast<const kvText*>(w)) return t->BackColor();
    if (auto* b = qobject_cast<const kvButton*>(w)) return b->BackColor();
    if (auto* g = qobject_cast<const FlexGrid*>(w)) return kvcolor::FromQColor(g->BackColor());
    if (auto* e = qobject_cast<const Elastic*>(w)) return kvcolor::FromQColor(e->BackColor());
    if (auto* t = qobject_cast<const IndexTab*>(w)) return kvcolor::FromQColor(t->BackColor());
    // The palette answers for the widget's present state. A disabled text box therefore gives its
    // disabled colour, which putBackColor leaves alone, and not the colour last set.
    return kvcolor::FromQColor(w->palette().color(backRole(w)));
}

namespace {

// The palette of a plain Qt control with its back colour set.
void putBackColor(QWidget* w, QPalette& pal, quint32 color) {
    // Changes pal only, which takes effect once the caller passes it to setPaletteOnce; the
    // background filling below is switched on at the widget directly. Active and Inactive get the
    // same colour, so it does not change when another window comes to the front.
    const QColor c = kvcolor::ToQColor(color);
    const QPalette::ColorRole role = backRole(w);
    pal.setColor(QPalette::Active, role, c);
    pal.setColor(QPalette::Inactive, role, c);
    // Text boxes keep the style's disabled background. Other controls take the colour when
    // disabled too, and need the automatic filling because a child widget otherwise lets its
    // parent's background show through.
    if (role != QPalette::Base) {
        pal.setColor(QPalette::Disabled, role, c);
        w->setAutoFillBackground(true);
        // A disabled caption (an option of a shown record) is drawn in the
        // system's grey text, which stays readable on the area colours; the
        // style's own light grey vanishes on them.
        pal.setColor(QPalette::Disabled, foreRole(w), kvctl::SystemColor(kvctl::kColorGrayText));
    }
}

void putForeColor(QWidget* w, QPalette& pal, quint32 color) {
    // The Disabled group is left out on purpose of order: the grey that putBackColor puts there
    // survives when SetControlColors calls this after it.
    const QColor c = kvcolor::ToQColor(color);
    pal.setColor(QPalette::Active, foreRole(w), c);
    pal.setColor(QPalette::Inactive, foreRole(w), c);
}

// Colours set again and again (at set-up, at every focus move) are not set,
// and so not spread to the control's children, a second time.
void setPaletteOnce(QWidget* w, const QPalette& pal) {
    // Equal colours alone are not enough to skip. A label that merely inherits white from its
    // parent has no palette of its own and a different resolve mask, so setting white on it still
    // goes through, and it stays white when the parent's colour changes later.
    const QPalette& current = w->palette();
    if (w->testAttribute(Qt::WA_SetPalette) && pal.resolveMask() == current.resolveMask() && pal == current) return;
    w->setPalette(pal);
}

// The classes for which SetControlBackColor has a branch of its own; keep the two in step, or
// SetControlColors will colour a new class through its palette.
bool hasOwnColors(QWidget* w) {
    return qobject_cast<kvText*>(w) || qobject_cast<kvButton*>(w) || qobject_cast<FlexGrid*>(w) ||
           qobject_cast<Elastic*>(w) || qobject_cast<IndexTab*>(w);
}

} // namespace

void SetControlBackColor(QWidget* w, quint32 color) {
    if (!w) return;
    if (auto* t = qobject_cast<kvText*>(w)) return t->SetBackColor(color);
    if (auto* b = qobject_cast<kvButton*>(w)) return b->SetBackColor(color);
    if (auto* g = qobject_cast<FlexGrid*>(w)) return g->SetBackColor(kvcolor::ToQColor(color));
    if (auto* e = qobject_cast<Elastic*>(w)) return e->SetBackColor(kvcolor::ToQColor(color));
    if (auto* t = qobject_cast<IndexTab*>(w)) return t->SetBackColor(kvcolor::ToQColor(color));
    QPalette pal = w->palette();
    putBackColor(w, pal, color);
    setPaletteOnce(w, pal);
}

quint32 ControlForeColor(const QWidget* w) {
    if (!w) return 0;
    if (auto* t = qobject_cast<const kvText*>(w)) return t->ForeColor();
    if (auto* b = qobject_cast<const kvButton*>(w)) return b->ForeColor();
    if (auto* g = qobject_cast<const FlexGrid*>(w)) return kvcolor::FromQColor(g->ForeColor());
    return kvcolor::FromQColor(w->palette().color(foreRole(w)));
}

// Elastic and IndexTab have no branch here, so their text colour goes into the palette although
// their back colour does not.
void SetControlForeColor(QWidget* w, quint32 color) {
    if (!w) return;
    if (auto* t = qobject_cast<kvText*>(w)) return t->SetForeColor(color);
    if (auto* b = qobject_cast<kvButton*>(w)) return b->SetForeColor(color);
    if (auto* g = qobject_cast<FlexGrid*>(w)) return g->SetForeColor(kvcolor::ToQColor(color));
    QPalette pal = w->palette();
    putForeColor(w, pal, color);
    setPaletteOnce(w, pal);
}

void SetControlColors(QWidget* w, quint32 back, quint32 fore) {
    if (!w) return;
    if (auto* t = qobject_cast<kvText*>(w)) return t->SetColors(back, fore);
    if (hasOwnColors(w)) {
        SetControlBackColor(w, back);
        SetControlForeColor(w, fore);
        return;
    }
    // Both colours go into one copy of the palette, so the change spreads to the child widgets
    // once.
    QPalette pal = w->palette();
    putBackColor(w, pal, back);
    putForeColor(w, pal, fore);
    setPaletteOnce(w, pal);
}

// Any other kind, such as a label or a combo box, reads as empty text, and SetControlText leaves
// it unchanged.
QString ControlText(const QWidget* w) {
    if (auto* t = qobject_cast<const kvText*>(w)) return t->Text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->toPlainText();
    return QString();
}

void SetControlText(QWidget* w, const QString& text) {
    if (auto* t = qobject_cast<kvText*>(w))
        t->SetText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* e = qobject_cast<QTextEdit*>(w))
        e->setPlainText(text);
}

// False also stands for kinds without a read-only state, such as a check box, so it does not prove
// that a control takes typing.
bool ControlLocked(const QWidget* w) {
    if (auto* t = qobject_cast<const kvText*>(w)) return t->Locked();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->isReadOnly();
    return false;
}

// A box marked by MakePickOnly stays locked when the window unlocks its controls: locked false, or
// the mark true, gives true.
void SetControlLocked(QWidget* w, bool locked) {
    if (auto* t = qobject_cast<kvText*>(w))
        t->SetLocked(locked || t->property("kvPickOnly").toBool());
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(locked);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setReadOnly(locked);
    else if (auto* e = qobject_cast<QTextEdit*>(w))
        e->setReadOnly(locked);
}

// The mark is what SetControlLocked looks at later; the direct lock covers the time before the
// window first sets its locking. Calling SetLocked(false) on the box itself goes round the mark.
// The box must not be null.
void MakePickOnly(kvText* box) {
    box->setProperty("kvPickOnly", true);
    box->SetLocked(true);
}

void SelectAllText(QWidget* w) {
    if (auto* t = qobject_cast<kvText*>(w)) {
        t->SetSelStart(0);
        t->SetSelLength(t->Text().length());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->selectAll();
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->selectAll();
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->selectAll();
    }
}

// For the multi-line edits a line break inside the selection comes back as the paragraph separator
// U+2029, not as a newline, so a caller that splits lines must allow for it.
QString SelectedText(const QWidget* w) {
    if (auto* t = qobject_cast<const kvText*>(w)) return t->SelText();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->selectedText();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->textCursor().selectedText();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->textCursor().selectedText();
    return QString();
}
