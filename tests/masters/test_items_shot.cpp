// Screenshots of the item, item list, category and warehouse windows inside
// the main window on the sample book, run by hand under Xvfb (not a test):
//   xvfb-run -a -s "-screen 0 1280x900x24" build/tests/test_items_shot <folder>
// The windows open as the user opens them: the item card and the warehouses
// from the menu bar (by their keys while the bar lacks them), the item list from the function tree's key, the
// categories from the module navigator. Saves items-*.png in the folder.
#include "masters/master_windows.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_card.h"
#include "platform/db/db_access.h"
#include "platform/os/ui.h"
#include "platform/widgets/indextab.h"
#include "shell/main_window.h"
#include "shell/navigator.h"
#include "shell/shell_windows.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

class ShotUi : public ui::Backend {
public:
    int Message(const ui::MessageRequest& r) override {
        qWarning("message: %s", qPrintable(r.text));
        return ui::vbOK;
    }
    QString Input(const QString&, const QString&, const QString&, bool*) override { return QString(); }
    QString OpenFile(QWidget*, const ui::FileRequest&) override { return QString(); }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return QString(); }
    bool PrinterDialog(QWidget*, QPrinter*) override { return false; }
    int ExecModal(QWidget* w) override {
        w->close();
        return 0;
    }
    qint64 TickCount() override { return 0; }
    QPoint CursorPos() override { return QPoint(-5000, -5000); }
};

void Settle() {
    for (int i = 0; i < 15; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

void Shot(QWidget* main, const QString& folder, const QString& name) {
    Settle();
    const QString path = folder + QStringLiteral("/items-") + name + QStringLiteral(".png");
    if (!main->grab().save(path)) qWarning("could not save %s", qPrintable(path));
}

// The menu item of that name when the menu bar has one, else the item's key
// as the function tree opens it.
void OpenByMenu(frmMain* main, const QString& menuId, const QString& menuKey) {
    if (QAction* item = main->MenuItem(menuId)) {
        item->trigger();
        return;
    }
    qWarning("the menu bar has no item %s; opening %s by its key", qPrintable(menuId), qPrintable(menuKey));
    main->OpenMenuKey(menuKey);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterMasterWindows();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir programDir;
    for (const char* file : {"system.dat", "Sample.kv", "Data.dat"}) {
        QFile::copy(QStringLiteral(KV_BIN_DIR "/") + QLatin1String(file), programDir.filePath(QLatin1String(file)));
        QFile::setPermissions(programDir.filePath(QLatin1String(file)), QFile::ReadOwner | QFile::WriteOwner);
    }
    SetProgramFolder(programDir.path());
    ShotUi shotUi;
    ui::SetBackend(&shotUi);
    gSysConn = DbAccess::OpenDatabase(programDir.filePath(QStringLiteral("system.dat")));

    auto* main = new frmMain;
    main->resize(1200, 820);
    main->show();
    if (!OpenSampleBook()) return 1;
    Settle();

    // The item card from the menu bar (货品档案), on an item kept in two warehouses.
    OpenByMenu(main, QStringLiteral("DAA"), QStringLiteral("iItems"));
    auto* card = WindowRegistry::Find<frmIinvitem>();
    if (!card) return 2;
    card->kvtitemid->SetText(QStringLiteral("0101001"));
    card->DataRead();
    Shot(main, folder, QStringLiteral("card"));
    card->vsT->SetCurrTab(1);
    Shot(main, folder, QStringLiteral("card-stock"));
    WindowRegistry::CloseAll();

    // The item list by its key, as the function tree opens it.
    main->OpenMenuKey(QStringLiteral("iItemList"));
    Shot(main, folder, QStringLiteral("list"));
    WindowRegistry::CloseAll();

    // The categories from the module navigator's inventory pictures.
    frmMemu* balloon = frmMemu::OpenBalloon(QStringLiteral("库存管理"), main->Image[3]);
    if (balloon) balloon->PictureClick(QStringLiteral("ImgIitemkind"));
    if (frmMemu::Instance()) frmMemu::Instance()->close();
    Shot(main, folder, QStringLiteral("categories"));
    WindowRegistry::CloseAll();

    // The warehouses from the menu bar (仓库设置).
    OpenByMenu(main, QStringLiteral("DGB"), QStringLiteral("iWarehouse"));
    Shot(main, folder, QStringLiteral("warehouses"));
    WindowRegistry::CloseAll();

    main->hide();
    ui::SetBackend(nullptr);
    return 0;
}
