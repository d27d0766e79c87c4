/*
 * Runs the batch audit on top of VoucherSelectList, which supplies the list and its ticks.
 * ApplySelection hands the ticks to one ApplyAuditChoices call and then reports by outcome: a
 * closed period or a failure on the flags returns early with the list as it was, and any other
 * outcome reloads it before the closing message.
 */
#include "accounting/vouchers/frm_a_voucher_check.h"

#include "accounting/vouchers/voucher_records.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/ui.h"
#include "shell/prompt.h"

frmAVoucherCheck::frmAVoucherCheck(QWidget* parent) : VoucherSelectList(false, parent) {
    setObjectName(QStringLiteral("frmAVoucherCheck"));
    chkChecked = chkDone;
}

void frmAVoucherCheck::ApplySelection() {
    // Any period in the box but the login's current one stops here, before the notice goes up or a
    // voucher is touched.
    if (MoneyToNumText(kvtMonth->Text()).toInt() != gCurPeriod) {
        ui::MsgBox(AuditPeriodMessage(), ui::vbInformation);
        return;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在审核凭证......"), false, true, 0);
    int count = 0;
    BatchDetail detail;
    DbError error;
    const BatchOutcome outcome = ApplyAuditChoices(*gConn, gCurYear, Choices(), gUserName, &count, &error, &detail);
    frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
    // Another copy of the program closed the period since the login.
    if (outcome == BatchOutcome::PeriodClosed) {
        ui::MsgBox(AuditPeriodMessage(), ui::vbInformation);
        return;
    }
    if (outcome == BatchOutcome::FlagsFailed) {
        ui::MsgBox(AuditFailedMessage(error), ui::vbInformation);
        return;
    }
    LoadList();
    // The count done and each voucher passed over with the reason.
    ui::MsgBox(BatchDoneMessage(false, count, detail), ui::vbInformation);
}
