/*
 * Runs the window in which one slip of money going into or out of cash and bank accounts is typed,
 * shown again, audited, printed or deleted. The controls hold the slip as text: BankAccessRead
 * fills them from a stored slip, and DocFromWindow turns them back into the document that is
 * checked, totalled and saved. Two flags steer the rest: locked_ marks a slip that is being
 * browsed, new_ one that is not stored yet, and with both false a stored slip is being changed.
 * The number box's tag remembers which number the window already stands for, so leaving the box
 * does not look it up again.
 */
#include "accounting/cashbank/bank_access.h"

#include "accounting/cashbank/cashbank_parts.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_dates.h"
#include "common/kit/form_parts.h"
#include "accounting/cashbank/cashbank_records.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QLabel>

namespace {

const QString kCaption = QStringLiteral("银行存取款");
// Grid columns 0 to 7, the hidden payment id in column 3 included. The list of cells in
// BankAccessRead is indexed up to this count, so both must grow together.
constexpr int kCols = 8;

// For the labels only. The plain number goes into the label's tag, so nobody has to parse the
// currency sign and the thousands commas back.
QString Money(double v) { return rt::Format(v, QStringLiteral("￥#,##0.00")); }

// The text ends in a space because callers append to it: PickAccount an order, CellValidate a
// further condition on the name. Both read name, kind and AccID by position, so the order of the
// columns must stay.
QString AccountSql() {
    return QStringLiteral("select CBName as 名称,iif(IsCash<>0,'现金类','银行类') as 类别,AccID from aCashBank "
                          "where cYear=%1 and cPeriod=%2 ")
        .arg(gCurYear)
        .arg(gCurPeriod);
}

} // namespace

void OpenBankAccessSlip(const QString& orderID) {
    auto* w = WindowRegistry::Get<frmABankAccess>();
    if (!w) return;
    w->pubShowMe(orderID);
    // pubShowMe closes the window when the number is blank, so the registry is asked again before
    // w is touched.
    if (WindowRegistry::Find<frmABankAccess>()) WindowRegistry::BringForward(w);
}

