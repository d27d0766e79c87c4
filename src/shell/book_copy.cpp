#include "shell/book_copy.h"

#include "common/book_files.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "common/schema_upgrade.h"
#include "common/text_procs.h"
#include "platform/os/ui.h"
#include "shell/main_window.h"
#include "shell/prompt.h"
#include "shell/shell_data.h"

#include <QDateTime>

namespace {

const QString kFilter = QStringLiteral("*.kv|*.kv|*.*|*.*");
const QString kSameFile = QStringLiteral("当前路径下目标账套文件不能跟源文件相同!!!");

// The dialog keeps the name of its last use in this run.
QString& LastDialogName() {
    static QString name;
    return name;
}

void Info(const QString& text) { ui::MsgBox(text, ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle)); }

void ReloadBook() {
    UpgradeBook();
    LoadBookSettings();
    gCurPeriod = LoadCurrentPeriod();
    frmMain* main = frmMain::Instance();
    if (!main) return;
    if (IsBookStarted(*gConn))
        main->ShowStartedBook();
    else
        main->ShowBookNotStarted();
}

} // namespace

void BackupBook() {
    if (!gConn || !gConn->IsOpen()) return;
    const QString source = gBookPath;
    frmMain* main = frmMain::Instance();
    const QString target = ui::GetSaveFileName(main, QStringLiteral("备份到"), kFilter, ProgramFolder(),
                                               BackupFileName(QDateTime::currentDateTime()));
    if (TrimSpaces(target).isEmpty()) return;
    LastDialogName() = target;
    // Under any spelling of its path: a copy renamed over the open book
    // would leave the session writing to a file that has no name any more.
    if (IsSameFile(target, source)) {
        Info(kSameFile);
        return;
    }
    // An existing target (an older backup) is replaced only by a whole copy.
    QString error;
    if (!CopyBookWhole(*gConn, target, &error))
        ui::MsgBox(QStringLiteral("数据备份失败：") + error, int(ui::vbOKOnly) | int(ui::vbExclamation));
    frmPrompt::pubShowMe(QStringLiteral("正在进行数据备份 ..."), false, true, 1000);
}

void RestoreBook() {
    if (!gConn || TrimSpaces(gBookPath).isEmpty()) return;
    frmMain* main = frmMain::Instance();
    const QString backup =
        ui::GetOpenFileName(main, QStringLiteral("恢复从"), kFilter, ProgramFolder(), LastDialogName());
    if (TrimSpaces(backup).isEmpty()) return;
    LastDialogName() = backup;
    if (IsSameFile(backup, gBookPath)) {
        Info(kSameFile);
        return;
    }
    if (!IsBookFile(backup)) {
        Info(QStringLiteral("无效账套！"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("恢复将用备份文件“") + backup + QStringLiteral("”替换当前账套，当前账套另存为“") +
                       gBookPath + QStringLiteral(".bak”。是否继续？"),
                   int(ui::vbYesNo) | int(ui::vbQuestion) | int(ui::vbDefaultButton2),
                   QString::fromUtf8(ui::kDefaultTitle)) != ui::vbYes)
        return;
    if (main) {
        try {
            main->SaveMenuPath();
        } catch (const DbError&) {}
        main->CloseAllForms();
    }
    gConn->Close();
    QString error;
    if (!ReplaceBookFile(gBookPath, backup, &error)) {
        gConn->Open(gBookPath);
        Info(QStringLiteral("数据恢复失败：") + error);
        return;
    }
    try {
        gConn->Open(gBookPath);
        ReloadBook();
    } catch (const DbError& e) {
        // The restored file does not work as a book: the replaced one comes back.
        gConn->Close();
        PutBackReplacedBook(gBookPath);
        try {
            gConn->Open(gBookPath);
            ReloadBook();
        } catch (const DbError&) {}
        Info(QStringLiteral("数据恢复失败：") + e.description);
        return;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在进行数据恢复 ..."), false, true, 1000);
    Info(QStringLiteral("数据恢复成功！"));
}
