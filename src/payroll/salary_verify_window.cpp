/*
 * Shows and edits the standing salary amounts of many employees in one grid, a row per employee
 * and a column per salary item with AccountType 0. Loading runs as a chain: VerifyGridSetup builds
 * the columns, ListEmployees fills in codes and names, and VerifyAmountsLoad stamps the stored
 * rows and fills in the amounts. blnEditing separates browsing from entry and governs the cells,
 * the toolbar and the question on closing. The item names in grid row 0 are the lookup keys on
 * loading and the item names on saving. The stamp in loaded_ lets a save or delete refuse when the
 * stored rows have changed since.
 */
#include "payroll/salary_verify_window.h"
#include "common/messages.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/emp_salary_window.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/salary_report.h"
#include "payroll/salary_sheet.h"
#include "payroll/standing_amounts.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QCloseEvent>
#include <QLabel>
#include <QRadioButton>

namespace {
using P = PayrollFormParts;
constexpr unsigned int kStrongHr = 0x9E4B8A;
} // namespace

frmHSalaryVerify::frmHSalaryVerify(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHSalaryVerify"));
    // "按" and "录入" with the two options standing in the gap between them.
    P::Caption(this, "lblBy", "按", 200, 800, 300);
    OptFreeItem = P::Option(this, "OptFreeItem", "全体员工", 500, 780, 1200);
    OptDept = P::Option(this, "OptDept", "部门", 1750, 780, 800);
    P::Caption(this, "lblInput", "录入", 2600, 800, 500);
    P::Caption(this, "lblDept", "部门", 3400, 800, 500);
    kvTDept = P::LookupBox(this, "kvTDept", 10, 3900, 760, 1400);
    LblDept = P::Caption(this, "LblDept", "", 5400, 800, 2600);
    vsFGSalary = new FlexGrid(this);
    vsFGSalary->SetEntryGrid(true);
    vsFGSalary->setObjectName(QStringLiteral("vsFGSalary"));
    geom::SetGeometry(vsFGSalary, 100, 1250, 9000, 5000);

    connect(OptFreeItem, &QRadioButton::clicked, this, &frmHSalaryVerify::ScopeAll);
    connect(OptDept, &QRadioButton::clicked, this, &frmHSalaryVerify::ScopeDept);
    connect(kvTDept, &kvText::BtnClick, this, &frmHSalaryVerify::PickDept);
    // Leaving the box checks the department only during entry. While browsing the box may hold a
    // department already listed, and checking it again could reload the grid.
    connect(kvTDept, &kvText::LostFocus, this, [this] {
        if (blnEditing && kvTDept->isEnabled()) DeptValidate();
    });

    connect(vsFGSalary, &FlexGrid::EnterCell, this, &frmHSalaryVerify::CellEntered);
    connect(vsFGSalary, &FlexGrid::GotFocus, this, &frmHSalaryVerify::CellEntered);
    connect(vsFGSalary, &FlexGrid::LeaveCell, this, &frmHSalaryVerify::CellLeft);
    connect(vsFGSalary, &FlexGrid::LostFocus, this, &frmHSalaryVerify::CellLeft);
    connect(vsFGSalary, &FlexGrid::Click, this, [this] {
        if (blnEditing && vsFGSalary->Editable()) vsFGSalary->EditCell();
    });
    // Refuses an edit outside entry, in the code and name columns, in the header, and on rows
    // without an employee code. Such blank rows do occur, because the grid is not shrunk when a
    // shorter list replaces a longer one.
    connect(vsFGSalary, &FlexGrid::BeforeEdit, this, [this](int row, int col, bool& cancel) {
        cancel = !blnEditing || col < 2 || row < 1 || vsFGSalary->TextMatrix(row, 0).trimmed().isEmpty();
        vsFGSalary->SetEditMaxLength(9);
    });
    AmountCells(vsFGSalary, [](int col) { return col >= 2; });
    // Setting keyAscii to 0 swallows the key. The caret position and selection go to the filter
    // along with the text, so it can judge the key by where it would land.
    connect(vsFGSalary, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& keyAscii) {
        if (keyAscii == 13) return; // Enter moves on, as Tab does
        if (col < 2) {
            keyAscii = 0;
            return;
        }
        keyAscii = DbAccess::FilterNumberKey(keyAscii, vsFGSalary->EditText(), 2, vsFGSalary->EditSelStart(),
                                             vsFGSalary->EditSelLength(), false);
    });
    connect(vsFGSalary, &FlexGrid::DblClick, this, &frmHSalaryVerify::OpenEmployee);
    // The grid is entered on the first employee's first amount; Enter and Tab
    // go from amount to amount along the employees' rows, and past the last
    // one on to the next field.
    MoveAlongKeyCells(this, vsFGSalary, [this](int row, int col) {
        return blnEditing && col >= 2 && row >= 1 && !vsFGSalary->TextMatrix(row, 0).trimmed().isEmpty();
    });

    // Load.
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("保存删除修改帮助"), this, QStringLiteral("员工工资确认"));
    geom::Resize(this, 9300, 6700);
    LayoutFrame();
    vsFGSalary->SetEditable(false);
    LblDept->clear();
    // Checking the option in code does not emit clicked, so ScopeAll does not run here; the first
    // listing comes from VerifyGridSetup below.
    OptFreeItem->setChecked(true);
    kvTDept->SetText(QString());
    kvTDept->setEnabled(false);
    // Has to come last: it ends by listing the employees, which reads the option and the
    // department box set above, and the amount load then decides whether the window opens for
    // entry or for browsing.
    VerifyGridSetup();
}

