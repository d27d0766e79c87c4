/*
 * Receives goods against an audited purchase order. Leaving the order box loads the order's
 * header, lines and earlier receipts from the database; quantities are typed in column 5 of the
 * line grid, and the save gathers the rows into a ReceiptDoc for SaveGoodsReceipt, then reads the
 * order again. fOrderFinished decides whether quantities can be typed and whether the order box is
 * open, while loadedOrder_ keeps typed quantities from being overwritten by a second load. Grid
 * columns are addressed by number throughout, so the select that fills them, their format and the
 * save must change together.
 */
#include "purchase/receiving/goods_receipt.h"
#include "common/kit/ask_again.h"

#include "accounting/auto_voucher.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/entry_column.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "purchase/receiving/receiving_records.h"

#include <QCloseEvent>
#include <QDate>
#include <QHash>
#include <QLabel>

namespace {

const QString kCaption = QStringLiteral("验收登记");
constexpr quint32 kActiveCell = 0x4B9E75;

} // namespace

frmPCheck::frmPCheck(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmPCheck"));
    FormParts::Caption(this, QStringLiteral("lblOrder"), QStringLiteral("选择订单"), 200, 780);
    kvOrderID = FormParts::LookupBox(this, QStringLiteral("kvOrderID"), 15, 1100, 750, 1900);
    MarkEntryName(kvOrderID);
    FormParts::Caption(this, QStringLiteral("lblSupplier"), QStringLiteral("供应商"), 3200, 780);
    lblInv = FormParts::Caption(this, QStringLiteral("lblInv"), QString(), 3900, 780, 3400);
    FormParts::Caption(this, QStringLiteral("lblBuyer"), QStringLiteral("采购员"), 200, 1140);
    lblEmp = FormParts::Caption(this, QStringLiteral("lblEmp"), QString(), 1100, 1140, 1900);
    FormParts::Caption(this, QStringLiteral("lblShip"), QStringLiteral("运输方式"), 3200, 1140);
    lblShipWay = FormParts::Caption(this, QStringLiteral("lblShipWay"), QString(), 4000, 1140, 1200);
    FormParts::Caption(this, QStringLiteral("lblRDate"), QStringLiteral("要求到货日期"), 5250, 1140);
    lblShipDate = FormParts::Caption(this, QStringLiteral("lblShipDate"), QString(), 6400, 1140, 1500);
    FormParts::Caption(this, QStringLiteral("lblDate"), QStringLiteral("收货日期"), 200, 1500);
    kvDate = FormParts::LookupBox(this, QStringLiteral("kvDate"), 11, 1100, 1470, 1900);
    FormParts::Caption(this, QStringLiteral("lblInvCap"), QStringLiteral("收货仓库"), 3200, 1500);
    kvInv = FormParts::LookupBox(this, QStringLiteral("kvInv"), 10, 4000, 1470, 1200);
    lblWarehouse = FormParts::Caption(this, QStringLiteral("lblWarehouse"), QString(), 5250, 1500, 1300);
    FormParts::Caption(this, QStringLiteral("lblReg"), QStringLiteral("验收员"), 200, 1860);
    kvtRegister = FormParts::LookupBox(this, QStringLiteral("kvtRegister"), 10, 1100, 1830, 1900);

    vsTab = new IndexTab(this);
    vsTab->setObjectName(QStringLiteral("vsTab"));
    vsTab->SetCaption(QStringLiteral("验收货品|订单历次收货"));
    geom::SetGeometry(vsTab, 100, 2250, 8300, 3900);
    vsF1 = new FlexGrid(vsTab->Page(0));
    vsF1->SetEntryGrid(true);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 60, 60, 8120, 3400);
    vsF2 = new FlexGrid(vsTab->Page(1));
    vsF2->setObjectName(QStringLiteral("vsF2"));
    geom::SetGeometry(vsF2, 60, 60, 8120, 3400);
    // Blank rows stand in both grids until an order is loaded. Code that walks the lines therefore
    // stops at the first row whose column 0 is empty, not at the last row.
    vsF1->SetRows(50);
    vsF2->SetRows(50);

    connect(kvOrderID, &kvText::BtnClick, this, &frmPCheck::PickOrder);
    connect(kvOrderID, &kvText::LostFocus, this, &frmPCheck::OrderValidate);
    connect(kvDate, &kvText::BtnClick, this, [this] {
        kvDate->setFocus();
        ShowDatePicker(this, ControlTag(this));
    });
    connect(kvDate, &kvText::LostFocus, this, [this] { PutDateText(kvDate, DateTextOrProposed); });
    connect(kvInv, &kvText::BtnClick, this, [this] {
        kvInv->setFocus();
        // Only warehouses in use are offered. The picker answers through gPopResult: element 0
        // tells whether a row was chosen, 1 holds its code and 2 its name, in the order of the
        // selected columns.
        gPopSQL = QStringLiteral("select WareHouseId as 代码,WHName as 仓库名称 from iWarehouse  where whuseflag=true "
                                 "order by WareHouseId  ");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) {
            lblWarehouse->setText(gPopResult.value(2).toString());
            kvInv->SetText(gPopResult.value(1).toString());
        }
    });
    connect(kvInv, &kvText::LostFocus, this, &frmPCheck::WarehouseValidate);
    connect(kvtRegister, &kvText::BtnClick, this, [this] {
        kvtRegister->setFocus();
        PickCodeAndName(this, kvtRegister, QStringLiteral("select EmpId as 代码,EmpName as 名称  from gEmployee "));
    });
    connect(kvtRegister, &kvText::LostFocus, this, &frmPCheck::RegisterValidate);
    connect(vsF1, &FlexGrid::RowColChange, this, &frmPCheck::CellEntered);
    // Entering the grid need not change the current cell, so CellEntered is called here as well as
    // on RowColChange; otherwise the quantity cell could have the keyboard and still be closed to
    // typing.
    connect(vsF1, &FlexGrid::GotFocus, this, [this] {
        if (!fOrderFinished) EnterOnEntryCell(vsF1, 5);
        CellEntered();
    });
    connect(vsF1, &FlexGrid::LeaveCell, this, &frmPCheck::CellLeft);
    // Leaving the grid keeps its current cell, so the highlight is taken off here too and not only
    // when another cell is entered.
    connect(vsF1, &FlexGrid::LostFocus, this, [this] { PaintCell(vsF1->Row(), vsF1->Col(), false); });
    connect(vsF1, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsF1->SetEditMaxLength(col == 5 ? 7 : 0); });
    // Enter is swallowed and moves to the next quantity instead of reaching the editor. Other keys
    // are filtered only in column 5, by the quantity decimals of the book and the text already
    // typed.
    connect(vsF1, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        if (k == 13) {
            k = 0;
            MoveAmongQuantities(true);
            return;
        }
        if (col == 5)
            k = DbAccess::FilterNumberKey(k, vsF1->EditText(), intQtyDecimals, vsF1->EditSelStart(),
                                          vsF1->EditSelLength(), false);
    });
    connect(vsF1, &FlexGrid::AfterEdit, this, [this](int row, int col) {
        // The quantity typed is checked at once, as when the cell is left.
        if (col != 5 || vsF1->TextMatrix(row, 0).isEmpty()) return;
        if (vsF1->TextMatrix(row, 5).trimmed().isEmpty()) vsF1->SetTextMatrix(row, 5, QStringLiteral("0"));
        // What is still open is the ordered less the received quantity. The excess is rounded to
        // the quantity decimals before the test, so a tiny binary remainder does not refuse an
        // exact receipt. Ordered 10 and received 4 leave 6: typing 6 gives 0 and passes, typing 7
        // gives 1, is refused and falls back to "0".
        const double open = float(vsF1->ValueMatrix(row, 4)) - float(vsF1->ValueMatrix(row, 6));
        if (RoundTo(float(vsF1->ValueMatrix(row, 5)) - open, intQtyDecimals) > 0) {
            FormParts::Info(QStringLiteral("收货数量大于实际订购数量！"));
            vsF1->SetTextMatrix(row, 5, QStringLiteral("0"));
            vsF1->SetCol(5);
            // Form_KeyDown and MoveAmongQuantities hand this flag to the helpers that move along
            // the column, which is how they learn that the quantity was refused.
            qtyRefused_ = true;
            // The quantity is asked for again in its cell, its "0" selected to be typed over.
            vsF1->RefuseEdit();
        }
    });

    InitForm(QStringLiteral("Purchase"), gMenuKey, QStringLiteral("新增保存清除帮助"), this, kCaption);
    geom::Resize(this, 8600, 6450);
    LayoutFrame();
    // The decimals must be read before the two grids are formatted, because both build their
    // number format from intQtyDecimals.
    intQtyDecimals = GetSysValue(*gConn, QStringLiteral("QuantityPrecision")).toInt();
    intPriceDecimals = GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt();
    FormatReceiptGrid();
    FormatHistoryGrid();
    ClearReceiptWindow();
    // Comes after the clearing, which empties the warehouse box and its label.
    SetDefaultWarehouse();
    vsF1->SetEditable(false);
    vsF2->SetEditable(false);
}

