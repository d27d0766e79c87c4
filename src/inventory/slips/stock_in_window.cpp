/*
 * Enters, shows, prints and saves one stock-in slip, made of header boxes and a line grid.
 * blnEditing governs the window: ClearSlip raises it for a new slip, DataRead lowers it once a
 * saved slip is loaded, and most handlers do nothing while it is down. Lookups keep the name in a
 * box and the id in its tag, and SlipFromWindow collects boxes, tags and grid cells into a
 * StockSlip. SaveSlip then checks that slip, checks its posting date unless it is opening stock,
 * stores it and clears the window for the next one.
 */
#include "inventory/slips/stock_in_window.h"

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

// Also the name under which saving and closing are written to the work log, so a new caption
// changes those entries as well.
const QString kCaption = QStringLiteral("货品入库");
// Columns 0 to 8 in this order: code, name, model, unit, quantity, price, amount, package note,
// quantity not yet received. The handlers use these numbers directly, so a moved heading means
// changing each of them. Columns 7 and 8 are hidden.
const QString kHeads = QStringLiteral("货品代码|货品名称|规格型号|单位|数量|单价|金额|多包装|未收货数量");
constexpr quint32 kStrong = 0x9E9E4B;
constexpr quint32 kStripe = 0xF0F0F0;

} // namespace

