/*
 * Shows one stored voucher of a chosen year and period for viewing, with its lines, totals and
 * signers, and lets the user step through the vouchers of the same word or print the one shown.
 * pubShowMe is the way in: it sets the year, the period and the table names that each later query
 * depends on, then fills the hidden list vsFG and reads the voucher. The word and number boxes
 * hold the key ReadVoucher looks up, while the current row of vsFG is the place from which 上张 and
 * 下张 move. wordTag_ and numberTag_ hold the key last loaded, so handlers reload only when a box
 * really differs. Database errors while reading leave the window empty.
 */
#include "accounting/vouchers/frm_a_voucher_ago.h"
#include "common/kit/ask_again.h"
#include "accounting/vouchers/window_size.h"

#include "accounting/vouchers/past_vouchers.h"
#include "accounting/vouchers/voucher_grid.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_line.h"
#include "printing/print_entry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

// The parent owns the label, so the fixed captions can drop the returned pointer; it is kept only
// for labels whose text or visibility changes later.
QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(l, left, top, width, 300);
    return l;
}

QLineEdit* Edit(QWidget* parent, const char* name, int left, int top, int width) {
    auto* e = new TextLine(parent);
    e->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(e, left, top, width, 300);
    return e;
}

// Puts the minus before the currency sign, which is why the number itself is formatted from its
// absolute value: -1234.5 gives "-￥1,234.50". The English locale supplies the thousands commas
// whatever the system's locale is.
QString Money(double v) {
    return (v < 0 ? QStringLiteral("-￥") : QStringLiteral("￥")) +
           QLocale(QLocale::English).toString(std::fabs(v), 'f', 2);
}

} // namespace

