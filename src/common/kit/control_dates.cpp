#include "common/kit/control_dates.h"

#include "common/kit/form_controls.h"
#include "common/text_procs.h"
#include "platform/db/db_access.h"

#include <QVariant>
#include <QWidget>

namespace {

// The text a date control shows; false when it has none that can be read.
bool ReadControlText(const QWidget* control, QString* text) {
    if (!control) return false;
    switch (TypeOfControl(control)) {
        case ControlType::TextBox:
        case ControlType::RichTextBox:
        case ControlType::KvText: *text = ControlText(control); return true;
        default: break;
    }
    // Other text controls publish their text as a property.
    for (const char* name : {"Text", "text"}) {
        const QVariant v = control->property(name);
        if (v.isValid() && v.canConvert<QString>()) {
            *text = v.toString();
            return true;
        }
    }
    return false;
}

} // namespace

QString DateTextOrToday(const QWidget* control) {
    QString text;
    return DateTextOrToday(ReadControlText(control, &text) ? text : QString());
}

QString NormalizeDateText(const QWidget* control) {
    QString text;
    return NormalizeDateText(ReadControlText(control, &text) ? text : QString());
}

QString DateBoxChars() { return QStringLiteral("0123456789-/年月日"); }

int FilterDateKey(int keyAscii) { return DbAccess::FilterCharKey(keyAscii, DateBoxChars(), true, true); }
