/*
 * Runs the entry window of a purchase order through typing, saving, reloading, modifying,
 * deleting, printing and auditing. blnEditPermit is the central switch: dataclear and DataModify
 * turn it on, DataRead turns it off, and many handlers return at once while it is off. Several
 * header boxes show a name while their control tag keeps the code that is stored. Grid edits pass
 * through CellAfterEdit to RefreshOrderTotal, whose label holds the total to be saved.
 * loadedNumber_ is filled only by DataModify and tells a changed order from a new one.
 */
#include "purchase/orders/purchase_order.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/package_units.h"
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
#include "printing/print_entry.h"
#include "purchase/orders/purchase_order_records.h"
#include "shell/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

const QString kCaption = QStringLiteral("采购订单");
const QString kArea = QStringLiteral("Purchase");
// Columns 0 to 6 are the visible ones, from item code to amount. Columns 7 to 10 are hidden
// storage: 7 keeps the tax rate, 8 the tax money and 10 the item's package note.
constexpr int kCols = 11;
constexpr quint32 kActiveBack = 0x4B9E75;
constexpr quint32 kActiveFore = 0xF0F0F0;
const QString kTooBig = QStringLiteral("金额超出最大范围,请检查输入是否正确!");
const QString kVat = QStringLiteral("增值税发票");

// The column names given here are part of the contract: FindRow reads the code and the name by
// them. The trailing space lets a caller append a condition, as OrderDefaultsLoad does with the
// shipping list.
const QString kPayMethodSql = QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms ");
const QString kShipWaySql = QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia ");
// This statement already has its where clause, so a caller narrows it with "and", as VendorCheck
// does.
const QString kVendorSql = QStringLiteral(
    "SELECT pSuppliers.SupplierNo as 代码, pSuppliers.SupplierName as 供应商名称 FROM pSuppliers where Active<>0 ");

// Money and NumberOf form a pair. The subtotal and the prepayment live only as text in their
// controls, so an amount shown as ￥1,234.50 has to be read back as 1234.5.
QString Money(double v) { return rt::Format(v, QStringLiteral("￥###,##0.00")); }
double NumberOf(const QString& text) { return MoneyToNumText(TrimSpaces(text)).toDouble(); }

// Finds a row by code, else by name, in a code-and-name list.
bool FindRow(const QString& sql, const QString& typed, const QString& nameCol, QString* code, QString* name) {
    // Reads the whole list and lets FindCodeOrName place the record set on the match, so the
    // fields read afterwards belong to the row found. On failure both output texts stay as they
    // were.
    Recordset rs = gConn->OpenRecordset(sql);
    if (rs.IsEOF() || !FindCodeOrName(rs, typed, QStringLiteral("代码"), nameCol)) return false;
    *code = FieldValue(rs.Fields(QStringLiteral("代码"))).toString();
    *name = FieldValue(rs.Fields(nameCol)).toString();
    return true;
}

// What a box of a code-and-name list shows for the code it keeps: the row's
// name, or the code itself when no row has it any more.
QString NameOfCode(const QString& sql, const QString& code, const QString& nameCol) {
    QString found, name;
    // FindRow also matches names, so a kept code could hit another row whose name happens to be
    // the same text. Comparing the found code with the kept one rules that out.
    if (!code.isEmpty() && FindRow(sql, code, nameCol, &found, &name) && found == code) return name;
    return code;
}

} // namespace

frmPOrder::frmPOrder(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmPOrder"));
    BuildControls();
    InitForm(kArea, gMenuKey, QStringLiteral("新增保存删除打印清除修改审核帮助"), this, kCaption);
    geom::Resize(this, 9600, 7350);
    LayoutFrame();
    // Both precisions must be known before ItemGridInit, which builds the formats of the quantity
    // and price columns from them.
    intQtyPrecision = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    intPricePrecision = int(rt::Val(GetSysValue(*gConn, QStringLiteral("PricePrecison"))));
    // The clearing comes first because OrderDefaultsLoad writes into boxes that the clearing would
    // empty again.
    dataclear();
    OrderDefaultsLoad();
    ItemGridInit();
    chkShenHe->hide();
}

frmPOrder::~frmPOrder() = default;