// Builds the controls and wires the two key boxes without touching the database. The toolbar, the
// window's size and the opening log entry wait for Form_Load, which pubShowMe runs.
frmAVoucherAgo::frmAVoucherAgo(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAVoucherAgo"));
    geom::Resize(this, 9900, 7200);
    Label(this, "LblVoucherTypeID", QStringLiteral("凭证字"), 200, 900, 700);
    kvtVoucherTypeID = new kvText(this);
    kvtVoucherTypeID->setObjectName(QStringLiteral("kvtVoucherTypeID"));
    geom::SetGeometry(kvtVoucherTypeID, 900, 880, 800, 300);
    Label(this, "lblVoucherNo", QStringLiteral("凭证号"), 1900, 900, 700);
    kvtVoucherNo = new kvText(this);
    kvtVoucherNo->setObjectName(QStringLiteral("kvtVoucherNo"));
    geom::SetGeometry(kvtVoucherNo, 2600, 880, 1000, 300);
    Label(this, "lblReportDate", QStringLiteral("日期"), 3800, 900, 500);
    TxtDate = Edit(this, "TxtDate", 4300, 880, 1800);
    Label(this, "Label6", QStringLiteral("附单据张数"), 6300, 900, 1100);
    txtNumber = Edit(this, "txtNumber", 7400, 880, 600);
    // The controls of the reversal are children of this frame, so their positions count from its
    // corner, and disabling the frame in LockVoucherFields disables them as well.
    fraRed = new QGroupBox(this);
    fraRed->setObjectName(QStringLiteral("fraRed"));
    geom::SetGeometry(fraRed, 200, 1250, 5900, 420);
    ChkRed = new QCheckBox(QStringLiteral("红字冲销"), fraRed);
    ChkRed->setObjectName(QStringLiteral("ChkRed"));
    geom::SetGeometry(ChkRed, 100, 80, 1200, 280);
    lblRedWordNo = Label(fraRed, "lblRedWordNo", QStringLiteral("冲销对应凭证字号："), 1500, 70, 2000);
    lblRedWord = Label(fraRed, "lblRedWord", QString(), 3500, 70, 500);
    TxtRedNo = Edit(fraRed, "TxtRedNo", 4000, 60, 1200);
    fraPost = new QGroupBox(this);
    fraPost->setObjectName(QStringLiteral("fraPost"));
    geom::SetGeometry(fraPost, 6300, 1250, 1700, 420);
    ChkPost = new QCheckBox(QStringLiteral("已过账否"), fraPost);
    ChkPost->setObjectName(QStringLiteral("ChkPost"));
    geom::SetGeometry(ChkPost, 100, 80, 1400, 280);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 200, 1800, 7900, 3900);
    // Never shown. Row 0 is the heading; each further row holds the word in column 0 and a voucher
    // number in column 1, and the current row is the browsing position.
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    vsFG->hide();
    Label(this, "Lbl1", QStringLiteral("借方合计"), 3000, 5800, 900);
    LblTotalDebit = Label(this, "LblTotalDebit", QString(), 3900, 5800, 1800);
    Label(this, "Lbl2", QStringLiteral("贷方合计"), 5800, 5800, 900);
    LblTotalCredit = Label(this, "LblTotalCredit", QString(), 6700, 5800, 1500);
    for (QLabel* l : {LblTotalDebit, LblTotalCredit}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    Label(this, "Label4", QStringLiteral("制单人"), 200, 6250, 700);
    lblMaker = Label(this, "lblMaker", QString(), 900, 6250, 1500);
    Label(this, "Label2", QStringLiteral("审核人"), 2800, 6250, 700);
    lblChecker = Label(this, "lblChecker", QString(), 3500, 6250, 1500);
    Label(this, "Label3", QStringLiteral("过账人"), 5400, 6250, 700);
    lblPostMan = Label(this, "lblPostMan", QString(), 6100, 6250, 1500);
    // The source of a reversal stays hidden until ReadVoucher finds a red voucher.
    lblRedWordNo->hide();
    lblRedWord->hide();
    TxtRedNo->hide();

    connect(kvtVoucherTypeID, &kvText::GotFocus, this, [this] { kvtVoucherTypeID->SetMaxLength(2); });
    connect(kvtVoucherTypeID, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            kvtVoucherNo->setFocus();
        }
    });
    // gPopResult holds whether something was picked at 0 and the picked word at 1. Picking the
    // word already loaded changes nothing; another word drops the voucher shown and rebuilds the
    // number list.
    connect(kvtVoucherTypeID, &kvText::BtnClick, this, [this] {
        gPopSQL = QStringLiteral("SELECT sysWord AS 凭证字 FROM aVoucherType GROUP BY sysWord");
        ShowPopPicker(this);
        if (!gPopResult.value(0).toBool()) return;
        kvtVoucherTypeID->SetText(gPopResult.value(1).toString());
        if (kvtVoucherTypeID->Text() != wordTag_) {
            ClearVoucher();
            wordTag_ = kvtVoucherTypeID->Text();
            kvtVoucherNo->SetText(QString());
            LoadVoucherNoList();
            ReadVoucher();
        }
    });
    // Checks the word once the box is left. A failed query leaves found false, so it is handled
    // like an unknown word.
    connect(kvtVoucherTypeID, &kvText::LostFocus, this, [this] {
        bool found = false;
        try {
            found = gConn->Exists(QStringLiteral("SELECT 1 FROM aVoucherType WHERE sysWord=?"),
                                  {TrimSpaces(kvtVoucherTypeID->Text())});
        } catch (const DbError&) {}
        if (!found) {
            const bool typed = !IsBlank(kvtVoucherTypeID->Text());
            // The default word goes in without a reload, and wordTag_ still names the word loaded
            // before; the next time the box is left, the two are compared and the list follows if
            // they differ.
            kvtVoucherTypeID->SetText(DefaultWord());
            // A word no voucher type bears is put back, and asked for again.
            if (typed) AskAgain(kvtVoucherTypeID);
            return;
        }
        if (IsBlank(kvtVoucherNo->Text())) kvtVoucherNo->SetText(QString());
        // Passing through the box without changing the word must not wipe the voucher shown.
        // LoadVoucherNoList records the new word in wordTag_.
        if (kvtVoucherTypeID->Text() != wordTag_) {
            ClearVoucher();
            LoadVoucherNoList();
            ReadVoucher();
        }
    });
    connect(kvtVoucherNo, &kvText::GotFocus, this, [this] { kvtVoucherNo->SetMaxLength(9); });
    // Enter bypasses the number filter, which gets the text and the selection because a typed key
    // may replace selected digits.
    connect(kvtVoucherNo, &kvText::KeyPress, this, [this](int& k) {
        if (k != 13)
            k = DbAccess::FilterNumberKey(k, kvtVoucherNo->Text(), 0, kvtVoucherNo->SelStart(),
                                          kvtVoucherNo->SelLength(), false);
    });
    connect(kvtVoucherNo, &kvText::LostFocus, this, [this] { LockVoucherFields(); });
    connect(kvtVoucherNo, &kvText::BtnClick, this, [this] {
        if (IsBlank(kvtVoucherTypeID->Text())) return;
        // The cast sorts the numbers by value, so 10 comes after 9 and not after 1.
        gPopSQL =
            QStringLiteral("SELECT TransID AS 凭证号 FROM %1 WHERE \"Year\"=%2 AND Period=%3 AND VoucherType='%4' "
                           "GROUP BY TransID ORDER BY CAST(TransID AS INTEGER)")
                .arg(QuoteTable(strVoucherTable))
                .arg(lngViewYear)
                .arg(lngViewPeriod)
                .arg(SqlQuote(kvtVoucherTypeID->Text()));
        ShowPopPicker(this);
        const bool picked = gPopResult.value(0).toBool();
        if (picked) kvtVoucherNo->SetText(gPopResult.value(1).toString());
        kvtVoucherNo->SetLocked(picked);
        kvtVoucherTypeID->SetLocked(picked);
        // Tests the text and not picked, so a different number typed before a cancelled pick is
        // read too. After a cancelled pick with the text unchanged, nothing is reloaded.
        if (kvtVoucherNo->Text() != numberTag_) {
            numberTag_ = kvtVoucherNo->Text();
            SyncVoucherNoList();
            ReadVoucher();
            LockVoucherFields();
        }
    });
}

