/*
 * Builds the period closing window and runs the closing from its command button. The constructor
 * lays out the labels, reads the year's last period and shows the current one. A click is matched
 * by caption and leads to the member CloseMonth, which hands the work to the free function of that
 * name. The label is filled from the login globals gCurYear and gCurPeriod, so it changes only
 * when ShowPeriod runs again.
 */
#include "accounting/accounts/windows/frm_month_check.h"

#include "accounting/accounts/closing.h"
#include "common/kit/control_geometry.h"
#include "common/login_state.h"
#include "common/work_log.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/os/ui.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>

namespace {
const QString kCaption = QStringLiteral("期末结转");
} // namespace

FrmAMonthCheck::FrmAMonthCheck(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("FrmAMonthCheck"));
    // Qt deletes the window once a close is accepted, so it must be created with new and not be
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    geom::Resize(this, 6600, 4600);

    auto* periodCaption = new QLabel(QStringLiteral("结账月份"), this);
    periodCaption->setObjectName(QStringLiteral("lblPeriodCaption"));
    geom::SetGeometry(periodCaption, 600, 900, 1000, 300);
    lblPeriod = new QLabel(this);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    geom::SetGeometry(lblPeriod, 1650, 900, 2500, 300);
    QFont strong = lblPeriod->font();
    strong.setBold(true);
    lblPeriod->setFont(strong);

    Frame1 = new QGroupBox(QStringLiteral("注意事项"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    geom::SetGeometry(Frame1, 600, 1400, 5400, 2600);
    const char* const notes[] = {"1、结账后不能生成该期间的凭证。", "2、有未记账的凭证不能转账。",
                                 "3、月末对账正确后才能结账。", "4、年末结账时应将数据备份后再结账。",
                                 "5、单击“结账”按钮进行操作。"};
    // The bound must match the number of notes. Rows are 420 apart: the fifth starts at 350 + 4 *
    // 420 = 2030 and ends at 2330, within the frame's height of 2600.
    for (int i = 0; i < 5; ++i) {
        auto* note = new QLabel(QString::fromUtf8(notes[i]), Frame1);
        note->setObjectName(QStringLiteral("Label2_%1").arg(i));
        geom::SetGeometry(note, 300, 350 + i * 420, 4900, 300);
        Label2 << note;
    }

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("结账帮助"), this, kCaption);
    // A failed read is reported but the window still opens, with intLastPeriod left at 0.
    try {
        intLastPeriod = GetLastPeriod(*gConn, gCurYear);
    } catch (const DbError& e) {
        ui::MsgBox(e.description, ui::vbInformation);
    }
    ShowPeriod();
    WriteOpeningLog(this, kCaption);
}

void FrmAMonthCheck::ShowPeriod() {
    lblPeriod->setText(QString::number(gCurYear) + QStringLiteral("年") + QString::number(gCurPeriod) +
                       QStringLiteral("月"));
}

void FrmAMonthCheck::CloseMonth() {
    ClosingContext context;
    context.owner = this;
    context.prompt = [](const QString& caption, bool show) { frmPrompt::pubShowMe(caption, false, show, 0); };
    blnBackupCancelled = false;
    // The leading :: is required, since the member of the same name hides the free function here.
    const ClosingOutcome outcome = ::CloseMonth(*gConn, context);
    // Read again whatever the outcome; if the read fails, the earlier value stays.
    try {
        intLastPeriod = GetLastPeriod(*gConn, gCurYear);
    } catch (const DbError&) {}
    if (outcome == ClosingOutcome::Closed) ShowPeriod();
}

void FrmAMonthCheck::kvbGroup_Click(int index) {
    // The match is on the button's text, so a changed caption would send the click to the base
    // class instead.
    if (ButtonCaption(index) == QStringLiteral("结账"))
        CloseMonth();
    else
        WorkWindow::kvbGroup_Click(index);
}

void FrmAMonthCheck::closeEvent(QCloseEvent* event) {
    WriteWorkLog(kCaption, opCloseForm);
    WorkWindow::closeEvent(event);
}
