/*
 * Takes goods of a customer's sales order back, and shows or prints returns already saved. The
 * customer narrows the orders, LoadOrderLines fills the grid from the chosen one, and DataSumMOney
 * turns the typed quantities into amounts and a total. SaveSalesReturn then copies the screen into
 * an SReturnDoc for the free function of the same name, whose outcome decides whether the form is
 * cleared. fEditing parts the two modes: true for a new entry, false once DataMainInf or
 * DataMainInf1 has shown a saved return. The Pick methods talk to the picker through the globals
 * gPopSQL and gPopResult.
 */
#include "sales/returns/sales_return.h"
#include "common/kit/ask_again.h"

#include "accounting/auto_voucher.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_dates.h"
#include "common/kit/toolbar_host.h"

#include "common/book_settings.h"
#include "common/doc_numbering.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_column.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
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
#include "sales/returns/sales_return_records.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("销售退货");
constexpr quint32 kActiveCell = 0x91614B;
// The order of these eight headings fixes the column numbers used throughout: 0 item code, 1 name,
// 2 model, 3 unit, 4 shipped quantity, 5 price, 6 return quantity, 7 return amount. Moving a
// heading means changing those numbers too.
const QString kHeader = QStringLiteral("货品代码|货品名称|货品规格|单位|发货数量|价格|退货数量|退货金额");

// Zero gives "￥0.00" and not an empty text, so once a total has been worked out the amount label
// is no longer blank, which the 新增 button relies on.
QString Yuan(double v) { return rt::Format(v, QStringLiteral("￥#,##0.00")); }

