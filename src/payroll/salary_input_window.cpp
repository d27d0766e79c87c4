#include "payroll/salary_input_window.h"

#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_geometry.h"
#include "common/kit/entry_cells.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "shell/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
using P = PayrollFormParts;

constexpr unsigned int kStrongHr = 0x9E4B8A;

// The leading number of a text, 0 when it has none (the fields' reading).
int LeadingInt(const QString& text) { return int(rt::Val(text.trimmed())); }

} // namespace

frmHSalaryInput::frmHSalaryInput(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHSalaryInput"));
    P::Caption(this, "lblYear", "年度", 200, 760);
    txtYear = P::TextBox(this, "txtYear", 4, 800, 760, 800);
    P::Caption(this, "lblPeriod", "月份", 1800, 760);
    kvTPeriod = P::LookupBox(this, "kvTPeriod", 2, 2400, 760, 800);
    P::Caption(this, "lblInputID", "工资录入单号", 3500, 760);
    kvtSalaryInputID = P::LookupBox(this, "kvtSalaryInputID", 10, 4800, 760, 1800);
    OptFreeItem = P::Option(this, "OptFreeItem", "全体员工", 200, 1160, 1200);
    OptDept = P::Option(this, "OptDept", "部门", 1500, 1160, 800);
    kvTDept = P::LookupBox(this, "kvTDept", 20, 2400, 1160, 1400);
    LblDept = P::Caption(this, "LblDept", "", 3900, 1160, 2700);
    vsFGSalary = new FlexGrid(this);
    vsFGSalary->SetEntryGrid(true);
    vsFGSalary->setObjectName(QStringLiteral("vsFGSalary"));
    geom::SetGeometry(vsFGSalary, 100, 1600, 10200, 5300);
    vsFGSalaryItems = new FlexGrid(this);
    vsFGSalaryItems->setObjectName(QStringLiteral("vsFGSalaryItems"));
    vsFGSalaryItems->hide();

    connect(kvTPeriod, &kvText::BtnClick, this, &frmHSalaryInput::PickMonth);
    connect(kvtSalaryInputID, &kvText::BtnClick, this, &frmHSalaryInput::PickNumber);
    connect(kvTDept, &kvText::BtnClick, this, &frmHSalaryInput::PickDept);
    connect(kvTPeriod, &kvText::LostFocus, this, &frmHSalaryInput::MonthLeft);
    connect(kvtSalaryInputID, &kvText::LostFocus, this, &frmHSalaryInput::NumberLeft);
    connect(kvTDept, &kvText::LostFocus, this, &frmHSalaryInput::DeptLeft);
    connect(txtYear, &QLineEdit::editingFinished, this, &frmHSalaryInput::YearLeft);
    connect(OptFreeItem, &QRadioButton::clicked, this, &frmHSalaryInput::ScopeAll);
    connect(OptDept, &QRadioButton::clicked, this, &frmHSalaryInput::ScopeDept);

    connect(vsFGSalary, &FlexGrid::EnterCell, this, &frmHSalaryInput::CellEntered);
    // The sheet takes the keyboard on the first employee's first amount, not
    // on his code or name, which take no key; Enter and Tab go from amount to
    // amount along the employees' rows, past the items the calculation fills
    // (a percentage or a formula), which take no key either, and past the
    // last on out of the sheet.
    MoveAlongKeyCells(this, vsFGSalary, [this](int row, int col) {
        return blnEditing && blnNotPaid && TypedItemCol(col) && row >= 1 &&
               !vsFGSalary->TextMatrix(row, 0).trimmed().isEmpty();
    });
    connect(vsFGSalary, &FlexGrid::GotFocus, this, &frmHSalaryInput::CellEntered);
    connect(vsFGSalary, &FlexGrid::LeaveCell, this, &frmHSalaryInput::CellLeft);
    connect(vsFGSalary, &FlexGrid::LostFocus, this, &frmHSalaryInput::CellLeft);
    connect(vsFGSalary, &FlexGrid::Click, this, [this] {
        if (blnNotPaid && vsFGSalary->Editable()) vsFGSalary->EditCell();
    });
    // Only the amounts of employee rows are typed; code and name never.
    connect(vsFGSalary, &FlexGrid::BeforeEdit, this, [this](int row, int col, bool& cancel) {
        cancel = col < 2 || row < 1 || vsFGSalary->TextMatrix(row, 0).trimmed().isEmpty();
        vsFGSalary->SetEditMaxLength(col >= 2 && vsFGSalary->Editable() ? 9 : 0);
    });
    AmountCells(vsFGSalary, [](int col) { return col >= 2; });
    connect(vsFGSalary, &FlexGrid::KeyPressEdit, this, [this](int, int, int& keyAscii) {
        if (keyAscii == 13) return; // Enter moves on to the next amount
        if (vsFGSalary->EditText().size() >= 9 || !vsFGSalary->Editable()) {
            keyAscii = 0;
            return;
        }
        keyAscii = DbAccess::FilterNumberKey(keyAscii, vsFGSalary->EditText(), 2, vsFGSalary->EditSelStart(),
                                             vsFGSalary->EditSelLength(), false);
    });
    // An amount typed (an edit that changed the cell) makes the sheet's
    // results stale until it is calculated again, and is work the closing
    // and another month's load ask about; an editor opened and left as it
    // stood is neither.
    connect(vsFGSalary, &FlexGrid::ValidateEdit, this, [this](int row, int col, bool&) {
        editChanged_ = vsFGSalary->EditText() != vsFGSalary->TextMatrix(row, col);
    });
    connect(vsFGSalary, &FlexGrid::AfterEdit, this, [this](int, int) {
        if (!editChanged_) return;
        blnCalculated = false;
        typedSinceLoad_ = true;
    });

    // Load.
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("保存删除计算修改重填帮助"), this,
             QStringLiteral("数据录入"));
    geom::Resize(this, 10500, 7300);
    LayoutFrame();
    blnNotPaid = true;
    const QDate month = ProposedDate(); // the open period's month
    txtYear->setText(QString::number(month.year()));
    kvTPeriod->SetText(QString::number(month.month()));
    LblDept->clear();
    OptFreeItem->setChecked(true);
    ItemListLoad();
    SheetGridBuild();
    blnEditing = true;
    blnCalculated = false;
    SalaryLoad();
    kvTDept->SetText(QString());
    kvTDept->setEnabled(false);
}

