/*
 * Enters, shows and saves adjustments of stock in the accounting ledger, lists of items moved in
 * or out with an optional voucher. The window holds either a new adjustment open to entry or a
 * saved one shown locked; NewAdjustment and LoadAdjustment set these states through
 * LockAdjustment. Account boxes show names while their control tags carry the codes, and
 * FromWindow gathers tags and grid lines into the record that is stored. CellEntered decides which
 * grid cells open, and vsFG_ValidateEdit keeps quantity, cost and amount in step. A save validates
 * the focused input, checks the entry, stores it and begins the next adjustment.
 */
#include "inventory/ledger/stock_adjust_window.h"

#include "accounting/voucher_numbers.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/control_dates.h"
#include "common/kit/enter_stops.h"
#include "common/kit/entry_cells.h"
#include "common/kit/clear_controls.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/ledger/stock_ledger_records.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("财务库存调整");
const QString kMissing = QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。");
// Type 15 is an adjustment into stock, 16 one out of it. The brackets keep the Or together when
// PickNumber joins further conditions with And.
const QString kKinds = QStringLiteral("(iType=15 Or iType=16)");

// Capital MM is the month in Qt's format; small mm would give minutes.
QString DayText(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }

// SaveAdjustment calls this on its failure path as well as after a normal return, so the saving
// notice is gone before a message comes up.
void ClosePrompt() { frmPrompt::pubShowMe(QString(), false, false, 0); }

} // namespace

// Builds the controls, connects them, and then fills the window. The last steps depend on their
// order: LoadDefaultAccounts must precede NewAdjustment, which puts the default accounts into the
// boxes through SetVoucherDefaults.
frmAccStockAdjust::frmAccStockAdjust(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAccStockAdjust"));
    using FP = FormParts;
    FP::Caption(this, QStringLiteral("lblOrder"), QStringLiteral("出入库单号"), 200, 800);
    kvtOrderID = FP::LookupBox(this, QStringLiteral("kvtOrderID"), 20, 1250, 770, 2200);
    FP::Caption(this, QStringLiteral("lblDate"), QStringLiteral("制单时间"), 3800, 800);
    kvtDate = FP::LookupBox(this, QStringLiteral("kvtDate"), 11, 4700, 770, 2000);
    FraInOut = new QFrame(this);
    FraInOut->setObjectName(QStringLiteral("FraInOut"));
    geom::SetGeometry(FraInOut, 150, 1200, 3300, 450);
    FP::Caption(FraInOut, QStringLiteral("lblInOut"), QStringLiteral("出入库类型"), 50, 80);
    OptIn = FP::Option(FraInOut, QStringLiteral("OptIn"), QStringLiteral("入库"), 1100, 60, 900);
    OptOut = FP::Option(FraInOut, QStringLiteral("OptOut"), QStringLiteral("出库"), 2100, 60, 900);
    FraVoucher = new QFrame(this);
    FraVoucher->setObjectName(QStringLiteral("FraVoucher"));
    geom::SetGeometry(FraVoucher, 3700, 1200, 1300, 450);
    ChkVoucher = FP::CheckBox(FraVoucher, QStringLiteral("ChkVoucher"), QStringLiteral("生成凭证"), 50, 60, 1200);
    lblWord = FP::Caption(this, QStringLiteral("lblWord"), QStringLiteral("凭证字 "), 5100, 1280, 1600);
    lblNo = FP::Caption(this, QStringLiteral("lblNo"), QStringLiteral("号 "), 6800, 1280, 1400);
    FP::Caption(this, QStringLiteral("lblDebit"), QStringLiteral("借方科目"), 200, 1800);
    kvTAccDebit = FP::LookupBox(this, QStringLiteral("kvTAccDebit"), 50, 1250, 1770, 2200);
    FP::Caption(this, QStringLiteral("lblCredit"), QStringLiteral("贷方科目"), 3800, 1800);
    kvTAccCredit = FP::LookupBox(this, QStringLiteral("kvTAccCredit"), 50, 4700, 1770, 2200);
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    vsFG->SetEntryGrid(true);
    vsFG->SetLineCodeCol(0);
    geom::SetGeometry(vsFG, 100, 2300, 7900, 3900);

    // Qt emits clicked for the user's action and not for setChecked, so NewAdjustment and
    // LoadAdjustment can set these buttons without running the handlers.
    connect(OptIn, &QRadioButton::clicked, this, &frmAccStockAdjust::Direction_Click);
    connect(OptOut, &QRadioButton::clicked, this, &frmAccStockAdjust::Direction_Click);
    connect(ChkVoucher, &QCheckBox::clicked, this, &frmAccStockAdjust::ChkVoucher_Click);
    connect(kvTAccDebit, &kvText::BtnClick, this, [this] { PickAccount(kvTAccDebit); });
    connect(kvTAccCredit, &kvText::BtnClick, this, [this] { PickAccount(kvTAccCredit); });
    connect(kvTAccDebit, &kvText::LostFocus, this, [this] { Account_Validate(kvTAccDebit); });
    connect(kvTAccCredit, &kvText::LostFocus, this, [this] { Account_Validate(kvTAccCredit); });
    connect(kvtDate, &kvText::BtnClick, this, [this] {
        if (!blnLocked) ShowDatePicker(this, QStringLiteral("Account"));
    });
    connect(kvtDate, &kvText::KeyPress, this, [this](int& k) { k = FilterDateKey(k); });
    connect(kvtDate, &kvText::LostFocus, this, &frmAccStockAdjust::kvtDate_Validate);
    connect(kvtOrderID, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            // The number is taken first (a saved adjustment it names is shown, locked), then Enter goes on
            // from the chosen direction, which takes no typed text (the arrows choose it), to the next control
            // that takes a key; on a locked adjustment from the number itself.
            kvtOrderID_Validate();
            QRadioButton* direction = OptIn->isChecked() ? OptIn : OptOut;
            if (direction->isEnabled()) direction->setFocus();
            FocusNextField(this);
            return;
        }
        // The 0 stands where the grid passes its number of decimals: the adjustment number is
        // typed as a whole number.
        k = DbAccess::FilterNumberKey(k, kvtOrderID->Text(), 0, kvtOrderID->SelStart(), kvtOrderID->SelLength(), false);
    });
    connect(kvtOrderID, &kvText::LostFocus, this, &frmAccStockAdjust::kvtOrderID_Validate);
    connect(kvtOrderID, &kvText::BtnClick, this, &frmAccStockAdjust::PickNumber);
    // GotFocus is connected beside EnterCell because the keyboard can come back to the grid
    // without a change of cell, and the cell must then be opened or closed afresh.
    connect(vsFG, &FlexGrid::GotFocus, this, &frmAccStockAdjust::CellEntered);
    connect(vsFG, &FlexGrid::EnterCell, this, &frmAccStockAdjust::CellEntered);
    connect(vsFG, &FlexGrid::CellButtonClick, this, &frmAccStockAdjust::CellButton);
    connect(vsFG, &FlexGrid::KeyDown, this, &frmAccStockAdjust::GridKeyDown);
    // A click opens the editor on quantity, cost and amount but not on the code cell, which has a
    // button to pick an item.
    connect(vsFG, &FlexGrid::Click, this, [this] {
        const int c = vsFG->Col();
        if (!blnLocked && vsFG->Editable() && c >= 3 && c <= 5) vsFG->EditCell();
    });
    connect(vsFG, &FlexGrid::BeforeEdit, this, [this](int, int col, bool&) {
        if (blnLocked) return;
        // The limit counts characters, the decimal point included: 1234.56 just fits into the 7 of
        // a number cell.
        vsFG->SetEditMaxLength(col == 0 ? 20 : (col >= 3 && col <= 5) ? 7 : 0);
    });
    AmountCells(vsFG, [](int col) { return col == 4 || col == 5; });
    connect(vsFG, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        // A key that reaches an editor on a locked adjustment or a closed cell is swallowed.
        if (blnLocked || !vsFG->Editable()) {
            k = 0;
            return;
        }
        if (k == 13) {
            // Enter takes the edit, then moves on as Enter on the cell does: code, quantity, cost, amount, the next
            // line's code. A code no item bears is put back and keeps the keyboard.
            k = 0;
            EnterFromCellEditor(vsFG, [this](int& key) { GridKeyDown(key, 0); });
            return;
        }
        // Quantities take as many decimals as the book's setting allows; cost and amount take two.
        if (col >= 3 && col <= 5)
            k = DbAccess::FilterNumberKey(k, vsFG->EditText(), col == 3 ? qtyDigits_ : 2, vsFG->EditSelStart(),
                                          vsFG->EditSelLength(), false);
    });
    // vsFG_ValidateEdit may change the text it is given, for instance a typed item name into the
    // item's code, so the result is put back into the editor for the cell to receive.
    connect(vsFG, &FlexGrid::ValidateEdit, this, [this](int row, int col, bool&) {
        QString text = vsFG->EditText();
        vsFG_ValidateEdit(row, col, text);
        vsFG->SetEditText(text);
    });

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存打印帮助"), this, kCaption);
    geom::Resize(this, 8250, 6800);
    LayoutFrame();
    LoadDefaultAccounts();
    NewAdjustment();
}

