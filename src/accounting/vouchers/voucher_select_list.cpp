/*
 * Shows one window in two modes, posting or audit, where vouchers are listed by filter and ticked
 * for a batch. LoadList fills the grid from the book, the click, key and double-click handlers
 * change only the visible tick in column 6, and Choices compares that tick with the hidden listed
 * state in column 7 to find the vouchers whose state should change. The list listed_ runs parallel
 * to the grid rows and carries each voucher's content as read, so grid and list must always be
 * filled together. The flag posting_ picks the captions, the query and the mode of the voucher
 * window opened from a row.
 */
#include "accounting/vouchers/voucher_select_list.h"
#include "common/kit/ask_again.h"
#include "common/error_text.h"
#include "accounting/vouchers/window_size.h"

#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/voucher_records.h"
#include "accounting/vouchers/voucher_form_parts.h"
#include "common/kit/control_geometry.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

namespace {

// Whether two reads of a list gave the same rows.
bool SameRows(Recordset& a, Recordset b) {
    // Comparing the sizes first means the loop below never reads past the shorter list. Two empty
    // lists count as the same.
    if (a.RecordCount() != b.RecordCount() || a.FieldCount() != b.FieldCount()) return false;
    // Rows are compared by position, so the same rows in another order count as a difference. The
    // walk leaves a at its end, and the caller must move it back before reading it again.
    for (a.MoveFirst(), b.MoveFirst(); !a.IsEOF() && !b.IsEOF(); a.MoveNext(), b.MoveNext())
        for (int c = 0; c < a.FieldCount(); ++c)
            if (a.Value(c) != b.Value(c)) return false;
    return true;
}

} // namespace

