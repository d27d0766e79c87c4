/*
 * Runs the window on which an employee's expense claim is entered, offset against his open
 * advances, and saved, or on which a saved claim is shown locked. Accepted values live in control
 * tags and the box texts are only what is shown, so the totals and the save read the tags. A
 * change of employee, category, amount or offset ends in ExpenseTotals, which works out the net
 * and proposes the voucher lines from it. Choosing an employee stamps and lists his advances, and
 * ExpenseSave needs that stamp to belong to the employee being saved. blnLocked, blnRuleOn and
 * blnVoucherActive together decide which cells and boxes take keys.
 */
#include "accounting/expenses/expense_claim.h"

#include "accounting/expenses/expense_parts.h"
#include "accounting/expenses/expense_records.h"
#include "accounting/posting_messages.h"
#include "accounting/voucher_numbers.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("费用报销");
const QString kMoney = QStringLiteral("￥#,##0.00");

// Gives the text kept in the money tags, with two decimals and no currency sign or separators:
// 1234.5 becomes "1234.50". The boxes show the same value through kMoney instead.
QString Plain(double v) { return rt::Format(v, QStringLiteral("0.00")); }
// A zero becomes an empty cell, so an advance without an offset or repayment shows blank rather
// than 0.
QString CellNumber(double v) { return v == 0 ? QString() : rt::NumberText(v); }

} // namespace

// Builds the controls, wires their events, then reads the cash and bank codes and starts an empty
// claim. The wiring comes before ExpenseClear, and the window is still hidden at that point, so
// the clearing moves no focus.
frmAExpense::frmAExpense(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAExpense"));
    FormParts::Caption(this, QStringLiteral("lblExpenseID"), QStringLiteral("报销单号"), 200, 760);
    kvtExpenseID = FormParts::LookupBox(this, QStringLiteral("kvtExpenseID"), 10, 1100, 740, 1800);
    FormParts::Star(this, 2950, 760);
    FormParts::Caption(this, QStringLiteral("lblDate"), QStringLiteral("报销日期"), 3400, 760);
    kvtDate = FormParts::LookupBox(this, QStringLiteral("kvtDate"), 11, 4300, 740, 1900);
    FormParts::Star(this, 6250, 760);
    lblEmpID = FormParts::Caption(this, QStringLiteral("lblEmpID"), QStringLiteral("报销人员"), 200, 1140);
    kvtEmpID = FormParts::LookupBox(this, QStringLiteral("kvtEmpID"), 9, 1100, 1120, 1800);
    FormParts::Star(this, 2950, 1140);
    FormParts::Caption(this, QStringLiteral("lblAmount"), QStringLiteral("报销金额"), 200, 1520);
    txtAmount = FormParts::TextBox(this, QStringLiteral("txtAmount"), 14, 1100, 1500, 1800);
    txtAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FormParts::Caption(this, QStringLiteral("lblAmtInvoice"), QStringLiteral("附单张数"), 3400, 1520);
    txtAmtInvoice = FormParts::TextBox(this, QStringLiteral("txtAmtInvoice"), 5, 4300, 1500, 900);
    LblExpType = FormParts::Caption(this, QStringLiteral("LblExpType"), QStringLiteral("费用类别"), 5500, 1520);
    kvtExpType = FormParts::LookupBox(this, QStringLiteral("kvtExpType"), 50, 6400, 1500, 2200);
    FormParts::Star(this, 8650, 1520);
    vsFGVoucher = new FlexGrid(this);
    vsFGVoucher->SetEntryGrid(true);
    vsFGVoucher->SetLineCodeCol(1);
    vsFGVoucher->setObjectName(QStringLiteral("vsFGVoucher"));
    geom::SetGeometry(vsFGVoucher, 100, 1950, 8800, 2200);
    FormParts::Caption(this, QStringLiteral("lblExpenseCaption"), QStringLiteral("应找回员工"), 200, 4260);
    LblExpense = FormParts::Caption(this, QStringLiteral("LblExpense"), QString(), 1200, 4260, 2000);
    lblVoucher = FormParts::Caption(this, QStringLiteral("lblVoucher"), QString(), 4300, 4260, 4000);
    vsFGLoan = new FlexGrid(this);
    vsFGLoan->SetEntryGrid(true);
    vsFGLoan->setObjectName(QStringLiteral("vsFGLoan"));
    geom::SetGeometry(vsFGLoan, 100, 4620, 8800, 2000);
    setTabOrder(kvtExpenseID, kvtDate);
    setTabOrder(kvtDate, kvtEmpID);
    setTabOrder(kvtEmpID, txtAmount);
    setTabOrder(txtAmount, txtAmtInvoice);
    setTabOrder(txtAmtInvoice, kvtExpType);
    setTabOrder(kvtExpType, vsFGVoucher);
    setTabOrder(vsFGVoucher, vsFGLoan);
    // The voucher lines take keys only while a category proposes them: Enter
    // passes the grid while none of its cells does.
    NoteKeyCells(vsFGVoucher, [this](int row, int col) { return VoucherCellTakesKey(row, col); });
    // The advances take an offset and a repayment only on an employee's
    // open advances: with none, Enter passes them too.
    NoteKeyCells(vsFGLoan, [this](int row, int col) {
        return !blnLocked && row >= 1 && (col == 3 || col == 4) && !IsBlank(vsFGLoan->TextMatrix(row, 0));
    });

    // The boxes' tags are what the claim took (loaded, picked or checked),
    // never their text as the keyboard comes to them: a text put back or
    // typed before a message is checked as the box is left.
    connect(kvtExpenseID, &kvText::GotFocus, this, [this] { kvtExpenseID->SetMaxLength(10); });
    // Enter is handled here because Form_KeyPress leaves this box out of its own Enter step.
    // Moving the focus to the date fires LostFocus, and so the number's check.
    connect(kvtExpenseID, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            kvtDate->setFocus();
            return;
        }
        k = DbAccess::FilterNumberKey(k, kvtExpenseID->Text(), 0, kvtExpenseID->SelStart(), kvtExpenseID->SelLength(),
                                      false);
    });
    connect(kvtExpenseID, &kvText::BtnClick, this, &frmAExpense::PickExpenseID);
    connect(kvtExpenseID, &kvText::LostFocus, this, &frmAExpense::ExpenseIDLeft);
    connect(kvtDate, &kvText::GotFocus, this, [this] { kvtDate->SetMaxLength(11); });
    connect(kvtDate, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
    connect(kvtDate, &kvText::BtnClick, this, [this] { ShowDatePicker(this, ControlTag(this)); });
    connect(kvtDate, &kvText::LostFocus, this, &frmAExpense::DateLeft);
    connect(kvtEmpID, &kvText::GotFocus, this, [this] { kvtEmpID->SetMaxLength(9); });
    connect(kvtEmpID, &kvText::KeyPress, this,
            [](int& k) { k = DbAccess::FilterCharKey(k, QStringLiteral("0123456789"), true, true); });
    connect(kvtEmpID, &kvText::BtnClick, this, &frmAExpense::PickEmp);
    // An employee or category typed that names none is said, emptied and
    // asked for again in its box.
    CheckOnLeaving(this, kvtEmpID, [this] { return EmpValidate(); });
    connect(kvtExpType, &kvText::GotFocus, this, [this] { kvtExpType->SetMaxLength(50); });
    connect(kvtExpType, &kvText::BtnClick, this, &frmAExpense::PickExpType);
    // ExpTypeValidate returns early when the category is unchanged and then does not read its
    // account. The account is therefore read here again after each check that passes with a
    // category in the box.
    CheckOnLeaving(this, kvtExpType, [this] {
        if (!ExpTypeValidate()) return false;
        if (!IsBlank(kvtExpType->Text())) CategoryAccountLoad(ControlTag(kvtExpType));
        return true;
    });
    // Both plain text boxes share eventFilter, which does for them what the signal handlers do for
    // the lookup boxes.
    txtAmount->installEventFilter(this);
    txtAmtInvoice->installEventFilter(this);

    // Editable belongs to the whole grid, yet only two columns may be typed in. It is worked out
    // again on entering the grid and on each move between cells.
    connect(vsFGLoan, &FlexGrid::GotFocus, this, &frmAExpense::LoanCellEntered);
    connect(vsFGLoan, &FlexGrid::RowColChange, this, &frmAExpense::LoanCellEntered);
    connect(vsFGLoan, &FlexGrid::Click, this, [this] {
        const int c = vsFGLoan->Col();
        if (vsFGLoan->Editable() && (c == 3 || c == 4)) vsFGLoan->EditCell();
    });
    connect(vsFGLoan, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsFGLoan->SetEditMaxLength(col == 3 || col == 4 ? 9 : 0); });
    AmountCells(vsFGLoan, [](int col) { return col == 3 || col == 4; });
    connect(vsFGLoan, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        if (k == 13 && !blnLocked) {
            // The cells of an advance open their editor as they are entered, so Enter always meets an editor: it
            // takes the amount and then moves on as Enter on the grid does.
            k = 0;
            // An edit that cannot be finished keeps the keyboard in its cell, so the move below
            // happens only with an accepted amount.
            if (!vsFGLoan->FinishEditing()) return;
            int key = 13;
            LoanKeyDown(key, 0);
            return;
        }
        if (col == 3 || col == 4)
            k = DbAccess::FilterNumberKey(k, vsFGLoan->EditText(), 2, vsFGLoan->EditSelStart(),
                                          vsFGLoan->EditSelLength(), false);
    });
    connect(vsFGLoan, &FlexGrid::ValidateEdit, this, &frmAExpense::LoanCellValidate);
    connect(vsFGLoan, &FlexGrid::KeyDown, this, &frmAExpense::LoanKeyDown);
    // Leaving the advances works out the net once more. With a net above zero, a category and the
    // rule on, this also writes the proposed voucher lines anew over those in the grid.
    connect(vsFGLoan, &FlexGrid::LostFocus, this, &frmAExpense::ExpenseTotals);

    connect(vsFGVoucher, &FlexGrid::GotFocus, this, &frmAExpense::VoucherCellEntered);
    connect(vsFGVoucher, &FlexGrid::RowColChange, this, &frmAExpense::VoucherCellEntered);
    connect(vsFGVoucher, &FlexGrid::Click, this, [this] {
        const int c = vsFGVoucher->Col();
        if (vsFGVoucher->Editable() && (c == 3 || c == 4)) vsFGVoucher->EditCell();
    });
    connect(vsFGVoucher, &FlexGrid::BeforeEdit, this, [this](int, int col, bool&) {
        vsFGVoucher->SetEditMaxLength(col == 0 || col == 2 ? 50 : col == 3 || col == 4 ? 14 : 0);
    });
    AmountCells(vsFGVoucher, [](int col) { return col == 3 || col == 4; });
    connect(vsFGVoucher, &FlexGrid::KeyPressEdit, this, [this](int row, int col, int& k) {
        if (k == 13 && !blnLocked) {
            // Enter in an editor takes the cell and then moves on as Enter on the grid does, before the next key
            // is read; an account left empty (its picker left without a pick) keeps the keyboard for the code.
            k = 0;
            if (!vsFGVoucher->FinishEditing()) return;
            if (col == 1 && IsBlank(vsFGVoucher->TextMatrix(row, 1))) {
                VoucherCellEntered();
                return;
            }
            int key = 13;
            VoucherKeyDown(key, 0);
            return;
        }
        if (!vsFGVoucher->Editable() || (col != 3 && col != 4)) return;
        // An amount needs an account on its line first, so the key is swallowed while column 1 is
        // blank.
        if (IsBlank(vsFGVoucher->TextMatrix(row, 1))) {
            k = 0;
            return;
        }
        k = DbAccess::FilterNumberKey(k, vsFGVoucher->EditText(), 2, vsFGVoucher->EditSelStart(),
                                      vsFGVoucher->EditSelLength(), false);
    });
    connect(vsFGVoucher, &FlexGrid::CellButtonClick, this, &frmAExpense::VoucherCellButton);
    connect(vsFGVoucher, &FlexGrid::ValidateEdit, this, &frmAExpense::VoucherCellValidate);
    connect(vsFGVoucher, &FlexGrid::KeyDown, this, &frmAExpense::VoucherKeyDown);

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存帮助"), this, kCaption);
    geom::Resize(this, 9120, 6900);
    LayoutFrame();
    // Both codes are read once and kept for the life of the window. They serve the voucher checks
    // and go with each claim to the save.
    strCashAccID = GetCashBankAccID(*gConn, true);
    strBankAccID = GetCashBankAccID(*gConn, false);
    ExpenseClear();
    WriteOpeningLog(this, kCaption);
}

