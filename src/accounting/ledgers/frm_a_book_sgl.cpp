/*
 * Shows the detail ledger of one account over a range of periods and leads on to the voucher
 * behind a row. The account comes from typing, from the picker or from another window through
 * pubShowMe, and each way ends in SetAccount, which keeps code, name and side together.
 * BuildDetailLedger reads its choice back from the controls, so these must be set first. It also
 * records each row's period in periods_, so that ShowVoucher can name a voucher by word, number
 * and period.
 */
#include "accounting/ledgers/frm_a_book_sgl.h"
#include "common/kit/ask_again.h"

#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_ago.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/kit/work_area.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kCaption = QStringLiteral("分类明细账");
const QString kDirection = QStringLiteral("借贷方向 ");
} // namespace

frmABookSGL::frmABookSGL(QWidget* parent) : LedgerWindow(parent) {
    setObjectName(QStringLiteral("frmABookSGL"));
    MakeYearBox(240, 765);
    FormParts::Caption(this, QStringLiteral("lblPeriod"), QStringLiteral("会计期间"), 2040, 765);
    kvtFromPeriod = MakePeriodBox(QStringLiteral("kvtFromPeriod"), 2880, 765);
    FormParts::Caption(this, QStringLiteral("lblPeriodTo"), QStringLiteral("至"), 3600, 765);
    kvtToPeriod = MakePeriodBox(QStringLiteral("kvtToPeriod"), 3900, 765);
    ChkNotPost =
        FormParts::CheckBox(this, QStringLiteral("ChkNotPost"), QStringLiteral("包含未登账凭证"), 4800, 765, 1900);
    FormParts::Caption(this, QStringLiteral("lblAcc"), QStringLiteral("明细科目"), 240, 1110);
    kvtAccID = FormParts::LookupBox(this, QStringLiteral("kvtAccID"), 50, 1080, 1110, 1800);
    lblAccName = FormParts::Caption(this, QStringLiteral("lblAccName"), QString(), 3000, 1110, 2600);
    LblDC = FormParts::Caption(this, QStringLiteral("LblDC"), kDirection, 5700, 1110, 1500);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 120, 1500, 8655, 5350);
    vsF1->SetEditable(false);

    connect(kvtFromPeriod, &kvText::LostFocus, this, [this] {
        // The period is read back after the check because PickAccount and CheckAccount look
        // accounts up by LastFromPeriod, not by the text of the box.
        CheckPeriod(kvtFromPeriod, LastFromPeriod);
        LastFromPeriod = int(MoneyToNumText(kvtFromPeriod->Text()).toDouble());
    });
    connect(kvtToPeriod, &kvText::LostFocus, this, [this] {
        CheckPeriod(kvtToPeriod, LastToPeriod);
        LastToPeriod = int(MoneyToNumText(kvtToPeriod->Text()).toDouble());
    });
    connect(kvtAccID, &kvText::GotFocus, this, [this] { kvtAccID->SetMaxLength(50); });
    connect(kvtAccID, &kvText::BtnClick, this, &frmABookSGL::PickAccount);
    connect(kvtAccID, &kvText::LostFocus, this, &frmABookSGL::CheckAccount);

    SetUpFrame(kCaption, QStringLiteral("打印查询明细帮助"));
    LedgerWindow::ChooseBookYear();
    kvtFromPeriod->SetText(QString::number(gCurPeriod));
    kvtToPeriod->SetText(QString::number(gCurPeriod));
    LastFromPeriod = LastToPeriod = gCurPeriod;
    // Blank code, name and side give the first build below a defined state, with the side tag set
    // before AccountSide reads it.
    SetAccount(QString(), QString(), QString());
    BuildDetailLedger();
    WriteOpeningLog(this, kCaption);
}

// The bare side comes from the tag, since the label's text also carries the kDirection prefix.
QString frmABookSGL::AccountSide() const { return ControlTag(LblDC); }

// The one place that changes the account. Code, name, visible side and side tag change together;
// setting the code box alone would leave the query with the side of the previous account.
void frmABookSGL::SetAccount(const QString& code, const QString& name, const QString& side) {
    kvtAccID->SetText(code);
    lblAccName->setText(name);
    LblDC->setText(kDirection + side);
    SetControlTag(LblDC, side);
}

