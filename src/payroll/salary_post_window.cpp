/*
 * Shows a month's salary cost allocation in two grids fed from one list, lines_: the allocation
 * lines above, the voucher entries they lead to below. A change of month or sort order runs
 * AllocationBuild, which refills the list and notes the year and month it used. Saving hands that
 * list, not the grid text, to the free AllocationVoucherSave together with the month in the boxes,
 * so the two have to agree by then.
 */
#include "payroll/salary_post_window.h"

#include "common/error_text.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/salary_month_pair.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
using P = PayrollFormParts;
} // namespace

frmHSalaryPost::frmHSalaryPost(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHSalaryPost"));
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("保存打印帮助"), this, QStringLiteral("工资费用分配表"));
    month = new SalaryMonthPair(this, 200, 760);
    P::Caption(this, QStringLiteral("Label4"), QStringLiteral("排序方式"), 3600, 800, 900);
    OptAccEmpType = P::Option(this, QStringLiteral("OptAccEmpType"), QStringLiteral("按员工类别"), 4500, 780, 1400);
    OptSalaryItem = P::Option(this, QStringLiteral("OptSalaryItem"), QStringLiteral("按工资项"), 6000, 780, 1300);
    OptAccEmpType->setChecked(true);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 1200, 9600, 2800);
    Label3 = P::Caption(this, QStringLiteral("Label3"), QStringLiteral("生成凭证"), 200, 4100, 1200);
    vsF2 = new FlexGrid(this);
    vsF2->setObjectName(QStringLiteral("vsF2"));
    geom::SetGeometry(vsF2, 100, 4400, 9600, 2400);
    geom::Resize(this, 9900, 7300);
    LayoutFrame();

    connect(month, &SalaryMonthPair::MonthPicked, this, &frmHSalaryPost::AllocationBuild);
    connect(month, &SalaryMonthPair::MonthClamped, this, &frmHSalaryPost::AllocationBuild);
    connect(month, &SalaryMonthPair::YearLeft, this, &frmHSalaryPost::AllocationBuild);
    // clicked comes from the user and not from setChecked, so setting the default order above
    // starts no build; the call after the connections makes the first one.
    connect(OptAccEmpType, &QRadioButton::clicked, this, &frmHSalaryPost::AllocationBuild);
    connect(OptSalaryItem, &QRadioButton::clicked, this, &frmHSalaryPost::AllocationBuild);
    AllocationBuild();
}