// Runs a lookup's reading; a database error is told in the program's words.
template <class F>
void Guarded(F f) {
    // Just DbError is caught; another exception goes on to the caller. The steps of f after the
    // failing one are skipped, while what it had already put into the controls stays there.
    try {
        f();
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

} // namespace

// Builds the controls first, since the connections need them, and clears the form last, since that
// uses the grid, the header and the decimals read from the settings.
frmSReturn::frmSReturn(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSReturn"));
    FormParts::Caption(this, QStringLiteral("lblNo"), QStringLiteral("退货单号"), 150, 780);
    kvtReturnID = FormParts::LookupBox(this, QStringLiteral("kvtReturnID"), 15, 1100, 750, 1800);
    MarkEntryName(kvtReturnID);
    FormParts::Caption(this, QStringLiteral("lblTime"), QStringLiteral("退货日期"), 3100, 780);
    kvtReturnTime = FormParts::LookupBox(this, QStringLiteral("kvtReturnTime"), 11, 3950, 750, 1900);
    FormParts::Caption(this, QStringLiteral("lblCust"), QStringLiteral("退货客户"), 150, 1140);
    kvtCustID = FormParts::LookupBox(this, QStringLiteral("kvtCustID"), 10, 1100, 1110, 1800);
    lblname = FormParts::Caption(this, QStringLiteral("lblname"), QString(), 3100, 1140, 2700);
    FormParts::Caption(this, QStringLiteral("lblBill"), QStringLiteral("对应的销售订单号"), 150, 1500);
    kvtBillCode = FormParts::LookupBox(this, QStringLiteral("kvtBillCode"), 15, 1650, 1470, 1800);
    FormParts::Caption(this, QStringLiteral("lblPower"), QStringLiteral("退货批准人"), 3650, 1500);
    kvtPowerMan = FormParts::LookupBox(this, QStringLiteral("kvtPowerMan"), 10, 4600, 1470, 1500);
    FormParts::Caption(this, QStringLiteral("lblKind"), QStringLiteral("退货方式"), 150, 1860);
    kvtRMoneyKind = FormParts::LookupBox(this, QStringLiteral("kvtRMoneyKind"), 10, 1100, 1830, 1800);
    FormParts::Caption(this, QStringLiteral("lblStore"), QStringLiteral("入库仓库"), 3100, 1860);
    kvtStore = FormParts::LookupBox(this, QStringLiteral("kvtStore"), 10, 3950, 1830, 1200);
    lblWarehouse = FormParts::Caption(this, QStringLiteral("lblWarehouse"), QString(), 5250, 1860, 1800);
    FormParts::Caption(this, QStringLiteral("lblReason"), QStringLiteral("退货原因"), 150, 2220);
    txtReason = FormParts::TextBox(this, QStringLiteral("txtReason"), 100, 1100, 2190, 6900);
    vsfWareDetail = new FlexGrid(this);
    vsfWareDetail->SetEntryGrid(true);
    vsfWareDetail->setObjectName(QStringLiteral("vsfWareDetail"));
    geom::SetGeometry(vsfWareDetail, 100, 2600, 8000, 3000);
    vsfWareDetail->SetRows(10);
    FormParts::Caption(this, QStringLiteral("lblMoneyCap"), QStringLiteral("应退金额"), 3200, 5750);
    lblMoney = FormParts::Caption(this, QStringLiteral("lblMoney"), QString(), 4050, 5750, 1500);
    FormParts::Caption(this, QStringLiteral("lblReturnCap"), QStringLiteral("实退金额"), 5700, 5750);
    lblReturnMoney = FormParts::Caption(this, QStringLiteral("lblReturnMoney"), QString(), 6550, 5750, 1500);

    connect(kvtReturnID, &kvText::BtnClick, this, &frmSReturn::PickReturnNumber);
    connect(kvtReturnID, &kvText::LostFocus, this, &frmSReturn::NumberLeft);
    // The state is passed as a function, not as a value, because fEditing changes each time a
    // return is shown or the form is cleared.
    HookDateBox(this, kvtReturnTime, [this] { return fEditing; });
    // A key typed over a whole date starts the date afresh: the key, the
    // first of the new date, replaces the date (not lost), which stays what
    // the box held should the new one be refused.
    connect(kvtReturnTime, &kvText::KeyPress, this, [this](int& k) {
        k = FilterDateKey(k);
        // Eleven is also the length given to LookupBox for this box. Keys under 32, such as
        // Backspace (8), and a key the filter turned into 0 select nothing.
        if (k >= 32 && TrimSpaces(kvtReturnTime->Text()).size() == 11) kvtReturnTime->TextBox()->selectAll();
    });
    // Entering the customer box makes sure the number and the date before it are there: a missing
    // number is drawn by NumberLeft, and a missing date is then proposed or asked for.
    connect(kvtCustID, &kvText::GotFocus, this, [this] {
        if (kvtReturnID->Text().isEmpty()) NumberLeft();
        if (fEditing && TrimSpaces(kvtReturnTime->Text()).isEmpty()) {
            // The trimmed text is empty in both cases. A box with nothing in it gets the proposed
            // date; one holding just spaces is emptied and the date picker opened for it.
            if (kvtReturnTime->Text().isEmpty()) {
                kvtReturnTime->SetText(ProposedDateText());
            } else {
                kvtReturnTime->SetText(QString());
                kvtReturnTime->setFocus();
                ShowDatePicker(this, ControlTag(this));
            }
        }
    });
    connect(kvtCustID, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtCustID->setFocus();
        PickCustomer();
    });
    connect(kvtCustID, &kvText::LostFocus, this, &frmSReturn::CustomerLeft);
    connect(kvtBillCode, &kvText::KeyPress, this, [this](int& k) {
        // Orders are looked up per customer, so typing an order number is refused until there is
        // one. A key that is already 0 has been dropped and brings no message.
        if (IsBlank(kvtCustID->Text()) && k != 0) {
            k = 0;
            FormParts::Info(QStringLiteral("请选择或输入客户的代码"));
        }
    });
    connect(kvtBillCode, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtBillCode->setFocus();
        if (IsBlank(kvtCustID->Text())) {
            FormParts::Info(QStringLiteral("请选择或输入客户的代码"));
            return;
        }
        PickSalesOrder();
        // PickSalesOrder guards itself, but LoadOrderLines lets a DbError out, so the call is
        // wrapped here. After a cancelled pick it runs with whatever number the box still holds.
        Guarded([this] { LoadOrderLines(); });
    });
    connect(kvtBillCode, &kvText::LostFocus, this, [this] {
        if (fEditing && !IsBlank(kvtCustID->Text())) Guarded([this] { LoadOrderLines(); });
    });
    connect(kvtPowerMan, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtPowerMan->setFocus();
        PickApprover();
    });
    connect(kvtPowerMan, &kvText::LostFocus, this, &frmSReturn::ApproverLeft);
    connect(kvtRMoneyKind, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtRMoneyKind->setFocus();
        PickRefundWay();
    });
    connect(kvtRMoneyKind, &kvText::LostFocus, this, &frmSReturn::RefundWayLeft);
    connect(kvtStore, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtStore->setFocus();
        gPopSQL = QStringLiteral("select warehouseid as 仓库代码,whname as 仓库名称 from iWareHouse where "
                                 "WHUseFlag=true order by warehouseid ");
        ShowPopPicker(this);
        // Element 0 of gPopResult tells whether a row was chosen; the columns of that row follow
        // from element 1 in the order of the select. Without a choice the box, the label and
        // strStoreID all keep their values.
        if (gPopResult.value(0).toBool() && !gPopResult.value(2).toString().isEmpty()) {
            lblWarehouse->setText(gPopResult.value(2).toString());
            kvtStore->SetText(gPopResult.value(1).toString());
            strStoreID = gPopResult.value(1).toString();
        }
    });
    connect(kvtStore, &kvText::LostFocus, this, &frmSReturn::StoreLeft);

    connect(vsfWareDetail, &FlexGrid::RowColChange, this, &frmSReturn::CellEntered);
    connect(vsfWareDetail, &FlexGrid::GotFocus, this, [this] {
        if (fEditing) EnterOnEntryCell(vsfWareDetail, 6);
        CellEntered();
    });
    // Takes away the shade that CellEntered put on the cell.
    connect(vsfWareDetail, &FlexGrid::LeaveCell, this,
            [this] { PaintCell(vsfWareDetail->Row(), vsfWareDetail->Col(), false); });
    connect(vsfWareDetail, &FlexGrid::Click, this, [this] {
        if (fEditing && vsfWareDetail->Col() == 6 && vsfWareDetail->Editable()) vsfWareDetail->EditCell();
    });
    connect(vsfWareDetail, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsfWareDetail->SetEditMaxLength(col == 6 ? 10 : 0); });
    connect(vsfWareDetail, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        // Enter is used up here: it is set to 0 and moves to the next return quantity, so it never
        // reaches the number filter below.
        if (k == 13) {
            k = 0;
            MoveAmongQuantities(true);
            return;
        }
        // The filter gets the text with its selection as well as the key, since whether a digit or
        // a point fits the allowed decimals depends on where it lands and what it replaces.
        if (col == 6)
            k = DbAccess::FilterNumberKey(k, vsfWareDetail->EditText(), intQtyDecimals, vsfWareDetail->EditSelStart(),
                                          vsfWareDetail->EditSelLength(), false);
    });
    connect(vsfWareDetail, &FlexGrid::AfterEdit, this, [this](int row, int) {
        // Works on the grid's current row and not on the row the signal names, then adds up the
        // whole amount column.
        DataSumMOney();
        if (!vsfWareDetail->TextMatrix(row, 0).isEmpty()) SetColumnFormats();
    });

    // The button words stand together, two characters each. kvbGroup_Click chooses by the same
    // words, so a word changed here has to be changed there; 帮助 has no branch there and goes to
    // WorkWindow.
    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("新增保存打印清除帮助"), this, kCaption);
    geom::Resize(this, 8300, 6450);
    LayoutFrame();
    // Both precisions must be read before ClearReturnForm below, because it calls
    // SetColumnFormats, which builds the number formats from them.
    intQtyDecimals = GetSysValue(*gConn, QStringLiteral("QuantityPrecision")).toInt();
    intPriceDecimals = GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt();
    vsfWareDetail->SetCols(8);
    ClearReturnForm();
    // Has to follow ClearReturnForm, which blanks the refund way and the warehouse that are filled
    // in here.
    SetSalesReturnDefaults();
}

