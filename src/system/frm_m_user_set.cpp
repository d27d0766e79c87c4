/*
 * Enters, shows, changes and deletes one user together with a grid of rights per menu item. The
 * window is either locked, showing a stored user, or editing, and mode_ tells whether a save adds
 * or modifies. ShowData fills it locked and stamps the stored rows in loaded_; "修改" unlocks it and
 * fixes modifyTarget_; SaveWord then checks the entry and calls AddUser or ModifyUser. A save or
 * delete that worked ends in StartNewEntry, which empties the window, and closeEvent relies on
 * that to see whether a save succeeded. Rights live in the grid cells as text until GridRights
 * collects them.
 */
#include "system/frm_m_user_set.h"

#include "common/error_text.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/entry_cells.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/grid_format.h"
#include "common/kit/picture_box.h"
#include "common/kit/res_pictures.h"
#include "common/kit/toolbar.h"
#include "common/kit/toolbar_host.h"
#include "common/login_state.h"
#include "common/user_rights.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"
#include "system/window_bits.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kAdminInfo = QStringLiteral("管理员组成员有一切权限，享有最高控制权！");
const QString kCustomInfo = QStringLiteral("自定义组成员可以根据实际需要定制权限！");
const QString kLockedKey = QStringLiteral("窗体处于锁定状态，不可以修改！");

// The read, edit, add and delete columns must stay next to each other in this order, because loops
// and range checks run from colRead to colDelete. The last three columns are hidden; they carry
// the id, key and icon, so GridRights can rebuild a whole row from the grid alone.
enum RightsCol { colName = 0, colRead = 1, colEdit = 2, colAdd = 3, colDelete = 4, colId = 5, colKey = 6, colIco = 7 };

// Asks about the user logged in, not the one shown in the window. Adding, deleting and granting
// rights all depend on it; permission to modify is decided in CanModifyUser.
bool LoggedInAdmin() { return gUserGroup.trimmed() == kAdminGroup; }

// The tick columns are boolean but hold text: rights are written as "True" or "False" here and
// read back with CellTicked.
QString FlagText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// A password box: every character masked, nothing copied or dragged out.
QLineEdit* PasswordBox(QWidget* parent, const QString& name, int left, int top) {
    QLineEdit* box = MakeSysTextBox(parent, name, left, top, 1800);
    box->setEchoMode(QLineEdit::Password);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setDragEnabled(false);
    return box;
}

} // namespace

