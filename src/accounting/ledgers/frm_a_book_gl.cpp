/*
 * Lists general ledger rows for a range of periods and accounts down to a chosen code level.
 * RefreshGeneralLedger gathers the filter controls into one choice, has BuildGeneralLedger produce
 * the rows, and keeps each row's account side in sides_ under the same index as its grid row.
 * LevelCheck must have run before that, because it turns the level number into the code length the
 * query uses. ShowDetail hands the selected row's account, with year and periods, to the detail
 * ledger window.
 */
#include "accounting/ledgers/frm_a_book_gl.h"
#include "common/kit/ask_again.h"

#include "accounting/ledgers/frm_a_book_sgl.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "shell/dispatch.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
const QString kCaption = QStringLiteral("总分类账");
// Ends in a blank because PickAccount appends its Where clause directly. A nonzero DC reads as 借,
// zero as 贷.
const QString kAccountSql = QStringLiteral("Select AccID as 科目代码,AccName as 科目名称,CASE WHEN DC<>0 THEN '借' "
                                           "ELSE '贷' END as 借贷方向 From aMyAccList ");
} // namespace

frmABookGL::frmABookGL(QWidget* parent) : LedgerWindow(parent) {
    setObjectName(QStringLiteral("frmABookGL"));
    MakeYearBox(240, 765);
    FormParts::Caption(this, QStringLiteral("lblPeriod"), QStringLiteral("会计期间"), 2040, 765);
    kvtFromPeriod = MakePeriodBox(QStringLiteral("kvtFromPeriod"), 2880, 765);
    FormParts::Caption(this, QStringLiteral("lblPeriodTo"), QStringLiteral("至"), 3600, 765);
    kvtToPeriod = MakePeriodBox(QStringLiteral("kvtToPeriod"), 3900, 765);
    FormParts::Caption(this, QStringLiteral("lblCount"), QStringLiteral("科目级别"), 240, 1110);
    txtCount = FormParts::TextBox(this, QStringLiteral("txtCount"), 1, 1080, 1110, 615);
    ChkNotBuy =
        FormParts::CheckBox(this, QStringLiteral("ChkNotBuy"), QStringLiteral("无发生额不显示"), 2040, 1110, 1900);
    FormParts::Caption(this, QStringLiteral("lblAccID"), QStringLiteral("科目代码"), 240, 1455);
    kvtFromAccID = FormParts::LookupBox(this, QStringLiteral("kvtFromAccID"), 50, 1080, 1455, 1800);
    FormParts::Caption(this, QStringLiteral("lblAccTo"), QStringLiteral("至"), 3000, 1455);
    kvtToAccID = FormParts::LookupBox(this, QStringLiteral("kvtToAccID"), 50, 3300, 1455, 1800);
    vsFGBookGL = new FlexGrid(this);
    vsFGBookGL->setObjectName(QStringLiteral("vsFGBookGL"));
    geom::SetGeometry(vsFGBookGL, 120, 1850, 8655, 5000);
    vsFGBookGL->SetEditable(false);

    connect(kvtFromPeriod, &kvText::LostFocus, this, [this] {
        CheckPeriod(kvtFromPeriod, LastFromPeriod);
        LastFromPeriod = int(MoneyToNumText(kvtFromPeriod->Text()).toDouble());
    });
    connect(kvtToPeriod, &kvText::LostFocus, this, [this] {
        CheckPeriod(kvtToPeriod, LastToPeriod);
        LastToPeriod = int(MoneyToNumText(kvtToPeriod->Text()).toDouble());
    });
    connect(txtCount, &QLineEdit::editingFinished, this, &frmABookGL::LevelCheck);
    // Both account boxes share these handlers. The lambdas capture the pointer box by value, as
    // the loop variable is gone by the time a signal arrives.
    for (kvText* box : {kvtFromAccID, kvtToAccID}) {
        connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(50); });
        connect(box, &kvText::KeyPress, this, [box](int& k) {
            k = DbAccess::FilterNumberKey(k, box->Text(), 0, box->SelStart(), box->SelLength(), false);
        });
        connect(box, &kvText::BtnClick, this, [this, box] { PickAccount(box); });
        connect(box, &kvText::LostFocus, this, [this, box] { CheckAccount(box); });
    }

    SetUpFrame(kCaption, QStringLiteral("打印查询明细帮助"));
    LedgerWindow::ChooseBookYear();
    kvtFromPeriod->SetText(QString::number(gCurPeriod));
    kvtToPeriod->SetText(QString::number(gCurPeriod));
    LastFromPeriod = LastToPeriod = gCurPeriod;
    // Must come before the first refresh, which reads the code length from the tag set here. The
    // level box is still empty at this point, so it becomes the full number of levels.
    LevelCheck();
    RefreshGeneralLedger();
    WriteOpeningLog(this, kCaption);
}