frmSReturn::~frmSReturn() = default;

// The number goes into its box first, because both loaders take it from there and not from a
// parameter. DataGoodsInf brings the lines and the warehouse, DataMainInf the head, and the latter
// ends the editing state.
void frmSReturn::OpenReturn(QString returnId) {
    kvtReturnID->SetText(returnId);
    show();
    DataGoodsInf();
    DataMainInf();
}

// Shipped and returned quantities share one precision so that they can be compared by eye, the
// price has its own, and the amount is fixed at two decimals to match the rounding in
// DataSumMOney: 1234.5 shows as 1,234.50.
void frmSReturn::SetColumnFormats() {
    vsfWareDetail->SetColFormat(4, DbAccess::NumberFormat(intQtyDecimals));
    vsfWareDetail->SetColFormat(6, DbAccess::NumberFormat(intQtyDecimals));
    vsfWareDetail->SetColFormat(5, DbAccess::NumberFormat(intPriceDecimals));
    vsfWareDetail->SetColFormat(7, QStringLiteral("###,###.00"));
}

// Puts the window back into the state of a new, empty entry, undoing the locks a shown return
// leaves behind. It asks nothing and writes nothing to the database, so a caller that wants to
// keep an entry must save it first.
void frmSReturn::ClearReturnForm() {
    txtReason->clear();
    for (kvText* t : {kvtReturnID, kvtReturnTime, kvtCustID, kvtBillCode, kvtPowerMan, kvtRMoneyKind, kvtStore}) {
        t->SetText(QString());
        t->SetEnabled(true);
    }
    strStoreID.clear();
    lblWarehouse->setText(QString());
    vsfWareDetail->setEnabled(true);
    ClearGridBody(vsfWareDetail);
    vsfWareDetail->SetFormatString(kHeader);
    // One alignment mark per column, eight in all: code, name and model to the left, the unit
    // centred, the four numbers to the right.
    SetGridFormat(vsfWareDetail, QStringLiteral("<<<^>>>>"), false);
    SetColumnFormats();
    vsfWareDetail->SetCol(1);
    LockControls(this, false);
    vsfWareDetail->SetEditable(false);
    // From here on the handlers that begin by testing fEditing work again; while a saved return is
    // shown they do nothing.
    fEditing = true;
    fDataWrite = false;
    curTotal = 0;
    lblname->setText(QString());
    lblMoney->setText(QString());
    // The amount labels become empty, not "￥0.00"; a blank lblReturnMoney tells the 新增 button that
    // there is no entry to ask about.
    lblReturnMoney->setText(QString());
}

// Proposes the first refund way the query returns and the warehouse marked as main. A table with
// no fitting row leaves the box empty, and a database error leaves what was not yet set as
// ClearReturnForm made it.
void frmSReturn::SetSalesReturnDefaults() {
    Guarded([this] {
        Recordset k = gConn->OpenRecordset(QStringLiteral("Select SReturnMoneyName as 退款方式 from sReturnmoney "));
        kvtRMoneyKind->SetText(k.IsEOF() ? QString() : FieldValue(k.Fields(0)).toString());
        Recordset w = gConn->OpenRecordset(QStringLiteral("select * from iWareHouse where mainWH=true "));
        lblWarehouse->setText(w.IsEOF() ? QString() : FieldValue(w.Fields(QStringLiteral("WHName"))).toString());
        strStoreID = w.IsEOF() ? QString() : FieldValue(w.Fields(QStringLiteral("WareHouseID"))).toString();
        // The box and strStoreID are set to the same id, because the save passes on both.
        kvtStore->SetText(strStoreID);
    });
}

// Does two jobs by what the box holds: a typed number brings up the saved return of that number,
// if there is one, and an empty box gets a new number. It runs when the number box is left and
// again when the customer box is entered with no number.
void frmSReturn::NumberLeft() {
    if (!fEditing) return;
    Guarded([this] {
        if (!TrimSpaces(kvtReturnID->Text()).isEmpty()) {
            // For a number not yet saved both loaders return without a message and fEditing stays
            // true, so the typed number can serve for a new return.
            DataMainInf1();
            DataGoodsInf1();
            const QVariant name = gConn->Scalar(QStringLiteral("Select CustName from sCustomers where custID=?"),
                                                {TrimSpaces(kvtCustID->Text())});
            // Without a known customer code in the box there is no name to show, and the number is
            // left unlocked.
            if (!name.isValid()) return;
            lblname->setText(name.toString());
            // Enabled but locked: the number of the return on show can be reached but not typed
            // over.
            kvtReturnID->SetEnabled(true);
            kvtReturnID->SetLocked(true);
            return;
        }
        // A box holding just spaces gets this far, and no number is drawn for it.
        if (!kvtReturnID->Text().isEmpty()) return;
        Recordset rule = gConn->OpenRecordset(QStringLiteral("select * from gAutoOddNumber where sysID='AESReturnNo'"));
        if (rule.IsEOF()) return;
        strPreNo = FieldValue(rule.Fields(QStringLiteral("sysPreNo"))).toString();
        // The rule chooses between two kinds of number. With blntime set, NextDateNumber works it
        // out from the numbers in sreturn; otherwise prefix and stored value are joined, so "TH"
        // and 15 would give "TH15". In that second case the stored value is merely read here, not
        // moved on.
        const QString number =
            FieldValue(rule.Fields(QStringLiteral("blntime"))).toBool()
                ? NextDateNumber(*gConn, QStringLiteral("sreturn"), QStringLiteral("SaleReturnID"), strPreNo)
                : strPreNo + FieldValue(rule.Fields(QStringLiteral("sysValue"))).toString();
        // An empty number means that none is left to give. Throwing here skips the SetText below,
        // so the box stays empty.
        if (number.isEmpty()) throw NumbersUsedUpRefusal(QStringLiteral("销售退货单"));
        kvtReturnID->SetText(number);
    });
}