frmAExpense::~frmAExpense() = default;

// An empty number closes the window. A number that names no saved claim ends in an empty new
// claim, because ExpenseLoad clears the window when nothing is found.
void frmAExpense::pubShowMe(const QString& number) {
    if (IsBlank(number)) {
        CloseForm();
        return;
    }
    show();
    ExpenseLoad(number);
}

// Buttons are told apart by their caption, so a changed caption needs the matching change here.
// Captions not named here go to the base window.
void frmAExpense::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    // Only an unlocked entry with its required boxes filled is worth asking about. An incomplete
    // entry is cleared without a question, and a locked claim is already stored.
    if (word == QStringLiteral("新增")) {
        if (!blnLocked && IsComplete() &&
            KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return ExpenseSave(); }))
            return; // the entry stays for correcting
        ExpenseClear();
    } else if (word == QStringLiteral("保存")) {
        if (blnLocked)
            FormParts::Info(EditStateMessage(word));
        else
            ExpenseSave();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// ---- clearing and locking ----------------------------------------------

void frmAExpense::ExpenseClear() {
    // StartNew comes first because its last step enables the number box, and a disabled box cannot
    // take the focus. The focus is left alone while the window is hidden, as it is during
    // construction.
    StartNew();
    if (isVisible()) kvtExpenseID->setFocus();
}

// Empties the entry without moving the focus, which lets ExpenseIDValidate call it while a box is
// being left. ExpenseClear is the same step with the focus added.
void frmAExpense::StartNew() {
    kvtExpenseID->SetText(QString());
    SetControlTag(kvtExpenseID, QString());
    kvtDate->SetText(DefaultVoucherDate());
    kvtEmpID->SetText(QString());
    // The employee is held in two tags: the box's own tag has the code and the label's tag has the
    // accepted name. The name is what a later check compares with the text in the box. The
    // category uses kvtExpType and LblExpType in the same way.
    SetControlTag(kvtEmpID, QString());
    SetControlTag(lblEmpID, QString());
    txtAmtInvoice->clear();
    txtAmount->clear();
    SetControlTag(txtAmount, QString());
    SetControlTag(LblExpense, QString());
    LblExpense->clear();
    kvtExpType->SetText(QString());
    SetControlTag(kvtExpType, QString());
    SetControlTag(LblExpType, QString());
    LoanGridClear();
    VoucherGridClear();
    // A claim shown before may have put its own voucher word and number in the members. Reading
    // the rule again brings back those for a new voucher.
    PostRuleHeaderLoad();
    // Must be set before ExpenseLock, which reads it to decide whether the number box can be typed
    // in.
    blnNewNumber = true;
    blnVoucherActive = false;
    ExpenseLock(false);
}

// Switches the window between entry and display. Voucher entry is turned off in both directions,
// and only ExpenseTotals turns it on again. Unlocking does not make the grids editable, since that
// is decided cell by cell as they are entered.
void frmAExpense::ExpenseLock(bool locked) {
    for (kvText* box : {kvtExpenseID, kvtDate, kvtEmpID, kvtExpType}) box->SetEnabled(!locked);
    txtAmtInvoice->setEnabled(!locked);
    txtAmount->setEnabled(!locked);
    blnVoucherActive = false;
    blnLocked = locked;
    if (locked) {
        blnNewNumber = false;
        vsFGLoan->SetEditable(false);
        vsFGVoucher->SetEditable(false);
    } else {
        kvtExpenseID->SetLocked(!blnNewNumber);
    }
}

// Tests the same four boxes that ExpenseSave requires. The amount and the count of attached
// documents may be empty.
bool frmAExpense::IsComplete() const {
    return !IsBlank(kvtExpenseID->Text()) && !IsBlank(kvtDate->Text()) && !IsBlank(kvtEmpID->Text()) &&
           !IsBlank(kvtExpType->Text());
}

// Does for the control holding the keyboard what leaving it would have done, so that a save or a
// close sees the value just typed. The number may turn out to name a saved claim here, which loads
// and locks it, so callers must read blnLocked again afterwards.
void frmAExpense::CommitActiveEdit() {
    QWidget* active = ActiveControl(this);
    if (active == vsFGLoan || active == vsFGVoucher) {
        auto* grid = static_cast<FlexGrid*>(active);
        if (grid->IsEditing()) grid->FinishEditing();
    } else if (active == kvtDate) {
        DateLeft();
    } else if (active == kvtExpenseID) {
        ExpenseIDValidate();
    } else if (active == kvtEmpID) {
        CheckBeforeSave(kvtEmpID, [this] { return EmpValidate(); });
    } else if (active == kvtExpType) {
        CheckBeforeSave(kvtExpType, [this] { return ExpTypeValidate(); });
    } else if (active == txtAmount) {
        // A toolbar button takes no focus: the amount typed counts as left.
        AmountLeft();
    }
}

// ---- totals --------------------------------------------------------------

double frmAExpense::OffsetTotal() const {
    // Adds the offsets in column 3 and leaves the repayments in column 4 out, since these do not
    // lower what the claim pays. The first row without an advance number in hidden column 6 ends
    // the list. Rounding at each step keeps binary remainders from building up: 0.1 and 0.2 give
    // 0.30.
    double offsets = 0;
    for (int r = 1; r < vsFGLoan->Rows(); ++r) {
        if (IsBlank(vsFGLoan->TextMatrix(r, 6))) break;
        offsets = RoundTo(offsets + MoneyValue(vsFGLoan->TextMatrix(r, 3)), 2);
    }
    return offsets;
}

// Compares whole cents, so offsets equal to the amount pass and a floating point remainder cannot
// refuse them. The amount comes from the tag, not from text still being typed.
bool frmAExpense::OffsetsWithinAmount() { return Cents(MoneyValue(ControlTag(txtAmount))) >= Cents(OffsetTotal()); }

// Net is amount less offsets. Amount 500 with offsets 300 leaves 200, and voucher lines for 200
// are proposed. Offsets of 500 leave 0, and the voucher is emptied. If the amount is then cut to
// 200 while offsets are 300, the net is -100: the offsets are wiped and the loop runs again, now
// finding a net of 200.
void frmAExpense::ExpenseTotals() {
    for (;;) {
        const double amount = MoneyValue(ControlTag(txtAmount));
        const double net = RoundTo(amount - OffsetTotal(), 2);
        // The tag must be written before the voucher is proposed, because DefaultVoucherFill takes
        // its amount from it.
        SetControlTag(LblExpense, Plain(net));
        LblExpense->setText(rt::Format(net, kMoney));
        if (Cents(net) > 0) {
            if (!IsBlank(kvtExpType->Text())) {
                DefaultVoucherFill(ControlTag(kvtExpType));
                blnVoucherActive = blnRuleOn;
            }
            return;
        }
        VoucherGridClear();
        blnVoucherActive = false;
        if (Cents(net) == 0) return;
        // The amount fell below the offsets entered: they all go.
        for (int r = 1; r < vsFGLoan->Rows(); ++r) {
            if (IsBlank(vsFGLoan->TextMatrix(r, 6))) break;
            vsFGLoan->SetTextMatrix(r, 3, QString());
            // With the offset gone, the balance in column 5 is the advance's balance from hidden
            // column 7 less the repayment, which stays.
            vsFGLoan->SetTextMatrix(
                r, 5,
                CellNumber(
                    RoundTo(MoneyValue(vsFGLoan->TextMatrix(r, 7)) - MoneyValue(vsFGLoan->TextMatrix(r, 4)), 2)));
        }
    }
}

// ---- record steps --------------------------------------------------------

QString frmAExpense::ExpenseIDNew() { return ::ExpenseIDNew(*gConn); }

// Loads the posting rule's switch, voucher word and number, and the account used for the credit
// line. With the switch off no voucher is proposed and the voucher cells take no keys.
void frmAExpense::PostRuleHeaderLoad() {
    const ExpenseRule r = ::PostRuleHeaderLoad(*gConn);
    blnRuleOn = r.on;
    strVoucherWord = r.word;
    strVoucherNo = r.number;
    strRuleAccID = r.accID;
    strRuleAccName = r.accName;
    lblVoucher->setText(QStringLiteral("凭证字 ") + strVoucherWord + QStringLiteral("   凭证号 ") + strVoucherNo);
}

QString frmAExpense::DefaultVoucherDate() { return ::DefaultVoucherDate(*gConn); }

// Fills the grid with an employee's advances and remembers what the save must find unchanged. A
// blank code drops the stamp along with the rows.
void frmAExpense::AdvancesLoad(const QString& empID) {
    if (IsBlank(empID)) {
        loaded_.Forget();
        LoanGridClear();
        return;
    }
    // The stamp is taken before the advances are read, so a change between
    // the two refuses the save rather than slip under it.
    loaded_.Take(*gConn, EmpAdvanceRows(empID));
    // ExpenseSave compares this with the code it is about to store, and drops the stamp when they
    // differ.
    loadedEmp_ = TrimSpaces(empID);
    LoanGridFill(::AdvancesLoad(*gConn, empID), false);
}

// Keeps the category's account for the debit line. It must run before ExpenseTotals, which
// proposes the voucher from these members. If no account is found both are emptied, so the account
// of an earlier category cannot be used and DefaultVoucherFill proposes nothing.
void frmAExpense::CategoryAccountLoad(const QString& category) {
    if (IsBlank(category)) return;
    if (!::CategoryAccountLoad(*gConn, category, &strCatAccID, &strCatAccName)) {
        strCatAccID.clear();
        strCatAccName.clear();
    }
}

// Proposes two lines that balance: for a net of 200, debit 200 on the category's account and
// credit 200 on the rule's account. Lines already in the grid are replaced, including changes
// typed into them. With the rule off or no category the grid is left as it is.
void frmAExpense::DefaultVoucherFill(const QString& category) {
    if (!blnRuleOn || IsBlank(category)) return;
    const double net = MoneyValue(ControlTag(LblExpense));
    VoucherGridClear();
    if (Cents(net) <= 0 || strCatAccID.isEmpty() || strCatAccName.isEmpty()) return;
    const QString amount = MoneyToNumText(ControlTag(LblExpense));
    VoucherGridFill(
        {{QStringLiteral("费用报销"), strCatAccID, strCatAccName + u'&' + strCatAccID, amount, QString()},
         {QStringLiteral("费用报销"), strRuleAccID, strRuleAccName + u'&' + strRuleAccID, QString(), amount}});
}

// Shows a saved claim, or an empty new one when the number is not found. Each box gets its tag
// along with its text, as the entry steps would have left them.
void frmAExpense::ExpenseLoad(const QString& number) {
    const ExpenseHeader h = ::ExpenseRead(*gConn, number);
    if (!h.found) {
        ExpenseClear();
        return;
    }
    ExpenseLock(true);
    kvtExpenseID->SetText(h.id);
    SetControlTag(kvtExpenseID, h.id);
    kvtDate->SetText(h.date);
    kvtEmpID->SetText(h.empName);
    SetControlTag(kvtEmpID, h.empID);
    SetControlTag(lblEmpID, h.empName);
    txtAmtInvoice->setText(h.amtInvoice);
    SetControlTag(txtAmount, Plain(h.amount));
    txtAmount->setText(rt::Format(h.amount, kMoney));
    // The net is taken from the stored claim and not worked out from the offset lines, which are
    // loaded further down.
    SetControlTag(LblExpense, Plain(h.net));
    LblExpense->setText(rt::Format(h.net, kMoney));
    // The claim's own voucher word and number replace those read from the rule. StartNew reads the
    // rule again before the next entry.
    strVoucherWord = h.voucherWord;
    strVoucherNo = h.voucherNo;
    lblVoucher->setText(QStringLiteral("凭证字 ") + strVoucherWord + QStringLiteral("   凭证号 ") + strVoucherNo);
    kvtExpType->SetText(h.categoryName);
    SetControlTag(kvtExpType, h.category);
    SetControlTag(LblExpType, h.categoryName);
    OffsetLinesLoad(h.id);
    // The voucher is looked up by word, number, year and period together, with the year and period
    // the claim was stored with and not the current ones.
    VoucherLinesLoad(h.voucherWord, h.voucherNo, h.year, h.period);
}

void frmAExpense::OffsetLinesLoad(const QString& number) {
    if (IsBlank(number)) {
        LoanGridClear();
        return;
    }
    // The flag marks the lines as saved, so the hidden balance column holds what is left after
    // this claim.
    LoanGridFill(::OffsetLinesLoad(*gConn, number), true);
}

void frmAExpense::VoucherLinesLoad(const QString& word, const QString& number, int year, int period) {
    // Cleared first, so a claim without voucher lines shows an empty grid and not the lines of the
    // claim before it.
    VoucherGridClear();
    const QVector<VoucherGridRow> rows = ::VoucherLinesLoad(*gConn, word, number, year, period);
    if (!rows.isEmpty()) VoucherGridFill(rows);
}

// Checks the entry, gathers it into one ExpenseClaim and stores it. It returns true only when the
// claim was stored and the window was cleared for the next one. After false the window is not
// cleared, and callers such as 新增 and closing rely on that to stay on the entry.
bool frmAExpense::ExpenseSave() {
    if (!SaveMayGoOn([this] { CommitActiveEdit(); })) return false;
    if (blnLocked) return false; // the number named a saved claim: it is shown, never saved again
    const std::pair<QWidget*, QString> required[] = {{kvtExpenseID, kvtExpenseID->Text()},
                                                     {kvtDate, kvtDate->Text()},
                                                     {kvtEmpID, kvtEmpID->Text()},
                                                     {kvtExpType, kvtExpType->Text()}};
    for (const auto& [box, text] : required) {
        if (IsBlank(text)) {
            FormParts::Info(msg::RequiredMissing());
            box->setFocus();
            return false;
        }
    }
    ExpenseClaim claim;
    claim.id = kvtExpenseID->Text();
    claim.date = kvtDate->Text();
    // The tag holds the employee's code, while the box shows his name. The category is taken from
    // its tag for the same reason.
    claim.empID = ControlTag(kvtEmpID);
    claim.category = ControlTag(kvtExpType);
    claim.amtInvoice = txtAmtInvoice->text();
    claim.amount = MoneyValue(ControlTag(txtAmount));
    claim.net = MoneyValue(ControlTag(LblExpense));
    claim.catAccID = strCatAccID;
    // Goes through the advances up to the first row without an advance number. Advances with no
    // offset and no repayment are passed on too, each with its grid row.
    for (int r = 1; r < vsFGLoan->Rows(); ++r) {
        if (IsBlank(vsFGLoan->TextMatrix(r, 6))) break;
        OffsetLine l;
        l.date = vsFGLoan->TextMatrix(r, 0);
        l.money = MoneyValue(vsFGLoan->TextMatrix(r, 1));
        l.moneyPay = MoneyValue(vsFGLoan->TextMatrix(r, 2));
        l.wash = MoneyValue(vsFGLoan->TextMatrix(r, 3));
        l.fact = MoneyValue(vsFGLoan->TextMatrix(r, 4));
        l.expID = vsFGLoan->TextMatrix(r, 6).toLongLong();
        l.row = r;
        claim.offsets.append(l);
    }
    claim.ruleOn = blnRuleOn;
    claim.voucherActive = blnVoucherActive;
    claim.voucherWord = strVoucherWord;
    claim.voucher = VoucherRows();
    claim.cashAccID = strCashAccID;
    claim.bankAccID = strBankAccID;
    ExpenseSaveResult result;
    // The offsets are typed against the advances shown: another copy's
    // advance or repayment since refuses the save.
    if (TrimSpaces(claim.empID) != loadedEmp_) loaded_.Forget();
    QString stale;
    bool done = false;
    {
        // The vouchers' messages wait until the whole save has ended.
        PostingMessageDefer messages;
        // The save is nested. The inner step tells SaveLoadedRows whether the claim was stored,
        // and SaveLoadedRows hands back a text when the stamped rows stop the save. The outcomes
        // are read afterwards in that order: the run itself, then the stale text, then the
        // result's kind.
        done = exparts::RunSave([&] {
            stale = SaveLoadedRows(*gConn, loaded_, [&] {
                result = ::ExpenseSave(*gConn, claim);
                return result.kind == ExpenseSaveResult::Saved;
            });
        });
    }
    if (!done) return false;
    if (!stale.isEmpty()) {
        FormParts::Info(stale);
        return false;
    }
    if (result.kind == ExpenseSaveResult::Refused) {
        FormParts::Info(result.text);
        return false;
    }
    if (result.kind == ExpenseSaveResult::CheckFailed) {
        FormParts::Info(result.text);
        FormParts::Info(QStringLiteral("数据保存失败。"));
        return false;
    }
    // The window goes straight on to an empty claim. The saved one is seen again only by its
    // number.
    ExpenseClear();
    return true;
}

// The code here acts on one value, 3: the account picker and the account check then leave out the
// cash and bank accounts.
short frmAExpense::VoucherWordKind() const { return ::VoucherWordKind(strVoucherWord); }

bool frmAExpense::VoucherCheck() {
    const QString failed = ::VoucherCheck(VoucherRows(), strVoucherWord, strCashAccID, strBankAccID);
    if (failed.isEmpty()) return true;
    FormParts::Info(failed);
    return false;
}

// ---- header fields -------------------------------------------------------

bool frmAExpense::ExpenseIDValidate() {
    // Settles the number typed. Empty starts a new claim with a fresh number, and the number
    // already taken passes unchanged. The number of a saved claim loads that claim, and an unknown
    // number passes only while blnNewNumber is set. Otherwise the box is emptied and false is
    // returned.
    const QString typed = TrimSpaces(kvtExpenseID->Text());
    if (typed.isEmpty()) {
        // Emptying the number drops the whole entry, not only the number. The fresh number must be
        // set afterwards, since StartNew blanks the box. The tag stays empty, so this number is
        // looked up again at the next check.
        StartNew();
        kvtExpenseID->SetText(ExpenseIDNew());
        return true;
    }
    if (typed == ControlTag(kvtExpenseID)) return true;
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select ExpenseID,ExpDate from aExpense where ExpenseID=? limit 1"), {typed});
    if (!rs.IsEOF()) {
        const QString id = FieldValue(rs.Fields(0)).toString();
        kvtExpenseID->SetText(id);
        kvtDate->SetText(DateTextOrToday(FieldValue(rs.Fields(1)).toString()));
        SetControlTag(kvtExpenseID, id);
        ExpenseLoad(id);
        return true;
    }
    if (blnNewNumber) return true;
    kvtExpenseID->SetText(QString());
    return false;
}

void frmAExpense::ExpenseIDLeft() {
    // The box is disabled while a claim is locked, and leaving it then must not start a new claim.
    if (!kvtExpenseID->isEnabled()) return;
    const RefusalTold told(kvtExpenseID);
    if (!ExpenseIDValidate()) {
        told.Tell();
        AskAgain(kvtExpenseID);
        return;
    }
    // The check can pass with the box still blank, for example when ExpenseLoad finds no claim and
    // clears the window. A fresh number is given then.
    if (IsBlank(kvtExpenseID->Text())) {
        StartNew();
        kvtExpenseID->SetText(ExpenseIDNew());
    }
}

void frmAExpense::DateLeft() {
    // A date that is none is said and shows what the box held: no default
    // date replaces it.
    if (!kvtDate->isEnabled() || !PutDateText(kvtDate, DateTextOrToday)) return;
    // A valid date outside the current period is replaced by the default voucher date without a
    // message.
    if (!IsInCurrentPeriod(*gConn, kvtDate->Text())) kvtDate->SetText(DefaultVoucherDate());
}

// Accepts a code or a name and turns it into the code in the tag and the name in the box. False
// means nobody was found, and the box and both tags are then empty. A disabled box belongs to a
// locked claim and passes unchecked.
bool frmAExpense::EmpValidate() {
    if (!kvtEmpID->isEnabled()) return true;
    const QString typed = TrimSpaces(kvtEmpID->Text());
    if (typed.isEmpty()) {
        const bool had = !ControlTag(kvtEmpID).isEmpty();
        kvtEmpID->SetText(QString());
        SetControlTag(kvtEmpID, QString());
        SetControlTag(lblEmpID, QString());
        // The rows go before the totals are worked out, because OffsetTotal reads the offsets from
        // the grid.
        if (had || vsFGLoan->Rows() > 1) LoanGridClear();
        ExpenseTotals();
        return true;
    }
    // An unchanged name ends the check here, which keeps offsets already typed. A reload would
    // replace the rows and lose them.
    if (typed == ControlTag(lblEmpID)) return true;
    // Text is matched against code and name alike. When several employees match, the lowest code
    // is taken.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select EmpID,EmpName from gEmployee where EmpID=? or EmpName=? order by EmpID limit 1"),
        {typed, typed});
    if (rs.IsEOF()) {
        kvtEmpID->SetText(QString());
        SetControlTag(kvtEmpID, QString());
        SetControlTag(lblEmpID, QString());
        return false;
    }
    kvtEmpID->SetText(FieldValue(rs.Fields(1)).toString());
    SetControlTag(kvtEmpID, FieldValue(rs.Fields(0)).toString());
    SetControlTag(lblEmpID, kvtEmpID->Text());
    // The new advances must be in the grid before ExpenseTotals, or the net would still count the
    // former employee's offsets.
    AdvancesLoad(ControlTag(kvtEmpID));
    ExpenseTotals();
    return true;
}

