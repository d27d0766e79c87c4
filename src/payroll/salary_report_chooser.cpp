/*
 * Lets the user pick one of four salary reports and its options, then hands the choice to a report
 * window. The list on the left drives a tab widget with a hidden tab bar: list row r shows page r
 * - 1, and that page number is also the report kind. Leaving or picking in a look-up box keeps the
 * code in the control's tag and the name in its text, and RunReport passes on the tags. The order
 * in which pages are added therefore fixes the list, the options shown and the kind together.
 */
#include "payroll/salary_report_chooser.h"
#include "common/kit/ask_again.h"

#include "common/kit/control_geometry.h"
#include "common/kit/enter_stops.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/salary_month_pair.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"

#include <QCheckBox>
#include <QMetaObject>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

namespace {
using P = PayrollFormParts;
const QString kReportClass = QStringLiteral("frmASalaryReport");

// Hands the choice to the report window: the ten arguments of its entry.
bool CallShowReport(QWidget* w, const QString& mode, const QString& name, int kind, int year, int month,
                    const QString& dept, const QString& empType, bool byEmp, bool byDept, const QString& sumStyle) {
    // The call goes by name, so number, order and types of the arguments must match the window's
    // invokable method; a mismatch shows only at run time, as false. The direct connection means
    // the method has finished when this returns.
    return QMetaObject::invokeMethod(w, "pubShowReport", Qt::DirectConnection, Q_ARG(QString, mode),
                                     Q_ARG(QString, name), Q_ARG(int, kind), Q_ARG(int, year), Q_ARG(int, month),
                                     Q_ARG(QString, dept), Q_ARG(QString, empType), Q_ARG(bool, byEmp),
                                     Q_ARG(bool, byDept), Q_ARG(QString, sumStyle));
}
} // namespace

