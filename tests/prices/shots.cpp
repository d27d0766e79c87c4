// Pictures of the sales price windows over the sample book, for looking at
// them: run under xvfb-run with the folder to write into
// (prices_shots /work/shots/prices); writes prices-<window>.png.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "sales/prices/price_adjust.h"
#include "sales/prices/price_list.h"
#include "sales/prices/price_plan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    settle();
    w->grab().save(folder + QStringLiteral("/prices-") + name + QStringLiteral(".png"));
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
    LoadBookSettings();
    LoadCurrentPeriod();

    {
        gMenuKey = QStringLiteral("sPricePlan");
        frmSPricePlan w;
        w.show();
        settle();
        w.txtRetailRate->setText(QStringLiteral("25"));
        w.txtWholeSaleRate->setText(QStringLiteral("18"));
        w.txtAgentRate->setText(QStringLiteral("12"));
        w.txtLowestRate->setText(QStringLiteral("8"));
        w.OptSalePrice->click();
        w.kvTSaleReportID->SetText(QStringLiteral("DJ2026002"));
        w.kvTReportDate->SetText(QStringLiteral("2026年02月01日"));
        shoot(&w, folder, QStringLiteral("frmSPricePlan"));
        w.OptCat->click();
        w.kvTIcat->SetText(QStringLiteral("03"));
        w.kvTIcat->setFocus();
        w.vsFG_Price->setFocus();
        shoot(&w, folder, QStringLiteral("frmSPricePlan-category"));
        w.kvTSaleReportID->SetText(QStringLiteral("DJ2026001"));
        w.OpenPlan();
        shoot(&w, folder, QStringLiteral("frmSPricePlan-browsing"));
    }
    {
        gMenuKey = QStringLiteral("sPriceAdjust");
        frmSPriceAdjust w;
        w.kvTSaleReportID->SetText(QStringLiteral("DJ2026001"));
        w.kvTReportDate->SetText(QStringLiteral("2026年01月05日"));
        w.PlanValidate();
        shoot(&w, folder, QStringLiteral("frmSPriceAdjust"));
    }
    {
        gMenuKey = QStringLiteral("sPriceList");
        frmSPriceList w;
        shoot(&w, folder, QStringLiteral("frmSPriceList"));
        w.OptByCat->click();
        w.kvTIcat->SetText(QStringLiteral("0101"));
        w.lblCatName->setText(QStringLiteral("电视"));
        w.QueryPriceList();
        shoot(&w, folder, QStringLiteral("frmSPriceList-category"));
    }
    gConn.reset();
    gSysConn.reset();
    return 0;
}
