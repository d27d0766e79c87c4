/*
 * Shows one cash or bank account on a card above the list of the current period's accounts. A name
 * typed, picked or double-clicked in the list leads to CashBankRead, which fills the card and
 * locks it; the base window's buttons come back through the Card overrides to unlock, save, delete
 * or clear it. Two control tags carry state that is not visible: the name box's holds the name
 * last loaded, the balance box's the plain number to be saved. A successful save or delete clears
 * the card and reads the list again.
 */
#include "accounting/cashbank/cash_bank.h"

#include "accounting/cashbank/cashbank_parts.h"
#include "common/kit/ask_again.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/form_parts.h"
#include "accounting/cashbank/cashbank_records.h"
#include "accounting/voucher_numbers.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/toolbar_host.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("现金银行设置");
// For display alone: the second section puts the minus after the currency sign, so -1234.5 shows
// as ￥-1,234.50. The number to save is kept apart, in the tag of txtBeginBal.
const QString kMoneyFormat = QStringLiteral("￥#,##0.00;￥-#,##0.00");

// CashBankRead takes these columns by position, so their order must not change without it. The
// left join keeps an account whose AccID matches no row of aMyAccList; its AccName is then null.
// The trailing space lets the caller append a further "and" condition.
QString JoinSql() {
    return QStringLiteral("select C.CBName,C.IsCash,C.AccID,M.AccName,C.BankName,C.BankAccounts,C.BeginBal,"
                          "C.CurrentBal from aCashBank C left join aMyAccList M on M.AccID=C.AccID and "
                          "M.\"Year\"=C.cYear and M.Period=C.cPeriod where C.cYear=%1 and C.cPeriod=%2 ")
        .arg(gCurYear)
        .arg(gCurPeriod);
}

} // namespace

frmACashBank::frmACashBank(QWidget* parent) : cbparts::CardListWindow(parent, kCaption) {
    setObjectName(QStringLiteral("frmACashBank"));
    FormParts::Caption(this, QStringLiteral("lblCBName"), QStringLiteral("账户名称"), 200, 800);
    kvtCBName = FormParts::LookupBox(this, QStringLiteral("kvtCBName"), 0, 1300, 800, 1800);
    // The name loads a stored account: Enter past the last box does not come
    // round onto it while it holds one, where the keys typed next would
    // replace it.
    MarkEntryName(kvtCBName);
    FraCB = new QFrame(this);
    FraCB->setObjectName(QStringLiteral("FraCB"));
    geom::SetGeometry(FraCB, 3400, 760, 3400, 360);
    OptCash = new QRadioButton(QStringLiteral("现金账户"), FraCB);
    OptCash->setObjectName(QStringLiteral("OptCash"));
    geom::SetGeometry(OptCash, 100, 40, 1400, 285);
    OptBank = new QRadioButton(QStringLiteral("银行账户"), FraCB);
    OptBank->setObjectName(QStringLiteral("OptBank"));
    geom::SetGeometry(OptBank, 1700, 40, 1400, 285);
    FormParts::Caption(this, QStringLiteral("lblAccID"), QStringLiteral("会计科目"), 200, 1200);
    kvtAccID = FormParts::LookupBox(this, QStringLiteral("kvtAccID"), 0, 1300, 1200, 1800);
    lblAccName = FormParts::Caption(this, QStringLiteral("lblAccName"), QString(), 3400, 1200, 3400);
    FormParts::Caption(this, QStringLiteral("lblBankName"), QStringLiteral("银行全名"), 200, 1600);
    txtBankName = FormParts::TextBox(this, QStringLiteral("txtBankName"), 0, 1300, 1600, 5500);
    FormParts::Caption(this, QStringLiteral("lblBankAccounts"), QStringLiteral("银行账户"), 200, 2000);
    txtBankAccounts = FormParts::TextBox(this, QStringLiteral("txtBankAccounts"), 0, 1300, 2000, 2500);
    FormParts::Caption(this, QStringLiteral("lblBeginBal"), QStringLiteral("建账初期金额"), 4000, 2000);
    txtBeginBal = FormParts::TextBox(this, QStringLiteral("txtBeginBal"), 0, 5200, 2000, 1600);
    AmountBox(txtBeginBal);
    txtBeginBal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    geom::SetGeometry(vsFG, 100, 2450, 9800, 3300);

    connect(kvtCBName, &kvText::GotFocus, this, [this] { kvtCBName->SetMaxLength(10); });
    connect(kvtCBName, &kvText::BtnClick, this, &frmACashBank::PickName);
    connect(kvtCBName, &kvText::LostFocus, this, &frmACashBank::NameValidate);
    connect(kvtAccID, &kvText::GotFocus, this, [this] { kvtAccID->SetMaxLength(50); });
    connect(kvtAccID, &kvText::KeyPress, this, [this](int& k) {
        k = DbAccess::FilterNumberKey(k, kvtAccID->Text(), 0, kvtAccID->SelStart(), kvtAccID->SelLength(), false);
    });
    connect(kvtAccID, &kvText::BtnClick, this, &frmACashBank::PickAcc);
    // An account typed that names none of the kind chosen is said, emptied
    // and asked for again.
    CheckOnLeaving(this, kvtAccID, [this] { return AccValidate(); });
    // clicked is emitted for the user's click and not for setChecked, so loading or resetting the
    // card can set the buttons without KindChosen emptying the account.
    connect(OptCash, &QRadioButton::clicked, this, [this] { KindChosen(true); });
    connect(OptBank, &QRadioButton::clicked, this, [this] { KindChosen(false); });
    SetTextLimit(txtBankName, 100);
    SetTextLimit(txtBankAccounts, 50);
    // The balance box works in a pair: the filter strips the currency sign on entry and screens
    // the keys, and BeginBalLeft formats the text again. Enter and leaving the box can both emit
    // editingFinished, so BeginBalLeft has to accept text it has already formatted.
    txtBeginBal->installEventFilter(this);
    connect(txtBeginBal, &QLineEdit::editingFinished, this, &frmACashBank::BeginBalLeft);
    connect(vsFG, &FlexGrid::DblClick, this, &frmACashBank::TakeListRow);

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存删除修改帮助"), this, kCaption);
    geom::Resize(this, 10110, 6045);
    LayoutFrame();
    CashBankGetParents();
    CashBankClear();
    CashBanksLoad();
    WriteOpeningLog(this, kCaption);
}