// Builds the controls and wires their signals without reading the book; that waits for Form_Load
// at the first show. Both modes share the layout and differ only in words and in the object name
// of chkDone.
VoucherSelectList::VoucherSelectList(bool posting, QWidget* parent) : WorkWindow(parent), posting_(posting) {
    geom::Resize(this, 9000, 6600);
    VoucherLabel(this, QStringLiteral("审核选择"), 200, 750, 1000);
    VoucherLabel(this, QStringLiteral("会计期间"), 1300, 750, 900);
    kvtMonth = VoucherBox(this, "kvtMonth", 2200, 730, 600);
    lblYear = VoucherLabel(this, QString(), 6500, 750, 2000, "lblYear");
    // "凭证 [字] 字 从 [号] 到 [号] 号": the three boxes in the gaps of one line.
    VoucherLabel(this, QStringLiteral("凭证"), 200, 1150, 500);
    kvtAVoucherWord = VoucherBox(this, "kvtAVoucherWord", 700, 1130, 700);
    VoucherLabel(this, QStringLiteral("字 从"), 1500, 1150, 600);
    kvtAVoucherNoUp = VoucherBox(this, "kvtAVoucherNoUp", 2100, 1130, 1100);
    VoucherLabel(this, QStringLiteral("到"), 3300, 1150, 300);
    kvtAVoucherNoDown = VoucherBox(this, "kvtAVoucherNoDown", 3600, 1130, 1100);
    VoucherLabel(this, QStringLiteral("号"), 4800, 1150, 300);
    VoucherLabel(this, posting ? QStringLiteral("选择需要登账的凭证") : QStringLiteral("选择需要审核的凭证"), 200, 1550,
                 2400);
    chkDone = new QCheckBox(posting ? QStringLiteral("含已登账凭证") : QStringLiteral("含已审核凭证"), this);
    chkDone->setObjectName(posting ? QStringLiteral("chkUnchecked") : QStringLiteral("chkChecked"));
    geom::SetGeometry(chkDone, 6500, 1530, 1800, 300);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 200, 1900, 8500, 3900);
    VoucherLabel(this, posting ? QStringLiteral("双击表格选择过账记录。") : QStringLiteral("双击表格选择审核记录。"),
                 200, 5950, 2600);
    VoucherLabel(this, QStringLiteral("凭证张数"), 3200, 5950, 900);
    lblNumbers = VoucherLabel(this, QString(), 4100, 5950, 800, "lblNumbers");
    ChkSelect = new QCheckBox(QStringLiteral("全部选择"), this);
    ChkSelect->setObjectName(QStringLiteral("ChkSelect"));
    geom::SetGeometry(ChkSelect, 7200, 5930, 1400, 300);

    HookVoucherMonthBox(this, kvtMonth);
    connect(kvtAVoucherWord, &kvText::GotFocus, this, [this] { kvtAVoucherWord->SetMaxLength(2); });
    connect(kvtAVoucherWord, &kvText::BtnClick, this, [this] {
        gPopSQL = QStringLiteral("SELECT sysWord AS 凭证字 FROM aVoucherType GROUP BY sysWord");
        ShowPopPicker(this);
        // A picker closed without a choice leaves the first result value false, which empties the
        // box instead of keeping the old word.
        kvtAVoucherWord->SetText(gPopResult.value(0).toBool() ? gPopResult.value(1).toString() : QString());
    });
    connect(kvtAVoucherWord, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            WordLookUp(true);
        }
    });
    connect(kvtAVoucherWord, &kvText::LostFocus, this, [this] { WordLookUp(false); });
    for (kvText* box : {kvtAVoucherNoUp, kvtAVoucherNoDown}) {
        connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(9); });
        connect(box, &kvText::KeyPress, this, [this, box](int& k) {
            // Enter passes through unchanged, so the filter below cannot swallow the key that
            // Form_KeyPress uses to move to the next field.
            if (k == 13) return;
            // A number has meaning only within a word, so typing is blocked while the word box is
            // blank.
            k = IsBlank(kvtAVoucherWord->Text())
                    ? 0
                    : DbAccess::FilterNumberKey(k, box->Text(), 0, box->SelStart(), box->SelLength(), false);
        });
        connect(box, &kvText::BtnClick, this, [this, box] {
            if (IsBlank(kvtAVoucherWord->Text())) return;
            // TransID is sorted as a number because as text "10" would come before "9". The
            // grouping lists a number once though a voucher has several rows, and the typed word
            // is quoted because it becomes part of the SQL text.
            gPopSQL = QStringLiteral("SELECT TransID AS 凭证号 FROM aVoucher WHERE VoucherType='%1' GROUP BY TransID "
                                     "ORDER BY CAST(TransID AS INTEGER)")
                          .arg(SqlQuote(kvtAVoucherWord->Text()));
            ShowPopPicker(this);
            box->SetText(gPopResult.value(0).toBool() ? gPopResult.value(1).toString() : QString());
        });
    }
    connect(ChkSelect, &QCheckBox::toggled, this, [this](bool on) {
        // Row 0 holds the headings, and the first row with a blank key ends the list.
        for (int r = 1; r < vsF1->Rows() && !IsBlank(vsF1->TextMatrix(r, 0)); ++r)
            vsF1->SetTextMatrix(r, 6, on ? QStringLiteral("True") : QStringLiteral("False"));
    });
    connect(vsF1, &FlexGrid::Click, this, [this] {
        if (vsF1->MouseRow() >= 1 && vsF1->MouseCol() == 6) ToggleRow(vsF1->MouseRow());
    });
    connect(vsF1, &FlexGrid::KeyDown, this, [this](int& k, int) {
        // The space bar does the same as a click on the tick column; the key is then cleared so
        // that the grid does not handle it as well.
        if (k == 32 && vsF1->Col() == 6) {
            ToggleRow(vsF1->Row());
            k = 0;
        }
    });
    connect(vsF1, &FlexGrid::DblClick, this, [this] { DoubleClickRow(vsF1->MouseRow(), vsF1->MouseCol()); });
}

