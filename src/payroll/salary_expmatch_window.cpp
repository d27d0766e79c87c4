/*
 * Shows one grid row for each employee type and lets the user choose its salary item and two
 * accounts, by typing or from a picker. Loading fills the grid and takes a stamp of the stored
 * rows in loaded_; saving and deleting go through that stamp, so a change made elsewhere since
 * refuses them. blnEditing decides what the toolbar, the cells and the closing allow: a stored
 * set-up opens locked, and an unstored one opens ready for entry. Every visible name has its code
 * in the hidden column to its left, and the two must be written together.
 */
#include "payroll/salary_expmatch_window.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"
#include "common/kit/control_geometry.h"
#include "common/kit/entry_cells.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/salary_posting.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "shell/prompt.h"

#include <QCloseEvent>

namespace {
using P = PayrollFormParts;
constexpr unsigned int kEntryBack = 0x9E4B8A;

// The picker takes its query as one text, so the year and period are written into it rather than
// bound. The conditions match the account lookup in CellValidate, so picking and typing offer the
// same accounts. Code comes first and name second, the order in which CellPick reads them.
QString AccountsSql() {
    return QStringLiteral(
               "SELECT Distinct AccID as 科目代码,AccName as 科目名称 From aMyAccList WHERE LastLevel<>0 and "
               "Year=%1 and Period=%2 Order By AccID ")
        .arg(gCurYear)
        .arg(gCurPeriod);
}
} // namespace

frmHSalaryExpMatch::frmHSalaryExpMatch(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHSalaryExpMatch"));
    // kvbGroup_Click compares button captions with 保存, 删除 and 修改, so a word changed here must
    // change there too; 帮助 is left to the base class.
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("保存删除修改帮助"), this,
             QStringLiteral("工资费用分配设置"));
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    vsF1->SetEntryGrid(true);
    geom::SetGeometry(vsF1, 100, 700, 9600, 4600);
    geom::Resize(this, 9900, 5800);
    LayoutFrame();

    // Coming back to the grid may leave the current cell the same, so gaining and losing the focus
    // run the same handlers as entering and leaving a cell.
    connect(vsF1, &FlexGrid::EnterCell, this, &frmHSalaryExpMatch::CellEntered);
    connect(vsF1, &FlexGrid::GotFocus, this, &frmHSalaryExpMatch::CellEntered);
    connect(vsF1, &FlexGrid::LeaveCell, this, &frmHSalaryExpMatch::CellLeft);
    connect(vsF1, &FlexGrid::LostFocus, this, &frmHSalaryExpMatch::CellLeft);
    // A second guard behind CellEntered: an editor opened by any route on a locked window, a
    // heading or a blank row is cancelled here. An item takes up to 20 characters, an account up
    // to 50.
    connect(vsF1, &FlexGrid::BeforeEdit, this, [this](int row, int col, bool& cancel) {
        if (!blnEditing || !EditableCell(row, col)) {
            cancel = true;
            vsF1->SetEditable(false);
            return;
        }
        vsF1->SetEditMaxLength(col == 3 ? 20 : 50);
    });
    connect(vsF1, &FlexGrid::KeyDownEdit, this, [this](int, int col, int&, int) {
        // Typing edits the text: the lookup button goes until the cell is entered again.
        if (col == 3 || col == 5 || col == 7) vsF1->SetColComboList(col, QString());
    });
    // The same removal for a key pressed before the editor is open; this signal carries no column,
    // so it is read from the grid.
    connect(vsF1, &FlexGrid::KeyDown, this, [this](int&, int) {
        const int col = vsF1->Col();
        if (col == 3 || col == 5 || col == 7) vsF1->SetColComboList(col, QString());
    });
    // Zeroing the key drops the character before it reaches the editor.
    connect(vsF1, &FlexGrid::KeyPressEdit, this, [](int, int, int& keyAscii) {
        if (keyAscii == '\'' || keyAscii == ';') keyAscii = 0;
    });
    // The grid is the window's one field: Enter and Tab go from the item to
    // the two accounts of a type, then to the next type's item.
    MoveAlongKeyCells(nullptr, vsF1, [this](int row, int col) { return blnEditing && EditableCell(row, col); });
    connect(vsF1, &FlexGrid::ValidateEdit, this, &frmHSalaryExpMatch::CellValidate);
    connect(vsF1, &FlexGrid::CellButtonClick, this, &frmHSalaryExpMatch::CellPick);

    // The grid is laid out before the load, which writes into its eight columns. blnEditing is
    // still false here, so CellEntered does nothing if the layout fires it.
    InterfixGridSetup();
    InterfixLoad();
}