void frmABookGL::kvbGroup_Click(int index) {
    // The button is recognised by its caption, not its index. A click while the grid is being
    // filled is dropped and does not reach the base class either.
    if (ButtonCaption(index) == QStringLiteral("明细")) {
        if (!building_) ShowDetail();
        return;
    }
    LedgerWindow::kvbGroup_Click(index);
}

void frmABookGL::Form_KeyPress(int& keyAscii) {
    // In the level box other keys than Enter are filtered as number input and stop here. Enter
    // (13) still goes to the base class, as do the keys of the other controls.
    if (keyAscii != 13 && ActiveControl(this) == txtCount) {
        keyAscii = DbAccess::FilterNumberKey(keyAscii, txtCount->text(), 0, txtCount->selectionStart(),
                                             txtCount->selectedText().size(), false);
        return;
    }
    LedgerWindow::Form_KeyPress(keyAscii);
}

// Turns a number of levels into a code length. Each character of gAccStruct stands for one level
// and its digit is that level's width: with a structure of "322", level 2 gives 3 + 2 = 5. The box
// keeps the level, the tag the length.
void frmABookGL::LevelCheck() {
    txtCount->setText(MoneyToNumText(txtCount->text()));
    const QString structure = TrimSpaces(gAccStruct);
    const int levels = structure.size();
    int n = int(txtCount->text().toDouble());
    // Zero, negative or too large a number means all levels: with three levels, 0 or 9 becomes 3.
    if (n > levels || n <= 0) n = levels;
    txtCount->setText(QString::number(n));
    int length = 0;
    for (int i = 0; i < n && i < structure.size(); ++i)
        if (structure.at(i).isDigit()) length += structure.at(i).digitValue();
    // Kept beside the visible text so that RefreshGeneralLedger can take the length without
    // working it out again.
    SetControlTag(txtCount, QString::number(length));
}

// Runs after the rows are filled, on success and on failure alike, so it must not lower the row
// count; it only raises it.
void frmABookGL::SetUpGrid() {
    FlexGrid* g = vsFGBookGL;
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    const QStringList heads = QStringLiteral("科目代码|科目名称|期间|摘要|借方|贷方|方向|余额|科目类别8").split(u'|');
    for (int c = 0; c < 9; ++c) g->SetTextMatrix(0, c, heads[c]);
    // The code column leaves room for the outline of a sub-account.
    const int widths[9] = {1350, 1250, 500, 1100, 1200, 1200, 500, 1200, 0};
    for (int c = 0; c < 9; ++c) g->SetColWidth(c, widths[c]);
    for (int c : {4, 5, 7}) g->SetColDataType(c, flexDTCurrency);
    FormatAmountColumns(g, {4, 5, 7});
    g->SetColDataType(6, flexDTString);
    g->SetColHidden(8, true);
    // Short results are padded with blank rows up to 20 in all. These have no entry in sides_, so
    // RowSide gives an empty string for them, and ShowDetail stops at their blank code.
    if (g->Rows() < 20) g->SetRows(20);
    for (int c = 0; c < 9; ++c) g->SetFixedAlignment(c, flexAlignCenterCenter);
    const int aligns[9] = {flexAlignLeftCenter,   flexAlignLeftCenter,  flexAlignCenterCenter,
                           flexAlignLeftCenter,   flexAlignRightCenter, flexAlignRightCenter,
                           flexAlignCenterCenter, flexAlignRightCenter, flexAlignLeftCenter};
    for (int c = 0; c < 9; ++c) g->SetColAlignment(c, aligns[c]);
}