frmABankAccess::frmABankAccess(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmABankAccess"));
    FormParts::Caption(this, QStringLiteral("lblOrderID"), QStringLiteral("业务单号"), 200, 800);
    kvtOrderID = FormParts::LookupBox(this, QStringLiteral("kvtOrderID"), 0, 1100, 800, 2200);
    FormParts::Caption(this, QStringLiteral("lblDate"), QStringLiteral("发生日期"), 3600, 800);
    kvtDate = FormParts::LookupBox(this, QStringLiteral("kvtDate"), 0, 4500, 800, 2000);
    FraIsCheck = new QGroupBox(this);
    FraIsCheck->setObjectName(QStringLiteral("FraIsCheck"));
    geom::SetGeometry(FraIsCheck, 6800, 700, 1400, 450);
    ChkIsCheck = new QCheckBox(QStringLiteral("是否审核"), FraIsCheck);
    ChkIsCheck->setObjectName(QStringLiteral("ChkIsCheck"));
    geom::SetGeometry(ChkIsCheck, 100, 100, 1200, 285);
    vsFG = new FlexGrid(this);
    vsFG->SetEntryGrid(true);
    vsFG->SetLineCodeCol(0);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    geom::SetGeometry(vsFG, 100, 1250, 8700, 4300);
    LblRegestMan = FormParts::Caption(this, QStringLiteral("LblRegestMan"), QString(), 200, 5650, 2400);
    LblTotalIn = FormParts::Caption(this, QStringLiteral("LblTotalIn"), QString(), 3000, 5650, 2600);
    LblTotalOut = FormParts::Caption(this, QStringLiteral("LblTotalOut"), QString(), 5800, 5650, 2600);

    connect(kvtOrderID, &kvText::GotFocus, this, [this] { kvtOrderID->SetMaxLength(20); });
    // Enter is used up here and leads to the date. Form_KeyPress leaves Enter alone while this box
    // is active, so without this branch the key would move nothing.
    connect(kvtOrderID, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            kvtDate->setFocus();
            return;
        }
        k = DbAccess::FilterNumberKey(k, kvtOrderID->Text(), 0, kvtOrderID->SelStart(), kvtOrderID->SelLength(), false);
    });
    connect(kvtOrderID, &kvText::BtnClick, this, &frmABankAccess::PickOrder);
    // The order matters. On an emptied box OrderValidate may start a fresh slip, which blanks the
    // number, and OrderLeft then draws the next one. The other way round the drawn number would
    // already be the tag, and OrderValidate would return without clearing the old slip.
    connect(kvtOrderID, &kvText::LostFocus, this, [this] {
        OrderValidate();
        OrderLeft();
    });
    connect(kvtDate, &kvText::GotFocus, this, [this] { kvtDate->SetMaxLength(11); });
    connect(kvtDate, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
    connect(kvtDate, &kvText::BtnClick, this, [this] { ShowDatePicker(this, ControlTag(this)); });
    connect(kvtDate, &kvText::LostFocus, this, &frmABankAccess::DateLeft);
    // Arriving in the grid and moving inside it both decide afresh whether the current cell may be
    // edited.
    connect(vsFG, &FlexGrid::GotFocus, this, &frmABankAccess::CellEntered);
    connect(vsFG, &FlexGrid::RowColChange, this, &frmABankAccess::CellEntered);
    connect(vsFG, &FlexGrid::CellButtonClick, this, &frmABankAccess::CellButton);
    connect(vsFG, &FlexGrid::ValidateEdit, this, &frmABankAccess::CellValidate);
    connect(vsFG, &FlexGrid::KeyDown, this, &frmABankAccess::GridKeyDown);
    connect(vsFG, &FlexGrid::LostFocus, this, &frmABankAccess::BankAccessTotals);
    connect(vsFG, &FlexGrid::Click, this, [this] {
        const int c = vsFG->Col();
        if (vsFG->Editable() && (c == 5 || c == 6 || c == 7)) vsFG->EditCell();
    });
    connect(vsFG, &FlexGrid::BeforeEdit, this, [this](int, int col, bool&) {
        vsFG->SetEditMaxLength(col == 0 || col == 4 ? 10 : col == 5 ? 50 : (col == 6 || col == 7) ? 14 : 0);
    });
    AmountCells(vsFG, [](int col) { return col == 6 || col == 7; });
    // Enter in a cell's editor keeps the text and moves on, as on a cell,
    // so the keys typed next land in the cell it moved to; an account the
    // book has not keeps its emptied cell for the picker's answer.
    connect(vsFG, &FlexGrid::KeyDownEdit, this, [this](int, int, int& k, int) {
        if (k != 13 && k != Qt::Key_Return && k != Qt::Key_Enter) return;
        k = 0;
        EnterFromCellEditor(vsFG, [this](int&) { EnterMoves(); });
    });
    connect(vsFG, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        if (vsFG->Editable() && (col == 6 || col == 7))
            k = DbAccess::FilterNumberKey(k, vsFG->EditText(), 2, vsFG->EditSelStart(), vsFG->EditSelLength(), false);
    });

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存打印删除审核清除修改帮助"), this, kCaption);
    geom::Resize(this, 9010, 6400);
    LayoutFrame();
    // The audit mark is a display: the code sets it from the stored slip, and the disabled frame
    // keeps the user from ticking it.
    FraIsCheck->setEnabled(false);
    BankAccessClear();
    WriteOpeningLog(this, kCaption);
}

frmABankAccess::~frmABankAccess() = default;

// The read's result is not looked at: BankAccessRead returns before it changes a control when the
// slip cannot be read, so the window then stays open as it stood.
void frmABankAccess::pubShowMe(const QString& number) {
    if (IsBlank(number)) {
        CloseForm();
        return;
    }
    show();
    BankAccessRead(number);
}