void frmABookSGL::kvbGroup_Click(int index) {
    if (ButtonCaption(index) == QStringLiteral("明细")) {
        // Ignored while the grid is being rebuilt, when rows and periods_ may not match yet.
        if (!building_) ShowVoucher();
        return;
    }
    LedgerWindow::kvbGroup_Click(index);
}

// Entry point for other windows. Called with a blank code, name or side, or with year or first
// period 0, it closes the window instead, so a caller must check that the window still exists
// before using it again.
void frmABookSGL::pubShowMe(const QString& strValue, const QString& strName, const QString& strDC, int lngCurYear,
                            int lngCurPeriod, int lngToPeriod) {
    if (IsBlank(strValue) || IsBlank(strName) || IsBlank(strDC) || lngCurYear == 0 || lngCurPeriod == 0) {
        CloseForm();
        return;
    }
    show();
    kvtFromPeriod->SetText(QString::number(lngCurPeriod));
    // The numbers are stored along with the box texts so that a later account lookup searches in
    // the period just handed over.
    LastFromPeriod = lngCurPeriod;
    kvtToPeriod->SetText(QString::number(lngToPeriod));
    LastToPeriod = lngToPeriod;
    txtYear->setText(QString::number(lngCurYear));
    BookYear = lngCurYear;
    LedgerWindow::ChooseBookYear();
    // Has to precede the build, which takes the code from the box and the side from the label's
    // tag.
    SetAccount(strValue, strName, strDC);
    BuildDetailLedger();
    WindowRegistry::BringForward(this);
}

// Replaces the grid's rows with the ledger of the account now in the controls. building_ and
// redraw are restored on both ways out, and after an error only the heading row remains.
void frmABookSGL::BuildDetailLedger() {
    building_ = true;
    vsF1->SetRedraw(false);
    vsF1->SetRows(1);
    vsF1->SetCols(7);
    periods_.clear();
    DetailLedgerChoice choice;
    choice.accID = kvtAccID->Text();
    choice.side = AccountSide();
    choice.fromPeriod = kvtFromPeriod->Text();
    choice.toPeriod = kvtToPeriod->Text();
    choice.includeUnposted = ChkNotPost->isChecked();
    try {
        // The leading :: calls the free function, as this member has the same name.
        const LedgerRows rows = ::BuildDetailLedger(*gConn, Tables(), choice);
        FillRows(vsF1, 1, rows, 7);
        // The 0 stands for the heading row, so that an index in periods_ equals the grid row: the
        // first ledger row is row 1 and its period is periods_[1].
        periods_.append(0);
        for (const LedgerRow& r : rows) periods_.append(r.period);
    } catch (const DbError& e) {
        vsF1->SetRows(1);
        SetupDetailGrid();
        vsF1->SetRedraw(true);
        building_ = false;
        ShowQueryError(e);
        return;
    }
    // Done after filling; it sets headings, formats and widths but leaves the number of rows
    // alone.
    SetupDetailGrid();
    vsF1->SetRedraw(true);
    building_ = false;
}

void frmABookSGL::SetupDetailGrid() {
    vsF1->SetCols(7);
    vsF1->SetFixedRows(1);
    vsF1->SetFixedCols(0);
    const QStringList heads = QStringLiteral("日期|凭证字号|摘  要|借方|贷方|方向|余额").split(u'|');
    for (int c = 0; c < 7; ++c) vsF1->SetTextMatrix(0, c, heads[c]);
    vsF1->SetColWidth(-1, 2000);
    vsF1->SetColWidth(0, 1600);
    vsF1->SetColWidth(1, 1400);
    vsF1->SetColWidth(2, 2500);
    vsF1->SetColWidth(5, 800);
    vsF1->SetColFormat(0, QStringLiteral("YYYY年MM月DD日"));
    FormatAmountColumns(vsF1, {3, 4, 6});
    // One sign for each of the seven columns: text to the left, amounts to the right, the
    // direction centred.
    SetGridFormat(vsF1, QStringLiteral("<<<>>^>"), false);
    // Whole dates and amounts in the window's width.
    const int widths[7] = {1650, 850, 1650, 1200, 1200, 450, 1200};
    // The final widths, replacing those set above. They add up to 8200 in a grid 8655 wide.
    for (int c = 0; c < 7; ++c) vsF1->SetColWidth(c, widths[c]);
}

