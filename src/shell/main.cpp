#include "accounting/accounts/windows/frm_acc_edit.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "common/kit/module_colors.h"
#include "common/kit/res_pictures.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/about_box.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/book_wait.h"
#include "platform/os/qt_chinese.h"
#include "platform/os/ui.h"
#include "printing/print_job.h"
#include "shell/main_window.h"
#include "shell/probe.h"
#include "shell/program_windows/program_windows.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvana"));
    // Qt's own dialogs in Chinese; without the translation files they stay in English.
    InstallQtChinese();
    // A window that names no icon of its own (the features window, Qt's
    // dialogs) shows the program's in its frame, not Qt's.
    QApplication::setWindowIcon(LoadResIcon(GetModuleIconKey(QStringLiteral("Others"))));

    // The controls' about boxes go through the program's dialog seam like every other message.
    const auto about = [](const QString& name) {
        ui::MsgBox(kvctl::AboutText(name), ui::vbInformation, kvctl::AboutTitle(name));
    };
    kvText::AboutBoxHook = about;
    kvButton::AboutBoxHook = about;

    // A wait on the book (a lock another copy holds, a backup, a restore)
    // shows the busy pointer for as long as it lasts.
    kvdb::SetWaitShow(ui::ShowWaiting);

    // Printing, the preview and PDFs use the Chinese fonts the book's layouts name.
    InstallPrintFonts();

    RegisterProgramWindows();
    // The window libraries make their windows known by class name here, before
    // the main window opens: the menus and the navigation tree open a window
    // only once its maker is registered. One call per library.

    StartProbeIfAsked();
    if (!Main()) return 0;
    return app.exec();
}
