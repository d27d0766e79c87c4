/*
 * Runs the department card, a window with entry boxes above the list of departments. blnLocked
 * separates browsing from editing and blnNewDept a new department from a stored one; DeptClear,
 * DeptLoad and 修改 move the card between these states through DeptLockControls. For a new
 * department the superior sets the level, the level sets the segment length through LevelRule, and
 * leaving the code box joins superior and segment into the full code. The tags of the superior and
 * account boxes hold the value last accepted, which lets the leaving checks tell a change from a
 * mere pass through. Saving and deleting are left to the procedures in departments.h, and the list
 * is then reloaded and the card cleared.
 */
#include "payroll/dept_card.h"

#include "common/error_text.h"

#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/departments.h"
#include "payroll/payroll_form_parts.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

using P = PayrollFormParts;

// One caption per column, in the order of the query in DeptTreeLoad. Where a caption ends in a
// number, that is the column's index, the one DeptGridFormat uses to hide and type it.
const QString kHeader = QStringLiteral("部门代码|部门名称|部门领导"
                                       "|科目代码3|对应科目|上级代码5|上级部门|基层部门7|职能描述8|部门级别9"
                                       "|定编人数10|是否超编11");

void DbFailed(const DbError& e) { P::Info(ErrorNumberText(e)); }

QString Text(const Recordset& rs, int c) { return rt::ToText(FieldValue(rs.Fields(c))); }

} // namespace

