/*
 * Runs the window in which a book's vouchers are entered, audited, posted, browsed and reversed in
 * red; lngAddCheckPost makes it an audit (2) or posting (3) window. On a save, GridLines turns the
 * grid into lines, which pass the balance and word checks before WriteVoucherLines stores them;
 * Read_Data makes the opposite trip. blnEditPermit separates entering from browsing. wordTag_ and
 * numberTag_ keep the word and number last acted on, so leaving an unchanged box reloads nothing.
 * stamp_ keeps the rows as read, so a voucher changed elsewhere since is refused. The functions at
 * the end find or make the window for other callers.
 */
#include "accounting/vouchers/frm_a_voucher.h"
#include "common/error_text.h"
#include "accounting/vouchers/window_size.h"

#include "accounting/voucher_numbers.h"
#include "accounting/vouchers/frm_a_digest.h"
#include "accounting/vouchers/frm_a_voucher_ago.h"
#include "accounting/vouchers/frm_a_voucher_check.h"
#include "accounting/vouchers/frm_a_voucher_list.h"
#include "accounting/vouchers/frm_a_voucher_post.h"
#include "accounting/vouchers/frm_a_voucher_series.h"
#include "accounting/vouchers/post_vouchers.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "accounting/vouchers/voucher_grid.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/grid_format.h"
#include "common/kit/picture_box.h"
#include "common/kit/window_registry.h"
#include "common/kit/work_area.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/key_codes.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Grid colours carry red in the low byte, so 0x0000FF is red here, while the style sheets in
// RedClicked write the same red as #FF0000.
const quint32 kRed = 0x0000FF;
const quint32 kBlack = 0;
const quint32 kOddBack = 0xF0F0F0;
const quint32 kEditBack = 0x4B8A9E; // the area's highlight colours
const quint32 kEditFore = 0xF0F0F0;

int Info() { return ui::vbInformation; }

void Say(const QString& text) { ui::MsgBox(text, ui::vbInformation); }

void SayDbError(const DbError& e) { ui::MsgBox(ErrorNumberText(e), ui::vbInformation); }

double Amount(const QString& text) { return MoneyToNumText(text).toDouble(); }

// Zero becomes an empty cell, not 0.00, because EditableCell takes a filled cell on one side as
// the reason to close the other. 1234.5 gives 1234.50; 0 gives nothing.
QString AmountText(double v) { return v == 0 ? QString() : QString::number(v, 'f', 2); }

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(l, left, top, width, 300);
    return l;
}

kvText* MakeBox(QWidget* parent, const char* name, int left, int top, int width) {
    auto* k = new kvText(parent);
    k->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(k, left, top, width, 300);
    return k;
}

} // namespace

// Signals only a real change of word. RedWordChanged answers the signal by blanking the reversal
// number and the whole grid, so setting the same word again must stay silent.
void RedWordLabel::SetCaption(const QString& caption) {
    if (caption == text()) return;
    setText(caption);
    emit CaptionChanged();
}

frmAVoucher::frmAVoucher(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAVoucher"));
    BuildControls();
}

frmAVoucher::~frmAVoucher() = default;

// The toggled and CaptionChanged connections made here also fire when code sets the controls, so
// NewVoucher and Read_Data run RedClicked and RedWordChanged as a side effect and have to order
// their steps around that.
void frmAVoucher::BuildControls() {
    geom::Resize(this, 9900, 7200);
    LblVoucherTypeID = MakeLabel(this, "LblVoucherTypeID", QStringLiteral("凭证字"), 200, 900, 700);
    kvtVoucherTypeID = MakeBox(this, "kvtVoucherTypeID", 900, 880, 800);
    lblVoucherNo = MakeLabel(this, "lblVoucherNo", QStringLiteral("凭证号"), 1900, 900, 700);
    kvtVoucherNo = MakeBox(this, "kvtVoucherNo", 2600, 880, 1000);
    lblReportDate = MakeLabel(this, "lblReportDate", QStringLiteral("日期"), 3800, 900, 500);
    kvtDate = MakeBox(this, "kvtDate", 4300, 880, 1800);
    MakeLabel(this, "Label6", QStringLiteral("附单据张数"), 6300, 900, 1100);
    txtNumber = new TextLine(this);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    geom::SetGeometry(txtNumber, 7400, 880, 600, 300);

    fraRed = new QGroupBox(this);
    fraRed->setObjectName(QStringLiteral("fraRed"));
    geom::SetGeometry(fraRed, 200, 1250, 5900, 420);
    ChkRed = new QCheckBox(QStringLiteral("红字冲销"), fraRed);
    ChkRed->setObjectName(QStringLiteral("ChkRed"));
    geom::SetGeometry(ChkRed, 100, 80, 1200, 280);
    lblRedWordNo = new QLabel(QStringLiteral("冲销对应凭证字号："), fraRed);
    lblRedWordNo->setObjectName(QStringLiteral("lblRedWordNo"));
    geom::SetGeometry(lblRedWordNo, 1500, 90, 2000, 260);
    lblRedWord = new RedWordLabel(fraRed);
    lblRedWord->setObjectName(QStringLiteral("lblRedWord"));
    geom::SetGeometry(lblRedWord, 3500, 90, 500, 260);
    kvtRedNo = MakeBox(fraRed, "kvtRedNo", 4000, 60, 1200);
    fraPost = new QGroupBox(this);
    fraPost->setObjectName(QStringLiteral("fraPost"));
    geom::SetGeometry(fraPost, 6300, 1250, 1700, 420);
    ChkPost = new QCheckBox(QStringLiteral("已过账否"), fraPost);
    ChkPost->setObjectName(QStringLiteral("ChkPost"));
    geom::SetGeometry(ChkPost, 100, 80, 1400, 280);
    ChkPost->setAttribute(Qt::WA_TransparentForMouseEvents); // display only
    ChkPost->setFocusPolicy(Qt::NoFocus);

    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 200, 1800, 7900, 3900);

    Lbl1 = MakeLabel(this, "Lbl1", QStringLiteral("借方合计"), 3000, 5800, 900);
    LblTotalDebit = MakeLabel(this, "LblTotalDebit", QString(), 3900, 5800, 1800);
    Lbl2 = MakeLabel(this, "Lbl2", QStringLiteral("贷方合计"), 5800, 5800, 900);
    LblTotalCredit = MakeLabel(this, "LblTotalCredit", QString(), 6700, 5800, 1500);
    for (QLabel* l : {LblTotalDebit, LblTotalCredit}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Label4 = MakeLabel(this, "Label4", QStringLiteral("制单人"), 200, 6250, 700);
    lblMaker = MakeLabel(this, "lblMaker", QString(), 900, 6250, 1500);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("审核人"), 2800, 6250, 700);
    lblChecker = MakeLabel(this, "lblChecker", QString(), 3500, 6250, 1500);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("过账人"), 5400, 6250, 700);
    lblPostMan = MakeLabel(this, "lblPostMan", QString(), 6100, 6250, 1500);

    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    // This hidden grid holds the stored vouchers of the current word and period, word in column 0
    // and number in column 1. lngListPos is a row in it, and the first, previous, next and last
    // buttons walk it.
    vsFG->hide();
    VSFGForPrint = new FlexGrid(this);
    VSFGForPrint->setObjectName(QStringLiteral("VSFGForPrint"));
    // One header row and one voucher row, filled by Read_Data and handed to the printing.
    VSFGForPrint->SetRows(2);
    VSFGForPrint->SetCols(4);
    VSFGForPrint->hide();

    connect(kvtVoucherTypeID, &kvText::GotFocus, this, &frmAVoucher::WordGotFocus);
    connect(kvtVoucherTypeID, &kvText::LostFocus, this, &frmAVoucher::WordLostFocus);
    connect(kvtVoucherTypeID, &kvText::BtnClick, this, &frmAVoucher::WordButton);
    // Enter is handled here and set to 0, and Form_KeyPress leaves Enter in this box alone, so the
    // keyboard moves on once and not twice.
    connect(kvtVoucherTypeID, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            kvtVoucherNo->setFocus();
        }
    });
    connect(kvtVoucherNo, &kvText::GotFocus, this, &frmAVoucher::NumberGotFocus);
    connect(kvtVoucherNo, &kvText::LostFocus, this, &frmAVoucher::NumberLostFocus);
    connect(kvtVoucherNo, &kvText::BtnClick, this, &frmAVoucher::NumberButton);
    // Enter passes through untouched so that Form_KeyPress can move to the next field. While
    // browsing, other keys become 0 and are dropped.
    connect(kvtVoucherNo, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) return;
        k = blnEditPermit ? DbAccess::FilterNumberKey(k, kvtVoucherNo->Text(), 0, kvtVoucherNo->SelStart(),
                                                      kvtVoucherNo->SelLength(), false)
                          : 0;
    });
    connect(kvtDate, &kvText::GotFocus, this, [this] {
        if (blnEditPermit) kvtDate->SetMaxLength(11);
    });
    connect(kvtDate, &kvText::BtnClick, this, &frmAVoucher::DateButton);
    connect(kvtDate, &kvText::LostFocus, this, &frmAVoucher::DateLostFocus);
    connect(kvtDate, &kvText::KeyPress, this, [](int& k) {
        if (k != 13) k = FilterDateKey(k);
    });
    SetTextLimit(txtNumber, 9);
    connect(ChkRed, &QCheckBox::toggled, this, &frmAVoucher::RedClicked);
    connect(lblRedWord, &RedWordLabel::CaptionChanged, this, &frmAVoucher::RedWordChanged);
    connect(kvtRedNo, &kvText::GotFocus, this, [this] { kvtRedNo->SetMaxLength(9); });
    connect(kvtRedNo, &kvText::BtnClick, this, &frmAVoucher::RedNoButton);
    // Leaving the box reloads the lines of the voucher to be reversed. closing_ keeps this from
    // querying and rewriting the grid while the window goes away.
    connect(kvtRedNo, &kvText::LostFocus, this, [this] {
        if (blnEditPermit && !closing_) LoadRedSourceLines();
    });
    connect(kvtRedNo, &kvText::KeyPress, this, [this](int& k) {
        k = blnEditPermit
                ? DbAccess::FilterNumberKey(k, kvtRedNo->Text(), 0, kvtRedNo->SelStart(), kvtRedNo->SelLength(), false)
                : 0;
    });

    // Both signals share a handler because coming back to the grid does not change its current
    // cell, yet that cell must be opened and highlighted again.
    connect(vsF1, &FlexGrid::EnterCell, this, &frmAVoucher::GridEnterCell);
    connect(vsF1, &FlexGrid::GotFocus, this, &frmAVoucher::GridEnterCell);
    connect(vsF1, &FlexGrid::LeaveCell, this, &frmAVoucher::GridLeaveCell);
    connect(vsF1, &FlexGrid::LostFocus, this, [this] {
        CalcVoucherTotals();
        GridLeaveCell();
    });
    connect(vsF1, &FlexGrid::KeyDown, this, &frmAVoucher::GridKeyDown);
    connect(vsF1, &FlexGrid::KeyPressEdit, this, &frmAVoucher::GridKeyPressEdit);
    connect(vsF1, &FlexGrid::ValidateEdit, this, &frmAVoucher::GridValidateEdit);
    connect(vsF1, &FlexGrid::CellButtonClick, this, &frmAVoucher::GridCellButton);
    // Summary and account take up to 50 characters and the amounts 14; column 2, the account name,
    // is filled by code.
    connect(vsF1, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsF1->SetEditMaxLength(col <= 1 ? 50 : (col >= 3 ? 14 : 0)); });
    AmountCells(vsF1, [](int col) { return col == 3 || col == 4; });
    // A click on an amount opens its editor at once. cellEditable_ was settled by GridEnterCell
    // for the current cell, so a closed amount cell stays closed.
    connect(vsF1, &FlexGrid::Click, this, [this] {
        if (cellEditable_ && (vsF1->Col() == 3 || vsF1->Col() == 4)) vsF1->EditCell();
    });
}