// Runs once per window, guarded by loaded_ in pubShowMe. The button captions listed here are the
// words kvbGroup_Click compares with, so a caption must be changed in both places.
void frmAVoucherAgo::Form_Load() {
    loaded_ = true;
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("打印清除上张下张帮助"), this,
             QStringLiteral("往年凭证"));
    SetFormSize(this, 8400, 6800);
    WriteOpeningLog(this, QStringLiteral("往年凭证"));
}

// A window that was made but never loaded wrote no opening entry, so it writes no closing one
// either.
void frmAVoucherAgo::closeEvent(QCloseEvent* event) {
    if (loaded_) WriteWorkLog(windowTitle(), opCloseForm);
    WorkWindow::closeEvent(event);
}

void frmAVoucherAgo::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
    }
}

// The word follows the voucher word scheme: 2 gives 转, 3 gives 转账, and any other value falls back
// to 记.
QString frmAVoucherAgo::DefaultWord() const {
    if (gVoucherWordScheme == 2) return QStringLiteral("转");
    if (gVoucherWordScheme == 3) return QStringLiteral("转账");
    return QStringLiteral("记");
}

// Opens the window on one voucher, and may be called again on a loaded window to show another. A
// blank word or number, or a zero year or period, closes the window, even if it was showing a
// voucher.
void frmAVoucherAgo::pubShowMe(const QString& strWord, const QString& strNumber, int lngCurYear, int lngCurPeriod) {
    if (!loaded_) Form_Load();
    if (IsBlank(strWord) || IsBlank(strNumber) || lngCurYear == 0 || lngCurPeriod == 0) {
        CloseForm();
        return;
    }
    show();
    kvtVoucherTypeID->SetText(strWord);
    kvtVoucherNo->SetText(strNumber);
    // Period, year and table names must be set before the list and the voucher are read, as both
    // queries use them.
    lngViewPeriod = lngCurPeriod;
    lngViewYear = lngCurYear;
    strVoucherTable = YearVoucherTable(lngViewYear);
    strAccTable = YearAccTable(lngViewYear);
    InitVoucherGrid(true);
    LoadVoucherNoList();
    ReadVoucher();
    LockVoucherFields();
    WindowRegistry::BringForward(this);
}