frmIIn::frmIIn(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIIn"));
    form_ = slipparts::BuildSlipForm(
        this, {QStringLiteral("lblInNo"),
               QStringLiteral("txtinno"),
               QStringLiteral("入库单号"),
               QStringLiteral("入库类型"),
               QStringLiteral("入库日期"),
               QStringLiteral("存货仓库"),
               QStringLiteral("入库部门"),
               QStringLiteral("vsinhouse"),
               QStringLiteral("lblNote"),
               QStringLiteral("txtNote"),
               QStringLiteral("lblSumCaption"),
               QStringLiteral("lblSum"),
               {{QStringLiteral("lblVerifier"), QStringLiteral("kvtVerifier"), QStringLiteral("入库人")},
                {QStringLiteral("lblRegister"), QStringLiteral("kvtRegister"), QStringLiteral("签收人")},
                {QStringLiteral("lblReceiver"), QStringLiteral("kvtReceiver"), QStringLiteral("质检人")}}});
    // These members are second names for the controls in form_. ClearSlipForm and HasPendingEntry
    // work on form_, so the two must not come apart. The order of people is that of the last list
    // in the call above: verifier, register, receiver.
    txtinno = form_.number;
    kvtType = form_.type;
    kvtDate = form_.date;
    kvtStock = form_.stock;
    lblWarehouse = form_.warehouse;
    kvTDept = form_.dept;
    lblSourceID = form_.source;
    vsinhouse = form_.grid;
    txtNote = form_.note;
    lblSum = form_.sum;
    kvtVerifier = form_.people[0];
    kvtRegister = form_.people[1];
    kvtReceiver = form_.people[2];

    connect(txtinno, &kvText::LostFocus, this, &frmIIn::txtinno_Validate);
    connect(txtinno, &kvText::BtnClick, this, &frmIIn::PickNumber);
    connect(kvtType, &kvText::LostFocus, this, &frmIIn::kvtType_Validate);
    connect(kvtType, &kvText::BtnClick, this, &frmIIn::PickType);
    // Entering the type, date or warehouse box brings the total up to date, but not on a loaded
    // slip, whose total DataRead has already worked out.
    connect(kvtType, &kvText::GotFocus, this, [this] {
        if (blnEditing) UpdateSlipTotal();
    });
    connect(kvtDate, &kvText::LostFocus, this, &frmIIn::kvtDate_Validate);
    connect(kvtDate, &kvText::GotFocus, this, [this] {
        if (blnEditing) UpdateSlipTotal();
    });
    connect(kvtDate, &kvText::BtnClick, this, [this] {
        if (blnEditing) ShowDatePicker(this, QStringLiteral("Inventory"));
    });
    connect(kvtStock, &kvText::LostFocus, this, &frmIIn::kvtStock_Validate);
    connect(kvtStock, &kvText::BtnClick, this, &frmIIn::PickStock);
    connect(kvtStock, &kvText::GotFocus, this, [this] {
        if (blnEditing) UpdateSlipTotal();
    });
    connect(kvTDept, &kvText::LostFocus, this, &frmIIn::kvTDept_Validate);
    connect(kvTDept, &kvText::BtnClick, this, &frmIIn::PickDept);
    // The three person boxes share one validator and one picker. The lambda captures the pointer
    // by value, because the loop variable is gone when the signal comes.
    for (kvText* person : {kvtVerifier, kvtRegister, kvtReceiver}) {
        connect(person, &kvText::LostFocus, this, [this, person] { Person_Validate(person); });
        connect(person, &kvText::BtnClick, this, [this, person] { PickPerson(person); });
    }
    // Focus can return to a cell that is already current, so the cell is made ready here as well
    // as on EnterCell.
    connect(vsinhouse, &FlexGrid::GotFocus, this, [this] {
        CellEntered();
        vsinhouse->SetBackColorSel(QColor(0x4B, 0x9E, 0x9E));
        vsinhouse->SetForeColorSel(Qt::black);
    });
    connect(vsinhouse, &FlexGrid::EnterCell, this, &frmIIn::CellEntered);
    connect(vsinhouse, &FlexGrid::LeaveCell, this, &frmIIn::CellLeft);
    // Leaving the grid finishes the current cell just as moving to another cell does, so a blank
    // quantity or price is filled with 0 before the total is taken.
    connect(vsinhouse, &FlexGrid::LostFocus, this, [this] {
        CellLeft();
        UpdateSlipTotal();
    });
    connect(vsinhouse, &FlexGrid::CellButtonClick, this, &frmIIn::CellButton);
    connect(vsinhouse, &FlexGrid::ValidateEdit, this, &frmIIn::CellValidate);
    connect(vsinhouse, &FlexGrid::AfterEdit, this, &frmIIn::vsinhouse_AfterEdit);
    connect(vsinhouse, &FlexGrid::KeyDown, this, &frmIIn::GridKeyDown);
    // An editor in the quantity or price column takes at most 7 characters; the other columns pass
    // 0.
    connect(vsinhouse, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsinhouse->SetEditMaxLength(col == 4 || col == 5 ? 7 : 0); });
    AmountCells(vsinhouse, [](int col) { return col == 5 || col == 6; });
    // Enter in a cell's editor moves on as Enter on the cell does: from a code past the looked-up cells to the
    // quantity, from the quantity to the price, from the price to the next line's code.
    connect(vsinhouse, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        // The digit counts are read through this at each key press, so this connection may be made
        // before they are loaded below.
        slipparts::LineEditKey(
            vsinhouse, col, k, blnEditing, [this](int& key) { GridKeyDown(key, 0); }, qtyDigits_, priceDigits_);
    });

    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("新增保存打印清除帮助"), this, kCaption);
    geom::Resize(this, 9300, 7100);
    LayoutFrame();
    // Both precisions must be known before SetLineFormats at the end of the constructor uses them.
    // The setting names are keys, so their spelling has to stay exactly as it is here.
    qtyDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    priceDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("PricePrecison"))));
    vsinhouse->SetFixedCols(0);
    vsinhouse->SetRows(50);
    vsinhouse->SetFormatString(kHeads);
    vsinhouse->SetColHidden(7, true);
    vsinhouse->SetColHidden(8, true);
    // Puts the window into its starting state, including blnEditing and openingSlip_. The main
    // warehouse comes afterwards, because ClearSlip does not choose one.
    ClearSlip();
    SetDefaultWarehouse();
    slipparts::SetLineColumns(vsinhouse, QStringLiteral("<<<^>>>"));
    slipparts::SetLineFormats(vsinhouse, qtyDigits_, priceDigits_);
}

frmIIn::~frmIIn() = default;

// ---- States -------------------------------------------------------------------

