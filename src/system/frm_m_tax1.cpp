/*
 * Maintains company tax items: a form for one item above a list of them all. TaxItemNew opens an
 * empty form, TaxItemLoad shows a stored item locked, and 修改 unlocks it; a successful save or
 * delete reads the list again and returns to an empty form. editing_, newItem_ and loadedCode_
 * together tell whether the form may change, and whether saving adds an item or replaces the
 * loaded one. Code, bureau and account can be typed or picked, and typed values are looked up when
 * their box is left. The rate is shown as a percentage but kept as a fraction in the control tag
 * of its box.
 */
#include "common/error_text.h"
#include "platform/os/box_rules.h"
#include "system/frm_m_tax1.h"

#include "common/kit/enter_stops.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "system/system_records.h"
#include "system/window_bits.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {
const QString kCaption = QStringLiteral("企业税目设置");

QString PlainNumber(double v) { return QString::number(v, 'g', 15); }
} // namespace

frmMTax1::frmMTax1(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmMTax1"));
    MakeSysLabel(this, QStringLiteral("lblTaxName"), QStringLiteral("税目名称"), 200, 780, 1300);
    txtTaxName = MakeSysTextBox(this, QStringLiteral("txtTaxName"), 1500, 750, 2000);
    MakeSysLabel(this, QStringLiteral("lblStar1"), QStringLiteral("*"), 3550, 780, 150);
    MakeSysLabel(this, QStringLiteral("lblTaxCode"), QStringLiteral("税目代码"), 200, 1180, 1300);
    kvtTaxCode = MakeSysKvText(this, QStringLiteral("kvtTaxCode"), 1500, 1150, 2000);
    MakeSysLabel(this, QStringLiteral("lblStar2"), QStringLiteral("*"), 3550, 1180, 150);
    MakeSysLabel(this, QStringLiteral("lblTaxBureau"), QStringLiteral("纳税机关"), 3800, 1180, 900);
    kvtTaxBureau = MakeSysKvText(this, QStringLiteral("kvtTaxBureau"), 4700, 1150, 2500);
    MakeSysLabel(this, QStringLiteral("lblNote"), QStringLiteral("适合类型说明"), 200, 1580, 1300);
    txtNote = MakeSysTextBox(this, QStringLiteral("txtNote"), 1500, 1550, 5700);
    FraFallInot = new QGroupBox(QStringLiteral("属于"), this);
    FraFallInot->setObjectName(QStringLiteral("FraFallInot"));
    geom::SetGeometry(FraFallInot, 200, 1900, 3300, 600);
    OptValueAddedTax = new QRadioButton(QStringLiteral("增值税"), FraFallInot);
    OptValueAddedTax->setObjectName(QStringLiteral("OptValueAddedTax"));
    geom::SetGeometry(OptValueAddedTax, 300, 250, 1300, 300);
    OptScale = new QRadioButton(QStringLiteral("比例税"), FraFallInot);
    OptScale->setObjectName(QStringLiteral("OptScale"));
    geom::SetGeometry(OptScale, 1800, 250, 1300, 300);
    MakeSysLabel(this, QStringLiteral("lblTaxRate"), QStringLiteral("税率(%)"), 3800, 2130, 900);
    txtTaxRate = MakeSysTextBox(this, QStringLiteral("txtTaxRate"), 4700, 2100, 1300);
    txtTaxRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Accepts digits with an optional point and up to two decimals, such as "13", "13.5" or ".25";
    // a sign or a third decimal does not match.
    txtTaxRate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?")), txtTaxRate));
    SetTextLimit(txtTaxRate, 8);
    MakeSysLabel(this, QStringLiteral("lblStar3"), QStringLiteral("*"), 6050, 2130, 150);
    MakeSysLabel(this, QStringLiteral("lblAcc"), QStringLiteral("应付税金科目"), 200, 2680, 1300);
    kvtAcc = MakeSysKvText(this, QStringLiteral("kvtAcc"), 1500, 2650, 2000);
    MakeSysLabel(this, QStringLiteral("lblStar4"), QStringLiteral("*"), 3550, 2680, 150);
    lblAccName = MakeSysLabel(this, QStringLiteral("lblAccName"), QString(), 3800, 2680, 3400);
    MakeSysLabel(this, QStringLiteral("lblListTitle"), QStringLiteral("企业税目一览表"), 200, 3050, 2000);
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    geom::SetGeometry(vsFG, 100, 3350, 7200, 2300);
    for (QLineEdit* box : {txtTaxName, txtNote}) SetTextLimit(box, 50);
    for (kvText* box : {kvtTaxCode, kvtTaxBureau, kvtAcc}) box->SetMaxLength(50);
    // The chain sets the order of the fields by hand, because the bureau is entered before the
    // note and the two tax kinds before the rate.
    setTabOrder(txtTaxName, kvtTaxCode);
    setTabOrder(kvtTaxCode, kvtTaxBureau);
    setTabOrder(kvtTaxBureau, txtNote);
    setTabOrder(txtNote, OptValueAddedTax);
    setTabOrder(OptValueAddedTax, OptScale);
    setTabOrder(OptScale, txtTaxRate);
    setTabOrder(txtTaxRate, kvtAcc);
    setTabOrder(kvtAcc, vsFG);
    // The list of items is read, and an item opened from it by the mouse:
    // Enter from the account passes it, so nothing typed next is lost there.
    PassByEnter(vsFG);

    // Opened without a menu key of its own: a "自定义组" user sees the items
    // read-only.
    InitForm(QStringLiteral("Others"), QString(), QStringLiteral("新增保存删除修改帮助"), this, kCaption);
    SetFormHelpContextID(this, 900013);
    // The window opens ready for a new item; the list is read after that, and the handlers are
    // connected last, so this first filling does not set them off.
    TaxItemNew();
    TaxListLoad();
    WriteOpeningLog(this, kCaption);

    connect(kvtTaxCode, &kvText::GotFocus, this, [this] { kvtTaxCode->SetMaxLength(50); });
    connect(kvtTaxCode, &kvText::LostFocus, this, &frmMTax1::CodeLeft);
    connect(kvtTaxCode, &kvText::BtnClick, this, &frmMTax1::PickCode);
    connect(kvtTaxBureau, &kvText::LostFocus, this, &frmMTax1::BureauLeft);
    connect(kvtTaxBureau, &kvText::BtnClick, this, &frmMTax1::PickBureau);
    connect(kvtAcc, &kvText::LostFocus, this, &frmMTax1::AccLeft);
    connect(kvtAcc, &kvText::BtnClick, this, &frmMTax1::PickAcc);
    connect(txtTaxRate, &QLineEdit::editingFinished, this, &frmMTax1::RateLeft);
    // The first column holds the tax code. Row 0 is the heading, so a double click with that row
    // current loads nothing.
    connect(vsFG, &FlexGrid::DblClick, this, [this] {
        const QString code = vsFG->TextMatrix(vsFG->Row(), 0);
        if (vsFG->Row() >= 1 && !IsBlank(code)) TaxItemLoad(code);
    });
}

