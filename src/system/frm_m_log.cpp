/*
 * Lists the work log in a grid, whole or narrowed by user and dates, and lets the administrator
 * group delete what is listed. WorkLogLoad is the centre: it copies the controls into shown_, runs
 * the query, fills the grid and sets entries_. The handlers of the user box and the pickers
 * compare the boxes with shown_ to skip needless reloads, and deletion works from shown_, not from
 * the boxes. The window also logs its own opening and closing.
 */
#include "common/error_text.h"
#include "common/kit/control_dates.h"
#include "system/frm_m_log.h"

#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/picture_box.h"
#include "common/kit/toolbar.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/user_rights.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "system/system_records.h"
#include "system/window_bits.h"

#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QRadioButton>

namespace {
// Month and day are padded to two digits, so the text has 11 characters, as in 2026年01月05日; the
// date boxes take no more than that.
QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")); }
} // namespace

frmMLog::frmMLog(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmMLog"));
    OptAll = new QRadioButton(QStringLiteral("全部显示"), this);
    OptAll->setObjectName(QStringLiteral("OptAll"));
    geom::SetGeometry(OptAll, 300, 720, 1300, 300);
    Option2 = new QRadioButton(QStringLiteral("分类显示"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    geom::SetGeometry(Option2, 300, 1120, 1300, 300);
    MakeSysLabel(this, QStringLiteral("Label1"), QStringLiteral("用户名称"), 1800, 750, 900);
    kvTUser = MakeSysKvText(this, QStringLiteral("kvTUser"), 2700, 720, 1700);
    MakeSysLabel(this, QStringLiteral("Label7"), QStringLiteral("操作日期"), 1800, 1150, 900);
    MakeSysLabel(this, QStringLiteral("Label2"), QStringLiteral("从"), 2700, 1150, 250);
    kvTDateBack = MakeSysKvText(this, QStringLiteral("kvTDateBack"), 2950, 1120, 1800);
    MakeSysLabel(this, QStringLiteral("Label8"), QStringLiteral("到"), 4850, 1150, 250);
    kvTDateFront = MakeSysKvText(this, QStringLiteral("kvTDateFront"), 5100, 1120, 1800);
    vsFG_WorkLog = new FlexGrid(this);
    vsFG_WorkLog->setObjectName(QStringLiteral("vsFG_WorkLog"));
    geom::SetGeometry(vsFG_WorkLog, 100, 1550, 7200, 3700);
    LblStat =
        MakeSysLabel(this, QStringLiteral("LblStat"), QStringLiteral("检索到对系统的操作次数为0次。"), 300, 5350, 6900);
    // setChecked does not emit clicked, so the first load comes from the direct call of
    // WorkLogFilterMode below.
    OptAll->setChecked(true);

    SetControlTag(this, QStringLiteral("Others"));
    SetFormHelpContextID(this, 900106);
    // Fills the user and date boxes, so it must run before the first load reads them.
    WorkLogInit();
    // Written before the list is read: the log's own window lists its opening.
    WriteWorkLog(QStringLiteral("操作日志"), opOpenForm);
    WorkLogFilterMode();
    vsFG_WorkLog->SetEditable(false);
    SetFormHelpContextID(this, 900106);

    connect(OptAll, &QRadioButton::clicked, this, &frmMLog::WorkLogFilterMode);
    connect(Option2, &QRadioButton::clicked, this, &frmMLog::WorkLogFilterMode);
    for (kvText* box : {kvTDateBack, kvTDateFront}) {
        connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(11); });
        connect(box, &kvText::LostFocus, this, [this, box] { DateBoxLeft(box); });
        connect(box, &kvText::KeyPress, this, [](int& key) { key = FilterDateKey(key); });
        connect(box, &kvText::BtnClick, this, [this, box] { PickDate(box); });
    }
    // A user other than the one the list shows lists that user's rows.
    connect(kvTUser, &kvText::LostFocus, this, [this] {
        if (kvTUser->Text() != shown_.user) WorkLogLoad();
    });
    // Enter lists the new user at once. The load stores the name in shown_, so the LostFocus that
    // follows finds no difference and does not query again.
    connect(kvTUser, &kvText::KeyPress, this, [this](int& key) {
        if (key == 13 && kvTUser->Text() != shown_.user) WorkLogLoad();
    });
    connect(kvTUser, &kvText::BtnClick, this, &frmMLog::WorkLogPickUser);
    connect(vsFG_WorkLog, &FlexGrid::GotFocus, this, [this] {
        vsFG_WorkLog->SetBackColorSel(QColor(0x80, 0x80, 0x80)); // the strong colour of "Others"
        vsFG_WorkLog->SetForeColorSel(Qt::white);
    });
    // Without the focus the selected row blends into the stripes: row 3 takes the normal back
    // colour, row 4 the alternate one if that is valid.
    connect(vsFG_WorkLog, &FlexGrid::LostFocus, this, [this] {
        const bool odd = vsFG_WorkLog->Row() % 2 == 1;
        vsFG_WorkLog->SetBackColorSel(odd || !vsFG_WorkLog->BackColorAlternate().isValid()
                                          ? vsFG_WorkLog->BackColor()
                                          : vsFG_WorkLog->BackColorAlternate());
        vsFG_WorkLog->SetForeColorSel(Qt::black);
    });
}

