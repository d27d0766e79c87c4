/*
 * Builds four read-only purchasing lists on one shared base window. A constructor creates its
 * controls, sets grid_, calls Init, checks the starting options and runs Query last. Query turns
 * the options into a statement, fills the grid through FillList and writes the summary labels from
 * the returned records. Where a list has a date range, SetUpDateBoxes must come before ShowRange,
 * which works on the controls it stores. A double-click travels from the base to the derived
 * OpenCurrent, which hands column 0 of the current row to the record's window and then closes the
 * list.
 */
#include "purchase/orders/purchase_lists.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_calls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "masters/supplier_card.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "purchase/orders/purchase_order.h"
#include "purchase/orders/purchase_order_records.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace {

const QString kArea = QStringLiteral("Purchase");

// Four year digits, two month digits, two day digits and the three characters between them make
// eleven, the maximum length set on the date boxes.
QString CnDate(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }
// The default range starts here and ends on ProposedDate itself, so both ends come from one source
// and lie in the same month.
QString FirstOfMonth() {
    const QDate t = ProposedDate();
    return CnDate(QDate(t.year(), t.month(), 1));
}

// Fills the grid with the rows of the statement; returns the result for the
// count and the totals. The grid keeps one header row.
Recordset FillList(FlexGrid* grid, const QString& sql) {
    Recordset rs = gConn->OpenRecordset(sql);
    // Redrawing stays off while the grid is reshaped and bound, so the intermediate states are not
    // painted; it must be switched on again before returning.
    grid->SetRedraw(false);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    // Cutting back to the header row first drops the rows of the previous query before the new
    // result is bound.
    grid->SetRows(1);
    grid->SetDataSource(rs);
    grid->SetRedraw(true);
    return rs;
}

// Moves through the records from the first and leaves the set at its end, so a caller that reads
// rows afterwards has to call MoveFirst again. An empty set gives 0.
double ColumnSum(Recordset& rs, int col) {
    double sum = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) sum += FieldValue(rs.Fields(col)).toDouble();
    return sum;
}

// Radio buttons exclude each other among siblings of one parent. A frame for each option group
// therefore lets a content option and a date option be checked at the same time; placed directly
// on the window they would uncheck each other.
QWidget* FrameOf(QWidget* parent, int left, int top, int width, int height) {
    auto* f = new QWidget(parent);
    geom::SetGeometry(f, left, top, width, height);
    return f;
}

} // namespace

// ---- shared plan ------------------------------------------------------------

PurchaseListWindow::PurchaseListWindow(const QString& name, const QString& caption, const QString& printKey,
                                       QWidget* parent)
    : WorkWindow(parent), caption_(caption), printKey_(printKey) {
    setObjectName(name);
}

// Runs from the derived constructor and not from the base one, because it uses grid_, which is
// null until the derived window has created its grid.
void PurchaseListWindow::Init() {
    InitForm(kArea, gMenuKey, QStringLiteral("打印查询帮助"), this, caption_);
    geom::Resize(this, 9600, 6600);
    LayoutFrame();
    grid_->SetEditable(false);
    connect(grid_, &FlexGrid::DblClick, this, [this] {
        // Row 0 is the header, so only a current row from 1 on leads to OpenCurrent. The call is
        // virtual and reaches the list that was double-clicked.
        if (grid_->Row() < 1) return;
        OpenCurrent();
    });
}

// Buttons are recognised by caption and not by position, so the order on the toolbar may change
// but the words must match. A caption not handled here goes to the base window.
void PurchaseListWindow::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询"))
        Query();
    else if (word == QStringLiteral("打印"))
        PrintGrid(printKey_, ControlTag(this), 1, grid_);
    else
        WorkWindow::kvbGroup_Click(index);
}

// Keeps the controls ShowRange will show and hide, and wires both boxes. The base stores plain
// pointers; the controls belong to their Qt parents.
void PurchaseListWindow::SetUpDateBoxes(kvText* from, kvText* to, QWidget* label, QRadioButton* rangeOption,
                                        QRadioButton* allOption) {
    from_ = from;
    to_ = to;
    rangeLabel_ = label;
    for (kvText* box : {from, to}) {
        box->SetMaxLength(11);
        connect(box, &kvText::BtnClick, this, [this] { ShowDatePicker(this, ControlTag(this)); });
    }
    // The two boxes use different converters when the focus leaves them: the start goes through
    // NormalizeDateText, the end through DateTextOrToday.
    connect(from, &kvText::LostFocus, this, [from] { PutDateText(from, NormalizeDateText); });
    connect(to, &kvText::LostFocus, this, [to] { PutDateText(to, DateTextOrToday); });
    // The clicked signal follows a user's click and not setChecked, which is why the constructors
    // call ShowRange themselves. Clicking the range option, even when it is checked already,
    // writes the default dates over typed ones.
    connect(rangeOption, &QRadioButton::clicked, this, [this] { ShowRange(true, true); });
    connect(allOption, &QRadioButton::clicked, this, [this] { ShowRange(false, false); });
}