void frmMTax1::TaxListLoad() {
    if (!gConn) return;
    try {
        // The values are bound in the order of the question marks: two captions for the tax kind,
        // then year and period. Those two belong to the join, so an item whose account is absent
        // from the current period is still listed, without an account name. The rate is multiplied
        // to a percentage here.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select A.TaxCode,A.TaxName,CASE WHEN A.TaxType='1' THEN ? ELSE ? END,A.TaxRate*100,"
                           "A.AccID,B.AccName,A.TaxBureau From gCorporationIncomeTax as A Left Join aMyAccList as B "
                           "On A.AccID=B.AccID and B.Year=? and B.Period=? Order By A.TaxCode"),
            {OptValueAddedTax->text(), OptScale->text(), int(gCurYear), int(gCurPeriod)});
        vsFG->SetRedraw(false);
        vsFG->SetRows(1);
        vsFG->SetDataSource(rs);
        TaxListFormat();
        vsFG->SetRedraw(true);
    } catch (const DbError& e) {
        // Painting was switched off before the rows were bound, so it must be switched on after a
        // failure too, or the grid would stop updating.
        vsFG->SetRedraw(true);
        SysInfo(ErrorNumberText(e));
    }
}

void frmMTax1::TaxListFormat() {
    // Seven headings for the seven columns of the query in TaxListLoad, in the same order. Column
    // 4 is the account code, which is hidden since its name is shown beside it.
    const QStringList heads =
        QStringLiteral("税种代码|税种名称|税种类别|税率%|4科目ID|应付税金科目|纳税机关").split(u'|');
    vsFG->SetCols(heads.size());
    for (int c = 0; c < heads.size(); ++c) vsFG->SetTextMatrix(0, c, heads[c]);
    vsFG->SetColHidden(4, true);
    // The general width goes first; set after the rate column's 800, it would replace it.
    vsFG->SetColWidth(-1, 1500);
    vsFG->SetColWidth(3, 800);
    vsFG->SetColFormat(3, QStringLiteral("0.00"));
    SetGridFormat(vsFG, QStringLiteral("<<<><<<"), false);
    vsFG->SetEditable(false);
}

