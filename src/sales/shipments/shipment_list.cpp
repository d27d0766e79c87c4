/*
 * Lists orders with their shipments beneath them, narrowed by execution state and, if wanted, by a
 * date range. RefreshList turns the options into a ShipmentListFilter, gets the orders from
 * ShipmentListRows and writes one row for each order followed by one for each of its lines. The
 * two kinds of row fill different columns, and OpenCurrent relies on that: only a row with a
 * shipment number in column 1 opens the shipment window, after which the list closes.
 */
#include "sales/shipments/shipment_list.h"

#include "common/error_text.h"
#include "common/book_settings.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_calls.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "sales/shipments/shipment_records.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("订单发货浏览");

// Makes an option button owned by its parent; which buttons exclude each other is settled by the
// groups in the constructor.
QRadioButton* option(QWidget* parent, const QString& name, const QString& text, int left, int top, int width) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(name);
    geom::SetGeometry(o, left, top, width, 285);
    return o;
}

} // namespace

frmSExecList::frmSExecList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSExecList"));
    FormParts::Caption(this, QStringLiteral("Label1"), QStringLiteral("显示内容"), 200, 780);
    optAllData = option(this, QStringLiteral("optAllData"), QStringLiteral("全部"), 1100, 760, 800);
    optIng = option(this, QStringLiteral("optIng"), QStringLiteral("未全部交付"), 1950, 760, 1400);
    optEnd = option(this, QStringLiteral("optEnd"), QStringLiteral("已全部交付"), 3400, 760, 1400);
    optStop = option(this, QStringLiteral("optStop"), QStringLiteral("已停止执行"), 4850, 760, 1400);
    FormParts::Caption(this, QStringLiteral("Label4"), QStringLiteral("时间选择"), 200, 1180);
    optAllDate = option(this, QStringLiteral("optAllDate"), QStringLiteral("全部时间"), 1100, 1160, 1200);
    optDateRange = option(this, QStringLiteral("optDateRange"), QStringLiteral("时间范围"), 2350, 1160, 1200);
    LblDate =
        FormParts::Caption(this, QStringLiteral("LblDate"), QStringLiteral("从                  到"), 3650, 1180, 2900);
    kvtDateFr = FormParts::LookupBox(this, QStringLiteral("kvtDateFr"), 11, 3950, 1160, 1900);
    kvtDateTo = FormParts::LookupBox(this, QStringLiteral("kvtDateTo"), 11, 6300, 1160, 1900);
    // The six options share one parent, where Qt would let only one of them be checked. Two groups
    // keep the state choice and the date choice independent.
    auto* states = new QButtonGroup(this);
    for (QRadioButton* o : {optAllData, optIng, optEnd, optStop}) states->addButton(o);
    auto* dates = new QButtonGroup(this);
    dates->addButton(optAllDate);
    dates->addButton(optDateRange);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 1600, 10400, 4900);
    lblInfo = FormParts::Caption(this, QStringLiteral("lblInfo"), QString(), 200, 6650, 5000);

    connect(optAllDate, &QRadioButton::clicked, this, [this] { DateChosen(false); });
    connect(optDateRange, &QRadioButton::clicked, this, [this] { DateChosen(true); });
    connect(kvtDateFr, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
    for (kvText* d : {kvtDateFr, kvtDateTo})
        connect(d, &kvText::BtnClick, this, [this, d] {
            // The picker is given the window but not the field, so the field whose button was
            // clicked takes the focus first.
            d->setFocus();
            ShowDatePicker(this, QStringLiteral("Sale"));
        });
    // The fields take only the characters of a typed date, and the ship
    // dates are kept as "yyyy年mm月dd日": a date typed is written that way as
    // the field is left, so the range selects what was typed. An empty field
    // stays empty: that end of the range is open.
    connect(kvtDateFr, &kvText::LostFocus, this, [this] {
        if (!IsBlank(kvtDateFr->Text())) PutDateText(kvtDateFr, NormalizeDateText);
    });
    connect(kvtDateTo, &kvText::LostFocus, this, [this] {
        if (!IsBlank(kvtDateTo->Text())) PutDateText(kvtDateTo, DateTextOrToday);
    });
    connect(vsF1, &FlexGrid::DblClick, this, &frmSExecList::OpenCurrent);

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, 10700, 7100);
    LayoutFrame();
    // Checking an option from code does not emit clicked, so DateChosen is called by hand to hide
    // the date fields before the first fill.
    optAllData->setChecked(true);
    optAllDate->setChecked(true);
    DateChosen(false);
    RefreshList();
    FormatListGrid();
}

frmSExecList::~frmSExecList() = default;

void frmSExecList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询"))
        RefreshList();
    else if (word == QStringLiteral("打印"))
        PrintGrid(QStringLiteral("Selist"), ControlTag(this), 1, vsF1);
    else
        WorkWindow::kvbGroup_Click(index);
}

