// Pictures of the account windows over the sample book, for looking at them:
// run under xvfb-run with the folder to write into (accounts_shots
// /work/shots); writes closing-editor.png, closing-chart.png,
// closing-chart-all.png and closing-month.png.
#include "accounting/accounts/windows/frm_acc_edit.h"
#include "accounting/accounts/windows/frm_acc_setup.h"
#include "accounting/accounts/windows/frm_month_check.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"

#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("closing"));
    RegisterAccountWindows();

    gMenuKey = QStringLiteral("aAccSetup");
    auto* list = WindowRegistry::Get<frmAccSetup>();
    shots.Shoot(list, QStringLiteral("chart"));
    list->OptAll->click();
    shots.Shoot(list, QStringLiteral("chart-all"));
    list->close();

    auto* editor = WindowRegistry::Get<frmAccEdit>();
    editor->ReadData(QStringLiteral("1131"));
    shots.Shoot(editor, QStringLiteral("editor"));
    editor->Cleardata();
    editor->kvSuperAccID->SetText(QStringLiteral("1002"));
    editor->kvtType->SetText(QStringLiteral("资产"));
    editor->kvAccID->SetText(QStringLiteral("1002001"));
    editor->txtAccName->setText(QStringLiteral("工商银行中关村支行"));
    shots.Shoot(editor, QStringLiteral("editor-new"));
    editor->fEdit = false; // nothing to ask when it closes
    editor->close();

    gMenuKey = QStringLiteral("aMonthCheck");
    auto* month = WindowRegistry::Get<FrmAMonthCheck>();
    shots.Shoot(month, QStringLiteral("month"));
    month->close();
    SettleEvents();
    return 0;
}