// Saving needs an unlocked slip, while deleting, auditing and changing need a locked one, which is
// a stored slip as it was read. An audited slip refuses those three. Words not handled here go to
// the base window.
void frmABankAccess::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    const bool audited = ChkIsCheck->isChecked();
    if (word == QStringLiteral("新增")) {
        // The user is asked about saving only when the slip has a number, a date and an account in
        // its first line; an entry with less is cleared without a question.
        if (!locked_ && BankAccessIsComplete() &&
            KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return BankAccessSave(false); }))
            return; // a refused or failed save keeps the entry
        BankAccessClear();
    } else if (word == QStringLiteral("保存")) {
        if (locked_)
            FormParts::Info(EditStateMessage(word));
        else
            BankAccessSave(false);
    } else if (word == QStringLiteral("打印")) {
        // The maker and the totals are taken as the labels stand, printing does not add them up
        // again.
        const QString header = QStringLiteral("存取款单号:") + kvtOrderID->Text() + QStringLiteral("|制单日期:") +
                               kvtDate->Text() + QStringLiteral("$") + LblRegestMan->text() + QStringLiteral("|") +
                               LblTotalIn->text() + QStringLiteral("|") + LblTotalOut->text();
        PrintGrid(QStringLiteral("aBankAccess"), ControlTag(this), 2, vsFG, 0, 5, header);
    } else if (word == QStringLiteral("删除")) {
        if (!locked_)
            FormParts::Info(EditStateMessage(word));
        else if (audited)
            FormParts::Info(QString::fromUtf8(kAuditedNoDelete));
        else
            BankAccessDelete();
    } else if (word == QStringLiteral("审核")) {
        if (!locked_) {
            // On a new slip the button does nothing and says nothing; the message is for a stored
            // slip that is open for change.
            if (!new_) FormParts::Info(EditStateMessage(word));
        } else if (audited) {
            FormParts::Info(QString::fromUtf8(kAuditedNoAudit));
        } else {
            // Auditing goes through the same save with the post flag set, so the slip passes the
            // same checks and the window is cleared afterwards.
            BankAccessSave(true);
        }
    } else if (word == QStringLiteral("清除")) {
        BankAccessClear();
    } else if (word == QStringLiteral("修改")) {
        if (!locked_) {
            FormParts::Info(EditStateMessage(word));
        } else if (audited) {
            FormParts::Info(QString::fromUtf8(kAuditedNoChange));
        } else {
            // With new_ false the later save is told that the slip is already stored, and loaded_
            // from the read stays in place to be compared. Unlocking leaves new_ as it is, so it
            // is set here.
            new_ = false;
            BankAccessLock(false);
            FormParts::Info(msg::EditAllowed());
        }
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmABankAccess::BankAccessClear() {
    StartNew();
    // The constructor also clears, before the window is shown, and then no focus is set.
    if (isVisible()) kvtOrderID->setFocus();
}

void frmABankAccess::StartNew() {
    kvtOrderID->SetText(QString());
    // An empty tag means the window stands for no number yet, so whatever is typed next is looked
    // up.
    SetControlTag(kvtOrderID, QString());
    // After a document of the open period the next one is dated by the day
    // proposed in it (today while today lies in it).
    kvtDate->SetText(IsInCurrentPeriod(*gConn, kvtDate->Text()) ? ProposedDateText() : BankAccessDefaultDate(*gConn));
    LblRegestMan->setText(QStringLiteral("制单人 ") + gUserName);
    LblTotalIn->setText(QStringLiteral("合计转入 "));
    SetControlTag(LblTotalIn, QString());
    LblTotalOut->setText(QStringLiteral("合计转出 "));
    SetControlTag(LblTotalOut, QString());
    ChkIsCheck->setChecked(false);
    vsFG->SetRedraw(false);
    // Cutting the grid to one row and one column drops the old lines; BankAccessGridFormat then
    // puts the headings and columns back.
    vsFG->SetRows(1);
    vsFG->SetCols(1);
    BankAccessGridFormat();
    vsFG->SetRedraw(true);
    new_ = true;
    // The stamp belongs to the slip shown before; kept, it would be compared with rows that have
    // nothing to do with the new one.
    loaded_.Forget();
    BankAccessLock(false);
}

// Locking also ends the state of a new slip, while unlocking leaves new_ to the caller: StartNew
// sets it to true, the change button to false.
void frmABankAccess::BankAccessLock(bool locked) {
    // The date the lock disables gives the keyboard to the number, which
    // stays open for the next one: left to Qt, it would go nowhere.
    QWidget* focus = focusWidget();
    // A grid that has the keyboard keeps it, since a locked slip can still be walked through cell
    // by cell.
    if (locked && isVisible() && focus && focus != kvtOrderID && !kvtOrderID->isAncestorOf(focus) &&
        !vsFG->IsActiveControl())
        kvtOrderID->setFocus();
    kvtOrderID->SetLocked(locked);
    kvtDate->SetEnabled(!locked);
    FraIsCheck->setEnabled(false);
    locked_ = locked;
    if (locked) {
        new_ = false;
        // There is no counterpart for unlocking: CellEntered makes the grid editable for each cell
        // that may take input.
        vsFG->SetEditable(false);
    }
}

// Not a pure question: the control in use is settled first, which can look up the number and load
// another slip. Only the first line's account is tested; the fuller check, with its message, is
// BankAccessCheck.
bool frmABankAccess::BankAccessIsComplete() {
    BankAccessValidateActive();
    return !IsBlank(kvtOrderID->Text()) && !IsBlank(kvtDate->Text()) && vsFG->Rows() > 1 &&
           !IsBlank(vsFG->TextMatrix(1, 0));
}

void frmABankAccess::BankAccessGridFormat() {
    vsFG->SetRedraw(false);
    vsFG->SetFixedCols(0);
    // The headings fix the column numbers used throughout: 0 account, 1 its kind, 2 its book
    // account name, 3 payment id, 4 payment method, 5 bill number, 6 amount in, 7 amount out.
    // Column 3 is hidden below but is the one that gets saved.
    vsFG->SetFormatString(QStringLiteral("账户名称|账户类别|科目名称|3付款方式ID|付款方式|票据号|转入金额|转出金额"));
    vsFG->SetColFormat(6, QStringLiteral("#,##0.00"));
    vsFG->SetColFormat(7, QStringLiteral("#,##0.00"));
    vsFG->SetColHidden(3, true);
    vsFG->SetColWidth(-1, 1000);
    // One mark per column: six text columns to the left, the two amounts to the right.
    SetGridFormat(vsFG, QStringLiteral("<<<<<<>>"), false);
    vsFG->SetRedraw(true);
}

// The control that has the keyboard has not had its LostFocus yet, so what is typed in it is
// settled here before the slip is judged or saved. A blank number stays blank, because OrderLeft,
// which draws the next one, is not called.
void frmABankAccess::BankAccessValidateActive() {
    QWidget* active = ActiveControl(this);
    if (active == kvtOrderID) {
        OrderValidate();
    } else if (active == kvtDate) {
        PutDateText(kvtDate, DateTextOrToday);
    } else if (active == vsFG && vsFG->IsEditing()) {
        vsFG->FinishEditing();
    }
}

bool frmABankAccess::BankAccessRead(const QString& orderID) {
    BankAccessDoc doc;
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, BankAccessRows(orderID));
    // Everything is read into doc first, so a failure leaves the controls and loaded_ as they
    // were.
    if (!::BankAccessRead(*gConn, orderID, doc)) return false;
    loaded_ = stamp;
    kvtOrderID->SetText(doc.orderID);
    SetControlTag(kvtOrderID, doc.orderID);
    kvtDate->SetText(doc.date);
    LblRegestMan->setText(QStringLiteral("制单人 ") + doc.regestMan);
    SetControlTag(LblTotalIn, rt::NumberText(doc.totalIn));
    LblTotalIn->setText(QStringLiteral("合计转入 ") + Money(doc.totalIn));
    SetControlTag(LblTotalOut, rt::NumberText(doc.totalOut));
    LblTotalOut->setText(QStringLiteral("合计转出 ") + Money(doc.totalOut));
    ChkIsCheck->setChecked(doc.isCheck);
    vsFG->SetRedraw(false);
    vsFG->SetRows(1 + doc.lines.size());
    vsFG->SetCols(kCols);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const BankAccessLine& l = doc.lines[i];
        // A zero amount becomes a blank cell, because CellTakesKey treats any text on one side as
        // closing the other. A line with 500 in and 0 out shows "500" and a blank; a "0" in column
        // 7 would shut column 6.
        const QStringList cells{l.cbName,
                                l.kind,
                                l.accName,
                                l.payMentID,
                                l.payMethod,
                                l.billID,
                                l.gotoIn == 0 ? QString() : rt::NumberText(l.gotoIn),
                                l.gotoOut == 0 ? QString() : rt::NumberText(l.gotoOut)};
        for (int c = 0; c < kCols; ++c) vsFG->SetTextMatrix(i + 1, c, cells[c]);
    }
    BankAccessGridFormat();
    vsFG->SetRedraw(true);
    // Locking comes last and clears new_: a slip just read is for browsing until the change button
    // opens it.
    BankAccessLock(true);
    return true;
}

