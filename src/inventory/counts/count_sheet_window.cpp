/*
 * Takes a stock count in one of two grids that share the same place and hands it to the records
 * code to be checked and stored. The option button decides the current grid, and with it the
 * heads, the filling and the meaning of column 5 when the sheet is saved. blnEditing divides entry
 * from viewing: NewCountSheet unlocks the window and sets it, ShowCountSheet locks the window and
 * clears it. Warehouse and maker codes travel in the control tags, so a look-up has to set the tag
 * before the grid is filled or the sheet saved. A save that succeeds starts an empty sheet, a
 * refused one leaves everything standing.
 */
#include "inventory/counts/count_sheet_window.h"
#include "common/kit/control_dates.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/counts/stock_count_records.h"
#include "inventory/slips/slip_parts.h"
#include "pickers/date_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "common/error_text.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("盘点登记");
// Seven heads for columns 0 to 6; FormatGrid appends a bar for the hidden column 7. Column 5 is
// the counted quantity under these heads and the difference under kListHeads.
const QString kBrowHeads = QStringLiteral("货品代码|货品名称| 规  格|单位|库存数量|盘点数量|盘盈(亏)原因");
const QString kListHeads = QStringLiteral("货品代码|货品名称| 规  格|单位|库存数量|差异数量|盘盈(亏)原因");
// One mark for each of the columns 0 to 6, so it has to keep step with the heads. The two quantity
// columns, 4 and 5, share the mark >.
const QString kAlign = QStringLiteral("<<<^>><");
// Shared by the picker and the check of a typed name, so both work from the same employees.
// CheckLookup is given the aliases 代码 and 名称 as field names, so they can't be renamed here alone.
const QString kEmployeesSql = QStringLiteral("SELECT EmpId as 代码, EmpName as 名称 FROM gemployee ");
constexpr unsigned int kEntryBack = 0x9E9E4B;

} // namespace