// Builds the month boxes, then the option pages in the order of the report kinds, then the list
// filled from the page titles. The first report is selected at the end.
frmHSalaryReport::frmHSalaryReport(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHSalaryReport"));
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("帮助"), this, QStringLiteral("工资报表"));
    geom::Resize(this, 6500, 4800);
    month = new SalaryMonthPair(this, 200, 760);
    P::Caption(this, QStringLiteral("lblList"), QStringLiteral("请选择工资报表"), 200, 1200, 1800);
    vsITTerm = new QTabWidget(this);
    vsITTerm->setObjectName(QStringLiteral("vsITTerm"));
    // The tabs are never seen, but their texts are needed: the list takes its report names from
    // them.
    vsITTerm->tabBar()->hide();
    geom::SetGeometry(vsITTerm, 2400, 1500, 3800, 2700);
    // Pages 0 and 1, the pay slips and the payout sheet, have the same controls, each with its own
    // set so that the options of one do not change the other.
    for (int i = 0; i < 2; ++i) {
        QWidget* page = new QWidget;
        P::Caption(page, QStringLiteral("lblDept%1").arg(i), QStringLiteral("部　　门"), 200, 340, 900);
        kvTDept[i] = P::LookupBox(page, QStringLiteral("kvTDept_%1").arg(i), 20, 1100, 300, 2200);
        P::Caption(page, QStringLiteral("lblEmpType%1").arg(i), QStringLiteral("员工类型"), 200, 840, 900);
        kvtEmpType[i] = P::LookupBox(page, QStringLiteral("kvtEmpType_%1").arg(i), 20, 1100, 800, 2200);
        QCheckBox* byEmp =
            P::CheckBox(page, QStringLiteral("ChkEmp%1").arg(i + 1), QStringLiteral("按员工代码排序"), 200, 1400, 2400);
        QCheckBox* byDept =
            P::CheckBox(page, QStringLiteral("ChkDept%1").arg(i + 1), QStringLiteral("按部门排序"), 200, 1800, 2400);
        kvTDept[i]->SetText(QString());
        kvtEmpType[i]->SetText(QString());
        byEmp->setChecked(true);
        (i == 0 ? ChkEmp1 : ChkEmp2) = byEmp;
        (i == 0 ? ChkDept1 : ChkDept2) = byDept;
        vsITTerm->addTab(page, i == 0 ? QStringLiteral("工资条") : QStringLiteral("工资发放表"));
        // The lambdas capture i by value, so each box keeps its own page number after the loop has
        // ended.
        connect(kvTDept[i], &kvText::BtnClick, this, [this, i] { DeptPick(i); });
        connect(kvTDept[i], &kvText::LostFocus, this, [this, i] { DeptLeft(i); });
        connect(kvtEmpType[i], &kvText::BtnClick, this, [this, i] { EmpTypePick(i); });
        connect(kvtEmpType[i], &kvText::LostFocus, this, [this, i] { EmpTypeLeft(i); });
        connect(kvTDept[i], &kvText::GotFocus, this, [this, i] { kvTDept[i]->SetMaxLength(20); });
        connect(kvtEmpType[i], &kvText::GotFocus, this, [this, i] { kvtEmpType[i]->SetMaxLength(20); });
    }
    // Pages 2 and 3, the summary and the statistics, offer only the grouping. Department is chosen
    // from the start, so a grouping is set even if the user touches nothing.
    for (int i = 0; i < 2; ++i) {
        QWidget* page = new QWidget;
        P::Caption(page, QStringLiteral("lblWay%1").arg(i),
                   i == 0 ? QStringLiteral("汇总方式") : QStringLiteral("统计方式"), 200, 340, 1200);
        QRadioButton* byType =
            P::Option(page, i == 0 ? QStringLiteral("OptTotalEmpType") : QStringLiteral("OptCountEmpType"),
                      QStringLiteral("按员工类型"), 400, 800, 2000);
        QRadioButton* byDept = P::Option(page, i == 0 ? QStringLiteral("OptTotalDept") : QStringLiteral("OptCountDept"),
                                         QStringLiteral("按部门"), 400, 1200, 2000);
        byDept->setChecked(true);
        (i == 0 ? OptTotalEmpType : OptCountEmpType) = byType;
        (i == 0 ? OptTotalDept : OptCountDept) = byDept;
        vsITTerm->addTab(page, i == 0 ? QStringLiteral("工资汇总表") : QStringLiteral("工资统计表"));
    }
    // The blank page must stay the last one: ShowPageOfRow turns to it by count() - 1, and
    // RunReport leaves its row out by the same reckoning.
    vsITTerm->addTab(new QWidget, QString());
    // Made after the pages, so that Enter goes from the month through the
    // options of the report shown to the list, where it runs that report with
    // the options typed.
    vsFGReport = new FlexGrid(this);
    vsFGReport->setObjectName(QStringLiteral("vsFGReport"));
    geom::SetGeometry(vsFGReport, 200, 1500, 2000, 2700);
    // The pages only hold the options: the focus stays with the report list.
    P::OnFocus(vsITTerm, [this](bool in) {
        if (in) vsFGReport->setFocus();
    });
    LayoutFrame();

    // The report list: one row per page, the blank page's row empty.
    vsFGReport->SetCols(1);
    vsFGReport->SetFixedCols(0);
    vsFGReport->SetRows(1);
    vsFGReport->SetFormatString(QStringLiteral("工资报表"));
    vsFGReport->SetFixedRows(1);
    vsFGReport->SetEditable(false);
    SetGridFormat(vsFGReport, QStringLiteral("<"), true);
    // One heading row and one row per page: five pages make six rows, the last of them for the
    // blank page.
    if (vsFGReport->Rows() < vsITTerm->count() + 1) vsFGReport->SetRows(vsITTerm->count() + 1);
    for (int p = 0; p < vsITTerm->count(); ++p) vsFGReport->SetTextMatrix(p + 1, 0, vsITTerm->tabText(p));
    connect(vsFGReport, &FlexGrid::RowColChange, this, &frmHSalaryReport::ShowPageOfRow);
    connect(vsFGReport, &FlexGrid::DblClick, this, [this] { RunReport(vsFGReport->Row()); });
    connect(vsFGReport, &FlexGrid::KeyPress, this, [this](int& keyAscii) {
        if (keyAscii == 13) {
            // Cleared so that the Enter which runs the report is not handled further as a key.
            keyAscii = 0;
            RunReport(vsFGReport->Row());
        }
    });
    // Enter on a report runs it: the list is a stop of Enter though it takes
    // no typed text.
    MarkActsOnEnter(vsFGReport);
    vsFGReport->SetRow(1);
    vsITTerm->setCurrentIndex(0);
    // Called directly so that page and list agree from the start, whether or not selecting the row
    // above raised RowColChange.
    ShowPageOfRow();
}

// The controls lose the focus while the window goes: their handlers must
// not run on a window half destroyed.
frmHSalaryReport::~frmHSalaryReport() {
    // Covers nested children too, as findChildren searches the whole tree by default.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void frmHSalaryReport::ShowPageOfRow() {
    const int r = vsFGReport->Row();
    // With five pages, rows 1 to 4 show pages 0 to 3. The heading row, row 5 and no row at all go
    // to the blank page, and the tab widget is hidden.
    if (r > 0 && r < vsITTerm->count()) {
        vsITTerm->setCurrentIndex(r - 1);
        vsITTerm->show();
    } else {
        vsITTerm->setCurrentIndex(vsITTerm->count() - 1);
        vsITTerm->hide();
    }
}