// Opens the voucher of the selected row. The heading row and rows without a voucher text in column
// 1 do nothing.
void frmABookSGL::ShowVoucher() {
    const int row = vsF1->Row();
    if (row < 1 || vsF1->Rows() <= 1 || row >= vsF1->Rows()) return;
    const QString cell = vsF1->TextMatrix(row, 1);
    if (IsBlank(cell)) return;
    // The cell is cut at its first underscore: "记_12" gives the word 记 and the number 12. Without
    // an underscore the whole cell is the word and the number stays empty.
    const int cut = cell.indexOf(u'_');
    const QString word = cut < 0 ? cell : cell.left(cut);
    const QString number = cut < 0 ? QString() : cell.mid(cut + 1);
    const int period = RowPeriod(row);
    // The current year's vouchers open in frmAVoucher. Those of another year open in
    // frmAVoucherAgo, which is given the book year as well.
    if (BookYear == gCurYear) {
        // A voucher being entered is never taken over: the browsing opens in
        // a further voucher window then.
        if (frmAVoucher* voucher = VoucherWindowForBrowsing()) voucher->pubShowMe(word, number, period);
    } else {
        QWidget* w = WindowRegistry::GetByName(QStringLiteral("frmAVoucherAgo"));
        auto* ago = qobject_cast<frmAVoucherAgo*>(w);
        if (!ago) return;
        PlaceInWorkArea(ago);
        ago->pubShowMe(word, number, BookYear, period);
    }
}

// Lists the accounts of the year and first period this window shows, not of the current ones. The
// table name is joined into the text because SQL cannot bind a name as a parameter.
void frmABookSGL::PickAccount() {
    gPopSQL = QStringLiteral("Select AccID as 科目代码,AccName as 科目名称,CASE WHEN DC<>0 THEN '借' ELSE '贷' END as "
                             "借贷方向 From \"") +
              AccTableName + QStringLiteral("\" Where (Year=") + QString::number(BookYear) +
              QStringLiteral(" and Period=") + QString::number(LastFromPeriod) + QStringLiteral(")  Order By AccID");
    kvtAccID->setFocus();
    ShowPopPicker(this);
    // The entries after the flag follow the order of the Select: code, name, side. The CASE
    // already yields 借 or 贷, so the side can go to SetAccount unchanged.
    if (gPopResult.value(0).toBool())
        SetAccount(gPopResult.value(1).toString(), gPopResult.value(2).toString(), gPopResult.value(3).toString());
}

// Resolves what was typed, a code of the shown period or a name, into a full account. An emptied
// box clears name and side too; a database error is handled as not found.
void frmABookSGL::CheckAccount() {
    const QString t = TrimSpaces(kvtAccID->Text());
    if (t.isEmpty()) {
        SetAccount(QString(), QString(), QString());
        return;
    }
    bool found = false;
    QString code, name, side;
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT AccID, AccName, DC FROM \"") + AccTableName +
                QStringLiteral("\" WHERE (\"Year\"=? AND Period=? AND AccID=?) OR AccName=? ORDER BY AccID LIMIT 1"),
            {BookYear, LastFromPeriod, t, t});
        if (!rs.IsEOF()) {
            found = true;
            code = rs.Value(0).toString();
            name = rs.Value(1).toString();
            // The same rule as the CASE in PickAccount, so typing and picking give the same side.
            side = rs.Value(2).toBool() ? QStringLiteral("借") : QStringLiteral("贷");
        }
    } catch (const DbError&) {
        found = false;
    }
    if (found) {
        SetAccount(code, name, side);
        return;
    }
    // Cleared before the picker opens, so that leaving it without a pick gives a blank box, which
    // the test below relies on.
    SetAccount(QString(), QString(), QString());
    PickAccount();
    // Left without a pick, the account is asked for again.
    if (IsBlank(kvtAccID->Text())) AskAgain(kvtAccID);
}

void frmABookSGL::PrintLedger() {
    // Code and name are taken from the two controls that SetAccount fills together.
    HandToPrinter(QStringLiteral("aGSL"), 2, vsF1, 0, 4,
                  QStringLiteral("会计年度 ") + txtYear->text() + QStringLiteral("年") + QString(8, u' ') +
                      QStringLiteral("  |会计期间 ") + kvtFromPeriod->Text() + QStringLiteral("月 至 ") +
                      kvtToPeriod->Text() + QStringLiteral("月") + QStringLiteral(";|科目代码 ") + kvtAccID->Text() +
                      QString(4, u' ') + QStringLiteral("  |科目名称 ") + lblAccName->text());
}