// Builds and wires the controls, then calls InitForm, reads the precision, sizes the grids and
// starts an empty sheet. NewCountSheet comes last because it formats the current grid, which needs
// the eight columns and qtyDigits_ to be there.
frmICheck::frmICheck(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmICheck"));
    using FP = FormParts;
    FP::Caption(this, QStringLiteral("lblNo"), QStringLiteral("盘点单号"), 200, 830);
    txtCheckNo = FP::LookupBox(this, QStringLiteral("txtCheckNo"), 50, 1100, 800, 2000);
    MarkEntryName(txtCheckNo);
    FP::Caption(this, QStringLiteral("lblDate"), QStringLiteral("盘点日期"), 3400, 830);
    kvtDate = FP::LookupBox(this, QStringLiteral("kvtDate"), 11, 4300, 800, 1800);
    FP::Caption(this, QStringLiteral("lblMan"), QStringLiteral("制单人"), 6400, 830);
    kvtMan = FP::LookupBox(this, QStringLiteral("kvtMan"), 20, 7200, 800, 1900);
    FP::Caption(this, QStringLiteral("lblStock"), QStringLiteral("存货仓库"), 200, 1280);
    kvtStock = FP::LookupBox(this, QStringLiteral("kvtStock"), 20, 1100, 1250, 1200);
    lblWhName = FP::Caption(this, QStringLiteral("lblWhName"), QString(), 2400, 1280, 1000);
    FP::Caption(this, QStringLiteral("lblMode"), QStringLiteral("登记方式选择"), 3400, 1280);
    OptReal = FP::Option(this, QStringLiteral("OptReal"), QStringLiteral("按盘点实数登记"), 4600, 1250, 2100);
    OptDiff = FP::Option(this, QStringLiteral("OptDiff"), QStringLiteral("按盘点差异登记"), 6800, 1250, 2300);
    // Both grids get the same rectangle, and the option handlers show one and hide the other.
    for (FlexGrid** g : {&vsFlgBrow, &vsFlgList}) {
        *g = new FlexGrid(this);
        (*g)->SetEntryGrid(true);
        (*g)->SetLineCodeCol(0);
        geom::SetGeometry(*g, 100, 1700, 9000, 4100);
    }
    vsFlgBrow->setObjectName(QStringLiteral("vsFlgBrow"));
    vsFlgList->setObjectName(QStringLiteral("vsFlgList"));
    FP::Caption(this, QStringLiteral("lblMemo"), QStringLiteral("备注"), 200, 5980);
    txtMemo = FP::TextBox(this, QStringLiteral("txtMemo"), 255, 1100, 5950, 8000);
    // Each call puts the second control right after the first, so the pairs have to run as one
    // chain in this order.
    setTabOrder(txtCheckNo, kvtDate);
    setTabOrder(kvtDate, kvtMan);
    setTabOrder(kvtMan, kvtStock);
    // The entry mode stands in the header beside the warehouse, before the lines.
    setTabOrder(kvtStock, OptReal);
    setTabOrder(OptReal, OptDiff);
    setTabOrder(OptDiff, vsFlgBrow);
    setTabOrder(vsFlgBrow, vsFlgList);
    setTabOrder(vsFlgList, txtMemo);

    connect(txtCheckNo, &kvText::LostFocus, this, &frmICheck::txtCheckNo_Validate);
    connect(txtCheckNo, &kvText::BtnClick, this, &frmICheck::PickNumber);
    connect(kvtDate, &kvText::LostFocus, this, &frmICheck::kvtDate_Validate);
    connect(kvtDate, &kvText::BtnClick, this, [this] {
        if (blnEditing) ShowDatePicker(this, QStringLiteral("Inventory"));
    });
    // Codes below 32 are control keys such as Backspace (8) and Enter (13); they pass by the date
    // filter so the box can still be corrected and left.
    connect(kvtDate, &kvText::KeyPress, this, [this](int& k) {
        if (blnEditing && k >= 32) k = FilterDateKey(k);
    });
    connect(kvtStock, &kvText::LostFocus, this, &frmICheck::kvtStock_Validate);
    connect(kvtStock, &kvText::BtnClick, this, &frmICheck::PickStock);
    connect(kvtMan, &kvText::LostFocus, this, &frmICheck::kvtMan_Validate);
    connect(kvtMan, &kvText::BtnClick, this, &frmICheck::PickMan);
    // clicked answers the user's press and not setChecked, so code that sets an option has to call
    // its handler itself, as the end of this constructor does.
    connect(OptReal, &QRadioButton::clicked, this, &frmICheck::OptReal_Click);
    connect(OptDiff, &QRadioButton::clicked, this, &frmICheck::OptDiff_Click);
    ConnectGrid(vsFlgBrow);
    ConnectGrid(vsFlgList);

    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("新增保存打印清除帮助"), this, kCaption);
    geom::Resize(this, 9300, 6700);
    LayoutFrame();
    // Has to be read before NewCountSheet, whose FormatGrid builds the number formats of both
    // quantity columns from it.
    qtyDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    for (FlexGrid* g : {vsFlgBrow, vsFlgList}) {
        // No fixed columns, so the code in column 0 can be typed into. Columns 0 to 6 are seen and
        // 7 keeps the pack note out of sight; 50 rows make one head and 49 blank lines.
        g->SetFixedCols(0);
        g->SetCols(8);
        g->SetRows(50);
    }
    OptReal->setChecked(true);
    OptReal_Click();
    vsFlgBrow->SetColHidden(7, true);
    vsFlgList->SetColHidden(7, true);
    NewCountSheet();
}

frmICheck::~frmICheck() = default;

// The option button is the one record of the mode; saving and printing ask here, so they take the
// grid the user sees.
FlexGrid* frmICheck::CurrentGrid() const { return OptReal->isChecked() ? vsFlgBrow : vsFlgList; }

// Sets heads, widths and number formats without losing lines: the row count is noted first and put
// back after the format string. It is at least 2, so a grid with the head alone comes out with one
// blank line below it.
void frmICheck::FormatGrid(FlexGrid* g, const QString& heads) {
    const int rows = qMax(2, g->Rows());
    g->SetFormatString(heads + QStringLiteral("|"));
    g->SetCols(8);
    g->SetRows(rows);
    g->SetColHidden(7, true);
    SetGridFormat(g, kAlign, false);
    const int widths[] = {900, 1600, 1000, 500, 1100, 1100, 1100};
    for (int c = 0; c < 7; ++c) g->SetColWidth(c, widths[c]);
    g->SetColFormat(4, DbAccess::NumberFormat(qtyDigits_));
    g->SetColFormat(5, DbAccess::NumberFormat(qtyDigits_));
}

// ---- States -------------------------------------------------------------------