frmPCheck::~frmPCheck() = default;

// Page 0 holds the lines to receive, page 1 the earlier receipts of the order. CheckAndSaveReceipt
// saves nothing while page 1 is shown.
void frmPCheck::ShowPage(int page) { vsTab->SetCurrTab(page); }

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmPCheck::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvOrderID) OrderValidate();
            if (active == kvtRegister) RegisterValidate();
            if (active == kvDate) PutDateText(kvDate, DateTextOrProposed);
            if (active == kvInv) WarehouseValidate();
        }))
        return false;
    // A cell still being edited is finished before the rows are gathered, so that the last
    // quantity typed is among them.
    if (vsF1->IsEditing()) vsF1->FinishEditing();
    return CheckAndSaveReceipt();
}

void frmPCheck::kvbGroup_Click(int index) {
    // The button is known by its caption, not its index, so the words here must match those given
    // to InitForm; any other word goes to the base window. 清除 clears without a question and leaves
    // the warehouse empty, whereas 新增 may ask first and puts the default warehouse back.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        NewReceipt();
    } else if (word == QStringLiteral("清除")) {
        ClearReceiptWindow();
        vsTab->SetCurrTab(0);
        kvOrderID->SetEnabled(true);
        kvOrderID->setFocus();
    } else if (word == QStringLiteral("保存")) {
        SaveFromToolbar();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmPCheck::Form_KeyDown(int& keyCode, int& shift) {
    // A key the entry column has used is set to 0 and is not passed to the base window, which
    // would otherwise act on it a second time.
    if (EntryColumnKeyDown(this, vsF1, 5, keyCode, shift, qtyRefused_)) {
        keyCode = 0;
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

bool frmPCheck::MoveAmongQuantities(bool forward) { return MoveAlongEntryColumn(this, vsF1, 5, forward, qtyRefused_); }

void frmPCheck::Form_KeyPress(int& keyAscii) {
    // Enter in a cell (its editor has the focus) stays in the grid.
    if (keyAscii == 13 && !vsF1->IsActiveControl()) {
        keyAscii = 0;
        FocusNextField(this);
    }
}

// An unknown id and a failed query both give an empty name, so a missing buyer name does not stop
// the order from loading.
QString frmPCheck::SelEmp(const QString& strId) {
    try {
        return gConn->Scalar(QStringLiteral("select EmpName from gEmployee where EmpID=?"), {strId}).toString();
    } catch (const DbError&) {
        return QString();
    }
}

void frmPCheck::PickOrder() {
    kvOrderID->setFocus();
    // Only audited orders not yet finished are listed. A finished order can still be typed into
    // the box; FindOrder then shows it for reading only.
    gPopSQL = QStringLiteral("SELECT POrder.POrderID as 订单号, pSuppliers.SupplierName as 供应商名称 FROM pSuppliers "
                             "INNER JOIN pOrder ON pSuppliers.SupplierNo = pOrder.SupplierID WHERE "
                             "(pOrder.checkflag=true) and porder.finished=false");
    ShowPopPicker(this);
    // Closing the list without a choice clears the whole window, including an order already shown.
    if (!gPopResult.value(0).toBool()) {
        ClearReceiptWindow();
        return;
    }
    kvOrderID->SetText(gPopResult.value(1).toString());
    fOrderFinished = false;
    OrderValidate();
    // The keyboard moves on to the receipt date, as a Tab after the pick does.
    FocusNextField(this);
}

void frmPCheck::OrderValidate() {
    // The box is disabled while a finished order is shown, and that order is not loaded again when
    // the box is left.
    if (IsBlank(kvOrderID->Text()) || !kvOrderID->Enabled()) return;
    // The typed order is loaded whenever the box is left, also when it is the
    // order received last (a save has read it again as it now stands); only
    // quantities typed for the order shown and not yet saved are kept, so
    // passing through the box or pressing a toolbar word never loses them.
    if (kvOrderID->Text() == loadedOrder_ && HasColumnValue(5)) return;
    vsF1->SetEditable(false);
    FindOrder(kvOrderID->Text());
    UnlockHeader();
}

// Finds audited orders only: a number that is unknown or not yet audited is refused at the box. A
// finished order is handed to FindOrderRun, and the rest of the loading here is skipped.
void frmPCheck::FindOrder(QString strOrderID) {
    try {
        Recordset rs =
            gConn->OpenRecordset(QStringLiteral("select pOrderId,finished,InvType,PurchaseTaxCode from pOrder "
                                                "where pOrderId=? and (pOrder.checkflag=true) "),
                                 {strOrderID});
        if (rs.IsEOF()) {
            RefuseCode(kvOrderID);
            return;
        }
        fOrderFinished = FieldValue(rs.Fields(QStringLiteral("finished"))).toBool();
        // The invoice type and tax code are kept for the save. ShowOrderHeader does not read them,
        // so they have to be taken here.
        strInvType = FieldValue(rs.Fields(QStringLiteral("InvType"))).toString();
        strTaxCode = FieldValue(rs.Fields(QStringLiteral("PurchaseTaxCode"))).toString();
        if (fOrderFinished) {
            FindOrderRun(strOrderID);
            return;
        }
        kvOrderID->SetText(strOrderID);
        ShowOrderHeader(strOrderID);
        LoadReceiptLines(strOrderID);
        LoadReceiptHistory(strOrderID);
        // Set only when all three loads have come through, so that a new order which failed
        // halfway is not taken for the one shown.
        loadedOrder_ = strOrderID;
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Shows an order for reading only. The finished flag is forced on whatever the order's row says,
// which closes the quantity cells and, through UnlockHeader, the order box; 新增 or 清除 opens the box
// again. An unknown number changes nothing and gives no message.
void frmPCheck::FindOrderRun(QString strOrderID) {
    try {
        if (!gConn->Exists(QStringLiteral("select pOrderId from pOrder where pOrderId=?"), {strOrderID})) return;
        kvOrderID->SetText(strOrderID);
        fOrderFinished = true;
        ShowOrderHeader(strOrderID);
        // Set a second time because ShowOrderHeader has just replaced the flag with the stored
        // one.
        fOrderFinished = true;
        LoadReceiptLines(strOrderID);
        LoadReceiptHistory(strOrderID);
        kvInv->SetText(QString());
        lblWarehouse->setText(QString());
        UnlockHeader();
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Fills the labels and keeps the supplier's code for the save. It also proposes a receipt date and
// takes the finished flag from the stored row, so callers that want other values set them
// afterwards. Database errors are left to the callers, which show them.
void frmPCheck::ShowOrderHeader(const QString& orderId) {
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from pOrder where pOrderID=?"), {orderId});
    if (rs.IsEOF()) return;
    lblShipDate->setText(FieldValue(rs.Fields(QStringLiteral("Rdate"))).toString());
    lblEmp->setText(SelEmp(FieldValue(rs.Fields(QStringLiteral("EmpID"))).toString()));
    strSupplierID = FieldValue(rs.Fields(QStringLiteral("supplierid"))).toString();
    kvDate->SetText(ProposedDateText());
    fOrderFinished = FieldValue(rs.Fields(QStringLiteral("finished"))).toBool();
    lblShipWay->setText(gConn
                            ->Scalar(QStringLiteral("select ShipWay from gShipvia where ShipwayID=?"),
                                     {FieldValue(rs.Fields(QStringLiteral("ShipMethod"))).toString()})
                            .toString());
    lblInv->setText(
        gConn->Scalar(QStringLiteral("select SupplierName from pSuppliers where SupplierNo=?"), {strSupplierID})
            .toString());
}

void frmPCheck::LoadReceiptLines(const QString& orderId) {
    vsF1->SetRedraw(false);
    // The order of these columns is what the rest of the class counts on: 0 line number, 4
    // ordered, 5 received now, 6 received so far, 7 item code, 8 unit price, 9 amount of the order
    // line. A column added in the middle would shift what the checks and the save read.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("Select A.RowID as 序号,B.ItemName as 货品名称,B.model as 货品规格,A.Unit as 单位,"
                       "A.MinNumber as 订购数量,A.thisQty as 本次收货数量,A.InQuantities as 已收数量,B.ItemID,"
                       "A.UnitPrice,A.SumTaxUnTax from pOrderDetail as A inner join iItem as B on A.ItemID=B.ItemID "
                       "where A.pOrderId=? order by A.RowID"),
        {orderId});
    vsF1->SetDataSource(rs);
    FormatReceiptGrid();
    vsF1->SetRedraw(true);
}

void frmPCheck::FormatReceiptGrid() {
    // Nine captions over ten columns: the last (the order line's amount, which
    // the save values a completing receipt by) keeps its cells.
    vsF1->SetCols(10);
    vsF1->SetFormatString(QStringLiteral("序号|货品名称    |货品规格|单位|订购数量  |本次收货数量 |已收数量||"));
    const int widths[] = {500, 2400, 1000, 600, 1100, 1200, 1100, 0, 0, 0};
    for (int c = 0; c < 10; ++c) vsF1->SetColWidth(c, widths[c]);
    // Hidden but needed: the save takes the item code, the unit price and the line amount from
    // these cells.
    for (int c : {7, 8, 9}) vsF1->SetColHidden(c, true);
    const QString qf = DbAccess::NumberFormat(intQtyDecimals);
    for (int c : {4, 5, 6}) vsF1->SetColFormat(c, qf);
    // Every load passes through here and ends with the grid closed to typing; CellEntered opens it
    // again for a quantity cell.
    vsF1->SetEditable(false);
    SetGridFormat(vsF1, QStringLiteral("^<<^>>>"), true);
}

// The left join keeps a receipt whose warehouse is no longer found, with an empty name. The item
// is joined inwardly, so a receipt without its item row is not listed.
void frmPCheck::LoadReceiptHistory(const QString& orderId) {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select A.OrderRunRowID as 序号,B.ItemName as 货品名称,B.model as 货品规格,B.Unit as 单位,"
                       "A.Qty as 收货数量,A.Date as 收货日期,C.WHName as 收货仓库 from ( POrderRun as A Left Join "
                       "iWareHouse as C On A.WareHouseID=C.WareHouseID ) Inner Join iItem as B On A.ItemID=B.ItemID "
                       "where A.POrderID=? order by A.OrderRunRowID"),
        {orderId});
    vsF2->SetDataSource(rs);
    FormatHistoryGrid();
}

void frmPCheck::FormatHistoryGrid() {
    vsF2->SetFormatString(QStringLiteral("序号|货品名称|货品规格|单位|收货数量|收货日期|收货仓库 "));
    vsF2->SetCols(7);
    const int widths[] = {500, 1900, 1000, 500, 1000, 1600, 1200};
    for (int c = 0; c < 7; ++c) vsF2->SetColWidth(c, widths[c]);
    vsF2->SetColFormat(4, DbAccess::NumberFormat(intQtyDecimals));
    vsF2->SetEditable(false);
    SetGridFormat(vsF2, QStringLiteral("^<<^><<"), true);
}

// Accepts a code or a name, among the warehouses in use only. After a match the box holds the code
// and the label the name, whichever was typed; without one the label is emptied and the box is
// asked again.
void frmPCheck::WarehouseValidate() {
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where whuseflag=true"));
        if (FindCodeOrName(rs, kvInv->Text(), QStringLiteral("warehouseid"), QStringLiteral("whname"))) {
            lblWarehouse->setText(FieldValue(rs.Fields(QStringLiteral("whname"))).toString());
            kvInv->SetText(FieldValue(rs.Fields(QStringLiteral("warehouseid"))).toString());
        } else {
            lblWarehouse->setText(QString());
            RefuseCode(kvInv);
        }
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// The box shows the employee's name while the id lies in the control's tag. The save reads the
// tag, so a typed name has to pass through here to count.
void frmPCheck::RegisterValidate() {
    try {
        const QVariant id =
            gConn->Scalar(QStringLiteral("SELECT EmpID FROM gEmployee where EmpName=?"), {kvtRegister->Text()});
        // The text is tested as well, because an employee stored with an empty name would
        // otherwise match an empty box.
        if (id.isValid() && !kvtRegister->Text().isEmpty()) {
            SetControlTag(kvtRegister, id.toString());
        } else {
            RefuseCode(kvtRegister);
        }
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Proposes the main warehouse, or empties both fields when there is none. Whether it is in use is
// not asked here; WarehouseValidate tests that at the save.
void frmPCheck::SetDefaultWarehouse() {
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where mainWH=true "));
        lblWarehouse->setText(rs.IsEOF() ? QString() : FieldValue(rs.Fields(QStringLiteral("whname"))).toString());
        kvInv->SetText(rs.IsEOF() ? QString() : FieldValue(rs.Fields(QStringLiteral("warehouseid"))).toString());
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

void frmPCheck::ClearReceiptWindow() {
    for (QWidget* w : FormControls(this)) {
        const ControlType t = TypeOfControl(w);
        if (t == ControlType::TextBox || t == ControlType::KvText) SetControlText(w, QString());
    }
    // The id in the tag is emptied along with the name; the save reads the tag, and a leftover id
    // would put the previous person on the next receipt.
    SetControlTag(kvtRegister, QString());
    for (QLabel* l : {lblEmp, lblInv, lblShipWay, lblShipDate, lblWarehouse}) l->setText(QString());
    vsF1->SetEditable(false);
    // Starts at row 1 to leave the captions in place.
    for (FlexGrid* g : {vsF1, vsF2})
        for (int r = 1; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) g->SetTextMatrix(r, c, QString());
    vsF2->SetBackColorSel(kvcolor::ToQColor(kActiveCell));
    if (vsF1->Rows() > 1) vsF1->SetRow(1);
    vsF1->SetCol(1);
    // Has to be reset before UnlockHeader, which opens the order box only when this flag is false.
    fOrderFinished = false;
    loadedOrder_.clear();
    UnlockHeader();
}

// Locks the form's controls first and then opens the four entry boxes. The order box stays
// disabled for a finished order, and the grid stays closed until a quantity cell is entered.
void frmPCheck::UnlockHeader() {
    LockControls(this, true);
    kvOrderID->SetEnabled(!fOrderFinished);
    kvDate->SetEnabled(true);
    kvInv->SetEnabled(true);
    for (kvText* t : {kvOrderID, kvDate, kvInv, kvtRegister}) t->SetLocked(false);
    vsF1->SetEditable(false);
}

// Blank cells count as 0, so the unused rows do no harm. Asked of column 4 it tells that an order
// with ordered quantities is shown, of column 5 that there are quantities to receive.
bool frmPCheck::HasColumnValue(int col) const {
    for (int r = 1; r < vsF1->Rows(); ++r)
        if (vsF1->ValueMatrix(r, col) != 0) return true;
    return false;
}

void frmPCheck::NewReceipt() {
    if (!IsBlank(kvOrderID->Text()) && !IsBlank(kvtRegister->Text()) && !IsBlank(kvInv->Text()) && HasColumnValue(4)) {
        // A refused save keeps quantities typed and not stored, and a box
        // its check asked again; with neither (nothing typed, or all of it
        // saved already) the window is cleared whatever the answer.
        const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
        // Made before the save is called, so that it can report a box refused during that save. No
        // clears the window, Cancel keeps it, and Yes clears it after a successful save; after a
        // failed one the window stays if quantities remain or a box was refused.
        const RefusalWatch refusal;
        if (answer == ui::vbCancel ||
            (answer == ui::vbYes && !SaveFromToolbar() && (HasColumnValue(5) || refusal.Refused())))
            return;
    }
    ClearReceiptWindow();
    SetDefaultWarehouse();
    vsTab->SetCurrTab(0);
    kvOrderID->SetEnabled(true);
    kvOrderID->setFocus();
}

// Returns true only when the receipt was stored; the callers use that to decide whether the window
// may be cleared or closed.
bool frmPCheck::CheckAndSaveReceipt() {
    // A successful save ends on the history page, so pressing 保存 again at once does nothing, and
    // the same goods are not received twice.
    if (vsTab->CurrTab() == 1) return false;
    ReceiptDoc doc;
    doc.orderId = kvOrderID->Text();
    doc.dateText = kvDate->Text();
    doc.registerId = ControlTag(kvtRegister);
    doc.supplierId = strSupplierID;
    doc.invType = strInvType;
    doc.taxCode = strTaxCode;
    doc.qtyDecimals = intQtyDecimals;
    doc.priceDecimals = intPriceDecimals;
    // The warehouse is checked again; one that is not in use empties the field.
    if (!doc.orderId.isEmpty() && !doc.dateText.isEmpty() && !kvInv->Text().isEmpty()) WarehouseValidate();
    // Read only after WarehouseValidate, which replaces a typed name with the code and may empty
    // the box.
    doc.warehouseId = kvInv->Text();
    // The first row without a line number ends the order. Lines with nothing received are passed
    // on too, their blank quantity written as "0", so the document holds the whole order as shown.
    for (int r = 1; r < vsF1->Rows(); ++r) {
        if (vsF1->TextMatrix(r, 0).isEmpty()) break;
        if (vsF1->TextMatrix(r, 5).trimmed().isEmpty()) vsF1->SetTextMatrix(r, 5, QStringLiteral("0"));
        ReceiptLine l;
        l.rowId = int(vsF1->ValueMatrix(r, 0));
        l.itemName = vsF1->TextMatrix(r, 1);
        l.ordered = vsF1->ValueMatrix(r, 4);
        l.qtyText = vsF1->TextMatrix(r, 5);
        l.received = vsF1->ValueMatrix(r, 6);
        l.itemId = vsF1->TextMatrix(r, 7);
        l.unitPrice = vsF1->ValueMatrix(r, 8);
        l.lineAmount = vsF1->ValueMatrix(r, 9);
        doc.lines.append(l);
    }
    // The posting date is tested before SaveGoodsReceipt is called, so a refused date leaves
    // nothing stored and the entry untouched.
    if (!CheckPostingDate(*gConn, QStringLiteral("2005"), doc.dateText)) {
        kvDate->setFocus();
        return false;
    }
    const ReceivingOutcome out = SaveGoodsReceipt(*gConn, doc);
    if (!out.saved && out.reread) {
        // What the refusal rests on is shown behind its message: the
        // quantities received so far and the receipts another copy added.
        ShowStoredOrder();
        FormParts::Info(out.message);
        return false;
    }
    if (!out.saved) {
        FormParts::Info(out.message);
        if (out.focus == QStringLiteral("kvOrderID")) kvOrderID->setFocus();
        if (out.focus == QStringLiteral("kvDate")) kvDate->setFocus();
        if (out.focus == QStringLiteral("kvInv")) kvInv->setFocus();
        // A refusal that names a box, or whose text contains one of these two phrases, leaves the
        // entry and the page as they are. Any other refusal goes on to the default warehouse and
        // the history page. The wording of the messages therefore steers this branch and must not
        // be changed on one side only.
        if (!out.focus.isEmpty() || out.message.contains(QStringLiteral("请输入")) ||
            out.message.contains(QStringLiteral("累计收货")))
            return false;
    } else {
        // The order is read again so that the received quantities, the history and the finished
        // flag show what is now stored. If this reading fails, its message appears but the receipt
        // remains saved and the result is still true.
        try {
            ShowOrderHeader(kvOrderID->Text());
            LoadReceiptLines(kvOrderID->Text());
            LoadReceiptHistory(kvOrderID->Text());
        } catch (const DbError& e) {
            FormParts::Info(ErrorNumberText(e));
        }
        // Emptied after the header is shown, because ShowOrderHeader proposes a date. The
        // warehouse is filled again with the default just below.
        kvDate->SetText(QString());
        kvInv->SetText(QString());
    }
    SetDefaultWarehouse();
    if (vsF1->Rows() > 1) vsF1->Select(1, 1);
    vsTab->SetCurrTab(1);
    // Saved, the history shows over the lines: the keyboard goes back to the first field, for the next receipt.
    if (out.saved)
        if (QWidget* first = FirstField(this)) first->setFocus(Qt::OtherFocusReason);
    return out.saved;
}

void frmPCheck::ShowStoredOrder() {
    // The quantities typed now stay against their lines, unless the order
    // has nothing more to receive.
    QHash<QString, QString> typed;
    // Quantities are remembered by line number, not by grid row, so each returns to its own line
    // even if the rows have moved.
    for (int r = 1; r < vsF1->Rows() && !vsF1->TextMatrix(r, 0).isEmpty(); ++r)
        typed.insert(vsF1->TextMatrix(r, 0), vsF1->TextMatrix(r, 5));
    const QString order = kvOrderID->Text();
    try {
        fOrderFinished =
            gConn->Scalar(QStringLiteral("select Finished from pOrder where POrderID=?"), {order}).toBool();
        LoadReceiptLines(order);
        LoadReceiptHistory(order);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
        return;
    }
    // Loading has overwritten column 5, so the typed quantities are put back, with "0" for a line
    // that was not there before. If 8 was typed and another copy received 4 meanwhile, the line
    // now shows 4 received beside the 8.
    if (!fOrderFinished)
        for (int r = 1; r < vsF1->Rows() && !vsF1->TextMatrix(r, 0).isEmpty(); ++r)
            vsF1->SetTextMatrix(r, 5, typed.value(vsF1->TextMatrix(r, 0), QStringLiteral("0")));
    UnlockHeader();
}

// Editing is opened cell by cell: only column 5 of a row that holds an order line, and only while
// the order is unfinished. The other methods of this class just close the grid, so a new reason to
// forbid typing belongs in this condition.
void frmPCheck::CellEntered() {
    const int r = vsF1->Row(), c = vsF1->Col();
    const bool editable = c == 5 && r >= 1 && !vsF1->TextMatrix(r, 0).isEmpty() && !fOrderFinished;
    vsF1->SetEditable(editable);
    if (editable) PaintCell(r, c, true);
}

// Relies on LeaveCell being raised while Row and Col still name the cell being left.
void frmPCheck::CellLeft() { PaintCell(vsF1->Row(), vsF1->Col(), false); }

void frmPCheck::PaintCell(int row, int col, bool active) {
    // The caption row is not painted, nor is a row that no longer exists, as can happen after a
    // shorter order is loaded.
    if (row < 1 || row >= vsF1->Rows() || col < 0) return;
    if (active) {
        vsF1->SetCell(flexcpBackColor, row, col, kActiveCell);
        vsF1->SetCell(flexcpForeColor, row, col, kvcolor::kLightGrey);
    } else {
        // Puts back the stripe of the row: light grey on odd rows, the grid's alternate colour on
        // even ones.
        vsF1->SetCell(flexcpBackColor, row, col,
                      row % 2 ? QVariant(kvcolor::ToQColor(kvcolor::kLightGrey))
                              : QVariant(vsF1->BackColorAlternate()));
        vsF1->SetCell(flexcpForeColor, row, col, kvcolor::ToQColor(kvcolor::kBlack));
    }
}

void frmPCheck::closeEvent(QCloseEvent* event) {
    // Asks only when there are quantities in column 5, whereas NewReceipt already asks when an
    // order with ordered quantities is shown. No closes the window without saving.
    if (!IsBlank(kvOrderID->Text()) && !IsBlank(kvtRegister->Text()) && !IsBlank(kvInv->Text()) && HasColumnValue(5)) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A refused save keeps the window open with the entry.
        if (answer == ui::vbYes && !SaveFromToolbar()) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
