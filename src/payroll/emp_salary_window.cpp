#include "payroll/emp_salary_window.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"
#include "common/kit/clear_controls.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_geometry.h"
#include "common/kit/entry_column.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/standing_amounts.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QCloseEvent>
#include <QLabel>

namespace {
using P = PayrollFormParts;
}

frmHEmpSalary::frmHEmpSalary(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHEmpSalary"));
    P::Caption(this, "lblEmpID", "员工代码", 200, 760);
    kvtEmpID = P::LookupBox(this, "kvtEmpID", 20, 1200, 760, 2000);
    lblempname = P::Caption(this, "lblempname", "", 3400, 760, 2500);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    vsF1->SetEntryGrid(true);
    geom::SetGeometry(vsF1, 100, 1200, 6200, 4300);

    connect(kvtEmpID, &kvText::BtnClick, this, &frmHEmpSalary::PickEmployee);
    connect(kvtEmpID, &kvText::LostFocus, this, &frmHEmpSalary::EmpIDValidate);
    connect(vsF1, &FlexGrid::EnterCell, this, &frmHEmpSalary::EnterAmountCell);
    // The grid takes the keyboard on the first item's amount, the one cell
    // of a row that takes a key.
    connect(vsF1, &FlexGrid::GotFocus, this, [this] {
        const int row = vsF1->Row(), col = vsF1->Col();
        if (blnEditing) EnterOnEntryCell(vsF1, 2);
        // A cell moved to was entered (and its editor opened) by the move.
        if (vsF1->Row() == row && vsF1->Col() == col) EnterAmountCell();
    });
    const auto leaveCell = [this] { RestoreEntryCell(vsF1, vsF1->Row(), vsF1->Col()); };
    connect(vsF1, &FlexGrid::LeaveCell, this, leaveCell);
    connect(vsF1, &FlexGrid::LostFocus, this, leaveCell);
    connect(vsF1, &FlexGrid::BeforeEdit, this, [this](int row, int col, bool& cancel) {
        cancel = !blnEditing || col != 2 || row < 1 || vsF1->TextMatrix(row, 0).trimmed().isEmpty();
        vsF1->SetEditMaxLength(9);
    });
    AmountCells(vsF1, [](int col) { return col == 2; });
    connect(vsF1, &FlexGrid::KeyPressEdit, this, [this](int, int, int& keyAscii) {
        if (keyAscii == 13) return;
        keyAscii = DbAccess::FilterNumberKey(keyAscii, vsF1->EditText(), 2, vsF1->EditSelStart(), vsF1->EditSelLength(),
                                             false);
    });

    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("保存删除清除修改帮助"), this,
             QStringLiteral("单一员工工资确定"));
    geom::Resize(this, 6500, 5800);
    setFixedSize(size());
    LayoutFrame();
    vsF1->SetEditable(false);
    lblempname->clear();
    EmpItemGridSetup();
}

// 保存, and 是 to the question before closing: what the box the keyboard is
// in holds is checked first, and a refusal stops the save there.
bool frmHEmpSalary::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            if (ActiveControl(this) == kvtEmpID) EmpIDValidate();
        }))
        return false;
    return EmpAffirmSave();
}

