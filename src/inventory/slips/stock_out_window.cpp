/*
 * Runs the stock-out slip window, which either takes a new slip or shows a saved one locked.
 * Header boxes are checked as the focus leaves them, and the grid looks up each item in the chosen
 * warehouse, compares the quantity with the stock and keeps the amounts and total up to date.
 * Saving copies the window into a StockSlip, has it checked, tests the posting date, writes it and
 * then blanks the window. DataRead goes the other way and locks the slip at the end. The lock of
 * the number box is the state that nearly all handlers consult.
 */
#include "inventory/slips/stock_out_window.h"

#include "accounting/auto_voucher.h"

#include "common/book_settings.h"
#include "common/field_value.h"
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
#include "inventory/slips/slip_parts.h"
#include "inventory/slips/stock_movement.h"
#include "inventory/slips/stock_slip_records.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("出库登记");
// The code below addresses columns by position: 0 code, 3 unit, 4 quantity, 5 price, 6 amount, 7
// packing note, 8 stock on hand. Moving a heading means changing those numbers, the item query's
// readers and the hidden range in ClearSlip.
const QString kHeads =
    QStringLiteral("^货品代码|货品名称|规格型号|单位|数量|单价|金额|多包装|当前库存量|对应订单未发数量|"
                   "销售价|累计发货销售额|销售额");

} // namespace

