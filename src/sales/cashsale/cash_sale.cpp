/*
 * Takes in a cash sale, saves it and shows stored sales read-only in the same window. blnEditing
 * tells the two states apart: ClearCashSale starts an entry, DataRead locks the window on a stored
 * sale. For settlement method, shipping way, warehouse and representative the box shows a name
 * while its control tag holds the code that is saved, so the two have to change together. In the
 * lines an item code fills its row, quantity and price give the amount, and RefreshTotals keeps
 * total_, without which nothing is saved. DataSave checks the fields, the posting date and the
 * stock before it writes, then starts the next entry.
 */
#include "sales/cashsale/cash_sale.h"
#include "common/kit/ask_again.h"

#include "accounting/auto_voucher.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/package_units.h"
#include "common/report_catalogue.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/item_unit.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "printing/print_entry.h"
#include "sales/cashsale/cash_sale_records.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <cmath>

namespace {

const QString kCaption = QStringLiteral("现款销售");
const QString kArea = QStringLiteral("Sale");
// Code, name, model, unit, quantity, price, amount and, hidden in column 7, the package note. The
// methods use these column numbers directly, so a column put in between would shift them all.
constexpr int kCols = 8;
constexpr quint32 kActiveBack = 0x91614B;
constexpr quint32 kActiveFore = 0xF0F0F0;
// The bound for the amount of one line, tested where a price is set; RefreshTotals holds the sum
// of the lines to kCurrencyLimit.
constexpr double kAmountLimit = 1e12;
constexpr double kCurrencyLimit = 922337203685477.0;
const QString kTooBig = QStringLiteral("金额超出最大范围,请检查输入是否正确!");

// The audit frame of a loaded sale takes no input, but the mark in it is the
// record's state and is read like any other field: its caption and box keep
// their normal colours instead of the faint grey of a disabled control.
void ReadableWhileDisabled(QWidget* w) {
    QPalette pal = w->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base,
                                           QPalette::Button, QPalette::Window})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    w->setPalette(pal);
}

// Column 0 is the code and column 1 the name, which the checks read by position. The blank at the
// end lets a where clause be appended.
const QString kPayMethodSql = QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms ");
const QString kShipWaySql = QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia ");
// The left join keeps employees without a department in the list. The text ends in an order
// clause, so no condition can be appended to it.
const QString kSaleRepSql = QStringLiteral("SELECT gEmployee.EmpId, gEmployee.EmpName, gDept.DeptName as 所属部门 "
                                           "FROM gEmployee left JOIN gDept ON gEmployee.DeptID = gDept.DeptId "
                                           "Order by EmpId");

QString Money(double v) { return rt::Format(v, QStringLiteral("￥###,##0.00")); }

void Clear(QLabel* l) {
    l->setText(QString());
    SetControlBackColor(l, 0xF0F0F0);
}

} // namespace

// The precisions are read before GridSetup, which makes the column formats from them.
// ClearCashSale comes before CashSaleDefaults because it empties the boxes and tags that the
// defaults fill.
frmSCashSale::frmSCashSale(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSCashSale"));
    BuildControls();
    InitForm(kArea, gMenuKey, QStringLiteral("新增保存打印清除帮助"), this, kCaption);
    geom::Resize(this, 9900, 7500);
    LayoutFrame();
    intQtyPrecision = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    intPricePrecision = int(rt::Val(GetSysValue(*gConn, QStringLiteral("PricePrecison"))));
    GridSetup();
    AddReport(*gConn, QStringLiteral("SCashSale"), kCaption, QString());
    ClearCashSale();
    CashSaleDefaults();
    SetCashSaleTips();
}

frmSCashSale::~frmSCashSale() = default;