void PurchaseListWindow::ShowRange(bool range, bool fill) {
    from_->setVisible(range);
    to_->setVisible(range);
    rangeLabel_->setVisible(range);
    // The dates are written only when the range is shown and fill is asked for. Query passes
    // false, so running it again keeps the dates the user typed.
    if (!range || !fill) return;
    from_->SetText(FirstOfMonth());
    to_->SetText(CnDate(ProposedDate()));
}

void PurchaseListWindow::closeEvent(QCloseEvent* event) {
    // Logged before the base class handles the closing; a list holds no entry, so nothing is asked
    // first.
    WriteWorkLog(caption_, opCloseForm);
    WorkWindow::closeEvent(event);
}

// ---- purchase order list ----------------------------------------------------

frmPOrderList::frmPOrderList(QWidget* parent)
    : PurchaseListWindow(QStringLiteral("frmPOrderList"), QStringLiteral("采购列表"), QStringLiteral("Polist"),
                         parent) {
    FormParts::Caption(this, QStringLiteral("lblContent"), QStringLiteral("内容选择"), 150, 760, 850);
    QWidget* content = FrameOf(this, 1000, 700, 4200, 360);
    OptAll = FormParts::Option(content, QStringLiteral("OptAll"), QStringLiteral("全部"), 0, 60, 900);
    optCheck = FormParts::Option(content, QStringLiteral("optCheck"), QStringLiteral("已交付完毕"), 1000, 60, 1500);
    OptUncheck = FormParts::Option(content, QStringLiteral("OptUncheck"), QStringLiteral("未交付完毕"), 2600, 60, 1500);
    FormParts::Caption(this, QStringLiteral("lblTime"), QStringLiteral("时间选择"), 150, 1160, 850);
    QWidget* dates = FrameOf(this, 1000, 1100, 2800, 360);
    optAllTime = FormParts::Option(dates, QStringLiteral("optAllTime"), QStringLiteral("全部日期"), 0, 60, 1200);
    optPartTime = FormParts::Option(dates, QStringLiteral("optPartTime"), QStringLiteral("时间范围"), 1300, 60, 1300);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    geom::SetGeometry(Label6, 3850, 1120, 3100, 300);
    // One label carries both words, and the run of spaces between them leaves room for the first
    // box. The label starts at 3850 and that box covers 4100 to 6000. The boxes are created after
    // the label, so they are stacked above it.
    Label6->setText(QStringLiteral("从                                      到"));
    kvttime1 = FormParts::LookupBox(this, QStringLiteral("kvttime1"), 11, 4100, 1120, 1900);
    kvttime2 = FormParts::LookupBox(this, QStringLiteral("kvttime2"), 11, 6350, 1120, 1900);
    vsFlgList = new FlexGrid(this);
    vsFlgList->setObjectName(QStringLiteral("vsFlgList"));
    geom::SetGeometry(vsFlgList, 30, 1560, 9480, 4450);
    // The base reaches the grid only through grid_: its double-click, its printing and Grid() all
    // depend on this assignment being made before Init.
    grid_ = vsFlgList;
    lblCount = FormParts::Caption(this, QStringLiteral("lblCount"), QString(), 150, 6120, 3500);
    FormParts::Caption(this, QStringLiteral("lblTotalCap"), QStringLiteral("总计采购金额  "), 5400, 6120, 1400);
    lblTotal = FormParts::Caption(this, QStringLiteral("lblTotal"), QString(), 6800, 6120, 2600);
    SetUpDateBoxes(kvttime1, kvttime2, Label6, optPartTime, optAllTime);
    Init();
    OptAll->setChecked(true);
    optPartTime->setChecked(true);
    // Checking the option above emits no click, so the boxes are shown and given their dates here.
    // This has to precede Query, which puts both texts into its statement.
    ShowRange(true, true);
    Query();
}

