/*
 * Shows the stored custom reports in a list beside a period box, and offers a dialog that creates
 * new ones. The list is filled from aCustomReport in ReportID order; moving through it fetches the
 * description of the row, and a double click or Enter opens the report. The opened sheet receives
 * its report and period through the globals gReportName and gReportPeriod, so both are set before
 * ShowSheet runs. Creating and deleting go through the functions of the records header, after
 * which the list is read afresh.
 */
#include "reports/custom/custom_report_list.h"

#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/enter_stops.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"
#include "reports/custom/custom_report_records.h"
#include "reports/custom/custom_report_sheet.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kListCaption = QStringLiteral("自定义报表");
const QString kNewCaption = QStringLiteral("新建自定义报表");

} // namespace

frmACustomReport::frmACustomReport(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmACustomReport"));
    FormParts::Caption(this, QStringLiteral("lblChooseReport"), QStringLiteral("请选择自定义报表"), 120, 720);
    FormParts::Caption(this, QStringLiteral("lblPeriod"), QStringLiteral("会计期间"), 4300, 720);
    txtPeriod = FormParts::TextBox(this, QStringLiteral("txtPeriod"), 2, 5200, 690, 900);
    vsF = new FlexGrid(this);
    vsF->setObjectName(QStringLiteral("vsF"));
    geom::SetGeometry(vsF, 120, 1050, 6100, 2950);
    lblDescription = FormParts::Caption(this, QStringLiteral("lblDescription"), QString(), 120, 4080, 6100);

    // The button words passed here are the ones kvbGroup_Click compares with, so a word changed in
    // one place must be changed in the other.
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增删除帮助"), this, kListCaption);
    vsF->setToolTip(QStringLiteral("双击或者回车选择报表"));
    vsF->SetEditable(false);
    vsF->SetSelectionMode(1);
    geom::Resize(this, 6500, 4800);
    LayoutFrame();
    txtPeriod->setText(QString::number(gCurPeriod));
    // The period is brought into range when the box loses the focus and not while typing, so the 1
    // of a 12 is left alone until the entry is finished.
    FormParts::OnFocus(txtPeriod, [this](bool in) {
        if (in)
            SetTextLimit(txtPeriod, 2);
        else
            ClampPeriod();
    });
    connect(vsF, &FlexGrid::RowColChange, this, &frmACustomReport::ShowDescription);
    connect(vsF, &FlexGrid::DblClick, this, &frmACustomReport::OpenCurrentReport);
    connect(vsF, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == 13) OpenCurrentReport();
    });
    // Enter on a report opens it: the list is a stop of Enter though it
    // takes no typed text.
    MarkActsOnEnter(vsF);
    CustomReportListLoad();
    WriteOpeningLog(this, kListCaption);
}

frmACustomReport::~frmACustomReport() = default;

// Rebuilds the list at opening, after the creation dialog and after a deletion. The first
// description is kept from the same pass over the records, so the label fits row 0, which becomes
// current, without another query.
void frmACustomReport::CustomReportListLoad() {
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select ReportName,Description from aCustomReport "
                                                       "order by ReportID"));
    vsF->SetRedraw(false);
    vsF->Clear();
    vsF->SetFixedRows(0);
    vsF->SetFixedCols(0);
    vsF->SetCols(1);
    vsF->SetRows(0);
    vsF->SetColAlignment(0, 1); // left
    QString first;
    bool any = false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        vsF->AddItem(FieldValue(rs.Fields(0)).toString());
        if (!any) first = FieldValue(rs.Fields(1)).toString();
        any = true;
    }
    vsF->SetColWidth(0, geom::Width(vsF) - 420); // inside the vertical scroll bar
    vsF->SetRowHeight(-1, 270);
    if (vsF->Rows() > 0) vsF->SetRow(0);
    vsF->SetRedraw(true);
    lblDescription->setText(first);
    // A short list is filled up with blank rows: 3 reports give 20 rows, 17 of them empty. Such a
    // row can become current, so code that reads the name of a row has to allow for an empty one.
    if (vsF->Rows() < 20) vsF->SetRows(20);
}

void frmACustomReport::ShowDescription() {
    if (vsF->Rows() <= vsF->FixedRows() || vsF->Row() < 0) return;
    const QString name = vsF->TextMatrix(vsF->Row(), 0);
    const QVariant d =
        gConn->Scalar(QStringLiteral("select Description from aCustomReport where ReportName=?"), {name});
    // A blank filler row clears the label, so it does not keep the description of the report shown
    // before.
    lblDescription->setText(name.isEmpty() ? QString() : d.toString());
}

// Brings the period into 1 to 12: 13 becomes 12, while 0, an empty box or text that is no number,
// which toInt reads as 0, becomes 1. A value in range keeps its text as typed.
void frmACustomReport::ClampPeriod() {
    const int p = txtPeriod->text().toInt();
    if (p > 12)
        txtPeriod->setText(QStringLiteral("12"));
    else if (p < 1)
        txtPeriod->setText(QStringLiteral("1"));
}