frmIOut::frmIOut(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIOut"));
    form_ = slipparts::BuildSlipForm(
        this, {QStringLiteral("lblOutNo"),
               QStringLiteral("txtoutno"),
               QStringLiteral("出库单号"),
               QStringLiteral("出库类型"),
               QStringLiteral("出库日期"),
               QStringLiteral("出货仓库"),
               QStringLiteral("出库部门"),
               QStringLiteral("vsFlgList"),
               QStringLiteral("lblMemo"),
               QStringLiteral("txtMemo"),
               QStringLiteral("lblMoneyCaption"),
               QStringLiteral("lblMoney"),
               {{QStringLiteral("lblIman"), QStringLiteral("kvtIman"), QStringLiteral("库管员")},
                {QStringLiteral("lblMan"), QStringLiteral("kvtMan"), QStringLiteral("提货人")},
                {QStringLiteral("lblEman"), QStringLiteral("kvtEman"), QStringLiteral("批准人")}}});
    // The members name the same widgets as form_; the slipparts helpers work through form_, the
    // handlers here through the members.
    txtoutno = form_.number;
    kvtType = form_.type;
    kvtDate = form_.date;
    kvtStock = form_.stock;
    lblWarehouse = form_.warehouse;
    kvTDept = form_.dept;
    lblSourceID = form_.source;
    vsFlgList = form_.grid;
    txtMemo = form_.note;
    lblMoney = form_.sum;
    // The indexes follow the order of the three people in the build list above. Swapping entries
    // there would save one person under another's role, since SlipFromWindow takes kvtIman as
    // register, kvtMan as receiver and kvtEman as verifier.
    kvtIman = form_.people[0];
    kvtMan = form_.people[1];
    kvtEman = form_.people[2];

    connect(txtoutno, &kvText::LostFocus, this, &frmIOut::txtoutno_Validate);
    connect(txtoutno, &kvText::BtnClick, this, &frmIOut::PickNumber);
    connect(kvtType, &kvText::LostFocus, this, &frmIOut::kvtType_Validate);
    connect(kvtType, &kvText::BtnClick, this, &frmIOut::PickType);
    connect(kvtDate, &kvText::LostFocus, this, &frmIOut::kvtDate_Validate);
    connect(kvtDate, &kvText::BtnClick, this, [this] {
        if (!IsLocked()) ShowDatePicker(this, QStringLiteral("Inventory"));
    });
    // Codes below 32 are control keys such as Backspace (8); they are left out so that they edit
    // the date instead of replacing it.
    connect(kvtDate, &kvText::KeyPress, this, [this](int& k) {
        // A complete date gives way to the next one typed: the key, the
        // first of the new date, replaces it (not lost), and the date stays
        // what the box held should the new one be refused.
        if (!IsLocked() && k >= 32 && TrimSpaces(kvtDate->Text()).length() == 11) kvtDate->TextBox()->selectAll();
    });
    connect(kvtStock, &kvText::LostFocus, this, &frmIOut::kvtStock_Validate);
    connect(kvtStock, &kvText::BtnClick, this, &frmIOut::PickStock);
    connect(kvTDept, &kvText::LostFocus, this, &frmIOut::kvTDept_Validate);
    connect(kvTDept, &kvText::BtnClick, this, &frmIOut::PickDept);
    for (kvText* person : {kvtIman, kvtMan, kvtEman}) {
        connect(person, &kvText::LostFocus, this, [this, person] { Person_Validate(person); });
        connect(person, &kvText::BtnClick, this, [this, person] { PickPerson(person); });
    }
    // Prepares the current cell here as well, because the focus can come back to the grid without
    // a change of cell.
    connect(vsFlgList, &FlexGrid::GotFocus, this, [this] {
        CellEntered();
        vsFlgList->SetBackColorSel(QColor(0x4B, 0x9E, 0x9E));
        vsFlgList->SetForeColorSel(Qt::black);
    });
    connect(vsFlgList, &FlexGrid::EnterCell, this, &frmIOut::CellEntered);
    connect(vsFlgList, &FlexGrid::LeaveCell, this, &frmIOut::CellLeft);
    // CellLeft goes first, as it may still write a 0 into the quantity cell; the total is taken
    // after that.
    connect(vsFlgList, &FlexGrid::LostFocus, this, [this] {
        CellLeft();
        UpdateSlipTotal();
    });
    connect(vsFlgList, &FlexGrid::CellButtonClick, this, &frmIOut::CellButton);
    connect(vsFlgList, &FlexGrid::ValidateEdit, this, &frmIOut::CellValidate);
    connect(vsFlgList, &FlexGrid::AfterEdit, this, &frmIOut::vsFlgList_AfterEdit);
    connect(vsFlgList, &FlexGrid::KeyDown, this, &frmIOut::GridKeyDown);
    connect(vsFlgList, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsFlgList->SetEditMaxLength(col == 4 || col == 5 ? 7 : 0); });
    AmountCells(vsFlgList, [](int col) { return col == 5 || col == 6; });
    // Enter in a cell's editor moves on as Enter on the cell does: from a code past the looked-up cells to the
    // quantity, from a quantity to the next line. A value the window refused stays to be typed again.
    connect(vsFlgList, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        // The decimals are read through this when a key arrives, so it does no harm that they are
        // loaded further down.
        slipparts::LineEditKey(
            vsFlgList, col, k, !IsLocked(), [this](int& key) { GridKeyDown(key, 0); }, qtyDigits_, priceDigits_);
    });

    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("新增保存打印清除帮助"), this, kCaption);
    geom::Resize(this, 9300, 7100);
    LayoutFrame();
    // Takes Val of the setting without the number test that QuantityDigits makes, so this line
    // raises no error of its own for a text that is not a number.
    qtyDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    priceDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("PricePrecison"))));
    // With no fixed columns, column 0 is an ordinary cell and can take the item code.
    vsFlgList->SetFixedCols(0);
    // One heading row and 49 lines; ClearSlip reads this count and keeps it.
    vsFlgList->SetRows(50);
    // Clearing comes before the default warehouse, so that the proposal is not wiped, and before
    // the column settings, because clearing lays the columns out itself.
    ClearSlip();
    SetDefaultWarehouse();
    slipparts::SetLineColumns(vsFlgList, QStringLiteral("<<^^>>>"));
    slipparts::SetLineFormats(vsFlgList, qtyDigits_, priceDigits_);
}

frmIOut::~frmIOut() = default;

// There is no separate flag: whatever locks or unlocks the number box changes how the whole window
// behaves.
bool frmIOut::IsLocked() const { return txtoutno->Locked(); }

// ---- States -------------------------------------------------------------------

