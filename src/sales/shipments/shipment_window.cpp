/*
 * Runs the shipping window, where an order is chosen, quantities are typed against its lines and
 * the delivery is saved, or where a saved note is shown locked. LoadOrder fills the header labels
 * and grids from the book, DeliveryFromWindow turns them back into a Delivery, and the save itself
 * is left to SaveDelivery in the records module. The name boxes show a name and keep its code in
 * the control's tag, and the tag is what gets saved. currentOrder_ must be set before the order's
 * deliveries are shown, while editing_ and finished_ decide whether quantities may be typed.
 */
#include "sales/shipments/shipment_window.h"
#include "common/kit/ask_again.h"

#include "accounting/auto_voucher.h"
#include "common/error_text.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_dates.h"
#include "common/kit/toolbar_host.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_column.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "printing/print_entry.h"
#include "sales/shipments/shipment_records.h"

#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>

namespace {

const QString kCaption = QStringLiteral("订单发货");
const QString kCommonKeys = QStringLiteral("'%\"&_[ ]?");

int Info(const QString& text, int buttons = 0) { return FormParts::Info(text, buttons); }

QString ErrorText(const DbError& e) { return ErrorNumberText(e); }

// Query and answer travel through globals: gPopSQL goes in, gPopResult comes out with the picked
// flag in slot 0 and the row's columns from slot 1. The column order of a caller's select
// therefore decides what value(1) and value(2) mean.
bool Pick(QWidget* w, const QString& sql) {
    gPopSQL = sql;
    ShowPopPicker(w);
    return gPopResult.value(0).toBool();
}

} // namespace

