/*
 * Runs the entry window for payments to suppliers, and shows a stored payment read-only. An entry
 * goes from number to payer, date and supplier; the supplier brings in its payable and open
 * orders, and the amount then settles one order or the opening balance. The flag fEditing divides
 * the two states: dataclear turns it on with an empty form, PayDetail turns it off and locks the
 * boxes. The members payable, curOrderOwed and beginningLeft keep what was last loaded, and the
 * amount checks and remainder labels work from them. PaymentSave gathers the boxes into a
 * PaymentDoc, and SavePayment does the storing.
 */
#include "purchase/receiving/payment.h"

#include "accounting/auto_voucher.h"

#include "common/book_settings.h"
#include "common/doc_numbering.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/enter_stops.h"
#include "common/kit/ask_again.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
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
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "purchase/receiving/receiving_records.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("付款登记");
// Money as the labels show it, with sign and thousands separators: 1234.5 becomes ￥1,234.50. Text
// in this form has to go through MoneyToNumText before it can be calculated with again.
QString Yuan(double v) { return rt::Format(v, QStringLiteral("￥#,##0.00")); }
// The same two decimals without sign or separators, so 1234.5 becomes 1234.50. The amount box
// holds this form while it is being typed in.
QString Plain(double v) { return rt::Format(v, QStringLiteral("0.00")); }

// Amounts are compared as the window shows them, to the cent.
bool AboveInCents(double amount, double bound) { return RoundTo(amount, 2) > RoundTo(bound, 2); }
// Left without a WHERE so that it serves the picker as it is and LoadSupplierOrders can append its
// own condition. That method reads the columns by position (0 code, 1 name, 2 payable), so their
// order must stay.
const QString kSupplierSql =
    QStringLiteral("SELECT pSuppliers.SupplierNo as 代码, pSuppliers.SupplierName as 供应商名称,"
                   " pSuppliers.payBal as 应付余额 FROM pSuppliers");

} // namespace