frmHDept::frmHDept(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHDept"));
    const int c1 = 200, b1 = 1500, c2 = 4400, b2 = 5700, w = 2300;
    // y is the top of the row being laid out and moves down after each one. The grid, the total
    // line and finally the window height are derived from it, so an added row shifts everything
    // below.
    int y = 760;
    const int step = 380;
    P::Caption(this, "lblSuper", "归属上级部门", c1, y);
    kvtSuperDept = P::LookupBox(this, "kvtSuperDept", 20, b1, y, w);
    // The superior places the department (its code goes in front of the
    // department's own): Enter past the last box does not come round onto it
    // while it holds one, where the keys typed next would replace it.
    MarkEntryName(kvtSuperDept);
    lblSuperDept = P::Caption(this, "lblSuperDept", "", c2, y, 3500);
    y += step;
    P::Caption(this, "lblDeptID", "部门代码", c1, y);
    kvtDeptID = P::LookupBox(this, "kvtDeptID", 2, b1, y, w);
    P::Star(this, b1 + w + 40, y);
    P::Caption(this, "lblDeptName", "部门名称", c2, y);
    txtDeptName = P::TextBox(this, "txtDeptName", 20, b2, y, w);
    P::Star(this, b2 + w + 40, y);
    y += step;
    P::Caption(this, "lblAcc", "费用科目", c1, y);
    kvtDeptAccID = P::LookupBox(this, "kvtDeptAccID", 50, b1, y, w);
    lblAccName = P::Caption(this, "lblAccName", "", c2, y, 3500);
    y += step;
    P::Caption(this, "lblHeader", "部门负责人", c1, y);
    txtDeptHeader = P::TextBox(this, "txtDeptHeader", 10, b1, y, w);
    P::Caption(this, "lblPerson", "定编人数", c2, y);
    txtDeptPerson = P::TextBox(this, "txtDeptPerson", 9, b2, y, w);
    y += step;
    P::Caption(this, "lblDescription", "部门职能", c1, y);
    // The width works out as 5700 + 2300 - 1500 - 1600 = 4900, which ends the box at 6400, just
    // short of the frame that starts at 6500.
    TxtDescription = P::TextBox(this, "TxtDescription", 255, b1, y, b2 + w - b1 - 1600);
    fraLowestDept = new QGroupBox(this);
    fraLowestDept->setObjectName(QStringLiteral("fraLowestDept"));
    geom::SetGeometry(fraLowestDept, b2 + w - 1500, y - 40, 1500, 340);
    ChkLowestDept = P::CheckBox(fraLowestDept, "ChkLowestDept", "基层部门", 100, 40, 1300);
    y += step + 60;
    P::Caption(this, "lblList", "已建部门一览表", c1, y, 2000);
    y += 280;
    vsFGDept = new FlexGrid(this);
    vsFGDept->setObjectName(QStringLiteral("vsFGDept"));
    geom::SetGeometry(vsFGDept, 100, y, b2 + w + 300 - 100, 3600);
    y += 3700;
    lblTotal = P::Caption(this, "lblTotal", "", c1, y, 6000);

    connect(kvtSuperDept, &kvText::BtnClick, this, [this] { SuperPick(); });
    // SuperValidate takes a department's name as well as its code, so this box is not held to the
    // length of a code.
    connect(kvtSuperDept, &kvText::GotFocus, this, [this] { kvtSuperDept->SetMaxLength(20); });
    // A superior that is no department, or a leaf, is emptied and asked
    // again: the department is not made at the top level in its place. The
    // box's tag is the superior the card took (picked or checked), never its
    // text as the keyboard comes to it.
    CheckOnLeaving(this, kvtSuperDept, [this] { return SuperValidate(); });
    connect(kvtDeptID, &kvText::BtnClick, this, [this] { DeptPick(); });
    // These two handlers are a pair: entering the box takes the superior's code off the front,
    // leaving it puts it back. In between, the box holds only the department's own segment.
    connect(kvtDeptID, &kvText::GotFocus, this, [this] { DeptIDGotFocus(); });
    connect(kvtDeptID, &kvText::LostFocus, this, [this] { DeptIDLostFocus(); });
    connect(kvtDeptAccID, &kvText::BtnClick, this, [this] { AccPick(); });
    // An account the chart has not is refused and asked again, the box
    // showing the account it held: the department keeps its account.
    CheckOnLeaving(this, kvtDeptAccID, [this] { return AccValidate(); });
    // The name and head-count boxes have their leaving checks in eventFilter, which acts on the
    // FocusOut of these two only.
    txtDeptName->installEventFilter(this);
    txtDeptPerson->installEventFilter(this);
    connect(vsFGDept, &FlexGrid::DblClick, this, [this] {
        const int r = vsFGDept->Row();
        if (r >= 1 && !IsBlank(vsFGDept->TextMatrix(r, 0))) DeptLoad(vsFGDept->TextMatrix(r, 0).trimmed());
    });

    // The flags first, so the list shows them as of this opening; a failure
    // is told once the window is set up.
    std::optional<DbError> flagsFailed;
    try {
        DeptOverstepUpdate(*gConn);
    } catch (const DbError& e) {
        flagsFailed = e;
    }
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("新增保存删除打印清除修改帮助"), this,
             QStringLiteral("部门设置"));
    if (flagsFailed) DbFailed(*flagsFailed);
    // With the values above this gives a window of 8500 by 7300 twips.
    geom::Resize(this, b2 + w + 500, y + 600);
    setFixedSize(size());
    LayoutFrame();
    try {
        strEncodeRule = DeptRuleLoad(*gConn);
    } catch (const DbError& e) {
        DbFailed(e);
        // The same rule DeptRuleLoad falls back on, so the card can be used with a valid level
        // structure after a failed read.
        strEncodeRule = QStringLiteral("222");
    }
    DeptGridFormat();
    kvtDeptID->setToolTip(DeptRulePicture(strEncodeRule));
    // Comes after the rule is loaded, because DeptClear takes the length of a first-level code
    // from it.
    DeptClear();
    DeptTreeLoad();
}

// Opens the card on a given department. A code that is not on file leaves the card as it was, and
// the window comes forward all the same.
void frmHDept::pubShwoDept(const QString& strDeptID) {
    DeptLoad(strDeptID);
    // Shown inside the work area, as every work window.
    WindowRegistry::BringForward(this);
    setFocus();
}

