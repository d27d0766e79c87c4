#include "accounting/vouchers/frm_a_voucher_post.h"

#include "accounting/vouchers/post_vouchers.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/error_text.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/ui.h"
#include "shell/prompt.h"

frmAVoucherPost::frmAVoucherPost(QWidget* parent) : VoucherSelectList(true, parent) {
    setObjectName(QStringLiteral("frmAVoucherPost"));
    chkUnchecked = chkDone;
}

void frmAVoucherPost::ApplySelection() {
    if (MoneyToNumText(kvtMonth->Text()).toInt() != gCurPeriod) {
        ui::MsgBox(PostPeriodMessage(), ui::vbInformation);
        return;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在登账......"), false, true, 0);
    int count = 0;
    BatchDetail detail;
    // The flags and the rebuild of the balances go together: "登账成功！" only
    // when both are kept.
    DbError error;
    const BatchOutcome outcome =
        ApplyPostChoices(*gConn, gCurYear, Choices(), gUserName, TodayPostDate(), &count, &error, &detail);
    frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
    switch (outcome) {
        case BatchOutcome::FlagsFailed:
            ui::MsgBox(FailureText(error, QStringLiteral("登账失败！")), ui::vbInformation);
            return;
        case BatchOutcome::RebuildFailed: ui::MsgBox(PostFailedMessage(error), ui::vbInformation); return;
        // Another copy of the program closed the period since the login.
        case BatchOutcome::PeriodClosed: ui::MsgBox(PostPeriodMessage(), ui::vbInformation); return;
        case BatchOutcome::Nothing:
        case BatchOutcome::Done:
            LoadList();
            // The count done and each voucher passed over with the reason.
            ui::MsgBox(BatchDoneMessage(true, count, detail), ui::vbInformation);
            return;
    }
}