void frmPOrder::BuildControls() {
    auto star = [this](int left, int top) { FormParts::Star(this, left, top); };
    FormParts::Caption(this, QStringLiteral("lblNo"), QStringLiteral("订单编号"), 150, 780, 850);
    kvtPOrderNo = FormParts::LookupBox(this, QStringLiteral("kvtPOrderNo"), 20, 1050, 750, 1900);
    MarkEntryName(kvtPOrderNo);
    star(2980, 780);
    FormParts::Caption(this, QStringLiteral("lblMan1"), QStringLiteral("审批人"), 3250, 780, 700);
    // In kvtMan index 1 is the approver and index 0 the buyer. DocFromWindow stores their codes as
    // checkManId and empId, so the two must not be swapped.
    kvtMan[1] = FormParts::LookupBox(this, QStringLiteral("kvtMan_1"), 0, 3950, 750, 1600);
    star(5580, 780);
    FormParts::Caption(this, QStringLiteral("lblDate"), QStringLiteral("订单日期"), 5900, 780, 850);
    kvtDate = FormParts::LookupBox(this, QStringLiteral("kvtDate"), 11, 6750, 750, 1900);

    FormParts::Caption(this, QStringLiteral("lblVendor"), QStringLiteral("供应商"), 150, 1150, 850);
    kvtVendor = FormParts::LookupBox(this, QStringLiteral("kvtVendor"), 0, 1050, 1120, 1300);
    star(2380, 1150);
    lblSupplier = FormParts::ValueLabel(this, QStringLiteral("lblSupplier"), 2550, 1120, 3000);
    FormParts::Caption(this, QStringLiteral("lblMan0"), QStringLiteral("业务员"), 5900, 1150, 850);
    kvtMan[0] = FormParts::LookupBox(this, QStringLiteral("kvtMan_0"), 0, 6750, 1120, 1900);
    star(8680, 1150);

    FormParts::Caption(this, QStringLiteral("lblAddr"), QStringLiteral("收货地址"), 150, 1520, 850);
    txtArriveAddr = FormParts::TextBox(this, QStringLiteral("txtArriveAddr"), 30, 1050, 1490, 4500);
    lblPostCode = FormParts::Caption(this, QStringLiteral("lblPostCode"), QStringLiteral("邮编  "), 5900, 1520, 2750);

    FormParts::Caption(this, QStringLiteral("lblDate1"), QStringLiteral("交货日期"), 150, 1890, 850);
    kvtDate1 = FormParts::LookupBox(this, QStringLiteral("kvtDate1"), 11, 1050, 1860, 1900);
    FormParts::Caption(this, QStringLiteral("lblContract"), QStringLiteral("如已签定合同，请录入合同号"), 3250, 1890,
                       2600);
    txtContractNo = FormParts::TextBox(this, QStringLiteral("txtContractNo"), 15, 5900, 1860, 2750);

    FormParts::Caption(this, QStringLiteral("lblNote"), QStringLiteral("其它说明"), 150, 2260, 850);
    txtNote = FormParts::TextBox(this, QStringLiteral("txtNote"), 50, 1050, 2230, 7600);

    vsflgItem = new FlexGrid(this);
    vsflgItem->SetEntryGrid(true);
    vsflgItem->SetLineCodeCol(0);
    vsflgItem->setObjectName(QStringLiteral("vsflgItem"));
    geom::SetGeometry(vsflgItem, 100, 2620, 9300, 3000);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    geom::SetGeometry(Frame1, 150, 5680, 1300, 400);
    chkShenHe = FormParts::CheckBox(Frame1, QStringLiteral("chkShenHe"), QStringLiteral("已审核"), 80, 80, 1100);
    // The audit mark shows what the loaded order holds; only the audit sets it, so it takes no key and no click.
    chkShenHe->setFocusPolicy(Qt::NoFocus);
    chkShenHe->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A frame of its own for the acceptance box lets other code lock just this box by disabling
    // the frame, as the order list does after opening an order.
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    geom::SetGeometry(Frame2, 1550, 5680, 1500, 400);
    chkAccept = FormParts::CheckBox(Frame2, QStringLiteral("chkAccept"), QStringLiteral("货已验收"), 80, 80, 1300);
    FormParts::Caption(this, QStringLiteral("lblSub"), QStringLiteral("小计"), 5900, 5780, 600);
    lblSubTotal = FormParts::ValueLabel(this, QStringLiteral("lblSubTotal"), 6750, 5750, 1900);
    lblSubTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    FormParts::Caption(this, QStringLiteral("lblPay"), QStringLiteral("结算方式"), 150, 6230, 850);
    kvtPayMethod = FormParts::LookupBox(this, QStringLiteral("kvtPayMethod"), 0, 1050, 6200, 1900);
    star(2980, 6230);
    FormParts::Caption(this, QStringLiteral("lblPre"), QStringLiteral("预付款"), 3250, 6230, 700);
    txtPreMoney = FormParts::TextBox(this, QStringLiteral("txtPreMoney"), 12, 3950, 6200, 1600);
    AmountBox(txtPreMoney);
    txtPreMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    FormParts::Caption(this, QStringLiteral("lblShip"), QStringLiteral("运输方式"), 150, 6600, 850);
    kvtShipWay = FormParts::LookupBox(this, QStringLiteral("kvtShipWay"), 0, 1050, 6570, 1900);
    FormParts::Caption(this, QStringLiteral("lblInv"), QStringLiteral("发票类型"), 3250, 6600, 850);
    kvtInvType = FormParts::LookupBox(this, QStringLiteral("kvtInvType"), 0, 4100, 6570, 1450);
    FormParts::Caption(this, QStringLiteral("lblTax"), QStringLiteral("进项税"), 5900, 6600, 650);
    kvtTax = FormParts::LookupBox(this, QStringLiteral("kvtTax"), 0, 6750, 6570, 1100);
    lblPurchaseTax = FormParts::ValueLabel(this, QStringLiteral("lblPurchaseTax"), 7900, 6570, 750);

    connect(kvtPOrderNo, &kvText::LostFocus, this, &frmPOrder::POrderNoLeft);
    connect(kvtPOrderNo, &kvText::BtnClick, this, &frmPOrder::PickOrder);
    for (kvText* box : {kvtDate, kvtDate1}) {
        // The filter changes the key through the reference, so its result is what the box goes on
        // to handle.
        connect(box, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
        connect(box, &kvText::BtnClick, this, [this] {
            if (blnEditPermit) ShowDatePicker(this, ControlTag(this));
        });
        connect(box, &kvText::LostFocus, this, [this, box] { DateCheck(box); });
    }
    connect(kvtVendor, &kvText::LostFocus, this, &frmPOrder::VendorCheck);
    connect(kvtVendor, &kvText::BtnClick, this, [this] {
        if (!blnEditPermit) return;
        // The picker works through globals: gPopSQL holds the statement, and afterwards element 0
        // of gPopResult tells whether a row was chosen, with that row's columns from element 1 on.
        // The result has to be used before another picker runs.
        gPopSQL = kVendorSql;
        ShowPopPicker(this);
        if (!gPopResult.value(0).toBool()) return;
        kvtVendor->SetText(gPopResult.value(1).toString());
        SetControlTag(kvtVendor, gPopResult.value(1).toString());
        lblSupplier->setText(gPopResult.value(2).toString());
    });
    for (int i = 0; i < 2; ++i) {
        connect(kvtMan[i], &kvText::LostFocus, this, [this, i] { ManCheck(i); });
        connect(kvtMan[i], &kvText::BtnClick, this, [this, i] {
            if (!blnEditPermit) return;
            gPopSQL = QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee ");
            ShowPopPicker(this);
            if (!gPopResult.value(0).toBool()) return;
            // The picker lists code, then name. The box shows the name and the tag keeps the code,
            // the same split ManCheck leaves after typing.
            kvtMan[i]->SetText(gPopResult.value(2).toString());
            SetControlTag(kvtMan[i], gPopResult.value(1).toString());
        });
    }
    connect(kvtPayMethod, &kvText::LostFocus, this, &frmPOrder::PayMethodCheck);
    connect(kvtPayMethod, &kvText::BtnClick, this, [this] {
        if (blnEditPermit) PickCodeAndName(this, kvtPayMethod, kPayMethodSql);
    });
    connect(kvtShipWay, &kvText::LostFocus, this, &frmPOrder::ShipWayCheck);
    connect(kvtShipWay, &kvText::BtnClick, this, [this] {
        if (blnEditPermit) PickCodeAndName(this, kvtShipWay, kShipWaySql);
    });
    connect(kvtInvType, &kvText::LostFocus, this, &frmPOrder::InvTypeCheck);
    connect(kvtInvType, &kvText::BtnClick, this, [this] {
        if (!blnEditPermit) return;
        gPopSQL = QStringLiteral("select InvoiceType as 发票类型 from sInvoiceType;");
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) kvtInvType->SetText(gPopResult.value(1).toString());
        // Runs after a cancelled choice too; it only brings the tax box in line with the invoice
        // type that is showing.
        TaxSwitch();
    });
    connect(kvtTax, &kvText::LostFocus, this, &frmPOrder::TaxCheck);
    connect(kvtTax, &kvText::BtnClick, this, &frmPOrder::PickTax);
    // Editing that ends with Enter does not take the focus away, so the money format is applied
    // here as well as in eventFilter. An empty box stays empty and is not turned into a zero
    // amount.
    connect(txtPreMoney, &QLineEdit::editingFinished, this, [this] {
        if (!txtPreMoney->text().isEmpty()) txtPreMoney->setText(Money(NumberOf(txtPreMoney->text())));
    });
    txtPreMoney->installEventFilter(this);
    // The keyboard focus goes to the grid's focus proxy and not to the grid itself, so the filter
    // has to sit there to see FocusIn.
    vsflgItem->focusProxy()->installEventFilter(this);

    // Entering the grid and moving between its cells run the same handler, as do leaving a cell
    // and leaving the grid. The active colours are therefore set and removed in both situations.
    connect(vsflgItem, &FlexGrid::GotFocus, this, &frmPOrder::CellEntered);
    connect(vsflgItem, &FlexGrid::EnterCell, this, &frmPOrder::CellEntered);
    connect(vsflgItem, &FlexGrid::LeaveCell, this, &frmPOrder::CellLeft);
    connect(vsflgItem, &FlexGrid::LostFocus, this, &frmPOrder::CellLeft);
    connect(vsflgItem, &FlexGrid::CellButtonClick, this, &frmPOrder::CellButton);
    connect(vsflgItem, &FlexGrid::ValidateEdit, this, &frmPOrder::CellValidate);
    connect(vsflgItem, &FlexGrid::AfterEdit, this, &frmPOrder::CellAfterEdit);
    // A key typed into the code cell takes its button away; the mouse brings it back.
    connect(vsflgItem, &FlexGrid::MouseDown, this, [this](int, int, int, int) {
        if (blnEditPermit && vsflgItem->Col() == 0) vsflgItem->SetColComboList(0, QStringLiteral("..."));
    });
    connect(vsflgItem, &FlexGrid::Click, this, [this] {
        // Column 4 is the quantity: one click opens its editor, provided CellEntered has found the
        // cell editable.
        if (blnEditPermit && vsflgItem->Editable() && vsflgItem->Col() == 4) vsflgItem->EditCell();
    });
    connect(vsflgItem, &FlexGrid::KeyDown, this, [this](int& keyCode, int) {
        if (!blnEditPermit) {
            vsflgItem->SetEditable(false);
            return;
        }
        const int row = vsflgItem->Row(), col = vsflgItem->Col();
        // The code cell takes keys on any line, quantity and price only once the line has a code.
        // An amount thus cannot be typed for a line without an item.
        vsflgItem->SetEditable(col == 0 || ((col == 4 || col == 5) && !Code(row).isEmpty()));
        if (col == 0 || col == 4 || col == 5) vsflgItem->SetColComboList(col, QString());
        const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13;
        // A key on the price of the last line, once a price is there, appends a line, so the entry
        // can go on below.
        if (col == 5 && !vsflgItem->TextMatrix(row, 5).isEmpty() && row == vsflgItem->Rows() - 1) AddLine();
        if (enter) {
            // The key is consumed before moving on, so the grid does not apply its own Enter
            // handling on top of EnterAlongLine.
            keyCode = 0;
            EnterAlongLine();
        }
    });
    connect(vsflgItem, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsflgItem->SetEditMaxLength(col == 4 || col == 5 ? 7 : 0); });
    AmountCells(vsflgItem, [](int col) { return col == 5 || col == 6; });
    connect(vsflgItem, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& k) {
        // While a cell is being edited, Enter arrives here and not through KeyDown. It is consumed
        // and follows the same path along the line.
        if (k == 13) {
            k = 0;
            EnterAlongLine();
            return;
        }
        // Quantity and price differ only in the number of decimals allowed. The caret and the
        // selection are passed along because the filter judges the key against the text being
        // edited.
        if (col == 4 || col == 5)
            k = DbAccess::FilterNumberKey(k, vsflgItem->EditText(), col == 4 ? intQtyPrecision : intPricePrecision,
                                          vsflgItem->EditSelStart(), vsflgItem->EditSelLength(), false);
    });
}