// ---- building the grids ------------------------------------------------------

void frmHSalaryInput::ItemListLoad() {
    items_ = SalarySheetItems(*gConn);
    vsFGSalaryItems->Clear();
    vsFGSalaryItems->SetFixedCols(0);
    vsFGSalaryItems->SetCols(9);
    vsFGSalaryItems->SetRows(int(items_.size()) + 1);
    vsFGSalaryItems->SetFixedRows(1);
    vsFGSalaryItems->SetFormatString(
        QStringLiteral("SalaryItemID|SalaryItem|EmpTypeID|AccountType|FixedMoney|Formula|ItemProperty|Percent|"
                       "TaxTypeID"));
    for (int i = 0; i < items_.size(); ++i) {
        const SalaryListItem& it = items_[i];
        const QStringList cells = {it.id,
                                   it.name,
                                   QString::number(it.empTypeId),
                                   QString::number(it.accountType),
                                   rt::NumberText(it.fixedMoney),
                                   it.formula,
                                   it.property,
                                   rt::NumberText(it.percent),
                                   it.taxTypeId};
        for (int c = 0; c < cells.size(); ++c) vsFGSalaryItems->SetTextMatrix(i + 1, c, cells[c]);
    }
}

void frmHSalaryInput::SheetGridBuild() {
    vsFGSalary->SetRedraw(false);
    vsFGSalary->Clear();
    vsFGSalary->SetFixedCols(0);
    vsFGSalary->SetFixedRows(0);
    vsFGSalary->SetCols(1);
    QString header = QStringLiteral("员工代码|员工姓名");
    for (const SalaryListItem& it : items_) header += u'|' + it.name;
    vsFGSalary->SetRows(qMax(2, vsFGSalary->Rows()));
    vsFGSalary->SetFormatString(header);
    vsFGSalary->SetFixedRows(1);
    for (int c = 2; c < vsFGSalary->Cols(); ++c) {
        vsFGSalary->SetColFormat(c, QStringLiteral("#,##0.00"));
        vsFGSalary->SetColWidth(c, 1000);
        vsFGSalary->SetColAlignment(c, flexAlignRightCenter);
    }
    vsFGSalary->SetColWidth(0, 1000);
    vsFGSalary->SetColWidth(1, 1200);
    vsFGSalary->SetColAlignment(0, flexAlignLeftCenter);
    vsFGSalary->SetColAlignment(1, flexAlignLeftCenter);
    vsFGSalary->SetRowHeight(-1, 270);
    vsFGSalary->SetScrollBars(flexScrollBarBoth);
    // Read-only until an amount cell of an employee is entered while editing.
    vsFGSalary->SetEditable(false);
    vsFGSalary->SetRedraw(true);
    EmployeeRowsLoad();
}