// Accepts a code or a name, but just of customers that appear in sOrder, since goods can be
// returned only against an order. An empty box is let through here.
void frmSReturn::CustomerLeft() {
    if (!fEditing || kvtCustID->Text().isEmpty()) return;
    Guarded([this] {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select sOrder.CustID as 客户代码,sCustomers.CustName as 客户名称 from sOrder,sCustomers  "
                           "where sOrder.custID=sCustomers.custID group by sOrder.CustID,sCustomers.CustName "));
        // With no customer having an order there is nothing to check against, and the text is left
        // as it is.
        if (rs.IsEOF()) return;
        if (FindCodeOrName(rs, kvtCustID->Text(), QStringLiteral("客户代码"))) {
            // FindCodeOrName leaves the recordset on the row it found, so the second column is
            // that customer's name.
            lblname->setText(rs.Value(1).toString());
        } else {
            RefuseCode(kvtCustID, [this] { PickCustomer(); });
        }
    });
}

// The box shows the employee's name while its tag carries the id, and the save passes on both.
// This keeps the two in step when a name is typed instead of picked.
void frmSReturn::ApproverLeft() {
    if (!fEditing) return;
    if (IsBlank(kvtPowerMan->Text())) {
        // Emptying the box must empty the tag as well, or the id of the earlier approver would go
        // into the saved return.
        SetControlTag(kvtPowerMan, QString());
        return;
    }
    Guarded([this] {
        const QVariant id =
            gConn->Scalar(QStringLiteral("Select [id] from gemployee where EmpName=?"), {kvtPowerMan->Text()});
        if (id.isValid())
            SetControlTag(kvtPowerMan, id.toString());
        else
            RefuseCode(kvtPowerMan);
    });
}

// Checks the typed refund way against sReturnmoney, the table the picker lists. A blank one is not
// refused at this point.
void frmSReturn::RefundWayLeft() {
    if (!fEditing || IsBlank(kvtRMoneyKind->Text())) return;
    Guarded([this] {
        if (!gConn->Exists(QStringLiteral("Select 1 from sReturnmoney where SReturnMoneyname=?"),
                           {TrimSpaces(kvtRMoneyKind->Text())})) {
            RefuseCode(kvtRMoneyKind, [this] { PickRefundWay(); });
        }
    });
}

// Takes a warehouse's id or its name and leaves the id in the box: for warehouse 01 named 主仓,
// typing either gives "01" in the box and 主仓 in the label. The locked date box is the sign here
// that a saved return is on show.
void frmSReturn::StoreLeft() {
    if (kvtStore->Text().isEmpty() || kvtReturnTime->Locked()) return;
    Guarded([this] {
        const QString x = kvtStore->Text();
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select warehouseid as 仓库代码,whname as 仓库名称 from iWareHouse where WHUseFlag=true and "
                           "(whname=? or warehouseid=?)"),
            {x, x});
        // Label and id are set before the refusal, so a text that matches no warehouse in use also
        // wipes the earlier warehouse, and the save cannot go on with its id.
        lblWarehouse->setText(rs.IsEOF() ? QString() : rs.Value(1).toString());
        strStoreID = rs.IsEOF() ? QString() : rs.Value(0).toString();
        if (rs.IsEOF())
            RefuseCode(kvtStore);
        else
            kvtStore->SetText(strStoreID);
    });
}

// Offers the same customers that CustomerLeft accepts. The two selects have to stay alike, or a
// customer picked here could be refused when the box is left.
void frmSReturn::PickCustomer() {
    Guarded([this] {
        gPopSQL =
            QStringLiteral("Select sOrder.CustID as 客户代码,sCustomers.CustName as 客户名称 from sOrder,sCustomers "
                           " where sOrder.custID=sCustomers.custID group by sOrder.CustID,sCustomers.CustName ");
        // The select runs once just to see whether it has rows, so that a message appears in place
        // of an empty list; ShowPopPicker then works from gPopSQL.
        if (gConn->OpenRecordset(gPopSQL).IsEOF()) {
            FormParts::Info(QStringLiteral("目前您还没有录入客户信息"));
            return;
        }
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) {
            kvtCustID->SetText(gPopResult.value(1).toString());
            lblname->setText(gPopResult.value(2).toString());
        }
    });
}

void frmSReturn::PickSalesOrder() {
    Guarded([this] {
        // gPopSQL is a plain text with no room for parameters, so the customer code is put in
        // through SqlQuote. The condition on Runed matches the one in LoadOrderLines, so the
        // orders listed are ones it can load.
        gPopSQL = QStringLiteral("Select SaleOrderID as 单据号, OrderDate as 订购日期  from sorder  where CustID='") +
                  SqlQuote(kvtCustID->Text()) + QStringLiteral("'and Runed=true ");
        if (gConn->OpenRecordset(gPopSQL).IsEOF()) {
            FormParts::Info(QStringLiteral("您与该客户没有交易"));
            return;
        }
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) kvtBillCode->SetText(gPopResult.value(1).toString());
    });
}