// Works like EmpValidate, for the category. Only categories with a nonzero catBase are accepted,
// which is also the condition in PickExpType.
bool frmAExpense::ExpTypeValidate() {
    if (!kvtExpType->isEnabled()) return true;
    const QString typed = TrimSpaces(kvtExpType->Text());
    if (typed.isEmpty()) {
        kvtExpType->SetText(QString());
        SetControlTag(kvtExpType, QString());
        if (!IsBlank(ControlTag(LblExpType))) {
            SetControlTag(LblExpType, QString());
            ExpenseTotals();
        }
        return true;
    }
    // An unchanged category returns before ExpenseTotals, so passing through the box does not
    // replace voucher lines changed by hand.
    if (typed == ControlTag(LblExpType)) return true;
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select CatID,Category from aExpenseCat where catBase<>0 and (CatID=? or Category=?) "
                       "order by CatID limit 1"),
        {typed, typed});
    if (rs.IsEOF()) {
        kvtExpType->SetText(QString());
        SetControlTag(kvtExpType, QString());
        SetControlTag(LblExpType, QString());
        return false;
    }
    SetControlTag(kvtExpType, FieldValue(rs.Fields(0)).toString());
    kvtExpType->SetText(FieldValue(rs.Fields(1)).toString());
    SetControlTag(LblExpType, kvtExpType->Text());
    CategoryAccountLoad(ControlTag(kvtExpType));
    ExpenseTotals();
    return true;
}