// ReadVoucher passes true before it fills the grid and false afterwards, when the lines must stay.
void frmAVoucherAgo::InitVoucherGrid(bool blnClear) { InitVoucherLineGrid(vsF1, blnClear); }

// Lists the numbers of the current word for the viewed period. wordTag_ is set even for a blank
// word, but the old list is then kept.
void frmAVoucherAgo::LoadVoucherNoList() {
    wordTag_ = kvtVoucherTypeID->Text();
    if (IsBlank(kvtVoucherTypeID->Text())) return;
    QStringList numbers;
    try {
        numbers = YearVoucherNumbers(*gConn, strVoucherTable, lngViewYear, lngViewPeriod,
                                     TrimSpaces(kvtVoucherTypeID->Text()));
    } catch (const DbError&) {
        // A year without its archive shows nothing.
    }
    vsFG->SetCols(2);
    // One row more than there are numbers, for the heading: three numbers make four rows. With no
    // numbers only the heading is left, and stepping does nothing.
    vsFG->SetRows(1 + int(numbers.size()));
    for (int i = 0; i < numbers.size(); ++i) {
        vsFG->SetTextMatrix(i + 1, 0, TrimSpaces(kvtVoucherTypeID->Text()));
        vsFG->SetTextMatrix(i + 1, 1, numbers.at(i));
    }
    // Starts at the first number, or on the heading when the list is empty; SyncVoucherNoList then
    // moves to the voucher read.
    vsFG->SetRow(vsFG->Rows() > 1 ? 1 : 0);
}

// Moves the browsing position to the number in the box, so that stepping goes on from the voucher
// shown. A blank or unlisted number leaves the position as it was.
void frmAVoucherAgo::SyncVoucherNoList() {
    if (IsBlank(kvtVoucherNo->Text())) return;
    const QString number = MoneyToNumText(kvtVoucherNo->Text());
    if (vsFG->TextMatrix(vsFG->Row(), 1) == number) return;
    for (int r = 1; r < vsFG->Rows(); ++r) {
        if (vsFG->TextMatrix(r, 1) == number) {
            vsFG->SetRow(r);
            return;
        }
    }
}

