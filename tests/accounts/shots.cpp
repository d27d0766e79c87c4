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

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    w->raise();
    w->activateWindow();
    settle();
    w->grab().save(folder + QStringLiteral("/closing-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("sample.kv"));
    const QString sys = dir.filePath(QStringLiteral("system.dat"));
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Sample.kv"), book);
    QFile::copy(QStringLiteral(KV_BIN_DIR "/system.dat"), sys);
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
    gConn = std::make_shared<Connection>();
    gConn->Open(book);
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(sys);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gBookPath = book;
    LoadBookSettings();
    LoadCurrentPeriod();
    RegisterAccountWindows();

    gMenuKey = QStringLiteral("aAccSetup");
    auto* list = WindowRegistry::Get<frmAccSetup>();
    shoot(list, folder, QStringLiteral("chart"));
    list->OptAll->click();
    shoot(list, folder, QStringLiteral("chart-all"));
    list->close();

    auto* editor = WindowRegistry::Get<frmAccEdit>();
    editor->ReadData(QStringLiteral("1131"));
    shoot(editor, folder, QStringLiteral("editor"));
    editor->Cleardata();
    editor->kvSuperAccID->SetText(QStringLiteral("1002"));
    editor->kvtType->SetText(QStringLiteral("资产"));
    editor->kvAccID->SetText(QStringLiteral("1002001"));
    editor->txtAccName->setText(QStringLiteral("工商银行中关村支行"));
    shoot(editor, folder, QStringLiteral("editor-new"));
    editor->fEdit = false; // nothing to ask when it closes
    editor->close();

    gMenuKey = QStringLiteral("aMonthCheck");
    auto* month = WindowRegistry::Get<FrmAMonthCheck>();
    shoot(month, folder, QStringLiteral("month"));
    month->close();
    settle();
    return 0;
}