void frmSCashSale::BuildControls() {
    FormParts::Caption(this, QStringLiteral("lblSaleOrderID"), QStringLiteral("销售单号"), 150, 780, 850);
    kvtSaleOrderID = FormParts::LookupBox(this, QStringLiteral("kvtSaleOrderID"), 15, 1050, 750, 1900);
    MarkEntryName(kvtSaleOrderID);
    FormParts::Caption(this, QStringLiteral("lblNote"), QStringLiteral("（与销售订单号排序相同）"), 3000, 780, 2500);
    FormParts::Caption(this, QStringLiteral("lblDate"), QStringLiteral("销售日期"), 5600, 780, 850);
    kvtDate = FormParts::LookupBox(this, QStringLiteral("kvtDate"), 11, 6450, 750, 1750);
    fraAudit = new QGroupBox(this);
    fraAudit->setObjectName(QStringLiteral("fraAudit"));
    geom::SetGeometry(fraAudit, 8350, 660, 1350, 420);
    chkAudit = FormParts::CheckBox(fraAudit, QStringLiteral("chkAudit"), QStringLiteral("审核标志"), 80, 90, 1200);

    FormParts::Caption(this, QStringLiteral("lblSaleRep"), QStringLiteral("销售代表"), 150, 1150, 850);
    kvtSaleRep = FormParts::LookupBox(this, QStringLiteral("kvtSaleRep"), 8, 1050, 1120, 1900);
    lblDept = FormParts::ValueLabel(this, QStringLiteral("lblDept"), 3000, 1120, 1500);
    FormParts::Caption(this, QStringLiteral("lblCustIDCap"), QStringLiteral("客户代码"), 4600, 1150, 850);
    kvtCustID = FormParts::LookupBox(this, QStringLiteral("kvtCustID"), 10, 5450, 1120, 1400);
    FormParts::Caption(this, QStringLiteral("lblCustNameCap"), QStringLiteral("客户名称"), 6950, 1150, 850);
    lblCustName = FormParts::ValueLabel(this, QStringLiteral("lblCustName"), 7800, 1120, 1900);

    FormParts::Caption(this, QStringLiteral("lblInvoiceCap"), QStringLiteral("发票地址"), 150, 1520, 850);
    lblInvoiceAddress = FormParts::ValueLabel(this, QStringLiteral("lblInvoiceAddress"), 1050, 1490, 5800);
    FormParts::Caption(this, QStringLiteral("lblPostCap1"), QStringLiteral("邮编"), 6950, 1520, 500);
    lblPostalCode1 = FormParts::ValueLabel(this, QStringLiteral("lblPostalCode1"), 7500, 1490, 2200);

    FormParts::Caption(this, QStringLiteral("lblShipCap"), QStringLiteral("收货地址"), 150, 1890, 850);
    kvtShipAddress = FormParts::LookupBox(this, QStringLiteral("kvtShipAddress"), 30, 1050, 1860, 3900);
    FormParts::Caption(this, QStringLiteral("lblPostCap2"), QStringLiteral("邮编"), 5050, 1890, 500);
    lblPostalCode2 = FormParts::ValueLabel(this, QStringLiteral("lblPostalCode2"), 5550, 1860, 1300);
    FormParts::Caption(this, QStringLiteral("lblViaCap"), QStringLiteral("路过"), 6950, 1890, 500);
    lblViaStation = FormParts::ValueLabel(this, QStringLiteral("lblViaStation"), 7500, 1860, 2200);

    vsTab = new IndexTab(this);
    vsTab->setObjectName(QStringLiteral("vsTab"));
    vsTab->SetCaption(QStringLiteral("基本信息|其它信息"));
    geom::SetGeometry(vsTab, 60, 2280, 9700, 5100);
    vsE1 = new QWidget;
    vsE1->setObjectName(QStringLiteral("vsE1"));
    vsTab->SetPage(0, vsE1);
    vsE2 = new QWidget;
    vsE2->setObjectName(QStringLiteral("vsE2"));
    vsTab->SetPage(1, vsE2);

    FormParts::Caption(vsE1, QStringLiteral("lblShipWay"), QStringLiteral("运输方式"), 100, 150, 850);
    kvtShipWay = FormParts::LookupBox(vsE1, QStringLiteral("kvtShipWay"), 10, 950, 120, 1700);
    FormParts::Caption(vsE1, QStringLiteral("lblPayMethod"), QStringLiteral("结算方式"), 2850, 150, 850);
    kvtPayMethod = FormParts::LookupBox(vsE1, QStringLiteral("kvtPayMethod"), 10, 3700, 120, 1700);
    FormParts::Caption(vsE1, QStringLiteral("lblWarehouse"), QStringLiteral("出货仓库"), 5600, 150, 850);
    kvWarehouse = FormParts::LookupBox(vsE1, QStringLiteral("kvWarehouse"), 12, 6450, 120, 2700);
    vsF1 = new FlexGrid(vsE1);
    vsF1->SetEntryGrid(true);
    // Column 0 holds the item code of the line.
    vsF1->SetLineCodeCol(0);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 500, 9100, 3650);
    FormParts::Caption(vsE1, QStringLiteral("lblSub"), QStringLiteral("小计"), 4300, 4300, 500);
    lblAmount = FormParts::ValueLabel(vsE1, QStringLiteral("lblAmount"), 4800, 4270, 1800);
    FormParts::Caption(vsE1, QStringLiteral("lblReal"), QStringLiteral("实收款"), 6800, 4300, 650);
    lblRealAmount = FormParts::ValueLabel(vsE1, QStringLiteral("lblRealAmount"), 7450, 4270, 1750);
    lblAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRealAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    FormParts::Caption(vsE2, QStringLiteral("lblInvoiceType"), QStringLiteral("要求发票类型"), 100, 150, 1200);
    kvtInvoiceType = FormParts::LookupBox(vsE2, QStringLiteral("kvtInvoiceType"), 10, 1350, 120, 2000);
    FormParts::Caption(vsE2, QStringLiteral("lblTemplate"), QStringLiteral("销售条款(选择模版)"), 3550, 150, 1800);
    kvtTemplate = FormParts::LookupBox(vsE2, QStringLiteral("kvtTemplate"), 0, 5350, 120, 3850);
    rtbContract = new RichTextBox(vsE2);
    rtbContract->setObjectName(QStringLiteral("rtbContract"));
    geom::SetGeometry(rtbContract, 100, 500, 9100, 2900);
    FormParts::Caption(vsE2, QStringLiteral("lblContractNo"), QStringLiteral("如已签定合同，请录入合同号"), 100, 3570,
                       2600);
    txtContractNo = FormParts::TextBox(vsE2, QStringLiteral("txtContractNo"), 50, 2750, 3540, 2300);
    FormParts::Caption(vsE2, QStringLiteral("lblOthers"), QStringLiteral("其它事项"), 100, 3950, 1000);
    txtOthers = FormParts::TextBox(vsE2, QStringLiteral("txtOthers"), 255, 1350, 3920, 7850);

    connect(kvtSaleOrderID, &kvText::LostFocus, this, &frmSCashSale::SaleOrderIDLeft);
    connect(kvtSaleOrderID, &kvText::BtnClick, this, &frmSCashSale::PickSaleOrder);
    connect(kvtDate, &kvText::LostFocus, this, &frmSCashSale::DateCheck);
    connect(kvtDate, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
    // A pick would write into the sale on show, so the button does nothing unless an entry is
    // open. The order number's button has no such test, since it is the way to open another stored
    // sale.
    connect(kvtDate, &kvText::BtnClick, this, [this] {
        if (blnEditing) ShowDatePicker(this, ControlTag(this));
    });
    // The date check also runs on entering this box and the customer box, so a date the user never
    // visited is checked too.
    connect(kvtSaleRep, &kvText::GotFocus, this, &frmSCashSale::DateCheck);
    connect(kvtSaleRep, &kvText::LostFocus, this, &frmSCashSale::SaleRepCheck);
    connect(kvtSaleRep, &kvText::BtnClick, this, &frmSCashSale::PickSaleRep);
    connect(kvtCustID, &kvText::GotFocus, this, &frmSCashSale::DateCheck);
    connect(kvtCustID, &kvText::LostFocus, this, &frmSCashSale::CustIDCheck);
    connect(kvtCustID, &kvText::BtnClick, this, &frmSCashSale::PickCustomer);
    connect(kvtShipAddress, &kvText::LostFocus, this, [this] {
        ShipAddressCheck();
        // The way on from the address leads into the grid, so its current cell is put back on the
        // first line's code.
        vsF1->SetRow(1);
        vsF1->SetCol(0);
    });
    connect(kvtShipAddress, &kvText::BtnClick, this, &frmSCashSale::PickShipAddress);
    connect(kvtPayMethod, &kvText::LostFocus, this, &frmSCashSale::PayMethodCheck);
    connect(kvtPayMethod, &kvText::BtnClick, this, [this] {
        if (blnEditing) PickCodeAndName(this, kvtPayMethod, kPayMethodSql);
    });
    connect(kvtShipWay, &kvText::LostFocus, this, &frmSCashSale::ShipWayCheck);
    connect(kvtShipWay, &kvText::BtnClick, this, [this] {
        if (blnEditing) PickCodeAndName(this, kvtShipWay, kShipWaySql);
    });
    connect(kvWarehouse, &kvText::LostFocus, this, &frmSCashSale::WarehouseCheck);
    connect(kvWarehouse, &kvText::BtnClick, this, [this] {
        if (!blnEditing) return;
        PickCodeAndName(this, kvWarehouse,
                        QStringLiteral("select WareHouseId as 代码,WHName as 仓库名称 from iWarehouse where "
                                       "WHUseFlag<>0 order by WareHouseId "));
    });
    connect(kvtInvoiceType, &kvText::BtnClick, this, [this] {
        if (!blnEditing) return;
        gPopSQL = QStringLiteral("SELECT InvoiceType as 发票类型,TaxPayto as 纳税机关 FROM sInvoiceType");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) kvtInvoiceType->SetText(gPopResult.value(1).toString());
    });
    // Typed keys are dropped, so nothing typed can become part of the path; the box is filled by
    // PickTemplate or from a stored sale.
    connect(kvtTemplate, &kvText::KeyPress, this, [](int& k) { k = 0; });
    MakePickOnly(kvtTemplate);
    connect(kvtTemplate, &kvText::BtnClick, this, &frmSCashSale::PickTemplate);
    connect(kvtTemplate, &kvText::LostFocus, this, &frmSCashSale::TemplateLeft);

    // The header leads into the lines: the ship-to address hands the keyboard
    // to the grid, which hands it to the settlement method when the user moves
    // below the lines; the warehouse's Enter turns to the other page.
    setTabOrder(kvtShipAddress, vsF1);
    setTabOrder(vsF1, kvtShipWay);
    setTabOrder(kvtShipWay, kvtPayMethod);
    setTabOrder(kvtPayMethod, kvWarehouse);

    // Entering the grid and moving inside it both prepare the current cell, and both ways of
    // leaving a cell take its colours off again.
    connect(vsF1, &FlexGrid::GotFocus, this, &frmSCashSale::CellEntered);
    connect(vsF1, &FlexGrid::EnterCell, this, &frmSCashSale::CellEntered);
    connect(vsF1, &FlexGrid::LeaveCell, this, &frmSCashSale::CellLeft);
    connect(vsF1, &FlexGrid::LostFocus, this, &frmSCashSale::CellLeft);
    connect(vsF1, &FlexGrid::CellButtonClick, this, &frmSCashSale::CellButton);
    connect(vsF1, &FlexGrid::ValidateEdit, this, &frmSCashSale::CellValidate);
    connect(vsF1, &FlexGrid::AfterEdit, this, &frmSCashSale::CellAfterEdit);
    connect(vsF1, &FlexGrid::Click, this, [this] {
        if (!blnEditing) return;
        const int c = vsF1->Col();
        // A click opens the editor only in a quantity or price cell without a button. Where a
        // button is shown the click leaves it there, and typing starts the edit.
        if (!Code(vsF1->Row()).isEmpty() && (c == 4 || c == 5) && vsF1->ColComboList(c).isEmpty()) vsF1->EditCell();
    });
    connect(vsF1, &FlexGrid::KeyDown, this, [this](int& keyCode, int) {
        if (!blnEditing) return;
        const int c = vsF1->Col();
        // Typing takes the button off the column, so the key starts a plain edit; CellEntered puts
        // the button back when a cell is next entered.
        if (c == 0 || c == 4 || c == 5) vsF1->SetColComboList(c, QString());
        if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter && keyCode != 13) return;
        // Cleared before the move, so the grid does not act on the same Enter once more after
        // LinesEnter has placed the cursor.
        keyCode = 0;
        LinesEnter();
    });
    // One limit serves the whole grid, so it is set before every edit: 7 characters for quantity
    // and price, and 0 put back for the other columns.
    connect(vsF1, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsF1->SetEditMaxLength(col == 4 || col == 5 ? 7 : 0); });
    AmountCells(vsF1, [](int col) { return col == 5 || col == 6; });
    connect(vsF1, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        if (k == 13) {
            // At once, not later: a key typed right after the Enter belongs
            // to the cell the Enter moves to.
            k = 0;
            LinesEnter();
            return;
        }
        // Quantity and price each go by their own precision; the text and the selection are handed
        // over because the key may replace part of what is there.
        if (col == 4 || col == 5)
            k = DbAccess::FilterNumberKey(k, vsF1->EditText(), col == 4 ? intQtyPrecision : intPricePrecision,
                                          vsF1->EditSelStart(), vsF1->EditSelLength(), false);
    });
}

void frmSCashSale::SetCashSaleTips() {
    kvtSaleOrderID->setToolTip(QStringLiteral("销售单号输入,可单击按钮选择"));
    kvtDate->setToolTip(QStringLiteral("日期输入格式为: yyyy年mm月dd"));
    kvtSaleRep->setToolTip(QStringLiteral("可直接输入销售代表代码,也可单击右边按钮选择"));
    kvtCustID->setToolTip(QStringLiteral("可直接输入客户代码,也可单击右边按钮选择,默认收货地址和发票地址相同"));
    kvtShipWay->setToolTip(QStringLiteral("可直接输入运输方式代码,也可单击右边按钮选择"));
    kvtPayMethod->setToolTip(QStringLiteral("可直接输入付款方式代码,也可单击右边按钮选择"));
}