void frmHSalaryInput::EmployeeRowsLoad() {
    if (vsFGSalary->Rows() > 1) vsFGSalary->Clear(flexClearScrollable, flexClearText);
    // Other employees listed: what was calculated is no longer the sheet's.
    blnCalculated = false;
    QString sql = QStringLiteral("Select EmpID as 员工代码,EmpName as 员工姓名 From gEmployee");
    QVariantList params;
    if (OptDept->isChecked()) {
        const QString dept = kvTDept->Text().trimmed();
        if (dept.isEmpty()) return;
        sql += QStringLiteral(" where [DeptID]=?");
        params << dept;
    }
    try {
        Recordset rs = gConn->OpenRecordset(sql, params);
        if (rs.IsEOF()) return;
        if (vsFGSalary->Rows() < rs.RecordCount() + 1) vsFGSalary->SetRows(rs.RecordCount() + 1);
        vsFGSalary->SetRowHeight(-1, 270);
        for (int r = 1; !rs.IsEOF(); rs.MoveNext(), ++r) {
            vsFGSalary->SetTextMatrix(r, 0, rt::ToText(rs.Value(0)));
            vsFGSalary->SetTextMatrix(r, 1, rt::ToText(rs.Value(1)));
        }
    } catch (const DbError& e) {
        P::Info(ErrorNumberText(e));
    }
}

void frmHSalaryInput::EmployeeRowsLoadAll() {
    LblDept->clear();
    kvTDept->SetText(QString());
    kvTDept->setEnabled(false);
    EmployeeRowsLoad();
    SalaryLoad();
}

// ---- the grid and the sheet ---------------------------------------------------

SalarySheet frmHSalaryInput::SheetFromGrid() const {
    SalarySheet sheet;
    sheet.items = items_;
    for (int r = 1; r < vsFGSalary->Rows(); ++r) {
        SalarySheetRow row{vsFGSalary->TextMatrix(r, 0), vsFGSalary->TextMatrix(r, 1), {}};
        for (int i = 0; i < items_.size(); ++i) row.cells.append(vsFGSalary->TextMatrix(r, i + 2));
        sheet.rows.append(row);
    }
    return sheet;
}

void frmHSalaryInput::SheetToGrid(const SalarySheet& sheet) {
    for (int r = 0; r < sheet.rows.size() && r + 1 < vsFGSalary->Rows(); ++r)
        for (int i = 0; i < sheet.rows[r].cells.size() && i + 2 < vsFGSalary->Cols(); ++i)
            vsFGSalary->SetTextMatrix(r + 1, i + 2, sheet.rows[r].cells[i]);
}

int frmHSalaryInput::YearValue() const { return LeadingInt(txtYear->text()); }
int frmHSalaryInput::MonthValue() const { return LeadingInt(kvTPeriod->Text()); }

SalarySheetKey frmHSalaryInput::Key() const { return {YearValue(), MonthValue(), kvtSalaryInputID->Text().trimmed()}; }

// ---- loading, saving, deleting --------------------------------------------------