void frmSReturn::PickApprover() {
    Guarded([this] {
        gPopSQL = QStringLiteral("Select [id] as 代码,EmpName as 批准人 from gemployee ");
        if (gConn->OpenRecordset(gPopSQL).IsEOF()) {
            FormParts::Info(QStringLiteral("请您登记员工"));
            return;
        }
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) {
            // The first column, the id, goes into the tag and the second, the name, into the box,
            // the same split that ApproverLeft makes.
            SetControlTag(kvtPowerMan, gPopResult.value(1).toString());
            kvtPowerMan->SetText(gPopResult.value(2).toString());
        }
    });
}

// Lists the names RefundWayLeft checks against; a cancelled list leaves the box as it was.
void frmSReturn::PickRefundWay() {
    Guarded([this] {
        gPopSQL = QStringLiteral("Select SReturnMoneyName as 退款方式 from sReturnmoney ");
        if (gConn->OpenRecordset(gPopSQL).IsEOF()) {
            FormParts::Info(QStringLiteral("请您登记退款方式"));
            return;
        }
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) kvtRMoneyKind->SetText(gPopResult.value(1).toString());
    });
}

// Shows a saved return chosen from the list. The loading stands outside the guarded part because
// DataMainInf and DataGoodsInf guard themselves and report their own errors.
void frmSReturn::PickReturnNumber() {
    kvtReturnID->setFocus();
    bool picked = false;
    Guarded([this, &picked] {
        gPopSQL = QStringLiteral(" select SaleReturnID as 退货单号, ReturnDate as 退货日期 from sreturn ");
        if (gConn->OpenRecordset(gPopSQL).IsEOF()) {
            FormParts::Info(QStringLiteral("目前没有退货单据"));
            return;
        }
        const QString before = kvtReturnID->Text();
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool())
            kvtReturnID->SetText(gPopResult.value(1).toString());
        else
            kvtReturnID->SetText(before);
        // Says that the list was shown, not that a row was chosen. After a cancel the number held
        // before is put back and the steps below run with it; an empty list or a database error
        // leaves it false and the form untouched.
        picked = true;
    });
    if (!picked) return;
    DataMainInf();
    DataGoodsInf();
    fDataWrite = true;
    // Comes after the loaders, since DataMainInf locks the controls as a whole and the number box
    // is to stay enabled, though locked.
    kvtReturnID->SetEnabled(true);
    kvtReturnID->SetLocked(true);
    vsfWareDetail->SetCol(1);
}

// Replaces the grid's lines with those of the order in the box. It does not catch DbError itself,
// so its callers wrap it in Guarded; with no order number it leaves the grid alone.
void frmSReturn::LoadOrderLines() {
    const QString no = TrimSpaces(kvtBillCode->Text());
    if (no.isEmpty()) return;
    // Only an audited order of the chosen customer can take goods back.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select sorderdetail.itemid as 货品代码,iitem.itemname as 货品名称,iitem.model as 规格,"
                       "sorderdetail.unit as 单位,sorderdetail.QtyShiped as 发货数量,sorderdetail.price as 价格,"
                       "sorder.InvoiceType as 发票类型 from sorderdetail, sorder,iitem where "
                       "iitem.itemid=sorderdetail.itemid and sorderdetail.SaleOrderID=? and "
                       "sorder.SaleOrderID=sorderdetail.SaleOrderID and sorder.CustID=? and sorder.Runed<>0 "
                       "order by sorderdetail.RowID"),
        {no, TrimSpaces(kvtCustID->Text())});
    // One message covers several cases: no such order, an order of another customer, one not
    // audited, or one without lines. Emptying the box keeps the message from coming again when the
    // box is next left.
    if (rs.IsEOF()) {
        FormParts::Info(QStringLiteral("此单没有发生货品交易"));
        kvtBillCode->SetText(QString());
        return;
    }
    // The invoice type belongs to the order and so is the same in each row; it is taken from the
    // first and kept for the save, as the grid has no column for it.
    strInvoiceType = FieldValue(rs.Fields(QStringLiteral("发票类型"))).toString();
    // One row more than there are records, for the heading in row 0: three order lines need four
    // rows, and the loop fills rows 1 to 3.
    vsfWareDetail->SetRows(rs.RecordCount() + 1);
    for (int i = 1; !rs.IsEOF(); rs.MoveNext(), ++i) {
        // The first six fields of the select stand in the order of grid columns 0 to 5; the
        // seventh, the invoice type, is left out.
        for (int c = 0; c < 6; ++c) vsfWareDetail->SetTextMatrix(i, c, rt::ToText(FieldValue(rs.Fields(c))));
        // Quantity and amount start blank, so figures typed for an order loaded earlier do not
        // stay beside the new items.
        vsfWareDetail->SetTextMatrix(i, 6, QString());
        vsfWareDetail->SetTextMatrix(i, 7, QString());
    }
    vsfWareDetail->SetFormatString(kHeader);
    SetGridFormat(vsfWareDetail, QStringLiteral("<<<^>>>>"), false);
    for (int c : {4, 5, 6, 7}) vsfWareDetail->SetColWidth(c, 900);
    SetColumnFormats();
    // The grid, reached from the header, stands on the first line's return
    // quantity: the first key typed there is that quantity's.
    vsfWareDetail->Select(1, 6);
}