// Builds the controls first, then wires them, and only at the end calls dataclear, which touches
// the boxes, the labels and the grid and so needs all of them to exist. The object names given
// here matter beyond this constructor: PaymentSave finds the box to return to by comparing them
// with the name SavePayment reports.
frmPPay::frmPPay(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmPPay"));
    FormParts::Caption(this, QStringLiteral("lblNo"), QStringLiteral("付款单号"), 150, 780);
    kvtRevNo = FormParts::LookupBox(this, QStringLiteral("kvtRevNo"), 15, 1000, 750, 1700);
    MarkEntryName(kvtRevNo);
    FormParts::Caption(this, QStringLiteral("lblMan"), QStringLiteral("经办人"), 2850, 780);
    kvtMan = FormParts::LookupBox(this, QStringLiteral("kvtMan"), 10, 3550, 750, 1300);
    FormParts::Caption(this, QStringLiteral("lblDate"), QStringLiteral("付款日期"), 5000, 780);
    kvtDate = FormParts::LookupBox(this, QStringLiteral("kvtDate"), 11, 5850, 750, 1900);
    FormParts::Caption(this, QStringLiteral("lblVendor"), QStringLiteral("供应商代码"), 150, 1140);
    kvtVendor = FormParts::LookupBox(this, QStringLiteral("kvtVendor"), 10, 1000, 1110, 1700);
    lblCustName = FormParts::Caption(this, QStringLiteral("lblCustName"), QString(), 2850, 1140, 4500);
    FormParts::Caption(this, QStringLiteral("lblPay"), QStringLiteral("付款金额"), 150, 1500);
    txtPayment = FormParts::TextBox(this, QStringLiteral("txtPayment"), 12, 1000, 1470, 1700);
    AmountBox(txtPayment);
    txtPayment->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FormParts::Caption(this, QStringLiteral("lblInvoice"), QStringLiteral("发票号码"), 2850, 1500);
    txtInvoice = FormParts::TextBox(this, QStringLiteral("txtInvoice"), 12, 3550, 1470, 1700);
    FormParts::Caption(this, QStringLiteral("lblMethod"), QStringLiteral("结算方式"), 150, 1860);
    kvtPayMethod = FormParts::LookupBox(this, QStringLiteral("kvtPayMethod"), 10, 1000, 1830, 1700);
    FormParts::Caption(this, QStringLiteral("lblPayNo"), QStringLiteral("票据号码"), 2850, 1860);
    txtPayNo = FormParts::TextBox(this, QStringLiteral("txtPayNo"), 15, 3550, 1830, 1700);
    FormParts::Caption(this, QStringLiteral("lblOrder"), QStringLiteral("核销订单"), 150, 2220);
    kvtPOrderNo = FormParts::LookupBox(this, QStringLiteral("kvtPOrderNo"), 15, 1000, 2190, 1700);
    lblOrderR = FormParts::Caption(this, QStringLiteral("lblOrderR"), QString(), 2850, 2220, 2300);
    chkBookBegining = FormParts::CheckBox(this, QStringLiteral("chkBookBegining"), QStringLiteral("核销建账期初余额"),
                                          5200, 2190, 1800);
    lblLeft = FormParts::Caption(this, QStringLiteral("lblLeft"), QString(), 7050, 2220, 1200);
    lblLeftAfterCap =
        FormParts::Caption(this, QStringLiteral("lblLeftAfterCap"), QStringLiteral("核销后订单应付款"), 150, 2580);
    lblLeftAfter = FormParts::Caption(this, QStringLiteral("lblLeftAfter"), QString(), 1700, 2580, 1500);
    lblBeginingLeftCap =
        FormParts::Caption(this, QStringLiteral("lblBeginingLeftCap"), QStringLiteral("核后余"), 5200, 2580);
    lblBeginingLeft = FormParts::Caption(this, QStringLiteral("lblBeginingLeft"), QString(), 5900, 2580, 1500);
    // Each star stands just right of a box that must be filled: at top 750 the payer box ends at
    // 3550 + 1300 = 4850, so its star is at 4880; supplier, amount and method end at 1000 + 1700 =
    // 2700, so theirs are at 2720.
    for (int top : {750, 1110, 1470, 1830}) FormParts::Star(this, top == 750 ? 4880 : 2720, top);
    vsF1 = new FlexGrid(this);
    vsF1->SetEntryGrid(true);
    // The order's lines are shown to be read and take no key: Enter passes
    // them, so what is typed after Enter from the order is not lost there.
    PassByEnter(vsF1);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 2950, 8100, 2600);
    vsF1->SetRows(10);
    FormParts::Caption(this, QStringLiteral("lblPayableCap"), QStringLiteral("总应付款金额"), 150, 5700);
    lblPayable = FormParts::Caption(this, QStringLiteral("lblPayable"), QString(), 1350, 5700, 1700);
    lblPayBalCap =
        FormParts::Caption(this, QStringLiteral("lblPayBalCap"), QStringLiteral("本次付款后应付款余额"), 3600, 5700);
    lblPayBal = FormParts::Caption(this, QStringLiteral("lblPayBal"), QString(), 5500, 5700, 1700);

    // The tab order is the order of work: the amount comes after the order
    // it pays, so the order's owed amount is on screen when it is typed.
    QWidget* chain[] = {kvtRevNo, kvtMan,      kvtDate,    kvtVendor,       txtInvoice, kvtPayMethod,
                        txtPayNo, kvtPOrderNo, txtPayment, chkBookBegining, vsF1};
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);

    // Unlike the other pickers this one does not ask for fEditing, so another stored payment can
    // be looked up while one is already on display.
    connect(kvtRevNo, &kvText::BtnClick, this, [this] {
        kvtRevNo->setFocus();
        gPopSQL = QStringLiteral("select PaybillId as 单号,[paydate] as 日期 from pPaybill");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) {
            kvtRevNo->SetText(gPopResult.value(1).toString());
            if (!kvtRevNo->Text().isEmpty()) PayDetail(kvtRevNo->Text());
        }
    });
    // Leaving the box empty is no refusal: NumberLeft then fills in a proposed number.
    connect(kvtRevNo, &kvText::LostFocus, this, [this] {
        // A number already used is to be corrected: the box asks for it again.
        if (!NumberLeft()) AskAgain(kvtRevNo);
    });
    connect(kvtMan, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtMan->setFocus();
        PickCodeAndName(this, kvtMan, QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee "));
    });
    connect(kvtMan, &kvText::LostFocus, this, &frmPPay::PayerValidate);
    HookDateBox(this, kvtDate, [this] { return fEditing; });
    connect(kvtPayMethod, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtPayMethod->setFocus();
        PickCodeAndName(this, kvtPayMethod,
                        QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms "));
    });
    connect(kvtPayMethod, &kvText::LostFocus, this, &frmPPay::MethodValidate);
    // Reaching the supplier completes the head of the entry: a blank number and a blank date get
    // their proposals here, even when the user went straight to this box.
    connect(kvtVendor, &kvText::GotFocus, this, [this] {
        if (!fEditing) return;
        NumberLeft();
        if (kvtDate->Text().isEmpty()) kvtDate->SetText(ProposedDateText());
    });
    connect(kvtVendor, &kvText::BtnClick, this, [this] {
        if (!fEditing) return;
        kvtVendor->setFocus();
        gPopSQL = kSupplierSql;
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) kvtVendor->SetText(gPopResult.value(1).toString());
        // Runs after a cancelled picker too: as long as the box holds a code, its orders are
        // loaded again.
        if (!kvtVendor->Text().isEmpty()) LoadSupplierOrders();
    });
    connect(kvtVendor, &kvText::LostFocus, this, &frmPPay::VendorValidate);
    connect(kvtPOrderNo, &kvText::BtnClick, this, [this] {
        // With the opening balance ticked the payment settles no order, so none may be picked.
        if (!fEditing || chkBookBegining->isChecked()) return;
        kvtPOrderNo->setFocus();
        if (kvtVendor->Text().isEmpty()) {
            FormParts::Info(QStringLiteral("请先选择供应商!"));
            return;
        }
        // Offers only audited orders of this supplier that are not fully paid. gPopSQL is plain
        // text without parameters, which is why the supplier code is put in through SqlQuote.
        gPopSQL = QStringLiteral("select PorderId as 订单号,[date] as 订购日期,[TotalPay] as 金额 from porder where "
                                 "checkflag=true and Allpay=false and supplierId='") +
                  SqlQuote(kvtVendor->Text()) + QStringLiteral("'");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) kvtPOrderNo->SetText(gPopResult.value(1).toString());
        OrderValidate();
    });
    connect(kvtPOrderNo, &kvText::LostFocus, this, &frmPPay::OrderValidate);
    connect(chkBookBegining, &QCheckBox::clicked, this, &frmPPay::OpeningBalanceClicked);
    // textChanged also fires when the program sets the text, so the reformatting in eventFilter
    // and the clearing in dataclear run AmountChanged as well.
    connect(txtPayment, &QLineEdit::textChanged, this, &frmPPay::AmountChanged);

    InitForm(QStringLiteral("Purchase"), gMenuKey, QStringLiteral("新增保存清除帮助"), this, kCaption);
    geom::Resize(this, 8400, 6400);
    LayoutFrame();
    // The focus and key handling of the amount box is in eventFilter, which sees nothing of the
    // box until it is installed here.
    txtPayment->installEventFilter(this);
    intQtyDecimals = GetSysValue(*gConn, QStringLiteral("QuantityPrecision")).toInt();
    intPriceDecimals = GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt();
    // The order matters: dataclear empties every text box, the method included, so the default
    // method can only be filled in afterwards. NewPayment and PaymentSave keep the same order.
    dataclear();
    SetDefaultPayMethod();
}