frmMUserSet::frmMUserSet(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmMUserSet"));
    MakeSysLabel(this, QStringLiteral("lblUserName"), QStringLiteral("用户名"), 300, 830, 900);
    txtUserName = MakeSysTextBox(this, QStringLiteral("txtUserName"), 1200, 800, 1800);
    MakeSysLabel(this, QStringLiteral("lblGroup"), QStringLiteral("选择用户组"), 3400, 830, 1100);
    kvUserGroup = MakeSysKvText(this, QStringLiteral("kvUserGroup"), 4500, 800, 2200);
    MakeSysLabel(this, QStringLiteral("lblPassword"), QStringLiteral("密码"), 300, 1230, 900);
    txtPassword = PasswordBox(this, QStringLiteral("txtPassword"), 1200, 1200);
    MakeSysLabel(this, QStringLiteral("lblEmp"), QStringLiteral("对应员工"), 3400, 1230, 1100);
    kvEmpID = MakeSysKvText(this, QStringLiteral("kvEmpID"), 4500, 1200, 1100);
    lblEmpName = MakeSysLabel(this, QStringLiteral("lblEmpName"), QString(), 5700, 1230, 1300);
    MakeSysLabel(this, QStringLiteral("lblPasswordAgain"), QStringLiteral("确认密码"), 300, 1630, 900);
    txtPasswordAgain = PasswordBox(this, QStringLiteral("txtPasswordAgain"), 1200, 1600);
    MakeSysLabel(this, QStringLiteral("lblNote"), QStringLiteral("请注意,密码跟大小写有关."), 3400, 1630, 3300);
    lblInfo = MakeSysLabel(this, QStringLiteral("lblInfo"), QString(), 300, 2030, 6800);
    MakeSysLabel(this, QStringLiteral("lblRights"), QStringLiteral("权限分配"), 300, 2380, 1200);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 300, 2680, 6900, 3100);
    // Tab and Enter go as the boxes are read: the name and its group, then
    // the password and its confirmation one under the other, then the
    // employee beside them, then the rights.
    QWidget* const order[] = {txtUserName, kvUserGroup, txtPassword, txtPasswordAgain, kvEmpID, vsF1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The user's name names the entry: Enter past the last field does not
    // come round onto it, where the keys typed next would replace it.
    MarkEntryName(txtUserName);

    // Set-up: the look of the area "Others" and a toolbar of its own that
    // the user's rights do not filter.
    ApplyFormStyle(QStringLiteral("Others"), this, QStringLiteral("用户权限管理"));
    SetControlTag(this, QStringLiteral("Others"));
    kvButton* exit = kvbGroup[0];
    exit->SetCaption(QStringLiteral("退出"));
    SetButtonPictures(QStringLiteral("Others"), exit);
    exit->SetPicture(LoadResPicture(QStringLiteral("t-exit0")));
    exit->SetHotPicture(LoadResPicture(QStringLiteral("t-exit1")));
    const QStringList words{QStringLiteral("新增"), QStringLiteral("保存"), QStringLiteral("删除"),
                            QStringLiteral("修改"), QStringLiteral("清除"), QStringLiteral("帮助")};
    for (int i = 0; i < words.size(); ++i) {
        kvButton* b = LoadButton(i + 1);
        b->SetCaption(words[i]);
        SetButtonPictures(QStringLiteral("Others"), b);
    }
    geom::SetHeight(PicTop, 580);
    geom::SetTop(Line1, 590);
    LayoutFrame();
    // The title cells are still empty at this point, so FormatRightsGrid also writes the titles
    // and sets ten rows, one header and nine blank lines.
    vsF1->SetRows(1);
    vsF1->SetCols(8);
    FormatRightsGrid();
    SetFormHelpContextID(this, 900105);

    connect(kvEmpID, &kvText::BtnClick, this, &frmMUserSet::PickEmployee);
    connect(kvUserGroup, &kvText::BtnClick, this, &frmMUserSet::PickGroup);
    // Typed characters are dropped and only Enter gets through, so the group comes from the
    // picker.
    connect(kvUserGroup, &kvText::KeyPress, this, [](int& key) {
        if (key != 13) key = 0;
    });
    MakePickOnly(kvUserGroup);
    // Remembers the group on entry, so that leaving the box blank puts the former one back instead
    // of losing it.
    connect(kvUserGroup, &kvText::GotFocus, this, [this] {
        groupOnFocus_ = kvUserGroup->Text();
        kvUserGroup->SetMaxLength(20);
    });
    connect(kvUserGroup, &kvText::LostFocus, this, [this] {
        if (kvUserGroup->Text().trimmed().isEmpty()) kvUserGroup->SetText(groupOnFocus_);
    });
    connect(kvEmpID, &kvText::GotFocus, this, [this] { kvEmpID->SetMaxLength(10); });
    connect(kvEmpID, &kvText::LostFocus, this, [this] { EmployeeLeft(); });
    SetTextLimit(txtUserName, 10);
    SetTextLimit(txtPassword, 15);
    SetTextLimit(txtPasswordAgain, 15);
    // Left by Tab or a click (Enter is checked before it moves on, in
    // Form_KeyPress); a message or another window coming up leaves it alone.
    txtPasswordAgain->installEventFilter(this);
    // Whether a cell may be edited depends on its column as well as on the window's state, so it
    // is worked out again on each cell entered and whenever the grid gets the focus.
    connect(vsF1, &FlexGrid::EnterCell, this, &frmMUserSet::SetGridEditableByState);
    connect(vsF1, &FlexGrid::GotFocus, this, &frmMUserSet::SetGridEditableByState);
    // Enter and Tab go from box to box of the rights, row by row, and on past
    // the last row; a grid that grants nothing (no rights shown, or not an
    // administrator's) is passed by.
    MoveAlongKeyCells(this, vsF1, [this](int row, int col) {
        return editing_ && LoggedInAdmin() && col >= colRead && col <= colDelete &&
               !vsF1->TextMatrix(row, colId).trimmed().isEmpty();
    });
    // The cell already holds its new value when this runs; ApplyRightsEdit then spreads that value
    // or puts the tick back.
    connect(vsF1, &FlexGrid::AfterEdit, this, [this](int row, int col) {
        if (!editing_) {
            SysInfo(kLockedKey);
            return;
        }
        ApplyRightsEdit(row, col);
    });
}

// ---- Rights grid ---------------------------------------------------------------