// Empties the form and puts it in the state of a new item, with 比例税 preselected. Forgetting the
// loaded code and stamp cuts the link to whatever item was shown before.
void frmMTax1::TaxItemNew() {
    txtTaxName->clear();
    kvtTaxCode->SetText(QString());
    kvtTaxBureau->SetText(QString());
    txtNote->clear();
    txtTaxRate->clear();
    SetControlTag(txtTaxRate, QString());
    kvtAcc->SetText(QString());
    lblAccName->clear();
    OptScale->setChecked(true);
    loadedCode_.clear();
    loaded_.Forget();
    TaxItemLock(false);
    // Set after the unlock, which leaves newItem_ as it was; saving then adds an item instead of
    // replacing one.
    newItem_ = true;
    // Comes after the unlock because a disabled box cannot take the focus.
    txtTaxName->setFocus();
}

// Opens or closes the entry fields and keeps editing_ in line with them. Locking also ends the new
// state, while unlocking does not start it, so a loaded item opened by 修改 is still treated as a
// modification. The list is not part of the lock and stays usable.
void frmMTax1::TaxItemLock(bool lock) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtTaxName, kvtTaxCode, kvtTaxBureau, txtTaxRate, txtNote,
                                                      FraFallInot, kvtAcc})
        w->setEnabled(!lock);
    if (lock) newItem_ = false;
    editing_ = !lock;
}

// Tells whether the entry could be saved, which is the condition for asking about it before 新增 or
// closing. It applies the same four tests as TaxItemCheck; a field that becomes required belongs
// in both.
bool frmMTax1::TaxItemComplete() const {
    return !IsBlank(txtTaxName->text()) && !IsBlank(kvtTaxCode->Text()) && MoneyToNumText(txtTaxRate->text()) != u"0" &&
           !IsBlank(txtTaxRate->text()) && !IsBlank(kvtAcc->Text());
}

bool frmMTax1::TaxItemCheck() {
    // Holds the first missing field in the order name, code, rate, account. A rate of zero counts
    // as missing, while bureau and note are optional.
    QWidget* missing = nullptr;
    if (IsBlank(txtTaxName->text()))
        missing = txtTaxName;
    else if (IsBlank(kvtTaxCode->Text()))
        missing = kvtTaxCode;
    else if (MoneyToNumText(txtTaxRate->text()) == u"0" || IsBlank(txtTaxRate->text()))
        missing = txtTaxRate;
    else if (IsBlank(kvtAcc->Text()))
        missing = kvtAcc;
    if (!missing) return true;
    SysInfo(msg::RequiredMissing());
    AskAgain(missing);
    return false;
}

// Turns the percentage in the box into the fraction kept in the tag: "13.5" becomes "0.135".
void frmMTax1::RateLeft() { SetControlTag(txtTaxRate, PlainNumber(TaxRateFromPercent(txtTaxRate->text()))); }