void VoucherSelectList::showEvent(QShowEvent* event) {
    // A window can be shown more than once, but only the first show loads it, so hiding and
    // showing again keeps the ticks.
    if (!loaded_) Form_Load();
    WorkWindow::showEvent(event);
}

void VoucherSelectList::Form_Load() {
    loaded_ = true;
    const QString caption = posting_ ? QStringLiteral("凭证登账") : QStringLiteral("凭证审核");
    InitForm(QStringLiteral("Account"), gMenuKey,
             posting_ ? QStringLiteral("登账查询帮助") : QStringLiteral("审核查询帮助"), this, caption);
    SetFormSize(this, 9000, 6600);
    lblYear->setText(QStringLiteral("会计年度 ") + QString::number(gCurYear));
    // The period must be in its box before LoadList, which takes its month filter from there.
    kvtMonth->SetText(QString::number(gCurPeriod));
    LoadList();
    WriteOpeningLog(this, caption);
}

void VoucherSelectList::closeEvent(QCloseEvent* event) {
    // The closing entry is written only for a window that was loaded, so it pairs with the opening
    // entry of Form_Load.
    if (loaded_) WriteWorkLog(windowTitle(), opCloseForm);
    WorkWindow::closeEvent(event);
}

void VoucherSelectList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // The word box looks its word up on Enter itself: a word the book
        // has goes on to the numbers, one it has not is emptied and stays.
        QWidget* f = QApplication::focusWidget();
        // The focus may sit on a child inside the word box, hence the ancestor test. The key is
        // left as it is for the box's own handler.
        if (f && (f == kvtAVoucherWord || kvtAVoucherWord->isAncestorOf(f))) return;
        keyAscii = 0;
        FocusNextField(this);
    }
}

// Checks the typed word against the voucher types, on Enter (fromEnter true) or on leaving the
// box. A known word is replaced by its stored form; an unknown one is emptied. Leaving the box
// with a blank or unknown word also clears both numbers, since they belong to a word.
void VoucherSelectList::WordLookUp(bool fromEnter) {
    const RefusalTold told(kvtAVoucherWord);
    const QString text = TrimSpaces(kvtAVoucherWord->Text());
    QVariant stored;
    try {
        stored = gConn->Scalar(QStringLiteral("SELECT sysWord FROM aVoucherType WHERE sysWord=? LIMIT 1"), {text});
    } catch (const DbError&) {}
    if (stored.isValid() && !text.isEmpty()) {
        kvtAVoucherWord->SetText(stored.toString());
        if (fromEnter) kvtAVoucherNoUp->setFocus();
        return;
    }
    // A blank word is allowed as "no word filter", so Enter moves on without a message.
    if (fromEnter && text.isEmpty()) {
        kvtAVoucherNoUp->setFocus();
        return;
    }
    kvtAVoucherWord->SetText(QString());
    // A word no voucher type bears is said, and asked for again.
    if (!text.isEmpty()) told.Tell();
    if (!fromEnter) {
        kvtAVoucherNoUp->SetText(QString());
        kvtAVoucherNoDown->SetText(QString());
        if (!text.isEmpty()) AskAgain(kvtAVoucherWord);
    }
}

void VoucherSelectList::kvbGroup_Click(int index) {
    // The buttons are told apart by caption, not by index; a caption not handled here goes to the
    // base window.
    const QString word = ButtonCaption(index);
    if (word == u"登账" || word == u"审核")
        ApplySelection();
    else if (word == u"查询")
        LoadList();
    else
        WorkWindow::kvbGroup_Click(index);
}

