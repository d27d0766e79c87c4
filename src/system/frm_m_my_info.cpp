/*
 * Shows the company's own record on two pages, basic data and default tax items, and lets it be
 * changed and stored. Data goes from ReadCompanyInfo into the boxes, and from the boxes through
 * SaveMyInfo to SaveCompanyInfo; a tax box shows an item's name while its control tag carries the
 * code that is saved. editing_ is the state shared by nearly all of it: pickers, tax look-ups,
 * keys and the save button ask it first, and it goes off where the boxes are locked. loaded_ is
 * stamped before the read and handed to SaveLoadedRows, so a row changed meanwhile refuses the
 * save.
 */
#include "common/error_text.h"
#include "platform/os/box_rules.h"
#include "system/frm_m_my_info.h"
#include "common/kit/ask_again.h"

#include "common/kit/control_geometry.h"
#include "common/kit/page_focus.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/os/ui.h"
#include "platform/widgets/indextab.h"
#include "system/system_records.h"
#include "system/window_bits.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

frmMMyInfo::frmMMyInfo(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmMMyInfo"));
    vsIT = new IndexTab(this);
    vsIT->setObjectName(QStringLiteral("vsIT"));
    geom::SetGeometry(vsIT, 100, 700, 7250, 4950);
    auto* basic = new QWidget;
    basic->setObjectName(QStringLiteral("pageBasic"));
    auto* taxes = new QWidget;
    taxes->setObjectName(QStringLiteral("pageTaxes"));
    vsIT->AddPage(basic, QStringLiteral("基本信息"));
    vsIT->AddPage(taxes, QStringLiteral("适应税目"));

    // Page "基本信息".
    int y = 300;
    // y is the top of the current row and moves down after each one, with labels 30 lower than
    // their boxes. The rows start at 300, 750, 1150 for the tall address box, then 1900, 2350,
    // 2800, 3250 and 3700; a changed step moves everything below it.
    MakeSysLabel(basic, QStringLiteral("lblEname"), QStringLiteral("单位名称"), 200, y + 30, 900);
    txtEname = MakeSysTextBox(basic, QStringLiteral("txtEname"), 1100, y, 5700);
    y += 450;
    MakeSysLabel(basic, QStringLiteral("lblAddress"), QStringLiteral("单位地址"), 200, y + 30, 900);
    MakeSysLabel(basic, QStringLiteral("lblProvince"), QStringLiteral("所在省"), 1100, y + 30, 700);
    kvtProvince = MakeSysKvText(basic, QStringLiteral("kvtProvince"), 1800, y, 1900);
    MakeSysLabel(basic, QStringLiteral("lblCity"), QStringLiteral("所在市"), 3900, y + 30, 700);
    txtCity = MakeSysTextBox(basic, QStringLiteral("txtCity"), 4600, y, 2200);
    y += 400;
    txtEAddress = MakeSysTextBox(basic, QStringLiteral("txtEAddress"), 1100, y, 5700, 600);
    y += 750;
    MakeSysLabel(basic, QStringLiteral("lblEpost"), QStringLiteral("邮政编码"), 200, y + 30, 900);
    txtEpost = MakeSysTextBox(basic, QStringLiteral("txtEpost"), 1100, y, 2400);
    MakeSysLabel(basic, QStringLiteral("lblEman"), QStringLiteral("法人代表"), 3700, y + 30, 900);
    txtEman = MakeSysTextBox(basic, QStringLiteral("txtEman"), 4600, y, 2200);
    y += 450;
    MakeSysLabel(basic, QStringLiteral("lblEphone"), QStringLiteral("联系电话"), 200, y + 30, 900);
    txtEphone = MakeSysTextBox(basic, QStringLiteral("txtEphone"), 1100, y, 5700);
    y += 450;
    MakeSysLabel(basic, QStringLiteral("lblEtaxNo"), QStringLiteral("税号"), 200, y + 30, 900);
    txtEtaxNo = MakeSysTextBox(basic, QStringLiteral("txtEtaxNo"), 1100, y, 2400);
    MakeSysLabel(basic, QStringLiteral("lblCalling"), QStringLiteral("纳税性质"), 3700, y + 30, 900);
    lblCallingProperty = MakeSysLabel(basic, QStringLiteral("lblCallingProperty"), QString(), 4600, y + 30, 2200);
    y += 450;
    MakeSysLabel(basic, QStringLiteral("lblEBankName"), QStringLiteral("开户银行"), 200, y + 30, 900);
    txtEBankName = MakeSysTextBox(basic, QStringLiteral("txtEBankName"), 1100, y, 5700);
    y += 450;
    MakeSysLabel(basic, QStringLiteral("lblEBankNo"), QStringLiteral("银行账号"), 200, y + 30, 900);
    txtEBankNo = MakeSysTextBox(basic, QStringLiteral("txtEBankNo"), 1100, y, 5700);

    // Digit filters that hold for pasted text as well as typed keys (set
    // before the limits, which ask them after their own).
    txtEpost->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtEpost));
    // Digits and hyphens in any order match, as does an empty text, so the phone number may be
    // left blank.
    txtEphone->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), txtEphone));
    SetTextLimit(txtEname, 50);
    kvtProvince->SetMaxLength(20);
    SetTextLimit(txtCity, 20);
    SetTextLimit(txtEAddress, 50);
    SetTextLimit(txtEpost, 6);
    SetTextLimit(txtEman, 16);
    SetTextLimit(txtEphone, 20);
    SetTextLimit(txtEtaxNo, 20);
    SetTextLimit(txtEBankName, 100);
    SetTextLimit(txtEBankNo, 30);

    // Page "适应税目".
    const QStringList captions{QStringLiteral("企业所得税"), QStringLiteral("增值税"), QStringLiteral("营业税"),
                               QStringLiteral("城建税")};
    const QStringList fields{QStringLiteral("kvtCrpIncomTax"), QStringLiteral("kvtValueAddedTax"),
                             QStringLiteral("kvtSalesTax"), QStringLiteral("kvtSalesAppendTax")};
    const QStringList labels{QStringLiteral("LblCrpIncomTax"), QStringLiteral("LblValueAddedTax"),
                             QStringLiteral("LblSalesTax"), QStringLiteral("LblSalesAppendTax")};
    // Four parallel lists are walked by one index below: entry i of captions, fields, labels and
    // both pointer arrays must mean the same tax. The pointers to members let the loop fill the
    // class's own fields.
    kvText** fieldPtrs[] = {&kvtCrpIncomTax, &kvtValueAddedTax, &kvtSalesTax, &kvtSalesAppendTax};
    QLabel** labelPtrs[] = {&LblCrpIncomTax, &LblValueAddedTax, &LblSalesTax, &LblSalesAppendTax};
    // The rows land at 400, 900, 1400 and 1900, which leaves room for the note frame at 2500.
    for (int i = 0; i < 4; ++i) {
        const int top = 400 + i * 500;
        MakeSysLabel(taxes, QStringLiteral("lblTax%1").arg(i), captions[i], 500, top + 30, 1100);
        *fieldPtrs[i] = MakeSysKvText(taxes, fields[i], 1700, top, 3000);
        *labelPtrs[i] = MakeSysLabel(taxes, labels[i], QString(), 4900, top + 30, 1500);
        // Copied only after the members are filled, because the lambdas capture these pointers by
        // value and outlive the loop and its arrays.
        kvText* field = *fieldPtrs[i];
        QLabel* rate = *labelPtrs[i];
        connect(field, &kvText::BtnClick, this, [this, field, rate] { PickDefaultTax(field, rate); });
        connect(field, &kvText::GotFocus, this, [this, field] {
            if (editing_) field->SetMaxLength(50);
        });
        // Leaving the box turns what was typed into a stored item; the same look-up is called
        // directly by the load and by the save from the toolbar.
        connect(field, &kvText::LostFocus, this, [this, field, rate] { ResolveDefaultTax(field, rate); });
    }
    auto* frame = new QGroupBox(taxes);
    frame->setObjectName(QStringLiteral("fraNote"));
    geom::SetGeometry(frame, 300, 2500, 6500, 1500);
    auto* note = MakeSysLabel(frame, QStringLiteral("lblNote"),
                              QStringLiteral("　　设置好相关所得税对应的默认税目，可以使您以后的工作更方便快捷。\n"
                                             "　　其中：“增值税”、“营业税”、“城建税”只能在进销存与财务联用时有效。"),
                              200, 250, 6100, 1100);
    note->setWordWrap(true);

    connect(kvtProvince, &kvText::BtnClick, this, &frmMMyInfo::PickProvince);

    SetControlTag(this, QStringLiteral("Others"));
    // The window is opened without a menu key of its own: rights come from
    // no row by chance.
    InitForm(QStringLiteral("Others"), QString(), QStringLiteral("保存修改帮助"), this, QStringLiteral("单位信息"));
    SetFormHelpContextID(this, 900101);
    vsIT->SetCurrTab(0);
    // Comes last because it fills, resolves and locks controls that must all exist by then.
    LoadMyInfo();
}