void frmPOrder::ItemGridInit() {
    vsflgItem->SetRedraw(false);
    vsflgItem->SetFormatString(QStringLiteral("货品代码|货品名称|规格型号|单位|数量|单价|金额"));
    // Follows the format string, which names seven columns, and widens the grid to eleven for the
    // hidden ones.
    vsflgItem->SetCols(kCols);
    vsflgItem->SetColFormat(4, DbAccess::NumberFormat(intQtyPrecision));
    vsflgItem->SetColFormat(5, DbAccess::NumberFormat(intPricePrecision));
    vsflgItem->SetColFormat(6, DbAccess::NumberFormat(2));
    for (int c = 7; c <= 10; ++c) vsflgItem->SetColHidden(c, true);
    // At least one line must exist below the header: eventFilter selects row 1, and AddLine copies
    // its height.
    if (vsflgItem->Rows() < 2) vsflgItem->SetRows(2);
    SetGridFormat(vsflgItem, QStringLiteral("<<<^>>>"), true);
    const int widths[] = {900, 1300, 900, 500, 900, 1200};
    for (int c = 0; c < 6; ++c) vsflgItem->SetColWidth(c, widths[c]);
    // The six widths above add up to 5700. With the grid's 9300 set in BuildControls, 9300 - 5700
    // - 400 gives the amount column 3200; 1200 is its minimum.
    vsflgItem->SetColWidth(6, qMax(1200, geom::Width(vsflgItem) - 5700 - 400));
    vsflgItem->SetRedraw(true);
}

QString frmPOrder::Code(int row) const {
    // The header and rows outside the grid answer with an empty code, so callers may ask about any
    // row without checking the bounds first.
    return row >= 1 && row < vsflgItem->Rows() ? vsflgItem->TextMatrix(row, 0) : QString();
}

// The label is the only place the running total is kept, so whatever writes it must use a text
// that NumberOf can read.
double frmPOrder::SubTotal() const { return NumberOf(lblSubTotal->text()); }

// ---- window state -----------------------------------------------------------

void frmPOrder::dataclear() {
    // Gives an empty, editable window without the new-order defaults. Callers that want those run
    // OrderDefaultsLoad afterwards, since this step would wipe them; the clear button and a
    // deletion leave them out.
    ClearFormControls(this);
    lblSubTotal->setText(QString());
    lblPurchaseTax->setText(QString());
    chkAccept->setChecked(false);
    chkAccept->setEnabled(false);
    chkShenHe->setChecked(false);
    lblSupplier->setText(QString());
    LockControls(this, false);
    blnEditPermit = true;
    // Forgetting the number together with the stamp of the loaded rows makes the next save a new
    // order. Keeping either would tie the fresh entry to the order shown before.
    loadedNumber_.clear();
    loaded_.Forget();
    kvtPOrderNo->SetEnabled(true);
    // The receiving address and the postcode start from the company's own record. Without such a
    // record both stay as the clearing left them.
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from cmyinfo"));
    if (!rs.IsEOF()) {
        txtArriveAddr->setText(FieldValue(rs.Fields(QStringLiteral("AddressInlaw"))).toString());
        lblPostCode->setText(QStringLiteral("邮编  ") + FieldValue(rs.Fields(QStringLiteral("PostalCode"))).toString());
    }
}

void frmPOrder::OrderDefaultsLoad() {
    TakeFirstCodeAndName(kvtPayMethod, kPayMethodSql);
    // Only shipping ways marked as default qualify, while the payment method above is simply the
    // first of its list.
    TakeFirstCodeAndName(kvtShipWay, kShipWaySql + QStringLiteral("where [default]<>0 "));
    Recordset inv = gConn->OpenRecordset(QStringLiteral("select InvoiceType as 发票类型 from sInvoiceType;"));
    kvtInvType->SetText(inv.IsEOF() ? QString() : FieldValue(inv.Fields(0)).toString());
    // The tax box is open only for the VAT invoice. For other types the company's tax code is not
    // looked up.
    if (kvtInvType->Text() != kVat) {
        kvtTax->SetEnabled(false);
        return;
    }
    kvtTax->SetEnabled(true);
    // Joins the company's own tax code with its rate, which is stored as a fraction. For a rate of
    // 0.07 the product with 100 is 7.000000000000001 in double arithmetic, and rounding to two
    // places lets the label show 7.
    Recordset tax = gConn->OpenRecordset(QStringLiteral(
        "SELECT cMyInfo.ValueAddedTax, gCorporationIncomeTax.TaxRate FROM cMyInfo, gCorporationIncomeTax "
        "where cMyInfo.ValueAddedTax=gCorporationIncomeTax.TaxCode"));
    if (tax.IsEOF()) {
        kvtTax->SetText(QString());
        lblPurchaseTax->setText(QString());
        return;
    }
    kvtTax->SetText(FieldValue(tax.Fields(0)).toString());
    // The label shows the rate as a percentage, as the tax picker does, so the
    // order always stores percent.
    lblPurchaseTax->setText(rt::NumberText(RoundTo(FieldValue(tax.Fields(1)).toDouble() * 100, 2)));
}

bool frmPOrder::AskToSave(const QString& word, bool withCancel, bool* cancelled) {
    // The flag is reset first, so a caller can rely on it even when no question is asked.
    if (cancelled) *cancelled = false;
    // The question comes only for an entry with a total, a number, a supplier and a buyer.
    // Otherwise the answer is false without cancelling, and the caller goes on and drops the
    // incomplete entry.
    if (!blnEditPermit || SubTotal() == 0 || kvtPOrderNo->Text().isEmpty() || kvtVendor->Text().isEmpty() ||
        kvtMan[0]->Text().isEmpty())
        return false;
    const int answer = withCancel ? AskSaveEntry(this, word, ui::vbYesNoCancel)
                                  : AskSaveEntry(this, word, int(ui::vbYesNo) | int(ui::vbQuestion));
    if (answer == ui::vbCancel && cancelled) *cancelled = true;
    // False can mean no, cancel or not asked; a caller that has to tell cancel apart reads the
    // flag.
    return answer == ui::vbYes;
}

// 保存, and 是 to the question before 新增 or closing: a value the focused
// box's check refuses is asked for again there, and nothing is saved.
bool frmPOrder::SaveFromToolbar() {
    // A toolbar click can find a box still active with its leaving check not yet run. The check
    // belonging to that box is therefore called here before anything is saved.
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvtMan[0] || active == kvtMan[1]) {
                ManCheck(0);
                ManCheck(1);
            } else if (active == kvtDate || active == kvtDate1) {
                DateCheck(static_cast<kvText*>(active));
            } else if (active == kvtVendor) {
                VendorCheck();
            } else if (active == kvtPayMethod) {
                PayMethodCheck();
            } else if (active == kvtShipWay) {
                ShipWayCheck();
            } else if (active == kvtInvType) {
                InvTypeCheck();
            } else if (active == kvtTax) {
                TaxCheck();
            }
        }))
        return false;
    const bool saved = datasave();
    // An empty loadedNumber_ means a new order, or a save that has just cleared the window, so the
    // number may be typed. After a refused save of a modification it is still filled and the
    // number stays locked.
    if (loadedNumber_.isEmpty()) kvtPOrderNo->SetEnabled(true);
    return saved;
}

