/*
 * Keeps one customer's master data on a three-page card: enters it new, shows it, changes it,
 * saves it and deletes it, with the customer's orders listed on the last page. The card is in one
 * of two states held by blnEditing: ClearCustomerCard opens it for entry, DataRead fills it from
 * the database and locks it, and ModifyCustomer unlocks what DataRead loaded. loadedCode_ tells a
 * stored customer from a new one, so SaveCustomer inserts while it is empty and updates otherwise.
 * Lookup boxes come in pairs of a Button method, which offers a list, and a Validate method, which
 * checks typed text on leaving the box and again before a save. Picked rows come back through the
 * shared gPopResult, so it has to be read right after the pick.
 */
#include "masters/customer_card.h"

#include "common/error_text.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/enter_stops.h"
#include "common/kit/amount_boxes.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "masters/customer_records.h"
#include "masters/partner_accounts.h"
#include "common/kit/form_parts.h"
#include "common/kit/page_focus.h"
#include "masters/partner_forms.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/widgets/indextab.h"
#include "shell/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace partner;

namespace {

// The seven captions stand in the same order as the seven columns selected in LoadCustomerHistory,
// and FormatHistoryGrid takes the column count from them. A column added to one must be added to
// the other, and the fixed column numbers 3, 4 and 6 rechecked.
const QString kHistoryHeader = QStringLiteral("订单号 | 日期  |   客户名称  |总金额   |应收金额 |业务员|代码");
// Takes the year and then the period as parameters. LastLevel=1 keeps the accounts that have none
// below them, the same restriction AccountButton and AccountValidate apply.
const QString kAccountList =
    QStringLiteral("Select AccID,AccName,CASE WHEN DC THEN '借' ELSE '贷' END as AccDC From "
                   "aMyAccList Where (\"Year\"=? and Period=?) and LastLevel=1 Order By AccID");

} // namespace

// The controls must exist before Load runs, because Load clears, locks and measures them through
// their member pointers.
frmSCustomer::frmSCustomer(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSCustomer"));
    BuildControls();
    Load();
}

// The body of this destructor runs before Qt destroys the child widgets, so the checks go while
// the boxes they were registered for still exist.
frmSCustomer::~frmSCustomer() { delete checks_; }

