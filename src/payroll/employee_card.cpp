/*
 * Shows and edits one employee's record on a card that is either being edited or showing a stored
 * employee with its controls locked. Leaving the code box or picking an employee runs DataLoad,
 * which fills the controls, keeps the code in loadedCode_ and a stamp of the stored rows in
 * loaded_, and locks the card; 修改 unlocks it again. DataSave gathers the controls into an
 * EmployeeRecord and saves it against that stamp, an empty loadedCode_ meaning a new employee.
 * Department and employee type show a name in the box and keep the id in the control's tag, so
 * text and tag must change together. EmpCardClear brings back the empty, editable card.
 */
#include "payroll/employee_card.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/employees.h"
#include "payroll/payroll_form_parts.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using P = PayrollFormParts;

// Keys each field takes (empty: any key the window's filter lets through).
QString AcceptedKeys(const QString& control) {
    // The names compared here are the object names given in the frmGEmp constructor. A control
    // renamed there and not here falls through to the empty list and silently loses its filter.
    if (control == QLatin1String("kvtEmpID")) return QStringLiteral("0123456789");
    if (control == QLatin1String("kvtBirthDay") || control == QLatin1String("kvtDateBeginWork") ||
        control == QLatin1String("kvtDateEntry") || control == QLatin1String("kvtDateLeave"))
        return DateBoxChars();
    if (control == QLatin1String("txtHandPhone") || control == QLatin1String("txtBB") ||
        control == QLatin1String("txtPhoneWork"))
        return QStringLiteral("0123456789-");
    return QString();
}

} // namespace