void frmPOrderList::Query() {
    // With neither of the two narrower options checked the result is 0, the choice for all orders.
    // The same number selects the statement here and the wording of the count below.
    const int content = optCheck->isChecked() ? 1 : OptUncheck->isChecked() ? 2 : 0;
    const bool range = optPartTime->isChecked();
    ShowRange(range, false);
    Recordset rs = FillList(vsFlgList, PurchaseOrderListSql(content, range, kvttime1->Text(), kvttime2->Text()));
    const int count = rs.RecordCount();
    // Summed from the records and not from the grid, whose cells are about to receive formats and
    // replaced texts.
    const double total = ColumnSum(rs, 3);
    vsFlgList->SetRowHeight(-1, 270);
    // The audit flag shows as a tick in the text of its cell, so padded rows
    // stay blank.
    vsFlgList->SetColDataType(5, flexDTString);
    // Row 0 is the header, so record one belongs to row 1 and both advance together. The row test
    // ends the loop if the grid has fewer rows than the result has records.
    int row = 1;
    for (rs.MoveFirst(); !rs.IsEOF() && row < vsFlgList->Rows(); rs.MoveNext(), ++row)
        vsFlgList->SetTextMatrix(row, 5, FieldValue(rs.Fields(5)).toBool() ? QStringLiteral("√") : QString());
    vsFlgList->SetFormatString(QStringLiteral("订单号|订购日期|供应商|金额|业务员|执行标志|采购类型"));
    vsFlgList->SetColWidth(1, 1500);
    vsFlgList->SetColFormat(3, QStringLiteral("###,###.00"));
    SetGridFormat(vsFlgList, QStringLiteral("<<<><^^"));
    vsFlgList->SetColWidth(1, 1500);
    vsFlgList->SetColWidth(3, 1500);
    vsFlgList->SetColFormat(3, QStringLiteral("###,###.00"));
    // The order number is shown whole; the supplier takes what is left.
    const int fixed[] = {1650, 1650, 0, 1250, 900, 900, 900};
    int used = 0;
    // A width of 0 marks the supplier column: it is skipped here, adds nothing to the sum and gets
    // its width afterwards.
    for (int c = 0; c < 7; ++c) {
        if (fixed[c] > 0) vsFlgList->SetColWidth(c, fixed[c]);
        used += fixed[c];
    }
    // The fixed widths add up to 7250. With the grid width of 9480 set in the constructor, 9480 -
    // 7250 - 400 leaves 1830 for the supplier; on a narrower grid the column keeps at least 1200.
    vsFlgList->SetColWidth(2, qMax(1200, geom::Width(vsFlgList) - used - 400));
    const QString prefix = content == 1   ? QStringLiteral("已审核的订单 ")
                           : content == 2 ? QStringLiteral("未审核的订单 ")
                                          : QStringLiteral("全部订单 ");
    lblCount->setText(prefix + QString::number(count) + QStringLiteral(" 笔"));
    lblTotal->setText(rt::Format(total, QStringLiteral("￥###,##0.00")));
}

void frmPOrderList::OpenCurrent() {
    const QString number = vsFlgList->TextMatrix(vsFlgList->Row(), 0);
    // A padded row without an order number opens nothing, and the list stays.
    if (IsBlank(number)) return;
    auto* w = WindowRegistry::Get<frmPOrder>();
    if (!w) return;
    // DataRead shows the order locked, with editing off, until its modify button is used.
    w->DataRead(number);
    // This frame holds the acceptance box; the order window enables it again when its modify
    // button is clicked.
    w->Frame2->setEnabled(false);
    WindowRegistry::BringForward(w);
    // Closing comes last, after the order is loaded and in front. The early returns above leave
    // the list open.
    CloseForm();
}

void frmPOrderList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Setting the key to 0 consumes Enter, so moving to the next field is its only effect.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

// ---- past receipts ----------------------------------------------------------

