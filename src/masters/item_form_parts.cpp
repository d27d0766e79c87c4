/*
 * Builds the labels, text boxes, lookup boxes and check boxes that the windows place on
 * themselves, and shows an information message. Each maker gives the new control to its Qt parent,
 * which then owns it, and places it through geom. The pointer returned is for wiring and reading
 * only.
 */
#include "masters/item_form_parts.h"

#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// In the twips that geom takes: 285 is 19 pixels at 15 twips to a pixel.
constexpr int kBoxHeight = 285;
}

QLabel* ItemFormParts::Caption(QWidget* parent, const QString& name, const QString& text, int left, int top,
                               int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (width > 0)
        geom::SetGeometry(l, left, top, width, kBoxHeight);
    else {
        // Without a width the label takes the size of its text once; text set later does not widen
        // it. It sits 30 lower than the given top, so top 300 gives 330.
        l->adjustSize();
        geom::Move(l, left, top + 30);
    }
    return l;
}

QLabel* ItemFormParts::Star(QWidget* parent, int left, int top) {
    auto* l = new QLabel(QStringLiteral("*"), parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    l->adjustSize();
    // The same drop of 30 as a caption without a width, so both line up when given one top.
    geom::Move(l, left, top + 30);
    return l;
}

QLineEdit* ItemFormParts::TextBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // 0 means no limit of its own here; passed on, it would make QLineEdit accept no text at all.
    if (maxLength > 0) e->setMaxLength(maxLength);
    geom::SetGeometry(e, left, top, width, kBoxHeight);
    return e;
}

kvText* ItemFormParts::LookupBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width) {
    auto* k = new kvText(parent);
    k->setObjectName(name);
    k->SetMaxLength(maxLength);
    geom::SetGeometry(k, left, top, width, kBoxHeight);
    return k;
}

QCheckBox* ItemFormParts::CheckBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                                   int width) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    geom::SetGeometry(c, left, top, width, kBoxHeight);
    return c;
}

int ItemFormParts::Info(const QString& text, int buttons) {
    return ui::MsgBox(text, buttons | ui::vbInformation, msg::Title());
}
