/*
 * Loads one stock count sheet, lets the user enter the quantity to process and a reason for each
 * line, and posts or deletes the sheet. A number typed or picked ends in dataLook, which fills the
 * window and sets blnProcessing and blnProcessed; those flags decide what may be edited, saved or
 * deleted. Saving validates the active box, collects the window into a PostInput and hands it to
 * the global posting function. Names are shown in the controls while their ids travel in the
 * control tags, so both must be set together. ClearCheckPost returns the window to its empty
 * state.
 */
#include "inventory/counts/check_post_window.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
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
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("盘盈盘亏处理");
// The trailing space matters: kvTxtCheckNo_Validate appends its where clause directly to this
// text.
const QString kSheetsSql = QStringLiteral("SELECT icheck.StockCheckID as 盘点单号, iwarehouse.whname as 盘点仓库  FROM "
                                          "icheck INNER JOIN iwarehouse ON icheck.WareHouseId  =  "
                                          "iwarehouse.WareHouseID ");
// Code first, name second; PickApprover relies on this order when it takes the id and the name
// from the pick result.
const QString kEmployeesSql = QStringLiteral("SELECT EmpId as 代码, EmpName as 名称 FROM gemployee ");
constexpr unsigned int kEntryBack = 0x9E9E4B;

} // namespace

frmICheckPost::frmICheckPost(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmICheckPost"));
    using FP = FormParts;
    FP::Caption(this, QStringLiteral("lblNo"), QStringLiteral("盘点单号"), 200, 830);
    kvTxtCheckNo = FP::LookupBox(this, QStringLiteral("kvTxtCheckNo"), 50, 1100, 800, 2000);
    FP::Caption(this, QStringLiteral("lblDate"), QStringLiteral("盘点日期"), 3400, 830);
    lblCheckDate = FP::Caption(this, QStringLiteral("lblCheckDate"), QString(), 4300, 830, 1800);
    FP::Caption(this, QStringLiteral("lblWh"), QStringLiteral("存货仓库"), 6300, 830);
    lblWhName = FP::Caption(this, QStringLiteral("lblWhName"), QString(), 7200, 830, 1900);
    FP::Caption(this, QStringLiteral("lblMakerCaption"), QStringLiteral("制单人"), 200, 1280);
    lblMaker = FP::Caption(this, QStringLiteral("lblMaker"), QString(), 1100, 1280, 2000);
    FP::Caption(this, QStringLiteral("lblCheckMan"), QStringLiteral("批准人"), 3400, 1280);
    kvtCheckMan = FP::LookupBox(this, QStringLiteral("kvtCheckMan"), 20, 4300, 1250, 1800);
    vsFlgList = new FlexGrid(this);
    vsFlgList->setObjectName(QStringLiteral("vsFlgList"));
    vsFlgList->SetEntryGrid(true);
    geom::SetGeometry(vsFlgList, 100, 1700, 9000, 4100);
    FP::Caption(this, QStringLiteral("lblMemo"), QStringLiteral("备注"), 200, 5980);
    txtMemo = FP::TextBox(this, QStringLiteral("txtMemo"), 255, 1100, 5950, 8000);
    setTabOrder(kvTxtCheckNo, kvtCheckMan);
    setTabOrder(kvtCheckMan, txtMemo);
    setTabOrder(txtMemo, vsFlgList);

    connect(kvTxtCheckNo, &kvText::LostFocus, this, &frmICheckPost::kvTxtCheckNo_Validate);
    connect(kvTxtCheckNo, &kvText::BtnClick, this, &frmICheckPost::PickSheet);
    connect(kvtCheckMan, &kvText::LostFocus, this, &frmICheckPost::kvtCheckMan_Validate);
    connect(kvtCheckMan, &kvText::BtnClick, this, &frmICheckPost::PickApprover);
    connect(vsFlgList, &FlexGrid::EnterCell, this, &frmICheckPost::CellEntered);
    // Coming back to the grid need not change the cell, so gaining focus runs the same set-up as
    // entering a cell.
    connect(vsFlgList, &FlexGrid::GotFocus, this, &frmICheckPost::CellEntered);
    connect(vsFlgList, &FlexGrid::LeaveCell, this, &frmICheckPost::CellLeft);
    connect(vsFlgList, &FlexGrid::LostFocus, this, [this] {
        // Row 0 is the heading and has no entry colour to take back.
        if (vsFlgList->Row() >= 1) RestoreEntryCell(vsFlgList, vsFlgList->Row(), vsFlgList->Col());
    });
    connect(vsFlgList, &FlexGrid::KeyDown, this, &frmICheckPost::GridKeyDown);
    connect(vsFlgList, &FlexGrid::Click, this, &frmICheckPost::GridMouseDown);
    // Column 7 is the quantity to process, limited to 30 characters.
    connect(vsFlgList, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsFlgList->SetEditMaxLength(col == 7 ? 30 : 0); });
    connect(vsFlgList, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        if (k == 13) {
            // Enter is consumed here and passed to GridKeyDown, so leaving the editor and pressing
            // Enter on a cell follow one route.
            k = 0;
            // Enter takes the edit, then moves on as Enter on the cell does: 处理数, 原因, the next line's 处理数.
            EnterFromCellEditor(vsFlgList, [this](int& key) { GridKeyDown(key, 0); });
            return;
        }
        // Only the quantity column is filtered as a number; the reason in column 8 takes free
        // text. The selection is passed too, since a typed key replaces the selected characters.
        if (col == 7)
            k = DbAccess::FilterNumberKey(k, vsFlgList->EditText(), intQtyDecimals, vsFlgList->EditSelStart(),
                                          vsFlgList->EditSelLength(), false);
    });

    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("新增保存删除打印清除帮助"), this, kCaption);
    geom::Resize(this, 9300, 6700);
    LayoutFrame();
    intQtyDecimals = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    intPriceDecimals = int(rt::Val(GetSysValue(*gConn, QStringLiteral("PricePrecison"))));
    // The grid needs its nine columns before ClearCheckPost, which loops over the columns and rows
    // it finds.
    FormatPostGrid();
    ClearCheckPost();
}