frmACashBank::~frmACashBank() = default;

void frmACashBank::CashBankGetParents() {
    // Code prefixes of the two kinds, read once as the window opens; AccSetSql limits the accounts
    // on offer with them.
    cashParent_ = GetCashBankAccID(*gConn, true);
    bankParent_ = GetCashBankAccID(*gConn, false);
}

// The select, the headings, the alignment string and the widths all describe the same seven
// columns in the same order; a column added to one must be added to the others.
void frmACashBank::CashBanksLoad() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select C.CBName,iif(C.IsCash<>0,'现金账户','银行账户'),M.AccName,C.BankName,C.BankAccounts,"
                       "iif(C.BeginBal=0,'',C.BeginBal),C.CurrentBal from aCashBank C left join aMyAccList M "
                       "on M.AccID=C.AccID and M.\"Year\"=C.cYear and M.Period=C.cPeriod "
                       "where C.cYear=%1 and C.cPeriod=%2 order by C.CBName")
            .arg(gCurYear)
            .arg(gCurPeriod));
    vsFG->SetRedraw(false);
    vsFG->SetFixedCols(0);
    vsFG->SetDataSource(rs);
    // A zero current balance is blanked here, after the rows are bound, while the select already
    // blanks a zero opening balance. Starting at FixedRows leaves the heading alone.
    for (int r = vsFG->FixedRows(); r < vsFG->Rows(); ++r)
        if (vsFG->ValueMatrix(r, 6) == 0) vsFG->SetTextMatrix(r, 6, QString());
    vsFG->SetFormatString(QStringLiteral("账户名称|类别|所属科目|银行名称|银行账户|期初余额|当前余额"));
    vsFG->SetColFormat(5, QStringLiteral("#,##0.00"));
    vsFG->SetColFormat(6, QStringLiteral("#,##0.00"));
    SetGridFormat(vsFG, QStringLiteral("<<<<<>>"), false);
    // Wide enough for a full bank name, account number and six-figure
    // balances, with room left for the vertical scroll bar.
    const int widths[] = {1000, 800, 1000, 2500, 1700, 1250, 1250};
    for (int c = 0; c < 7; ++c) vsFG->SetColWidth(c, widths[c]);
    vsFG->SetEditable(false);
    vsFG->SetRedraw(true);
}