void frmICheck::NewCountSheet() {
    // Text and tag are emptied together. The save takes the warehouse and maker codes from the
    // tags, and a tag left behind would carry the code of the sheet before.
    for (kvText* box : {txtCheckNo, kvtDate, kvtStock, kvtMan}) {
        box->SetText(QString());
        SetControlTag(box, QString());
    }
    txtMemo->setText(QString());
    lblWhName->setText(QString());
    // With the marker gone, the same warehouse is read again for the next sheet. Otherwise, after
    // a save for warehouse 01, choosing 01 once more would count as already filled and leave the
    // grid empty.
    strFilledHouse.clear();
    LockControls(this, false);
    txtMemo->setReadOnly(false);
    // Both grids are emptied, since the hidden one may still hold lines from the other mode. Row 0
    // is left out because it carries the heads.
    for (FlexGrid* g : {vsFlgBrow, vsFlgList}) {
        for (int r = 1; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) g->SetTextMatrix(r, c, QString());
        g->SetEditable(true);
        // Not below the lines of the sheet before, where a key would go to the memo.
        if (g->Row() >= 1 && g->Col() >= 0) RestoreEntryCell(g, g->Row(), g->Col());
        StartOnFirstLine(g);
    }
    OptReal->setEnabled(true);
    OptDiff->setEnabled(true);
    FormatGrid(CurrentGrid(), OptReal->isChecked() ? kBrowHeads : kListHeads);
    // The constructor comes through here before the window is shown, when there is no place for
    // the keyboard yet.
    if (isVisible()) txtCheckNo->setFocus();
    blnEditing = true;
}

// A second click with the filled warehouse unchanged keeps the counts typed, because
// FillCountedGrid knows it by strFilledHouse. Coming back from the difference grid reads the stock
// again, as OptDiff_Click cleared that marker.
void frmICheck::OptReal_Click() {
    vsFlgBrow->show();
    vsFlgList->hide();
    FillCountedGrid();
}

void frmICheck::OptDiff_Click() {
    vsFlgBrow->hide();
    vsFlgList->show();
    FormatGrid(vsFlgList, QStringLiteral("货品代码|货品名称| 规  格 |单位|库存数量|差异数量|盘盈(亏)原因"));
    strFilledHouse.clear();
    // If the number box names a saved sheet, it is shown at once with its differences. A blank or
    // new number makes this call do nothing, and entry goes on in the difference grid.
    ShowCountSheet();
}

void frmICheck::ShowSheet(const QString& number) {
    txtCheckNo->SetText(number);
    ShowCountSheet();
}

// Switches the window to viewing if the number in txtCheckNo belongs to a saved sheet. A blank or
// unknown number returns before anything is touched, which is how a new number passes through
// txtCheckNo_Validate during entry.
void frmICheck::ShowCountSheet() {
    const QString no = TrimSpaces(txtCheckNo->Text());
    if (no.isEmpty()) return;
    const bool counted = OptReal->isChecked();
    SavedCountSheet s;
    if (!ReadCountSheet(*gConn, no, counted, s)) return;
    // Cleared before the grid is rebuilt: CellEntered returns without it, so cell moves caused by
    // the new rows don't open cells for typing.
    blnEditing = false;
    kvtDate->SetText(s.date);
    kvtStock->SetText(s.warehouseId);
    SetControlTag(kvtStock, s.warehouseId);
    lblWhName->setText(s.warehouseName);
    kvtMan->SetText(s.makerName);
    txtMemo->setText(s.note);
    FlexGrid* g = counted ? vsFlgBrow : vsFlgList;
    g->SetRedraw(false);
    // Going down to the head row first drops the old lines whole, with their hidden column 7,
    // which the loop below doesn't write. A sheet of 3 lines then gets 4 rows.
    g->SetRows(1);
    g->SetRows(int(s.lines.size()) + 1);
    int r = 0;
    for (const SavedCountLine& l : s.lines) {
        ++r;
        const QString cells[] = {
            l.itemId, l.itemName, l.model, l.unit, rt::NumberText(l.bookQty), rt::NumberText(l.qty), l.reason};
        for (int c = 0; c < 7; ++c) g->SetTextMatrix(r, c, cells[c]);
    }
    FormatGrid(g,
               counted ? QStringLiteral("货品代码|货品名称| 规  格 |单位|库存数量|盘点数量|盘盈(亏)原因") : kListHeads);
    g->SetRedraw(true);
    LockControls(this, true);
    txtMemo->setReadOnly(true);
    vsFlgBrow->SetEditable(false);
    vsFlgList->SetEditable(false);
    OptReal->setEnabled(false);
    OptDiff->setEnabled(false);
    // The current cell of the counted grid may still carry the entry colour from before the lock;
    // this gives it back its plain look.
    CellLeft(vsFlgBrow);
}