frmICheckPost::~frmICheckPost() = default;

// ---- States -------------------------------------------------------------------

void frmICheckPost::FormatPostGrid() {
    vsFlgList->SetFixedCols(0);
    vsFlgList->SetCols(9);
    // At least the heading and one empty line are kept, so that an empty window still shows a row.
    vsFlgList->SetRows(qMax(2, vsFlgList->Rows()));
    vsFlgList->SetFormatString(QStringLiteral("货品代码|货品名称|型号|单位|库存数量|盘点数量|盈亏数|处理数|盈亏原因"));
    SetGridFormat(vsFlgList, QStringLiteral("<<<^>>>><"), false);
    for (int r = 1; r < vsFlgList->Rows(); ++r)
        for (int c = 0; c < 9; ++c) vsFlgList->SetTextMatrix(r, c, QString());
    for (int c = 4; c <= 7; ++c) vsFlgList->SetColFormat(c, DbAccess::NumberFormat(intQtyDecimals));
}

// Puts the window back to no sheet: texts, tags, locks, flags and cells. It runs after a post,
// after a delete, on 新增 and 清除, and when a number is not found. The tags have to go with the
// texts, or a later post would carry the old warehouse or approver id.
void frmICheckPost::ClearCheckPost() {
    lblMaker->setText(QString());
    lblCheckDate->setText(QString());
    lblWhName->setText(QString());
    SetControlTag(lblWhName, QString());
    kvTxtCheckNo->SetText(QString());
    txtMemo->setText(QString());
    kvtCheckMan->SetText(QString());
    SetControlTag(kvtCheckMan, QString());
    kvtCheckMan->SetLocked(true);
    txtMemo->setReadOnly(true);
    // Forgetting the number lets the same sheet be loaded again; otherwise dataLook would take it
    // as already shown.
    strLoadedNo.clear();
    blnProcessing = false;
    blnProcessed = false;
    vsFlgList->SetEditable(false);
    // The rows are emptied but not removed, so a large sheet leaves blank rows behind. That is why
    // other methods test column 0 for an item code instead of counting rows.
    for (int r = 1; r < vsFlgList->Rows(); ++r)
        for (int c = 0; c < vsFlgList->Cols(); ++c) vsFlgList->SetTextMatrix(r, c, QString());
}