// Stores the entry as a new item or over the loaded one. It returns true only for a saved item,
// when the form is already empty for the next; in the other cases the entry stays in place with a
// message.
bool frmMTax1::TaxItemSave() {
    if (!TaxItemCheck()) return false;
    // Refreshes the tag from the text, since a save can start while the rate box still has the
    // focus and its editingFinished has not run.
    RateLeft();
    TaxItem item;
    item.code = kvtTaxCode->Text();
    item.name = txtTaxName->text();
    // Type "1" is 增值税 and "2" is 比例税; TaxItemLoad treats whatever is not "1" as 比例税.
    item.type = OptScale->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    item.rate = ControlTag(txtTaxRate).toDouble();
    item.bureau = kvtTaxBureau->Text();
    item.accId = kvtAcc->Text();
    item.note = txtNote->text();
    DbError error;
    if (newItem_) loaded_.Forget(); // a new item has nothing stored to compare
    TaxSaveResult result = TaxSaveResult::Failed;
    QString stale;
    try {
        // A modification replaces the row it loaded, whatever the code box holds now.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            // An empty old code asks for a new item. Only Saved is reported as success to
            // SaveLoadedRows.
            result = SaveTaxItem(*gConn, item, newItem_ ? QString() : loadedCode_, &error);
            return result == TaxSaveResult::Saved;
        });
    } catch (const DbError& e) {
        error = e;
    }
    // A mismatch with the stored row is told first, and the result of the write is then not looked
    // at.
    if (!stale.isEmpty()) {
        SysInfo(stale);
        return false;
    }
    switch (result) {
        case TaxSaveResult::Saved:
            // The list is read again before the form is emptied, so the stored item shows up at
            // once and the focus ends in the name box.
            TaxListLoad();
            TaxItemNew();
            return true;
        case TaxSaveResult::Duplicate:
            SysInfo(QStringLiteral("此税目代码已经存在！"));
            AskAgain(kvtTaxCode);
            return false;
        case TaxSaveResult::InUse: SysInfo(QStringLiteral("此税目已经在业务中使用，不可以修改")); return false;
        default: SysInfo(FailureText(error, QStringLiteral("保存失败。"))); return false;
    }
}

void frmMTax1::TaxItemDelete() {
    const QString code = kvtTaxCode->Text();
    if (IsBlank(code)) return;
    // Anything but OK leaves the item alone; the database is not touched before this answer.
    if (SysInfo(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    DbError error;
    const TaxDeleteResult result = DeleteTaxItem(*gConn, code, &error);
    // The toolbar has already asked whether the item is used, but the question on screen takes
    // time, so the delete's own answer is handled too.
    if (result == TaxDeleteResult::InUse) {
        SysInfo(QStringLiteral("此税目已经在业务中使用，不可以删除"));
        return;
    }
    if (result != TaxDeleteResult::Deleted) {
        ui::MsgBox(FailureText(error, QStringLiteral("删除失败！")), ui::vbInformation, kCaption);
        return;
    }
    TaxListLoad();
    TaxItemNew();
}

void frmMTax1::TaxItemLoad(const QString& code) {
    if (IsBlank(code) || !gConn) return;
    // Taken into a local variable and copied to loaded_ only once the item is found, so a failed
    // look-up leaves the stamp of the item on screen unchanged.
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, TaxItemRows(code));
    // The year and period belong to the join: an item whose account the
    // period lacks is still loaded, with an empty account name.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("Select A.TaxCode,A.TaxName,A.TaxType,A.TaxRate,A.AccID,B.AccName,A.TaxBureau,A.TNote "
                       "From gCorporationIncomeTax as A Left Join aMyAccList as B On A.AccID=B.AccID and B.Year=? and "
                       "B.Period=? Where A.TaxCode=? Order By A.TaxCode"),
        {int(gCurYear), int(gCurPeriod), code.trimmed()});
    // An unknown code changes neither the form nor its state.
    if (rs.IsEOF()) return;
    auto text = [&rs](const char* n) { return rs.Value(QString::fromLatin1(n)).toString(); };
    kvtTaxCode->SetText(text("TaxCode"));
    // Remembered apart from the box, because the code may be edited before the save and the old
    // one is needed to find the row.
    loadedCode_ = text("TaxCode");
    loaded_ = stamp;
    txtTaxName->setText(text("TaxName"));
    if (text("TaxType") == u"1")
        OptValueAddedTax->setChecked(true);
    else
        OptScale->setChecked(true);
    // The tag keeps the stored fraction while the box shows it as a percentage with at most two
    // decimals: 0.055 gives the tag "0.055" and the text "5.5".
    const double rate = rs.Value(QStringLiteral("TaxRate")).toDouble();
    SetControlTag(txtTaxRate, PlainNumber(rate));
    txtTaxRate->setText(PlainNumber(RoundTo(rate * 100, 2)));
    kvtAcc->SetText(text("AccID"));
    lblAccName->setText(text("AccName"));
    kvtTaxBureau->SetText(text("TaxBureau"));
    txtNote->setText(text("TNote"));
    // A loaded item is for viewing first: this locks the fields and clears newItem_, so 修改 or 删除
    // can follow.
    TaxItemLock(true);
}