frmGEmp::frmGEmp(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmGEmp"));
    // The controls are made in the card's tab order (the focus chain follows
    // the order of making): the code, the name and the identity number on
    // the left with the status frame to their right; then the left column of
    // fields top to bottom, then the right column.
    const int c1 = 200, b1 = 1500, c2 = 4500, b2 = 5900, w = 2600;
    // Every row position is worked out from top and step, so one of them can change without
    // touching the single fields: the identity number, two steps down, sits at 760 + 2 * 380 =
    // 1520.
    const int step = 380;
    const int top = 760;
    P::Caption(this, "lblEmpID", "员工代码", c1, top);
    kvtEmpID = P::LookupBox(this, "kvtEmpID", 20, b1, top, w);
    P::Star(this, b1 + w + 40, top);
    P::Caption(this, "lblEmpName", "员工姓名", c1, top + step);
    txtEmpName = P::TextBox(this, "txtEmpName", 10, b1, top + step, w);
    P::Star(this, b1 + w + 40, top + step);
    P::Caption(this, "lblUniformID", "身份证号码", c1, top + 2 * step);
    TxtUniformID = P::TextBox(this, "TxtUniformID", 18, b1, top + 2 * step, w);
    P::Star(this, b1 + w + 40, top + 2 * step);
    framStatus = new QGroupBox(QStringLiteral("当前状态"), this);
    framStatus->setObjectName(QStringLiteral("framStatus"));
    // The frame spans the three rows to its left: it starts at 720, is 2 * 380 + 325 = 1085 high
    // and ends at 1805, above the first field row at 2020. Its width, 5900 + 2600 - 4500 = 4000,
    // brings its right edge to that of the right column.
    geom::SetGeometry(framStatus, c2, top - 40, b2 + w - c2, 2 * step + 325);
    optPresent = P::Option(framStatus, "optPresent", "在职", 300, 420, 900);
    optOnLeave = P::Option(framStatus, "optOnLeave", "离职", 1350, 420, 900);
    optOthers = P::Option(framStatus, "optOthers", "其它", 2400, 420, 900);

    // The two columns of fields, row by row.
    const int rows = top + 3 * step + 120;
    // Row 0 lies at 760 + 3 * 380 + 120 = 2020 and row 7 at 2020 + 7 * 380 = 4680. Both columns
    // use the same function, so their fields stay level.
    auto row = [&](int i) { return rows + i * step; };
    P::Caption(this, "lblBirthDay", "出生日期", c1, row(0));
    kvtBirthDay = P::LookupBox(this, "kvtBirthDay", 11, b1, row(0), w);
    P::Caption(this, "lblSex", "性    别", c1, row(1));
    // The sex options need a parent of their own: Qt makes radio buttons exclusive among those
    // sharing a parent, so this choice and the one in framStatus do not switch each other off.
    auto* sexBox = new QWidget(this);
    sexBox->setObjectName(QStringLiteral("fraSex"));
    geom::SetGeometry(sexBox, b1, row(1), 1200, 285);
    optMale = P::Option(sexBox, "optMale", "男", 0, 0, 560);
    optFemale = P::Option(sexBox, "optFemale", "女", 600, 0, 560);
    P::Caption(this, "lblNation", "民族", b1 + 1250, row(1));
    // The nation box shares the row with the sex options and still ends at the column's right
    // edge: 1500 + 1700 + (2600 - 1700) = 4100 = 1500 + 2600.
    txtNation = P::TextBox(this, "txtNation", 20, b1 + 1700, row(1), w - 1700);
    P::Caption(this, "lblHandPhone", "手    机", c1, row(2));
    txtHandPhone = P::TextBox(this, "txtHandPhone", 20, b1, row(2), w);
    P::Caption(this, "lblBB", "传    呼", c1, row(3));
    txtBB = P::TextBox(this, "txtBB", 20, b1, row(3), w);
    P::Caption(this, "lblEmail", "电子邮件", c1, row(4));
    txtEmail = P::TextBox(this, "txtEmail", 50, b1, row(4), w);
    P::Caption(this, "lblEducation", "教育程度", c1, row(5));
    txtEducationLevel = P::TextBox(this, "txtEducationLevel", 10, b1, row(5), w);
    P::Caption(this, "lblGraduateFR", "毕业学校", c1, row(6));
    txtGraduateFR = P::TextBox(this, "txtGraduateFR", 50, b1, row(6), w);
    P::Caption(this, "lblSpeciality", "所学专业", c1, row(7));
    txtSpeciality = P::TextBox(this, "txtSpeciality", 50, b1, row(7), w);

    P::Caption(this, "lblEmpType", "员工类型", c2, row(0));
    kvtEmpType = P::LookupBox(this, "kvtEmpType", 20, b2, row(0), w);
    P::Star(this, b2 + w + 40, row(0));
    P::Caption(this, "lblPosition", "工作岗位", c2, row(1));
    txtPosition = P::TextBox(this, "txtPosition", 50, b2, row(1), w);
    P::Caption(this, "lblPhoneWork", "工作电话", c2, row(2));
    txtPhoneWork = P::TextBox(this, "txtPhoneWork", 20, b2, row(2), w);
    P::Caption(this, "lblDept", "所属部门", c2, row(3));
    kvTDept = P::LookupBox(this, "kvTDept", 50, b2, row(3), w);
    P::Caption(this, "lblDateBeginWork", "参加工作日期", c2, row(4));
    kvtDateBeginWork = P::LookupBox(this, "kvtDateBeginWork", 11, b2, row(4), w);
    P::Caption(this, "lblDateEntry", "进入本单位日期", c2, row(5));
    kvtDateEntry = P::LookupBox(this, "kvtDateEntry", 11, b2, row(5), w);
    P::Caption(this, "lblDateLeave", "离开日期", c2, row(6));
    kvtDateLeave = P::LookupBox(this, "kvtDateLeave", 11, b2, row(6), w);
    P::Caption(this, "lblLeaveReason", "离开理由", c2, row(7));
    txtLeaveReason = P::TextBox(this, "txtLeaveReason", 50, b2, row(7), w);
    const int y = row(7);

    // A change of status toggles two buttons, the one going off and the one coming on. Acting on
    // the second alone runs StatusChosen once, when the new choice is already in place.
    for (QRadioButton* o : {optPresent, optOnLeave, optOthers})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on) StatusChosen();
        });
    connect(kvtEmpID, &kvText::BtnClick, this, &frmGEmp::PickEmployee);
    // A code found in the book brings up that employee in place of whatever was entered; one not
    // found stays as typed, for a new employee. The box is locked while a stored employee is being
    // changed, and reading him again then would throw the changes away.
    connect(kvtEmpID, &kvText::LostFocus, this, [this] {
        if (blnEditing && !kvtEmpID->Locked()) DataLoad(kvtEmpID->Text().trimmed());
    });
    connect(kvTDept, &kvText::BtnClick, this, &frmGEmp::PickDept);
    connect(kvTDept, &kvText::LostFocus, this, &frmGEmp::DeptCheck);
    connect(kvtEmpType, &kvText::BtnClick, this, &frmGEmp::PickEmpType);
    connect(kvtEmpType, &kvText::LostFocus, this, &frmGEmp::EmpTypeCheck);
    for (kvText* d : {kvtBirthDay, kvtDateBeginWork, kvtDateEntry, kvtDateLeave}) {
        connect(d, &kvText::BtnClick, this, [this, d] { PickDate(d); });
        connect(d, &kvText::LostFocus, this, [this, d] { DateCheck(d); });
    }

    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("新增保存删除清除修改帮助"), this,
             QStringLiteral("员工档案"));
    // The size follows from the last row and the right column: 5900 + 2600 + 500 = 9000 wide and
    // 4680 + 800 = 5480 high. Another row at the bottom needs y moved to it.
    geom::Resize(this, b2 + w + 500, y + 800);
    setFixedSize(size());
    LayoutFrame();
    // This comes last because it touches nearly all the input controls made above. It also sets
    // blnEditing, so the window opens ready for a new employee.
    EmpCardClear();
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmGEmp::SaveFromToolbar() {
    // These checks turn a typed code or name into the id kept in the tag. Without them a save
    // straight from the type or department box would pair the new text with the id of the earlier
    // choice. The cast holds because active has just been compared with the four date boxes.
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvtEmpType)
                EmpTypeCheck();
            else if (active == kvTDept)
                DeptCheck();
            else if (active == kvtBirthDay || active == kvtDateBeginWork || active == kvtDateEntry ||
                     active == kvtDateLeave)
                DateCheck(static_cast<kvText*>(active));
        }))
        return false;
    return DataSave();
}