void frmMUserSet::FillGrid(const QVector<RightsRow>& rows) {
    vsF1->SetRedraw(false);
    vsF1->Clear();
    vsF1->SetCols(8);
    vsF1->SetFixedRows(1);
    vsF1->SetRows(1 + rows.size());
    const QStringList titles{QStringLiteral("功能模块"), QStringLiteral("浏览"),   QStringLiteral("修改"),
                             QStringLiteral("添加"),     QStringLiteral("删除"),   QStringLiteral("menuid"),
                             QStringLiteral("menuKey"),  QStringLiteral("MenuIco")};
    for (int c = 0; c < titles.size(); ++c) vsF1->SetTextMatrix(0, c, titles[c]);
    for (int i = 0; i < rows.size(); ++i) {
        const RightsRow& r = rows[i];
        const int row = i + 1;
        vsF1->SetTextMatrix(row, colName, r.menuName);
        vsF1->SetTextMatrix(row, colRead, FlagText(r.readable));
        vsF1->SetTextMatrix(row, colEdit, FlagText(r.editable));
        vsF1->SetTextMatrix(row, colAdd, FlagText(r.addNew));
        vsF1->SetTextMatrix(row, colDelete, FlagText(r.deletable));
        vsF1->SetTextMatrix(row, colId, r.menuId);
        vsF1->SetTextMatrix(row, colKey, r.menuKey);
        vsF1->SetTextMatrix(row, colIco, r.menuIco);
    }
    vsF1->SetRedraw(true);
}

// Puts the master list in place of the rights shown, so ticks changed before are lost. It leaves
// the column format to the caller.
void frmMUserSet::LoadMasterRights() {
    if (!gConn) return;
    FillGrid(ReadMasterRights(*gConn));
    ShowRightsTree();
}

// Used by ShowData for a stored user. The rows go in first, since the outline levels are read from
// their ids, and the grid ends up closed to editing until "修改" opens it.
void frmMUserSet::BindRightsGrid(const QString& userName) {
    if (gConn) FillGrid(ReadRightsRows(*gConn, userName));
    ShowRightsTree();
    FormatRightsGrid();
    vsF1->SetEditable(false);
}

// Serves two cases. On a cleared grid it first builds the header and nine blank lines; on a filled
// one it leaves the rows alone and sets only widths, alignment, tick boxes, hidden columns and the
// outline.
void frmMUserSet::FormatRightsGrid() {
    if (vsF1->TextMatrix(0, colName).isEmpty()) {
        vsF1->SetCols(8);
        vsF1->SetFixedRows(1);
        const QStringList titles{QStringLiteral("功能模块"), QStringLiteral("浏览"), QStringLiteral("修改"),
                                 QStringLiteral("添加"), QStringLiteral("删除")};
        for (int c = 0; c < titles.size(); ++c) vsF1->SetTextMatrix(0, c, titles[c]);
        vsF1->SetRows(10);
    }
    vsF1->SetColWidth(colName, 2100);
    for (int c = colRead; c <= colDelete; ++c) {
        vsF1->SetColWidth(c, 1200);
        vsF1->SetColAlignment(c, flexAlignCenterCenter);
        vsF1->SetFixedAlignment(c, flexAlignCenterCenter);
        vsF1->SetColDataType(c, flexDTBoolean);
    }
    for (int c = colId; c <= colIco; ++c) vsF1->SetColHidden(c, true);
    // Row -1 stands for all rows: each one takes the height of the header.
    vsF1->SetRowHeight(-1, vsF1->RowHeight(0));
    vsF1->SetOutlineCol(colName);
    vsF1->SetOutlineBar(flexOutlineBarComplete);
}

// The length of the menu id gives the depth: "1" is a top group, "11" a group inside it and "111"
// an item of that group. Ids of another length, and blank ones, get no level. The first two
// lengths are marked as subtotals, which is what lets the grid fold the rows below them.
void frmMUserSet::ShowRightsTree() {
    vsF1->SetRedraw(false);
    for (int r = 1; r < vsF1->Rows(); ++r) {
        const int len = vsF1->TextMatrix(r, colId).trimmed().size();
        if (len == 1) {
            vsF1->SetIsSubtotal(r, true);
            vsF1->SetRowOutlineLevel(r, 1);
        } else if (len == 2) {
            vsF1->SetIsSubtotal(r, true);
            vsF1->SetRowOutlineLevel(r, 2);
        } else if (len == 3) {
            vsF1->SetRowOutlineLevel(r, 3);
        }
    }
    // Collapse the groups after every level is set, so each hides its own items.
    for (int r = 1; r < vsF1->Rows(); ++r) {
        const int len = vsF1->TextMatrix(r, colId).trimmed().size();
        if (len == 1) vsF1->SetIsCollapsed(r, flexOutlineExpanded);
    }
    // Top groups are opened before the second level is closed, so the tree starts with "1" and
    // "11" in view and "111" folded under "11".
    for (int r = 1; r < vsF1->Rows(); ++r)
        if (vsF1->TextMatrix(r, colId).trimmed().size() == 2) vsF1->SetIsCollapsed(r, flexOutlineCollapsed);
    vsF1->SetRedraw(true);
}

