// Pictures of the stock slip windows over the sample book, for looking at
// them: run under xvfb-run with the folder to write into
// (stock_slips_shots /work/shots/stockslips); writes slips-<window>.png.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "inventory/slips/stock_in_list.h"
#include "inventory/slips/stock_in_window.h"
#include "inventory/slips/stock_out_list.h"
#include "inventory/slips/stock_out_window.h"
#include "inventory/slips/stock_slip_records.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"

#include "support/shots.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Saves one stock-in and one stock-out slip, then builds the windows one after another and takes a
// picture of each. The saves come first because the two filled windows look their slip up by
// number. Both saves start from one slip in memory: the stock-out is a copy with its number, type,
// note and rows replaced, so the date, warehouse and people are the same in both.
StockSlipRow Row(const QString& item, double qty, double price) {
    StockSlipRow r;
    r.itemId = item;
    r.qty = qty;
    r.price = price;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShotBook shots(argc, argv, QStringLiteral("slips"));
    gIsCombine = false;

    const QString day = rt::Today().toString(QStringLiteral("yyyy年MM月dd日"));
    StockSlip in;
    in.date = day;
    in.warehouseId = QStringLiteral("01");
    in.typeId = QStringLiteral("8");
    in.deptId = QStringLiteral("01");
    in.registerId = QStringLiteral("001");
    in.receiverId = QStringLiteral("002");
    in.verifierId = QStringLiteral("001");
    in.note = QStringLiteral("展会样机退回入库");
    in.rows = {Row(QStringLiteral("0101001"), 2, 2150), Row(QStringLiteral("0103001"), 24, 66.5)};
    // The slip has no number yet, so the save draws one, and the result is the only place to learn
    // it for ShowSlip below.
    const SlipSaveResult savedIn = SaveStockInSlip(*gConn, in, gUserName, false);
    StockSlip out = in;
    // The copy would otherwise carry the empty number of the stock-in; a fixed one lets the window
    // below ask for it by name.
    out.number = QStringLiteral("CK0001");
    out.typeId = QStringLiteral("2");
    out.note = QStringLiteral("办公室自用");
    out.rows = {Row(QStringLiteral("0102001"), 1, 0), Row(QStringLiteral("0103001"), 5, 0)};
    SaveStockOutSlip(*gConn, out, false);

    {
        // Each window has its own block, so it is destroyed before the next is built.
        frmIIn w;
        w.show();
        w.ShowSlip(savedIn.number);
        shots.Shoot(&w, QStringLiteral("frmIIn"));
    }
    {
        frmIIn w;
        shots.Shoot(&w, QStringLiteral("frmIIn-new"));
    }
    {
        frmIOut w;
        w.show();
        w.ShowSlip(QStringLiteral("CK0001"));
        shots.Shoot(&w, QStringLiteral("frmIOut"));
    }
    {
        frmIInList w;
        shots.Shoot(&w, QStringLiteral("frmIInList"));
    }
    {
        frmIOutList w;
        shots.Shoot(&w, QStringLiteral("frmIOutList"));
    }
    return 0;
}