// Builds the controls, connects them, then reads the book's digits before the first reset, because
// the grids are formatted with those digits.
frmSExec::frmSExec(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSExec"));
    using FP = FormParts;
    FP::Caption(this, QStringLiteral("lblExecOrderID"), QStringLiteral("发货单号"), 200, 830);
    kvExecOrderID = FP::LookupBox(this, QStringLiteral("kvExecOrderID"), 12, 1100, 800, 1700);
    MarkEntryName(kvExecOrderID);
    FP::Caption(this, QStringLiteral("lblMan"), QStringLiteral("发货人"), 3000, 830);
    txtMan = FP::LookupBox(this, QStringLiteral("txtMan"), 8, 3950, 800, 1500);
    FP::Caption(this, QStringLiteral("lblShipDate"), QStringLiteral("发货日期"), 5700, 830);
    kvShipDate = FP::LookupBox(this, QStringLiteral("kvShipDate"), 11, 6600, 800, 1900);
    FP::Caption(this, QStringLiteral("lblSaleOrderID"), QStringLiteral("选择订单"), 200, 1280);
    kvtSaleOrderID = FP::LookupBox(this, QStringLiteral("kvtSaleOrderID"), 15, 1100, 1250, 1700);
    FP::Caption(this, QStringLiteral("lblInv"), QStringLiteral("出货仓库"), 3000, 1280);
    kvInv = FP::LookupBox(this, QStringLiteral("kvInv"), 15, 3950, 1250, 1500);
    FP::Caption(this, QStringLiteral("lblShipWay"), QStringLiteral("运输方式"), 5700, 1280);
    kvtShipWay = FP::LookupBox(this, QStringLiteral("kvtShipWay"), 10, 6600, 1250, 1900);
    FP::Caption(this, QStringLiteral("lblCustIDCaption"), QStringLiteral("客户代码"), 200, 1730);
    lblCustID = FP::Caption(this, QStringLiteral("lblCustID"), QString(), 1100, 1730, 1700);
    FP::Caption(this, QStringLiteral("lblCustNameCaption"), QStringLiteral("客户名称"), 3000, 1730);
    lblCustName = FP::Caption(this, QStringLiteral("lblCustName"), QString(), 3800, 1730, 2400);
    FP::Caption(this, QStringLiteral("lblOrderDateCaption"), QStringLiteral("签订日期"), 6300, 1730);
    lblOrderDate = FP::Caption(this, QStringLiteral("lblOrderDate"), QString(), 7100, 1730, 1700);
    FP::Caption(this, QStringLiteral("LblDateCaption"), QStringLiteral("约定交货日期"), 200, 2130);
    LblDate = FP::Caption(this, QStringLiteral("LblDate"), QString(), 1400, 2130, 1600);
    FP::Caption(this, QStringLiteral("lblShipAddressCaption"), QStringLiteral("约定交货地址"), 3000, 2130);
    lblShipAddress = FP::Caption(this, QStringLiteral("lblShipAddress"), QString(), 4200, 2130, 4600);
    vsTab = new IndexTab(this);
    vsTab->setObjectName(QStringLiteral("vsTab"));
    geom::SetGeometry(vsTab, 100, 2550, 9000, 4300);
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    vsTab->AddPage(page1, QStringLiteral("本次发出货品"));
    vsTab->AddPage(page2, QStringLiteral("订单历次发货"));
    // vsF1 holds the order's lines for typing and vsF3 the lines of a saved note. They lie on the
    // same spot of the first page, so whoever shows one has to hide the other.
    vsF1 = new FlexGrid(page1);
    vsF1->SetEntryGrid(true);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 60, 60, 8800, 3700);
    vsF3 = new FlexGrid(page1);
    vsF3->SetEntryGrid(true);
    vsF3->setObjectName(QStringLiteral("vsF3"));
    geom::SetGeometry(vsF3, 60, 60, 8800, 3700);
    vsF2 = new FlexGrid(page2);
    vsF2->setObjectName(QStringLiteral("vsF2"));
    geom::SetGeometry(vsF2, 60, 60, 8800, 3700);
    setTabOrder(kvExecOrderID, txtMan);
    setTabOrder(txtMan, kvShipDate);
    setTabOrder(kvShipDate, kvtSaleOrderID);
    setTabOrder(kvtSaleOrderID, kvInv);
    // From the warehouse the keyboard goes to the quantities and only then to the shipping way,
    // although that box stands in the header.
    setTabOrder(kvInv, vsF1);
    setTabOrder(vsF1, kvtShipWay);
    setTabOrder(kvtShipWay, vsF2);

    for (kvText* box : {kvExecOrderID, kvtSaleOrderID, kvtShipWay, txtMan})
        connect(box, &kvText::KeyPress, this,
                [](int& k) { k = DbAccess::FilterCharKey(k, kCommonKeys, false, false); });
    connect(kvShipDate, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
    connect(kvExecOrderID, &kvText::LostFocus, this, &frmSExec::kvExecOrderID_Validate);
    connect(kvExecOrderID, &kvText::BtnClick, this, &frmSExec::PickNote);
    connect(kvtSaleOrderID, &kvText::LostFocus, this, &frmSExec::kvtSaleOrderID_Validate);
    connect(kvtSaleOrderID, &kvText::BtnClick, this, &frmSExec::PickOrder);
    connect(kvInv, &kvText::LostFocus, this, &frmSExec::kvInv_Validate);
    // The pick puts the name in the box and the code in its tag. Both must change together, or the
    // delivery would be saved under the code of the former warehouse.
    connect(kvInv, &kvText::BtnClick, this, [this] {
        if (!Pick(this, QStringLiteral("select WareHouseId as 代码,WHName as 仓库名称 from iWarehouse where "
                                       "WHUseFlag<>0 order by WareHouseId ")))
            return;
        kvInv->SetText(gPopResult.value(2).toString());
        SetControlTag(kvInv, gPopResult.value(1).toString());
    });
    connect(kvShipDate, &kvText::LostFocus, this, &frmSExec::kvShipDate_Validate);
    connect(kvShipDate, &kvText::BtnClick, this, [this] { ShowDatePicker(this, ControlTag(this)); });
    connect(kvtShipWay, &kvText::LostFocus, this, &frmSExec::kvtShipWay_Validate);
    connect(kvtShipWay, &kvText::BtnClick, this, [this] {
        if (!Pick(this, QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia "))) return;
        kvtShipWay->SetText(gPopResult.value(2).toString());
        SetControlTag(kvtShipWay, gPopResult.value(1).toString());
    });
    connect(txtMan, &kvText::LostFocus, this, &frmSExec::txtMan_Validate);
    connect(txtMan, &kvText::BtnClick, this, [this] {
        if (!Pick(this, QStringLiteral("Select EmpID as 代码,EmpName as 姓名 from gemployee "))) return;
        txtMan->SetText(gPopResult.value(2).toString());
        // An employee with an empty name leaves the tag empty too, so no clerk is saved that the
        // box does not show.
        SetControlTag(txtMan, txtMan->Text().isEmpty() ? QString() : gPopResult.value(1).toString());
    });
    connect(vsF1, &FlexGrid::EnterCell, this, &frmSExec::CellEntered);
    // Entering the grid goes to the quantity column, unless a saved note or a finished order is on
    // show. CellEntered is then called by hand to set the cell's colours and editability.
    connect(vsF1, &FlexGrid::GotFocus, this, [this] {
        if (editing_ && !finished_) EnterOnEntryCell(vsF1, 5);
        CellEntered();
    });
    connect(vsF1, &FlexGrid::LeaveCell, this, &frmSExec::CellLeft);
    connect(vsF1, &FlexGrid::LostFocus, this, &frmSExec::CellLeft);
    connect(vsF1, &FlexGrid::Click, this, [this] {
        if (vsF1->Editable() && editing_) vsF1->EditCell();
    });
    // Limits a typed quantity to seven characters; column 5 is the one CellEntered opens for
    // typing.
    connect(vsF1, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsF1->SetEditMaxLength(col == 5 ? 7 : 0); });
    connect(vsF1, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        if (IsBlank(kvInv->Text())) {
            Info(QStringLiteral("请先选择出货仓库!"));
            return;
        }
        if (k == 13) {
            // The key is used up here, and the move to the next quantity is made by
            // MoveAmongQuantities instead of the grid.
            k = 0;
            MoveAmongQuantities(true);
            return;
        }
        if (col == 5)
            k = DbAccess::FilterNumberKey(k, vsF1->EditText(), qtyDigits_, vsF1->EditSelStart(), vsF1->EditSelLength(),
                                          false);
    });
    connect(vsF1, &FlexGrid::AfterEdit, this, &frmSExec::vsF1_AfterEdit);

    // The words listed for the toolbar are those kvbGroup_Click compares captions with; one it
    // does not know goes on to WorkWindow.
    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("新增保存打印帮助"), this, kCaption);
    geom::Resize(this, 9300, 7100);
    LayoutFrame();
    qtyDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    priceDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("PricePrecison"))));
    // The delivery lines' item column must hold every item code (20 characters).
    try {
        // No rows are fetched; the query serves to read the column's definition. A column without
        // a defined size passes the test below.
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from sOrderRun limit 0"));
        const Field item = rs.Fields(QStringLiteral("ItemID"));
        if (item.IsValid() && item.DefinedSize() > 0 && item.DefinedSize() < 20)
            Info(QStringLiteral("发货单的货品代码列不足20个字符，请升级账套！"));
    } catch (const DbError& e) {
        Info(ErrorText(e));
    }
    // Defaults come after the reset, which empties the shipping way and the warehouse.
    ResetForNewDelivery();
    SetDeliveryDefaults();
}

frmSExec::~frmSExec() = default;

// ---- The states ---------------------------------------------------------------

void frmSExec::ResetForNewDelivery() {
    // Returns the window to an empty, editable entry. Texts are cleared together with their tags,
    // since a tag left behind would still be read as a code. currentOrder_, invoiceType_ and
    // finished_ keep their values until LoadOrder sets them, and the note number is left to the
    // callers.
    UnlockDeliveryHeader();
    ClearOrderShown();
    kvtShipWay->SetText(QString());
    kvShipDate->SetText(QString());
    txtMan->SetText(QString());
    SetControlTag(txtMan, QString());
    kvInv->SetText(QString());
    SetControlTag(kvInv, QString());
    SetControlTag(kvtShipWay, QString());
    // dblList disables this box and UnlockDeliveryHeader does not cover it, so it is enabled here.
    kvExecOrderID->SetEnabled(true);
    editing_ = true;
}