// Shows or hides the range fields. Choosing the range always proposes new dates, replacing what
// was typed: from the first of the month to the proposed day, so 15 March 2024 gives 1 March to 15
// March.
void frmSExecList::DateChosen(bool range) {
    for (QWidget* w :
         {static_cast<QWidget*>(LblDate), static_cast<QWidget*>(kvtDateFr), static_cast<QWidget*>(kvtDateTo)})
        w->setVisible(range);
    if (!range) return;
    // The focus moves only in a window already on screen.
    if (isVisible()) kvtDateFr->setFocus();
    const QDate day = ProposedDate();
    kvtDateFr->SetText(DateText(QDate(day.year(), day.month(), 1)));
    kvtDateTo->SetText(DateText(day));
}

void frmSExecList::FormatListGrid() {
    vsF1->SetFixedCols(0);
    // The row count is read before the format string is set and put back after it, so formatting a
    // filled list cannot cost it rows; at least the heading row is kept.
    const int rows = vsF1->Rows();
    vsF1->SetFormatString(QStringLiteral("<  订单编号 |<    发货单号  |<发货日期  |<货品名称 |<货品规格|> 发货数量|"
                                         "< 定购日期   |< 交货日期 "));
    vsF1->SetRows(qMax(1, rows));
    SetGridFormat(vsF1, QString(), false);
    // Dates show whole ("2024年03月15日").
    const int widths[] = {1000, 1000, 1650, 1500, 1000, 1200, 1650, 1650};
    // Eight widths for the eight columns named in the format string, the same number RefreshList
    // gives SetCols; a new column has to be added in all three places.
    for (int c = 0; c < 8; ++c) vsF1->SetColWidth(c, widths[c]);
    vsF1->SetEditable(false);
}

// Rebuilds the whole list from the options. With 全部 checked none of the branches applies, and the
// filter keeps its default state.
void frmSExecList::RefreshList() {
    ShipmentListFilter f;
    QString countText = QStringLiteral("全部订单共有");
    if (optIng->isChecked()) {
        f.state = ShipmentListFilter::InProgress;
        countText = QStringLiteral("在执行的订单共有");
    } else if (optEnd->isChecked()) {
        f.state = ShipmentListFilter::Done;
        countText = QStringLiteral("执行完毕的订单共有");
    } else if (optStop->isChecked()) {
        f.state = ShipmentListFilter::Stopped;
        countText = QStringLiteral("被中止执行的订单共有");
    }
    f.dateRange = optDateRange->isChecked();
    // A field holding only spaces is passed as an empty text, so it counts as an open end of the
    // range.
    f.dateFrom = TrimSpaces(kvtDateFr->Text()).isEmpty() ? QString() : kvtDateFr->Text();
    f.dateTo = TrimSpaces(kvtDateTo->Text()).isEmpty() ? QString() : kvtDateTo->Text();
    vsF1->SetRedraw(false);
    // Cutting the grid back to its heading row drops the old cells; otherwise values from the last
    // list could show through where the new rows leave columns blank.
    vsF1->SetRows(1);
    vsF1->SetCols(8);
    QVector<ShipmentListOrder> orders;
    try {
        orders = ShipmentListRows(*gConn, f);
    } catch (const DbError& e) {
        // After an error orders is still empty, so the code below runs on and leaves a list with
        // headings alone, a count of 0 and drawing switched on again.
        FormParts::Info(ErrorNumberText(e));
    }
    // The grid gets its full size before any cell is written: the heading row, one row per order
    // and one per line. Two orders with 3 lines and none need 1 + 4 + 1 = 6 rows.
    int total = 1;
    for (const ShipmentListOrder& o : orders) total += 1 + o.lines.size();
    vsF1->SetRows(total);
    int row = 1;
    for (const ShipmentListOrder& o : orders) {
        // An order's row fills columns 0, 6 and 7, and its lines' rows fill 1 to 5. Column 1 must
        // stay blank here, as OpenCurrent tells the two apart by it.
        vsF1->SetTextMatrix(row, 0, o.orderId);
        vsF1->SetTextMatrix(row, 6, o.orderDate);
        vsF1->SetTextMatrix(row, 7, o.shippedDate);
        ++row;
        for (const auto& l : o.lines) {
            vsF1->SetTextMatrix(row, 1, l.runId);
            vsF1->SetTextMatrix(row, 2, l.shipDate);
            vsF1->SetTextMatrix(row, 3, l.itemName);
            vsF1->SetTextMatrix(row, 4, l.model);
            vsF1->SetTextMatrix(row, 5, l.qty);
            ++row;
        }
    }
    FormatListGrid();
    vsF1->SetRedraw(true);
    // Counts orders, not grid rows, so the lines beneath them do not raise the number.
    lblInfo->setText(countText + QStringLiteral(" ") + QString::number(orders.size()) + QStringLiteral(" 条"));
}

void frmSExecList::OpenCurrent() {
    const int row = vsF1->Row();
    if (row < 1 || row >= vsF1->Rows()) return;
    const QString runId = vsF1->TextMatrix(row, 1);
    // An order's own row has no shipment number, so a double-click on it does nothing and the list
    // stays open.
    if (runId.isEmpty()) return;
    // The method is found by its name at run time, so "dblList" must stay invokable in the
    // shipment window and take a single QString.
    OpenWindowEntry(QStringLiteral("frmSExec"), "dblList", Q_ARG(QString, runId));
    CloseForm();
}

void frmSExecList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Enter is used up here once it has moved the focus, so it does not reach the field as a
        // character.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}
