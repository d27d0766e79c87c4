#include "payroll/salary_pay_window.h"

#include "common/error_text.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/money.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/salary_month_pair.h"
#include "payroll/salary_sheet.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {
using P = PayrollFormParts;
constexpr int kFirstItemCol = 4;
} // namespace

frmHRSalaryPay::frmHRSalaryPay(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHRSalaryPay"));
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("保存打印帮助"), this, QStringLiteral("工资支付"));
    month = new SalaryMonthPair(this, 200, 760);
    OptAll = P::Option(this, QStringLiteral("OptAll"), QStringLiteral("全部支付"), 3600, 780, 1300);
    optByDept = P::Option(this, QStringLiteral("optByDept"), QStringLiteral("按部门支付"), 5000, 780, 1500);
    OptAll->setChecked(true);
    vsFGSalary = new FlexGrid(this);
    vsFGSalary->setObjectName(QStringLiteral("vsFGSalary"));
    geom::SetGeometry(vsFGSalary, 100, 1200, 9600, 5600);
    geom::Resize(this, 9900, 7300);
    LayoutFrame();
    connect(month, &SalaryMonthPair::MonthPicked, this, &frmHRSalaryPay::Reload);
    connect(month, &SalaryMonthPair::MonthClamped, this, &frmHRSalaryPay::Reload);
    connect(month, &SalaryMonthPair::YearLeft, this, &frmHRSalaryPay::Reload);
    connect(OptAll, &QRadioButton::clicked, this, &frmHRSalaryPay::Reload);
    connect(optByDept, &QRadioButton::clicked, this, &frmHRSalaryPay::Reload);
    Reload();
}

// The controls lose the focus while the window goes: their handlers must
// not run on a window half destroyed.
frmHRSalaryPay::~frmHRSalaryPay() {
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

int frmHRSalaryPay::CodeCol() const { return OptAll->isChecked() ? 1 : 2; }

void frmHRSalaryPay::Reload() {
    blnPayPending = true;
    try {
        SalaryColumnsBuild();
        SalaryRowsLoad();
        SalaryValuesLoad();
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
    }
}

void frmHRSalaryPay::SalaryColumnsBuild() {
    items_.clear();
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("Select SalaryItemID,SalaryItem,EmpTypeID,AccountType,FixedMoney  From hSalaryItems Where  "
                       "Active<>0 and OnSheet<>0   Order By RankInSheet"));
    for (; !rs.IsEOF(); rs.MoveNext()) items_ << rt::ToText(rs.Value(1));
    QString header = OptAll->isChecked() ? QStringLiteral("支付标志|员工代码|员工姓名|部门")
                                         : QStringLiteral("支付标志|部门|员工代码|员工姓名");
    for (const QString& item : items_) header += u'|' + item;
    vsFGSalary->SetRedraw(false);
    vsFGSalary->Clear();
    vsFGSalary->SetFixedCols(0);
    vsFGSalary->SetRows(2);
    vsFGSalary->SetFixedRows(1);
    vsFGSalary->SetFormatString(header);
    // The items decide the columns: fewer items than the last build leave none behind.
    vsFGSalary->SetCols(kFirstItemCol + int(items_.size()));
    // The flag column keeps the width its heading gives it; the standard
    // set-up would share the grid's width out and cut "支付标志".
    const int flagWidth = vsFGSalary->ColWidth(0);
    SetGridFormat(vsFGSalary, QString(), true);
    vsFGSalary->SetColWidth(0, flagWidth);
    vsFGSalary->SetColDataType(0, flexDTBoolean);
    // Only an employee's row has a paid box: the total, subtotal, department
    // and empty rows show none.
    vsFGSalary->SetBlankEmptyBooleans(true);
    vsFGSalary->SetColAlignment(0, flexAlignCenterCenter);
    for (int c = 1; c < kFirstItemCol; ++c) {
        vsFGSalary->SetColWidth(c, 1000);
        vsFGSalary->SetColAlignment(c, flexAlignLeftCenter);
    }
    for (int c = kFirstItemCol; c < vsFGSalary->Cols(); ++c) {
        vsFGSalary->SetColFormat(c, QStringLiteral("#,##0.00"));
        vsFGSalary->SetColWidth(c, 1000);
        vsFGSalary->SetColAlignment(c, flexAlignRightCenter);
    }
    vsFGSalary->SetEditable(false);
    vsFGSalary->SetRedraw(true);
}