frmPCheckList::frmPCheckList(QWidget* parent)
    : PurchaseListWindow(QStringLiteral("frmPCheckList"), QStringLiteral("以往收货"), QStringLiteral("Pclist"),
                         parent) {
    FormParts::Caption(this, QStringLiteral("lblContent"), QStringLiteral("显示内容"), 150, 760, 850);
    QWidget* content = FrameOf(this, 1000, 700, 4600, 360);
    optAll = FormParts::Option(content, QStringLiteral("optAll"), QStringLiteral("全部收货"), 0, 60, 1200);
    optNot = FormParts::Option(content, QStringLiteral("optNot"), QStringLiteral("未收货完毕"), 1300, 60, 1500);
    optEnd = FormParts::Option(content, QStringLiteral("optEnd"), QStringLiteral("收货完毕订单"), 2900, 60, 1700);
    FormParts::Caption(this, QStringLiteral("lblTime"), QStringLiteral("时间选择"), 150, 1160, 850);
    QWidget* dates = FrameOf(this, 1000, 1100, 2800, 360);
    optAllDate = FormParts::Option(dates, QStringLiteral("optAllDate"), QStringLiteral("全部时间"), 0, 60, 1200);
    optDateRange = FormParts::Option(dates, QStringLiteral("optDateRange"), QStringLiteral("时间范围"), 1300, 60, 1300);
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    geom::SetGeometry(lblDate, 3850, 1120, 3100, 300);
    lblDate->setText(QStringLiteral("从                                      到"));
    kvtDateFr = FormParts::LookupBox(this, QStringLiteral("kvtDateFr"), 11, 4100, 1120, 1900);
    kvtDateTo = FormParts::LookupBox(this, QStringLiteral("kvtDateTo"), 11, 6350, 1120, 1900);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 30, 1560, 9480, 4450);
    grid_ = vsF1;
    lblInfo = FormParts::Caption(this, QStringLiteral("lblInfo"), QString(), 150, 6120, 5000);
    SetUpDateBoxes(kvtDateFr, kvtDateTo, lblDate, optDateRange, optAllDate);
    // Each date box filters its own keys; Enter moves on to the next box, then
    // past the list, which takes no typed text.
    connect(kvtDateFr, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) kvtDateTo->setFocus();
        k = FilterDateKey(k);
    });
    connect(kvtDateTo, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) FocusNextField(this);
        k = FilterDateKey(k);
    });
    Init();
    // Query formats the two quantity columns with this precision, so it has to be read before the
    // first Query at the end of the constructor.
    qtyPrecision_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    optAll->setChecked(true);
    optDateRange->setChecked(true);
    ShowRange(true, true);
    Query();
    vsF1->SetBackColorSel(kvcolor::ToQColor(0x4B9E75));
}

void frmPCheckList::Form_KeyPress(int& keyAscii) {
    // The date boxes take their own Enter; from the options Enter goes on as in every window, not staying.
    if (keyAscii != 13) return;
    // Enter in a date box is handled by that box's own KeyPress connection. Without this exit the
    // focus would move a second time.
    QWidget* active = ActiveControl(this);
    if (active == kvtDateFr || active == kvtDateTo) return;
    keyAscii = 0;
    FocusNextField(this);
}

QString frmPCheckList::FilterDate() const {
    if (!optDateRange->isChecked()) return QString();
    return QStringLiteral("生效日期 >= '") + kvtDateFr->Text() + QStringLiteral("' and 生效日期 <= '") +
           kvtDateTo->Text() + QStringLiteral("'");
}

void frmPCheckList::Query() {
    // Unfinished receipts give 1, finished ones 2, and anything else 0 for all. The number goes
    // into the statement and chooses the prefix of the count.
    const int content = optNot->isChecked() ? 1 : optEnd->isChecked() ? 2 : 0;
    const bool range = optDateRange->isChecked();
    ShowRange(range, false);
    // The audit-date range is part of the statement, so only the lines asked
    // for are read.
    Recordset rs = FillList(vsF1, PastReceiptsSql(content, range, kvtDateFr->Text(), kvtDateTo->Text()));
    const int count = rs.RecordCount();
    const int widths[] = {1700, 1700, 1900, 1300, 1000, 1000, 1000};
    // Limiting the loop by Cols keeps it inside the grid if the statement returns fewer than seven
    // columns.
    for (int c = 0; c < 7 && c < vsF1->Cols(); ++c) vsF1->SetColWidth(c, widths[c]);
    vsF1->SetColFormat(5, DbAccess::NumberFormat(qtyPrecision_));
    vsF1->SetColFormat(6, DbAccess::NumberFormat(qtyPrecision_));
    SetGridFormat(vsF1, QStringLiteral("<<<<<>>"));
    const QString prefix = content == 1   ? QStringLiteral("未收货完毕的订单共有")
                           : content == 2 ? QStringLiteral("收货完毕的订单共有")
                                          : QStringLiteral("全部订单共有");
    lblInfo->setText(prefix + QStringLiteral(" ") + QString::number(count) + QStringLiteral(" 条"));
}