// Clears what belongs to the order and leaves clerk, date, warehouse, shipping way and note number
// alone, which is why PickOrder can use it after a cancelled pick.
void frmSExec::ClearOrderShown() {
    kvtSaleOrderID->SetText(QString());
    for (QLabel* l : {lblOrderDate, lblCustID, lblCustName, LblDate, lblShipAddress}) l->setText(QString());
    vsF1->show();
    vsF3->hide();
    // One row is the heading alone. The rows go before the formatting, as both format methods keep
    // the row count they find.
    vsF1->SetRows(1);
    vsF2->SetRows(1);
    FormatShipGrid();
    FormatDeliveriesGrid();
    vsTab->SetCurrTab(0);
}

// The note number is not among the locked boxes. With editing_ false the quantities, key presses
// and "保存" are refused as well, and "打印" becomes possible.
void frmSExec::LockDeliveryHeader() {
    for (kvText* box : {kvtSaleOrderID, kvtShipWay, kvShipDate, kvInv, txtMan}) box->SetEnabled(false);
    editing_ = false;
}

// Enables the boxes but leaves editing_ as it is; ResetForNewDelivery is what turns typing on
// again.
void frmSExec::UnlockDeliveryHeader() {
    for (kvText* box : {kvtSaleOrderID, kvtShipWay, kvShipDate, kvInv, txtMan}) box->SetEnabled(true);
}

// Takes the first shipping way marked as default and the first main warehouse. Where none is
// marked, text and tag are both emptied, and SaveChecks later asks for the field.
void frmSExec::SetDeliveryDefaults() {
    Recordset way = gConn->OpenRecordset(
        QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia where [default]<>0"));
    kvtShipWay->SetText(way.IsEOF() ? QString() : way.Value(1).toString());
    SetControlTag(kvtShipWay, way.IsEOF() ? QString() : way.Value(0).toString());
    Recordset wh = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where mainWH<>0"));
    kvInv->SetText(wh.IsEOF() ? QString() : FieldValue(wh.Fields(QStringLiteral("whname"))).toString());
    SetControlTag(kvInv, wh.IsEOF() ? QString() : FieldValue(wh.Fields(QStringLiteral("warehouseid"))).toString());
}

// ---- Grids ----------------------------------------------------------------------

void frmSExec::FormatShipGrid() {
    vsF1->SetFixedCols(0);
    // The row count is noted before the columns and headings are set and put back afterwards, so
    // the method can be called over a filled grid, as ShowOrderLines does.
    const int rows = vsF1->Rows();
    vsF1->SetCols(12);
    vsF1->SetFormatString(QStringLiteral("序号|货品名称|货品规格|单位|总订购数量|本次发货数量|已发货数量|||||"));
    vsF1->SetRows(qMax(1, rows));
    const int widths[] = {800, 1500, 1300, 800, 1300, 1400, 1050};
    for (int c = 0; c < 7; ++c) vsF1->SetColWidth(c, widths[c]);
    // The hidden columns carry item code, item cost, price, amount shipped so far and line amount.
    // DeliveryFromWindow reads them by number, so they may not be moved without changing it and
    // the select in ShowOrderLines.
    for (int c = 7; c <= 11; ++c) vsF1->SetColHidden(c, true);
    for (int c = 4; c <= 6; ++c) vsF1->SetColFormat(c, DbAccess::NumberFormat(qtyDigits_));
    vsF1->SetColAlignment(-1, flexAlignCenterCenter);
    vsF1->SetColAlignment(0, flexAlignRightCenter);
    vsF1->SetColAlignment(1, flexAlignLeftCenter);
    vsF1->SetColAlignment(3, flexAlignCenterCenter);
    for (int c = 4; c <= 6; ++c) vsF1->SetColAlignment(c, flexAlignRightCenter);
    vsF1->SetRowHeight(-1, 270);
    SetGridFormat(vsF1, QString(), false);
    // Formatting the order grid hides the note grid, so ShowDeliveryLines has to run after
    // ShowOrderLines and not before.
    vsF3->hide();
}

// Called again after each new data source, because headings, widths and formats are set here for
// the columns just bound.
void frmSExec::FormatDeliveriesGrid() {
    const int rows = vsF2->Rows();
    vsF2->SetFixedCols(0);
    vsF2->SetFormatString(QStringLiteral("发货单号|序号|货品名称|货品规格|单位|发货数量|运费|发货日期"));
    vsF2->SetRows(qMax(1, rows));
    const int widths[] = {1100, 800, 1500, 1300, 800, 1000, 1300, 1500};
    for (int c = 0; c < 8; ++c) vsF2->SetColWidth(c, widths[c]);
    vsF2->SetColFormat(5, DbAccess::NumberFormat(qtyDigits_));
    vsF2->SetColFormat(6, QStringLiteral("#,##0.00"));
    vsF2->SetColAlignment(0, flexAlignLeftCenter);
    vsF2->SetColAlignment(1, flexAlignCenterCenter);
    vsF2->SetColAlignment(3, flexAlignLeftCenter);
    vsF2->SetColAlignment(4, flexAlignCenterCenter);
    vsF2->SetColAlignment(5, flexAlignRightCenter);
    vsF2->SetColHidden(6, true);
    SetGridFormat(vsF2, QString(), false);
    // The ship date shows whole ("2024年03月15日").
    vsF2->SetColWidth(7, 1650);
    vsF2->SetEditable(false);
}

void frmSExec::ShowOrderHeader(const QString& orderNo) {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT o.SaleOrderID, o.CustID, o.ShipTo, c.CustName, o.OrderDate, o.shippedDate FROM "
                       "sCustomers c INNER JOIN sOrder o ON c.CustID = o.CustID WHERE o.SaleOrderID=?"),
        {orderNo});
    // An order not found, or one whose customer has no card, gives blank labels instead of an
    // error. The labels are more than display: DeliveryFromWindow takes the customer code and the
    // address from them.
    auto text = [&rs](int c) { return rs.IsEOF() ? QString() : FieldValue(rs.Fields(c)).toString(); };
    lblOrderDate->setText(text(4));
    lblShipAddress->setText(text(2));
    lblCustName->setText(text(3));
    lblCustID->setText(text(1));
    LblDate->setText(text(5));
}

