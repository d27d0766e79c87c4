/*
 * Runs the window in which one sales order is entered, shown, saved, stopped, audited or deleted.
 * It is in one of two states: blnEditing true for an entry being typed, or false for a stored
 * order shown locked; dataclear, DataRead and DataModify switch between them. Lookup boxes show
 * names while their control tags hold the codes, and datasave stores payment, shipping and sales
 * representative from the tags. A grid edit passes through CellValidate and then CellAfterEdit,
 * and SumOrderAmount turns the amount column into the subtotal. DataRead also takes a stamp of the
 * stored rows into loaded_, which saving and auditing hand on.
 */
#include "sales/orders/sales_order.h"
#include "common/kit/ask_again.h"

#include "common/amount_range.h"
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
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/package_units.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "masters/partner_forms.h"
#include "pickers/date_picker.h"
#include "pickers/item_unit.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ole_color.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "printing/print_entry.h"
#include "sales/orders/sales_order_records.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>

#include <cmath>

using namespace partner;

namespace {

const QString kCaption = QStringLiteral("销售订单");
// Here and in the next query the code comes first and the name second, and readers count on it:
// Fields(0) goes to the tag and Fields(1) to the box, while in gPopResult the same columns sit at
// 1 and 2, after the picked flag at 0. The trailing space lets SetDefaults and DataRead append a
// where clause.
const QString kPayTermsSql = QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms ");
const QString kShipViaSql = QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia ");
const QString kAmountOverflow = QStringLiteral("金额超出最大范围,请检查输入是否正确!");
// The highest amount a price may give a line; exactly 1e12 still passes. The seven characters
// allowed for quantity and for price do not bound it: 9999999 times 9999999 is about 1e14.
constexpr double kAmountCeiling = 1e12;
// The range of the old currency type the subtotal is held in.
constexpr double kCurrencyMax = 922337203685477.5807;
constexpr quint32 kCellHighlight = 0x91614B;
constexpr quint32 kCellText = 0xF0F0F0;
// The same grey that InitGrids gives the grid. Its three bytes are equal, so it reads alike in RGB
// order and in the reversed OLE order.
constexpr quint32 kPlainBack = 0xF0F0F0;

const QString kAmountFormat = QStringLiteral("#,##0.00");

// Rounds to four decimals, halves away from zero: 12.34567 becomes 123456.7, then 123457, then
// 12.3457.
double Currency(double value) { return std::round(value * 10000.0) / 10000.0; }

// Gives the message for a refusal that has a fixed text. MissingMaster yields an empty string,
// because datasave shows the text SaveSalesOrder filled in for it. With no default branch, a
// compiler can point out a result added to the enum later.
QString SaveRefusalText(SalesOrderSaveResult result) {
    switch (result) {
        case SalesOrderSaveResult::UsedByCashSale: return QStringLiteral("单号已经现款销售中使用!");
        case SalesOrderSaveResult::UsedByOrder: return QStringLiteral("单号已经在订单中使用!");
        case SalesOrderSaveResult::Audited: return QStringLiteral("订单已执行,不许修改");
        case SalesOrderSaveResult::Stopped: return QStringLiteral("订单已中止执行,不许修改");
        case SalesOrderSaveResult::NoLines: return QStringLiteral("无订货明细,请查证!");
        case SalesOrderSaveResult::MissingMaster:
        case SalesOrderSaveResult::Saved: break;
    }
    return QString();
}

// Writes 1234.5 as ￥1,234.50. Text in this form has to be read back through ShownAmount or
// AmountOfText, as the callers do, not through a plain number conversion.
QString MoneyShown(double value) { return rt::Format(value, QStringLiteral("￥###,##0.00")); }

// Takes 0 for a plain message; for a question, pass the button set and compare the returned
// button. The information icon is added to either.
int Info(const QString& text, int buttons) {
    return ui::MsgBox(text, buttons | int(ui::vbInformation), QStringLiteral("提示"));
}

QLabel* StarLabel(QWidget* parent, int left, int top) {
    QLabel* l = Label(parent, QStringLiteral("*"), left, top, 150);
    l->setStyleSheet(QStringLiteral("color:red"));
    return l;
}

QGroupBox* GroupBox(QWidget* parent, const QString& name, const QString& title, int left, int top, int width,
                    int height) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    geom::SetGeometry(g, left, top, width, height);
    return g;
}

// A contract template: UTF-8 when it reads as such, else GB18030.
bool ReadTemplate(const QString& path, QString* text) {
    QFile f(path);
    // On false the caller's text is untouched, which is how TemplateLeave keeps the contract when
    // the box is empty or the file cannot be opened.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(bytes);
    // GB18030 text seldom passes as UTF-8: 中 is stored as D6 D0, where D6 opens a two-byte UTF-8
    // sequence that D0 cannot continue, so the error flag is set and the bytes are decoded again.
    // Plain ASCII reads the same either way.
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        // A Qt build may come without a GB18030 converter; the decoder is then not valid and the
        // system's own 8-bit encoding is used instead.
        decoded = gb.isValid() ? gb.decode(bytes) : QString::fromLocal8Bit(bytes);
    }
    *text = decoded;
    return true;
}

} // namespace

// The order of the steps matters. WireEvents connects controls that BuildControls creates,
// InitGrids needs the two precisions for its column formats, dataclear writes into the eight
// columns InitGrids sets up, and SetDefaults fills boxes that dataclear would empty again.
frmSOrder::frmSOrder(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSOrder"));
    BuildControls();
    WireEvents();
    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("新增保存删除打印清除修改审核帮助"), this, kCaption);
    SetFormSize(this, 10200, 7700);
    LayoutFrame();
    // Kept apart from the tag because the unit drop-down in CellButton returns its result through
    // the window's tag and overwrites it; CellButton then puts the tag back from areaKey_. The
    // pickers are given this key as well.
    areaKey_ = ControlTag(this);
    if (areaKey_.isEmpty()) areaKey_ = QStringLiteral("Sale");
    try {
        intQuantityPrecision = rt::CInt(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
        intPricePrecision = rt::CInt(rt::Val(GetSysValue(*gConn, QStringLiteral("PricePrecison"))));
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    InitGrids();
    dataclear();
    SetDefaults();
    SetFieldHints();
}

// WireEvents creates the checks and this window owns them. They hold lambdas that call into the
// window, so they go here, before its members and base class are destroyed.
frmSOrder::~frmSOrder() { delete checks_; }

// Object names matter beyond lookup: ValidateActive compares them in lower case to find the check
// of the active box, so a renamed box would lose its check on saving. The order of creation
// matters too, since Qt's default tab order follows it.
void frmSOrder::BuildControls() {
    Label(this, QStringLiteral("订单编号"), 150, 750, 900);
    kvtSaleOrderID = LookupBox(this, QStringLiteral("kvtSaleOrderID"), 1050, 720, 1900, 15);
    MarkEntryName(kvtSaleOrderID);
    StarLabel(this, 2970, 750);
    Label(this, QStringLiteral("签订日期"), 3250, 750, 900);
    kvtDate = LookupBox(this, QStringLiteral("kvtDate"), 4150, 720, 1800, 11);
    Label(this, QStringLiteral("销售代表"), 6150, 750, 900);
    kvtSaleRep = LookupBox(this, QStringLiteral("kvtSaleRep"), 7050, 720, 1400, 8);
    LblDept = ValueLabel(this, QStringLiteral("LblDept"), 8500, 720, 1500);

    Label(this, QStringLiteral("客户代码"), 150, 1110, 900);
    kvtCustID = LookupBox(this, QStringLiteral("kvtCustID"), 1050, 1080, 1900, 10);
    StarLabel(this, 2970, 1110);
    Label(this, QStringLiteral("客户名称"), 3250, 1110, 900);
    lblCustName = ValueLabel(this, QStringLiteral("lblCustName"), 4150, 1080, 3700);
    // Belongs to stored orders: dataclear hides the frame, and DataRead shows it with the audit
    // flag in it, disabled.
    Frame4 = GroupBox(this, QStringLiteral("Frame4"), QString(), 8050, 1020, 1950, 380);
    chkAudit = CheckBox(Frame4, QStringLiteral("chkAudit"), QStringLiteral("审核标志"), 150, 60, 1600);

    Label(this, QStringLiteral("发票地址"), 150, 1470, 900);
    lblInvoiceAddress = ValueLabel(this, QStringLiteral("lblInvoiceAddress"), 1050, 1440, 5100);
    Label(this, QStringLiteral("邮编"), 6250, 1470, 500);
    lblPostalCode1 = ValueLabel(this, QStringLiteral("lblPostalCode1"), 6750, 1440, 1100);

    Label(this, QStringLiteral("收货地址"), 150, 1830, 900);
    kvtShipAddress = LookupBox(this, QStringLiteral("kvtShipAddress"), 1050, 1800, 3900, 30);
    Label(this, QStringLiteral("路过"), 5030, 1830, 400);
    lblViaStation = ValueLabel(this, QStringLiteral("lblViaStation"), 5430, 1800, 720);
    Label(this, QStringLiteral("邮编"), 6250, 1830, 500);
    lblPostalCode2 = ValueLabel(this, QStringLiteral("lblPostalCode2"), 6750, 1800, 1100);
    // The one entry a shown order can take. DataRead makes it visible for an audited order, and
    // datasave, when not editing, compares it with blnStop to see whether the order is to be
    // stopped or resumed.
    chkStop1 = CheckBox(this, QStringLiteral("chkStop1"), QStringLiteral("停止订单执行"), 8100, 1800, 1900);

    vsTab = new IndexTab(this);
    vsTab->setObjectName(QStringLiteral("vsTab"));
    // Other methods address the pages by number: 0 for the lines and settlement, 1 for delivery,
    // invoice and contract, 2 for the order's progress. Reordering the captions or the SetPage
    // calls means changing those numbers too.
    vsTab->SetCaption(QStringLiteral("基本信息|其它信息|执行情况"));
    geom::SetGeometry(vsTab, 60, 2200, 10020, 5380);
    vsE1 = new QWidget;
    vsE1->setObjectName(QStringLiteral("vsE1"));
    vsE2 = new QWidget;
    vsE2->setObjectName(QStringLiteral("vsE2"));
    vsE3 = new QWidget;
    vsE3->setObjectName(QStringLiteral("vsE3"));
    vsTab->SetPage(0, vsE1);
    vsTab->SetPage(1, vsE2);
    vsTab->SetPage(2, vsE3);

    // Page 0: the lines, then the methods, the prepayment and the subtotal.
    QWidget* p = vsE1;
    vsF1 = new FlexGrid(p);
    vsF1->SetEntryGrid(true);
    vsF1->SetLineCodeCol(0);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 100, 9700, 3700);
    Label(p, QStringLiteral("结算方式"), 150, 3980, 900);
    kvtPayMethod = LookupBox(p, QStringLiteral("kvtPayMethod"), 1050, 3950, 2000, 10);
    StarLabel(p, 3070, 3980);
    // The prepayment comes before the shipping method in the tab order:
    // Enter in the shipping method goes on to the next page.
    Label(p, QStringLiteral("预收款"), 150, 4380, 900);
    txtPrePay = TextBox(p, QStringLiteral("txtPrePay"), 1050, 4350, 2000);
    txtPrePay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AmountBox(txtPrePay);
    Label(p, QStringLiteral("运输方式"), 3400, 3980, 900);
    kvtShipWay = LookupBox(p, QStringLiteral("kvtShipWay"), 4300, 3950, 2000, 10);
    Label(p, QStringLiteral("小计"), 3400, 4380, 900);
    lblAmount = ValueLabel(p, QStringLiteral("lblAmount"), 4300, 4350, 2000);
    lblAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Page 1: delivery date, invoice kind, contract and other matters.
    p = vsE2;
    Label(p, QStringLiteral("要求交货日期"), 150, 180, 1300);
    kvtShipDate = LookupBox(p, QStringLiteral("kvtShipDate"), 1450, 150, 1900, 11);
    Label(p, QStringLiteral("要求发票类型"), 3700, 180, 1300);
    kvtInvoiceType = LookupBox(p, QStringLiteral("kvtInvoiceType"), 5000, 150, 2000, 10);
    StarLabel(p, 7020, 180);
    Label(p, QStringLiteral("订单条款(选择模版)"), 150, 580, 1900);
    kvtTemplate = LookupBox(p, QStringLiteral("kvtTemplate"), 2050, 550, 7700);
    rtbContract = new RichTextBox(p);
    rtbContract->setObjectName(QStringLiteral("rtbContract"));
    geom::SetGeometry(rtbContract, 150, 950, 9600, 2700);
    Label(p, QStringLiteral("如已签定合同，请录入合同号"), 150, 3830, 2700);
    txtContractNo = TextBox(p, QStringLiteral("txtContractNo"), 2850, 3800, 2400, 15);
    Label(p, QStringLiteral("其它事项"), 150, 4230, 900);
    txtOthers = TextBox(p, QStringLiteral("txtOthers"), 1050, 4200, 8700, 100);

    // Page 2: the order's state, its payments and the shipping state of its lines.
    p = vsE3;
    Frame1 = GroupBox(p, QStringLiteral("Frame1"), QStringLiteral("订单状态"), 150, 100, 3000, 1150);
    chkStop = CheckBox(Frame1, QStringLiteral("chkStop"), QStringLiteral("中止执行"), 200, 350, 1600);
    chkFinished = CheckBox(Frame1, QStringLiteral("chkFinished"), QStringLiteral("全部交付"), 200, 720, 1600);
    lblstop = Label(Frame1, QStringLiteral("0"), 2000, 380, 600);
    lblstop->setObjectName(QStringLiteral("lblstop"));
    lblstop->hide();
    lblfinished = Label(Frame1, QStringLiteral("0"), 2000, 750, 600);
    lblfinished->setObjectName(QStringLiteral("lblfinished"));
    lblfinished->hide();
    Frame2 = GroupBox(p, QStringLiteral("Frame2"), QStringLiteral("收款状态"), 3300, 100, 6500, 1150);
    Label(Frame2, QStringLiteral("当前应收货款"), 150, 380, 1300);
    txtCurBal = TextBox(Frame2, QStringLiteral("txtCurBal"), 1450, 350, 1700);
    Label(Frame2, QStringLiteral("累计已收"), 3350, 380, 1300);
    txtAccCollection = TextBox(Frame2, QStringLiteral("txtAccCollection"), 4650, 350, 1700);
    Label(Frame2, QStringLiteral("最近一次收款"), 150, 750, 1300);
    txtLastCollection = TextBox(Frame2, QStringLiteral("txtLastCollection"), 1450, 720, 1700);
    Label(Frame2, QStringLiteral("客户预付"), 3350, 750, 1300);
    txtPrePay1 = TextBox(Frame2, QStringLiteral("txtPrePay1"), 4650, 720, 1700);
    for (QLineEdit* t : {txtCurBal, txtAccCollection, txtLastCollection, txtPrePay1})
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(p, QStringLiteral("货品发出状态"), 150, 1400, 1500);
    vsF2 = new FlexGrid(p);
    vsF2->setObjectName(QStringLiteral("vsF2"));
    geom::SetGeometry(vsF2, 150, 1700, 9600, 2950);
}