// Shows a quantity of zero as an empty cell. InputFromWindow keeps empty and zero apart, so a line
// blanked here is handed on with an empty text, not with 0.
void frmICheckPost::BlankZeroPostQty() {
    for (int r = 1; r < vsFlgList->Rows(); ++r)
        if (!IsBlank(vsFlgList->TextMatrix(r, 7)) && vsFlgList->ValueMatrix(r, 7) == 0)
            vsFlgList->SetTextMatrix(r, 7, QString());
}

// Entry by number: the box is filled first, because the overload without arguments reads the
// number from it.
void frmICheckPost::dataLook(const QString& number) {
    kvTxtCheckNo->SetText(number);
    dataLook();
}

void frmICheckPost::dataLook() {
    const QString no = TrimSpaces(kvTxtCheckNo->Text());
    // Leaving the number box validates it and comes here each time. Stopping on the number already
    // loaded keeps that from overwriting quantities and reasons typed since.
    if (no.isEmpty() || no == strLoadedNo) return;
    CheckPostSheet sheet;
    if (!ReadCheckPost(*gConn, no, sheet)) {
        // A number no sheet bears (a sheet deleted after its post): nothing of
        // another sheet stays under it.
        ClearCheckPost();
        // The number is put back after the clearing so the user sees what was looked for.
        // strLoadedNo stays empty, so another try queries again.
        kvTxtCheckNo->SetText(no);
        return;
    }
    lblCheckDate->setText(sheet.date);
    SetControlTag(lblWhName, sheet.warehouseId);
    lblWhName->setText(sheet.warehouseName);
    lblMaker->setText(sheet.makerName);
    txtMemo->setText(sheet.note);
    // Only a processed sheet brings its approver along; for an open one the user chooses the
    // approver here.
    if (sheet.processed) {
        kvtCheckMan->SetText(sheet.approverName);
        SetControlTag(kvtCheckMan, sheet.approverId);
    }
    vsFlgList->SetRedraw(false);
    // Cutting back to the heading first drops the former lines; the second call makes one row per
    // line plus the heading, so 3 lines give 4 rows.
    vsFlgList->SetRows(1);
    vsFlgList->SetRows(int(sheet.lines.size()) + 1);
    int r = 0;
    for (const CheckPostLine& l : sheet.lines) {
        ++r;
        // The order must match the headings and the column numbers used elsewhere: 0 item, 4 book,
        // 5 counted, 6 difference, 7 to process, 8 reason.
        const QString cells[] = {l.itemId,
                                 l.itemName,
                                 l.model,
                                 l.unit,
                                 rt::NumberText(l.bookQty),
                                 rt::NumberText(l.stockQty),
                                 rt::NumberText(l.diffQty),
                                 rt::NumberText(l.postQty),
                                 l.reason};
        for (int c = 0; c < 9; ++c) vsFlgList->SetTextMatrix(r, c, cells[c]);
    }
    vsFlgList->SetFormatString(
        QStringLiteral("货品代码|货品名称|型号|单位|库存数量|盘点数量|盈亏数|处理数|盈(亏)原因"));
    SetGridFormat(vsFlgList, QStringLiteral("<<<^>>>><"), false);
    for (int c = 4; c <= 7; ++c) vsFlgList->SetColFormat(c, DbAccess::NumberFormat(intQtyDecimals));
    vsFlgList->SetColWidth(1, 1500);
    vsFlgList->SetRedraw(true);
    blnProcessed = sheet.processed;
    // An open sheet with lines can be worked on, a processed one with lines is locked, and one
    // without lines cannot be processed. blnProcessing and blnProcessed are not opposites: an open
    // sheet without lines has both false.
    if (!sheet.lines.isEmpty() && !sheet.processed) {
        blnProcessing = true;
        kvtCheckMan->SetLocked(false);
        txtMemo->setReadOnly(false);
        // Done only for open sheets, so a processed sheet still shows a stored 0.
        BlankZeroPostQty();
    } else if (!sheet.lines.isEmpty()) {
        blnProcessing = false;
        kvtCheckMan->SetLocked(true);
        txtMemo->setReadOnly(true);
    } else {
        blnProcessing = false;
    }
    // Editing stays off until CellEntered allows it for a particular cell.
    vsFlgList->SetEditable(false);
    // The keyboard comes to the first line's code, not to the heading: one Enter there goes to its quantity to
    // process, so the first keys typed after it land in 处理数 and not in the reason.
    if (vsFlgList->IsActiveControl())
        vsFlgList->Select(1, 0);
    else
        StartOnFirstLine(vsFlgList, 0);
    // Focus is moved only in a visible window, here and in the other methods.
    if (isVisible()) vsFlgList->setFocus();
    strLoadedNo = no;
}