void frmIOut::ClearSlip() {
    lblMoney->setText(QString());
    // The grid is laid out afresh: its columns, then the blank cells.
    const int rows = qMax(2, vsFlgList->Rows());
    // The row count is noted before the headings are set and put back after them, with at least
    // one line under the heading.
    vsFlgList->SetFormatString(kHeads);
    vsFlgList->SetRows(rows);
    // The hidden columns still hold data: column 8 keeps the stock on hand that the quantity check
    // reads.
    for (int c = 7; c <= 12; ++c) vsFlgList->SetColHidden(c, true);
    slipparts::ClearSlipForm(this, form_);
    // The constructor clears the slip before the window is shown, when there is nothing to focus
    // yet.
    if (isVisible()) txtoutno->setFocus();
    slipparts::SetLineColumns(vsFlgList, QStringLiteral("<<<^>>>"));
}

void frmIOut::SetSlipEditable(bool editable) { slipparts::SetSlipEditable(this, editable); }

void frmIOut::SetDefaultWarehouse() { slipparts::ShowMainWarehouse(kvtStock, lblWarehouse); }

void frmIOut::UpdateSlipTotal() {
    // The sum is built afresh from the grid each time, so a blanked or refused line drops out by
    // itself. Each amount is rounded to cents before it is added, which keeps the total equal to
    // the sum of amounts shown with two decimals: 12.34 and 5.50 give 17.84.
    double sum = 0;
    for (int r = 1; r < vsFlgList->Rows(); ++r) {
        const double v = vsFlgList->ValueMatrix(r, 6);
        if (v != 0) sum += RoundTo(v, 2);
    }
    slipparts::ShowSlipTotal(vsFlgList, lblMoney, sum);
}

// ---- Toolbar ------------------------------------------------------------------

bool frmIOut::PendingEntry() { return slipparts::HasPendingEntry(form_, !IsLocked()); }

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmIOut::SaveFromToolbar() {
    // The grid is not in this list because SaveSlip finishes its open entry itself, and the number
    // is among the fields a refused save can point to.
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvtType)
                kvtType_Validate();
            else if (active == kvtDate)
                kvtDate_Validate();
            else if (active == kvtStock)
                kvtStock_Validate();
            else if (active == kvTDept)
                kvTDept_Validate();
            else if (active == kvtIman || active == kvtMan || active == kvtEman)
                Person_Validate(static_cast<kvText*>(active));
        }))
        return false;
    return SaveSlip();
}