// Checks the current row's return quantity, works out that row's amount and then adds up the
// column. AfterEdit calls it after a change, and SaveSalesReturn once more before reading the
// grid.
void frmSReturn::DataSumMOney() {
    const int r = vsfWareDetail->Row();
    if (r >= 1 && r < vsfWareDetail->Rows()) {
        if (vsfWareDetail->ValueMatrix(r, 6) > vsfWareDetail->ValueMatrix(r, 4)) {
            FormParts::Info(QStringLiteral("退货数量不可以超过销售数量"));
            // The quantity is reset, whatever cell happens to be current, and
            // typed again in its cell.
            vsfWareDetail->SetTextMatrix(r, 6, QStringLiteral("0"));
            // The flag is handed to the helpers behind Enter and Tab, which then keep the cursor
            // on this cell.
            qtyRefused_ = true;
            if (vsfWareDetail->Col() == 6) vsfWareDetail->RefuseEdit();
        }
        // Price times quantity, rounded to cents: 3.333 times 3 is 9.999 and becomes 10. A refused
        // quantity is already 0 by now, so its amount turns blank and drops out of the total.
        const double amount = RoundTo(vsfWareDetail->ValueMatrix(r, 5) * vsfWareDetail->ValueMatrix(r, 6), 2);
        // For a saved return on show the amount column is left as it was stored.
        if (fEditing) vsfWareDetail->SetTextMatrix(r, 7, amount == 0 ? QString() : rt::NumberText(amount));
    }
    double total = 0;
    for (int i = 1; i < vsfWareDetail->Rows(); ++i) {
        const double v = vsfWareDetail->ValueMatrix(i, 7);
        if (v != 0) total += RoundTo(v, 2);
    }
    // Adding doubles leaves tiny remainders, as when 0.1 and 0.2 give 0.30000000000000004;
    // rounding to four places makes that 0.3 again.
    curTotal = RoundTo(total, 4);
    lblMoney->setText(Yuan(curTotal));
    lblReturnMoney->setText(Yuan(curTotal));
}

// Shows the head of a saved return and reports a number that is not found. DataMainInf1 reads the
// same fields for NumberLeft, but silently and without a guard of its own.
void frmSReturn::DataMainInf() {
    const QString no = TrimSpaces(kvtReturnID->Text());
    if (no.isEmpty()) return;
    Guarded([this, no] {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select returndate,customerid,returnsum,orderid,man,returnreason,returnmoneykind from "
                           "sreturn where salereturnid=?"),
            {no});
        if (rs.IsEOF()) {
            FormParts::Info(QStringLiteral("目前没有退货单"));
            return;
        }
        // Reached after the record is found, so an unknown number does not end an entry in
        // progress.
        fEditing = false;
        // The field numbers follow the select, not the boxes: 0 date, 1 customer, 2 sum, 3 order,
        // 4 approver, 5 reason, 6 refund way. A column added in the middle of the select would
        // shift them.
        kvtCustID->SetText(FieldValue(rs.Fields(1)).toString());
        kvtBillCode->SetText(FieldValue(rs.Fields(3)).toString());
        kvtPowerMan->SetText(FieldValue(rs.Fields(4)).toString());
        txtReason->setText(FieldValue(rs.Fields(5)).toString());
        kvtRMoneyKind->SetText(FieldValue(rs.Fields(6)).toString());
        kvtReturnTime->SetText(FieldValue(rs.Fields(0)).toString());
        // The total is the stored one, not added up from the lines, so it does not depend on
        // whether DataGoodsInf has run.
        curTotal = rs.Value(2).toDouble();
        lblMoney->setText(Yuan(curTotal));
        lblReturnMoney->setText(Yuan(curTotal));
        const QVariant name = gConn->Scalar(QStringLiteral("Select CustName from sCustomers where custID=?"),
                                            {TrimSpaces(kvtCustID->Text())});
        if (name.isValid()) {
            lblname->setText(name.toString());
            LockControls(this, true);
            // Follows LockControls so that the lines of the shown return stay reachable, while
            // SetEditable(false) below keeps them from being changed.
            vsfWareDetail->setEnabled(true);
        }
        vsfWareDetail->SetEditable(false);
    });
}

// Shows the lines of a saved return and also its warehouse, which DataMainInf does not read. The
// join to iitem supplies the name and the model.
void frmSReturn::DataGoodsInf() {
    const QString no = TrimSpaces(kvtReturnID->Text());
    if (no.isEmpty()) return;
    Guarded([this, no] {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select sreturndetail.ItemID,iitem.ItemName,iitem.model,sreturndetail.Unit,"
                           "sreturndetail.SaleQuantity,sreturndetail.Price,sreturndetail.Quantity,"
                           "sreturndetail.ReturnSum from sreturndetail,iitem where iitem.ItemID=sreturndetail.ItemID "
                           "and sreturndetail.SaleReturnID=?"),
            {no});
        if (rs.IsEOF()) {
            // Clears the grid so that the lines of the return shown before do not stand under this
            // number.
            ClearGridBody(vsfWareDetail);
            vsfWareDetail->SetFormatString(kHeader);
            FormParts::Info(QStringLiteral("目前没有退货明细登记"));
            return;
        }
        const int n = rs.RecordCount();
        // One heading row, n lines and ten blank rows: three lines make 14 rows. Clearing after
        // the resize wipes old text from the rows that were there already.
        vsfWareDetail->SetRows(n + 11);
        ClearGridBody(vsfWareDetail);
        for (int i = 1; !rs.IsEOF(); rs.MoveNext(), ++i) {
            // Shipped quantity before price and return quantity, as the grid orders them.
            const int order[] = {0, 1, 2, 3, 4, 5, 6, 7};
            for (int c : order) vsfWareDetail->SetTextMatrix(i, c, rt::ToText(FieldValue(rs.Fields(c))));
        }
        vsfWareDetail->SetColAlignment(3, flexAlignCenterCenter);
        const QVariant store =
            gConn->Scalar(QStringLiteral("select ReturnStore from sreturn where SaleReturnID=?"), {no});
        // A return stored without a warehouse leaves the box, the label and strStoreID as they
        // were.
        if (store.isValid() && !store.isNull()) {
            strStoreID = store.toString();
            Recordset wh = gConn->OpenRecordset(
                QStringLiteral("select warehouseid,whname from iWareHouse where warehouseid=?"), {strStoreID});
            if (!wh.IsEOF() && !wh.Value(1).isNull()) {
                kvtStore->SetText(wh.Value(0).toString());
                lblWarehouse->setText(wh.Value(1).toString());
            }
        }
    });
}

