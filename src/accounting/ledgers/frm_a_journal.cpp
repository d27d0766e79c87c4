/*
 * Fills a journal grid for one account of the current year and opens the voucher behind a
 * double-clicked line. The account box shows the account's name, while its code sits in the box's
 * tag and its side in the direction label's tag; a query reads both tags, not the visible text.
 * The build also stores what the voucher step needs: word and number in column 1, the period in
 * hidden column 9. While the rows are being replaced, building_ keeps the double-click out.
 */
#include "accounting/ledgers/frm_a_journal.h"
#include "common/kit/ask_again.h"

#include "accounting/vouchers/frm_a_voucher.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"

#include <QCheckBox>
#include <QLabel>

namespace {
const QString kCaption = QStringLiteral("日记账");
const QString kDirection = QStringLiteral("借贷方向 ");
} // namespace

frmAJournal::frmAJournal(QWidget* parent) : LedgerWindow(parent) {
    setObjectName(QStringLiteral("frmAJournal"));
    FormParts::Caption(this, QStringLiteral("lblPeriod"), QStringLiteral("会计期间"), 240, 765);
    for (int i = 0; i < 2; ++i) {
        kvText* box =
            FormParts::LookupBox(this, QStringLiteral("kvTPeriod_%1").arg(i), 2, i == 0 ? 1080 : 2100, 765, 615);
        kvTPeriod.append(box);
        if (i == 0) FormParts::Caption(this, QStringLiteral("lblPeriodTo"), QStringLiteral("至"), 1800, 765);
        connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(2); });
        // Enter (13) returns before the number filter, so it passes on unchanged; other keys are
        // replaced by whatever the filter gives back.
        connect(box, &kvText::KeyPress, this, [box](int& k) {
            if (k == 13) return;
            k = DbAccess::FilterNumberKey(k, box->Text(), 0, box->SelStart(), box->SelLength(), false);
        });
        connect(box, &kvText::BtnClick, this, [this, i] { PickPeriod(i); });
        connect(box, &kvText::LostFocus, this, [this, i] { CheckPeriod(i); });
    }
    ChkNotPost =
        FormParts::CheckBox(this, QStringLiteral("ChkNotPost"), QStringLiteral("包含未登账凭证"), 3000, 765, 1900);
    ChkWhiplash =
        FormParts::CheckBox(this, QStringLiteral("ChkWhiplash"), QStringLiteral("显示对方科目"), 5000, 765, 1700);
    LblCDest = FormParts::Caption(this, QStringLiteral("LblCDest"), QStringLiteral("记账科目"), 240, 1110);
    kvtJType = FormParts::LookupBox(this, QStringLiteral("kvtJType"), 50, 1080, 1110, 2400);
    LblDC = FormParts::Caption(this, QStringLiteral("LblDC"), kDirection, 3600, 1110, 1500);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 120, 1500, 8655, 5350);
    vsF1->SetEditable(false);
    connect(kvtJType, &kvText::GotFocus, this, [this] { kvtJType->SetMaxLength(50); });
    connect(kvtJType, &kvText::BtnClick, this, &frmAJournal::PickAccount);
    connect(kvtJType, &kvText::LostFocus, this, &frmAJournal::CheckAccount);
    connect(vsF1, &FlexGrid::DblClick, this, &frmAJournal::OpenVoucher);

    SetUpFrame(kCaption, QStringLiteral("打印查询帮助"));
    // This window has no year box, so the book year and table names are set directly. Tables() in
    // the base class is built from them, and the period check needs them in place before a period
    // box is first left.
    BookYear = gCurYear;
    const LedgerTables t = CurrentYearTables(gCurYear);
    AccTableName = t.accTable;
    VoucherTableName = t.voucherTable;
    PeriodTableName = t.periodTable;
    DefaultPeriod = gCurPeriod;
    for (kvText* box : kvTPeriod) box->SetText(QString::number(gCurPeriod));
    LblDC->setText(kDirection);
    vsF1->setToolTip(QStringLiteral("双击表格查看凭证明细。"));
    vsF1->SetRows(1);
    SetupJournalGrid();
    WriteOpeningLog(this, kCaption);
}