// Takes the typed amount into the tag and shows it formatted: 1234.5 is kept as "1234.50" and
// shown as ￥1,234.50. An empty box empties the tag. The totals run even when the amount is
// unchanged.
void frmAExpense::AmountLeft() {
    const QString text = TrimSpaces(txtAmount->text());
    if (text.isEmpty()) {
        SetControlTag(txtAmount, QString());
    } else {
        const double v = MoneyValue(text);
        SetControlTag(txtAmount, Plain(v));
        txtAmount->setText(rt::Format(v, kMoney));
    }
    ExpenseTotals();
}

void frmAExpense::PickExpenseID() {
    if (!kvtExpenseID->isEnabled()) return;
    gPopSQL = QStringLiteral("SELECT ExpenseID as 代码,ExpDate as 时间 FROM aExpense Order By ExpenseID");
    ShowPopPicker(this);
    // The picker answers through a shared global list: entry 0 tells whether a row was picked, and
    // the picked columns follow in the order of the select. It must be read before another picker
    // runs.
    if (!gPopResult.value(0).toBool()) return;
    const QString id = gPopResult.value(1).toString();
    kvtExpenseID->SetText(id);
    kvtDate->SetText(gPopResult.value(2).toString());
    // Picking the claim already shown does not load it again.
    if (id != ControlTag(kvtExpenseID)) {
        SetControlTag(kvtExpenseID, id);
        ExpenseLoad(id);
    }
}

