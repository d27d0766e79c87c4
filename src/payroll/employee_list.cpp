#include "payroll/employee_list.h"

#include "common/error_text.h"
#include "common/kit/ask_again.h"

#include "common/field_value.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/employee_card.h"
#include "payroll/payroll_form_parts.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using P = PayrollFormParts;

void DbFailed(const DbError& e) { P::Info(ErrorNumberText(e)); }

QString Text(const Recordset& rs, int c) { return rt::ToText(FieldValue(rs.Fields(c))); }

const char* const kFields[6][3] = {
    {"员工代码", "(EmpID @@@@@ '&&&&&!!!!!&&&&&')", "2"},
    {"员工姓名", "(EmpName @@@@@ '&&&&&$$$$$&&&&&')", "2"},
    {"身份证号", "(UniformID @@@@@ '&&&&&$$$$$&&&&&')", "2"},
    {"雇佣日期", "(HireDate @@@@@ '*****')", "3"},
    {"工作岗位", "([Position] @@@@@ '&&&&&$$$$$&&&&&')", "2"},
    {"员工类型", "(EmpTypeName @@@@@ '&&&&&$$$$$&&&&&')", "2"},
};

void SetHeader(FlexGrid* g, const QString& header) {
    const QStringList captions = header.split(u'|');
    g->SetCols(captions.size());
    for (int c = 0; c < captions.size(); ++c) g->SetTextMatrix(0, c, captions[c]);
}

// Column widths by header, so the identity card number shows whole.
void SetWidths(FlexGrid* g) {
    for (int c = 0; c < g->Cols(); ++c) {
        const QString h = g->TextMatrix(0, c).trimmed();
        g->SetColWidth(c, h == u"身份证号"                         ? 2200
                          : h == u"部门代码"                       ? 1400
                          : (h == u"工作电话" || h == u"所属部门") ? 1500
                                                                   : 1100);
    }
}

int AddRow(FlexGrid* g) {
    const int r = g->Rows();
    g->SetRows(r + 1);
    return r;
}

} // namespace