void frmHSalaryInput::SalaryLoad() {
    if (MonthValue() == 0) kvTPeriod->SetText(QStringLiteral("1"));
    try {
        SalarySheet sheet = SheetFromGrid();
        // The stamp is taken before the sheet is read, so a change between
        // the two refuses the save rather than slip under it.
        loadedKey_ = Key();
        loaded_.Take(*gConn, SalarySheetRows(loadedKey_));
        const bool stored = SalarySheetLoad(*gConn, loadedKey_, sheet);
        SheetToGrid(sheet);
        blnEditing = !stored;
        SetFieldsLocked(stored);
        blnNotPaid = !SalaryMonthPaid(*gConn, YearValue(), MonthValue());
    } catch (const DbError& e) {
        P::Info(ErrorNumberText(e));
    }
    // Another sheet, or the same one anew: nothing of it has been calculated.
    blnCalculated = false;
    calculatedSinceLoad_ = false;
    typedSinceLoad_ = false;
}

void frmHSalaryInput::SetFieldsLocked(bool locked) {
    kvtSalaryInputID->SetLocked(locked);
    txtYear->setReadOnly(locked);
    kvTPeriod->SetLocked(locked);
    OptFreeItem->setEnabled(!locked);
    OptDept->setEnabled(!locked);
    kvTDept->setEnabled(!locked && OptDept->isChecked());
    kvTDept->SetLocked(locked || !OptDept->isChecked());
}

bool frmHSalaryInput::SalarySave() {
    if (kvtSalaryInputID->Text().trimmed().isEmpty()) {
        P::Info(msg::RequiredMissing());
        kvtSalaryInputID->setFocus();
        return false;
    }
    const QString monthText = kvTPeriod->Text().trimmed();
    bool whole = false;
    const int month = monthText.toInt(&whole);
    if (!whole || month < 1 || month > 12) {
        P::Info(QStringLiteral("请输入有效月份!"));
        kvTPeriod->setFocus();
        return false;
    }
    const SalarySheetKey key{int(std::lround(rt::Val(txtYear->text().trimmed()))), month,
                             kvtSalaryInputID->Text().trimmed()};
    // A sheet typed under another number or month than the one loaded has
    // nothing of its own stored to compare.
    if (key.inputId != loadedKey_.inputId || key.year != loadedKey_.year || key.month != loadedKey_.month)
        loaded_.Forget();
    QString refusal;
    try {
        frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
        refusal = SalarySheetSave(*gConn, key, SheetFromGrid(), &loaded_);
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        P::Info(ErrorNumberText(e));
        return false;
    }
    if (!refusal.isEmpty()) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        RefusedWrite(refusal);
        return false;
    }
    if (vsFGSalary->Rows() > 1 && vsFGSalary->Cols() > 2)
        for (int r = 1; r < vsFGSalary->Rows(); ++r)
            for (int c = 2; c < vsFGSalary->Cols(); ++c) vsFGSalary->SetTextMatrix(r, c, QString());
    kvtSalaryInputID->SetText(QString());
    blnEditing = true;
    blnCalculated = false;
    P::Info(QStringLiteral("保存完毕！"));
    SalaryLoad();
    return true;
}