// ---- loading and closing ---------------------------------------------------------

void frmAVoucher::showEvent(QShowEvent* event) {
    // A window hidden and shown again keeps its entry: loading starts a new voucher, so it must
    // happen once only.
    if (!loaded_) Form_Load();
    WorkWindow::showEvent(event);
}

// Sets up the window for its mode. The caption chosen here is also what VoucherWindowOfMode
// searches by, so the two places must use the same wording.
void frmAVoucher::Form_Load() {
    loaded_ = true;
    QString caption = QStringLiteral("凭证录入");
    // The button captions run together in one string. kvbGroup_Click compares against these same
    // words, so a caption changed here needs its branch changed too. The audit and posting sets
    // have no add, save or change button.
    QString words = QStringLiteral("新增保存打印删除清除修改首张上张下张末张帮助");
    if (lngAddCheckPost == 2) {
        caption = QStringLiteral("凭证审核");
        words = QStringLiteral("打印删除审核清除首张上张下张末张帮助");
    } else if (lngAddCheckPost == 3) {
        caption = QStringLiteral("凭证登账");
        words = QStringLiteral("打印删除登账清除首张上张下张末张帮助");
    }
    InitForm(QStringLiteral("Account"), gMenuKey, words, this, caption);
    SetFormSize(this, 8400, 6800);
    LoadCashBankCodes();
    NewVoucher();
    blnEditPermit = true;
    lblMaker->setText(gUserName);
    InitVoucherGrid(true);
    // Comes after NewVoucher because the list is selected by the word box and lngCurPeriod, and
    // NewVoucher fills both.
    LoadVoucherNoList();
    WriteOpeningLog(this, windowTitle());
}

bool frmAVoucher::HasUnsavedEntry() const {
    // While browsing there is nothing to lose. While entering, NewVoucher itself fills word,
    // number and usually date, so in practice the summary of the first line decides. A stored
    // voucher opened for change counts as unsaved even if nothing was altered.
    if (!blnEditPermit) return false;
    return !IsBlank(kvtVoucherTypeID->Text()) && !IsBlank(kvtVoucherNo->Text()) && !IsBlank(kvtDate->Text()) &&
           !IsBlank(vsF1->TextMatrix(1, 0));
}

void frmAVoucher::closeEvent(QCloseEvent* event) {
    if (blnEditPermit && loaded_) {
        // The field being typed in has not yet handed over its text, so it is committed before the
        // window judges whether there is an entry to save.
        CommitActiveEdit();
        if (HasUnsavedEntry()) {
            const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
            if (answer == ui::vbCancel) {
                event->ignore();
                return;
            }
            if (answer == ui::vbYes) {
                // SaveVoucher's checks are repeated here one by one, since SaveVoucher itself
                // would go on to start a new voucher in a closing window. Its test for blank
                // header fields is not needed, as HasUnsavedEntry has just found them filled.
                CalcVoucherTotals();
                const QVector<VoucherLine> lines = GridLines();
                const QString unbalanced = VoucherBalanceMessage(lines);
                if (!unbalanced.isEmpty()) Say(unbalanced);
                // A voucher refused (the checks say why) or not written keeps
                // the window open with the entry.
                if (!unbalanced.isEmpty() || !CheckVoucherWordRules() || !WriteVoucherLines()) {
                    event->ignore();
                    return;
                }
            }
        }
    }
    // Set only once the closing is certain. From here on the focus handlers return early, so
    // fields losing the keyboard during the close do not query the book or put up messages.
    closing_ = true;
    if (loaded_) WriteWorkLog(windowTitle(), opCloseForm);
    WorkWindow::closeEvent(event);
}

// ---- reading ----------------------------------------------------------------------

void frmAVoucher::pubShowMe(const QString& strWord, const QString& strNumber, int lngPeriod) {
    // Opens one given voucher for browsing. A blank word or number, or period 0, names no voucher,
    // so the window closes instead of showing an empty one.
    if (IsBlank(strWord) || IsBlank(strNumber) || lngPeriod == 0) {
        CloseForm();
        return;
    }
    show();
    if (!loaded_) Form_Load();
    kvtVoucherTypeID->SetText(strWord);
    kvtVoucherNo->SetText(strNumber);
    // Must follow the loading, because NewVoucher sets lngCurPeriod to the book's current period
    // and would overwrite the period asked for.
    lngCurPeriod = lngPeriod;
    InitVoucherGrid(true);
    LoadVoucherNoList();
    // LoadVoucherNoList leaves the position past the end; this moves it to the voucher shown, so
    // previous and next start from there. A number not in the list leaves the position at the end.
    for (int r = 1; r < vsFG->Rows(); ++r) {
        if (vsFG->TextMatrix(r, 1) == strNumber) {
            lngListPos = r;
            break;
        }
    }
    // Set before the read, so that a voucher not found clears the grid instead of keeping its
    // lines as an entry in progress.
    blnEditPermit = false;
    Read_Data();
    If_Edit(false);
    WindowRegistry::BringForward(this);
}