// Loads the account named in the box for the current year and period. A blank name or one without
// a row returns early and leaves the card as it was.
void frmACashBank::CashBankRead() {
    if (IsBlank(kvtCBName->Text())) return;
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, CashBankRows(kvtCBName->Text()));
    Recordset rs = gConn->OpenRecordset(JoinSql() + QStringLiteral("and C.CBName=?"), {TrimSpaces(kvtCBName->Text())});
    if (rs.IsEOF()) return;
    // Taken over once the row is known to exist, so a read that finds nothing keeps the earlier
    // stamp.
    loaded_ = stamp;
    kvtCBName->SetText(FieldValue(rs.Fields(0)).toString());
    // The name of the card shown, not read again as its box is left.
    SetControlTag(kvtCBName, kvtCBName->Text());
    const bool cash = FieldValue(rs.Fields(1)).toBool();
    // Must come before the fields are filled: KindChosen empties the account and, for cash, the
    // bank texts, and would wipe the loaded values if it ran after them.
    if (cash != OptCash->isChecked()) KindChosen(cash);
    // Both calls are needed. Qt ignores unchecking the checked button of an exclusive pair, so
    // going from cash to bank it is the setChecked(true) on OptBank that turns OptCash off.
    OptCash->setChecked(cash);
    OptBank->setChecked(!cash);
    kvtAccID->SetText(FieldValue(rs.Fields(2)).toString());
    lblAccName->setText(FieldValue(rs.Fields(3)).toString());
    txtBankName->setText(FieldValue(rs.Fields(4)).toString());
    txtBankAccounts->setText(FieldValue(rs.Fields(5)).toString());
    const double begin = FieldValue(rs.Fields(6)).toDouble();
    // The save reads the tag, not the text, so a loaded balance that is never edited goes back as
    // this plain number: 1234.5 is shown as ￥1,234.50, but its tag carries no sign or grouping.
    SetControlTag(txtBeginBal, rt::NumberText(begin));
    txtBeginBal->setText(rt::Format(begin, kMoneyFormat));
    CashBankLock(true);
}

void frmACashBank::CashBankClear() {
    ResetCard();
    // The constructor calls this before the window is shown, when there is no focus to move yet.
    if (isVisible()) kvtCBName->setFocus();
}

// Returns the card to an empty new account of the cash kind. Clearing the name's tag matters: with
// the old name left in it, entering that name again would count as already loaded and read
// nothing. The kind is set before CashBankLock, which looks at it to decide whether the bank boxes
// are enabled.
void frmACashBank::ResetCard() {
    kvtCBName->SetText(QString());
    SetControlTag(kvtCBName, QString());
    OptCash->setChecked(true);
    kvtAccID->SetText(QString());
    lblAccName->clear();
    txtBankName->clear();
    txtBankAccounts->clear();
    txtBeginBal->clear();
    SetControlTag(txtBeginBal, QString());
    new_ = true;
    loaded_.Forget();
    CashBankLock(false);
}

// Switches the card between shown and open. The name box is locked rather than disabled, and the
// bank boxes open only for a bank account.
void frmACashBank::CashBankLock(bool locked) {
    // A control the lock disables gives the keyboard to the name, whose
    // picker goes on working: left to Qt, it would go nowhere.
    QWidget* focus = focusWidget();
    if (locked && isVisible() && focus && focus != kvtCBName && !kvtCBName->isAncestorOf(focus) &&
        !vsFG->IsActiveControl())
        kvtCBName->setFocus();
    kvtCBName->SetLocked(locked);
    FraCB->setEnabled(!locked);
    kvtAccID->SetEnabled(!locked);
    txtBeginBal->setEnabled(!locked);
    const bool bank = !locked && OptBank->isChecked();
    txtBankName->setEnabled(bank);
    txtBankAccounts->setEnabled(bank);
    locked_ = locked;
    // Locking marks the account as stored, but unlocking does not set new_ back. After "修改" it
    // therefore stays false and CashBankSave passes the entry on as a change; ResetCard is what
    // makes the card new again.
    if (locked) new_ = false;
}