// One read tick in any row is enough, group rows included. SaveWord refuses an entry without one,
// whatever other rights are ticked.
bool frmMUserSet::HasReadableRow() const {
    for (int r = 1; r < vsF1->Rows(); ++r)
        if (CellTicked(vsF1->TextMatrix(r, colRead))) return true;
    return false;
}

// Takes every row below the header in grid order, groups as well as items and folded rows too.
// Blank lines would be taken along, so AddUser and ModifyUser first check that row 1 has a name.
QVector<RightsRow> frmMUserSet::GridRights() const {
    QVector<RightsRow> rows;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        RightsRow row;
        row.menuName = vsF1->TextMatrix(r, colName);
        row.readable = CellTicked(vsF1->TextMatrix(r, colRead));
        row.editable = CellTicked(vsF1->TextMatrix(r, colEdit));
        row.addNew = CellTicked(vsF1->TextMatrix(r, colAdd));
        row.deletable = CellTicked(vsF1->TextMatrix(r, colDelete));
        row.menuId = vsF1->TextMatrix(r, colId);
        row.menuKey = vsF1->TextMatrix(r, colKey);
        row.menuIco = vsF1->TextMatrix(r, colIco);
        rows.append(row);
    }
    return rows;
}

// Settles a tick just changed, according to the group in the window. Administrators always keep
// the right, members of the custom group have the change copied to the rows below it, and for any
// other group the tick is put back, after an offer to move the user to the custom group.
void frmMUserSet::ApplyRightsEdit(int row, int col) {
    if (col < colRead || col > colDelete || row < 1 || row >= vsF1->Rows()) return;
    const QString group = kvUserGroup->Text().trimmed();
    if (group == kAdminGroup) {
        SysInfo(QStringLiteral("管理员组的成员有所有权限，享有系统的最高控制权！不需进行修改！！"));
        vsF1->SetTextMatrix(row, col, FlagText(true));
        return;
    }
    if (group == kCustomGroup) {
        // The id of the changed row is the prefix of everything under it. A blank line has no id,
        // and an empty prefix would match every row, so it stops here.
        const QString prefix = vsF1->TextMatrix(row, colId).trimmed();
        if (prefix.isEmpty()) return;
        const QString value = vsF1->TextMatrix(row, col);
        // Changing "11" also sets "111" and "112" and stops at "12". Only the same column is
        // copied and only downwards, so the group "1" above keeps its own tick. Stopping at the
        // first mismatch needs the rows of a group to stand together, right after their heading.
        for (int r = row + 1; r < vsF1->Rows(); ++r) {
            if (!vsF1->TextMatrix(r, colId).trimmed().startsWith(prefix, Qt::CaseSensitive)) break;
            vsF1->SetTextMatrix(r, col, value);
        }
        return;
    }
    // The question comes only when an administrator takes a tick away from a user who has some
    // other group; an empty group gets no offer.
    if (LoggedInAdmin() && !group.isEmpty() && !CellTicked(vsF1->TextMatrix(row, col))) {
        if (SysInfo(QStringLiteral("要把该用户转换为“自定义组”成员吗？"), ui::vbYesNo) == ui::vbYes) {
            kvUserGroup->SetText(kCustomGroup);
            lblInfo->setText(kCustomInfo);
        }
    }
    // Reached after either answer, so the tick taken away comes back. Once the group has been
    // changed to the custom one, the next edit goes through the branch above and stays.
    vsF1->SetTextMatrix(row, col, FlagText(true));
}

// Has to be called again after editing_ changes, because the grid keeps the last setting. The name
// column stays closed even to administrators.
void frmMUserSet::SetGridEditableByState() {
    // Only an administrator grants rights.
    vsF1->SetEditable(editing_ && LoggedInAdmin() && vsF1->Col() != colName);
}

// ---- Window ----------------------------------------------------------------------

void frmMUserSet::showEvent(QShowEvent* event) {
    WorkWindow::showEvent(event);
    Activated();
}