void frmACustomReport::Form_KeyPress(int& keyAscii) {
    // Enter in the period goes on to the list, where Enter opens the report.
    if (keyAscii == 13 && ActiveControl(this) == txtPeriod) {
        // The key is passed by reference; setting it to 0 marks it as used up.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    if (ActiveControl(this) == txtPeriod)
        keyAscii = DbAccess::FilterNumberKey(keyAscii, txtPeriod->text(), 0, txtPeriod->cursorPosition(),
                                             txtPeriod->selectedText().size(), false);
}

void frmACustomReport::OpenCurrentReport() {
    if (vsF->Rows() <= 0 || vsF->Row() < 0) return;
    const QString name = vsF->TextMatrix(vsF->Row(), 0);
    if (IsBlank(name)) return;
    // The number is read just below, so the range is enforced here too: a 15 still standing in the
    // box opens period 12.
    ClampPeriod();
    // The sheet's constructor reads gReportName for its caption and its query, so the name cannot
    // be set after the call.
    gReportName = name;
    gReportPeriod = txtPeriod->text().toInt();
    frmACustomReportData::ShowSheet(true);
}

void frmACustomReport::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        frmANewCustomReport dlg;
        // Several reports can be saved before the dialog closes, so one reload afterwards covers
        // them all.
        ui::ExecModal(&dlg);
        CustomReportListLoad();
    } else if (word == QStringLiteral("删除")) {
        if (vsF->Rows() <= 0 || vsF->Row() < 0) return;
        const QString name = vsF->TextMatrix(vsF->Row(), 0);
        if (IsBlank(name)) return;
        if (ui::MsgBox(msg::ConfirmDelete(), ui::vbOKCancel | ui::vbInformation, QStringLiteral("提示")) != ui::vbOK)
            return;
        // A failed deletion has already shown its error box, and the list then keeps its current
        // row.
        if (CustomReportDelete(*gConn, name)) CustomReportListLoad();
    } else if (word == QStringLiteral("帮助")) {
        // The help key of the window is F1; the button itself does nothing here.
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmACustomReport::closeEvent(QCloseEvent* event) {
    WriteWorkLog(kListCaption, 18);
    WorkWindow::closeEvent(event);
}

frmANewCustomReport::frmANewCustomReport(QWidget* parent) : WorkDialog(parent) {
    setObjectName(QStringLiteral("frmANewCustomReport"));
    FormParts::Caption(this, QStringLiteral("lblReportName"), QStringLiteral("报表名称"), 300, 900);
    txtReportName = FormParts::TextBox(this, QStringLiteral("txtReportName"), 50, 1300, 870, 3400);
    FormParts::Caption(this, QStringLiteral("lblDescription"), QStringLiteral("功能描述"), 300, 1400);
    txtDescription = FormParts::TextBox(this, QStringLiteral("txtDescription"), 100, 1300, 1370, 3400);
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("保存帮助"), this, kNewCaption);
    // This gives 5100 by 2400, wide enough for the boxes, which end at 1300 + 3400 = 4700.
    geom::Resize(this, 6000 * 8 / 10 + 300, 3000 * 8 / 10);
    LayoutFrame();
    WriteOpeningLog(this, kNewCaption);
}

frmANewCustomReport::~frmANewCustomReport() = default;

void frmANewCustomReport::Form_KeyPress(int& keyAscii) {
    // Enter goes on from either box, the description's back to the name, so
    // that the next report can follow.
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
    }
}

// Creates the report and empties the boxes, leaving the dialog open for another one. True means a
// report was made; on false the typed text stays, so that it can be corrected.
bool frmANewCustomReport::SaveReport() {
    const QString name = txtReportName->text();
    if (IsBlank(name)) {
        FormParts::Info(QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。"));
        txtReportName->setFocus();
        return false;
    }
    if (CustomReportNameUsed(*gConn, name)) {
        FormParts::Info(QStringLiteral("报表名称不能重复！"));
        return false;
    }
    // The name is checked again inside the transaction there, and that function shows its own
    // message for a taken name or an error, so nothing is added here.
    if (!CustomReportCreate(*gConn, name, txtDescription->text())) return false;
    txtReportName->clear();
    txtDescription->clear();
    txtReportName->setFocus(); // the next report's name
    return true;
}

void frmANewCustomReport::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存"))
        SaveReport();
    else if (word != QStringLiteral("帮助"))
        WorkDialog::kvbGroup_Click(index);
}

void frmANewCustomReport::closeEvent(QCloseEvent* event) {
    WriteWorkLog(kNewCaption, 18);
    WorkDialog::closeEvent(event);
}