// ---- the grid ----------------------------------------------------------------------

void frmHSalaryVerify::VerifyGridSetup() {
    // The header is a format string with one column per part: two items A and B give
    // 员工代码|员工姓名|A|B, that is 4 columns with the amounts in columns 2 and 3. If the items cannot be
    // read, only the first two columns remain, and VerifyAmountsLoad then does not open entry.
    QString header = QStringLiteral("员工代码|员工姓名");
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select SalaryItemID,SalaryItem,EmpTypeID,AccountType,FixedMoney  From hSalaryItems Where  "
                           "AccountType=0    Order By RankInSheet"));
        for (; !rs.IsEOF(); rs.MoveNext()) header += u'|' + rt::ToText(rs.Value(1));
    } catch (const DbError& e) {
        P::Info(ErrorNumberText(e));
    }
    vsFGSalary->SetRedraw(false);
    vsFGSalary->Clear();
    vsFGSalary->SetFixedCols(0);
    vsFGSalary->SetCols(1);
    // Keeps at least one data row below the fixed header row.
    vsFGSalary->SetRows(qMax(2, vsFGSalary->Rows()));
    vsFGSalary->SetFormatString(header);
    vsFGSalary->SetFixedRows(1);
    for (int c = 2; c < vsFGSalary->Cols(); ++c) {
        vsFGSalary->SetColFormat(c, QStringLiteral("#,##0.00"));
        vsFGSalary->SetColAlignment(c, flexAlignRightCenter);
    }
    vsFGSalary->SetRowHeight(-1, 270);
    SetGridFormat(vsFGSalary, QString(), false);
    vsFGSalary->SetColAlignment(0, flexAlignLeftCenter);
    vsFGSalary->SetColAlignment(1, flexAlignLeftCenter);
    vsFGSalary->SetEditable(false);
    vsFGSalary->SetRedraw(true);
    // Clear has emptied the whole grid, so the employees and amounts must be read again for the
    // new columns.
    VerifyEmployeesLoad();
}

// Empties the text below the header but keeps the number of rows. Forgetting listedDept_ goes with
// it: with the grid empty, naming the same department again has to list it anew.
void frmHSalaryVerify::ClearDataCells() {
    if (vsFGSalary->Rows() > 1) vsFGSalary->Clear(flexClearScrollable, flexClearText);
    listedDept_.clear();
}

void frmHSalaryVerify::VerifyEmployeesLoad() {
    ClearDataCells();
    // The department option without a department lists nobody. Going on would query for a blank
    // DeptID.
    if (OptDept->isChecked() && kvTDept->Text().trimmed().isEmpty()) return;
    ListEmployees(false);
}