// Needs both precisions, which the constructor reads beforehand. The format string sets captions
// and the column count is fixed afterwards, so the hidden last column exists before it is used.
void frmSCashSale::GridSetup() {
    vsF1->SetRedraw(false);
    // No column is fixed, because the item code in column 0 has to be typed into.
    vsF1->SetFixedCols(0);
    vsF1->SetFormatString(QStringLiteral("货品代码|货品名称    |规格   |单位|数量|单价    |金额      |"));
    vsF1->SetCols(kCols);
    for (int c = 0; c < kCols; ++c) vsF1->SetFixedAlignment(c, 4);
    // The note stays with its row out of sight: it decides whether the quantity has a button and
    // feeds the package dialog.
    vsF1->SetColHidden(7, true);
    vsF1->SetColFormat(4, DbAccess::NumberFormat(intQtyPrecision));
    vsF1->SetColFormat(5, DbAccess::NumberFormat(intPricePrecision));
    vsF1->SetColFormat(6, QStringLiteral("0.00"));
    const int widths[] = {1200, 1900, 1100, 700, 1100, 1200, 1500};
    // Seven widths for the seven visible columns; the hidden one has none, so this loop must not
    // run to kCols.
    for (int c = 0; c < 7; ++c) vsF1->SetColWidth(c, widths[c]);
    // The selection looks like any other cell, which leaves the colours set by CellEntered as the
    // mark of the current cell.
    vsF1->SetBackColorSel(vsF1->BackColor());
    vsF1->SetForeColorSel(QColor(Qt::black));
    vsF1->SetRows(6);
    SetGridFormat(vsF1, QStringLiteral("<<<^>>>"), true);
    vsF1->SetRedraw(true);
}

// A row outside the lines gives an empty code, so callers can ask for row - 1 without a test. The
// header counts as having no code, or its caption would pass for one.
QString frmSCashSale::Code(int row) const {
    return row >= 1 && row < vsF1->Rows() ? vsF1->TextMatrix(row, 0) : QString();
}

// ---- window state -----------------------------------------------------------

void frmSCashSale::ClearCashSale() {
    ClearFormControls(this);
    for (QLabel* l : {lblCustName, lblDept, lblInvoiceAddress, lblPostalCode1, lblPostalCode2, lblViaStation}) Clear(l);
    lblRealAmount->setText(QString());
    vsTab->SetCurrTab(0);
    // Unlocking the controls and setting blnEditing undo what DataRead does to show a stored sale;
    // one without the other would leave the window half open.
    LockControls(this, false);
    blnEditing = true;
    fraAudit->hide();
    rtbContract->clear();
    SetControlBackColor(rtbContract, 0xF0F0F0);
    contractFile_.clear();
    // Locked until a customer is picked, since the addresses offered belong to the customer.
    kvtShipAddress->SetLocked(true);
    lblAmount->setText(QString());
    // Reset together with its label: SaveIfAsked and DataSave go by this number, not by the text
    // on show.
    total_ = 0;
    // A cleared window keeps no code of an earlier entry and forgets the sale
    // it showed, so neither an old code nor an old number reaches a save.
    for (kvText* box : {kvtSaleOrderID, kvtPayMethod, kvtShipWay, kvWarehouse, kvtSaleRep})
        SetControlTag(box, QString());
    // Cuts back a grid that grew during an earlier entry to the header and five lines.
    vsF1->SetRows(6);
    for (int r = 1; r < vsF1->Rows(); ++r) vsF1->SetRowHeight(r, 270);
    vsF1->SetRow(1);
    vsF1->SetCol(1);
}

// Fills name and code together: the first settlement method, the shipping way marked as default
// and the main warehouse. Without a main warehouse both its name and its code are empty, and
// DataSave then asks for one.
void frmSCashSale::CashSaleDefaults() {
    TakeFirstCodeAndName(kvtPayMethod, kPayMethodSql);
    TakeFirstCodeAndName(kvtShipWay, kShipWaySql + QStringLiteral("where [default]<>0 "));
    Recordset inv = gConn->OpenRecordset(QStringLiteral("SELECT * FROM sInvoiceType where [default]<>0 "));
    kvtInvoiceType->SetText(inv.IsEOF() ? QString() : FieldValue(inv.Fields(QStringLiteral("InvoiceType"))).toString());
    Recordset wh = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where mainWH<>0 "));
    kvWarehouse->SetText(wh.IsEOF() ? QString() : FieldValue(wh.Fields(QStringLiteral("whname"))).toString());
    SetControlTag(kvWarehouse,
                  wh.IsEOF() ? QString() : FieldValue(wh.Fields(QStringLiteral("warehouseid"))).toString());
}

// True only when the user answers yes. No question is put when a stored sale is on show, the total
// rounds to zero, or the customer or the number is missing. False therefore covers "nothing to
// ask", "no" and "cancel"; only *cancelled tells the last one apart.
bool frmSCashSale::SaveIfAsked(const QString& word, bool withCancel, bool* cancelled) {
    if (cancelled) *cancelled = false;
    if (!blnEditing || RoundTo(total_, 2) == 0 || kvtCustID->Text().isEmpty() || kvtSaleOrderID->Text().isEmpty())
        return false;
    const int answer = AskSaveEntry(this, word, withCancel ? ui::vbYesNoCancel : ui::vbYesNo);
    if (answer == ui::vbCancel) {
        if (cancelled) *cancelled = true;
        return false;
    }
    return answer == ui::vbYes;
}

void frmSCashSale::NewCashSale() {
    bool cancelled = false;
    // Asked without a cancel button: the choice is to save the entry or to drop it.
    if (SaveIfAsked(QStringLiteral("新增"), false, &cancelled)) {
        SaveFromToolbar();
        // Returns whether or not the save worked. After a success DataSave has already started the
        // next entry; after a refusal the typed entry must stay, so the clearing below must not
        // run.
        return;
    }
    if (cancelled) return;
    ClearCashSale();
    CashSaleDefaults();
    vsTab->SetCurrTab(0);
    kvtSaleOrderID->setFocus();
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmSCashSale::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvtDate)
                DateCheck();
            else if (active == kvtSaleRep)
                SaleRepCheck();
            else if (active == kvtShipAddress)
                ShipAddressCheck();
            else if (active == kvtPayMethod)
                PayMethodCheck();
            else if (active == kvtShipWay)
                ShipWayCheck();
            else if (active == kvtCustID)
                CustIDCheck();
            else if (active == kvWarehouse)
                WarehouseCheck();
            else if (active == kvtTemplate)
                TemplateLeft();
            else if (active == vsF1 && vsF1->IsEditing())
                vsF1->FinishEditing();
        }))
        return false;
    return DataSave();
}