void frmHSalaryInput::SalaryDelete() {
    if (kvtSalaryInputID->Text().trimmed().isEmpty()) return;
    if (P::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    const SalarySheetKey key{int(std::lround(rt::Val(txtYear->text().trimmed()))), MonthValue(),
                             kvtSalaryInputID->Text().trimmed()};
    // The sheet shown is the one loaded: its stamp goes with it.
    const bool asLoaded =
        key.inputId == loadedKey_.inputId && key.year == loadedKey_.year && key.month == loadedKey_.month;
    QString refusal;
    try {
        refusal = SalarySheetDelete(*gConn, key, asLoaded ? &loaded_ : nullptr);
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
        return;
    }
    if (!refusal.isEmpty()) {
        RefusedWrite(refusal);
        return;
    }
    for (int r = 1; r < vsFGSalary->Rows(); ++r)
        for (int c = 2; c < vsFGSalary->Cols(); ++c) vsFGSalary->SetTextMatrix(r, c, QString());
    kvtSalaryInputID->SetText(QString());
    blnEditing = true;
    blnCalculated = false;
    SalaryLoad();
}

void frmHSalaryInput::RefusedWrite(const QString& refusal) {
    // Paid since the window decided its lock: from now on it is locked as
    // a paid month is; what was typed stays on the screen.
    if (refusal == SalaryPaidRefusal(QStringLiteral("保存")) || refusal == SalaryPaidRefusal(QStringLiteral("删除")))
        blnNotPaid = false;
    P::Info(refusal);
}

// ---- the calculation ---------------------------------------------------------------

void frmHSalaryInput::SalaryCalcAll() {
    const QString fault = SalaryFormulaFault(*gConn, items_);
    if (!fault.isEmpty()) {
        P::Info(fault);
        return;
    }
    calculating_ = true;
    frmPrompt::pubShowMe(QStringLiteral("正在计算员工工资......"), false, true, 0);
    vsFGSalary->SetRedraw(false);
    TaxBracketCache taxes(*gConn);
    QList<SalaryCalcGap> gaps;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    try {
        SalarySheet sheet = SheetFromGrid();
        for (int r = 0; r < sheet.rows.size(); ++r) {
            SalarySheetRow& row = sheet.rows[r];
            if (row.empId.trimmed().isEmpty()) break;
            if (frmPrompt* prompt = frmPrompt::Instance())
                prompt->lblPrompt->setText(QStringLiteral("正在计算员工") + row.empName +
                                           QStringLiteral("的工资......"));
            SalaryCalcEmp(items_, row, taxes, &gaps);
            for (int i = 0; i < row.cells.size(); ++i) vsFGSalary->SetTextMatrix(r + 1, i + 2, row.cells[i]);
            // The please-wait text is repainted now and then, not after every item.
            if (sinceEvents.elapsed() >= 50) {
                ui::Repaint();
                sinceEvents.restart();
            }
        }
    } catch (const DbError& e) {
        vsFGSalary->SetRedraw(true);
        frmPrompt::pubShowMe(QString(), false, false, 0);
        calculating_ = false;
        P::Info(ErrorNumberText(e));
        return;
    }
    vsFGSalary->SetRedraw(true);
    frmPrompt::pubShowMe(QStringLiteral("员工工资计算完毕......"), true, false, 0);
    calculating_ = false;
    blnCalculated = true;
    calculatedSinceLoad_ = true;
    const QString gapText = SalaryCalcGapMessage(gaps);
    if (!gapText.isEmpty()) P::Info(gapText);
}

void frmHSalaryInput::StandingValuesFill() {
    SalarySheet sheet = SheetFromGrid();
    ::StandingValuesFill(*gConn, sheet);
    SheetToGrid(sheet);
}

// ---- toolbar -----------------------------------------------------------------------

bool frmHSalaryInput::MaySave() {
    if (!blnNotPaid) {
        P::Info(SalaryPaidRefusal(QStringLiteral("保存")));
        return false;
    }
    if (!blnEditing) {
        P::Info(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    if (!blnCalculated) {
        P::Info(QStringLiteral("还没有对员工工资进行计算。"));
        return false;
    }
    return true;
}

// 保存, and 是 to the question before closing: what the box the keyboard is
// in holds is checked first, and a refusal stops the save there.
bool frmHSalaryInput::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvTDept) DeptLeft();
            if (active == kvTPeriod) MonthLeft();
        }))
        return false;
    return MaySave() && SalarySave();
}