void frmPOrder::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        // A refused save keeps the entry: nothing is cleared then.
        bool cancelled = false;
        // Going on is right after "no", after a successful save and when nothing was asked. A save
        // that was wanted but failed stops here, and so does a cancel.
        if ((AskToSave(word, false, &cancelled) && !SaveFromToolbar()) || cancelled) return;
        dataclear();
        OrderDefaultsLoad();
        kvtPOrderNo->SetEnabled(true);
        kvtPOrderNo->setFocus();
    } else if (word == QStringLiteral("保存")) {
        if (!blnEditPermit) {
            FormParts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("删除")) {
        // Deleting works on a stored order that is shown locked; while an entry is open the user
        // is only told about the state.
        if (blnEditPermit)
            FormParts::Info(EditStateMessage(word));
        else
            DataDelete();
    } else if (word == QStringLiteral("打印")) {
        // Printing too needs a locked, loaded order; during entry the button does nothing.
        if (!blnEditPermit) Print();
    } else if (word == QStringLiteral("清除")) {
        dataclear();
        kvtPOrderNo->SetEnabled(true);
        kvtPOrderNo->setFocus();
    } else if (word == QStringLiteral("修改")) {
        DataModify();
        // Undoes the lock that the order list and PickOrder put on the acceptance box.
        Frame2->setEnabled(true);
    } else if (word == QStringLiteral("审核")) {
        AuditOrder();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmPOrder::Form_KeyPress(int& keyAscii) {
    QWidget* active = ActiveControl(this);
    if (active == vsflgItem && blnEditPermit) {
        // Enter is the grid's own: on a cell its key-down moves on, in the cell's editor the editor's key.
        if (keyAscii == 13) return;
        // The changed key goes back through the reference, and the return keeps the rules for the
        // header boxes away from keys meant for the grid.
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
        return;
    }
    // A true result means the key has been dealt with, so the amount filter below sees only what
    // is left over.
    if (FormParts::EntryKey(this, blnEditPermit, keyAscii)) return;
    if (active == txtPreMoney) keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789."), true, true);
}

void frmPOrder::closeEvent(QCloseEvent* event) {
    // An order that is only shown closes without a question, since it cannot hold unsaved changes.
    if (blnEditPermit) {
        bool cancelled = false;
        const bool save = AskToSave(QStringLiteral("退出"), true, &cancelled);
        FC = false;
        if (cancelled) {
            // Ignoring the event keeps the window open, and returning here skips the log entry
            // that marks a real close.
            event->ignore();
            return;
        }
        if (save && !SaveFromToolbar()) {
            // The save was refused or failed: the entry stays.
            event->ignore();
            return;
        }
    }
    WriteWorkLog(kCaption, opCloseForm);
    WorkWindow::closeEvent(event);
}

void frmPOrder::Print() {
    // The header is one text in which captions and values alternate between bars. It has three
    // groups of three pairs: the semicolon ends the first group and the dollar sign the second.
    // New fields must keep the alternation.
    const QString header = QStringLiteral("订购日期:|") + kvtDate->Text() + QStringLiteral("|订单号:|") +
                           kvtPOrderNo->Text() + QStringLiteral("|供 应 商:|") + lblSupplier->text() +
                           QStringLiteral(";|要求到货日期:|") + kvtDate1->Text() + QStringLiteral("|运输方式:|") +
                           kvtShipWay->Text() + QStringLiteral("|到货地址:|") + txtArriveAddr->text() +
                           QStringLiteral("$购货金额:|") + lblSubTotal->text() + QStringLiteral("|业 务 员:|") +
                           kvtMan[0]->Text() + QStringLiteral("|批 准 人:|") + kvtMan[1]->Text();
    // The supplier is printed by name, from the label, because the supplier box itself shows the
    // code.
    PrintGrid(QStringLiteral("Porder"), ControlTag(this), 2, vsflgItem, 0, 18, header);
}

bool frmPOrder::eventFilter(QObject* watched, QEvent* event) {
    // Reached by the keyboard from the fields around it, the grid starts on the first line's code, wherever the
    // order before left its current cell (below its last line the grid would send the keyboard on at once).
    if (watched == vsflgItem->focusProxy() && event->type() == QEvent::FocusIn && blnEditPermit) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only Tab and Backtab lead to the first line; after a mouse click the cell that was
        // clicked stays current.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) vsflgItem->Select(1, 0);
    }
    // The prepayment shows as a plain amount while it is typed and as money
    // once the focus has left it.
    if (watched == txtPreMoney && !txtPreMoney->text().isEmpty()) {
        if (event->type() == QEvent::FocusIn && blnEditPermit)
            txtPreMoney->setText(rt::Format(NumberOf(txtPreMoney->text()), QStringLiteral("###,##0.00")));
        else if (event->type() == QEvent::FocusOut)
            txtPreMoney->setText(Money(NumberOf(txtPreMoney->text())));
    }
    // The handling above never swallows the event. It goes on to the base class, so the widgets
    // still receive their focus changes.
    return WorkWindow::eventFilter(watched, event);
}

// ---- number, modification, deletion ----------------------------------------

void frmPOrder::POrderNoLeft() {
    // An empty box gets a proposed number. A number not yet stored is left alone and will name the
    // new order, a stored purchase order is loaded, and a number used by another kind of record is
    // replaced.
    const QString text = kvtPOrderNo->Text();
    if (text.isEmpty()) {
        Recordset rs =
            gConn->OpenRecordset(QStringLiteral("select sysPreNo from gAutoOddNumber where sysID='CBPorder'"));
        // Without a counter row for purchase orders nothing is proposed, and the number has to be
        // typed.
        if (rs.IsEOF()) return;
        prefix_ = FieldValue(rs.Fields(0)).toString();
        try {
            kvtPOrderNo->SetText(ProposePurchaseOrderNumber(*gConn));
        } catch (const DbError& e) {
            FormParts::Info(ErrorNumberText(e));
        }
        return;
    }
    // During a modification the box is disabled. Stopping here keeps the focus change from
    // reloading the stored order over the edits.
    if (!kvtPOrderNo->Enabled()) return;
    const QVariant type = gConn->Scalar(QStringLiteral("select PurType from pOrder where POrderID=?"), {text});
    // An invalid result means that no row has this number, so it is free for a new order.
    if (!type.isValid()) return;
    if (type.toString() == QStringLiteral("订单")) {
        DataRead();
        return;
    }
    QString counter;
    try {
        if (!ProposePurchaseOrderNumber(*gConn, &counter).isNull()) kvtPOrderNo->SetText(counter);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
}

void frmPOrder::PickOrder() {
    const QString before = kvtPOrderNo->Text();
    gPopSQL = QStringLiteral("SELECT pOrder.POrderID as 订单号, pOrder.Date as 订购日期  FROM (pOrder LEFT JOIN "
                             "pSuppliers ON pOrder.SupplierID = pSuppliers.SupplierNo) LEFT JOIN gEmployee ON "
                             "pOrder.EmpID = gEmployee.EmpId  where pOrder.PurType='订单' ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) {
        // A cancelled choice puts back the number that stood there before the picker opened; the
        // rest of the window has not been touched.
        kvtPOrderNo->SetText(before);
        return;
    }
    kvtPOrderNo->SetText(gPopResult.value(1).toString());
    if (!kvtPOrderNo->Text().isEmpty()) {
        // Loads by the number now in the box and leaves the window locked. The acceptance frame is
        // then disabled as well, until the modify button opens it.
        DataRead();
        Frame2->setEnabled(false);
        kvtPOrderNo->setFocus();
    }
    if (!txtPreMoney->text().isEmpty()) txtPreMoney->setText(Money(NumberOf(txtPreMoney->text())));
}

void frmPOrder::DataModify() {
    // The refusals are tested in order: an entry already open, then an audited order. Only a
    // stored order that passes both and is not flagged as checked is opened.
    if (blnEditPermit) {
        FormParts::Info(EditStateMessage(QStringLiteral("修改")));
    } else if (chkShenHe->isChecked()) {
        FormParts::Info(QStringLiteral("已经审核，不允许修改"));
    } else if (!blnChecked) {
        FormParts::Info(msg::EditAllowed());
        LockControls(this, false);
        // The number is locked because loadedNumber_ takes it as the key of the stored order;
        // SavePurchaseOrder receives it beside the edited document.
        kvtPOrderNo->SetEnabled(false);
        loadedNumber_ = kvtPOrderNo->Text();
        blnEditPermit = true;
    } else {
        FormParts::Info(QStringLiteral("订单已执行,不许修改!"));
    }
}

void frmPOrder::DataDelete() {
    if (blnChecked) {
        FormParts::Info(QStringLiteral("订单已执行，不许删除！"));
        return;
    }
    // Anything but OK ends here with the order still on the screen.
    if (FormParts::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    frmPrompt::pubShowMe(QStringLiteral("正在删除数据......"), false, true, 1000);
    // An empty text means success. Any other text is shown to the user, and the window keeps the
    // order.
    const QString problem = DeletePurchaseOrder(*gConn, kvtPOrderNo->Text());
    if (!problem.isEmpty()) {
        FormParts::Info(problem);
        return;
    }
    // The log entry needs the number, so it is written before dataclear empties the box.
    WriteWorkLog(kCaption + QStringLiteral(" ") + kvtPOrderNo->Text(), opDelete);
    dataclear();
}

// ---- header fields ----------------------------------------------------------

void frmPOrder::DateCheck(kvText* box) {
    // Leaving a date box of a locked order must not rewrite the date it shows.
    if (!blnEditPermit) return;
    // A stored order saved without a delivery date keeps none when it is modified and the keyboard only passes
    // by: today is proposed for a new order alone.
    if (box == kvtDate1 && IsBlank(box->Text()) && !loadedNumber_.isEmpty()) return;
    // The order's date is proposed in the open period; the wished arrival may lie beyond it.
    if (box == kvtDate)
        PutDateText(box, DateTextOrProposed);
    else
        PutDateText(box, DateTextOrToday);
}

void frmPOrder::VendorCheck() {
    const QString text = kvtVendor->Text();
    if (text.isEmpty()) return;
    const QString tag = ControlTag(kvtVendor);
    // The text may be the name of the supplier already chosen. If the supplier under the kept code
    // is still active and has exactly this name, nothing changes.
    if (!tag.isEmpty()) {
        const QVariant name = gConn->Scalar(
            QStringLiteral("select SupplierName from pSuppliers where Active<>0 and SupplierNo=?"), {tag});
        if (name.isValid() && name.toString() == text) return;
    }
    // From here on the text counts as a code only, and the supplier must be active.
    Recordset rs = gConn->OpenRecordset(kVendorSql + QStringLiteral("and SupplierNo=?"), {text});
    // A code of no supplier: the supplier chosen before stays, its code shown again beside its name.
    if (rs.IsEOF()) {
        RefuseKeepingCode(kvtVendor, tag);
        return;
    }
    // Unlike the other pickers' boxes, this one shows the code itself; the name goes into the
    // label beside it. Box, tag and label are set together so they always describe one supplier.
    kvtVendor->SetText(FieldValue(rs.Fields(0)).toString());
    SetControlTag(kvtVendor, FieldValue(rs.Fields(0)).toString());
    lblSupplier->setText(FieldValue(rs.Fields(1)).toString());
}

void frmPOrder::ManCheck(int index) {
    if (!blnEditPermit) return;
    kvText* box = kvtMan[index];
    if (box->Text().isEmpty()) return;
    // The same trimmed text is offered as name and as code, so either may be typed. Afterwards the
    // box shows the name and the tag the code.
    const QString t = TrimSpaces(box->Text());
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee where EmpName=? or EmpID=? "), {t, t});
    if (rs.IsEOF()) {
        // An unknown person is refused, and the tag is not replaced with a code that has no
        // employee.
        RefuseCode(box);
        return;
    }
    box->SetText(FieldValue(rs.Fields(1)).toString());
    SetControlTag(box, FieldValue(rs.Fields(0)).toString());
}

void frmPOrder::PayMethodCheck() {
    // With an empty payment list the text is not checked here. datasave still asks for a code in
    // the tag, so such a text alone does not get an order saved.
    if (kvtPayMethod->Text().isEmpty() || !gConn->Exists(kPayMethodSql)) return;
    QString code, name;
    // Neither a code nor a name: the method chosen before stays, shown again.
    if (!FindRow(kPayMethodSql, kvtPayMethod->Text(), QStringLiteral("结算方式"), &code, &name)) {
        // The tag still holds the former code because it is replaced only after a successful
        // search. NameOfCode turns it back into the text to show.
        RefuseKeepingCode(kvtPayMethod,
                          NameOfCode(kPayMethodSql, ControlTag(kvtPayMethod), QStringLiteral("结算方式")));
        return;
    }
    kvtPayMethod->SetText(name);
    SetControlTag(kvtPayMethod, code);
}

void frmPOrder::ShipWayCheck() {
    // An empty box is accepted, since the shipping way is not among the fields datasave requires.
    // As with the payment method, an empty list means no check.
    if (kvtShipWay->Text().isEmpty() || !gConn->Exists(kShipWaySql)) return;
    QString code, name;
    if (!FindRow(kShipWaySql, kvtShipWay->Text(), QStringLiteral("运输方式"), &code, &name)) {
        RefuseKeepingCode(kvtShipWay, NameOfCode(kShipWaySql, ControlTag(kvtShipWay), QStringLiteral("运输方式")));
        return;
    }
    // The name is shown even if a code was typed. DocFromWindow reads the tag, so both have to
    // change together.
    kvtShipWay->SetText(name);
    SetControlTag(kvtShipWay, code);
}

void frmPOrder::InvTypeCheck() {
    if (!kvtInvType->Text().isEmpty()) {
        // If no invoice types are set up, the text is taken as it is and the tax box is left
        // alone.
        if (!gConn->Exists(QStringLiteral("select 1 from sInvoiceType"))) return;
        const QVariant kind = gConn->Scalar(QStringLiteral("select InvoiceType from sInvoiceType where InvoiceType=?"),
                                            {kvtInvType->Text()});
        if (kind.isValid())
            kvtInvType->SetText(kind.toString());
        else
            RefuseCode(kvtInvType);
    }
    // Runs for an emptied box too: no invoice type is not the VAT type, so tax code and rate are
    // cleared.
    TaxSwitch();
}

void frmPOrder::TaxSwitch() {
    if (kvtInvType->Text() != kVat) {
        // Clearing the code and the rate keeps an order without a VAT invoice from being saved
        // with the tax of an earlier choice.
        kvtTax->SetEnabled(false);
        kvtTax->SetText(QString());
        lblPurchaseTax->setText(QString());
    } else {
        // Only the box is opened; a tax code still has to be typed or picked, and datasave insists
        // on it for this type.
        kvtTax->SetEnabled(true);
    }
}

void frmPOrder::TaxCheck() {
    if (!blnEditPermit) return;
    if (kvtTax->Text().isEmpty()) {
        // Code and rate belong together, so an emptied code takes its rate with it.
        lblPurchaseTax->setText(QString());
        return;
    }
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select TaxCode as 税目代码, round(TaxRate,2)*100 as 税率 from gCorporationIncomeTax "
                       "where TaxType='1' and TaxCode=?"),
        {kvtTax->Text()});
    if (rs.IsEOF()) {
        // The old rate is removed before the refusal, so the label does not show a rate beside a
        // code that was not accepted.
        lblPurchaseTax->setText(QString());
        RefuseCode(kvtTax);
        return;
    }
    lblPurchaseTax->setText(rt::NumberText(FieldValue(rs.Fields(1)).toDouble()));
    kvtTax->SetText(FieldValue(rs.Fields(0)).toString());
}

void frmPOrder::PickTax() {
    if (!blnEditPermit) return;
    gPopSQL = QStringLiteral("select TaxCode as 税目代码,TaxName as 税目名称,Round(TaxRate,4)*100 as 税率 from "
                             "gCorporationIncomeTax where TaxType='1' ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtTax->SetText(gPopResult.value(1).toString());
    // Element 3 is the picker's third column, the rate already multiplied by 100, so the label
    // holds a percentage here too.
    lblPurchaseTax->setText(gPopResult.value(3).toString());
}

// ---- item grid --------------------------------------------------------------

void frmPOrder::CellEntered() {
    if (!blnEditPermit) return;
    vsflgItem->SetTabBehavior(flexTabCells);
    const int row = vsflgItem->Row(), col = vsflgItem->Col();
    if (row < 1) return;
    // Lines are filled from the top without gaps. The code cell of row 3, for example, opens only
    // when row 2 has a code, while row 1 is always open; quantity and price need a code in their
    // own row.
    const bool hasCode = !Code(row).isEmpty();
    const bool aboveCode = row == 1 || !Code(row - 1).isEmpty();
    vsflgItem->SetEditable((hasCode && (col == 4 || col == 5)) || (col == 0 && aboveCode));
    if (row == 1 || hasCode || aboveCode) {
        HideSelectionHighlight(vsflgItem, row);
        if (col == 0 || col == 4 || col == 5) {
            // Only the three cells that take input are coloured. CellLeft has to undo this for the
            // same cell, or the mark would remain behind.
            vsflgItem->SetCell(flexcpBackColor, row, col, row, col, kActiveBack);
            vsflgItem->SetCell(flexcpForeColor, row, col, row, col, kActiveFore);
        }
        if (col == 0) vsflgItem->SetColComboList(0, QStringLiteral("..."));
        if (col == 4)
            vsflgItem->SetColComboList(4, vsflgItem->TextMatrix(row, 10).isEmpty() ? QString() : QStringLiteral("..."));
        // The price button is offered only if the item's price history has rows to choose from.
        if (col == 5 && hasCode) {
            gPopSQL = PriceHistorySql(Code(row));
            if (gConn->Exists(gPopSQL)) vsflgItem->SetColComboList(5, QStringLiteral("..."));
        }
    } else {
        HideSelectionHighlight(vsflgItem, row);
        // A line below the next free one cannot be filled, so the keyboard is sent on to the
        // shipping way.
        kvtShipWay->setFocus();
    }
}

void frmPOrder::AddLine() {
    vsflgItem->SetRows(vsflgItem->Rows() + 1);
    // A new row takes the height of the first line, so lines added later look like the others.
    vsflgItem->SetRowHeight(vsflgItem->Rows() - 1, vsflgItem->RowHeight(1));
}

void frmPOrder::EnterAlongLine() {
    // The cell typed last is taken first; a value refused there is asked for again where it was typed.
    if (vsflgItem->IsEditing() && !vsflgItem->FinishEditing()) return;
    // The code opened the item card, which has the keyboard now; closed, it gives it back to this line.
    if (!vsflgItem->IsActiveControl()) return;
    const int row = vsflgItem->Row(), col = vsflgItem->Col();
    if (row < 1) return;
    // A line without a code ends the lines: Enter goes on as Tab goes from the grid, to the settlement method
    // and the prepayment below it, so a prepayment typed next lands in its box.
    if (IsBlank(Code(row))) {
        FocusFollowingField(this);
        return;
    }
    // Along the cells a line takes keys in (code, quantity, price), then to the next line's code; the cells the
    // item fills, and the amount the line works out, take none.
    if (col < 4) {
        vsflgItem->Select(row, 4);
    } else if (col == 4) {
        vsflgItem->Select(row, 5);
    } else {
        // The row has to exist before it can be selected, so on the last line one is added first.
        if (row + 1 >= vsflgItem->Rows()) AddLine();
        vsflgItem->Select(row + 1, 0);
    }
    // The line just reached may lie below the visible part, so it is scrolled into view.
    vsflgItem->ShowCell(vsflgItem->Row(), vsflgItem->Col());
}

void frmPOrder::CellLeft() {
    const int row = vsflgItem->Row(), col = vsflgItem->Col();
    if (row < 1 || col < 0) return;
    // Relies on Row and Col still naming the cell being left. The value 0 takes back the colours
    // CellEntered put there.
    vsflgItem->SetCell(flexcpBackColor, row, col, row, col, 0);
    vsflgItem->SetCell(flexcpForeColor, row, col, row, col, 0);
    // A line with an item but no price gets a visible 0, so leaving the price empty is the same as
    // typing zero.
    if (col == 5 && vsflgItem->TextMatrix(row, 5).isEmpty() && !Code(row).isEmpty())
        vsflgItem->SetTextMatrix(row, 5, QStringLiteral("0"));
}

void frmPOrder::CellValidate(int row, int col, bool&) {
    const QString text = vsflgItem->EditText();
    // Quantity and price are worked out in CellAfterEdit; only a typed item code can be refused
    // here.
    if (col != 0 || text.isEmpty()) return;
    if (gConn->Exists(QStringLiteral("SELECT ItemID From iItem where Itemid=?"), {text})) {
        // A known code starts the line with quantity 1, replacing the one that stood there.
        // ItemLookup fills in name, model and unit after the edit.
        vsflgItem->SetTextMatrix(row, 4, QStringLiteral("1"));
        vsflgItem->SetCell(flexcpForeColor, row, 0, row, kCols - 1, 0);
        return;
    }
    const bool toCard = FormParts::OfferNewItem(text);
    // The whole visible line is emptied, so no name or amount stays beside a code that was not
    // found. The editor text is cleared separately, as it is not yet in the cell.
    for (int c = 0; c <= 6; ++c) vsflgItem->SetTextMatrix(row, c, QString());
    vsflgItem->SetEditText(QString());
    // Either way the line's code is asked for again, in its code cell: at once after 否, and after 是 once the
    // item card, which has the keyboard now, gives it back to the line.
    if (!toCard) vsflgItem->RefuseEdit();
}

// Fills a line from its item code. It runs after a code is entered and again after a quantity
// change, where it serves to renew the stock figures, so it must give the same line when repeated.
void frmPOrder::ItemLookup(int row) {
    const QString code = vsflgItem->TextMatrix(row, 0);
    // Without a single active item no code can be valid, so the cell is emptied at once.
    if (!gConn->Exists(QStringLiteral("select 1 from iItem where active<>0"))) {
        vsflgItem->SetTextMatrix(row, 0, QString());
        return;
    }
    if (!code.isEmpty()) {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT ItemID, ItemName, Model, Unit, CurrentQty, HighestPoint, multipackagenote, TaxRate "
                           "From iItem where active<>0 and ItemID=?"),
            {code});
        if (!rs.IsEOF()) {
            const QString found = FieldValue(rs.Fields(0)).toString();
            bool duplicate = false;
            // Looks through all other lines and ignores case, so abc1 counts as a repeat of ABC1.
            // The line's own row is skipped; otherwise looking up the same line again would report
            // itself.
            for (int r = 1; r < vsflgItem->Rows() && !duplicate; ++r)
                duplicate = r != row && vsflgItem->TextMatrix(r, 0).compare(found, Qt::CaseInsensitive) == 0;
            if (duplicate) {
                FormParts::Info(QStringLiteral("此货品已录入!"));
                vsflgItem->SetTextMatrix(row, 0, QString());
                // The code typed is refused: the code cell asks for another.
                if (vsflgItem->Row() == row && vsflgItem->Col() == 0) vsflgItem->RefuseEdit();
                CellEntered();
            } else {
                // The code is written back as the item table spells it, whatever case was typed.
                vsflgItem->SetTextMatrix(row, 0, found);
                vsflgItem->SetTextMatrix(row, 1, FieldValue(rs.Fields(1)).toString());
                vsflgItem->SetTextMatrix(row, 2, FieldValue(rs.Fields(2)).toString());
                vsflgItem->SetTextMatrix(row, 3, FieldValue(rs.Fields(3)).toString());
                // Two hidden columns are filled as well: 7 with the tax rate, which is saved with
                // the line, and 10 with the package note, which decides whether the quantity cell
                // gets a button.
                vsflgItem->SetTextMatrix(row, 7, rt::NumberText(FieldValue(rs.Fields(7)).toDouble()));
                vsflgItem->SetTextMatrix(row, 10, FieldValue(rs.Fields(6)).toString());
                // These members hold the figures of the item looked up last, not of each line. The
                // quantity check in CellAfterEdit reads them directly after its own lookup.
                maxQ = int(FieldValue(rs.Fields(5)).toDouble());
                currentQ = float(FieldValue(rs.Fields(4)).toDouble());
            }
        }
    }
    // Catches both a code emptied by the user and one removed above. The item's details and
    // figures go with it, and CellEntered sets up the cell again for a line without a code.
    if (vsflgItem->TextMatrix(row, 0).isEmpty()) {
        for (int c = 1; c <= 9; ++c) vsflgItem->SetTextMatrix(row, c, QString());
        CellEntered();
    }
}