void frmAExpense::PickEmp() {
    if (!kvtEmpID->isEnabled()) return;
    gPopSQL = QStringLiteral("SELECT EmpId as 代码,EmpName as 姓名 FROM gEmployee Order By EmpId");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtEmpID->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtEmpID, gPopResult.value(1).toString());
    if (kvtEmpID->Text() != ControlTag(lblEmpID)) {
        SetControlTag(lblEmpID, kvtEmpID->Text());
        AdvancesLoad(ControlTag(kvtEmpID));
        ExpenseTotals();
    }
}

void frmAExpense::PickExpType() {
    if (!kvtExpType->isEnabled()) return;
    gPopSQL = QStringLiteral("SELECT CatID as 类别代码,Category as 类别名称 FROM aExpenseCat where catBase<>0");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtExpType, gPopResult.value(1).toString());
    kvtExpType->SetText(gPopResult.value(2).toString());
    if (kvtExpType->Text() != ControlTag(LblExpType)) {
        SetControlTag(LblExpType, kvtExpType->Text());
        // The account is read before the totals, because the voucher they propose debits it.
        CategoryAccountLoad(ControlTag(kvtExpType));
        ExpenseTotals();
    }
}

// ---- the offsets grid ----------------------------------------------------

void frmAExpense::LoanGridFormat() {
    // Columns 3 and 4 take the offset and the repayment, and column 5 shows the balance left. The
    // hidden column 6 carries the advance's number, which is why it gets no money format. The
    // hidden column 7 carries the balance that bounds the two entries.
    vsFGLoan->SetRedraw(false);
    vsFGLoan->SetFixedCols(0);
    vsFGLoan->SetFormatString(
        QStringLiteral("借款时间|借款金额|以往还款或冲减|本次报销冲减|本次还款|借款余额|借款单号6|借款余额7"));
    for (int c = 1; c <= 7; ++c)
        if (c != 6) vsFGLoan->SetColFormat(c, QStringLiteral("#,##0.00"));
    // Sets the width of all columns, so the wider first column has to follow it.
    vsFGLoan->SetColWidth(-1, 1000);
    vsFGLoan->SetColWidth(0, 1500);
    vsFGLoan->SetColHidden(6, true);
    vsFGLoan->SetColHidden(7, true);
    SetGridFormat(vsFGLoan, QStringLiteral("<>>>>>>>"), true);
    vsFGLoan->SetRedraw(true);
}