// ---- Header -------------------------------------------------------------------

void frmICheck::PickNumber() {
    if (!slipparts::Pick(this, QStringLiteral("SELECT Icheck.StockCheckID as 盘点单号, iwarehouse.whname as 盘点仓库 "
                                              "FROM Icheck INNER JOIN iwarehouse ON Icheck.WareHouseId  =  "
                                              "iwarehouse.WareHouseID ")))
        return;
    // gPopResult is counted from 1, so value(1) is the first column of the query, here the sheet
    // number.
    txtCheckNo->SetText(gPopResult.value(1).toString());
    ShowCountSheet();
}

// Unlike the other header checks it has no blnEditing test, since its work includes bringing up a
// saved sheet. A blank box gets the proposed number; without a numbering rule the proposal is
// empty and the save will ask for a number.
void frmICheck::txtCheckNo_Validate() {
    if (!IsBlank(txtCheckNo->Text())) {
        ShowCountSheet();
        return;
    }
    try {
        txtCheckNo->SetText(ProposeCountNumber(*gConn));
    } catch (const DbError& e) {
        slipparts::Info(ErrorNumberText(e));
    }
}

void frmICheck::kvtDate_Validate() {
    if (!blnEditing) return;
    PutDateText(kvtDate, DateTextOrProposed);
}

void frmICheck::PickStock() {
    if (!blnEditing) return;
    if (!slipparts::Pick(this, QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where "
                                              "WHUseFlag<>0  order by warehouseid ")))
        return;
    // The tag has to be set before StockFollowUp, which fills the grid from the tag and not from
    // the box.
    kvtStock->SetText(gPopResult.value(1).toString());
    SetControlTag(kvtStock, gPopResult.value(1).toString());
    lblWhName->setText(gPopResult.value(2).toString());
    StockFollowUp();
}

// Takes a code or a name and leaves the code in both box and tag, so typing the name of warehouse
// 01 ends as 01. Its query has the same WHUseFlag condition as the picker, so both offer the same
// warehouses.
void frmICheck::kvtStock_Validate() {
    if (!blnEditing) return;
    const QString typed = TrimSpaces(kvtStock->Text());
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where WHUseFlag<>0 and "
                       "(warehouseid=? or whname=?)"),
        {typed, typed});
    if (typed.isEmpty() || rs.IsEOF()) {
        lblWhName->setText(QString());
        // A blank or unknown warehouse empties the counted lines too, so the stock of the former
        // one doesn't stand under a refused entry. The marker is cleared with them, so typing the
        // former code again fills the grid anew.
        for (int r = 1; r < vsFlgBrow->Rows(); ++r)
            for (int c = 0; c < vsFlgBrow->Cols(); ++c) vsFlgBrow->SetTextMatrix(r, c, QString());
        strFilledHouse.clear();
        RefuseCode(kvtStock);
        return;
    }
    kvtStock->SetText(rs.Value(0).toString());
    SetControlTag(kvtStock, rs.Value(0).toString());
    lblWhName->setText(rs.Value(1).toString());
    StockFollowUp();
}

// Only the counted mode loads stock lines. In difference mode the grid is set up again and the
// items are entered one by one.
void frmICheck::StockFollowUp() {
    if (OptReal->isChecked())
        FillCountedGrid();
    else
        OptDiff_Click();
}

void frmICheck::PickMan() {
    if (!blnEditing) return;
    if (!slipparts::Pick(this, kEmployeesSql)) return;
    // The box shows the name and the tag keeps the id that the save writes, while the warehouse
    // box shows its code.
    kvtMan->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtMan, gPopResult.value(1).toString());
}

void frmICheck::kvtMan_Validate() {
    // A blank maker may be left for now; SaveCountSheet refuses the sheet until one is given and
    // sends the keyboard back here.
    if (!blnEditing || IsBlank(kvtMan->Text())) return;
    slipparts::CheckLookup(kvtMan, kEmployeesSql, QStringLiteral("名称"), QStringLiteral("代码"),
                           QStringLiteral("名称"), QStringLiteral("代码"));
}

// ---- Toolbar and save -------------------------------------------------------------

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmICheck::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvtDate)
                kvtDate_Validate();
            else if (active == kvtStock)
                kvtStock_Validate();
            else if (active == kvtMan)
                kvtMan_Validate();
        }))
        return false;
    return SaveCountSheet();
}