frmAccStockAdjust::~frmAccStockAdjust() = default;

// ---- Defaults and states ----------------------------------------------------------

void frmAccStockAdjust::LoadDefaultAccounts() {
    qtyDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    // These two are used as prefixes by Exclusion, which keeps cash and bank accounts out of the
    // account boxes.
    strCashAccID_ = GetCashBankAccID(*gConn, true);
    strBankAccID_ = GetCashBankAccID(*gConn, false);
    // The defaults are kept as a stock-in adjustment uses them; SetVoucherDefaults swaps the two
    // sides for stock-out.
    const AdjustAccounts a = DefaultAdjustAccounts(*gConn, gCurYear, gCurPeriod);
    strDebitAccID_ = a.debitId;
    strDebitAccName_ = a.debitName;
    strCreditAccID_ = a.creditId;
    strCreditAccName_ = a.creditName;
}

// Empties the voucher fields when clear is true, otherwise fills them with the word, the next
// number and the default accounts. The tag holds the bare value and the label's text adds the
// caption, so FromWindow can read the word without cutting the caption off.
void frmAccStockAdjust::SetVoucherDefaults(bool clear) {
    if (clear) {
        SetControlTag(lblWord, QString());
        lblWord->setText(QStringLiteral("凭证字 "));
        SetControlTag(lblNo, QString());
        lblNo->setText(QStringLiteral("号 "));
        for (kvText* box : {kvTAccDebit, kvTAccCredit}) {
            box->SetText(QString());
            SetControlTag(box, QString());
        }
        return;
    }
    // Schemes 2 and 3 have a word of their own for transfer vouchers; any other scheme value falls
    // to the general word.
    const QString word = gVoucherWordScheme == 2   ? QStringLiteral("转")
                         : gVoucherWordScheme == 3 ? QStringLiteral("转账")
                                                   : QStringLiteral("记");
    SetControlTag(lblWord, word);
    lblWord->setText(QStringLiteral("凭证字 ") + word);
    // Copies are passed, so the global year and period stay as they are whatever the call does
    // with its arguments.
    short y = gCurYear, p = gCurPeriod;
    const QString no = GetNextVoucherNo(*gConn, word, y, p);
    SetControlTag(lblNo, no);
    lblNo->setText(QStringLiteral("号 ") + no);
    // Stock-out reverses the entry. With default debit D and credit C, stock-in shows D on the
    // debit side and C on the credit side, stock-out C and D.
    const bool in = OptIn->isChecked();
    kvTAccDebit->SetText(in ? strDebitAccName_ : strCreditAccName_);
    SetControlTag(kvTAccDebit, in ? strDebitAccID_ : strCreditAccID_);
    kvTAccCredit->SetText(in ? strCreditAccName_ : strDebitAccName_);
    SetControlTag(kvTAccCredit, in ? strCreditAccID_ : strDebitAccID_);
}

