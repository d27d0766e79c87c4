/*
 * Lists the users of the book in a read-only grid, all of them or those of one group, with a line
 * below that counts them. The option buttons pick the group; UserListLoad turns it into a query,
 * binds the result, has UserGridFormat set the columns and rewrites the count. The list is read
 * when the window is shown, when it becomes active again and on "查询"; no option button is
 * connected to a reload here. A double-click passes the name in the first column to frmMUserSet,
 * which shows that user.
 */
#include "common/error_text.h"
#include "system/frm_m_user.h"

#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/picture_box.h"
#include "common/kit/res_pictures.h"
#include "common/kit/toolbar.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "printing/print_entry.h"
#include "system/frm_m_user_set.h"
#include "system/system_records.h"
#include "system/window_bits.h"

#include <QEvent>
#include <QLabel>
#include <QRadioButton>

frmMUser::frmMUser(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmMUser"));
    optAllUser = new QRadioButton(QStringLiteral("全部用户"), this);
    optAllUser->setObjectName(QStringLiteral("optAllUser"));
    geom::SetGeometry(optAllUser, 300, 750, 1500, 300);
    optAdmin = new QRadioButton(QStringLiteral("管理员组用户"), this);
    optAdmin->setObjectName(QStringLiteral("optAdmin"));
    geom::SetGeometry(optAdmin, 2100, 750, 1800, 300);
    optCustom = new QRadioButton(QStringLiteral("自定义用户"), this);
    optCustom->setObjectName(QStringLiteral("optCustom"));
    geom::SetGeometry(optCustom, 4200, 750, 1800, 300);
    optAllUser->setChecked(true);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 300, 1150, 6900, 4100);
    lblPrompt = MakeSysLabel(this, QStringLiteral("lblPrompt"), QStringLiteral("套账中共有***个用户"), 300, 5350, 6900);

    ApplyFormStyle(QStringLiteral("Others"), this, QStringLiteral("用户管理"));
    SetControlTag(this, QStringLiteral("Others"));
    kvButton* exit = kvbGroup[0];
    exit->SetCaption(QStringLiteral("退出"));
    SetButtonPictures(QStringLiteral("Others"), exit);
    exit->SetPicture(LoadResPicture(QStringLiteral("t-exit0")));
    exit->SetHotPicture(LoadResPicture(QStringLiteral("t-exit1")));
    const QStringList words{QStringLiteral("打印"), QStringLiteral("查询"), QStringLiteral("帮助")};
    // Button 0 is already there as "退出", so the words take indexes 1 to 3: "打印" is 1, "查询" 2 and
    // "帮助" 3. Clicks are told apart by caption, not by index, so a changed caption needs the same
    // change in kvbGroup_Click.
    for (int i = 0; i < words.size(); ++i) {
        kvButton* b = LoadButton(i + 1);
        b->SetCaption(words[i]);
        SetButtonPictures(QStringLiteral("Others"), b);
    }
    LayoutFrame();
    SetFormHelpContextID(this, 900104);
    geom::Move(this, 0, 0);
    vsF1->SetEditable(false);
    connect(vsF1, &FlexGrid::DblClick, this, &frmMUser::OpenUser);
}

void frmMUser::showEvent(QShowEvent* event) {
    WorkWindow::showEvent(event);
    UserListLoad();
}

void frmMUser::changeEvent(QEvent* event) {
    WorkWindow::changeEvent(event);
    // Every activation reads the list again, so changes made in the users
    // window show when the user comes back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) UserListLoad();
}

void frmMUser::UserListLoad() {
    if (!gConn) return;
    if (!gConn->IsOpen()) gConn->Open();
    // Left empty for all users. The same text later goes into the count line, so it must stay the
    // wording shown to the user.
    QString group;
    if (optAdmin->isChecked())
        group = QStringLiteral("管理员组");
    else if (optCustom->isChecked())
        group = QStringLiteral("自定义组");
    try {
        Recordset rs = gConn->OpenRecordset(UserListSql(group));
        vsF1->SetRedraw(false);
        // Cuts the grid back to its header row, so no rows of the previous group remain when the
        // new result is bound.
        vsF1->SetRows(1);
        vsF1->SetDataSource(rs);
        vsF1->SetRowHeight(-1, 270);
        UserGridFormat();
        vsF1->SetRedraw(true);
        // With three administrators the line reads "套账中共有3个管理员组用户"; with all users the group is
        // empty and five give "套账中共有5个用户".
        lblPrompt->setText(QStringLiteral("套账中共有") + QString::number(rs.RecordCount()) + QStringLiteral("个") +
                           group + QStringLiteral("用户"));
    } catch (const DbError& e) {
        // An error can come while drawing is off, so it is switched on again before the message.
        vsF1->SetRedraw(true);
        SysInfo(ErrorNumberText(e));
    }
}

void frmMUser::UserGridFormat() {
    // Three columns of 2300 fill the grid's width of 6900 exactly.
    for (int c = 0; c < 3; ++c) {
        vsF1->SetColWidth(c, 2300);
        vsF1->SetColAlignment(c, flexAlignCenterCenter);
        vsF1->SetFixedAlignment(c, flexAlignCenterCenter);
    }
    vsF1->SetExtendLastCol(true);
}

void frmMUser::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    FocusNextField(this);
}

void frmMUser::OpenUser() {
    const int row = vsF1->Row();
    // Row 0 is the header, and a line without a name has no user to open.
    if (row < 1 || vsF1->TextMatrix(row, 0).isEmpty()) return;
    QString name = vsF1->TextMatrix(row, 0); // ShowData may change its argument: a copy
    frmMUserSet* users = WindowRegistry::Get<frmMUserSet>();
    if (!users) return;
    // The window comes forward before the data goes in: an activation with an empty name box sets
    // it up for a new entry, and ShowData then replaces that state with the locked one.
    WindowRegistry::BringForward(users);
    users->ShowData(name);
}

void frmMUser::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"打印")
        PrintGrid(QStringLiteral("user"), QStringLiteral("Others"), 1, vsF1);
    else if (word == u"查询")
        UserListLoad();
    else
        WorkWindow::kvbGroup_Click(index);
}
