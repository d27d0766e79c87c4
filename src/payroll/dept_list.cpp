/*
 * Builds a window that lists departments from gDept, optionally with the gEmployee rows of each,
 * in one grid. The option buttons, the check box and the department box hold the whole query
 * state: DeptListQuery reads them afresh on each run and rebuilds the grid from nothing. The
 * department box is filled by typing, checked in ValidateDept when focus leaves, or by PickDept
 * through the shared picker globals. Changing an option does not requery; the list is refreshed at
 * construction and by the query button. A double-click hands the row's first column to the
 * department card and closes this window.
 */
#include "payroll/dept_list.h"

#include "common/error_text.h"

#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/dept_card.h"
#include "payroll/payroll_form_parts.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/later.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QPointer>
#include <QTimer>

namespace {

using P = PayrollFormParts;

void DbFailed(const DbError& e) { P::Info(ErrorNumberText(e)); }

QString Text(const Recordset& rs, int c) { return rt::ToText(FieldValue(rs.Fields(c))); }

// Columns 0 to 2 belong to departments and 3 to 5 to employees. The query column order, the hiding
// loop and the width table in DeptListQuery all depend on this split.
const QString kHeader = QStringLiteral("部门代码|部门名称|部门领导|员工代码|员工姓名|  身份证号  ");

} // namespace

frmHDeptList::frmHDeptList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHDeptList"));
    auto* range = new QGroupBox(QStringLiteral("部门选择"), this);
    range->setObjectName(QStringLiteral("fraDept"));
    geom::SetGeometry(range, 150, 700, 5200, 1000);
    OptAll = P::Option(range, "OptAll", "全部", 150, 280, 900);
    optCHooseDept = P::Option(range, "optCHooseDept", "选择部门", 1100, 280, 1200);
    kvtDeptID = P::LookupBox(range, "kvtDeptID", 20, 2350, 250, 1300);
    lblDeptName = P::Caption(range, "lblDeptName", "", 3700, 280, 1450);
    lblSuperDept = P::Caption(range, "lblSuperDept", "", 3700, 620, 1450);
    // A second group box gives its two radio buttons an exclusive choice of their own, independent
    // of the pair above.
    auto* show = new QGroupBox(QStringLiteral("显示方式"), this);
    show->setObjectName(QStringLiteral("fraShow"));
    geom::SetGeometry(show, 5450, 700, 3600, 1000);
    OptDept = P::Option(show, "OptDept", "只显示部门", 150, 280, 1500);
    optDeptEmp = P::Option(show, "optDeptEmp", "显示部门和员工", 1700, 280, 1800);
    ChkAllLevel = P::CheckBox(show, "ChkAllLevel", "列表扩展到最基层", 150, 620, 2500);
    vsFGDept = new FlexGrid(this);
    vsFGDept->setObjectName(QStringLiteral("vsFGDept"));
    geom::SetGeometry(vsFGDept, 150, 1800, 8900, 4200);
    lblTotal = P::Caption(this, "lblTotal", "检索到 N 个部门和 M 名员工", 200, 6100, 6000);

    // toggled also fires when the button goes off, hence the early return. Locking the box happens
    // here, unlocking in the handler of the other button.
    connect(OptAll, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        kvtDeptID->SetText(QString());
        lblDeptName->clear();
        kvtDeptID->SetEnabled(false);
    });
    connect(optCHooseDept, &QRadioButton::toggled, this, [this](bool on) {
        if (on) kvtDeptID->SetEnabled(true);
    });
    connect(kvtDeptID, &kvText::BtnClick, this, [this] { PickDept(); });
    connect(kvtDeptID, &kvText::LostFocus, this, [this] { ValidateDept(); });
    // Either key empties the whole box, not one character. The name label follows when focus
    // leaves and ValidateDept sees the empty text.
    connect(kvtDeptID, &kvText::KeyDown, this, [this](int& key, int) {
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            kvtDeptID->SetText(QString());
            SetControlTag(kvtDeptID, QString());
        }
    });
    connect(vsFGDept, &FlexGrid::DblClick, this, [this] { OpenCard(); });

    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("部门一览表"));
    geom::Resize(this, 9300, 6700);
    setFixedSize(size());
    LayoutFrame();
    SetGridFormat(vsFGDept, QString(), false);
    vsFGDept->setToolTip(QStringLiteral("双击进入编辑状态"));
    lblDeptName->clear();
    // Checked after the connections are made, so that the handler runs and locks the department
    // box, and before the first query, which reads both options.
    OptAll->setChecked(true);
    OptDept->setChecked(true);
    DeptListQuery();
}