void frmHRSalaryPay::SalaryRowsLoad() {
    FlexGrid* g = vsFGSalary;
    g->SetRedraw(false);
    g->SetRows(1);
    employeeRows_.clear();
    auto addRow = [g](const QString& c1 = QString(), const QString& c2 = QString(), const QString& c3 = QString()) {
        const int r = g->Rows();
        g->SetRows(r + 1);
        g->SetTextMatrix(r, 1, c1);
        g->SetTextMatrix(r, 2, c2);
        g->SetTextMatrix(r, 3, c3);
        return r;
    };
    if (OptAll->isChecked()) {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select EmpID,EmpName,DeptName From gEmployee"));
        for (; !rs.IsEOF(); rs.MoveNext())
            employeeRows_ << addRow(rt::ToText(rs.Value(0)), rt::ToText(rs.Value(1)), rt::ToText(rs.Value(2)));
        addRow();
        addRow(QStringLiteral("合计"));
    } else {
        Recordset depts = gConn->OpenRecordset(
            QStringLiteral("Select DeptID,DeptName from gDept where LowestDept<>0 order by DeptID"));
        for (; !depts.IsEOF(); depts.MoveNext()) {
            addRow(rt::ToText(depts.Value(1)));
            Recordset emps = gConn->OpenRecordset(QStringLiteral("Select EmpID,EmpName From gEmployee where DeptID=?"),
                                                  {rt::ToText(depts.Value(0))});
            for (; !emps.IsEOF(); emps.MoveNext())
                employeeRows_ << addRow(QString(), rt::ToText(emps.Value(0)), rt::ToText(emps.Value(1)));
            addRow();
            addRow(QStringLiteral("小计"));
            addRow();
        }
        addRow(QStringLiteral("合计"));
    }
    if (g->Rows() < 20) g->SetRows(20);
    g->SetRowHeight(-1, 270);
    g->SetRedraw(true);
}

void frmHRSalaryPay::SalaryValuesLoad() {
    FlexGrid* g = vsFGSalary;
    const int code = CodeCol();
    if (month->Month() == 0) month->kvTPeriod->SetText(QStringLiteral("1"));
    loadedYear_ = month->Year();
    loadedMonth_ = month->Month();
    shown_ = SalaryMonthAmounts::Load(*gConn, loadedYear_, loadedMonth_);
    const SalaryMonthAmounts& amounts = shown_;
    // What the window can mark are the rows of the employees it shows: rows
    // of an employee no longer on file (or outside the leaf departments)
    // count for neither state.
    monthHasRows_ = false;
    // Pending while a shown employee still has an unpaid row of the month.
    bool unpaid = false;
    g->SetRedraw(false);
    if (!amounts.IsEmpty()) {
        QVector<int> itemSlots;
        for (int c = 0; c < g->Cols(); ++c) itemSlots << amounts.ItemSlot(g->TextMatrix(0, c));
        for (const int r : employeeRows_) {
            const QString id = g->TextMatrix(r, code);
            const SalaryMonthAmounts::Employee* sums = amounts.Find(id);
            for (int c = kFirstItemCol; c < g->Cols(); ++c)
                g->SetTextMatrix(r, c, rt::NumberText(sums ? sums->Amount(itemSlots[c]) : 0.0));
            if (amounts.HasRows(id)) {
                monthHasRows_ = true;
                if (amounts.AllPaid(id)) g->SetTextMatrix(r, 0, QStringLiteral("true"));
                if (!amounts.AllPaid(id)) unpaid = true;
            }
        }
    }
    for (const int r : employeeRows_)
        if (g->TextMatrix(r, 0).isEmpty()) g->SetTextMatrix(r, 0, QStringLiteral("false"));
    blnPayPending = unpaid;
    // Totals and subtotals.
    const bool byDept = optByDept->isChecked();
    for (int c = kFirstItemCol; c < g->Cols(); ++c) {
        double sub = 0, total = 0;
        for (int r = 1; r < g->Rows(); ++r) {
            const QString mark = g->TextMatrix(r, 1);
            if (mark == QStringLiteral("合计")) {
                g->SetTextMatrix(r, c, rt::NumberText(total));
                break;
            }
            if (byDept && mark == QStringLiteral("小计")) {
                g->SetTextMatrix(r, c, rt::NumberText(sub));
                sub = 0;
                continue;
            }
            const double v = rt::Val(g->TextMatrix(r, c));
            sub = ToMoney(sub + v);
            total = ToMoney(total + v);
        }
    }
    g->SetRedraw(true);
}