void frmMTax1::CodeLeft() {
    if (!editing_) return;
    const QString typed = kvtTaxCode->Text();
    // A code that is already stored brings up its item, so typing one during a new entry ends in
    // that item, locked, instead of a second item with the same code.
    if (!IsBlank(typed) && gConn) {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("Select TaxCode,TaxName From gCorporationIncomeTax Where TaxCode=? Order By TaxCode"),
            {typed.trimmed()});
        if (!rs.IsEOF()) {
            kvtTaxCode->SetText(rs.Value(QStringLiteral("TaxCode")).toString());
            // The item shown left under its own code keeps the name typed for
            // it: only another item's code brings that item's stored name.
            if (kvtTaxCode->Text() == loadedCode_) return;
            txtTaxName->setText(rs.Value(QStringLiteral("TaxName")).toString());
            TaxItemLoad(kvtTaxCode->Text());
            return;
        }
    }
    if (!newItem_) TaxItemNew();
}

void frmMTax1::PickCode() {
    gPopSQL =
        QStringLiteral("Select TaxCode as 税目代码,TaxName as 税目名称 From gCorporationIncomeTax Order By TaxCode");
    ShowPopPicker(this);
    // The flag and the two columns make three entries; a shorter answer or a false flag means
    // nothing was picked.
    if (gPopResult.size() < 3 || !gPopResult.value(0).toBool()) return;
    kvtTaxCode->SetText(gPopResult.value(1).toString());
    txtTaxName->setText(gPopResult.value(2).toString());
    // Picking the item already shown does not read it again. For a new entry loadedCode_ is empty,
    // so the picked item is loaded.
    if (kvtTaxCode->Text() != loadedCode_) TaxItemLoad(kvtTaxCode->Text());
}

void frmMTax1::BureauLeft() {
    if (!editing_ || !gConn) return;
    const QString typed = kvtTaxBureau->Text().trimmed();
    // The bureau is optional, so an empty box passes without a look-up.
    if (typed.isEmpty()) return;
    if (!gConn->Exists(QStringLiteral(" select * from GRatePayingBureau where RatePayingBureau=?"), {typed}))
        RefuseCode(kvtTaxBureau);
}

void frmMTax1::PickBureau() {
    gPopSQL = QStringLiteral("Select RatePayingBureau as  纳税机关 From GRatePayingBureau ");
    ShowPopPicker(this);
    if (gPopResult.size() > 1 && gPopResult.value(0).toBool()) kvtTaxBureau->SetText(gPopResult.value(1).toString());
}

// Resolves a typed account by code or by name to the code in the box and the name in the label.
// Only last-level accounts of the current year and period count; an unknown one clears the name
// and refuses the box.
void frmMTax1::AccLeft() {
    if (!gConn) return;
    const QString typed = kvtAcc->Text();
    if (IsBlank(typed)) {
        // A text of blanks alone is reduced to an empty box, and the name goes with it.
        kvtAcc->SetText(QString());
        lblAccName->clear();
        return;
    }
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT distinct AccID,AccName From aMyAccList WHERE LastLevel<>0 and Year=? and Period=? and "
                       "(AccID=? Or AccName=?) Order By AccID "),
        {int(gCurYear), int(gCurPeriod), typed.trimmed(), typed.trimmed()});
    if (rs.IsEOF()) {
        lblAccName->clear();
        RefuseCode(kvtAcc);
        return;
    }
    // If several accounts share the typed name, the one with the lowest code is taken, as the
    // query sorts by code.
    kvtAcc->SetText(rs.Value(QStringLiteral("AccID")).toString());
    lblAccName->setText(rs.Value(QStringLiteral("AccName")).toString());
}