frmPPay::~frmPPay() = default;

double frmPPay::Amount() const { return MoneyToNumText(txtPayment->text()).toDouble(); }

// Puts the window back to an empty, editable entry, whatever it showed before. The boxes are
// emptied before the labels because clearing txtPayment can run AmountChanged, which writes to
// some of those labels. The default payment method is not filled in here; callers that want it
// call SetDefaultPayMethod next.
void frmPPay::dataclear() {
    for (QWidget* w : FormControls(this)) {
        const ControlType t = TypeOfControl(w);
        if (t == ControlType::TextBox || t == ControlType::KvText) SetControlText(w, QString());
    }
    for (QLabel* l : {lblCustName, lblPayBal, lblPayable, lblLeft, lblBeginingLeft, lblOrderR, lblLeftAfter})
        l->setText(QString());
    payable = 0;
    beginningLeft = 0;
    EmptyGrid();
    FormatOpenOrderGrid();
    LockControls(this, false);
    fEditing = true;
    // setChecked does not emit clicked, so OpeningBalanceClicked does not run from here; the
    // labels it would clear were emptied above.
    chkBookBegining->setChecked(false);
    chkBookBegining->setEnabled(true);
    // PayDetail hides these labels, and OrderValidate hides lblOrderR after a refusal, so a new
    // entry has to bring them back.
    for (QLabel* l : {lblLeft, lblOrderR, lblBeginingLeft, lblPayBal, lblLeftAfter, lblLeftAfterCap, lblBeginingLeftCap,
                      lblPayBalCap})
        l->setVisible(true);
    // Focus-out changes this limit when it writes the formatted amount, so each new entry sets it
    // again.
    SetTextLimit(txtPayment, 12);
}

void frmPPay::EmptyGrid() { ClearGridBody(vsF1); }