// Gathers the options of the row's page, finds or makes the report window and hands them over.
void frmHSalaryReport::RunReport(int row) {
    // Only rows 1 to 4 name a report; a double click on the heading or on the blank row ends here.
    if (row < 1 || row > vsITTerm->count() - 1) return;
    const QString name = vsFGReport->TextMatrix(row, 0);
    gReportName = name;
    // Row 1 is kind 0, the pay slips, and row 4 is kind 3, the statistics, matching
    // SalaryReportKind.
    const int kind = row - 1;
    QString dept, empType, sumStyle;
    // These stay true for the summary and the statistics, whose builders do not read them.
    bool byEmp = true, byDept = true;
    if (kind < 2) {
        // The tag holds the code, while the box itself shows the name. An empty tag means no
        // restriction.
        dept = ControlTag(kvTDept[kind]);
        empType = ControlTag(kvtEmpType[kind]);
        byEmp = (kind == 0 ? ChkEmp1 : ChkEmp2)->isChecked();
        byDept = (kind == 0 ? ChkDept1 : ChkDept2)->isChecked();
    } else {
        QRadioButton* byDeptOpt = kind == 2 ? OptTotalDept : OptCountDept;
        QRadioButton* byTypeOpt = kind == 2 ? OptTotalEmpType : OptCountEmpType;
        // These texts must equal the ones the report builder compares with, or it finds no groups.
        if (byDeptOpt->isChecked()) sumStyle = QStringLiteral("部门");
        if (byTypeOpt->isChecked()) sumStyle = QStringLiteral("员工");
    }
    // Looked up by the report's name as caption, so running a report again reuses its window while
    // another report gets a window of its own.
    QWidget* w = WindowRegistry::FindByCaption(kReportClass, name);
    bool made = false;
    if (!w) {
        if (!WindowRegistry::HasMaker(kReportClass)) return;
        // When a window of the class is already open under another caption, a further one is made
        // instead of taking that one over.
        w = WindowRegistry::Find(kReportClass) ? WindowRegistry::MakeFurther(kReportClass)
                                               : WindowRegistry::GetByName(kReportClass);
        made = true;
    }
    if (!w) return;
    if (!CallShowReport(w, ControlTag(this), name, kind, month->Year(), month->Month(), dept, empType, byEmp, byDept,
                        sumStyle)) {
        // Only a window made for this call is closed when the hand-over fails; one that was
        // already open stays.
        if (made) w->close();
        return;
    }
    WindowRegistry::BringForward(w);
}

void frmHSalaryReport::DeptPick(int i) {
    // The picker takes its query from gPopSQL and answers in gPopResult: whether something was
    // chosen, then the columns in the order of the query. Swapping the two columns would put the
    // name into the tag.
    gPopSQL = QStringLiteral("Select DeptID as 部门代码,DeptName as 部门名称  From gDept");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvTDept[i], gPopResult.value(1).toString());
    kvTDept[i]->SetText(gPopResult.value(2).toString());
}

// Accepts a typed code or a typed name and replaces it with the stored pair, code into the tag and
// name into the box.
void frmHSalaryReport::DeptLeft(int i) {
    const QString text = kvTDept[i]->Text();
    if (IsBlank(text)) {
        // A box emptied by hand names no department any more.
        kvTDept[i]->SetText(QString());
        SetControlTag(kvTDept[i], QString());
        return;
    }
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select DeptID,DeptName From gDept Where DeptID=? Or DeptName=?"), {text, text});
        if (rs.IsEOF()) {
            RefuseCode(kvTDept[i]);
            return;
        }
        SetControlTag(kvTDept[i], rt::ToText(rs.Value(0)));
        kvTDept[i]->SetText(rt::ToText(rs.Value(1)));
    } catch (const DbError&) {
        // A failed look-up leaves the box as it is.
    }
}

void frmHSalaryReport::EmpTypePick(int i) {
    // Works as DeptPick does, so here too the code column has to come first.
    gPopSQL = QStringLiteral("Select EmpTypeID as 类型代码,EmpTypeName as 员工类型 From hEmployeeType");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtEmpType[i], gPopResult.value(1).toString());
    kvtEmpType[i]->SetText(gPopResult.value(2).toString());
}

void frmHSalaryReport::EmpTypeLeft(int i) {
    const QString text = kvtEmpType[i]->Text();
    // The tag is cleared together with the text; otherwise the report would still be limited to
    // the type named before.
    if (IsBlank(text)) {
        kvtEmpType[i]->SetText(QString());
        SetControlTag(kvtEmpType[i], QString());
        return;
    }
    try {
        Recordset rs;
        // Only numeric text is also tried as a type number, rounded to a whole one first: "2.6"
        // looks for type 3. Other text is compared with the name alone.
        if (IsNumber(text))
            rs = gConn->OpenRecordset(
                QStringLiteral("Select EmpTypeID,EmpTypeName From hEmployeeType Where EmpTypeID=? or EmpTypeName=?"),
                {std::nearbyint(rt::Val(text.trimmed())), text});
        else
            rs = gConn->OpenRecordset(
                QStringLiteral("Select EmpTypeID,EmpTypeName From hEmployeeType Where EmpTypeName=?"), {text});
        if (rs.IsEOF()) {
            RefuseCode(kvtEmpType[i]);
            return;
        }
        kvtEmpType[i]->SetText(rt::ToText(rs.Value(1)));
        SetControlTag(kvtEmpType[i], rt::ToText(rs.Value(0)));
    } catch (const DbError&) {}
}

void frmHSalaryReport::Form_KeyPress(int& keyAscii) {
    // On the list Enter is left alone, so that the grid's own handler can run the report; anywhere
    // else it moves to the next field.
    if (keyAscii == 13 && ActiveControl(this) != vsFGReport) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    // Other keys pass through the month boxes' filter, which is told which control has the focus.
    month->FilterKey(ActiveControl(this), keyAscii);
}