void frmPCheckList::OpenCurrent() {
    const QString number = vsF1->TextMatrix(vsF1->Row(), 0);
    if (number.isEmpty()) return;
    // The receipt window is addressed by class name and its entry by method name and argument
    // type. The compiler does not check these strings, so renaming FindOrder or changing its
    // parameter has to be repeated here.
    QWidget* receipt = OpenWindowEntry(QStringLiteral("frmPCheck"), "FindOrder", Q_ARG(QString, number));
    if (!receipt) return;
    // The tab is found by its object name; if there is none, the receipt still opens on whatever
    // page it shows.
    if (auto* tab = receipt->findChild<IndexTab*>(QStringLiteral("vsTab"))) tab->SetCurrTab(1);
    WindowRegistry::BringForward(receipt);
    CloseForm();
}

// ---- purchase returns -------------------------------------------------------

bool frmPReturnList::blnShow = false;

frmPReturnList::frmPReturnList(QWidget* parent)
    : PurchaseListWindow(QStringLiteral("frmPReturnList"), QStringLiteral("退货列表"), QStringLiteral("Prlist"),
                         parent) {
    FormParts::Caption(this, QStringLiteral("lblTime"), QStringLiteral("时间选择"), 150, 760, 850);
    QWidget* dates = FrameOf(this, 1000, 700, 2800, 360);
    OptAll = FormParts::Option(dates, QStringLiteral("OptAll"), QStringLiteral("全部"), 0, 60, 1200);
    optDateRange = FormParts::Option(dates, QStringLiteral("optDateRange"), QStringLiteral("时间范围"), 1300, 60, 1300);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    geom::SetGeometry(Label6, 3850, 720, 3100, 300);
    Label6->setText(QStringLiteral("从                                      到"));
    kvtDateFr = FormParts::LookupBox(this, QStringLiteral("kvtDateFr"), 11, 4100, 720, 1900);
    kvtDateTo = FormParts::LookupBox(this, QStringLiteral("kvtDateTo"), 11, 6350, 720, 1900);
    vsFlgList = new FlexGrid(this);
    vsFlgList->setObjectName(QStringLiteral("vsFlgList"));
    geom::SetGeometry(vsFlgList, 30, 1160, 9480, 4850);
    grid_ = vsFlgList;
    FormParts::Caption(this, QStringLiteral("lblCountCap"), QStringLiteral("总计："), 150, 6120, 700);
    lblCount = FormParts::Caption(this, QStringLiteral("lblCount"), QString(), 850, 6120, 900);
    FormParts::Caption(this, QStringLiteral("lblCountUnit"), QStringLiteral("条"), 1750, 6120, 400);
    FormParts::Caption(this, QStringLiteral("lblTotalCap"), QStringLiteral("总计退货金额  ￥"), 5200, 6120, 1700);
    lblTotal = FormParts::Caption(this, QStringLiteral("lblTotal"), QString(), 6900, 6120, 2500);
    // This list has no content options: OptAll sits in the date frame and takes the role of the
    // all-dates option.
    SetUpDateBoxes(kvtDateFr, kvtDateTo, Label6, optDateRange, OptAll);
    Init();
    optDateRange->setChecked(true);
    ShowRange(true, true);
    Query();
}

void frmPReturnList::Query() {
    const bool range = optDateRange->isChecked();
    ShowRange(range, false);
    Recordset rs = FillList(vsFlgList, PurchaseReturnListSql(range, kvtDateFr->Text(), kvtDateTo->Text()));
    vsFlgList->SetFormatString(QStringLiteral("退货单号|退货日期|供应商|退货金额|业务员|原始订单"));
    vsFlgList->SetRowHeight(-1, 270);
    vsFlgList->SetColWidth(1, 1500);
    vsFlgList->SetColFormat(3, QStringLiteral("#,##0.00"));
    lblCount->setText(QString::number(rs.RecordCount()));
    double total = 0;
    // The running sum is brought back to a money value after every addition, so the small errors
    // of binary fractions do not pile up over a long list.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) total = ToMoney(total + FieldValue(rs.Fields(3)).toDouble());
    lblTotal->setText(rt::Format(total, QStringLiteral("#,##0.00")));
    SetGridFormat(vsFlgList, QStringLiteral("<<<><<"));
    // Five widths for six columns: the last one, the original order, keeps the width it already
    // has.
    const int widths[] = {1000, 1500, 2000, 1300, 900};
    for (int c = 0; c < 5; ++c) vsFlgList->SetColWidth(c, widths[c]);
}