// Also receives each code that DeptIDLostFocus has joined, so finding no row is an ordinary
// outcome: it returns silently and the new entry goes on. When the row exists, the stored
// department replaces the entry and the card is locked.
void frmHDept::DeptLoad(const QString& code) {
    if (IsBlank(code)) return;
    try {
        LoadedRows stamp; // before the read: a change between them refuses the save
        stamp.Take(*gConn, DeptRows(code));
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select DeptID,DeptName,DeptAccID,DeptAccName,SuperDeptID,SuperDeptName"
                           ",DeptHeaderName,Lowestdept,Description,DeptLevel,DeptPerson,IsOverstep From gDept "
                           "Where DeptID=?"),
            {code.trimmed()});
        if (rs.IsEOF()) return;
        loaded_ = stamp;
        DeptLockControls(true);
        const QString id = Text(rs, 0);
        // The box may still have the length of one segment, which is too short for a joined code
        // such as 0102, so the limit is raised before the text is set.
        kvtDeptID->SetMaxLength(50);
        kvtDeptID->SetText(id);
        SetControlTag(kvtDeptID, id);
        // The limit becomes the code's own length, 4 for 0102. DeptSave compares the two, so an
        // unchanged code passes its length check.
        kvtDeptID->SetMaxLength(id.size());
        txtDeptName->setText(Text(rs, 1));
        kvtDeptAccID->SetText(Text(rs, 2));
        SetControlTag(kvtDeptAccID, kvtDeptAccID->Text());
        lblAccName->setText(Text(rs, 3));
        kvtSuperDept->SetText(Text(rs, 4));
        lblSuperDept->setText(Text(rs, 5));
        txtDeptHeader->setText(Text(rs, 6));
        ChkLowestDept->setChecked(FieldValue(rs.Fields(7)).toInt() != 0);
        TxtDescription->setText(Text(rs, 8));
        intDeptLevel = short(FieldValue(rs.Fields(9)).toInt());
        txtDeptPerson->setText(Text(rs, 10));
        kvtSuperDept->SetEnabled(false);
    } catch (const DbError& e) {
        DbFailed(e);
    }
}

// Makes the card a new first-level department, whatever it showed before. 新增 and 清除 end here, and
// so do a finished save and a finished delete.
void frmHDept::DeptClear() {
    lblSuperDept->clear();
    kvtSuperDept->SetText(QString());
    SetControlTag(kvtSuperDept, QString());
    kvtDeptID->SetText(QString());
    SetControlTag(kvtDeptID, QString());
    // A new card starts without a superior, so the first digit of the rule applies: 2 for "223".
    kvtDeptID->SetMaxLength(DeptRuleDigit(strEncodeRule, 1));
    kvtDeptID->SetLocked(false);
    txtDeptName->clear();
    SetControlTag(txtDeptName, QString());
    lblAccName->clear();
    kvtDeptAccID->SetText(QString());
    SetControlTag(kvtDeptAccID, QString());
    txtDeptHeader->clear();
    ChkLowestDept->setChecked(false);
    intDeptLevel = 1;
    TxtDescription->clear();
    txtDeptPerson->clear();
    // Has to be set before DeptLockControls(false), which reads it to decide whether the code box
    // opens.
    blnNewDept = true;
    // Without this the stamp of the department shown before would remain with a card that no
    // longer shows it.
    loaded_.Forget();
    DeptLockControls(false);
}

// Locking drops blnNewDept, so a card that was locked comes back from 修改 as a change to a stored
// department. Only DeptClear makes it new again. Unlocking leaves the flag alone and opens the
// code box only for a new department.
void frmHDept::DeptLockControls(bool locked) {
    kvtSuperDept->SetEnabled(!locked);
    kvtDeptID->SetLocked(locked);
    for (QLineEdit* e : {txtDeptName, txtDeptHeader, TxtDescription, txtDeptPerson}) e->setReadOnly(locked);
    kvtDeptAccID->SetLocked(locked);
    fraLowestDept->setEnabled(!locked);
    // A rule with one level has no place for a superior, so the box stays disabled even on an
    // unlocked card.
    if (strEncodeRule.size() <= 1) kvtSuperDept->SetEnabled(false);
    blnLocked = locked;
    if (locked)
        blnNewDept = false;
    else
        kvtDeptID->SetLocked(!blnNewDept);
}

