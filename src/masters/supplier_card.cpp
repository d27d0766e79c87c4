/*
 * Runs the card on which one supplier is entered, shown, changed and deleted. ClearCard opens an
 * empty card for typing, and DataRead fills it from psuppliers and locks it until ModifySupplier
 * opens it again. Three members carry the state between them: blnEditing tells whether the card
 * can be typed in, loadedCode_ is empty for a new supplier, and loaded_ is the stamp of the stored
 * rows. SaveSupplier reads all three, and a successful save returns to the empty card. The checks
 * on leaving a box are run again by SaveFromToolbar for the employee and date boxes.
 */
#include "masters/supplier_card.h"

#include "common/error_text.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "masters/partner_accounts.h"
#include "common/kit/form_parts.h"
#include "common/kit/page_focus.h"
#include "masters/partner_forms.h"
#include "masters/supplier_records.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace partner;

namespace {

// SaveSupplier calls this on each refusal or error that comes after its waiting notice went up,
// before it shows the message.
void ClosePrompt() { frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0); }

} // namespace

// The controls have to exist before the rest runs, as the frame layout and ClearCard work on them.
// An error from EnsureSupplierBankNo is shown but does not keep the window from opening.
// strLoadDate keeps the day the window was opened, in a form like 2024年03月05日, for the
// registration date.
frmPSupplier::frmPSupplier(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmPSupplier"));
    BuildControls();
    InitForm(QStringLiteral("Purchase"), gMenuKey, QStringLiteral("新增保存删除清除修改帮助"), this,
             QStringLiteral("供应商卡片"));
    SetFormSize(this, 9600, 7350);
    LayoutFrame();
    try {
        EnsureSupplierBankNo(*gConn);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    strLoadDate = rt::Today().toString(QStringLiteral("yyyy年MM月dd日"));
    ClearCard();
    SetTextLimit(txtReason, 30);
}

// Goes before the QWidget base deletes the boxes that the checks were added for.
frmPSupplier::~frmPSupplier() { delete checks_; }

void frmPSupplier::BuildControls() {
    Label(this, QStringLiteral("供应商代码"), 120, 780, 1000);
    kvtVendor[0] = LookupBox(this, QStringLiteral("kvtVendor_0"), 1150, 750, 1800, 10);
    MarkEntryName(kvtVendor[0]);
    Label(this, QStringLiteral("*"), 2980, 780, 150)->setStyleSheet(QStringLiteral("color:red"));
    Label(this, QStringLiteral("供应商名称"), 3300, 780, 1000);
    txtVendorName = TextBox(this, QStringLiteral("txtVendorName"), 4350, 750, 4700, 30);
    Label(this, QStringLiteral("*"), 9080, 780, 150)->setStyleSheet(QStringLiteral("color:red"));
    Label(this, QStringLiteral("业务员"), 120, 1130, 1000);
    kvtMan = LookupBox(this, QStringLiteral("kvtMan"), 1150, 1100, 1800);
    Label(this, QStringLiteral("登记时间"), 3300, 1130, 1000);
    kvtDate[0] = LookupBox(this, QStringLiteral("kvtDate_0"), 4350, 1100, 1900, 11);
    Label(this, QStringLiteral("目前状态"), 6500, 1130, 900);
    chkActive = CheckBox(this, QStringLiteral("chkActive"), QStringLiteral("活动"), 7400, 1100, 1200);

    QWidget* pages[3];
    vsTab = CardTabs(this, QStringLiteral("基本信息|其他信息|历史交易"), pages);
    // Each row lies 420 below the last, starting at 150, so row(3) is 150 + 3 * 420 = 1410. Labels
    // sit 30 lower than their boxes. The four offsets after this are the label and box of the left
    // column, then those of the right.
    auto row = [](int r) { return 150 + r * 420; };
    const int lx = 120, bx = 1300, rx = 4750, rbx = 5950;
    QWidget* p = pages[0];
    Label(p, QStringLiteral("省"), lx, row(0) + 30, 1100);
    // kvtVendor[1] is the province box in spite of its name; only kvtVendor[0] holds the supplier
    // code.
    kvtVendor[1] = LookupBox(p, QStringLiteral("kvtVendor_1"), bx, row(0), 3000, 10);
    Label(p, QStringLiteral("市"), rx, row(0) + 30, 1100);
    kvtCity = LookupBox(p, QStringLiteral("kvtCity"), rbx, row(0), 3000, 10);
    Label(p, QStringLiteral("邮政编码"), lx, row(1) + 30, 1100);
    txtPost = TextBox(p, QStringLiteral("txtPost"), bx, row(1), 1500, 6);
    Label(p, QStringLiteral("地址"), rx, row(1) + 30, 1100);
    txtAddress = TextBox(p, QStringLiteral("txtAddress"), rbx, row(1), 3000, 30);
    Label(p, QStringLiteral("联系人"), lx, row(2) + 30, 1100);
    txtContact = TextBox(p, QStringLiteral("txtContact"), bx, row(2), 3000, 10);
    Label(p, QStringLiteral("职务"), rx, row(2) + 30, 1100);
    txtPosition = TextBox(p, QStringLiteral("txtPosition"), rbx, row(2), 3000, 10);
    Label(p, QStringLiteral("电话"), lx, row(3) + 30, 1100);
    txtPhone = TextBox(p, QStringLiteral("txtPhone"), bx, row(3), 3000, 18);
    Label(p, QStringLiteral("传真"), rx, row(3) + 30, 1100);
    txtFax = TextBox(p, QStringLiteral("txtFax"), rbx, row(3), 3000, 18);
    Label(p, QStringLiteral("手机"), lx, row(4) + 30, 1100);
    txtHandSet = TextBox(p, QStringLiteral("txtHandSet"), bx, row(4), 3000, 18);
    Label(p, QStringLiteral("电子信箱"), rx, row(4) + 30, 1100);
    txtEmail = TextBox(p, QStringLiteral("txtEmail"), rbx, row(4), 3000, 30);
    Label(p, QStringLiteral("税号"), lx, row(5) + 30, 1100);
    txtTaxNo = TextBox(p, QStringLiteral("txtTaxNo"), bx, row(5), 3000, 15);
    Label(p, QStringLiteral("开户银行"), rx, row(5) + 30, 1100);
    txtBank = TextBox(p, QStringLiteral("txtBank"), rbx, row(5), 3000, 20);
    Label(p, QStringLiteral("银行账号"), lx, row(6) + 30, 1100);
    txtBankNo = TextBox(p, QStringLiteral("txtBankNo"), bx, row(6), 3000, 50);
    Label(p, QStringLiteral("期初余额"), rx, row(6) + 30, 1100);
    txtBeginBal = TextBox(p, QStringLiteral("txtBeginBal"), rbx, row(6), 3000);
    txtBeginBal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(p, QStringLiteral("信用额度"), lx, row(7) + 30, 1100);
    txtCredit = TextBox(p, QStringLiteral("txtCredit"), bx, row(7), 3000);
    for (QLineEdit* box : {txtBeginBal, txtCredit}) AmountBox(box);
    txtCredit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(p, QStringLiteral("当前应付账款"), rx, row(7) + 30, 1200);
    lblPaybal = ValueLabel(p, QStringLiteral("lblPaybal"), rbx, row(7), 3000);
    lblPaybal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(p, QStringLiteral("建账期初余额"), lx, row(8) + 30, 1200);
    lblBegining = ValueLabel(p, QStringLiteral("lblBegining"), bx, row(8), 3000);
    lblBegining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(p, QStringLiteral("对应应付科目"), rx, row(8) + 30, 1200);
    lblGLAccNo = ValueLabel(p, QStringLiteral("lblGLAccNo"), rbx, row(8), 1100);
    // The account name runs across both columns up to the right edge of the second: 1300 + 7650 =
    // 5950 + 3000.
    lblGLAccNoName = ValueLabel(p, QStringLiteral("lblGLAccNoName"), bx, row(9), 7650);

    p = pages[1];
    Label(p, QStringLiteral("备注"), lx, row(0) + 30, 1100);
    txtNote = TextBox(p, QStringLiteral("txtNote"), bx, row(0), 7800, 30);
    Label(p, QStringLiteral("可提供货品列表"), lx, row(1) + 30, 1400);
    // The goods list takes Enter as a new line (the window lets every key
    // through to it), and a pasted text keeps its lines.
    txtItem = MemoBox(p, QStringLiteral("txtItem"), bx, row(2), 7800, 2400, true);
    Label(p, QStringLiteral("终止往来原因"), lx, row(8) + 30, 1200);
    txtReason = TextBox(p, QStringLiteral("txtReason"), bx, row(8), 4000, 30);
    Label(p, QStringLiteral("终止往来日期"), lx, row(9) + 30, 1200);
    kvtDate[1] = LookupBox(p, QStringLiteral("kvtDate_1"), bx, row(9), 1900, 11);

    p = pages[2];
    optRunning = new QRadioButton(QStringLiteral("正在执行的订单"), p);
    optRunning->setObjectName(QStringLiteral("optRunning"));
    geom::SetGeometry(optRunning, 200, 120, 2200, 270);
    OptAll = new QRadioButton(QStringLiteral("全部"), p);
    OptAll->setObjectName(QStringLiteral("OptAll"));
    geom::SetGeometry(OptAll, 2600, 120, 1200, 270);
    OptAll->setChecked(true);
    vsFlgList = HistoryGrid(p);

    connect(kvtVendor[0], &kvText::BtnClick, this, [this] { VendorButton(); });
    connect(kvtVendor[1], &kvText::BtnClick, this, [this] { ProvinceButton(); });
    connect(kvtCity, &kvText::BtnClick, this, [this] { CityButton(); });
    connect(kvtMan, &kvText::BtnClick, this, [this] { ManButton(); });
    for (int i = 0; i < 2; ++i) connect(kvtDate[i], &kvText::BtnClick, this, [this, i] { DateButton(i); });
    // toggled is also sent when code changes the box, but not when setChecked finds it already in
    // that state. ClearCard and DataRead therefore call ApplyActiveRule themselves as well.
    connect(chkActive, &QCheckBox::toggled, this, [this] { ApplyActiveRule(); });
    // clicked, unlike toggled, is not sent by setChecked, so only the user's choice between the
    // two buttons starts a query.
    connect(OptAll, &QRadioButton::clicked, this, [this] { LoadOrderHistory(QStringLiteral("All")); });
    connect(optRunning, &QRadioButton::clicked, this, [this] { LoadOrderHistory(QStringLiteral("Active")); });
    // Tabs count from 0, so 2 is the history page. Its orders are read when the page is opened and
    // not with every card.
    connect(vsTab, &IndexTab::Click, this, [this] {
        if (vsTab->CurrTab() == 2) LoadOrderHistory(QStringLiteral("All"));
    });

    checks_ = new LeaveChecks(this);
    // Leaving the code box is never refused: a code that is not on file belongs to a new supplier.
    checks_->Add(kvtVendor[0], [this] {
        VendorValidate();
        return true;
    });
    // An employee not on file is emptied and asked again; a date that is no
    // date is said and shows what its box held, asked again too.
    checks_->Add(kvtMan, [this] { return ManValidate() || !blnEditing; });
    for (int i = 0; i < 2; ++i)
        checks_->Add(kvtDate[i], [this, i] { return PutDateText(kvtDate[i], DateTextOrToday) || !blnEditing; });
    checks_->Add(txtEmail, [this] { return EmailValidate(); });
    checks_->Add(txtBeginBal, [this] {
        // While the opening balance is open for typing, the payable shown follows it. Once the box
        // is closed, the payable read from the table stays.
        if (txtBeginBal->isEnabled()) lblPaybal->setText(SignedMoneyText(ShownAmount(txtBeginBal->text())));
        return true;
    });
    FormParts::OnFocus(txtBeginBal, [this](bool in) { AmountFocus(txtBeginBal, in); });
    FormParts::OnFocus(txtCredit, [this](bool in) { AmountFocus(txtCredit, in); });
    FormParts::OnFocus(txtTaxNo, [this](bool in) {
        // Reaching the tax number with no registration date yet puts in the day the window was
        // opened; a date already there is kept.
        if (in && kvtDate[0]->Text().isEmpty()) kvtDate[0]->SetText(strLoadDate);
    });
}

void frmPSupplier::ShowDbError(const DbError& e) { Info(ErrorNumberText(e)); }

bool frmPSupplier::Pick(const QString& sql) { return PickFromList(this, sql); }

// A supplier is either active or has an end date and a reason. Ticking the box therefore empties
// both and closes them; clearing it only opens them, leaving the contents to the user or to
// DataRead.
void frmPSupplier::ApplyActiveRule() {
    const bool active = chkActive->isChecked();
    if (active) {
        kvtDate[1]->SetText(QString());
        txtReason->clear();
    }
    kvtDate[1]->SetEnabled(!active);
    txtReason->setEnabled(!active);
}

// Returns the card to a new, empty entry. The loop empties only text boxes and kvText boxes, so
// the labels, the check box and the employee's tag are reset one by one. The whole form is
// unlocked before the lines that set single controls.
void frmPSupplier::ClearCard() {
    for (QWidget* w : FormControls(this)) {
        const ControlType t = TypeOfControl(w);
        if (t == ControlType::TextBox || t == ControlType::KvText) SetControlText(w, QString());
    }
    chkActive->setChecked(true);
    ApplyActiveRule();
    kvtDate[0]->SetText(QString());
    lblGLAccNo->clear();
    lblGLAccNoName->clear();
    lblPaybal->clear();
    lblPaybal->setStyleSheet(QString());
    lblBegining->clear();
    // The save takes the employee from this tag and not from the text, so a tag left behind would
    // give the next supplier the employee of the last.
    SetControlTag(kvtMan, QString());
    LockControls(this, false);
    vsFlgList->SetEditable(false);
    blnEditing = true;
    // An empty loadedCode_ makes SaveSupplier treat the card as a new supplier, and with the stamp
    // forgotten there is no stored row to compare with.
    loadedCode_.clear();
    loaded_.Forget();
    chkActive->setEnabled(true);
    // The opening balance can be typed only as long as the start flag is not set.
    txtBeginBal->setEnabled(!GetStartFlag(*gConn));
    kvtVendor[0]->SetLocked(false);
    txtVendorName->setEnabled(true);
    vsFlgList->Clear();
    vsFlgList->SetRows(1);
    vsFlgList->SetFormatString(QStringLiteral("订单号 |  日期  |    供应商   |  总金额  | 应付金额 |业务员|代码"));
    SetGridFormat(vsFlgList, QStringLiteral("<<<>>^>"), false);
    vsTab->SetCurrTab(0);
}

// Fills the history grid for the code now in the supplier box. "Active" keeps checked orders with
// AllPay=0; every other mode lists all checked orders, newest first. The left joins keep an order
// in the list even when its supplier or employee row is gone.
void frmPSupplier::LoadOrderHistory(const QString& mode) {
    QString sql = QStringLiteral(
        "SELECT pOrder.POrderID, pOrder.\"Date\", pSuppliers.SupplierName, pOrder.Total, pOrder.TotalPay,"
        "gEmployee.EmpName, pOrder.SupplierID FROM (pOrder LEFT JOIN pSuppliers ON pOrder.SupplierID = "
        "pSuppliers.SupplierNo) LEFT JOIN gEmployee ON pOrder.EmpID = gEmployee.EmpID ");
    if (mode == u"Active")
        sql += QStringLiteral("Where pOrder.CheckFlag=1 and pOrder.AllPay=0 and pOrder.SupplierID=?");
    else
        sql += QStringLiteral("Where pOrder.CheckFlag=1 and pOrder.SupplierID=? order by pOrder.\"Date\" Desc");
    try {
        Recordset rs = gConn->OpenRecordset(sql, {kvtVendor[0]->Text()});
        vsFlgList->SetDataSource(rs);
        // One row more than the orders, for the captions in row 0. Without orders only that row
        // remains.
        vsFlgList->SetRows(rs.RecordCount() + 1);
        vsFlgList->SetCols(7);
        vsFlgList->SetColHidden(6, true);
        vsFlgList->SetColFormat(3, QStringLiteral("#,##0.00"));
        vsFlgList->SetColFormat(4, QStringLiteral("#,##0.00"));
        const QStringList captions =
            QStringLiteral("订单号 |  日期   |    供应商   |  总金额  | 应付金额 |业务员|代码").split(u'|');
        for (int c = 0; c < captions.size(); ++c) vsFlgList->SetTextMatrix(0, c, captions[c]);
        SetGridFormat(vsFlgList, QStringLiteral("<<<>>^>"), false);
        // Set after SetGridFormat so that the width of the date column is the last one given.
        vsFlgList->SetColWidth(1, 1500);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// ---- toolbar, keys and closing -------------------------------------------------

// 保存, and 是 to the question before 新增 or closing: an employee the box
// refuses is asked again there, not saved as none.
bool frmPSupplier::SaveFromToolbar() {
    QWidget* active = ActiveControl(this);
    // ManValidate is what turns a typed name into the EmpID in the tag. If 保存 came while the
    // keyboard was still in this box, the tag would hold the employee from before the typing, and
    // that one would be saved.
    if (active && active->objectName().toUpper() == u"KVTMAN" && blnEditing &&
        !CheckBeforeSave(kvtMan, [this] { return ManValidate(); }))
        return false;
    // So is a date that is none, put back to what its box held and said,
    // also where 是 was just answered.
    for (kvText* date : kvtDate)
        if (active == date && blnEditing &&
            !CheckBeforeSave(date, [date] { return PutDateText(date, DateTextOrToday); }))
            return false;
    return SaveSupplier();
}

// Goes by the caption of the button and not its index. 清除 empties the card at once, while 新增 may
// first ask about saving; captions not listed here are left to WorkWindow.
void frmPSupplier::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"新增") {
        NewSupplier();
    } else if (word == u"保存") {
        SaveFromToolbar();
    } else if (word == u"删除") {
        DeleteSupplier();
    } else if (word == u"清除") {
        ClearCard();
        kvtVendor[0]->SetLocked(false);
        kvtVendor[0]->setFocus();
    } else if (word == u"修改") {
        ModifySupplier();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// The order of the tests counts. A locked card is dealt with first, then the goods list, which
// needs Enter for itself, then Enter as the move to the next field. Only a character that
// RefuseCharKey lets through reaches the filter of its box.
void frmPSupplier::Form_KeyPress(int& keyAscii) {
    if (LockedKey(blnEditing, keyAscii)) return;
    QWidget* active = ActiveControl(this);
    if (active == txtItem) return; // the goods list takes every key, Enter included
    if (keyAscii == 13) {
        if (active == txtNote) vsTab->SetCurrTab(1);
        keyAscii = 0;
        // From the credit limit, the last field of the first page, Enter goes on into the note on the next.
        FocusNextField(this, vsTab);
        return;
    }
    keyAscii = RefuseCharKey(keyAscii);
    if (keyAscii != 0) keyAscii = FieldKeyFilter(active, keyAscii);
}

// Limits what single boxes take: digits and "-" for phone and fax, digits alone for mobile phone
// and postal code. The cast is sound because the test before it admits only the two amount boxes,
// both QLineEdit. Other boxes get the key unchanged.
int frmPSupplier::FieldKeyFilter(QWidget* control, int keyAscii) {
    if (control == txtPhone || control == txtFax)
        return DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789-"), true, true);
    if (control == txtHandSet || control == txtPost)
        return DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789"), true, true);
    if (control == txtBeginBal || control == txtCredit)
        return AmountKey(static_cast<QLineEdit*>(control), keyAscii, control == txtBeginBal);
    return keyAscii;
}

void frmPSupplier::AmountFocus(QLineEdit* box, bool in) {
    if (in) {
        AmountBoxEnter(box);
        return;
    }
    AmountBoxLeave(box, box == txtBeginBal);
}

void frmPSupplier::closeEvent(QCloseEvent* event) {
    // The question is put only for an open card with code, phone and name all filled; any other
    // card closes without it. When KeepOpenOnClose answers true the event is ignored, which keeps
    // the window open. NewSupplier uses the same condition.
    if (blnEditing && !kvtVendor[0]->Text().isEmpty() && !txtPhone->text().isEmpty() &&
        !txtVendorName->text().isEmpty() && KeepOpenOnClose(this, [this] { return SaveFromToolbar(); })) {
        event->ignore();
        return;
    }
    WorkWindow::closeEvent(event);
}

// ---- lookups ------------------------------------------------------------------

void frmPSupplier::VendorButton() {
    // Kept so that a pick with an empty code can put back what the box showed.
    const QString before = kvtVendor[0]->Text();
    if (!Pick(QStringLiteral("select supplierno as 供应商代码,suppliername as 供应商名称 from psuppliers "))) return;
    const QString code = gPopResult.value(1).toString();
    if (IsBlank(code)) {
        kvtVendor[0]->SetText(before);
        return;
    }
    kvtVendor[0]->SetText(code);
    DataRead(code);
    // Once a card has been read it is locked, so this reminder concerns a stored supplier: one
    // with an opening balance above zero that is marked as not active.
    if (!blnEditing && ShownAmount(lblBegining->text()) > 0 && !chkActive->isChecked())
        Info(QStringLiteral("请检查当前状态是否活动?"));
}

// Turns a typed code that is already on file into the display of that supplier. It does nothing on
// a shown card, during a change, where the code is locked, or for an empty box. The exact test on
// supplierNo comes first because DataRead also searches by name, and a new code should not bring
// up a supplier who is merely called that.
void frmPSupplier::VendorValidate() {
    if (!blnEditing || kvtVendor[0]->Locked() || kvtVendor[0]->Text().isEmpty()) return;
    try {
        const QString code = TrimSpaces(kvtVendor[0]->Text());
        if (gConn->Exists(QStringLiteral("select 1 from psuppliers where supplierNo=? LIMIT 1"), {code}))
            DataRead(code);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmPSupplier::ProvinceButton() {
    if (blnEditing) PickProvince(this, kvtVendor[1], kvtCity);
}

void frmPSupplier::CityButton() {
    if (blnEditing)
        PickCity(this, kvtVendor[1], kvtCity,
                 QStringLiteral("select Province  as 市 from  cProvince where ProvincLevel=2"));
}

void frmPSupplier::ManButton() {
    if (blnEditing)
        PickCodeAndName(this, kvtMan,
                        QStringLiteral("select EmpID as 员工代码,Empname as 名称 from gEmployee order by EmpID"));
}

// Accepts a name or an EmpID and leaves the name in the box and the EmpID in its tag. An empty box
// is valid and empties the tag. Where two employees share the typed name, the lower EmpID is
// taken. The result false means that the box has to be asked again.
bool frmPSupplier::ManValidate() {
    const QString text = kvtMan->Text();
    if (IsBlank(text)) {
        SetControlTag(kvtMan, QString());
        return true;
    }
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select EmpID,EmpName from gEmployee where EmpName=? or EmpID=? order by Empid LIMIT 1"),
            {text, text});
        if (rs.IsEOF()) {
            // An employee no one has: the one the card held is kept, shown by
            // its name, and the box asks again.
            const QString kept = ControlTag(kvtMan);
            if (!kept.isEmpty()) {
                Recordset held =
                    gConn->OpenRecordset(QStringLiteral("select EmpName from gEmployee where EmpID=?"), {kept});
                // If the employee held before is no longer in gEmployee either, the code itself is
                // shown in place of the name.
                return RefuseKeepingCode(kvtMan, held.IsEOF() ? kept : FieldText(held, "EmpName"));
            }
            kvtMan->SetText(QString());
            return false;
        }
        kvtMan->SetText(FieldText(rs, "EmpName"));
        SetControlTag(kvtMan, FieldText(rs, "EmpID"));
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    return true;
}

void frmPSupplier::DateButton(int i) {
    if (!blnEditing) return;
    kvtDate[i]->setFocus();
    ShowDatePicker(this, ControlTag(this));
}

// On a locked card the address is not looked at, so a stored one cannot hold the keyboard.
bool frmPSupplier::EmailValidate() { return !blnEditing || !EmailRefusedShown(txtEmail, vsTab); }

// ---- load, save, modify, new, delete ---------------------------------------------

void frmPSupplier::DataRead(const QString& strkey) {
    try {
        if (IsBlank(strkey)) {
            ClearCard();
        } else {
            // The key may be a code or a name, so the supplier is first looked for among all rows.
            // From there on only the SupplierNo found is used, for the stamp and for the read of
            // the card.
            Recordset found = gConn->OpenRecordset(QStringLiteral("select * from psuppliers"));
            if (!FindCodeOrName(found, strkey, QStringLiteral("supplierno"), QStringLiteral("suppliername"))) return;
            // The stamp is taken before the card is read, so a change between
            // the two refuses the save rather than slip under it.
            const QString code = FieldText(found, "SupplierNo");
            LoadedRows stamp;
            stamp.Take(*gConn, SupplierRows(code));
            Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from psuppliers where supplierno=?"), {code});
            // This return and the one after the search come before any control or member is
            // changed, so a supplier that is not found leaves the card as it was.
            if (rs.IsEOF()) return;
            loaded_ = stamp;
            LockControls(this, true);
            blnEditing = false;
            kvtVendor[0]->SetLocked(true);
            // A filled loadedCode_ marks the card as a stored supplier, which makes a later save a
            // change and not a new row.
            loadedCode_ = FieldText(rs, "SupplierNo");
            kvtVendor[0]->SetText(loadedCode_);
            txtVendorName->setText(FieldText(rs, "SupplierName"));
            kvtDate[0]->SetText(FieldText(rs, "JoinDate"));
            chkActive->setChecked(FieldValue(rs.Fields(QStringLiteral("Active"))).toBool());
            // Has to come before the end date and reason are filled further down: for an active
            // supplier it clears what the card shown before may have left in them.
            ApplyActiveRule();
            kvtMan->SetText(FieldText(rs, "EmployID"));
            txtTaxNo->setText(FieldText(rs, "TaxNo"));
            txtBank->setText(FieldText(rs, "Bank"));
            txtBankNo->setText(FieldText(rs, "BankNo"));
            kvtVendor[1]->SetText(FieldText(rs, "Province"));
            kvtCity->SetText(FieldText(rs, "City"));
            txtPost->setText(FieldText(rs, "PostalCode"));
            txtAddress->setText(FieldText(rs, "Address"));
            txtContact->setText(FieldText(rs, "Contact"));
            txtPosition->setText(FieldText(rs, "Position"));
            txtPhone->setText(FieldText(rs, "Phone"));
            txtFax->setText(FieldText(rs, "Fax"));
            txtHandSet->setText(FieldText(rs, "CellPhone"));
            txtEmail->setText(FieldText(rs, "Email"));
            const QString acc = FieldText(rs, "GLAccNo");
            // The payables account is looked up in the current year and period and must have
            // LastLevel=1. If there is none, both labels stay empty, and DeleteSupplier passes on
            // that empty account label.
            Recordset accRs = gConn->OpenRecordset(
                QStringLiteral("Select AccID,AccName From aMyAccList Where \"Year\"=? and Period=? and LastLevel=1 and "
                               "AccID=? LIMIT 1"),
                {int(gCurYear), int(gCurPeriod), acc});
            if (accRs.IsEOF()) {
                lblGLAccNo->clear();
                lblGLAccNoName->clear();
            } else {
                lblGLAccNo->setText(acc);
                lblGLAccNoName->setText(QStringLiteral("应付账款-") + FieldText(accRs, "AccName"));
            }
            const double credit = FieldNumber(rs, "CreditLimit");
            const double pay = FieldNumber(rs, "PayBal");
            const double begin = FieldNumber(rs, "BeginBal");
            txtItem->setPlainText(FieldText(rs, "ItemList"));
            lblPaybal->setText(SignedMoneyText(pay));
            // Red when the payable is above the credit limit: 6000 against 5000 is red, 5000
            // against 5000 is black. With a limit of 0 any positive payable is red.
            lblPaybal->setStyleSheet(credit < pay ? QStringLiteral("color:#FF0000") : QStringLiteral("color:#000000"));
            lblBegining->setText(MoneyText(begin));
            txtCredit->setText(MoneyText(credit));
            txtBeginBal->setText(SignedMoneyText(begin));
            txtBeginBal->setEnabled(false);
            chkActive->setEnabled(false);
            txtNote->setText(FieldText(rs, "Note"));
            if (!chkActive->isChecked()) {
                kvtDate[1]->SetText(FieldText(rs, "BreakDate"));
                txtReason->setText(FieldText(rs, "BreakReason"));
            }
            // The box holds the stored EmployID up to here. This call replaces it with the name
            // and puts the EmpID in the tag, from which a later save takes it.
            ManValidate();
        }
        // With the history page already open no click on its tab will come, so its orders are read
        // here for the supplier now shown.
        if (vsTab->CurrTab() == 2) LoadOrderHistory(QStringLiteral("All"));
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Checks the card, copies it into a SupplierRecord and stores that. Every refusal returns false
// with the entry still on the card, so it can be corrected and saved again; closing the window
// relies on that answer.
bool frmPSupplier::SaveSupplier() {
    if (!blnEditing) {
        Info(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    if (IsBlank(kvtVendor[0]->Text())) {
        Info(msg::RequiredMissing());
        kvtVendor[0]->setFocus();
        return false;
    }
    if (txtVendorName->text().isEmpty()) {
        Info(msg::RequiredMissing());
        txtVendorName->setFocus();
        return false;
    }
    if (EmailRefusedShown(txtEmail, vsTab)) {
        txtEmail->setFocus();
        return false;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    SupplierRecord rec;
    rec.code = kvtVendor[0]->Text();
    rec.name = txtVendorName->text();
    rec.joinDate = kvtDate[0]->Text();
    rec.contact = txtContact->text();
    rec.position = txtPosition->text();
    rec.phone = txtPhone->text();
    rec.fax = txtFax->text();
    rec.email = txtEmail->text();
    rec.taxNo = txtTaxNo->text();
    rec.bank = txtBank->text();
    rec.bankNo = txtBankNo->text();
    rec.province = kvtVendor[1]->Text();
    rec.city = kvtCity->Text();
    rec.postalCode = txtPost->text();
    rec.address = txtAddress->text();
    // The tag holds the EmpID, while the box shows the employee's name.
    rec.employeeId = ControlTag(kvtMan);
    rec.active = chkActive->isChecked();
    rec.note = txtNote->text();
    rec.cellPhone = txtHandSet->text();
    rec.creditLimit = ShownAmount(txtCredit->text());
    rec.beginBal = ShownAmount(txtBeginBal->text());
    rec.breakDate = kvtDate[1]->Text();
    rec.breakReason = txtReason->text();
    rec.itemList = txtItem->toPlainText();
    PartnerAccountResult account = PartnerAccountResult::Skipped;
    try {
        SupplierSaveResult result = SupplierSaveResult::Saved;
        // SaveLoadedRows is given the stamp and the write together and returns a text when the
        // save is refused as stale. The lambda reports true only for Saved; the exact result and
        // the outcome for the account leave it by reference and are looked at afterwards.
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            // The third argument is true for a new supplier, one whose card was not filled by
            // DataRead.
            result = SaveSupplierRecord(*gConn, rec, loadedCode_.isEmpty(), &account);
            return result == SupplierSaveResult::Saved;
        });
        if (!stale.isEmpty()) {
            ClosePrompt();
            Info(stale);
            return false;
        }
        if (result == SupplierSaveResult::CodeExists) {
            ClosePrompt();
            Info(QStringLiteral("供应商代码已经存在！"));
            kvtVendor[0]->setFocus();
            return false;
        }
        if (result == SupplierSaveResult::BookStarted) {
            ClosePrompt();
            Info(msg::BookStarted());
            return false;
        }
    } catch (const DbError& e) {
        ClosePrompt();
        Info(FailureText(e, QStringLiteral("错误号: ") + QString::number(e.number) + QStringLiteral("  错误描述： ") +
                                e.description));
        return false;
    }
    // The supplier is saved; a refusal of its own account is told now.
    TellPartnerAccountResult(account, false);
    // Besides emptying the boxes this forgets the code and the stamp, so the next save cannot be
    // taken for a change of this supplier.
    ClearCard();
    kvtVendor[0]->setFocus();
    return true;
}

// Opens a shown card for typing. loadedCode_ and loaded_ are left alone on purpose: they make the
// next save a change, compared with the rows as they were when the card was read.
void frmPSupplier::ModifySupplier() {
    if (blnEditing) {
        Info(EditStateMessage(QStringLiteral("修改")));
        return;
    }
    LockControls(this, false);
    vsFlgList->SetEditable(false);
    blnEditing = true;
    chkActive->setEnabled(true);
    // The whole form was unlocked above, so the code is locked again here: it identifies the
    // stored supplier being changed.
    kvtVendor[0]->SetLocked(true);
    txtBeginBal->setEnabled(!GetStartFlag(*gConn));
    Info(msg::EditAllowed());
    txtVendorName->setFocus();
    vsTab->SetCurrTab(0);
}

// Asks about an open card that has code, phone and name before giving it up. After 是 the save
// clears the card itself, and a refused save must keep it, so both end here. A no goes on to the
// clearing below.
void frmPSupplier::NewSupplier() {
    if (blnEditing && !kvtVendor[0]->Text().isEmpty() && !txtPhone->text().isEmpty() &&
        !txtVendorName->text().isEmpty()) {
        const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
        if (answer == ui::vbCancel) return;
        if (answer == ui::vbYes) {
            SaveFromToolbar();
            return;
        }
    }
    ClearCard();
    vsTab->SetCurrTab(0);
    kvtVendor[0]->SetLocked(false);
    kvtVendor[0]->setFocus();
}

void frmPSupplier::DeleteSupplier() {
    const QString partner = QStringLiteral("供应商");
    // Asked before anything is shown or deleted. It gets the edit state, the opening balance and
    // the account as they stand on the card.
    if (!DeleteMayGo(blnEditing, txtBeginBal->text(), lblGLAccNo->text(), partner, QStringLiteral("提示"))) return;
    frmPrompt::pubShowMe(QStringLiteral("正在删除数据......"), true, false, 0);
    DbError error;
    // The outcome comes back as a value, with the database error in a variable of its own, so
    // there is nothing to catch here. The card is emptied only when the supplier is really gone;
    // otherwise it stays and the reason is shown.
    const SupplierDeleteResult result = DeleteSupplierRecord(*gConn, TrimSpaces(kvtVendor[0]->Text()), &error);
    if (result == SupplierDeleteResult::Deleted)
        ClearCard();
    else
        Info(DeleteOutcomeText(result, error, partner));
}