// The select lists its columns in the order of the grid's columns 0 to 11, and the loop copies
// them by position. Column 5, the quantity to ship, starts with what strQShiped holds. A line
// whose item has no card is left out by the join.
void frmSExec::ShowOrderLines(const QString& orderNo) {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select d.RowID, i.ItemName, i.model, i.Unit, d.Qty, d.strQShiped, d.QtyShiped, d.ItemID, "
                       "i.Cost, d.Price, d.sumAmount, d.Amount from iItem i INNER JOIN sOrderDetail d ON i.ItemID = "
                       "d.ItemID where d.SaleOrderID=? Order by d.RowID"),
        {orderNo});
    vsF1->SetRows(1);
    vsF1->SetCols(12);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int row = vsF1->Rows();
        vsF1->SetRows(row + 1);
        for (int c = 0; c < 12; ++c) {
            const QVariant v = FieldValue(rs.Fields(c));
            // Doubles go through NumberText, so the figures read back from the cells do not depend
            // on QVariant's own number format.
            vsF1->SetTextMatrix(row, c, v.typeId() == QMetaType::Double ? rt::NumberText(v.toDouble()) : v.toString());
        }
    }
    // Formats after filling; the rows just added are kept.
    FormatShipGrid();
}

// Works on currentOrder_ and not on a parameter, so callers set that first.
void frmSExec::ShowOrderDeliveries() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select A.RunID as 发货单号,A.SaleRunRowID as 序号,B.ItemName as 货品名称,B.model as 规格,"
                       "B.Unit as 单位, A.ShippedQty as 发货数量,A.freight as 运费,A.shipDate as 发货日期 from "
                       "SorderRun as A inner join iItem as B on A.ItemID=B.ItemID where SaleOrderId=? Order by "
                       "RunID,SaleRunRowId"),
        {currentOrder_});
    vsF2->SetDataSource(rs);
    FormatDeliveriesGrid();
}

void frmSExec::ShowDeliveryLines(const QString& runId, const QString& orderNo) {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select A.SaleRunRowID as 序号,B.ItemName as 货品名称,B.Unit as 单位, A.ShippedQty as "
                       "发货数量,A.freight as 运费,A.shipDate as 发货日期 from SorderRun as A inner join iItem as B "
                       "on A.ItemID=B.ItemID where RunID=? and SaleOrderId=? Order by A.shipDate,SaleRunRowID"),
        {runId, orderNo});
    // Leaves the note grid on show in place of the order grid. dblList swaps them back afterwards,
    // while a note number typed or picked keeps this view.
    vsF1->hide();
    vsF3->show();
    vsF3->SetFixedCols(0);
    vsF3->SetDataSource(rs);
    vsF3->SetColFormat(3, DbAccess::NumberFormat(qtyDigits_));
    vsF3->SetColHidden(4, true);
    // One row is enough for the header, since SaveDelivery writes the same warehouse, date, clerk
    // and shipping way to each line of a note.
    Recordset head = gConn->OpenRecordset(
        QStringLiteral("select warehouseid,freight,shipdate,saleRepRunID,ShipWayID from SorderRun where RunID=? and "
                       "SaleOrderId=?"),
        {runId, orderNo});
    if (!head.IsEOF()) {
        const QString wh = FieldValue(head.Fields(0)).toString();
        const QString clerk = FieldValue(head.Fields(3)).toString();
        const QString way = FieldValue(head.Fields(4)).toString();
        kvShipDate->SetText(FieldValue(head.Fields(2)).toString());
        const QVariant whName =
            gConn->Scalar(QStringLiteral("select Whname from iWarehouse where WareHouseID=?"), {wh});
        // A name is put in the box only if its card still exists; otherwise the box keeps what it
        // had, which after dblList is that method's own reading of warehouse and clerk.
        if (whName.isValid()) {
            kvInv->SetText(whName.toString());
            SetControlTag(kvInv, wh);
        }
        const QVariant wayName = gConn->Scalar(QStringLiteral("select ShipWay from gshipvia where shipwayid=?"), {way});
        if (wayName.isValid()) kvtShipWay->SetText(wayName.toString());
        const QVariant name = gConn->Scalar(QStringLiteral("select EmpName from gEmployee where EmpID=?"), {clerk});
        if (name.isValid()) txtMan->SetText(name.toString());
    }
    vsF3->SetColAlignment(0, flexAlignLeftCenter);
    vsF3->SetColAlignment(1, flexAlignLeftCenter);
    vsF3->SetColAlignment(2, flexAlignCenterCenter);
    vsF3->SetColAlignment(3, flexAlignRightCenter);
    vsF3->SetColAlignment(5, flexAlignLeftCenter);
    SetGridFormat(vsF3, QString(), false);
    vsF3->SetEditable(false);
}

void frmSExec::CellEntered() {
    const int row = vsF1->Row(), col = vsF1->Col();
    // A cell opens for typing only in the quantity column of a filled line, while an entry is
    // under way and the order is not finished. Elsewhere the grid is switched back to read-only,
    // so each cell entered decides anew.
    const bool editable = editing_ && row >= 1 && !IsBlank(vsF1->TextMatrix(row, 0)) && col == 5 && !finished_;
    vsF1->SetEditable(editable);
    if (editable) {
        vsF1->SetCell(flexcpBackColor, row, col, QColor(0x4B, 0x61, 0x91));
        vsF1->SetCell(flexcpForeColor, row, col, vsF1->BackColor());
    }
}