// Fits the code box to intDeptLevel. With the rule "222", level 2 allows two characters and clears
// the 基层部门 mark, level 3 allows two and sets it as the last level, and level 4 lies beyond the
// rule and locks the box.
void frmHDept::LevelRule() {
    if (intDeptLevel > strEncodeRule.size()) {
        kvtDeptID->SetLocked(true);
        return;
    }
    kvtDeptID->SetMaxLength(DeptRuleDigit(strEncodeRule, intDeptLevel));
    ChkLowestDept->setChecked(intDeptLevel == strEncodeRule.size());
    kvtDeptID->SetLocked(false);
}

void frmHDept::DeptPopShow() {
    if (QWidget* box = ActiveControl(this)) box->setFocus();
    ShowPopPicker(this);
}

void frmHDept::SuperPick() {
    // The superior is part of the code, so it can be chosen only while the department is new.
    if (blnLocked || !blnNewDept) return;
    gPopSQL = QStringLiteral("Select DeptID as 部门代码,DeptName as 部门名称,DeptLevel as 部门级别 "
                             "From gDept Where [LowestDept]=0 Group By DeptID,DeptName,DeptLevel");
    kvtSuperDept->setFocus();
    DeptPopShow();
    if (!gPopResult.value(0).toBool()) return;
    const QString code = gPopResult.value(1).toString();
    kvtSuperDept->SetText(code);
    // Picking the superior already taken changes nothing further, so the level and a segment
    // already typed are left as they are.
    if (code == ControlTag(kvtSuperDept)) return;
    // With the tag equal to the text, SuperValidate accepts the picked code on leaving without
    // looking it up again.
    SetControlTag(kvtSuperDept, code);
    lblSuperDept->setText(gPopResult.value(2).toString());
    // The department sits one level below its superior: a superior of level 1 gives 2, and
    // LevelRule then uses the second digit of the rule.
    intDeptLevel = short(gPopResult.value(3).toInt() + 1);
    LevelRule();
}

// Returns true when the focus may leave the box, false when the superior has to be asked again. It
// also runs before a save started from this box, so the level and the label are settled before the
// card is read.
bool frmHDept::SuperValidate() {
    if (blnLocked || !blnNewDept) return true;
    const QString text = kvtSuperDept->Text();
    if (text == ControlTag(kvtSuperDept)) return true;
    if (IsBlank(text)) {
        // An emptied superior returns the card to the first level.
        if (!lblSuperDept->text().isEmpty() || intDeptLevel != 1) {
            lblSuperDept->clear();
            // A segment typed for the old level may not have the length of the first, so it is
            // asked for anew.
            kvtDeptID->SetText(QString());
            intDeptLevel = 1;
            LevelRule();
        }
        SetControlTag(kvtSuperDept, text);
        return true;
    }
    bool found = true;
    try {
        // Leaves are kept out by the query, so a lowest-level department is refused in the same
        // way as an unknown one.
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select DeptID,DeptName,DeptLevel From gDept "
                                                           "Where [LowestDept]=0 and (DeptID=? or DeptName=?) "
                                                           "Group By DeptID,DeptName,DeptLevel"),
                                            {text.trimmed(), text.trimmed()});
        if (rs.IsEOF()) {
            kvtSuperDept->SetText(QString());
            lblSuperDept->clear();
            intDeptLevel = 1;
            LevelRule();
            found = false;
        } else {
            // A name typed here is replaced by the department's code, because DeptIDLostFocus puts
            // this box's text in front of the segment.
            kvtSuperDept->SetText(Text(rs, 0));
            lblSuperDept->setText(Text(rs, 1));
            intDeptLevel = short(FieldValue(rs.Fields(2)).toInt() + 1);
            kvtDeptID->SetText(QString());
            SetControlTag(kvtDeptID, QString());
            LevelRule();
        }
        // Runs for both outcomes. After a refusal text and tag are both empty, so leaving the
        // emptied box a second time is accepted and the department goes to the first level.
        SetControlTag(kvtSuperDept, kvtSuperDept->Text());
    } catch (const DbError& e) {
        DbFailed(e);
        // The tag is not touched on a database error, so the same text is looked up again at the
        // next attempt.
        return false;
    }
    return found;
}