// Result slot 0 tells whether a row was chosen; the query's columns follow from slot 1. So slot 1
// is the code, 2 the name and 4 the superior's name, and reordering the Select would shift them.
void frmHDeptList::PickDept() {
    gPopSQL = QStringLiteral("Select DeptID as 部门代码,DeptName as 部门名称,DeptHeaderName as 部门主管,"
                             "SuperDeptName as 上级部门  From gDept");
    kvtDeptID->setFocus();
    QPointer<frmHDeptList> self(this);
    ShowPopPicker(this);
    // The window may have been closed while the picker was up.
    if (!self || !gPopResult.value(0).toBool()) return;
    kvtDeptID->SetText(gPopResult.value(1).toString());
    lblDeptName->setText(gPopResult.value(2).toString());
    lblSuperDept->setText(gPopResult.value(4).toString());
}

// Accepts a code or a name and replaces it with the code, because DeptListQuery takes the box text
// as a code. If several departments match, the lowest code wins. A database error leaves the typed
// text alone and opens no picker.
void frmHDeptList::ValidateDept() {
    const QString text = kvtDeptID->Text().trimmed();
    if (text.isEmpty()) {
        kvtDeptID->SetText(QString());
        lblDeptName->clear();
        return;
    }
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select DeptID,DeptName,DeptHeaderName,SuperDeptName From "
                                                           "gDept Where DeptID=? or DeptName=? Order By DeptID"),
                                            {text, text});
        if (!rs.IsEOF()) {
            kvtDeptID->SetText(Text(rs, 0));
            lblDeptName->setText(Text(rs, 1));
            lblSuperDept->setText(Text(rs, 3));
            return;
        }
    } catch (const DbError& e) {
        DbFailed(e);
        return;
    }
    kvtDeptID->SetText(QString());
    lblDeptName->clear();
    // After the focus move that ran this check has finished, before the next key.
    ui::Later(this, [this] { PickDept(); });
}