void frmGEmp::kvbGroup_Click(int index) {
    // Buttons are told apart by caption and not by index, so the words here must match those in
    // the string given to InitForm; a word not listed goes to the base window.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        // The question comes only when code, identity number and employee type are all filled in;
        // with one of them empty the card is cleared without asking. After a successful save
        // DataSave has cleared the card already, and the clear below merely repeats it.
        if (blnEditing && !kvtEmpID->Text().trimmed().isEmpty() && !TxtUniformID->text().trimmed().isEmpty() &&
            !kvtEmpType->Text().trimmed().isEmpty() &&
            KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return SaveFromToolbar(); }))
            return; // the entry stays when its save is refused
        EmpCardClear();
    } else if (word == QStringLiteral("保存")) {
        if (!blnEditing) {
            P::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("删除")) {
        if (blnEditing) {
            P::Info(EditStateMessage(word));
            return;
        }
        DataDelete(kvtEmpID->Text());
        EmpCardClear();
    } else if (word == QStringLiteral("清除")) {
        EmpCardClear();
    } else if (word == QStringLiteral("修改")) {
        if (blnEditing) {
            P::Info(EditStateMessage(word));
            return;
        }
        // The order matters: everything is unlocked first, then the code is locked again, since it
        // identifies the stored employee and a locked code box also keeps its LostFocus from
        // reloading him. StatusChosen then disables the leaving date and reason again for someone
        // 在职.
        LockControls(this, false);
        kvtEmpID->SetLocked(true);
        framStatus->setEnabled(true);
        StatusChosen();
        blnEditing = true;
        P::Info(msg::EditAllowed());
        txtEmpName->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmGEmp::EmpCardClear() {
    for (QLineEdit* e : {txtEmpName, TxtUniformID, txtNation, txtHandPhone, txtBB, txtEmail, txtEducationLevel,
                         txtGraduateFR, txtSpeciality, txtPosition, txtPhoneWork, txtLeaveReason})
        e->clear();
    // The tags are emptied with the texts; an id left behind would be saved with the next
    // employee, whose box looks empty.
    for (kvText* k : {kvtEmpID, kvtBirthDay, kvtEmpType, kvTDept, kvtDateBeginWork, kvtDateEntry, kvtDateLeave}) {
        k->SetText(QString());
        SetControlTag(k, QString());
    }
    LockControls(this, false);
    framStatus->setEnabled(true);
    optPresent->setChecked(true);
    optMale->setChecked(true);
    // Called directly because setChecked sends no toggled signal when 在职 was chosen already.
    StatusChosen();
    blnEditing = true;
    // From here on the card stands for a new employee: DataSave hands this empty code to
    // EmployeeSave and compares with no stored rows.
    loadedCode_.clear();
    loaded_.Forget();
    // A new card begins with the code, wherever the last one was finished.
    kvtEmpID->setFocus();
}

// Ties the leaving date and reason to the status: 在职 empties and disables both, another status
// enables them. Switching to 在职 and back therefore does not bring back what was typed.
void frmGEmp::StatusChosen() {
    const bool present = optPresent->isChecked();
    if (present) {
        kvtDateLeave->SetText(QString());
        txtLeaveReason->clear();
    }
    kvtDateLeave->setEnabled(!present);
    txtLeaveReason->setEnabled(!present);
}

void frmGEmp::SetBrowsing() {
    LockControls(this, true);
    // The sex options stay usable (and reached by Tab), unlike the status
    // frame: what they change is written only after 修改 and 保存.
    framStatus->setEnabled(false);
    // With this false the department and date checks and their pickers return at once, 保存 is
    // answered with a message, 删除 becomes possible, and closing asks nothing.
    blnEditing = false;
}

void frmGEmp::DataLoad(const QString& strEmpID) {
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, EmployeeRows(strEmpID));
    const std::optional<EmployeeRecord> r = EmployeeLoad(*gConn, strEmpID);
    // An unknown code leaves the card as it is, and the stamp is kept in a local until here so
    // that loaded_ is not replaced either.
    if (!r) return;
    loaded_ = stamp;
    kvtEmpID->SetText(r->empId);
    txtEmpName->setText(r->name);
    TxtUniformID->setText(r->uniformId);
    if (r->state == QStringLiteral("在职"))
        optPresent->setChecked(true);
    else if (r->state == QStringLiteral("离职"))
        optOnLeave->setChecked(true);
    else if (r->state == QStringLiteral("其它"))
        optOthers->setChecked(true);
    // This must run before the leaving date and reason are filled in below, as it empties them for
    // 在职. It is called directly because the status may have been checked already, and then no
    // toggled signal comes.
    StatusChosen();
    kvtBirthDay->SetText(r->birthday);
    (r->sex == QStringLiteral("男") ? optMale : optFemale)->setChecked(true);
    txtNation->setText(r->nation);
    txtHandPhone->setText(r->handPhone);
    txtBB->setText(r->pager);
    txtEmail->setText(r->email);
    txtEducationLevel->setText(r->education);
    txtGraduateFR->setText(r->school);
    txtSpeciality->setText(r->speciality);
    // The id goes to the tag and the name to the box, the same pairing DataSave reads back; the
    // employee type below is handled likewise.
    SetControlTag(kvTDept, r->deptId);
    kvTDept->SetText(r->deptName);
    txtPosition->setText(r->position);
    txtPhoneWork->setText(r->workPhone);
    SetControlTag(kvtEmpType, r->empTypeId);
    kvtEmpType->SetText(r->empTypeName);
    kvtDateBeginWork->SetText(r->joinDate);
    kvtDateEntry->SetText(r->hireDate);
    kvtDateLeave->SetText(r->leaveDate);
    txtLeaveReason->setText(r->leaveReason);
    // Marks the card as a stored employee. DataSave passes this code on beside the one in the box,
    // and 修改 keeps the box locked, so the two stay the same.
    loadedCode_ = r->empId;
    SetBrowsing();
}

bool frmGEmp::DataSave() {
    EmployeeRecord r;
    r.empId = kvtEmpID->Text();
    r.name = txtEmpName->text();
    r.uniformId = TxtUniformID->text();
    r.state = optPresent->isChecked()   ? QStringLiteral("在职")
              : optOnLeave->isChecked() ? QStringLiteral("离职")
              : optOthers->isChecked()  ? QStringLiteral("其它")
                                        : QString();
    r.birthday = kvtBirthDay->Text();
    r.sex = optMale->isChecked() ? QStringLiteral("男") : QStringLiteral("女");
    r.nation = txtNation->text();
    r.handPhone = txtHandPhone->text();
    r.pager = txtBB->text();
    r.email = txtEmail->text();
    r.education = txtEducationLevel->text();
    r.school = txtGraduateFR->text();
    r.speciality = txtSpeciality->text();
    r.deptId = ControlTag(kvTDept);
    r.deptName = kvTDept->Text();
    r.position = txtPosition->text();
    r.workPhone = txtPhoneWork->text();
    r.empTypeId = ControlTag(kvtEmpType);
    r.empTypeName = kvtEmpType->Text();
    r.joinDate = kvtDateBeginWork->Text();
    r.hireDate = kvtDateEntry->Text();
    r.leaveDate = kvtDateLeave->Text();
    r.leaveReason = txtLeaveReason->text();
    // A missing field only holds back the progress prompt. EmployeeSave is called all the same,
    // and the message and the field to return to come from its result.
    const bool required = IsBlank(r.empId) || IsBlank(r.name) || IsBlank(r.uniformId) || IsBlank(r.empTypeName);
    if (!required) frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    EmployeeSaveResult s;
    if (loadedCode_.isEmpty()) loaded_.Forget(); // a new employee has nothing stored to compare
    try {
        // The inner function reports whether the employee was saved, while the text returned by
        // SaveLoadedRows is empty unless the stored rows no longer match the stamp.
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            s = EmployeeSave(*gConn, r, loadedCode_);
            return s.saved;
        });
        // A stale stamp and a database error are both put into the same form as a refusal by
        // EmployeeSave, so the one block below handles all three. Neither belongs to a single
        // field, hence None.
        if (!stale.isEmpty()) s = {false, stale, EmployeeField::None};
    } catch (const DbError& e) {
        s = {false, ErrorDescriptionText(e), EmployeeField::None};
    }
    if (!s.saved) {
        P::Info(s.message);
        switch (s.focus) {
            case EmployeeField::Code: kvtEmpID->setFocus(); break;
            case EmployeeField::Name: txtEmpName->setFocus(); break;
            case EmployeeField::UniformId: TxtUniformID->setFocus(); break;
            case EmployeeField::EmpType: kvtEmpType->setFocus(); break;
            case EmployeeField::None: break;
        }
        return false;
    }
    // Only a successful save gets here; after a refusal the entry stays on the card to be
    // corrected. Callers rely on the result to decide whether to clear or close.
    EmpCardClear();
    return true;
}