// The controls lose the focus while the window goes: their handlers must
// not run on a window half destroyed.
frmHSalaryExpMatch::~frmHSalaryExpMatch() {
    // This body runs before the base classes delete the child widgets, so the signals are cut
    // while the members the handlers read still exist. The search covers nested children as well.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

// blnEditing is the mode of the whole window, while the grid's own flag follows the current cell:
// CellEntered may turn it off on a type name although the window is still being edited.
void frmHSalaryExpMatch::SetEditing(bool editing) {
    blnEditing = editing;
    vsF1->SetEditable(editing);
}

// Columns go in pairs, a hidden code then its visible name: 0 and 1 the type, 2 and 3 the item, 4
// and 5 the expense account, 6 and 7 the salary account. CellValidate and CellPick rely on this
// when they write a code to col - 1. The grid starts with its heading and one blank row.
void frmHSalaryExpMatch::InterfixGridSetup() {
    vsF1->Clear();
    vsF1->SetFixedCols(0);
    vsF1->SetCols(8);
    vsF1->SetRows(2);
    vsF1->SetFixedRows(1);
    vsF1->SetFormatString(
        QStringLiteral("员工类型代码2|员工类型|工资项目代码0|工资项目|费用科目代码4|费用科目|工资科目代码6|工资科目"));
    for (int c : {0, 2, 4, 6}) vsF1->SetColHidden(c, true);
    SetGridFormat(vsF1, QStringLiteral("<<<<<<<<"), false);
}

// When the read fails, the message is shown and the grid and the editing mode stay as they were.
void frmHSalaryExpMatch::InterfixLoad() {
    bool stored = false;
    QVector<InterfixRow> rows;
    try {
        loaded_.Take(*gConn, InterfixRows()); // before the read: a change between them refuses the save
        // The leading :: picks the free function; without it the name would mean this member.
        rows = ::InterfixLoad(*gConn, &stored);
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
        return;
    }
    // The grid only grows: three rows read need four with the heading, and surplus rows from
    // before remain. A blank surplus row does no harm, as EditableCell and InterfixSave pass over
    // rows without a type code.
    if (vsF1->Rows() < rows.size() + 1) vsF1->SetRows(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const InterfixRow& r = rows[i];
        const QStringList cells = {QString::number(r.empTypeId),
                                   r.empTypeName,
                                   r.itemId,
                                   r.itemName,
                                   r.inAccId,
                                   r.inAccName,
                                   r.outAccId,
                                   r.outAccName};
        for (int c = 0; c < cells.size(); ++c) vsF1->SetTextMatrix(i + 1, c, cells[c]);
    }
    SetEditing(!stored);
}

// Closes an open editor first, because the rows are read from the cells; if the editor will not
// close, nothing is saved. False leaves the window in editing mode with its entry, which
// closeEvent relies on to stay open.
bool frmHSalaryExpMatch::InterfixSave() {
    if (vsF1->IsEditing() && !vsF1->FinishEditing()) return false;
    QVector<InterfixRow> rows;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        // A row without a type code is an unused grid row and is not stored.
        if (vsF1->TextMatrix(r, 0).trimmed().isEmpty()) continue;
        InterfixRow row;
        row.empTypeId = int(rt::Val(vsF1->TextMatrix(r, 0)));
        row.empTypeName = vsF1->TextMatrix(r, 1);
        row.itemId = vsF1->TextMatrix(r, 2);
        row.itemName = vsF1->TextMatrix(r, 3);
        row.inAccId = vsF1->TextMatrix(r, 4);
        row.inAccName = vsF1->TextMatrix(r, 5);
        row.outAccId = vsF1->TextMatrix(r, 6);
        row.outAccName = vsF1->TextMatrix(r, 7);
        rows.append(row);
    }
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    QString stale;
    try {
        // An empty text means the rows were written; otherwise it is the reason to show, and the
        // write was refused because the stored rows no longer match loaded_.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            ::InterfixSave(*gConn, rows);
            return true;
        });
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        P::Info(stale);
        return false;
    }
    SetEditing(false);
    frmPrompt::pubShowMe(QString(), false, false, 0);
    P::Info(QStringLiteral("保存完毕！"));
    return true;
}

void frmHSalaryExpMatch::InterfixDelete() {
    if (P::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    QString stale;
    try {
        // The set-up deleted is the one shown: another copy's change since refuses.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            ::InterfixDelete(*gConn);
            return true;
        });
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
        return;
    }
    if (!stale.isEmpty()) {
        P::Info(stale);
        return;
    }
    // The reload writes only the rows it reads, so the old texts and hidden codes are blanked
    // first.
    for (int r = 1; r < vsF1->Rows(); ++r)
        for (int c = 0; c < vsF1->Cols(); ++c) vsF1->SetTextMatrix(r, c, QString());
    // Takes a fresh stamp as well, and sets the editing mode from what is now stored.
    InterfixLoad();
}