// Fills the window from the key in the two boxes. A failed query leaves r as it was constructed,
// so it takes the same path as a voucher that is not found.
void frmAVoucherAgo::ReadVoucher() {
    numberTag_ = kvtVoucherNo->Text();
    VoucherRecord r;
    try {
        r = ReadYearVoucher(*gConn, strVoucherTable, strAccTable, lngViewYear, lngViewPeriod,
                            TrimSpaces(kvtVoucherTypeID->Text()), TrimSpaces(kvtVoucherNo->Text()));
    } catch (const DbError&) {
        // A missing archive leaves the viewer empty.
    }
    if (!r.found) {
        ChkRed->setChecked(false);
        ChkPost->setChecked(false);
        txtNumber->clear();
        lblMaker->setText(gUserName);
        lblChecker->clear();
        lblPostMan->clear();
    } else {
        TxtDate->setText(r.date);
        ChkRed->setChecked(r.red);
        txtNumber->setText(r.glAdd);
        ChkPost->setChecked(r.posted);
        // The source of a reversal is stored as word, underscore, number: "记_12" splits into 记 and
        // 12. Without an underscore, or on a voucher that isn't red, both parts stay empty.
        const qsizetype at = r.flagSource.indexOf(u'_');
        lblRedWord->setText(r.red && at >= 0 ? r.flagSource.left(at) : QString());
        TxtRedNo->setText(r.red && at >= 0 ? r.flagSource.mid(at + 1) : QString());
        lblMaker->setText(r.keeper);
        lblChecker->setText(r.checker);
        lblPostMan->setText(r.poster);
    }
    // Runs after both branches have set ChkRed, so the source left from an earlier red voucher is
    // hidden as well.
    lblRedWordNo->setVisible(ChkRed->isChecked());
    lblRedWord->setVisible(ChkRed->isChecked());
    TxtRedNo->setVisible(ChkRed->isChecked());
    if (r.lines.isEmpty()) {
        InitVoucherGrid(true);
        return;
    }
    InitVoucherGrid(true);
    // Grows the grid for a long voucher but never shrinks it below its usual blank rows; 20 lines
    // need at least 21 rows with the heading.
    vsF1->SetRows(std::max(vsF1->Rows(), int(r.lines.size()) + 1));
    for (int i = 0; i < r.lines.size(); ++i) {
        const VoucherLine& l = r.lines.at(i);
        vsF1->SetTextMatrix(i + 1, 0, l.summary);
        vsF1->SetTextMatrix(i + 1, 1, l.accID);
        vsF1->SetTextMatrix(i + 1, 2, l.accName);
        // A zero amount is left blank, so a line shows a figure only on the side it was booked to.
        vsF1->SetTextMatrix(i + 1, 3, l.debit == 0 ? QString() : QString::number(l.debit, 'f', 2));
        vsF1->SetTextMatrix(i + 1, 4, l.credit == 0 ? QString() : QString::number(l.credit, 'f', 2));
    }
    // Colours both amount columns down to the last row, and sets the colour back to 0 for an
    // ordinary voucher.
    vsF1->SetCell(flexcpForeColor, 1, 3, vsF1->Rows() - 1, 4, ChkRed->isChecked() ? 0x0000FF : 0);
    InitVoucherGrid(false);
    CalcVoucherTotals();
    SyncVoucherNoList();
}

void frmAVoucherAgo::CalcVoucherTotals() {
    double d = 0, c = 0;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        if (IsBlank(vsF1->TextMatrix(r, 1))) break;
        d += MoneyToNumText(vsF1->TextMatrix(r, 3)).toDouble();
        c += MoneyToNumText(vsF1->TextMatrix(r, 4)).toDouble();
    }
    LblTotalDebit->setText(Money(RoundTo(d, 2)));
    LblTotalCredit->setText(Money(RoundTo(c, 2)));
}

// Called after each voucher is put up, since the number picker may have unlocked the key boxes.
void frmAVoucherAgo::LockVoucherFields() {
    kvtVoucherTypeID->SetLocked(true);
    kvtVoucherNo->SetLocked(true);
    for (QWidget* w : {static_cast<QWidget*>(TxtDate), static_cast<QWidget*>(txtNumber),
                       static_cast<QWidget*>(TxtRedNo), static_cast<QWidget*>(fraRed), static_cast<QWidget*>(fraPost)})
        w->setEnabled(false);
    vsF1->SetEditable(false);
}