void frmSCashSale::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        NewCashSale();
    } else if (word == QStringLiteral("保存")) {
        SaveFromToolbar();
    } else if (word == QStringLiteral("打印")) {
        // Only a stored sale is printed; during an entry the button does nothing.
        if (!blnEditing) Print();
    } else if (word == QStringLiteral("清除")) {
        // Unlike 新增, this asks nothing: the entry is dropped at once. The defaults are not filled
        // in again either, so the boxes are left blank.
        ClearCashSale();
        vsTab->SetCurrTab(0);
        kvtSaleOrderID->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Leaving the ship-to address forward, by Enter or Tab, goes into the lines on
// page 0 whichever page is shown, the first line's code current.
void frmSCashSale::EnterLines() {
    // The grid sits on page 0, so that page is brought up before the grid gets the keyboard.
    vsTab->SetCurrTab(0);
    vsF1->Select(1, 0);
    vsF1->setFocus(Qt::TabFocusReason);
}

void frmSCashSale::Form_KeyDown(int& keyCode, int& shift) {
    // Only a plain Tab out of the ship-to address is taken over. With Shift held, or from another
    // control, the base class handles the key.
    if (keyCode == 9 && shift == 0 && blnEditing && ActiveControl(this) == kvtShipAddress) {
        keyCode = 0;
        EnterLines();
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

void frmSCashSale::Form_KeyPress(int& keyAscii) {
    QWidget* active = ActiveControl(this);
    // On a stored sale each key but Enter is swallowed and answered with the message that the
    // record is locked.
    if (!blnEditing) {
        if (keyAscii == 13) return;
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    if (keyAscii == 13) {
        // The grid deals with Enter in its own key handlers, so the key is passed on unchanged.
        // Clearing it here would take it away from them.
        if (active == vsF1) return;
        keyAscii = 0;
        if (active == kvtShipAddress) {
            EnterLines();
            return;
        }
        // The warehouse is the last box of page 0, so its Enter turns the page. The check runs
        // first, while the box can still be typed in again; an empty box is let through, and
        // DataSave asks for it later.
        if (active == kvWarehouse) {
            if (!kvWarehouse->Text().isEmpty()) {
                WarehouseCheck();
                // A warehouse refused is asked for again on this page.
                if (kvWarehouse->Text().isEmpty()) return;
            }
            vsTab->SetCurrTab(1);
            kvtInvoiceType->setFocus();
            return;
        }
        FocusNextField(this);
        return;
    }
    // Keys in the grid are filtered by its own handler according to the column, so the filter for
    // the header boxes must not touch them.
    if (active == vsF1) return;
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'%\"&_[ ]?"), false, false);
}

void frmSCashSale::closeEvent(QCloseEvent* event) {
    bool cancelled = false;
    // Yes saves and closes only if the save succeeds. No falls through to the close and loses the
    // entry. Cancel comes back as false with the flag set and is caught below.
    if (SaveIfAsked(QStringLiteral("退出"), true, &cancelled) && !SaveFromToolbar()) {
        // The save was refused or failed: the entry stays.
        event->ignore();
        return;
    }
    if (cancelled) {
        event->ignore();
        return;
    }
    // Logged only once the close is certain; both ways of staying open have returned by now.
    WriteWorkLog(kCaption, opCloseForm);
    WorkWindow::closeEvent(event);
}

// Prints the line grid under a header put together from what the boxes show, so names appear and
// not codes. Address and telephone are left blank when cmyinfo has no row.
void frmSCashSale::Print() {
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from cmyinfo"));
    const QString address = rs.IsEOF() ? QString() : FieldValue(rs.Fields(QStringLiteral("AddressInlaw"))).toString();
    const QString phone = rs.IsEOF() ? QString() : FieldValue(rs.Fields(QStringLiteral("Phone"))).toString();
    const QString header = QStringLiteral("订购日期:|") + kvtDate->Text() + QStringLiteral("|单据号:|") +
                           kvtSaleOrderID->Text() + QStringLiteral("|客户:|") + lblCustName->text() +
                           QStringLiteral(";||") + QStringLiteral("|到货地址:|") + kvtShipAddress->Text() +
                           QStringLiteral("|运输方式:|") + kvtShipWay->Text() + QStringLiteral("$业务员:|") +
                           kvtSaleRep->Text() + QStringLiteral("||") + QStringLiteral("|总金额:|") + lblAmount->text() +
                           QStringLiteral(";|单位地址：|") + address + QStringLiteral("|联系电话：|") + phone;
    PrintGrid(QStringLiteral("SCashSale"), ControlTag(this), 2, vsF1, 0, 22, header);
}

// ---- header fields ----------------------------------------------------------

void frmSCashSale::SaleOrderIDLeft() {
    const QString text = kvtSaleOrderID->Text();
    if (!text.isEmpty()) {
        // A number that belongs to a stored cash sale opens that sale. Any other number stays as
        // typed, as the number of the new entry.
        if (gConn->Exists(QStringLiteral("select 1 from sOrder where Ordertype='现款销售' and SaleOrderID=?"), {text}))
            DataRead();
        return;
    }
    try {
        // An empty box gets a proposed number. If that fails the error is told and the box stays
        // empty, which DataSave refuses later.
        kvtSaleOrderID->SetText(ProposeCashSaleNumber(*gConn));
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// The list shows cash sales only. Element 0 of gPopResult says whether a row was picked, and the
// columns follow from 1 in the order of the select, so changing that order changes the indexes
// below.
void frmSCashSale::PickSaleOrder() {
    gPopSQL = QStringLiteral("SELECT sOrder.SaleOrderID as 订单号, sCustomers.CustName as 客户名称 "
                             "FROM sCustomers INNER JOIN sOrder ON sCustomers.CustID = sOrder.CustID "
                             " where Ordertype='现款销售'   ORDER BY sOrder.SaleOrderID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtSaleOrderID->SetText(gPopResult.value(1).toString());
    if (kvtSaleOrderID->Text().isEmpty())
        ClearCashSale();
    else
        DataRead();
}

void frmSCashSale::DateCheck() { PutDateText(kvtDate, DateTextOrProposed); }

// Takes a code or a name and leaves the name in the box and the code in its tag. Only the tag is
// saved, so a text that has not passed this check would go with the code from before;
// SaveFromToolbar therefore runs the check of the box that has the keyboard.
void frmSCashSale::PayMethodCheck() {
    if (kvtPayMethod->Text().isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(kPayMethodSql);
    if (rs.IsEOF() || !FindCodeOrName(rs, kvtPayMethod->Text(), QStringLiteral("代码"), QStringLiteral("结算方式"))) {
        RefuseCode(kvtPayMethod);
        return;
    }
    kvtPayMethod->SetText(FieldValue(rs.Fields(1)).toString());
    SetControlTag(kvtPayMethod, FieldValue(rs.Fields(0)).toString());
}

void frmSCashSale::ShipWayCheck() {
    if (!blnEditing || kvtShipWay->Text().isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(kShipWaySql);
    if (rs.IsEOF() || !FindCodeOrName(rs, kvtShipWay->Text(), QStringLiteral("代码"), QStringLiteral("运输方式"))) {
        // Returns before box and tag are written, so a text that matches nothing does not become a
        // pair of name and code.
        RefuseCode(kvtShipWay);
        return;
    }
    kvtShipWay->SetText(FieldValue(rs.Fields(1)).toString());
    SetControlTag(kvtShipWay, FieldValue(rs.Fields(0)).toString());
}

// An empty text is not let off here as in the other checks: it is looked up like any other and
// refused when nothing matches. Only warehouses in use are searched, the same set the picker
// offers.
void frmSCashSale::WarehouseCheck() {
    if (!blnEditing) return;
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where whuseflag<>0"));
    if (!FindCodeOrName(rs, kvWarehouse->Text(), QStringLiteral("warehouseid"), QStringLiteral("whname"))) {
        RefuseCode(kvWarehouse);
        return;
    }
    kvWarehouse->SetText(FieldValue(rs.Fields(QStringLiteral("WHName"))).toString());
    SetControlTag(kvWarehouse, FieldValue(rs.Fields(QStringLiteral("WareHouseID"))).toString());
}

// The department label is left out on purpose of scope: it belongs to the sales representative and
// not to the customer.
void frmSCashSale::ClearCustomerLabels() {
    for (QLabel* l : {lblCustName, lblInvoiceAddress, lblPostalCode1, lblPostalCode2, lblViaStation})
        l->setText(QString());
    kvtShipAddress->SetText(QString());
}

void frmSCashSale::PickCustomer() {
    if (!blnEditing) return;
    // With no customer on file at all the list would be empty, so the user is sent to set up
    // customers first.
    if (!gConn->Exists(QStringLiteral("SELECT CustID FROM sCustomers"))) {
        FormParts::Info(QStringLiteral("请先维护客户档案!"));
        return;
    }
    gPopSQL = QStringLiteral(
        "SELECT CustID as 客户代码,CustName as 客户名称 FROM sCustomers where [Active]<>0  ORDER BY CustID  ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtCustID->SetText(gPopResult.value(1).toString());
    lblCustName->setText(gPopResult.value(2).toString());
    // A picked row whose code is blank counts as no customer: the box and the labels are emptied
    // and the address is locked again.
    if (TrimSpaces(kvtCustID->Text()).isEmpty()) {
        kvtCustID->SetText(QString());
        ClearCustomerLabels();
        kvtShipAddress->SetLocked(true);
        return;
    }
    // A customer is known now, so the ship-to address may be changed; FillInvoiceAddress then
    // proposes one.
    kvtShipAddress->SetLocked(false);
    FillInvoiceAddress();
}

void frmSCashSale::CustIDCheck() {
    const QString text = kvtCustID->Text();
    if (text.isEmpty()) return;
    if (!gConn->Exists(QStringLiteral("SELECT CustID FROM sCustomers where [Active]<>0"))) {
        ClearCustomerLabels();
        kvtShipAddress->SetLocked(true);
        return;
    }
    // An unknown code and an inactive customer both find no row, which shows as an invalid
    // variant. The customer picker applies the same condition, so what it offers is accepted here.
    const QVariant name =
        gConn->Scalar(QStringLiteral("SELECT CustName FROM sCustomers where [Active]<>0 and CustID=?"), {text});
    if (!name.isValid()) {
        ClearCustomerLabels();
        // The picker is passed as a callback for RefuseCode, so the refusal and the list of valid
        // customers stay tied together.
        RefuseCode(kvtCustID, [this] { PickCustomer(); });
    } else {
        lblCustName->setText(name.toString());
    }
    FillInvoiceAddress();
}

// The invoice address is also proposed as the ship-to address, which is why its postcode goes into
// both postcode labels. Province, city and address are joined without a separator;
// ShipAddressCheck joins them the same way to recognise the text.
void frmSCashSale::FillInvoiceAddress() {
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT * FROM sCustAddress WHERE custID=? and AddressType='发票地址'"),
                             {TrimSpaces(kvtCustID->Text())});
    if (rs.IsEOF()) return;
    lblInvoiceAddress->setText(FieldValue(rs.Fields(QStringLiteral("Province"))).toString() +
                               FieldValue(rs.Fields(QStringLiteral("City"))).toString() +
                               FieldValue(rs.Fields(QStringLiteral("Address"))).toString());
    lblPostalCode1->setText(FieldValue(rs.Fields(QStringLiteral("PostalCode"))).toString());
    lblPostalCode2->setText(lblPostalCode1->text());
    lblViaStation->setText(FieldValue(rs.Fields(QStringLiteral("ViaStation"))).toString());
    kvtShipAddress->SetText(lblInvoiceAddress->text());
}

void frmSCashSale::PickShipAddress() {
    if (!blnEditing) return;
    if (kvtCustID->Text().isEmpty()) {
        FormParts::Info(QStringLiteral("请先选择客户!"));
        return;
    }
    // The picker takes a finished statement and no bound values, so the customer code is put into
    // the text through SqlQuote.
    gPopSQL = QStringLiteral("SELECT [Province]||[City]||[Address] as 到达地址,postalcode as 邮编,viaStation as 路过站 "
                             "FROM sCustAddress WHERE CustID ='%1'")
                  .arg(SqlQuote(kvtCustID->Text()));
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtShipAddress->SetText(gPopResult.value(1).toString());
    lblPostalCode2->setText(gPopResult.value(2).toString());
    lblViaStation->setText(gPopResult.value(3).toString());
}

// Compares the whole text with each stored address of the customer and, on a match, brings in the
// postcode and the station that go with it. coalesce is needed because one null part would make
// the joined text null and the address could never match.
void frmSCashSale::ShipAddressCheck() {
    const QString text = kvtShipAddress->Text();
    if (text.isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT coalesce([Province],'')||coalesce([City],'')||coalesce([Address],'') as 到达地址,"
                       "postalcode as 邮编,viaStation as 路过站 FROM sCustAddress WHERE CustID=?"),
        {kvtCustID->Text()});
    if (rs.IsEOF()) return;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (FieldValue(rs.Fields(0)).toString() != text) continue;
        kvtShipAddress->SetText(FieldValue(rs.Fields(0)).toString());
        lblPostalCode2->setText(FieldValue(rs.Fields(1)).toString());
        lblViaStation->setText(FieldValue(rs.Fields(2)).toString());
        return;
    }
    // An address that is not on file stays as typed, but the postcode and station of an earlier
    // address would be wrong beside it and are emptied.
    lblPostalCode2->setText(QString());
    lblViaStation->setText(QString());
}

// The picker's statement differs from kSaleRepSql only in its headings. Code, name and department
// are all set here, so the pick needs no further check.
void frmSCashSale::PickSaleRep() {
    if (!blnEditing) return;
    gPopSQL = QStringLiteral("SELECT gEmployee.EmpId as 代码, gEmployee.EmpName as 姓名, gDept.DeptName as 部门 "
                             "FROM gEmployee left JOIN gDept ON gEmployee.DeptID = gDept.DeptId Order by EmpId");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtSaleRep, gPopResult.value(1).toString());
    kvtSaleRep->SetText(gPopResult.value(2).toString());
    lblDept->setText(gPopResult.value(3).toString());
}

// The name is given to the search before the code. A match leaves the name in the box, the code in
// the tag and the department in its label.
void frmSCashSale::SaleRepCheck() {
    if (kvtSaleRep->Text().isEmpty()) {
        // An emptied box empties the tag too, so the sale is saved without a representative and
        // not with the one chosen before.
        SetControlTag(kvtSaleRep, QString());
        return;
    }
    Recordset rs = gConn->OpenRecordset(kSaleRepSql);
    if (rs.IsEOF()) return;
    if (FindCodeOrName(rs, kvtSaleRep->Text(), QStringLiteral("EmpName"), QStringLiteral("EmpId"))) {
        kvtSaleRep->SetText(FieldValue(rs.Fields(QStringLiteral("EmpName"))).toString());
        SetControlTag(kvtSaleRep, FieldValue(rs.Fields(QStringLiteral("EmpId"))).toString());
        lblDept->setText(FieldValue(rs.Fields(QStringLiteral("所属部门"))).toString());
        return;
    }
    RefuseCode(kvtSaleRep, [this] { PickSaleRep(); });
}

// contractFile_ names the file the contract text was read from. An empty path forgets the file but
// leaves the text in rtbContract alone.
void frmSCashSale::LoadContract(const QString& path) {
    if (path.isEmpty()) {
        contractFile_.clear();
        return;
    }
    // A file that cannot be read leaves the contract without a file, silently.
    contractFile_ = rtbContract->SetFileName(path) ? path : QString();
}

void frmSCashSale::PickTemplate() {
    if (!blnEditing) return;
    // The template must be an existing file; a cancel changes nothing.
    const QString path = ui::GetOpenFileName(this, QString(), QStringLiteral("*.txt|*.txt"));
    if (path.isEmpty()) return;
    kvtTemplate->SetText(path);
    LoadContract(path);
}

void frmSCashSale::TemplateLeft() { LoadContract(kvtTemplate->Text()); }

// ---- item grid --------------------------------------------------------------

void frmSCashSale::CellEntered() {
    if (!blnEditing) return;
    vsF1->SetTabBehavior(flexTabCells);
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1) return;
    // A code may be typed in row 1 or right under a line that has one, so the lines fill from the
    // top without gaps.
    const bool hasCode = !Code(row).isEmpty();
    const bool aboveCode = row == 1 || !Code(row - 1).isEmpty();
    // Name, model and unit are never typed: FillRowFromCode brings them from the item.
    // CellTakesKey follows the same rule for the Enter key, so the two have to change together.
    vsF1->SetEditable((hasCode && (col == 4 || col == 5 || col == 6)) || (col == 0 && aboveCode));
    if (row == 1 || hasCode || aboveCode) {
        HideSelectionHighlight(vsF1, row);
        if (col == 0 || col == 4 || col == 5 || col == 6) {
            vsF1->SetCell(flexcpBackColor, row, col, row, col, kActiveBack);
            vsF1->SetCell(flexcpForeColor, row, col, row, col, kActiveFore);
        }
        if (col == 0) vsF1->SetColComboList(0, QStringLiteral("..."));
        // The package dialog works from the note in column 7, so its button shows only on a line
        // that has one.
        if (col == 4) vsF1->SetColComboList(4, vsF1->TextMatrix(row, 7).isEmpty() ? QString() : QStringLiteral("..."));
        // The price button shows when the item has entries in the price list, since PickPrice
        // reads that same table.
        if (col == 5 && gConn->Exists(QStringLiteral("select 1 from iItemPriceS where itemId=?"), {Code(row)}))
            vsF1->SetColComboList(5, QStringLiteral("..."));
        if (col == 6) vsF1->SetColComboList(6, QString());
    } else {
        // This row lies below the first free one, so the lines are at an end and the keyboard goes
        // on to the settlement method.
        kvtPayMethod->setFocus();
    }
}

// Takes off the colours CellEntered gave the current cell. It relies on Row and Col still naming
// the cell being left, so it has to run before the cursor moves.
void frmSCashSale::CellLeft() {
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1 || col < 0) return;
    vsF1->SetCell(flexcpBackColor, row, col, row, col, 0);
    vsF1->SetCell(flexcpForeColor, row, col, row, col, 0);
}

// A handler that decides where the cursor goes next (the price after a
// confirmed quantity, the amount after a price, the code of a line refused or
// emptied to be typed again).
void frmSCashSale::PlaceCursor(int col) {
    vsF1->SetCol(col);
    // Tells LinesEnter that the cell has been chosen, so that the Enter which ended the edit does
    // not move on from it.
    cursorPlaced_ = true;
}

// The cells a key is typed into: the code of a line, or of the empty row
// under the last line (row 1 always), and a line's quantity, price and amount.
bool frmSCashSale::CellTakesKey(int row, int col) const {
    // Keeps the rule by which CellEntered makes a cell editable; if they differed, Enter could
    // stop on a locked cell or pass over an open one.
    if (row < 1 || row >= vsF1->Rows()) return false;
    if (col == 0) return row == 1 || !Code(row - 1).isEmpty();
    return col >= 4 && col <= 6 && !Code(row).isEmpty();
}

// Enter in the lines, on a cell or in its editor: the edit is taken first; a
// refused one stays in its cell to be typed again, and the cursor stands
// where the edit's handler put it. Else from a line's code past its name,
// model and unit to the quantity, and on from cell to cell that takes a key;
// a line with no code ends the lines and the keyboard goes on to the
// settlement method.
void frmSCashSale::LinesEnter() {
    EnterAlongItemLine(
        this, vsF1, cursorPlaced_, [this](int r, int c) { return CellTakesKey(r, c); }, [this] { CellLeft(); },
        kvtPayMethod);
}

// Keeps an empty row under the last line. In a grid of 6 rows a code in row 5 adds row 6; as long
// as the last row is empty nothing is added.
void frmSCashSale::AppendRowIfLast() {
    if (Code(vsF1->Rows() - 1).isEmpty()) return;
    vsF1->SetRows(vsF1->Rows() + 1);
    vsF1->SetRowHeight(vsF1->Rows() - 1, 270);
}

// Fills a line from the code in its first cell. True means the line is complete, and PickItem
// moves on to the quantity only then; an emptied code, an item not found and a duplicate all give
// false.
bool frmSCashSale::FillRowFromCode(int row) {
    const QString code = vsF1->TextMatrix(row, 0);
    // Emptying the code empties the whole line, the hidden note included, so that no amount
    // without an item stays in the total.
    if (code.isEmpty()) {
        for (int c = 0; c < kCols; ++c) vsF1->SetTextMatrix(row, c, QString());
        RefreshTotals();
        return false;
    }
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT ItemID, ItemName, Model, Unit, retail, multipackagenote From iItem "
                                            "where active<>0 and ItemID=?"),
                             {code});
    if (rs.IsEOF()) return false;
    // The code as the item table spells it replaces the typed one in the cell and is the one
    // compared with the other lines.
    const QString found = FieldValue(rs.Fields(0)).toString();
    for (int r = 1; r < vsF1->Rows(); ++r) {
        // An item may stand on one line only. The row itself is skipped, since it already holds
        // the typed code, and upper and lower case count as equal.
        if (r != row && vsF1->TextMatrix(r, 0).compare(found, Qt::CaseInsensitive) == 0) {
            FormParts::Info(QStringLiteral("此货品已录入!"));
            for (int c = 0; c < kCols; ++c) vsF1->SetTextMatrix(row, c, QString());
            RefreshTotals();
            vsF1->SetRow(row);
            // The row is left without a current column: its code is asked again.
            PlaceCursor(0);
            vsF1->RefuseEdit();
            return false;
        }
    }
    // A new line starts with quantity 1, so its amount equals its price: a retail price of 12.5
    // gives 1, 12.5 and 12.5.
    const QString retail = rt::NumberText(FieldValue(rs.Fields(4)).toDouble());
    const QStringList cells{found,
                            FieldValue(rs.Fields(1)).toString(),
                            FieldValue(rs.Fields(2)).toString(),
                            FieldValue(rs.Fields(3)).toString(),
                            QStringLiteral("1"),
                            retail,
                            retail,
                            FieldValue(rs.Fields(5)).toString()};
    for (int c = 0; c < kCols; ++c) vsF1->SetTextMatrix(row, c, cells[c]);
    // The unit takes no typing: the Enter or the Tab that follows a code goes
    // on from it to the quantity, which the next key typed goes into.
    vsF1->SetCol(3);
    // The code is in the cell by now, which is what AppendRowIfLast looks at to decide whether a
    // new empty row is due.
    AppendRowIfLast();
    RefreshTotals();
    return true;
}

// Works on frmPop itself instead of ShowPopPicker, because the stock column can be given the
// quantity format only between Load and ExecModal. The left joins list an item without stock too,
// and an item stocked in several warehouses appears once for each.
void frmSCashSale::PickItem(int row) {
    gPopSQL = QStringLiteral(
        " SELECT iItem.ItemID AS 代码, iItem.ItemName AS 货品名称, iItem.Model AS 规格, iWarehouse.WHName AS 仓库, "
        "iInv.QuantityInStock AS 当前库存  FROM (iitem LEFT JOIN iInv ON iitem.ItemID = iInv.ItemID) left join "
        "iWarehouse  ON iWarehouse.WareHouseID = iInv.WarehouseID where iItem.active<>0 order by "
        "iItem.itemid,iWarehouse.WareHouseID ; ");
    frmPop* pop = frmPop::Instance();
    pop->appMod = ControlTag(this);
    pop->myForm = this;
    pop->Load();
    if (pop->vsFG && pop->vsFG->Cols() > 4) pop->vsFG->SetColFormat(4, DbAccess::NumberFormat(intQtyPrecision));
    ui::ExecModal(pop);
    if (!gPopResult.value(0).toBool()) return;
    // The code is written first because FillRowFromCode reads it from the cell.
    vsF1->SetTextMatrix(row, 0, gPopResult.value(1).toString());
    // A picked item goes on to its quantity as a typed code and Enter do,
    // whether or not the grid has the keyboard back yet from the list.
    if (FillRowFromCode(row)) vsF1->SetCol(4);
}

void frmSCashSale::PickPackageUnits(int row) {
    const QString note = vsF1->TextMatrix(row, 7);
    // The dialog starts from the quantity times the factor of the line's unit: 3 of a unit with
    // factor 12 give 36.
    const float base = float(vsF1->ValueMatrix(row, 4)) * GetUnitFactor(vsF1->TextMatrix(row, 3), note);
    const QString total = AskPackageTotal(this, note, base, kArea);
    // An empty text changes nothing, so the quantity on the line stays.
    if (total.isEmpty()) return;
    // The new quantity takes the same way as a typed one, so it is compared with the stock and the
    // amount and total follow.
    CheckQuantity(row, rt::SingleText(float(rt::Val(total))));
}

void frmSCashSale::PickPrice(int row) {
    gPopSQL = QStringLiteral("SELECT [PriceName] AS 价格类别, UnitPrice AS 价格  FROM iItemPriceS where ItemID='%1' "
                             "order by iItemPriceS.[Order] ")
                  .arg(DbAccess::SqlEscape(Code(row)));
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // The picked price is turned from money text into a plain number text, because ValueMatrix
    // reads it back from the cell in the next step.
    vsF1->SetTextMatrix(row, 5, MoneyToNumText(gPopResult.value(2).toString()));
    const double qty = vsF1->ValueMatrix(row, 4), price = vsF1->ValueMatrix(row, 5);
    // A blank quantity or price gives 0; otherwise 3 at 2.5 gives 7.5.
    const double amount = qty == 0 || price == 0 ? 0 : RoundTo(price * qty, 2);
    // Beyond the limit the line keeps its price but gets an amount of 0, so it adds nothing to the
    // total.
    if (amount > kAmountLimit) {
        FormParts::Info(kTooBig);
        vsF1->SetTextMatrix(row, 6, QStringLiteral("0"));
    } else {
        vsF1->SetTextMatrix(row, 6, rt::NumberText(amount));
    }
    RefreshTotals();
}

// Columns without a picker do nothing, and on a stored sale no button acts.
void frmSCashSale::CellButton(int row, int col) {
    if (!blnEditing) return;
    if (col == 0) PickItem(row);
    if (col == 4) PickPackageUnits(row);
    if (col == 5) PickPrice(row);
}

// Compares the quantity with the stock of the item and works the amount out again. False comes
// only from a "no" to selling more than there is, and the callers then decide what happens to the
// edit: CellValidate keeps it open, PickPackageUnits leaves the cell blank.
bool frmSCashSale::CheckQuantity(int row, const QString& text) {
    const QVariant stockValue =
        gConn->Scalar(QStringLiteral("select CurrentQty from iItem where Itemid=?"), {Code(row)});
    if (!stockValue.isValid()) return true;
    // Stock and quantity are both narrowed to float, so a difference too small for a float does
    // not bring up the question.
    const float stock = float(stockValue.toDouble());
    // Written to the cell first, because the comparison and the amount below read the number from
    // there. An empty text leaves the quantity that is in the cell.
    if (!text.isEmpty()) vsF1->SetTextMatrix(row, 4, text);
    bool accepted = true;
    const float qty = float(vsF1->ValueMatrix(row, 4));
    if (qty > stock) {
        const QString question = QStringLiteral("现销售数量: ") + rt::SingleText(qty) +
                                 QStringLiteral("    实际库存数量: ") + rt::SingleText(stock) +
                                 QStringLiteral("\n确认数量正确吗?");
        if (FormParts::Info(question, ui::vbYesNo) == ui::vbNo) {
            // With a stock of 10 and 12 typed, "no" blanks the quantity, and the amount worked out
            // below becomes 0.
            vsF1->SetTextMatrix(row, 4, QString());
            accepted = false;
        } else {
            PlaceCursor(5);
        }
    }
    const double q = vsF1->ValueMatrix(row, 4), p = vsF1->ValueMatrix(row, 5);
    vsF1->SetTextMatrix(row, 6, rt::NumberText(q == 0 || p == 0 ? 0 : ToMoney(q * p)));
    RefreshTotals();
    return accepted;
}

// Compares the price with the item's cost and works the amount out again. False makes CellValidate
// keep the edit open: either the user declined to sell below cost, or the amount went beyond the
// limit.
bool frmSCashSale::CheckPrice(int row, const QString& text) {
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select cost,retail from iItem where ItemId=?"), {Code(row)});
    // An item that is not found counts with cost 0, so a price of 0 or more brings no question.
    const double cost = rs.IsEOF() ? 0 : FieldValue(rs.Fields(0)).toDouble();
    // An empty price is stored as "0", so the cell is never left blank by this check.
    vsF1->SetTextMatrix(row, 5, text.isEmpty() ? QStringLiteral("0") : text);
    bool accepted = true;
    // A price equal to the cost passes without a question. For a cost of 8 and a typed 7.5 the
    // user is asked, and "no" sets the price to 0 and with it the amount.
    if (rt::Val(text) < cost) {
        if (FormParts::Info(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), ui::vbYesNo) == ui::vbNo) {
            vsF1->SetTextMatrix(row, 5, QStringLiteral("0"));
            accepted = false;
        }
    }
    const double q = vsF1->ValueMatrix(row, 4), p = vsF1->ValueMatrix(row, 5);
    const double amount = q == 0 || p == 0 ? 0 : ToMoney(q * p);
    if (amount > kAmountLimit) {
        FormParts::Info(kTooBig);
        // The amount is set to 0 before the total is formed, or the oversized figure would be part
        // of it.
        vsF1->SetTextMatrix(row, 6, QStringLiteral("0"));
        RefreshTotals();
        return false;
    }
    vsF1->SetTextMatrix(row, 6, rt::NumberText(amount));
    RefreshTotals();
    return accepted;
}

// Checks an edit before the grid takes it. For a refused quantity or price, cancel rejects the
// value and RefuseEdit is called so that the cell is typed again; code, quantity and price have
// their checks, an amount passes as typed.
void frmSCashSale::CellValidate(int row, int col, bool& cancel) {
    if (!blnEditing) return;
    const QString text = vsF1->EditText();
    if (col == 0) {
        if (text.isEmpty()) return;
        if (gConn->Exists(QStringLiteral("SELECT ItemID From iItem where Itemid=?"), {text})) {
            // A known code only gets its colours reset here. The line itself is filled in
            // CellAfterEdit, once the grid has taken the code into the cell that FillRowFromCode
            // reads.
            vsF1->SetCell(flexcpForeColor, row, 0, row, kCols - 1, 0);
            return;
        }
        const bool toCard = FormParts::OfferNewItem(text);
        // An unknown code clears what the line showed, because those cells described the former
        // item.
        for (int c = 0; c <= 6; ++c) vsF1->SetTextMatrix(row, c, QString());
        vsF1->SetEditText(QString());
        // The line stays empty with its code current: closed, the card gives
        // the keyboard back to it for the code saved. No: the code is asked
        // again, for another code.
        PlaceCursor(0);
        if (!toCard) vsF1->RefuseEdit();
        RefreshTotals();
        return;
    }
    // Without an item there is neither stock nor cost to compare with.
    if (Code(row).isEmpty()) return;
    if (col == 4) {
        if (!CheckQuantity(row, text)) {
            vsF1->SetEditText(QString());
            cancel = true;
            vsF1->RefuseEdit();
        }
    } else if (col == 5) {
        if (!CheckPrice(row, text)) {
            // The "0" selected: the price typed next replaces it.
            vsF1->SetEditText(vsF1->TextMatrix(row, 5));
            cancel = true;
            vsF1->RefuseEdit();
        }
    }
}

// Runs once an edit has passed CellValidate. The quantity needs no branch, because CheckQuantity
// has already worked out its amount.
void frmSCashSale::CellAfterEdit(int row, int col) {
    if (!blnEditing) return;
    if (col == 0) {
        FillRowFromCode(row);
    } else if (col == 5) {
        if (vsF1->TextMatrix(row, 5).isEmpty()) vsF1->SetTextMatrix(row, 5, QStringLiteral("0"));
        PlaceCursor(6);
    } else if (col == 6) {
        if (Code(row).isEmpty()) return;
        // An amount typed by hand stands on its own: quantity and price are emptied, since their
        // product need not match it.
        vsF1->SetTextMatrix(row, 4, QString());
        vsF1->SetTextMatrix(row, 5, QString());
        RefreshTotals();
    }
}

// Each positive amount is rounded to two decimals before it is added, so the total agrees with the
// lines as rounded: 1.50 and 2.25 give 3.75. Blank, zero and negative amounts add nothing.
void frmSCashSale::RefreshTotals() {
    double total = 0;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        const double v = vsF1->ValueMatrix(r, 6);
        if (v > 0) total += RoundTo(v, 2);
        if (std::abs(total) > kCurrencyLimit) {
            FormParts::Info(kTooBig);
            // A sum beyond the limit leaves total_ at 0 and empties quantity, price and amount of
            // the line the cursor is on. When DataSave is the caller, it then stops at its test
            // for a zero total.
            total_ = 0;
            lblAmount->setText(QString());
            const int cur = vsF1->Row();
            if (cur >= 1)
                for (int c = 4; c <= 6; ++c) vsF1->SetTextMatrix(cur, c, QString());
            return;
        }
    }
    total_ = RoundTo(total, 2);
    // A total of zero is shown as blank and not as an amount of 0.00.
    const QString text = total_ == 0 ? QString() : Money(total_);
    lblAmount->setText(text);
    lblRealAmount->setText(text);
}

