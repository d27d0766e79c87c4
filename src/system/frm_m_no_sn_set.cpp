/*
 * Lets the user edit document numbering rules in a grid and writes them back together. LoadRules
 * turns each rule into a row, and the hidden level column tells rows that can be edited from group
 * rows. TakesKey is the one place that decides which cells are open; entering a cell, finishing an
 * edit and moving by keyboard all ask it. SaveRules reads the whole grid back, checks the steps
 * and stores the rows through SaveLoadedRows against the stamp taken before loading.
 */
#include "common/error_text.h"
#include "platform/runtime/characters.h"
#include "system/frm_m_no_sn_set.h"

#include "common/kit/control_geometry.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "system/system_records.h"
#include "system/window_bits.h"

namespace {
// Written into the rule column when a rule is switched to dates; it is emptied again when the
// switch is taken off.
const QString kDateRule = QStringLiteral("YYYYMMDDXXX");

// Keeps the digits of a text (what the digit filter lets through, for a
// pasted text too), at most limit of them.
QString DigitsOnly(const QString& text, int limit) {
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9' && out.size() < limit) out += c;
    return out;
}
} // namespace

frmMNoSnSet::frmMNoSnSet(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmMNoSnSet"));
    vsF = new FlexGrid(this);
    vsF->setObjectName(QStringLiteral("vsF"));
    geom::SetGeometry(vsF, 100, 750, 7200, 4900);

    SetControlTag(this, QStringLiteral("Others"));
    InitForm(QStringLiteral("Others"), QString(), QStringLiteral("保存帮助"), this, QStringLiteral("业务自动单号设置"));
    SetFormHelpContextID(this, 900103);
    // The rows are filled before the grid's signals are connected, so building the list does not
    // run the edit handlers.
    LoadRules();

    connect(vsF, &FlexGrid::EnterCell, this, &frmMNoSnSet::SetCellEditable);
    connect(vsF, &FlexGrid::Click, this, [this] {
        const int row = vsF->Row(), col = vsF->Col();
        // A group row has no date switch of its own: a click on that cell puts it back to False.
        if (col == colByDate && !IsRuleRow(row) && row >= 1)
            vsF->SetTextMatrix(row, colByDate, QStringLiteral("False"));
        // One click opens a text cell for typing. The date column is left out, as it is a tick
        // box.
        if (vsF->Editable() && col != colByDate) vsF->EditCell();
    });
    connect(vsF, &FlexGrid::BeforeEdit, this, [this](int row, int col, bool& cancel) {
        if (!IsRuleRow(row)) {
            cancel = true;
            return;
        }
        // The limits are 2 characters for the prefix, 9 digits for the counter and 3 for the step,
        // so a step is at most 999. ValidateEdit repeats these numbers and must be changed with
        // them.
        vsF->SetEditMaxLength(col == colPrefix ? 2 : col == colValue ? 9 : col == colStep ? 3 : 0);
    });
    connect(vsF, &FlexGrid::KeyPressEdit, this, [this](int row, int col, int& key) {
        // On a group row the keys for prefix, counter and step are swallowed.
        if (!IsRuleRow(row)) {
            if (col == colPrefix || col == colValue || col == colStep) key = 0;
            return;
        }
        if (col == colValue || col == colStep)
            key = DbAccess::FilterCharKey(key, QStringLiteral("0123456789"), true, true);
    });
    connect(vsF, &FlexGrid::ValidateEdit, this, [this](int row, int col, bool&) {
        // A pasted text passes no key filter: the same rules hold for it.
        if (!IsRuleRow(row)) return;
        // For example, "No. 12-345" becomes "12345": everything but digits goes, and what lies
        // beyond the ninth digit is cut.
        if (col == colValue) vsF->SetEditText(DigitsOnly(vsF->EditText(), 9));
        if (col == colStep) vsF->SetEditText(DigitsOnly(vsF->EditText(), 3));
        if (col == colPrefix) vsF->SetEditText(LeftCharacters(vsF->EditText(), 2));
    });
    connect(vsF, &FlexGrid::AfterEdit, this, &frmMNoSnSet::AfterCellEdit);
    // The grid is the window's one field: Enter and Tab go round the cells a
    // rule takes, past the headings.
    MoveAlongKeyCells(nullptr, vsF, [this](int row, int col) { return TakesKey(row, col); });
}

bool frmMNoSnSet::TakesKey(int row, int col) const {
    if (!IsRuleRow(row)) return false;
    // A rule by date has its counter and step emptied, so those two cells are closed while the
    // switch is ticked.
    const bool byDate = CellTicked(vsF->TextMatrix(row, colByDate));
    return col == colPrefix || col == colByDate || (!byDate && (col == colValue || col == colStep));
}

