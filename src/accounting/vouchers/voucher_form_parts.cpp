/*
 * Wires a text box to hold a period of the current year: keys are filtered while typing, the entry
 * is checked against aPeriod when focus leaves, and the button offers a picker. The form is the
 * context of the connections, so they end with it.
 */
#include "accounting/vouchers/voucher_form_parts.h"

#include "common/kit/ask_again.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"

void HookVoucherMonthBox(QWidget* form, kvText* box) {
    QObject::connect(box, &kvText::GotFocus, form, [box] { box->SetMaxLength(2); });
    QObject::connect(box, &kvText::KeyPress, form, [box](int& k) {
        if (k != 13) k = DbAccess::FilterNumberKey(k, box->Text(), 0, box->SelStart(), box->SelLength(), false);
    });
    QObject::connect(box, &kvText::LostFocus, form, [box] {
        const RefusalTold told(box);
        const QString text = TrimSpaces(box->Text());
        bool found = false, unread = false;
        if (!text.isEmpty()) {
            try {
                found = gConn->Exists(QStringLiteral("SELECT Period FROM aPeriod WHERE \"Year\"=? AND Period=?"),
                                      {int(gCurYear), MoneyToNumText(text).toInt()});
            } catch (const DbError&) {
                // A failed read is kept apart from a missing period: the box falls back to
                // gCurPeriod, but the user is not told the entry was wrong.
                unread = true;
            }
        }
        box->SetText(found ? QString::number(MoneyToNumText(text).toInt()) : QString::number(gCurPeriod));
        // A period the year has not is said, put back and asked for again.
        if (!found && !unread && !text.isEmpty()) {
            told.Tell();
            AskAgain(box);
        }
    });
    QObject::connect(box, &kvText::BtnClick, form, [form, box] {
        // The picker takes its query from gPopSQL, so this is set first; the box changes only when
        // slot 0 of the result is true.
        gPopSQL = QStringLiteral("SELECT Period AS 会计期间 FROM aPeriod WHERE \"Year\"=%1").arg(gCurYear);
        ShowPopPicker(form);
        if (gPopResult.value(0).toBool()) box->SetText(gPopResult.value(1).toString());
    });
}
