/*
 * Takes in one customer payment, checks it box by box and hands it to SaveCollection, or shows a
 * stored receipt with its controls locked. Pick handlers run a picker and validate handlers run
 * when a box is left; for the collector and the settlement method both put the name in the box and
 * the code in its control tag. editing_ tells entry from display, and filling_ quiets most of the
 * handlers while code itself writes into the boxes. A save validates the active box, checks the
 * required fields, builds a CollectionEntry and, once stored, empties the window for the next
 * receipt.
 */
#include "sales/collections/collection_window.h"
#include "common/kit/control_dates.h"
#include "common/kit/enter_stops.h"
#include "common/kit/ask_again.h"

#include "accounting/auto_voucher.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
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
#include "sales/collections/collection_records.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("收款登记");
// The two formats differ in digit grouping: 1234.5 becomes ￥1,234.50 with kMoney and ￥1234.50 with
// kMoneyPlain. Labels written with either one are later read back as numbers through
// CollectionAmount, so a changed format must still be readable there.
const QString kMoney = QStringLiteral("￥#,##0.00");
const QString kMoneyPlain = QStringLiteral("￥0.00");
const QString kChooseCustomer = QStringLiteral("请先选择客户!");
const QString kSaving = QStringLiteral("正在保存数据......");

QString MoneyText(double v) { return rt::Format(v, kMoney); }
QString PlainMoney(double v) { return rt::Format(v, kMoneyPlain); }

// A sunken, right-aligned label for a computed amount; it starts empty and is filled by the
// handlers.
QLabel* Figure(QWidget* parent, const QString& name, int left, int top, int width) {
    QLabel* l = FormParts::Caption(parent, name, QString(), left, top, width);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Called before a message is shown on a failed or refused save, so that the please-wait prompt
// does not stay up beside it.
void ClosePrompt() { frmPrompt::pubShowMe(kSaving, false, false, 0); }

} // namespace

// BuildControls has to come first because the later steps work on the controls it creates.
// dataclear runs before CollectionDefaultsLoad, as it would otherwise wipe the default settlement
// method and receive type.
frmSCollection::frmSCollection(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSCollection"));
    BuildControls();
    // The window's own menu key, also when the collection list opens it: its
    // help page and the user's rights are those of the collection window.
    InitForm(QStringLiteral("Sale"), QStringLiteral("sCollection"), QStringLiteral("新增保存清除帮助"), this, kCaption);
    geom::Resize(this, 9010, 6900);
    LayoutFrame();
    dataclear();
    CollectionDefaultsLoad();
}

frmSCollection::~frmSCollection() = default;

