/*
 * Shows one month's salary in a grid that is built in three passes: headings from the active sheet
 * items, rows from the employees, then the amounts. The passes communicate through the grid
 * itself, because the amounts are placed by heading text and by the employee code in each row, so
 * their order matters. The boxes and options only hold the choice; the grid follows when Query
 * runs, at opening and on 查询. A picked or typed employee type filters by the control's tag,
 * whereas a salary item filters by its text.
 */
#include "payroll/salary_list_window.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/salary_month_pair.h"
#include "payroll/salary_posting.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

namespace {
using P = PayrollFormParts;
// Code, name and department fill columns 0 to 2 in either order, so the item columns start at 3 in
// both layouts.
constexpr int kFirstItemCol = 3;
} // namespace

frmHSalaryList::frmHSalaryList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHSalaryList"));
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("工资列表"));
    P::Caption(this, QStringLiteral("lblChoose"), QStringLiteral("内容选择"), 200, 700, 1000);
    month = new SalaryMonthPair(this, 200, 980);
    P::Caption(this, QStringLiteral("LblEmpType"), QStringLiteral("员工类别"), 3700, 1020, 900);
    kvtEmpType = P::LookupBox(this, QStringLiteral("kvtEmpType"), 20, 4600, 980, 1400);
    P::Caption(this, QStringLiteral("lblItem"), QStringLiteral("工资项"), 6200, 1020, 700);
    kvtSalaryItem = P::LookupBox(this, QStringLiteral("kvtSalaryItem"), 20, 6900, 980, 1400);
    P::Caption(this, QStringLiteral("lblOrder"), QStringLiteral("显示排序"), 200, 1420, 1000);
    OptEmpID = P::Option(this, QStringLiteral("OptEmpID"), QStringLiteral("按员工"), 1200, 1400, 1000);
    optDeptID = P::Option(this, QStringLiteral("optDeptID"), QStringLiteral("按部门"), 2300, 1400, 1000);
    ChkShowTotal = P::CheckBox(this, QStringLiteral("ChkShowTotal"), QStringLiteral("显示汇总数据"), 3700, 1400, 1600);
    LblEmpNumber = P::Caption(this, QStringLiteral("LblEmpNumber"), QStringLiteral("共有员工 0 位"), 5500, 1440, 2000);
    ChkShowTotal->setChecked(true);
    vsFGSalary = new FlexGrid(this);
    vsFGSalary->setObjectName(QStringLiteral("vsFGSalary"));
    geom::SetGeometry(vsFGSalary, 100, 1800, 9600, 5000);
    geom::Resize(this, 9900, 7300);
    LayoutFrame();

    connect(kvtEmpType, &kvText::BtnClick, this, &frmHSalaryList::EmpTypePick);
    connect(kvtEmpType, &kvText::LostFocus, this, &frmHSalaryList::EmpTypeLeft);
    connect(kvtSalaryItem, &kvText::BtnClick, this, &frmHSalaryList::ItemPick);
    connect(kvtSalaryItem, &kvText::LostFocus, this, &frmHSalaryList::ItemLeft);
    // The length limit is set again each time the box gets the focus.
    connect(kvtEmpType, &kvText::GotFocus, this, [this] { kvtEmpType->SetMaxLength(20); });
    connect(kvtSalaryItem, &kvText::GotFocus, this, [this] { kvtSalaryItem->SetMaxLength(20); });
    connect(OptEmpID, &QRadioButton::clicked, this, &frmHSalaryList::OrderChanged);
    connect(optDeptID, &QRadioButton::clicked, this, &frmHSalaryList::OrderChanged);
    // The check box only shows or hides the employee count; it has no part in the query.
    connect(ChkShowTotal, &QCheckBox::toggled, LblEmpNumber, &QLabel::setVisible);

    kvtEmpType->SetText(QString());
    SetControlTag(kvtEmpType, QString());
    // The option must be set before Query, which takes the column order from it. setChecked does
    // not emit clicked, so OrderChanged is called by hand.
    OptEmpID->setChecked(true);
    OrderChanged();
    Query();
}

// The controls lose the focus while the window goes: their handlers must
// not run on a window half destroyed.
frmHSalaryList::~frmHSalaryList() {
    // findChildren searches recursively, so editors nested inside the lookup boxes are silenced
    // too, as is the month pair, which is a child object of the window.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void frmHSalaryList::Query() {
    try {
        // A DbError in one pass skips the rest, so amounts are not written against rows that
        // failed to load.
        SalaryColumnsBuild();
        SalaryRowsLoad();
        SalaryValuesLoad();
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
    }
}