// Keeps quantity, price and amount of a line consistent after one of them changes, then renews the
// order total. Pickers and datasave call it too, because a value written with SetTextMatrix needs
// the same follow-up as a typed one.
void frmPOrder::CellAfterEdit(int row, int col) {
    if (row < 1) return;
    // Both helpers read the grid at each use and do not keep a copy, because the steps below may
    // rewrite the cell. A quantity refused at the warning, for instance, reads as 0 afterwards.
    auto qty = [&] { return vsflgItem->ValueMatrix(row, 4); };
    auto price = [&] { return vsflgItem->ValueMatrix(row, 5); };
    if (col == 0) {
        ItemLookup(row);
    } else if (col == 4) {
        const double q = qty();
        // An emptied or zero quantity takes its amount with it.
        vsflgItem->SetTextMatrix(row, 4, q == 0 ? QString() : rt::NumberText(q));
        if (q == 0) {
            vsflgItem->SetTextMatrix(row, 6, QString());
        } else {
            // Another line's item may have been looked up since, so the upper limit and the stock
            // are fetched again for this one.
            ItemLookup(row);
            // An item without an upper limit (0) never warns.
            if (blnEditPermit && maxQ > 0 && q + currentQ > maxQ) {
                // With a limit of 100 and 80 in stock, ordering 20 gives 100 and passes silently,
                // while 30 gives 110 and asks. Answering no empties the quantity and asks for it
                // again.
                const QString warning = QStringLiteral("最大数量: ") + QString::number(maxQ) +
                                        QStringLiteral("    现有库存: ") + rt::SingleText(currentQ) +
                                        QStringLiteral("\n\n现订货量: ") + rt::NumberText(q) +
                                        QStringLiteral("  已超出警戒线!\n\n确实要订这些货吗?");
                if (FormParts::Info(warning, ui::vbYesNo) == ui::vbNo) {
                    vsflgItem->SetTextMatrix(row, 4, QString());
                    if (vsflgItem->Row() == row && vsflgItem->Col() == 4) vsflgItem->RefuseEdit();
                }
            }
            // Quantity 3 at price 2.5 gives 7.50. A product of zero does not overwrite the amount
            // here.
            if (qty() * price() != 0)
                vsflgItem->SetTextMatrix(row, 6, rt::Format(RoundTo(qty() * price(), 2), QStringLiteral("0.00")));
            // Reached with zero when the warning was answered with no, so the amount must not keep
            // its former value.
            if (qty() == 0) vsflgItem->SetTextMatrix(row, 6, QStringLiteral("0"));
        }
    } else if (col == 5) {
        // The price is rewritten as a plain number, and the amount follows only when the product
        // is not zero.
        const double p = price();
        vsflgItem->SetTextMatrix(row, 5, rt::NumberText(p));
        if (qty() * p != 0) vsflgItem->SetTextMatrix(row, 6, rt::Format(RoundTo(qty() * p, 2), QStringLiteral("0.00")));
    } else if (col == 6) {
        const double a = vsflgItem->ValueMatrix(row, 6);
        vsflgItem->SetTextMatrix(row, 6, rt::NumberText(a));
        // The amount works backwards. 100 for quantity 3 sets the price to 33.33 and leaves the
        // amount at 100; with no quantity and a price of 25 it sets the quantity to 4.00. An
        // amount of zero empties the quantity.
        if (a == 0) {
            vsflgItem->SetTextMatrix(row, 4, QString());
        } else if (qty() != 0) {
            vsflgItem->SetTextMatrix(row, 5, rt::Format(RoundTo(a / qty(), 2), QStringLiteral("0.00")));
        } else if (price() != 0) {
            vsflgItem->SetTextMatrix(row, 4, rt::Format(RoundTo(a / price(), 2), QStringLiteral("0.00")));
        }
    }
    vsflgItem->SetColFormat(4, DbAccess::NumberFormat(intQtyPrecision));
    // Every branch ends here, also the one for columns that change nothing, so the label matches
    // the lines after each call.
    RefreshOrderTotal();
}