// Pairs a tax box with the label of its rate. Null means the box is not one of the four, and
// ResolveFocusedTax uses that answer as its test.
QLabel* frmMMyInfo::RateLabelOf(kvText* field) const {
    if (field == kvtCrpIncomTax) return LblCrpIncomTax;
    if (field == kvtValueAddedTax) return LblValueAddedTax;
    if (field == kvtSalesTax) return LblSalesTax;
    if (field == kvtSalesAppendTax) return LblSalesAppendTax;
    return nullptr;
}

// Fills the window from the database. The taxpayer kind comes from aGlInfo and is only displayed;
// SaveMyInfo does not write it back.
void frmMMyInfo::LoadMyInfo() {
    if (!gConn) return;
    Recordset gl = gConn->OpenRecordset(QStringLiteral(" Select * from aGlInfo  "));
    lblCallingProperty->setText(gl.IsEOF() ? QString() : gl.Value(QStringLiteral("CallingProperty")).toString());
    // Switched on before the tax boxes are filled, since ResolveDefaultTax returns at once outside
    // the edit state and the stored codes would stay unresolved.
    editing_ = true;
    CompanyInfo info;
    loaded_.Take(*gConn, CompanyInfoRows()); // before the read: a change between them refuses the save
    // The window is locked only when a row was read. If there is none, editing_ stays on and the
    // boxes stay open for a first entry.
    if (ReadCompanyInfo(*gConn, &info)) {
        txtEname->setText(info.company);
        kvtProvince->SetText(info.province);
        txtCity->setText(info.city);
        txtEAddress->setText(info.address);
        txtEpost->setText(info.postalCode);
        txtEman->setText(info.lawman);
        txtEphone->setText(info.phone);
        txtEtaxNo->setText(info.taxNo);
        txtEBankNo->setText(info.bankNo);
        txtEBankName->setText(info.bankName);
        // The codes and the boxes are matched by position, so both arrays must keep the same
        // order.
        const QString codes[] = {info.crpIncomTax, info.valueAddedTax, info.salesTax, info.salesAppendTax};
        kvText* fields[] = {kvtCrpIncomTax, kvtValueAddedTax, kvtSalesTax, kvtSalesAppendTax};
        for (int i = 0; i < 4; ++i) {
            // The box holds the bare code for a moment; the look-up then moves the code into the
            // tag and puts the item's name in its place.
            fields[i]->SetText(codes[i]);
            ResolveDefaultTax(fields[i], RateLabelOf(fields[i]));
        }
        LockControls(this, true);
        editing_ = false;
    }
}

