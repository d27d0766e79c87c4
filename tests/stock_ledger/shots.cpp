// Pictures of the stock ledger windows over the posting test book, for
// looking at them: run under xvfb-run with the folder to write into
// (stock_ledger_shots /work/shots/stockledger); writes ledger-<window>.png.
#include "common/login_state.h"
#include "inventory/ledger/stock_adjust_window.h"
#include "inventory/ledger/stock_ini_window.h"
#include "inventory/ledger/stock_ledger_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "support/posting_book.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>

namespace {

// Handling one event can queue others, such as the layout and paint requests that follow a show,
// so the queue is run several times before a grab.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The window stays open after the grab, so a caller can change its tab or outline and shoot it
// again under another name.
void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    settle();
    w->grab().save(folder + QStringLiteral("/ledger-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    // The fixed day lies in period 3 of 2024, the period that the rows below are written for.
    rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    PostingBook book;
    UiScript ui;
    ui.SetFailOnUnexpected(false);
    // A001 opens with 10 worth 50. The two movements below bring in 5 worth 30 and take out 2
    // worth 16, hence 13 worth 64 and a cost of 64 / 13 = 4.92. B001 has no movement, so its
    // opening and current figures are equal.
    book.Exec(QStringLiteral("insert into aAccItems(iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,CurrentTotal,"
                             "iCost) values(2024,3,'A001',10,13,50,64,4.92),(2024,3,'B001',20,20,60,60,3)"));
    book.Exec(
        QStringLiteral("insert into aAccActivities(iYear,iPeriod,IsCreateVoucher,VoucherWord,VoucherID,OrderID,"
                       "iType,ItemID,RowID,Corp,iDate,DataSource,InQty,OutQty,InTotal,OutTotal) values"
                       "(2024,3,1,'记','3','CR20240305001',12,'A001',1,'','2024年03月05日','其他入库',5,0,30,0),"
                       "(2024,3,1,'记','4','CC20240306001',14,'A001',1,'','2024年03月06日','其他出库',0,2,0,16)"));
    // Account 1243 has to agree with the ledger rows above: 64 for A001 plus 60 for B001 is 124.
    book.Exec(QStringLiteral("update aMyAccList set CurrentBal=124 where AccID='1243' and Period=3"));
    gMenuKey = QStringLiteral("aAccStock");
    frmAccStock ledger;
    shoot(&ledger, folder, QStringLiteral("summary"));
    ledger.vsIT->SetCurrTab(1);
    shoot(&ledger, folder, QStringLiteral("detail"));
    // The first item's movements closed under its opening row.
    ledger.vsFGList->SetIsCollapsed(1, flexOutlineCollapsed);
    shoot(&ledger, folder, QStringLiteral("detail-collapsed"));
    frmAccStockIni ini;
    shoot(&ini, folder, QStringLiteral("ini"));
    frmAccStockAdjust adjust;
    shoot(&adjust, folder, QStringLiteral("adjust"));
    return 0;
}