void frmPOrder::RefreshOrderTotal() {
    double amounts = 0, taxes = 0;
    for (int r = 1; r < vsflgItem->Rows(); ++r) {
        // Each line is turned into a money value before it is added, so the total agrees with the
        // amounts as they appear line by line. Blank rows contribute nothing.
        amounts += ToMoney(vsflgItem->ValueMatrix(r, 6));
        taxes += ToMoney(vsflgItem->ValueMatrix(r, 8));
    }
    // Covers infinities and undefined results as well as sums beyond the limit, before the label
    // is written.
    if (!std::isfinite(amounts + taxes) || std::abs(amounts + taxes) > 922337203685477.0) {
        FormParts::Info(kTooBig);
        const int cur = vsflgItem->Row();
        if (cur >= 1) {
            // The current line is taken as the cause: its quantity, price and amount are emptied.
            // The return that follows leaves the earlier total in the label.
            for (int c = 4; c <= 6; ++c) vsflgItem->SetTextMatrix(cur, c, QString());
            // The figure just typed is asked for again.
            if (vsflgItem->Col() >= 4 && vsflgItem->Col() <= 6) vsflgItem->RefuseEdit();
        }
        return;
    }
    // Tax money is part of the total: amounts of 100 and 50 with taxes of 17 and 8.50 show as
    // ￥175.50.
    lblSubTotal->setText(Money(ToMoney(amounts + taxes)));
}