void frmHDept::DeptIDGotFocus() {
    if (blnLocked || kvtDeptID->Locked()) return;
    const QString super = kvtSuperDept->Text().trimmed();
    const QString text = kvtDeptID->Text();
    // Cuts the joined code back to the segment: with superior 01, 0102 becomes 02.
    if (!super.isEmpty() && text.startsWith(super)) kvtDeptID->SetText(text.mid(super.size()));
    // Sets the segment's limit only after the text was shortened, since 0102 would not fit a limit
    // of 2.
    LevelRule();
}

void frmHDept::DeptIDLostFocus() {
    if (blnLocked || kvtDeptID->Locked()) return;
    const QString text = kvtDeptID->Text().trimmed();
    const int limit = kvtDeptID->MaxLength();
    // A started segment must have its full length: with a limit of 2, "1" is asked again. The
    // return comes before the join, so the box keeps the bare segment.
    if (!text.isEmpty() && text.size() < limit) {
        P::Info(QStringLiteral("请输入 %1 位代码!").arg(limit));
        AskAgain(kvtDeptID);
        return;
    }
    // The limit is lifted before the join because the full code is longer than one segment.
    // DeptSave later reads the limit of 0 as "already joined" and skips the length check.
    kvtDeptID->SetMaxLength(0);
    kvtDeptID->SetText(kvtSuperDept->Text().trimmed() + text);
    // A joined code that exists already brings up the stored department, so the user sees it at
    // once and not only when the save is refused.
    DeptLoad(kvtDeptID->Text());
}

// Tells of a duplicate name as soon as the box is left. A stored department is skipped because it
// would find itself. The save repeats the test in its own transaction, so this one is only an
// early notice.
void frmHDept::NameLostFocus() {
    if (blnLocked || !blnNewDept || IsBlank(txtDeptName->text())) return;
    try {
        if (gConn->Exists(QStringLiteral("Select 1 From gDept Where DeptName=?"), {txtDeptName->text().trimmed()})) {
            P::Info(QStringLiteral("已有此部门，请重新录入部门名称。"));
            txtDeptName->clear();
            AskAgain(txtDeptName);
        }
    } catch (const DbError& e) {
        DbFailed(e);
    }
}

void frmHDept::AccPick() {
    if (blnLocked) return;
    // The same filter as in AccValidate: last-level accounts of the current year and period. An
    // account picked here would therefore also be accepted when typed.
    gPopSQL = QStringLiteral("Select AccID as 科目代码,AccName as 科目名称 From aMyAccList Where LastLevel<>0 "
                             "and [Year]=%1 and Period=%2 Order By AccID")
                  .arg(gCurYear)
                  .arg(gCurPeriod);
    kvtDeptAccID->setFocus();
    DeptPopShow();
    if (!gPopResult.value(0).toBool()) return;
    kvtDeptAccID->SetText(gPopResult.value(1).toString());
    SetControlTag(kvtDeptAccID, kvtDeptAccID->Text());
    lblAccName->setText(gPopResult.value(2).toString());
}