void frmPReturnList::OpenCurrent() {
    const QString number = TrimSpaces(vsFlgList->TextMatrix(vsFlgList->Row(), 0));
    if (number.isEmpty()) return;
    // The return window learns through this flag that the return comes from
    // the list, and shows its lines read-only.
    blnShow = true;
    // Set before the window is opened, so the value is in place while the window loads. The
    // application property carries the same fact by name to code that does not include this class.
    QCoreApplication::instance()->setProperty("frmPReturnList.blnShow", true);
    QWidget* w = OpenWindowEntry(QStringLiteral("frmPReturn"), "OpenReturn", Q_ARG(QString, number));
    if (!w) return;
    w->setFocus();
    CloseForm();
}

void frmPReturnList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

// ---- suppliers --------------------------------------------------------------

frmPSupplierList::frmPSupplierList(QWidget* parent)
    : PurchaseListWindow(QStringLiteral("frmPSupplierList"), QStringLiteral("供应商一览表"), QStringLiteral("Pslist"),
                         parent) {
    FormParts::Caption(this, QStringLiteral("lblContent"), QStringLiteral("显示内容"), 150, 760, 850);
    QWidget* content = FrameOf(this, 1000, 700, 5600, 360);
    OptAll = FormParts::Option(content, QStringLiteral("OptAll"), QStringLiteral("全部"), 0, 60, 900);
    OptActive = FormParts::Option(content, QStringLiteral("OptActive"), QStringLiteral("活动供应商"), 1000, 60, 1500);
    OptUncheck =
        FormParts::Option(content, QStringLiteral("OptUncheck"), QStringLiteral("有应付账款的供应商"), 2600, 60, 2500);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 30, 1160, 9480, 4850);
    grid_ = vsF1;
    lblCount = FormParts::Caption(this, QStringLiteral("lblCount"), QString(), 150, 6120, 3500);
    lblTotal = FormParts::Caption(this, QStringLiteral("lblTotal"), QString(), 5400, 6120, 4000);
    // No SetUpDateBoxes call precedes this one, so the range pointers of the base stay null and
    // ShowRange must not be called for this window.
    Init();
    vsF1->setToolTip(QStringLiteral("双击进入编辑状态"));
    // A single click gives the grid back the scroll bars the standard list
    // formatting sets; the list itself does not change.
    connect(vsF1, &FlexGrid::Click, this, [this] { vsF1->SetScrollBars(flexScrollBarBoth); });
    OptAll->setChecked(true);
    Query();
}

void frmPSupplierList::Query() {
    // Active suppliers give 1, suppliers with an open balance 2, and otherwise 0 lists all of
    // them.
    const int content = OptActive->isChecked() ? 1 : OptUncheck->isChecked() ? 2 : 0;
    Recordset rs = FillList(vsF1, SupplierListSql(content));
    vsF1->SetRowHeight(-1, 270);
    const int widths[] = {800, 2200, 1400, 900, 1200, 1200};
    for (int c = 0; c < 6 && c < vsF1->Cols(); ++c) vsF1->SetColWidth(c, widths[c]);
    vsF1->SetColFormat(4, QStringLiteral("#,##0.00"));
    vsF1->SetColFormat(5, QStringLiteral("#,##0.00"));
    SetGridFormat(vsF1, QStringLiteral("<<<^>>"));
    const QString prefix = content == 1   ? QStringLiteral("仍在活动的供应商 ")
                           : content == 2 ? QStringLiteral("欠款未清的供应商 ")
                                          : QStringLiteral("全部供应商 ");
    lblCount->setText(prefix + QString::number(rs.RecordCount()) + QStringLiteral(" 位"));
    // Column 4 is added up from the records themselves, so the number format given to that grid
    // column does not affect the sum.
    lblTotal->setText(QStringLiteral("总应付金额为 ￥") + rt::Format(ColumnSum(rs, 4), QStringLiteral("#,##0.00")));
}

void frmPSupplierList::OpenCurrent() {
    const QString code = vsF1->TextMatrix(vsF1->Row(), 0);
    auto* card = WindowRegistry::Get<frmPSupplier>();
    if (!card) return;
    WindowRegistry::BringForward(card);
    card->DataRead(code);
    WindowRegistry::BringForward(card);
    CloseForm();
}