// Fills the window from the stored voucher named by the word and number boxes. When one with lines
// is found, the window ends up browsing; when none is found, blnEditPermit is left as it was, so
// an entry can go on under an unused number.
void frmAVoucher::Read_Data() {
    const QString word = kvtVoucherTypeID->Text();
    const QString number = MoneyToNumText(kvtVoucherNo->Text());
    // The tags are brought up to date before any early return, so the focus handlers do not take
    // the same word and number for a fresh change.
    wordTag_ = word;
    numberTag_ = kvtVoucherNo->Text();
    if (IsBlank(word) || number == QStringLiteral("0")) return;
    VoucherRecord r;
    LoadedRows stamp; // before the read: a change between them refuses the save
    try {
        stamp.Take(*gConn, VoucherRows(gCurYear, short(lngCurPeriod), word, number));
        r = ReadVoucher(*gConn, gCurYear, short(lngCurPeriod), TrimSpaces(word), number);
    } catch (const DbError& e) {
        SayDbError(e);
        return;
    }
    if (!r.found) {
        // No stored rows belong to this number, so the stamp of the voucher read before must not
        // be compared with the next save.
        stamp_.Forget();
        ChkRed->setChecked(false);
        ChkPost->setChecked(false);
        txtNumber->clear();
        lblMaker->setText(gUserName);
        lblChecker->clear();
        lblPostMan->clear();
        // Only the entry window may treat an unknown number as a new voucher; the audit and
        // posting windows work on stored ones.
        if (lngAddCheckPost != 2 && lngAddCheckPost != 3) blnNewVoucher = true;
        readWord_.clear();
        readNumber_.clear();
        // While entering, the lines already typed are kept under the new number; while browsing,
        // the grid is cleared so that the last voucher's lines do not stand under another number.
        InitVoucherGrid(!blnEditPermit);
        return;
    }
    blnNewVoucher = false;
    readWord_ = TrimSpaces(word);
    readNumber_ = number;
    // Taken over only after the read has succeeded: an error returns earlier and leaves the
    // previous stamp and the previous voucher together.
    stamp_ = stamp;
    kvtDate->SetText(r.date);
    // A change of this tick runs RedClicked, which may clear the grid and blank the reversal
    // number. It therefore comes before both are filled.
    ChkRed->setChecked(r.red);
    txtNumber->setText(r.glAdd);
    blnRedVoucher = r.red;
    blnChecked = r.checked;
    blnPosted = r.posted;
    ChkPost->setChecked(r.posted);
    if (ChkRed->isChecked()) {
        // The reversed voucher is stored as word, underscore, number: 记_12 gives the word 记 and
        // the number 12. Without an underscore both are shown empty.
        const qsizetype at = r.flagSource.indexOf(u'_');
        // The word goes in before the number and before the lines, because a changed caption makes
        // RedWordChanged blank the number box and every grid row.
        lblRedWord->SetCaption(at < 0 ? QString() : r.flagSource.left(at));
        kvtRedNo->SetText(at < 0 ? QString() : r.flagSource.mid(at + 1));
    }
    lblMaker->setText(r.keeper);
    lblChecker->setText(r.checker);
    lblPostMan->setText(r.poster);
    // A voucher found without lines still ends in browsing, but the grid is prepared first, since
    // the choice to clear it depends on blnEditPermit as it was on entry.
    if (r.lines.isEmpty()) {
        InitVoucherGrid(!blnEditPermit);
        blnEditPermit = false;
        return;
    }
    vsF1->SetRedraw(false);
    InitVoucherGrid(true);
    // One row more than the lines, for the header; a short voucher keeps the grid's usual number
    // of rows.
    vsF1->SetRows(std::max(vsF1->Rows(), int(r.lines.size()) + 1));
    // A red voucher's stored amounts are turned round for display: a stored debit of -100 shows as
    // 100.00 in red ink.
    const double sign = r.red ? -1.0 : 1.0;
    for (int i = 0; i < r.lines.size(); ++i) {
        const VoucherLine& l = r.lines.at(i);
        vsF1->SetTextMatrix(i + 1, 0, l.summary);
        vsF1->SetTextMatrix(i + 1, 1, l.accID);
        vsF1->SetTextMatrix(i + 1, 2, GetAccFullName(l.accID));
        vsF1->SetTextMatrix(i + 1, 3, AmountText(l.debit * sign));
        vsF1->SetTextMatrix(i + 1, 4, AmountText(l.credit * sign));
    }
    ColourAmounts();
    InitVoucherGrid(false);
    vsF1->SetRedraw(true);
    // Follows the filling of the grid and precedes the print row, which copies the debit total
    // from its label.
    CalcVoucherTotals();
    VSFGForPrint->SetRows(2);
    VSFGForPrint->SetTextMatrix(1, 0, kvtVoucherTypeID->Text() + QStringLiteral("_") + kvtVoucherNo->Text());
    VSFGForPrint->SetTextMatrix(1, 1, LblTotalDebit->text());
    VSFGForPrint->SetTextMatrix(1, 3, QString::number(lngCurPeriod));
    blnEditPermit = false;
}

void frmAVoucher::LoadVoucherNoList() {
    const QString word = kvtVoucherTypeID->Text();
    // With no word there is nothing to select by, so the old list stays.
    if (IsBlank(word)) return;
    try {
        // Numbers are stored as text, so they are cast for sorting; as text, 10 would come before
        // 2.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT VoucherType,TransID FROM aVoucher WHERE \"Year\"=? AND Period=? AND VoucherType=? "
                           "GROUP BY \"Year\",Period,VoucherType,TransID ORDER BY CAST(TransID AS INTEGER)"),
            {int(gCurYear), lngCurPeriod, TrimSpaces(word)});
        vsFG->SetDataSource(rs);
    } catch (const DbError&) {
        // A failed query leaves only the header row, which the browsing functions treat as an
        // empty list.
        vsFG->SetRows(1);
    }
    // One past the last row. With five vouchers there are six rows and the position is 6, so the
    // previous button goes to row 5, the last voucher, and so does the next button.
    lngListPos = vsFG->Rows();
}

// Schemes other than 2 and 3 fall back to 记. WordLostFocus puts this word in place of an unknown
// one without looking it up again.
QString frmAVoucher::DefaultWord() const {
    if (gVoucherWordScheme == 2) return QStringLiteral("转");
    if (gVoucherWordScheme == 3) return QStringLiteral("转账");
    return QStringLiteral("记");
}

// Resets the header, marks and grid for a fresh entry. It keeps a word already in the box but
// always returns to the current period and proposes a new number, so callers that show a stored
// voucher must fill the boxes afterwards.
void frmAVoucher::NewVoucher() {
    blnEditPermit = true;
    if (IsBlank(kvtVoucherTypeID->Text())) kvtVoucherTypeID->SetText(DefaultWord());
    // Set ahead of SetDefaultDate, which looks for the latest date within lngCurPeriod.
    lngCurPeriod = gCurPeriod;
    kvtVoucherNo->SetText(QString());
    SetDefaultDate();
    txtNumber->clear();
    ChkRed->setChecked(false);
    kvtRedNo->SetText(QString());
    redPeriod_ = 0;
    kvtRedNo->hide();
    kvtVoucherNo->SetText(GetVoucherNo(kvtVoucherTypeID->Text()));
    LblTotalDebit->clear();
    LblTotalCredit->clear();
    lblMaker->setText(gUserName);
    lblChecker->clear();
    lblPostMan->clear();
    ChkPost->setChecked(false);
    InitVoucherGrid(true);
    // Together with the cleared read word, number and stamp, this cuts the tie to the voucher
    // shown before; otherwise a save could be taken for a change of that voucher.
    blnPosted = blnChecked = blnRedVoucher = false;
    readWord_.clear();
    readNumber_.clear();
    stamp_.Forget();
    // The new voucher's word and number are what the boxes were entered
    // with: leaving them unchanged starts no further new voucher, which would
    // take the keyboard back to the word box from the field Enter moved to
    // (the window's first Enter lost when its box was entered before the
    // word was put in).
    wordTag_ = kvtVoucherTypeID->Text();
    numberTag_ = kvtVoucherNo->Text();
    if (isVisible()) kvtVoucherTypeID->setFocus();
}

// The number proposed for a new voucher of the word; none when no number can
// be drawn, and the user is told why (of a word's used-up numbers once, until
// a number is drawn again).
QString frmAVoucher::GetVoucherNo(const QString& word) {
    // The year and period are handed back by GetNextVoucherNo but not used here. usedUpTold_
    // remembers the word whose shortage was reported, so the focus handlers that call this
    // repeatedly do not repeat the message; another word is reported anew.
    short y = 0, p = 0;
    const QString w = TrimSpaces(word);
    try {
        const QString number = GetNextVoucherNo(*gConn, w, y, p);
        usedUpTold_.clear();
        return number;
    } catch (const DbError& e) {
        if (e.number != kVoucherNoOverflow) {
            SayDbError(e);
        } else if (usedUpTold_ != w) {
            usedUpTold_ = w;
            Say(QStringLiteral("“%1”字的凭证号已经用完，不能再为该字的凭证编号，请选用其他凭证字。").arg(w));
        }
        return QString();
    }
}

void frmAVoucher::SetDefaultDate() {
    try {
        // Vouchers are mostly entered in date order, so the latest date in the period is offered
        // first. A period without vouchers gives a null maximum, and then the start of the current
        // period is used. If a query fails, the date box stays as it is.
        const QVariant latest =
            gConn->Scalar(QStringLiteral("SELECT max(StampDate) FROM aVoucher WHERE \"Year\"=? AND Period=?"),
                          {int(gCurYear), lngCurPeriod});
        if (latest.isValid() && !latest.isNull() && !latest.toString().isEmpty()) {
            kvtDate->SetText(FormatDateCn(latest.toString()));
            return;
        }
        const QVariant begin = gConn->Scalar(QStringLiteral("SELECT \"Begin\" FROM aPeriod WHERE isCurrentPeriod<>0"));
        kvtDate->SetText(FormatDateCn(begin.toString()));
    } catch (const DbError&) {}
}

// Adds up the grid as shown and stores both sums in the labels, as plain numbers in the Tag
// property and as money in the text.
void frmAVoucher::CalcVoucherTotals() {
    double d = 0, c = 0;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        // The first row without an account ends the sum, so an amount below a gap is not counted.
        if (IsBlank(vsF1->TextMatrix(r, 1))) break;
        d += Amount(vsF1->TextMatrix(r, 3));
        c += Amount(vsF1->TextMatrix(r, 4));
    }
    // Adding binary fractions can leave a tiny remainder, as 0.1 + 0.2 does; rounding to cents
    // removes it.
    d = RoundTo(d, 2);
    c = RoundTo(c, 2);
    LblTotalDebit->setProperty("Tag", QString::number(d));
    LblTotalCredit->setProperty("Tag", QString::number(c));
    // The sign goes before the currency mark and thousands are grouped: -1234.5 shows as
    // -￥1,234.50.
    const auto money = [](double v) {
        return (v < 0 ? QStringLiteral("-￥") : QStringLiteral("￥")) +
               QLocale(QLocale::English).toString(std::fabs(v), 'f', 2);
    };
    LblTotalDebit->setText(money(d));
    LblTotalCredit->setText(money(c));
}