frmHEmployeeList::frmHEmployeeList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHEmployeeList"));
    auto* content = new QGroupBox(QStringLiteral("内容选择"), this);
    content->setObjectName(QStringLiteral("fraContent"));
    geom::SetGeometry(content, 150, 700, 1500, 1300);
    OptAllEmp = P::Option(content, "OptAllEmp", "全部", 150, 330, 1200);
    OptTerm = P::Option(content, "OptTerm", "根据条件", 150, 750, 1250);
    FraTerm = new QGroupBox(this);
    FraTerm->setObjectName(QStringLiteral("FraTerm"));
    geom::SetGeometry(FraTerm, 1750, 700, 4700, 1300);
    P::Caption(FraTerm, "lblTerm", "过滤条件", 120, 300, 900);
    kvtContent = P::LookupBox(FraTerm, "kvtContent", 20, 1050, 270, 1700);
    txtCondition = P::TextBox(FraTerm, "txtCondition", 11, 2850, 270, 1700);
    FraEmblem = new QGroupBox(FraTerm);
    FraEmblem->setObjectName(QStringLiteral("FraEmblem"));
    geom::SetGeometry(FraEmblem, 120, 680, 4450, 480);
    OptAll = P::Option(FraEmblem, "OptAll", "包含", 100, 120, 1000);
    optEqual = P::Option(FraEmblem, "optEqual", "等于", 1150, 120, 1000);
    optOver = P::Option(FraEmblem, "optOver", "大于", 2200, 120, 1000);
    optBelow = P::Option(FraEmblem, "optBelow", "小于", 3250, 120, 1000);
    auto* order = new QGroupBox(QStringLiteral("显示排序"), this);
    order->setObjectName(QStringLiteral("fraOrder"));
    geom::SetGeometry(order, 6550, 700, 1700, 1300);
    optEmpNo = P::Option(order, "optEmpNo", "按员工代码", 150, 330, 1500);
    OptDept = P::Option(order, "OptDept", "按部门代码", 150, 750, 1500);
    FraOption = new QGroupBox(QStringLiteral("排列方式"), this);
    FraOption->setObjectName(QStringLiteral("FraOption"));
    geom::SetGeometry(FraOption, 8350, 700, 1800, 700);
    ChkAllLevel = P::CheckBox(FraOption, "ChkAllLevel", "扩展到所有级", 120, 300, 1600);
    chkSumup = P::CheckBox(this, "chkSumup", "显示汇总信息", 8470, 1600, 1700);
    vsFGEmp = new FlexGrid(this);
    vsFGEmp->setObjectName(QStringLiteral("vsFGEmp"));
    geom::SetGeometry(vsFGEmp, 150, 2100, 10000, 4300);
    lblAmount = P::Caption(this, "lblAmount", "检索到符合条件的员工 M 人", 200, 6500, 6000);
    vsEPop = new QFrame(FraTerm);
    vsEPop->setObjectName(QStringLiteral("vsEPop"));
    vsEPop->setFrameShape(QFrame::Box);
    vsFGPop = new FlexGrid(vsEPop);
    vsFGPop->setObjectName(QStringLiteral("vsFGPop"));

    connect(OptAllEmp, &QRadioButton::clicked, this, [this] { TermChosen(); });
    connect(OptTerm, &QRadioButton::toggled, this, [this] { TermChosen(); });
    connect(optEmpNo, &QRadioButton::toggled, this, [this](bool on) { FraOption->setVisible(!on); });
    connect(chkSumup, &QCheckBox::toggled, lblAmount, &QLabel::setVisible);
    connect(kvtContent, &kvText::BtnClick, this, [this] { ShowFieldList(); });
    connect(kvtContent, &kvText::KeyDown, this, [this](int& key, int) {
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            kvtContent->SetText(QString());
            SetControlTag(kvtContent, QString());
        }
    });
    connect(kvtContent, &kvText::LostFocus, this, [this] {
        if (vsEPop->isVisible()) return; // the focus went to the field list
        if (IsBlank(kvtContent->Text())) {
            kvtContent->SetText(QString());
            SetControlTag(kvtContent, QString());
        }
        txtCondition->clear();
    });
    connect(vsFGPop, &FlexGrid::DblClick, this, [this] { FieldChosen(); });
    connect(vsFGEmp, &FlexGrid::DblClick, this, [this] { OpenCard(); });
    txtCondition->installEventFilter(this);
    vsFGPop->installEventFilter(this);

    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("员工一览表"));
    geom::Resize(this, 10400, 7000);
    setFixedSize(size());
    LayoutFrame();
    vsFGEmp->setToolTip(QStringLiteral("双击进入编辑状态"));
    EmpFilterGridInit();
    OptAllEmp->setChecked(true);
    OptAll->setChecked(true);
    optEmpNo->setChecked(true);
    chkSumup->setChecked(true);
    TermChosen();
    FraOption->setVisible(false);
    EmpListQuery();
}

void frmHEmployeeList::EmpFilterGridInit() {
    vsFGPop->SetRows(7);
    vsFGPop->SetCols(3);
    vsFGPop->SetFixedRows(1);
    SetHeader(vsFGPop, QStringLiteral("过滤内容|过滤条件|数据类型"));
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) vsFGPop->SetTextMatrix(r + 1, c, QString::fromUtf8(kFields[r][c]));
    vsFGPop->SetColHidden(1, true);
    vsFGPop->SetColHidden(2, true);
    vsFGPop->SetColAlignment(-1, 4);
    const int w = 1700 - 120;
    vsFGPop->SetColWidth(0, w - 60);
    geom::SetGeometry(vsFGPop, 60, 60, w, 7 * 285 + 60);
    geom::SetGeometry(vsEPop, 1050, 270 + 315, w + 120, 7 * 285 + 180);
    vsEPop->raise();
    vsEPop->hide();
}

void frmHEmployeeList::TermChosen() {
    const bool term = OptTerm->isChecked();
    FraTerm->setVisible(term);
    if (term) return;
    OptAll->setChecked(true);
    kvtContent->SetText(QString());
    SetControlTag(kvtContent, QString());
    txtCondition->clear();
}

void frmHEmployeeList::ShowFieldList() {
    vsFGPop->SetRow(1);
    vsEPop->show();
    vsEPop->raise();
    vsFGPop->setFocus();
}

void frmHEmployeeList::FieldChosen() {
    const int r = vsFGPop->Row();
    if (r < 1) return;
    kvtContent->SetText(vsFGPop->TextMatrix(r, 0));
    SetControlTag(kvtContent, vsFGPop->TextMatrix(r, 1));
    SetControlTag(txtCondition, vsFGPop->TextMatrix(r, 2));
    vsEPop->hide();
    kvtContent->setFocus();
}