// Looks up the text of a tax box and, on a match, stores the code in the tag, the name in the box
// and the rate in the label. A blank or unknown text clears the rate and refuses the box.
void frmMMyInfo::ResolveDefaultTax(kvText* field, QLabel* rateLabel) {
    if (!editing_ || !gConn) return;
    TaxPick pick;
    if (IsBlank(field->Text()) || !ResolveTaxItem(*gConn, field->Text(), &pick)) {
        rateLabel->clear();
        RefuseCode(field);
        return;
    }
    // The code must go into the tag because the box is about to show the name, and SaveMyInfo
    // reads the tag. A ratePercent of "25" shows as "25%".
    SetControlTag(field, pick.code);
    field->SetText(pick.name);
    rateLabel->setText(pick.ratePercent + QStringLiteral("%"));
}

void frmMMyInfo::PickDefaultTax(kvText* field, QLabel* rateLabel) {
    if (!editing_) return;
    // The rate is stored as a fraction and shown as a percentage: 0.055 becomes 5.5.
    gPopSQL = QStringLiteral("Select TaxCode as 税目代码,TaxName as 税目名称,Round(TaxRate*100,2) as [税率(%)] "
                             "From gCorporationIncomeTax Order By TaxCode");
    ShowPopPicker(this);
    // Entry 0 tells whether a row was chosen and entries 1 to 3 are the query's columns in order,
    // hence at least four entries. Anything less leaves the box as it was.
    if (gPopResult.size() < 4 || !gPopResult.value(0).toBool()) return;
    SetControlTag(field, gPopResult.value(1).toString());
    field->SetText(gPopResult.value(2).toString());
    rateLabel->setText(gPopResult.value(3).toString() + QStringLiteral("%"));
}