// Fills columns 0 and 1 and hands over to VerifyAmountsLoad, which looks the amounts up by the
// codes written here. The caller clears the grid first, so rows past the new list hold no old
// employees.
void frmHSalaryVerify::ListEmployees(bool amountsWhenNone) {
    QString sql = QStringLiteral("Select EmpID as 员工代码,EmpName as 员工姓名 From gEmployee");
    QVariantList params;
    if (OptDept->isChecked()) {
        sql += QStringLiteral(" where [DeptID]=?");
        params << kvTDept->Text().trimmed();
        // Remembered before the query, so a department without employees also counts as listed and
        // DeptValidate does not query it again.
        listedDept_ = kvTDept->Text().trimmed();
    }
    try {
        Recordset rs = gConn->OpenRecordset(sql, params);
        if (rs.IsEOF()) {
            blnEditing = false;
            // Reached from ScopeAll only. The amount load may switch entry back on when the table
            // is empty and there are item columns.
            if (amountsWhenNone) VerifyAmountsLoad();
            return;
        }
        // The grid only grows. After 40 employees a department of 3 fills rows 1 to 3 and leaves
        // rows 4 to 40 blank, which is why loops over the rows skip a blank code.
        if (vsFGSalary->Rows() < rs.RecordCount() + 1) vsFGSalary->SetRows(rs.RecordCount() + 1);
        vsFGSalary->SetRowHeight(-1, 270);
        for (int r = 1; !rs.IsEOF(); rs.MoveNext(), ++r) {
            vsFGSalary->SetTextMatrix(r, 0, rt::ToText(rs.Value(0)));
            vsFGSalary->SetTextMatrix(r, 1, rt::ToText(rs.Value(1)));
        }
    } catch (const DbError& e) {
        P::Info(ErrorNumberText(e));
        return;
    }
    VerifyAmountsLoad();
}

// Takes the stamp, fills the amount cells and sets the mode: browsing when there are stored
// amounts, entry when there are none.
void frmHSalaryVerify::VerifyAmountsLoad() {
    StandingAmounts standing;
    try {
        loaded_.Take(*gConn, VerifyAmountRows()); // before the read: a change between them refuses the save
        standing = StandingAmounts::Load(*gConn);
    } catch (const DbError& e) {
        P::Info(ErrorNumberText(e));
        return;
    }
    const int cols = vsFGSalary->Cols();
    // The test is on the whole table, not on the listed employees. One stored amount of any
    // employee is enough to open the window for browsing, even if every listed row turns out
    // blank.
    if (!standing.IsEmpty()) {
        // One read of the table, looked up by employee and item.
        for (int r = 1; r < vsFGSalary->Rows(); ++r) {
            const QString emp = vsFGSalary->TextMatrix(r, 0);
            if (emp.trimmed().isEmpty()) continue;
            for (int c = 2; c < cols; ++c) {
                const QString amount = standing.Find(emp, vsFGSalary->TextMatrix(0, c).trimmed());
                vsFGSalary->SetTextMatrix(r, c, amount.isNull() ? QString() : amount);
            }
        }
        // Stored amounts are shown locked, together with the filter, until 修改 enables both again.
        blnEditing = false;
        OptFreeItem->setEnabled(false);
        OptDept->setEnabled(false);
        kvTDept->setEnabled(false);
        return;
    }
    // Nothing is stored yet, so entry starts at once, provided there is at least one item column
    // after code and name (2 + 1 = 3).
    blnEditing = cols >= 3;
    if (blnEditing)
        for (int r = 1; r < vsFGSalary->Rows(); ++r)
            for (int c = 2; c < cols; ++c) vsFGSalary->SetTextMatrix(r, c, QString());
}

// ---- filter ------------------------------------------------------------------------

void frmHSalaryVerify::ScopeAll() {
    kvTDept->SetText(QString());
    LblDept->clear();
    kvTDept->setEnabled(false);
    ClearDataCells();
    ListEmployees(true);
}

// Only opens the department box on an empty grid; the employees are listed once PickDept or
// DeptValidate has a department.
void frmHSalaryVerify::ScopeDept() {
    kvTDept->setEnabled(true);
    ClearDataCells();
    blnEditing = true;
}

