/*
 * Builds small named controls for the settings windows, each placed through geom::SetGeometry in
 * that helper's units, and adds a message box, a simulated help key and a reading of check box
 * cells.
 */
#include "system/window_bits.h"

#include "common/error_text.h"

#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/db_error.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

QLabel* MakeSysLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                     int height) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    geom::SetGeometry(l, left, top, width, height);
    return l;
}

QLineEdit* MakeSysTextBox(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* t = new TextLine(parent);
    t->setObjectName(name);
    geom::SetGeometry(t, left, top, width, height);
    return t;
}

kvText* MakeSysKvText(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* t = new kvText(parent);
    t->setObjectName(name);
    geom::SetGeometry(t, left, top, width, height);
    return t;
}

int SysInfo(const QString& text, int buttons) { return ui::MsgBox(text, buttons | ui::vbInformation, msg::Title()); }

void SendHelpKey(QWidget* form) {
    // Without a focused child the form gets F1 itself. Otherwise the child sees it first, and a
    // key event it does not accept travels up to its parents.
    QWidget* target = form->focusWidget() ? form->focusWidget() : form;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

bool CellTicked(const QString& text) {
    const QString t = text.trimmed();
    // Blanks around the text are ignored, and so is the case of True; other text, the empty cell
    // included, counts as not ticked.
    return t == u"-1" || t.compare(u"True", Qt::CaseInsensitive) == 0 || t == u"1";
}