void frmSOrder::WireEvents() {
    // The order number's picker works whether or not an entry is being edited, since it is the way
    // to open a stored order. The handlers of the other picker buttons return at once unless
    // blnEditing is set.
    connect(kvtSaleOrderID, &kvText::BtnClick, this, &frmSOrder::SaleOrderIDButton);
    connect(kvtDate, &kvText::BtnClick, this, [this] {
        if (blnEditing) ShowDatePicker(this, areaKey_);
    });
    connect(kvtSaleRep, &kvText::BtnClick, this, &frmSOrder::SaleRepButton);
    connect(kvtCustID, &kvText::BtnClick, this, &frmSOrder::CustButton);
    connect(kvtShipAddress, &kvText::BtnClick, this, &frmSOrder::ShipAddressButton);
    connect(kvtPayMethod, &kvText::BtnClick, this, &frmSOrder::PayMethodButton);
    connect(kvtShipWay, &kvText::BtnClick, this, &frmSOrder::ShipWayButton);
    connect(kvtInvoiceType, &kvText::BtnClick, this, &frmSOrder::InvoiceTypeButton);
    connect(kvtShipDate, &kvText::BtnClick, this, &frmSOrder::ShipDateButton);
    connect(kvtTemplate, &kvText::BtnClick, this, &frmSOrder::TemplateButton);
    MakePickOnly(kvtTemplate);

    // A check runs when the focus moves on to another control of the window;
    // none holds the focus back.
    checks_ = new LeaveChecks(this);
    // Wraps a check that returns nothing so that it reports true whatever it found; such a method
    // deals with a refusal itself, through RefuseCode. The two date checks are added directly
    // because their own result counts.
    auto add = [this](QWidget* w, void (frmSOrder::*f)()) {
        checks_->Add(w, [this, f] {
            (this->*f)();
            return true;
        });
    };
    add(kvtSaleOrderID, &frmSOrder::SaleOrderIDLeave);
    // A date that is none is said and asked again: the entry checks below
    // run only once it is taken.
    checks_->Add(kvtDate, [this] { return DateValidate(); });
    add(kvtSaleRep, &frmSOrder::SaleRepValidate);
    add(kvtCustID, &frmSOrder::CustValidate);
    add(kvtShipAddress, &frmSOrder::ShipAddressValidate);
    add(kvtPayMethod, &frmSOrder::PayMethodValidate);
    add(kvtShipWay, &frmSOrder::ShipWayValidate);
    checks_->Add(kvtShipDate, [this] { return ShipDateValidate(); });
    add(kvtTemplate, &frmSOrder::TemplateLeave);
    // The order date is a date once the user has moved on to the customer or
    // the sales representative.
    checks_->AddEntry(kvtCustID, [this] { DateValidate(); });
    checks_->AddEntry(kvtSaleRep, [this] { DateValidate(); });

    // Shows the prepayment plain while it is typed and as money otherwise: 1234.5 reads 1234.50
    // with the focus in the box and ￥1,234.50 after leaving. An empty box stays empty, so no zero
    // appears that was not typed.
    FormParts::OnFocus(txtPrePay, [this](bool in) {
        const double v = AmountOfText(txtPrePay->text());
        if (in) {
            if (!txtPrePay->text().isEmpty()) txtPrePay->setText(rt::Format(v, QStringLiteral("0.00")));
        } else if (!txtPrePay->text().isEmpty()) {
            txtPrePay->setText(MoneyShown(v));
        }
    });

    // Page 2 only reports, so its grid and frames are closed to input each time it is opened. The
    // shipping state is queried when a stored order is shown, not during entry. If the page is
    // already open when an order is loaded, no switch happens, and DataRead makes the query
    // itself.
    connect(vsTab, &IndexTab::Switch, this, [this](int, int newTab, bool&) {
        if (newTab != 2) return;
        vsF2->SetEditable(false);
        Frame1->setEnabled(false);
        Frame2->setEnabled(false);
        if (!blnEditing) ShipStatusRead();
    });

    // The current cell can change by cursor movement or by the focus coming and going, so both
    // kinds of event lead to the same pair: CellEnter sets highlight, button and editability, and
    // CellLeave takes the highlight off.
    connect(vsF1, &FlexGrid::GotFocus, this, &frmSOrder::CellEnter);
    connect(vsF1, &FlexGrid::RowColChange, this, &frmSOrder::CellEnter);
    connect(vsF1, &FlexGrid::LeaveCell, this, &frmSOrder::CellLeave);
    connect(vsF1, &FlexGrid::LostFocus, this, &frmSOrder::CellLeave);
    connect(vsF1, &FlexGrid::Click, this, &frmSOrder::GridClick);
    connect(vsF1, &FlexGrid::KeyDown, this, &frmSOrder::GridKeyDown);
    // The limit is set before each edit because it belongs to the grid, not to a column: seven
    // characters for quantity and price, and 0 to lift it for the other cells.
    connect(vsF1, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { vsF1->SetEditMaxLength(col == 4 || col == 5 ? 7 : 0); });
    connect(vsF1, &FlexGrid::KeyPressEdit, this, [this](int, int col, int& key) {
        if (key == 13) {
            // At once, not later: a key typed right after the Enter belongs
            // to the cell the Enter moves to.
            key = 0;
            LinesEnter();
            return;
        }
        // Quantity and price have separate numbers of decimals, so the column chooses the
        // precision. Keys for the code and the amount are not filtered by this branch.
        if (col == 4 || col == 5)
            key = DbAccess::FilterNumberKey(key, vsF1->EditText(), col == 4 ? intQuantityPrecision : intPricePrecision,
                                            vsF1->EditSelStart(), vsF1->EditSelLength(), false);
    });
    connect(vsF1, &FlexGrid::ValidateEdit, this, &frmSOrder::CellValidate);
    AmountCells(vsF1, [](int col) { return col == 5 || col == 6; });
    connect(vsF1, &FlexGrid::AfterEdit, this, &frmSOrder::CellAfterEdit);
    connect(vsF1, &FlexGrid::CellButtonClick, this, &frmSOrder::CellButton);
}

void frmSOrder::InitGrids() {
    // The columns of the lines grid are used by number throughout: 0 code, 1 name, 2 model, 3
    // unit, 4 quantity, 5 price, 6 amount, and 7 the item's package note, hidden. Redraw is off
    // during the setup, and is switched on again at its end.
    vsF1->SetRedraw(false);
    vsF1->SetCols(8);
    vsF1->SetFixedCols(0);
    vsF1->SetFixedRows(1);
    vsF1->SetFormatString(QStringLiteral("货品代码|货品名称    |规格   |单位|数量|单价    |金额      |"));
    // Set again after the heading string, so that the eighth column, whose heading is empty, is
    // there before it is formatted and hidden.
    vsF1->SetCols(8);
    for (int c = 0; c < 8; ++c) vsF1->SetFixedAlignment(c, flexAlignCenterCenter);
    vsF1->SetColHidden(7, true);
    vsF1->SetColFormat(4, DbAccess::NumberFormat(intQuantityPrecision));
    vsF1->SetColFormat(5, DbAccess::NumberFormat(intPricePrecision));
    // Amounts show their thousands, as a loaded order writes them; a typed
    // amount shows the same way.
    vsF1->SetColFormat(6, kAmountFormat);
    const int widths[7] = {1300, 2400, 1300, 800, 1200, 1200, 1400};
    for (int c = 0; c < 7; ++c) vsF1->SetColWidth(c, widths[c]);
    vsF1->SetRowHeight(-1, 270);
    vsF1->SetBackColor(QColor(0xF0, 0xF0, 0xF0));
    FitGridToParent(vsF1, false, vsE1);
    // Repeats the geometry from BuildControls after the fitting call, so the fixed place and size
    // are what stand in the end.
    geom::SetGeometry(vsF1, 100, 100, 9700, 3700);
    SetGridFormat(vsF1, QStringLiteral("<<<^>>>"), true);
    vsF1->SetRedraw(true);

    vsF2->SetRedraw(false);
    vsF2->SetCols(6);
    vsF2->SetFixedCols(0);
    vsF2->SetFixedRows(1);
    // Blank rows until a query fills the grid; ShipStatusRead sets the row count, widths and
    // alignments anew for a stored order.
    vsF2->SetRows(5);
    vsF2->SetFormatString(QStringLiteral("货品代码|货品名称|单位|总销售数量|总发出数量|上次发出数量"));
    const int w2[6] = {810, 1800, 540, 1260, 1080, 1080};
    for (int c = 0; c < 6; ++c) {
        vsF2->SetColWidth(c, w2[c]);
        vsF2->SetFixedAlignment(c, flexAlignCenterCenter);
        vsF2->SetColAlignment(c, c == 1 ? flexAlignLeftCenter : flexAlignCenterCenter);
    }
    vsF2->SetRowHeight(-1, 270);
    vsF2->SetEditable(false);
    vsF2->SetRedraw(true);
}