void frmMUserSet::changeEvent(QEvent* event) {
    WorkWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activated();
}

// Runs on showing and on each activation. A name in the box means an entry or a shown user is
// present, and its state must survive a trip to another window; only an empty window is turned to
// "新增".
void frmMUserSet::Activated() {
    if (!txtUserName->text().isEmpty()) return;
    editing_ = true;
    mode_ = QStringLiteral("新增");
    txtUserName->setFocus();
}

// Collects the boxes for a save. The password comes from the confirmation box, which SaveWord has
// already found equal to the first. Of the employee only the name goes in, not the code, so
// lblEmpName must be up to date before this is called.
UserEntry frmMUserSet::Entry() const {
    UserEntry e;
    e.userName = txtUserName->text().trimmed();
    e.empName = lblEmpName->text();
    e.group = kvUserGroup->Text();
    e.password = txtPasswordAgain->text(); // compared and stored exactly as typed
    return e;
}

// An administrator may modify anyone but the system user; others may modify only users of their
// own group. Case and surrounding blanks do not count, so " system " is refused like "SYSTEM".
bool frmMUserSet::CanModifyUser(const QString& group, const QString& userName) const {
    const QString mine = gUserGroup.trimmed().toUpper();
    if (mine == kAdminGroup) return userName.trimmed().toUpper() != u"SYSTEM";
    return mine == group.trimmed().toUpper();
}

// The common way back to an empty entry, after a save or delete that worked and on "新增" and "清除".
// The former user's target name and row stamp are dropped here, so nothing of him carries over to
// the next save. editing_ is set before the grid is asked whether it may be edited.
void frmMUserSet::StartNewEntry() {
    mode_ = QStringLiteral("新增");
    modifyTarget_.clear();
    loaded_.Forget();
    editing_ = true;
    ClearUserWindow();
    LockControls(this, false);
    SetGridEditableByState();
    // Ready for the next user, as the window opens.
    txtUserName->setFocus(Qt::OtherFocusReason);
}

void frmMUserSet::ClearUserWindow() {
    txtUserName->clear();
    kvEmpID->SetText(QString());
    txtPassword->clear();
    txtPasswordAgain->clear();
    kvUserGroup->SetText(QString());
    lblInfo->clear();
    lblEmpName->clear();
    // Clearing also removes the titles, which makes FormatRightsGrid build the header and blank
    // lines anew.
    vsF1->Clear();
    vsF1->SetRows(1);
    FormatRightsGrid();
    editing_ = true;
}

// Returns true only when the record was stored; SaveWord then clears the window. On a duplicate
// name the entry stays as typed and the name is asked for again.
bool frmMUserSet::AddUser(const QString& name) {
    if (vsF1->TextMatrix(1, colName).isEmpty()) {
        SysInfo(QStringLiteral("对不起，不可以添加空的数据记录！"));
        return false;
    }
    UserEntry e = Entry();
    e.userName = name;
    DbError error;
    switch (AddUserRecord(*gConn, e, GridRights(), &error)) {
        case UserSaveResult::Saved: SysInfo(QStringLiteral("权限配置成功！")); return true;
        case UserSaveResult::Duplicate:
            SysInfo(QStringLiteral("此用户名已存在,请更换用户名！"));
            AskAgain(txtUserName);
            return false;
        default: SysInfo(FailureText(error, QStringLiteral("数据保存失败！"))); return false;
    }
}

bool frmMUserSet::ModifyUser(const QString& name) {
    // A save in "修改" acts on the user "修改" was allowed on, and never on
    // the user whose rows are the master list.
    if (modifyTarget_.isEmpty() || name.compare(modifyTarget_, Qt::CaseInsensitive) != 0 || IsSystemUser(name)) {
        SysInfo(QStringLiteral("没有修改此用户权限。"));
        return false;
    }
    if (vsF1->TextMatrix(1, colName).isEmpty()) {
        SysInfo(QStringLiteral("对不起，不可以添加空的数据记录！"));
        return false;
    }
    if (SysInfo(QStringLiteral("原来的记录将全部被覆盖，你确定要进行修改吗？"), ui::vbYesNo) != ui::vbYes) return false;
    UserEntry e = Entry();
    e.userName = name;
    // Rights are granted by administrators only: anyone else keeps the rows stored.
    const QVector<RightsRow> rights = LoggedInAdmin() ? GridRights() : ReadRightsRows(*gConn, name);
    DbError error;
    // Starts as Failed, so a database error thrown before the record is written reaches the
    // default branch below, which shows its text.
    UserSaveResult result = UserSaveResult::Failed;
    try {
        // loaded_ is the stamp ShowData took of this user's rows. A text coming back means the
        // save is refused, and it is shown as it is; otherwise the result set inside the callback
        // decides the message.
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            result = ModifyUserRecord(*gConn, e, rights, &error);
            return result == UserSaveResult::Saved;
        });
        if (!stale.isEmpty()) {
            SysInfo(stale);
            return false;
        }
    } catch (const DbError& err) {
        error = err;
    }
    switch (result) {
        case UserSaveResult::Saved: SysInfo(QStringLiteral("权限配置成功！")); return true;
        case UserSaveResult::NoAdminLeft: SysInfo(QStringLiteral("至少需要保留一个管理员组用户！")); return false;
        case UserSaveResult::SystemUser: SysInfo(QStringLiteral("没有修改此用户权限。")); return false;
        default: SysInfo(FailureText(error, QStringLiteral("数据修改失败！"))); return false;
    }
}