// Rebuilds the grid and listed_ from the filters. Ticks not yet applied are lost, because column 6
// is filled afresh from the query.
void VoucherSelectList::LoadList() {
    BatchListFilter f;
    f.year = gCurYear;
    f.curPeriod = gCurPeriod;
    f.month = kvtMonth->Text();
    f.withDone = chkDone->isChecked();
    f.mustCheck = gMustCheck;
    f.sameMan = gSameMan;
    f.user = gUserName;
    f.word = kvtAVoucherWord->Text();
    f.noUp = kvtAVoucherNoUp->Text();
    f.noDown = kvtAVoucherNoDown->Text();
    int count = 0;
    listed_.clear();
    try {
        // What the list keeps of each voucher is read after the list; the
        // list is read once more to see that no other copy's change fell
        // between the two (a read needs no lock, so a book that may only be
        // read lists too).
        const QString sql = posting_ ? PostListSql(f) : AuditListSql(f);
        Recordset rs;
        // Up to three tries are made; if the list keeps changing, the last one read is shown.
        for (int attempt = 0; attempt < 3; ++attempt) {
            rs = gConn->OpenRecordset(sql);
            // Each try starts empty, otherwise entries of an earlier try would shift the match
            // between listed_ and the grid rows.
            listed_.clear();
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                QString word, number;
                SplitVoucherKey(FieldValue(rs.Fields(0)).toString(), &word, &number);
                LoadedRows listed;
                listed.Take(*gConn, VoucherContentRows(gCurYear, short(rs.Value(2).toInt()), word, number));
                listed_.append(listed);
            }
            if (SameRows(rs, gConn->OpenRecordset(sql))) break;
        }
        count = rs.RecordCount();
        if (count > 0) {
            // SameRows has left the recordset at its end, so it is moved back before the grid
            // takes its rows.
            rs.MoveFirst();
            vsF1->SetDataSource(rs);
            // Vouchers already done when listed are shown in grey.
            for (int r = 1; r < vsF1->Rows(); ++r)
                if (vsF1->TextMatrix(r, 7) == QStringLiteral("True"))
                    vsF1->SetCell(flexcpForeColor, r, 0, r, 7, 0x808080);
            FormatGrid(false);
        } else {
            FormatGrid(true);
        }
    } catch (const DbError& e) {
        ui::MsgBox(ErrorNumberText(e), ui::vbInformation);
        // After a failed read the entries gathered so far are dropped too, so that an empty grid
        // never stands beside a filled listed_.
        listed_.clear();
        count = 0;
        FormatGrid(true);
    }
    lblNumbers->setText(QString::number(count));
    ChkSelect->setChecked(false);
}

// Sets headings, widths and column types after each load. With empty true the old rows are removed
// first, leaving only the heading row.
void VoucherSelectList::FormatGrid(bool empty) {
    if (empty) {
        vsF1->SetRows(1);
        vsF1->Clear();
    }
    vsF1->SetCols(8);
    const QString headers = posting_
                                ? QStringLiteral("凭证字号|借贷发生额|期间|记账日期|制单人|数据来源|是否登账|已登账")
                                : QStringLiteral("凭证字号|借贷发生额|期间|记账日期|制单人|数据来源|是否审核|已审核");
    const QStringList h = headers.split(u'|');
    for (int c = 0; c < 8; ++c) vsF1->SetTextMatrix(0, c, h.at(c));
    vsF1->SetColFormat(3, QStringLiteral("yyyy年mm月dd日"));
    vsF1->SetColWidth(-1, 1000);
    const int widths[] = {800, 1000, 600, 1500, 1000, 2000, 600, 1000};
    for (int c = 0; c < 8; ++c) vsF1->SetColWidth(c, widths[c]);
    // Columns 1 and 7 are hidden, not removed: column 7 is still read by ToggleRow, DoubleClickRow
    // and Choices, so the column numbers must not shift.
    vsF1->SetColHidden(1, true);
    vsF1->SetColHidden(7, true);
    vsF1->SetColDataType(6, flexDTBoolean);
    vsF1->SetColDataType(7, flexDTBoolean);
    vsF1->SetEditable(false);
    SetGridFormat(vsF1, QStringLiteral("<>><<<^^"));
}

