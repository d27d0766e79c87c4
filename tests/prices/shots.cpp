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

#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

// Each window lives in its own block, so it is destroyed before the next menu key is set and
// before the connections are dropped at the end. Within a block the pictures build on each other:
// a later one shows whatever the earlier steps left in the fields.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("prices"));

    {
        gMenuKey = QStringLiteral("sPricePlan");
        frmSPricePlan w;
        w.show();
        SettleEvents();
        w.txtRetailRate->setText(QStringLiteral("25"));
        w.txtWholeSaleRate->setText(QStringLiteral("18"));
        w.txtAgentRate->setText(QStringLiteral("12"));
        w.txtLowestRate->setText(QStringLiteral("8"));
        w.OptSalePrice->click();
        w.kvTSaleReportID->SetText(QStringLiteral("DJ2026002"));
        w.kvTReportDate->SetText(QStringLiteral("2026年02月01日"));
        shots.Shoot(&w, QStringLiteral("frmSPricePlan"));
        w.OptCat->click();
        w.kvTIcat->SetText(QStringLiteral("03"));
        // Setting the text moves no focus. Focus goes into the category field and on to the grid,
        // so the field is left the way a user would leave it before the picture is taken.
        w.kvTIcat->setFocus();
        w.vsFG_Price->setFocus();
        shots.Shoot(&w, QStringLiteral("frmSPricePlan-category"));
        w.kvTSaleReportID->SetText(QStringLiteral("DJ2026001"));
        w.OpenPlan();
        shots.Shoot(&w, QStringLiteral("frmSPricePlan-browsing"));
    }
    {
        gMenuKey = QStringLiteral("sPriceAdjust");
        frmSPriceAdjust w;
        w.kvTSaleReportID->SetText(QStringLiteral("DJ2026001"));
        w.kvTReportDate->SetText(QStringLiteral("2026年01月05日"));
        w.PlanValidate();
        shots.Shoot(&w, QStringLiteral("frmSPriceAdjust"));
    }
    {
        gMenuKey = QStringLiteral("sPriceList");
        frmSPriceList w;
        shots.Shoot(&w, QStringLiteral("frmSPriceList"));
        w.OptByCat->click();
        w.kvTIcat->SetText(QStringLiteral("0101"));
        // The name beside the category code is written straight into the label here, not looked up
        // from the code.
        w.lblCatName->setText(QStringLiteral("电视"));
        w.QueryPriceList();
        shots.Shoot(&w, QStringLiteral("frmSPriceList-category"));
    }
    // Both connections are globals and would otherwise outlive app, which is destroyed when main
    // returns.
    gConn.reset();
    gSysConn.reset();
    return 0;
}