QString frmHEmployeeList::EmpCondition() const {
    const QString value = txtCondition->text().trimmed();
    if (IsBlank(kvtContent->Text()) || value.isEmpty()) return QString();
    QString cond = ControlTag(kvtContent).trimmed();
    const QString op = optEqual->isChecked()   ? QStringLiteral("=")
                       : optOver->isChecked()  ? QStringLiteral(">")
                       : optBelow->isChecked() ? QStringLiteral("<")
                                               : QStringLiteral("Like");
    const bool like = op == u"Like";
    // Every value goes in quoted: its apostrophes doubled; under "包含" a typed
    // "%" or "_" is a character to find, not a wildcard.
    QString quoted = like ? EscapeLike(value) : value;
    quoted.replace(u'\'', QStringLiteral("''"));
    if (cond.contains(QStringLiteral("*****"))) {
        const QDate d = rt::TypedDate(value);
        cond.replace(QStringLiteral("*****"), d.isValid() ? d.toString(QStringLiteral("yyyy年MM月dd日")) : quoted);
    }
    cond.replace(QStringLiteral("!!!!!"), quoted);
    cond.replace(QStringLiteral("$$$$$"), quoted);
    cond.replace(QStringLiteral("@@@@@"), op);
    cond.replace(QStringLiteral("&&&&&"), like ? QStringLiteral("%") : QString());
    cond = cond.trimmed();
    // Each condition is "(field op 'value')": the escape follows the value.
    if (like && cond.endsWith(u')')) cond.insert(cond.size() - 1, LikeEscape());
    return cond;
}

void frmHEmployeeList::EmpListQuery() {
    vsFGEmp->SetRedraw(false);
    const QString cond = EmpCondition();
    const QString where = cond.isEmpty() ? QString() : QStringLiteral(" Where ") + cond;
    int n = 0;
    vsFGEmp->Clear();
    vsFGEmp->SetFixedRows(0);
    vsFGEmp->SetRows(1);
    vsFGEmp->SetFixedRows(1);
    try {
        if (optEmpNo->isChecked()) {
            SetHeader(vsFGEmp, QStringLiteral("员工代码|员工姓名|  身份证号  |所属部门|工作电话"));
            Recordset rs = gConn->OpenRecordset(QStringLiteral("Select EmpID,EmpName,UniformID,DeptName,WorkPhone "
                                                               "From gEmployee ") +
                                                where + QStringLiteral(" Order By EmpID"));
            for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
                const int r = AddRow(vsFGEmp);
                for (int c = 0; c < 5; ++c) vsFGEmp->SetTextMatrix(r, c, Text(rs, c));
            }
            SetWidths(vsFGEmp);
            SetGridFormat(vsFGEmp, QStringLiteral("<<<<<"), true);
        } else if (!ChkAllLevel->isChecked()) {
            SetHeader(vsFGEmp, QStringLiteral("所属部门|员工代码|员工姓名|  身份证号  |工作电话"));
            Recordset rs = gConn->OpenRecordset(QStringLiteral("Select DeptName,EmpID,EmpName,UniformID,WorkPhone "
                                                               "From gEmployee ") +
                                                where + QStringLiteral(" Order By DeptName,EmpID"));
            QString group;
            for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
                const int r = AddRow(vsFGEmp);
                for (int c = 0; c < 5; ++c) vsFGEmp->SetTextMatrix(r, c, Text(rs, c));
                const QString dept = Text(rs, 0).trimmed();
                if (n > 0 && dept == group)
                    vsFGEmp->SetTextMatrix(r, 0, QString());
                else
                    group = dept;
            }
            SetWidths(vsFGEmp);
            SetGridFormat(vsFGEmp, QStringLiteral("<<<<<"), true);
        } else {
            SetHeader(vsFGEmp, QStringLiteral("部门代码|所属部门|员工代码|员工姓名|  身份证号  |工作电话"));
            // One ordered query of the departments and one of the employees,
            // walked side by side: both come ordered by department code, so
            // each department's employees are the next run of the second.
            Recordset er = gConn->OpenRecordset(QStringLiteral("Select EmpID,EmpName,UniformID,WorkPhone,DeptID From "
                                                               "gEmployee ") +
                                                where + QStringLiteral(" Order By DeptID,EmpID"));
            Recordset rs =
                gConn->OpenRecordset(QStringLiteral("Select DeptID,DeptName,DeptLevel From gDept  Order By DeptID"));
            // The grid is sized once for every row there can be and cut to the rows written.
            vsFGEmp->SetRows(1 + rs.RecordCount() + er.RecordCount());
            int row = 0;
            const auto line = [&](int level) {
                ++row;
                vsFGEmp->SetIsSubtotal(row, true);
                vsFGEmp->SetRowOutlineLevel(row, level);
            };
            int base = rs.IsEOF() ? 0 : FieldValue(rs.Fields(2)).toInt();
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const int level = FieldValue(rs.Fields(2)).toInt();
                base = std::min(base, level);
                const QString id = Text(rs, 0);
                line(level - base);
                const int deptRow = row;
                vsFGEmp->SetTextMatrix(deptRow, 0, id);
                vsFGEmp->SetTextMatrix(deptRow, 1, Text(rs, 1));
                // Employees of departments not listed (before this one) are passed over.
                while (!er.IsEOF() && Text(er, 4) < id) er.MoveNext();
                int count = 0;
                for (; !er.IsEOF() && Text(er, 4) == id; er.MoveNext(), ++count) {
                    line(level - base + 2);
                    for (int c = 0; c < 4; ++c) {
                        const QString text = Text(er, c);
                        if (!text.isEmpty()) vsFGEmp->SetTextMatrix(row, c + 2, text);
                    }
                }
                if (count > 0) {
                    vsFGEmp->SetTextMatrix(deptRow, 4, QStringLiteral("人数合计"));
                    vsFGEmp->SetTextMatrix(deptRow, 5, QString::number(count) + QStringLiteral("人"));
                }
                n += count;
            }
            vsFGEmp->SetRows(row + 1);
            SetWidths(vsFGEmp);
            SetGridFormat(vsFGEmp, QStringLiteral("<<<<<<"), true);
        }
    } catch (const DbError& e) {
        DbFailed(e);
    }
    lblAmount->setText(QStringLiteral("检索到符合条件的员工 %1 人").arg(n));
    vsFGEmp->SetRedraw(true);
}