frmMLog::~frmMLog() = default;

void frmMLog::WorkLogInit() {
    vsFG_WorkLog->Clear();
    vsFG_WorkLog->SetCols(6);
    vsFG_WorkLog->SetRows(20);
    WorkLogHeader();
    WorkLogStyle();
    kvTUser->SetText(gUserName);
    kvTDateBack->SetText(Today());
    kvTDateFront->SetText(Today());
}

void frmMLog::WorkLogStyle() {
    ApplyFormStyle(QStringLiteral("Others"), this, QStringLiteral("操作日志"));
    FillToolbar(QStringLiteral("gWorkLog"), QStringLiteral("Others"), QStringLiteral("删除打印帮助"), this);
    geom::SetHeight(PicTop, 580);
    geom::SetTop(Line1, 590);
    LayoutFrame();
}

// Runs again after each load. The base widths are set before the autosizing, so a wide entry of
// the previous list does not leave its width behind.
void frmMLog::WorkLogHeader() {
    vsFG_WorkLog->SetFormatString(QStringLiteral("操作日期|操作时间|用户名称|操作来源|操作状态|错误记录"));
    SetGridFormat(vsFG_WorkLog, QStringLiteral("<<<<<<"), false);
    vsFG_WorkLog->SetColWidth(0, 1300);
    vsFG_WorkLog->SetColWidth(1, 900);
    vsFG_WorkLog->SetColWidth(2, 900);
    vsFG_WorkLog->SetColWidth(3, 1400);
    vsFG_WorkLog->SetColWidth(4, 1000);
    vsFG_WorkLog->SetColWidth(5, 1400);
    // The date and the time show whole ("2026年12月12日" is wider than 1300
    // twips in the grid's font); the source column holds the longest captions.
    for (int c : {0, 1, 3}) {
        // The base width is a lower limit: a date column autosized to 1100 goes back to 1300, one
        // autosized to 1500 keeps that.
        const int least = vsFG_WorkLog->ColWidth(c);
        vsFG_WorkLog->AutoSize(c);
        if (vsFG_WorkLog->ColWidth(c) < least) vsFG_WorkLog->SetColWidth(c, least);
    }
}

// Showing everything only disables the boxes; their texts stay and apply again when the filter is
// switched back on.
void frmMLog::WorkLogFilterMode() {
    const bool filtered = !OptAll->isChecked();
    kvTUser->SetEnabled(filtered);
    kvTDateBack->SetEnabled(filtered);
    kvTDateFront->SetEnabled(filtered);
    WorkLogLoad();
}

// The texts are copied even when all is set, so that later comparisons with shown_ see only real
// changes.
WorkLogFilter frmMLog::Filter() const {
    WorkLogFilter f;
    f.all = OptAll->isChecked();
    f.dateFrom = kvTDateBack->Text();
    f.dateTo = kvTDateFront->Text();
    f.user = kvTUser->Text();
    return f;
}

