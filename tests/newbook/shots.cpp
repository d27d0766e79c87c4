// Pictures of the new-book wizard and the balance windows, for looking at
// them: run under xvfb-run with the folder to write into
// (newbook_shots /work/shots/newbook); writes newbook-<window>.png.
#include "accounting/newbook/balance_windows.h"
#include "accounting/newbook/book_creation.h"
#include "accounting/newbook/new_book_wizard.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    settle();
    w->grab().save(folder + QStringLiteral("/newbook-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    QTemporaryDir dir;
    const QString sys = dir.filePath(QStringLiteral("system.dat"));
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), dir.filePath(QStringLiteral("Data.dat")));
    QFile::copy(QStringLiteral(KV_BIN_DIR "/system.dat"), sys);
    QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(dir.filePath(QStringLiteral("Data.dat")), QFile::ReadOwner | QFile::WriteOwner);
    SetProgramFolder(dir.path());
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(sys);

    frmMNew w;
    for (int step = 0; step < 8; ++step) {
        w.vsT->setCurrentIndex(step);
        w.lblPrompt->setText(w.StepTitles[step]);
        if (step == 1) w.txtCompanyName->setText(QStringLiteral("华东贸易有限公司"));
        shoot(&w, folder, QStringLiteral("frmMNew-%1").arg(step));
    }

    NewBookInput in;
    in.company = QStringLiteral("华东贸易有限公司");
    in.callingName = QStringLiteral("商品流通");
    in.callingCode = QStringLiteral("1");
    in.taxType = QStringLiteral("一般纳税人");
    in.startYear = 2008;
    in.startMonth = 4;
    in.bookName = QStringLiteral("shots");
    LoginNewBook(CreateBookFile(*gSysConn, dir.path(), in), in.adminName);
    gConn->Execute(QStringLiteral("Insert Into aMyAccList (AccID, AccName, DC, LastLevel, \"Year\", Period) "
                                  "Values ('100101', '人民币现金', 1, 1, 2008, 4)"));
    gConn->Execute(
        QStringLiteral("Update aMyAccList Set yrBegining=5000, YDebit=2000, YCredit=1500, MonthBeginBal=5500 "
                       "Where AccID In ('1001','100101')"));
    gMenuKey = QStringLiteral("aInit");
    {
        frmAccInitialize f;
        shoot(&f, folder, QStringLiteral("frmAccInitialize"));
    }
    {
        frmAccIniBalEdit f;
        f.kvTPeriod->SetText(QStringLiteral("2"));
        f.LoadPeriodGrid();
        shoot(&f, folder, QStringLiteral("frmAccIniBalEdit"));
    }
    gConn.reset();
    return 0;
}
