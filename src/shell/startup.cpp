/*
 * Runs the start in a fixed order: the lock file, system.dat opened into gSysConn, the stored
 * start choice, the modal splash, the main window, then one modal window over it. Either of the
 * first two steps can end the start with nullptr, before any window but a message box has shown.
 */
#include "shell/startup.h"

#include "common/login_state.h"
#include "platform/db/db_access.h"
#include "platform/os/ui.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/shell_data.h"
#include "shell/shell_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace {

// Destroying a QLockFile releases it, so the lock sits in a static and is held until the process
// ends.
std::unique_ptr<QLockFile>& RunningLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

bool AnotherCopyRuns() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/korvana.lock"));
    // Zero turns off expiry by age; a copy that has run for hours still holds its lock.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return true;
    RunningLock() = std::move(lock);
    return false;
}

} // namespace

frmMain* Main() {
    if (AnotherCopyRuns()) {
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        ui::MsgBox(QStringLiteral("程序") + exe + QStringLiteral("已经运行。"), ui::vbInformation,
                   QString::fromUtf8(ui::kDefaultTitle));
        return nullptr;
    }
    gSysConn = DbAccess::OpenDatabase(ProgramFolder() + QStringLiteral("/system.dat"));
    if (!gSysConn) {
        ui::MsgBox(QStringLiteral("系统文件有误，请重新安装应用程序！"), ui::vbInformation,
                   QString::fromUtf8(ui::kDefaultTitle));
        return nullptr;
    }
    QString choice;
    // A failed read leaves the choice empty, which leads to the login window.
    try {
        choice = ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook"));
    } catch (const DbError&) {
        choice.clear();
    }
    {
        frmSplash splash;
        ui::ExecModal(&splash);
    }
    auto* main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose, true);
    main->show();
    if (choice == QStringLiteral("1")) {
        frmWelcome welcome(main);
        ui::ExecModal(&welcome);
    } else {
        frmLogin login(main);
        ui::ExecModal(&login);
    }
    // The main window deletes itself on closing, perhaps while the modal window ran, so the local
    // pointer is not returned.
    return frmMain::Instance();
}