// Builds the controls first and hooks them up last, since the connections and leave checks need
// the finished pointers. Nothing here reads the database; the contents come from Load.
void frmSCustomer::BuildControls() {
    // Header, in tab order: code, sales representative, type, name, active box.
    Label(this, QStringLiteral("客户代码"), 150, 780, 900);
    kvtCustID = LookupBox(this, QStringLiteral("kvtCustID"), 1050, 750, 1800, 20);
    MarkEntryName(kvtCustID);
    Label(this, QStringLiteral("*"), 2880, 780, 150)->setStyleSheet(QStringLiteral("color:red"));
    Label(this, QStringLiteral("销售代表"), 3300, 780, 900);
    kvtSaleman = LookupBox(this, QStringLiteral("kvtSaleman"), 4200, 750, 1800);
    Label(this, QStringLiteral("客户类型"), 6300, 780, 900);
    kvtCustType = LookupBox(this, QStringLiteral("kvtCustType"), 7200, 750, 2000);
    Label(this, QStringLiteral("客户名称"), 150, 1130, 900);
    txtCustName = TextBox(this, QStringLiteral("txtCustName"), 1050, 1100, 4950, 30);
    Label(this, QStringLiteral("*"), 6030, 1130, 150)->setStyleSheet(QStringLiteral("color:red"));
    Label(this, QStringLiteral("目前状态"), 6300, 1130, 900);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    geom::SetGeometry(Frame1, 7200, 1060, 2000, 360);
    chkStatus = CheckBox(Frame1, QStringLiteral("chkStatus"), QStringLiteral("活动"), 120, 45, 1500);

    // CardTabs fills this array with one parent widget for each caption, so the three captions and
    // the array size have to change together.
    QWidget* pages[3];
    vsTab = CardTabs(this, QStringLiteral("基本信息|客户相关|历史交易"), pages);

    // Page 0: left column labels at 120, boxes at 1200; right column labels at
    // 4700, boxes at 5900. Created in the tab order of the card.
    QWidget* p = pages[0];
    // Gives the top of a line of boxes: row(0) is 150 and row(3) is 150 + 3 * 400 = 1350. Labels
    // are put 30 lower than their box so that the texts line up.
    auto row = [](int r) { return 150 + r * 400; };
    const int lx = 120, bx = 1250, rx = 4750, rbx = 5950;
    Label(p, QStringLiteral("税号"), lx, row(0) + 30, 1100);
    txtTaxNo = TextBox(p, QStringLiteral("txtTaxNo"), bx, row(0), 3200, 15);
    Label(p, QStringLiteral("开户银行"), rx, row(0) + 30, 1100);
    txtBank = TextBox(p, QStringLiteral("txtBank"), rbx, row(0), 3200, 20);
    Label(p, QStringLiteral("银行账号"), lx, row(1) + 30, 1100);
    txtBankNo = TextBox(p, QStringLiteral("txtBankNo"), bx, row(1), 3200, 50);
    Label(p, QStringLiteral("法人代表"), rx, row(1) + 30, 1100);
    txtMan = TextBox(p, QStringLiteral("txtMan"), rbx, row(1), 3200, 10);
    Label(p, QStringLiteral("地址"), lx, row(2) + 30, 1100);
    Label(p, QStringLiteral("省"), bx, row(2) + 30, 250);
    // In the province, city, address and postal code arrays, index 0 is the invoice address on
    // this page and index 1 the further address of the chosen type on the second page. DataRead
    // and SaveCustomer depend on that split.
    kvtProvince[0] = LookupBox(p, QStringLiteral("kvtProvince_0"), bx + 250, row(2), 1300);
    Label(p, QStringLiteral("市"), bx + 1650, row(2) + 30, 250);
    kvtCity[0] = LookupBox(p, QStringLiteral("kvtCity_0"), bx + 1900, row(2), 1300);
    txtAddress[0] = TextBox(p, QStringLiteral("txtAddress_0"), bx, row(3), 3200, 30);
    Label(p, QStringLiteral("邮政编码"), rx, row(2) + 30, 1100);
    txtPostalCode[0] = TextBox(p, QStringLiteral("txtPostalCode_0"), rbx, row(2), 1500, 6);
    Label(p, QStringLiteral("建账期初余额"), rx, row(3) + 30, 1200);
    txtBeginBal = TextBox(p, QStringLiteral("txtBeginBal"), rbx, row(3), 3200);
    txtBeginBal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(p, QStringLiteral("当前应收账款"), lx, row(4) + 30, 1200);
    lblCurrBal = ValueLabel(p, QStringLiteral("lblCurrBal"), bx, row(4), 3200);
    lblCurrBal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(p, QStringLiteral("信用额度"), rx, row(4) + 30, 1100);
    txtCredit = TextBox(p, QStringLiteral("txtCredit"), rbx, row(4), 3200);
    for (QLineEdit* box : {txtBeginBal, txtCredit}) AmountBox(box);
    txtCredit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(p, QStringLiteral("主要联系人"), lx, row(5) + 30, 1100);
    txtContact = TextBox(p, QStringLiteral("txtContact_0"), bx, row(5), 3200, 10);
    Label(p, QStringLiteral("工作职务"), rx, row(5) + 30, 1100);
    txtPosition = TextBox(p, QStringLiteral("txtPosition"), rbx, row(5), 3200, 10);
    Label(p, QStringLiteral("联系电话"), lx, row(6) + 30, 1100);
    txtPhone[0] = TextBox(p, QStringLiteral("txtPhone_0"), bx, row(6), 3200, 18);
    Label(p, QStringLiteral("传真"), rx, row(6) + 30, 1100);
    txtFax = TextBox(p, QStringLiteral("txtFax"), rbx, row(6), 3200, 18);
    Label(p, QStringLiteral("手机"), lx, row(7) + 30, 1100);
    txtCellPhone[0] = TextBox(p, QStringLiteral("txtCellPhone_0"), bx, row(7), 3200, 18);
    Label(p, QStringLiteral("电子邮件"), rx, row(7) + 30, 1100);
    txtEmail = TextBox(p, QStringLiteral("txtEmail"), rbx, row(7), 3200, 30);
    Label(p, QStringLiteral("互联网址"), lx, row(8) + 30, 1100);
    txtWeb = TextBox(p, QStringLiteral("txtWeb"), bx, row(8), 3200, 50);
    Label(p, QStringLiteral("收入科目"), rx, row(8) + 30, 1100);
    kvtAccount = LookupBox(p, QStringLiteral("kvtAccount"), rbx, row(8), 3000);
    // This star is kept in a member because Load shows or hides it, unlike the fixed stars beside
    // the code and the name.
    lblRecAccVisible = Label(p, QStringLiteral("*"), rbx + 3030, row(8) + 30, 150);
    lblRecAccVisible->setObjectName(QStringLiteral("lblRecAccVisible"));
    lblRecAccVisible->setStyleSheet(QStringLiteral("color:red"));
    lblRevenue = ValueLabel(p, QStringLiteral("lblRevenue"), rbx, row(9), 3200);
    Label(p, QStringLiteral("应收款科目"), lx, row(9) + 30, 1100);
    lblAccReceivable = ValueLabel(p, QStringLiteral("lblAccReceivable"), bx, row(9), 3200);

    // Page 1: a further address on the left, a further contact on the right.
    p = pages[1];
    Label(p, QStringLiteral("添加或显示其它地址"), lx, row(0) + 30, 3000)
        ->setStyleSheet(QStringLiteral("font-weight:bold"));
    Label(p, QStringLiteral("地址性质"), lx, row(1) + 30, 1100);
    kvtAddType = LookupBox(p, QStringLiteral("kvtAddType"), bx, row(1), 3200);
    Label(p, QStringLiteral("省"), lx, row(2) + 30, 250);
    kvtProvince[1] = LookupBox(p, QStringLiteral("kvtProvince_1"), bx, row(2), 1400);
    Label(p, QStringLiteral("市"), bx + 1500, row(2) + 30, 250);
    kvtCity[1] = LookupBox(p, QStringLiteral("kvtCity_1"), bx + 1800, row(2), 1400);
    Label(p, QStringLiteral("收货地址"), lx, row(3) + 30, 1100);
    txtAddress[1] = TextBox(p, QStringLiteral("txtAddress_1"), bx, row(3), 3200, 30);
    Label(p, QStringLiteral("邮政编码"), lx, row(4) + 30, 1100);
    txtPostalCode[1] = TextBox(p, QStringLiteral("txtPostalCode_1"), bx, row(4), 1500, 6);
    Label(p, QStringLiteral("到站"), lx, row(5) + 30, 1100);
    txtStation = TextBox(p, QStringLiteral("txtStation"), bx, row(5), 3200, 20);
    Label(p, QStringLiteral("路经"), lx, row(6) + 30, 1100);
    txtPass = TextBox(p, QStringLiteral("txtPass"), bx, row(6), 3200, 10);
    // The tick is handed to the save as rec.saveAddress, and the contact's box below does the same
    // through rec.saveContact. ClearCustomerCard ticks both.
    chkAddAddress = CheckBox(p, QStringLiteral("chkAddAddress"), QStringLiteral("保存上述地址"), bx, row(7), 2500);

    Label(p, QStringLiteral("添加或显示其它联系人"), rx, row(0) + 30, 3000)
        ->setStyleSheet(QStringLiteral("font-weight:bold"));
    Label(p, QStringLiteral("联系人姓名"), rx, row(1) + 30, 1100);
    kvtContact = LookupBox(p, QStringLiteral("kvtContact"), rbx, row(1), 3200);
    Label(p, QStringLiteral("办公电话"), rx, row(2) + 30, 1100);
    // The phone indexes do not follow the screen order: 0 is the main phone on the first page, 2
    // the contact's office phone and 1 the contact's home phone. ContactValidate and SaveCustomer
    // use the same numbers.
    txtPhone[2] = TextBox(p, QStringLiteral("txtPhone_2"), rbx, row(2), 3200, 18);
    Label(p, QStringLiteral("手机"), rx, row(3) + 30, 1100);
    txtCellPhone[1] = TextBox(p, QStringLiteral("txtCellPhone_1"), rbx, row(3), 3200, 18);
    Label(p, QStringLiteral("出生日期"), rx, row(4) + 30, 1100);
    kvtBirthDay = LookupBox(p, QStringLiteral("kvtBirthDay"), rbx, row(4), 3200);
    Label(p, QStringLiteral("家庭电话"), rx, row(5) + 30, 1100);
    txtPhone[1] = TextBox(p, QStringLiteral("txtPhone_1"), rbx, row(5), 3200, 18);
    Label(p, QStringLiteral("家庭住址"), rx, row(6) + 30, 1100);
    txtAddr = TextBox(p, QStringLiteral("txtAddr"), rbx, row(6), 3200, 30);
    Label(p, QStringLiteral("其它信息"), rx, row(7) + 30, 1100);
    txtMore = MemoBox(p, QStringLiteral("txtMore"), rbx, row(7), 3200, 700);
    chkAddMan = CheckBox(p, QStringLiteral("chkAddMan"), QStringLiteral("保存上述联系人"), rbx, row(9) + 100, 2500);

    // Page 2: the customer's sales documents.
    p = pages[2];
    OptAll = new QRadioButton(QStringLiteral("按时间循序渐进统计"), p);
    OptAll->setObjectName(QStringLiteral("OptAll"));
    geom::SetGeometry(OptAll, 200, 120, 2600, 270);
    OptActive = new QRadioButton(QStringLiteral("欠款未清的"), p);
    OptActive->setObjectName(QStringLiteral("OptActive"));
    geom::SetGeometry(OptActive, 3000, 120, 2000, 270);
    OptAll->setChecked(true);
    vsFlgList = HistoryGrid(p);

    // Field hooks: lookups, checks on leaving, focus formats.
    connect(kvtCustID, &kvText::BtnClick, this, [this] { CustIDButton(); });
    connect(kvtSaleman, &kvText::BtnClick, this, [this] { SalemanButton(); });
    connect(kvtCustType, &kvText::BtnClick, this, [this] { CustTypeButton(); });
    connect(kvtAccount, &kvText::BtnClick, this, [this] { AccountButton(); });
    // The index is captured by value, because the loop variable no longer exists when a button is
    // clicked.
    for (int i = 0; i < 2; ++i) {
        connect(kvtProvince[i], &kvText::BtnClick, this, [this, i] { ProvinceButton(i); });
        connect(kvtCity[i], &kvText::BtnClick, this, [this, i] { CityButton(i); });
    }
    connect(kvtAddType, &kvText::BtnClick, this, [this] { AddTypeButton(); });
    connect(kvtContact, &kvText::BtnClick, this, [this] { ContactButton(); });
    connect(kvtBirthDay, &kvText::BtnClick, this, [this] { BirthDayButton(); });

    // A check returns true to let the keyboard leave the box and false to have the value asked for
    // again. CustIDValidate and ContactValidate refuse nothing, since an unknown code or contact
    // is a new one, so they are wrapped to return true.
    checks_ = new LeaveChecks(this);
    checks_->Add(kvtCustID, [this] {
        CustIDValidate();
        return true;
    });
    // A value not on file is emptied (the picker offered where the card
    // offers it) and asked again in its box unless a pick filled it.
    checks_->Add(kvtSaleman, [this] { return SalemanValidate(); });
    checks_->Add(kvtCustType, [this] { return CustTypeValidate(); });
    checks_->Add(kvtAccount, [this] { return AccountValidate(); });
    checks_->Add(kvtAddType, [this] { return AddTypeValidate(); });
    checks_->Add(kvtContact, [this] {
        ContactValidate();
        return true;
    });
    checks_->Add(kvtBirthDay, [this] { return BirthDayValidate(); });
    checks_->Add(txtEmail, [this] { return EmailValidate(); });

    FormParts::OnFocus(txtBeginBal, [this](bool in) { AmountFocus(txtBeginBal, in); });
    FormParts::OnFocus(txtCredit, [this](bool in) { AmountFocus(txtCredit, in); });

    // The clicked signal is sent for a user's click and not for setChecked, so ticking OptAll
    // during construction runs no query.
    connect(OptAll, &QRadioButton::clicked, this, [this] { LoadCustomerHistory(QStringLiteral("All")); });
    connect(OptActive, &QRadioButton::clicked, this, [this] { LoadCustomerHistory(QStringLiteral("Active")); });
}