void frmABookGL::RefreshGeneralLedger() {
    building_ = true;
    FlexGrid* g = vsFGBookGL;
    g->SetRedraw(false);
    g->SetRows(1);
    g->SetCols(9);
    // Cleared together with the rows, so that no side of the previous result can be read for a new
    // row.
    sides_.clear();
    GeneralLedgerChoice choice;
    choice.fromPeriod = kvtFromPeriod->Text();
    choice.toPeriod = kvtToPeriod->Text();
    choice.fromAcc = kvtFromAccID->Text();
    choice.toAcc = kvtToAccID->Text();
    // The tag holds the code length from LevelCheck, not the level number shown in the box.
    choice.codeLength = ControlTag(txtCount);
    choice.notBuy = ChkNotBuy->isChecked();
    try {
        const LedgerRows rows = BuildGeneralLedger(*gConn, Tables(), choice);
        FillRows(g, 1, rows, 9);
        // An empty entry for the heading row keeps both in step: the first ledger row is grid row
        // 1 and its side is sides_[1].
        sides_.append(QString());
        for (const LedgerRow& r : rows) sides_.append(r.side);
    } catch (const DbError& e) {
        g->SetRows(1);
        // Puts headings and blank rows back, so a failed query still leaves a complete, empty
        // grid.
        SetUpGrid();
        g->SetRedraw(true);
        building_ = false;
        ShowQueryError(e);
        return;
    }
    SetUpGrid();
    g->SetRedraw(true);
    building_ = false;
}

void frmABookGL::ShowDetail() {
    FlexGrid* g = vsFGBookGL;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows() || IsBlank(g->TextMatrix(row, 0))) return;
    // Everything is copied out of the grid and the fields before the other window opens, so the
    // call below does not depend on what happens to this window meanwhile.
    const QString code = g->TextMatrix(row, 0), name = g->TextMatrix(row, 1), side = RowSide(row);
    const int year = BookYear, from = LastFromPeriod, to = LastToPeriod;
    auto* detail = qobject_cast<frmABookSGL*>(ShowWorkWindow(QStringLiteral("frmABookSGL")));
    if (!detail) return;
    detail->pubShowMe(code, name, side, year, from, to);
    // pubShowMe closes its window when the code, name or side is blank or the year or first period
    // is 0. The registry is therefore asked by name before the pointer is used again.
    if (WindowRegistry::IsLoaded(QStringLiteral("frmABookSGL"))) WindowRegistry::BringForward(detail);
}

// The picker is driven by globals: gPopSQL goes in, gPopResult comes out. Entry 0 tells whether
// something was picked and entry 1 is the code; without a pick the box keeps its text.
void frmABookGL::PickAccount(kvText* box) {
    gPopSQL = kAccountSql + QStringLiteral("Where (Year=") + QString::number(gCurYear) +
              QStringLiteral(" and Period=") + QString::number(gCurPeriod) + QStringLiteral(")  Order By AccID");
    box->setFocus();
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool()) box->SetText(gPopResult.value(1).toString());
}

// Accepts a code or a name and leaves the code in the box. An empty box is left as it is, and a
// database error counts as not found. If several accounts share the name, the ordering with LIMIT
// 1 takes the lowest code.
void frmABookGL::CheckAccount(kvText* box) {
    const QString t = TrimSpaces(box->Text());
    if (t.isEmpty()) return;
    QVariant code;
    try {
        // A code among the accounts of the current period, or a name anywhere.
        code = gConn->Scalar(QStringLiteral("SELECT AccID FROM aMyAccList WHERE (\"Year\"=? AND Period=? AND AccID=?) "
                                            "OR AccName=? ORDER BY AccID LIMIT 1"),
                             {gCurYear, gCurPeriod, t, t});
    } catch (const DbError&) {
        code = QVariant();
    }
    if (code.isValid())
        box->SetText(code.toString());
    else
        RefuseCode(box);
}

void frmABookGL::PrintLedger() {
    HandToPrinter(QStringLiteral("2101"), 2, vsFGBookGL, 0, 2,
                  QStringLiteral("会计年度:") + txtYear->text() + QStringLiteral("年") + QString(8, u' ') +
                      QStringLiteral("|会计期间:  ") + kvtFromPeriod->Text() + QStringLiteral("月 至 ") +
                      kvtToPeriod->Text() + QStringLiteral("月"));
}