void frmMMyInfo::PickProvince() {
    if (!editing_) return;
    gPopSQL = QStringLiteral("select Province  as 省 from  cProvince where ProvincLevel=1");
    ShowPopPicker(this);
    // The single column of the query is entry 1, after the flag in entry 0.
    if (gPopResult.size() > 1 && gPopResult.value(0).toBool()) kvtProvince->SetText(gPopResult.value(1).toString());
}

// Moves the window from the locked to the edit state; a second call while editing only shows a
// message.
void frmMMyInfo::EditMyInfo() {
    if (editing_) {
        SysInfo(EditStateMessage(QStringLiteral("修改")));
        return;
    }
    SysInfo(msg::EditAllowed());
    LockControls(this, false);
    // Must follow LockControls, which has just opened the boxes: the company name stays closed to
    // changes.
    txtEname->setReadOnly(true);
    editing_ = true;
    // The keyboard goes to the first field of the page shown that may be
    // changed (the company name may not).
    (vsIT->CurrTab() == 0 ? static_cast<QWidget*>(kvtProvince) : kvtCrpIncomTax)->setFocus(Qt::OtherFocusReason);
}

void frmMMyInfo::ResolveFocusedTax() {
    // The focused control may be none or another kind of widget; the cast then gives null and
    // nothing is looked up.
    auto* field = qobject_cast<kvText*>(ActiveControl(this));
    if (QLabel* rate = field ? RateLabelOf(field) : nullptr) ResolveDefaultTax(field, rate);
}

// Collects the boxes and writes them through SaveLoadedRows. It returns true only after a
// successful write, which also locks the window; after a refusal or a database error the edit
// state and the entry remain.
bool frmMMyInfo::SaveMyInfo() {
    CompanyInfo info;
    info.company = txtEname->text();
    info.province = kvtProvince->Text();
    info.city = txtCity->text();
    info.address = txtEAddress->text();
    info.postalCode = txtEpost->text();
    info.lawman = txtEman->text();
    info.phone = txtEphone->text();
    info.taxNo = txtEtaxNo->text();
    info.bankName = txtEBankName->text();
    info.bankNo = txtEBankNo->text();
    // The four tax items are saved from the tags, as the boxes show names rather than codes.
    info.crpIncomTax = ControlTag(kvtCrpIncomTax);
    info.valueAddedTax = ControlTag(kvtValueAddedTax);
    info.salesTax = ControlTag(kvtSalesTax);
    info.salesAppendTax = ControlTag(kvtSalesAppendTax);
    QString stale;
    try {
        // The write runs inside SaveLoadedRows, which holds the stored row against loaded_. A text
        // that is not empty is the message for a row that no longer matches.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            SaveCompanyInfo(*gConn, info);
            return true;
        });
    } catch (const DbError& e) {
        SysInfo(ErrorNumberText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        SysInfo(stale);
        return false;
    }
    LockControls(this, true);
    editing_ = false;
    return true;
}

// 保存, and 是 to the question before closing: a tax item refused in the box
// the keyboard is in stops the save there.
bool frmMMyInfo::SaveFromToolbar() {
    // SaveMyInfo runs only when SaveMayGoOn agrees, so a refused tax item leaves the stored row
    // untouched.
    return SaveMayGoOn([this] { ResolveFocusedTax(); }) && SaveMyInfo();
}

void frmMMyInfo::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"保存") {
        // Without the edit state there is nothing to store, so the user gets the message for that
        // state instead of a save.
        if (!editing_) {
            SysInfo(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == u"修改") {
        EditMyInfo();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmMMyInfo::Form_KeyPress(int& keyAscii) {
    if (gSaveByKey) return; // the keystroke that saved and locked the window
    if (editing_) {
        // Enter is used up as a move to the next field, so the focused box does not get it as
        // well.
        if (keyAscii == 13) {
            keyAscii = 0;
            // From the bank account, the last field of 基本信息, Enter goes on
            // into the tax items of the next page.
            FocusNextField(this, vsIT);
            return;
        }
        // Single quotes and semicolons are given to the key filter for every box of the window.
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
        return;
    }
    // Outside the edit state any other key brings the locked message and is dropped.
    SysInfo(msg::Locked());
    keyAscii = 0;
}

// Asks about an open entry before closing. Cancel keeps the window, Yes closes it only after a
// successful save, and No goes on to close without saving.
void frmMMyInfo::closeEvent(QCloseEvent* event) {
    if (editing_) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A refused or failed save keeps the window open with the entry.
        if (answer == ui::vbYes && !SaveFromToolbar()) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