// Empties the voucher but keeps the year, the period, the number list and its current row, so
// browsing can resume from the same place. wordTag_ is left alone too; callers that change the
// word update it.
void frmAVoucherAgo::ClearVoucher() {
    if (IsBlank(kvtVoucherTypeID->Text())) kvtVoucherTypeID->SetText(DefaultWord());
    // The viewer stays on the period it was opened on.
    kvtVoucherNo->SetText(QString());
    // Forgetting the number lets the same voucher be picked and read again after a clear.
    numberTag_.clear();
    TxtDate->clear();
    txtNumber->clear();
    TxtRedNo->clear();
    ChkRed->setChecked(false);
    ChkPost->setChecked(false);
    lblRedWordNo->hide();
    lblRedWord->hide();
    TxtRedNo->hide();
    LblTotalDebit->clear();
    LblTotalCredit->clear();
    lblMaker->setText(gUserName);
    lblChecker->clear();
    lblPostMan->clear();
    InitVoucherGrid(true);
    kvtVoucherTypeID->setFocus();
}

// Needs the current row of vsFG to be a number row and not the heading; both stepping methods
// return early on an empty list.
void frmAVoucherAgo::ShowListRow() {
    kvtVoucherTypeID->SetText(vsFG->TextMatrix(vsFG->Row(), 0));
    kvtVoucherNo->SetText(vsFG->TextMatrix(vsFG->Row(), 1));
    ReadVoucher();
    LockVoucherFields();
}

// Steps back one voucher. After 清除 the number box is blank, and the current row is shown again
// instead: from row 3 a step shows row 2, but after a clear it shows row 3.
void frmAVoucherAgo::ShowPrevVoucher() {
    if (vsFG->Rows() <= 1) return;
    if (vsFG->Row() >= 2) {
        // Must look at the number box before ClearVoucher blanks it.
        if (!IsBlank(kvtVoucherNo->Text())) vsFG->SetRow(vsFG->Row() - 1);
        ClearVoucher();
        ShowListRow();
        return;
    }
    // On the first voucher, one press clears the window and the next brings that voucher back.
    // Whether one is shown is judged by the summary of its first line, read before the clearing.
    const bool shown = vsF1->Rows() > 1 && !IsBlank(vsF1->TextMatrix(1, 0));
    ClearVoucher();
    if (!shown) ShowListRow();
}

// Mirrors ShowPrevVoucher at the other end: with three numbers in the list, rows 1 and 2 can step
// forward, while row 3 switches between cleared and shown.
void frmAVoucherAgo::ShowNextVoucher() {
    if (vsFG->Rows() <= 1) return;
    if (vsFG->Row() < vsFG->Rows() - 1) {
        if (!IsBlank(kvtVoucherNo->Text())) vsFG->SetRow(vsFG->Row() + 1);
        ClearVoucher();
        ShowListRow();
        return;
    }
    const bool shown = vsF1->Rows() > 1 && !IsBlank(vsF1->TextMatrix(1, 0));
    ClearVoucher();
    if (!shown) ShowListRow();
}

// Acts on the button's caption and not its index; captions without a branch here, such as 帮助, go
// to the base window.
void frmAVoucherAgo::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"清除") {
        ClearVoucher();
    } else if (word == u"上张") {
        ShowPrevVoucher();
    } else if (word == u"下张") {
        ShowNextVoucher();
    } else if (word == u"打印") {
        // The heading and the signers are taken from the controls, so the printout carries what
        // the window shows, without another query.
        const QString page = QStringLiteral("会计期间:") + QString::number(lngViewPeriod) + QStringLiteral("|日期:") +
                             TxtDate->text() + QStringLiteral("|凭证号:") + kvtVoucherTypeID->Text() +
                             QStringLiteral("  ") + kvtVoucherNo->Text() + QStringLiteral("     {#####};|附件数:") +
                             txtNumber->text() + QStringLiteral("$制单人:") + lblMaker->text() +
                             QStringLiteral("|审核人:") + lblChecker->text() + QStringLiteral("|过账人:") +
                             lblPostMan->text() + QStringLiteral("|");
        PrintGrid(QStringLiteral("30"), ControlTag(this), 2, vsF1, 0, 7, page, 0, QString(), QString(), false, false, 0,
                  true, QStringLiteral("2|4|5"), QString());
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}
