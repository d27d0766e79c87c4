#include "shell/book_copy.h"

#include "common/book_files.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "common/page_check.h"
#include "common/schema_upgrade.h"
#include "common/text_procs.h"
#include "platform/db/db_access.h"
#include "platform/db/engine_error.h"
#include "platform/os/ui.h"
#include "shell/book_check.h"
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

// Why the chosen file cannot take the book's place, or empty: it must be a
// book a login would accept.
QString BackupRefusal(const QString& path) {
    if (!IsBookFile(path)) {
        const QString damaged = UnopenableBookRefusal(path);
        return damaged.isEmpty() ? QStringLiteral("无效账套！") : damaged;
    }
    ConnectionPtr backup = DbAccess::OpenDatabase(path);
    if (!backup) return QStringLiteral("无效账套！");
    if (QString refusal = DamagedBookRefusal(*backup); !refusal.isEmpty()) return refusal;
    return UnusableBookRefusal(*backup, BookTemplatePath());
}

} // namespace

void BackupBook() {
    if (!gConn || !gConn->IsOpen()) return;
    const QString source = gBookPath;
    frmMain* main = frmMain::Instance();
    const QString target = ui::GetSaveFileName(main, QStringLiteral("备份到"), kFilter, ProgramFolder(),
                                               BackupFileName(QDateTime::currentDateTime()));
    if (TrimSpaces(target).isEmpty()) return;
    // The copy that follows paints nothing while it works.
    ui::ClearClosedDialogs();
    LastDialogName() = target;
    // Under any spelling of its path: a copy renamed over the open book
    // would leave the session writing to a file that has no name any more.
    if (IsSameFile(target, source)) {
        Info(kSameFile);
        return;
    }
    // An existing target (an older backup) is replaced only by a whole copy.
    QString error;
    // A backup is what a restore takes the book back to: a damaged book is
    // not copied over an older backup that may be sound.
    if (!CopyBookWhole(*gConn, target, &error, true))
        ui::MsgBox(QStringLiteral("数据备份失败：") + error, int(ui::vbOKOnly) | int(ui::vbExclamation));
    frmPrompt::pubShowMe(QStringLiteral("正在进行数据备份 ..."), false, true, 1000);
}

void RestoreBook() {
    if (!gConn || TrimSpaces(gBookPath).isEmpty()) return;
    frmMain* main = frmMain::Instance();
    const QString backup =
        ui::GetOpenFileName(main, QStringLiteral("恢复从"), kFilter, ProgramFolder(), LastDialogName());
    if (TrimSpaces(backup).isEmpty()) return;
    // The check of the backup that follows paints nothing while it reads.
    ui::ClearClosedDialogs();
    LastDialogName() = backup;
    if (IsSameFile(backup, gBookPath)) {
        Info(kSameFile);
        return;
    }
    if (const QString refusal = BackupRefusal(backup); !refusal.isEmpty()) {
        Info(refusal);
        return;
    }
    if (ui::MsgBox(QStringLiteral("恢复将用备份文件“") + backup + QStringLiteral("”替换当前账套，当前账套另存为“") +
                       gBookPath + QStringLiteral(".bak”。是否继续？"),
                   int(ui::vbYesNo) | int(ui::vbQuestion) | int(ui::vbDefaultButton2),
                   QString::fromUtf8(ui::kDefaultTitle)) != ui::vbYes)
        return;
    // The question too, before the writes that may wait for the book.
    ui::ClearClosedDialogs();
    if (main) {
        // A window left open would go on with the replaced book's rows.
        if (!main->CloseAllFormsBeforeChange()) return;
        try {
            main->SaveMenuPath();
        } catch (const DbError& e) {
            // The layout's write has waited the whole busy time for the lock
            // another program holds, and the restore needs that lock too:
            // refused now, not after a second wait as long.
            if (IsBookBusy(e)) {
                Info(QStringLiteral("数据恢复失败：") + e.description);
                return;
            }
        }
    }
    QString error;
    try {
        if (!gConn->IsOpen()) gConn->Open(gBookPath);
    } catch (const DbError& e) {
        error = e.description;
    }
    // The check of the book's pages still reading would hold the restore
    // back; what it would find is about to be replaced.
    const std::shared_ptr<PageCheck> check = CurrentPageCheck();
    const bool checking = check && check->Now() == PageCheck::Verdict::Pending;
    if (checking) StopPageCheck();
    // Into the open book, under its write lock: another copy's write begun
    // before commits first and goes into the ".bak", and every copy reads
    // the restored book afterwards.
    if (!error.isEmpty() || !RestoreBookWhole(*gConn, backup, gBookPath + QStringLiteral(".bak"), &error)) {
        if (checking) CheckPagesAfterLogin(*gConn);
        Info(QStringLiteral("数据恢复失败：") + error);
        return;
    }
    try {
        if (!gConn->IsOpen()) gConn->Open(gBookPath);
        // Its pages are the backup's, checked above.
        CheckPagesAfterLogin(*gConn, true);
        ReloadBook();
    } catch (const DbError& e) {
        // The restored book does not work: the replaced one comes back, and
        // is checked as at a login.
        QString ignored;
        RestoreBookWhole(*gConn, gBookPath + QStringLiteral(".bak"), QString(), &ignored);
        try {
            if (!gConn->IsOpen()) gConn->Open(gBookPath);
            CheckPagesAfterLogin(*gConn);
            ReloadBook();
        } catch (const DbError&) {}
        Info(QStringLiteral("数据恢复失败：") + e.description);
        return;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在进行数据恢复 ..."), false, true, 1000);
    Info(QStringLiteral("数据恢复成功！"));
}