QString frmAccStockAdjust::NextAdjustmentNo(const QString& dateText) {
    // The leading :: reaches the record function of the same name; without it the name would
    // resolve to this method, which takes one argument.
    return ::NextAdjustmentNo(*gConn, dateText, gCurYear, gCurPeriod);
}

void frmAccStockAdjust::SetDefaultDate() {
    const QVariant latest =
        gConn->Scalar(QStringLiteral("Select max([stampDate]) From aVoucher where [Period]=?"), {int(gCurPeriod)});
    // Max over no matching voucher gives Null, and the date then falls back to the beginning of
    // the current period.
    if (!latest.isNull() && rt::IsDate(latest.toString())) {
        kvtDate->SetText(DayText(rt::ToDate(latest.toString())));
        return;
    }
    const QVariant begin = gConn->Scalar(QStringLiteral("Select [Begin] from aPeriod Where iscurrentperiod<>0"));
    // A beginning that cannot be read as a date is shown as stored.
    kvtDate->SetText(rt::IsDate(begin.toString()) ? DayText(rt::ToDate(begin.toString())) : begin.toString());
}

void frmAccStockAdjust::FormatAdjustGrid() {
    vsFG->SetRedraw(false);
    vsFG->SetFixedCols(0);
    vsFG->SetFormatString(QStringLiteral("货品代码|货品名称|单位|出入库数量|平均成本|出入库金额"));
    // Column -1 means all columns, so the narrower unit column has to be set after it.
    vsFG->SetColWidth(-1, 1200);
    vsFG->SetColWidth(2, 800);
    vsFG->SetColFormat(4, QStringLiteral("#,##0.00"));
    vsFG->SetColFormat(5, QStringLiteral("#,##0.00"));
    SetGridFormat(vsFG, QStringLiteral("<<<>>>"), false);
    vsFG->SetRedraw(true);
}

// Sets up an empty stock-in adjustment with a voucher. The direction comes before
// SetVoucherDefaults, which reads it to place the accounts, and the date before the number, which
// is drawn for that date. Whatever was in the window is dropped without asking, so a caller that
// wants to offer a save does it first.
void frmAccStockAdjust::NewAdjustment() {
    OptIn->setChecked(true);
    kvtDate->SetText(DayText(rt::Now().date()));
    // Today may lie outside the accounting period being worked on; a date from the books is
    // proposed then.
    if (!IsInCurrentPeriod(*gConn, kvtDate->Text())) SetDefaultDate();
    kvtOrderID->SetText(NextAdjustmentNo(kvtDate->Text()));
    SetControlTag(kvtOrderID, kvtOrderID->Text());
    ChkVoucher->setChecked(true);
    SetVoucherDefaults(false);
    vsFG->SetRedraw(false);
    // The grid shrinks to its heading row and one column, which discards the old lines;
    // FormatAdjustGrid then rebuilds the six columns from the format string.
    vsFG->SetRows(1);
    vsFG->SetCols(1);
    FormatAdjustGrid();
    vsFG->SetRedraw(true);
    // Balances read for the previous entry must not be used for the same items in this one.
    readings_.clear();
    blnNewAdjustment = true;
    StartOnFirstLine(vsFG);
    LockAdjustment(false);
}

void frmAccStockAdjust::LockAdjustment(bool locked) {
    // A control the lock disables gives the keyboard to the number, which stays open: left to Qt, it would go
    // on along the main window's chain (the navigation tree, another work window) or nowhere.
    QWidget* focus = focusWidget();
    if (locked && focus && focus != kvtOrderID && !kvtOrderID->isAncestorOf(focus) && !vsFG->IsActiveControl() &&
        isVisible())
        kvtOrderID->setFocus();
    // The number box is locked and not disabled, so it can still hold the keyboard while the other
    // inputs are off.
    kvtOrderID->SetLocked(locked);
    kvtDate->setEnabled(!locked);
    FraInOut->setEnabled(!locked);
    FraVoucher->setEnabled(!locked);
    // The account boxes need both conditions: an unlocked adjustment and a voucher to be made.
    kvTAccDebit->setEnabled(!locked && ChkVoucher->isChecked());
    kvTAccCredit->setEnabled(!locked && ChkVoucher->isChecked());
    // Editing is switched off even when unlocking, since CellEntered opens the grid cell by cell
    // according to the cell entered.
    vsFG->SetEditable(false);
    blnLocked = locked;
    // Locking ends the new state, but unlocking does not begin it: NewAdjustment sets the flag
    // itself before it calls here.
    if (locked) blnNewAdjustment = false;
}

// A change of direction puts the default accounts back on their sides and draws the voucher number
// again, replacing accounts the user had chosen. Without a voucher the fields are cleared.
void frmAccStockAdjust::Direction_Click() { SetVoucherDefaults(!ChkVoucher->isChecked()); }