bool frmHDept::AccValidate() {
    if (blnLocked) return true;
    const QString text = kvtDeptAccID->Text().trimmed();
    // The account the box holds already (a stored department's, walked by
    // Enter) is not looked up again.
    if (!text.isEmpty() && text == ControlTag(kvtDeptAccID)) return true;
    // An account is optional. Clearing the box clears the label and the tag too, so the old
    // account's name is not saved with an empty code.
    if (text.isEmpty()) {
        lblAccName->clear();
        SetControlTag(kvtDeptAccID, QString());
        return true;
    }
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select AccID,AccName From aMyAccList Where LastLevel<>0 "
                                                           "and [Year]=? and Period=? and (AccID=? or AccName=?) "
                                                           "Order By AccID"),
                                            {int(gCurYear), int(gCurPeriod), text, text});
        if (rs.IsEOF()) {
            // When the tag still holds an account, the box goes back to it and the label beside it
            // remains right. Without one there is nothing left for the label to name.
            if (ControlTag(kvtDeptAccID).isEmpty()) lblAccName->clear();
            return RefuseKeepingCode(kvtDeptAccID, ControlTag(kvtDeptAccID));
        }
        kvtDeptAccID->SetText(Text(rs, 0));
        SetControlTag(kvtDeptAccID, kvtDeptAccID->Text());
        lblAccName->setText(Text(rs, 1));
    } catch (const DbError& e) {
        DbFailed(e);
        return false;
    }
    return true;
}

void frmHDept::DeptPick() {
    gPopSQL = QStringLiteral("Select DeptID as 部门代码,DeptName as 部门名称,DeptLevel as 部门级别 From gDept ");
    const QString super = kvtSuperDept->Text().trimmed();
    // With a superior chosen, the list is narrowed to what lies below it at any depth. For 01 it
    // offers 0102, whose superior is 01, and 010203, whose superior is 0102, but not 01 itself.
    // The picker takes a finished query text, so the code is quoted into it.
    if (!lblSuperDept->text().trimmed().isEmpty() && !super.isEmpty())
        gPopSQL += QStringLiteral(" Where substr(SuperDeptID,1,%1)=%2").arg(super.size()).arg(SqlQuote(super));
    gPopSQL += QStringLiteral(" Order By DeptID");
    kvtDeptID->setFocus();
    DeptPopShow();
    if (!gPopResult.value(0).toBool()) return;
    // Picking a department loads and locks it, even when a new entry had been begun.
    DeptLoad(gPopResult.value(1).toString());
}

// Called again after each binding in DeptTreeLoad, so that captions, hidden columns and column
// types apply to the grid as it then stands.
void frmHDept::DeptGridFormat() {
    const QStringList captions = kHeader.split(u'|');
    vsFGDept->SetCols(captions.size());
    if (vsFGDept->Rows() < 1) vsFGDept->SetRows(1);
    vsFGDept->SetFixedRows(1);
    for (int c = 0; c < captions.size(); ++c) vsFGDept->SetTextMatrix(0, c, captions[c]);
    // Code, name, head and superior's name remain visible. The hidden columns still matter:
    // DeptTreeLoad reads the leaf mark from 7 and the level from 9.
    for (int c : {3, 4, 5, 7, 8, 9, 10, 11}) vsFGDept->SetColHidden(c, true);
    vsFGDept->SetColDataType(7, flexDTBoolean);
    vsFGDept->SetColDataType(11, flexDTBoolean);
    vsFGDept->SetColDataType(9, flexDTLong);
    vsFGDept->SetColDataType(10, flexDTLong);
    SetGridFormat(vsFGDept, QStringLiteral("<<<<<<<<<<<>^"), true);
}

void frmHDept::DeptTreeLoad() {
    vsFGDept->SetRedraw(false);
    int count = 0, leaves = 0;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select DeptID,DeptName,DeptHeaderName,DeptAccID,DeptAccName"
                                                           ",SuperDeptID,SuperDeptName,LowestDept,Description,DeptLevel"
                                                           ",DeptPerson,IsOverstep From gDept ORDER BY DeptID"));
        // An empty register keeps only the caption row, so rows of an earlier load do not remain.
        if (rs.IsEOF()) {
            vsFGDept->SetRows(1);
            DeptGridFormat();
        } else {
            vsFGDept->SetDataSource(rs);
            DeptGridFormat();
            for (int r = 1; r < vsFGDept->Rows(); ++r) {
                // The first row without a code ends the list, and the rows from there on are
                // neither outlined nor counted.
                if (IsBlank(vsFGDept->TextMatrix(r, 0))) break;
                vsFGDept->SetIsSubtotal(r, true);
                // The order by code places each department after its superior, as in 01, 0101, 02,
                // so the stored level is enough to show the rows as a tree.
                vsFGDept->SetRowOutlineLevel(r, int(rt::Val(vsFGDept->TextMatrix(r, 9))));
                ++count;
                const QString leaf = vsFGDept->TextMatrix(r, 7);
                if (leaf == u"True" || leaf == u"-1" || leaf == u"1") ++leaves;
            }
        }
    } catch (const DbError& e) {
        DbFailed(e);
    }
    // Placed after the catch, so the grid is painted again after a failed read as well.
    vsFGDept->SetRedraw(true);
    lblTotal->setText(QStringLiteral("总共检索到 %1 个部门，其中包括 %2 个基层部门。").arg(count).arg(leaves));
}