// 保存, and 是 to the question before 新增 or closing: an employee's code
// typed and not yet left is looked up first, so the save stores the employee
// shown; a code of no one stops it there.
void frmMUserSet::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            if (ActiveControl(this) == kvEmpID) EmployeeLeft();
        }))
        return;
    SaveWord();
}

// Checks in order the name, the two passwords, one read right at least, and then what the mode
// asks for. Each failed check returns before anything is stored and leaves the window open with
// the entry.
void frmMUserSet::SaveWord() {
    const QString name = txtUserName->text().trimmed();
    if (name.isEmpty()) {
        SysInfo(msg::RequiredMissing());
        AskAgain(txtUserName);
        return;
    }
    if (txtPassword->text() != txtPasswordAgain->text()) {
        SysInfo(QStringLiteral("你两次输入的密码不相同，请重新输入！"));
        // Both boxes are emptied because the characters are masked and nobody can see which of the
        // two was mistyped.
        txtPassword->clear();
        txtPasswordAgain->clear();
        txtPassword->setFocus();
        return;
    }
    if (!HasReadableRow()) {
        SysInfo(QStringLiteral("请选择浏览权限！"));
        return;
    }
    bool saved = false;
    if (mode_ == u"新增") {
        if (!LoggedInAdmin()) {
            SysInfo(QStringLiteral("非管理员组用户不允许添加用户！"));
            return;
        }
        saved = AddUser(name);
    } else if (mode_ == u"修改") {
        // Someone outside the administrators' group may modify a user of his own group but must
        // not set the administrators' group on him.
        if (!LoggedInAdmin() && kvUserGroup->Text().trimmed() == kAdminGroup) {
            SysInfo(QStringLiteral("非管理员组用户不允许设置管理员组用户！"));
            return;
        }
        saved = ModifyUser(name);
    } else {
        saved = true; // a shown user: nothing to save
    }
    // Only a save that worked clears the window; a refused one keeps the entry.
    if (saved) StartNewEntry();
}