bool frmACashBank::CashBankIsComplete() const { return !IsBlank(kvtCBName->Text()); }

// A save can start while the cursor is still in a box, before its leaving check has run. This runs
// the check for the box that has the focus, so that the values read next are settled ones.
void frmACashBank::CashBankValidateActive() {
    QWidget* active = ActiveControl(this);
    if (active == kvtCBName)
        NameValidate();
    else if (active == kvtAccID)
        CheckBeforeSave(kvtAccID, [this] { return AccValidate(); });
    else if (active == txtBeginBal)
        BeginBalLeft();
}

bool frmACashBank::CashBankCheck() {
    if (CashBankIsComplete()) return true;
    FormParts::Info(msg::RequiredMissing());
    kvtCBName->setFocus();
    return false;
}

// The order of the first checks matters. Validating the active box can itself load a stored
// account: typing an existing name on a new card and saving at once makes NameValidate read that
// account and lock the card, so locked_ is tested afterwards.
bool frmACashBank::CashBankSave() {
    if (!SaveMayGoOn([this] { CashBankValidateActive(); })) return false;
    if (locked_) return false; // a stored account was loaded: nothing is written
    if (!CashBankCheck()) return false;
    CashBankEntry e;
    e.name = kvtCBName->Text();
    e.isCash = OptCash->isChecked();
    e.accID = kvtAccID->Text();
    e.bankName = txtBankName->text();
    e.bankAccounts = txtBankAccounts->text();
    e.beginBal = ControlTag(txtBeginBal);
    // A refusal or failure returns here with the card untouched, so the entry can be corrected and
    // saved again. The stamp in loaded_ goes along so that rows changed since the load refuse the
    // save. The leading :: picks the free function over this method of the same name.
    if (!cbparts::RunStep(QStringLiteral("正在保存数据......"), QStringLiteral("保存失败！"), [&] {
            return SaveLoadedText(*gConn, loaded_, [&] { return ::CashBankSave(*gConn, e, new_); });
        }))
        return false;
    CashBankClear();
    CashBanksLoad();
    return true;
}

bool frmACashBank::CashBankInUse() { return ::CashBankInUse(*gConn, kvtCBName->Text()); }

QString frmACashBank::CardCode() const { return kvtCBName->Text(); }
// A name alone makes an entry pending. An account reopened with "修改" has one, so it counts even
// before anything is changed.
bool frmACashBank::CardPending() const { return !IsBlank(kvtCBName->Text()); }

void frmACashBank::CashBankDelete() {
    DeleteShown([&] { return ::CashBankDelete(*gConn, kvtCBName->Text()); });
}

// Settles what the typed name means. Blank empties the card; a stored name is loaded; an unknown
// name on a new card is left with the fields already filled in.
void frmACashBank::NameValidate() {
    const QString typed = TrimSpaces(kvtCBName->Text());
    if (typed.isEmpty()) {
        ResetCard();
        return;
    }
    const QVariant stored =
        gConn->Scalar(QStringLiteral("select CBName from aCashBank where CBName=? limit 1"), {typed});
    if (stored.isValid()) {
        const QString name = stored.toString();
        kvtCBName->SetText(name);
        // The same name as in the tag is not read again, so leaving the name box of an account
        // opened for changes keeps the edits made so far.
        if (name != ControlTag(kvtCBName)) {
            SetControlTag(kvtCBName, name);
            CashBankRead();
        }
    } else if (!new_) {
        // An unknown name typed over an opened account starts a new one instead of renaming it.
        // ResetCard empties the name too, so the typed text is put back after it.
        ResetCard();
        kvtCBName->SetText(typed);
    }
}