void frmHSalaryList::SalaryColumnsBuild() {
    QStringList items;
    // The items are read before redrawing is switched off; if the query fails, the old grid stays
    // and still repaints.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("Select SalaryItemID,SalaryItem,EmpTypeID,AccountType,FixedMoney  From hSalaryItems Where  "
                       "Active<>0 and OnSheet<>0   Order By RankInSheet"));
    for (; !rs.IsEOF(); rs.MoveNext()) items << rt::ToText(rs.Value(1));
    // The heading order has to agree with the cells written in SalaryRowsLoad and with the code
    // column chosen in SalaryValuesLoad.
    QString header =
        OptEmpID->isChecked() ? QStringLiteral("员工代码|员工姓名|部门") : QStringLiteral("部门|员工代码|员工姓名");
    for (const QString& item : items) header += u'|' + item;
    FlexGrid* g = vsFGSalary;
    g->SetRedraw(false);
    g->Clear();
    g->SetFixedCols(0);
    // The rows stay: a query never gives the grid fewer rows than the one before.
    if (g->Rows() < 2) g->SetRows(2);
    g->SetFixedRows(1);
    // The format string supplies the heading texts that SalaryValuesLoad later matches with item
    // names. With two items it has five parts, and the column count set next is 3 + 2 = 5.
    g->SetFormatString(header);
    // The items decide the columns: fewer items than the last build leave none behind.
    g->SetCols(kFirstItemCol + int(items.size()));
    // This comes before the item columns are set up, because the standard set-up shares out the
    // grid's width and would undo the widths given below.
    SetGridFormat(g, QString(), true);
    for (int c = kFirstItemCol; c < g->Cols(); ++c) {
        g->SetColFormat(c, QStringLiteral("#,##0.00"));
        g->SetColWidth(c, 1000);
        g->SetColAlignment(c, flexAlignRightCenter);
    }
    g->SetRowHeight(-1, 270);
    g->SetColAlignment(0, flexAlignLeftCenter);
    g->SetColAlignment(1, flexAlignLeftCenter);
    g->SetEditable(false);
    g->SetRedraw(true);
}

void frmHSalaryList::SalaryRowsLoad() {
    FlexGrid* g = vsFGSalary;
    // Only the text below the headings goes. The headings are needed to place the amounts, and
    // codes left from a longer earlier list would be given amounts as well.
    if (g->Rows() > 1) g->Clear(flexClearScrollable, flexClearText);
    QString sql = QStringLiteral("Select EmpID,EmpName,DeptName From gEmployee ");
    QVariantList params;
    // The tag holds the type's number, while the box shows its name. An empty tag means no filter,
    // so all employees are listed.
    const QString type = ControlTag(kvtEmpType).trimmed();
    if (!type.isEmpty()) {
        sql += QStringLiteral(" where EmpTypeID=? ");
        params << qint64(rt::Val(type));
    }
    sql += OptEmpID->isChecked() ? QStringLiteral(" order by EmpID,DeptID") : QStringLiteral(" order by DeptID,EmpID");
    Recordset rs = gConn->OpenRecordset(sql, params);
    const int n = rs.RecordCount();
    // One row is added for the headings: 25 employees need 26 rows. The grid only grows here; rows
    // left over from before stay blank.
    if (g->Rows() < n + 1) g->SetRows(n + 1);
    for (int r = 1; !rs.IsEOF(); rs.MoveNext(), ++r) {
        const QString id = rt::ToText(rs.Value(0)), name = rt::ToText(rs.Value(1)), dept = rt::ToText(rs.Value(2));
        if (OptEmpID->isChecked()) {
            g->SetTextMatrix(r, 0, id);
            g->SetTextMatrix(r, 1, name);
            g->SetTextMatrix(r, 2, dept);
        } else {
            g->SetTextMatrix(r, 0, dept);
            g->SetTextMatrix(r, 1, id);
            g->SetTextMatrix(r, 2, name);
        }
    }
    // This counts the employees listed under the type filter, whether or not they have salary in
    // the month.
    LblEmpNumber->setText(QStringLiteral("共有员工 ") + QString::number(n) + QStringLiteral(" 位"));
    // A short list is filled up to 20 rows: with 5 employees, rows 6 to 19 have no code, and
    // SalaryValuesLoad passes over them.
    if (g->Rows() < 20) g->SetRows(20);
    g->SetRowHeight(-1, 270);
}

