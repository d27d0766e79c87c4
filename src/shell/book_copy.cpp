#include "shell/book_copy.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "common/schema_upgrade.h"
#include "common/text_procs.h"
#include "platform/os/ui.h"
#include "shell/main_window.h"
#include "shell/prompt.h"
#include "shell/shell_data.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kFilter = QStringLiteral("*.kv|*.kv|*.*|*.*");
const QString kSameFile = QStringLiteral("当前路径下目标账套文件不能跟源文件相同!!!");

// The dialog keeps the name of its last use in this run.
QString& LastDialogName() {
    static QString name;
    return name;
}

void Info(const QString& text) { ui::MsgBox(text, ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle)); }

bool SameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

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
    if (target == source) {
        Info(kSameFile);
        return;
    }
    // The copy is written beside the target first, so a failed copy leaves an existing target whole.
    const QString part = target + QStringLiteral(".part");
    QString error;
    QFile::remove(part);
    bool ok = CopyBookOnline(*gConn, part, &error);
    if (ok) {
        QFile::remove(target);
        ok = QFile::rename(part, target);
        if (!ok) error = QStringLiteral("不能写入文件 %1").arg(target);
    }
    QFile::remove(part);
    if (!ok) ui::MsgBox(QStringLiteral("数据备份失败：") + error, int(ui::vbOKOnly) | int(ui::vbExclamation));
    frmPrompt::pubShowMe(QStringLiteral("正在进行数据备份 ..."), false, true, 1000);
}

void RestoreBook() {
    if (!gConn || TrimSpaces(gBookPath).isEmpty()) return;
    frmMain* main = frmMain::Instance();
    const QString backup =
        ui::GetOpenFileName(main, QStringLiteral("恢复从"), kFilter, ProgramFolder(), LastDialogName());
    if (TrimSpaces(backup).isEmpty()) return;
    LastDialogName() = backup;
    if (SameFile(backup, gBookPath)) {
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
