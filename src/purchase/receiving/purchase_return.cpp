/*
 * Enters the return of goods to a supplier and shows saved returns read-only. A number typed or
 * picked loads its return if saved, or else stands for a new one; the supplier and then the order
 * fill the grid, and the quantities typed in column 7 give the amounts and the total. The save
 * gathers boxes and grid into one PReturnDoc for SavePurchaseReturn and then clears the window.
 * fEditing parts entry from display. Control tags carry the codes behind shown names and the
 * number last loaded, so a change to a box's text has to consider its tag.
 */
#include "purchase/receiving/purchase_return.h"

#include "accounting/auto_voucher.h"

#include "common/book_settings.h"
#include "common/doc_numbering.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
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
#include "printing/print_entry.h"
#include "purchase/receiving/receiving_records.h"

#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("采购退货");
constexpr quint32 kActiveCell = 0x4B9E75;
// The code relies on this order by number: 0 item code, 1 name, 2 model, 3 unit, 4 price, 5
// ordered, 6 stock, 7 returned, 8 amount. Both queries that load lines select their fields in the
// same order, so a column moved here has to be moved there too.
const QString kHeader = QStringLiteral("货品代码|货品名称|货品规格|单位|单价|定购数量|实际库存|退货数量|退货金额");

QString Money(double v) { return rt::Format(v, QStringLiteral("￥###,###.00")); }

const QString kItemsSql = QStringLiteral(
    "SELECT iItem.ItemID AS 代码, iItem.ItemName AS 货品名称, iItem.Model AS 规格型号,iItem.Unit AS 单位, "
    "iItem.Cost AS 单价, iItem.CurrentQty AS 现有库存 From iItem where iItem.active=true");

} // namespace