void frmHEmployeeList::OpenCard() {
    const int r = vsFGEmp->Row();
    if (r < 1) return;
    const int col = optEmpNo->isChecked() ? 0 : (ChkAllLevel->isChecked() ? 2 : 1);
    const QString code = vsFGEmp->TextMatrix(r, col).trimmed();
    auto* card = WindowRegistry::Get<frmGEmp>();
    if (!card) return;
    // Inside the work area, as every work window, before and after its load.
    WindowRegistry::BringForward(card);
    card->DataLoad(code);
    WindowRegistry::BringForward(card);
    CloseForm();
}

void frmHEmployeeList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"查询")
        EmpListQuery();
    else if (word == u"打印")
        PrintGrid(QStringLiteral("EmpList"), QStringLiteral("HR"), 1, vsFGEmp);
    else
        WorkWindow::kvbGroup_Click(index);
}

void frmHEmployeeList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        // In the field list, as in every picker, Enter takes the row shown selected.
        if (vsFGPop->IsActiveControl())
            FieldChosen();
        else
            FocusNextField(this);
        return;
    }
    if (ActiveControl(this) != txtCondition) return;
    const QString type = ControlTag(txtCondition);
    if (type == u"1") keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789"), true, true);
    if (type == u"3") keyAscii = FilterDateKey(keyAscii);
}

bool frmHEmployeeList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == vsFGPop && event->type() == QEvent::FocusOut) vsEPop->hide();
    if (watched == txtCondition && event->type() == QEvent::FocusIn)
        SetTextLimit(txtCondition, ControlTag(txtCondition) == u"1" ? 9 : 11);
    if (watched == txtCondition && event->type() == QEvent::FocusOut) {
        const QString type = ControlTag(txtCondition);
        const QString text = txtCondition->text().trimmed();
        QString refusal;
        if (!text.isEmpty() && type == u"1" && !rt::IsNumeric(text))
            refusal = QStringLiteral("数据类型错误，请输入数字。");
        else if (!text.isEmpty() && type == u"3" && !rt::TypedDate(text).isValid())
            refusal = QStringLiteral("日期的输入格式为“yyyy年mm月dd”，请重新输入！");
        else if (!text.isEmpty() && type == u"3")
            txtCondition->setText(rt::TypedDate(text).toString(QStringLiteral("yyyy年MM月dd日")));
        if (!refusal.isEmpty()) {
            P::Info(refusal);
            txtCondition->clear();
            // The value is asked for again where it was typed.
            AskAgain(txtCondition);
        }
    }
    return WorkWindow::eventFilter(watched, event);
}