// ---- save and load ----------------------------------------------------------

CashSaleDoc frmSCashSale::DocFromWindow() const {
    // Codes come from the control tags and names from the boxes. The customer is the exception, as
    // that box holds the code itself. The tags are taken as they are, so the checks of the boxes
    // have to run before this.
    CashSaleDoc doc;
    doc.number = kvtSaleOrderID->Text();
    doc.custId = kvtCustID->Text();
    doc.date = kvtDate->Text();
    doc.shipTo = kvtShipAddress->Text();
    doc.shipWayId = ControlTag(kvtShipWay);
    doc.payMethodId = ControlTag(kvtPayMethod);
    doc.saleRepId = ControlTag(kvtSaleRep);
    doc.invoiceType = kvtInvoiceType->Text();
    doc.warehouseId = ControlTag(kvWarehouse);
    doc.warehouseName = kvWarehouse->Text();
    doc.note = txtOthers->text();
    doc.contractNo = txtContractNo->text();
    doc.contract = rtbContract->Text();
    doc.total = RoundTo(total_, 2);
    // Each row is copied, the empty ones under the last line too, so the receiver gets lines
    // without an item code.
    for (int r = 1; r < vsF1->Rows(); ++r) {
        CashSaleLine l;
        l.itemId = vsF1->TextMatrix(r, 0);
        l.itemName = vsF1->TextMatrix(r, 1);
        l.unit = vsF1->TextMatrix(r, 3);
        // The quantity goes along both as the text in the cell and as a number.
        l.qtyText = vsF1->TextMatrix(r, 4);
        l.qty = vsF1->ValueMatrix(r, 4);
        l.price = vsF1->ValueMatrix(r, 5);
        l.amount = vsF1->ValueMatrix(r, 6);
        doc.lines.append(l);
    }
    return doc;
}