// Adds up what the grid holds now, so a cell's new text must be written into the grid before the
// call. Label and tag are set together to keep the shown and the plain number equal.
void frmABankAccess::BankAccessTotals() {
    BankAccessDoc doc = DocFromWindow();
    ::BankAccessTotals(doc);
    LblTotalIn->setText(QStringLiteral("合计转入 ") + Money(doc.totalIn));
    SetControlTag(LblTotalIn, rt::NumberText(doc.totalIn));
    LblTotalOut->setText(QStringLiteral("合计转出 ") + Money(doc.totalOut));
    SetControlTag(LblTotalOut, rt::NumberText(doc.totalOut));
}

// Takes only what cannot be derived: of the payment the id in column 3, not its name, and neither
// the account's kind nor its book account name. Text still in an open editor is not seen, so
// callers settle the edit first.
BankAccessDoc frmABankAccess::DocFromWindow() const {
    BankAccessDoc doc;
    doc.orderID = kvtOrderID->Text();
    doc.date = kvtDate->Text();
    for (int r = 1; r < vsFG->Rows(); ++r) {
        // The lines end at the first row without an account. With accounts in rows 1, 2 and 4 the
        // document has two lines. This also keeps line i in row i + 1, which BankAccessCheck
        // relies on.
        if (IsBlank(vsFG->TextMatrix(r, 0))) break;
        BankAccessLine l;
        l.cbName = vsFG->TextMatrix(r, 0);
        l.payMentID = vsFG->TextMatrix(r, 3);
        l.billID = vsFG->TextMatrix(r, 5);
        l.gotoIn = MoneyToNumText(vsFG->TextMatrix(r, 6)).toDouble();
        l.gotoOut = MoneyToNumText(vsFG->TextMatrix(r, 7)).toDouble();
        doc.lines.append(l);
    }
    return doc;
}