// Last-level accounts of the current period whose code starts with the parent of the chosen kind.
// With parent 1001 the test is substr(AccID,1,4)='1001', which lets 100101 through and drops 1002.
// Callers append a condition or an order and rely on code first, name second.
QString frmACashBank::AccSetSql() const {
    const QString parent = OptCash->isChecked() ? cashParent_ : bankParent_;
    return QStringLiteral("select distinct AccID as 科目代码,AccName as 科目名称 from aMyAccList where LastLevel<>0 "
                          "and \"Year\"=%1 and Period=%2 and substr(AccID,1,%3)='%4' ")
        .arg(gCurYear)
        .arg(gCurPeriod)
        .arg(parent.size())
        .arg(SqlQuote(parent));
}

// False tells the caller that the code was not found among the accounts of the chosen kind. A
// blank box passes, so an account is not required here.
bool frmACashBank::AccValidate() {
    const QString text = TrimSpaces(kvtAccID->Text());
    if (text.isEmpty()) {
        kvtAccID->SetText(QString());
        lblAccName->clear();
        return true;
    }
    Recordset rs = gConn->OpenRecordset(AccSetSql() + QStringLiteral("and AccID=?"), {text});
    if (rs.IsEOF()) {
        kvtAccID->SetText(QString());
        lblAccName->clear();
        return false;
    }
    kvtAccID->SetText(FieldValue(rs.Fields(0)).toString());
    lblAccName->setText(FieldValue(rs.Fields(1)).toString());
    return true;
}

// Keeps tag and text in step: the plain number goes to the tag, and the same number formatted goes
// to the box.
void frmACashBank::BeginBalLeft() {
    const QString plain = MoneyToNumText(txtBeginBal->text());
    SetControlTag(txtBeginBal, plain);
    txtBeginBal->setText(rt::Format(plain.toDouble(), kMoneyFormat));
}

bool frmACashBank::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtBeginBal && event->type() == QEvent::FocusIn) {
        SetTextLimit(txtBeginBal, 14);
        txtBeginBal->setText(txtBeginBal->text().remove(QStringLiteral("￥")));
    } else if (watched == txtBeginBal && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Control characters such as Backspace and Enter lie below 32 and go on to the box
        // unscreened.
        if (!ke->text().isEmpty() && ke->text().at(0).unicode() >= 32) {
            const int key = ke->text().at(0).unicode();
            const int kept = DbAccess::FilterNumberKey(
                key, txtBeginBal->text(), 2,
                txtBeginBal->selectionStart() < 0 ? txtBeginBal->cursorPosition() : txtBeginBal->selectionStart(),
                txtBeginBal->selectedText().size(), true);
            if (kept == 0) return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

// The picker talks through globals: gPopSQL is the list to offer, and gPopResult answers with a
// chosen flag at 0 and the row's columns from 1. There is no lock test, so one can go from one
// shown account straight to another.
void frmACashBank::PickName() {
    gPopSQL = QStringLiteral("Select CBName as 名称 From aCashBank Order By CBName");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    const QString name = gPopResult.value(1).toString();
    kvtCBName->SetText(name);
    if (name != ControlTag(kvtCBName)) {
        SetControlTag(kvtCBName, name);
        CashBankRead();
    }
}

// The picker offers the same set AccValidate checks against, so the picked code and name are taken
// over without a further query.
void frmACashBank::PickAcc() {
    if (locked_) return;
    gPopSQL = AccSetSql() + QStringLiteral("order by AccID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtAccID->SetText(gPopResult.value(1).toString());
    lblAccName->setText(gPopResult.value(2).toString());
}

// The account is emptied for either kind because a code under one parent does not belong under the
// other. Bank name and number are dropped only on a change to cash.
void frmACashBank::KindChosen(bool cash) {
    if (cash) {
        txtBankName->clear();
        txtBankAccounts->clear();
    }
    txtBankName->setEnabled(!cash && !locked_);
    txtBankAccounts->setEnabled(!cash && !locked_);
    kvtAccID->SetText(QString());
    lblAccName->clear();
}

// Unlike the picker, this reads without comparing the tag, so a double-click on the account
// already on the card loads its stored values again and locks it.
void frmACashBank::TakeListRow() {
    const int row = vsFG->Row();
    if (row < vsFG->FixedRows() || IsBlank(vsFG->TextMatrix(row, 0))) return;
    kvtCBName->SetText(vsFG->TextMatrix(row, 0));
    SetControlTag(kvtCBName, vsFG->TextMatrix(row, 0));
    CashBankRead();
}