// Builds the boxes, connects their events and leaves the window ready for a new return. The last
// steps keep their order: the decimals are read before FormatReturnGrid uses them, and the
// defaults come after the clear, which empties the boxes they fill.
frmPReturn::frmPReturn(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmPReturn"));
    FormParts::Caption(this, QStringLiteral("lblNo"), QStringLiteral("退货单号"), 150, 780);
    txtreturnno = FormParts::LookupBox(this, QStringLiteral("txtreturnno"), 15, 1000, 750, 1700);
    MarkEntryName(txtreturnno);
    FormParts::Caption(this, QStringLiteral("lblMan"), QStringLiteral("批准人"), 2850, 780);
    kvtMan = FormParts::LookupBox(this, QStringLiteral("kvtMan_0"), 10, 3500, 750, 1300);
    FormParts::Caption(this, QStringLiteral("lblDate"), QStringLiteral("退货日期"), 4950, 780);
    kvtDate = FormParts::LookupBox(this, QStringLiteral("kvtDate"), 15, 5800, 750, 1900);
    FormParts::Caption(this, QStringLiteral("lblVendor"), QStringLiteral("供应商"), 150, 1140);
    kvtVendor = FormParts::LookupBox(this, QStringLiteral("kvtVendor"), 15, 1000, 1110, 1700);
    lblname = FormParts::Caption(this, QStringLiteral("lblname"), QString(), 2850, 1140, 2000);
    FormParts::Caption(this, QStringLiteral("lblAllow"), QStringLiteral("供应商批准号"), 4950, 1140);
    txtSpperAllowNo = FormParts::TextBox(this, QStringLiteral("txtSpperAllowNo"), 15, 6100, 1110, 1600);
    FormParts::Caption(this, QStringLiteral("lblRType"), QStringLiteral("退货方式"), 150, 1500);
    kvtRType = FormParts::LookupBox(this, QStringLiteral("kvtRType"), 10, 1000, 1470, 1700);
    // Kept hidden: it holds the order's PurType from LoadPurchaseOrderLines until the save puts it
    // in doc.billType.
    kvtBillType = FormParts::LookupBox(this, QStringLiteral("kvtBillType"), 10, 0, 0, 1000);
    kvtBillType->hide();
    FormParts::Caption(this, QStringLiteral("lblOrder"), QStringLiteral("单据号"), 2850, 1500);
    kvtPOrderNo = FormParts::LookupBox(this, QStringLiteral("kvtPOrderNo"), 15, 3500, 1470, 1700);
    // The order of the keyboard: the order, its reason, then the warehouse the goods leave; they stand so.
    FormParts::Caption(this, QStringLiteral("lblWay"), QStringLiteral("退货原因"), 150, 1860);
    txtRerurnWay = FormParts::TextBox(this, QStringLiteral("txtRerurnWay"), 50, 1000, 1830, 4200);
    FormParts::Caption(this, QStringLiteral("lblStore"), QStringLiteral("出自仓库"), 5350, 1860);
    kvtStore = FormParts::LookupBox(this, QStringLiteral("kvtStore"), 10, 6100, 1830, 1000);
    lblWarehouse = FormParts::Caption(this, QStringLiteral("lblWarehouse"), QString(), 7150, 1860, 1100);
    // Each star stands 20 units right of its box: the number box starts at 1000 and is 1700 wide,
    // so it ends at 2700 and its star is at 2720. Marked are the number, supplier, return type,
    // approver, order and reason.
    for (int top : {750, 1110, 1470}) FormParts::Star(this, 2720, top);
    FormParts::Star(this, 4820, 750);
    FormParts::Star(this, 5220, 1470);
    FormParts::Star(this, 5220, 1830);
    vsFlgReturn = new FlexGrid(this);
    vsFlgReturn->SetEntryGrid(true);
    vsFlgReturn->setObjectName(QStringLiteral("vsFlgReturn"));
    geom::SetGeometry(vsFlgReturn, 100, 2250, 8250, 3400);
    vsFlgReturn->SetRows(12);
    FormParts::Caption(this, QStringLiteral("lblMoneyCap"), QStringLiteral("应退金额"), 3300, 5780);
    lblMoney = FormParts::Caption(this, QStringLiteral("lblMoney"), QString(), 4150, 5780, 1500);
    FormParts::Caption(this, QStringLiteral("lblReturnCap"), QStringLiteral("实退金额"), 5900, 5780);
    lblReturnAmount = FormParts::Caption(this, QStringLiteral("lblReturnAmount"), QString(), 6750, 5780, 1500);

    connect(txtreturnno, &kvText::BtnClick, this, [this] {
        txtreturnno->setFocus();
        gPopSQL = QStringLiteral("select ReturnNO as 退货单号,ReturnDate as 退货日期 from Preturn");
        ShowPopPicker(this);
        // gPopResult holds the picker's answer: item 0 tells whether a row was chosen, and the
        // items after it are that row's columns.
        if (gPopResult.value(0).toBool()) {
            txtreturnno->SetText(gPopResult.value(1).toString());
            DataRead();
            FormatReturnGrid();
        }
    });
    connect(txtreturnno, &kvText::LostFocus, this, &frmPReturn::NumberLeft);
    connect(kvtMan, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtMan->setFocus();
        PickCodeAndName(this, kvtMan, QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee "));
    });
    connect(kvtMan, &kvText::GotFocus, this, &frmPReturn::DateEntered);
    connect(kvtMan, &kvText::LostFocus, this, &frmPReturn::ApproverValidate);
    HookDateBox(this, kvtDate, [this] { return fEditing; });
    // A key typed over a whole date starts the date afresh: the key, the first of the new date, replaces it
    // (not lost), and the date stays what the box held should the new one be refused.
    connect(kvtDate, &kvText::KeyPress, this, [this](int& k) {
        // Codes below 32, such as Backspace (8) and Enter (13), leave the selection alone.
        if (fEditing && TrimSpaces(kvtDate->Text()).size() == 11 && k >= 32) kvtDate->TextBox()->selectAll();
    });
    connect(kvtVendor, &kvText::GotFocus, this, [this] {
        // Going on to the supplier with no number yet gets one proposed.
        if (txtreturnno->Text().isEmpty()) txtReturnNo_Validate();
        DateEntered();
    });
    connect(kvtVendor, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtVendor->setFocus();
        gPopSQL = QStringLiteral("SELECT pSuppliers.SupplierNo as 代码, pSuppliers.SupplierName as 供应商名称 FROM "
                                 "pSuppliers");
        ShowPopPicker(this);
        if (!gPopResult.value(0).toBool()) return;
        kvtVendor->SetText(gPopResult.value(1).toString());
        SetControlTag(kvtVendor, gPopResult.value(1).toString());
        lblname->setText(gPopResult.value(2).toString());
        // The order and its lines belonged to the supplier before, so they go. The order's tag
        // goes too: left standing, it would make LoadPurchaseOrderLines take the same number,
        // typed again, as already loaded and leave the grid empty.
        ClearGridBody(vsFlgReturn);
        kvtBillType->SetText(QString());
        txtSpperAllowNo->clear();
        kvtPOrderNo->SetText(QString());
        SetControlTag(kvtPOrderNo, QString());
        lblMoney->setText(QString());
        lblReturnAmount->setText(QString());
    });
    connect(kvtVendor, &kvText::LostFocus, this, &frmPReturn::VendorValidate);
    connect(kvtRType, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtRType->setFocus();
        gPopSQL = QStringLiteral("SELECT rname as 退货方式 FROM preturntype");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) kvtRType->SetText(gPopResult.value(1).toString());
    });
    connect(kvtRType, &kvText::LostFocus, this, &frmPReturn::TypeValidate);
    connect(kvtPOrderNo, &kvText::BtnClick, this, &frmPReturn::PickOrder);
    connect(kvtPOrderNo, &kvText::LostFocus, this, &frmPReturn::OrderValidate);
    connect(kvtStore, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtStore->setFocus();
        // Warehouses with WHUseFlag set are offered, the same condition StoreValidate puts on a
        // typed one.
        gPopSQL = QStringLiteral("select warehouseid as 仓库代码,whname as 仓库名称 from iWareHouse where "
                                 "WHUseFlag=true order by warehouseid ");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) {
            kvtStore->SetText(gPopResult.value(1).toString());
            lblWarehouse->setText(gPopResult.value(2).toString());
        }
    });
    connect(kvtStore, &kvText::LostFocus, this, &frmPReturn::StoreValidate);

    connect(vsFlgReturn, &FlexGrid::RowColChange, this, &frmPReturn::CellEntered);
    connect(vsFlgReturn, &FlexGrid::GotFocus, this, [this] {
        if (fEditing) EnterOnEntryCell(vsFlgReturn, 7);
        CellEntered();
    });
    // Two events take the shade off: moving to another cell, and leaving the grid while the cell
    // stays the current one.
    connect(vsFlgReturn, &FlexGrid::LeaveCell, this,
            [this] { PaintCell(vsFlgReturn->Row(), vsFlgReturn->Col(), false); });
    connect(vsFlgReturn, &FlexGrid::LostFocus, this,
            [this] { PaintCell(vsFlgReturn->Row(), vsFlgReturn->Col(), false); });
    connect(vsFlgReturn, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsFlgReturn->SetEditMaxLength(col == 7 ? 12 : 0); });
    connect(vsFlgReturn, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        if (!fEditing) {
            k = 0;
            return;
        }
        if (k == 13) {
            k = 0;
            MoveAmongQuantities(true);
            return;
        }
        if (col == 7)
            k = DbAccess::FilterNumberKey(k, vsFlgReturn->EditText(), intQtyDecimals, vsFlgReturn->EditSelStart(),
                                          vsFlgReturn->EditSelLength(), false);
    });
    connect(vsFlgReturn, &FlexGrid::AfterEdit, this, [this](int row, int) { AfterCellEdit(row); });

    InitForm(QStringLiteral("Purchase"), gMenuKey, QStringLiteral("新增保存打印清除帮助"), this, kCaption);
    geom::Resize(this, 8500, 6500);
    LayoutFrame();
    intQtyDecimals = GetSysValue(*gConn, QStringLiteral("QuantityPrecision")).toInt();
    intPriceDecimals = GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt();
    ClearPurchaseReturn();
    SetReturnDefaults();
    FormatReturnGrid();
}