bool frmHDept::DeptSave() {
    // Saved from the account box: what it holds is checked first, as its
    // leaving would, and an account refused is asked again, nothing saved.
    if (ActiveControl(this) == kvtDeptAccID && !CheckBeforeSave(kvtDeptAccID, [this] { return AccValidate(); }))
        return false;
    // A refused superior is asked again: the department is not saved at the top level in its place.
    if (ActiveControl(this) == kvtSuperDept && !CheckBeforeSave(kvtSuperDept, [this] { return SuperValidate(); }))
        return false;
    DeptCard card;
    card.name = txtDeptName->text();
    card.code = kvtDeptID->Text();
    // The limit tells the procedure what the box holds: a segment of that length while the box is
    // still being typed in, or the joined code once leaving it has set the limit to 0.
    card.codeLimit = kvtDeptID->MaxLength();
    card.superId = kvtSuperDept->Text();
    card.superName = lblSuperDept->text();
    card.accId = kvtDeptAccID->Text();
    card.accName = lblAccName->text();
    card.header = txtDeptHeader->text();
    card.lowest = ChkLowestDept->isChecked();
    card.description = TxtDescription->text();
    card.person = txtDeptPerson->text();
    card.level = intDeptLevel;
    card.isNew = blnNewDept;
    frmPrompt::pubShowMe(QStringLiteral("正在保存记录......"), false, true, 0);
    DeptSaveResult r;
    if (blnNewDept) loaded_.Forget(); // a new department has nothing stored to compare
    try {
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            // The leading :: reaches the procedure in departments.h; the plain name would be this
            // member.
            r = ::DeptSave(*gConn, card);
            return r.saved;
        });
        if (!stale.isEmpty()) {
            // A department changed by someone else since it was loaded is turned into an ordinary
            // refusal, so the message below shows it and the card stays open with the entry.
            r = DeptSaveResult{};
            r.inputRefused = true; // the card keeps the code as typed
            r.message = stale;
        }
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QStringLiteral("正在保存记录......"), false, false, 0);
        DbFailed(e);
        return false;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在保存记录......"), false, false, 0);
    // Only after the input checks does card.code hold the joined code. For a card stopped earlier
    // the box keeps its text and its limit, so the user can complete the segment.
    if (!r.inputRefused) {
        kvtDeptID->SetMaxLength(0);
        kvtDeptID->SetText(card.code);
    }
    if (!r.saved) {
        P::Info(r.message);
        // None matches none of the three tests, and the focus then stays where it is.
        if (r.focus == DeptField::Name) txtDeptName->setFocus();
        if (r.focus == DeptField::Code) kvtDeptID->setFocus();
        if (r.focus == DeptField::Account) kvtDeptAccID->setFocus();
        return false;
    }
    // A successful save shows in the list, and the card is ready for the next new department with
    // the cursor at the name.
    DeptTreeLoad();
    DeptClear();
    txtDeptName->setFocus();
    return true;
}