void frmAccStockAdjust::ChkVoucher_Click() {
    const bool on = ChkVoucher->isChecked();
    kvTAccDebit->setEnabled(on);
    kvTAccCredit->setEnabled(on);
    // Ticking the box again brings the defaults back, not the accounts that stood there before it
    // was unticked.
    SetVoucherDefaults(!on);
}

// ---- Showing a saved adjustment -------------------------------------------------------

void frmAccStockAdjust::pubShowMe(QString strValue) {
    // A blank number is a request to close the window.
    if (strValue.trimmed().isEmpty()) {
        CloseForm();
        return;
    }
    LoadAdjustment(strValue);
}

// Shows the saved adjustment of the current year and period under this number and locks it; one
// row comes back per line, and the header fields are read from the first. A blank number changes
// nothing.
void frmAccStockAdjust::LoadAdjustment(const QString& orderID) {
    if (IsBlank(orderID)) return;
    // The left join keeps a line whose item is gone from the item table; its name and unit then
    // come out empty.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("Select A.OrderID,A.iType,A.ItemID,B.ItemName,B.Unit,A.RowID,A.IsCreateVoucher,A.VoucherWord,"
                       "A.VoucherID,A.iDate,A.InQty,A.OutQty,A.InTotal,A.OutTotal From aAccActivities as A "
                       "Left Join iItem as B On A.ItemID=B.ItemID Where (A.iType=15 Or A.iType=16) and A.iYear=? and "
                       "A.iPeriod=? and A.OrderID=? Order By A.RowID"),
        {int(gCurYear), int(gCurPeriod), orderID.trimmed()});
    // A number without lines in this period leaves a fresh adjustment in the window instead of the
    // old contents.
    if (rs.IsEOF()) {
        NewAdjustment();
        return;
    }
    kvtOrderID->SetText(FieldValue(rs.Fields(0)).toString());
    SetControlTag(kvtOrderID, kvtOrderID->Text());
    // Type 15 is stock-in. The flag also decides below which pair of quantity and total columns is
    // read.
    const bool in = FieldValue(rs.Fields(1)).toInt() == 15;
    (in ? OptIn : OptOut)->setChecked(true);
    // Has to run before the saved word, number and accounts are set, because it writes defaults
    // into the same fields. It is called by hand as setChecked emits no clicked signal.
    Direction_Click();
    kvtDate->SetText(FieldValue(rs.Fields(9)).toString());
    if (FieldValue(rs.Fields(6)).toBool()) {
        const QString word = FieldValue(rs.Fields(7)).toString();
        const QString no = FieldValue(rs.Fields(8)).toString();
        SetControlTag(lblWord, word);
        lblWord->setText(QStringLiteral("凭证字 ") + word);
        SetControlTag(lblNo, no);
        lblNo->setText(QStringLiteral("号 ") + no);
        Recordset v = gConn->OpenRecordset(
            QStringLiteral("Select A.AccID,B.AccName,A.Debit,A.Credit From aVoucher as A Left Join aMyAccList as B "
                           "On A.AccID=B.AccID and A.Year=B.Year and A.Period=B.Period Where A.Year=? and A.Period=? "
                           "and A.VoucherType=? and A.TransID=? Order By A.Line"),
            {int(gCurYear), int(gCurPeriod), word, no});
        // At most two voucher lines are used, one per box. The side with an amount picks the box:
        // a line with debit 500 and credit 0 fills the debit account, one with debit 0 the credit
        // account.
        for (int n = 0; n < 2 && !v.IsEOF(); ++n, v.MoveNext()) {
            kvText* box = FieldValue(v.Fields(2)).toDouble() != 0 ? kvTAccDebit : kvTAccCredit;
            box->SetText(FieldValue(v.Fields(1)).toString());
            SetControlTag(box, FieldValue(v.Fields(0)).toString());
        }
    } else {
        SetVoucherDefaults(true);
    }
    vsFG->SetRedraw(false);
    vsFG->SetRows(1);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int r = vsFG->Rows();
        vsFG->SetRows(r + 1);
        const double qty = FieldValue(rs.Fields(in ? 10 : 11)).toDouble();
        const double amount = FieldValue(rs.Fields(in ? 12 : 13)).toDouble();
        vsFG->SetTextMatrix(r, 0, FieldValue(rs.Fields(2)).toString());
        vsFG->SetTextMatrix(r, 1, FieldValue(rs.Fields(3)).toString());
        vsFG->SetTextMatrix(r, 2, FieldValue(rs.Fields(4)).toString());
        vsFG->SetTextMatrix(r, 3, qty == 0 ? QString() : rt::NumberText(qty));
        // The cost is worked out for display, not read: 100 over a quantity of 3 shows 33.33,
        // while the amount keeps the stored 100 and not 3 times 33.33. A line without quantity has
        // no cost, which also avoids dividing by zero.
        const double cost = qty != 0 ? RoundTo(amount / qty, 2) : 0;
        vsFG->SetTextMatrix(r, 4, cost == 0 ? QString() : rt::NumberText(cost));
        vsFG->SetTextMatrix(r, 5, amount == 0 ? QString() : rt::NumberText(amount));
    }
    FormatAdjustGrid();
    vsFG->SetRedraw(true);
    StartOnFirstLine(vsFG);
    // Comes last, as the lock also switches the account boxes and the grid off after they are
    // filled.
    LockAdjustment(true);
}

// ---- Header fields ------------------------------------------------------------------

QString frmAccStockAdjust::Exclusion() const {
    // Builds a condition that starts with "and", to follow an existing Where. If the cash account
    // were 1001, Left(AccID,4)<>'1001' would leave out 1001 and its sub-account 100101 alike.
    // PickAccount and Account_Validate share it, so a typed account meets the same rule as a
    // picked one.
    return QStringLiteral(" and (Left(AccID,") + QString::number(strCashAccID_.size()) + QStringLiteral(")<>'") +
           SqlQuote(strCashAccID_) + QStringLiteral("' and Left(AccID,") + QString::number(strBankAccID_.size()) +
           QStringLiteral(")<>'") + SqlQuote(strBankAccID_) + QStringLiteral("') ");
}