// Deletes the user named in the box. kvbGroup_Click has by then ruled out an entry being edited, a
// user who is no administrator, the user logged in and the system user. The window is emptied only
// if the record went; otherwise the user stays shown.
void frmMUserSet::DeleteUser() {
    if (SysInfo(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    DbError error;
    switch (DeleteUserRecord(*gConn, txtUserName->text().trimmed(), &error)) {
        case UserSaveResult::Saved: StartNewEntry(); break;
        case UserSaveResult::NoAdminLeft: SysInfo(QStringLiteral("至少需要保留一个管理员组用户！")); break;
        case UserSaveResult::SystemUser: SysInfo(QStringLiteral("System用户不允许被删除！")); break;
        default: SysInfo(FailureText(error, QStringLiteral("数据删除失败！"))); break;
    }
}

void frmMUserSet::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"退出") {
        CloseForm();
    } else if (word == u"新增") {
        if (!LoggedInAdmin()) {
            SysInfo(QStringLiteral("非管理员组用户不允许添加用户！"));
            return;
        }
        // Asks only when both a name and a group are filled in; an entry with just one of them is
        // dropped without a question.
        if (editing_ && !txtUserName->text().trimmed().isEmpty() && !kvUserGroup->Text().trimmed().isEmpty()) {
            const int answer = AskSaveEntry(this, word, ui::vbYesNo);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                // Returns without calling StartNewEntry: a save that works has done so already,
                // and one that was refused must keep the entry on screen.
                SaveFromToolbar();
                return;
            }
        }
        StartNewEntry();
    } else if (word == u"保存") {
        SaveFromToolbar();
    } else if (word == u"删除") {
        const QString name = txtUserName->text().trimmed();
        // Deleting needs a stored user shown in the locked state, so it is refused during an entry
        // or a change.
        if (editing_) {
            SysInfo(EditStateMessage(word));
        } else if (!LoggedInAdmin()) {
            SysInfo(QStringLiteral("非管理员组用户不允许删除用户！"));
        } else if (name.compare(gUserName.trimmed(), Qt::CaseInsensitive) == 0) {
            SysInfo(QStringLiteral("当前用户不允许删除自身！"));
        } else if (IsSystemUser(name)) {
            SysInfo(QStringLiteral("System用户不允许被删除！"));
        } else {
            DeleteUser();
        }
    } else if (word == u"修改") {
        if (editing_) {
            SysInfo(EditStateMessage(word));
            return;
        }
        if (!CanModifyUser(kvUserGroup->Text(), txtUserName->text())) {
            SysInfo(QStringLiteral("没有修改此用户权限。"));
            LockControls(this, true);
            vsF1->SetEditable(false);
            return;
        }
        editing_ = true;
        mode_ = QStringLiteral("修改");
        // Keeps the name on which the permission was checked; ModifyUser refuses to save under any
        // other.
        modifyTarget_ = txtUserName->text().trimmed();
        LockControls(this, false);
        // Must follow the general unlocking, which would open the name box again. The name stays
        // fixed during a change because the save finds the user by it.
        txtUserName->setReadOnly(true);
        txtPassword->setFocus();
        SetGridEditableByState();
        SysInfo(msg::EditAllowed());
    } else if (word == u"清除") {
        // Emptying the window starts a new entry: a name typed afterwards is
        // never saved over the user shown before.
        StartNewEntry();
    } else if (word == u"帮助") {
        SendHelpKey(this);
    }
}

bool frmMUserSet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPasswordAgain && event->type() == QEvent::FocusOut) {
        // A message box or a popup taking the focus is not the user leaving the box, and checking
        // then would raise a message on top of another. The event still goes on to the base class
        // in each case.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) PasswordsAgree();
    }
    return WorkWindow::eventFilter(watched, event);
}

// True also when nothing can be edited, so walking through a locked window raises no message. Both
// boxes are emptied before the question is asked again, and two empty boxes agree, so the focus
// moving afterwards does not bring the message a second time.
bool frmMUserSet::PasswordsAgree() {
    if (!editing_ || txtPasswordAgain->isReadOnly() || txtPassword->text() == txtPasswordAgain->text()) return true;
    SysInfo(QStringLiteral("你两次输入的密码不相同，请重新输入！"));
    txtPassword->clear();
    txtPasswordAgain->clear();
    AskAgain(txtPassword);
    return false;
}

bool frmMUserSet::EmployeeLeft() {
    // Only the name is stored: a code typed without the picker is looked up
    // as the box is left, so that the save stores the employee shown. An
    // empty box keeps the name (a stored user shows his name, not his code).
    const QString typed = kvEmpID->Text().trimmed();
    if (!editing_ || typed.isEmpty() || !gConn) return true;
    // If several employees carry the same code, the one with the lowest id is taken.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT EmpID,EmpName FROM gEmployee WHERE EmpID=? ORDER BY id LIMIT 1"), {typed});
    if (rs.IsEOF()) {
        // The old name goes first, so a code of no one never stands beside the name of somebody
        // else.
        lblEmpName->clear();
        return RefuseCode(kvEmpID);
    }
    kvEmpID->SetText(rs.Value(QStringLiteral("EmpID")).toString());
    lblEmpName->setText(rs.Value(QStringLiteral("EmpName")).toString());
    return true;
}

// While editing, Enter moves on to the next field, except in the grid, which has its own way from
// cell to cell; other keys pass untouched. While locked, Enter passes and any other key is
// swallowed with the message that the window is locked.
void frmMUserSet::Form_KeyPress(int& keyAscii) {
    if (editing_) {
        if (keyAscii == 13 && !vsF1->IsActiveControl()) {
            keyAscii = 0;
            // A confirmation that differs asks for both passwords again.
            if (ActiveControl(this) == txtPasswordAgain && !PasswordsAgree()) return;
            // An employee's code of no one is refused before the keyboard
            // moves on, so the box after it runs no check of its own.
            if (ActiveControl(this) == kvEmpID && !EmployeeLeft()) return;
            FocusNextField(this);
        }
        return;
    }
    if (keyAscii == 13) return;
    keyAscii = 0;
    SysInfo(kLockedKey);
}