bool frmHRSalaryPay::PaymentMarksSave() {
    if (!monthHasRows_) {
        P::Info(QStringLiteral("本月没有工资数据，不需保存!"));
        return false;
    }
    if (!blnPayPending) {
        P::Info(SalaryPaidRefusal(QStringLiteral("保存")));
        return false;
    }
    if (P::Info(QStringLiteral("一旦保存，工资数据无法修改，是否保存支付标志？"), ui::vbYesNo) != ui::vbYes)
        return false;
    const QString monthText = month->kvTPeriod->Text().trimmed();
    bool whole = false;
    const int m = monthText.toInt(&whole);
    if (!whole || m < 1 || m > 12) {
        P::Info(QStringLiteral("请输入有效月份!"));
        month->kvTPeriod->setFocus();
        return false;
    }
    const int code = CodeCol();
    QStringList emps;
    for (const int r : employeeRows_)
        if (!vsFGSalary->TextMatrix(r, code).trimmed().isEmpty()) emps << vsFGSalary->TextMatrix(r, code);
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    QString refusal;
    try {
        // The marks confirm what the grid shows: a month that is not that
        // one, or no longer is, is refused.
        refusal = ::PaymentMarksSave(*gConn, month->Year(), m, emps, &shown_);
    } catch (const DbError& e) {
        P::Info(ErrorDescriptionText(e));
        return false;
    }
    if (!refusal.isEmpty()) {
        frmPrompt::pubShowMe(QString(), false, false, 0);
        // Paid by another copy meanwhile: the month is no longer pending here either.
        if (refusal == SalaryPaidRefusal(QStringLiteral("保存"))) blnPayPending = false;
        P::Info(refusal);
        return false;
    }
    // Only the employees' rows take the tick: the total, subtotal, department
    // and empty rows are no one's salary.
    for (const int r : employeeRows_) vsFGSalary->SetTextMatrix(r, 0, QStringLiteral("true"));
    blnPayPending = false;
    frmPrompt::pubShowMe(QString(), false, false, 0);
    P::Info(QStringLiteral("保存完毕！"));
    return true;
}

// 保存, and 是 to the question before closing: what the box the keyboard is
// in holds is checked first, and a refusal stops the save there.
bool frmHRSalaryPay::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            if (month->Year() != loadedYear_ || month->Month() != loadedMonth_) month->MonthValidate();
        }))
        return false;
    return PaymentMarksSave();
}

void frmHRSalaryPay::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        // Marks go on the month shown: a month typed and not left is loaded
        // first. The month shown is not loaded again: the marks confirm what
        // the payer saw, and the save refuses a month changed since.
        SaveFromToolbar();
    } else if (word == QStringLiteral("打印")) {
        vsFGSalary->SetColHidden(0, true);
        PrintGrid(QStringLiteral("2007"), ControlTag(this), 1, vsFGSalary, 0, 0, QString(), 0, QString(), QString(),
                  false, false, 0, false, QString(), QString());
        vsFGSalary->SetColHidden(0, false);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmHRSalaryPay::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    month->FilterKey(ActiveControl(this), keyAscii);
}

void frmHRSalaryPay::closeEvent(QCloseEvent* event) {
    if (blnPayPending) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // A refused or failed save keeps the window open with the marks.
        if (KeepsEntry(answer, [this] { return SaveFromToolbar(); })) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