QString frmAJournal::AccountSide() const { return ControlTag(LblDC); }

// Sets name, code and side together, because a query uses the two tags and a changed name alone
// would still build the old account. Three empty strings clear the choice.
void frmAJournal::SetAccount(const QString& code, const QString& name, const QString& side) {
    kvtJType->SetText(name);
    SetControlTag(kvtJType, code);
    LblDC->setText(kDirection + side);
    SetControlTag(LblDC, side);
}

void frmAJournal::RunQuery() { BuildJournal(ControlTag(kvtJType)); }

// Both ways out turn drawing back on and clear building_. A return that skipped this would leave
// query, print and double-click refusing to act.
void frmAJournal::BuildJournal(const QString& accID) {
    building_ = true;
    vsF1->SetRedraw(false);
    // Old lines go first: FillRows skips empty cells, so a kept row could show text of the
    // previous query.
    vsF1->SetRows(1);
    vsF1->SetCols(10);
    JournalChoice choice;
    choice.accID = accID;
    choice.side = AccountSide();
    choice.fromPeriod = kvTPeriod[0]->Text();
    choice.toPeriod = kvTPeriod[1]->Text();
    choice.includeUnposted = ChkNotPost->isChecked();
    choice.showCounter = ChkWhiplash->isChecked();
    LedgerRows rows;
    try {
        // The leading :: reaches the free function; inside the class the plain name finds this
        // one-argument method instead.
        rows = ::BuildJournal(*gConn, gCurYear, choice);
    } catch (const DbError& e) {
        SetupJournalGrid();
        vsF1->SetRedraw(true);
        building_ = false;
        ShowQueryError(e);
        return;
    }
    // Row 0 holds the headings, so the first built line lands in row 1.
    FillRows(vsF1, 1, rows, 10);
    SetupJournalGrid();
    vsF1->SetRedraw(true);
    building_ = false;
}

void frmAJournal::SetupJournalGrid() {
    vsF1->SetCols(10);
    vsF1->SetFixedRows(1);
    vsF1->SetFixedCols(0);
    const QStringList heads =
        QStringLiteral("日期|凭证字号|摘  要|对方科目|借方|贷方|方向|余额|标记8|期间9").split(u'|');
    for (int c = 0; c < 10; ++c) vsF1->SetTextMatrix(0, c, heads[c]);
    vsF1->SetColWidth(-1, 1500);
    vsF1->SetColWidth(0, 2000);
    vsF1->SetColWidth(2, 2500);
    vsF1->SetColWidth(3, 2500);
    vsF1->SetColWidth(6, 800);
    vsF1->SetColFormat(0, QStringLiteral("YYYY年MM月DD日"));
    FormatAmountColumns(vsF1, {4, 5, 7});
    // Hidden, not removed: OpenVoucher still reads the period from column 9.
    vsF1->SetColHidden(8, true);
    vsF1->SetColHidden(9, true);
    // The box is read on each setup, so a changed tick shows only when the grid is next set up, as
    // after a query.
    vsF1->SetColHidden(3, !ChkWhiplash->isChecked());
    SetGridFormat(vsF1, QStringLiteral("<<<<>>^>>>"), false);
    // Whole dates (beside the outline) and amounts in the window's width.
    const bool counter = ChkWhiplash->isChecked();
    // These replace the wider settings above. With counter accounts the widths add up to 8200,
    // without them to 7900, both inside the grid's 8655; the summary column gives up 900 to make
    // room.
    const int widths[8] = {1950, 750, counter ? 1000 : 1900, counter ? 1200 : 0, 950, 950, 450, 950};
    for (int c = 0; c < 8; ++c)
        if (c != 3 || counter) vsF1->SetColWidth(c, widths[c]);
}