// Locks or opens the controls but does not touch blnEditPermit; callers set the flag as well,
// because the key and focus handlers go by the flag.
void frmAVoucher::If_Edit(bool mIf) {
    for (kvText* k : {kvtVoucherTypeID, kvtVoucherNo, kvtRedNo}) k->SetLocked(!mIf);
    txtNumber->setReadOnly(!mIf);
    fraRed->setEnabled(mIf);
    // The lines of a red reversal are copied from the voucher it reverses, so opening the header
    // does not open the grid for one.
    vsF1->SetEditable(mIf && !ChkRed->isChecked());
}

void frmAVoucher::InitVoucherGrid(bool blnClear) { InitVoucherLineGrid(vsF1, blnClear); }

// ---- saving ---------------------------------------------------------------------

QVector<VoucherLine> frmAVoucher::GridLines() const {
    // Takes every row under the header, the blank ones at the end included, so the checks and the
    // writing must cope with empty lines. Unlike CalcVoucherTotals, it does not stop at a gap.
    QVector<VoucherLine> lines;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        VoucherLine l;
        l.summary = vsF1->TextMatrix(r, 0);
        l.accID = LineAccountKey(vsF1->TextMatrix(r, 1));
        l.debit = Amount(vsF1->TextMatrix(r, 3));
        l.credit = Amount(vsF1->TextMatrix(r, 4));
        lines.append(l);
    }
    return lines;
}

// A command can run while a field still has the keyboard, before its LostFocus. This does that
// field's leaving step now, so checks and saving see the text as typed.
void frmAVoucher::CommitActiveEdit() {
    QWidget* w = QApplication::focusWidget();
    if (vsF1->IsEditing()) {
        // A line's account still to be given stays asked for the save to
        // stop at: taken empty, it would drop the line and its summary.
        if (!vsF1->EditAwaitsCode()) vsF1->FinishEditing();
        return;
    }
    if (!w) return;
    // The keyboard may sit on an inner editor of the box, not on the box itself, hence the test
    // for a descendant.
    if (w == kvtVoucherTypeID || kvtVoucherTypeID->isAncestorOf(w))
        WordLostFocus();
    else if (w == kvtVoucherNo || kvtVoucherNo->isAncestorOf(w))
        NumberLostFocus();
    else if (w == kvtDate || kvtDate->isAncestorOf(w))
        PutDateText(kvtDate, DateTextOrToday);
}

int frmAVoucher::GetWordKind() const { return ::GetWordKind(TrimSpaces(kvtVoucherTypeID->Text())); }

bool frmAVoucher::CheckVoucherWordRules() {
    // Which accounts a voucher may hold depends on its word, judged with the cash and bank codes
    // from LoadCashBankCodes. The message is shown here, so callers just stop on false.
    const QString message = VoucherWordRuleMessage(kvtVoucherTypeID->Text(), GridLines(), strCashAccID, strBankAccID);
    if (message.isEmpty()) return true;
    Say(message);
    return false;
}

void frmAVoucher::LoadCashBankCodes() {
    try {
        strCashAccID = GetCashBankAccID(*gConn, true);
        strBankAccID = GetCashBankAccID(*gConn, false);
    } catch (const DbError&) {
        // If the book cannot be asked, 1001 and 1002 stand in, so the word checks and the account
        // picker still have prefixes to compare with.
        strCashAccID = QStringLiteral("1001");
        strBankAccID = QStringLiteral("1002");
    }
}

// Checks, writes, then starts the next voucher. The result false has two meanings that refused
// tells apart: true when the checks turned the entry down, false when the writing failed and the
// entry may be saved later.
bool frmAVoucher::SaveVoucher(bool* refused) {
    if (refused) *refused = true;
    // The commit runs first because leaving the word or number box can change the voucher's
    // header; the checks below must see the result.
    if (!SaveMayGoOn([this] { CommitActiveEdit(); })) return false;
    if (kvtVoucherTypeID->Text().isEmpty() || kvtVoucherNo->Text().isEmpty() || kvtDate->Text().isEmpty()) {
        Say(msg::RequiredMissing());
        if (kvtVoucherTypeID->Text().isEmpty())
            kvtVoucherTypeID->setFocus();
        else if (kvtVoucherNo->Text().isEmpty())
            kvtVoucherNo->setFocus();
        else
            kvtDate->setFocus();
        return false;
    }
    CalcVoucherTotals();
    const QString balance = VoucherBalanceMessage(GridLines());
    if (!balance.isEmpty()) {
        Say(balance);
        return false;
    }
    if (!CheckVoucherWordRules()) return false;
    // All checks are passed, so any failure from here on is one of writing and not of the entry.
    if (refused) *refused = false;
    if (!WriteVoucherLines()) return false;
    // Reached only after a successful write; a refused or failed save returns earlier with the
    // entry still in the window.
    NewVoucher();
    blnNewVoucher = true;
    LoadVoucherNoList();
    vsF1->SetRedraw(true);
    return true;
}

// Gathers the window into a draft and writes it through the stamp check. It does not check the
// balance or the word rules, so callers must have done that. The progress prompt is ended before
// any message appears.
bool frmAVoucher::WriteVoucherLines() {
    frmPrompt::pubShowMe(QStringLiteral("正在保存凭证......"), false, true, 2000);
    VoucherDraft d;
    d.year = gCurYear;
    d.period = short(lngCurPeriod);
    d.word = kvtVoucherTypeID->Text();
    d.number = kvtVoucherNo->Text();
    d.date = kvtDate->Text();
    d.glAdd = txtNumber->text();
    d.keeper = gUserName;
    // The word and number under which the voucher was read travel with the ones now in the boxes,
    // which may differ after a change; both are empty for a new voucher.
    d.readWord = readWord_;
    d.readNumber = readNumber_;
    d.red = ChkRed->isChecked();
    d.redWord = lblRedWord->Caption();
    d.redNumber = kvtRedNo->Text();
    d.redPeriod = short(redPeriod_);
    d.lines = GridLines();
    VoucherSaveResult r;
    // Only the voucher read is compared: a new one has nothing stored.
    if (readWord_.isEmpty()) stamp_.Forget();
    try {
        // The write runs inside SaveLoadedRows and reports whether it saved. If the stored rows no
        // longer match stamp_, the text returned becomes the reason shown, and r.saved stays as
        // WriteVoucher or its default left it.
        const QString stale = SaveLoadedRows(*gConn, stamp_, [&] {
            r = WriteVoucher(*gConn, d);
            return r.saved;
        });
        if (!stale.isEmpty()) r.message = stale;
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        SayDbError(e);
        return false;
    }
    frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
    if (!r.saved) {
        Say(r.message);
        return false;
    }
    // A message can also come with a successful save, so it is shown without turning the result
    // into a failure.
    if (!r.message.isEmpty()) Say(r.message);
    QString word = kvtVoucherTypeID->Text();
    kvtVoucherTypeID->SetText(word.remove(u' '));
    kvtVoucherTypeID->SetLocked(false);
    kvtVoucherNo->SetLocked(false);
    return true;
}

void frmAVoucher::DeleteVoucher() {
    strSQL = QStringLiteral("DELETE FROM aVoucher WHERE Year=%1 AND Period=%2 AND VoucherType='%3' AND TransID='%4'")
                 .arg(gCurYear)
                 .arg(lngCurPeriod)
                 .arg(SqlQuote(kvtVoucherTypeID->Text()), SqlQuote(kvtVoucherNo->Text()));
    if (ui::MsgBox(msg::ConfirmDelete(), ui::vbOKCancel | Info()) != ui::vbOK) return;
    frmPrompt::pubShowMe(QStringLiteral("正在删除凭证......"), false, true, 1000);
    // The voucher deleted is the one shown: the marks and the rows are read
    // again inside the delete, so one another copy audited, posted, changed
    // or deleted since it was read is refused.
    QString refusal;
    try {
        DeleteVoucherRows(*gConn, gCurYear, short(lngCurPeriod), kvtVoucherTypeID->Text(), kvtVoucherNo->Text(),
                          &stamp_, &refusal);
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        SayDbError(e);
        return;
    }
    if (!refusal.isEmpty()) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        Say(refusal);
    }
}