bool frmABankAccess::BankAccessCheck() {
    int line = -1;
    const BankAccessGap gap = ::BankAccessCheck(DocFromWindow(), &line);
    if (gap == BankAccessGap::None) return true;
    FormParts::Info(msg::RequiredMissing());
    if (gap == BankAccessGap::OrderID) {
        kvtOrderID->setFocus();
    } else if (gap == BankAccessGap::Date) {
        kvtDate->setFocus();
    } else if (gap == BankAccessGap::NoLines) {
        vsFG->SetRow(1);
        vsFG->SetCol(0);
        vsFG->setFocus();
    } else {
        vsFG->SetRow(line + 1);
        vsFG->SetCol(6);
    }
    return false;
}

// Serves both saving and auditing. False means that nothing was stored and the entry is still in
// the window, which the callers for a new slip and for closing depend on.
bool frmABankAccess::BankAccessSave(bool post) {
    // Taken before the active control is settled, since that may read a stored slip and lock the
    // window. Typing a stored number and pressing save turns locked_ from false to true, and the
    // save stops; an audit starts locked and passes.
    const bool wasLocked = locked_;
    if (!SaveMayGoOn([this] { BankAccessValidateActive(); })) return false;
    if (locked_ && !wasLocked) {
        // The number named a stored slip: it is shown, never written over.
        FormParts::Info(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    if (!BankAccessCheck()) return false;
    BankAccessTotals();
    BankAccessDoc doc = DocFromWindow();
    if (!cbparts::RunStep(QStringLiteral("正在保存数据......"), QStringLiteral("保存失败！"), [&] {
            if (new_) loaded_.Forget(); // a new slip has nothing stored to compare
            return SaveLoadedText(*gConn, loaded_, [&] { return ::BankAccessSave(*gConn, doc, new_, post); });
        }))
        return false;
    // A stored slip leaves the window empty for the next one, after an audit as after a plain
    // save.
    BankAccessClear();
    return true;
}

// The buttons let only a locked slip without the audit mark get here. When the step fails the
// window keeps showing the slip.
void frmABankAccess::BankAccessDelete() {
    if (IsBlank(kvtOrderID->Text())) return;
    if (FormParts::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    // The slip goes only as the window shows it: changed since by another
    // copy, it is refused like a save (an audit since is the procedure's
    // own refusal).
    if (!cbparts::RunStep(QStringLiteral("正在删除数据......"), QStringLiteral("删除失败！"), [&] {
            return SaveLoadedText(*gConn, loaded_, [&] { return ::BankAccessDelete(*gConn, kvtOrderID->Text()); });
        }))
        return;
    BankAccessClear();
}

// Settles what the typed number means: none, the one already shown, a stored slip, or a free
// number for the slip being entered. A stored slip is read and locked, and takes the place of
// lines already typed.
void frmABankAccess::OrderValidate() {
    const QString typed = TrimSpaces(kvtOrderID->Text());
    // A new slip whose lines are typed keeps them: a number typed over its
    // own, or none (one is drawn as the box is left), is the slip's number
    // and begins no other.
    const bool keepLines = new_ && vsFG->Rows() > 1 && !IsBlank(vsFG->TextMatrix(1, 0));
    if (typed.isEmpty()) {
        if (!keepLines) StartNew();
        return;
    }
    // The number the slip shown is under (drawn, read, picked or taken here)
    // is not looked up again.
    if (typed == ControlTag(kvtOrderID)) return;
    // OrderType=1 keeps other kinds of slip in the same table from being found under this number.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select OrderID,cDate from aBankAccess where OrderID=? and OrderType=1"), {typed});
    if (!rs.IsEOF()) {
        const QString id = FieldValue(rs.Fields(0)).toString();
        kvtOrderID->SetText(id);
        kvtDate->SetText(DateTextOrToday(FieldValue(rs.Fields(1)).toString()));
        // The id as stored is compared, not the typed text, so the slip already shown is not read
        // a second time.
        if (id != ControlTag(kvtOrderID)) BankAccessRead(id);
    } else if (new_) {
        // StartNew empties the number box, so the typed number is put back after it.
        if (!keepLines) {
            StartNew();
            kvtOrderID->SetText(typed);
        }
        // The tag marks the number as taken by this slip; the next time the box is left, the
        // comparison above ends the matter.
        SetControlTag(kvtOrderID, typed);
    }
}

// Draws the next number for the date in the window. The tag is set with it, so that OrderValidate
// takes the number as known.
void frmABankAccess::OrderLeft() {
    if (!IsBlank(kvtOrderID->Text())) return;
    kvtOrderID->SetText(GetNextBankOrderID(*gConn, kvtDate->Text()));
    SetControlTag(kvtOrderID, kvtOrderID->Text());
}

void frmABankAccess::DateLeft() {
    // A date that is none is said and shows what the box held: no default
    // date replaces it.
    if (!kvtDate->isEnabled() || !PutDateText(kvtDate, DateTextOrProposed)) return;
    // With gIsCombine a typed date stands as long as it lies in the current period. Otherwise the
    // proposed date replaces whatever was typed.
    if (gIsCombine) {
        if (!IsInCurrentPeriod(*gConn, kvtDate->Text())) kvtDate->SetText(BankAccessDefaultDate(*gConn));
    } else {
        kvtDate->SetText(ProposedDateText());
    }
}

void frmABankAccess::PickOrder() {
    // The numbers are sorted by value: as text "10" would come before "9".
    gPopSQL = QStringLiteral("select OrderID as 编号,cDate as 时间 from aBankAccess where OrderType=1 "
                             "order by cast(OrderID as real)");
    ShowPopPicker(this);
    // Slot 0 tells whether something was picked; the query's columns follow from slot 1.
    if (!gPopResult.value(0).toBool()) return;
    const QString id = gPopResult.value(1).toString();
    kvtOrderID->SetText(id);
    kvtDate->SetText(gPopResult.value(2).toString());
    if (id != ControlTag(kvtOrderID)) {
        SetControlTag(kvtOrderID, id);
        BankAccessRead(id);
    }
}

// Keeps a row below the current one to move on to. With 4 rows and the cursor in row 3, the grid
// grows to 5 and row 4 gets the heading's height.
void frmABankAccess::AppendRowIfLast() {
    if (vsFG->Row() == vsFG->Rows() - 1) {
        vsFG->SetRows(vsFG->Rows() + 1);
        vsFG->SetRowHeight(vsFG->Rows() - 1, vsFG->RowHeight(0));
    }
}

// The one rule for where input is possible, shared by CellEntered, which opens the cells, and
// EnterMoves, which stops on them. Columns 1 to 3 are filled from the picked account or method and
// take no key.
bool frmABankAccess::CellTakesKey(int row, int col) const {
    if (locked_ || row < 1) return false;
    const bool hasAccount = !IsBlank(vsFG->TextMatrix(row, 0));
    switch (col) {
        case 0: {
            // Lines are filled from the top without gaps: the account in row 3 opens once row 2
            // has both an account and an amount. Row 1 has just the heading above it and is free
            // of this.
            const bool aboveAccount = row == 1 || !IsBlank(vsFG->TextMatrix(row - 1, 0));
            const bool aboveAmount =
                row == 1 || !IsBlank(vsFG->TextMatrix(row - 1, 6)) || !IsBlank(vsFG->TextMatrix(row - 1, 7));
            return aboveAccount && aboveAmount;
        }
        case 4:
        case 5: return hasAccount;
        // A line has an amount on one side only. With 500 in column 6, column 7 is shut until
        // column 6 is emptied.
        case 6: return hasAccount && IsBlank(vsFG->TextMatrix(row, 7));
        case 7: return hasAccount && IsBlank(vsFG->TextMatrix(row, 6));
        default: return false;
    }
}

void frmABankAccess::CellEntered() {
    // Closed first, so that each early return below leaves the cell shut and without the button of
    // the cell left behind.
    vsFG->SetEditable(false);
    vsFG->SetColComboList(0, QString());
    vsFG->SetColComboList(4, QString());
    const int row = vsFG->Row(), col = vsFG->Col();
    if (locked_ || row < 1) return;
    if (col >= 1 && col <= 3) {
        AppendRowIfLast();
        return;
    }
    if (!CellTakesKey(row, col)) return;
    // The three dots put a button into the cell, whose click reaches CellButton.
    if (col == 0 || col == 4) vsFG->SetColComboList(col, QStringLiteral("..."));
    vsFG->SetEditable(true);
    AppendRowIfLast();
    // Bill number and amounts open their editor on arrival, but only when the grid has the
    // keyboard, so a move made by code elsewhere does not start an edit.
    if (col >= 5 && vsFG->hasFocus()) vsFG->EditCell();
}

void frmABankAccess::AccountIntoRow(int row, const QString& name, const QString& kind, const QString& accID) {
    vsFG->SetTextMatrix(row, 0, name);
    vsFG->SetTextMatrix(row, 1, kind);
    const QVariant accName = gConn->Scalar(
        QStringLiteral("select AccName from aMyAccList where AccID=? and \"Year\"=? and Period=? and LastLevel<>0"),
        {accID, gCurYear, gCurPeriod});
    if (accName.isValid()) vsFG->SetTextMatrix(row, 2, accName.toString());
}

// Without a pick the row stays as it is. CellValidate builds on that: it blanks the row's account
// first and afterwards reads a blank as nothing picked.
void frmABankAccess::PickAccount(int row) {
    gPopSQL = AccountSql() + QStringLiteral("order by CBName");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    AccountIntoRow(row, gPopResult.value(1).toString(), gPopResult.value(2).toString(), gPopResult.value(3).toString());
}

void frmABankAccess::PickMethod(int row) {
    gPopSQL = QStringLiteral("select PayMentID as 代码,PayMethod as 收付款方式 from aPayTerms order by PayMentID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // Id and name are written together: the name is what the user sees, the hidden id is what
    // DocFromWindow takes.
    vsFG->SetTextMatrix(row, 3, gPopResult.value(1).toString());
    vsFG->SetTextMatrix(row, 4, gPopResult.value(2).toString());
}

void frmABankAccess::CellButton(int row, int col) {
    if (col == 0) PickAccount(row);
    if (col == 4) PickMethod(row);
}

// Settles a cell as its editor closes: names and codes are replaced by their stored form, and the
// cells that hang on them are filled in.
void frmABankAccess::CellValidate(int row, int col, bool& cancel) {
    const QString text = TrimSpaces(vsFG->EditText());
    if (col == 0) {
        if (text.isEmpty()) {
            // Emptying the account removes the whole line, and a blank row is added at the end: 5
            // rows become 4, then 5 again. The edit is cancelled because this row now holds the
            // line that followed.
            vsFG->RemoveItem(row);
            vsFG->SetRows(vsFG->Rows() + 1);
            vsFG->SetRowHeight(vsFG->Rows() - 1, vsFG->RowHeight(0));
            // The removed line's amount leaves the totals now, not only when
            // the grid loses the focus.
            BankAccessTotals();
            cancel = true;
            return;
        }
        Recordset rs = gConn->OpenRecordset(AccountSql() + QStringLiteral("and CBName=?"), {text});
        if (!rs.IsEOF()) {
            const QString name = FieldValue(rs.Fields(0)).toString();
            vsFG->SetEditText(name);
            AccountIntoRow(row, name, FieldValue(rs.Fields(1)).toString(), FieldValue(rs.Fields(2)).toString());
            return;
        }
        vsFG->SetEditText(QString());
        for (int c = 0; c < 3; ++c) vsFG->SetTextMatrix(row, c, QString());
        // The picker answers at once, before the key that closed the edit
        // moves on and before any key typed after it: a pick is the cell's
        // value, nothing picked asks for the account again.
        PickAccount(row);
        vsFG->SetEditText(vsFG->TextMatrix(row, 0));
        if (IsBlank(vsFG->TextMatrix(row, 0))) cancel = true;
    } else if (col == 4) {
        // A method is found by its code or by its name; not found, the picker opens.
        if (text.isEmpty()) {
            vsFG->SetTextMatrix(row, 3, QString());
            vsFG->SetEditText(QString());
            return;
        }
        // The first row counts: if the text is the code of one method and the name of another, the
        // one sorted first by PayMentID is taken.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select PayMentID,PayMethod from aPayTerms where PayMentID=? or PayMethod=? "
                           "order by PayMentID"),
            {text, text});
        if (!rs.IsEOF()) {
            vsFG->SetTextMatrix(row, 3, FieldValue(rs.Fields(0)).toString());
            vsFG->SetEditText(FieldValue(rs.Fields(1)).toString());
            return;
        }
        vsFG->SetTextMatrix(row, 3, QString());
        vsFG->SetTextMatrix(row, 4, QString());
        vsFG->SetEditText(QString());
        // As the account's picker: answered before the next key is taken.
        PickMethod(row);
        vsFG->SetEditText(vsFG->TextMatrix(row, 4));
        if (IsBlank(vsFG->TextMatrix(row, 4))) cancel = true;
    } else if (col == 6 || col == 7) {
        const QString plain = MoneyToNumText(text);
        // Zero and unreadable text both become a blank, which leaves the other side of the line
        // open.
        vsFG->SetEditText(plain.toDouble() == 0 ? QString() : plain);
        // Written into the cell now because BankAccessTotals reads the cells, not the editor.
        vsFG->SetTextMatrix(row, col, vsFG->EditText());
        BankAccessTotals();
    }
}

// Enter goes across a line 0, 1, 4, 5, 6, 7, then to column 0 of the next
// row. While entering it stops only on the cells that take a key (never on
// the account's class and name, nor on the side a line's amount is not on);
// on a blank row with no such cell left it stays: the box after the grid is
// the slip's number, whose text the next keys would replace. Browsing, it
// goes cell by cell, and Enter in column 7 of a blank row goes on to the
// number.
void frmABankAccess::EnterMoves() {
    const auto blank = [this](int row) { return CellsBlank(vsFG, row, kCols); };
    if (!locked_) {
        EnterAlongLines(
            vsFG, [this](int r, int c) { return CellTakesKey(r, c); },
            [this](int& r, int& c) {
                // One step along the line; false at the end of the last row tells the walk that
                // there is nowhere further to go.
                if (c == 7) {
                    if (r + 1 >= vsFG->Rows()) return false;
                    ++r;
                    c = 0;
                } else {
                    c = c >= 1 && c <= 3 ? 4 : c + 1;
                }
                return true;
            },
            blank, nullptr);
        return;
    }
    const int row = vsFG->Row(), col = vsFG->Col();
    if (col == 7 && blank(row)) {
        kvtOrderID->setFocus();
        return;
    }
    if (col >= 1 && col <= 3) {
        vsFG->SetCol(4);
    } else if (col == 7) {
        // Browsing may run past the last row: from row 3 of 4 rows the grid grows to 5 and the
        // cursor lands in row 4. Enter in column 7 of that blank row then leads to the number.
        if (row + 1 >= vsFG->Rows()) vsFG->SetRows(row + 2);
        vsFG->SetRow(row + 1);
        vsFG->SetCol(0);
    } else {
        vsFG->SetCol(col + 1);
    }
}

void frmABankAccess::GridKeyDown(int& keyCode, int shift) {
    const int col = vsFG->Col();
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13) {
        keyCode = 0;
        EnterMoves();
        return;
    }
    // CellEntered opens columns 5 to 7 by itself; the account and method cells wait for a key.
    // Dropping the account's button list first lets its cell be typed in.
    if (vsFG->Editable() && (col == 0 || col == 4) && keyCode >= 32 && !(shift & Qt::ControlModifier)) {
        vsFG->SetColComboList(0, QString());
        vsFG->EditCell();
    }
}

void frmABankAccess::Form_KeyPress(int& keyAscii) {
    QWidget* active = ActiveControl(this);
    if (keyAscii == 13) {
        // The grid and the number box deal with Enter in their own handlers, so it is passed over
        // here for both.
        if (active != vsFG && active != kvtOrderID) {
            keyAscii = 0;
            // From the date the lines are entered from the first line's account.
            if (active == kvtDate && vsFG->Rows() > 1) vsFG->Select(1, 0);
            FocusNextField(this);
        }
        return;
    }
    cbparts::CardKey(keyAscii, locked_);
}

void frmABankAccess::closeEvent(QCloseEvent* event) {
    // Only an unlocked slip that is complete gives reason to ask. If MayClose says no, the event
    // is ignored and the window stays open, with nothing written to the log.
    if (!cbparts::MayClose(this, !locked_ && BankAccessIsComplete(), [this] { return BankAccessSave(false); })) {
        event->ignore();
        return;
    }
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
