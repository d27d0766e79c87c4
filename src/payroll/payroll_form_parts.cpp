#include "payroll/payroll_form_parts.h"

#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
constexpr int kBoxHeight = 285;
}

QLabel* PayrollFormParts::Caption(QWidget* parent, const char* name, const char* text, int left, int top, int width) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    if (width > 0) {
        geom::SetGeometry(l, left, top, width, kBoxHeight);
    } else {
        l->adjustSize();
        geom::Move(l, left, top + 30);
    }
    return l;
}

QLabel* PayrollFormParts::Star(QWidget* parent, int left, int top) {
    auto* l = new QLabel(QStringLiteral("*"), parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    l->adjustSize();
    geom::Move(l, left, top + 30);
    return l;
}

QLineEdit* PayrollFormParts::TextBox(QWidget* parent, const char* name, int maxLength, int left, int top, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    geom::SetGeometry(e, left, top, width, kBoxHeight);
    return e;
}

kvText* PayrollFormParts::LookupBox(QWidget* parent, const char* name, int maxLength, int left, int top, int width) {
    auto* k = new kvText(parent);
    k->setObjectName(QString::fromLatin1(name));
    k->SetMaxLength(maxLength);
    geom::SetGeometry(k, left, top, width, kBoxHeight);
    return k;
}

QRadioButton* PayrollFormParts::Option(QWidget* parent, const char* name, const char* text, int left, int top,
                                       int width) {
    auto* o = new QRadioButton(QString::fromUtf8(text), parent);
    o->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(o, left, top, width, kBoxHeight);
    return o;
}

QCheckBox* PayrollFormParts::CheckBox(QWidget* parent, const char* name, const char* text, int left, int top,
                                      int width) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(c, left, top, width, kBoxHeight);
    return c;
}

int PayrollFormParts::Info(const QString& text, int buttons) {
    return ui::MsgBox(text, buttons | ui::vbInformation, msg::Title());
}