// ---- Header -------------------------------------------------------------------

void frmICheckPost::PickSheet() {
    // Giving up the pick leaves the loaded sheet alone. Column 1 of the result is the sheet
    // number.
    if (!slipparts::Pick(this, kSheetsSql)) return;
    dataLook(gPopResult.value(1).toString());
}

void frmICheckPost::kvTxtCheckNo_Validate() {
    const QString typed = TrimSpaces(kvTxtCheckNo->Text());
    if (typed.isEmpty()) return;
    // The typed number is bound as a parameter, not joined into the SQL text.
    Recordset rs = gConn->OpenRecordset(kSheetsSql + QStringLiteral("where icheck.StockCheckID=?"), {typed});
    if (rs.IsEOF()) {
        RefuseCode(kvTxtCheckNo);
        return;
    }
    // The number goes on as the database returns it, which may differ from the typed text.
    dataLook(rs.Value(0).toString());
}

void frmICheckPost::PickApprover() {
    // The approver can be chosen only while an open sheet is loaded.
    if (!blnProcessing) return;
    if (!slipparts::Pick(this, kEmployeesSql)) return;
    // The box shows the name and the tag holds the id; posting reads only the tag.
    kvtCheckMan->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtCheckMan, gPopResult.value(1).toString());
}

void frmICheckPost::kvtCheckMan_Validate() {
    if (!blnProcessing) return;
    if (IsBlank(kvtCheckMan->Text())) {
        // Emptying the box must also drop the id, or the former approver would still be posted.
        SetControlTag(kvtCheckMan, QString());
        return;
    }
    slipparts::CheckLookup(kvtCheckMan, kEmployeesSql, QStringLiteral("名称"), QStringLiteral("代码"),
                           QStringLiteral("名称"), QStringLiteral("代码"));
}

// ---- Grid ---------------------------------------------------------------------

void frmICheckPost::CellEntered() {
    const int row = vsFlgList->Row(), col = vsFlgList->Col();
    if (row < 1) return;
    const bool line = !IsBlank(vsFlgList->TextMatrix(row, 0));
    // Editability is decided anew for each cell: the row must hold an item code, the column must
    // be 7 or 8, and the sheet must be open.
    vsFlgList->SetEditable(line && (col == 7 || col == 8) && blnProcessing);
    if (col == 7 || col == 8) PaintEntryCell(vsFlgList, row, col, kEntryBack);
    // The first blank row below the lines may be entered, a further one may not: with lines in
    // rows 1 to 3, row 4 keeps the keyboard and row 5 sends it to the approver.
    if (row >= 2 && !line && IsBlank(vsFlgList->TextMatrix(row - 1, 0)) && isVisible()) kvtCheckMan->setFocus();
}

void frmICheckPost::CellLeft() {
    const int row = vsFlgList->Row(), col = vsFlgList->Col();
    if (row < 1 || col < 0) return;
    RestoreEntryCell(vsFlgList, row, col);
    // A blank quantity stays blank instead of turning into a formatted zero. A typed one is
    // rounded to four decimals before formatting, so 2.34567 becomes 2.3457 and is then written
    // with the quantity format.
    if (col == 7 && !IsBlank(vsFlgList->TextMatrix(row, 0)) && !IsBlank(vsFlgList->TextMatrix(row, 7)))
        vsFlgList->SetTextMatrix(
            row, 7, rt::Format(RoundTo(vsFlgList->ValueMatrix(row, 7), 4), DbAccess::NumberFormat(intQtyDecimals)));
}

