// Pictures of the pickers as they open over the sample book, for looking at
// them: run under xvfb-run with the folder to write into
// (pickers_shots /work/shots); writes pickers-<window>.png.
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "pickers/date_picker.h"
#include "pickers/item_unit.h"
#include "pickers/multi_package.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/month_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// Handling one event can post others, such as layout and then paint, so several rounds are run,
// but a fixed number.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void shoot(QWidget* w, const QString& folder, const QString& name) {
    settle();
    w->grab().save(folder + QStringLiteral("/pickers-") + name + QStringLiteral(".png"));
}

} // namespace

// Works on temporary copies of the two databases, then opens each picker over one calling window,
// takes its picture and closes it before the next. The pickers are shown without a modal loop, so
// control comes straight back for the picture.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("sample.kv"));
    const QString sys = dir.filePath(QStringLiteral("system.dat"));
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Sample.kv"), book);
    QFile::copy(QStringLiteral(KV_BIN_DIR "/system.dat"), sys);
    // QFile::copy carries the source's permissions over, so a read-only original would give a copy
    // that cannot be written.
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
    gConn = std::make_shared<Connection>();
    gConn->Open(book);
    // The list pickers read different databases: frmPop the book, frmGPop this one.
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(sys);

    QWidget caller;
    SetControlTag(&caller, QStringLiteral("Sale"));
    auto* field = new QLineEdit(&caller);
    // Positions and sizes are in twips, 15 to a pixel: the field is 200 pixels wide and 20 high.
    geom::SetGeometry(field, 600, 600, 3000, 300);
    auto* grid = new FlexGrid(&caller);
    geom::SetGeometry(grid, 600, 1500, 6000, 1500);
    grid->SetCols(4);
    grid->SetRows(4);
    grid->Select(1, 2);
    geom::Resize(&caller, 7500, 4500);
    caller.show();
    // A picker drops from the control that has the focus, so this comes before the first one
    // opens.
    field->setFocus();
    settle();

    // Set before the picker loads, which runs it; the aliases become the column titles.
    gPopSQL = QStringLiteral("SELECT ItemID as 编号, ItemName as 名称, Unit as 单位 FROM iItem");
    frmPop* pop = frmPop::Instance();
    pop->appMod = QStringLiteral("Sale");
    pop->myForm = &caller;
    pop->show();
    shoot(pop, folder, QStringLiteral("pop"));
    pop->close();

    gPopSQL = QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia ");
    // A closed picker is unloaded, so it is asked for again and its caller and area are set anew.
    pop = frmPop::Instance();
    pop->appMod = QStringLiteral("Purchase");
    pop->myForm = &caller;
    pop->show();
    shoot(pop, folder, QStringLiteral("pop-short"));
    pop->close();

    gPopSQL = QStringLiteral("select CallingName as 行业名称,CallingCode as 行业代码 from acalling");
    frmGPop* gpop = frmGPop::Instance();
    gpop->appMod = QStringLiteral("Manager");
    gpop->myForm = &caller;
    // Loaded ahead of show so that the columns are there and the code column can be hidden before
    // the picture.
    gpop->Load();
    gpop->vsFG->SetColHidden(1, true);
    gpop->show();
    shoot(gpop, folder, QStringLiteral("gpop"));
    gpop->close();

    // The calendar opens on the field's date. Without one it would open on today, and the picture
    // would change from day to day.
    field->setText(QStringLiteral("2005年03月15日"));
    frmDate* date = frmDate::Instance();
    date->appMod = QStringLiteral("Sale");
    date->myForm = &caller;
    date->show();
    shoot(date, folder, QStringLiteral("date"));
    date->close();
    settle();

    date = frmDate::Instance();
    date->appMod = QStringLiteral("Inventory");
    date->myForm = &caller;
    date->show();
    shoot(date, folder, QStringLiteral("date-inventory"));
    date->close();
    settle();

    // The unit drop-down works from a grid cell, here row 1, column 2, selected above.
    grid->setFocus();
    frmPItemUnit* unit = frmPItemUnit::Instance();
    unit->appMod = QStringLiteral("Purchase");
    unit->myForm = &caller;
    // The package note stands before the @, the quantity after it. One 箱 is 10 盒 of 12 个, so 1箱5个
    // totals 120 + 5 = 125.
    unit->SetTag(QStringLiteral("箱#1~盒#10~个#12~@1箱5个"));
    unit->ShowUnit();
    unit->show();
    shoot(unit, folder, QStringLiteral("unit"));
    unit->close();

    frmImulti* multi = frmImulti::Instance();
    multi->appMod = QStringLiteral("Inventory");
    // Set before Load, which turns the three entries into two conversion rows: 1 箱 = 10 盒 and 1 盒
    // = 12 个.
    multi->strNo = QStringLiteral("箱#1~盒#10~个#12~");
    multi->mForm = &caller;
    multi->Load();
    multi->myResize(0);
    multi->show();
    shoot(multi, folder, QStringLiteral("multi"));
    multi->close();
    settle();
    return 0;
}