// Buttons are told apart by caption, not by index, so the words compared here have to match those
// given to InitForm. Captions not handled here go on to WorkWindow.
void frmICheck::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增") || word == QStringLiteral("清除")) {
        NewCountSheet();
    } else if (word == QStringLiteral("保存")) {
        if (!blnEditing) {
            slipparts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("打印")) {
        // Printing is for a saved sheet on view; during entry the button does nothing.
        if (blnEditing) return;
        const QString header = QStringLiteral("盘点单号:|") + txtCheckNo->Text() + QStringLiteral("|盘点日期:|") +
                               kvtDate->Text() + QStringLiteral(";|仓库:|") + kvtStock->Text() +
                               QStringLiteral("|制单人:|") + kvtMan->Text();
        PrintGrid(QStringLiteral("Icheck"), ControlTag(this), 2, CurrentGrid(), 0, 8, header);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Gathers the window into a CountSheet and leaves the checks to the records code. Grid rows go
// over unfiltered, blank ones included, because the two modes judge and drop rows by different
// rules.
bool frmICheck::SaveCountSheet() {
    FlexGrid* g = CurrentGrid();
    // A cell still open holds its text in the editor; closing it first brings the last quantity or
    // reason typed into the grid that is read below.
    if (g->IsEditing()) g->FinishEditing();
    CountSheet sheet;
    sheet.number = TrimSpaces(txtCheckNo->Text());
    sheet.date = TrimSpaces(kvtDate->Text());
    // A box the user has emptied counts as blank even if its tag still holds a code, so the old
    // warehouse isn't saved unseen. The maker is treated the same way.
    sheet.warehouseId = IsBlank(kvtStock->Text()) ? QString() : ControlTag(kvtStock);
    sheet.makerId = IsBlank(kvtMan->Text()) ? QString() : ControlTag(kvtMan);
    sheet.note = txtMemo->text();
    sheet.countedMode = OptReal->isChecked();
    sheet.qtyDigits = qtyDigits_;
    for (int r = 1; r < g->Rows(); ++r) {
        CountLine l;
        l.itemId = TrimSpaces(g->TextMatrix(r, 0));
        // Text and number are both passed on, because a blank cell and a real 0 can't be told
        // apart by the number alone.
        l.bookText = g->TextMatrix(r, 4);
        l.bookQty = g->ValueMatrix(r, 4);
        l.entered = g->ValueMatrix(r, 5);
        l.reason = g->TextMatrix(r, 6);
        sheet.rows.append(l);
    }
    // The leading colons choose the free function; the plain name would find this member first.
    const CountResult r = ::SaveCountSheet(*gConn, sheet);
    if (!r.ok) {
        if (!r.message.isEmpty()) slipparts::Info(r.message);
        QWidget* focus = nullptr;
        // A refusal names a field and the window turns it into a control. One about the lines, or
        // about no field, shows its message and leaves the keyboard where it is.
        switch (r.focus) {
            case CountField::Number: focus = txtCheckNo; break;
            case CountField::Date: focus = kvtDate; break;
            case CountField::Warehouse: focus = kvtStock; break;
            case CountField::Maker: focus = kvtMan; break;
            default: break;
        }
        if (focus && isVisible()) focus->setFocus();
        return false;
    }
    NewCountSheet();
    return true;
}

// ---- Lines ----------------------------------------------------------------------

void frmICheck::FillCountedGrid() {
    // Leaving the warehouse box again without a change ends here, so counts already typed aren't
    // overwritten with book figures. On an empty sheet, tag and marker are both empty and nothing
    // is read.
    const QString house = ControlTag(kvtStock);
    if (house == strFilledHouse) return;
    FlexGrid* g = vsFlgBrow;
    Recordset rs = CountedStockRows(*gConn, house);
    if (rs.IsEOF()) {
        for (int r = 1; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) g->SetTextMatrix(r, c, QString());
        return;
    }
    g->SetRedraw(false);
    g->SetRows(1);
    g->SetRows(rs.RecordCount() + 1);
    int r = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ++r;
        // Book quantity and count start from the same rounded figure. With 2 digits, 3.14159
        // becomes 3.14 in columns 4 and 5, so a line the user doesn't touch shows no difference
        // and isn't stored.
        const QString qty = rt::NumberText(RoundTo(FieldValue(rs.Fields(5)).toDouble(), qtyDigits_));
        g->SetTextMatrix(r, 0, FieldValue(rs.Fields(1)).toString());
        g->SetTextMatrix(r, 1, FieldValue(rs.Fields(2)).toString());
        g->SetTextMatrix(r, 2, FieldValue(rs.Fields(3)).toString());
        g->SetTextMatrix(r, 3, FieldValue(rs.Fields(4)).toString());
        g->SetTextMatrix(r, 4, qty);
        g->SetTextMatrix(r, 5, qty);
        g->SetTextMatrix(r, 6, QString());
        g->SetTextMatrix(r, 7, FieldValue(rs.Fields(7)).toString());
    }
    SetGridFormat(g, kAlign, false);
    g->SetRedraw(true);
    // Set once the lines stand, so a read that fails doesn't mark the warehouse as filled.
    strFilledHouse = house;
    // The grid as a whole is closed; CellEntered opens the single cell the user comes to.
    g->SetEditable(false);
    StartOnFirstLine(g);
}

// Adds a line only below one that has a code, so repeated calls leave a single blank line at the
// end.
void frmICheck::AddDifferenceLine() {
    if (IsBlank(vsFlgList->TextMatrix(vsFlgList->Rows() - 1, 0))) return;
    vsFlgList->SetRows(vsFlgList->Rows() + 1);
    vsFlgList->SetRowHeight(vsFlgList->Rows() - 1, 270);
}

// Gives either grid the same handlers with the grid bound in; where the modes differ, the handler
// compares it with vsFlgBrow or vsFlgList.
void frmICheck::ConnectGrid(FlexGrid* g) {
    connect(g, &FlexGrid::EnterCell, this, [this, g] { CellEntered(g); });
    connect(g, &FlexGrid::GotFocus, this, [this, g] {
        g->SetBackColorSel(g->BackColorFixed());
        CellEntered(g);
    });
    connect(g, &FlexGrid::LeaveCell, this, [this, g] { CellLeft(g); });
    connect(g, &FlexGrid::LostFocus, this, [g] {
        if (g->Row() >= 1 && g->Col() >= 0) RestoreEntryCell(g, g->Row(), g->Col());
    });
    connect(g, &FlexGrid::BeforeEdit, this, [this, g](int, int col, bool&) {
        if (g == vsFlgBrow) g->SetEditMaxLength(col == 5 ? 10 : col == 6 ? 30 : 0);
    });
    connect(g, &FlexGrid::KeyPressEdit, this, [this, g](int, int col, int& k) {
        if (k == 13) {
            k = 0;
            // Enter takes the edit, then moves on as Enter on the cell does. A code the window refused stays on
            // its cell, with the keyboard, to be typed again.
            EnterFromCellEditor(g, [this, g](int& key) { GridKeyDown(g, key); });
            return;
        }
        // The last argument is true for the difference grid alone: there a shortage is entered as
        // a negative number, while a counted quantity has no sign.
        if (col == 5)
            k = DbAccess::FilterNumberKey(k, g->EditText(), qtyDigits_, g->EditSelStart(), g->EditSelLength(),
                                          g == vsFlgList);
        else if (col == 0 && g == vsFlgList)
            k = DbAccess::FilterCharKey(k, QStringLiteral("0123456789"), true, true);
    });
    connect(g, &FlexGrid::KeyDown, this, [this, g](int& k, int) { GridKeyDown(g, k); });
    connect(g, &FlexGrid::ValidateEdit, this,
            [this, g](int row, int col, bool&) { CellValidate(g, row, col, g->EditText()); });
    connect(g, &FlexGrid::AfterEdit, this, [this, g](int row, int col) { CellAfterEdit(g, row, col); });
    connect(g, &FlexGrid::CellButtonClick, this, [this, g](int row, int) { CellButton(g, row); });
    if (g == vsFlgBrow)
        connect(g, &FlexGrid::Click, this, [this, g] {
            // A click below the blank line that follows the last item sends the keyboard to the
            // memo. Row 1 is left out, because the row above it is the head.
            const int row = g->Row();
            if (row > 1 && IsBlank(g->TextMatrix(row - 1, 0))) {
                g->SetColComboList(0, QString());
                if (isVisible()) txtMemo->setFocus();
            }
        });
}

void frmICheck::CellEntered(FlexGrid* g) {
    if (!blnEditing) return;
    const int row = g->Row(), col = g->Col();
    if (row < 1 || col < 0) return;
    if (TrimSpaces(kvtStock->Text()) == QStringLiteral("全部")) {
        if (g == vsFlgList) {
            slipparts::Info(QStringLiteral("请先选择盘点仓库!"));
            if (isVisible()) kvtStock->setFocus();
        }
        return;
    }
    const bool line = !IsBlank(g->TextMatrix(row, 0));
    // For row 1 the row above is the head, whose text isn't blank, so the first code cell is open
    // even on an empty grid. Further down, a code can be typed only right below a filled line,
    // which keeps the lines free of gaps.
    const bool above = !IsBlank(g->TextMatrix(row - 1, 0));
    g->SetEditable((line && (col == 5 || col == 6)) || (above && col == 0));
    if (col == 0) g->SetColComboList(0, QStringLiteral("..."));
    const bool lit = g == vsFlgBrow ? (col == 0 || col == 5 || col == 6) : (col == 0 || col == 4 || col == 5);
    if (lit) PaintEntryCell(g, row, col, kEntryBack);
}

void frmICheck::CellLeft(FlexGrid* g) {
    const int row = g->Row(), col = g->Col();
    if (row < 1 || col < 0) return;
    RestoreEntryCell(g, row, col);
    g->SetForeColorSel(Qt::black);
    // The book quantity is put into the window's number format on leaving. A format without
    // decimals may leave a bare point, as in 12., and then the plain number text is written
    // instead.
    if (col == 4 && !IsBlank(g->TextMatrix(row, 0)) && !IsBlank(g->TextMatrix(row, 4))) {
        QString t = rt::Format(RoundTo(g->ValueMatrix(row, 4), 4), DbAccess::NumberFormat(qtyDigits_));
        if (t.endsWith(QLatin1Char('.'))) t = rt::NumberText(g->ValueMatrix(row, 4));
        g->SetTextMatrix(row, 4, t);
    }
}

// Ends in a single open mark for the warehouse. CellValidate adds a second one for the item,
// CellButton replaces the mark with a quoted code, so a further question mark in this text would
// upset both.
QString frmICheck::StockRowSql(const QString& itemId) const {
    Q_UNUSED(itemId);
    return QStringLiteral(
        "SELECT iItem.ItemID as 代码, iItem.itemName as 名称 , iItem.model as 规格型号, iItem.Unit as "
        "单位, iInv.Quantityinstock as 库存数量,iItem.multipackagenote as 多包装 FROM (iItem INNER "
        "JOIN iInv ON iItem.ItemID = iInv.ItemId) INNER JOIN iWareHouse ON iInv.WareHouseID = "
        "iWareHouse.WareHouseID where iWareHouse.warehouseid=?");
}

void frmICheck::CellValidate(FlexGrid* g, int row, int col, const QString& typed) {
    if (col != 0 || typed.isEmpty()) return;
    try {
        // Either answer leaves the emptied code cell current, for the code typed next (after the card, on 是).
        if (slipparts::RefuseUnknownItem(g, row, typed)) return;
        if (!blnEditing) return;
        Recordset rs = gConn->OpenRecordset(StockRowSql(typed) + QStringLiteral(" and iItem.ItemID=?"),
                                            {ControlTag(kvtStock), typed});
        if (rs.IsEOF()) return;
        // The search may find the edited row itself, so only another row counts as a repeat. One
        // line per item matters later: SheetAsShown keys the stored lines by item code and
        // couldn't tell two of them apart.
        const int found = g->FindRow(typed, 1, 0, false);
        if (found >= 1 && found != row) {
            slipparts::Info(QStringLiteral("此货品已录入!"));
            for (int c = 0; c <= 5; ++c) g->SetTextMatrix(row, c, QString());
            g->SetEditText(QString());
            // The emptied code cell asks for another code.
            g->RefuseEdit();
            return;
        }
        g->SetTextMatrix(row, 1, FieldValue(rs.Fields(1)).toString());
        g->SetTextMatrix(row, 2, FieldValue(rs.Fields(2)).toString());
        g->SetTextMatrix(row, 3, FieldValue(rs.Fields(3)).toString());
        // An unknown stock stays blank instead of 0, since the save treats a blank book quantity
        // on the first line as missing and a 0 as valid.
        g->SetTextMatrix(row, 4,
                         rs.Fields(4).IsNull() ? QString() : rt::NumberText(FieldValue(rs.Fields(4)).toDouble()));
    } catch (const DbError& e) {
        // A failing look-up leaves the row as it is.
        slipparts::Info(ErrorNumberText(e));
    }
}

// When the code isn't on file, name to quantity are emptied so they don't stand beside a code they
// don't belong to. A code entered on the last row of the difference grid brings the next blank
// line.
void frmICheck::CellAfterEdit(FlexGrid* g, int row, int col) {
    Q_UNUSED(col);
    if (row < 1) return;
    const QString code = g->TextMatrix(row, 0);
    if (!IsBlank(code) && !gConn->Exists(QStringLiteral("select itemid from iitem where itemid=?"), {code}))
        for (int c = 1; c <= 5; ++c) g->SetTextMatrix(row, c, QString());
    if (g == vsFlgList && blnEditing && !IsBlank(code) && row == g->Rows() - 1) AddDifferenceLine();
}

void frmICheck::CellButton(FlexGrid* g, int row) {
    if (!blnEditing) return;
    // The picker is given finished SQL without parameters, so the warehouse code goes in as a
    // quoted literal, passed through SqlQuote first.
    if (!slipparts::Pick(this, StockRowSql(QString()).replace(QStringLiteral("=?"), QStringLiteral("='") +
                                                                                        SqlQuote(ControlTag(kvtStock)) +
                                                                                        QStringLiteral("'"))))
        return;
    const QString code = gPopResult.value(1).toString();
    if (code.isEmpty()) return;
    const int found = g->FindRow(code, 1, 0, false);
    if (found >= 1 && found != row) {
        slipparts::Info(QStringLiteral("此货品已录入!"));
        g->SetTextMatrix(row, 0, QString());
        return;
    }
    // Picker values count from 1 and grid columns from 0: values 1 to 4 fill columns 0 to 3, value
    // 5 the book quantity, and value 6 the hidden pack note.
    for (int c = 0; c <= 3; ++c) g->SetTextMatrix(row, c, gPopResult.value(c + 1).toString());
    g->SetTextMatrix(row, 4, rt::NumberText(gPopResult.value(5).toDouble()));
    if (g == vsFlgBrow) g->SetTextMatrix(row, 7, gPopResult.value(6).toString());
}

void frmICheck::GridKeyDown(FlexGrid* g, int& keyCode) {
    if (!blnEditing) return;
    const int row = g->Row(), col = g->Col();
    if (row < 1) return;
    // Enter arrives as a Qt key from the grid, and as 13 where a key press handler passes it on.
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13;
    g->SetColComboList(col, QString());
    // Once the last line has a count, the next row is added at this point, so the later Enter on
    // the reason has a line to move to.
    if (col == 5 && !IsBlank(g->TextMatrix(row, 5)) && row == g->Rows() - 1) slipparts::AddLine(g);
    if (slipparts::KeyPastLines(g, keyCode, txtMemo)) return;
    if (!enter) return;
    // Enter goes along the cells that take a key: from the code past the book figure to the count (the
    // difference), the reason, the next line's code. What is typed after a code's Enter is the count.
    keyCode = 0;
    if (col < 6) {
        g->SetCol(col < 5 ? 5 : 6);
    } else if (row + 1 < g->Rows()) {
        g->SetRow(row + 1);
        g->SetCol(0);
    }
}

// ---- Keys and closing -------------------------------------------------------------

void frmICheck::Form_KeyPress(int& keyAscii) {
    QWidget* active = ActiveControl(this);
    // While a saved sheet is on view, a key press is swallowed and answered with the locked
    // message.
    if (!blnEditing) {
        keyAscii = 0;
        slipparts::Info(msg::Locked());
        return;
    }
    if (keyAscii == 13) {
        // Enter moves through the header boxes here, but is left alone in the grids, where
        // GridKeyDown moves from cell to cell.
        if (active != vsFlgBrow && active != vsFlgList) {
            keyAscii = 0;
            FocusNextField(this);
        }
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

void frmICheck::closeEvent(QCloseEvent* event) {
    // The question is asked only when number, maker and warehouse are all filled; a sheet with
    // just its proposed number closes at once.
    const bool pending =
        blnEditing && !IsBlank(txtCheckNo->Text()) && !IsBlank(kvtMan->Text()) && !IsBlank(kvtStock->Text());
    if (slipparts::KeepOpen(this, pending, [this] { return SaveFromToolbar(); })) {
        event->ignore();
        return;
    }
    WorkWindow::closeEvent(event);
}