// The toolbar captions passed here are the words kvbGroup_Click compares against, so a renamed
// button must be changed in both places. The card is cleared before the default type is set,
// because clearing empties the type box as well.
void frmSCustomer::Load() {
    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("新增保存删除清除修改帮助"), this,
             QStringLiteral("客户卡片"));
    SetFormSize(this, 9600, 7350);
    LayoutFrame();
    // Older books declared the account number narrower than 50; the engine
    // keeps every text whole whatever its declared size, so the column needs
    // no widening here.
    ClearCustomerCard();
    SetDefaultCustType();
    SetFieldHints();
    // The star follows the same flag under which SaveCustomer refuses an empty revenue account.
    lblRecAccVisible->setVisible(gIsCombine);
}

// Reports the failure and goes on. The lookup checks that call this then return true, so a failing
// database does not hold the keyboard in a box.
void frmSCustomer::ShowDbError(const DbError& e) { Info(ErrorNumberText(e)); }

// After a true result the chosen row is in gPopResult, counted from 1: value(1) is the first
// column of the query and value(2) the second. Column order in the queries passed here therefore
// matters.
bool frmSCustomer::Pick(const QString& sql) { return PickFromList(this, sql); }

// ---- toolbar ----------------------------------------------------------------

void frmSCustomer::kvbGroup_Click(int index) {
    // Buttons are told apart by caption and not by index, so their order on the toolbar is free.
    // Words not handled here go on to WorkWindow.
    const QString word = ButtonCaption(index);
    if (word == u"新增") {
        // Remembered for 新增 here and for 修改 below, because SaveCustomer colours that button: grey
        // on a missing required field, the module colour after a successful save.
        intButtonIndex = index;
        NewCustomer();
    } else if (word == u"保存") {
        SaveFromToolbar();
    } else if (word == u"删除") {
        DeleteCustomer();
    } else if (word == u"修改") {
        intButtonIndex = index;
        ModifyCustomer();
    } else if (word == u"清除") {
        // Drops the entry without a question, unlike 新增, and leaves a blank card ready for a new
        // code. It also serves to leave a loaded customer, whose code box DataRead had locked.
        ClearCustomerCard();
        kvtCustID->SetLocked(false);
        kvtCustID->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// 保存, and 是 to the question before 新增 or closing: the box the keyboard
// is in is checked first, and a refusal stops the save there.
bool frmSCustomer::SaveFromToolbar() { return ValidateActiveLookup() && SaveCustomer(); }

// Repeats the leave check of the box that holds the keyboard, since a save can start before that
// box has been left. The code box is not in the list, so no stored customer is loaded over the
// entry at this point, and the email is checked in SaveCustomer itself.
bool frmSCustomer::ValidateActiveLookup() {
    QWidget* active = ActiveControl(this);
    if (!active) return true;
    const QString name = active->objectName().toLower();
    // What the box refused is said and asked again there, as leaving it
    // does, not saved as emptied.
    return CheckBeforeSave(active, [this, &name] {
        if (name == u"kvtsaleman") return SalemanValidate();
        if (name == u"kvtcusttype") return CustTypeValidate();
        if (name == u"kvtaccount") return AccountValidate();
        if (name == u"kvtaddtype") return AddTypeValidate();
        if (name == u"kvtcontact") ContactValidate();
        if (name == u"kvtbirthday") return BirthDayValidate();
        return true;
    });
}

// The question is asked just when an entry is open and has both a code and a name; with less than
// that the card is cleared at once. 取消 keeps the entry as it is, and any answer other than that or
// 是 drops it.
void frmSCustomer::NewCustomer() {
    if (blnEditing && !kvtCustID->Text().isEmpty() && !txtCustName->text().isEmpty()) {
        const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
        if (answer == ui::vbCancel) return;
        if (answer == ui::vbYes) {
            // SaveCustomer already leaves a blank card when it succeeds, and when it refuses the
            // entry must stay for correction. Either way the clearing below is not wanted.
            SaveFromToolbar();
            return;
        }
    }
    ClearCustomerCard();
    SetDefaultCustType();
    vsTab->SetCurrTab(0);
    kvtCustID->SetLocked(false);
    kvtCustID->setFocus();
}

// Unlocks the customer that is shown. loadedCode_ and the loaded_ stamp are left alone, so the
// following save updates that customer and can still tell whether its rows were changed meanwhile.
void frmSCustomer::ModifyCustomer() {
    if (blnEditing) {
        Info(EditStateMessage(QStringLiteral("修改")));
        return;
    }
    Info(msg::EditAllowed());
    LockControls(this, false);
    // The history is only read: the unlocking opens no cell of it.
    vsFlgList->SetEditable(false);
    // The code is locked before the focus moves, so leaving the code box
    // does not load the customer again.
    kvtCustID->SetLocked(true);
    blnEditing = true;
    txtCustName->setFocus();
    Frame1->setEnabled(true);
    chkAddMan->setEnabled(true);
    chkAddAddress->setEnabled(true);
    // The opening balance can be changed as long as the start flag of the books is not set. This
    // must come after LockControls, which treats all controls alike.
    txtBeginBal->setEnabled(!GetStartFlag(*gConn));
}

void frmSCustomer::closeEvent(QCloseEvent* event) {
    // The conditions are tested from left to right, so the question appears only for an open entry
    // with a code and a name. A card that is merely shown closes at once.
    if (blnEditing && !kvtCustID->Text().isEmpty() && !txtCustName->text().isEmpty() &&
        KeepOpenOnClose(this, [this] { return SaveFromToolbar(); })) {
        // A refused or failed save keeps the window open with the entry.
        event->ignore();
        return;
    }
    WorkWindow::closeEvent(event);
}

// ---- keys ---------------------------------------------------------------------

void frmSCustomer::Form_KeyPress(int& keyAscii) {
    // Keys stopped by the browsing state end here, before Enter handling and before the filters.
    if (LockedKey(blnEditing, keyAscii)) return;
    QWidget* active = ActiveControl(this);
    if (keyAscii == 13) {
        // Enter is used up here, so it reaches no box as a character, even when the account check
        // below stops the move.
        keyAscii = 0;
        // An account of none is said, and asked for again where Enter was pressed.
        if (active == kvtAccount && !CheckBeforeSave(kvtAccount, [this] { return AccountValidate(); })) return;
        // From the last field of a page (the revenue account, the contact's save box) Enter goes on into the
        // next page.
        FocusNextField(this, vsTab);
        return;
    }
    // The general refusal comes first and the filter for the single field second. A key already
    // turned into 0 is dropped and needs no field filter.
    keyAscii = RefuseCharKey(keyAscii);
    if (keyAscii != 0) keyAscii = FieldKeyFilter(active, keyAscii);
}

// Returns the key to be typed, with 0 meaning that it is swallowed. Phones and fax take digits,
// brackets and a hyphen; mobile numbers and postal codes take digits alone, so the hyphen in
// 021-555 is accepted in a phone box and not in a mobile one. Controls not named here get the key
// unchanged.
int frmSCustomer::FieldKeyFilter(QWidget* control, int keyAscii) {
    const QString digits = QStringLiteral("0123456789");
    for (int i = 0; i < 3; ++i)
        if (control == txtPhone[i])
            return DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789(-)"), true, true);
    if (control == txtFax) return DbAccess::FilterCharKey(keyAscii, QStringLiteral("0123456789()-"), true, true);
    for (int i = 0; i < 2; ++i)
        if (control == txtCellPhone[i] || control == txtPostalCode[i])
            return DbAccess::FilterCharKey(keyAscii, digits, true, true);
    if (control == txtBeginBal || control == txtCredit)
        return AmountKey(static_cast<QLineEdit*>(control), keyAscii, true);
    return keyAscii;
}

// Entering an amount box and leaving it switch its text between the two forms made by
// AmountBoxEnter and AmountBoxLeave. Leaving an opening balance that can be edited also copies it
// to the current receivable, so typing 500 shows 500 there too. A disabled opening balance leaves
// the receivable untouched.
void frmSCustomer::AmountFocus(QLineEdit* box, bool in) {
    if (in) {
        AmountBoxEnter(box);
        return;
    }
    if (box == txtBeginBal && txtBeginBal->isEnabled())
        lblCurrBal->setText(SignedMoneyText(ShownAmount(txtBeginBal->text())));
    AmountBoxLeave(box, box == txtBeginBal);
}

// ---- lookups ------------------------------------------------------------------

void frmSCustomer::CustIDButton() {
    // Kept so that a pick without a code puts the old text back. This button has no test of
    // blnEditing, because choosing another customer is allowed while one is being shown.
    const QString before = kvtCustID->Text();
    if (!Pick(QStringLiteral("SELECT CustID as 客户代码,CustName as 客户名称 FROM sCustomers ORDER BY CustID"))) return;
    const QString code = gPopResult.value(1).toString();
    if (IsBlank(code)) {
        kvtCustID->SetText(before);
        return;
    }
    DataRead(TrimSpaces(code));
}

void frmSCustomer::CustIDValidate() {
    // A locked box holds the code of a loaded customer, and reading it again would throw away the
    // changes made since 修改. An unlocked code that is on file loads that customer and turns the
    // card to browsing; a code not on file is taken as a new one without a message.
    if (!blnEditing || kvtCustID->Locked()) return;
    const QString code = TrimSpaces(kvtCustID->Text());
    if (code.isEmpty()) return;
    try {
        if (gConn->Exists(QStringLiteral("SELECT 1 FROM sCustomers WHERE CustID=? LIMIT 1"), {code})) DataRead(code);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSCustomer::SalemanButton() {
    if (blnEditing)
        PickCodeAndName(this, kvtSaleman, QStringLiteral("SELECT EmpId as 代码, EmpName as 名称 FROM gEmployee"));
}

// The box shows the representative's name while its tag holds the employee code, and SaveCustomer
// stores the tag. Typed text may be either one: for employee 07, typing 07 or the name ends with
// the name in the box and 07 in the tag. Text and tag have to be changed together, or the card
// would show one person and save another.
bool frmSCustomer::SalemanValidate() {
    if (kvtSaleman->Text().isEmpty()) {
        // An emptied box no longer names a representative.
        SetControlTag(kvtSaleman, QString());
        return true;
    }
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT EmpId as 代码, EmpName as 名称 FROM gEmployee"));
        if (rs.IsEOF()) return true;
        if (FindCodeOrName(rs, kvtSaleman->Text(), QStringLiteral("名称"), QStringLiteral("代码"))) {
            kvtSaleman->SetText(FieldValue(rs.Fields(QStringLiteral("名称"))).toString());
            SetControlTag(kvtSaleman, FieldValue(rs.Fields(QStringLiteral("代码"))).toString());
            return true;
        }
        kvtSaleman->SetText(QString());
        SetControlTag(kvtSaleman, QString());
        SalemanButton();
        // SalemanButton opens no list while the card is browsing, so an emptied box is accepted
        // then. While editing, the box passes if the pick filled it.
        return !blnEditing || !kvtSaleman->Text().isEmpty();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    return true;
}

void frmSCustomer::CustTypeButton() {
    if (!blnEditing) return;
    if (Pick(QStringLiteral("SELECT CustType as 客户类型 FROM sCustType")))
        kvtCustType->SetText(gPopResult.value(1).toString());
}

// Works as SalemanValidate does, but the type is its own key, so there is no tag to keep. With no
// types on file there is nothing to compare with and the typed text stands.
bool frmSCustomer::CustTypeValidate() {
    if (kvtCustType->Text().isEmpty()) return true;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT CustType as 客户类型 FROM sCustType"));
        if (rs.IsEOF()) return true;
        if (FindCodeOrName(rs, kvtCustType->Text(), QStringLiteral("客户类型"))) {
            kvtCustType->SetText(FieldValue(rs.Fields(0)).toString());
            return true;
        }
        kvtCustType->SetText(QString());
        CustTypeButton();
        return !blnEditing || !kvtCustType->Text().isEmpty();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    return true;
}

void frmSCustomer::AccountButton() {
    if (!blnEditing) return;
    // The picker takes finished SQL text without parameters, so the year and period are put in as
    // numbers. Code and name must stay the first two columns, because they are read below as
    // value(1) and value(2).
    const QString sql =
        QStringLiteral("Select AccID as 科目代码,AccName as 科目名称,CASE WHEN DC THEN '借' ELSE '贷' END "
                       "as 借贷方向 From aMyAccList Where (\"Year\"=%1 and Period=%2) and LastLevel=1 "
                       "Order By AccID")
            .arg(gCurYear)
            .arg(gCurPeriod);
    if (!Pick(sql)) return;
    kvtAccount->SetText(gPopResult.value(1).toString());
    lblRevenue->setText(gPopResult.value(2).toString());
}

bool frmSCustomer::AccountValidate() {
    // Spaces count as empty, and the account name beside the box is cleared with it so that it
    // cannot describe an account no longer entered.
    if (IsBlank(kvtAccount->Text())) {
        kvtAccount->SetText(QString());
        lblRevenue->clear();
        return true;
    }
    try {
        // One value is compared with both the code and the name. If several accounts share a name,
        // the ordering and LIMIT 1 choose the one with the lowest code.
        const QString typed = TrimSpaces(kvtAccount->Text());
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select AccID,AccName From aMyAccList Where \"Year\"=? and Period=? and LastLevel=1 and "
                           "(AccID=? or AccName=?) Order By AccID LIMIT 1"),
            {int(gCurYear), int(gCurPeriod), typed, typed});
        if (rs.IsEOF()) {
            // Not a leaf account of the period: emptied, and asked again (the caller says so).
            kvtAccount->SetText(QString());
            lblRevenue->clear();
            // False asks again while editing. While browsing the answer is true, as the user could
            // not correct a locked box.
            return !blnEditing;
        }
        kvtAccount->SetText(FieldValue(rs.Fields(0)).toString());
        lblRevenue->setText(FieldValue(rs.Fields(1)).toString());
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    return true;
}

// The index picks the address: 0 for the invoice address, 1 for the further one. The city box is
// passed along with the province because the two belong together.
void frmSCustomer::ProvinceButton(int i) {
    if (blnEditing) PickProvince(this, kvtProvince[i], kvtCity[i]);
}

void frmSCustomer::CityButton(int i) {
    if (blnEditing)
        PickCity(this, kvtProvince[i], kvtCity[i],
                 QStringLiteral("select Province  as 市 from  cProvince where ProvincLevel=2 "));
}

void frmSCustomer::AddTypeButton() {
    if (!blnEditing) return;
    if (!Pick(QStringLiteral("SELECT AddressType as 地址性质 FROM sCustAddressType "))) return;
    kvtAddType->SetText(gPopResult.value(1).toString());
    // Putting the focus in the box and moving it on makes the box be left, which runs
    // AddTypeValidate and brings in the address stored for the chosen type.
    kvtAddType->setFocus();
    FocusNextField(this);
}

// Besides checking the type, this loads the customer's stored address of that type into the second
// page. An empty type passes, since it means no further address; an unknown one is emptied and
// asked for again.
bool frmSCustomer::AddTypeValidate() {
    if (!blnEditing) return true;
    try {
        const QString type = kvtAddType->Text();
        if (!gConn->Exists(QStringLiteral("Select 1 from sCustAddressType where AddressType=? LIMIT 1"), {type})) {
            kvtAddType->SetText(QString());
            return type.isEmpty();
        }
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select * from sCustAddress where custId=? and AddressType=?"), {kvtCustID->Text(), type});
        if (rs.IsEOF()) {
            // A valid type without a stored address clears the six boxes. Otherwise the address of
            // the type chosen before would stay on screen and could be saved under the new type.
            for (QWidget* w : {static_cast<QWidget*>(kvtProvince[1]), static_cast<QWidget*>(kvtCity[1]),
                               static_cast<QWidget*>(txtAddress[1]), static_cast<QWidget*>(txtPostalCode[1]),
                               static_cast<QWidget*>(txtStation), static_cast<QWidget*>(txtPass)})
                SetControlText(w, QString());
            return true;
        }
        kvtProvince[1]->SetText(FieldText(rs, "Province"));
        kvtCity[1]->SetText(FieldText(rs, "City"));
        txtAddress[1]->setText(FieldText(rs, "Address"));
        txtPostalCode[1]->setText(FieldText(rs, "PostalCode"));
        txtStation->setText(FieldText(rs, "StopStation"));
        txtPass->setText(FieldText(rs, "ViaStation"));
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    return true;
}

void frmSCustomer::ContactButton() {
    if (!blnEditing) return;
    // The customer code becomes part of the SQL text here, so it goes through SqlQuote; a quote in
    // the code would otherwise end the string early. The list holds the contacts of this customer
    // alone.
    if (!Pick(QStringLiteral("SELECT Contact as 联系人 FROM sCustContact where custId='") +
              SqlQuote(kvtCustID->Text()) + QStringLiteral("' ")))
        return;
    kvtContact->SetText(gPopResult.value(1).toString());
    // As in AddTypeButton, leaving the box right after the pick runs its check, here
    // ContactValidate, which fills in the contact's details.
    kvtContact->setFocus();
    FocusNextField(this);
}

void frmSCustomer::ContactValidate() {
    if (!blnEditing) return;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from sCustContact where custId=? and Contact=?"),
                                            {kvtCustID->Text(), kvtContact->Text()});
        // An unknown name is a new contact, so what has been typed in the other boxes stays.
        // Addresses differ here: AddTypeValidate clears its boxes when no row is found.
        if (rs.IsEOF()) return;
        kvtContact->SetText(FieldText(rs, "Contact"));
        txtPhone[2]->setText(FieldText(rs, "ContactPhone"));
        txtCellPhone[1]->setText(FieldText(rs, "CellPhone"));
        kvtBirthDay->SetText(FieldText(rs, "BirthDay"));
        txtPhone[1]->setText(FieldText(rs, "HomePhone"));
        txtAddr->setText(FieldText(rs, "Address"));
        txtMore->setPlainText(FieldText(rs, "More"));
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSCustomer::BirthDayButton() {
    if (!blnEditing) return;
    // The box takes the focus before the date picker opens, so it is the active control while a
    // date is chosen.
    kvtBirthDay->setFocus();
    ShowDatePicker(this, ControlTag(this));
}

bool frmSCustomer::BirthDayValidate() {
    // A text that is no date is said and the box shows the birthday it held,
    // asked again.
    return PutDateText(kvtBirthDay, DateTextOrToday) || !blnEditing;
}

// EmailRefusedShown answers true when the address was refused, the reverse of what a leave check
// reports, hence the negation.
bool frmSCustomer::EmailValidate() { return !EmailRefusedShown(txtEmail, vsTab); }

// ---- the blank card and the save --------------------------------------------------

void frmSCustomer::ClearCustomerCard() {
    // Texts are emptied by control type, so a new box on the card is covered without being named
    // here. Ticks, labels, tags and the grid are not reached by this loop and are reset one by one
    // below.
    for (QWidget* w : FormControls(this)) {
        const ControlType t = TypeOfControl(w);
        if (t == ControlType::TextBox) SetControlText(w, QString());
        if (t == ControlType::KvText) {
            SetControlText(w, QString());
            static_cast<kvText*>(w)->SetEnabled(true);
        }
    }
    chkStatus->setChecked(true);
    chkStatus->setEnabled(true);
    chkAddMan->setEnabled(true);
    chkAddAddress->setEnabled(true);
    lblCurrBal->clear();
    lblCurrBal->setStyleSheet(QString());
    lblRevenue->clear();

    vsFlgList->Clear();
    vsFlgList->SetCols(7);
    vsFlgList->SetRows(10);
    vsFlgList->SetFixedRows(1);
    vsFlgList->SetFormatString(kHistoryHeader);
    vsFlgList->SetRows(10);
    FormatHistoryGrid();
    // These formats must follow FormatHistoryGrid, which sets the same two amount columns to
    // Currency.
    vsFlgList->SetColFormat(3, QStringLiteral("#,##0.00"));
    vsFlgList->SetColFormat(4, QStringLiteral("#,##0.00"));

    // The general unlocking comes first and the exceptions after it: the grid goes back to
    // read-only and the opening balance follows the start flag. In the other order the unlocking
    // would undo them.
    LockControls(this, false);
    vsFlgList->SetEditable(false);
    blnEditing = true;
    // Makes the next save an insert and forgets the rows of the customer shown before, so that a
    // new entry is not compared with them.
    loadedCode_.clear();
    loaded_.Forget();
    Frame1->setEnabled(true);
    txtBeginBal->setEnabled(!GetStartFlag(*gConn));
    lblAccReceivable->clear();
    chkAddMan->setChecked(true);
    chkAddAddress->setChecked(true);
    // Emptying the box does not reach its tag. Without this line the next customer could be saved
    // with the previous customer's representative while the box is blank.
    SetControlTag(kvtSaleman, QString());
    vsTab->SetCurrTab(0);
}

// Uses the first type marked as default and empties the box if none is marked. It has to run after
// ClearCustomerCard, which would wipe the value.
void frmSCustomer::SetDefaultCustType() {
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from sCustType where [Default]=1 "));
        kvtCustType->SetText(rs.IsEOF() ? QString() : FieldValue(rs.Fields(QStringLiteral("CustType"))).toString());
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmSCustomer::SetFieldHints() {
    kvtCustID->setToolTip(QStringLiteral("客户代码录入,单击按钮选择客户"));
    txtCustName->setToolTip(QStringLiteral("客户名称录入,单击按钮选择客户"));
    txtEmail->setToolTip(EmailHint());
    txtWeb->setToolTip(QStringLiteral("互联网址格式为: www.korvana.cn"));
    for (QLineEdit* t : txtPostalCode) t->setToolTip(QStringLiteral("邮编长度为6位数字"));
    for (QLineEdit* t : txtPhone) t->setToolTip(QStringLiteral("电话字段可接受的字符为: 0123456789(-)"));
    txtFax->setToolTip(QStringLiteral("传真字段可接受的字符为: 0123456789(-)"));
    for (QLineEdit* t : txtCellPhone) t->setToolTip(QStringLiteral("手机字段可接受的字符为: 0123456789"));
}

bool frmSCustomer::SaveCustomer() {
    // Shared ending for a missing required field. The first page is brought forward before the
    // focus is set, because a box on a hidden page cannot take the keyboard. kvbGroup.value gives
    // null when the index has no button, hence the test.
    auto refuse = [this](QWidget* focus, bool colour) {
        Info(msg::RequiredMissing());
        if (colour) {
            if (kvButton* b = kvbGroup.value(intButtonIndex)) b->SetBackColor(kvcolor::kLightGrey);
        }
        vsTab->SetCurrTab(0);
        focus->setFocus();
    };
    // The checks run from the state of the card through code, name and email to the revenue
    // account, and the first failure ends the save before anything is written. The account is
    // required just when gIsCombine is set, matching the star beside it.
    if (!blnEditing) {
        Info(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    if (IsBlank(kvtCustID->Text())) {
        // Unlocked before the focus goes there, as the user could not type the missing code into a
        // locked box.
        kvtCustID->SetLocked(false);
        refuse(kvtCustID, true);
        return false;
    }
    if (txtCustName->text().isEmpty()) {
        refuse(txtCustName, true);
        return false;
    }
    if (EmailRefusedShown(txtEmail, vsTab)) {
        txtEmail->setFocus();
        return false;
    }
    if (gIsCombine && kvtAccount->Text().isEmpty()) {
        refuse(kvtAccount, true);
        return false;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);

    CustomerRecord rec;
    rec.code = kvtCustID->Text();
    rec.name = txtCustName->text();
    rec.custType = kvtCustType->Text();
    rec.active = chkStatus->isChecked();
    rec.taxNo = txtTaxNo->text();
    rec.bank = txtBank->text();
    rec.bankNo = txtBankNo->text();
    rec.lawman = txtMan->text();
    rec.contact = txtContact->text();
    rec.position = txtPosition->text();
    rec.phone1 = txtPhone[0]->text();
    rec.cellphone = txtCellPhone[0]->text();
    rec.fax = txtFax->text();
    rec.email = txtEmail->text();
    rec.web = txtWeb->text();
    rec.accRevenue = kvtAccount->Text();
    // The employee code comes from the tag, because the box shows the name.
    rec.salesRep = ControlTag(kvtSaleman);
    // The amount boxes hold formatted text, so ShownAmount turns it back into a number; the line
    // below does the same for the opening balance.
    rec.creditBal = ShownAmount(txtCredit->text());
    rec.beginBal = ShownAmount(txtBeginBal->text());
    rec.address = txtAddress[0]->text();
    rec.city = kvtCity[0]->Text();
    rec.province = kvtProvince[0]->Text();
    rec.postalCode = txtPostalCode[0]->text();
    rec.saveAddress = chkAddAddress->isChecked();
    rec.addressType = TrimSpaces(kvtAddType->Text());
    // The fields ending in 2 carry the further address from the second page and are accompanied by
    // saveAddress and addressType. The plain ones above are the invoice address.
    rec.address2 = txtAddress[1]->text();
    rec.city2 = kvtCity[1]->Text();
    rec.province2 = kvtProvince[1]->Text();
    rec.postalCode2 = txtPostalCode[1]->text();
    rec.viaStation = txtPass->text();
    rec.stopStation = txtStation->text();
    rec.saveContact = chkAddMan->isChecked();
    rec.contactName = kvtContact->Text();
    rec.contactAddress = txtAddr->text();
    rec.contactPhone = txtPhone[2]->text();
    rec.homePhone = txtPhone[1]->text();
    rec.contactCell = txtCellPhone[1]->text();
    rec.birthDay = kvtBirthDay->Text();
    rec.more = txtMore->toPlainText();

    // Starts as Skipped and is set through the pointer given to SaveCustomerRecord, so the message
    // after the save has a defined value even if no account was dealt with.
    PartnerAccountResult account = PartnerAccountResult::Skipped;
    try {
        CustomerSaveResult result = CustomerSaveResult::Saved;
        // The inner function reports true for Saved alone, and the exact outcome leaves it through
        // result. A text returned in stale means the loaded rows no longer match the database. It
        // must be tested before result, which still has its starting value Saved if the inner
        // function was not called.
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            // An empty loadedCode_ marks a new customer, for whom an existing code is an error.
            // After 修改 it holds the loaded code, and the same code on file is then expected.
            result = SaveCustomerRecord(*gConn, rec, loadedCode_.isEmpty(), &account);
            return result == CustomerSaveResult::Saved;
        });
        if (!stale.isEmpty()) {
            frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
            Info(stale);
            return false;
        }
        if (result == CustomerSaveResult::CodeExists) {
            frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
            Info(QStringLiteral("客户代码已经存在！"));
            vsTab->SetCurrTab(0);
            kvtCustID->setFocus();
            return false;
        }
        if (result == CustomerSaveResult::BookStarted) {
            frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
            Info(msg::BookStarted());
            return false;
        }
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        Info(e.description);
        return false;
    }
    // The customer is saved; a refusal of its own account is told now.
    TellPartnerAccountResult(account, true);
    // Takes back the grey that a refusal may have left on the button. A module without a colour of
    // its own gives 0.
    if (kvButton* b = kvbGroup.value(intButtonIndex)) b->SetBackColor(GetModuleBackColor(ControlTag(this)).value_or(0));
    // Clearing also empties loadedCode_, so the card is ready for the next new customer and a
    // second 保存 cannot update the one just stored.
    ClearCustomerCard();
    SetDefaultCustType();
    kvtCustID->setFocus();
    return true;
}

// ---- load, history and delete ---------------------------------------------------

void frmSCustomer::DataRead(const QString& code) {
    // Replaces whatever is on the card with the stored customer and leaves it locked for browsing.
    // It is reached from the picker and from typing a known code.
    if (code.isEmpty()) return;
    try {
        LoadedRows stamp; // before the read: a change between them refuses the save
        stamp.Take(*gConn, CustomerRows(code));
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from sCustomers where Custid=?"), {code});
        // Up to here nothing on the card has changed, so a code not on file leaves the entry, its
        // state and the earlier stamp as they were.
        if (rs.IsEOF()) return;
        loaded_ = stamp;
        // The state is switched before the boxes are filled, because SalemanValidate is called
        // below and must see blnEditing false; otherwise it could open a picker in the middle of
        // loading.
        LockControls(this, true);
        blnEditing = false;
        Frame1->setEnabled(false);
        chkAddMan->setEnabled(false);
        chkAddAddress->setEnabled(false);
        // With the code locked, leaving its box does not start another load.
        kvtCustID->SetLocked(true);
        loadedCode_ = FieldText(rs, "custId");

        kvtCustID->SetText(loadedCode_);
        txtCustName->setText(FieldText(rs, "custName"));
        kvtCustType->SetText(FieldText(rs, "custtype"));
        chkStatus->setChecked(FieldValue(rs.Fields(QStringLiteral("active"))).toBool());
        txtTaxNo->setText(FieldText(rs, "taxno"));
        txtBank->setText(FieldText(rs, "bank"));
        txtBankNo->setText(FieldText(rs, "bankno"));
        txtContact->setText(FieldText(rs, "contact"));
        txtPhone[0]->setText(FieldText(rs, "phone1"));
        txtCellPhone[0]->setText(FieldText(rs, "cellphone"));
        txtFax->setText(FieldText(rs, "fax"));
        txtPosition->setText(FieldText(rs, "position"));
        txtEmail->setText(FieldText(rs, "email"));
        txtWeb->setText(FieldText(rs, "web"));
        txtMan->setText(FieldText(rs, "lawman"));
        txtBeginBal->setText(SignedMoneyText(FieldNumber(rs, "Beginbal")));
        const double current = FieldNumber(rs, "currentbal");
        const double credit = FieldNumber(rs, "CreditBal");
        kvtAccount->SetText(FieldText(rs, "accrevenue"));

        Recordset acc = gConn->OpenRecordset(kAccountList, {int(gCurYear), int(gCurPeriod)});
        // The filter is text, so the account code is quoted for it. An account that is not a
        // last-level account of the current period finds no row, and its name stays empty while
        // its code is still shown.
        acc.SetFilter(QStringLiteral(" AccID= '") + SqlQuote(kvtAccount->Text()) + QStringLiteral("'  "));
        lblRevenue->setText(acc.IsEOF() ? QString() : FieldValue(acc.Fields(QStringLiteral("AccName"))).toString());
        lblAccReceivable->setText(FieldText(rs, "accreceivable"));
        // The table stores the employee code. It is put in the box first, and SalemanValidate then
        // swaps it for the name and moves the code to the tag: 07 becomes the name with 07 behind
        // it. The tag is needed for a later save after 修改.
        kvtSaleman->SetText(FieldText(rs, "salesrep"));
        SalemanValidate();
        // Red means strictly over the credit limit: with a limit of 1000, a balance of 1000 stays
        // black and 1000.01 turns red. A limit of 0 makes any positive balance red.
        lblCurrBal->setStyleSheet(current > credit ? QStringLiteral("color:#FF0000") : QStringLiteral("color:#000000"));
        lblCurrBal->setText(MoneyText(current));
        txtCredit->setText(MoneyText(credit));
        // Disabled even before the books are started; ModifyCustomer decides whether it opens
        // again. While it is disabled, AmountFocus does not overwrite the current receivable.
        txtBeginBal->setEnabled(false);

        Recordset addr = gConn->OpenRecordset(
            QStringLiteral("select * from sCustAddress where custId=? and addresstype='发票地址'"), {code});
        if (!addr.IsEOF()) {
            kvtProvince[0]->SetText(FieldText(addr, "Province"));
            kvtCity[0]->SetText(FieldText(addr, "City"));
            txtAddress[0]->setText(FieldText(addr, "address"));
            txtPostalCode[0]->setText(FieldText(addr, "postalcode"));
        }
        // The history query takes its customer from the code box, so this has to come after the
        // box was filled above.
        LoadCustomerHistory(QStringLiteral("All"));
        // The further address and contact show nothing until a type or a name is chosen while
        // editing. Emptying them keeps another customer's details from staying on the card.
        for (QWidget* w :
             {static_cast<QWidget*>(kvtAddType), static_cast<QWidget*>(kvtProvince[1]),
              static_cast<QWidget*>(kvtCity[1]), static_cast<QWidget*>(txtAddress[1]),
              static_cast<QWidget*>(txtPostalCode[1]), static_cast<QWidget*>(txtStation),
              static_cast<QWidget*>(txtPass), static_cast<QWidget*>(kvtContact), static_cast<QWidget*>(txtPhone[2]),
              static_cast<QWidget*>(txtPhone[1]), static_cast<QWidget*>(txtCellPhone[1]),
              static_cast<QWidget*>(kvtBirthDay), static_cast<QWidget*>(txtAddr), static_cast<QWidget*>(txtMore)})
            SetControlText(w, QString());
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Active narrows the list to documents of type 订单 with Runed set and Check clear; any other mode
// lists all the customer's orders. The fifth column is what is still owed: a total of 1000 with
// 100 returned and 400 paid gives 500. The left joins keep an order in the list even when its
// customer or employee row is missing.
void frmSCustomer::LoadCustomerHistory(const QString& mode) {
    QString sql =
        QStringLiteral("SELECT sOrder.SaleOrderID, sOrder.OrderDate, sCustomers.CustName,sOrder.TotalAmount,"
                       "sOrder.TotalAmount-sOrder.SumReturn-sOrder.SumPayment, gEmployee.EmpName, sOrder.CustID"
                       " FROM (sOrder LEFT JOIN sCustomers ON sOrder.CustID = sCustomers.CustID)"
                       " LEFT JOIN gEmployee ON sOrder.SaleRepID = gEmployee.EmpId ");
    if (mode == u"Active")
        sql += QStringLiteral(" Where sOrder.Runed=1 and sOrder.\"Check\"=0 and sOrder.OrderType='订单' and "
                              "sOrder.CustID=?");
    else
        sql += QStringLiteral(" Where sOrder.CustID=?");
    sql += QStringLiteral(" order by sOrder.OrderDate Desc ");
    try {
        // Both forms of the query end with a single CustID placeholder, so one parameter serves
        // either.
        Recordset rs = gConn->OpenRecordset(sql, {kvtCustID->Text()});
        vsFlgList->SetDataSource(rs);
        // Runs after the data is bound, so that row 0 carries the captions of kHistoryHeader and
        // not the field names of the query.
        FormatHistoryGrid();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Used for the blank grid and for a filled one, so it sets up everything that depends on column
// positions. The column count must be set before captions are written to the columns.
void frmSCustomer::FormatHistoryGrid() {
    const QStringList captions = kHistoryHeader.split(u'|');
    vsFlgList->SetCols(captions.size());
    for (int c = 0; c < captions.size(); ++c) {
        vsFlgList->SetTextMatrix(0, c, captions[c]);
        vsFlgList->SetFixedAlignment(c, flexAlignCenterCenter);
    }
    vsFlgList->SetColFormat(3, QStringLiteral("Currency"));
    vsFlgList->SetColFormat(4, QStringLiteral("Currency"));
    vsFlgList->SetRowHeight(-1, 270);
    // Column 6 is the customer code, the same in all rows because the query asks for one customer.
    vsFlgList->SetColHidden(6, true);
    // One sign for each of the six visible columns, 0 to 5: left for number, date and name, right
    // for the two amounts, centred for the representative.
    SetGridFormat(vsFlgList, QStringLiteral("<<<>>^"));
    vsFlgList->SetColWidth(1, 1500);
}

void frmSCustomer::DeleteCustomer() {
    const QString partner = QStringLiteral("客户");
    // Takes the editing state, the opening balance and the receivables account as the card shows
    // them, and a refusal ends here before the database is touched.
    if (!DeleteMayGo(blnEditing, txtBeginBal->text(), lblAccReceivable->text(), partner, QStringLiteral("删除")))
        return;
    frmPrompt::pubShowMe(QStringLiteral("正在删除......"), false, true, 100);
    // A database failure comes back through this variable together with the result, and
    // DeleteOutcomeText turns the two into the message.
    DbError error;
    const CustomerDeleteResult result = DeleteCustomerRecord(*gConn, TrimSpaces(kvtCustID->Text()), &error);
    // The card is cleared after a confirmed deletion, which also drops loadedCode_ and the stamp
    // of rows that no longer exist. With any other outcome the customer stays on screen and the
    // reason is told.
    if (result == CustomerDeleteResult::Deleted)
        ClearCustomerCard();
    else
        Info(DeleteOutcomeText(result, error, partner));
}