void frmSCollection::BuildControls() {
    // Rows top to bottom: number, collector, date; customer; amount, receive
    // type; settlement method, bill number; the check box; the order; the
    // figures after this payment; the grid; the customer's totals.
    FormParts::Caption(this, QStringLiteral("Label3"), QStringLiteral("收款单号"), 200, 800, 850);
    kvtRevNo = FormParts::LookupBox(this, QStringLiteral("kvtRevNo"), 20, 1100, 800, 1800);
    MarkEntryName(kvtRevNo);
    FormParts::Caption(this, QStringLiteral("lblSaleManID"), QStringLiteral("收款人"), 3150, 800, 650);
    kvtSaleRep = FormParts::LookupBox(this, QStringLiteral("kvtSaleRep"), 0, 3800, 800, 1600);
    FormParts::Star(this, 5430, 800)->setObjectName(QStringLiteral("Label11"));
    FormParts::Caption(this, QStringLiteral("lblReportDate"), QStringLiteral("收款日期"), 5750, 800, 850);
    kvtDate = FormParts::LookupBox(this, QStringLiteral("kvtDate"), 11, 6600, 800, 1800);
    FormParts::Star(this, 8430, 800)->setObjectName(QStringLiteral("Label9"));

    FormParts::Caption(this, QStringLiteral("lblCustomerID"), QStringLiteral("客户代码"), 200, 1200, 850);
    kvtCustID = FormParts::LookupBox(this, QStringLiteral("kvtCustID"), 20, 1100, 1200, 1800);
    FormParts::Star(this, 2930, 1200)->setObjectName(QStringLiteral("Label12"));
    lblCustName = FormParts::Caption(this, QStringLiteral("lblCustName"), QString(), 3150, 1200, 5250);
    lblCustName->setFrameShape(QFrame::Panel);
    lblCustName->setFrameShadow(QFrame::Sunken);

    FormParts::Caption(this, QStringLiteral("Label2"), QStringLiteral("    金额"), 200, 1600, 850);
    txtPayment = FormParts::TextBox(this, QStringLiteral("txtPayment"), 14, 1100, 1600, 1800);
    AmountBox(txtPayment);
    txtPayment->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FormParts::Star(this, 2930, 1600)->setObjectName(QStringLiteral("Label13"));
    FormParts::Caption(this, QStringLiteral("Label1"), QStringLiteral("收款类型"), 3150, 1600, 850);
    kvtRType = FormParts::LookupBox(this, QStringLiteral("kvtRType"), 20, 4000, 1600, 1600);

    FormParts::Caption(this, QStringLiteral("Label7"), QStringLiteral("结算方式"), 200, 2000, 850);
    kvtPayMethod = FormParts::LookupBox(this, QStringLiteral("kvtPayMethod"), 20, 1100, 2000, 1800);
    FormParts::Caption(this, QStringLiteral("Label5"), QStringLiteral("票据号码"), 3150, 2000, 850);
    txtPayNo = FormParts::TextBox(this, QStringLiteral("txtPayNo"), 30, 4000, 2000, 1600);

    chkBookBegining = FormParts::CheckBox(this, QStringLiteral("chkBookBegining"), QStringLiteral("核销建账期初余额"),
                                          1100, 2400, 2400);

    FormParts::Caption(this, QStringLiteral("lblSaleOrderID"), QStringLiteral("核销订单"), 200, 2800, 850);
    kvtOrderID = FormParts::LookupBox(this, QStringLiteral("kvtOrderID"), 20, 1100, 2800, 1800);
    lblOrderR = FormParts::Caption(this, QStringLiteral("lblOrderR"), QString(), 3150, 2800, 5250);

    // The two ways of settling have their own figures in this row. lblLeftAfter is what the chosen
    // order still owes after the payment; lblLeft is the opening balance still unsettled, and
    // lblBeginingLeft is that balance less the amount.
    Label8 = FormParts::Caption(this, QStringLiteral("Label8"), QStringLiteral("核销后订单应收款"), 200, 3200, 1500);
    lblLeftAfter = Figure(this, QStringLiteral("lblLeftAfter"), 1700, 3200, 1200);
    lblLeft = Figure(this, QStringLiteral("lblLeft"), 3150, 3200, 1800);
    Label6 = FormParts::Caption(this, QStringLiteral("Label6"), QStringLiteral("核后余"), 5750, 3200, 850);
    lblBeginingLeft = Figure(this, QStringLiteral("lblBeginingLeft"), 6600, 3200, 1800);

    // One grid serves two lists: the customer's orders after CustomerFill, and the lines of the
    // chosen order after OrderLinesLoad. Each layout therefore has to undo what the other one set,
    // such as the hidden column 5.
    vsF1 = new FlexGrid(this);
    vsF1->SetEntryGrid(true);
    // The order's lines are shown to be read and take no key: Enter passes
    // them, so what is typed after Enter from the order is not lost there.
    PassByEnter(vsF1);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    // The grid ends at 3600 + 2650 = 6250, just above the row of totals at 6400; a taller grid
    // would cover them.
    geom::SetGeometry(vsF1, 100, 3600, 8700, 2650);

    Label10 = FormParts::Caption(this, QStringLiteral("Label10"), QStringLiteral("客户总应收款"), 200, 6400, 1200);
    lblReceivable = Figure(this, QStringLiteral("lblReceivable"), 1400, 6400, 1800);
    Label4_1 = FormParts::Caption(this, QStringLiteral("Label4_1"), QStringLiteral("本次收款后余额"), 4300, 6400, 1400);
    lblCurrBal = Figure(this, QStringLiteral("lblCurrBal"), 5700, 6400, 1800);

    // The tab order is the order of work: the amount comes after the order
    // it pays, so the order's owed amount is on screen when it is typed, and
    // the keys typed after the order's Enter land in the amount.
    QWidget* order[] = {kvtRevNo, kvtSaleRep,      kvtDate,    kvtCustID,  kvtRType, kvtPayMethod,
                        txtPayNo, chkBookBegining, kvtOrderID, txtPayment, vsF1};
    // setTabOrder links two widgets at a time, so the pairs are joined from first to last: 11
    // widgets give 10 links.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(kvtRevNo, &kvText::LostFocus, this, &frmSCollection::RevNoLeft);
    connect(kvtRevNo, &kvText::BtnClick, this, &frmSCollection::PickRevNo);
    // Entering the customer box also runs the number check, so a number is proposed even when the
    // user goes straight to the customer without passing through the number box.
    connect(kvtCustID, &kvText::GotFocus, this, &frmSCollection::RevNoLeft);
    connect(kvtCustID, &kvText::LostFocus, this, &frmSCollection::CustomerValidate);
    connect(kvtCustID, &kvText::BtnClick, this, &frmSCollection::PickCustomer);
    connect(kvtSaleRep, &kvText::LostFocus, this, &frmSCollection::SaleRepValidate);
    connect(kvtSaleRep, &kvText::BtnClick, this, &frmSCollection::PickSaleRep);
    connect(kvtPayMethod, &kvText::LostFocus, this, &frmSCollection::PayMethodValidate);
    connect(kvtPayMethod, &kvText::BtnClick, this, &frmSCollection::PickPayMethod);
    connect(kvtRType, &kvText::LostFocus, this, &frmSCollection::RTypeValidate);
    connect(kvtRType, &kvText::BtnClick, this, &frmSCollection::PickRType);
    connect(kvtDate, &kvText::LostFocus, this, &frmSCollection::DateValidate);
    // The key arrives by reference, so the value written back replaces what was typed; the order
    // box below uses 0 to drop a key.
    connect(kvtDate, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
    connect(kvtDate, &kvText::BtnClick, this, [this] {
        if (!editing_) return;
        // The picker is given the window and its tag but not the box, so the date box takes the
        // focus before the picker opens.
        kvtDate->setFocus();
        ShowDatePicker(this, ControlTag(this));
    });
    connect(kvtOrderID, &kvText::LostFocus, this, &frmSCollection::OrderValidate);
    connect(kvtOrderID, &kvText::BtnClick, this, &frmSCollection::PickOrder);
    connect(kvtOrderID, &kvText::KeyPress, this, [this](int& k) {
        // An opening balance payment has no order, so typing here is dropped while the box is
        // ticked. An empty customer name stands for "no customer chosen": the key is dropped, the
        // box emptied and the user told to choose one first.
        if (chkBookBegining->isChecked()) {
            k = 0;
        } else if (lblCustName->text().isEmpty()) {
            k = 0;
            kvtOrderID->SetText(QString());
            FormParts::Info(kChooseCustomer);
        }
    });
    // toggled also fires when code changes the tick, which clicked would not do. dataclear and
    // RevDetail rely on this to bring the order box and the opening balance figures into line.
    connect(chkBookBegining, &QCheckBox::toggled, this, &frmSCollection::BookBeginingClicked);
    connect(txtPayment, &QLineEdit::textChanged, this, &frmSCollection::PaymentChanged);
    // These two are plain QLineEdit boxes without the key and focus signals of kvText, so
    // eventFilter does that work for them.
    txtPayment->installEventFilter(this);
    txtPayNo->installEventFilter(this);
}

bool frmSCollection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPayment) {
        if (event->type() == QEvent::FocusIn) {
            // On entry the amount loses its currency sign and grouping so that it can be edited:
            // ￥1,234.50 becomes 1234.50. PaymentLeft puts the money format back when the box is
            // left. An empty box becomes the formatted value of Amount().
            if (editing_) txtPayment->setText(rt::Format(Amount(), QStringLiteral("0.00")));
        } else if (event->type() == QEvent::FocusOut) {
            PaymentLeft();
        }
    }
    if ((watched == txtPayment || watched == txtPayNo) && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Keys without text and control characters below 32, such as Backspace, Tab and Enter,
        // skip the filters; otherwise editing and moving on would be blocked.
        if (!ke->text().isEmpty() && ke->text().at(0).unicode() >= 32) {
            const int key = ke->text().at(0).unicode();
            int kept = 0;
            if (watched == txtPayment) {
                // selectionStart() is -1 when nothing is selected, and then the cursor position is
                // where the key would go in. With a selection, its start and length tell the
                // filter which characters the key replaces.
                const int start =
                    txtPayment->selectionStart() < 0 ? txtPayment->cursorPosition() : txtPayment->selectionStart();
                kept = DbAccess::FilterNumberKey(key, txtPayment->text(), 2, start,
                                                 int(txtPayment->selectedText().size()), false);
            } else {
                kept = DbAccess::FilterCharKey(key, QStringLiteral("0123456789"), true, true);
            }
            // Returning true swallows the refused key. A result other than 0 is not put in its
            // place; the original event simply goes on to the box.
            if (kept == 0) return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmSCollection::SaveFromToolbar() {
    // A receipt shown read-only skips the validation and goes on to CollectionSave, which refuses
    // it with a message.
    if (editing_ && !SaveMayGoOn([this] { ValidateActive(); })) return false;
    return CollectionSave();
}

void frmSCollection::kvbGroup_Click(int index) {
    // Buttons are told apart by caption and not by index, so these words must match those given to
    // InitForm in the constructor. Other captions, such as 帮助, go to the base class.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        CollectionNew();
    } else if (word == QStringLiteral("保存")) {
        SaveFromToolbar();
    } else if (word == QStringLiteral("清除")) {
        // Clearing asks no question and, unlike CollectionNew, does not load the default
        // settlement method and receive type.
        dataclear();
        kvtRevNo->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmSCollection::ValidateActive() {
    // A save given while the keyboard is still in a box may come before that box's LostFocus,
    // leaving its tag out of date. The amount needs no entry here because Amount() reads the text
    // as it stands.
    QWidget* active = ActiveControl(this);
    if (active == kvtSaleRep)
        SaleRepValidate();
    else if (active == kvtDate)
        DateValidate();
    else if (active == kvtCustID)
        CustomerValidate();
    else if (active == kvtRType)
        RTypeValidate();
    else if (active == kvtPayMethod)
        PayMethodValidate();
    else if (active == kvtOrderID)
        OrderValidate();
}

// ---- number -----------------------------------------------------------------

void frmSCollection::RevNoLeft() {
    // A number already in the box is only tested for being in use; an empty box gets a proposed
    // one. Nothing happens on a displayed receipt, whose number is of course in use, or while code
    // fills the boxes.
    if (!editing_ || filling_) return;
    const QString number = kvtRevNo->Text();
    if (!number.isEmpty()) {
        if (CollectionNoUsed(*gConn, TrimSpaces(number))) {
            FormParts::Info(QStringLiteral("单号重复,请修正!"));
            AskAgain(kvtRevNo);
        }
        return;
    }
    QString counterNo;
    QString proposed;
    // When the database fails here the user sees the error and the box stays empty, so the next
    // leaving of the box tries again.
    try {
        proposed = ProposeCollectionNo(*gConn, &counterNo);
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
    }
    kvtRevNo->SetText(proposed);
    // Only a number from the counter is remembered. CustomerFill puts it back after clearing the
    // window; an empty counterNo leaves the earlier value alone.
    if (!counterNo.isEmpty()) proposedNo_ = counterNo;
}

// Saved numbers can be picked in either state, so there is no editing_ test. The picker takes its
// query from gPopSQL and answers in gPopResult: value 0 tells whether a row was chosen, and the
// columns follow from 1.
void frmSCollection::PickRevNo() {
    gPopSQL = QStringLiteral("select collectid as 单号,\"date\" as 日期 from scollection");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    const QString number = gPopResult.value(1).toString();
    kvtRevNo->SetText(number);
    if (!number.isEmpty()) RevDetail(number);
}

// ---- customer -----------------------------------------------------------------

void frmSCollection::PickCustomer() {
    if (!editing_) return;
    gPopSQL = CustomerPickSql();
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtCustID->SetText(gPopResult.value(1).toString());
    if (!kvtCustID->Text().isEmpty()) CustomerFill();
}

void frmSCollection::CustomerValidate() {
    if (!editing_ || filling_) return;
    // With no customer the totals go to 0 and the name is emptied. The empty name is what keeps
    // the order box and PickOrder from working until a customer is chosen.
    if (kvtCustID->Text().isEmpty()) {
        lblCurrBal->setText(QStringLiteral("0"));
        lblReceivable->setText(QStringLiteral("0"));
        lblCustName->setText(QString());
        OrderGridLayout();
        ClearGridCells();
        return;
    }
    // A found customer is filled in again even if the code did not change, and CustomerFill
    // empties the order box. Going back through the customer box therefore means choosing the
    // order again.
    if (ReadCustomerFigures(*gConn, TrimSpaces(kvtCustID->Text())).found) CustomerFill();
}

// Shows the customer's name, balance and orders, and drops the order chosen so far. It serves both
// entry and RevDetail; only in entry is a customer who owes nothing turned away.
void frmSCollection::CustomerFill() {
    const CustomerFigures customer = ReadCustomerFigures(*gConn, TrimSpaces(kvtCustID->Text()));
    if (!customer.found) return;
    filling_ = true;
    lblCustName->setText(customer.name);
    kvtCustID->SetText(customer.custID);
    lblReceivable->setText(MoneyText(customer.currentBal));
    lblCurrBal->setText(MoneyText(customer.currentBal));
    kvtOrderID->SetText(QString());
    // The balance after this payment: a customer owing 1000 with 300 already typed shows ￥700.00.
    lblCurrBal->setText(MoneyText(customer.currentBal - Amount()));
    vsF1->SetRows(6);
    vsF1->SetFixedAlignment(-1, flexAlignCenterCenter);
    ClearGridCells();
    // filling_ is switched off here and not restored to its earlier value, so a caller that still
    // has boxes to write must set it again, as RevDetail does.
    filling_ = false;
    // A balance of exactly 0 is turned away as well as one below it. The editing_ test lets
    // RevDetail show an old receipt of a customer who has since paid everything.
    if (editing_ && customer.currentBal <= 0 && !lblCustName->text().isEmpty()) {
        FormParts::Info(QStringLiteral("无欠款记录!"));
        dataclear();
        // The proposed number goes back into the emptied box: the counter's
        // as proposed before, or, where numbers run by date, proposed again.
        kvtRevNo->SetText(proposedNo_);
        RevNoLeft();
        kvtCustID->setFocus();
        return;
    }
    Recordset rs = gConn->OpenRecordset(CustomerOrdersSql(), {customer.custID});
    vsF1->SetRedraw(false);
    vsF1->SetDataSource(rs);
    OrderGridLayout();
    vsF1->SetRedraw(true);
}

void frmSCollection::OrderGridLayout() {
    vsF1->SetRedraw(false);
    vsF1->SetFixedCols(0);
    // The trailing bar gives a sixth column, number 5, which has no heading and is hidden below.
    // OrderLinesLoad shows it again, because there it holds the line's amount.
    vsF1->SetFormatString(QStringLiteral("  订单号 |     摘     要    |  销售日期  |    总金额 |  应收金额 |"));
    vsF1->SetFixedAlignment(-1, flexAlignCenterCenter);
    const int widths[] = {810, 1800, 990, 1350, 1350};
    for (int c = 0; c < 5; ++c) vsF1->SetColWidth(c, widths[c]);
    vsF1->SetColAlignment(-1, flexAlignLeftCenter);
    for (int c : {3, 4}) {
        vsF1->SetColAlignment(c, flexAlignRightCenter);
        vsF1->SetColFormat(c, QStringLiteral("###,##0.00"));
    }
    vsF1->SetRowHeight(-1, 270);
    vsF1->SetColHidden(5, true);
    SetGridFormat(vsF1, QStringLiteral("<<<>>^"));
    // Wide enough for a whole "yyyy年mm月dd日".
    vsF1->SetColWidth(2, 1650);
    vsF1->SetEditable(false);
    // Redraw is on when this returns, whatever the caller had set before.
    vsF1->SetRedraw(true);
}

void frmSCollection::ClearGridCells() {
    // Row 0 holds the headings and is kept. The rows themselves stay too; only their text is
    // emptied.
    for (int r = 1; r < vsF1->Rows(); ++r)
        for (int c = 0; c < vsF1->Cols(); ++c) vsF1->SetTextMatrix(r, c, QString());
}

// ---- the other lookups ------------------------------------------------------------

void frmSCollection::PickSaleRep() {
    if (!editing_) return;
    gPopSQL = QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // The picker's values follow the column order of the query: 1 is the code, 2 the name. The box
    // shows the name while the tag keeps the code, which is what EntryFromWindow saves.
    kvtSaleRep->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtSaleRep, gPopResult.value(1).toString());
}

void frmSCollection::SaleRepValidate() {
    if (!editing_) return;
    if (kvtSaleRep->Text().isEmpty()) {
        // The code goes with the name; otherwise the tag would still hold the collector chosen
        // before.
        SetControlTag(kvtSaleRep, QString());
        return;
    }
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT EmpID as 代码, EmpName as 名称 FROM gEmployee "));
    // Either the name or the code may be typed. On a match the recordset stands on the row found,
    // so both fields are read from it and a typed code turns into the name.
    if (FindCodeOrName(rs, kvtSaleRep->Text(), QStringLiteral("名称"), QStringLiteral("代码"))) {
        kvtSaleRep->SetText(FieldValue(rs.Fields(QStringLiteral("名称"))).toString());
        SetControlTag(kvtSaleRep, FieldValue(rs.Fields(QStringLiteral("代码"))).toString());
    } else {
        RefuseCode(kvtSaleRep);
    }
}

void frmSCollection::PickPayMethod() {
    gPopSQL = QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms ");
    if (!editing_) return;
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtPayMethod->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtPayMethod, gPopResult.value(1).toString());
}

void frmSCollection::PayMethodValidate() {
    if (filling_) return;
    if (kvtPayMethod->Text().isEmpty()) {
        SetControlTag(kvtPayMethod, QString());
        return;
    }
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms "));
    // Works as SaleRepValidate does: code or name is accepted, the box ends with the name and the
    // tag with the code.
    if (FindCodeOrName(rs, kvtPayMethod->Text(), QStringLiteral("代码"), QStringLiteral("结算方式"))) {
        kvtPayMethod->SetText(FieldValue(rs.Fields(QStringLiteral("结算方式"))).toString());
        SetControlTag(kvtPayMethod, FieldValue(rs.Fields(QStringLiteral("代码"))).toString());
    } else {
        RefuseCode(kvtPayMethod);
    }
}

void frmSCollection::PickRType() {
    if (!editing_) return;
    gPopSQL = QStringLiteral("select ReceiveType as 收款类型 from sReceiveType");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtRType->SetText(gPopResult.value(1).toString());
}

void frmSCollection::RTypeValidate() {
    if (filling_ || !editing_) return;
    const QVariant stored = gConn->Scalar(QStringLiteral("select ReceiveType from sReceiveType where ReceiveType=?"),
                                          {TrimSpaces(kvtRType->Text())});
    // Unlike the settlement method, an empty receive type is refused too. A match is rewritten in
    // its stored spelling; this field has no code, so no tag is set.
    if (stored.isValid() && !kvtRType->Text().isEmpty())
        kvtRType->SetText(stored.toString());
    else
        RefuseCode(kvtRType);
}

void frmSCollection::DateValidate() {
    if (filling_) return;
    PutDateText(kvtDate, DateTextOrProposed);
}

// ---- order ------------------------------------------------------------------------

void frmSCollection::PickOrder() {
    if (!editing_ || chkBookBegining->isChecked()) return;
    if (lblCustName->text().isEmpty()) {
        FormParts::Info(kChooseCustomer);
        return;
    }
    const QString sql = OpenOrdersPickSql(TrimSpaces(kvtCustID->Text()));
    // The same query is tried first, so a customer without open orders gets a message instead of
    // an empty picker.
    if (!gConn->Exists(sql)) {
        FormParts::Info(QStringLiteral("尚无对应的订单!"));
        return;
    }
    gPopSQL = sql;
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtOrderID->SetText(gPopResult.value(1).toString());
    // The pick is checked at once, because the keyboard is still in the box and LostFocus has not
    // run.
    OrderValidate();
    // Moves on to the next field only if the order box still has the focus, so a move made during
    // the check is not overridden.
    if (kvtOrderID->hasFocus()) FocusNextField(this);
}

void frmSCollection::OrderValidate() {
    if (!editing_ || filling_ || chkBookBegining->isChecked() || kvtOrderID->Text().isEmpty()) return;
    const QString custID = TrimSpaces(kvtCustID->Text());
    if (!gConn->Exists(OpenOrdersPickSql(custID))) return;
    QString storedID;
    double outstanding = 0;
    // ReadOpenOrder must find the order among this customer's open ones. If it does not, the user
    // is asked again and CustomerFill brings the customer's order list back into the grid, which
    // may still show the lines of another order.
    if (!ReadOpenOrder(*gConn, custID, kvtOrderID->Text(), &storedID, &outstanding)) {
        lblOrderR->setVisible(false);
        RefuseCode(kvtOrderID);
        ClearGridCells();
        CustomerFill();
        return;
    }
    kvtOrderID->SetText(storedID);
    // Kept as a number so that PaymentChanged can work out the remainder on each change of the
    // amount without asking the database.
    orderOutstanding_ = outstanding;
    lblOrderR->setText(QStringLiteral("本订单的应收金额为: ￥") + rt::Format(outstanding, QStringLiteral("0.00")));
    // Needed because an earlier refusal hides this label.
    lblOrderR->setVisible(true);
    // An order with 500 outstanding and an amount of 200 shows ￥300.00.
    lblLeftAfter->setText(PlainMoney(outstanding - Amount()));
    OrderLinesLoad();
}

void frmSCollection::OrderLinesLoad() {
    // The lines are read by the text in the order box, so OrderValidate writes the stored number
    // there before calling this.
    Recordset rs = gConn->OpenRecordset(OrderLinesSql(), {kvtOrderID->Text()});
    vsF1->SetRedraw(false);
    vsF1->SetDataSource(rs);
    vsF1->SetEditable(false);
    vsF1->SetFixedCols(0);
    vsF1->SetFormatString(QStringLiteral("  代码  |     货品名称     |  单位|   数量   |   单价   |      金额     "));
    vsF1->SetFixedAlignment(-1, flexAlignCenterCenter);
    // OrderGridLayout hid this column for the order list; here it carries the line's amount.
    vsF1->SetColHidden(5, false);
    for (int c : {4, 5}) {
        vsF1->SetColAlignment(c, flexAlignRightCenter);
        vsF1->SetColFormat(c, QStringLiteral("#,##0.00"));
    }
    vsF1->SetRowHeight(-1, 270);
    SetGridFormat(vsF1, QStringLiteral("<<^^>>"));
    vsF1->SetRedraw(true);
}

// ---- opening balance and amount ------------------------------------------------------

void frmSCollection::BookBeginingClicked() {
    // Settling the opening balance, the order box takes no key: Enter passes
    // it, on to the amount.
    SetControlLocked(kvtOrderID, !editing_ || chkBookBegining->isChecked());
    // Without the tick the payment belongs to an order, so the opening balance figures are
    // emptied.
    if (!chkBookBegining->isChecked()) {
        lblLeft->setText(QString());
        lblBeginingLeft->setText(QString());
        return;
    }
    lblOrderR->setText(QString());
    // A receipt settles either an order or the opening balance, so ticking the box drops an order
    // already chosen.
    kvtOrderID->SetText(QString());
    bool found = false;
    const double left = OpeningBalanceLeft(*gConn, kvtCustID->Text(), &found);
    // With no opening balance found both figures stay empty, which is not the same as showing a
    // balance of zero.
    if (!found) {
        lblLeft->setText(QString());
        lblBeginingLeft->setText(QString());
        return;
    }
    // With 800 left and an amount of 300 the labels show ￥800.00 and ￥500.00. PaymentChanged later
    // reads the 800 back from lblLeft.
    lblLeft->setText(PlainMoney(left));
    lblBeginingLeft->setText(PlainMoney(left - Amount()));
}

// Reads the box in both its forms, plain while it is being edited and with currency sign and
// grouping after it is left.
double frmSCollection::Amount() const { return CollectionAmount(txtPayment->text()); }

// The balance is kept only as the label's text, so that label has to hold a money text or nothing.
double frmSCollection::Receivable() const { return CollectionAmount(lblReceivable->text()); }

// Follows the amount as it is typed. With 1000 receivable, 400 outstanding on the order and 250
// typed, the customer's balance shows ￥750.00 and the order's remainder ￥150.00.
void frmSCollection::PaymentChanged() {
    if (!editing_ || filling_) return;
    lblCurrBal->setText(MoneyText(Receivable() - Amount()));
    if (chkBookBegining->isChecked())
        lblBeginingLeft->setText(PlainMoney(CollectionAmount(lblLeft->text()) - Amount()));
    else
        lblLeftAfter->setText(PlainMoney(orderOutstanding_ - Amount()));
}

// Has no editing_ test because RevDetail also uses it, to format the amount and work out the
// balance of a displayed receipt.
void frmSCollection::PaymentLeft() {
    const double amount = Amount();
    txtPayment->setText(MoneyText(amount));
    lblCurrBal->setText(MoneyText(Receivable() - amount));
}

// ---- states -----------------------------------------------------------------------------

void frmSCollection::ShowFigureLabels(bool visible) {
    // The customer's total receivable and its caption are not in the list, so they stay visible on
    // a displayed receipt.
    for (QWidget* w : std::initializer_list<QWidget*>{lblLeft, Label8, lblOrderR, Label6, lblBeginingLeft, Label4_1,
                                                      lblCurrBal, lblLeftAfter})
        w->setVisible(visible);
}

// Brings the window back to empty entry from either state. proposedNo_ is deliberately untouched
// here, since CustomerFill needs it just after calling this. Loading the defaults is left to the
// caller.
void frmSCollection::dataclear() {
    filling_ = true;
    ClearFormControls(this);
    for (QLabel* l : {lblCurrBal, lblReceivable, lblCustName, lblOrderR, lblBeginingLeft}) l->setText(QString());
    SetControlBackColor(lblCustName, kvcolor::kLightGrey);
    ClearGridCells();
    OrderGridLayout();
    LockControls(this, false);
    // Must be set before the tick is removed below: BookBeginingClicked locks the order box
    // whenever editing_ is false, and would lock it again right after LockControls released it.
    editing_ = true;
    lblLeft->setText(QString());
    SetControlTag(kvtSaleRep, QString());
    chkBookBegining->setChecked(false);
    chkBookBegining->setEnabled(true);
    lblLeftAfter->setText(QString());
    orderOutstanding_ = 0;
    ShowFigureLabels(true);
    filling_ = false;
}

void frmSCollection::CollectionDefaultsLoad() {
    // The first row the database returns becomes the default; the queries ask for no order. An
    // empty table leaves the box empty, and for the settlement method the tag as well.
    Recordset pay =
        gConn->OpenRecordset(QStringLiteral("SELECT payMentID as 代码, payMethod as 结算方式 FROM aPayTerms "));
    kvtPayMethod->SetText(pay.IsEOF() ? QString() : FieldValue(pay.Fields(QStringLiteral("结算方式"))).toString());
    SetControlTag(kvtPayMethod, pay.IsEOF() ? QString() : FieldValue(pay.Fields(QStringLiteral("代码"))).toString());
    Recordset types = gConn->OpenRecordset(QStringLiteral("Select * from sReceivetype "));
    kvtRType->SetText(types.IsEOF() ? QString() : FieldValue(types.Fields(QStringLiteral("ReceiveType"))).toString());
}

// Decides whether 新增 and closing ask about saving. An entry counts once settlement method,
// collector, customer and amount all hold text; the amount is tested as text, so a visited box
// showing 0.00 counts as filled.
bool frmSCollection::HasPendingEntry() const {
    return editing_ && !kvtPayMethod->Text().isEmpty() && !kvtSaleRep->Text().isEmpty() &&
           !kvtCustID->Text().isEmpty() && !txtPayment->text().isEmpty();
}

void frmSCollection::CollectionNew() {
    if (HasPendingEntry()) {
        const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
        if (answer == ui::vbCancel) return;
        if (answer == ui::vbYes) {
            // Nothing more is needed after this: a successful save has already cleared the window
            // and loaded the defaults, and a refused one must leave the entry as it is.
            SaveFromToolbar();
            return;
        }
    }
    dataclear();
    CollectionDefaultsLoad();
    kvtRevNo->setFocus();
}

void frmSCollection::RevDetail(const QString& strNo) {
    if (strNo.isEmpty()) return;
    // The left joins keep the receipt in the result even when its customer, settlement method or
    // employee has no matching row.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT sCollection.*, gEmployee.EmpName, aPayTerms.PayMethod as payment, sCustomers.CustName "
                       " FROM ((sCollection left JOIN sCustomers ON sCollection.CustID = sCustomers.CustId) "
                       " left JOIN aPayTerms ON sCollection.PayMentMode = aPayTerms.PayMentID) left JOIN gEmployee ON "
                       " sCollection.Man = gEmployee.EmpId where CollectId=?"),
        {strNo});
    // A number of no receipt leaves whatever the window shows as it is.
    if (rs.IsEOF()) return;
    // Unticked first so that ticking it again further down is a real change. toggled does not fire
    // when the state stays the same, and the figures of the receipt shown before would remain.
    chkBookBegining->setChecked(false);
    LockControls(this, true);
    // Has to come before CustomerFill, which in entry would clear the window for a customer who no
    // longer owes anything.
    editing_ = false;
    filling_ = true;
    kvtRevNo->SetText(strNo);
    kvtCustID->SetText(FieldValue(rs.Fields(QStringLiteral("CustID"))).toString());
    filling_ = false;
    CustomerFill();
    // CustomerFill switched filling_ off, so it is set again for the remaining boxes. They are
    // written after that call because it empties the order box.
    filling_ = true;
    kvtDate->SetText(FieldValue(rs.Fields(QStringLiteral("Date"))).toString());
    kvtPayMethod->SetText(FieldValue(rs.Fields(QStringLiteral("payment"))).toString());
    txtPayment->setText(MoneyText(FieldValue(rs.Fields(QStringLiteral("Amount"))).toDouble()));
    kvtSaleRep->SetText(FieldValue(rs.Fields(QStringLiteral("EmpName"))).toString());
    txtPayNo->setText(FieldValue(rs.Fields(QStringLiteral("TableNo"))).toString());
    kvtOrderID->SetText(FieldValue(rs.Fields(QStringLiteral("PaymentNo"))).toString());
    kvtRType->SetText(FieldValue(rs.Fields(QStringLiteral("ReceiveType"))).toString());
    filling_ = false;
    // Ticking runs BookBeginingClicked, which empties the order box, so this comes after the order
    // has been written.
    if (FieldValue(rs.Fields(QStringLiteral("Erst"))).toBool()) chkBookBegining->setChecked(true);
    chkBookBegining->setEnabled(false);
    // These figures would be worked out from the balance as it is now and not from the receipt, so
    // they are hidden.
    ShowFigureLabels(false);
    PaymentLeft();
    if (kvbGroup.size() > 1 && kvbGroup[1]) {
        if (const auto color = GetModuleBackColor(ControlTag(this))) SetControlBackColor(kvbGroup[1], *color);
    }
}