// The controls lose the focus while the window goes: their handlers must
// not run on a window half destroyed.
frmHSalaryPost::~frmHSalaryPost() {
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

// Refills both grids from scratch. The year and month are noted before the read, even if it fails,
// because kvbGroup_Click compares them with the boxes to tell whether lines_ is out of date.
void frmHSalaryPost::AllocationBuild() {
    builtYear_ = month->Year();
    builtMonth_ = month->Month();
    try {
        lines_ = AllocationLinesBuild(*gConn, builtYear_, builtMonth_, OptSalaryItem->isChecked());
    } catch (const DbError& e) {
        // Lines of the earlier month must not stay behind under the new one; with the list empty
        // both grids shrink to their headings and a save finds nothing to write.
        lines_.clear();
        P::Info(ErrorDescriptionText(e));
    }
    vsF1->SetRedraw(false);
    vsF1->Clear();
    vsF1->SetFixedCols(0);
    vsF1->SetCols(10);
    vsF1->SetRows(1);
    vsF1->SetFixedRows(1);
    const bool byItem = OptSalaryItem->isChecked();
    vsF1->SetFormatString(byItem ? QStringLiteral("类型代码|员工类型|工资项代码|工资项|费用科目代码|费用科目|费用金额|"
                                                  "贷方科目|贷方科目名|贷方金额")
                                 : QStringLiteral("类型代码|员工类型|工资项代码|工资项|费用科目代码|费用科目|费用金额|"
                                                  "贷方科目|贷方科目名|贷方金额"));
    vsF1->SetRows(int(lines_.size()) + 1);
    for (int i = 0; i < lines_.size(); ++i) {
        const AllocationLine& l = lines_[i];
        const int r = i + 1;
        const QString amount = rt::NumberText(l.amount);
        const QStringList cells = {QString::number(l.setup.empTypeId),
                                   l.setup.empTypeName,
                                   l.setup.itemId,
                                   l.setup.itemName,
                                   l.setup.inAccId,
                                   l.setup.inAccName,
                                   amount,
                                   l.setup.outAccId,
                                   l.setup.outAccName,
                                   amount};
        for (int c = 0; c < cells.size(); ++c) vsF1->SetTextMatrix(r, c, cells[c]);
    }
    // The type name, item name, expense account name and amount stay visible (1, 3, 5, 6). The
    // codes and the credit side are filled in but hidden; the credit amount would repeat column 6.
    for (int c : {0, 2, 4, 7, 8, 9}) vsF1->SetColHidden(c, true);
    vsF1->SetEditable(false);
    vsF1->SetColFormat(6, QStringLiteral("#,##0.00"));
    SetGridFormat(vsF1, QStringLiteral("<<<<<<><<>"), false);
    vsF1->SetRedraw(true);

    // The preview: a debit and a credit line per allocation line, unmerged.
    vsF2->SetRedraw(false);
    vsF2->Clear();
    vsF2->SetFixedCols(0);
    vsF2->SetCols(5);
    vsF2->SetRows(1);
    vsF2->SetFixedRows(1);
    vsF2->SetFormatString(QStringLiteral("凭证摘要|科目代码|科目名称|借方金额|贷方金额"));
    const QString summary = QStringLiteral("结转工资费用");
    // The row count before growing is the index of the new row: with the heading alone (1 row) the
    // first entry lands in row 1. The side that does not apply is passed as an empty text and
    // stays blank.
    auto add = [&](const QString& acc, const QString& name, const QString& debit, const QString& credit) {
        const int r = vsF2->Rows();
        vsF2->SetRows(r + 1);
        vsF2->SetTextMatrix(r, 0, summary);
        vsF2->SetTextMatrix(r, 1, acc);
        vsF2->SetTextMatrix(r, 2, name);
        vsF2->SetTextMatrix(r, 3, debit);
        vsF2->SetTextMatrix(r, 4, credit);
    };
    for (const AllocationLine& l : lines_) {
        if (l.amount == 0) continue;
        add(l.setup.inAccId, l.setup.inAccName, rt::NumberText(l.amount), QString());
        add(l.setup.outAccId, l.setup.outAccName, QString(), rt::NumberText(l.amount));
    }
    vsF2->SetColFormat(3, QStringLiteral("#,##0.00"));
    vsF2->SetColFormat(4, QStringLiteral("#,##0.00"));
    vsF2->SetEditable(false);
    SetGridFormat(vsF2, QStringLiteral("<<<>>"), false);
    vsF2->SetRedraw(true);
}

// The leading :: picks the free function; without it the name would mean this method. Question and
// progress notice go in as callbacks, so the posting code opens no window itself. The message
// comes back empty when the question was declined or the month is not the current period.
void frmHSalaryPost::AllocationVoucherSave() {
    const AllocationVoucherOutcome out = ::AllocationVoucherSave(
        *gConn, lines_, month->Year(), month->Month(),
        [] { return P::Info(QStringLiteral("本期已生成工资费用分配凭证，是否再次生成？"), ui::vbYesNo) == ui::vbYes; },
        [] { frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0); });
    if (!out.message.isEmpty()) P::Info(out.message);
}

void frmHSalaryPost::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (!SaveMayGoOn([this] {
                QWidget* active = ActiveControl(this);
                // lines_ belongs to builtYear_ and builtMonth_, but the save passes the month now
                // in the boxes. With the focus still in the period control the entry may not have
                // been validated yet, and one month's amounts could be posted as another's.
                if (active == month->kvTPeriod || (active && month->kvTPeriod->isAncestorOf(active))) {
                    month->MonthValidate();
                } else if (month->Year() != builtYear_ || month->Month() != builtMonth_) {
                    // A year or month typed and not yet left: save what the boxes name.
                    month->MonthValidate();
                }
            }))
            return;
        AllocationVoucherSave();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(OptAccEmpType->isChecked() ? QStringLiteral("2005") : QStringLiteral("2006"), ControlTag(this), 1,
                  vsF1, 2, 0, QString(), 0, QString(), QString(), false, false, 0, false, QString(), QString());
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmHSalaryPost::Form_KeyPress(int& keyAscii) {
    // Enter moves to the next field, and zeroing the key marks it as used up. Other keys go
    // through the month pair's filter.
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    month->FilterKey(ActiveControl(this), keyAscii);
}