// Ticking the all-levels box does two things: it widens a chosen department to every code starting
// with its own, and it turns on the outline. With "01" chosen the parameters are 2 and "01", so
// "0101" is listed and "02" is not. Choosing a department but leaving the box empty lists all.
void frmHDeptList::DeptListQuery() {
    const bool withEmployees = optDeptEmp->isChecked();
    const bool tree = ChkAllLevel->isChecked();
    const QString code = kvtDeptID->Text().trimmed();
    QString where;
    QVariantList params;
    if (optCHooseDept->isChecked() && !code.isEmpty()) {
        // The code compared literally, "_" and "%" included.
        where = tree ? QStringLiteral(" Where substr(DeptID,1,?)=? ") : QStringLiteral(" Where DeptID=? ");
        if (tree) params << int(code.size());
        params << code;
    }
    vsFGDept->SetRedraw(false);
    vsFGDept->Clear();
    vsFGDept->SetFixedRows(0);
    vsFGDept->SetRows(1);
    vsFGDept->SetCols(1);
    const QStringList captions = kHeader.split(u'|');
    vsFGDept->SetCols(captions.size());
    vsFGDept->SetFixedRows(1);
    for (int c = 0; c < captions.size(); ++c) vsFGDept->SetTextMatrix(0, c, captions[c]);
    int depts = 0, emps = 0;
    try {
        Recordset rs =
            gConn->OpenRecordset(QStringLiteral("Select DeptID,DeptName,DeptHeaderName,DeptLevel From gDept ") + where +
                                     QStringLiteral(" Order By DeptID"),
                                 params);
        // One ordered query of the employees, walked beside the departments:
        // both come ordered by department code, so each department's
        // employees are the next run of the second list.
        Recordset er;
        // Both tables have a DeptID column, so the same condition and parameters serve here too.
        // If employees are not wanted, er stays unopened, and the loop below tests that.
        if (withEmployees && !rs.IsEOF())
            er = gConn->OpenRecordset(QStringLiteral("Select EmpID,EmpName,UniformID,DeptID From gEmployee ") + where +
                                          QStringLiteral(" Order By DeptID,EmpID"),
                                      params);
        const auto cell = [](const Recordset& r, int c) { return rt::ToText(r.Value(c)); };
        // The grid is sized once for every row there can be and cut to the
        // rows written; the rows' texts go in one call per row and the outline
        // in one step at the end.
        vsFGDept->SetRows(1 + rs.RecordCount() + (er.IsOpen() ? er.RecordCount() : 0));
        // One entry per written row, in row order: entry 0 belongs to grid row 1, below the
        // captions.
        QVector<FlexRowOutline> outline;
        int row = 0;
        const auto put = [&](const Recordset& r, int firstCol, int level) {
            const QString texts[3] = {cell(r, 0), cell(r, 1), cell(r, 2)};
            const QStringView views[3] = {texts[0], texts[1], texts[2]};
            vsFGDept->SetRowTextsView(++row, firstCol, views, 3);
            if (tree) outline.append({level, true, false});
        };
        // The department code of the employee under the cursor, read once.
        QString empDept;
        const auto nextEmployee = [&] {
            er.MoveNext();
            if (!er.IsEOF()) empDept = cell(er, 3);
        };
        if (er.IsOpen() && !er.IsEOF()) empDept = cell(er, 3);
        // Levels are counted from the first department listed. If it has level 2, it gets outline
        // level 0, a level 3 department gets 1, and the latter's employees get 2.
        const int base = rs.IsEOF() ? 0 : rs.Value(3).toInt();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString id = cell(rs, 0);
            const int level = rs.Value(3).toInt() - base;
            put(rs, 0, level);
            ++depts;
            if (!er.IsOpen()) continue;
            // Employees of departments not listed (before this one) are passed over.
            while (!er.IsEOF() && empDept < id) nextEmployee();
            // The employee cursor only moves forward, so the database must order codes as
            // QString's < does; otherwise employees would be skipped.
            for (; !er.IsEOF() && empDept == id; nextEmployee()) {
                put(er, 3, level + 1);
                ++emps;
            }
        }
        if (tree) vsFGDept->SetRowOutlines(1, outline);
        // Passed-over employees leave spare rows. With 3 departments and 10 employees, 8 of them
        // placed, 14 rows shrink to 12.
        vsFGDept->SetRows(row + 1);
    } catch (const DbError& e) {
        DbFailed(e);
    }
    // From here on the steps also run after a caught database error, so the total, the columns and
    // the redraw are set either way.
    QString total = QStringLiteral("检索到 %1 个部门").arg(depts);
    if (withEmployees) total += QStringLiteral("和 %1 名员工").arg(emps);
    for (int c = 3; c < 6; ++c) vsFGDept->SetColHidden(c, !withEmployees);
    lblTotal->setText(total);
    const int widths[] = {1500, 1800, 1100, 1100, 1100, 2200};
    for (int c = 0; c < 6; ++c) vsFGDept->SetColWidth(c, widths[c]);
    SetGridFormat(vsFGDept, QStringLiteral("<<<<<<"), false);
    vsFGDept->SetRedraw(true);
}

void frmHDeptList::OpenCard() {
    const int r = vsFGDept->Row();
    // Row 0 holds the captions and opens nothing.
    if (r < 1) return;
    auto* card = WindowRegistry::Get<frmHDept>();
    if (!card) return;
    card->pubShwoDept(vsFGDept->TextMatrix(r, 0).trimmed());
    WindowRegistry::BringForward(card);
    CloseForm();
}

// Buttons are told apart by caption, so renaming one breaks its branch. Printing takes the grid as
// last queried, not the options as they now stand.
void frmHDeptList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"查询")
        DeptListQuery();
    else if (word == u"打印")
        PrintGrid(QStringLiteral("DeptList"), ControlTag(this), 1, vsFGDept);
    else
        WorkWindow::kvbGroup_Click(index);
}

void frmHDeptList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Zeroing the key marks Enter as used up; it only moves to the next field.
        keyAscii = 0;
        FocusNextField(this);
    }
}