// Handles keys on a cell, and also Enter from the cell editor. A key it uses is set to 0 through
// the reference so the grid does not act on it as well; keys other than Enter on a valid row are
// left unchanged.
void frmICheckPost::GridKeyDown(int& keyCode, int shift) {
    Q_UNUSED(shift);
    const int row = vsFlgList->Row(), col = vsFlgList->Col();
    if (row < 1) return;
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13;
    const bool line = !IsBlank(vsFlgList->TextMatrix(row, 0));
    // The first condition holds for every key, not just Enter: with one line in row 1, any key on
    // row 3 moves on to the approver, while on row 2 only Enter does.
    if ((row >= 2 && IsBlank(vsFlgList->TextMatrix(row - 1, 0))) || (enter && !line)) {
        // Below the lines, and Enter on a row without a line: the keyboard goes on to the approver.
        keyCode = 0;
        if (isVisible()) kvtCheckMan->setFocus();
        return;
    }
    if (!enter) return;
    // Enter goes along the cells that take a key: 处理数, 原因, the next line's 处理数; past the last line, on to
    // the approver.
    keyCode = 0;
    if (col < 8) {
        // From columns 0 to 6 Enter goes to 7, and from 7 to 8.
        vsFlgList->SetCol(col < 7 ? 7 : 8);
    } else if (row + 1 < vsFlgList->Rows() && !IsBlank(vsFlgList->TextMatrix(row + 1, 0))) {
        // From the reason, Enter goes down a row only if that row has an item code; blank rows
        // left from a longer sheet count as the end.
        vsFlgList->SetRow(row + 1);
        vsFlgList->SetCol(7);
    } else if (isVisible()) {
        kvtCheckMan->setFocus();
    }
}

void frmICheckPost::GridMouseDown() {
    const int row = vsFlgList->Row();
    // A click needs its own test, since clicking the current cell again need not raise EnterCell.
    if (row >= 2 && IsBlank(vsFlgList->TextMatrix(row - 1, 0)) && isVisible()) kvtCheckMan->setFocus();
}

// ---- Toolbar, post and delete ---------------------------------------------------

PostInput frmICheckPost::InputFromWindow() const {
    PostInput in;
    in.number = TrimSpaces(kvTxtCheckNo->Text());
    in.date = lblCheckDate->text();
    // Ids come from the tags, not from the names on screen.
    in.warehouseId = ControlTag(lblWhName);
    in.approverId = ControlTag(kvtCheckMan);
    in.note = txtMemo->text();
    in.qtyDigits = intQtyDecimals;
    in.priceDigits = intPriceDecimals;
    // Every row below the heading is handed over, blank ones included; no row is dropped here.
    for (int r = 1; r < vsFlgList->Rows(); ++r) {
        PostRow row;
        row.itemId = vsFlgList->TextMatrix(r, 0);
        row.itemName = vsFlgList->TextMatrix(r, 1);
        row.unit = vsFlgList->TextMatrix(r, 3);
        row.bookQty = vsFlgList->ValueMatrix(r, 4);
        row.diffQty = vsFlgList->ValueMatrix(r, 6);
        // The quantity to process travels as text, unlike the book quantity and the difference, so
        // that nothing entered can be told from 0.
        row.postText = MoneyToNumText(vsFlgList->TextMatrix(r, 7));
        // Whatever MoneyToNumText makes of a blank cell, the row must carry an empty text.
        if (IsBlank(vsFlgList->TextMatrix(r, 7))) row.postText.clear();
        row.reason = vsFlgList->TextMatrix(r, 8);
        in.rows.append(row);
    }
    return in;
}

bool frmICheckPost::PostSurplusShortage() {
    // An open cell editor is closed first, because InputFromWindow reads the cells and would miss
    // what is still being typed.
    if (vsFlgList->IsEditing()) vsFlgList->FinishEditing();
    const PostInput in = InputFromWindow();
    // The leading :: picks the global function; without it the member of the same name would hide
    // it.
    const PostResult r = ::PostSurplusShortage(*gConn, in);
    // The message is shown for success and failure alike.
    slipparts::Info(r.message);
    if (!r.ok) {
        // Only a wrong number or approver has a box to go to; for other failures the keyboard
        // stays where it is. The entries are kept for another try.
        QWidget* focus = r.focus == CountField::Number     ? static_cast<QWidget*>(kvTxtCheckNo)
                         : r.focus == CountField::Approver ? static_cast<QWidget*>(kvtCheckMan)
                                                           : nullptr;
        if (focus && isVisible()) focus->setFocus();
        return false;
    }
    // Clearing also resets blnProcessing, so the posted sheet no longer counts as pending when the
    // window closes.
    ClearCheckPost();
    // The approver and the memo are locked again: the keyboard goes on to the next sheet's number.
    if (isVisible()) kvTxtCheckNo->setFocus();
    return true;
}