void frmHSalaryList::SalaryValuesLoad() {
    FlexGrid* g = vsFGSalary;
    // The employee code is in column 0 when ordered by employee and in column 1 when the
    // department comes first.
    const int code = OptEmpID->isChecked() ? 0 : 1;
    // A blank or zero month becomes 1 in the box itself, so the user sees which month is loaded;
    // Month() then reads the new text.
    if (month->Month() == 0) month->kvTPeriod->SetText(QStringLiteral("1"));
    const SalaryMonthAmounts amounts = SalaryMonthAmounts::Load(*gConn, month->Year(), month->Month());
    g->SetRedraw(false);
    // A month without data leaves the item cells blank. Once the month has any data, an employee
    // without a record shows zeros instead.
    if (!amounts.IsEmpty()) {
        QVector<int> itemSlots;
        // The slots are looked up once per column, not once per cell. Columns 0 to 2 are included
        // so that the list can be indexed by the grid column directly.
        for (int c = 0; c < g->Cols(); ++c) itemSlots << amounts.ItemSlot(g->TextMatrix(0, c));
        for (int r = 1; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, code).trimmed().isEmpty()) continue;
            const QString id = g->TextMatrix(r, code);
            const SalaryMonthAmounts::Employee* emp = amounts.Find(id);
            for (int c = kFirstItemCol; c < g->Cols(); ++c)
                g->SetTextMatrix(r, c, rt::NumberText(emp ? emp->Amount(itemSlots[c]) : 0.0));
        }
    }
    const QString only = kvtSalaryItem->Text().trimmed();
    // Every item column is set on each run, so those hidden by an earlier choice come back. An
    // empty box shows all; otherwise only the column whose heading equals the text exactly
    // remains.
    for (int c = kFirstItemCol; c < g->Cols(); ++c)
        g->SetColHidden(c, !only.isEmpty() && only != g->TextMatrix(0, c).trimmed());
    g->SetRedraw(true);
}

void frmHSalaryList::OrderChanged() {
    // Changing the order clears the item filter but does not reload; the grid keeps its old layout
    // until the next query.
    kvtSalaryItem->SetText(QString());
    SetControlTag(kvtSalaryItem, QString());
}

void frmHSalaryList::EmpTypePick() {
    // The picker works through globals: gPopSQL goes in and gPopResult comes back, with element 0
    // telling whether a row was chosen and the selected columns following from 1. Here 1 is the
    // type's number and 2 its name, so the column order of the query matters.
    gPopSQL = QStringLiteral("Select EmpTypeID as 类型代码,EmpTypeName as 员工类别 From hEmployeeType");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtEmpType->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtEmpType, gPopResult.value(1).toString());
}

void frmHSalaryList::EmpTypeLeft() {
    const QString text = kvtEmpType->Text();
    // Emptying the box must clear the tag too, or the next query would still filter by the former
    // type.
    if (IsBlank(text)) {
        kvtEmpType->SetText(QString());
        SetControlTag(kvtEmpType, QString());
        return;
    }
    try {
        Recordset rs;
        // Digits may be a type's code or its name, so both are searched. The number is rounded
        // first: "2.6" looks for code 3.
        if (IsNumber(text)) {
            // A number beyond the type codes' range finds no code, only a name.
            const double n = std::nearbyint(rt::Val(text.trimmed()));
            rs = gConn->OpenRecordset(
                QStringLiteral("Select EmpTypeID,EmpTypeName From hEmployeeType Where EmpTypeID=? or EmpTypeName=?"),
                {n, text.trimmed()});
        } else {
            rs = gConn->OpenRecordset(
                QStringLiteral("Select EmpTypeID,EmpTypeName From hEmployeeType Where EmpTypeName=?"),
                {text.trimmed()});
        }
        if (rs.IsEOF()) {
            RefuseCode(kvtEmpType);
            return;
        }
        // A typed code is replaced by the type's name, and the code moves to the tag for the
        // query.
        kvtEmpType->SetText(rt::ToText(rs.Value(1)));
        SetControlTag(kvtEmpType, rt::ToText(rs.Value(0)));
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
    }
}

void frmHSalaryList::ItemPick() {
    gPopSQL = QStringLiteral("Select SalaryItemID as 工资项代码,SalaryItem as 工资项名称 From hSalaryItems Where "
                             "Active<>0 and  OnSheet<>0 Order By RankInSheet ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // No tag is set, because the item filter compares this text with the headings.
    kvtSalaryItem->SetText(gPopResult.value(2).toString());
}

void frmHSalaryList::ItemLeft() {
    const QString text = kvtSalaryItem->Text();
    // A blank box is valid and means all items.
    if (IsBlank(text)) return;
    try {
        const QString q = text.trimmed();
        // The same text is tried as code and as name. The stored name then replaces it, since a
        // code would match no heading.
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select SalaryItemID,SalaryItem From hSalaryItems Where "
                                                           "(SalaryItemID=? or SalaryItem=?) and Active<>0"),
                                            {q, q});
        if (rs.IsEOF())
            RefuseCode(kvtSalaryItem);
        else
            kvtSalaryItem->SetText(rt::ToText(rs.Value(1)));
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
    }
}

void frmHSalaryList::kvbGroup_Click(int index) {
    // Buttons are recognised by caption, not by position; those not handled here go to the base
    // window.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询")) {
        Query();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("2007"), ControlTag(this), 5, vsFGSalary, 2, 0, QString(), 0, QString(), QString(),
                  false, false, 0, false, QString(), QString());
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmHSalaryList::Form_KeyPress(int& keyAscii) {
    // Enter moves to the next field, and setting the key to 0 keeps the box from receiving it.
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    month->FilterKey(ActiveControl(this), keyAscii);
}
