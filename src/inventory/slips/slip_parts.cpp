/*
 * Builds the controls of a stock slip and of a slip list, and carries out the checks, key rules
 * and messages their windows have in common. The functions keep no object of their own:
 * BuildSlipForm and BuildListFilter hand back a struct of control pointers, which the window
 * passes to the later calls. What a slip holds is read back from the screen: the text and tag of a
 * box, the caption of the total, the cells of the grid. Row 0 of the grid is the heading, columns
 * 0 to 6 are code, name, model, unit, quantity, price and amount, and a blank column 0 marks a row
 * as empty. Lookups run on gConn, and picks come back through the globals of the picker.
 */
#include "inventory/slips/slip_parts.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_movement.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <iterator>

namespace slipparts {

// ---- Lookups and messages ------------------------------------------------------

void CheckLookup(kvText* box, const QString& sql, const QString& firstCol, const QString& secondCol,
                 const QString& textCol, const QString& tagCol) {
    const QString typed = TrimSpaces(box->Text());
    if (typed.isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(sql);
    // The search leaves rs on the row it found, and the text and the tag are both read from that
    // row.
    if (!rs.IsEOF() && FindCodeOrName(rs, typed, firstCol, secondCol)) {
        box->SetText(FieldValue(rs.Fields(textCol)).toString());
        SetControlTag(box, FieldValue(rs.Fields(tagCol)).toString());
        return;
    }
    RefuseCode(box);
}

void CheckWarehouse(kvText* box, QWidget* nameLabel, const QString& sql) {
    // Without a QLabel behind nameLabel the cast gives null, and the check then works on the box
    // alone.
    auto* label = qobject_cast<QLabel*>(nameLabel);
    const QString typed = TrimSpaces(box->Text());
    if (typed.isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(sql);
    if (!rs.IsEOF() && FindCodeOrName(rs, typed, QStringLiteral("名称"), QStringLiteral("代码"))) {
        box->SetText(FieldValue(rs.Fields(QStringLiteral("代码"))).toString());
        if (label) label->setText(FieldValue(rs.Fields(QStringLiteral("名称"))).toString());
        return;
    }
    // The name goes with the refused code, or the label would still show the warehouse found
    // before.
    if (label) label->setText(QString());
    RefuseCode(box);
}

void CheckDept(kvText* box) {
    // The aliases in the SELECT are the column names the search goes by, so both change together.
    // Typing the code 03 of a department leaves its name as the text and 03 as the tag.
    CheckLookup(box, QStringLiteral("SELECT deptID as 代码, deptName as 部门名称 FROM gdept where LowestDept<>0"),
                QStringLiteral("代码"), QStringLiteral("部门名称"), QStringLiteral("部门名称"), QStringLiteral("代码"));
}

// The query goes in and the row comes out through globals: element 0 tells whether a row was
// picked, the columns of the query follow from element 1. The next pick overwrites them, so a
// caller reads gPopResult at once.
bool Pick(QWidget* window, const QString& sql) {
    gPopSQL = sql;
    ShowPopPicker(window);
    return gPopResult.value(0).toBool();
}

// The query has to select the code first and the name second, since element 1 goes to the tag and
// element 2 to the text.
bool PickCodeName(QWidget* window, kvText* box, const QString& sql) {
    if (!Pick(window, sql)) return false;
    box->SetText(gPopResult.value(2).toString());
    SetControlTag(box, gPopResult.value(1).toString());
    return true;
}

QString MoneyCaption(double value) { return rt::Format(value, QStringLiteral("￥###,###.00")); }

// Reads back what MoneyCaption wrote, so a total of 1234.5 shown as ￥1,234.50 is 1234.5 again.
// HasPendingEntry depends on this round trip.
double CaptionValue(const QString& caption) { return rt::Val(MoneyToNumText(caption)); }

int Info(const QString& text, int buttons) { return FormParts::Info(text, buttons); }

bool EntryKey(QWidget* window, QWidget* grid, int& keyAscii, const QString& refused) {
    if (keyAscii == 13) {
        // Enter in the grid leaves with keyAscii still 13 and unfiltered, so that the grid's own
        // handling gets it. False therefore means only that the window need not move the focus.
        if (ActiveControl(window) == grid) return false;
        keyAscii = 0;
        return true;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, refused, false, false);
    return false;
}

// ---- The slip form ----------------------------------------------------------------

SlipForm BuildSlipForm(QWidget* window, const SlipFormNames& names) {
    using FP = FormParts;
    SlipForm f;
    FP::Caption(window, names.numberLabel, names.numberCaption, 200, 830);
    f.number = FP::LookupBox(window, names.numberBox, 20, 1100, 800, 2000);
    FP::Caption(window, QStringLiteral("lblType"), names.typeCaption, 3350, 830);
    f.type = FP::LookupBox(window, QStringLiteral("kvtType"), 20, 4250, 800, 1800);
    FP::Caption(window, QStringLiteral("lblDate"), names.dateCaption, 6300, 830);
    f.date = FP::LookupBox(window, QStringLiteral("kvtDate"), 11, 7200, 800, 1900);
    FP::Caption(window, QStringLiteral("lblStock"), names.stockCaption, 200, 1280);
    f.stock = FP::LookupBox(window, QStringLiteral("kvtStock"), 20, 1100, 1250, 1000);
    f.warehouse = FP::Caption(window, QStringLiteral("lblWarehouse"), QString(), 2150, 1280, 1900);
    FP::Caption(window, QStringLiteral("lblDept"), names.deptCaption, 6300, 1280);
    f.dept = FP::LookupBox(window, QStringLiteral("kvTDept"), 20, 7200, 1250, 1900);
    FP::Caption(window, QStringLiteral("lblSource"), QStringLiteral("对应单据号"), 200, 1730);
    f.source = FP::Caption(window, QStringLiteral("lblSourceID"), QString(), 1300, 1730, 2500);
    f.grid = new FlexGrid(window);
    f.grid->setObjectName(names.grid);
    f.grid->SetEntryGrid(true);
    // Column 0 holds the item code, the same column the key rules below test to tell an empty line
    // from a filled one.
    f.grid->SetLineCodeCol(0);
    geom::SetGeometry(f.grid, 100, 2100, 9000, 3700);
    FP::Caption(window, names.noteLabel, QStringLiteral("备  注"), 200, 5980);
    f.note = FP::TextBox(window, names.noteBox, 100, 1100, 5950, 5000);
    FP::Caption(window, names.sumLabel, QStringLiteral("小计金额"), 6300, 5980);
    f.sum = FP::Caption(window, names.sumBox, QString(), 7200, 5980, 1900);
    // The three people stand under the number, type and date fields, so these left edges repeat
    // those of the first header row.
    const int captionLeft[] = {200, 3350, 6300};
    const int boxLeft[] = {1100, 4250, 7200};
    const int boxWidth[] = {1800, 1800, 1900};
    for (int i = 0; i < 3; ++i) {
        const SlipFormNames::Person& p = names.people[i];
        FP::Caption(window, p.label, p.caption, captionLeft[i], 6480);
        f.people[i] = FP::LookupBox(window, p.box, 20, boxLeft[i], 6450, boxWidth[i]);
    }
    QWidget* const order[] = {f.number, f.type,      f.date,      f.stock,     f.dept,
                              f.note,   f.people[0], f.people[1], f.people[2], f.grid};
    // Each step ties a control to its successor, so the ten entries give nine pairs and the loop
    // stops one short of the end. A new input field needs its place in order, or Tab reaches it
    // out of turn.
    for (int i = 0; i + 1 < int(std::size(order)); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
    return f;
}

void ClearSlipForm(QWidget* window, const SlipForm& form) {
    // This pass empties plain text boxes only, such as the note. The lookup boxes are of another
    // control type and are emptied by name below.
    for (QWidget* w : FormControls(window))
        if (TypeOfControl(w) == ControlType::TextBox) SetControlText(w, QString());
    SetSlipEditable(window, true);
    for (kvText* box : {form.number, form.date, form.stock}) box->SetText(QString());
    // These boxes show a name and keep its code in the tag. CheckLookup leaves the tag alone when
    // the text is empty, so without this the code of the last slip would outlive its name.
    for (kvText* box : {form.type, form.dept, form.people[0], form.people[1], form.people[2]}) {
        box->SetText(QString());
        SetControlTag(box, QString());
    }
    form.warehouse->setText(QString());
    form.source->setText(QString());
    FlexGrid* grid = form.grid;
    // Only the cells are emptied, from row 1 on to spare the heading. Rows added for a long slip
    // stay.
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c) grid->SetTextMatrix(r, c, QString());
    // SetSlipEditable reaches text and lookup boxes only, so the grid is unlocked on its own.
    grid->SetEditable(true);
    // The next slip's lines start on the first line's code, not below the lines of the slip before (a key there,
    // under an empty row, would go to the note).
    if (grid->Row() >= 1 && grid->Col() >= 0) RestoreEntry(grid, grid->Row(), grid->Col());
    // The move comes after RestoreEntry, which needs the old current cell to give it back its
    // stripe.
    StartOnFirstLine(grid);
}

void SetSlipEditable(QWidget* window, bool editable) {
    for (QWidget* w : FormControls(window)) {
        const ControlType t = TypeOfControl(w);
        if (t == ControlType::TextBox || t == ControlType::KvText) SetControlLocked(w, !editable);
    }
}

void ShowMainWarehouse(kvText* stock, QLabel* name) {
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where mainWH<>0"));
    if (rs.IsEOF()) {
        name->setText(QString());
        stock->SetText(QString());
        return;
    }
    name->setText(FieldValue(rs.Fields(QStringLiteral("whname"))).toString());
    stock->SetText(FieldValue(rs.Fields(QStringLiteral("warehouseid"))).toString());
}

// The total is taken from its label, so the label must be up to date before this is asked. A slip
// whose lines add up to 0 does not count as pending.
bool HasPendingEntry(const SlipForm& form, bool editing) {
    return editing && !IsBlank(form.number->Text()) && CaptionValue(form.sum->text()) != 0;
}

void ShowSlipTotal(FlexGrid* grid, QLabel* sum, double value) {
    // A NaN compares false with any limit, so it takes the isfinite test to catch it. On refusal
    // the label keeps its former total, and the row emptied is the grid's current one, which must
    // still be the line just edited.
    if (!std::isfinite(value) || std::abs(value) > 1e15) {
        Info(QStringLiteral("金额超出最大范围,请检查输入是否正确!"));
        for (int c = 4; c <= 6; ++c) grid->SetTextMatrix(grid->Row(), c, QString());
        return;
    }
    sum->setText(MoneyCaption(value));
}

// False does not mean the box is unchanged: an empty box has been filled with the proposed number
// by then. A number in use also ends in false when no rule gives a replacement, and it then stays
// in the box.
bool CheckSlipNumber(kvText* box) {
    const QString typed = TrimSpaces(box->Text());
    if (typed.isEmpty()) {
        box->SetText(ProposeSlipNumber(*gConn));
        return false;
    }
    if (!MovementNumberUsed(*gConn, typed)) return false;
    Info(QStringLiteral("单号已经重复,将给定一个默认值!"));
    bool hasRule = false;
    const QString bare = DuplicateReplacement(*gConn, &hasRule);
    if (!hasRule) return false;
    box->SetText(bare);
    return true;
}

bool PickSlipNumber(QWidget* window, kvText* box, FlexGrid* grid, const QString& direction) {
    // Taken before the picker opens and put back when nothing is picked, so that a cancelled pick
    // leaves the number as it was typed.
    const QString kept = box->Text();
    if (!Pick(window, QStringLiteral(" select ActivityID as 库存变动号,[date] as 变动日期 from iactivities "
                                     "where activitytype='") +
                          direction + QStringLiteral("'"))) {
        box->SetText(kept);
        return false;
    }
    box->SetText(gPopResult.value(1).toString());
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c : {0, 2, 3, 4, 5, 6}) grid->SetTextMatrix(r, c, QString());
    return true;
}

void ShowRefusal(QWidget* window, const SlipSaveResult& r, kvText* number,
                 std::initializer_list<std::pair<SlipField, QWidget*>> fields) {
    Info(r.message);
    if (r.duplicate && r.hasReplacement) number->SetText(r.replacement);
    // The focus is set last, after the message has been answered. A field missing from the list
    // leaves the focus where it is, and if one is listed twice the later widget wins.
    QWidget* focus = nullptr;
    for (const auto& f : fields)
        if (f.first == r.focus) focus = f.second;
    if (focus && window->isVisible()) focus->setFocus();
}

bool KeepOpen(QWidget* form, bool pending, const std::function<bool()>& save) {
    // save runs only on the answer yes, and its true lets the window close. The answer no closes
    // too, without saving, and with nothing pending no question is asked.
    if (!pending) return false;
    const int answer = AskSaveEntry(form, QStringLiteral("退出"), ui::vbYesNoCancel);
    // The entry is kept when the save is refused or fails.
    return answer == ui::vbCancel || (answer == ui::vbYes && !save());
}

// ---- The line grid -----------------------------------------------------------------

void SetLineColumns(FlexGrid* grid, const QString& align) {
    SetGridFormat(grid, align, false);
    // The widths cover columns 0 to 5, from the code to the price. The amount in column 6 gets
    // none here.
    const int widths[] = {900, 1400, 850, 500, 900, 1100};
    for (int c = 0; c < 6; ++c) grid->SetColWidth(c, widths[c]);
}

// The digits should be the ones given to LineEditKey, or a cell would take decimals that its
// format does not show. The amount has two decimals whatever the settings.
void SetLineFormats(FlexGrid* grid, int qtyDigits, int priceDigits) {
    grid->SetColFormat(4, DbAccess::NumberFormat(qtyDigits));
    grid->SetColFormat(5, DbAccess::NumberFormat(priceDigits));
    grid->SetColFormat(6, DbAccess::NumberFormat(2));
}

void PaintEntry(FlexGrid* grid, int row, int col) {
    grid->SetCell(flexcpBackColor, row, col, QColor(0x4B, 0x9E, 0x9E));
    grid->SetCell(flexcpForeColor, row, col, QColor(0xF0, 0xF0, 0xF0));
}

// Undoes PaintEntry and has to be called for the same cell before the entry moves on, or that cell
// stays highlighted. Odd rows get the light grey stripe, even rows the grid's own background: row
// 1 turns grey, row 2 does not.
void RestoreEntry(FlexGrid* grid, int row, int col) {
    grid->SetCell(flexcpBackColor, row, col, row % 2 ? QColor(0xF0, 0xF0, 0xF0) : grid->BackColor());
    grid->SetCell(flexcpForeColor, row, col, QColor(Qt::black));
}

// Row 1 must exist, since its height is copied. The new row is the last index after growing: 11
// rows become 12, and row 11 is sized.
void AddLine(FlexGrid* grid) {
    grid->SetRows(grid->Rows() + 1);
    grid->SetRowHeight(grid->Rows() - 1, grid->RowHeight(1));
}

void FinishLineEntry(FlexGrid* grid, const std::function<void(int, int)>& afterEdit) {
    // With an editor open the grid ends the edit itself, and afterEdit is not called from here.
    // Otherwise it is called for the current cell, except on the heading row, which holds no line.
    if (grid->IsEditing())
        grid->FinishEditing();
    else if (grid->Row() >= 1)
        afterEdit(grid->Row(), grid->Col());
}

void LineEditKey(FlexGrid* grid, int col, int& key, bool editable, const std::function<void(int&)>& enterOnCell,
                 int qtyDigits, int priceDigits) {
    // The lock is tested before anything else, so that on a locked slip even Enter does nothing.
    if (!editable) {
        key = 0;
        return;
    }
    if (key == 13) {
        // The key is cleared before the edit is ended, so that the same Enter is not handled a
        // second time by the caller.
        key = 0;
        EnterFromCellEditor(grid, enterOnCell);
        return;
    }
    if (col == 4 || col == 5)
        key = DbAccess::FilterNumberKey(key, grid->EditText(), col == 4 ? qtyDigits : priceDigits, grid->EditSelStart(),
                                        grid->EditSelLength(), false);
}

bool TabBelowEmptyLine(QWidget* window, FlexGrid* grid, int keyCode, QWidget* note) {
    // The key is compared with the character code 9, which is not the value of Qt::Key_Tab, so the
    // caller has to pass it in that form.
    if (keyCode != 9 || grid->IsEditing() || ActiveControl(window) != grid) return false;
    const int row = grid->Row();
    // Row 1 has only the heading above it and never counts as below an empty line. With lines in
    // rows 1 and 2, Tab on row 3 stays with the grid, while on row 4 it goes to the note because
    // row 3 has no code.
    if (row <= 1 || !IsBlank(grid->TextMatrix(row - 1, 0))) return false;
    note->setFocus();
    return true;
}

// With lines in rows 1 and 2, a letter on row 3 passes through and can begin a new code, while
// Enter there leaves the grid. On row 4 any key leaves, as row 3 above is blank. The key is spent
// even when leaveTo is hidden and cannot take the focus.
bool KeyPastLines(FlexGrid* grid, int& keyCode, QWidget* leaveTo) {
    const int row = grid->Row();
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13;
    // Below the line after the lines every key ends them; on that line Enter does, at once: none of its cells
    // past the code takes a key, and a key typed into one would be lost.
    const bool below = row > 1 && IsBlank(grid->TextMatrix(row - 1, 0));
    if (!below && !(enter && IsBlank(grid->TextMatrix(row, 0)))) return false;
    keyCode = 0;
    if (leaveTo->isVisible()) leaveTo->setFocus();
    return true;
}

// Meant to run while the code cell is still being edited: the cell then holds the former code and
// typed the new one. The typed text is looked up as it stands, without trimming.
int RefuseUnknownItem(FlexGrid* grid, int row, const QString& typed) {
    if (typed.isEmpty()) return 0;
    if (gConn->Exists(QStringLiteral("SELECT 1 From iItem where Itemid=?"), {typed})) return 0;
    // The card gets the code the cell held before this edit (none on a new line), not the one just typed.
    const bool toCard = FormParts::OfferNewItem(grid->TextMatrix(row, 0));
    // The row is emptied only after the offer, which reads the former code from column 0.
    for (int c = 0; c <= 6; ++c) grid->SetTextMatrix(row, c, QString());
    grid->SetEditText(QString());
    // 否: the emptied code cell asks for another code at once. 是: the card has the keyboard and gives it back to
    // the line, on this code cell, as it closes.
    if (!toCard) grid->RefuseEdit();
    return toCard ? ui::vbYes : ui::vbNo;
}

void ShowSlipLines(FlexGrid* grid, const QVector<SavedSlipLine>& lines) {
    int needed = 1;
    for (const SavedSlipLine& l : lines) needed = qMax(needed, l.rowId + 1);
    if (grid->Rows() < needed) grid->SetRows(needed);
    for (const SavedSlipLine& l : lines) {
        // A row number below 1 would write over the heading or outside the grid.
        if (l.rowId < 1) continue;
        grid->SetTextMatrix(l.rowId, 0, l.itemId);
        grid->SetTextMatrix(l.rowId, 1, l.itemName);
        grid->SetTextMatrix(l.rowId, 2, l.model);
        grid->SetTextMatrix(l.rowId, 3, l.unit);
        grid->SetTextMatrix(l.rowId, 4, rt::NumberText(l.qty));
        grid->SetTextMatrix(l.rowId, 5, rt::NumberText(l.price));
        grid->SetTextMatrix(l.rowId, 6, rt::Format(l.amount, QStringLiteral("#,##0.00")));
    }
}

// ---- The slip lists ---------------------------------------------------------------

QRadioButton* Option(QWidget* parent, const QString& name, const QString& text, int left, int top, int width) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(name);
    geom::SetGeometry(o, left, top, width, 285);
    return o;
}

ListForm BuildListFilter(QWidget* window, const ListNames& names) {
    using FP = FormParts;
    ListForm f;
    FP::Caption(window, QStringLiteral("lblDateChoice"), QStringLiteral("时间选择"), 200, 780);
    f.dateRange = Option(window, QStringLiteral("optDateRange"), QStringLiteral("时间范围"), 1100, 760, 1200);
    f.allDates = Option(window, QStringLiteral("optAllDate"), names.allDates, 2350, 760, 1200);
    f.fromLabel = FP::Caption(window, names.fromLabel, QStringLiteral("从"), 3700, 780);
    f.from = FP::LookupBox(window, names.fromBox, 11, 4000, 760, 1900);
    f.toLabel = FP::Caption(window, names.toLabel, QStringLiteral("到"), 6000, 780);
    f.to = FP::LookupBox(window, names.toBox, 11, 6300, 760, 1900);
    FP::Caption(window, QStringLiteral("lblContent"), QStringLiteral("内容选择"), 200, 1180);
    f.all = Option(window, QStringLiteral("OptAll"), QStringLiteral("全部"), 1100, 1160, 900);
    f.byStore = Option(window, QStringLiteral("optStore"), names.byStore, 2050, 1160, names.byStoreWidth);
    f.byKind = Option(window, QStringLiteral("optKind"), names.byKind, names.byKindLeft, 1160, names.byKindWidth);
    f.title = FP::Caption(window, QStringLiteral("lblTitle"), QString(), 5000, 1180, 1300);
    // Radio buttons with the same parent exclude one another by default, so without two groups a
    // choice of content would clear the choice of dates. No option is checked here; that is left
    // to the window.
    auto* dates = new QButtonGroup(window);
    dates->addButton(f.dateRange);
    dates->addButton(f.allDates);
    auto* content = new QButtonGroup(window);
    content->addButton(f.all);
    content->addButton(f.byStore);
    content->addButton(f.byKind);
    return f;
}

// Both labels start empty and are handed back through the references, to be filled by
// ShowListCount or ShowListError.
void BuildListFooter(QWidget* window, QLabel*& number, QLabel*& sum) {
    using FP = FormParts;
    FP::Caption(window, QStringLiteral("lblCountCaption"), QStringLiteral("共有记录"), 200, 6650);
    number = FP::Caption(window, QStringLiteral("lblNumber"), QString(), 1000, 6650, 500);
    FP::Caption(window, QStringLiteral("lblCountUnit"), QStringLiteral("条"), 1550, 6650);
    FP::Caption(window, QStringLiteral("lblSumCaption"), QStringLiteral("合计金额"), 2100, 6650);
    sum = FP::Caption(window, QStringLiteral("lblSum"), QString(), 2900, 6650, 1500);
    FP::Caption(window, QStringLiteral("lblSumUnit"), QStringLiteral("元"), 4450, 6650);
}

SlipListFilter ListFilter(const ListForm& form, kvText* warehouse, kvText* type) {
    SlipListFilter f;
    // All is also the result when none of the three options is checked.
    f.content = form.byStore->isChecked()  ? SlipListFilter::ByWarehouse
                : form.byKind->isChecked() ? SlipListFilter::ByType
                                           : SlipListFilter::All;
    // For All the text still comes from the type box, and the dates below are copied even when no
    // range is chosen. A reader of the filter goes by content and dateRange first.
    f.text = f.content == SlipListFilter::ByWarehouse ? warehouse->Text() : type->Text();
    f.dateRange = form.dateRange->isChecked();
    f.dateFrom = form.from->Text();
    f.dateTo = form.to->Text();
    return f;
}

void ShowListError(const DbError& e, QLabel* number, QLabel* sum) {
    Info(ErrorNumberText(e));
    // Zeros replace the figures of the last successful query, which would otherwise stand under a
    // list that failed to load.
    number->setText(QStringLiteral("0"));
    sum->setText(QStringLiteral("￥0.00"));
}

void ShowListCount(Recordset& rs, QLabel* number, QLabel* sum) {
    number->setText(QString::number(rs.RecordCount()));
    // The amounts are summed from the result itself, not read back from the grid's texts.
    double total = 0;
    // The loop leaves rs behind its last row, so a caller that still needs the rows has to move
    // back to the first.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) total += rs.Value(4).toDouble();
    sum->setText(rt::Format(total, QStringLiteral("￥#,##0.00")));
}

} // namespace slipparts
