#include "inventory/slips/slip_parts.h"

#include "common/field_value.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"

#include <QLabel>

namespace slipparts {

void CheckLookup(kvText* box, const QString& sql, const QString& firstCol, const QString& secondCol,
                 const QString& textCol, const QString& tagCol) {
    const QString typed = TrimSpaces(box->Text());
    if (typed.isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(sql);
    if (!rs.IsEOF() && FindCodeOrName(rs, typed, firstCol, secondCol)) {
        box->SetText(FieldValue(rs.Fields(textCol)).toString());
        SetControlTag(box, FieldValue(rs.Fields(tagCol)).toString());
        return;
    }
    box->SetText(QString());
    SetControlTag(box, QString());
}

void CheckWarehouse(kvText* box, QWidget* nameLabel, const QString& sql) {
    auto* label = qobject_cast<QLabel*>(nameLabel);
    const QString typed = TrimSpaces(box->Text());
    if (typed.isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(sql);
    if (!rs.IsEOF() && FindCodeOrName(rs, typed, QStringLiteral("名称"), QStringLiteral("代码"))) {
        box->SetText(FieldValue(rs.Fields(QStringLiteral("代码"))).toString());
        if (label) label->setText(FieldValue(rs.Fields(QStringLiteral("名称"))).toString());
        return;
    }
    box->SetText(QString());
    if (label) label->setText(QString());
}

bool Pick(QWidget* window, const QString& sql) {
    gPopSQL = sql;
    ShowPopPicker(window);
    return gPopResult.value(0).toBool();
}

QString MoneyCaption(double value) { return rt::Format(value, QStringLiteral("￥###,###.00")); }

double CaptionValue(const QString& caption) { return rt::Val(MoneyToNumText(caption)); }

int Info(const QString& text, int buttons) { return FormParts::Info(text, buttons); }

} // namespace slipparts