// Gives the cell its stripe back: light grey on odd rows, the grid's alternate colour on even
// ones. It also runs when the grid loses focus, or the highlight would stay behind.
void frmSExec::CellLeft() {
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1 || col < 0) return;
    vsF1->SetCell(flexcpBackColor, row, col, row % 2 ? QColor(0xF0, 0xF0, 0xF0) : vsF1->BackColorAlternate());
    vsF1->SetCell(flexcpForeColor, row, col, QColor(Qt::black));
}

void frmSExec::vsF1_AfterEdit(int row, int col) {
    // Leaves an empty or zero quantity unchecked, and also a quantity typed before a warehouse is
    // chosen; the check at saving covers the latter.
    if (IsBlank(kvInv->Text()) || col != 5 || row < 1 || IsBlank(vsF1->TextMatrix(row, 7)) ||
        vsF1->ValueMatrix(row, 5) == 0)
        return;
    // Looks at this line alone. Two lines of one item that fit singly but not together are caught
    // by CheckShipQuantities at saving, which sums them.
    const QVariant stock =
        gConn->Scalar(QStringLiteral("select QuantityInStock from iInv where ItemID=? and WarehouseID=?"),
                      {vsF1->TextMatrix(row, 7), ControlTag(kvInv)});
    if (!stock.isValid()) {
        Info(QStringLiteral("选定仓库中无此货品,无法完成出库!"));
        vsF1->SetTextMatrix(row, 5, QString());
        // The flag tells the Enter and Tab handling that the quantity was refused, so the keyboard
        // stays on this cell.
        quantityRefused_ = true;
        vsF1->RefuseEdit();
        return;
    }
    // Rounded and narrowed to float as in the check at saving, so the two do not disagree over a
    // last digit.
    const float held = float(RoundTo(stock.toDouble(), qtyDigits_));
    const float wanted = float(RoundTo(vsF1->ValueMatrix(row, 5), qtyDigits_));
    if (wanted > held) {
        Info(QStringLiteral("超出当前最大库存量") + QString::number(double(held), 'g', 7) +
             QStringLiteral("，请重新输入！"));
        vsF1->SetTextMatrix(row, 5, QStringLiteral("0"));
        quantityRefused_ = true;
        vsF1->RefuseEdit();
        return;
    }
    // With 10 ordered and 4 shipped, 6 are open: a typed 7 is refused and the cell set to 0.
    const float open =
        float(RoundTo(vsF1->ValueMatrix(row, 4), qtyDigits_) - RoundTo(vsF1->ValueMatrix(row, 6), qtyDigits_));
    if (wanted > open) {
        Info(QStringLiteral("超出当前应发货量") + QString::number(double(open), 'g', 7) +
             QStringLiteral("，请重新输入！"));
        vsF1->SetTextMatrix(row, 5, QStringLiteral("0"));
        quantityRefused_ = true;
        vsF1->RefuseEdit();
    }
}

// ---- Fields -------------------------------------------------------------------

void frmSExec::kvExecOrderID_Validate() {
    // The box is disabled while a note opened through dblList is on show, and leaving it must not
    // load anything.
    if (!kvExecOrderID->isEnabled()) return;
    const QString proposal = ProposeDeliveryNumber(*gConn);
    const QString typed = TrimSpaces(kvExecOrderID->Text());
    // An empty box takes the proposal. SaveDelivery looks for duplicates again, as the number is
    // not reserved by being shown.
    if (typed.isEmpty()) {
        kvExecOrderID->SetText(proposal);
        return;
    }
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select RunID from SOrderRunIdGroup where RunId=?"), {typed});
    // An unknown number is that of a new note and stays as typed. A known one turns the window
    // into a locked view of that note.
    if (rs.IsEOF()) return;
    const QString number = FieldValue(rs.Fields(0)).toString();
    // The note's first row decides which order is shown with it.
    const QVariant order =
        gConn->Scalar(QStringLiteral("select SaleOrderId from SOrderRun where RunID=? order by rowid"), {number});
    // currentOrder_ is set before ShowOrderDeliveries reads it, and the header is locked last,
    // once the boxes are filled.
    currentOrder_ = order.toString();
    kvtSaleOrderID->SetText(currentOrder_);
    ShowOrderHeader(currentOrder_);
    ShowOrderDeliveries();
    ShowDeliveryLines(number, currentOrder_);
    LockDeliveryHeader();
}

void frmSExec::PickNote() {
    if (!Pick(this, QStringLiteral("select RunID as 发货单号 from SOrderRunIDGroup"))) return;
    kvExecOrderID->SetText(gPopResult.value(1).toString());
    // Validation returns at once on a disabled box, so the box is enabled before the call.
    kvExecOrderID->SetEnabled(true);
    kvExecOrderID_Validate();
}

// Offers just the orders OrderShippingState calls Open: sales orders that are audited, not
// finished and not stopped. It and LoadOrder call each other, LoadOrder coming here when an order
// is refused; cancelling the pick ends the round.
void frmSExec::PickOrder() {
    const bool picked =
        Pick(this, QStringLiteral("SELECT o.SaleOrderID as 订单号, c.CustName as 客户名称,o.OrderDate as 销售日期, "
                                  "o.TotalAmount as 订单金额 FROM sCustomers c INNER JOIN sOrder o ON c.CustID = "
                                  "o.CustID WHERE o.runed<>0 and o.finished=0 and o.stop=0 and o.OrderType='订单'"));
    if (picked) {
        currentOrder_ = gPopResult.value(1).toString();
        kvtSaleOrderID->SetText(currentOrder_);
        if (!currentOrder_.isEmpty()) LoadOrder(currentOrder_);
        return;
    }
    // Left without a pick, only the order goes: the clerk, the date, the
    // warehouse, the shipping way and the note's number typed stay, and the
    // keyboard is in the emptied order box for another number.
    ClearOrderShown();
    if (IsBlank(kvExecOrderID->Text())) kvExecOrderID->SetText(ProposeDeliveryNumber(*gConn));
    AskAgain(kvtSaleOrderID);
}