void frmMLog::WorkLogLoad() {
    if (!gConn) return;
    // Stored before the query runs, so shown_ holds the filter of the latest attempt even if it
    // fails; count then stays 0.
    shown_ = Filter();
    vsFG_WorkLog->SetRedraw(false);
    int count = 0;
    try {
        Recordset rs = WorkLogQuery(*gConn, shown_);
        vsFG_WorkLog->SetRows(1);
        vsFG_WorkLog->SetDataSource(rs);
        // Row 0 is the heading, so 31 rows mean 30 entries.
        count = vsFG_WorkLog->Rows() - 1;
    } catch (const DbError& e) {
        vsFG_WorkLog->SetRows(1);
        SysInfo(ErrorNumberText(e));
    }
    LblStat->setText(QStringLiteral("检索到对系统的操作次数为") + QString::number(count) + QStringLiteral("次。"));
    WorkLogHeader();
    // The padding rows SetGridFormat adds stay out of the count above.
    vsFG_WorkLog->SetRedraw(true);
    // WorkLogDelete relies on this count, because the grid's own row count may include padding.
    entries_ = count;
}

void frmMLog::WorkLogClear() {
    vsFG_WorkLog->SetRows(1);
    WorkLogHeader();
}

// The caller must make sure that gConn is set, as it is used here directly.
void frmMLog::WorkLogExecute(const QString& sqlText) { gConn->Execute(sqlText); }

void frmMLog::DateBoxLeft(kvText* box) {
    // The text is put in order first, since the load reads it back through Filter().
    PutDateText(box, DateTextOrToday);
    WorkLogLoad();
}

void frmMLog::PickDate(kvText* box) {
    // The picker is given the window and not the box, so the box takes the focus beforehand.
    box->setFocus();
    ShowDatePicker(this, QStringLiteral("Others"));
    // If the picker leaves both dates as listed, the list is not read again.
    if (kvTDateBack->Text() != shown_.dateFrom || kvTDateFront->Text() != shown_.dateTo) WorkLogLoad();
}

void frmMLog::WorkLogPickUser() {
    gPopSQL = QStringLiteral("select username as 用户名称,empname as 用户姓名,UserGroup as 所属用户组 from guser");
    ShowPopPicker(this);
    // Element 0 tells whether a user was chosen and element 1 is the name. Without a choice the
    // box and the list stay as they are.
    if (gPopResult.size() < 2 || !gPopResult.value(0).toBool()) return;
    QString name = gPopResult.value(1).toString();
    if (IsBlank(name)) name = gUserName;
    kvTUser->SetText(name);
    if (kvTUser->Text() != shown_.user) WorkLogLoad();
}

void frmMLog::WorkLogDelete() {
    // Row 0 is the heading. With no entries the cursor may still stand on a padding row, which is
    // why entries_ is checked as well.
    if (entries_ < 1 || vsFG_WorkLog->Row() < 1) return;
    if (SysInfo(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    try {
        // Exactly the rows the list shows: with a blank user box, every
        // user's rows of the range; a user or dates typed and not yet listed
        // delete nothing of theirs.
        WorkLogDeleteRows(*gConn, shown_);
    } catch (const DbError& e) {
        SysInfo(ErrorNumberText(e));
    }
    // Also runs after a failed delete, so the grid shows what the database really holds. The load
    // takes a fresh filter, so a name typed but not yet listed takes effect here.
    WorkLogClear();
    WorkLogLoad();
}

void frmMLog::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"删除") {
        // The right is checked here and not in WorkLogDelete, so another caller would have to
        // check it too.
        if (gUserGroup.trimmed() == kAdminGroup)
            WorkLogDelete();
        else
            SysInfo(QStringLiteral("当前用户没有权限删除操作记录。"));
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("gWorkLog"), QStringLiteral("Others"), 1, vsFG_WorkLog);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmMLog::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // The Enter is the window's: a box asked again by its leaving check
        // must not take it too.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

void frmMLog::closeEvent(QCloseEvent* event) {
    WorkWindow::closeEvent(event);
    // The base class may refuse the close, and only an accepted one is logged. closed_ keeps a
    // repeated close event from writing a second entry.
    if (event->isAccepted() && !closed_) {
        closed_ = true;
        WriteWorkLog(QStringLiteral("操作日志"), opCloseForm);
    }
}