void frmPOrder::PickItem(int row) {
    gPopSQL = QStringLiteral("SELECT iItem.ItemID AS 代码, iItem.ItemName AS 货品名称,iItem.Model AS 规格 "
                             "From iItem where iItem.active<>0");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    vsflgItem->SetTextMatrix(row, 0, gPopResult.value(1).toString());
    vsflgItem->SetTextMatrix(row, 1, gPopResult.value(2).toString());
    // A picked item starts with quantity 1, the same as a typed one.
    vsflgItem->SetTextMatrix(row, 4, QStringLiteral("1"));
    // Does what leaving the typed code cell would do: details are looked up, duplicates refused
    // and the total renewed.
    CellAfterEdit(row, 0);
}

void frmPOrder::PickPackageUnits(int row) {
    const QString note = vsflgItem->TextMatrix(row, 10);
    // The present quantity is converted with the factor of the line's unit before the dialog
    // opens. Quantity 5 with a factor of 12 hands over 60.
    const float base = float(vsflgItem->ValueMatrix(row, 4)) * GetUnitFactor(vsflgItem->TextMatrix(row, 3), note);
    const QString total = AskPackageTotal(this, note, base, kArea);
    // An empty answer leaves the quantity as it was; otherwise the new one goes through the same
    // stock check as a typed one.
    if (total.isEmpty()) return;
    vsflgItem->SetTextMatrix(row, 4, rt::SingleText(float(rt::Val(total))));
    CellAfterEdit(row, 4);
}

void frmPOrder::PickPrice(int row) {
    // The statement is set again although CellEntered may have done so, since any picker used in
    // between replaces the shared text.
    gPopSQL = PriceHistorySql(Code(row));
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // Element 2 is the price in the history list. It is stripped to a plain number because the
    // cell is read as a value afterwards.
    vsflgItem->SetTextMatrix(row, 5, MoneyToNumText(gPopResult.value(2).toString()));
    CellAfterEdit(row, 5);
}

void frmPOrder::CellButton(int row, int col) {
    // The pickers write into the line without a check of their own, so a locked order has to be
    // stopped here.
    if (!blnEditPermit) return;
    if (col == 0) PickItem(row);
    if (col == 4) PickPackageUnits(row);
    if (col == 5) PickPrice(row);
}

// ---- save, load, audit ------------------------------------------------------

PurchaseOrderDoc frmPOrder::DocFromWindow() const {
    // Takes a snapshot of the window for the save. Supplier, shipping way, persons and payment
    // method come from the tags, which hold codes, and not from the texts the boxes show.
    PurchaseOrderDoc doc;
    doc.number = kvtPOrderNo->Text();
    doc.date = kvtDate->Text();
    doc.supplierId = ControlTag(kvtVendor);
    doc.receiveAddr = txtArriveAddr->text();
    doc.shipMethod = ControlTag(kvtShipWay);
    doc.empId = ControlTag(kvtMan[0]);
    doc.payMethod = ControlTag(kvtPayMethod);
    doc.note = txtNote->text();
    doc.invType = kvtInvType->Text();
    doc.taxCode = kvtTax->Text();
    doc.rdate = kvtDate1->Text();
    doc.contract = txtContractNo->text();
    doc.checkManId = ControlTag(kvtMan[1]);
    doc.total = SubTotal();
    doc.prepay = NumberOf(txtPreMoney->text());
    // The label holds the rate as a percentage, and that is how it goes into the document.
    doc.taxRate = NumberOf(lblPurchaseTax->text());
    doc.finished = chkAccept->isChecked();
    // All rows below the header are copied in grid order, blank ones included, so the receiver has
    // to expect lines without an item code.
    for (int r = 1; r < vsflgItem->Rows(); ++r) {
        PurchaseOrderLine l;
        l.itemId = vsflgItem->TextMatrix(r, 0);
        l.unit = vsflgItem->TextMatrix(r, 3);
        l.qty = vsflgItem->ValueMatrix(r, 4);
        l.taxRate = vsflgItem->TextMatrix(r, 7);
        l.price = vsflgItem->ValueMatrix(r, 5);
        l.taxMoney = vsflgItem->ValueMatrix(r, 8);
        l.amount = vsflgItem->ValueMatrix(r, 6);
        doc.lines.append(l);
    }
    return doc;
}

bool frmPOrder::datasave() {
    // A value still in the cell editor is not yet in the grid, so the edit is finished before
    // anything is read.
    if (vsflgItem->IsEditing()) vsflgItem->FinishEditing();
    // Works the current line through once more, so its amount and the total label are up to date
    // for the test and the snapshot below.
    if (vsflgItem->Row() >= 1 && vsflgItem->Col() >= 0) CellAfterEdit(vsflgItem->Row(), vsflgItem->Col());
    if (kvtDate->Text().isEmpty()) kvtDate->SetText(ProposedDateText());
    // Shows the reason, puts the keyboard where the gap is and returns false, so each check can
    // leave the method in one statement.
    auto refuse = [](const QString& text, QWidget* focus) {
        FormParts::Info(text);
        focus->setFocus();
        return false;
    };
    if (kvtPOrderNo->Text().isEmpty()) return refuse(msg::RequiredMissing(), kvtPOrderNo);
    if (kvtVendor->Text().isEmpty()) return refuse(msg::RequiredMissing(), kvtVendor);
    if (kvtMan[1]->Text().isEmpty()) return refuse(msg::RequiredMissing(), kvtMan[1]);
    if (kvtMan[0]->Text().isEmpty()) return refuse(msg::RequiredMissing(), kvtMan[0]);
    // Both parts are tested: the tag may keep an earlier code after the box was emptied, and a
    // text may stand there without a code.
    if (ControlTag(kvtPayMethod).isEmpty() || IsBlank(kvtPayMethod->Text()))
        return refuse(msg::RequiredMissing(), kvtPayMethod);
    // The total decides whether there is anything to order, so lines whose amounts are all zero
    // are refused as well.
    if (SubTotal() == 0) return refuse(QStringLiteral("无采购明细,请输入数据!"), vsflgItem);
    if (kvtInvType->Text() == kVat && IsBlank(kvtTax->Text())) return refuse(msg::RequiredMissing(), kvtTax);
    // Taken before the window is cleared; the log entry further down uses the number from this
    // copy.
    const PurchaseOrderDoc doc = DocFromWindow();
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), false, true, 1000);
    if (loadedNumber_.isEmpty()) loaded_.Forget(); // a new order has nothing stored to compare
    QString problem;
    try {
        // The stamp taken at loading goes along, so the save can be refused if the stored rows
        // have changed since. A database error ends up in the same text as a refusal and is shown
        // the same way, with the entry kept.
        problem = SaveLoadedText(*gConn, loaded_, [&] { return SavePurchaseOrder(*gConn, doc, loadedNumber_); });
    } catch (const DbError& e) {
        problem = ErrorDescriptionText(e);
    }
    if (!problem.isEmpty()) {
        FormParts::Info(problem);
        return false;
    }
    // loadedNumber_ decides between added and edited, so this must precede dataclear, which
    // empties it.
    WriteWorkLog(kCaption + QStringLiteral(" ") + doc.number, loadedNumber_.isEmpty() ? opAdd : opEdit);
    dataclear();
    // The window is ready for the next order at once, with defaults and the keyboard in the number
    // box.
    OrderDefaultsLoad();
    kvtPOrderNo->setFocus();
    return true;
}