void frmHEmpSalary::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (!blnEditing) {
            P::Info(EditStateMessage(word));
            return;
        }
        // A code of nobody is asked again there: nothing is saved under it.
        SaveFromToolbar();
    } else if (word == QStringLiteral("删除")) {
        if (blnEditing)
            P::Info(EditStateMessage(word));
        else
            EmpAffirmDelete();
    } else if (word == QStringLiteral("清除")) {
        EmpAffirmClear();
    } else if (word == QStringLiteral("修改")) {
        if (blnEditing) {
            P::Info(EditStateMessage(word));
            return;
        }
        blnEditing = true;
        P::Info(msg::EditAllowed());
        // The change begins in the amount the grid stands on (the first
        // item's, as an employee loads), its editor open, also where the grid
        // had the keyboard already while the amounts were only shown.
        vsF1->setFocus();
        if (!vsF1->IsEditing()) {
            const int row = vsF1->Row(), col = vsF1->Col();
            EnterOnEntryCell(vsF1, 2);
            if (vsF1->Row() == row && vsF1->Col() == col) EnterAmountCell();
        }
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmHEmpSalary::EmpItemGridSetup() {
    const QList<StandingAmount> rows = EmpAffirmRead(*gConn, QString());
    vsF1->Clear();
    vsF1->SetCols(3);
    vsF1->SetRows(int(rows.size()) + 1);
    vsF1->SetFixedRows(1);
    vsF1->SetFixedCols(0);
    for (int i = 0; i < rows.size(); ++i) {
        vsF1->SetTextMatrix(i + 1, 0, rows[i].itemId);
        vsF1->SetTextMatrix(i + 1, 1, rows[i].itemName);
    }
    vsF1->SetFormatString(QStringLiteral("工资项代码|工资项名称|工资金额"));
    vsF1->SetColFormat(2, QStringLiteral("#,##0.00"));
    vsF1->SetRowHeight(-1, 270);
    SetGridFormat(vsF1, QString(), false);
    vsF1->SetColAlignment(0, flexAlignLeftCenter);
    vsF1->SetColAlignment(1, flexAlignLeftCenter);
    vsF1->SetColAlignment(2, flexAlignRightCenter);
    shown_ = QStringList(vsF1->Rows(), QString());
}

// Only the amount of an item row is edited, and only while editing. The
// amount cell being entered shows in the strong HR colour, and an editable
// one opens its editor at once, as a click does.
void frmHEmpSalary::EnterAmountCell() {
    const int row = vsF1->Row(), col = vsF1->Col();
    const bool itemRow = row >= 1 && !vsF1->TextMatrix(row, 0).trimmed().isEmpty();
    vsF1->SetEditable(blnEditing && col == 2 && itemRow);
    int lastItem = 0;
    for (int r = 1; r < vsF1->Rows(); ++r)
        if (!vsF1->TextMatrix(r, 0).trimmed().isEmpty()) lastItem = r;
    if (col == 2 && row >= 1 && row <= lastItem + 1) PaintEntryCell(vsF1, row, col, 0x9E4B8A);
    if (vsF1->Editable() && vsF1->hasFocus()) vsF1->EditCell();
}

void frmHEmpSalary::ShowEmployeeName() {
    const QVariant name = gConn->Scalar(QStringLiteral("SELECT EmpName FROM gEmployee WHERE EmpID=? ORDER BY id"),
                                        {kvtEmpID->Text().trimmed()});
    lblempname->setText(rt::ToText(name));
}

void frmHEmpSalary::DataRead() {
    const QString code = kvtEmpID->Text().trimmed();
    readCode_ = code;
    if (code.isEmpty()) {
        loaded_.Forget();
        blnEditing = true;
        return;
    }
    ShowEmployeeName();
    loaded_.Take(*gConn, EmpAffirmRows(code)); // before the read: a change between them refuses the save
    const bool any = gConn->Exists(QStringLiteral("SELECT 1 FROM HSalaryAffirm WHERE EmpID=?"), {code});
    const QHash<QString, QString> amounts = any ? EmpAffirmAmounts(*gConn, code) : QHash<QString, QString>();
    shown_ = QStringList(vsF1->Rows(), QString());
    for (int r = 1; r < vsF1->Rows(); ++r) {
        const QString item = vsF1->TextMatrix(r, 1).trimmed();
        if (item.isEmpty()) continue;
        vsF1->SetTextMatrix(r, 2, amounts.value(StandingItemKey(item)));
        shown_[r] = vsF1->TextMatrix(r, 2);
    }
    blnEditing = !any;
    kvtEmpID->SetLocked(any);
    vsF1->SetEditable(false);
    // The employee's amounts start on the first item's, wherever the one
    // before left the grid: the amount typed first is never another item's.
    RestoreEntryCell(vsF1, vsF1->Row(), vsF1->Col());
    StartOnFirstLine(vsF1, 2);
}

// A typed code is checked only while editing an employee not loaded from the
// book (the box is locked then), also when "保存" is pressed from the box.
void frmHEmpSalary::EmpIDValidate() {
    if (!blnEditing || kvtEmpID->Locked()) return;
    const QString text = kvtEmpID->Text();
    if (IsBlank(text)) {
        lblempname->clear();
        DataRead();
        return;
    }
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT EmpID,EmpName FROM gEmployee WHERE EmpID=? OR EmpName=?"),
                             {text.trimmed(), text.trimmed()});
    if (rs.IsEOF()) {
        // No such employee: said, and the code stays, asked for again.
        lblempname->clear();
        RefusalTold(kvtEmpID).Tell();
        AskAgain(kvtEmpID);
        return;
    }
    kvtEmpID->SetText(rt::ToText(rs.Value(0)));
    lblempname->setText(rt::ToText(rs.Value(1)));
    // The employee the grid shows already: reading him again would throw
    // away the amounts typed for him.
    if (kvtEmpID->Text().trimmed() != readCode_) DataRead();
}