void frmAVoucher::LoadRedSourceLines() {
    // Copies the lines of the voucher being reversed into the grid. Without both word and number
    // there is nothing to look for, and the grid is left alone.
    if (IsBlank(lblRedWord->Caption()) || IsBlank(kvtRedNo->Text())) return;
    Recordset rs;
    try {
        // Only a voucher audited or posted, not logged out and with flag 0 can be the source. Its
        // period is redPeriod_, which the picker in RedNoButton sets, since the same number can
        // occur in several periods.
        rs = gConn->OpenRecordset(
            QStringLiteral(
                "SELECT v.Description,v.AccID,(SELECT a.AccName FROM aMyAccList AS a WHERE a.AccID=v.AccID "
                "AND a.\"Year\"=v.\"Year\" AND a.Period=v.Period LIMIT 1),v.Debit,v.Credit FROM aVoucher AS v "
                "WHERE (v.ISCheck<>0 OR v.ISPost<>0) AND v.IfLogout=0 AND v.flag=0 AND v.\"Year\"=? "
                "AND v.Period=? AND v.VoucherType=? AND v.TransID=? ORDER BY v.Line"),
            {int(gCurYear), redPeriod_, lblRedWord->Caption(), kvtRedNo->Text()});
    } catch (const DbError& e) {
        SayDbError(e);
        return;
    }
    // No such voucher: lines, number and period are cleared together, so no number stays beside
    // lines that are not its own.
    if (rs.IsEOF()) {
        InitVoucherGrid(true);
        kvtRedNo->SetText(QString());
        redPeriod_ = 0;
        return;
    }
    InitVoucherGrid(true);
    // Makes room for the header as well: twelve source lines need thirteen rows.
    vsF1->SetRows(std::max(vsF1->Rows(), rs.RecordCount() + 1));
    for (int r = 1; !rs.IsEOF(); rs.MoveNext(), ++r) {
        vsF1->SetTextMatrix(r, 0, FieldValue(rs.Fields(0)).toString());
        const QString acc = FieldValue(rs.Fields(1)).toString();
        vsF1->SetTextMatrix(r, 3, AmountText(rs.Value(3).toDouble()));
        vsF1->SetTextMatrix(r, 4, AmountText(rs.Value(4).toDouble()));
        // The account as the current period's chart has it, with its plain name.
        const QVariant name =
            gConn->Scalar(QStringLiteral("SELECT AccName FROM aMyAccList WHERE \"Year\"=? AND Period=? AND AccID=?"),
                          {int(gCurYear), int(gCurPeriod), acc});
        // An account absent from the current period's chart leaves its code blank while its
        // amounts stay visible, and CalcVoucherTotals stops at that row.
        vsF1->SetTextMatrix(r, 1, name.isValid() ? acc : QString());
        vsF1->SetTextMatrix(r, 2, name.toString());
    }
    CalcVoucherTotals();
    // Filling cells does not colour them, so the red ink is applied after the rows are in place.
    ColourAmounts();
    InitVoucherGrid(false);
}

// ---- commands -----------------------------------------------------------------------

void frmAVoucher::ClearToNew() {
    InitVoucherGrid(true);
    lblMaker->setText(gUserName);
    kvtVoucherNo->SetText(GetVoucherNo(kvtVoucherTypeID->Text()));
    fraRed->setEnabled(true);
    ChkRed->setChecked(false);
    blnEditPermit = true;
    If_Edit(true);
    LblTotalDebit->clear();
    LblTotalCredit->clear();
    kvtVoucherTypeID->SetLocked(false);
    kvtVoucherNo->SetLocked(false);
    Read_Data();
    NewVoucher();
    // The audit and posting windows keep the flag as it was, since they do not create vouchers.
    if (lngAddCheckPost != 2 && lngAddCheckPost != 3) blnNewVoucher = true;
    LoadVoucherNoList();
}

void frmAVoucher::ShowListRow(int row) {
    // Row 0 is the header, so an empty list or a position out of range changes nothing.
    if (row < 1 || row >= vsFG->Rows()) return;
    vsFG->SetRow(row);
    // Clears marks, red tick and source period left by the voucher before. It also proposes a
    // number of its own, which is why the boxes are filled from the list after it.
    NewVoucher();
    kvtVoucherTypeID->SetText(vsFG->TextMatrix(row, 0));
    kvtVoucherNo->SetText(vsFG->TextMatrix(row, 1));
    Read_Data();
    // NewVoucher switched entering on, and Read_Data switches it off only when the voucher is
    // found; a listed voucher deleted meanwhile must not open for entry.
    blnEditPermit = false;
    If_Edit(false);
}

void frmAVoucher::ShowPrevVoucher() {
    if (vsFG->Rows() > 1 && lngListPos != 1) {
        // At the first voucher nothing is reloaded; elsewhere the position moves one back and is
        // held at 1.
        lngListPos = std::max(1, lngListPos - 1);
        ShowListRow(lngListPos);
    }
    vsF1->SetEditable(false);
}

void frmAVoucher::ShowNextVoucher() {
    if (vsFG->Rows() > 1) {
        // Held at the last row, so pressing next on the last voucher shows it again.
        lngListPos = std::min(lngListPos + 1, vsFG->Rows() - 1);
        ShowListRow(lngListPos);
    }
    vsF1->SetEditable(false);
}