// Shows a stored user in the locked state, which is set before the reading starts. The argument
// can come back changed: for a member of the administrators' group it becomes "system", so callers
// must pass a copy of a name they still need.
void frmMUserSet::ShowData(QString& strUserName) {
    editing_ = false;
    mode_ = QStringLiteral("锁定");
    modifyTarget_.clear();
    LockControls(this, true);
    if (!gConn) return;
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, UserRows(strUserName));
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral(" select UserName,PassWord,EmpName,UserGroup from gUser where UserName=?"), {strUserName});
    if (rs.IsEOF()) {
        SysInfo(QStringLiteral("此用户不存在！"));
        return;
    }
    // The stamp is kept only once the user has been found; a name without a record leaves the
    // earlier one in place.
    loaded_ = stamp;
    txtUserName->setText(rs.Value(QStringLiteral("UserName")).toString());
    lblEmpName->setText(rs.Value(QStringLiteral("EmpName")).toString());
    const QString password = rs.Value(QStringLiteral("PassWord")).toString();
    // A stored password longer than this window's limit (the change of
    // password allows 20) is shown whole: the limit is on typing only.
    txtPassword->setText(password);
    txtPasswordAgain->setText(password);
    const QString group = rs.Value(QStringLiteral("UserGroup")).toString();
    kvUserGroup->SetText(group);
    // Administrators are shown the rights stored for "system" instead of rows of their own. The
    // name box was filled before this, so with user "a01" it still says "a01" while the grid reads
    // the rows of "system".
    if (group.trimmed() == kAdminGroup) strUserName = QStringLiteral("system");
    if (group.trimmed() == kAdminGroup)
        lblInfo->setText(kAdminInfo);
    else if (group.trimmed() == kCustomGroup)
        lblInfo->setText(kCustomInfo);
    BindRightsGrid(strUserName);
}

// Choosing either known group loads the master list anew, so ticks set before the choice are
// replaced. Any other group name leaves both the text and the grid as they are.
void frmMUserSet::ShowGroupInfo(const QString& group) {
    if (group == kAdminGroup || group == kCustomGroup) {
        lblInfo->setText(group == kAdminGroup ? kAdminInfo : kCustomInfo);
        LoadMasterRights();
        FormatRightsGrid();
    } else if (group.isEmpty()) {
        lblInfo->clear();
    }
}

void frmMUserSet::PickEmployee() {
    // The picker takes its query from gPopSQL and answers in gPopResult: the first value says
    // whether something was chosen, the columns follow in the order of the query. Two columns
    // therefore need more than two values, and the single one in PickGroup more than one.
    gPopSQL = QStringLiteral(" select EmpId as 员工代码,EmpName as 员工姓名 from gEmployee ");
    ShowPopPicker(this);
    if (gPopResult.size() > 2 && gPopResult.value(0).toBool()) {
        kvEmpID->SetText(gPopResult.value(1).toString());
        lblEmpName->setText(gPopResult.value(2).toString());
    }
}

void frmMUserSet::PickGroup() {
    if (!editing_) {
        SysInfo(QStringLiteral("当前处于锁定状态，不可以修改数据！"));
        return;
    }
    gPopSQL = QStringLiteral("Select GroupName as 用户组 from GUserGroup ;");
    ShowPopPicker(this);
    if (gPopResult.size() > 1 && gPopResult.value(0).toBool()) {
        kvUserGroup->SetText(gPopResult.value(1).toString());
        ShowGroupInfo(kvUserGroup->Text().trimmed());
    }
}

// Asks about saving only while editing with both name and group filled in; a locked user or a
// half-empty entry closes at once. "否" closes without saving and cancel keeps the window.
void frmMUserSet::closeEvent(QCloseEvent* event) {
    if (!txtUserName->text().trimmed().isEmpty() && !kvUserGroup->Text().trimmed().isEmpty() && editing_) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        if (answer == ui::vbYes) {
            // The save reports nothing back, so the name box serves as the sign: a save that
            // worked has emptied it through StartNewEntry, and a name still there means the entry
            // was not stored.
            SaveFromToolbar();
            // A refused or failed save keeps the window open with the entry.
            if (!txtUserName->text().trimmed().isEmpty()) {
                event->ignore();
                return;
            }
        }
    }
    WorkWindow::closeEvent(event);
}