// The query goes to the picker through gPopSQL and the answer comes back in gPopResult: entry 0
// tells whether a row was chosen, the entries after it are the row's columns in Select order.
// LastLevel limits the list to accounts without a further level below.
void frmAccStockAdjust::PickAccount(kvText* box) {
    if (blnLocked || !ChkVoucher->isChecked()) return;
    gPopSQL =
        QStringLiteral("SELECT distinct AccID as 科目代码,AccName as 科目名称 From aMyAccList WHERE LastLevel=True "
                       "and Year=") +
        QString::number(gCurYear) + QStringLiteral(" and Period=") + QString::number(gCurPeriod) + Exclusion() +
        QStringLiteral(" Order By AccID ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(box, gPopResult.value(1).toString());
    box->SetText(gPopResult.value(2).toString());
}

void frmAccStockAdjust::Account_Validate(kvText* box) {
    if (blnLocked) return;
    // The tag is emptied with the text, so no code stays behind an empty box to be saved.
    if (IsBlank(box->Text())) {
        box->SetText(QString());
        SetControlTag(box, QString());
        return;
    }
    const QString t = box->Text().trimmed();
    // The text may be a code or a full name. Afterwards the box shows the name and the tag holds
    // the code, which is what FromWindow takes.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT distinct AccID,AccName From aMyAccList WHERE LastLevel=True and Year=? and Period=? "
                       "and (AccID=? Or AccName=?) ") +
            Exclusion() + QStringLiteral(" Order By AccID "),
        {int(gCurYear), int(gCurPeriod), t, t});
    if (rs.IsEOF()) {
        // An account no line of the chart bears is emptied and asked for again.
        RefuseCode(box);
        return;
    }
    SetControlTag(box, FieldValue(rs.Fields(0)).toString());
    box->SetText(FieldValue(rs.Fields(1)).toString());
}

void frmAccStockAdjust::kvtDate_Validate() {
    // A date that is none is said and shows what the box held: no default
    // date replaces it.
    if (blnLocked || !PutDateText(kvtDate, DateTextOrToday)) return;
    // A real date outside the current period does get replaced, by the default date.
    if (!IsInCurrentPeriod(*gConn, kvtDate->Text())) SetDefaultDate();
}

// RowID=1 lists an adjustment once however many lines it has, and Val orders the numbers by value,
// so 10 comes after 9. There is no test of the lock here: one saved adjustment can be picked while
// another is shown.
void frmAccStockAdjust::PickNumber() {
    gPopSQL = QStringLiteral("SELECT OrderID as 代码,iDate as 时间 FROM aAccActivities Where ") + kKinds +
              QStringLiteral(" and RowID=1 and iYear=") + QString::number(gCurYear) + QStringLiteral(" and iPeriod=") +
              QString::number(gCurPeriod) + QStringLiteral(" Order By Val(OrderID)");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    const QString number = gPopResult.value(1).toString();
    kvtOrderID->SetText(number);
    kvtDate->SetText(gPopResult.value(2).toString());
    if (number != ControlTag(kvtOrderID)) {
        // The tag is set before loading so that leaving the box afterwards finds the number
        // unchanged and looks nothing up.
        SetControlTag(kvtOrderID, number);
        LoadAdjustment(number);
    }
}

void frmAccStockAdjust::kvtOrderID_Validate() {
    const QString typed = kvtOrderID->Text().trimmed();
    // A new adjustment whose lines are typed keeps them: a number typed over its own, or none (one is drawn as the
    // box is left), is its number and begins no other.
    const bool keepLines = blnNewAdjustment && !IsBlank(vsFG->TextMatrix(1, 0));
    if (typed.isEmpty()) {
        if (!keepLines) return NewAdjustment();
        // Drawn for the date in the box, which may have changed since the first number was
        // proposed.
        kvtOrderID->SetText(NextAdjustmentNo(kvtDate->Text()));
        SetControlTag(kvtOrderID, kvtOrderID->Text());
        return;
    }
    // The number the adjustment shown is under (drawn, loaded, picked or
    // taken here) is not looked up again.
    if (typed == ControlTag(kvtOrderID)) return;
    if (AdjustmentNumberUsed(*gConn, typed, gCurYear, gCurPeriod)) {
        SetControlTag(kvtOrderID, typed);
        LoadAdjustment(typed);
        return;
    }
    if (blnNewAdjustment) {
        // NewAdjustment writes a proposed number into the box, so the typed one is put back after
        // it.
        if (!keepLines) NewAdjustment();
        kvtOrderID->SetText(typed);
        SetControlTag(kvtOrderID, typed);
    }
}

// ---- Checks and the save ----------------------------------------------------------------

int frmAccStockAdjust::lastRow() const {
    // Counts the unbroken run of lines with a code from row 1. With codes in rows 1 and 2 and row
    // 3 blank it returns 2; with row 1 blank it returns 0, and loops from 1 to lastRow() do
    // nothing.
    int r = 1;
    while (r < vsFG->Rows() && !IsBlank(vsFG->TextMatrix(r, 0))) ++r;
    return r - 1;
}