void frmIIn::ClearSlip() {
    // Does not fill in a warehouse: callers that begin a new slip call SetDefaultWarehouse next,
    // while DataRead puts in the saved one.
    slipparts::ClearSlipForm(this, form_);
    // A slip begun before the book is started is opening stock, and stays so
    // when another copy starts the book before it is saved.
    openingSlip_ = !GetStartFlag(*gConn);
    // The constructor calls this method before the window is shown, when there is no focus to
    // give.
    if (isVisible()) txtinno->setFocus();
    lblSum->setText(QString());
    blnEditing = true;
}

void frmIIn::SetSlipEditable(bool editable) { slipparts::SetSlipEditable(this, editable); }

void frmIIn::SetDefaultWarehouse() { slipparts::ShowMainWarehouse(kvtStock, lblWarehouse); }

// Adds up the amount column over all lines below the heading: amounts of 10.00 and 2.50 and an
// otherwise blank grid give 12.50. It reads the amounts as they stand, so SetAmount must have run
// for a changed line.
void frmIIn::UpdateSlipTotal() {
    double sum = 0;
    for (int r = 1; r < vsinhouse->Rows(); ++r) sum += vsinhouse->ValueMatrix(r, 6);
    slipparts::ShowSlipTotal(vsinhouse, lblSum, sum);
}

// ---- Toolbar ------------------------------------------------------------------

bool frmIIn::PendingEntry() { return slipparts::HasPendingEntry(form_, blnEditing); }

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmIIn::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            // A validator normally runs when its box loses the focus, which need not have happened
            // when a toolbar button is pressed. The grid is not among these cases because SaveSlip
            // finishes an open cell itself.
            QWidget* active = ActiveControl(this);
            if (active == kvtType)
                kvtType_Validate();
            else if (active == kvtDate)
                kvtDate_Validate();
            else if (active == kvtStock)
                kvtStock_Validate();
            else if (active == kvtVerifier || active == kvtRegister || active == kvtReceiver)
                Person_Validate(static_cast<kvText*>(active));
            else if (active == kvTDept)
                kvTDept_Validate();
        }))
        return false;
    // The result tells closeEvent whether the window may close, so it must be true only after the
    // slip has been stored.
    return SaveSlip();
}