void frmGEmp::DataDelete(const QString& code) {
    // Only a stored employee being shown can be deleted, not an entry in progress.
    if (code.trimmed().isEmpty() || blnEditing) return;
    if (P::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    const QString message = EmployeeDelete(*gConn, code);
    if (!message.isEmpty()) P::Info(message);
}

void frmGEmp::DeptCheck() {
    if (!blnEditing) return;
    const QString text = kvTDept->Text();
    // The department may be left empty. The tag has to go with the text, or the former
    // department's id would still be saved.
    if (IsBlank(text)) {
        SetControlTag(kvTDept, QString());
        return;
    }
    // The text may be the code or the name, so it is passed twice. LowestDept<>0 is also the
    // picker's condition, which keeps typed and picked departments to the same set.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT DeptID,DeptName FROM gDept WHERE (DeptID=? OR DeptName=?) AND LowestDept<>0"),
        {text.trimmed(), text.trimmed()});
    if (rs.IsEOF()) {
        RefuseCode(kvTDept);
        return;
    }
    SetControlTag(kvTDept, rt::ToText(rs.Value(0)));
    kvTDept->SetText(rt::ToText(rs.Value(1)));
}

void frmGEmp::EmpTypeCheck() {
    const QString text = kvtEmpType->Text();
    if (IsBlank(text)) {
        SetControlTag(kvtEmpType, QString());
        return;
    }
    const QString t = text.trimmed();
    // A short number is looked up both as id and as name: "12" finds type 12 or a type named "12".
    // Other text is compared with the name alone. The limit of nine characters keeps plain digits
    // within an int: 999999999 fits, 9999999999 would not.
    Recordset rs =
        rt::IsNumeric(t) && t.size() < 10
            ? gConn->OpenRecordset(QStringLiteral("SELECT EmpTypeID,EmpTypeName FROM hEmployeeType WHERE "
                                                  "EmpTypeID=? OR EmpTypeName=?"),
                                   {int(rt::ToDouble(t)), t})
            : gConn->OpenRecordset(
                  QStringLiteral("SELECT EmpTypeID,EmpTypeName FROM hEmployeeType WHERE EmpTypeName=?"), {t});
    if (rs.IsEOF()) {
        RefuseCode(kvtEmpType);
        return;
    }
    SetControlTag(kvtEmpType, rt::ToText(rs.Value(0)));
    kvtEmpType->SetText(rt::ToText(rs.Value(1)));
}