void frmHEmpSalary::PickEmployee() {
    if (!blnEditing) return;
    gPopSQL = QStringLiteral("SELECT EmpId as 员工代码, EmpName as 名称 FROM gemployee ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtEmpID->SetText(gPopResult.value(1).toString());
    lblempname->setText(gPopResult.value(2).toString());
    DataRead();
}

bool frmHEmpSalary::EmpAffirmSave() {
    // The amount being typed is part of what is saved.
    if (vsF1->IsEditing() && !vsF1->FinishEditing()) return false;
    if (kvtEmpID->Text().trimmed().isEmpty()) {
        P::Info(msg::RequiredMissing());
        kvtEmpID->setFocus();
        return false;
    }
    QList<StandingAmount> rows;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        StandingAmount a;
        a.itemId = vsF1->TextMatrix(r, 0);
        a.itemName = vsF1->TextMatrix(r, 1);
        a.amount = vsF1->TextMatrix(r, 2);
        a.touched = a.amount != shown_.value(r);
        rows << a;
    }
    // Amounts read for another employee than the one typed now are not his.
    if (kvtEmpID->Text().trimmed() != readCode_) loaded_.Forget();
    QString message;
    try {
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            message = ::EmpAffirmSave(*gConn, kvtEmpID->Text(), rows);
            return message == QStringLiteral("保存完毕！");
        });
        if (!stale.isEmpty()) message = stale;
    } catch (const DbError& e) {
        message = ErrorNumberText(e);
    }
    if (message != QStringLiteral("保存完毕！")) {
        P::Info(message);
        return false;
    }
    EmpAffirmClear();
    P::Info(message);
    return true;
}

void frmHEmpSalary::EmpAffirmDelete() {
    if (P::Info(QStringLiteral("确实要删除") + lblempname->text() + QStringLiteral("的工资项数据吗?"),
                ui::vbOKCancel) != ui::vbOK)
        return;
    // The amounts deleted are the ones shown: another copy's change since refuses.
    if (kvtEmpID->Text().trimmed() != readCode_) loaded_.Forget();
    QString message;
    try {
        message = SaveLoadedText(*gConn, loaded_, [&] { return ::EmpAffirmDelete(*gConn, kvtEmpID->Text()); });
    } catch (const DbError& e) {
        message = ErrorDescriptionText(e);
    }
    if (!message.isEmpty()) {
        P::Info(message);
        return;
    }
    EmpAffirmClear();
}

void frmHEmpSalary::EmpAffirmClear() {
    for (int r = 1; r < vsF1->Rows(); ++r) vsF1->SetTextMatrix(r, 2, QString());
    shown_ = QStringList(vsF1->Rows(), QString());
    readCode_.clear();
    loaded_.Forget();
    blnEditing = true;
    kvtEmpID->SetText(QString());
    lblempname->clear();
    kvtEmpID->SetLocked(false);
    StartNewEntry(this, kvtEmpID); // a new entry starts with its employee, the grid on its first line
}

void frmHEmpSalary::Form_KeyDown(int& keyCode, int& shift) {
    bool refused = false;
    if (blnEditing && EntryColumnKeyDown(this, vsF1, 2, keyCode, shift, refused)) {
        keyCode = 0;
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

void frmHEmpSalary::Form_KeyPress(int& keyAscii) {
    if (FormParts::EntryKey(this, blnEditing, keyAscii)) return;
}

void frmHEmpSalary::closeEvent(QCloseEvent* event) {
    if (blnEditing && !IsBlank(kvtEmpID->Text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A refused or failed save keeps the window open with the entry.
        if (answer == ui::vbYes && !SaveFromToolbar()) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