// Proposes the first row the table returns; the query has no ORDER BY, so the database decides
// which one that is. The name goes into the box and the code into its tag, and both must be set
// together because PaymentSave reads the pair. An empty table leaves both blank.
void frmPPay::SetDefaultPayMethod() {
    try {
        Recordset rs =
            gConn->OpenRecordset(QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms "));
        kvtPayMethod->SetText(rs.IsEOF() ? QString() : FieldValue(rs.Fields(1)).toString());
        SetControlTag(kvtPayMethod, rs.IsEOF() ? QString() : FieldValue(rs.Fields(0)).toString());
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Lays the grid out for a supplier's open orders. ShowOrderLines uses the same grid with eight
// columns and other hidden ones, so this must run again whenever the grid goes back to orders.
// Column 5 is AllPay, which is false in every row the order queries select, and stays hidden.
void frmPPay::FormatOpenOrderGrid() {
    vsF1->SetFormatString(QStringLiteral("<  订单号 |     摘   要    |< 订购日期  |>    总金额|>  应付金额|^ 核销 |"));
    vsF1->SetCols(6);
    vsF1->SetRowHeight(-1, 270);
    const int widths[] = {810, 1800, 1350, 1350, 1350, 450};
    for (int c = 0; c < 6; ++c) vsF1->SetColWidth(c, widths[c]);
    vsF1->SetColHidden(5, true);
    for (int c : {3, 4}) vsF1->SetColFormat(c, QStringLiteral("###,##0.00"));
    vsF1->SetEditable(false);
    SetGridFormat(vsF1, QStringLiteral("<<<>>^"), false);
}

// Replaces the list of open orders with the goods lines of the chosen order. An order without
// lines leaves the grid as it was.
void frmPPay::ShowOrderLines() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral(
            "SELECT porderDetail.POrderID, porderDetail.ItemID, iItem.ItemName, porderDetail.Unit, "
            "porderDetail.minnumber, porderDetail.UnitPrice, porderDetail.SumTaxUnTax, '' as x FROM "
            "porderDetail LEFT JOIN iItem ON iItem.ItemID = porderDetail.ItemID where porderDetail.POrderID=? "
            "order by porderDetail.RowID"),
        {kvtPOrderNo->Text()});
    if (rs.IsEOF()) return;
    vsF1->SetDataSource(rs);
    vsF1->SetFormatString(
        QStringLiteral("<  订单号 |  货品代码 |<  货品名称   |单位|  数量  |   单价  |    金额    |"));
    vsF1->SetCols(8);
    vsF1->SetEditable(false);
    // Column 5 is the unit price here but the hidden AllPay column in the order list, so it has to
    // be shown again. Column 7 is the empty filler the query selects as x.
    vsF1->SetColHidden(5, false);
    vsF1->SetColHidden(7, true);
    vsF1->SetColFormat(4, DbAccess::NumberFormat(intQtyDecimals));
    vsF1->SetColFormat(5, DbAccess::NumberFormat(intPriceDecimals));
    vsF1->SetColFormat(6, QStringLiteral("#,##0.00"));
    SetGridFormat(vsF1, QStringLiteral("<<<^>>>"), false);
}

// Fills name, payable and open orders for the code in the supplier box. An unknown code returns
// without a message; VendorValidate checks for that before calling. A supplier with nothing
// payable gets a message and a fresh entry, so callers must expect the whole form to have been
// cleared on return.
void frmPPay::LoadSupplierOrders() {
    try {
        Recordset rs = gConn->OpenRecordset(kSupplierSql + QStringLiteral(" where supplierno=?"), {kvtVendor->Text()});
        if (rs.IsEOF()) return;
        lblCustName->setText(rs.Value(1).toString());
        kvtVendor->SetText(rs.Value(0).toString());
        // Rounded to cents before it is compared with 0 below: a remainder of 0.004 becomes 0.00
        // and counts as nothing owed. A negative balance is not 0 and still loads the orders.
        payable = RoundTo(rs.Value(2).toDouble(), 2);
        lblPayable->setText(Yuan(payable));
        // An order belongs to one supplier, so the number in the box is dropped. This happens on
        // every reload, also when the supplier code has not changed.
        if (fEditing) kvtPOrderNo->SetText(QString());
        EmptyGrid();
        if (payable != 0 || kvtVendor->Text().isEmpty()) {
            Recordset o = gConn->OpenRecordset(
                QStringLiteral("SELECT porder.POrderID ,porder.note, porder.Date, porder.Total,  porder.TotalPay, "
                               "porder.AllPay FROM porder where porder.CheckFlag=true and Allpay=false and "
                               "supplierId=? order by porder.POrderID"),
                {kvtVendor->Text()});
            if (!o.IsEOF()) {
                // The format comes after the data, so that captions, widths and the hidden column
                // apply to the rows just bound.
                vsF1->SetDataSource(o);
                FormatOpenOrderGrid();
            }
            return;
        }
        FormParts::Info(QStringLiteral("无欠款记录!"));
        // strProposedNo is not among the things dataclear resets, which is what lets the number be
        // put back below.
        dataclear();
        // The window starts afresh on the supplier, with the number proposed
        // before (or, for a number typed, the one proposed now).
        kvtRevNo->SetText(strProposedNo);
        NumberLeft();
        if (kvtDate->Text().isEmpty()) kvtDate->SetText(ProposedDateText());
        AskAgain(kvtVendor);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Does two jobs: a number in the box is checked against the stored payments, and an empty box gets
// a proposal. Only a duplicate returns false. A database error is reported and still returns true,
// so that the user is not held in the box; true therefore does not prove that the number is free.
bool frmPPay::NumberLeft() {
    if (!fEditing) return true;
    try {
        if (!kvtRevNo->Text().isEmpty()) {
            if (!gConn->Exists(QStringLiteral("select 1 from PPAYBILL where PAYBILLID=?"), {kvtRevNo->Text()}))
                return true;
            FormParts::Info(QStringLiteral("单号重复,请修正!"));
            return false;
        }
        Recordset rule = gConn->OpenRecordset(QStringLiteral("select * from gAutoOddNumber where sysID='CCPayNo'"));
        // Without a numbering rule the box stays empty and the number has to be typed.
        if (rule.IsEOF()) return true;
        strPreNo = FieldValue(rule.Fields(QStringLiteral("sysPreNo"))).toString();
        // With blntime set, the next number is worked out from the payments already stored.
        // Otherwise it is the prefix followed by sysvalue: a prefix FK and a value of 12 give
        // FK12.
        strProposedNo = FieldValue(rule.Fields(QStringLiteral("blntime"))).toBool()
                            ? NextDateNumber(*gConn, QStringLiteral("pPaybill"), QStringLiteral("payBillId"), strPreNo)
                            : strPreNo + FieldValue(rule.Fields(QStringLiteral("sysvalue"))).toString();
        // Stops an empty proposal before it reaches the box.
        if (strProposedNo.isEmpty()) throw NumbersUsedUpRefusal(QStringLiteral("付款单"));
        kvtRevNo->SetText(strProposedNo);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
    return true;
}

// Accepts a code or a name. On a match the box shows the name and the tag keeps the code, the pair
// PaymentSave stores as payerName and payerId. A blank box is let through here, and so is any text
// while the employee table is empty.
void frmPPay::PayerValidate() {
    if (!fEditing || IsBlank(kvtMan->Text())) return;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee "));
        if (rs.IsEOF()) return;
        if (FindCodeOrName(rs, kvtMan->Text(), QStringLiteral("名称"), QStringLiteral("代码"))) {
            kvtMan->SetText(rs.Value(1).toString());
            SetControlTag(kvtMan, rs.Value(0).toString());
        } else {
            RefuseCode(kvtMan);
        }
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Works like PayerValidate, with the name in the box and the code in the tag, except that an empty
// payment terms table refuses what was typed.
void frmPPay::MethodValidate() {
    if (kvtPayMethod->Text().isEmpty()) return;
    try {
        Recordset rs =
            gConn->OpenRecordset(QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms "));
        if (!rs.IsEOF() &&
            FindCodeOrName(rs, kvtPayMethod->Text(), QStringLiteral("代码"), QStringLiteral("结算方式"))) {
            kvtPayMethod->SetText(rs.Value(1).toString());
            SetControlTag(kvtPayMethod, rs.Value(0).toString());
        } else {
            RefuseCode(kvtPayMethod);
        }
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Leaving the box empty takes the former supplier's name, payable and orders off the screen. A
// filled box is first checked for existence, because LoadSupplierOrders gives no sign of an
// unknown code. A known code is reloaded each time the box is left, which also empties the order
// box.
void frmPPay::VendorValidate() {
    if (!fEditing) return;
    if (kvtVendor->Text().isEmpty()) {
        lblPayable->setText(QString());
        lblCustName->setText(QString());
        payable = 0;
        EmptyGrid();
        FormatOpenOrderGrid();
        return;
    }
    try {
        if (gConn->Exists(QStringLiteral("select 1 from pSuppliers where SupplierNo=?"), {kvtVendor->Text()}))
            LoadSupplierOrders();
        else
            RefuseCode(kvtVendor);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Accepts an order only when it is audited and belongs to the supplier in the box, then keeps what
// it owes for the amount checks. It has nothing to do when the opening balance is ticked, since
// such a payment has no order.
void frmPPay::OrderValidate() {
    if (!fEditing || chkBookBegining->isChecked() || kvtPOrderNo->Text().isEmpty()) return;
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select PorderId as 订单号,[date] as 订购日期 ,[TotalPay] as 金额 from porder where "
                           "checkflag=true and +supplierId=? and PorderId=?"),
            {kvtVendor->Text(), kvtPOrderNo->Text()});
        if (rs.IsEOF()) {
            lblOrderR->setVisible(false);
            RefuseCode(kvtPOrderNo);
            // The grid may still show the lines of an order accepted earlier; reloading brings
            // back the supplier's list of open orders and empties the order box.
            if (!kvtVendor->Text().isEmpty()) LoadSupplierOrders();
            return;
        }
        kvtPOrderNo->SetText(rs.Value(0).toString());
        // Kept to four places, but compared in cents: with 100.004 owed, a payment of 100.00 is
        // accepted and one of 100.01 refused.
        curOrderOwed = RoundTo(rs.Value(2).toDouble(), 4);
        lblOrderR->setText(QStringLiteral("本单应付金额为: ￥") + Plain(curOrderOwed));
        lblOrderR->setVisible(true);
        // The amount may have been typed before the order, so the remainder is worked out here as
        // well as in AmountChanged: 500 owed with 200 typed shows ￥300.00.
        lblLeftAfter->setText(Yuan(curOrderOwed - Amount()));
        ShowOrderLines();
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Switches between settling an order and settling the opening balance. Ticking empties and locks
// the order box, so that a payment cannot name both; unticking unlocks it. PayDetail calls this
// directly, because setChecked does not emit clicked.
void frmPPay::OpeningBalanceClicked() {
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM pSuppliers  where SupplierNo=?"),
                                            {TrimSpaces(kvtVendor->Text())});
        if (chkBookBegining->isChecked()) {
            lblOrderR->setText(QString());
            kvtPOrderNo->SetText(QString());
            kvtPOrderNo->SetLocked(true);
            if (!rs.IsEOF()) {
                // What is left of the opening balance is the balance less the part already
                // settled: 1000 less 400 leaves 600, and with 250 typed the label beside it shows
                // ￥350.00.
                beginningLeft = RoundTo(rs.Value(QStringLiteral("BeginBal")).toDouble() -
                                            rs.Value(QStringLiteral("VerifyBeginBal")).toDouble(),
                                        2);
                lblLeft->setText(Yuan(beginningLeft));
                lblBeginingLeft->setText(Yuan(beginningLeft - Amount()));
            } else {
                lblLeft->setText(QString());
                lblBeginingLeft->setText(QString());
            }
        } else {
            kvtPOrderNo->SetLocked(false);
            lblLeft->setText(QString());
            lblBeginingLeft->setText(QString());
        }
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Keeps the remainders in step with each change of the amount. It does nothing without a supplier,
// because payable then means nothing, and nothing for a stored payment, where fEditing is off.
void frmPPay::AmountChanged() {
    if (!fEditing || kvtVendor->Text().isEmpty()) return;
    const double a = Amount();
    lblPayBal->setText(Plain(payable - a));
    if (chkBookBegining->isChecked())
        lblBeginingLeft->setText(Yuan(beginningLeft - a));
    else
        lblLeftAfter->setText(kvtPOrderNo->Text().trimmed().isEmpty() ? QString() : Yuan(curOrderOwed - a));
}

// Checks the amount as the box is left. Without a supplier it passes, so the user can move on and
// fill that in first. With the opening balance ticked the bound here is the supplier's whole
// payable; PaymentSave measures against what is left of the opening balance.
bool frmPPay::AmountValidate() {
    if (!fEditing || kvtVendor->Text().isEmpty()) return true;
    const double a = Amount();
    // A payment settles an order or the opening balance. The amount may be
    // typed before the order is chosen: until then there is nothing to
    // measure the amount against (the supplier's payable is no bound for
    // one order, which a return may leave owing more).
    const bool byOrder = !kvtPOrderNo->Text().isEmpty();
    if ((byOrder && AboveInCents(a, curOrderOwed)) || (chkBookBegining->isChecked() && AboveInCents(a, payable))) {
        FormParts::Info(QStringLiteral("请确认金额是否正确!"));
        return false;
    }
    lblPayBal->setText(Plain(payable - a));
    return true;
}

// Handles the amount box in three stages: focus-in strips the text to a plain number for typing,
// key presses are filtered, and focus-out checks the amount and formats it again. Except for a
// refused key, the events go on to the box, which needs them for its own cursor and focus
// handling.
bool frmPPay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPayment) {
        if (event->type() == QEvent::FocusIn) {
            if (!txtPayment->text().isEmpty()) txtPayment->setText(Plain(Amount()));
        } else if (event->type() == QEvent::FocusOut) {
            if (!AmountValidate()) {
                // The amount is asked for again: the box takes the keyboard
                // back with its text selected, before the next key, so what
                // is typed next replaces it.
                AskAgain(txtPayment);
                // Returning false lets the box finish its own focus-out. The formatting below is
                // skipped, so the refused amount stays as typed.
                return false;
            }
            // The limit of 12 is replaced before the formatted text goes in, because sign and
            // separators make it longer: 1234567.00 has 10 characters, ￥1,234,567.00 has 13.
            SetTextLimit(txtPayment, 0);
            if (!txtPayment->text().isEmpty()) txtPayment->setText(Yuan(Amount()));
            if (!lblPayBal->text().isEmpty()) lblPayBal->setText(Yuan(MoneyToNumText(lblPayBal->text()).toDouble()));
        } else if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // Keys without text, such as the arrows, and control characters below 32, such as
            // Backspace, skip the filter; otherwise the text could not be corrected.
            if (!ke->text().isEmpty() && ke->text().at(0).unicode() >= 32) {
                // selectionStart is -1 when nothing is selected, and the cursor position is used
                // instead. The length of the selection is passed too, because the typed key will
                // replace that text.
                const int k = DbAccess::FilterNumberKey(ke->text().at(0).unicode(), txtPayment->text(), 2,
                                                        txtPayment->selectionStart() < 0 ? txtPayment->cursorPosition()
                                                                                         : txtPayment->selectionStart(),
                                                        txtPayment->selectedText().size(), false);
                if (k == 0) return true;
            }
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

// Filters keys for the form as a whole. On a stored payment every key that arrives is dropped with
// a message; Enter moves to the next field.
void frmPPay::Form_KeyPress(int& keyAscii) {
    if (!fEditing) {
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    QWidget* a = ActiveControl(this);
    // Only keys from 32 up are held against the digits; Backspace (8) and other control keys go on
    // to the general filter below.
    if ((a == txtInvoice || a == txtPayNo) && keyAscii >= 32) {
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789"), true, true);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'%\"&_[ ]?"), false, false);
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmPPay::SaveFromToolbar() {
    // Only the box that has the keyboard needs this, as the others were checked when they were
    // left. The amount is not in the list; PaymentSave measures it itself.
    if (!SaveMayGoOn([this] {
            QWidget* a = ActiveControl(this);
            if (a == kvtMan) PayerValidate();
            if (a == kvtDate && fEditing) PutDateText(kvtDate, DateTextOrProposed);
            if (a == kvtVendor) VendorValidate();
            if (a == kvtPayMethod) MethodValidate();
            if (a == kvtPOrderNo) OrderValidate();
        }))
        return false;
    return PaymentSave();
}

// Buttons are told apart by caption, not by index, so these words must match the ones given to
// InitForm. Any other button is passed to the base class.
void frmPPay::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        NewPayment();
    } else if (word == QStringLiteral("保存")) {
        SaveFromToolbar();
    } else if (word == QStringLiteral("清除")) {
        dataclear();
        kvtRevNo->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmPPay::NewPayment() {
    // Asks only when supplier, payer and a positive amount are there; an entry with less is
    // cleared without a question.
    if (fEditing && !IsBlank(kvtVendor->Text()) && !IsBlank(kvtMan->Text()) && Amount() > 0) {
        const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
        if (answer == ui::vbCancel) return;
        if (answer == ui::vbYes) {
            // Returns whatever the outcome: a successful save has already cleared the form, and a
            // refused one must leave the entry in place to be corrected.
            SaveFromToolbar();
            return;
        }
    }
    dataclear();
    SetDefaultPayMethod();
    kvtRevNo->setFocus();
}

// Saves in steps that each stop at the first refusal: edit state, amount, posting date, then
// SavePayment. Only a successful save clears the form, so after a refusal everything typed is
// still there.
bool frmPPay::PaymentSave() {
    if (!fEditing) {
        FormParts::Info(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    PaymentDoc doc;
    doc.payNo = kvtRevNo->Text();
    doc.dateText = kvtDate->Text();
    doc.supplierId = kvtVendor->Text();
    doc.payerName = kvtMan->Text();
    // The codes come from the tags set by the validate methods and pickers; the boxes themselves
    // show only names.
    doc.payerId = ControlTag(kvtMan);
    doc.payMethodName = kvtPayMethod->Text();
    doc.payMethodId = ControlTag(kvtPayMethod);
    doc.invoiceNo = txtInvoice->text();
    doc.tableNo = txtPayNo->text();
    doc.orderNo = kvtPOrderNo->Text();
    doc.amount = Amount();
    doc.openingBalance = chkBookBegining->isChecked();
    // The amount is checked first against what the window shows.
    if (!IsBlank(doc.payNo) && !IsBlank(doc.supplierId) && !IsBlank(doc.payerName) && !IsBlank(doc.payMethodName) &&
        doc.amount != 0) {
        // Reached only by an entry with its main fields filled; an incomplete one goes on to the
        // checks below. With 600.00 left of the opening balance, 600.00 passes, while 600.01
        // leaves -0.01 and is refused.
        if ((!doc.openingBalance && !doc.orderNo.isEmpty() && AboveInCents(doc.amount, curOrderOwed)) ||
            (doc.openingBalance && RoundTo(beginningLeft - doc.amount, 2) < 0)) {
            FormParts::Info(QStringLiteral("请确认金额是否正确!"));
            AskAgain(txtPayment);
            return false;
        }
    }
    if (!CheckPostingDate(*gConn, QStringLiteral("2002"), doc.dateText)) {
        kvtDate->setFocus();
        return false;
    }
    const ReceivingOutcome out = SavePayment(*gConn, doc);
    if (!out.saved) {
        FormParts::Info(out.message);
        // The outcome names the box to correct by its object name, so renaming a control in the
        // constructor would silently lose this jump.
        for (QWidget* w : FormControls(this))
            if (!out.focus.isEmpty() && w->objectName() == out.focus) w->setFocus();
        return false;
    }
    dataclear();
    SetDefaultPayMethod();
    // The next payment is typed from its number on.
    kvtRevNo->setFocus();
    return true;
}

// Shows a stored payment read-only. dataclear, reached through the new and clear buttons, is the
// way back to entering.
void frmPPay::PayDetail(QString strNo) {
    if (strNo.isEmpty()) return;
    try {
        // The handler is called by hand because setChecked does not emit clicked. It has to run
        // before LockControls, since its unticked branch unlocks the order box.
        chkBookBegining->setChecked(false);
        OpeningBalanceClicked();
        // The LEFT JOINs keep a payment whose supplier, method or payer has no matching row; with
        // inner joins it would look as if the number did not exist.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT pPayBill.*, gEmployee.EmpName, aPayTerms.PayMethod as payment, "
                           "pSuppliers.SupplierName, pSuppliers.PayBal as CurrentPayBal FROM ((pPayBill LEFT JOIN "
                           "pSuppliers ON pPayBill.SupplierID = pSuppliers.SupplierNo) LEFT JOIN aPayTerms ON "
                           "pPayBill.PayMethod = aPayTerms.PayMentID) LEFT JOIN gEmployee ON pPayBill.PayerID = "
                           "gEmployee.EmpId where paybillId=?"),
            {strNo});
        // A number of no payment changes nothing.
        if (rs.IsEOF()) return;
        LockControls(this, true);
        // Switched off before the boxes are filled, so that setting txtPayment does not make
        // AmountChanged calculate with the payable of an earlier entry.
        fEditing = false;
        auto v = [&rs](const char* name) { return FieldValue(rs.Fields(QString::fromLatin1(name))).toString(); };
        kvtRevNo->SetText(strNo);
        lblCustName->setText(v("suppliername"));
        kvtVendor->SetText(v("SupplierId"));
        kvtDate->SetText(v("paydate"));
        kvtPayMethod->SetText(v("payMent"));
        txtPayment->setText(Yuan(rs.Value(QStringLiteral("payTotal")).toDouble()));
        kvtMan->SetText(v("EmpName"));
        txtPayNo->setText(v("TableNo"));
        txtInvoice->setText(v("InvoiceNo"));
        kvtPOrderNo->SetText(v("PorderNO"));
        if (FieldValue(rs.Fields(QStringLiteral("Erst"))).toBool()) {
            chkBookBegining->setChecked(true);
            // Comes after the supplier box is filled, because the handler looks the supplier up by
            // that box. It also empties and locks the order box.
            OpeningBalanceClicked();
        }
        chkBookBegining->setEnabled(false);
        // The supplier's current payable.
        lblPayable->setText(kvtVendor->Text().isEmpty() ? QString()
                                                        : Yuan(rs.Value(QStringLiteral("CurrentPayBal")).toDouble()));
        if (kvtVendor->Text().isEmpty()) lblPayBal->setText(QString());
        // Emptied first, because the grid is bound again only if the supplier has open orders;
        // otherwise rows from the previous display would remain.
        EmptyGrid();
        // These are the orders open now, not those at the time of the payment, just as lblPayable
        // shows the current balance.
        Recordset o = gConn->OpenRecordset(
            QStringLiteral("SELECT porder.POrderID ,porder.note, porder.Date, porder.Total,  porder.TotalPay, "
                           "porder.AllPay FROM porder where porder.CheckFlag=true and Allpay=false and supplierId=? "
                           "order by porder.POrderID"),
            {kvtVendor->Text()});
        if (!o.IsEOF()) vsF1->SetDataSource(o);
        FormatOpenOrderGrid();
        // These captions and remainders belong to a payment still being typed, so they are hidden
        // for a stored one until dataclear shows them again.
        for (QLabel* l : {lblLeft, lblOrderR, lblBeginingLeft, lblPayBal, lblLeftAfter, lblLeftAfterCap,
                          lblBeginingLeftCap, lblPayBalCap})
            l->setVisible(false);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

// Asks under the same condition as NewPayment. The window stays open on cancel, and also when the
// user chose to save but the save was refused, so that the entry is not lost. Answering no closes
// without saving.
void frmPPay::closeEvent(QCloseEvent* event) {
    if (fEditing && !IsBlank(kvtVendor->Text()) && !IsBlank(kvtMan->Text()) && Amount() > 0) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