void frmGEmp::DateCheck(kvText* field) {
    // An empty date is allowed and stays empty; only text that is there goes through
    // DateTextOrToday.
    if (!blnEditing || field->Text().trimmed().isEmpty()) return;
    PutDateText(field, DateTextOrToday);
}

void frmGEmp::PickEmployee() {
    gPopSQL = QStringLiteral("Select EmpID as 员工代码,EmpName as 员工姓名,UniformID as 身份证号 From gEmployee");
    kvtEmpID->setFocus();
    ShowPopPicker(this);
    // Item 0 tells whether a row was chosen, and the items after it follow the column order of the
    // SELECT: 1 the code, 2 the name, 3 the identity number. Changing the columns means changing
    // these indexes too.
    if (!gPopResult.value(0).toBool()) return;
    kvtEmpID->SetText(gPopResult.value(1).toString());
    txtEmpName->setText(gPopResult.value(2).toString());
    TxtUniformID->setText(gPopResult.value(3).toString());
    DataLoad(kvtEmpID->Text().trimmed());
}

void frmGEmp::PickDept() {
    if (!blnEditing) return;
    gPopSQL = QStringLiteral("Select DeptID as 部门代码,DeptName as 部门名称 From gDept Where [LowestDept]<>0");
    kvTDept->setFocus();
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // The picker returns id and name together, so the tag is set straight from the chosen row
    // without a lookup.
    SetControlTag(kvTDept, gPopResult.value(1).toString());
    kvTDept->SetText(gPopResult.value(2).toString());
}