void frmSOrder::SetFieldHints() {
    kvtSaleOrderID->setToolTip(QStringLiteral("销售单号输入,可单击按钮选择"));
    kvtDate->setToolTip(QStringLiteral("日期格式为: yyyy年mm月dd日"));
    kvtShipDate->setToolTip(QStringLiteral("日期格式为: yyyy年mm月dd日"));
    kvtSaleRep->setToolTip(QStringLiteral("可直接输入销售代表代码,也可单击右边按钮选择"));
    kvtCustID->setToolTip(QStringLiteral("可直接输入客户代码,也可单击右边按钮选择,默认收货地址和发票地址相同"));
    kvtShipWay->setToolTip(QStringLiteral("可直接输入运输方式代码,也可单击右边按钮选择"));
    kvtPayMethod->setToolTip(QStringLiteral("可直接输入付款方式代码,也可单击右边按钮选择"));
    txtPrePay->setToolTip(QStringLiteral("只能输入小数点和数字0-9"));
}

void frmSOrder::ShowDbError(const DbError& e) { Info(ErrorNumberText(e), 0); }

bool frmSOrder::Pick(const QString& sql) {
    // The picker talks through globals: it takes its query from gPopSQL and leaves its answer in
    // gPopResult, with the picked flag at 0 and the columns of the chosen row from 1 on. Read the
    // answer before another picker is opened, since the next one uses the same variable. False
    // means nothing was picked, and callers then leave their boxes as they are.
    gPopSQL = sql;
    frmPop* pop = frmPop::Instance();
    pop->appMod = areaKey_;
    pop->myForm = this;
    ui::ExecModal(pop);
    return gPopResult.value(0).toBool();
}

// ---- the blank order and its defaults --------------------------------------------

void frmSOrder::dataclear() {
    // Brings the window to a blank entry: boxes and tags emptied, controls unlocked, blnEditing on
    // and modifying_ off. The tags need clearing by hand along with the texts, because datasave
    // reads codes from them and would otherwise store those of the previous order.
    ClearFormControls(this);
    lblstop->setText(QStringLiteral("0"));
    lblfinished->setText(QStringLiteral("0"));
    for (QLabel* l : {lblCustName, LblDept, lblInvoiceAddress, lblPostalCode1, lblPostalCode2, lblViaStation}) {
        SetControlBackColor(l, kPlainBack);
        l->clear();
    }
    vsTab->SetCurrTab(0);
    LockControls(this, false);
    blnEditing = true;
    modifying_ = false;
    // The stamp belongs to the order that was loaded. A new entry must not be compared with it on
    // saving.
    loaded_.Forget();
    Frame4->hide();
    chkStop1->hide();
    chkStop1->setChecked(false);
    chkAudit->setChecked(false);
    chkStop->setChecked(false);
    chkFinished->setChecked(false);
    lblAmount->clear();
    subtotal_ = 0;
    SetControlTag(kvtSaleRep, QString());
    // DataRead returns early when the number equals this tag. Emptying it lets the order just left
    // be opened again.
    SetControlTag(kvtSaleOrderID, QString());
    SetControlTag(kvtPayMethod, QString());
    SetControlTag(kvtShipWay, QString());
    rtbContract->clear();
    SetControlBackColor(rtbContract, kPlainBack);
    // The ship-to address depends on the customer, so it stays locked until CustButton or
    // CustValidate has taken one.
    kvtShipAddress->SetLocked(true);
    kvtSaleOrderID->SetEnabled(true);
    // SumOrderAmount clears this flag when the subtotal overflows, and datasave then refuses the
    // order; a blank entry starts valid.
    blnValid = true;
    vsF1->SetRedraw(false);
    // The heading and five blank lines. AddLineRow adds more as the last row is filled.
    vsF1->SetRows(6);
    for (int r = 1; r < vsF1->Rows(); ++r)
        for (int c = 0; c < 8; ++c) {
            vsF1->SetTextMatrix(r, c, QString());
            vsF1->SetCell(flexcpBackColor, r, c, QVariant());
            vsF1->SetCell(flexcpForeColor, r, c, QVariant());
        }
    vsF1->SetRowHeight(-1, 270);
    // The cell buttons depend on the item of the current line, so none is left over from the
    // previous order; CellEnter sets them again.
    vsF1->SetColComboList(0, QString());
    vsF1->SetColComboList(4, QString());
    vsF1->SetColComboList(5, QString());
    vsF1->SetRow(1);
    vsF1->SetCol(1);
    vsF1->SetRedraw(true);
    vsF2->SetRows(5);
    for (int r = 1; r < vsF2->Rows(); ++r)
        for (int c = 0; c < vsF2->Cols(); ++c) vsF2->SetTextMatrix(r, c, QString());
}