void frmSExec::kvtSaleOrderID_Validate() {
    if (!kvtSaleOrderID->isEnabled()) return;
    // The typed order is loaded every time the box is left, also when it is
    // the order shipped last: its lines are gone from the grid after a save.
    const QString typed = TrimSpaces(kvtSaleOrderID->Text());
    if (!typed.isEmpty()) LoadOrder(typed);
}

// Fills the window from the book for one order. A finished order is loaded too, for viewing:
// finished_ then keeps its quantity cells closed.
void frmSExec::LoadOrder(const QString& orderNo) {
    // Only audited sales orders that are not stopped are shipped; anything
    // else empties the field and offers the orders that may be shipped.
    const OrderShipping state = OrderShippingState(*gConn, orderNo);
    if (state == OrderShipping::Missing || state == OrderShipping::Refused) {
        kvtSaleOrderID->SetText(QString());
        // Cleared ahead of the pick, so a cancelled pick does not leave the former order as the
        // current one.
        currentOrder_.clear();
        PickOrder();
        return;
    }
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT SaleOrderID,finished,InvoiceType FROM sOrder WHERE SaleOrderID=?"), {orderNo});
    invoiceType_ = FieldValue(rs.Fields(2)).toString();
    finished_ = FieldValue(rs.Fields(1)).toBool();
    // Takes the number as the book writes it, so the box, the queries below and the saved note
    // agree on one spelling.
    currentOrder_ = FieldValue(rs.Fields(0)).toString();
    kvtSaleOrderID->SetText(currentOrder_);
    ShowOrderHeader(currentOrder_);
    ShowOrderLines(currentOrder_);
    ShowOrderDeliveries();
    // The grid, reached from the header, stands on the first line's quantity
    // to ship: the first key typed there is that quantity's.
    if (vsF1->Rows() > 1) vsF1->Select(1, 5);
}

// An empty warehouse is refused here like an unknown one, while shipping way and clerk may be left
// blank until the save. Warehouses out of use are not found.
void frmSExec::kvInv_Validate() {
    if (!kvInv->isEnabled()) return;
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where whuseflag<>0"));
    const QString typed = TrimSpaces(kvInv->Text());
    if (!typed.isEmpty() && FindCodeOrName(rs, typed, QStringLiteral("warehouseid"), QStringLiteral("whname"))) {
        // FindCodeOrName leaves the recordset on the row it matched, which is where name and code
        // are read from.
        kvInv->SetText(FieldValue(rs.Fields(QStringLiteral("whname"))).toString());
        SetControlTag(kvInv, FieldValue(rs.Fields(QStringLiteral("warehouseid"))).toString());
        return;
    }
    RefuseCode(kvInv);
}

void frmSExec::kvShipDate_Validate() {
    if (!kvShipDate->isEnabled()) return;
    PutDateText(kvShipDate, DateTextOrProposed);
}

void frmSExec::kvtShipWay_Validate() {
    // A blank box returns with its tag untouched; SaveChecks refuses the blank text before the tag
    // could be saved.
    if (!kvtShipWay->isEnabled() || IsBlank(kvtShipWay->Text())) return;
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia"));
    if (!rs.IsEOF() &&
        FindCodeOrName(rs, TrimSpaces(kvtShipWay->Text()), QStringLiteral("代码"), QStringLiteral("运输方式"))) {
        kvtShipWay->SetText(FieldValue(rs.Fields(1)).toString());
        SetControlTag(kvtShipWay, FieldValue(rs.Fields(0)).toString());
        return;
    }
    RefuseCode(kvtShipWay);
}

void frmSExec::txtMan_Validate() {
    if (!txtMan->isEnabled()) return;
    if (IsBlank(txtMan->Text())) {
        // Emptying the box also drops the code, so the former clerk cannot be saved unseen.
        SetControlTag(txtMan, QString());
        return;
    }
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee"));
    if (!rs.IsEOF() && FindCodeOrName(rs, TrimSpaces(txtMan->Text()), QStringLiteral("名称"), QStringLiteral("代码"))) {
        txtMan->SetText(FieldValue(rs.Fields(1)).toString());
        SetControlTag(txtMan, FieldValue(rs.Fields(0)).toString());
        return;
    }
    RefuseCode(txtMan);
}

// ---- Saving ---------------------------------------------------------------------

Delivery frmSExec::DeliveryFromWindow() const {
    // Codes come from the tags, not from the names shown. The order goes in twice: currentOrder_
    // selects the lines to ship, and the text of the box goes to the movement and the voucher.
    Delivery d;
    d.runId = kvExecOrderID->Text();
    d.orderText = kvtSaleOrderID->Text();
    d.orderId = currentOrder_;
    d.shipDate = kvShipDate->Text();
    d.warehouseId = ControlTag(kvInv);
    d.shipWayId = ControlTag(kvtShipWay);
    d.clerkId = ControlTag(txtMan);
    d.shipTo = lblShipAddress->text();
    d.custId = lblCustID->text();
    d.invoiceType = invoiceType_;
    // Row r becomes line r - 1. Refusals name a line by that index, and the callers add 1 to find
    // the row again, so no row may be skipped here, not even one without a quantity.
    for (int r = 1; r < vsF1->Rows(); ++r) {
        if (IsBlank(vsF1->TextMatrix(r, 0))) break;
        ShipLine l;
        l.rowId = int(vsF1->ValueMatrix(r, 0));
        l.itemName = vsF1->TextMatrix(r, 1);
        // The ordered and shipped quantities, the price and the amounts serve the check ahead of
        // the save; the save itself replaces them by the stored ones.
        l.ordered = vsF1->ValueMatrix(r, 4);
        l.toShip = vsF1->ValueMatrix(r, 5);
        l.shipped = vsF1->ValueMatrix(r, 6);
        l.itemId = vsF1->TextMatrix(r, 7);
        l.cost = vsF1->ValueMatrix(r, 8);
        l.price = vsF1->ValueMatrix(r, 9);
        l.sumAmount = vsF1->ValueMatrix(r, 10);
        l.amount = vsF1->ValueMatrix(r, 11);
        d.lines.append(l);
    }
    return d;
}