void frmAJournal::OpenVoucher() {
    if (building_) return;
    const int row = vsF1->Row();
    if (vsF1->Rows() <= 1 || row < 1 || row >= vsF1->Rows()) return;
    const QString cell = vsF1->TextMatrix(row, 1);
    if (IsBlank(cell)) return;
    // Cuts at the first underscore: "记_12" gives the word "记" and the number "12". Without an
    // underscore the whole cell is the word and the number stays empty.
    const int cut = cell.indexOf(u'_');
    const QString word = cut < 0 ? cell : cell.left(cut);
    const QString number = cut < 0 ? QString() : cell.mid(cut + 1);
    const int period = int(MoneyToNumText(vsF1->TextMatrix(row, 9)).toDouble());
    // A voucher being entered is never taken over: the browsing opens in a
    // further voucher window then.
    frmAVoucher* voucher = VoucherWindowForBrowsing();
    if (!voucher) return;
    voucher->show();
    // Read_Data takes no arguments, so word, number and period must be in the voucher window
    // before it is called.
    voucher->kvtVoucherTypeID->SetText(word);
    voucher->kvtVoucherNo->SetText(number);
    voucher->blnEditPermit = false;
    voucher->lngCurPeriod = period;
    voucher->Read_Data();
    voucher->If_Edit(false);
    WindowRegistry::BringForward(voucher);
    // Closing comes last, after the voucher is in front and nothing more is needed from the grid.
    CloseForm();
}

void frmAJournal::PickAccount() {
    // The picker takes its query from gPopSQL and answers in gPopResult: element 0 tells whether a
    // choice was made, and 1 to 3 are code, name and side in the order selected here.
    gPopSQL = QStringLiteral("Select AccID as 科目代码,AccName as 科目名称,CASE WHEN DC<>0 THEN '借' ELSE '贷' END as "
                             "借贷方向 From aMyAccList Where (Year=") +
              QString::number(gCurYear) + QStringLiteral(" and Period=") + QString::number(gCurPeriod) +
              QStringLiteral(") and LastLevel<>0 Order By AccID");
    kvtJType->setFocus();
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool())
        SetAccount(gPopResult.value(1).toString(), gPopResult.value(2).toString(), gPopResult.value(3).toString());
}

void frmAJournal::CheckAccount() {
    const RefusalTold told(kvtJType);
    const QString t = TrimSpaces(kvtJType->Text());
    if (t.isEmpty()) {
        // The last account found stays chosen.
        SetupJournalGrid();
        return;
    }
    try {
        // The typed text is tried as a code and as a name, since after a choice the box itself
        // holds the name. If several rows match, the first by AccID wins.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT AccID, AccName, DC FROM aMyAccList WHERE (\"Year\"=? AND Period=? AND LastLevel<>0 "
                           "AND AccID=?) OR AccName=? ORDER BY AccID LIMIT 1"),
            {gCurYear, gCurPeriod, t, t});
        if (!rs.IsEOF()) {
            SetAccount(rs.Value(0).toString(), rs.Value(1).toString(),
                       rs.Value(2).toBool() ? QStringLiteral("借") : QStringLiteral("贷"));
            return;
        }
    } catch (const DbError&) {}
    // An account of none is said, and asked for again.
    told.Tell();
    // Clearing the tags as well keeps the next query from using the account chosen before.
    SetAccount(QString(), QString(), QString());
    AskAgain(kvtJType);
}

void frmAJournal::PickPeriod(int index) {
    gPopSQL = QStringLiteral(" SELECT period as 会计期间 FROM aPeriod Where Year= ") + QString::number(gCurYear);
    kvTPeriod[index]->setFocus();
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool()) kvTPeriod[index]->SetText(gPopResult.value(1).toString());
}

// The base method of the same name is hidden by this one, hence the qualified call. A refused
// period falls back to the one current when the window opened.
void frmAJournal::CheckPeriod(int index) { LedgerWindow::CheckPeriod(kvTPeriod[index], DefaultPeriod); }

void frmAJournal::PrintLedger() {
    // The 4 counts the texts between the bars: period range, account code, account name and
    // direction.
    HandToPrinter(QStringLiteral("aJour"), 2, vsF1, 0, 4,
                  QStringLiteral("会计期间 ") + kvTPeriod[0]->Text() + QStringLiteral(" － ") + kvTPeriod[1]->Text() +
                      QStringLiteral(";|科目代码 ") + ControlTag(kvtJType) + QStringLiteral("|记账科目 ") +
                      kvtJType->Text() + QLatin1Char('|') + LblDC->text());
}