void frmAExpense::LoanGridClear() {
    vsFGLoan->SetRows(1);
    vsFGLoan->SetCols(8);
    LoanGridFormat();
}

// Replaces the rows with the given advances. An advance of 1000 with 200 paid earlier, 300 offset
// and 100 repaid shows 400 left. Hidden column 7 repeats those 400 for a saved claim. For an open
// one it holds the line's before() value, against which LoanCellValidate checks.
void frmAExpense::LoanGridFill(const QVector<OffsetLine>& lines, bool saved) {
    vsFGLoan->SetRows(1);
    vsFGLoan->SetCols(8);
    vsFGLoan->SetRows(1 + lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const OffsetLine& l = lines[i];
        const double after = RoundTo(l.money - l.moneyPay - l.wash - l.fact, 2);
        const QStringList cells{l.date,
                                rt::NumberText(l.money),
                                rt::NumberText(l.moneyPay),
                                CellNumber(l.wash),
                                CellNumber(l.fact),
                                rt::NumberText(after),
                                QString::number(l.expID),
                                rt::NumberText(saved ? after : l.before())};
        for (int c = 0; c < 8; ++c) vsFGLoan->SetTextMatrix(i + 1, c, cells[c]);
    }
    LoanGridFormat();
    // Filled anew, the grid stands on the first advance's offset, the first
    // cell a claim is typed into, and is entered there.
    if (!lines.isEmpty()) vsFGLoan->Select(1, 3);
}

void frmAExpense::LoanCellEntered() {
    // Switched off first, so each early return below leaves a cell that cannot be typed in.
    vsFGLoan->SetEditable(false);
    const int row = vsFGLoan->Row(), col = vsFGLoan->Col();
    if (blnLocked || row < 1 || (col != 3 && col != 4)) return;
    if (IsBlank(vsFGLoan->TextMatrix(row, 0))) return;
    vsFGLoan->SetEditable(true);
    // LoanGridFill also selects a cell, often while the keyboard is in another box. Without the
    // focus test an editor would open there unasked.
    if (vsFGLoan->hasFocus()) vsFGLoan->EditCell();
}

// Checks an offset or repayment as its editor closes. With a balance of 1000 and a repayment of
// 400, an offset of 700 makes 1100 and is refused, while 600 fits exactly. The offset must then
// also keep the total within the claim's amount. A refused entry leaves the cell empty.
void frmAExpense::LoanCellValidate(int row, int col, bool&) {
    if (!vsFGLoan->Editable() || (col != 3 && col != 4)) return;
    const QString typed = vsFGLoan->EditText();
    const QString plain = MoneyToNumText(typed);
    QString kept = typed;
    // Text that converts to "0" skips both limits and is kept as typed.
    if (plain != QStringLiteral("0")) {
        kept = plain;
        const double other = MoneyValue(vsFGLoan->TextMatrix(row, col == 3 ? 4 : 3));
        const double before = MoneyValue(vsFGLoan->TextMatrix(row, 7));
        // The advance's balance bounds this line, in whole cents.
        QString why;
        if (Cents(MoneyValue(plain)) + Cents(other) > Cents(before)) {
            kept.clear();
            why = QStringLiteral("本次报销冲减与本次还款超出借款余额!");
        } else if (col == 3) {
            // Written to the cell ahead of acceptance because OffsetsWithinAmount adds up the grid
            // and not the editor. If it is refused, the write of kept below overwrites it.
            vsFGLoan->SetTextMatrix(row, 3, plain);
            if (!OffsetsWithinAmount()) {
                kept.clear();
                why = QStringLiteral("本次报销冲减超出报销金额!");
            }
        }
        // An amount refused is said, emptied and asked for again in its cell.
        if (kept.isEmpty()) {
            FormParts::Info(why);
            vsFGLoan->RefuseEdit();
        }
    }
    vsFGLoan->SetEditText(kept);
    vsFGLoan->SetTextMatrix(row, col, kept);
    const double wash = col == 3 ? MoneyValue(kept) : MoneyValue(vsFGLoan->TextMatrix(row, 3));
    const double fact = col == 4 ? MoneyValue(kept) : MoneyValue(vsFGLoan->TextMatrix(row, 4));
    // The balance left follows the value kept: 1000 less 600 offset and 400 repaid shows 0.
    vsFGLoan->SetTextMatrix(row, 5, rt::NumberText(RoundTo(MoneyValue(vsFGLoan->TextMatrix(row, 7)) - wash - fact, 2)));
    // Only an offset changes the net. A repayment leaves the net and the proposed voucher as they
    // are.
    if (col == 3) ExpenseTotals();
}

