/*
 * Builds a trial balance for one period and, from the same rows, the balance verdict and a small
 * profit table below it. The constructor loads the tax rate, settles the book year and period, and
 * then runs the first build, so the window opens already filled. Each build stores its result in
 * rows_, which the upper grid, the balance test and the profit table all use, so the three agree.
 * Changing year or period only alters the input; the figures follow at the next query.
 */
#include "accounting/ledgers/frm_a_trial_bal.h"

#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kCaption = QStringLiteral("试算平衡表");

QLabel* PlacedLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                    int height) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    geom::SetGeometry(l, left, top, width, height);
    return l;
}
} // namespace

frmATrialBal::frmATrialBal(QWidget* parent) : LedgerWindow(parent) {
    setObjectName(QStringLiteral("frmATrialBal"));
    Label2 = PlacedLabel(this, QStringLiteral("Label2"), QStringLiteral("会计年度"), 240, 810, 720, 180);
    txtYear = FormParts::TextBox(this, QStringLiteral("txtYear"), 4, 1080, 765, 615);
    // Leaving the year box switches the table names but builds nothing.
    connect(txtYear, &QLineEdit::editingFinished, this, [this] { ChooseBookYear(); });
    Label1 = PlacedLabel(this, QStringLiteral("Label1"), QStringLiteral("会计期间"), 2040, 810, 720, 180);
    kvTPeriod = MakePeriodBox(QStringLiteral("kvTPeriod"), 2880, 765, 615);
    ChkNotPost =
        FormParts::CheckBox(this, QStringLiteral("ChkNotPost"), QStringLiteral("包含未登账凭证"), 4200, 773, 1695);
    geom::SetHeight(ChkNotPost, 255);
    LblResult = PlacedLabel(this, QStringLiteral("LblResult"), QString(), 6600, 810, 1260, 180);
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    geom::SetGeometry(vsFG, 120, 1200, 8655, 4335);
    vsFG->SetEditable(false);
    vsFGTotal = new FlexGrid(this);
    vsFGTotal->setObjectName(QStringLiteral("vsFGTotal"));
    geom::SetGeometry(vsFGTotal, 120, 5760, 8655, 1095);
    vsFGTotal->SetEditable(false);
    // Leaving the period box checks it against the period the window opened
    // on: a blank or unknown period returns to the book's current period.
    connect(kvTPeriod, &kvText::LostFocus, this, [this] { CheckPeriod(kvTPeriod, LastPeriod); });

    // The tax rate is loaded in the step SetUpFrame runs before sizing, well ahead of the first
    // build, which needs it for the profit table.
    SetUpFrame(kCaption, QStringLiteral("打印查询帮助"), [this] { LoadIncomeTaxRate(); });
    // Must precede the build, because Tables() passes on the year and table names this call sets.
    LedgerWindow::ChooseBookYear();
    kvTPeriod->SetText(QString::number(gCurPeriod));
    LastPeriod = gCurPeriod;
    BuildTrialBalance();
}

void frmATrialBal::LoadIncomeTaxRate() {
    try {
        IncomeTaxRate = ::LoadIncomeTaxRate(*gConn);
    } catch (const DbError&) {
        // A rate that cannot be read counts as "0", so the window still opens and the profit table
        // is worked out with that rate.
        IncomeTaxRate = QStringLiteral("0");
    }
    SetControlTag(vsFGTotal, IncomeTaxRate);
}

// Tests the rows of the last build, so it has meaning only after BuildTrialBalance has filled
// rows_.
bool frmATrialBal::IsTrialBalanced() const { return ::IsTrialBalanced(rows_); }

void frmATrialBal::BuildTrialBalance() {
    building_ = true;
    vsFG->SetRedraw(false);
    vsFG->SetCols(10);
    // Cuts the grid back to its two heading rows, because FillRows leaves empty cells unwritten
    // and old figures could otherwise stay.
    vsFG->SetRows(2);
    vsFG->SetFixedRows(2);
    try {
        rows_ = ::BuildTrialBalance(*gConn, Tables(), kvTPeriod->Text(), ChkNotPost->isChecked(),
                                    FirstLevelLength(gAccStruct));
    } catch (const DbError& e) {
        // The rows of the earlier build are dropped too, so rows_ does not hold figures the grid
        // no longer shows.
        rows_.clear();
        BuildTrialBalanceHeader();
        vsFG->SetRedraw(true);
        building_ = false;
        ShowQueryError(e);
        return;
    }
    FillRows(vsFG, 2, rows_, 10);
    // Reads "试算结果：平衡" when the rows balance and "试算结果：不平衡" when they do not.
    LblResult->setText(QStringLiteral("试算结果：") + (IsTrialBalanced() ? QString() : QStringLiteral("不")) +
                       QStringLiteral("平衡"));
    vsFG->SetRedraw(true);
    // Comes after rows_ is filled, since the profit is computed from it.
    BuildTrialProfit();
    BuildTrialBalanceHeader();
    building_ = false;
}