// Saving needs the editing mode, while deleting and changing need the locked one; in the wrong
// mode the user is told so and nothing happens.
void frmHSalaryExpMatch::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (!blnEditing)
            P::Info(EditStateMessage(word));
        else
            InterfixSave();
    } else if (word == QStringLiteral("删除")) {
        if (blnEditing)
            P::Info(EditStateMessage(word));
        else
            InterfixDelete();
    } else if (word == QStringLiteral("修改")) {
        if (blnEditing) {
            P::Info(EditStateMessage(word));
        } else {
            // Must come before the focus is set: CellEntered, run by the focus, returns at once
            // while blnEditing is false.
            SetEditing(true);
            P::Info(msg::EditAllowed());
            vsF1->setFocus(); // on the first item, where the change begins
        }
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// ---- cells ---------------------------------------------------------------------------

bool frmHSalaryExpMatch::EditableCell(int row, int col) const {
    // Only the three visible names of a row that has a type code can be edited; the heading, the
    // type's own name and blank rows cannot.
    return (col == 3 || col == 5 || col == 7) && row >= 1 && !vsF1->TextMatrix(row, 0).trimmed().isEmpty();
}

void frmHSalaryExpMatch::CellEntered() {
    if (!blnEditing) return;
    const int row = vsF1->Row(), col = vsF1->Col();
    if (!EditableCell(row, col)) {
        vsF1->SetEditable(false);
        return;
    }
    vsF1->SetEditable(true);
    PaintEntryCell(vsF1, row, col, kEntryBack);
    // Puts back the lookup button that a key press removed.
    vsF1->SetColComboList(col, QStringLiteral("..."));
}

// Runs without asking for blnEditing, so a cell painted before a save locked the window still gets
// its look back.
void frmHSalaryExpMatch::CellLeft() { RestoreEntryCell(vsF1, vsF1->Row(), vsF1->Col()); }

// An item or account typed is taken by its code or its exact name; one
// typed that names none is said and asked for again in its cell, the cell
// keeping what it held (shown again in the editor, selected, so the good
// one typed next replaces it): no allocation loses its item or account to a
// mistyped code. A cell emptied empties the item or account; a cell passed
// as it stood keeps what is stored, as it is shown.
void frmHSalaryExpMatch::CellValidate(int row, int col, bool& cancel) {
    if (!blnEditing || !EditableCell(row, col)) return;
    const QString typed = vsF1->EditText();
    // Unchanged text is not looked up, so a stored item no longer active, or an account outside
    // the current period, survives a pass through its cell.
    if (typed == vsF1->TextMatrix(row, col)) return;
    QString code, name;
    try {
        if (col == 3) {
            // The item by its code or its exact name, as typed.
            Recordset rs = gConn->OpenRecordset(
                QStringLiteral("Select SalaryItemID,SalaryItem From hSalaryItems where active<>0 and "
                               "(SalaryItemID=? or SalaryItem=?)"),
                {typed, typed});
            if (!rs.IsEOF()) {
                code = rt::ToText(rs.Value(0));
                name = rt::ToText(rs.Value(1));
            }
        } else {
            // Accounts are matched after trimming, unlike items. If the text fits several, the
            // lowest code is taken.
            const QString q = typed.trimmed();
            Recordset rs = gConn->OpenRecordset(
                QStringLiteral("SELECT distinct AccID,AccName From aMyAccList WHERE LastLevel<>0 and Year=? and "
                               "Period=? and (AccID=? Or AccName=?) Order By AccID"),
                {int(gCurYear), int(gCurPeriod), q, q});
            if (!rs.IsEOF()) {
                code = rt::ToText(rs.Value(0));
                name = rt::ToText(rs.Value(1));
            }
        }
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
        // With no code, typed text is refused below just like an unknown one, so a failed lookup
        // never changes the row.
        code.clear();
    }
    if (code.isEmpty() && !IsBlank(typed)) {
        RefuseCellCode(vsF1, row, col, cancel);
        return;
    }
    // The code goes to the hidden column and the name replaces the typed text in the editor: an
    // account code typed in column 5 is stored in column 4 and shown as its name. For an emptied
    // cell both are empty.
    vsF1->SetTextMatrix(row, col - 1, code);
    vsF1->SetEditText(name);
}

void frmHSalaryExpMatch::CellPick(int row, int col) {
    if (!blnEditing || !EditableCell(row, col)) return;
    if (col == 3)
        gPopSQL = QStringLiteral("Select SalaryItemID as 工资项代码,SalaryItem as 工资项名称,EmpTypeID as 类型代码,"
                                 "EmpTypeName as 员工类型 From hSalaryItems where active<>0 ");
    else
        gPopSQL = AccountsSql();
    ShowPopPicker(this);
    // The picker answers through gPopResult: a false first value means nothing was chosen and the
    // cell stays. The next two are code and name, so both queries must begin with those columns.
    if (!gPopResult.value(0).toBool()) return;
    vsF1->SetTextMatrix(row, col - 1, gPopResult.value(1).toString());
    vsF1->SetTextMatrix(row, col, gPopResult.value(2).toString());
}

// ---- keys and closing -----------------------------------------------------------------

void frmHSalaryExpMatch::Form_KeyPress(int& keyAscii) { FormParts::EntryKey(this, blnEditing, keyAscii); }

// Asks whenever the window is in editing mode, even if nothing was typed, as with a set-up not
// stored yet. No closes without saving.
void frmHSalaryExpMatch::closeEvent(QCloseEvent* event) {
    if (blnEditing) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        if (answer == ui::vbYes && !InterfixSave()) {
            // A refused or failed save keeps the window open with the entry.
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