void frmAVoucher::kvbGroup_Click(int index) {
    // Commands are told apart by caption because the three modes carry different sets of buttons,
    // and the same index can mean different commands.
    const QString word = ButtonCaption(index);
    // Word and number are taken before any branch runs, as committing a field or starting a new
    // voucher can rewrite the boxes.
    const QString vWord = TrimSpaces(kvtVoucherTypeID->Text());
    const QString vNumber = TrimSpaces(kvtVoucherNo->Text());
    if (word == u"新增") {
        if (blnEditPermit) {
            CommitActiveEdit();
            // A voucher its own checks refuse (their message said why: it cannot be stored as it stands) gives way
            // to the new one asked for; one the book failed to write keeps the entry, to be saved once it can be.
            bool refused = false;
            if (HasUnsavedEntry()) {
                const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
                // Answering no drops the entry. Answering yes stops here only when the write
                // failed: if the checks refused the entry, refused is true and the new voucher
                // goes ahead.
                if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveVoucher(&refused) && !refused)) return;
            }
        }
        InitVoucherGrid(true);
        lblMaker->setText(gUserName);
        fraRed->setEnabled(true);
        ChkRed->setChecked(false);
        blnEditPermit = true;
        If_Edit(true);
        LblTotalDebit->clear();
        LblTotalCredit->clear();
        kvtVoucherTypeID->SetLocked(false);
        kvtVoucherNo->SetLocked(false);
        NewVoucher();
        LoadVoucherNoList();
        blnNewVoucher = true;
    } else if (word == u"保存") {
        if (blnEditPermit)
            SaveVoucher();
        else
            Say(EditStateMessage(QStringLiteral("保存")));
    } else if (word == u"审核") {
        if (blnEditPermit) {
            Say(EditStateMessage(QStringLiteral("审核")));
            return;
        }
        if (blnNewVoucher) return;
        // Nobody audits a voucher they made themselves unless gSameMan allows it; the maker is
        // taken from the label that Read_Data filled.
        if (lblMaker->text() == gUserName && !gSameMan) {
            Say(QStringLiteral("对不起，您无权审核该凭证！"));
            return;
        }
        if (blnChecked) {
            Say(QStringLiteral("该凭证已审核过，因此您不能重复审核！"));
            return;
        }
        if (lngCurPeriod != gCurPeriod) {
            Say(AuditPeriodMessage());
            return;
        }
        CommitActiveEdit();
        if (!CheckVoucherWordRules()) return;
        // The voucher audited is the one shown: changed or deleted by another
        // copy since it was read, it is refused; the audit itself asks the
        // book again whether it may be audited (the period still open, the
        // marks as they are now, the lines complete and balanced).
        QString problem;
        try {
            const QString stale = SaveLoadedRows(*gConn, stamp_, [&] {
                return AuditVoucher(*gConn, gCurYear, short(lngCurPeriod), vWord, vNumber, gUserName, &problem);
            });
            if (!stale.isEmpty()) problem = stale;
        } catch (const DbError& e) {
            SayDbError(e);
            return;
        }
        if (!problem.isEmpty()) {
            Say(problem);
            return;
        }
        // The audited voucher is read again, then the window moves on to an empty one, and the
        // list is rebuilt last because NewVoucher may have changed the period.
        Read_Data();
        NewVoucher();
        blnNewVoucher = false;
        LoadVoucherNoList();
    } else if (word == u"登账") {
        if (blnEditPermit) {
            Say(QStringLiteral("您现在处于数据编辑状态,无法进行登账！"));
            return;
        }
        if (blnNewVoucher) return;
        if (ChkPost->isChecked()) {
            Say(QStringLiteral("该凭证已登账，因此您不能重复登账！"));
            return;
        }
        try {
            // The voucher is read from the book here and not judged by the window's flags, because
            // another user may have audited it since it was shown.
            const VoucherRecord r = ReadVoucher(*gConn, gCurYear, short(lngCurPeriod), vWord, vNumber);
            if (!r.found) {
                Say(QStringLiteral("凭证无效！"));
                return;
            }
            // An audit is required before posting only where gMustCheck says so.
            if (gMustCheck && !r.checked) {
                Say(QStringLiteral("凭证登账前必须审核！"));
                return;
            }
            CommitActiveEdit();
            if (lngCurPeriod != gCurPeriod) {
                Say(PostPeriodMessage());
                return;
            }
        } catch (const DbError& e) {
            SayDbError(e);
            return;
        }
        // The voucher posted is the one shown, as it was read; the posting
        // asks the book again whether it may be posted (the period still
        // open, audited now where the book requires it, the lines complete
        // and balanced).
        QString refusal;
        try {
            const QString stale = SaveLoadedRows(*gConn, stamp_, [&] {
                return PostOneVoucher(*gConn, gCurYear, short(lngCurPeriod), vWord, vNumber, gUserName, TodayPostDate(),
                                      &refusal);
            });
            if (!stale.isEmpty()) refusal = stale;
        } catch (const DbError& e) {
            frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
            Say(PostFailedMessage(e));
            return;
        }
        // A refusal leaves the voucher on screen; only a posted one is replaced by an empty
        // voucher.
        if (!refusal.isEmpty()) {
            Say(refusal);
            return;
        }
        Read_Data();
        NewVoucher();
        blnNewVoucher = false;
        LoadVoucherNoList();
    } else if (word == u"删除") {
        if (blnEditPermit) {
            Say(EditStateMessage(QStringLiteral("删除")));
            return;
        }
        // A quick answer from the marks read with the voucher; the book itself is asked just
        // below, as these marks may be out of date.
        if (blnChecked || blnPosted) {
            Say(QStringLiteral("该凭证已审核或已登账，因此您不能删除它！"));
            return;
        }
        // Asked of the book before the confirmation, and again inside the delete.
        QString refusal;
        try {
            refusal = VoucherDeleteRefusal(*gConn, gCurYear, short(lngCurPeriod), vWord, vNumber, &stamp_);
        } catch (const DbError& e) {
            SayDbError(e);
            return;
        }
        if (!refusal.isEmpty()) {
            Say(refusal);
            return;
        }
        DeleteVoucher();
        ClearToNew();
    } else if (word == u"清除") {
        ClearToNew();
    } else if (word == u"修改") {
        if (blnNewVoucher) return;
        if (blnChecked || blnPosted) {
            Say(QStringLiteral("该凭证已审核或已登账，因此您不能对它修改！"));
            return;
        }
        if (blnEditPermit) {
            Say(EditStateMessage(QStringLiteral("修改")));
            return;
        }
        lblMaker->setText(gUserName);
        blnNewVoucher = false;
        // A red reversal must mirror the voucher it reverses, so it stays locked. It can be
        // deleted while it is neither audited nor posted.
        if (blnRedVoucher) {
            blnEditPermit = false;
            vsF1->SetEditable(false);
            If_Edit(false);
            Say(QStringLiteral("红字冲销凭证不允许修改！"));
        } else {
            blnEditPermit = true;
            vsF1->SetEditable(true);
            If_Edit(true);
            Say(msg::EditAllowed());
        }
    } else if (word == u"打印") {
        if (blnEditPermit) return;
        // Disabled while printing runs, so that a second click cannot start another command in the
        // middle of it.
        PicTop->setEnabled(false);
        PrintVoucherList(VSFGForPrint);
        PicTop->setEnabled(true);
    } else if (word == u"首张") {
        lngListPos = 1;
        ShowListRow(1);
    } else if (word == u"末张") {
        // With an empty list this gives 0, which ShowListRow rejects.
        lngListPos = vsFG->Rows() - 1;
        ShowListRow(lngListPos);
    } else if (word == u"上张") {
        ShowPrevVoucher();
    } else if (word == u"下张") {
        ShowNextVoucher();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmAVoucher::Form_KeyPress(int& keyAscii) {
    // While browsing, a key press brings the locked message and is dropped, whichever field has
    // the keyboard.
    if (!blnEditPermit) {
        Say(msg::Locked());
        keyAscii = 0;
        return;
    }
    if (QApplication::focusWidget() == txtNumber && keyAscii != 13) {
        // The number of attachments takes digits only.
        keyAscii = DbAccess::FilterNumberKey(keyAscii, txtNumber->text(), 0, txtNumber->cursorPosition(),
                                             int(txtNumber->selectedText().size()), false);
        return;
    }
    if (keyAscii == 13) {
        QWidget* w = QApplication::focusWidget();
        // The grid and the word box have their own Enter handling; moving on from here as well
        // would skip a field.
        if (w && (w == vsF1 || vsF1->isAncestorOf(w) || w == kvtVoucherTypeID || kvtVoucherTypeID->isAncestorOf(w)))
            return;
        if (w == txtNumber) {
            keyAscii = 0;
            vsF1->setFocus();
            // From the attachment count, Enter goes straight to the summary of the first line.
            vsF1->Select(1, 0);
            return;
        }
        keyAscii = 0;
        FocusNextField(this);
    }
}

// ---- header fields -------------------------------------------------------------------

void frmAVoucher::WordGotFocus() {
    if (blnEditPermit) kvtVoucherTypeID->SetMaxLength(2);
}

void frmAVoucher::WordLostFocus() {
    // Checks the word against the voucher types and, if it changed, sets the window up for it.
    // While browsing or closing there is nothing to decide.
    if (!blnEditPermit || closing_) return;
    const RefusalTold told(kvtVoucherTypeID);
    QString word = kvtVoucherTypeID->Text();
    bool found = false;
    try {
        // A lookup that fails leaves found false, so the word is then treated like an unknown one.
        found = gConn->Exists(QStringLiteral("SELECT sysWord FROM aVoucherType WHERE sysWord=?"), {TrimSpaces(word)});
    } catch (const DbError&) {}
    if (!found) {
        kvtVoucherTypeID->SetText(DefaultWord());
        // A word no voucher type bears is said, put back, and asked for
        // again: the voucher is set up for the word shown as it is left.
        if (!IsBlank(word)) {
            told.Tell();
            AskAgain(kvtVoucherTypeID);
            return;
        }
        // A word emptied takes the default word, as if it were typed.
        word = kvtVoucherTypeID->Text();
    }
    // Compared with the tag, not with the stored voucher: a word merely visited keeps the entry,
    // while a changed one starts a new voucher with that word's numbering.
    if (word != wordTag_) {
        wordTag_ = word;
        NewVoucher(); // proposes the word's next number
        LoadVoucherNoList();
        Read_Data();
    } else if (IsBlank(kvtVoucherNo->Text())) {
        kvtVoucherNo->SetText(GetVoucherNo(word));
        numberTag_ = kvtVoucherNo->Text();
    }
}

void frmAVoucher::WordButton() {
    // The pickers share one convention: the query goes into gPopSQL, and afterwards gPopResult
    // holds in element 0 whether a row was chosen and from element 1 on its columns.
    gPopSQL = QStringLiteral("SELECT sysWord AS 凭证字 FROM aVoucherType GROUP BY sysWord");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    const QString word = gPopResult.value(1).toString();
    kvtVoucherTypeID->SetText(word);
    // Picking the word already in force must not wipe the entry, so only a different one starts a
    // new voucher.
    if (word != wordTag_) {
        NewVoucher(); // proposes the word's next number
        wordTag_ = word;
        LoadVoucherNoList();
        Read_Data();
    }
}

void frmAVoucher::NumberGotFocus() {
    if (blnEditPermit) kvtVoucherNo->SetMaxLength(9);
}

void frmAVoucher::NumberLostFocus() {
    // Settles the number typed: a stored one is shown, any other is replaced by the next free
    // number, as numbers are given out by the book. With 13 next, typing 50 yields 13 and a
    // message, typing 13 is accepted quietly, and an emptied box is refilled without a message.
    if (closing_) return;
    If_Edit(blnEditPermit);
    if (!blnEditPermit || kvtVoucherNo->Text() == numberTag_) return;
    const RefusalTold told(kvtVoucherNo);
    const QString number = TrimSpaces(kvtVoucherNo->Text());
    bool stored = false;
    try {
        stored = gConn->Exists(QStringLiteral("SELECT 1 FROM aVoucher WHERE Period=? AND VoucherType=? AND TransID=?"),
                               {lngCurPeriod, TrimSpaces(kvtVoucherTypeID->Text()), number});
    } catch (const DbError&) {}
    kvtVoucherNo->SetText(stored ? number : GetVoucherNo(kvtVoucherTypeID->Text()));
    // A number typed that names no voucher is said, and put to the next one's.
    const bool refused = !stored && !number.isEmpty() && kvtVoucherNo->Text() != number;
    if (refused) told.Tell();
    // If the replacement equals the number last acted on, nothing is read and the entry stays as
    // it is.
    if (kvtVoucherNo->Text() != numberTag_) {
        numberTag_ = kvtVoucherNo->Text();
        Read_Data();
        If_Edit(blnEditPermit);
    }
    // The keyboard stays on the number put in its place, so a number typed
    // again lands here, not in the date.
    if (refused) AskAgain(kvtVoucherNo);
}

void frmAVoucher::NumberButton() {
    if (IsBlank(kvtVoucherTypeID->Text())) return;
    gPopSQL = QStringLiteral("SELECT TransID AS 凭证号 FROM aVoucher WHERE Period=%1 AND VoucherType='%2' "
                             "GROUP BY TransID ORDER BY CAST(TransID AS INTEGER)")
                  .arg(lngCurPeriod)
                  .arg(SqlQuote(kvtVoucherTypeID->Text()));
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool()) {
        kvtVoucherNo->SetText(gPopResult.value(1).toString());
        // Picking a stored number means looking at it, so entering ends before the read and both
        // boxes are locked until the window is opened for entry again.
        blnEditPermit = false;
        kvtVoucherNo->SetLocked(true);
        kvtVoucherTypeID->SetLocked(true);
    } else {
        kvtVoucherNo->SetLocked(false);
        kvtVoucherTypeID->SetLocked(false);
    }
    // The same number picked again is not read a second time.
    if (kvtVoucherNo->Text() != numberTag_) {
        numberTag_ = kvtVoucherNo->Text();
        Read_Data();
        If_Edit(blnEditPermit);
    }
}