// ---- save ------------------------------------------------------------------------------

CollectionEntry frmSCollection::EntryFromWindow() const {
    CollectionEntry e;
    e.collectID = kvtRevNo->Text();
    e.date = kvtDate->Text();
    e.custID = kvtCustID->Text();
    // The codes come from the tags, which the pick and validate handlers and
    // CollectionDefaultsLoad keep in step with the names shown.
    e.payMethodID = ControlTag(kvtPayMethod);
    e.amount = Amount();
    e.man = ControlTag(kvtSaleRep);
    e.tableNo = txtPayNo->text();
    // Order and opening balance exclude each other: with the box ticked the order is sent empty.
    e.orderID = chkBookBegining->isChecked() ? QString() : kvtOrderID->Text();
    e.receiveType = kvtRType->Text();
    e.openingBalance = chkBookBegining->isChecked();
    return e;
}

bool frmSCollection::CollectionSave() {
    // RevDetail fills in names without setting their tags, so a displayed receipt must be stopped
    // here, before an entry is built from it.
    if (!editing_) {
        FormParts::Info(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    struct Required {
        bool missing;
        QWidget* focus;
    };
    const bool ticked = chkBookBegining->isChecked();
    // The order of this list decides which gap is reported: the first missing field gives the
    // message and takes the focus. An amount of 0 counts as missing, and an order is needed only
    // when the opening balance is not being settled.
    const Required checks[] = {
        {IsBlank(kvtDate->Text()), kvtDate},           {IsBlank(kvtSaleRep->Text()), kvtSaleRep},
        {IsBlank(kvtCustID->Text()), kvtCustID},       {Amount() == 0, txtPayment},
        {IsBlank(kvtPayMethod->Text()), kvtPayMethod}, {!ticked && kvtOrderID->Text().isEmpty(), kvtOrderID},
    };
    for (const Required& r : checks) {
        if (!r.missing) continue;
        FormParts::Info(msg::RequiredMissing());
        r.focus->setFocus();
        return false;
    }
    const CollectionEntry entry = EntryFromWindow();
    if (!CheckPostingDate(*gConn, QStringLiteral("1002"), entry.date)) {
        kvtDate->setFocus();
        return false;
    }
    frmPrompt::pubShowMe(kSaving, true, false, 0);
    CollectionRefusal refusal;
    try {
        // Failure comes back in two ways: a DbError for a database fault, or a refusal with a
        // message and the field to correct. In both cases the window keeps the entry so that it
        // can be saved again.
        refusal = SaveCollection(*gConn, entry);
    } catch (const DbError& e) {
        ClosePrompt();
        FormParts::Info(ErrorNumberText(e));
        return false;
    }
    if (!refusal.Saved()) {
        ClosePrompt();
        FormParts::Info(refusal.message);
        // The please-wait window may have taken the activation.
        activateWindow();
        switch (refusal.focus) {
            case CollectionField::RevNo: kvtRevNo->setFocus(); break;
            case CollectionField::CustID: kvtCustID->setFocus(); break;
            case CollectionField::Payment: txtPayment->setFocus(); break;
            case CollectionField::OrderID: kvtOrderID->setFocus(); break;
            // A refusal tied to no field leaves the focus where it is.
            case CollectionField::None: break;
        }
        return false;
    }
    // Reached only after a successful save. HasPendingEntry is false from here on, because the
    // collector, customer and amount are empty, so closing asks nothing.
    dataclear();
    CollectionDefaultsLoad();
    // The next receipt begins at its number, wherever the save was given.
    StartNewEntry(this);
    return true;
}

// ---- keys and closing -------------------------------------------------------------------

void frmSCollection::Form_KeyPress(int& keyAscii) {
    // On a displayed receipt a key reaching this handler is dropped, and the user is told the
    // window is locked.
    if (!editing_) {
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        // From the order on to the list of its lines, the last field: Enter
        // there keeps the keyboard on the list (FocusNextField does not come
        // round to the receipt's number while it holds one).
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'%\"&_( )?"), false, false);
}

void frmSCollection::closeEvent(QCloseEvent* event) {
    if (HasPendingEntry()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // A save that is refused or fails keeps the window open with the entry.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