// Enter goes from the offset to the repayment, then to the offset of the next advance, and after
// the last one to the voucher grid. KeyPressEdit calls this with 13 once it has closed an editor,
// so both ways move alike.
void frmAExpense::LoanKeyDown(int& keyCode, int) {
    if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter && keyCode != 13) return;
    keyCode = 0;
    const int row = vsFGLoan->Row(), col = vsFGLoan->Col();
    const auto toVoucher = [this] {
        vsFGVoucher->setFocus();
        if (vsFGVoucher->Rows() > 1) vsFGVoucher->Select(1, 0);
    };
    if (row < 1 || IsBlank(vsFGLoan->TextMatrix(row, 0))) {
        toVoucher();
    } else if (col == 4) {
        // The last advance line is the last line: the rows below it hold none.
        if (row + 1 >= vsFGLoan->Rows() || IsBlank(vsFGLoan->TextMatrix(row + 1, 0)))
            toVoucher();
        else
            vsFGLoan->Select(row + 1, 3);
    } else {
        vsFGLoan->SetCol(4);
    }
}

// ---- the voucher grid ----------------------------------------------------

void frmAExpense::VoucherGridFormat() {
    // The columns are summary, account code, account name, debit and credit. Proposed lines show
    // the name and code joined by '&' in column 2, while a picked or typed account shows its name
    // alone.
    vsFGVoucher->SetRedraw(false);
    vsFGVoucher->SetFixedCols(0);
    vsFGVoucher->SetFormatString(QStringLiteral("摘  　要|科目代码|会计科目|借方金额|贷方金额"));
    vsFGVoucher->SetColFormat(3, QStringLiteral("#,##0.00"));
    vsFGVoucher->SetColFormat(4, QStringLiteral("#,##0.00"));
    const int widths[] = {2200, 1000, 1500, 1200, 1000};
    for (int c = 0; c < 5; ++c) vsFGVoucher->SetColWidth(c, widths[c]);
    SetGridFormat(vsFGVoucher, QStringLiteral("<<<>>"), true);
    vsFGVoucher->SetRedraw(true);
}

void frmAExpense::VoucherGridClear() {
    vsFGVoucher->SetRows(1);
    vsFGVoucher->SetCols(5);
    VoucherGridFormat();
}

void frmAExpense::VoucherGridFill(const QVector<VoucherGridRow>& rows) {
    // Cutting the grid to its header first drops the old cells, so nothing of an earlier voucher
    // stays in the new rows.
    vsFGVoucher->SetRows(1);
    vsFGVoucher->SetCols(5);
    vsFGVoucher->SetRows(1 + rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const VoucherGridRow& r = rows[i];
        const QString cells[] = {r.summary, r.accID, r.shown, r.debit, r.credit};
        for (int c = 0; c < 5; ++c) vsFGVoucher->SetTextMatrix(i + 1, c, cells[c]);
    }
    VoucherGridFormat();
}

// Copies the rows below the header as they stand, so a blank line added by AppendLineIfLast goes
// along with them.
QVector<VoucherGridRow> frmAExpense::VoucherRows() const {
    QVector<VoucherGridRow> rows;
    for (int r = 1; r < vsFGVoucher->Rows(); ++r) {
        VoucherGridRow row{vsFGVoucher->TextMatrix(r, 0), vsFGVoucher->TextMatrix(r, 1), vsFGVoucher->TextMatrix(r, 2),
                           vsFGVoucher->TextMatrix(r, 3), vsFGVoucher->TextMatrix(r, 4)};
        rows.append(row);
    }
    return rows;
}

// Keeps an empty line below the one being worked on. Its height is copied from the header row.
void frmAExpense::AppendLineIfLast(FlexGrid* grid) {
    if (grid->Row() == grid->Rows() - 1) {
        grid->SetRows(grid->Rows() + 1);
        grid->SetRowHeight(grid->Rows() - 1, grid->RowHeight(0));
    }
}

// Voucher lines can be typed only on an unlocked claim with the rule on, a category chosen and a
// net above zero. The last condition is held in blnVoucherActive, which ExpenseTotals sets.
bool frmAExpense::VoucherLinesOpen() const {
    return !blnLocked && blnRuleOn && blnVoucherActive && !IsBlank(kvtExpType->Text());
}

// Decides for the entry, the key handling and the Enter movement which cells are open, so the
// three agree. Lines fill from the top: a row opens once the row above it has an account. The
// account column also waits for a summary on row 1. A line carries one side only, so with a debit
// of 200 its credit cell takes no key until the debit is emptied.
bool frmAExpense::VoucherCellTakesKey(int row, int col) const {
    const FlexGrid* g = vsFGVoucher;
    if (!VoucherLinesOpen() || row < 1) return false;
    const bool hasAccount = !IsBlank(g->TextMatrix(row, 1));
    const bool aboveAccount = row == 1 || !IsBlank(g->TextMatrix(row - 1, 1));
    switch (col) {
        case 0: return aboveAccount;
        case 1: return !IsBlank(g->TextMatrix(1, 0)) && aboveAccount;
        case 3: return hasAccount && IsBlank(g->TextMatrix(row, 4));
        case 4: return hasAccount && IsBlank(g->TextMatrix(row, 3));
        default: return false;
    }
}

void frmAExpense::VoucherCellEntered() {
    FlexGrid* g = vsFGVoucher;
    // The edit state and the "..." buttons of the cell left before are taken off first and given
    // back only where the new cell takes a key.
    g->SetEditable(false);
    g->SetColComboList(0, QString());
    g->SetColComboList(1, QString());
    const int row = g->Row(), col = g->Col();
    // Remembers the text on entry, so VoucherCellValidate can skip the lookup when the account
    // code was not changed.
    if (row >= 1) strEnterCellText = g->TextMatrix(row, col);
    if (!VoucherCellTakesKey(row, col)) return;
    // Amount cells open their editor at once. Summary and account cells get a picker button
    // instead, and their editor waits for the first key, handled in VoucherKeyDown.
    const bool openEditor = col == 3 || col == 4;
    if (col == 0 || col == 1) g->SetColComboList(col, QStringLiteral("..."));
    g->SetEditable(true);
    AppendLineIfLast(g);
    if (openEditor && g->hasFocus()) g->EditCell();
}

// Selects the lowest-level accounts of the current year and period. The caller adds the ordering.
QString frmAExpense::AccountSetSql() const {
    QString sql = QStringLiteral("select distinct AccID as 科目代码,AccName as 科目名称 from aMyAccList where "
                                 "\"Year\"=%1 and Period=%2 and LastLevel<>0")
                      .arg(gCurYear)
                      .arg(gCurPeriod);
    // Compares the start of each code over the length of the cash or bank code. With a
    // four-character cash code, every account beginning with those four characters is left out,
    // its subaccounts included.
    if (VoucherWordKind() == 3) {
        // Account codes compared as quoted text: a bare number never matches.
        sql += QStringLiteral(" and substr(AccID,1,%1)<>'%2' and substr(AccID,1,%3)<>'%4'")
                   .arg(strCashAccID.size())
                   .arg(SqlQuote(strCashAccID))
                   .arg(strBankAccID.size())
                   .arg(SqlQuote(strBankAccID));
    }
    return sql;
}

