/*
 * Shows one period's account balances in a nine-column grid under a two-row heading. The
 * constructor places the filter controls, sets year and period, and runs the first query; later
 * queries come in through RunQuery. QueryBalanceTable reads the controls, fills the grid from row
 * 2 and then restores headings and widths, while building_ marks the grid as being rebuilt.
 * LastPeriod holds the period read back after the box was last checked.
 */
#include "accounting/ledgers/frm_a_book_bal.h"

#include "common/kit/control_geometry.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
const QString kCaption = QStringLiteral("科目余额表");
}

frmABookBal::frmABookBal(QWidget* parent) : LedgerWindow(parent) {
    setObjectName(QStringLiteral("frmABookBal"));
    MakeYearBox(240, 765);
    FormParts::Caption(this, QStringLiteral("lblPeriod"), QStringLiteral("会计期间"), 2040, 765);
    kvTPeriod = MakePeriodBox(QStringLiteral("kvTPeriod"), 2880, 765);
    ChkNotBuy =
        FormParts::CheckBox(this, QStringLiteral("ChkNotBuy"), QStringLiteral("无发生额不显示"), 4200, 765, 1900);
    vsFGBalance = new FlexGrid(this);
    vsFGBalance->setObjectName(QStringLiteral("vsFGBalance"));
    geom::SetGeometry(vsFGBalance, 120, 1200, 8655, 5655);
    vsFGBalance->SetEditable(false);
    // CheckPeriod gets the previous period along with the box; LastPeriod is then read back from
    // the box, so it follows whatever text the check left there.
    connect(kvTPeriod, &kvText::LostFocus, this, [this] {
        CheckPeriod(kvTPeriod, LastPeriod);
        LastPeriod = int(MoneyToNumText(kvTPeriod->Text()).toDouble());
    });

    SetUpFrame(kCaption, QStringLiteral("打印查询帮助"));
    LedgerWindow::ChooseBookYear();
    kvTPeriod->SetText(QString::number(gCurPeriod));
    LastPeriod = gCurPeriod;
    BuildBalanceHeader(true);
    QueryBalanceTable();
    WriteOpeningLog(this, kCaption);
}

// With reset the grid shrinks to its two heading rows, which drops all data. Without it only
// headings, merging and formats are written again, so it can run over a filled grid.
void frmABookBal::BuildBalanceHeader(bool reset) {
    FlexGrid* g = vsFGBalance;
    if (reset) {
        g->SetRows(2);
        g->SetCols(9);
        g->SetFixedRows(2);
        g->SetFixedCols(0);
    }
    const QStringList top{
        QStringLiteral("科目代码"),   QStringLiteral("科目名称"),       QStringLiteral("本期发生额"),
        QStringLiteral("本期发生额"), QStringLiteral("本年累计发生额"), QStringLiteral("本年累计发生额"),
        QStringLiteral("借贷\n方向"), QStringLiteral("余额"),           QStringLiteral("余额")};
    const QStringList second{QStringLiteral("科目代码"),   QStringLiteral("科目名称"), QStringLiteral("借方"),
                             QStringLiteral("贷方"),       QStringLiteral("借方"),     QStringLiteral("贷方"),
                             QStringLiteral("借贷\n方向"), QStringLiteral("期初余额"), QStringLiteral("当前余额")};
    for (int c = 0; c < 9; ++c) {
        g->SetTextMatrix(0, c, top[c]);
        g->SetTextMatrix(1, c, second[c]);
    }
    // Merging joins neighbouring cells with equal text: row 0 joins 本期发生额 over columns 2 and 3,
    // while columns 0, 1 and 6 repeat their text in both rows and join downwards.
    g->SetMergeCells(flexMergeFixedOnly);
    g->SetMergeRow(0, true);
    for (int c : {0, 1, 6}) g->SetMergeCol(c, true);
    for (int c : {2, 3, 4, 5, 7, 8}) g->SetColDataType(c, flexDTCurrency);
    g->SetColDataType(6, flexDTString);
    FormatAmountColumns(g, {2, 3, 4, 5, 7, 8});
    const int widths[9] = {2500, 2500, 1500, 1500, 1500, 1500, 1000, 2000, 2000};
    for (int c = 0; c < 9; ++c) g->SetColWidth(c, widths[c]);
}

void frmABookBal::QueryBalanceTable() {
    building_ = true;
    vsFGBalance->SetRedraw(false);
    BuildBalanceHeader(true);
    try {
        // The leading :: picks the free function; without it the name would find this member,
        // which takes no arguments.
        const LedgerRows rows = ::QueryBalanceTable(*gConn, Tables(), kvTPeriod->Text(), ChkNotBuy->isChecked());
        FillRows(vsFGBalance, 2, rows, 9);
    } catch (const DbError& e) {
        // A failed query leaves just the two heading rows, and redraw and building_ are restored
        // before the error is shown.
        vsFGBalance->SetRows(2);
        vsFGBalance->SetRedraw(true);
        building_ = false;
        ShowQueryError(e);
        return;
    }
    // False here, since a reset would cut the grid back to two rows and lose what FillRows has
    // just written.
    BuildBalanceHeader(false);
    SetGridFormat(vsFGBalance, QStringLiteral("<<>>>>^>>"), false);
    // The widths fit the window: every amount and both balances stay in
    // view beside the scroll bar.
    const int widths[9] = {1250, 1100, 850, 850, 850, 850, 850, 850, 850};
    // These replace the header's widths, which add up to 16000; these add up to 8300 in a grid
    // 8655 wide.
    for (int c = 0; c < 9; ++c) vsFGBalance->SetColWidth(c, widths[c]);
    vsFGBalance->SetRedraw(true);
    building_ = false;
}

void frmABookBal::PrintLedger() {
    HandToPrinter(QStringLiteral("31"), 5, vsFGBalance, 2, 2,
                  QStringLiteral("会计年度:") + txtYear->text() + QStringLiteral("|会计期间:") + kvTPeriod->Text(),
                  QStringLiteral("1,1,0,2|1,2,0,2|1,3,2,0|1,5,2,0|1,7,0,2|1,8,2,0|2,3,0,0|2,4,0,0|2,5,0,0|2,6,0,0|"
                                 "2,8,0,0|2,9,0,0|"));
}