void frmIIn::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        if (PendingEntry()) {
            const int answer = AskSaveEntry(this, word, ui::vbYesNo);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                // Returns without clearing whatever the result. After a successful save SaveSlip
                // has already begun a new slip, and after a refusal the entry must stay so that it
                // can be corrected. Answering no falls through to the clearing below.
                SaveFromToolbar();
                return;
            }
        }
        ClearSlip();
        SetDefaultWarehouse();
    } else if (word == QStringLiteral("保存")) {
        // blnEditing is down only while a saved slip is on show, so such a slip cannot be stored a
        // second time from here.
        if (!blnEditing) {
            slipparts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("清除")) {
        // Unlike 新增, this asks no question first and does not put the main warehouse back.
        ClearSlip();
        txtinno->SetText(QString());
        kvtRegister->SetText(QString());
        txtNote->setText(QString());
        if (isVisible()) txtinno->setFocus();
    } else if (word == QStringLiteral("打印")) {
        // Only a slip read back from the database is printed; one still being entered is passed
        // over without a message.
        if (blnEditing) return;
        // Captions and values alternate with | between them, and ; ends a group. The $ stands
        // between the slip's own fields and the part with people, total and note.
        const QString header =
            QStringLiteral("入库单号：|") + txtinno->Text() + QStringLiteral("|入库日期:|") + kvtDate->Text() +
            QStringLiteral(";") + QStringLiteral("| 存货仓库:|") + kvtStock->Text() + QStringLiteral("|入库类别: |") +
            kvtType->Text() + QStringLiteral(";") + QStringLiteral("|对应单据号:|") + lblSourceID->text() +
            QStringLiteral("|入库部门:|") + kvTDept->Text() + QStringLiteral("$") + QStringLiteral("签收人:|") +
            kvtRegister->Text() + QStringLiteral("|质检:|") + kvtReceiver->Text() + QStringLiteral("|入库人:|") +
            kvtVerifier->Text() + QStringLiteral(";") + QStringLiteral("|合计金额:|") + lblSum->text() +
            QStringLiteral("|备注:|") + txtNote->text();
        PrintGrid(QStringLiteral("Iin"), ControlTag(this), 2, vsinhouse, 0, 22, header);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// ---- Save and load --------------------------------------------------------------

StockSlip frmIIn::SlipFromWindow() const {
    StockSlip slip;
    slip.number = TrimSpaces(txtinno->Text());
    slip.date = kvtDate->Text();
    // The warehouse box holds the code itself, with the name in the label beside it. The type,
    // department and person boxes show names, so their ids come from the tags.
    slip.warehouseId = TrimSpaces(kvtStock->Text());
    // The tag counts only while the box has text. Emptying a box therefore gives an empty id even
    // if an earlier id is still in its tag; the four lines below follow the same rule.
    slip.typeId = IsBlank(kvtType->Text()) ? QString() : ControlTag(kvtType);
    slip.deptId = IsBlank(kvTDept->Text()) ? QString() : ControlTag(kvTDept);
    slip.registerId = IsBlank(kvtRegister->Text()) ? QString() : ControlTag(kvtRegister);
    slip.receiverId = IsBlank(kvtReceiver->Text()) ? QString() : ControlTag(kvtReceiver);
    slip.verifierId = IsBlank(kvtVerifier->Text()) ? QString() : ControlTag(kvtVerifier);
    slip.note = txtNote->text();
    slip.sourceId = lblSourceID->text();
    // Blank lines are copied too, so grid row r is always rows[r - 1]: a grid of 50 rows gives 49
    // entries. The amount is not copied, only the quantity and the price it comes from.
    for (int r = 1; r < vsinhouse->Rows(); ++r) {
        StockSlipRow row;
        row.itemId = vsinhouse->TextMatrix(r, 0);
        row.unit = vsinhouse->TextMatrix(r, 3);
        row.qty = vsinhouse->ValueMatrix(r, 4);
        row.price = vsinhouse->ValueMatrix(r, 5);
        row.packageNote = vsinhouse->TextMatrix(r, 7);
        slip.rows.append(row);
    }
    return slip;
}

bool frmIIn::SaveSlip() {
    // Must come before SlipFromWindow. It can change cells through vsinhouse_AfterEdit, and the
    // slip is built from what the cells hold.
    slipparts::FinishLineEntry(vsinhouse, [this](int row, int col) { vsinhouse_AfterEdit(row, col); });
    StockSlip slip = SlipFromWindow();
    // Opening stock asks only for what opening stock needs and makes no
    // voucher; the save refuses it once the book is started.
    const bool opening = openingSlip_;
    slip.openingStock = opening;
    // At this point r.saved means that the slip passed the check; nothing has been stored yet. The
    // same variable then takes the result of the real save, so refusals from either step reach the
    // one branch below.
    SlipSaveResult r = CheckStockInSlip(slip, gIsCombine, opening);
    // The posting date is checked only for a slip that has passed the first check and is not
    // opening stock. A refusal here returns directly with the focus on the date box and skips
    // ShowRefusal.
    if (r.saved && !opening && !CheckPostingDate(*gConn, StockInPostingCode(slip.typeId), slip.date)) {
        kvtDate->setFocus();
        return false;
    }
    if (r.saved) {
        frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
        r = SaveStockInSlip(*gConn, slip, gUserName, gIsCombine);
    }
    if (!r.saved) {
        // Pairs the field named in a refusal with its box in this window. The entry stays as
        // typed, since the clearing below is not reached.
        slipparts::ShowRefusal(this, r, txtinno,
                               {{SlipField::Number, txtinno},
                                {SlipField::Type, kvtType},
                                {SlipField::Warehouse, kvtStock},
                                {SlipField::Dept, kvTDept},
                                {SlipField::Register, kvtRegister},
                                {SlipField::Receiver, kvtReceiver}});
        return false;
    }
    WriteWorkLog(kCaption, 2);
    // Clearing also reads the start flag afresh, so the next slip may no longer be opening stock
    // even if this one was.
    ClearSlip();
    SetDefaultWarehouse();
    return true;
}

// Called by name from the stock-in list, so its name and its QString argument are fixed by that
// call. If the number cannot be read, it stays in the box and nothing is loaded.
void frmIIn::ShowSlip(const QString& number) {
    txtinno->SetText(number);
    DataRead();
}

void frmIIn::DataRead() {
    SavedSlip s;
    // Reads into a local record first. When nothing is found the method ends before ClearSlip, so
    // the entry in the window is not lost.
    if (!ReadStockSlip(*gConn, txtinno->Text(), QString::fromUtf8(kMovementIn), s)) return;
    // This raises blnEditing, which the validators called below need: with the flag down,
    // kvtType_Validate and Person_Validate would return at once and leave bare ids in the boxes.
    // That is why the flag is lowered only at the very end.
    ClearSlip();
    txtinno->SetText(s.number);
    // A stored date is put into the window's own date form. Text that is not a date is shown as it
    // was stored.
    kvtDate->SetText(rt::IsDate(s.date) ? DateTextOrToday(s.date) : s.date);
    kvtStock->SetText(s.warehouseId);
    lblWarehouse->setText(s.warehouseName);
    // The stored id goes into the box and the validator looks it up, as it would a typed code. The
    // people and the department below are handled in the same way.
    kvtType->SetText(s.typeId);
    kvtType_Validate();
    lblSourceID->setText(s.sourceId);
    kvtRegister->SetText(s.registerId);
    Person_Validate(kvtRegister);
    kvtReceiver->SetText(s.receiverId);
    Person_Validate(kvtReceiver);
    kvtVerifier->SetText(s.verifierId);
    Person_Validate(kvtVerifier);
    kvTDept->SetText(s.deptId);
    kvTDept_Validate();
    txtNote->setText(s.note);
    slipparts::ShowSlipLines(vsinhouse, s.lines);
    // Has to follow ShowSlipLines, because the total is added up from the lines in the grid.
    UpdateSlipTotal();
    SetSlipEditable(false);
    vsinhouse->SetEditable(false);
    blnEditing = false;
}

// ---- Header fields ------------------------------------------------------------

void frmIIn::txtinno_Validate() {
    // The number of a loaded slip is by nature in use, so without this test leaving the box would
    // check it again.
    if (!blnEditing) return;
    // A number in use is replaced by the rule's counter, and a slip saved under
    // that number is shown.
    if (slipparts::CheckSlipNumber(txtinno)) DataRead();
}

void frmIIn::PickNumber() {
    // There is no test of blnEditing here, unlike in the other pickers, so another saved slip can
    // be chosen while one is on show.
    if (!slipparts::PickSlipNumber(this, txtinno, vsinhouse, QString::fromUtf8(kMovementIn))) return;
    DataRead();
    if (isVisible()) txtinno->setFocus();
}

void frmIIn::kvtType_Validate() {
    if (!blnEditing) return;
    // The names passed after the query are the aliases given in it. Changing an alias means
    // changing these arguments as well.
    slipparts::CheckLookup(kvtType, QStringLiteral("select InTypeID as 代码,inReason as 名称 from iReasonIn"),
                           QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("名称"),
                           QStringLiteral("代码"));
}

void frmIIn::PickType() {
    if (!blnEditing) return;
    if (slipparts::Pick(this, QStringLiteral("select intypeid as 类型代码,inReason as 入库类型 from iReasonIn order by "
                                             "intypeid "))) {
        if (!gPopResult.value(2).toString().isEmpty()) {
            // Column 2 of the pick is the name, for the box, and column 1 the code, for the tag
            // that SlipFromWindow reads.
            kvtType->SetText(gPopResult.value(2).toString());
            SetControlTag(kvtType, gPopResult.value(1).toString());
        }
    }
    // Runs after a cancelled pick too, so whatever the box then holds is checked.
    kvtType_Validate();
}

void frmIIn::kvtDate_Validate() {
    if (!blnEditing) return;
    PutDateText(kvtDate, DateTextOrProposed);
}

void frmIIn::kvtStock_Validate() {
    if (!blnEditing) return;
    // Accepts only warehouses whose WHUseFlag is not 0. PickStock has the same condition, and the
    // two must stay alike, or the picker could offer a warehouse that is refused here.
    slipparts::CheckWarehouse(kvtStock, lblWarehouse,
                              QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where "
                                             "WHUseFlag<>0 order by warehouseid"));
}

void frmIIn::PickStock() {
    if (!blnEditing) return;
    if (!slipparts::Pick(this, QStringLiteral("select warehouseid as 仓库代码,whname as 仓库名称 from iWareHouse  "
                                              "where WHUseFlag<>0 order by warehouseid ")))
        return;
    if (gPopResult.value(2).toString().isEmpty()) return;
    // The reverse of PickType: the box takes the code and the label takes the name, because
    // SlipFromWindow reads the warehouse code from the box text.
    kvtStock->SetText(gPopResult.value(1).toString());
    lblWarehouse->setText(gPopResult.value(2).toString());
}

void frmIIn::kvTDept_Validate() { slipparts::CheckDept(kvTDept); }

void frmIIn::PickDept() {
    if (!blnEditing) return;
    // The picker offers only departments marked as lowest level.
    slipparts::PickCodeName(
        this, kvTDept,
        QStringLiteral("SELECT DeptId as 部门代码, DeptName as 部门名称 FROM gdept  where LowestDept<>0 "));
}

void frmIIn::Person_Validate(kvText* box) {
    if (!blnEditing) return;
    // A person may be left out. The tag is emptied with the box so that no earlier id remains, and
    // the return keeps a blank from going through the lookup.
    if (IsBlank(box->Text())) {
        SetControlTag(box, QString());
        return;
    }
    slipparts::CheckLookup(box, QStringLiteral("select EmpId ,EmpName from gemployee"), QStringLiteral("EmpName"),
                           QStringLiteral("EmpId"), QStringLiteral("EmpName"), QStringLiteral("EmpId"));
}

void frmIIn::PickPerson(kvText* box) {
    if (!blnEditing) return;
    slipparts::PickCodeName(this, box,
                            QStringLiteral("select EmpId as 员工代码,Empname as 名称 from gemployee order by EmpId"));
}

// ---- The line grid --------------------------------------------------------------

void frmIIn::CellEntered() {
    const int row = vsinhouse->Row(), col = vsinhouse->Col();
    // The pick button belongs to the whole column, so it is taken away at each cell and given back
    // below only where it applies.
    vsinhouse->SetColComboList(0, QString());
    // On a loaded slip this leaves the editable state alone, which DataRead has already switched
    // off.
    if (!blnEditing || row < 1) return;
    vsinhouse->SetTabBehavior(flexTabCells);
    // Row 1 has only the heading above it and always counts. Further down, the line above needs a
    // code: with row 3 empty, the code cell of row 4 gets neither the pick button nor the entry
    // colour.
    const bool aboveFilled = row == 1 || !IsBlank(vsinhouse->TextMatrix(row - 1, 0));
    bool editable = false;
    if (col == 0) {
        editable = true;
        if (aboveFilled) vsinhouse->SetColComboList(0, QStringLiteral("..."));
    } else if (col == 4 || col == 5) {
        editable = true;
    }
    vsinhouse->SetEditable(editable);
    if (editable && (col != 0 || aboveFilled)) slipparts::PaintEntry(vsinhouse, row, col);
}

// Relies on Row and Col still naming the cell being left. A blank quantity or price becomes 0 on a
// line that has a code, while lines without a code stay blank.
void frmIIn::CellLeft() {
    const int row = vsinhouse->Row(), col = vsinhouse->Col();
    if (row < 1 || col < 0) return;
    slipparts::RestoreEntry(vsinhouse, row, col);
    if ((col == 4 || col == 5) && !IsBlank(vsinhouse->TextMatrix(row, 0)) && IsBlank(vsinhouse->TextMatrix(row, col)))
        vsinhouse->SetTextMatrix(row, col, QStringLiteral("0"));
}

// cancel is never set. The text is taken from the editor, because the cell itself does not yet
// hold what was typed.
void frmIIn::CellValidate(int row, int col, bool& cancel) {
    Q_UNUSED(cancel);
    if (col != 0) return;
    // Either answer leaves the emptied code cell current, for the code typed next (after the card, on 是).
    slipparts::RefuseUnknownItem(vsinhouse, row, vsinhouse->EditText());
}

// The row counts itself, so a total above 1 means another line has the same code: A01 in rows 1
// and 3 gives 2 and returns true. Empty code cells never count as duplicates.
bool frmIIn::DuplicateCode(int row) const {
    const QString code = vsinhouse->TextMatrix(row, 0);
    if (code.isEmpty()) return false;
    int count = 0;
    for (int r = 1; r < vsinhouse->Rows(); ++r)
        if (vsinhouse->TextMatrix(r, 0) == code) ++count;
    return count > 1;
}

// Multiplies quantity by price and rounds to two decimals, so 3 at 2.5 gives 7.50. The test for
// zero is made on the rounded text, so 0.004 also leaves the cell blank instead of showing .00.
void frmIIn::SetAmount(int row) {
    const double amount = vsinhouse->ValueMatrix(row, 4) * vsinhouse->ValueMatrix(row, 5);
    QString text = rt::Format(amount, QStringLiteral(".00"));
    vsinhouse->SetTextMatrix(row, 6, rt::Val(text) == 0 ? QString() : text);
}

void frmIIn::vsinhouse_AfterEdit(int row, int col) {
    if (row < 1) return;
    if (col == 0) {
        const QString typed = vsinhouse->TextMatrix(row, 0);
        if (typed.isEmpty()) return;
        Recordset rs =
            gConn->OpenRecordset(QStringLiteral("select itemid,itemname,model,unit,multipackagenote from iItem"));
        if (FindCodeOrName(rs, typed, QStringLiteral("itemid"), QStringLiteral("itemname"))) {
            // The cell takes the item's code even when its name was typed, so the duplicate test
            // below compares codes with codes. Fields 0 to 3 go to the same grid columns, and
            // field 4, the package note, goes to column 7.
            vsinhouse->SetTextMatrix(row, 0, FieldValue(rs.Fields(0)).toString());
            vsinhouse->SetTextMatrix(row, 1, FieldValue(rs.Fields(1)).toString());
            vsinhouse->SetTextMatrix(row, 2, FieldValue(rs.Fields(2)).toString());
            vsinhouse->SetTextMatrix(row, 3, FieldValue(rs.Fields(3)).toString());
            vsinhouse->SetTextMatrix(row, 7, FieldValue(rs.Fields(4)).toString());
        }
        if (DuplicateCode(row)) {
            slipparts::Info(QStringLiteral("该货品已经输入"));
            // The emptied code cell asks for another code.
            for (int c : {0, 1, 2, 3, 7}) vsinhouse->SetTextMatrix(row, c, QString());
            vsinhouse->RefuseEdit();
            return;
        }
    } else if (col == 4) {
        if (!vsinhouse->TextMatrix(row, 4).isEmpty())
            vsinhouse->SetTextMatrix(row, 4,
                                     rt::Format(vsinhouse->ValueMatrix(row, 4), DbAccess::NumberFormat(qtyDigits_)));
        SetAmount(row);
    } else if (col == 5) {
        // The price is written back through NumberText; priceDigits_ plays no part in this step.
        if (!vsinhouse->TextMatrix(row, 5).isEmpty())
            vsinhouse->SetTextMatrix(row, 5, rt::NumberText(vsinhouse->ValueMatrix(row, 5)));
        SetAmount(row);
    }
    // Skipped when the current cell is in another column. The total catches up when the grid loses
    // the focus or the type, date or warehouse box gains it.
    if (vsinhouse->Col() == 4 || vsinhouse->Col() == 5) UpdateSlipTotal();
}

void frmIIn::CellButton(int row, int col) {
    if (col != 0 || !blnEditing) return;
    // Shows the picker again after each duplicate, until a new item is chosen or the pick is
    // cancelled. A cancel straight away leaves the line as it was; a cancel after a duplicate
    // leaves its code cells empty.
    for (;;) {
        gPopSQL = QStringLiteral("SELECT [ItemID] AS 货品代码, itemName AS 货品名称, model AS 规格型号,Unit AS 单位,"
                                 "multipackagenote as 多包装 FROM iItem  order by itemid");
        ShowPopPicker(this);
        // Element 0 tells whether something was picked, and elements 1 to 5 are the selected
        // columns in order. The fifth, the package note, goes to grid column 7.
        if (!gPopResult.value(0).toBool()) break;
        vsinhouse->SetTextMatrix(row, 0, gPopResult.value(1).toString());
        vsinhouse->SetTextMatrix(row, 1, gPopResult.value(2).toString());
        vsinhouse->SetTextMatrix(row, 2, gPopResult.value(3).toString());
        vsinhouse->SetTextMatrix(row, 3, gPopResult.value(4).toString());
        vsinhouse->SetTextMatrix(row, 7, gPopResult.value(5).toString());
        if (!DuplicateCode(row)) break;
        slipparts::Info(QStringLiteral("该货品已经输入"));
        for (int c : {0, 1, 2, 3, 7}) vsinhouse->SetTextMatrix(row, c, QString());
    }
    // Sends the picked code through the same steps as a typed one. After a cancel that left the
    // code empty, it returns at once.
    vsinhouse_AfterEdit(row, 0);
}

void frmIIn::GridKeyDown(int& keyCode, int shift) {
    Q_UNUSED(shift);
    const int row = vsinhouse->Row(), col = vsinhouse->Col();
    if (row < 1) return;
    // Besides the two Qt keys, 13 is accepted, the character code of Enter, since the cell
    // editor's key press also leads here.
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13;
    if (col == 0 || col == 1 || col == 4) vsinhouse->SetColComboList(col, QString());
    // The new line is added before Enter is dealt with, so Enter on the price of the last line
    // finds a next row to go to.
    if (col == 5 && !IsBlank(vsinhouse->TextMatrix(row, 5)) && row == vsinhouse->Rows() - 1)
        slipparts::AddLine(vsinhouse);
    // When this returns true the key has been dealt with, so the moves below are skipped and the
    // total is brought up to date.
    if (slipparts::KeyPastLines(vsinhouse, keyCode, txtNote)) {
        UpdateSlipTotal();
        return;
    }
    const bool hasCode = !IsBlank(vsinhouse->TextMatrix(row, 0));
    // Quantity and price open for typing only once the line has a code, while the code cell is
    // open on any line.
    vsinhouse->SetEditable(blnEditing && (col == 0 || ((col == 4 || col == 5) && hasCode)));
    if (!enter) return;
    // Enter goes along the cells that take a key: the code, the quantity, the price, the next line's code.
    keyCode = 0;
    // Columns 0 to 3 lead to the quantity and column 4 to the price; from column 5 on, the move is
    // to the code of the next row. On the last row with a blank price, Enter stays where it is.
    if (col < 5) {
        vsinhouse->SetCol(col < 4 ? 4 : 5);
    } else if (row + 1 < vsinhouse->Rows()) {
        vsinhouse->SetRow(row + 1);
        vsinhouse->SetCol(0);
    }
}

// ---- Keys and closing -------------------------------------------------------------

void frmIIn::Form_KeyDown(int& keyCode, int& shift) {
    // Below an empty row Tab goes to the note; elsewhere the grid moves from cell to cell.
    if (blnEditing && slipparts::TabBelowEmptyLine(this, vsinhouse, keyCode, txtNote)) {
        // The key is used up here, so that neither the grid nor the base window acts on the same
        // Tab.
        keyCode = 0;
        UpdateSlipTotal();
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

void frmIIn::Form_KeyPress(int& keyAscii) {
    if (!blnEditing) {
        // On a loaded slip each key press that reaches the form is swallowed and answered with the
        // message that the slip is locked.
        keyAscii = 0;
        slipparts::Info(msg::Locked());
        return;
    }
    if (slipparts::EntryKey(this, vsinhouse, keyAscii, QStringLiteral("';"))) FocusNextField(this);
}

void frmIIn::closeEvent(QCloseEvent* event) {
    // The save passed in is SaveFromToolbar, so closing runs the same checks as the save button.
    // Ignoring the event keeps the window open with its entry, and the log entry is written only
    // when the window really closes.
    if (slipparts::KeepOpen(this, PendingEntry(), [this] { return SaveFromToolbar(); })) {
        event->ignore();
        return;
    }
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