void frmICheckPost::DeleteCheckSheet() {
    if (slipparts::Info(msg::ConfirmDelete(), ui::vbOKCancel) == ui::vbCancel) return;
    // A sheet open for processing is refused, after the question has been answered. The window
    // must first be cleared or hold a sheet that is not being processed.
    if (blnProcessing) {
        slipparts::Info(EditStateMessage(QStringLiteral("删除")));
        return;
    }
    // An empty text means the delete went through; otherwise it is the message to show, and the
    // window keeps its contents.
    const QString failure = ::DeleteCheckSheet(*gConn, kvTxtCheckNo->Text());
    if (!failure.isEmpty()) {
        slipparts::Info(failure);
        return;
    }
    ClearCheckPost();
}

// 保存, and 是 to the question before closing: what the box the keyboard is
// in holds is checked first, and a refusal stops the save there.
bool frmICheckPost::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            // Only the box holding the keyboard needs this check; the others ran theirs when they
            // lost focus.
            QWidget* active = ActiveControl(this);
            if (active == kvTxtCheckNo) kvTxtCheckNo_Validate();
            if (active == kvtCheckMan) kvtCheckMan_Validate();
        }))
        return false;
    return PostSurplusShortage();
}

void frmICheckPost::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增") || word == QStringLiteral("清除")) {
        ClearCheckPost();
        if (isVisible()) kvTxtCheckNo->setFocus();
    } else if (word == QStringLiteral("删除")) {
        DeleteCheckSheet();
        if (isVisible()) kvTxtCheckNo->setFocus();
    } else if (word == QStringLiteral("保存")) {
        // blnProcessed stops a second post of the same sheet before any validation runs.
        if (blnProcessed) {
            slipparts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("打印")) {
        // The "$" before the maker opens an empty first foot piece: 13 pieces.
        const QString header = QStringLiteral("盘点单号：|") + kvTxtCheckNo->Text() + QStringLiteral("|盘点日期:|") +
                               lblCheckDate->text() + QStringLiteral(";") + QStringLiteral("| 存货仓库:|") +
                               lblWhName->text() + QStringLiteral("$") + QStringLiteral("|制单人:|") +
                               lblMaker->text() + QStringLiteral("|批 准 人:|") + kvtCheckMan->Text() +
                               QStringLiteral(";") + QStringLiteral("|备注:|") + txtMemo->text();
        // In the header text the number, date and warehouse stand before the "$", and the maker,
        // approver and memo after it. The count of 13 has to follow any change to those pieces.
        PrintGrid(QStringLiteral("iCheckPost"), ControlTag(this), 2, vsFlgList, 0, 13, header);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// ---- Keys and closing -------------------------------------------------------------

void frmICheckPost::Form_KeyPress(int& keyAscii) {
    // The grid handles its own keys: Enter moves between cells in GridKeyDown and must not jump to
    // the next field here.
    if (ActiveControl(this) == vsFlgList) return;
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    // The semicolon is listed besides the quote; it is also a separator in the print header, which
    // includes the memo and the approver.
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

// Entries count as pending only when an open sheet has both a number and an approver id; without
// an approver there is nothing that could be saved. KeepOpen receives the toolbar's save, so
// saving on close runs the same checks, and its answer decides whether the close is ignored.
void frmICheckPost::closeEvent(QCloseEvent* event) {
    // A refused or failed post keeps the window open with its entries.
    const bool pending = !IsBlank(ControlTag(kvtCheckMan)) && !IsBlank(kvTxtCheckNo->Text()) && blnProcessing;
    if (slipparts::KeepOpen(this, pending, [this] { return SaveFromToolbar(); })) {
        event->ignore();
        return;
    }
    WorkWindow::closeEvent(event);
}