void frmIOut::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        if (PendingEntry()) {
            const int answer = AskSaveEntry(this, word, ui::vbYesNo);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                // Returns whether or not the save worked: after a success SaveSlip has already put
                // up a blank slip, and after a refusal the entry must stay on screen to be
                // corrected. The answer 否 goes on to the clearing below.
                SaveFromToolbar();
                return;
            }
        }
        ClearSlip();
        SetDefaultWarehouse();
    } else if (word == QStringLiteral("保存")) {
        // A locked slip is already in the book, so it gets a message and never reaches SaveSlip.
        if (IsLocked()) {
            slipparts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("打印")) {
        // Printing is for locked slips, so an entry that has not been saved prints nothing.
        if (!IsLocked()) return;
        const QString header =
            QStringLiteral("出库单号：|") + txtoutno->Text() + QStringLiteral("|出库日期:|") + kvtDate->Text() +
            QStringLiteral(";") + QStringLiteral("| 出货仓库:|") + kvtStock->Text() + QStringLiteral("|出库类型: |") +
            kvtType->Text() + QStringLiteral(";") + QStringLiteral("|对应单据号:|") + lblSourceID->text() +
            QStringLiteral("$") + QStringLiteral("库管员:|") + kvtIman->Text() + QStringLiteral("|提货人:|") +
            kvtMan->Text() + QStringLiteral("|批 准 人:|") + kvtEman->Text() + QStringLiteral(";") +
            QStringLiteral("|总金额:|") + lblMoney->text() + QStringLiteral("|备注:|") + txtMemo->text();
        PrintGrid(QStringLiteral("Iout"), ControlTag(this), 2, vsFlgList, 0, 20, header);
    } else if (word == QStringLiteral("清除")) {
        // Unlike 新增, this asks no question about a pending entry and proposes no warehouse.
        ClearSlip();
        // Emptied after ClearSlip, so that whatever the clearing leaves in the number box and the
        // people boxes goes too.
        txtoutno->SetText(QString());
        if (isVisible()) txtoutno->setFocus();
        for (kvText* box : {kvtIman, kvtMan, kvtEman}) box->SetText(QString());
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// ---- Save and load --------------------------------------------------------------

StockSlip frmIOut::SlipFromWindow() const {
    StockSlip slip;
    slip.number = TrimSpaces(txtoutno->Text());
    slip.date = kvtDate->Text();
    slip.warehouseId = TrimSpaces(kvtStock->Text());
    // These boxes show a name and carry the code in their control tag. The tag counts only while
    // the box has text; otherwise a person or type the user has deleted would still be saved from
    // an old tag. The warehouse box is different: its text is the code itself.
    auto code = [](kvText* box) { return IsBlank(box->Text()) ? QString() : ControlTag(box); };
    slip.typeId = code(kvtType);
    slip.deptId = code(kvTDept);
    slip.registerId = code(kvtIman);
    slip.receiverId = code(kvtMan);
    slip.verifierId = code(kvtEman);
    slip.note = txtMemo->text();
    slip.sourceId = lblSourceID->text();
    // Blank lines are copied as well, so entry i of slip.rows is grid row i + 1: grid row 3 is
    // entry 2. Price and amount are not taken along; a line carries item, unit and quantity.
    for (int r = 1; r < vsFlgList->Rows(); ++r) {
        StockSlipRow row;
        row.itemId = vsFlgList->TextMatrix(r, 0);
        row.unit = vsFlgList->TextMatrix(r, 3);
        row.qty = vsFlgList->ValueMatrix(r, 4);
        slip.rows.append(row);
    }
    return slip;
}

bool frmIOut::SaveSlip() {
    // Must come before the slip is copied, so that a value still open in the grid's editor goes
    // through vsFlgList_AfterEdit and is part of what is saved.
    slipparts::FinishLineEntry(vsFlgList, [this](int row, int col) { vsFlgList_AfterEdit(row, col); });
    const StockSlip slip = SlipFromWindow();
    // At this point r.saved means that the checks passed; nothing has been written yet.
    SlipSaveResult r = CheckStockOutSlip(*gConn, slip, gIsCombine);
    // Asked once the slip itself is in order, since the posting code depends on its out-type. On a
    // refusal the entry stays and the date box gets the focus.
    if (r.saved && !CheckPostingDate(*gConn, StockOutPostingCode(slip.typeId), slip.date)) {
        kvtDate->setFocus();
        return false;
    }
    if (r.saved) {
        frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
        // Saves the same copy that was checked, not a second reading of the window. The result
        // replaces r, so a refusal during the save takes the same way out as one from the checks.
        r = SaveStockOutSlip(*gConn, slip, gIsCombine);
    }
    if (!r.saved) {
        // The table tells ShowRefusal which control belongs to the field that was refused; a new
        // SlipField needs its entry here.
        slipparts::ShowRefusal(this, r, txtoutno,
                               {{SlipField::Number, txtoutno},
                                {SlipField::Type, kvtType},
                                {SlipField::Date, kvtDate},
                                {SlipField::Warehouse, kvtStock},
                                {SlipField::Dept, kvTDept},
                                {SlipField::Register, kvtIman},
                                {SlipField::Receiver, kvtMan},
                                {SlipField::Verifier, kvtEman},
                                {SlipField::Lines, vsFlgList}});
        return false;
    }
    // Reached after a successful save alone, so refused attempts leave no log entry.
    WriteWorkLog(kCaption, 2);
    ClearSlip();
    SetDefaultWarehouse();
    return true;
}

// The stock-out list calls this by its name as text. The number travels through the box, because
// DataRead takes it from there.
void frmIOut::ShowSlip(const QString& number) {
    txtoutno->SetText(number);
    DataRead();
}

void frmIOut::DataRead() {
    SavedSlip s;
    // Asks for the outgoing direction, so a stock-in number is not shown here. When nothing is
    // found, the header fields stay as they are.
    if (IsBlank(txtoutno->Text()) || !ReadStockSlip(*gConn, txtoutno->Text(), QString::fromUtf8(kMovementOut), s)) {
        SetGridFormat(vsFlgList, QStringLiteral("<<<^>>>"), false);
        return;
    }
    // The movement is already in s by now, so clearing the window loses nothing; the number is
    // written back on the next line.
    ClearSlip();
    txtoutno->SetText(s.number);
    kvtDate->SetText(s.date);
    kvtStock->SetText(s.warehouseId);
    lblWarehouse->setText(s.warehouseName);
    kvtType->SetText(s.typeId);
    // The box holds the type's id at first, and the check looks it up as it would a typed code. It
    // has to run before SetSlipEditable(false): on a locked slip kvtType_Validate returns at once
    // and the id would stay on screen.
    kvtType_Validate();
    lblSourceID->setText(s.sourceId);
    kvTDept->SetText(s.deptId);
    kvTDept_Validate();
    lblMoney->setText(slipparts::MoneyCaption(s.total));
    txtMemo->setText(s.note);
    const QPair<kvText*, QString> people[] = {{kvtIman, s.registerId}, {kvtMan, s.receiverId}, {kvtEman, s.verifierId}};
    for (const auto& p : people) {
        // People are looked up by id directly, without Person_Validate. An id that no employee
        // carries leaves the box blank and its tag empty.
        const QVariant name = gConn->Scalar(QStringLiteral("select EmpName from gemployee where EmpID=?"), {p.second});
        p.first->SetText(name.isValid() ? name.toString() : QString());
        SetControlTag(p.first, name.isValid() ? p.second : QString());
    }
    slipparts::ShowSlipLines(vsFlgList, s.lines);
    // Needs the lines in the grid, as it adds up their amounts.
    UpdateSlipTotal();
    // Locking comes after all the fields are filled, since from here on the handlers treat the
    // slip as saved.
    SetSlipEditable(false);
    vsFlgList->SetEditable(false);
    slipparts::SetLineColumns(vsFlgList, QStringLiteral("<<<^>>>"));
}

// ---- Header fields ------------------------------------------------------------

void frmIOut::txtoutno_Validate() {
    if (IsLocked()) return;
    slipparts::CheckSlipNumber(txtoutno);
}

void frmIOut::PickNumber() {
    // Picks among outgoing movements, the same direction that DataRead reads.
    if (!slipparts::PickSlipNumber(this, txtoutno, vsFlgList, QString::fromUtf8(kMovementOut))) return;
    DataRead();
    if (isVisible()) txtoutno->setFocus();
}

void frmIOut::kvtType_Validate() {
    if (IsLocked()) return;
    slipparts::CheckLookup(kvtType, QStringLiteral("select outtypeid as 代码,OutReason as 名称 from iReasonOut"),
                           QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("名称"),
                           QStringLiteral("代码"));
}

void frmIOut::PickType() {
    if (IsLocked()) return;
    // When the picker returns without a choice, the text that stood in the box before is put back.
    const QString kept = kvtType->Text();
    if (!slipparts::PickCodeName(
            this, kvtType,
            QStringLiteral("select outtypeid as 代码,OutReason as 名称 from iReasonOut  order by outtypeid ")))
        kvtType->SetText(kept);
}

void frmIOut::kvtDate_Validate() {
    if (IsLocked()) return;
    PutDateText(kvtDate, DateTextOrProposed);
}

void frmIOut::kvtStock_Validate() {
    // While the number box is blank, as after 清除, the warehouse is left unchecked.
    if (IsLocked() || IsBlank(txtoutno->Text())) return;
    slipparts::CheckWarehouse(kvtStock, lblWarehouse,
                              QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where "
                                             "WHUseFlag<>0"));
}

void frmIOut::PickStock() {
    if (IsLocked()) return;
    if (!slipparts::Pick(this, QStringLiteral("select warehouseid as 仓库代码,whname as 名称 from iWareHouse where "
                                              "WHUseFlag<>0  order by warehouseid ")))
        return;
    // gPopResult counts from 1 in the order of the selected columns. The code goes into the box
    // and the name into the label beside it, because the item query uses the box's text as the
    // warehouse id.
    kvtStock->SetText(gPopResult.value(1).toString());
    lblWarehouse->setText(gPopResult.value(2).toString());
}

void frmIOut::kvTDept_Validate() { slipparts::CheckDept(kvTDept); }

void frmIOut::PickDept() {
    if (kvTDept->Locked()) return;
    slipparts::PickCodeName(
        this, kvTDept,
        QStringLiteral("SELECT DeptId as 部门代码, DeptName as 部门名称 FROM gdept  where LowestDept<>0 "));
}

void frmIOut::Person_Validate(kvText* box) {
    // A lone "0" is left as typed and not looked up.
    if (IsLocked() || box->Text() == QLatin1String("0")) return;
    slipparts::CheckLookup(box, QStringLiteral("SELECT EmpId as 代码, EmpName as 名称 FROM gemployee"),
                           QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("名称"),
                           QStringLiteral("代码"));
}

void frmIOut::PickPerson(kvText* box) {
    if (IsLocked()) return;
    slipparts::PickCodeName(this, box, QStringLiteral("SELECT EmpId as 员工代码, EmpName as 名称 FROM gemployee "));
}

// ---- The line grid --------------------------------------------------------------

QString frmIOut::WarehouseItemsSql() const {
    // Offers the items that have an iInv row in the chosen warehouse, at that warehouse's own
    // price and quantity. The column order is relied on twice: vsFlgList_AfterEdit reads fields 0
    // to 6 and CellButton reads results 1 to 7, so a column added in the middle would shift both.
    // The warehouse id goes into the SQL text itself, hence SqlQuote.
    return QStringLiteral("SELECT iItem.ItemID as 代码, iItem.itemName as 名称 , iItem.model as 规格型号,iItem.Unit as "
                          "单位, iInv.ItemPrice as 单价,iItem.multipackagenote as 多包装,iInv.quantityinstock as "
                          "库存数量 FROM (iItem INNER JOIN iInv ON iItem.ItemID = iInv.ItemId) INNER JOIN iWareHouse "
                          "ON iInv.WareHouseID = iWareHouse.WareHouseID where iWareHouse.warehouseid='") +
           SqlQuote(kvtStock->Text()) + QStringLiteral("'");
}

void frmIOut::CellEntered() {
    const int row = vsFlgList->Row(), col = vsFlgList->Col();
    // The picker button is taken away first and given back below when the cell may have it, so a
    // locked slip shows none.
    vsFlgList->SetColComboList(0, QString());
    if (IsLocked() || row < 1) return;
    vsFlgList->SetTabBehavior(flexTabCells);
    // A code cell gets the button when it is on the first line or the line above has a code: row 3
    // gets it once row 2 is filled.
    const bool aboveFilled = row == 1 || !IsBlank(vsFlgList->TextMatrix(row - 1, 0));
    if (col == 0) {
        if (aboveFilled) {
            vsFlgList->SetColComboList(0, QStringLiteral("..."));
            vsFlgList->SetEditable(true);
        }
    } else if (col == 4) {
        vsFlgList->SetEditable(true);
    } else if (col >= 1 && col <= 5) {
        vsFlgList->SetEditable(false);
    }
    if ((col == 0 && aboveFilled) || col == 4) slipparts::PaintEntry(vsFlgList, row, col);
}

void frmIOut::CellLeft() {
    // Relies on Row() and Col() still naming the cell being left.
    const int row = vsFlgList->Row(), col = vsFlgList->Col();
    if (row < 1 || col < 0) return;
    slipparts::RestoreEntry(vsFlgList, row, col);
    // A line with a code but no quantity gets an explicit 0; a line without a code stays blank.
    if (col == 4 && !IsBlank(vsFlgList->TextMatrix(row, 0)) && IsBlank(vsFlgList->TextMatrix(row, 4)))
        vsFlgList->SetTextMatrix(row, 4, QStringLiteral("0"));
}

void frmIOut::CellValidate(int row, int col, bool& cancel) {
    // The refusal is made on the grid by RefuseUnknownItem, so cancel keeps the value it came
    // with.
    Q_UNUSED(cancel);
    if (col != 0) return;
    // Either answer leaves the emptied code cell current, for the code typed next (after the card, on 是).
    slipparts::RefuseUnknownItem(vsFlgList, row, vsFlgList->EditText());
}

void frmIOut::vsFlgList_AfterEdit(int row, int col) {
    if (row < 1) return;
    if (vsFlgList->Col() == 4 || col == 4) {
        const QString text = vsFlgList->TextMatrix(row, 4);
        vsFlgList->SetTextMatrix(row, 4, text.isEmpty() ? QStringLiteral("0") : rt::NumberText(rt::Val(text)));
        // Column 8 holds the stock read when the item was entered. With 10 on hand, a quantity of
        // 12 brings the message and is blanked, so the amount below comes out as 0 and is blanked
        // too.
        if (vsFlgList->ValueMatrix(row, 4) > vsFlgList->ValueMatrix(row, 8)) {
            slipparts::Info(QStringLiteral("库存量不足，请核销!"));
            vsFlgList->SetTextMatrix(row, 4, QString());
            vsFlgList->RefuseEdit();
        }
        // 3 pieces at 2.50 give 7.50. The price comes from the cell, already formatted to the
        // book's decimals: with two of them a stored 2.3456 stands as 2.35, so 100 pieces come to
        // 235.00.
        const double amount = vsFlgList->ValueMatrix(row, 4) * vsFlgList->ValueMatrix(row, 5);
        vsFlgList->SetTextMatrix(row, 6, amount != 0 ? rt::NumberText(RoundTo(amount, 2)) : QString());
        UpdateSlipTotal();
        return;
    }
    if (col != 0) return;
    const QString typed = vsFlgList->TextMatrix(row, 0);
    if (typed.isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(WarehouseItemsSql());
    if (rs.IsEOF()) return;
    // Accepts a code or a name, and on a match leaves the recordset on that item for the reads
    // below. Without a match the looked-up cells are emptied, so that details of an item entered
    // earlier do not stand beside the new text.
    if (!FindCodeOrName(rs, typed, QStringLiteral("代码"), QStringLiteral("名称"))) {
        for (int c = 1; c <= 12; ++c) vsFlgList->SetTextMatrix(row, c, QString());
        return;
    }
    const QString code = FieldValue(rs.Fields(0)).toString();
    // Replaces the typed text by the stored code, so an item typed by name is saved under its
    // code.
    vsFlgList->SetTextMatrix(row, 0, code);
    vsFlgList->SetTextMatrix(row, 1, FieldValue(rs.Fields(1)).toString());
    vsFlgList->SetTextMatrix(row, 2, FieldValue(rs.Fields(2)).toString());
    vsFlgList->SetTextMatrix(row, 3, FieldValue(rs.Fields(3)).toString());
    vsFlgList->SetTextMatrix(row, 5,
                             rt::Format(FieldValue(rs.Fields(4)).toDouble(), DbAccess::NumberFormat(priceDigits_)));
    vsFlgList->SetTextMatrix(row, 7, FieldValue(rs.Fields(5)).toString());
    vsFlgList->SetTextMatrix(row, 8, rt::NumberText(FieldValue(rs.Fields(6)).toDouble()));
    // Searches after the code has been put in: if row 2 holds the item by code and row 3 is typed
    // by name, the search from row 1 stops at row 2 and row 3 is refused.
    const int first = vsFlgList->FindRow(code, 1, 0, false);
    if (first >= 1 && first != row) {
        slipparts::Info(QStringLiteral("此货品已录入!"));
        vsFlgList->SetTextMatrix(row, 0, QString());
        vsFlgList->RefuseEdit();
    }
}

void frmIOut::CellButton(int row, int col) {
    vsFlgList->SetEditable(true);
    if (col != 0 || IsLocked()) return;
    if (!slipparts::Pick(this, WarehouseItemsSql())) return;
    const QString code = gPopResult.value(1).toString();
    if (code.isEmpty()) return;
    // Checked before anything is written, unlike after typing, so the item's details never reach a
    // refused row.
    const int found = vsFlgList->FindRow(code, 1, 0, false);
    if (found >= 1 && found != row) {
        slipparts::Info(QStringLiteral("此货品已录入!"));
        vsFlgList->SetTextMatrix(row, 0, QString());
        return;
    }
    vsFlgList->SetTextMatrix(row, 0, code);
    vsFlgList->SetTextMatrix(row, 1, gPopResult.value(2).toString());
    vsFlgList->SetTextMatrix(row, 2, gPopResult.value(3).toString());
    vsFlgList->SetTextMatrix(row, 3, gPopResult.value(4).toString());
    vsFlgList->SetTextMatrix(row, 5, rt::Format(gPopResult.value(5).toDouble(), DbAccess::NumberFormat(priceDigits_)));
    // Result 7 is the query's seventh column, the quantity in stock, which the quantity check
    // needs in column 8.
    vsFlgList->SetTextMatrix(row, 8, rt::NumberText(gPopResult.value(7).toDouble()));
    vsFlgList->SetCol(4);
}

void frmIOut::GridKeyDown(int& keyCode, int shift) {
    Q_UNUSED(shift);
    if (IsLocked()) return;
    const int row = vsFlgList->Row(), col = vsFlgList->Col();
    if (row < 1) return;
    // 13 is the character code of Enter, which differs from Qt's key codes; the cell editor's key
    // presses come in through this method as well.
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13;
    if (col == 0 || col == 4) {
        vsFlgList->SetEditable(true);
        vsFlgList->SetColComboList(col, QString());
    }
    // The new line is added before Enter is handled, so that there is a next row to move to: with
    // 50 rows, Enter on the quantity in row 49 finds row 50.
    if (col == 4 && !IsBlank(vsFlgList->TextMatrix(row, 4)) && row == vsFlgList->Rows() - 1)
        slipparts::AddLine(vsFlgList);
    if (slipparts::KeyPastLines(vsFlgList, keyCode, txtMemo)) {
        UpdateSlipTotal();
        return;
    }
    const bool hasCode = !IsBlank(vsFlgList->TextMatrix(row, 0));
    // A quantity can be typed once the line has an item; a code can be typed on any line.
    vsFlgList->SetEditable(col == 0 || (col == 4 && hasCode));
    if (!enter) return;
    // Enter goes along the cells that take a key: the code, the quantity, the next line's code.
    keyCode = 0;
    // From the code or a looked-up cell Enter goes to the quantity, and from there on to the next
    // line. On a last row with no quantity it stays where it is.
    if (col < 4) {
        vsFlgList->SetCol(4);
    } else if (row + 1 < vsFlgList->Rows()) {
        vsFlgList->SetRow(row + 1);
        vsFlgList->SetCol(0);
    }
}

// ---- Keys and closing -------------------------------------------------------------

void frmIOut::Form_KeyDown(int& keyCode, int& shift) {
    // Below an empty row Tab goes to the note; elsewhere the grid moves from cell to cell.
    if (!IsLocked() && slipparts::TabBelowEmptyLine(this, vsFlgList, keyCode, txtMemo)) {
        // Uses up the Tab key, and the base class does not see it, so the focus is not moved a
        // second time.
        keyCode = 0;
        UpdateSlipTotal();
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

void frmIOut::Form_KeyPress(int& keyAscii) {
    if (IsLocked()) {
        // The character is dropped before the message appears, so a locked slip takes no typing in
        // any box.
        keyAscii = 0;
        slipparts::Info(msg::Locked());
        return;
    }
    if (slipparts::EntryKey(this, vsFlgList, keyAscii, QStringLiteral("'\"%&_[]? "))) FocusNextField(this);
}

void frmIOut::closeEvent(QCloseEvent* event) {
    // The save is passed in as a callback, so it runs if the question calls for it, with the same
    // field checks as the toolbar's 保存.
    if (slipparts::KeepOpen(this, PendingEntry(), [this] { return SaveFromToolbar(); })) {
        event->ignore();
        return;
    }
    // Logged after the question, so a close that was called off leaves no entry.
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