void frmGEmp::PickEmpType() {
    gPopSQL = QStringLiteral("Select EmpTypeID as 类型代码,EmpTypeName as 员工类型 From hEmployeeType");
    kvtEmpType->setFocus();
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtEmpType, gPopResult.value(1).toString());
    kvtEmpType->SetText(gPopResult.value(2).toString());
}

void frmGEmp::PickDate(kvText* field) {
    if (!blnEditing) return;
    // ShowDatePicker is given the window and its tag but not the field, so the field takes the
    // keyboard first and is the active box when the picker opens.
    field->setFocus();
    ShowDatePicker(this, ControlTag(this));
}

void frmGEmp::Form_KeyPress(int& keyAscii) {
    if (FormParts::EntryKey(this, blnEditing, keyAscii)) return;
    QWidget* active = ActiveControl(this);
    const QString keys = active ? AcceptedKeys(active->objectName()) : QString();
    // A key of 0 has been swallowed already and is left alone. Controls without a list of their
    // own get no further filter here.
    if (keyAscii && !keys.isEmpty()) keyAscii = DbAccess::FilterCharKey(keyAscii, keys, true, true);
}

void frmGEmp::closeEvent(QCloseEvent* event) {
    // The same three fields as for 新增 decide whether there is an entry worth asking about.
    // Answering 否 closes the window and drops the entry.
    if (blnEditing && !kvtEmpID->Text().trimmed().isEmpty() && !TxtUniformID->text().trimmed().isEmpty() &&
        !kvtEmpType->Text().trimmed().isEmpty()) {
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