bool frmSExec::CheckShipQuantities() {
    // The leading :: is needed: without it the name finds this member function, which takes no
    // arguments.
    const ShipCheck check = ::CheckShipQuantities(*gConn, ControlTag(kvInv), DeliveryFromWindow().lines, qtyDigits_);
    if (check.ok) return true;
    Info(check.message);
    if (check.line >= 0) vsF1->SetTextMatrix(check.line + 1, 5, QString());
    return false;
}

bool frmSExec::SaveChecks() {
    // Closes an open cell editor first, so a quantity still being typed is in the grid before it
    // is read.
    if (vsF1->IsEditing()) vsF1->FinishEditing();
    if (IsBlank(kvInv->Text())) {
        Info(msg::RequiredMissing());
        kvInv->setFocus();
        return false;
    }
    if (IsBlank(kvtSaleOrderID->Text())) {
        Info(QStringLiteral("没有内容可以保存，请选择订单进行发货！"));
        kvtSaleOrderID->setFocus();
        return false;
    }
    bool any = false;
    // Column 5 may hold text, blanks or zeros; one value above zero is enough to go on. The loop
    // ends at the first row without a line number, as DeliveryFromWindow does.
    for (int r = 1; r < vsF1->Rows() && !IsBlank(vsF1->TextMatrix(r, 0)); ++r) any = any || vsF1->ValueMatrix(r, 5) > 0;
    if (!any) {
        Info(QStringLiteral("发货数量不可以为空！"));
        vsF1->setFocus();
        return false;
    }
    // Stock and order are checked before the remaining fields, so a bad quantity is reported ahead
    // of a missing clerk or date.
    if (!CheckShipQuantities()) return false;
    const QPair<kvText*, bool> rest[] = {{kvtShipWay, true}, {kvShipDate, true}, {txtMan, true}};
    for (const auto& f : rest)
        if (IsBlank(f.first->Text())) {
            Info(msg::RequiredMissing());
            f.first->setFocus();
            return false;
        }
    // Uses the same business code as the save, which tests the date once more inside its
    // transaction.
    if (!CheckPostingDate(*gConn, QStringLiteral("1005"), kvShipDate->Text())) {
        kvShipDate->setFocus();
        return false;
    }
    return true;
}

bool frmSExec::SaveDelivery() {
    // Passes a fresh reading of the window to the function in the records module; :: keeps the
    // call from finding this method.
    const DeliveryResult r = ::SaveDelivery(*gConn, DeliveryFromWindow(), gUserName);
    if (!r.saved) {
        // What the refusal rests on is shown behind its message.
        if (r.reread) ShowStoredOrder(r.line);
        Info(r.message);
        // After a reread ShowStoredOrder has already emptied the refused line, and rows may have
        // moved, so the index is used only when the grid is still the one that was saved.
        if (r.line >= 0 && !r.reread) vsF1->SetTextMatrix(r.line + 1, 5, QString());
        if (r.numberField && isVisible()) kvExecOrderID->setFocus();
        return false;
    }
    // Logged after success only; a refused save leaves no entry.
    WriteWorkLog(kCaption, 2);
    return true;
}

void frmSExec::ShowStoredOrder(int refusedLine) {
    // The order's lines and deliveries as the book holds them now; the
    // quantities typed stay against their lines, but for the line refused
    // and unless the order has nothing more to ship.
    QHash<QString, QString> typed;
    // The quantities are kept by the order line's RowID from column 0, not by grid row, so they
    // find their lines again if lines were added or removed meanwhile.
    for (int r = 1; r < vsF1->Rows() && !IsBlank(vsF1->TextMatrix(r, 0)); ++r)
        if (r != refusedLine + 1) typed.insert(vsF1->TextMatrix(r, 0), vsF1->TextMatrix(r, 5));
    try {
        // Read again because another delivery may have finished the order, which closes the
        // quantity cells.
        finished_ =
            gConn->Scalar(QStringLiteral("SELECT finished FROM sOrder WHERE SaleOrderID=?"), {currentOrder_}).toBool();
        ShowOrderLines(currentOrder_);
        ShowOrderDeliveries();
    } catch (const DbError& e) {
        Info(ErrorText(e));
        return;
    }
    // Overwrites what ShowOrderLines put in the column. The refused line and lines new to the
    // order are not in the hash and become empty; on a finished order the whole column does.
    for (int r = 1; r < vsF1->Rows() && !IsBlank(vsF1->TextMatrix(r, 0)); ++r)
        vsF1->SetTextMatrix(r, 5, finished_ ? QString() : typed.value(vsF1->TextMatrix(r, 0)));
    if (vsF1->Rows() > 1) vsF1->Select(1, 5);
}

void frmSExec::NewDelivery() {
    ResetForNewDelivery();
    SetDeliveryDefaults();
    UnlockDeliveryHeader();
    // Left empty, so the next number is proposed when the box is left, or by the save itself, and
    // not while an earlier note might still take it.
    kvExecOrderID->SetText(QString());
}

bool frmSExec::SaveFromToolbar() {
    // The active box may not have lost the focus yet, so its validation is run by hand. Otherwise
    // a code just typed would be saved with the tag of the value before it.
    const bool taken = SaveMayGoOn([this] {
        QWidget* active = ActiveControl(this);
        if (active == kvtSaleOrderID)
            kvtSaleOrderID_Validate();
        else if (active == txtMan)
            txtMan_Validate();
        else if (active == kvShipDate)
            kvShipDate_Validate();
        else if (active == kvInv)
            kvInv_Validate();
        else if (active == kvtShipWay)
            kvtShipWay_Validate();
    });
    // The order matters: checks run only on validated fields, and the save only after the checks.
    // On failure the entry stays in the window; it is cleared below after a committed save alone.
    if (!taken || !SaveChecks() || !SaveDelivery()) return false;
    NewDelivery();
    StartNewEntry(this);
    return true;
}