void frmHSalaryInput::kvbGroup_Click(int index) {
    // A calculation in progress lets pending events through; the toolbar waits for it.
    if (calculating_) return;
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (SaveFromToolbar()) blnEditing = true;
    } else if (word == QStringLiteral("删除")) {
        if (!blnNotPaid) {
            P::Info(SalaryPaidRefusal(QStringLiteral("删除")));
        } else if (blnEditing) {
            P::Info(EditStateMessage(word));
        } else {
            SalaryDelete();
        }
    } else if (word == QStringLiteral("计算")) {
        if (!blnNotPaid) {
            P::Info(SalaryPaidRefusal(QStringLiteral("计算")));
        } else if (!blnEditing) {
            P::Info(QStringLiteral("编辑数据已经锁定,不需要计算!"));
        } else {
            SalaryCalcAll();
        }
    } else if (word == QStringLiteral("修改")) {
        if (!blnNotPaid) {
            P::Info(SalaryPaidRefusal(QStringLiteral("修改")));
        } else if (blnEditing) {
            P::Info(EditStateMessage(word));
        } else {
            blnEditing = true;
            blnCalculated = false;
            OptFreeItem->setEnabled(true);
            OptDept->setEnabled(true);
            if (OptDept->isChecked()) {
                kvTDept->setEnabled(true);
                kvTDept->SetLocked(false);
            }
            P::Info(msg::EditAllowed());
        }
    } else if (word == QStringLiteral("重填")) {
        if (!blnNotPaid) {
            P::Info(SalaryPaidRefusal(QStringLiteral("重填")));
        } else if (!blnEditing) {
            P::Info(QStringLiteral("编辑数据已经锁定,不需要重填!"));
        } else {
            StandingValuesFill();
            blnEditing = true;
            blnCalculated = false;
        }
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// ---- fields ------------------------------------------------------------------------

// Leaving the year or the month loads another sheet only when it names
// another month: a Tab through them keeps what was typed.
void frmHSalaryInput::YearLeft() {
    if (blnEditing && !txtYear->isReadOnly()) LoadTypedMonth(false);
}

void frmHSalaryInput::MonthLeft() {
    const RefusalTold told(kvTPeriod);
    const int month = MonthValue();
    const bool outOfRange = month < 0 || month > 12;
    if (month < 0) kvTPeriod->SetText(QStringLiteral("1"));
    if (month > 12) kvTPeriod->SetText(QStringLiteral("12"));
    // A month out of range is said before the month put in its place loads.
    if (outOfRange) told.Tell();
    if (blnEditing && !kvTPeriod->Locked()) LoadTypedMonth(false);
    // A month out of range was changed: the box asks again, with the month
    // it now shows selected, unless the load showed a stored sheet.
    if (outOfRange && !kvTPeriod->Locked()) AskAgain(kvTPeriod);
}

bool frmHSalaryInput::LoadTypedMonth(bool always) {
    // An empty month is read as January, as the load reads it.
    if (MonthValue() == 0) kvTPeriod->SetText(QStringLiteral("1"));
    const bool changed = YearValue() != loadedKey_.year || MonthValue() != loadedKey_.month;
    if (!changed && !always) return true;
    if (!MayLeaveTypedAmounts()) return false;
    SalaryLoad();
    return true;
}

bool frmHSalaryInput::HasUnsavedAmounts() const { return blnEditing && (typedSinceLoad_ || calculatedSinceLoad_); }

bool frmHSalaryInput::MayLeaveTypedAmounts() {
    if (!HasUnsavedAmounts()) return true;
    const QString year = txtYear->text(), month = kvTPeriod->Text();
    const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNoCancel);
    if (answer == ui::vbNo) return true;
    // The amounts belong to the month they were typed for: it is shown again,
    // and a save stores them there, as 保存 would.
    txtYear->setText(QString::number(loadedKey_.year));
    kvTPeriod->SetText(QString::number(loadedKey_.month));
    if (KeepsEntry(answer, [this] { return SaveFromToolbar(); })) return false;
    txtYear->setText(year);
    kvTPeriod->SetText(month);
    return true;
}

void frmHSalaryInput::NumberLeft() {
    const QString number = kvtSalaryInputID->Text().trimmed();
    if (!blnEditing || kvtSalaryInputID->Locked() || number.isEmpty()) return;
    if (SalarySheetNumbers(*gConn, YearValue(), MonthValue()).contains(number, Qt::CaseInsensitive)) SalaryLoad();
}