void frmAVoucher::DateButton() {
    if (!blnEditPermit) return;
    ShowDatePicker(this, QStringLiteral("Account"));
}

void frmAVoucher::DateLostFocus() {
    if (closing_) return;
    // A date that is none is said and shows what the box held: no default
    // date replaces it.
    if (!PutDateText(kvtDate, DateTextOrToday) || !blnEditPermit) return;
    bool inPeriod = false;
    try {
        inPeriod = IsInCurrentPeriod(*gConn, kvtDate->Text());
    } catch (const DbError&) {}
    // A date outside the period gives way to the default one; so does any date when the period
    // cannot be looked up.
    if (!inPeriod) SetDefaultDate();
}

// ---- red-ink reversal ------------------------------------------------------------------

void frmAVoucher::ColourAmounts() {
    // Only the two amount columns take the red; summary, code and name stay black.
    const quint32 colour = ChkRed->isChecked() ? kRed : kBlack;
    // With the header alone there is no range of rows to colour.
    if (vsF1->Rows() < 2) return;
    vsF1->SetCell(flexcpForeColor, 1, 3, vsF1->Rows() - 1, 4, colour);
    vsF1->SetCell(flexcpForeColor, 1, 0, vsF1->Rows() - 1, 2, kBlack);
}

// Runs on every change of the tick, by the user or by code. The parts guarded by blnEditPermit
// belong to entering; the rest only dresses the window for a red or an ordinary voucher.
void frmAVoucher::RedClicked() {
    if (ChkRed->isChecked()) {
        // Lines entered as an ordinary voucher do not belong to a reversal, so they go before a
        // source voucher is chosen.
        InitVoucherGrid(true);
        lblRedWordNo->show();
        lblRedWord->show();
        kvtRedNo->show();
        if (blnEditPermit) {
            // A reversal starts from the voucher's own word. If this changes the caption,
            // RedWordChanged blanks number and grid, which are to be empty at this point anyway.
            lblRedWord->SetCaption(TrimSpaces(kvtVoucherTypeID->Text()));
            vsF1->SetEditable(false);
        }
        kvtRedNo->SetText(QString());
        ColourAmounts();
        for (QLabel* l : {LblTotalDebit, LblTotalCredit}) l->setStyleSheet(QStringLiteral("color:#FF0000"));
    } else {
        lblRedWordNo->hide();
        lblRedWord->hide();
        kvtRedNo->hide();
        if (vsF1->Rows() > 1) vsF1->SetCell(flexcpForeColor, 1, 0, vsF1->Rows() - 1, 4, kBlack);
        if (blnEditPermit) vsF1->SetEditable(true);
        for (QLabel* l : {LblTotalDebit, LblTotalCredit}) l->setStyleSheet(QString());
    }
}

void frmAVoucher::RedWordChanged() {
    // Number and lines came from a voucher of the former word and mean nothing under the new one.
    kvtRedNo->SetText(QString());
    for (int r = 1; r < vsF1->Rows(); ++r)
        for (int c = 0; c < vsF1->Cols(); ++c) vsF1->SetTextMatrix(r, c, QString());
}

void frmAVoucher::RedNoButton() {
    if (!blnEditPermit) return;
    // Offers the audited or posted vouchers of the whole year under this word. The period is a
    // column of its own because it is needed with the number to find the source.
    gPopSQL = QStringLiteral("SELECT TransID AS 凭证号,Period AS 期间 FROM aVoucher WHERE (ISCheck<>0 OR ISPost<>0) "
                             "AND IfLogout=0 AND flag=0 AND VoucherType='%1' AND \"Year\"=%2 "
                             "GROUP BY Period,TransID ORDER BY Period,CAST(TransID AS INTEGER)")
                  .arg(SqlQuote(kvtVoucherTypeID->Text()))
                  .arg(gCurYear);
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtRedNo->SetText(gPopResult.value(1).toString());
    // The period must be stored before the lines are loaded, since LoadRedSourceLines selects by
    // it.
    redPeriod_ = gPopResult.value(2).toInt();
    LoadRedSourceLines();
}

// ---- the line grid -----------------------------------------------------------------------

bool frmAVoucher::EditableCell(int row, int col) const {
    // Lets lines be filled from the top down and each from left to right. It only reads the grid,
    // so Enter's movement and the cell handlers can share it.
    const auto blank = [this](int r, int c) { return IsBlank(vsF1->TextMatrix(r, c)); };
    switch (col) {
        // Row 3 takes a summary only once row 2 has an account, so no gap arises for
        // CalcVoucherTotals to stop at.
        case 0: return row == 1 || !blank(row - 1, 1);
        case 1: return row == 1 ? !blank(1, 0) : (!blank(1, 0) && !blank(row - 1, 1));
        // A line carries a debit or a credit, not both: with 100.00 in column 3, column 4 stays
        // closed until the debit is emptied.
        case 3: return !blank(row, 1) && blank(row, 4);
        case 4: return !blank(row, 1) && blank(row, 3);
        default: return false;
    }
}

// A row added later would have the grid's default height, so it takes the header's.
void frmAVoucher::AddGridRow() {
    vsF1->SetRows(vsF1->Rows() + 1);
    vsF1->SetRowHeight(vsF1->Rows() - 1, vsF1->RowHeight(0));
}

void frmAVoucher::GridEnterCell() {
    // Everything is closed first and opened again only if the cell qualifies, so no button or open
    // editor setting is left over from the cell before.
    vsF1->SetEditable(false);
    for (int c = 0; c < 2; ++c) vsF1->SetColComboList(c, QString());
    cellEditable_ = false;
    const int row = vsF1->Row(), col = vsF1->Col();
    if (!blnEditPermit || row < 1) return;
    vsF1->SetTabBehavior(1);
    cellEditable_ = EditableCell(row, col);
    if (cellEditable_) {
        vsF1->SetEditable(true);
        vsF1->SetCell(flexcpBackColor, row, col, kEditBack);
        vsF1->SetCell(flexcpForeColor, row, col, kEditFore);
        // Three dots give the cell a button, and that button leads to GridCellButton and its
        // pickers.
        if (col <= 1) vsF1->SetColComboList(col, QStringLiteral("..."));
        if (col >= 3) vsF1->EditCell();
    }
    // Comes after the highlight so that an amount keeps its red or black even while its cell is
    // the current one.
    if (col >= 3) vsF1->SetCell(flexcpForeColor, row, col, ChkRed->isChecked() ? kRed : kBlack);
    // Entering an open cell in the last row adds another, so there is a blank line below to move
    // to.
    if (cellEditable_ && row == vsF1->Rows() - 1) AddGridRow();
}

void frmAVoucher::GridLeaveCell() {
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1) return;
    // Puts the stripes back: odd rows have the tinted background, even rows none of their own.
    vsF1->SetCell(flexcpBackColor, row, col, row % 2 ? kOddBack : 0);
    vsF1->SetCell(flexcpForeColor, row, col, kBlack);
    // The line above has just made the cell black, so a red voucher's amounts need their colour
    // again.
    ColourAmounts();
}

void frmAVoucher::GridEnterMoves() {
    const int row = vsF1->Row(), col = vsF1->Col();
    // Five columns, so the line counts as blank only if summary, account, name and both amounts
    // are empty.
    const bool allBlank = CellsBlank(vsF1, row, 5);
    if (!blnEditPermit) {
        // Browsing, no cell takes a key: Enter goes cell by cell.
        if (col == 4 && allBlank)
            kvtVoucherTypeID->setFocus();
        else if (col < 4)
            vsF1->Select(row, col + 1);
        else if (row + 1 < vsF1->Rows())
            vsF1->Select(row + 1, 0);
        return;
    }
    // Entering, Enter stops only where a key is taken (never on the account's
    // name, nor on the side of a line whose other side holds the amount); on a
    // blank line with no such cell left it ends the lines.
    EnterAlongPlainLines(
        vsF1, 5, [this](int r, int c) { return EditableCell(r, c); }, kvtVoucherTypeID);
}

void frmAVoucher::GridKeyDown(int& keyCode, int) {
    if (keyCode == 13) {
        keyCode = 0;
        GridEnterMoves();
        return;
    }
    // Its key code lies above 32 and would otherwise open the editor below.
    if (keyCode == 144) return; // Num Lock
    // Any other key starts editing, BackSpace included (it then acts in the editor).
    if (cellEditable_ && (keyCode >= 32 || keyCode == 8)) {
        // The button is taken off first, so typing goes into a plain text editor; GridEnterCell
        // puts it back on the next visit.
        if (vsF1->Col() <= 1) vsF1->SetColComboList(vsF1->Col(), QString());
        vsF1->EditCell();
    }
}

// Enter finishes the edit and moves on; other keys are filtered only in the amount columns.
void frmAVoucher::GridKeyPressEdit(int row, int col, int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        // An account whose picker was left without a pick asks again (the
        // editor open on its emptied code).
        if (!vsF1->FinishEditing()) return;
        if (col == 1 && IsBlank(vsF1->TextMatrix(row, 1))) {
            // The account was emptied: the keyboard stays on the empty code
            // cell, ready for the code.
            if (vsF1->Row() != row || vsF1->Col() != 1)
                vsF1->Select(row, 1);
            else
                GridEnterCell();
            return;
        }
        // Moving comes after the edit is finished, because the next stop depends on the value just
        // stored: a debit entered closes the credit of that line.
        GridEnterMoves();
        return;
    }
    if (!cellEditable_ || (col != 3 && col != 4)) return;
    if (IsBlank(vsF1->TextMatrix(row, 1))) {
        keyAscii = 0;
        return;
    }
    // A minus is accepted at the very start only, so 5-3 cannot be typed.
    if (keyAscii == '-') {
        if (vsF1->EditSelStart() != 0) keyAscii = 0;
        return;
    }
    keyAscii =
        DbAccess::FilterNumberKey(keyAscii, vsF1->EditText(), 2, vsF1->EditSelStart(), vsF1->EditSelLength(), false);
}