// Runs the check that leaving the focused input would bring, because a save or a close can be
// asked for while the keyboard is still in it and its text not yet taken.
void frmAccStockAdjust::ValidateActiveInput() {
    QWidget* active = ActiveControl(this);
    if (active == vsFG || vsFG->IsEditing()) {
        if (vsFG->IsEditing()) {
            vsFG->FinishEditing();
        } else if (vsFG->Row() >= 1 && vsFG->Editable()) {
            // With no edit in progress the cell's present content is what is validated.
            QString text = vsFG->TextMatrix(vsFG->Row(), vsFG->Col());
            // The test for an open cell above matters: validating the closed quantity of a
            // value-only line would compute 0 times the cost and wipe its amount.
            const int row = vsFG->Row(), col = vsFG->Col();
            // The code cell is left out: its own code would be found in the list and refused as a
            // duplicate, and a blank one would remove the line.
            if (col != 0) {
                vsFG_ValidateEdit(row, col, text);
                vsFG->SetTextMatrix(row, col, text);
            }
        }
    } else if (active == kvTAccDebit || active == kvTAccCredit) {
        Account_Validate(static_cast<kvText*>(active));
    } else if (active == kvtDate) {
        kvtDate_Validate();
    }
}

// Tells silently whether there is enough to offer a save when the user starts another adjustment
// or closes the window. It does not look at the lines' quantities; CheckAdjustment does that once
// a save is asked for.
bool frmAccStockAdjust::IsAdjustmentComplete() {
    ValidateActiveInput();
    return !IsBlank(kvtOrderID->Text()) && !IsBlank(kvtDate->Text()) &&
           (!ChkVoucher->isChecked() || (!IsBlank(kvTAccDebit->Text()) && !IsBlank(kvTAccCredit->Text()))) &&
           vsFG->Rows() > 1 && !IsBlank(vsFG->TextMatrix(1, 0));
}

// Stops at the first missing value, says so and sends the user to it. The callers need no message
// of their own.
bool frmAccStockAdjust::CheckAdjustment() {
    const auto refuse = [&](QWidget* focus) {
        FormParts::Info(kMissing);
        // A line's cell asks for its value with its editor open; a box takes the keyboard back.
        if (focus == vsFG)
            vsFG->RefuseEdit();
        else
            AskAgain(focus);
        return false;
    };
    if (IsBlank(kvtOrderID->Text())) return refuse(kvtOrderID);
    if (IsBlank(kvtDate->Text())) return refuse(kvtDate);
    if (ChkVoucher->isChecked()) {
        if (IsBlank(kvTAccDebit->Text())) return refuse(kvTAccDebit);
        if (IsBlank(kvTAccCredit->Text())) return refuse(kvTAccCredit);
    }
    // The row count is tested first, so row 1 is not read in a grid that has just its heading.
    if (vsFG->Rows() < 2 || IsBlank(vsFG->TextMatrix(1, 0))) {
        vsFG->Select(1, 0);
        return refuse(vsFG);
    }
    for (int r = 1; r <= lastRow(); ++r) {
        // A line needs a quantity or an amount. Quantity 5 with amount 0 passes, as does quantity
        // 0 with amount 50, which changes the value alone; with both zero the quantity is asked
        // for.
        if (vsFG->ValueMatrix(r, 3) == 0 && vsFG->ValueMatrix(r, 5) == 0) {
            vsFG->Select(r, 3);
            return refuse(vsFG);
        }
    }
    return true;
}

// Totals the lines as a save would take them, through FromWindow, so items without a reading are
// looked up in the ledger on the way.
double frmAccStockAdjust::AdjustmentTotal() { return ::AdjustmentTotal(FromWindow().lines); }

Adjustment frmAccStockAdjust::FromWindow() const {
    Adjustment a;
    // Codes are taken from tags and the direction from the stock-in button; stock-out is simply
    // isIn being false.
    a.number = kvtOrderID->Text().trimmed();
    a.date = kvtDate->Text();
    a.isIn = OptIn->isChecked();
    a.makeVoucher = ChkVoucher->isChecked();
    a.voucherWord = ControlTag(lblWord);
    a.debitAcc = ControlTag(kvTAccDebit);
    a.creditAcc = ControlTag(kvTAccCredit);
    for (int r = 1; r <= lastRow(); ++r) {
        const QString id = vsFG->TextMatrix(r, 0);
        // The reading taken when the item was entered goes along with the line, so that the save
        // can tell whether the balance has moved since. An item without one is read now.
        const auto seen = readings_.constFind(id);
        a.lines.append(
            {id, rt::Val(MoneyToNumText(vsFG->TextMatrix(r, 3))), rt::Val(MoneyToNumText(vsFG->TextMatrix(r, 5))),
             seen != readings_.constEnd() ? *seen : AdjustmentLedgerReading(*gConn, id, gCurYear, gCurPeriod)});
    }
    return a;
}

void frmAccStockAdjust::TakeReading(const QString& itemId) {
    // Insert replaces an earlier reading of the item, so entering it again refreshes the balance
    // its line is saved with.
    readings_.insert(itemId, AdjustmentLedgerReading(*gConn, itemId, gCurYear, gCurPeriod));
}

// Returns true when the adjustment is stored and the window has gone on to a new one. On a
// refusal, a database error or a duplicate number it returns false and the lines stay, so
// closeEvent can keep the window open.
bool frmAccStockAdjust::SaveAdjustment() {
    if (!SaveMayGoOn([this] { ValidateActiveInput(); })) return false;
    if (!CheckAdjustment()) return false;
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), false, true, 0);
    AdjustmentSaveResult r;
    try {
        r = ::SaveAdjustment(*gConn, FromWindow(), gUserName, gCurYear, gCurPeriod);
    } catch (const DbError& e) {
        ClosePrompt();
        FormParts::Info(FailureText(e, QStringLiteral("保存失败!")));
        return false;
    }
    ClosePrompt();
    if (!r.refusal.isEmpty()) {
        FormParts::Info(r.refusal);
        // The line to enter again, its item's balance having moved.
        for (int row = 1; !r.changedItem.isEmpty() && row <= lastRow(); ++row)
            if (vsFG->TextMatrix(row, 0) == r.changedItem) vsFG->Select(row, 0);
        return false;
    }
    if (r.duplicate) {
        FormParts::Info(QStringLiteral("单号重复,请修正!"));
        // The replacement is put into the box but not saved under: the user sees the new number
        // and saves again. Setting the tag with it keeps the box from looking it up.
        kvtOrderID->SetText(r.replacement);
        SetControlTag(kvtOrderID, r.replacement);
        return false;
    }
    NewAdjustment();
    StartNewEntry(this);
    return true;
}