// Used by NumberLeft, which cannot know whether a typed number is a saved one. Finding nothing is
// therefore no error: it returns before fEditing or a box is touched. A DbError goes up to
// NumberLeft's guard.
void frmSReturn::DataMainInf1() {
    const QString no = TrimSpaces(kvtReturnID->Text());
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select returndate,customerid,returnsum,orderid,man,returnreason,returnmoneykind from sreturn "
                       "where salereturnid=?"),
        {no});
    if (rs.IsEOF()) return;
    fEditing = false;
    kvtCustID->SetText(FieldValue(rs.Fields(1)).toString());
    kvtBillCode->SetText(FieldValue(rs.Fields(3)).toString());
    kvtPowerMan->SetText(FieldValue(rs.Fields(4)).toString());
    txtReason->setText(FieldValue(rs.Fields(5)).toString());
    kvtRMoneyKind->SetText(FieldValue(rs.Fields(6)).toString());
    kvtReturnTime->SetText(FieldValue(rs.Fields(0)).toString());
    curTotal = rs.Value(2).toDouble();
    lblMoney->setText(Yuan(curTotal));
    lblReturnMoney->setText(Yuan(curTotal));
    LockControls(this, true);
    // Unlike DataMainInf, this leaves the grid disabled along with the rest.
    vsfWareDetail->setEnabled(false);
}

void frmSReturn::DataGoodsInf1() {
    const QString no = TrimSpaces(kvtReturnID->Text());
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select ItemID,ItemName,Unit,SaleQuantity,Price,Quantity,ReturnSum from sreturndetail where "
                       "SaleReturnID=?"),
        {no});
    if (rs.IsEOF()) return;
    vsfWareDetail->SetRows(rs.RecordCount() + 1);
    // Maps the seven fields to grid columns. The select has no model, so column 2 is skipped and
    // the fields from the unit on move one to the right: field 2 goes to column 3, field 6 to
    // column 7.
    const int cols[] = {0, 1, 3, 4, 5, 6, 7};
    for (int i = 1; !rs.IsEOF(); rs.MoveNext(), ++i)
        for (int k = 0; k < 7; ++k) vsfWareDetail->SetTextMatrix(i, cols[k], rt::ToText(FieldValue(rs.Fields(k))));
}

void frmSReturn::CellEntered() {
    // Painting is limited to an entry in progress and to cells for which OpenEntryColumn returns
    // true; LeaveCell removes the shade again.
    if (fEditing && OpenEntryColumn(vsfWareDetail, 6)) PaintCell(vsfWareDetail->Row(), vsfWareDetail->Col(), true);
}

void frmSReturn::PaintCell(int row, int col, bool active) {
    ShadeEntryCell(vsfWareDetail, row, col, active, kActiveCell);
}

// The item code decides, not the number of rows, since the grid holds blank rows as well; a fresh
// window has ten rows and no line.
bool frmSReturn::HasLines() const {
    for (int r = 1; r < vsfWareDetail->Rows(); ++r)
        if (!vsfWareDetail->TextMatrix(r, 0).isEmpty()) return true;
    return false;
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmSReturn::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            // The box that has the keyboard has not been left yet, so its check on leaving is run
            // by hand. Just that one is done, as the others were checked when they lost the focus.
            QWidget* a = ActiveControl(this);
            if (a == kvtReturnTime) PutDateText(kvtReturnTime, DateTextOrProposed);
            if (a == kvtCustID) CustomerLeft();
            if (a == kvtRMoneyKind) RefundWayLeft();
            if (a == kvtPowerMan) ApproverLeft();
            if (a == kvtBillCode && !IsBlank(kvtCustID->Text())) Guarded([this] { LoadOrderLines(); });
            if (a == kvtStore) StoreLeft();
        }))
        return false;
    // Reached when SaveMayGoOn has let the save pass; true comes back only if the return was
    // really saved, which 新增 and closeEvent rely on before they drop the entry.
    return SaveSalesReturn();
}