void frmAExpense::PickSummary(int row) {
    gPopSQL = QStringLiteral("Select [glnote] as 摘要 from aVoucherDigest");
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool()) vsFGVoucher->SetTextMatrix(row, 0, gPopResult.value(1).toString());
}

// Without a pick the row is left as it was. VoucherCellValidate blanks the account beforehand and
// can thus tell from the empty cell that nothing was chosen.
void frmAExpense::PickAccount(int row) {
    gPopSQL = AccountSetSql() + QStringLiteral(" order by AccID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    vsFGVoucher->SetTextMatrix(row, 1, gPopResult.value(1).toString());
    vsFGVoucher->SetTextMatrix(row, 2, gPopResult.value(2).toString());
}

void frmAExpense::VoucherCellButton(int row, int col) {
    if (!vsFGVoucher->Editable()) return;
    if (col == 0) PickSummary(row);
    if (col == 1) PickAccount(row);
}

// Takes the edited text into the line. An account may be typed as code or name and ends as its
// code in column 1 and its name in column 2. Summary text needs no check here.
void frmAExpense::VoucherCellValidate(int row, int col, bool&) {
    FlexGrid* g = vsFGVoucher;
    if (!g->Editable() || blnLocked) return;
    const QString text = TrimSpaces(g->EditText());
    if (col == 1) {
        if (text.isEmpty()) {
            // Emptying the account empties the whole line, summary and amounts included.
            for (int c = 0; c < 5; ++c) g->SetTextMatrix(row, c, QString());
            g->SetEditText(QString());
            return;
        }
        if (text == strEnterCellText) return;
        // The picker opens at once, so the cell ends with what it picked, or
        // empty, before the key that closed the edit moves on.
        const auto refuse = [this, g, row] {
            // Starts at column 1, so the summary survives a refused account while the name and
            // amounts go.
            for (int c = 1; c < 5; ++c) g->SetTextMatrix(row, c, QString());
            g->SetEditText(QString());
            PickAccount(row);
            g->SetEditText(g->TextMatrix(row, 1));
            // Nothing picked: the code is asked for again.
            if (IsBlank(g->TextMatrix(row, 1))) g->RefuseEdit();
        };
        // The typed text is tested as a code before the lookup. The account found is tested again
        // below, because a cash or bank account can also be typed by its name.
        if (VoucherWordKind() == 3 && IsCashOrBankCode(text, strCashAccID, strBankAccID)) {
            refuse();
            return;
        }
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select distinct AccID,AccName,DC from aMyAccList where \"Year\"=? and Period=? and "
                           "LastLevel<>0 and (AccID=? or AccName=?) order by AccID"),
            {gCurYear, gCurPeriod, text, text});
        if (rs.IsEOF() || (VoucherWordKind() == 3 &&
                           IsCashOrBankCode(FieldValue(rs.Fields(0)).toString(), strCashAccID, strBankAccID))) {
            refuse();
            return;
        }
        g->SetTextMatrix(row, 2, FieldValue(rs.Fields(1)).toString());
        g->SetEditText(FieldValue(rs.Fields(0)).toString());
        g->SetTextMatrix(row, 1, g->EditText());
    } else if (col == 3 || col == 4) {
        const QString plain = MoneyToNumText(text);
        // A zero is stored as an empty cell, which opens the other side of the line again, since
        // VoucherCellTakesKey tests for blank.
        g->SetEditText(plain == QStringLiteral("0") ? QString() : plain);
        g->SetTextMatrix(row, col, g->EditText());
    }
}

// Handles Enter as movement and other keys as the start of an edit. While the lines are closed,
// Enter steps plainly from column to column and row to row, and from the last column of a blank
// line it goes to the claim's number.
void frmAExpense::VoucherKeyDown(int& keyCode, int shift) {
    FlexGrid* g = vsFGVoucher;
    const int row = g->Row(), col = g->Col();
    if (keyCode == 13) {
        keyCode = 0;
        const bool blank = CellsBlank(g, row, 5);
        if (VoucherLinesOpen()) {
            // Enter stops only where a key is taken (never on the account's
            // name, nor on the side of a line whose other side holds the
            // amount); on a blank line with no such cell left it stays: the
            // claim's number would take the next keys over its own, and an
            // offset changed below proposes the voucher anew.
            EnterAlongPlainLines(
                g, 5, [this](int r, int c) { return VoucherCellTakesKey(r, c); }, nullptr);
        } else if (col == 4 && blank) {
            kvtExpenseID->setFocus();
        } else if (col == 4) {
            // The last line has no next one: the cell stays where it is.
            if (row + 1 < g->Rows()) g->Select(row + 1, 0);
        } else {
            g->SetCol(col + 1);
        }
        return;
    }
    // Keys held with Ctrl and NumLock are no input and must not open an editor.
    if (keyCode == Qt::Key_NumLock || !g->Editable() || (shift & Qt::ControlModifier)) return;
    if (keyCode < 32 && keyCode != 8) return; // BackSpace starts an edit too, and then acts in it
    // The picker button is taken off before typing starts. VoucherCellEntered puts it back the
    // next time the cell is entered.
    if (col == 0 || col == 1) g->SetColComboList(col, QString());
    g->EditCell();
}

// ---- keys and closing ----------------------------------------------------

bool frmAExpense::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtAmount || watched == txtAmtInvoice) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn && box == txtAmount) {
            // The currency sign is removed while the amount is edited, and AmountLeft puts it back
            // as the box loses the focus.
            txtAmount->setText(txtAmount->text().remove(QStringLiteral("￥")));
        } else if (event->type() == QEvent::FocusOut && box == txtAmount) {
            AmountLeft();
        } else if (event->type() == QEvent::KeyPress &&
                   exparts::DropNumberKey(static_cast<QKeyEvent*>(event), box, box == txtAmount ? 2 : 0)) {
            // Returning true drops the key before the box sees it. Focus events fall through to
            // the base window, so the box still handles them itself.
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

// Enter moves to the next field except in the two grids and the number box, which have their own
// Enter steps and still need the key. On a locked claim other keys are swallowed with a message.
void frmAExpense::Form_KeyPress(int& keyAscii) {
    QWidget* active = ActiveControl(this);
    if (keyAscii == 13) {
        if (active != vsFGLoan && active != vsFGVoucher && active != kvtExpenseID) {
            keyAscii = 0;
            FocusNextField(this);
        }
        return;
    }
    if (blnLocked) {
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'"), false, false);
}

void frmAExpense::closeEvent(QCloseEvent* event) {
    // A locked claim holds nothing unsaved and closes unasked. blnLocked is read again in the
    // condition below because checking the active box can load and lock a saved claim, and then
    // there is nothing left to save.
    if (!blnLocked) {
        // The box the keyboard is in is checked first, as 保存 checks it: a
        // refusal, said, keeps the window open with its entry, unasked.
        if (!SaveMayGoOn([this] { CommitActiveEdit(); }) ||
            !exparts::MayClose(this, !blnLocked && IsComplete(), [this] { return ExpenseSave(); })) {
            event->ignore();
            return;
        }
    }
    // Reached only when the close goes ahead, so a close that was refused writes no log entry.
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