void frmMTax1::PickAcc() {
    // Uses the same conditions as AccLeft, so a picked account also passes the check on leaving
    // the box. The picker takes a plain text, so year and period are written into it instead of
    // being bound.
    gPopSQL = QStringLiteral("SELECT Distinct AccID as 科目代码,AccName as 科目名称 From aMyAccList WHERE LastLevel<>0 "
                             "and Year=%1 and Period=%2 Order By AccID ")
                  .arg(gCurYear)
                  .arg(gCurPeriod);
    ShowPopPicker(this);
    if (gPopResult.size() < 3 || !gPopResult.value(0).toBool()) return;
    kvtAcc->SetText(gPopResult.value(1).toString());
    lblAccName->setText(gPopResult.value(2).toString());
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmMTax1::SaveFromToolbar() {
    // The rate is not checked here because TaxItemSave converts it itself, and a code that is
    // already stored comes back from the save as a duplicate.
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvtTaxBureau) BureauLeft();
            if (active == kvtAcc) AccLeft();
        }))
        return false;
    return TaxItemSave();
}

void frmMTax1::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"新增") {
        // The question comes up only for an entry that could be saved; without it the form is
        // emptied straight away.
        if (editing_ && TaxItemComplete()) {
            if (KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return SaveFromToolbar(); }))
                return; // a refused or failed save keeps the entry
        }
        TaxItemNew();
    } else if (word == u"保存") {
        if (!editing_) {
            SysInfo(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == u"删除") {
        // Deleting applies to an item shown locked, not to an open entry, so the code in the box
        // is that of the item on view.
        if (editing_) {
            SysInfo(EditStateMessage(word));
        } else if (!gConn || TaxItemNotUsed(*gConn, kvtTaxCode->Text())) {
            TaxItemDelete();
        } else {
            SysInfo(QStringLiteral("此税目已经在业务中使用，不可以删除"));
        }
    } else if (word == u"修改") {
        if (editing_) {
            // The use check comes before the unlock: an item that business records refer to cannot
            // be opened for changes at all.
            SysInfo(EditStateMessage(word));
        } else if (!TaxItemNotUsed(*gConn, kvtTaxCode->Text())) {
            SysInfo(QStringLiteral("此税目已经在业务中使用，不可以修改"));
        } else {
            // newItem_ stays false here, so the save will replace the item under loadedCode_. The
            // unlock must precede the focus below, since a disabled box would not take it.
            TaxItemLock(false);
            // The item was browsed from the list or the code: the keyboard
            // goes to the first field, where the change begins.
            txtTaxName->setFocus(Qt::OtherFocusReason);
            SysInfo(msg::EditAllowed());
        }
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("aCrpIncomeTax"), ControlTag(this), 1, vsFG);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmMTax1::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // The key is used up, so the focused box does not also act on Enter.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    // The number filter is told where the key would land and how much selected text it replaces.
    // QLineEdit gives -1 as the selection start when nothing is selected, and the cursor position
    // is used then.
    if (ActiveControl(this) == txtTaxRate)
        keyAscii = DbAccess::FilterNumberKey(keyAscii, txtTaxRate->text(), 2,
                                             txtTaxRate->selectionStart() < 0 ? txtTaxRate->cursorPosition()
                                                                              : txtTaxRate->selectionStart(),
                                             int(txtTaxRate->selectedText().size()), false);
    // A key the number filter has already dropped is left at 0; the others pass the filter given
    // the single quote.
    if (keyAscii) keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'"), false, false);
}

void frmMTax1::closeEvent(QCloseEvent* event) {
    // Closing asks about a complete entry only. Cancel, or Yes with a save that did not succeed,
    // keeps the window open; No closes it and drops the entry.
    if (editing_ && TaxItemComplete()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
    // The closing is logged once the base class has accepted it, and closed_ prevents a second
    // entry if another close event arrives.
    if (event->isAccepted() && !closed_) {
        closed_ = true;
        WriteWorkLog(kCaption, opCloseForm);
    }
}