// ---- Toolbar, keys, closing -----------------------------------------------------------------

void frmAccStockAdjust::kvbGroup_Click(int index) {
    // Buttons are told apart by caption, so these words must match the ones given to InitForm in
    // the constructor.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        // Only an entry that could be saved is worth asking about; a locked or incomplete one is
        // replaced at once.
        if (!blnLocked && IsAdjustmentComplete()) {
            const int answer = AskSaveEntry(this, word, ui::vbYesNo);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                // A save begins the next adjustment itself; a refused or failed one keeps the entry.
                SaveAdjustment();
                return;
            }
        }
        NewAdjustment();
        StartNewEntry(this);
    } else if (word == QStringLiteral("保存")) {
        if (blnLocked)
            FormParts::Info(EditStateMessage(word));
        else
            SaveAdjustment();
    } else if (word == QStringLiteral("打印")) {
        // The bars divide the printed heading into its parts: number, direction and date.
        const QString header = QStringLiteral("出入库单号 ") + kvtOrderID->Text() + QStringLiteral("|出入库类型 ") +
                               (OptIn->isChecked() ? QStringLiteral("入库") : QStringLiteral("出库")) +
                               QStringLiteral("|制单时间 ") + kvtDate->Text();
        PrintGrid(QStringLiteral("aAccStockAdjust"), QStringLiteral("Account"), 2, vsFG, 0, 3, header);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmAccStockAdjust::Form_KeyPress(int& keyAscii) {
    QWidget* active = ActiveControl(this);
    if (keyAscii == 13) {
        // The grid and the number box have their own handling of Enter, so the key is left to
        // them; moving on here as well would skip a field.
        if (active != vsFG && active != kvtOrderID) {
            keyAscii = 0;
            FocusNextField(this);
        }
        return;
    }
    // This test comes after Enter, so a locked adjustment can still be walked through; other keys
    // bring the message.
    if (blnLocked) {
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    // The single quote is kept out of typed text.
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'"), false, false);
}

// Cancel, or a save that did not succeed, keeps the window open with its entry. Answering no
// closes it and drops the entry.
void frmAccStockAdjust::closeEvent(QCloseEvent* event) {
    if (!blnLocked && IsAdjustmentComplete()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        if (answer == ui::vbYes && !SaveAdjustment()) {
            event->ignore();
            return;
        }
    }
    // Placed after the ways out above, so a close the user calls off leaves no log entry.
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}

// ---- The line grid ------------------------------------------------------------------------

void frmAccStockAdjust::CellEntered() {
    // Starts from a closed cell without a button; the rest opens what this cell allows. A return
    // on the way therefore leaves it closed.
    vsFG->SetEditable(false);
    vsFG->SetColComboList(0, QString());
    const int row = vsFG->Row(), col = vsFG->Col();
    if (blnLocked || row < 1) return;
    if (col == 0) {
        // A code can be entered only below a line that has one. This keeps the lines without gaps,
        // and lastRow, which stops at the first blank code, depends on it.
        if (row > 1 && IsBlank(vsFG->TextMatrix(row - 1, 0))) return;
        vsFG->SetEditable(true);
        vsFG->SetColComboList(0, QStringLiteral("..."));
        // Entering the last row's code cell adds an empty row below, so there is a next line to go
        // on to. It takes the heading's row height.
        if (row == vsFG->Rows() - 1) {
            vsFG->SetRows(vsFG->Rows() + 1);
            vsFG->SetRowHeight(vsFG->Rows() - 1, vsFG->RowHeight(0));
        }
        return;
    }
    if (!CellTakesKey(row, col)) return;
    vsFG->SetEditable(true);
    if (vsFG->isVisible()) vsFG->EditCell();
}

// Compares codes; the name serves the message. It tells the user itself, so callers just undo
// their change. A blank code or name counts as not listed.
bool frmAccStockAdjust::ItemAlreadyListed(const QString& code, const QString& name) {
    if (IsBlank(code) || IsBlank(name)) return false;
    for (int r = 1; r <= lastRow(); ++r) {
        if (vsFG->TextMatrix(r, 0) == code) {
            FormParts::Info(QStringLiteral("货品列表中已有货品 ") + name);
            return true;
        }
    }
    return false;
}

void frmAccStockAdjust::CellButton(int row, int col) {
    if (col != 0 || blnLocked || !vsFG->Editable()) return;
    gPopSQL =
        QStringLiteral("Select ItemID as 货品代码,ItemName as 货品名称,[Unit] as 单位 From iItem Order By ItemID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    if (ItemAlreadyListed(gPopResult.value(1).toString(), gPopResult.value(2).toString())) return;
    // Result entries 1 to 3 go into columns 0 to 2. Quantity, cost and amount stay as they are
    // when a line's item is replaced.
    for (int c = 0; c < 3; ++c) vsFG->SetTextMatrix(row, c, gPopResult.value(c + 1).toString());
    // The cells are written directly, without vsFG_ValidateEdit, so the reading it would take is
    // taken here.
    TakeReading(gPopResult.value(1).toString());
}

void frmAccStockAdjust::GridKeyDown(int& keyCode, int shift) {
    Q_UNUSED(shift);
    // Qt's key codes come from the grid itself; 13 is the value the cell editor's handler works
    // with.
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13;
    const int row = vsFG->Row(), col = vsFG->Col();
    if (!enter) {
        if (!blnLocked && vsFG->Editable() && col == 0) {
            // A key typed on a code cell removes the button and opens the editor for text.
            // CellEntered puts the button back when the cell is next entered.
            vsFG->SetColComboList(0, QString());
            vsFG->EditCell();
        }
        return;
    }
    keyCode = 0;
    if (blnLocked || row < 1) {
        kvtOrderID->setFocus();
        return;
    }
    // Enter goes along the cells of a line that take a key (a valued line's quantity and cost, a value-only line's
    // quantity and amount), then to the next line's code, where another item is entered; the last line's too. Enter
    // on the line after the lines, none of whose cells past the code takes a key, keeps the keyboard on that code:
    // the box after the grid is the number, whose text the next keys would replace.
    EnterAlongLines(
        vsFG, [this](int r, int c) { return c == 0 || CellTakesKey(r, c); },
        [this](int& r, int& c) {
            if (c < 5) {
                // From the code, or the name and unit that take no entry, the next candidate is
                // column 3; after column 5 it is the next line's code. Whether a candidate is
                // stopped at is for the first function to say.
                c = c < 3 ? 3 : c + 1;
                return true;
            }
            if (++r >= vsFG->Rows()) return false;
            c = 0;
            return true;
        },
        [this](int r) { return IsBlank(vsFG->TextMatrix(r, 0)); }, nullptr);
    if (!vsFG->IsActiveControl()) vsFG->setFocus();
}

// Decides by the line's present values. With neither quantity nor amount, both of these are open
// and the cost is closed. With quantity 10, quantity and cost are open and the amount is computed.
// With quantity 0 and amount 50, the amount alone is open until it is cleared.
bool frmAccStockAdjust::CellTakesKey(int row, int col) const {
    if (IsBlank(vsFG->TextMatrix(row, 0))) return false;
    const double qty = vsFG->ValueMatrix(row, 3), amount = vsFG->ValueMatrix(row, 5);
    switch (col) {
        case 3: return !(qty == 0 && amount != 0);
        case 4: return qty != 0;
        case 5: return qty == 0;
        default: return false;
    }
}

// Checks an edited cell and hands back in text what the cell is to hold. It also writes the line's
// dependent cells.
void frmAccStockAdjust::vsFG_ValidateEdit(int row, int col, QString& text) {
    if (blnLocked || row < 1) return;
    if (col == 0) {
        if (IsBlank(text)) {
            // Emptying the code removes the line. The line below then moves up into this row, and
            // the edited text is still to be written there, so its code must be fetched before
            // RemoveItem; otherwise the blank would erase it.
            text = row + 1 < vsFG->Rows() ? vsFG->TextMatrix(row + 1, 0) : QString();
            vsFG->RemoveItem(row);
            // Puts a row back at the end in place of the one removed, so the grid keeps its row
            // count.
            vsFG->SetRows(vsFG->Rows() + 1);
            vsFG->SetRowHeight(vsFG->Rows() - 1, vsFG->RowHeight(0));
            return;
        }
        const QString q = text.trimmed();
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select ItemID,ItemName,[Unit] From iItem Where ItemID=? Or ItemName=? Order By ItemID"),
            {q, q});
        // A code no item bears, or an item another line holds, puts the cell back as it was and asks again.
        const QString previous = vsFG->TextMatrix(row, 0);
        if (rs.IsEOF()) {
            // Said, and the cell's own text taken back (the edit is not cancelled).
            bool unused = false;
            RefuseCellCode(vsFG, row, col, unused);
            text = previous;
            return;
        }
        const QString id = FieldValue(rs.Fields(0)).toString();
        if (ItemAlreadyListed(id, FieldValue(rs.Fields(1)).toString())) {
            text = previous;
            vsFG->RefuseEdit();
            return;
        }
        // A typed name is replaced by the code, which lastRow, the duplicate check and the save
        // work with.
        text = id;
        TakeReading(id);
        vsFG->SetTextMatrix(row, 1, FieldValue(rs.Fields(1)).toString());
        vsFG->SetTextMatrix(row, 2, FieldValue(rs.Fields(2)).toString());
        return;
    }
    if (col == 5) {
        const QString t = MoneyToNumText(text);
        // A zero amount is shown as blank. The amount is taken as typed without touching the
        // quantity, since this cell opens only while the quantity is zero.
        text = t == QLatin1String("0") ? QString() : t;
        return;
    }
    if (col != 3 && col != 4) return;
    const QString t = MoneyToNumText(text);
    if (t == QLatin1String("0")) {
        text.clear();
        // Clearing the quantity clears the cost as well, and before it is read below: the amount
        // then comes out as zero and is blanked, which leaves the line ready for an amount typed
        // alone.
        if (col == 3) vsFG->SetTextMatrix(row, 4, QString());
    } else {
        text = t;
    }
    // The edited cell still holds its old value, so the new one comes from text and just the other
    // factor from the grid. A quantity of 3 at cost 33.33 gives 99.99; while the other factor is
    // blank the amount is too.
    const double other = vsFG->ValueMatrix(row, col == 3 ? 4 : 3);
    const double amount = RoundTo(rt::Val(MoneyToNumText(text)) * other, 2);
    vsFG->SetTextMatrix(row, 5, amount == 0 ? QString() : rt::NumberText(amount));
}