void frmPOrder::DataRead(QString orderId) {
    FC = true;
    // This variant serves callers that bring a number, such as the order list; the loading itself
    // always goes by the number in the box.
    kvtPOrderNo->SetText(orderId);
    DataRead();
}

void frmPOrder::DataRead() {
    const QString number = kvtPOrderNo->Text();
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, PurchaseOrderRows(number));
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from pOrder where porderId=?"), {number});
    // An unknown number leaves the window and its stamp as they were. The new stamp is kept only
    // once the order is known to exist.
    if (rs.IsEOF()) return;
    loaded_ = stamp;
    auto text = [&](const char* col) { return FieldValue(rs.Fields(QLatin1String(col))).toString(); };
    blnChecked = FieldValue(rs.Fields(QStringLiteral("CheckFlag"))).toBool();
    kvtDate->SetText(text("Date"));
    kvtVendor->SetText(text("SupplierID"));
    SetControlTag(kvtVendor, text("SupplierID"));
    txtArriveAddr->setText(text("ReceiveAddr"));
    // The codes go into the tags first; the queries further down use those tags to find the names
    // for the boxes.
    SetControlTag(kvtShipWay, text("ShipMethod"));
    SetControlTag(kvtMan[0], text("EmpID"));
    SetControlTag(kvtMan[1], text("CheckManID"));
    kvtDate1->SetText(text("Rdate"));
    txtContractNo->setText(text("Contract"));
    SetControlTag(kvtPayMethod, text("PayMethod"));
    lblSubTotal->setText(
        rt::Format(FieldValue(rs.Fields(QStringLiteral("Total"))).toDouble(), QStringLiteral("￥0.00")));
    txtPreMoney->setText(
        rt::Format(FieldValue(rs.Fields(QStringLiteral("Prepay"))).toDouble(), QStringLiteral("￥0.00")));
    kvtInvType->SetText(text("InvType"));
    kvtTax->SetText(text("PurchaseTaxCode"));
    const double rate = FieldValue(rs.Fields(QStringLiteral("PurchaseTaxRate"))).toDouble();
    // No rate is shown as an empty label and not as 0, and NumberOf reads that back as zero.
    lblPurchaseTax->setText(rate == 0 ? QString() : rt::NumberText(rate));
    kvtTax->SetEnabled(kvtInvType->Text() == kVat);
    txtNote->setText(text("Note"));
    // The mark and blnChecked come from the same stored flag. DataModify tests both, so they are
    // set together.
    chkShenHe->setChecked(blnChecked);
    chkShenHe->show();
    chkAccept->setChecked(FieldValue(rs.Fields(QStringLiteral("Finished"))).toBool());

    const QVariant supplier = gConn->Scalar(QStringLiteral("SELECT SupplierName FROM pSuppliers where SupplierNo=?"),
                                            {ControlTag(kvtVendor)});
    if (supplier.isValid()) lblSupplier->setText(supplier.toString());
    const QVariant ship =
        gConn->Scalar(QStringLiteral("SELECT shipway FROM gShipVia where shipwayID=?"), {ControlTag(kvtShipWay)});
    if (ship.isValid()) kvtShipWay->SetText(ship.toString());
    const QVariant pay =
        gConn->Scalar(QStringLiteral("SELECT payMethod FROM aPayTerms where payMentID=?"), {ControlTag(kvtPayMethod)});
    if (pay.isValid()) kvtPayMethod->SetText(pay.toString());
    const QVariant buyer =
        gConn->Scalar(QStringLiteral("SELECT EmpName FROM gEmployee where EmpID=?"), {ControlTag(kvtMan[0])});
    if (buyer.isValid()) kvtMan[0]->SetText(buyer.toString());
    // An order without an approver must empty the box, or the person of the order shown before
    // would remain.
    if (ControlTag(kvtMan[1]).isEmpty()) {
        kvtMan[1]->SetText(QString());
    } else {
        const QVariant approver =
            gConn->Scalar(QStringLiteral("SELECT EmpName FROM gEmployee where EmpID=?"), {ControlTag(kvtMan[1])});
        if (approver.isValid()) kvtMan[1]->SetText(approver.toString());
    }

    // Every stored line shows with its code and figures, whatever its item's
    // state now, so a modification keeps it.
    Recordset lines = gConn->OpenRecordset(
        QStringLiteral("select d.ItemID, i.ItemName, i.Model, i.Unit, d.minNumber, d.UnitPrice, d.SumTaxUnTax, "
                       "d.TaxRate, d.TaxMoney, d.Unit from pOrderDetail d left join iItem i on i.ItemID=d.ItemID "
                       "where d.porderID=? order by d.RowID"),
        {number});
    // All columns are emptied, the hidden ones too, because the grid is never shortened: loading
    // two lines after five would otherwise leave three old ones behind.
    for (int r = 1; r < vsflgItem->Rows(); ++r)
        for (int c = 0; c < kCols; ++c) vsflgItem->SetTextMatrix(r, c, QString());
    const int count = lines.RecordCount();
    // One row more than the number of lines, for the header. The grid only grows, and the heights
    // follow row 0.
    if (vsflgItem->Rows() < count + 1) {
        vsflgItem->SetRows(count + 1);
        for (int r = 1; r < vsflgItem->Rows(); ++r) vsflgItem->SetRowHeight(r, vsflgItem->RowHeight(0));
    }
    bool anyPositive = false;
    for (int row = 1; !lines.IsEOF(); lines.MoveNext(), ++row) {
        // The left join gives a null name when the item is no longer in the item table. The line
        // still shows, with the unit stored in the order itself.
        const bool known = !lines.Fields(1).IsNull();
        vsflgItem->SetTextMatrix(row, 0, FieldValue(lines.Fields(0)).toString());
        vsflgItem->SetTextMatrix(row, 1, FieldValue(lines.Fields(1)).toString());
        vsflgItem->SetTextMatrix(row, 2, FieldValue(lines.Fields(2)).toString());
        vsflgItem->SetTextMatrix(
            row, 3, known ? FieldValue(lines.Fields(3)).toString() : FieldValue(lines.Fields(9)).toString());
        vsflgItem->SetTextMatrix(row, 4, rt::NumberText(FieldValue(lines.Fields(4)).toDouble()));
        vsflgItem->SetTextMatrix(row, 5, rt::NumberText(FieldValue(lines.Fields(5)).toDouble()));
        vsflgItem->SetTextMatrix(row, 6,
                                 rt::Format(FieldValue(lines.Fields(6)).toDouble(), QStringLiteral("#,##0.00")));
        vsflgItem->SetTextMatrix(row, 7, FieldValue(lines.Fields(7)).toString());
        vsflgItem->SetTextMatrix(row, 8,
                                 rt::Format(FieldValue(lines.Fields(8)).toDouble(), QStringLiteral("#,##0.00")));
        anyPositive = anyPositive || vsflgItem->ValueMatrix(row, 6) > 0;
    }
    // The total is worked out anew only if a line has a positive amount; otherwise the stored
    // total, written above, stays.
    if (anyPositive) RefreshOrderTotal();
    // Locking comes last, after all boxes are filled. With editing off and no loadedNumber_, the
    // order can be changed only by way of DataModify.
    LockControls(this, true);
    blnEditPermit = false;
    loadedNumber_.clear();
}

void frmPOrder::AuditOrder() {
    if (blnEditPermit) {
        FormParts::Info(EditStateMessage(QStringLiteral("审核")));
        return;
    }
    // The approver's code is passed on with the audit, so an order without one is stopped before
    // the database is touched.
    if (IsBlank(kvtMan[1]->Text())) {
        FormParts::Info(QStringLiteral("审核人不可为空"));
        return;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在审核数据......"), false, true, 1000);
    // The stamp from DataRead goes along, which lets the audit notice that the order has changed
    // since it was shown. An empty result means success; on a problem the order stays on the
    // screen.
    const QString problem = AuditPurchaseOrder(*gConn, kvtPOrderNo->Text(), ControlTag(kvtMan[1]), nullptr, &loaded_);
    if (!problem.isEmpty()) {
        FormParts::Info(problem);
        return;
    }
    // Needs the number still in the box, so it comes before the window is cleared.
    WriteWorkLog(kCaption + QStringLiteral(" ") + kvtPOrderNo->Text(), opAudit);
    // The window is left for a new order, with a new order's defaults.
    dataclear();
    OrderDefaultsLoad();
}