void frmATrialBal::BuildTrialBalanceHeader() {
    FlexGrid* g = vsFG;
    g->SetRedraw(false);
    g->SetFixedRows(2);
    g->SetCols(10);
    g->SetFixedCols(0);
    const QStringList top =
        QStringLiteral("科目代码|科目名称|方向|期初余额|期初余额|本期发生额|本期发生额|当前余额|当前余额|科目类型")
            .split(u'|');
    const QStringList second =
        QStringLiteral("科目代码|科目名称|方向|借方余额|贷方余额|借方金额|贷方金额|借方余额|贷方余额|科目类型")
            .split(u'|');
    for (int c = 0; c < 10; ++c) {
        g->SetTextMatrix(0, c, top[c]);
        g->SetTextMatrix(1, c, second[c]);
    }
    // Neighbouring heading cells with equal text are drawn as one: "期初余额" spans columns 3 and 4,
    // and "科目代码" spans both heading rows. Limiting this to fixed cells keeps equal values in the
    // data rows apart, so the repeated texts above must stay identical.
    g->SetMergeCells(flexMergeFixedOnly);
    g->SetMergeRow(0, true);
    for (int c : {0, 1, 2}) g->SetMergeCol(c, true);
    FormatAmountColumns(g, {3, 4, 5, 6, 7, 8});
    SetGridFormat(g, QStringLiteral("<<^>>>>>><"), false);
    // The six amount columns, the code, name and side fit the window.
    g->SetColWidth(-1, 930);
    g->SetColWidth(0, 900);
    g->SetColWidth(1, 1350);
    g->SetColWidth(2, 450);
    g->SetColHidden(9, true);
    g->SetRedraw(true);
}

void frmATrialBal::BuildTrialProfitLayout() {
    FlexGrid* g = vsFGTotal;
    g->SetRedraw(false);
    g->SetFixedRows(0);
    g->SetFixedCols(0);
    g->SetRows(4);
    g->SetCols(6);
    // Columns go in pairs: even ones hold labels, aligned left, and odd ones their values, aligned
    // right.
    for (int c = 0; c < 6; ++c) g->SetColAlignment(c, c % 2 ? flexAlignRightCenter : flexAlignLeftCenter);
    g->SetRowHeight(-1, 270);
    geom::SetGeometry(g, geom::Left(vsFG), 5760, geom::Width(vsFG), 1120);
    // The labels are wider than the values, so "主营业务税金及附加" shows whole.
    const int width = geom::Width(vsFG) / 6 - 50;
    // For a grid 8655 wide, width is 1442 - 50 = 1392, giving labels 1722 and values 1062; three
    // pairs take 8352.
    for (int c = 0; c < 6; ++c) g->SetColWidth(c, c % 2 ? width - 330 : width + 330);
    g->SetRedraw(true);
}

void frmATrialBal::BuildTrialProfit() {
    FlexGrid* g = vsFGTotal;
    g->SetRedraw(false);
    // Emptying the grid first discards the old cells; the layout call then makes the 4 by 6 cells
    // written below.
    g->SetRows(0);
    g->SetCols(0);
    BuildTrialProfitLayout();
    // The loops index without a size check, so the result must have at least 4 rows of 6 texts.
    const QVector<QStringList> cells = ::BuildTrialProfit(rows_, IncomeTaxRate);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) g->SetTextMatrix(r, c, cells[r][c]);
    g->SetRedraw(true);
}

void frmATrialBal::PrintLedger() {
    auto t = [this](int r, int c) { return vsFGTotal->TextMatrix(r, c); };
    const QString texts = QStringLiteral("会计年度:") + txtYear->text() + QStringLiteral("|会计期间:") +
                          kvTPeriod->Text() + QLatin1Char('|') + LblResult->text() + QLatin1Char('$') + t(0, 0) + u':' +
                          t(0, 1) + u'|' + t(0, 2) + u':' + t(0, 3) + u'|' + t(0, 4) + u':' + t(0, 5) +
                          QStringLiteral(";|") + t(1, 0) + u':' + t(1, 1) + u'|' + t(1, 2) + u':' + t(1, 3) + u'|' +
                          t(1, 4) + u':' + t(1, 5) + QStringLiteral(";|") + t(2, 0) + u':' + t(2, 1) + u'|' + t(2, 2) +
                          u':' + t(2, 3) + u'|' + t(2, 4) + u':' + t(2, 5) + QStringLiteral(";|") + t(3, 0) + u':' +
                          t(3, 1) + u'|' + t(3, 4) + u':' + t(3, 5);
    // The 14 counts the texts split at both "|" and "$": year, period and result, then eleven
    // label and value pairs. The last profit row gives only two pairs, leaving out columns 2 and
    // 3. The 2 is the number of heading rows.
    HandToPrinter(QStringLiteral("aTrialBal"), 5, vsFG, 2, 14, texts,
                  QStringLiteral("1,1,0,2|1,2,0,2|1,3,0,2|1,4,2,0|1,6,2,0|1,8,2,0|2,4,0,0|2,5,0,0|2,6,0,0|2,7,0,0|"
                                 "2,8,0,0|2,9,0,0|"));
}