// The picker works through globals: gPopSQL goes in, and gPopResult comes back with a chosen flag
// at 0, the code at 1 and the name at 2. Only leaf departments are offered, the same limit
// DeptValidate applies to typed text.
void frmHSalaryVerify::PickDept() {
    if (!blnEditing) return;
    gPopSQL = QStringLiteral("Select DeptID as 部门代码,DeptName as 部门名称 From gDept Where [LowestDept]<>0");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvTDept->SetText(gPopResult.value(1).toString());
    LblDept->setText(gPopResult.value(2).toString());
    VerifyEmployeesLoad();
}

// Accepts a code or a name and replaces the text with the code, because ListEmployees filters by
// DeptID.
void frmHSalaryVerify::DeptValidate() {
    const QString text = kvTDept->Text();
    // A blank box empties the grid: VerifyEmployeesLoad clears it and stops there for want of a
    // department.
    if (IsBlank(text)) {
        LblDept->clear();
        VerifyEmployeesLoad();
        return;
    }
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select DeptID,DeptName From gDept Where (DeptID=? Or DeptName=?) And [LowestDept]<>0"),
            {text.trimmed(), text.trimmed()});
        if (rs.IsEOF()) {
            // No leaf department: said, and the typed text stays, asked for again.
            LblDept->clear();
            P::Info(msg::NoSuchCode(text.trimmed()));
            AskAgain(kvTDept);
            return;
        }
        kvTDept->SetText(rt::ToText(rs.Value(0)));
        LblDept->setText(rt::ToText(rs.Value(1)));
    } catch (const DbError& e) {
        P::Info(ErrorNumberText(e));
        return;
    }
    // The department the grid lists already (Enter come round to its box, a
    // save from there): listed again, the amounts typed would be dropped
    // without a sign.
    if (!listedDept_.isEmpty() && kvTDept->Text().trimmed() == listedDept_) return;
    VerifyEmployeesLoad();
}

// ---- save, delete, open ------------------------------------------------------------

bool frmHSalaryVerify::VerifySave() {
    QStringList items;
    // items and each row's cells are both filled from column 2 upward, so cells[i] belongs to
    // items[i]; the two loops must keep the same range.
    for (int c = 2; c < vsFGSalary->Cols(); ++c) items << vsFGSalary->TextMatrix(0, c);
    QVector<SalarySheetRow> rows;
    for (int r = 1; r < vsFGSalary->Rows(); ++r) {
        SalarySheetRow row{vsFGSalary->TextMatrix(r, 0), vsFGSalary->TextMatrix(r, 1), {}};
        if (row.empId.trimmed().isEmpty()) continue;
        for (int c = 2; c < vsFGSalary->Cols(); ++c) row.cells << vsFGSalary->TextMatrix(r, c);
        rows << row;
    }
    QString stale;
    try {
        // The answer is a refusal text, empty when the rows were still as loaded and the save went
        // through.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            VerifyAmountsSave(*gConn, items, rows);
            return true;
        });
    } catch (const DbError& e) {
        P::Info(ErrorNumberText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        P::Info(stale);
        return false;
    }
    blnEditing = false;
    vsFGSalary->SetEditable(false);
    P::Info(QStringLiteral("保存完毕！"));
    return true;
}

// Deletes all standing amounts of the employee in the current row, not just the current cell.
void frmHSalaryVerify::VerifyDelete() {
    const int row = vsFGSalary->Row();
    const QString emp = row >= 1 ? vsFGSalary->TextMatrix(row, 0) : QString();
    if (emp.trimmed().isEmpty()) {
        P::Info(QStringLiteral("没有工资数据要删除"));
        return;
    }
    if (P::Info(QStringLiteral("确实要删除") + vsFGSalary->TextMatrix(row, 1) + QStringLiteral("的工资项数据吗?"),
                ui::vbOKCancel) != ui::vbOK)
        return;
    // The grid's other rows stay loaded: the stamp moves with this delete.
    QString failure;
    try {
        // Answering false tells SaveLoadedRows that the delete failed. Its own refusal, when there
        // is one, replaces the text in failure.
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            failure = EmpAffirmDelete(*gConn, emp);
            return failure.isEmpty();
        });
        if (!stale.isEmpty()) failure = stale;
    } catch (const DbError& e) {
        failure = ErrorNumberText(e);
    }
    if (!failure.isEmpty()) {
        P::Info(failure);
        return;
    }
    // Only the amounts are blanked. Code and name stay, so the employee can be given new amounts
    // in the same row.
    for (int c = 2; c < vsFGSalary->Cols(); ++c) vsFGSalary->SetTextMatrix(row, c, QString());
}