// Tells whether leaving would lose an entry worth asking about. All six boxes must be filled and
// the order must have a line with an ordered quantity; typed quantities are not looked at. An
// entry with one box blank is dropped without a question.
bool frmSExec::UnsavedEntry() {
    bool ordered = false;
    for (int r = 1; r < vsF1->Rows() && !IsBlank(vsF1->TextMatrix(r, 0)); ++r)
        ordered = ordered || vsF1->ValueMatrix(r, 4) > 0;
    for (kvText* box : {kvExecOrderID, kvInv, kvShipDate, txtMan, kvtSaleOrderID, kvtShipWay})
        if (IsBlank(box->Text())) return false;
    return ordered && editing_;
}

void frmSExec::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("保存")) {
        if (!editing_) {
            Info(EditStateMessage(word));
            return;
        }
        // Saving does nothing while the page of earlier deliveries is in front or the order box is
        // locked.
        if (vsTab->CurrTab() == 1 || !kvtSaleOrderID->isEnabled()) return;
        SaveFromToolbar();
    } else if (word == QStringLiteral("新增")) {
        if (UnsavedEntry()) {
            const int answer = AskSaveEntry(this, word, ui::vbYesNo);
            // Cancel leaves the entry as it is, Yes saves it, and No falls through to the clearing
            // below.
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                // Yes saves as "保存" would; a refused or failed save keeps the entry.
                SaveFromToolbar();
                return;
            }
        }
        NewDelivery();
        StartNewEntry(this);
    } else if (word == QStringLiteral("打印")) {
        // Printing needs a saved note on show: editing_ is false only once a note has been loaded
        // and locked.
        if (IsBlank(kvExecOrderID->Text()) || editing_) return;
        const QString header = QStringLiteral("发货单号:|") + kvExecOrderID->Text() + QStringLiteral("|日期:|") +
                               kvShipDate->Text() + QStringLiteral("|出货仓库:|") + kvInv->Text() +
                               QStringLiteral(";") + QStringLiteral("|订单号:|") + kvtSaleOrderID->Text() +
                               QStringLiteral("|客户:|") + lblCustName->text() + QStringLiteral("|到货地址:|") +
                               lblShipAddress->text() + QStringLiteral("$运输方式:|") + kvtShipWay->Text() +
                               QStringLiteral("|发货人:|") + txtMan->Text();
        // Prints vsF3, which holds the note's own lines even while dblList keeps it hidden.
        PrintGrid(QStringLiteral("Sexec"), ControlTag(this), 2, vsF3, 0, 16, header);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Opens a saved note from outside with its order around it: the order's lines on the first page
// and its deliveries in front. An unknown number leaves the window unchanged.
void frmSExec::dblList(const QString& strNo) {
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("select * from SorderRun where RunID=? order by rowid"), {strNo});
    if (rs.IsEOF()) return;
    // Set first, because the finished query and the Show methods below work from it.
    currentOrder_ = FieldValue(rs.Fields(QStringLiteral("SaleOrderID"))).toString();
    kvExecOrderID->SetText(strNo);
    kvShipDate->SetText(FieldValue(rs.Fields(QStringLiteral("ShipDate"))).toString());
    const QString clerk = FieldValue(rs.Fields(QStringLiteral("SaleRepRunID"))).toString();
    const QString wh = FieldValue(rs.Fields(QStringLiteral("WareHouseId"))).toString();
    txtMan->SetText(gConn->Scalar(QStringLiteral("SELECT EmpName FROM gEmployee where EmpID=?"), {clerk}).toString());
    kvInv->SetText(gConn->Scalar(QStringLiteral("Select whname from iWareHouse where WareHouseID=?"), {wh}).toString());
    kvtSaleOrderID->SetText(currentOrder_);
    finished_ =
        gConn->Scalar(QStringLiteral("SELECT finished FROM sOrder WHERE SaleOrderID=?"), {currentOrder_}).toBool();
    ShowOrderHeader(currentOrder_);
    // The sequence counts: ShowOrderLines hides vsF3 through its formatting, and ShowDeliveryLines
    // then hides vsF1, so the two are swapped back once both grids are filled.
    ShowOrderLines(currentOrder_);
    ShowOrderDeliveries();
    // What "打印" prints: this note's own lines, while the order's lines stay on show.
    ShowDeliveryLines(strNo, currentOrder_);
    vsF3->hide();
    vsF1->show();
    vsTab->SetCurrTab(1);
    LockDeliveryHeader();
    vsF1->SetEditable(false);
    // Goes further than a note reached by its typed number: here the number box is closed as well,
    // until ResetForNewDelivery or PickNote opens it.
    kvExecOrderID->SetEnabled(false);
}

// ---- Keys and closing -------------------------------------------------------------

// Enter and Tab in the lines go from one line's quantity to the next, a
// quantity refused staying on its cell to be typed again; past the last line
// on to the shipping way.
void frmSExec::Form_KeyDown(int& keyCode, int& shift) {
    if (editing_ && EntryColumnKeyDown(this, vsF1, 5, keyCode, shift, quantityRefused_)) {
        keyCode = 0;
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

bool frmSExec::MoveAmongQuantities(bool forward) {
    // Serves Enter pressed inside the cell editor; Form_KeyDown handles the keys that reach the
    // window. Both pass quantityRefused_, so a refused quantity holds the keyboard either way.
    return MoveAlongEntryColumn(this, vsF1, 5, forward, quantityRefused_);
}

void frmSExec::Form_KeyPress(int& keyAscii) {
    // On a locked note the key is discarded and the user told why, before Enter can move to
    // another field.
    if (!editing_) {
        keyAscii = 0;
        Info(msg::Locked());
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

void frmSExec::closeEvent(QCloseEvent* event) {
    // A window without a complete entry closes without asking, and so does one showing a saved
    // note.
    if (UnsavedEntry()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // Yes saves as "保存" would; the window stays open when that does not commit.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    // Reached only when the window really closes, so a cancelled close is not logged.
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