// Works by the button's word and not by its index, so the order of the buttons may change.
void frmSReturn::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        // Asks about saving just when there is a number and the amount label has been filled.
        // "￥0.00" counts as filled, so an order whose quantities add up to nothing still brings
        // the question once the total has been worked out.
        if (fEditing && !TrimSpaces(kvtReturnID->Text()).isEmpty() && !TrimSpaces(lblReturnMoney->text()).isEmpty() &&
            KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return SaveFromToolbar(); }))
            return; // a refused save keeps the entry
        ClearReturnForm();
        SetSalesReturnDefaults();
        StartNewEntry(this, kvtReturnID);
        fQtyRefused = false;
    } else if (word == QStringLiteral("保存")) {
        if (!fEditing) {
            FormParts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("打印")) {
        // Prints a saved return on show; while an entry is being typed the button does nothing.
        if (!fEditing) Print();
    } else if (word == QStringLiteral("清除")) {
        // Clears without asking and, unlike 新增, without proposing a refund way or a warehouse.
        ClearReturnForm();
        StartNewEntry(this, kvtReturnID);
        fQtyRefused = false;
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Joins the head into one text in which labels and values take turns, parted by "|". The values
// are read from the controls, so the amount prints as formatted on screen, and the warehouse as
// the id in its box.
void frmSReturn::Print() {
    const QString texts =
        QStringLiteral("退货单号：|") + kvtReturnID->Text() + QStringLiteral("|日期：|") + kvtReturnTime->Text() +
        QStringLiteral("|客户：|") + lblname->text() + QStringLiteral(";|对应单据号：|") + kvtBillCode->Text() +
        QStringLiteral("|仓库：|") + kvtStore->Text() + QStringLiteral("|退货原因：|") + txtReason->text() +
        QStringLiteral("$批准人：|") + kvtPowerMan->Text() + QStringLiteral("|实退金额：|") + lblReturnMoney->text();
    PrintGrid(QStringLiteral("Sreturn"), ControlTag(this), 2, vsfWareDetail, 0, 16, texts);
}

bool frmSReturn::SaveSalesReturn() {
    // Text still in the cell editor has to reach the grid first, or the total and the document
    // would be built from the old quantity.
    if (vsfWareDetail->IsEditing()) vsfWareDetail->FinishEditing();
    DataSumMOney();
    SReturnDoc doc;
    doc.returnNo = kvtReturnID->Text();
    doc.dateText = kvtReturnTime->Text();
    doc.custId = kvtCustID->Text();
    doc.orderId = kvtBillCode->Text();
    doc.approverName = kvtPowerMan->Text();
    // Name and id of the approver both go along; the tag is kept by ApproverLeft and PickApprover.
    doc.approverTag = ControlTag(kvtPowerMan);
    doc.refundWay = kvtRMoneyKind->Text();
    doc.warehouseText = kvtStore->Text();
    doc.warehouseId = strStoreID;
    doc.reason = txtReason->text();
    doc.invoiceType = strInvoiceType;
    doc.qtyDecimals = intQtyDecimals;
    for (int r = 1; r < vsfWareDetail->Rows(); ++r) {
        // Goods left without a quantity count as 0 returned. Rows with no item code keep their
        // blank quantity, but they are added to the document like the others.
        if (!vsfWareDetail->TextMatrix(r, 0).isEmpty() && vsfWareDetail->TextMatrix(r, 6).isEmpty())
            vsfWareDetail->SetTextMatrix(r, 6, QStringLiteral("0"));
        SReturnLine l;
        l.itemId = vsfWareDetail->TextMatrix(r, 0);
        l.itemName = vsfWareDetail->TextMatrix(r, 1);
        l.unit = vsfWareDetail->TextMatrix(r, 3);
        l.shipped = vsfWareDetail->ValueMatrix(r, 4);
        l.price = vsfWareDetail->ValueMatrix(r, 5);
        // The quantity travels as text, as it stands in the cell, together with the number of
        // decimals allowed, while shipped quantity, price and amount go as numbers.
        l.qtyText = vsfWareDetail->TextMatrix(r, 6);
        l.amount = vsfWareDetail->ValueMatrix(r, 7);
        doc.lines.append(l);
    }
    // Checked before anything is written. The posting code depends on the refund way, so the same
    // date may be judged differently for another way; on refusal the cursor goes to the date.
    if (!CheckPostingDate(*gConn, SalesReturnPostingCode(doc.refundWay), doc.dateText)) {
        kvtReturnTime->setFocus();
        return false;
    }
    // The leading "::" picks the free function; without it the name would mean this method.
    const SReturnOutcome out = ::SaveSalesReturn(*gConn, doc);
    if (!out.saved) {
        if (out.overReturn) fQtyRefused = true;
        FormParts::Info(out.message);
        // The outcome names the control by its object name, so the names given in the constructor
        // must stay in step with those the saving code reports.
        for (QWidget* w : FormControls(this))
            if (!out.focus.isEmpty() && w->objectName() == out.focus) w->setFocus();
        // A refusal that points at the order also empties its number, after the focus has been set
        // there, so that another can be typed.
        if (out.focus == QStringLiteral("kvtBillCode")) kvtBillCode->SetText(QString());
        return false;
    }
    // Reached after a successful save; the window is made ready for the next return in the same
    // three steps as 新增.
    ClearReturnForm();
    SetSalesReturnDefaults();
    StartNewEntry(this, kvtReturnID);
    return true;
}

// Enter and Tab in the lines go from one line's return quantity to the next,
// a quantity refused staying on its cell to be typed again; past the last
// line on to the next field.
void frmSReturn::Form_KeyDown(int& keyCode, int& shift) {
    // A key the grid helper has handled is set to 0 and goes no further; the rest, and all keys
    // while a saved return is shown, go to WorkWindow.
    if (fEditing && EntryColumnKeyDown(this, vsfWareDetail, 6, keyCode, shift, qtyRefused_)) {
        keyCode = 0;
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

bool frmSReturn::MoveAmongQuantities(bool forward) {
    return MoveAlongEntryColumn(this, vsfWareDetail, 6, forward, qtyRefused_);
}

void frmSReturn::Form_KeyPress(int& keyAscii) {
    // While a saved return is shown a typed character is dropped, and the message says why.
    if (!fEditing) {
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    // Enter moves to the next field and is then set to 0, so that the box does not receive it as
    // well.
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

void frmSReturn::closeEvent(QCloseEvent* event) {
    if (kvtCustID->Locked()) FC = false;
    const bool editing = fEditing || fQtyRefused;
    if (fQtyRefused) FC = false;
    // Asks only if there is something to lose: at least one line with an item code, an entry still
    // open or refused for its quantity, and a number.
    if (HasLines() && editing && !TrimSpaces(kvtReturnID->Text()).isEmpty()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // Cancel, or a save that was refused, keeps the window with its entry.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    FC = false;
    WorkWindow::closeEvent(event);
}