void VoucherSelectList::ToggleRow(int row) {
    if (row < 1 || row >= vsF1->Rows() || IsBlank(vsF1->TextMatrix(row, 0))) return;
    const bool listedDone = vsF1->TextMatrix(row, 7) == QStringLiteral("True");
    const bool wanted = vsF1->TextMatrix(row, 6) == QStringLiteral("True");
    // A voucher not done when listed is toggled; a done one is ticked again.
    vsF1->SetTextMatrix(row, 6, (listedDone || !wanted) ? QStringLiteral("True") : QStringLiteral("False"));
}

// On the tick column a double click withdraws a done voucher after a question; on another column
// it opens the voucher in its own window and closes this list.
void VoucherSelectList::DoubleClickRow(int row, int col) {
    if (row < 1 || row >= vsF1->Rows() || IsBlank(vsF1->TextMatrix(row, 0))) return;
    if (col == 6) {
        const bool listedDone = vsF1->TextMatrix(row, 7) == QStringLiteral("True");
        // Only a voucher of the current period that was done when listed can be withdrawn. With
        // current period 5, a done voucher of period 4 is passed by without a question.
        if (!listedDone || MoneyToNumText(vsF1->TextMatrix(row, 2)).toInt() != gCurPeriod) return;
        // A done voucher whose tick is already off gets it back, which cancels the planned
        // withdrawal without asking.
        if (vsF1->TextMatrix(row, 6) != QStringLiteral("True")) {
            vsF1->SetTextMatrix(row, 6, QStringLiteral("True"));
            return;
        }
        const QString question = posting_ ? QStringLiteral("你确定要对该凭证进行反登账操作吗？")
                                          : QStringLiteral("你确定要对该凭证进行反审核操作吗？");
        if (ui::MsgBox(question, int(ui::vbYesNo) | ui::vbInformation) == ui::vbYes)
            vsF1->SetTextMatrix(row, 6, QStringLiteral("False"));
        return;
    }
    QString word, number;
    SplitVoucherKey(vsF1->TextMatrix(row, 0), &word, &number);
    const int period = MoneyToNumText(vsF1->TextMatrix(row, 2)).toInt();
    frmAVoucher* v = VoucherWindowOfMode(posting_ ? 3 : 2);
    // Without a voucher window the list stays open and unchanged.
    if (!v) return;
    v->lngAddCheckPost = posting_ ? 3 : 2;
    v->pubShowMe(word, number, period);
    WindowRegistry::BringForward(v);
    CloseForm();
}

// Returns only the rows whose tick differs from the listed state. Listed "False" and ticked "True"
// asks for the audit or posting; listed "True" and ticked "False" asks for its withdrawal; equal
// values are skipped.
QVector<VoucherChoice> VoucherSelectList::Choices() const {
    QVector<VoucherChoice> out;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        const QString key = vsF1->TextMatrix(r, 0);
        if (IsBlank(key)) break;
        VoucherChoice c;
        SplitVoucherKey(key, &c.word, &c.number);
        c.period = short(MoneyToNumText(vsF1->TextMatrix(r, 2)).toInt());
        // Grid row 1 is the first voucher while listed_ counts from 0, so row 3 takes entry 2. The
        // entry lets the batch see whether the voucher's content changed since it was listed.
        if (r - 1 < listed_.size()) c.listed = listed_.at(r - 1);
        const QString listed = vsF1->TextMatrix(r, 7), wanted = vsF1->TextMatrix(r, 6);
        if (listed == QStringLiteral("False") && wanted == QStringLiteral("True")) {
            c.was = false;
            c.wanted = true;
        } else if (listed != QStringLiteral("False") && wanted == QStringLiteral("False")) {
            c.was = true;
            c.wanted = false;
        } else {
            continue; // left alone
        }
        out.append(c);
    }
    return out;
}