void frmHSalaryInput::PickMonth() {
    gPopSQL = QStringLiteral("Select [month] as 月份 From gMonth ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvTPeriod->SetText(gPopResult.value(1).toString());
    LoadTypedMonth(!typedSinceLoad_ && !calculatedSinceLoad_);
}

void frmHSalaryInput::PickNumber() {
    gPopSQL = QStringLiteral("Select InputID as 单号 From hSalaryMonth Where [TheYear]=%1   and [TheMonth]=%2")
                  .arg(YearValue())
                  .arg(MonthValue());
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtSalaryInputID->SetText(gPopResult.value(1).toString());
    SalaryLoad();
}

void frmHSalaryInput::PickDept() {
    if (!blnEditing) return;
    gPopSQL = QStringLiteral("Select DeptID as 部门代码,DeptName as 部门名称 From gDept Where [LowestDept]<>0");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvTDept->SetText(gPopResult.value(1).toString());
    LblDept->setText(gPopResult.value(2).toString());
    EmployeeRowsLoad();
    SalaryLoad();
}

void frmHSalaryInput::DeptLeft() {
    if (!blnEditing) return;
    const QString text = kvTDept->Text().trimmed();
    if (text.isEmpty()) {
        kvTDept->SetText(QString());
        LblDept->clear();
        EmployeeRowsLoad();
        SalaryLoad();
        return;
    }
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select DeptID,DeptName From gDept Where (DeptID=? Or "
                                                           "DeptName=?) And [LowestDept]<>0"),
                                            {text, text});
        if (rs.IsEOF()) {
            // No leaf department: the box is emptied and asked again, the
            // rows staying as they were.
            LblDept->clear();
            RefuseCode(kvTDept);
            return;
        }
        kvTDept->SetText(rt::ToText(rs.Value(0)));
        LblDept->setText(rt::ToText(rs.Value(1)));
    } catch (const DbError& e) {
        P::Info(ErrorNumberText(e));
        return;
    }
    EmployeeRowsLoad();
    SalaryLoad();
}

void frmHSalaryInput::ScopeAll() {
    LblDept->clear();
    kvTDept->SetText(QString());
    kvTDept->setEnabled(false);
    kvTDept->SetLocked(true);
    EmployeeRowsLoadAll();
}

void frmHSalaryInput::ScopeDept() {
    kvTDept->setEnabled(true);
    kvTDept->SetLocked(false);
    if (vsFGSalary->Rows() > 1) vsFGSalary->Clear(flexClearScrollable, flexClearText);
    blnCalculated = false;
    blnEditing = true;
}

// ---- cells -------------------------------------------------------------------------

bool frmHSalaryInput::TypedItemCol(int col) const {
    const int item = col - 2;
    if (item < 0 || item >= items_.size()) return false;
    const int kind = items_[item].accountType;
    return kind == 0 || kind == 1;
}

void frmHSalaryInput::CellEntered() {
    if (!blnNotPaid || !blnEditing) return;
    const int row = vsFGSalary->Row(), col = vsFGSalary->Col();
    if (col < 2 || row < 1 || vsFGSalary->TextMatrix(row, 0).trimmed().isEmpty()) return;
    vsFGSalary->SetEditable(TypedItemCol(col));
    PaintEntryCell(vsFGSalary, row, col, kStrongHr);
}

void frmHSalaryInput::CellLeft() { RestoreEntryCell(vsFGSalary, vsFGSalary->Row(), vsFGSalary->Col()); }

// ---- keys and closing -------------------------------------------------------------

void frmHSalaryInput::Form_KeyPress(int& keyAscii) {
    if (FormParts::EntryKey(this, blnEditing, keyAscii)) return;
    QWidget* active = ActiveControl(this);
    if (active == txtYear) keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789"), true, true);
    if (active == kvTPeriod) keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("123456789"), true, true);
}

void frmHSalaryInput::closeEvent(QCloseEvent* event) {
    if (calculating_) {
        event->ignore();
        return;
    }
    // Amounts typed or calculated since the sheet was started, loaded or
    // saved: ask, whether calculated or not. Yes saves as 保存 does (a sheet
    // not calculated, or without its number, is refused); a refusal or a
    // failed save keeps the window open with the amounts.
    if (HasUnsavedAmounts()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (KeepsEntry(answer, [this] { return SaveFromToolbar(); })) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