frmPReturn::~frmPReturn() = default;

// Goes through the same check as a typed number: a saved return is shown read-only, an unknown
// number stays in the box, and an empty one is replaced by a proposal. fco is cleared in
// closeEvent, on Cancel or when the window closes.
void frmPReturn::OpenReturn(QString returnNo) {
    txtreturnno->SetText(TrimSpaces(returnNo));
    fco = true;
    txtReturnNo_Validate();
}

// A number in the box is looked up: saved, it loads the return; unknown, it is kept as typed. An
// empty box gets a proposal from the CDReturnNO row of gAutoOddNumber and stays empty if there is
// no such row. With blntime set the number comes from NextDateNumber; otherwise it is sysPreNo
// followed by sysValue, so CT and 15 would give CT15.
void frmPReturn::txtReturnNo_Validate() {
    try {
        const QString no = txtreturnno->Text();
        if (!no.isEmpty()) {
            if (gConn->Exists(QStringLiteral("select 1 from Preturn where ReturnNO=?"), {TrimSpaces(no)})) {
                DataRead();
                FormatReturnGrid();
            }
            return;
        }
        Recordset rule = gConn->OpenRecordset(QStringLiteral("select * from gAutoOddNumber where sysID='CDReturnNO'"));
        if (rule.IsEOF()) return;
        const QString prefix = FieldValue(rule.Fields(QStringLiteral("sysPreNo"))).toString();
        if (FieldValue(rule.Fields(QStringLiteral("blntime"))).toBool()) {
            const QString number =
                NextDateNumber(*gConn, QStringLiteral("Preturn"), QStringLiteral("RETURNNO"), prefix);
            // An empty answer is treated as no number left: the throw leaves the box blank.
            if (number.isEmpty()) throw NumbersUsedUpRefusal(QStringLiteral("采购退货单"));
            txtreturnno->SetText(number);
        } else
            txtreturnno->SetText(prefix + FieldValue(rule.Fields(QStringLiteral("sysValue"))).toString());
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Tells whether there is an entry that could be lost. Number, date, return type and warehouse are
// not counted, as the window proposes these itself; a quantity in one row counts as much as a
// filled box. A return shown read-only gives false.
bool frmPReturn::EntryTyped() const {
    if (!fEditing) return false;
    for (const QString& text :
         {kvtVendor->Text(), kvtMan->Text(), kvtPOrderNo->Text(), txtSpperAllowNo->text(), txtRerurnWay->text()})
        if (!IsBlank(text)) return true;
    for (int r = 1; r < vsFlgReturn->Rows(); ++r)
        if (!IsBlank(vsFlgReturn->TextMatrix(r, 7))) return true;
    return false;
}

void frmPReturn::NumberLeft() {
    // The number of a saved return shows that return; typed over a return
    // being entered, it would drop the entry unasked. The number is refused
    // then, as the save would refuse it, and asked for again: the entry stays.
    const QString no = TrimSpaces(txtreturnno->Text());
    // A tag equal to the text means that this return is already loaded. The database is asked here
    // when another number is put over something typed; if that number is unknown,
    // txtReturnNo_Validate below keeps it and the entry goes on.
    if (!no.isEmpty() && ControlTag(txtreturnno) != txtreturnno->Text() && EntryTyped()) {
        try {
            if (gConn->Exists(QStringLiteral("select 1 from Preturn where ReturnNO=?"), {no})) {
                FormParts::Info(QStringLiteral("单号重复,请修正!"));
                AskAgain(txtreturnno);
                return;
            }
        } catch (const DbError& e) {
            FormParts::Info(ErrorNumberText(e));
            return;
        }
    }
    txtReturnNo_Validate();
}

// Loads a saved return into the boxes and the grid and locks them. The supplier's and approver's
// codes go into the tags first, and the names are then looked up by those tags. A number with no
// record changes nothing. The total is worked out again from the lines, not read from the record.
void frmPReturn::DataRead() {
    const QString no = txtreturnno->Text();
    // Leaving the box again with the number already shown needs no second reading.
    if (ControlTag(txtreturnno) == no && !no.isEmpty()) return;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from Preturn where ReturnNO=?"), {TrimSpaces(no)});
        if (rs.IsEOF()) return;
        kvtDate->SetText(DateTextOrToday(FieldValue(rs.Fields(QStringLiteral("Returndate"))).toString()));
        SetControlTag(kvtVendor, FieldValue(rs.Fields(QStringLiteral("SupplierNo"))).toString());
        kvtPOrderNo->SetText(FieldValue(rs.Fields(QStringLiteral("PorderNo"))).toString());
        SetControlTag(kvtMan, FieldValue(rs.Fields(QStringLiteral("CheckManID"))).toString());
        txtSpperAllowNo->setText(FieldValue(rs.Fields(QStringLiteral("SupperAllowId"))).toString());
        kvtRType->SetText(FieldValue(rs.Fields(QStringLiteral("ReturnType"))).toString());
        txtRerurnWay->setText(FieldValue(rs.Fields(QStringLiteral("Returnway"))).toString());
        kvtBillType->SetText(FieldValue(rs.Fields(QStringLiteral("BillType"))).toString());
        const QString store = FieldValue(rs.Fields(QStringLiteral("returnstore"))).toString();
        // Looked up without WHUseFlag, so that an old return still shows a warehouse no longer in
        // use.
        Recordset wh = gConn->OpenRecordset(
            QStringLiteral("select warehouseid as 仓库代码,whname as 仓库名称 from iWareHouse where warehouseid=?"),
            {store});
        kvtStore->SetText(wh.IsEOF() ? QString() : wh.Value(0).toString());
        lblWarehouse->setText(wh.IsEOF() ? QString() : wh.Value(1).toString());
        Recordset sup = gConn->OpenRecordset(
            QStringLiteral("SELECT SupplierNo as 代码, SupplierName as 供应商名称 FROM pSuppliers where SupplierNo=?"),
            {ControlTag(kvtVendor)});
        if (!sup.IsEOF()) {
            kvtVendor->SetText(sup.Value(0).toString());
            lblname->setText(sup.Value(1).toString());
        }
        const QVariant man =
            gConn->Scalar(QStringLiteral("SELECT EmpName FROM gEmployee where EmpID=?"), {ControlTag(kvtMan)});
        kvtMan->SetText(ControlTag(kvtMan).isEmpty() || !man.isValid() ? QString() : man.toString());

        // The left join keeps a line whose item is missing or inactive, with null item fields. The
        // tenth field, i.ItemID, is there to tell such lines apart and is not copied to the grid.
        Recordset lines = gConn->OpenRecordset(
            QStringLiteral("select d.WareID,i.ItemName,i.Model,i.Unit,d.TaxPrice,d.pOrderNum,i.CurrentQty,d.ReturnNum,"
                           "d.Money,i.ItemID from pReturnDetail d left join iItem i on i.ItemID=d.WareID and "
                           "i.active<>0 where d.ReturnNO=? order by d.listId"),
            {TrimSpaces(no)});
        // One row more than the lines, for the heading: 3 lines give 4 rows, numbered 0 to 3.
        vsFlgReturn->SetRows(lines.RecordCount() + 1);
        ClearGridBody(vsFlgReturn);
        for (int r = 1; !lines.IsEOF(); lines.MoveNext(), ++r) {
            if (lines.Value(9).isNull() || !lines.Value(9).isValid()) continue; // an inactive item leaves its row empty
            for (int c = 0; c < 9; ++c) vsFlgReturn->SetTextMatrix(r, c, rt::ToText(FieldValue(lines.Fields(c))));
        }
        SumPurchaseReturn();
        LockControls(this, true);
        fEditing = false;
        vsFlgReturn->SetEditable(false);
        // The tag is set last: if an error breaks off the load, the number does not count as
        // loaded and can be read again.
        SetControlTag(txtreturnno, no);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Empties the window and opens it for a new return. Its callers run SetReturnDefaults next to fill
// in the return type and the warehouse. The tags are emptied with the boxes, because a code left
// in one would go into the next save.
void frmPReturn::ClearPurchaseReturn() {
    ClearFormControls(this);
    lblWarehouse->setText(QString());
    lblMoney->setText(QString());
    lblReturnAmount->setText(QString());
    fAmountsValid = true;
    curTotal = 0;
    try {
        // Without a numbering row for returns there is no new entry: the method ends before the
        // controls are unlocked and fEditing is set.
        if (!gConn->Exists(QStringLiteral("select 1 from gAutoOddNumber where sysID='CDReturnNO'"))) return;
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
        return;
    }
    LockControls(this, false);
    fEditing = true;
    kvtVendor->SetEnabled(true);
    SetControlTag(kvtPOrderNo, QString());
    SetControlTag(kvtVendor, QString());
    SetControlTag(kvtMan, QString());
    lblname->setText(QString());
    SetControlTag(txtreturnno, QString());
    vsFlgReturn->SetEditable(false);
}

// Proposes the first return type the query yields and the warehouse marked mainWH; where there is
// no such row the box is left blank. Both can be changed, and TypeValidate and StoreValidate check
// them on leaving.
void frmPReturn::SetReturnDefaults() {
    try {
        Recordset t = gConn->OpenRecordset(QStringLiteral("SELECT rname as 退货方式 FROM preturntype "));
        kvtRType->SetText(t.IsEOF() ? QString() : FieldValue(t.Fields(0)).toString());
        Recordset w = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where mainWH=true "));
        lblWarehouse->setText(w.IsEOF() ? QString() : FieldValue(w.Fields(QStringLiteral("whname"))).toString());
        kvtStore->SetText(w.IsEOF() ? QString() : FieldValue(w.Fields(QStringLiteral("warehouseid"))).toString());
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

void frmPReturn::FormatReturnGrid() {
    vsFlgReturn->SetCols(9);
    vsFlgReturn->SetFormatString(kHeader);
    SetGridFormat(vsFlgReturn, QStringLiteral("<<<^>>>>>"), false);
    // The -1 of the unit column skips SetColWidth, so that column keeps the width it has.
    const int widths[] = {800, 1300, 800, -1, 850, 850, 850, 850, 1000};
    for (int c = 0; c < 9; ++c)
        if (widths[c] > 0) vsFlgReturn->SetColWidth(c, widths[c]);
    vsFlgReturn->SetColFormat(4, DbAccess::NumberFormat(intPriceDecimals));
    // Ordered, stock and returned share the quantity decimals. The price has its own, and the
    // amount has two because AfterCellEdit rounds it to 2.
    for (int c : {5, 6, 7}) vsFlgReturn->SetColFormat(c, DbAccess::NumberFormat(intQtyDecimals));
    vsFlgReturn->SetColFormat(8, DbAccess::NumberFormat(2));
}

// Works out a row's amount and the total after a quantity is typed. With price 2.5 and stock 10, a
// quantity of 4 gives 10, while 12 is above the stock: the user is told, and quantity and amount
// are emptied. The stock is the figure read with the lines, and a blank quantity counts as 0. The
// save also calls this for the current row.
void frmPReturn::AfterCellEdit(int row) {
    if (!fEditing || row < 1) return;
    const double q = rt::Val(vsFlgReturn->TextMatrix(row, 7));
    const double s = rt::Val(vsFlgReturn->TextMatrix(row, 6));
    const double p = rt::Val(vsFlgReturn->TextMatrix(row, 4));
    if (q > s) {
        FormParts::Info(QStringLiteral("退货数量不能超出实际库存"));
        vsFlgReturn->SetTextMatrix(row, 7, QString());
        vsFlgReturn->SetTextMatrix(row, 8, QString());
        // Passed to the helpers that move along the quantity column, so that they know of the
        // refusal.
        qtyRefused_ = true;
        // The quantity is asked for again in its cell, its editor open.
        if (vsFlgReturn->Row() == row && vsFlgReturn->Col() == 7) vsFlgReturn->RefuseEdit();
    } else {
        vsFlgReturn->SetTextMatrix(row, 8, rt::NumberText(RoundTo(q * p, 2)));
    }
    SumPurchaseReturn();
}

// Adds up column 8 below the heading, so it serves a typed entry and a loaded return alike;
// amounts of 10 and 2.35 give 12.35. Rounding the sum again removes the small remainders that
// adding decimals as doubles can leave.
void frmPReturn::SumPurchaseReturn() {
    double total = 0;
    for (int r = 1; r < vsFlgReturn->Rows(); ++r) total += RoundTo(rt::Val(vsFlgReturn->TextMatrix(r, 8)), 2);
    total = RoundTo(total, 2);
    // The limit holds on both sides of zero. Beyond it no total is shown and fAmountsValid turns
    // false, which the save hands on in doc.amountsValid.
    if (std::abs(total) > 922337203685477.0) {
        FormParts::Info(QStringLiteral("金额超出最大范围,请检查输入是否正确!"));
        curTotal = 0;
        lblMoney->setText(QString());
        lblReturnAmount->setText(QString());
        fAmountsValid = false;
        return;
    }
    curTotal = total;
    lblMoney->setText(Money(total));
    lblReturnAmount->setText(Money(total));
}

// Accepts the name or the code of an employee. The box then shows the name and the tag keeps the
// code, which the save passes as approverId.
void frmPReturn::ApproverValidate() {
    if (!fEditing || kvtMan->Text().isEmpty()) return;
    try {
        const QString x = TrimSpaces(kvtMan->Text());
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee where EmpName=? or EmpID=?"), {x, x});
        if (rs.IsEOF()) {
            RefuseCode(kvtMan);
        } else {
            kvtMan->SetText(rs.Value(1).toString());
            SetControlTag(kvtMan, rs.Value(0).toString());
        }
    } catch (const DbError&) {}
}

// A supplier is typed by code, not by name. The tag set here is what the order queries filter by,
// so the supplier has to be settled before an order is picked or typed.
void frmPReturn::VendorValidate() {
    if (!fEditing || IsBlank(kvtVendor->Text())) return;
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT SupplierNo as 代码, SupplierName as 供应商名称 FROM pSuppliers where SupplierNo=?"),
            {TrimSpaces(kvtVendor->Text())});
        if (rs.IsEOF()) {
            lblname->setText(QString());
            RefuseCode(kvtVendor);
        } else {
            lblname->setText(rs.Value(1).toString());
            SetControlTag(kvtVendor, rs.Value(0).toString());
        }
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// The type has to be one of the names in preturntype; a blank box passes here.
void frmPReturn::TypeValidate() {
    if (!fEditing || IsBlank(kvtRType->Text())) return;
    try {
        if (!gConn->Exists(QStringLiteral("SELECT rname FROM preturntype where rname=?"),
                           {TrimSpaces(kvtRType->Text())}))
            RefuseCode(kvtRType);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Accepts the name or the code, like the approver's check, but leaves the code in the box and the
// name in the label beside it, because the save takes warehouseId from the box text and not from a
// tag.
void frmPReturn::StoreValidate() {
    if (!fEditing || IsBlank(kvtStore->Text())) return;
    try {
        const QString x = TrimSpaces(kvtStore->Text());
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select warehouseid as 仓库代码,whname as 仓库名称 from iWareHouse where WHUseFlag=true and "
                           "(whname=? or warehouseid=?)"),
            {x, x});
        lblWarehouse->setText(rs.IsEOF() ? QString() : rs.Value(1).toString());
        if (rs.IsEOF())
            RefuseCode(kvtStore);
        else
            kvtStore->SetText(rs.Value(0).toString());
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Offers the supplier's orders that have CheckFlag set and loads the lines of the one picked. If
// there are none, the user is told and the grid is emptied, and no empty picker is opened.
void frmPReturn::PickOrder() {
    if (!fEditing) return;
    kvtPOrderNo->setFocus();
    if (kvtVendor->Text().isEmpty()) {
        FormParts::Info(QStringLiteral("请先选择供应商"));
        return;
    }
    // The picker takes its query as text through gPopSQL, so the supplier code is written into the
    // text through SqlQuote, where OrderValidate can bind it.
    const QString sql = QStringLiteral("select PorderId as 订单号,[Date] as 订购日期 from porder  where SupplierId='") +
                        SqlQuote(ControlTag(kvtVendor)) + QStringLiteral("' and CheckFlag=true");
    try {
        if (!gConn->OpenRecordset(sql).RecordCount()) {
            FormParts::Info(QStringLiteral("没有可退订单"));
            ClearGridBody(vsFlgReturn);
            FormatReturnGrid();
            return;
        }
        gPopSQL = sql;
        ShowPopPicker(this);
        if (!gPopResult.value(0).toBool()) return;
        kvtPOrderNo->SetText(gPopResult.value(1).toString());
        LoadPurchaseOrderLines();
        lblMoney->setText(QString());
        lblReturnAmount->setText(QString());
        FormatReturnGrid();
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Holds a typed order to the picker's conditions: it must belong to the supplier in the tag and
// have CheckFlag set.
void frmPReturn::OrderValidate() {
    if (!fEditing || IsBlank(kvtPOrderNo->Text())) return;
    const RefusalTold told(kvtPOrderNo);
    try {
        if (gConn->Exists(QStringLiteral("select 1 from porder where SupplierId=? and CheckFlag=true and PorderId=?"),
                          {ControlTag(kvtVendor), TrimSpaces(kvtPOrderNo->Text())})) {
            LoadPurchaseOrderLines();
            FormatReturnGrid();
        } else {
            // The tag keeps the order whose lines are shown: typed again, they
            // are not read over the quantities typed. An order of none is
            // said, emptied and asked for again.
            kvtPOrderNo->SetText(QString());
            told.Tell();
            AskAgain(kvtPOrderNo);
        }
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Fills columns 0 to 6 from the order and leaves 7 and 8 blank for the entry. Errors are not
// caught here: both callers, PickOrder and OrderValidate, call it inside their own try.
void frmPReturn::LoadPurchaseOrderLines() {
    const QString no = TrimSpaces(kvtPOrderNo->Text());
    // Reading the same order again would wipe out the quantities typed so far, so it stops here.
    if (ControlTag(kvtPOrderNo) == kvtPOrderNo->Text()) return;
    Recordset o = gConn->OpenRecordset(
        QStringLiteral("select PurType,InvType,PurchaseTaxCode from porder where porderid=?"), {no});
    if (!o.IsEOF()) {
        // These three have no column in the grid; they are kept for the save, which puts them in
        // PReturnDoc.
        kvtBillType->SetText(FieldValue(o.Fields(0)).toString());
        strInvType = FieldValue(o.Fields(1)).toString();
        strTaxCode = FieldValue(o.Fields(2)).toString();
    }
    Recordset lines = gConn->OpenRecordset(
        QStringLiteral("select d.ItemID,i.ItemName,i.Model,i.Unit,d.UnitPrice,d.minNumber,i.CurrentQty,i.ItemID from "
                       "pOrderDetail d left join iItem i on i.ItemID=d.ItemID and i.active<>0 where d.porderID=? "
                       "order by d.RowID"),
        {no});
    vsFlgReturn->SetRows(lines.RecordCount() + 1);
    ClearGridBody(vsFlgReturn);
    for (int r = 1; !lines.IsEOF(); lines.MoveNext(), ++r) {
        // Field 7 is the item's own code, null when no active item matches. The row is then left
        // blank, and r still moves on, so the later lines keep their places.
        if (!lines.Value(7).isValid() || lines.Value(7).isNull()) continue;
        for (int c = 0; c < 7; ++c) vsFlgReturn->SetTextMatrix(r, c, rt::ToText(FieldValue(lines.Fields(c))));
    }
    // The quantities are typed from the first line on, wherever the return before left the grid.
    if (vsFlgReturn->Rows() > 1) vsFlgReturn->Select(1, 7);
    // Set after the lines are in, so that a load ended by an error is tried again.
    SetControlTag(kvtPOrderNo, kvtPOrderNo->Text());
}

void frmPReturn::DateEntered() {
    // The date box's own rule as its neighbours are entered: blank gives the
    // proposed day, a date its stored form, and a text that is no date is
    // said and asked again.
    if (fEditing) PutDateText(kvtDate, DateTextOrProposed);
}

void frmPReturn::CellEntered() {
    if (fEditing && OpenEntryColumn(vsFlgReturn, 7)) PaintCell(vsFlgReturn->Row(), vsFlgReturn->Col(), true);
}

void frmPReturn::PaintCell(int row, int col, bool active) {
    ShadeEntryCell(vsFlgReturn, row, col, active, kActiveCell);
}

// Looks at the stock in column 6, not at the quantities typed. With stock 0 in all rows there is
// nothing to return, because AfterCellEdit refuses a quantity above the stock.
bool frmPReturn::AnyStock() const {
    for (int r = 1; r < vsFlgReturn->Rows(); ++r)
        if (rt::Val(vsFlgReturn->TextMatrix(r, 6)) != 0) return true;
    return false;
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmPReturn::SaveFromToolbar() {
    // A box that still holds the keyboard has not yet had its LostFocus check, so that check is
    // run here by hand. Boxes left earlier were checked as they were left.
    if (!SaveMayGoOn([this] {
            QWidget* a = ActiveControl(this);
            if (a == kvtMan) ApproverValidate();
            if (a == kvtDate && fEditing) PutDateText(kvtDate, DateTextOrProposed);
            if (a == kvtVendor) VendorValidate();
            if (a == kvtRType) TypeValidate();
            if (a == kvtPOrderNo) OrderValidate();
            if (a == kvtStore) StoreValidate();
        }))
        return false;
    return PurchaseReturnSave();
}

void frmPReturn::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        // The tests short-circuit, so the question comes up only for an entry with a number,
        // supplier, approver and some stock in its lines; anything less is cleared without asking.
        if (fEditing && !txtreturnno->Text().isEmpty() && !kvtVendor->Text().isEmpty() && !kvtMan->Text().isEmpty() &&
            AnyStock() && KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return SaveFromToolbar(); }))
            return; // a refused save keeps the entry
        ClearPurchaseReturn();
        SetReturnDefaults();
        txtreturnno->setFocus();
    } else if (word == QStringLiteral("保存")) {
        SaveFromToolbar();
    } else if (word == QStringLiteral("清除")) {
        ClearPurchaseReturn();
        SetReturnDefaults();
    } else if (word == QStringLiteral("打印")) {
        // Prints a return that is shown read-only, not an entry under way.
        if (!fEditing) Print();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmPReturn::Print() {
    const QString texts =
        QStringLiteral("退货单号：|") + txtreturnno->Text() + QStringLiteral("|日期：|") + kvtDate->Text() +
        QStringLiteral("|供应商：|") + lblname->text() + QStringLiteral(";|仓库：|") + kvtStore->Text() +
        QStringLiteral("|对应单据号：|") + kvtPOrderNo->Text() + QStringLiteral("|退货原因：|") + txtRerurnWay->text() +
        QStringLiteral("$处理人：|") + kvtMan->Text() + QStringLiteral("|实退金额：|") + lblReturnAmount->text();
    PrintGrid(QStringLiteral("Preturn"), ControlTag(this), 2, vsFlgReturn, 0, 16, texts);
}

// Returns true only when the return has been stored and the window cleared for the next one. The
// open cell is closed first, then the boxes and lines are gathered, the date is tested for
// posting, and SavePurchaseReturn decides the rest. On a refusal the window is not cleared, so the
// entry can be corrected.
bool frmPReturn::PurchaseReturnSave() {
    if (!fEditing) {
        FormParts::Info(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    // A quantity still in the cell editor has to reach the grid before the rows are read below.
    // The current row's amount and the total are then worked out again.
    if (vsFlgReturn->IsEditing()) vsFlgReturn->FinishEditing();
    if (vsFlgReturn->Row() >= 1) AfterCellEdit(vsFlgReturn->Row());
    PReturnDoc doc;
    doc.returnNo = txtreturnno->Text();
    doc.dateText = kvtDate->Text();
    doc.supplierText = kvtVendor->Text();
    doc.supplierId = ControlTag(kvtVendor);
    doc.approverName = kvtMan->Text();
    doc.approverId = ControlTag(kvtMan);
    doc.returnType = kvtRType->Text();
    doc.orderNo = kvtPOrderNo->Text();
    doc.warehouseId = kvtStore->Text();
    doc.reason = txtRerurnWay->text();
    doc.allowNo = txtSpperAllowNo->text();
    doc.billType = kvtBillType->Text();
    doc.invType = strInvType;
    doc.taxCode = strTaxCode;
    doc.qtyDecimals = intQtyDecimals;
    doc.priceDecimals = intPriceDecimals;
    doc.amountsValid = fAmountsValid;
    // Rows go in as they stand, blank ones and those without a quantity included; a blank number
    // becomes 0 through rt::Val.
    for (int r = 1; r < vsFlgReturn->Rows(); ++r) {
        PReturnLine l;
        l.itemId = vsFlgReturn->TextMatrix(r, 0);
        l.itemName = vsFlgReturn->TextMatrix(r, 1);
        l.unit = vsFlgReturn->TextMatrix(r, 3);
        l.price = rt::Val(vsFlgReturn->TextMatrix(r, 4));
        l.orderedText = vsFlgReturn->TextMatrix(r, 5);
        l.qty = rt::Val(vsFlgReturn->TextMatrix(r, 7));
        l.amount = rt::Val(vsFlgReturn->TextMatrix(r, 8));
        doc.lines.append(l);
    }
    // Asked before SavePurchaseReturn is called: a refused date sends the keyboard back to the
    // date box and the entry stays.
    if (!CheckPostingDate(*gConn, PurchaseReturnPostingCode(doc.returnType), doc.dateText)) {
        kvtDate->setFocus();
        return false;
    }
    const ReceivingOutcome out = SavePurchaseReturn(*gConn, doc);
    if (!out.saved) {
        FormParts::Info(out.message);
        // out.focus is the start of an object name, so kvtMan would find the approver's box, named
        // kvtMan_0. An empty one is ruled out first: every name starts with an empty text, and the
        // focus would run through all these boxes and end in the grid.
        for (QWidget* w :
             {static_cast<QWidget*>(txtreturnno), static_cast<QWidget*>(kvtDate), static_cast<QWidget*>(kvtVendor),
              static_cast<QWidget*>(kvtMan), static_cast<QWidget*>(kvtRType), static_cast<QWidget*>(kvtPOrderNo),
              static_cast<QWidget*>(kvtStore), static_cast<QWidget*>(vsFlgReturn)})
            if (!out.focus.isEmpty() && w->objectName().startsWith(out.focus)) w->setFocus();
        return false;
    }
    ClearPurchaseReturn();
    SetReturnDefaults();
    // The next return is typed from its number on.
    txtreturnno->setFocus();
    return true;
}

// During entry the quantity column has first call on a key; one it handles is set to 0 and does
// not reach the base window.
void frmPReturn::Form_KeyDown(int& keyCode, int& shift) {
    if (fEditing && EntryColumnKeyDown(this, vsFlgReturn, 7, keyCode, shift, qtyRefused_)) {
        keyCode = 0;
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

bool frmPReturn::MoveAmongQuantities(bool forward) {
    return MoveAlongEntryColumn(this, vsFlgReturn, 7, forward, qtyRefused_);
}

// Enter goes on to the next box, except in the grid, whose own handler moves among the quantities.
void frmPReturn::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        if (vsFlgReturn->IsActiveControl()) return;
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

// Asks about an entry that has at least one line with an item code. Cancel keeps the window open,
// No lets it close without saving, and Yes lets it close only after a successful save. A read-only
// return, or an entry without lines, brings up no question here.
void frmPReturn::closeEvent(QCloseEvent* event) {
    bool lines = false;
    for (int r = 1; r < vsFlgReturn->Rows(); ++r)
        if (!vsFlgReturn->TextMatrix(r, 0).isEmpty()) lines = true;
    if (lines && fEditing) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            fco = false;
            event->ignore();
            return;
        }
        if (answer == ui::vbYes) {
            // Whatever keeps the return from being saved keeps the window open with the entry.
            if (kvtVendor->Text().isEmpty() || txtreturnno->Text().isEmpty() || kvtRType->Text().isEmpty() ||
                kvtPOrderNo->Text().isEmpty() || kvtMan->Text().isEmpty()) {
                FormParts::Info(QStringLiteral("信息不全不可保存!"));
                event->ignore();
                return;
            }
            if (!AnyStock()) {
                FormParts::Info(QStringLiteral("没有要保存的退货明细"));
                event->ignore();
                return;
            }
            if (!SaveFromToolbar()) {
                event->ignore();
                return;
            }
        }
    }
    fco = false;
    WorkWindow::closeEvent(event);
}
