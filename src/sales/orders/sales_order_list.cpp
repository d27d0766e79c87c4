/*
 * Shows the stored sales documents in a grid, narrowed by one of five states and an optional date
 * range, and totals their count, amount and outstanding receivable. The constructor builds the
 * filters, proposes a date range and runs the first load. After that the list is read again only
 * on the query button, so a changed filter shows no effect until then. The grid carries a hidden
 * last column with the document kind, which the double click reads to choose the window that opens
 * the document.
 */
#include "sales/orders/sales_order_list.h"

#include "common/error_text.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "masters/partner_forms.h"
#include "pickers/date_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "sales/orders/sales_order_records.h"

#include <QButtonGroup>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>

using namespace partner;

namespace {

// The position in this array is the state number: it becomes the button's index and goes to
// SalesListSql, whose filter table must keep the same order. Index 2, for example, selects audited
// orders that are neither stopped nor finished.
const char* const kStates[5] = {"全部", "已停止订单", "发货未完成订单", "已交付完毕订单", "现款销售"};

QString Money(double v) { return rt::Format(v, QStringLiteral("￥###,##0.00")); }

} // namespace

frmSOrderList::frmSOrderList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSOrderList"));
    Label(this, QStringLiteral("显示内容"), 150, 760, 900);
    // Radio buttons with the same parent exclude one another by default. The separate groups let
    // one state and one date choice stay checked together.
    auto* states = new QButtonGroup(this);
    const int lefts[5] = {1050, 1850, 3350, 5150, 6950};
    const int widths[5] = {800, 1500, 1800, 1800, 1300};
    for (int i = 0; i < 5; ++i) {
        OptCond[i] = new QRadioButton(QString::fromUtf8(kStates[i]), this);
        OptCond[i]->setObjectName(QStringLiteral("OptCond_%1").arg(i));
        geom::SetGeometry(OptCond[i], lefts[i], 740, widths[i], 300);
        states->addButton(OptCond[i], i);
    }
    OptCond[0]->setChecked(true);

    Label(this, QStringLiteral("时间选择"), 150, 1160, 900);
    auto* dates = new QButtonGroup(this);
    optAllDate = new QRadioButton(QStringLiteral("全部时间"), this);
    optAllDate->setObjectName(QStringLiteral("optAllDate"));
    geom::SetGeometry(optAllDate, 1050, 1140, 1100, 300);
    optDateRange = new QRadioButton(QStringLiteral("时间范围"), this);
    optDateRange->setObjectName(QStringLiteral("optDateRange"));
    geom::SetGeometry(optDateRange, 2200, 1140, 1100, 300);
    dates->addButton(optAllDate);
    dates->addButton(optDateRange);
    // "从" before the first date field, "到" between the two.
    LblDate = Label(this,
                    QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>从</td>"
                                   "<td align=\"right\">到</td></tr></table>"),
                    3400, 1160, 2450);
    LblDate->setObjectName(QStringLiteral("LblDate"));
    kvtDateFr = LookupBox(this, QStringLiteral("kvtDateFr"), 3700, 1120, 1800, 11);
    kvtDateTo = LookupBox(this, QStringLiteral("kvtDateTo"), 5900, 1120, 1800, 11);

    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 1550, 9600, 4900);

    Label(this, QStringLiteral("共有订单"), 150, 6580, 800);
    lblCount = ValueLabel(this, QStringLiteral("lblCount"), 950, 6550, 1000);
    Label(this, QStringLiteral("总销售金额"), 2200, 6580, 1000);
    lblTotalAmount = ValueLabel(this, QStringLiteral("lblTotalAmount"), 3200, 6550, 2200);
    Label(this, QStringLiteral("总应收款为"), 5650, 6580, 1000);
    lblReceivable = ValueLabel(this, QStringLiteral("lblReceivable"), 6650, 6550, 2200);
    for (QLabel* l : {lblCount, lblTotalAmount, lblReceivable}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The signal clicked comes from the user, not from setChecked, so the constructor's own
    // setChecked runs neither handler.
    connect(optAllDate, &QRadioButton::clicked, this, [this] { ShowDates(false); });
    // Choosing the range again puts the proposed dates back, replacing whatever was typed before.
    connect(optDateRange, &QRadioButton::clicked, this, [this] {
        ShowDates(true);
        kvtDateFr->setFocus();
        SetDateRange();
    });
    for (kvText* k : {kvtDateFr, kvtDateTo})
        connect(k, &kvText::BtnClick, this, [this, k] {
            // The picker call names the window but not the field, so the field takes the focus
            // first.
            k->setFocus();
            ShowDatePicker(this, QStringLiteral("Sale"));
        });
    checks_ = new LeaveChecks(this);
    checks_->Add(kvtDateFr, [this] { return PutDateText(kvtDateFr, NormalizeDateText); });
    checks_->Add(kvtDateTo, [this] { return PutDateText(kvtDateTo, DateTextOrToday); });
    connect(vsF1, &FlexGrid::DblClick, this, &frmSOrderList::OpenCurrentRow);

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("销售浏览"));
    SetFormSize(this, 9900, 7100);
    LayoutFrame();
    optDateRange->setChecked(true);
    // Must come before the first load, which reads both date fields; empty ones would drop the
    // date condition and list every date.
    SetDateRange();
    LoadOrderList();
}