// Each check returns on its first finding, with the keyboard put where the value is missing if
// there is such a box. Nothing is written before SaveCashSale, so a refusal leaves the entry as
// typed.
bool frmSCashSale::DataSave() {
    if (!blnEditing) {
        FormParts::Info(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    // Formed again from the lines, so that the test for zero below and the saved total rest on
    // what the grid holds now.
    RefreshTotals();
    if (kvtSaleOrderID->Text().isEmpty()) {
        FormParts::Info(msg::RequiredMissing());
        kvtSaleOrderID->setFocus();
        return false;
    }
    if (kvtCustID->Text().isEmpty()) {
        FormParts::Info(msg::RequiredMissing());
        kvtCustID->setFocus();
        return false;
    }
    if (RoundTo(total_, 2) == 0) {
        FormParts::Info(QStringLiteral("无订货明细,请查证!"));
        return false;
    }
    // Name and code are both required, because a name without a code in the tag has nothing that
    // can be saved.
    if (IsBlank(kvWarehouse->Text()) || ControlTag(kvWarehouse).isEmpty()) {
        FormParts::Info(msg::RequiredMissing());
        vsTab->SetCurrTab(0);
        kvWarehouse->setFocus();
        return false;
    }
    if (kvtInvoiceType->Text().isEmpty()) {
        FormParts::Info(msg::RequiredMissing());
        // The invoice type is on the second page, which has to be in front before its box is given
        // the keyboard.
        vsTab->SetCurrTab(1);
        kvtInvoiceType->setFocus();
        return false;
    }
    // The document is taken once, and the date check, the stock check and the save all work on
    // this copy.
    const CashSaleDoc doc = DocFromWindow();
    if (!CheckPostingDate(*gConn, QStringLiteral("1004"), doc.date)) {
        kvtDate->setFocus();
        return false;
    }
    // An empty text means that nothing stands in the way; any other text is the reason, told to
    // the user as it is.
    const QString shortage = CashSaleStockProblem(*gConn, doc);
    if (!shortage.isEmpty()) {
        FormParts::Info(shortage);
        return false;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    const CashSaleSaveResult result = SaveCashSale(*gConn, doc, intPricePrecision);
    if (!result.saved) {
        // The progress prompt is taken down before the reason is shown.
        frmPrompt::pubShowMe(QString(), false, false, 0);
        FormParts::Info(result.message);
        return false;
    }
    // Uses the number in the document, and the clearing that follows then empties the box.
    // Clearing also keeps the same entry from being saved a second time.
    WriteWorkLog(kCaption + QStringLiteral(" ") + doc.number, opAdd);
    ClearCashSale();
    CashSaleDefaults();
    kvtSaleOrderID->SetEnabled(true);
    kvtSaleOrderID->setFocus();
    return true;
}

// Puts the number in its box first, because the overload without a parameter reads it from there.
void frmSCashSale::DataRead(QString saleOrderId) {
    kvtSaleOrderID->SetText(saleOrderId);
    DataRead();
}

// Locks the window and fills it from the stored sale in three steps: the header with its codes,
// the names looked up for those codes, then the lines. An unknown number returns before anything
// is locked or changed.
void frmSCashSale::DataRead() {
    const QString number = kvtSaleOrderID->Text();
    // The tag holds the number of the sale already on show, so leaving the box again does not read
    // it once more. ClearCashSale empties the tag, after which the same sale can be opened again.
    if (number == ControlTag(kvtSaleOrderID) && !number.isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from sOrder where SaleOrderId=?"), {number});
    if (rs.IsEOF()) return;
    LockControls(this, true);
    blnEditing = false;
    fraAudit->setEnabled(false);
    ReadableWhileDisabled(chkAudit);
    fraAudit->show();
    chkAudit->setChecked(FieldValue(rs.Fields(QStringLiteral("Runed"))).toBool());
    kvtDate->SetText(DateTextOrToday(FieldValue(rs.Fields(QStringLiteral("orderdate"))).toString()));
    kvtCustID->SetText(FieldValue(rs.Fields(QStringLiteral("custID"))).toString());
    // The stored codes go into the tags here; the look-ups further down read them from there to
    // find the names.
    SetControlTag(kvtShipWay, FieldValue(rs.Fields(QStringLiteral("Shipwayid"))).toString());
    SetControlTag(kvWarehouse, FieldValue(rs.Fields(QStringLiteral("WareHouseID"))).toString());
    // For the moment the box holds the code. ShowSaleRep searches with it and puts the name in its
    // place.
    kvtSaleRep->SetText(FieldValue(rs.Fields(QStringLiteral("SaleRepID"))).toString());
    kvtTemplate->SetText(FieldValue(rs.Fields(QStringLiteral("contractlistId"))).toString());
    SetControlTag(kvtPayMethod, FieldValue(rs.Fields(QStringLiteral("PayType"))).toString());
    const double total = FieldValue(rs.Fields(QStringLiteral("totalAmount"))).toDouble();
    total_ = total;
    lblAmount->setText(rt::Format(total, QStringLiteral("￥#,##0.00")));
    lblRealAmount->setText(lblAmount->text());
    kvtInvoiceType->SetText(FieldValue(rs.Fields(QStringLiteral("InvoiceType"))).toString());
    txtOthers->setText(FieldValue(rs.Fields(QStringLiteral("note"))).toString());
    const QString contract = FieldValue(rs.Fields(QStringLiteral("ContractList"))).toString();
    // A contract stored as a single point is shown as an empty text.
    rtbContract->SetText(contract == QStringLiteral(".") ? QString() : contract);
    txtContractNo->setText(FieldValue(rs.Fields(QStringLiteral("ContractNo"))).toString());
    // A code of "0" stands for no representative, so it is blanked before ShowSaleRep would search
    // for it.
    if (kvtSaleRep->Text() == QStringLiteral("0")) kvtSaleRep->SetText(QString());
    ShowSaleRep();
    ShowCustomer();
    contractFile_ = FieldValue(rs.Fields(QStringLiteral("ContractListId"))).toString();
    // Set after ShowCustomer, which writes the customer's invoice address into this box. The other
    // way round, the address the sale was stored with would be lost.
    kvtShipAddress->SetText(FieldValue(rs.Fields(QStringLiteral("Shipto"))).toString());

    Recordset ship = gConn->OpenRecordset(kShipWaySql + QStringLiteral("where shipwayID=?"), {ControlTag(kvtShipWay)});
    // Looked up by the stored code; if the shipping way is no longer on file, the box is not
    // written here.
    if (!ship.IsEOF()) kvtShipWay->SetText(FieldValue(ship.Fields(1)).toString());
    if (!gConn->Exists(kPayMethodSql)) {
        kvtPayMethod->SetText(QString());
    } else {
        Recordset pay =
            gConn->OpenRecordset(kPayMethodSql + QStringLiteral("where payMentID=?"), {ControlTag(kvtPayMethod)});
        if (!pay.IsEOF()) kvtPayMethod->SetText(FieldValue(pay.Fields(1)).toString());
    }
    // Not limited to warehouses in use, unlike the check during entry, so a sale from one since
    // closed still shows its name.
    const QVariant wh =
        gConn->Scalar(QStringLiteral("Select whname from iWareHouse where WareHouseID=?"), {ControlTag(kvWarehouse)});
    kvWarehouse->SetText(wh.isValid() ? wh.toString() : QString());

    // Every stored line shows with its code and figures, whatever its item's
    // state now; the item's name and unit come from the item master.
    Recordset lines = gConn->OpenRecordset(
        QStringLiteral("select d.ItemID, i.ItemName, i.Model, i.Unit, d.Qty, d.Price, d.Amount, i.multipackagenote, "
                       "d.unit from sOrderDetail d left join iItem i on i.ItemID=d.ItemID where d.SaleOrderId=? "
                       "order by d.RowID"),
        {number});
    if (lines.IsEOF()) return;
    // The rows are emptied before the fill, or lines of the sale shown before would remain under a
    // shorter one.
    for (int r = 1; r < vsF1->Rows(); ++r)
        for (int c = 0; c < kCols; ++c) vsF1->SetTextMatrix(r, c, QString());
    const int count = lines.RecordCount();
    // With more than 4 lines the grid is made to fit: 7 lines give 8 rows, the header included. Up
    // to 4 lines it keeps the rows it has.
    if (count > 4) {
        vsF1->SetRows(count + 1);
        for (int r = 1; r < vsF1->Rows(); ++r) vsF1->SetRowHeight(r, 270);
    }
    int row = 1;
    for (; !lines.IsEOF(); lines.MoveNext(), ++row) {
        // Adds a row whenever the lines outrun the grid, so the fill does not depend on the record
        // count being right.
        if (row >= vsF1->Rows()) vsF1->SetRows(row + 1);
        // The left join gives a null name for an item missing from the item table. The unit is
        // then taken from the stored line, field 8, instead of the item.
        const bool known = !lines.Fields(1).IsNull();
        vsF1->SetTextMatrix(row, 0, FieldValue(lines.Fields(0)).toString());
        vsF1->SetTextMatrix(row, 1, FieldValue(lines.Fields(1)).toString());
        vsF1->SetTextMatrix(row, 2, FieldValue(lines.Fields(2)).toString());
        vsF1->SetTextMatrix(row, 3,
                            known ? FieldValue(lines.Fields(3)).toString() : FieldValue(lines.Fields(8)).toString());
        vsF1->SetTextMatrix(row, 4, rt::NumberText(FieldValue(lines.Fields(4)).toDouble()));
        vsF1->SetTextMatrix(
            row, 5, rt::Format(FieldValue(lines.Fields(5)).toDouble(), DbAccess::NumberFormat(intPricePrecision)));
        vsF1->SetTextMatrix(row, 6, rt::Format(FieldValue(lines.Fields(6)).toDouble(), QStringLiteral("#,##0.00")));
        vsF1->SetTextMatrix(row, 7, FieldValue(lines.Fields(7)).toString());
    }
    vsF1->SetRow(1);
    vsF1->SetCol(1);
    // Marks the sale as shown only after its lines are in the grid; from here on the test at the
    // top returns early for this number.
    SetControlTag(kvtSaleOrderID, number);
}

// Turns the stored code into name, tag and department. It searches as SaleRepCheck does, but an
// unknown code is met without a message or a picker, since nothing can be chosen in a locked
// window: the name stays blank and the tag becomes "0".
void frmSCashSale::ShowSaleRep() {
    if (kvtSaleRep->Text().isEmpty()) return;
    Recordset rs = gConn->OpenRecordset(kSaleRepSql);
    if (rs.IsEOF()) return;
    if (FindCodeOrName(rs, kvtSaleRep->Text(), QStringLiteral("EmpName"), QStringLiteral("EmpId"))) {
        kvtSaleRep->SetText(FieldValue(rs.Fields(QStringLiteral("EmpName"))).toString());
        SetControlTag(kvtSaleRep, FieldValue(rs.Fields(QStringLiteral("EmpId"))).toString());
        lblDept->setText(FieldValue(rs.Fields(QStringLiteral("所属部门"))).toString());
    } else {
        kvtSaleRep->SetText(QString());
        SetControlTag(kvtSaleRep, QStringLiteral("0"));
    }
}

// Shows the customer of a stored sale. The name is looked up without the active condition used
// during entry, so a sale to a customer since made inactive still shows it.
void frmSCashSale::ShowCustomer() {
    if (!kvtCustID->Text().isEmpty()) {
        kvtShipAddress->SetLocked(false);
    } else {
        for (QLabel* l : {lblCustName, lblInvoiceAddress, lblPostalCode1, lblPostalCode2, lblViaStation})
            l->setText(QString());
        kvtShipAddress->SetText(QString());
        kvtShipAddress->SetLocked(true);
    }
    if (!gConn->Exists(QStringLiteral("SELECT CustID FROM sCustomers"))) return;
    const QVariant name =
        gConn->Scalar(QStringLiteral("SELECT CustName FROM sCustomers where CustID=?"), {kvtCustID->Text()});
    if (!name.isValid()) {
        // For a customer no longer on file the code is blanked with the labels, so the address
        // search below runs with an empty code.
        kvtCustID->SetText(QString());
        ClearCustomerLabels();
    } else {
        lblCustName->setText(name.toString());
    }
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT * FROM sCustAddress WHERE custID=? and AddressType='发票地址'"),
                             {TrimSpaces(kvtCustID->Text())});
    if (rs.IsEOF()) return;
    lblInvoiceAddress->setText(FieldValue(rs.Fields(QStringLiteral("Province"))).toString() +
                               FieldValue(rs.Fields(QStringLiteral("City"))).toString() +
                               FieldValue(rs.Fields(QStringLiteral("Address"))).toString());
    lblPostalCode1->setText(FieldValue(rs.Fields(QStringLiteral("PostalCode"))).toString());
    // Holds only until DataRead writes the address stored with the sale over it.
    kvtShipAddress->SetText(lblInvoiceAddress->text());
}