// The employee window is filled before this one closes, and if it cannot be had this window stays
// open.
void frmHSalaryVerify::OpenEmployee() {
    const int row = vsFGSalary->Row();
    const QString emp = row >= 1 ? vsFGSalary->TextMatrix(row, 0) : QString();
    gMenuKey = QString();
    auto* one = WindowRegistry::Get<frmHEmpSalary>();
    if (!one) return;
    one->kvtEmpID->SetText(emp);
    one->DataRead();
    WindowRegistry::BringForward(one);
    CloseForm();
}

// ---- toolbar -----------------------------------------------------------------------

// 保存, and 是 to the question before closing: what the box the keyboard is
// in holds is checked first, and a refusal stops the save there.
bool frmHSalaryVerify::SaveFromToolbar() {
    // An open cell editor is finished first, since VerifySave reads the grid's cells and would
    // miss text still being typed.
    if (vsFGSalary->IsEditing() && !vsFGSalary->FinishEditing()) return false;
    if (!SaveMayGoOn([this] {
            if (ActiveControl(this) == kvTDept) DeptValidate();
        }))
        return false;
    return VerifySave();
}

// 保存 works only during entry, 删除 and 修改 only while browsing; in the other state a message says so.
// Other buttons go to the base window.
void frmHSalaryVerify::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (!blnEditing) {
            P::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("删除")) {
        if (blnEditing)
            P::Info(EditStateMessage(word));
        else
            VerifyDelete();
    } else if (word == QStringLiteral("修改")) {
        if (blnEditing) {
            P::Info(EditStateMessage(word));
            return;
        }
        blnEditing = true;
        P::Info(msg::EditAllowed());
        OptFreeItem->setEnabled(true);
        OptDept->setEnabled(true);
        // The department box is opened only under the department option; for all employees it
        // stays locked and empty.
        if (OptDept->isChecked()) kvTDept->setEnabled(true);
        vsFGSalary->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// ---- cells -------------------------------------------------------------------------

void frmHSalaryVerify::CellEntered() {
    const int row = vsFGSalary->Row(), col = vsFGSalary->Col();
    const bool amountCell = col >= 2 && row >= 1 && !vsFGSalary->TextMatrix(row, 0).trimmed().isEmpty();
    vsFGSalary->SetEditable(blnEditing && amountCell);
    if (!blnEditing || col < 2 || row < 1) return;
    int lastEmp = 0;
    for (int r = 1; r < vsFGSalary->Rows(); ++r)
        if (!vsFGSalary->TextMatrix(r, 0).trimmed().isEmpty()) lastEmp = r;
    // The highlight reaches one row further than editing does: with the last employee in row 12,
    // row 13 is still painted but takes no entry.
    if (row <= lastEmp + 1) PaintEntryCell(vsFGSalary, row, col, kStrongHr);
}

// Undoes the highlight from CellEntered; Row and Col are taken to be still those of the cell being
// left.
void frmHSalaryVerify::CellLeft() { RestoreEntryCell(vsFGSalary, vsFGSalary->Row(), vsFGSalary->Col()); }

// ---- keys and closing -------------------------------------------------------------

void frmHSalaryVerify::Form_KeyPress(int& keyAscii) { FormParts::EntryKey(this, blnEditing, keyAscii); }

// Asks only when entry is open. Cancel, or a save that fails, keeps the window; answering no
// closes it without saving.
void frmHSalaryVerify::closeEvent(QCloseEvent* event) {
    if (blnEditing) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A failed save keeps the window open with the entry.
        if (answer == ui::vbYes && !SaveFromToolbar()) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