// Proposes the first payment method the query returns, and the shipping method and invoice type
// marked as default. Where a table offers none, the box and its tag stay empty. The column name
// default is quoted because it is an SQL keyword. If a query fails, the fields filled before it
// keep their values.
void frmSOrder::SetDefaults() {
    try {
        Recordset pay = gConn->OpenRecordset(kPayTermsSql);
        kvtPayMethod->SetText(pay.IsEOF() ? QString() : FieldValue(pay.Fields(1)).toString());
        SetControlTag(kvtPayMethod, pay.IsEOF() ? QString() : FieldValue(pay.Fields(0)).toString());
        Recordset ship = gConn->OpenRecordset(kShipViaSql + QStringLiteral("where \"default\"=1 "));
        kvtShipWay->SetText(ship.IsEOF() ? QString() : FieldValue(ship.Fields(1)).toString());
        SetControlTag(kvtShipWay, ship.IsEOF() ? QString() : FieldValue(ship.Fields(0)).toString());
        Recordset inv = gConn->OpenRecordset(QStringLiteral("SELECT * FROM sInvoiceType where \"default\"=1 "));
        kvtInvoiceType->SetText(inv.IsEOF() ? QString()
                                            : FieldValue(inv.Fields(QStringLiteral("InvoiceType"))).toString());
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Clears without asking. Saving, deleting and auditing end here once they have succeeded, and 清除
// comes here directly; newdata is the one that asks about an unsaved entry first.
void frmSOrder::ResetForNew() {
    dataclear();
    SetDefaults();
    vsTab->SetCurrTab(0);
    kvtSaleOrderID->SetEnabled(true);
    if (isVisible()) kvtSaleOrderID->setFocus();
}

void frmSOrder::newdata() {
    // An entry is worth a question once it has an amount, a customer and a number; a shown order
    // is not, since blnEditing is false. On yes the method just returns after the save: a
    // successful datasave has already blanked the window, and a refused one must leave the entry
    // in place.
    if (ShownAmount(lblAmount->text()) != 0 && !kvtCustID->Text().isEmpty() && !kvtSaleOrderID->Text().isEmpty() &&
        blnEditing) {
        const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
        if (answer == ui::vbCancel) return;
        if (answer == ui::vbYes) {
            SaveFromToolbar();
            return;
        }
    }
    ResetForNew();
}

// ---- toolbar and keys --------------------------------------------------------------

void frmSOrder::ValidateActive() {
    // A save can start while the keyboard is still in a box, before the check tied to leaving it
    // has run. This runs the check of the active box by its name, so that, for example, a typed
    // payment code is turned into its tag before datasave reads it. In the lines grid, ending the
    // edit makes the typed cell count.
    QWidget* active = ActiveControl(this);
    if (!active) return;
    const QString name = active->objectName().toLower();
    if (name == u"kvtdate")
        DateValidate();
    else if (name == u"kvtsalerep")
        SaleRepValidate();
    else if (name == u"kvtshipaddress")
        ShipAddressValidate();
    else if (name == u"kvtpaymethod")
        PayMethodValidate();
    else if (name == u"kvtshipway")
        ShipWayValidate();
    else if (name == u"kvtshipdate")
        ShipDateValidate();
    else if (name == u"kvtcustid")
        CustValidate();
    else if (name == u"kvttemplate")
        TemplateLeave();
    else if (active == vsF1 && vsF1->IsEditing())
        vsF1->FinishEditing();
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmSOrder::SaveFromToolbar() {
    return SaveMayGoOn([this] { ValidateActive(); }) && datasave();
}

void frmSOrder::kvbGroup_Click(int index) {
    // Buttons are told apart by their caption, not their position, so the words here must match
    // those passed to InitForm in the constructor. A word not handled here goes to the base class.
    const QString word = ButtonCaption(index);
    if (word == u"新增") {
        newdata();
    } else if (word == u"保存") {
        SaveFromToolbar();
    } else if (word == u"打印") {
        // Printing is for a stored order; an entry still being edited has to be saved and opened
        // first.
        if (blnEditing) return;
        QString address, phone;
        // The company's address and telephone number only complete the heading. With no row, or
        // after a failed read, they stay blank and the order is printed all the same.
        try {
            Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from cmyinfo"));
            if (!rs.IsEOF()) {
                address = FieldValue(rs.Fields(QStringLiteral("AddressInlaw"))).toString();
                phone = FieldValue(rs.Fields(QStringLiteral("Phone"))).toString();
            }
        } catch (const DbError& e) {
            ShowDbError(e);
        }
        const QString header =
            QStringLiteral("订购日期:|") + kvtDate->Text() + QStringLiteral("|单据号:|") + kvtSaleOrderID->Text() +
            QStringLiteral("|客户:|") + lblCustName->text() + QStringLiteral(";") + QStringLiteral("|要求到货日期:|") +
            kvtShipDate->Text() + QStringLiteral("|到货地址:|") + kvtShipAddress->Text() +
            QStringLiteral("|运输方式:|") + kvtShipWay->Text() + QStringLiteral("$业务员:|") + kvtSaleRep->Text() +
            QStringLiteral("|预付款:|") + txtPrePay->text() + QStringLiteral("|总金额:|") + lblAmount->text() +
            QStringLiteral(";") + QStringLiteral("|单位地址：|") + address + QStringLiteral("|联系电话：|") + phone;
        PrintGrid(QStringLiteral("Sorder"), areaKey_, 2, vsF1, 0, 22, header);
    } else if (word == u"审核") {
        DataAudit();
    } else if (word == u"删除") {
        DataDelete();
    } else if (word == u"修改") {
        DataModify();
    } else if (word == u"清除") {
        ResetForNew();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Leaving the ship-to address forward, by Enter or Tab, goes into the lines on
// page 0 whichever page is shown, the first line's code current.
void frmSOrder::EnterLines() {
    vsTab->SetCurrTab(0);
    vsF1->Select(1, 0);
    vsF1->setFocus(Qt::TabFocusReason);
}

void frmSOrder::Form_KeyDown(int& keyCode, int& shift) {
    // Key code 9 is Tab. Shift+Tab is not caught and keeps its usual way back. Setting the code to
    // 0 uses the key up, so that the focus set by EnterLines is not moved on by the same press.
    if (keyCode == 9 && shift == 0 && blnEditing && ActiveControl(this) == kvtShipAddress) {
        keyCode = 0;
        EnterLines();
        return;
    }
    WorkWindow::Form_KeyDown(keyCode, shift);
}

void frmSOrder::Form_KeyPress(int& keyAscii) {
    // A shown order takes no typing: keys other than Enter are swallowed with a message, and Enter
    // is let through without one.
    if (!blnEditing) {
        if (keyAscii != 13) {
            keyAscii = 0;
            Info(msg::Locked(), 0);
        }
        return;
    }
    QWidget* active = ActiveControl(this);
    if (keyAscii == 13) {
        // The contract box is a field as any other: Enter moves on and puts
        // no line break into it (a template brings the lines a contract has).
        if (active == vsF1) return;
        // Used up here, since the focus is moved by the code below; the same Enter must not act in
        // the box as well. An Enter in the lines grid has already returned above and is handled by
        // the grid's own events.
        keyAscii = 0;
        if (active == kvtShipAddress) {
            EnterLines();
            return;
        }
        if (active == kvtShipWay) {
            // The shipping method is optional, so an empty box goes straight on to the delivery
            // date on page 1. A typed one is checked first, while its page is still shown, and an
            // empty text after the check means that it was refused.
            if (!kvtShipWay->Text().isEmpty()) {
                ShipWayValidate();
                // A way refused, its picker left, is asked for again here.
                if (kvtShipWay->Text().isEmpty()) return;
            }
            vsTab->SetCurrTab(1);
            kvtShipDate->setFocus();
            return;
        }
        FocusNextField(this);
        return;
    }
    // Two stages: characters refused in the whole window are dropped first, then the order date,
    // the prepayment and the template narrow the rest. The template box takes no typed character
    // because its path comes from the file dialog.
    keyAscii = DbAccess::FilterCharKey(keyAscii, kRefusedChars, false, false);
    if (keyAscii == 0) return;
    if (active == kvtDate)
        keyAscii = FilterDateKey(keyAscii);
    else if (active == txtPrePay)
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789."), true, true);
    else if (active == kvtTemplate)
        keyAscii = 0;
}

void frmSOrder::closeEvent(QCloseEvent* event) {
    // The same conditions as in newdata decide whether to ask, so a stored order that is only
    // shown closes at once. Answering no falls through to the base class and drops the entry.
    if (blnEditing && ShownAmount(lblAmount->text()) != 0 && !kvtCustID->Text().isEmpty() &&
        !kvtSaleOrderID->Text().isEmpty()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A save refused or failed keeps the window open with the entry.
        if (answer == ui::vbYes && !SaveFromToolbar()) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}

// ---- header fields ------------------------------------------------------------------

void frmSOrder::SaleOrderIDButton() {
    // Lists orders of type 订单 only, each with its customer's name. A picked row without a number
    // is treated as a wish for a blank order; otherwise the number is put in the box, from which
    // DataRead takes it.
    const bool picked = Pick(QStringLiteral("SELECT sOrder.SaleOrderID as 订单号, sCustomers.CustName as 客户名称 "
                                            "FROM sCustomers INNER JOIN sOrder ON sCustomers.CustID = sOrder.CustID "
                                            " where  sOrder.OrderType='订单' ORDER BY sOrder.SaleOrderID "));
    if (!picked) return;
    kvtSaleOrderID->SetText(gPopResult.value(1).toString());
    if (kvtSaleOrderID->Text().isEmpty()) {
        dataclear();
        SetDefaults();
    } else {
        DataRead();
    }
}

void frmSOrder::SaleOrderIDLeave() {
    // The box is disabled while a stored order is being modified, and leaving it then does
    // nothing. Otherwise there are three outcomes: the number of an existing order loads that
    // order, another number is kept for the new one, and an empty box gets a proposed number.
    if (!kvtSaleOrderID->Enabled()) return;
    try {
        const QString typed = kvtSaleOrderID->Text();
        if (!typed.isEmpty()) {
            if (gConn->Exists(QStringLiteral("select 1 from sOrder where OrderType='订单' and SaleOrderID=?"), {typed}))
                DataRead();
            return;
        }
        kvtSaleOrderID->SetText(ProposeOrderNumber(*gConn));
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

bool frmSOrder::DateValidate() { return PutDateText(kvtDate, DateTextOrProposed); }

void frmSOrder::SaleRepButton() {
    if (!blnEditing) return;
    // The left join keeps employees without a department in the list. The result holds the code at
    // 1, the name at 2 and the department at 3.
    if (!Pick(QStringLiteral("SELECT gEmployee.EmpId as 代码, gEmployee.EmpName as 姓名, gDept.DeptName as 部门 "
                             "FROM gEmployee left JOIN gDept ON gEmployee.DeptID = gDept.DeptId Order by EmpId")))
        return;
    SetControlTag(kvtSaleRep, gPopResult.value(1).toString());
    kvtSaleRep->SetText(gPopResult.value(2).toString());
    LblDept->setText(gPopResult.value(3).toString());
}

void frmSOrder::SaleRepValidate() {
    // The box shows a name and the tag holds the code that is saved. Emptying the box has to empty
    // the tag too, or the order would keep a representative who is no longer shown.
    if (kvtSaleRep->Text().isEmpty()) {
        SetControlTag(kvtSaleRep, QString());
        return;
    }
    FillSaleRepInfo();
}

void frmSOrder::FillSaleRepInfo() {
    // Accepts a code or a name in the box and replaces it with the name, putting the code in the
    // tag. DataRead relies on this as well: it places the stored code in the box and lets this
    // method turn it into the name and department. An unknown entry goes to RefuseCode.
    if (kvtSaleRep->Text().isEmpty()) return;
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT gEmployee.EmpId, gEmployee.EmpName, gDept.DeptName as 所属部门 "
                           "FROM gEmployee left JOIN gDept ON gEmployee.DeptID = gDept.DeptId Order by EmpId"));
        if (rs.IsEOF()) {
            kvtSaleRep->SetText(QString());
            SetControlTag(kvtSaleRep, QString());
            return;
        }
        // A match leaves the recordset on the row found, from which the next lines read name, code
        // and department.
        if (FindCodeOrName(rs, kvtSaleRep->Text(), QStringLiteral("EmpName"), QStringLiteral("EmpId"))) {
            kvtSaleRep->SetText(FieldValue(rs.Fields(QStringLiteral("EmpName"))).toString());
            SetControlTag(kvtSaleRep, FieldValue(rs.Fields(QStringLiteral("EmpId"))).toString());
            LblDept->setText(FieldValue(rs.Fields(QStringLiteral("所属部门"))).toString());
        } else {
            RefuseCode(kvtSaleRep);
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSOrder::ClearCustomer() {
    kvtCustID->SetText(QString());
    ClearCustomerShown();
}

// Clears what was derived from the customer but not the code itself, so that CustValidate can
// still hand the typed code to RefuseCode. ClearCustomer is the form that drops the code too.
void frmSOrder::ClearCustomerShown() {
    for (QLabel* l : {lblCustName, lblInvoiceAddress, lblPostalCode1, lblPostalCode2, lblViaStation}) l->clear();
    kvtShipAddress->SetText(QString());
}

void frmSOrder::InvoiceAddressFill(bool fullForm) {
    // Fills the invoice address and takes it as the default ship-to address. With fullForm, used
    // when a customer is chosen, the ship-to postal code and station come from it as well; without
    // it, used when an order is loaded, those two are left alone. There is no error handling here:
    // DbError goes to the caller, and each caller has it inside a try.
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT * FROM sCustAddress WHERE custID=? and AddressType='发票地址'"),
                             {TrimSpaces(kvtCustID->Text())});
    if (rs.IsEOF()) {
        // A customer without an invoice address shows none, never the
        // previous customer's.
        lblInvoiceAddress->clear();
        lblPostalCode1->clear();
        if (fullForm) {
            lblPostalCode2->clear();
            lblViaStation->clear();
        }
        kvtShipAddress->SetText(QString());
        return;
    }
    // Joined without separators, in the same order as Province||City||Address in the ship-to
    // queries, so that the default can be matched there as one of the customer's addresses.
    lblInvoiceAddress->setText(FieldText(rs, "Province") + FieldText(rs, "City") + FieldText(rs, "Address"));
    lblPostalCode1->setText(FieldText(rs, "PostalCode"));
    if (fullForm) {
        lblPostalCode2->setText(FieldText(rs, "PostalCode"));
        lblViaStation->setText(FieldText(rs, "ViaStation"));
    }
    kvtShipAddress->SetText(lblInvoiceAddress->text());
}

void frmSOrder::CustButton() {
    if (!blnEditing) return;
    try {
        // Tells an empty customer table apart from a picker left without a choice: the first gets
        // a message, the second returns quietly.
        if (!gConn->Exists(QStringLiteral("SELECT 1 FROM sCustomers"))) {
            Info(QStringLiteral("请先维护客户档案!"), 0);
            return;
        }
        if (!Pick(QStringLiteral("SELECT CustID as 客户代码,CustName as 客户名称 FROM sCustomers where [Active]=1  "
                                 "ORDER BY CustID  ")))
            return;
        kvtCustID->SetText(gPopResult.value(1).toString());
        lblCustName->setText(gPopResult.value(2).toString());
        if (IsBlank(kvtCustID->Text())) {
            ClearCustomer();
            kvtShipAddress->SetLocked(true);
            return;
        }
        // With a customer taken, the ship-to address may be changed; the call below fills it with
        // the invoice address to start from.
        kvtShipAddress->SetLocked(false);
        InvoiceAddressFill(true);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSOrder::CustValidate() {
    if (kvtCustID->Text().isEmpty()) return;
    try {
        // Only active customers are accepted for an entry. FillCustomerInfo, which serves stored
        // orders, does not ask for this.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT CustID as 客户代码,CustName as 客户名称 FROM sCustomers where [Active]=1 "
                           "ORDER BY CustID  "));
        if (rs.IsEOF()) {
            ClearCustomerShown();
            kvtShipAddress->SetLocked(true);
            return;
        }
        rs.Find(QStringLiteral("客户代码='") + SqlQuote(kvtCustID->Text()) + QStringLiteral("'"));
        if (rs.IsEOF()) {
            // The former customer's name and addresses go first, so that they do not stand beside
            // a code they do not belong to.
            ClearCustomerShown();
            RefuseCode(kvtCustID, [this] { CustButton(); });
            return;
        }
        lblCustName->setText(FieldValue(rs.Fields(QStringLiteral("客户名称"))).toString());
        // The lock follows the window's state: open for an entry, closed while a stored order is
        // only shown.
        kvtShipAddress->SetLocked(!blnEditing);
        InvoiceAddressFill(true);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSOrder::FillCustomerInfo() {
    // Serves DataRead. The customer is looked up by code whether active or not, so an order keeps
    // showing the name of a customer who has since been made inactive. A code that is not found is
    // cleared together with its details. Errors pass to DataRead, which catches them.
    const bool has = !kvtCustID->Text().isEmpty();
    if (!has) {
        ClearCustomerShown();
        kvtShipAddress->SetLocked(true);
    } else {
        kvtShipAddress->SetLocked(!blnEditing);
    }
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT CustName FROM sCustomers where CustID=?"), {kvtCustID->Text()});
    if (rs.IsEOF()) {
        if (has) ClearCustomer();
        return;
    }
    lblCustName->setText(FieldValue(rs.Fields(0)).toString());
    InvoiceAddressFill(false);
}

void frmSOrder::ShipAddressButton() {
    if (!blnEditing) return;
    if (kvtCustID->Text().isEmpty()) {
        Info(QStringLiteral("请先选择客户!"), 0);
        return;
    }
    // The picker takes its query as plain text, without parameters, so the customer code is put in
    // through SqlQuote.
    if (!Pick(QStringLiteral("SELECT Province||City||Address as 到达地址,postalcode as 邮编,viaStation as 路过站 "
                             "FROM sCustAddress WHERE CustID ='") +
              SqlQuote(kvtCustID->Text()) + QStringLiteral("'")))
        return;
    kvtShipAddress->SetText(gPopResult.value(1).toString());
    lblPostalCode2->setText(gPopResult.value(2).toString());
    lblViaStation->setText(gPopResult.value(3).toString());
}

void frmSOrder::ShipAddressValidate() {
    // A ship-to address need not be on file. If it matches one of the customer's addresses, the
    // postal code and station are filled from that row; otherwise both are cleared, so that a
    // freely typed address does not carry those of another.
    if (blnEditing && !kvtShipAddress->Text().isEmpty()) {
        try {
            Recordset rs = gConn->OpenRecordset(
                QStringLiteral("SELECT Province||City||Address as 到达地址,postalcode as 邮编,viaStation as 路过站 "
                               "FROM sCustAddress WHERE CustID=? and Province||City||Address=?"),
                {kvtCustID->Text(), kvtShipAddress->Text()});
            if (!rs.IsEOF()) {
                kvtShipAddress->SetText(FieldValue(rs.Fields(0)).toString());
                lblPostalCode2->setText(FieldValue(rs.Fields(1)).toString());
                lblViaStation->setText(FieldValue(rs.Fields(2)).toString());
            } else {
                lblPostalCode2->clear();
                lblViaStation->clear();
            }
        } catch (const DbError& e) {
            ShowDbError(e);
        }
    }
    // Ready for the first line.
    vsF1->SetRow(1);
    vsF1->SetCol(0);
}

void frmSOrder::PayMethodButton() {
    if (!blnEditing) return;
    if (!Pick(kPayTermsSql)) return;
    kvtPayMethod->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtPayMethod, gPopResult.value(1).toString());
}

void frmSOrder::PayMethodValidate() {
    // An emptied box names no method, and its code goes with it.
    if (kvtPayMethod->Text().isEmpty()) {
        SetControlTag(kvtPayMethod, QString());
        return;
    }
    try {
        // The typed text may be a code or a name. After a first check the box holds the name, so a
        // second run, as when a save follows the leaving check, finds the method by name.
        Recordset rs = gConn->OpenRecordset(kPayTermsSql);
        // With no payment methods on file there is nothing to check against, and both box and tag
        // are left as they are.
        if (rs.IsEOF()) return;
        if (FindCodeOrName(rs, kvtPayMethod->Text(), QStringLiteral("代码"), QStringLiteral("结算方式"))) {
            kvtPayMethod->SetText(FieldValue(rs.Fields(1)).toString());
            SetControlTag(kvtPayMethod, FieldValue(rs.Fields(0)).toString());
        } else {
            // The method is asked for again in its own box when its picker
            // is left without a pick.
            RefuseCode(kvtPayMethod, [this] { PayMethodButton(); });
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSOrder::ShipWayButton() {
    if (!blnEditing) return;
    if (!Pick(kShipViaSql)) return;
    kvtShipWay->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtShipWay, gPopResult.value(1).toString());
}

void frmSOrder::ShipWayValidate() {
    // Follows PayMethodValidate, with two differences: it does nothing while an order is only
    // shown, and an empty method is acceptable, since datasave does not require one.
    if (!blnEditing) return;
    if (kvtShipWay->Text().isEmpty()) {
        SetControlTag(kvtShipWay, QString());
        return;
    }
    try {
        Recordset rs = gConn->OpenRecordset(kShipViaSql);
        if (rs.IsEOF()) return;
        if (FindCodeOrName(rs, kvtShipWay->Text(), QStringLiteral("代码"), QStringLiteral("运输方式"))) {
            kvtShipWay->SetText(FieldValue(rs.Fields(1)).toString());
            SetControlTag(kvtShipWay, FieldValue(rs.Fields(0)).toString());
        } else {
            RefuseCode(kvtShipWay, [this] { ShipWayButton(); });
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSOrder::InvoiceTypeButton() {
    if (!blnEditing) return;
    // The invoice type is stored by its name, so there is no code to put in a tag.
    if (Pick(QStringLiteral("SELECT InvoiceType as 发票类型,TaxPayto as 纳税机关 FROM sInvoiceType")))
        kvtInvoiceType->SetText(gPopResult.value(1).toString());
}

void frmSOrder::ShipDateButton() {
    if (!blnEditing) return;
    // The date picker is given the window and the area key but no box, so the focus is put on the
    // delivery date first.
    kvtShipDate->setFocus();
    ShowDatePicker(this, areaKey_);
}

// The wished delivery day may be left blank; a date typed is put in the
// stored form, and a text that is no date is said and asked again. A stored
// order only shown asks nothing.
bool frmSOrder::ShipDateValidate() { return !blnEditing || PutDateText(kvtShipDate, DateTextOrBlank); }

void frmSOrder::TemplateButton() {
    if (!blnEditing) return;
    const QString path = ui::GetOpenFileName(this, QString(), QStringLiteral("*.txt|*.txt"));
    // A cancelled dialog or a file that is gone changes nothing. Otherwise the path is shown and,
    // if the file can be read, its text replaces the contract.
    if (path.isEmpty() || !QFile::exists(path)) return;
    kvtTemplate->SetText(path);
    QString text;
    if (ReadTemplate(path, &text)) rtbContract->setPlainText(text);
}

void frmSOrder::TemplateLeave() {
    // An empty box or a file that cannot be read leaves the contract as it is.
    QString text;
    if (ReadTemplate(kvtTemplate->Text(), &text)) rtbContract->setPlainText(text);
}

QString frmSOrder::FormatPrice(QString& strPrice) const {
    // Trims the caller's string in place and returns a format chosen by what is left: " 12.5 "
    // becomes "12.5" and gives "0.00", while "12" gives "0".
    strPrice = TrimSpaces(strPrice);
    return strPrice.contains(QLatin1Char('.')) ? QStringLiteral("0.00") : QStringLiteral("0");
}

// ---- the lines grid ----------------------------------------------------------------

quint32 frmSOrder::RowColour(int row) const {
    // Odd rows are plain, and even rows take the grid's alternate colour if it has a valid one.
    // The cell methods use the result as the selection colour, so that a selected row looks like
    // any other and only the highlighted cell stands out.
    if (row % 2 == 1) return kPlainBack;
    const QColor c = vsF1->BackColorAlternate();
    return c.isValid() ? kvctl::QColorToOleColor(c) : kPlainBack;
}

// Amounts of a loaded order are written with separators, such as 1,234.00, so cells are read as
// amount text rather than as bare numbers.
double frmSOrder::CellNumber(int row, int col) const { return AmountOfText(vsF1->TextMatrix(row, col)); }

void frmSOrder::ClearLineCells(int row, int lastCol) {
    for (int c = 0; c <= lastCol; ++c) vsF1->SetTextMatrix(row, c, QString());
}

void frmSOrder::CellEnter() {
    if (!blnEditing) return;
    vsF1->SetTabBehavior(flexTabCells);
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1 || col < 0) return;
    const QString code = vsF1->TextMatrix(row, 0);
    // Quantity, price and amount open only on a line that has a code. A code may be entered only
    // where the row above has one, which keeps the lines free of gaps; for row 1 the heading text
    // above counts.
    const bool editable = (!code.isEmpty() && (col == 4 || col == 5 || col == 6)) ||
                          (col == 0 && !vsF1->TextMatrix(row - 1, 0).isEmpty());
    vsF1->SetEditable(editable);
    const QColor rowColour = kvctl::OleColorToQColor(RowColour(row));
    if (row > 1 && code.isEmpty() && vsF1->TextMatrix(row - 1, 0).isEmpty()) {
        vsF1->SetBackColorSel(rowColour);
        kvtPayMethod->setFocus();
        return;
    }
    vsF1->SetBackColorSel(rowColour);
    vsF1->SetForeColorSel(Qt::black);
    auto highlight = [&] {
        vsF1->SetCell(flexcpBackColor, row, col, QVariant(int(kCellHighlight)));
        vsF1->SetCell(flexcpForeColor, row, col, QVariant(int(kCellText)));
    };
    try {
        switch (col) {
            case 0:
                highlight();
                vsF1->SetColComboList(0, QStringLiteral("..."));
                break;
            case 4:
                highlight();
                // The button opens the package unit drop-down, which works from the item's package
                // note; without a note the quantity is simply typed.
                vsF1->SetColComboList(4, vsF1->TextMatrix(row, 7).isEmpty() ? QString() : QStringLiteral("..."));
                break;
            case 5: {
                highlight();
                // Looked up each time the cell is entered, because the answer depends on the item
                // of the current line: the button appears only if the item has prices of its own
                // to choose from.
                const bool prices =
                    !code.isEmpty() &&
                    gConn->Exists(QStringLiteral("select 1 from iItemPriceS where itemId=? limit 1"), {code});
                vsF1->SetColComboList(5, prices ? QStringLiteral("...") : QString());
                break;
            }
            case 6: highlight(); break;
            default: break;
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSOrder::CellLeave() {
    // Relies on Row and Col still naming the cell that is being left. Resetting the cell colours
    // to an empty value lets the row's own colours show again. The range check covers a current
    // row beyond the present row count.
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1 || col < 0 || row >= vsF1->Rows()) return;
    vsF1->SetCell(flexcpBackColor, row, col, QVariant());
    vsF1->SetCell(flexcpForeColor, row, col, QVariant());
    vsF1->SetBackColorSel(kvctl::OleColorToQColor(RowColour(row)));
    vsF1->SetForeColorSel(Qt::black);
}

void frmSOrder::GridClick() {
    if (!blnEditing) return;
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1 || vsF1->TextMatrix(row, 0).isEmpty()) return;
    // A click starts typing at once in a quantity or price without a button. Where there is a
    // button, the click is left to it.
    if ((col == 4 && vsF1->ColComboList(4).isEmpty()) || (col == 5 && vsF1->ColComboList(5).isEmpty()))
        vsF1->EditCell();
}

void frmSOrder::GridKeyDown(int& keyCode, int) {
    if (!blnEditing) return;
    const int col = vsF1->Col();
    // Starting to type takes the button off the column, so that the key meets a plain editor;
    // CellEnter puts the button back when such a cell is entered again.
    if (col == 0 || col == 4 || col == 5) vsF1->SetColComboList(col, QString());
    // Enter may arrive as character code 13 or as one of Qt's two key codes, for the main key and
    // the keypad.
    if (keyCode != 13 && keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter) return;
    keyCode = 0;
    LinesEnter();
}

// The cells a key is typed into: the code of a line, or of the empty row
// under the last line (the heading row counts as a line for row 1), and a
// line's quantity, price and amount.
bool frmSOrder::CellTakesKey(int row, int col) const {
    if (row < 1 || row >= vsF1->Rows()) return false;
    if (col == 0) return !vsF1->TextMatrix(row - 1, 0).isEmpty();
    return col >= 4 && col <= 6 && !vsF1->TextMatrix(row, 0).isEmpty();
}

// Enter in the lines, on a cell or in its editor: the edit is taken first (a
// refused one stays to be typed again; a cell check may place the cursor
// itself). Then from a line's code past its name, model and unit to the
// quantity, and on from cell to cell that takes a key, a typed price on to
// its amount where the price's check leaves the cursor; a line with no code ends
// the lines and the keyboard goes on to the settlement method.
void frmSOrder::LinesEnter() {
    // The edit checks use cursorPlaced_ to say that they have already put the cursor where it
    // belongs, as CellAfterEdit does when a typed price moves on to the amount.
    EnterAlongItemLine(
        this, vsF1, cursorPlaced_, [this](int r, int c) { return CellTakesKey(r, c); }, [this] { CellLeave(); },
        kvtPayMethod);
}

void frmSOrder::QuantityChecks(int row, const QString& typed, bool& cancel) {
    // Serves two callers. CellValidate passes the typed text while the editor is open; CellButton
    // has already written the cell and passes an empty text. An item not found ends the check with
    // the line's amount unchanged.
    const QString code = vsF1->TextMatrix(row, 0);
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select CurrentQty from iItem where Itemid=?"), {code});
    if (rs.IsEOF()) return;
    const float stock = float(FieldValue(rs.Fields(0)).toDouble());
    // The cell is written before the grid takes the edit, so that the calculation below reads the
    // new quantity and not the old one.
    if (!typed.isEmpty()) vsF1->SetTextMatrix(row, 4, typed);
    const QString qtyText = vsF1->TextMatrix(row, 4);
    // Both sides are compared as float. A stock of 0.1 and a typed 0.1 become the same value that
    // way, so a quantity equal to the stock raises no question.
    if (float(AmountOfText(qtyText)) > stock) {
        const QString question = QStringLiteral("现销售数量: ") + qtyText + QStringLiteral("    实际库存数量: ") +
                                 rt::SingleText(stock) + QStringLiteral("\n确认数量正确吗?");
        if (Info(question, ui::vbYesNo) == ui::vbNo) {
            // After a no, the code still runs on to the calculation: with the quantity empty the
            // amount becomes 0, and the line leaves the subtotal.
            vsF1->SetTextMatrix(row, 4, QString());
            if (vsF1->IsEditing()) vsF1->SetEditText(QString());
            cancel = true;
            vsF1->RefuseEdit();
        } else if (!vsF1->IsEditing()) {
            // A quantity from the package units, confirmed: on to the price.
            vsF1->SetCol(5);
        }
        // A typed one, confirmed, stays on the quantity: the Enter or Tab
        // that ends its edit moves on from there to the price.
    }
    const double qty = CellNumber(row, 4), price = CellNumber(row, 5);
    // 3 pieces at 12.50 give 37.50. If either factor is zero or blank the amount is 0, so on a
    // line whose amount was typed by hand, a new quantity brings the amount to 0 until a price is
    // entered.
    const double amount = (qty == 0 || price == 0) ? 0 : Currency(price * qty);
    vsF1->SetTextMatrix(row, 6, rt::NumberText(amount));
    SumOrderAmount();
}

void frmSOrder::CellValidate(int row, int col, bool& cancel) {
    // Checks a cell while its editor is still open: the new text is in EditText, and the cell
    // still holds the old one. Setting cancel together with RefuseEdit keeps the editor on the
    // cell; a text let through goes on to CellAfterEdit, which fills the rest of the line.
    if (!blnEditing) return;
    const QString typed = vsF1->EditText();
    try {
        if (col == 0) {
            if (typed.isEmpty()) return;
            if (!gConn->Exists(QStringLiteral("SELECT 1 From iItem where Itemid=?"), {typed})) {
                const bool toCard = FormParts::OfferNewItem(typed);
                // Whatever the answer, the unknown code must not stay beside the details of the
                // item that stood here before, so the line is emptied and its amount taken out of
                // the subtotal.
                ClearLineCells(row, 6);
                vsF1->SetEditText(QString());
                SumOrderAmount();
                if (toCard) {
                    // The line stays empty with its code current: closed, the
                    // card gives the keyboard back to it for the code saved.
                    pendingCol_ = 0;
                    cursorPlaced_ = true;
                } else {
                    // No: the code cell is asked again, for another code.
                    cancel = true;
                    vsF1->RefuseEdit();
                }
                return;
            }
            for (int c = 0; c < vsF1->Cols(); ++c) vsF1->SetCell(flexcpForeColor, row, c, QVariant(0));
            return;
        }
        // Quantity and price mean nothing without an item, so on a row with no code they are not
        // checked.
        if (vsF1->TextMatrix(row, 0).isEmpty()) return;
        if (col == 4) {
            QuantityChecks(row, typed, cancel);
        } else if (col == 5) {
            Recordset rs = gConn->OpenRecordset(QStringLiteral("select cost,retail from iItem where ItemId=?"),
                                                {vsF1->TextMatrix(row, 0)});
            // An item that is not found counts as costing 0, so a price of 0 or more then raises
            // no question.
            const double cost = rs.IsEOF() ? 0 : Currency(FieldValue(rs.Fields(0)).toDouble());
            // As with the quantity, the price is written early for the calculation below; an
            // emptied price becomes 0.
            vsF1->SetTextMatrix(row, 5, typed.isEmpty() ? QStringLiteral("0") : typed);
            // At a cost of 10.00, a price of 9.5 is asked about and 10 is not. An empty price
            // reads as 0, so it is asked about whenever the cost is above 0. After a no, the price
            // is 0, and the code below brings the amount and the subtotal into line.
            if (rt::Val(typed) < cost) {
                if (Info(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), ui::vbYesNo) == ui::vbNo) {
                    vsF1->SetTextMatrix(row, 5, QStringLiteral("0"));
                    vsF1->SetEditText(QStringLiteral("0"));
                    cancel = true;
                    // The "0" selected: the price typed next replaces it.
                    vsF1->RefuseEdit();
                }
            }
            const double qty = CellNumber(row, 4), price = CellNumber(row, 5);
            const double amount = (qty == 0 || price == 0) ? 0 : Currency(price * qty);
            if (amount > kAmountCeiling) {
                Info(kAmountOverflow, 0);
                vsF1->SetTextMatrix(row, 6, QStringLiteral("0"));
                cancel = true;
                vsF1->RefuseEdit();
                return;
            }
            vsF1->SetTextMatrix(row, 6, rt::NumberText(amount));
            SumOrderAmount();
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSOrder::CellAfterEdit(int row, int col) {
    if (!blnEditing) return;
    // A column to go to once the edit is done, set by CellValidate when an unknown code leads to
    // the item card. It is taken and reset to -1 straight away, so that it serves this edit only;
    // the move is made at the end of the method, after the line has been cleared.
    const int moveTo = pendingCol_;
    pendingCol_ = -1;
    try {
        if (col == 0) {
            const QString code = vsF1->TextMatrix(row, 0);
            if (code.isEmpty()) {
                ClearLineCells(row, 7);
                SumOrderAmount();
            } else {
                Recordset rs = gConn->OpenRecordset(
                    QStringLiteral("SELECT ItemID AS 代码, ItemName AS 货品名称, Model AS 规格型号,Unit AS 单位, "
                                   "retail, multipackagenote From iItem where active=1 and ItemID=?"),
                    {code});
                if (rs.IsEOF()) {
                    if (!gConn->Exists(QStringLiteral("select 1 from iItem where active=1")))
                        vsF1->SetTextMatrix(row, 0, QString());
                } else {
                    // The scan stops at the first row holding the code, whatever its case. The
                    // edited row holds it too, so a row is found in any event, and a different one
                    // means an earlier line has the item: with A1 in row 2, typing a1 in row 4
                    // gives first = 2 and is refused.
                    int first = -1;
                    for (int r = 1; r < vsF1->Rows(); ++r)
                        if (vsF1->TextMatrix(r, 0).compare(code, Qt::CaseInsensitive) == 0) {
                            first = r;
                            break;
                        }
                    if (first != row) {
                        Info(QStringLiteral("此货品已录入!"), 0);
                        ClearLineCells(row, 6);
                        // The cleared line's amount leaves the subtotal too.
                        SumOrderAmount();
                        vsF1->SetRow(row);
                        // Its code is asked again.
                        vsF1->RefuseEdit();
                        return;
                    }
                    // A new line starts with quantity 1, so the retail price is its amount as
                    // well. The code is written back as the item table spells it.
                    const QString retail = rt::NumberText(FieldValue(rs.Fields(4)).toDouble());
                    vsF1->SetTextMatrix(row, 0, FieldValue(rs.Fields(0)).toString());
                    vsF1->SetTextMatrix(row, 1, FieldValue(rs.Fields(1)).toString());
                    vsF1->SetTextMatrix(row, 2, FieldValue(rs.Fields(2)).toString());
                    vsF1->SetTextMatrix(row, 3, FieldValue(rs.Fields(3)).toString());
                    vsF1->SetTextMatrix(row, 4, QStringLiteral("1"));
                    vsF1->SetTextMatrix(row, 5, retail);
                    vsF1->SetTextMatrix(row, 6, retail);
                    vsF1->SetTextMatrix(row, 7, FieldValue(rs.Fields(5)).toString());
                    // The unit is the last cell before the quantity, so the Enter or Tab that
                    // ended the code goes on to column 4. CellButton recognises a filled line by
                    // this position.
                    vsF1->SetCol(3);
                    if (row == vsF1->Rows() - 1) AddLineRow();
                    SumOrderAmount();
                }
            }
        } else if (col == 5) {
            if (vsF1->TextMatrix(row, 5).isEmpty()) vsF1->SetTextMatrix(row, 5, QStringLiteral("0"));
            // A price typed goes on to its amount, as Enter on a price left as it is.
            vsF1->SetCol(6);
            cursorPlaced_ = true;
        } else if (col == 6) {
            if (!vsF1->TextMatrix(row, 0).isEmpty()) {
                // A typed amount stands on its own. Quantity and price are emptied because their
                // product need no longer match it; datasave still keeps the line, since it goes by
                // the code and the amount.
                vsF1->SetTextMatrix(row, 4, QString());
                vsF1->SetTextMatrix(row, 5, QString());
                SumOrderAmount();
            }
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    if (moveTo >= 0) vsF1->SetCol(moveTo);
}

void frmSOrder::CellButton(int row, int col) {
    if (!blnEditing || row < 1) return;
    try {
        if (col == 0) {
            // Does not go through Pick, because the stock column has to be given the quantity
            // format after the picker has loaded and before it is shown. The joins list an item
            // once for each warehouse entry, and once with no warehouse if it has none.
            gPopSQL = QStringLiteral(
                " SELECT iItem.ItemID AS 代码, iItem.ItemName AS 货品名称, iItem.Model AS 规格, iWarehouse.WHName AS "
                "仓库, iInv.QuantityInStock AS 当前库存  FROM (iitem LEFT JOIN iInv ON iitem.ItemID = iInv.ItemID) "
                "left join iWarehouse  ON iWarehouse.WareHouseID = iInv.WarehouseID where iItem.active=1 order by "
                "iItem.itemid,iWarehouse.WareHouseID ");
            frmPop* pop = frmPop::Instance();
            pop->appMod = areaKey_;
            pop->myForm = this;
            pop->Load();
            if (pop->vsFG) pop->vsFG->SetColFormat(4, DbAccess::NumberFormat(intQuantityPrecision));
            // No events are let through here: keys typed after the pick are
            // for the cell the pick leaves current, taken once it is done.
            ui::ExecModal(pop);
            if (!gPopResult.value(0).toBool()) return;
            vsF1->SetTextMatrix(row, 0, gPopResult.value(1).toString());
            // A cell filled by code raises no edit event, so the step that follows a typed code is
            // called directly. It completes the line, or clears it if an earlier line has the
            // item.
            CellAfterEdit(row, 0);
            // As the Tab after a typed code: from the filled line's unit on to its quantity.
            if (vsF1->Row() == row && vsF1->Col() == 3 && !vsF1->TextMatrix(row, 0).isEmpty()) vsF1->SetCol(4);
        } else if (col == 4) {
            const QString note = vsF1->TextMatrix(row, 7);
            // Turns the quantity from the line's unit into base units, then ConvertPackageQty puts
            // that into the units of the note. The drop-down receives both in its tag, the note
            // before the @ and the quantity after it.
            const float factor = GetUnitFactor(vsF1->TextMatrix(row, 3), note);
            const float base = float(CellNumber(row, 4)) * factor;
            frmPItemUnit* unit = frmPItemUnit::Instance();
            unit->appMod = areaKey_;
            unit->myForm = this;
            unit->SetTag(note + QStringLiteral("@") + ConvertPackageQty(base, note));
            unit->ShowUnit();
            ui::ExecModal(unit);
            // The drop-down hands its result back through the window's tag;
            // the tag keeps the area key once the result is read.
            const QString result = ControlTag(this);
            SetControlTag(this, areaKey_);
            // The total follows the # in the result: a text ending in #24 sets the quantity to 24.
            // With no # or nothing after it, the line keeps its quantity.
            const int hash = result.indexOf(QLatin1Char('#'));
            const QString total = hash < 0 ? QString() : result.mid(hash + 1);
            if (total.isEmpty()) return;
            vsF1->SetTextMatrix(row, 4, rt::SingleText(float(rt::Val(total))));
            // No editor is open here, so cancel has no edit to hold back; QuantityChecks empties
            // the cell itself if the stock question is answered with no. The empty text tells it
            // to read the quantity from the cell.
            bool cancel = false;
            QuantityChecks(row, QString(), cancel);
        } else if (col == 5) {
            // The chosen price is the second column of the picker, at 2 in gPopResult. The column
            // name Order is quoted because it is an SQL keyword.
            if (!Pick(QStringLiteral("SELECT PriceName AS 价格类别, UnitPrice AS 价格 FROM iItemPriceS where "
                                     "ItemID='") +
                      SqlQuote(vsF1->TextMatrix(row, 0)) + QStringLiteral("' order by iItemPriceS.\"Order\" ")))
                return;
            vsF1->SetTextMatrix(row, 5, gPopResult.value(2).toString());
            const double qty = CellNumber(row, 4), price = CellNumber(row, 5);
            const double amount = (qty == 0 || price == 0) ? 0 : RoundTo(price * qty, 2);
            if (amount > kAmountCeiling) {
                Info(kAmountOverflow, 0);
                vsF1->SetTextMatrix(row, 6, QStringLiteral("0"));
                return;
            }
            vsF1->SetTextMatrix(row, 6, rt::NumberText(amount));
            SumOrderAmount();
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSOrder::AddLineRow() {
    // Keeps one empty row below the lines to type into. With 6 rows the last index is 5; if that
    // row has a code, the count becomes 7 and row 6 is the new one. If the last row is still
    // empty, nothing is added.
    const int last = vsF1->Rows() - 1;
    if (vsF1->TextMatrix(last, 0).isEmpty()) return;
    vsF1->SetRows(last + 2);
    vsF1->SetRowHeight(last + 1, 270);
}

void frmSOrder::SumOrderAmount() {
    // Adds up column 6 afresh each time, so it can be called after any change to the lines. Each
    // amount is rounded to two decimals before it is added: 10.004 and 5.128 count as 10.00 and
    // 5.13 and give 15.13. Amounts of zero or less are left out.
    double sum = 0;
    // A grid of 32768 rows or more, heading included, is treated like a sum out of range, and the
    // loop is not entered.
    bool overflow = vsF1->Rows() >= 32768;
    for (int r = 1; !overflow && r < vsF1->Rows(); ++r) {
        const double amount = CellNumber(r, 6);
        if (amount > 0) sum = Currency(sum + Currency(RoundTo(amount, 2)));
        if (!std::isfinite(sum) || std::fabs(sum) > kCurrencyMax) overflow = true;
    }
    // On overflow the subtotal is cleared and the current line, the one just entered, loses its
    // quantity, price and amount. blnValid then makes datasave refuse the order.
    if (overflow) {
        Info(kAmountOverflow, 0);
        subtotal_ = 0;
        lblAmount->clear();
        const int row = vsF1->Row();
        if (row >= 1 && row < vsF1->Rows())
            for (int c = 4; c <= 6; ++c) vsF1->SetTextMatrix(row, c, QString());
        blnValid = false;
        return;
    }
    subtotal_ = sum;
    // A sum of zero leaves the label blank instead of showing ￥0.00.
    lblAmount->setText(sum == 0 ? QString() : MoneyShown(sum));
}

void frmSOrder::ShipStatusRead() {
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT sOrderDetail.ItemID, iItem.ItemName, sOrderDetail.Unit, sOrderDetail.Qty, "
                           "sOrderDetail.QtyShiped, sOrderDetail.ThisShip FROM sOrderDetail INNER JOIN iItem ON "
                           "sOrderDetail.ItemID = iItem.ItemID where sOrderDetail.SaleOrderID=? order by "
                           "sOrderDetail.RowID"),
            {kvtSaleOrderID->Text()});
        // Counted before the grid is bound to the recordset, and used below to set the number of
        // rows.
        const int records = rs.RecordCount();
        vsF2->SetRedraw(false);
        vsF2->SetDataSource(rs);
        // Binding the grid to the recordset can bring in its own columns and headings, so
        // headings, widths, alignments and formats are set after it.
        vsF2->SetCols(6);
        const QStringList heads =
            QStringLiteral("货品代码|货品名称|单位|总销售数量|总发出数量|上次发出数量").split(u'|');
        const int widths[6] = {810, 1800, 540, 1260, 1080, 1080};
        const int aligns[6] = {flexAlignLeftCenter,  flexAlignLeftCenter,  flexAlignCenterCenter,
                               flexAlignRightCenter, flexAlignRightCenter, flexAlignRightCenter};
        for (int c = 0; c < 6; ++c) {
            vsF2->SetTextMatrix(0, c, heads[c]);
            vsF2->SetColWidth(c, widths[c]);
            vsF2->SetColAlignment(c, aligns[c]);
            vsF2->SetFixedAlignment(c, flexAlignCenterCenter);
            if (c >= 3) vsF2->SetColFormat(c, DbAccess::NumberFormat(intQuantityPrecision));
        }
        // One row for each line plus the heading: 3 lines give 4 rows. An order without lines
        // shows six blank rows under the heading.
        vsF2->SetRows(records > 0 ? records + 1 : 7);
        vsF2->SetRowHeight(-1, 270);
        SetGridFormat(vsF2, QStringLiteral("<<^>>>"), true);
        vsF2->SetEditable(false);
        vsF2->SetRedraw(true);
    } catch (const DbError& e) {
        // The error may come while redraw is off; without this the grid would stay frozen.
        vsF2->SetRedraw(true);
        ShowDbError(e);
    }
}

// ---- load ------------------------------------------------------------------------------

void frmSOrder::DataRead(const QString& orderNo) {
    kvtSaleOrderID->SetText(orderNo);
    DataRead();
}

void frmSOrder::DataRead() {
    // Loads the order whose number is in the box and leaves the window locked on it. If no such
    // order exists, the method returns before anything on the window has changed, so an entry in
    // progress is kept.
    const QString no = kvtSaleOrderID->Text();
    // The tag holds the number of the order already shown, so leaving the box again does not load
    // it a second time.
    if (no == ControlTag(kvtSaleOrderID)) return;
    try {
        // The stamp is taken before the order is read, so a change between
        // the two refuses the save rather than slip under it.
        LoadedRows stamp;
        stamp.Take(*gConn, SalesOrderRows(no));
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from sOrder where SaleOrderId=?"), {no});
        if (rs.IsEOF()) return;
        // Taken over only now that the order is known to exist; until then the window keeps the
        // stamp it had.
        loaded_ = stamp;
        LockControls(this, true);
        // Has to be set before the fields are filled: FillCustomerInfo locks or opens the ship-to
        // address by this flag.
        blnEditing = false;
        modifying_ = false;
        Frame4->show();
        Frame4->setEnabled(false);
        const bool runed = FieldValue(rs.Fields(QStringLiteral("Runed"))).toBool();
        const bool stopped = FieldValue(rs.Fields(QStringLiteral("stop"))).toBool();
        chkAudit->setChecked(runed);
        chkAudit->setEnabled(false);
        // These two flags decide later what the order allows: DataModify, DataDelete and DataAudit
        // test blnRuned, and datasave compares the stop box with blnStop.
        blnRuned = runed;
        blnStop = stopped;
        chkStop1->setChecked(stopped);
        chkStop1->setVisible(runed);

        const QString date = FieldText(rs, "OrderDate");
        kvtDate->SetText(rt::IsDate(date) ? DateTextOrToday(date) : date);
        kvtCustID->SetText(FieldText(rs, "CustId"));
        SetControlTag(kvtShipWay, FieldText(rs, "ShipwayId"));
        QString rep = FieldText(rs, "SaleRepId");
        // A stored 0 is taken as no representative, so that it is not looked up and refused as an
        // unknown code.
        if (rep == u"0") rep.clear();
        kvtSaleRep->SetText(rep);
        SetControlTag(kvtSaleRep, rep);
        kvtShipDate->SetText(FieldText(rs, "ShippedDate"));
        kvtTemplate->SetText(FieldText(rs, "ContractListId"));
        SetControlTag(kvtPayMethod, FieldText(rs, "PayType"));
        const double total = FieldNumber(rs, "TotalAmount");
        const double prepay = FieldNumber(rs, "Prepay");
        const double paid = FieldNumber(rs, "SumPayment");
        subtotal_ = total;
        lblAmount->setText(MoneyShown(total));
        txtPrePay->setText(MoneyShown(prepay));
        kvtInvoiceType->SetText(FieldText(rs, "InvoiceType"));
        txtOthers->setText(FieldText(rs, "Note"));
        const QString contract = FieldText(rs, "ContractList");
        // A single full stop is read as an order without a contract, and the box is shown empty.
        rtbContract->setPlainText(contract == u"." ? QString() : contract);
        txtContractNo->setText(FieldText(rs, "ContractNo"));
        // The open balance is worked out, not stored: a total of 1000 with 300 paid shows 700.
        txtCurBal->setText(MoneyShown(total - paid));
        txtAccCollection->setText(MoneyShown(paid));
        txtLastCollection->setText(MoneyShown(FieldNumber(rs, "LastReceive")));
        txtPrePay1->setText(MoneyShown(prepay));
        chkStop->setChecked(stopped);
        // "全部交付" tells whether every line is delivered.
        chkFinished->setChecked(FieldValue(rs.Fields(QStringLiteral("finished"))).toBool());
        FillSaleRepInfo();
        // FillSaleRepInfo empties the box when the stored code is not on file; the tag must not go
        // on holding a code for which no name is shown.
        if (!rep.isEmpty() && kvtSaleRep->Text().isEmpty()) SetControlTag(kvtSaleRep, QString());
        FillCustomerInfo();
        // Must come after FillCustomerInfo, which puts the customer's invoice address into this
        // box; the address stored with the order then replaces it.
        kvtShipAddress->SetText(FieldText(rs, "Shipto"));

        Recordset ship =
            gConn->OpenRecordset(kShipViaSql + QStringLiteral("where shipwayID=?"), {ControlTag(kvtShipWay)});
        if (!ship.IsEOF()) kvtShipWay->SetText(FieldValue(ship.Fields(1)).toString());
        Recordset pay =
            gConn->OpenRecordset(kPayTermsSql + QStringLiteral("where payMentID=?"), {ControlTag(kvtPayMethod)});
        if (!pay.IsEOF()) kvtPayMethod->SetText(FieldValue(pay.Fields(1)).toString());

        // Every line of the order, whatever its item's state: an item made
        // inactive or gone shows its stored code and figures.
        Recordset lines = gConn->OpenRecordset(
            QStringLiteral("select d.ItemId, d.unit, d.Qty, d.Price, d.amount, i.ItemID as known, i.ItemName, "
                           "i.Model, i.Unit as itemUnit, i.multipackagenote from sOrderDetail d left join iItem i on "
                           "i.ItemID=d.ItemId where d.SaleOrderId=? order by d.RowID"),
            {no});
        if (!lines.IsEOF()) {
            vsF1->SetRedraw(false);
            for (int r = 1; r < vsF1->Rows(); ++r)
                for (int c = 0; c < vsF1->Cols(); ++c) {
                    vsF1->SetTextMatrix(r, c, QString());
                    vsF1->SetCell(flexcpBackColor, r, c, QVariant());
                    vsF1->SetCell(flexcpForeColor, r, c, QVariant());
                }
            const int count = lines.RecordCount();
            // Up to four lines fit into the rows that are already there. With more, the grid gets
            // one row for each line and one for the heading, so 8 lines make 9 rows.
            if (count > 4) vsF1->SetRows(count + 1);
            const QString priceFormat = DbAccess::NumberFormat(intPricePrecision);
            for (int i = 1; !lines.IsEOF(); lines.MoveNext(), ++i) {
                // The left join leaves this column empty when the item is no longer on file. The
                // unit then comes from the order line; otherwise the item's present unit is shown.
                const bool known = !FieldText(lines, "known").isEmpty();
                vsF1->SetTextMatrix(i, 0, FieldText(lines, "ItemId"));
                vsF1->SetTextMatrix(i, 1, FieldText(lines, "ItemName"));
                vsF1->SetTextMatrix(i, 2, FieldText(lines, "Model"));
                vsF1->SetTextMatrix(i, 3, known ? FieldText(lines, "itemUnit") : FieldText(lines, "unit"));
                vsF1->SetTextMatrix(i, 4, rt::NumberText(FieldNumber(lines, "Qty")));
                vsF1->SetTextMatrix(i, 5, rt::Format(FieldNumber(lines, "Price"), priceFormat));
                vsF1->SetTextMatrix(i, 6, rt::Format(FieldNumber(lines, "amount"), kAmountFormat));
                vsF1->SetTextMatrix(i, 7, FieldText(lines, "multipackagenote"));
            }
            vsF1->SetRowHeight(-1, 270);
            vsF1->SetRow(1);
            vsF1->SetCol(1);
            vsF1->SetRedraw(true);
        }
        // Set last, after the lines have been read, so that a load broken off by an error can be
        // tried again with the same number.
        SetControlTag(kvtSaleOrderID, no);
        if (vsTab->CurrTab() == 2) ShipStatusRead();
    } catch (const DbError& e) {
        vsF1->SetRedraw(true);
        ShowDbError(e);
    }
}

// ---- save, stop and resume, delete, modify -------------------------------------------

bool frmSOrder::datasave() {
    // Saves one of two things. While a stored order is shown, the only change it can take is the
    // stop box; while editing, it saves the whole order. True tells closeEvent that the window may
    // go; each refusal or failure returns false and leaves what is on the window.
    if (!blnEditing) {
        // A hidden box belongs to an order that is not audited, and a box equal to blnStop has not
        // been changed: in both cases there is nothing to save.
        if (chkStop1->isHidden() || chkStop1->isChecked() == blnStop) {
            Info(EditStateMessage(QStringLiteral("保存")), 0);
            return false;
        }
        const bool stop = chkStop1->isChecked();
        // Only stopping is asked about; resuming a stopped order goes ahead at once.
        if (stop && Info(QStringLiteral("确实要中止该订单吗？"), ui::vbYesNo) != ui::vbYes) return false;
        SalesOrderStopResult result;
        try {
            result = StopSalesOrder(*gConn, kvtSaleOrderID->Text(), stop);
        } catch (const DbError& e) {
            ShowDbError(e);
            return false;
        }
        if (result == SalesOrderStopResult::Unchanged) Info(EditStateMessage(QStringLiteral("保存")), 0);
        if (result == SalesOrderStopResult::Unchanged || result == SalesOrderStopResult::VoucherRefused) {
            // Nothing changed: the box shows the order as it stands.
            chkStop1->setChecked(blnStop);
            return false;
        }
        blnStop = stop;
        chkStop->setChecked(stop);
        // In this case the order stays on the window with its stop state updated; after the other
        // successful results the window is made ready for a new order.
        if (result == SalesOrderStopResult::NothingOpen) return true;
        ResetForNew();
        return true;
    }

    if (IsBlank(kvtSaleOrderID->Text())) {
        Info(msg::RequiredMissing(), 0);
        kvtSaleOrderID->setFocus();
        return false;
    }
    if (IsBlank(kvtCustID->Text())) {
        Info(msg::RequiredMissing(), 0);
        kvtCustID->setFocus();
        return false;
    }
    const double total = ShownAmount(lblAmount->text());
    if (total == 0) {
        Info(QStringLiteral("无订货明细,请查证!"), 0);
        return false;
    }
    // Tests the code in the tag, not the text in the box, since the code is what is stored. The
    // page is switched before the focus is set because the payment box sits on page 0; the invoice
    // type below does the same for page 1.
    if (ControlTag(kvtPayMethod).isEmpty()) {
        Info(msg::RequiredMissing(), 0);
        vsTab->SetCurrTab(0);
        kvtPayMethod->setFocus();
        return false;
    }
    if (kvtInvoiceType->Text().isEmpty()) {
        Info(msg::RequiredMissing(), 0);
        vsTab->SetCurrTab(1);
        kvtInvoiceType->setFocus();
        return false;
    }
    if (!blnValid) {
        Info(QStringLiteral("单据无效"), 0);
        return false;
    }

    SalesOrderDoc doc;
    doc.orderNo = kvtSaleOrderID->Text();
    doc.custId = kvtCustID->Text();
    doc.orderDate = kvtDate->Text();
    doc.total = total;
    doc.prepay = txtPrePay->text().isEmpty() ? 0 : ShownAmount(txtPrePay->text());
    doc.shipTo = kvtShipAddress->Text();
    doc.shipWayId = ControlTag(kvtShipWay);
    doc.invoiceType = kvtInvoiceType->Text();
    doc.payType = ControlTag(kvtPayMethod);
    doc.saleRepId = ControlTag(kvtSaleRep);
    doc.note = txtOthers->text();
    doc.shipDate = kvtShipDate->Text();
    doc.contract = rtbContract->toPlainText();
    doc.contractNo = txtContractNo->text();
    for (int r = 1; r < vsF1->Rows(); ++r) {
        SalesOrderLine line;
        // The line's number is its grid row. Skipped rows leave gaps, so rows 1 and 3 are stored
        // as 1 and 3; DataRead sorts by this number and gets the same order back.
        line.rowId = r;
        line.itemId = vsF1->TextMatrix(r, 0);
        line.amount = CellNumber(r, 6);
        // Blank rows and lines without an amount are not stored. A line with an amount but no
        // quantity or price is.
        if (line.amount == 0 || line.itemId.isEmpty()) continue;
        line.unit = vsF1->TextMatrix(r, 3);
        line.qty = CellNumber(r, 4);
        line.price = CellNumber(r, 5);
        doc.lines.append(line);
    }

    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    SalesOrderSaveResult result = SalesOrderSaveResult::Saved;
    QString refusal;
    QString stale;
    try {
        // SaveLoadedRows gets the stamp taken by DataRead and returns a text if the stored rows no
        // longer agree with it. The lambda does the save and reports whether it succeeded; its
        // third argument is true for a new order and false for one opened by DataModify.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            result = SaveSalesOrder(*gConn, doc, !modifying_, &refusal);
            return result == SalesOrderSaveResult::Saved;
        });
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        // The engine refuses a second row of a number that is in use.
        Info(
            FailureText(e, e.number == DbError::kFail ? QStringLiteral("单号已经现款销售中使用!") : ErrorNumberText(e)),
            0);
        return false;
    }
    // The progress note is taken down before the message appears. A stale order is reported first,
    // then the text SaveSalesOrder supplied for missing master data, then the fixed texts. The
    // entry stays on the window to be corrected.
    if (!stale.isEmpty() || result != SalesOrderSaveResult::Saved) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        Info(!stale.isEmpty()                                ? stale
             : result == SalesOrderSaveResult::MissingMaster ? refusal
                                                             : SaveRefusalText(result),
             0);
        return false;
    }
    ResetForNew();
    return true;
}

void frmSOrder::DataDelete() {
    // Works on a stored order that is shown and not yet audited. Without an amount or a number the
    // method returns silently. If the deletion fails, the order stays on the window; it is cleared
    // only after success.
    if (blnEditing) {
        Info(EditStateMessage(QStringLiteral("删除")), 0);
        return;
    }
    if (ShownAmount(lblAmount->text()) == 0 || kvtSaleOrderID->Text().isEmpty()) return;
    if (blnRuned) {
        Info(QStringLiteral("订单已执行,不许删除!"), 0);
        return;
    }
    if (Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    frmPrompt::pubShowMe(QStringLiteral("正在删除......"), false, true, 500);
    try {
        DeleteSalesOrder(*gConn, kvtSaleOrderID->Text());
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    ResetForNew();
}

void frmSOrder::DataModify() {
    // Opens the shown order for editing unless it is stopped or audited. The loaded_ stamp is
    // kept, so that datasave can tell whether the stored order has changed since it was read.
    if (blnEditing) {
        Info(EditStateMessage(QStringLiteral("修改")), 0);
        return;
    }
    if (blnStop) {
        LockControls(this, true);
        Info(QStringLiteral("订单已中止执行,不许修改"), 0);
        return;
    }
    if (!blnRuned) {
        Info(msg::EditAllowed(), 0);
        LockControls(this, false);
        // Comes after LockControls, which has just opened the controls: without a customer the
        // ship-to address has to be closed again.
        kvtShipAddress->SetLocked(kvtCustID->Text().isEmpty());
        // The order is saved under its own number, so the number is fixed while it is being
        // modified. dataclear enables the box again.
        kvtSaleOrderID->SetEnabled(false);
        blnEditing = true;
        modifying_ = true;
        return;
    }
    LockControls(this, true);
    Info(QStringLiteral("订单已执行,不许修改"), 0);
}

// ---- audit ------------------------------------------------------------------------------

void frmSOrder::DataAudit() {
    // Audits a stored order that is shown. The stop and audit flags read by DataRead are tested
    // first, so that these cases are answered without starting the audit.
    if (blnEditing) {
        Info(EditStateMessage(QStringLiteral("审核")), 0);
        return;
    }
    if (blnStop) {
        Info(QStringLiteral("此单已中止执行,不需审核!"), 0);
        return;
    }
    if (blnRuned) {
        Info(QStringLiteral("此单已审核!"), 0);
        return;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在审核......"), true, false, 0);
    SalesOrderAuditResult result;
    QString refusal;
    try {
        // The stamp goes along so that a change or deletion made since the order was loaded comes
        // back as Changed or Gone, and what is audited is what the user has seen.
        result = AuditSalesOrder(*gConn, kvtSaleOrderID->Text(), &loaded_, nullptr, &refusal);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    // Only Audited gets past the switch to the blank window. The other results return with the
    // order still shown.
    switch (result) {
        case SalesOrderAuditResult::Audited: break;
        case SalesOrderAuditResult::NoReceiptRule:
            Info(QStringLiteral("没有收款单号规则！请到系统设置--自动单号设置维护收款单号！"), 0);
            return;
        case SalesOrderAuditResult::AlreadyAudited: Info(QStringLiteral("此单已审核!"), 0); return;
        case SalesOrderAuditResult::Stopped: Info(QStringLiteral("此单已中止执行,不需审核!"), 0); return;
        case SalesOrderAuditResult::VoucherRefused: return; // the voucher's message is shown
        case SalesOrderAuditResult::Gone: Info(msg::DeletedByOther(), 0); return;
        case SalesOrderAuditResult::Changed: Info(msg::ChangedByOther(), 0); return;
        case SalesOrderAuditResult::MissingMaster: Info(refusal, 0); return;
    }
    ResetForNew();
}