// Runs before the base class destroys the child widgets, so the checks, whose functions use the
// date fields, go first.
frmSOrderList::~frmSOrderList() { delete checks_; }

// Proposes the month so far: a proposed day of 18 March gives 1 March to 18 March.
void frmSOrderList::SetDateRange() {
    const QDate day = ProposedDate();
    kvtDateFr->SetText(DateText(QDate(day.year(), day.month(), 1)));
    kvtDateTo->SetText(DateText(day));
}

// Hidden date fields keep their text; the query ignores it while all dates are chosen.
void frmSOrderList::ShowDates(bool shown) {
    LblDate->setVisible(shown);
    kvtDateFr->setVisible(shown);
    kvtDateTo->setVisible(shown);
}

// Buttons are told apart by caption, so a renamed button must be renamed here too; other captions
// go to the base window.
void frmSOrderList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"查询") {
        LoadOrderList();
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("Solist"), QStringLiteral("Sale"), 1, vsF1);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmSOrderList::LoadOrderList() {
    int state = 0;
    for (int i = 0; i < 5; ++i)
        if (OptCond[i]->isChecked()) state = i;
    const SalesListQuery q = SalesListSql(state, optAllDate->isChecked(), kvtDateFr->Text(), kvtDateTo->Text());
    try {
        Recordset rs = gConn->OpenRecordset(q.sql, q.params);
        double amount = 0, receivable = 0;
        // Fields 3 and 4 are the order total and the total less payments received. They are summed
        // from the records, not from the grid's formatted text.
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            amount += FieldValue(rs.Fields(3)).toDouble();
            receivable += FieldValue(rs.Fields(4)).toDouble();
        }
        const int count = rs.RecordCount();
        // The summing loop left the cursor at the end, so it goes back before the grid takes the
        // rows.
        if (count > 0) rs.MoveFirst();
        vsF1->SetRedraw(false);
        vsF1->SetDataSource(rs);
        vsF1->SetRowHeight(-1, 270);
        // Room for a dated document number and a whole date.
        const int widths[6] = {1700, 1650, 2400, 1400, 1400, 900};
        for (int c = 0; c < 6; ++c) vsF1->SetColWidth(c, widths[c]);
        for (int c = 0; c < vsF1->Cols(); ++c) vsF1->SetFixedAlignment(c, flexAlignCenterCenter);
        vsF1->SetColFormat(3, QStringLiteral("###,###,##0.00"));
        vsF1->SetColFormat(4, QStringLiteral("###,###,##0.00"));
        // The last column is OrderType. OpenCurrentRow finds it by this position, so a column
        // added to the query must go before it.
        vsF1->SetColHidden(vsF1->Cols() - 1, true);
        vsF1->SetEditable(false);
        vsF1->SetSelectionMode(1);
        SetGridFormat(vsF1, QStringLiteral("<<<>><"), true);
        vsF1->SetColWidth(1, 1650);
        vsF1->SetRedraw(true);
        lblCount->setText(QString::number(count));
        lblTotalAmount->setText(Money(amount));
        lblReceivable->setText(Money(receivable));
    } catch (const DbError& e) {
        // The error may come while redrawing is off, which would leave the grid frozen. The total
        // labels are set last, so a failed load keeps their earlier figures.
        vsF1->SetRedraw(true);
        Info(ErrorNumberText(e));
    }
}

void frmSOrderList::OpenCurrentRow() {
    const int row = vsF1->Row();
    // Row 0 is the heading, so a double click there or with no valid row opens nothing.
    if (row < 1 || row >= vsF1->Rows()) return;
    const QString no = vsF1->TextMatrix(row, 0);
    if (no.isEmpty()) return;
    const bool cash = vsF1->TextMatrix(row, vsF1->Cols() - 1) == u"现款销售";
    // The document window is opened by its name, as the menus open it; a
    // window not built into the program opens nothing and the list stays.
    QWidget* target = WindowRegistry::GetByName(cash ? QStringLiteral("frmSCashSale") : QStringLiteral("frmSOrder"));
    if (!target) return;
    if (auto* number = target->findChild<kvText*>(QStringLiteral("kvtSaleOrderID"))) number->SetText(no);
    WindowRegistry::BringForward(target);
    // invokeMethod returns false when the window has no DataRead without arguments; then the form
    // taking the number is tried. The direct connection finishes the load before this list closes.
    if (!QMetaObject::invokeMethod(target, "DataRead", Qt::DirectConnection))
        QMetaObject::invokeMethod(target, "DataRead", Qt::DirectConnection, Q_ARG(QString, no));
    WindowRegistry::BringForward(target);
    CloseForm();
}

void frmSOrderList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Enter is used up here to move to the next field and never reaches the filters below.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
    QWidget* active = ActiveControl(this);
    if (keyAscii != 0 && (active == kvtDateFr || active == kvtDateTo)) keyAscii = FilterDateKey(keyAscii);
}