void frmHDept::DeptDelete() {
    if (P::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    if (IsBlank(kvtDeptID->Text()) || IsBlank(txtDeptName->text())) return;
    try {
        // An empty text means the department was deleted. Otherwise it is the reason for the
        // refusal, and the card keeps showing the department.
        const QString message = ::DeptDelete(*gConn, kvtDeptID->Text().trimmed());
        if (!message.isEmpty()) {
            P::Info(message);
            return;
        }
    } catch (const DbError& e) {
        DbFailed(e);
        return;
    }
    DeptTreeLoad();
    DeptClear();
    frmPrompt::pubShowMe(QStringLiteral("正在删除记录......"), false, true, 350);
}

// Chooses by caption and checks blnLocked first: 保存 needs an open card, while 删除 and 修改 need a
// locked one, that is, a stored department on display. Words without a branch go to the base
// class.
void frmHDept::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"新增") {
        if (!blnLocked && !IsBlank(kvtDeptID->Text()) && !IsBlank(txtDeptName->text())) {
            // A true result stops here and leaves the card as it is; otherwise the clearing below
            // goes ahead.
            if (KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return DeptSave(); })) return;
        }
        DeptClear();
        txtDeptName->setFocus();
    } else if (word == u"保存") {
        if (blnLocked) {
            P::Info(EditStateMessage(word));
            return;
        }
        DeptSave();
    } else if (word == u"删除") {
        if (!blnLocked) {
            P::Info(EditStateMessage(word));
            return;
        }
        DeptDelete();
        txtDeptName->setFocus();
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("gDept"), QStringLiteral("HR"), 1, vsFGDept);
    } else if (word == u"清除") {
        DeptClear();
        txtDeptName->setFocus();
    } else if (word == u"修改") {
        if (!blnLocked) {
            P::Info(EditStateMessage(word));
            return;
        }
        DeptLockControls(false);
        // DeptLockControls(false) has just opened the superior again, so it is disabled after that
        // call. Superior and code together place the department and are not open to a change.
        kvtSuperDept->SetEnabled(false);
        kvtDeptID->SetLocked(true);
        P::Info(msg::EditAllowed());
        // The superior and the code stay as stored: the change begins at the name.
        txtDeptName->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// The key is passed by reference, and setting it to 0 swallows it. On a locked card a key brings
// the message that the card is locked, except in the list, where keys are left to the grid.
void frmHDept::Form_KeyPress(int& keyAscii) {
    if (blnLocked) {
        if (ActiveControl(this) == vsFGDept) return;
        keyAscii = 0;
        P::Info(msg::Locked());
        return;
    }
    // 13 is Enter, which moves to the next field in place of being typed.
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
    // A key the first filter has already dropped is 0 and skips this one. From an empty box 10 can
    // be typed but 01 cannot, since 0 joins the allowed digits only once something is there.
    if (keyAscii && ActiveControl(this) == txtDeptPerson) {
        // No leading zero.
        const QString keys =
            IsBlank(txtDeptPerson->text()) ? QStringLiteral("123456789") : QStringLiteral("0123456789");
        keyAscii = DbAccess::FilterCharKey(keyAscii, keys, true, true);
    }
}

bool frmHDept::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtDeptName) NameLostFocus();
        // The key filter sees only typing, so text that arrives another way, such as a paste, is
        // checked as the box is left. Text that is no number becomes 0, while an empty box stays
        // empty.
        if (watched == txtDeptPerson && !txtDeptPerson->isReadOnly() && !txtDeptPerson->text().isEmpty() &&
            !rt::IsNumeric(txtDeptPerson->text()))
            txtDeptPerson->setText(QStringLiteral("0"));
    }
    // The event is passed on in each case, so the box still handles losing the focus itself.
    return WorkWindow::eventFilter(watched, event);
}

void frmHDept::closeEvent(QCloseEvent* event) {
    // A locked card, or one without a code or a name, closes without a question. 否 also goes on to
    // close, and the entry is dropped.
    if (!blnLocked && !IsBlank(kvtDeptID->Text()) && !IsBlank(txtDeptName->text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A refused or failed save keeps the window open with the entry.
        if (answer == ui::vbYes && !DeptSave()) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