void frmMNoSnSet::LoadRules() {
    // The stamp is taken before the rules are read, so a change between the
    // two refuses the save rather than slip under it.
    if (gConn) loaded_.Take(*gConn, NumberingRuleRows());
    const QVector<NumberingRule> rules = gConn ? ReadNumberingRules(*gConn) : QVector<NumberingRule>();
    // Painting is held back until the grid is complete and switched on again at the end.
    vsF->SetRedraw(false);
    vsF->Clear();
    vsF->SetCols(8);
    vsF->SetFixedRows(1);
    vsF->SetFixedCols(0);
    // Row 0 holds the headings, so rule i stands in row i + 1. SaveRules relies on the same shift.
    vsF->SetRows(1 + rules.size());
    const QStringList heads{QStringLiteral("SysID"),        QStringLiteral("单据类型"),     QStringLiteral("前缀"),
                            QStringLiteral("是否时间序列"), QStringLiteral("时间序列规则"), QStringLiteral("当前单号"),
                            QStringLiteral("单号增量"),     QStringLiteral("level")};
    for (int c = 0; c < heads.size(); ++c) vsF->SetTextMatrix(0, c, heads[c]);
    for (int i = 0; i < rules.size(); ++i) {
        const NumberingRule& r = rules[i];
        const int row = i + 1;
        vsF->SetTextMatrix(row, colId, r.sysId);
        vsF->SetTextMatrix(row, colName, r.sysName);
        vsF->SetTextMatrix(row, colPrefix, r.prefix);
        vsF->SetTextMatrix(row, colByDate, r.byDate ? QStringLiteral("True") : QStringLiteral("False"));
        vsF->SetTextMatrix(row, colRule, r.timeRule);
        vsF->SetTextMatrix(row, colValue, r.value);
        vsF->SetTextMatrix(row, colStep, r.increment);
        vsF->SetTextMatrix(row, colLevel, QString::number(r.level));
        if (r.level == 1) vsF->SetIsSubtotal(row, true);
        vsF->SetRowOutlineLevel(row, r.level);
        // A step stored for a group row or a rule by date is not shown, and since SaveRules reads
        // the grid, it is saved as blank.
        if (r.level == 1 || r.byDate) vsF->SetTextMatrix(row, colStep, QString());
    }
    vsF->SetEditable(false);
    vsF->SetColHidden(colId, true);
    vsF->SetColHidden(colLevel, true);
    vsF->SetColDataType(colByDate, flexDTBoolean);
    vsF->SetOutlineCol(colName);
    vsF->SetOutlineBar(flexOutlineBarComplete);
    const int widths[] = {0, 1620, 720, 1350, 1500, 1080, 720, 0};
    const int aligns[] = {flexAlignLeftCenter, flexAlignGeneral,     flexAlignLeftCenter,  flexAlignCenterCenter,
                          flexAlignLeftCenter, flexAlignRightCenter, flexAlignRightCenter, flexAlignLeftCenter};
    for (int c = 0; c < 8; ++c) {
        // A width of 0 in the table means the width is not set; it stands at the two hidden
        // columns.
        if (widths[c]) vsF->SetColWidth(c, widths[c]);
        vsF->SetColAlignment(c, aligns[c]);
        vsF->SetFixedAlignment(c, flexAlignCenterCenter);
    }
    vsF->SetRedraw(true);
}

bool frmMNoSnSet::IsRuleRow(int row) const {
    // Level 2 marks a rule that can be edited. The heading row is excluded first, and a blank
    // level reads as 0 and does not count.
    return row >= 1 && row < vsF->Rows() && vsF->TextMatrix(row, colLevel).trimmed().toInt() == 2;
}

void frmMNoSnSet::SetCellEditable() { vsF->SetEditable(TakesKey(vsF->Row(), vsF->Col())); }

// Keeps the dependent cells in line with the date switch: ticked puts in the date rule and empties
// counter and step, unticked empties the rule text. The cell's editability is then worked out
// again, because the switch may have changed it.
void frmMNoSnSet::AfterCellEdit(int row, int) {
    if (!IsRuleRow(row)) return;
    if (CellTicked(vsF->TextMatrix(row, colByDate))) {
        vsF->SetTextMatrix(row, colRule, kDateRule);
        vsF->SetTextMatrix(row, colValue, QString());
        vsF->SetTextMatrix(row, colStep, QString());
    } else {
        vsF->SetTextMatrix(row, colRule, QString());
    }
    SetCellEditable();
}

bool frmMNoSnSet::SaveRules() {
    // A value still in the open editor must reach the grid before the rows are read; if the cell
    // refuses to close, nothing is saved.
    if (vsF->IsEditing() && !vsF->FinishEditing()) return false;
    QVector<NumberingRule> rules;
    // Group rows are collected too, which keeps position i in the list equal to grid row i + 1.
    for (int r = 1; r < vsF->Rows(); ++r) {
        NumberingRule rule;
        rule.sysId = vsF->TextMatrix(r, colId);
        rule.sysName = vsF->TextMatrix(r, colName);
        rule.prefix = vsF->TextMatrix(r, colPrefix);
        rule.byDate = CellTicked(vsF->TextMatrix(r, colByDate));
        rule.timeRule = vsF->TextMatrix(r, colRule);
        rule.value = vsF->TextMatrix(r, colValue);
        rule.increment = vsF->TextMatrix(r, colStep);
        rule.level = vsF->TextMatrix(r, colLevel).trimmed().toInt();
        rules.append(rule);
    }
    if (const int missing = FirstRuleWithoutStep(rules); missing >= 0) {
        // The answer is a position in the list, -1 or lower when nothing is missing; position 4
        // selects grid row 5 below.
        SysInfo(QStringLiteral("单号增量必须大于0"));
        // The step is asked for where it is missing, its cell open.
        vsF->Select(missing + 1, colStep);
        vsF->RefuseEdit();
        return false;
    }
    QString stale;
    try {
        // All rows are written in one call, which is refused with a message if the stored rules no
        // longer match the stamp.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            SaveNumberingRules(*gConn, rules);
            return true;
        });
    } catch (const DbError& e) {
        SysInfo(ErrorNumberText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        SysInfo(stale);
        return false;
    }
    SysInfo(QStringLiteral("保存完毕！"));
    return true;
}

void frmMNoSnSet::kvbGroup_Click(int index) {
    if (ButtonCaption(index) == u"保存")
        SaveRules();
    else
        WorkWindow::kvbGroup_Click(index);
}

void frmMNoSnSet::Form_KeyPress(int& keyAscii) {
    // Enter inside the grid is left to the grid's own movement between cells; elsewhere it goes to
    // the next field.
    if (keyAscii == 13 && !vsF->IsActiveControl()) FocusNextField(this);
}