void frmAVoucher::OpenAccountPicker(int row) {
    QString x;
    // For this kind of word, cash and bank accounts are left out together with their subaccounts,
    // since only the leading characters are compared: with cash at 1001, the account 100101 is
    // hidden too.
    if (GetWordKind() == 3)
        x = QStringLiteral(" AND substr(AccID,1,%1)<>'%2' AND substr(AccID,1,%3)<>'%4' ")
                .arg(strCashAccID.size())
                .arg(SqlQuote(strCashAccID))
                .arg(strBankAccID.size())
                .arg(SqlQuote(strBankAccID));
    // Only last-level accounts of the current period are offered, the same set that
    // GridValidateEdit accepts when a code is typed.
    gPopSQL =
        QStringLiteral("SELECT DISTINCT AccID AS 科目代码,AccName AS 科目名称 FROM aMyAccList WHERE LastLevel<>0 ") +
        x + QStringLiteral(" AND \"Year\"=%1 AND Period=%2 ORDER BY AccID").arg(gCurYear).arg(gCurPeriod);
    ShowPopPicker(this);
    // Leaving the picker without a choice changes nothing; GridValidateEdit relies on this to see
    // that the code is still blank.
    if (!gPopResult.value(0).toBool()) return;
    const QString code = gPopResult.value(1).toString();
    vsF1->SetTextMatrix(row, 1, code);
    vsF1->SetTextMatrix(row, 2, GetAccFullName(code));
}

void frmAVoucher::GridCellButton(int row, int col) {
    // The button works only where GridEnterCell opened the cell. A chosen summary or account goes
    // straight into the cells, without passing through GridValidateEdit.
    if (!cellEditable_) return;
    if (col == 0) {
        gPopSQL = QStringLiteral("SELECT glNote AS 摘要 FROM aVoucherDigest");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) vsF1->SetTextMatrix(row, 0, gPopResult.value(1).toString());
    } else if (col == 1) {
        OpenAccountPicker(row);
    }
}

// Checks and completes what was typed before it reaches the cell, changing the editor's text where
// needed. Accounts may be given by code or by name, zero amounts become blank, and an emptied
// account removes its line.
void frmAVoucher::GridValidateEdit(int row, int col, bool& cancel) {
    if (!blnEditPermit) return;
    const QString text = vsF1->EditText();
    if (col == 1 && !IsBlank(text)) {
        const QString key = TrimSpaces(LineAccountKey(text));
        // Used when an account is unknown or not allowed under this word. Amounts go with the
        // code, since they were meant for the account refused, and the choice made in the picker
        // becomes the editor's text.
        const auto emptyAndPick = [&] {
            vsF1->SetEditText(QString());
            for (int c = 1; c <= 4; ++c) vsF1->SetTextMatrix(row, c, QString());
            OpenAccountPicker(row);
            vsF1->SetEditText(vsF1->TextMatrix(row, 1));
            // Nothing picked: the code is asked for again.
            if (IsBlank(vsF1->TextMatrix(row, 1))) vsF1->RefuseEdit();
        };
        // The same prefix rule as in OpenAccountPicker, so an account missing from the picker
        // cannot be typed in either.
        if (GetWordKind() == 3 && (key.startsWith(strCashAccID) || key.startsWith(strBankAccID))) {
            emptyAndPick();
            return;
        }
        Recordset rs;
        try {
            rs =
                gConn->OpenRecordset(QStringLiteral("SELECT DISTINCT AccID,AccName,DC FROM aMyAccList WHERE \"Year\"=? "
                                                    "AND Period=? AND LastLevel<>0 AND (AccID=? OR AccName=?)"),
                                     {int(gCurYear), int(gCurPeriod), key, key});
        } catch (const DbError&) {}
        if (rs.IsEOF()) {
            emptyAndPick();
            return;
        }
        const QString code = rs.Value(0).toString();
        // The editor takes the code even when a name was typed, so column 1 holds codes only.
        vsF1->SetEditText(code);
        vsF1->SetTextMatrix(row, 2, GetAccFullName(code));
        return;
    }
    if ((col == 3 || col == 4) && !IsBlank(text)) {
        const QString n = MoneyToNumText(text);
        // A zero is stored as blank, which opens the other side of the line again.
        vsF1->SetEditText(n == QStringLiteral("0") ? QString() : n);
        // Written to the cell now because CalcVoucherTotals reads the cells and would still find
        // the old amount.
        vsF1->SetTextMatrix(row, col, vsF1->EditText());
        CalcVoucherTotals();
        return;
    }
    if (col == 1 && IsBlank(text)) {
        // Emptying the first line's account starts the lines over, keeping only the first summary,
        // because the lines below may be entered only while the one above has an account.
        if (row == 1) {
            const QString summary = vsF1->TextMatrix(1, 0);
            // The editor is closed before the grid is rebuilt, so its text cannot land in the new
            // cells.
            vsF1->CancelEditing();
            InitVoucherGrid(true);
            vsF1->SetRows(std::max(vsF1->Rows(), 2));
            vsF1->SetTextMatrix(1, 0, summary);
            cancel = false;
            return;
        }
        const bool last = row == vsF1->Rows() - 1;
        // Removing one row and adding one at the end keeps the number of rows. If row 3 is
        // emptied, the old row 4 becomes row 3.
        vsF1->RemoveItem(row);
        AddGridRow();
        // The editor is still open on this row number, and its empty text would wipe the code of
        // the line that has moved up; it is given that line's code instead.
        if (!last) vsF1->SetEditText(vsF1->TextMatrix(row, 1));
    }
}

// ---- opening from other windows ----------------------------------------------------------

frmAVoucher* DefaultVoucherWindow() {
    // Returns the registered window, making it if there is none. The result is null when the
    // registry does not allow the window to open, so callers must test it.
    if (!WindowRegistry::MayOpen(QStringLiteral("frmAVoucher"))) return nullptr;
    QWidget* w = WindowRegistry::Find(QStringLiteral("frmAVoucher"));
    if (!w) {
        w = new frmAVoucher;
        WindowRegistry::Register(w, QStringLiteral("frmAVoucher"));
    }
    PlaceInWorkArea(w);
    return qobject_cast<frmAVoucher*>(w);
}

frmAVoucher* VoucherWindowForBrowsing() {
    auto* current = qobject_cast<frmAVoucher*>(WindowRegistry::Find(QStringLiteral("frmAVoucher")));
    // The existing window is reused unless it holds an unsaved entry, which browsing would
    // replace; only then is a further window made.
    if (!current || !current->HasUnsavedEntry()) return DefaultVoucherWindow();
    if (!WindowRegistry::MayOpen(QStringLiteral("frmAVoucher"))) return nullptr;
    auto* made = new frmAVoucher;
    WindowRegistry::RegisterFurther(made, QStringLiteral("frmAVoucher"));
    PlaceInWorkArea(made);
    return made;
}

frmAVoucher* VoucherWindowOfMode(int mode) {
    const QString caption = mode == 2 ? QStringLiteral("凭证审核") : QStringLiteral("凭证登账");
    // Finds a window by the caption Form_Load gave it, so a window not loaded yet is not found.
    // Any mode other than 2 is taken as posting.
    if (auto* found = qobject_cast<frmAVoucher*>(WindowRegistry::FindByCaption(QStringLiteral("frmAVoucher"), caption)))
        return found;
    // The voucher shown to audit or to post belongs to the audit or the
    // posting: it works under that window's key, not the entry's.
    const QString key = mode == 2 ? QStringLiteral("aVoucherCheck") : QStringLiteral("aVoucherPost");
    if (!WindowRegistry::MayOpen(QStringLiteral("frmAVoucher"), key)) return nullptr;
    // A further instance beside the entry window, counted for the window limit.
    auto* made = new frmAVoucher;
    made->setProperty("kvMenuKey", key);
    WindowRegistry::RegisterFurther(made, QStringLiteral("frmAVoucher"));
    // Form_Load reads the mode at the first showing to choose caption and buttons, so it has to be
    // set before the window is placed.
    made->lngAddCheckPost = mode;
    PlaceInWorkArea(made);
    return made;
}

// ---- registration ------------------------------------------------------------------------

void RegisterVoucherWindows() {
    // Ties each window name to a function that makes it, so the registry can open a window by name
    // alone. Nothing is created until a maker is called.
    WindowRegistry::RegisterMaker(QStringLiteral("frmAVoucher"), [] { return new frmAVoucher; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAVoucherPost"), [] { return new frmAVoucherPost; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAVoucherCheck"), [] { return new frmAVoucherCheck; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAVoucherList"), [] { return new frmAVoucherList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAVoucherAgo"), [] { return new frmAVoucherAgo; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmADigest"), [] { return new frmADigest; });
}
