/*
 * Keeps the card of one settlement method in step with the list below it and with the database. A
 * code comes by typing, from the picker or by a double click in the list; PayTermRead then fills
 * the card and locks it. Of the two state flags, new_ tells the save to insert rather than
 * replace, and locked_ stops it altogether. The code box's tag remembers which method was read,
 * and loaded_ holds the stamp of its stored row for the save.
 */
#include "accounting/cashbank/pay_terms.h"

#include "accounting/cashbank/cashbank_parts.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/enter_stops.h"
#include "common/kit/ask_again.h"
#include "common/kit/form_parts.h"
#include "accounting/cashbank/cashbank_records.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"

#include <QCloseEvent>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("结算方式");

// The left join keeps a method listed when it has no account or its account is missing from the
// current period. The text ends in a space because callers append their own clauses.
QString ListSql() {
    return QStringLiteral("select P.PayMentID,P.PayMethod,P.CashBank,M.AccName from aPayTerms P "
                          "left join aMyAccList M on M.AccID=P.CashBank and M.\"Year\"=%1 and M.Period=%2 ")
        .arg(gCurYear)
        .arg(gCurPeriod);
}

} // namespace

frmAPayTerms::frmAPayTerms(QWidget* parent) : cbparts::CardListWindow(parent, kCaption) {
    setObjectName(QStringLiteral("frmAPayTerms"));
    FormParts::Caption(this, QStringLiteral("lblPMID"), QStringLiteral("结算方式代码"), 200, 800);
    kvtPMID = FormParts::LookupBox(this, QStringLiteral("kvtPMID"), 0, 1400, 800, 1600);
    MarkEntryName(kvtPMID);
    FormParts::Caption(this, QStringLiteral("lblPMName"), QStringLiteral("结算方式名称"), 3300, 800);
    txtPMName = FormParts::TextBox(this, QStringLiteral("txtPMName"), 0, 4500, 800, 2300);
    FormParts::Caption(this, QStringLiteral("lblAccID"), QStringLiteral("现金银行科目"), 200, 1200);
    kvtAccID = FormParts::LookupBox(this, QStringLiteral("kvtAccID"), 0, 1400, 1200, 5400);
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    geom::SetGeometry(vsFG, 100, 1650, 6900, 3900);

    connect(kvtPMID, &kvText::GotFocus, this, [this] { kvtPMID->SetMaxLength(3); });
    connect(kvtPMID, &kvText::KeyPress, this, [this](int& k) {
        k = DbAccess::FilterNumberKey(k, kvtPMID->Text(), 0, kvtPMID->SelStart(), kvtPMID->SelLength(), false);
    });
    connect(kvtPMID, &kvText::BtnClick, this, &frmAPayTerms::PickCode);
    connect(kvtPMID, &kvText::LostFocus, this, &frmAPayTerms::CodeValidate);
    connect(kvtAccID, &kvText::GotFocus, this, [this] { kvtAccID->SetMaxLength(50); });
    connect(kvtAccID, &kvText::KeyPress, this, [this](int& k) {
        k = DbAccess::FilterNumberKey(k, kvtAccID->Text(), 0, kvtAccID->SelStart(), kvtAccID->SelLength(), false);
    });
    connect(kvtAccID, &kvText::BtnClick, this, &frmAPayTerms::PickAcc);
    // An account typed that names no last-level account is said, emptied
    // and asked for again.
    CheckOnLeaving(this, kvtAccID, [this] { return AccValidate(); });
    connect(vsFG, &FlexGrid::DblClick, this, &frmAPayTerms::TakeListRow);
    // The list is read and picked from with the mouse; it takes no typed key.
    PassByEnter(vsFG);

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存删除修改帮助"), this, kCaption);
    SetTextLimit(txtPMName, 10);
    LayoutFrame();
    PayTermsLoad();
    // The card starts neither locked nor new. The first code typed that is not stored therefore
    // passes through ResetCard in CodeValidate, and that is where new_ becomes true.
    locked_ = false;
    new_ = false;
    WriteOpeningLog(this, kCaption);
}

frmAPayTerms::~frmAPayTerms() = default;

void frmAPayTerms::PayTermsLoad() {
    Recordset rs = gConn->OpenRecordset(ListSql() + QStringLiteral("order by P.PayMentID"));
    vsFG->SetRedraw(false);
    vsFG->SetFixedCols(0);
    vsFG->SetDataSource(rs);
    vsFG->SetFormatString(QStringLiteral("结算方式代码|结算方式名称|现金银行代码|现金银行名称"));
    vsFG->SetColWidth(-1, 1000);
    SetGridFormat(vsFG, QStringLiteral("<<<<"), false);
    vsFG->SetEditable(false);
    vsFG->SetRedraw(true);
}

void frmAPayTerms::PayTermRead() {
    if (IsBlank(kvtPMID->Text())) return;
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, PayTermRows(kvtPMID->Text()));
    Recordset rs =
        gConn->OpenRecordset(ListSql() + QStringLiteral("where P.PayMentID=?"), {TrimSpaces(kvtPMID->Text())});
    // A code that is not stored leaves the card and the earlier stamp as they were; loaded_ takes
    // the new stamp once the row is known to exist.
    if (rs.IsEOF()) return;
    loaded_ = stamp;
    kvtPMID->SetText(FieldValue(rs.Fields(0)).toString());
    // The code of the method shown, not read again as its box is left.
    SetControlTag(kvtPMID, kvtPMID->Text());
    txtPMName->setText(FieldValue(rs.Fields(1)).toString());
    SetControlTag(kvtAccID, FieldValue(rs.Fields(2)).toString());
    kvtAccID->SetText(FieldValue(rs.Fields(3)).toString());
    PayTermLock(true);
}

void frmAPayTerms::PayTermClear() {
    ResetCard();
    if (isVisible()) kvtPMID->setFocus();
}

void frmAPayTerms::ResetCard() {
    kvtPMID->SetText(QString());
    SetControlTag(kvtPMID, QString());
    kvtAccID->SetText(QString());
    SetControlTag(kvtAccID, QString());
    txtPMName->clear();
    new_ = true;
    loaded_.Forget();
    PayTermLock(false);
}

// Locking ends the new state, since PayTermRead locks the card for a stored method. Unlocking
// leaves new_ as it stands: false after 修改, so the save replaces the row, but true after
// ResetCard, so the save inserts one.
void frmAPayTerms::PayTermLock(bool locked) {
    kvtPMID->SetEnabled(!locked);
    txtPMName->setEnabled(!locked);
    kvtAccID->SetEnabled(!locked);
    locked_ = locked;
    if (locked) new_ = false;
}

bool frmAPayTerms::PayTermIsComplete() const {
    return !IsBlank(kvtPMID->Text()) && !IsBlank(txtPMName->text()) && (!gIsCombine || !IsBlank(kvtAccID->Text()));
}

bool frmAPayTerms::PayTermCheck() {
    QWidget* gap = nullptr;
    if (IsBlank(kvtPMID->Text()))
        gap = kvtPMID;
    else if (IsBlank(txtPMName->text()))
        gap = txtPMName;
    else if (gIsCombine && IsBlank(kvtAccID->Text()))
        gap = kvtAccID;
    if (!gap) return true;
    FormParts::Info(msg::RequiredMissing());
    gap->setFocus();
    return false;
}

bool frmAPayTerms::PayTermSave() {
    // The box with the focus has not been left, so its check has not run on the text now in it and
    // is run here. CodeValidate may find the code stored and lock the card.
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvtPMID) CodeValidate();
            if (active == kvtAccID) CheckBeforeSave(kvtAccID, [this] { return AccValidate(); });
        }))
        return false;
    if (locked_) return false; // the code named a stored method: it is shown, not written over
    if (!PayTermCheck()) return false;
    PayTermEntry e;
    e.code = kvtPMID->Text();
    e.name = txtPMName->text();
    // A blank account text stores no account.
    e.accID = IsBlank(kvtAccID->Text()) ? QString() : ControlTag(kvtAccID);
    // When this step fails or is refused, the card stays as typed for another try; it is emptied
    // and the list reread only after success.
    if (!cbparts::RunStep(QStringLiteral("正在保存数据......"), QStringLiteral("保存失败！"), [&] {
            return SaveLoadedText(*gConn, loaded_, [&] { return ::PayTermSave(*gConn, e, new_); });
        }))
        return false;
    PayTermClear();
    PayTermsLoad();
    return true;
}

// The leading :: reaches the record procedure; without it the name would find this member.
bool frmAPayTerms::PayTermInUse(const QString& code) { return ::PayTermInUse(*gConn, code); }

QString frmAPayTerms::CardCode() const { return kvtPMID->Text(); }
bool frmAPayTerms::CardInUse() { return PayTermInUse(kvtPMID->Text()); }

void frmAPayTerms::PayTermDelete() {
    DeleteShown([&] { return ::PayTermDelete(*gConn, kvtPMID->Text()); });
}

// Settles what the typed code means. With 01 on the card and a stored 02 typed, the tag 01
// differs, so it becomes 02 and PayTermRead fills and locks the card. A stored code equal to the
// tag is not read again, so a change begun with 修改 stays unlocked.
void frmAPayTerms::CodeValidate() {
    const QString typed = TrimSpaces(kvtPMID->Text());
    if (typed.isEmpty()) {
        ResetCard();
        return;
    }
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("select PayMentID,PayMethod from aPayTerms where PayMentID=?"), {typed});
    if (!rs.IsEOF()) {
        const QString code = FieldValue(rs.Fields(0)).toString();
        kvtPMID->SetText(code);
        txtPMName->setText(FieldValue(rs.Fields(1)).toString());
        if (code != ControlTag(kvtPMID)) {
            SetControlTag(kvtPMID, code);
            PayTermRead();
        }
    } else if (!new_) {
        // The name and account of the method shown before are not carried over to the new code.
        // ResetCard empties the code box too, hence the typed text is put back. With new_ already
        // true this is skipped, and a name typed so far is kept.
        ResetCard();
        kvtPMID->SetText(typed);
    }
}

QString frmAPayTerms::AccSetSql() const {
    return QStringLiteral("select distinct AccID as 科目代码,AccName as 科目名称 from aMyAccList "
                          "where LastLevel<>0 and \"Year\"=%1 and Period=%2 ")
        .arg(gCurYear)
        .arg(gCurPeriod);
}

// Names are accepted as well as codes because the box shows the name once an account is found, and
// is checked again in that form. If two accounts, 100101 and 100102, share the name typed, the
// order by takes 100101. Blank passes here; PayTermCheck decides whether it may stay blank.
bool frmAPayTerms::AccValidate() {
    const QString text = TrimSpaces(kvtAccID->Text());
    if (text.isEmpty()) return true;
    Recordset rs =
        gConn->OpenRecordset(AccSetSql() + QStringLiteral("and (AccID=? or AccName=?) order by AccID"), {text, text});
    if (rs.IsEOF()) {
        kvtAccID->SetText(QString());
        SetControlTag(kvtAccID, QString());
        return false;
    }
    SetControlTag(kvtAccID, FieldValue(rs.Fields(0)).toString());
    kvtAccID->SetText(FieldValue(rs.Fields(1)).toString());
    return true;
}

// The picker takes its query from gPopSQL and answers in gPopResult: element 0 tells whether a row
// was chosen, and the columns follow from 1. Picking the method whose code is in the tag rereads
// nothing.
void frmAPayTerms::PickCode() {
    gPopSQL = QStringLiteral("select PayMentID as 代码,PayMethod as 名称 from aPayTerms order by PayMentID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    const QString code = gPopResult.value(1).toString();
    kvtPMID->SetText(code);
    txtPMName->setText(gPopResult.value(2).toString());
    if (code != ControlTag(kvtPMID)) {
        SetControlTag(kvtPMID, code);
        PayTermRead();
    }
}

void frmAPayTerms::PickAcc() {
    gPopSQL = AccSetSql() + QStringLiteral("order by AccID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtAccID, gPopResult.value(1).toString());
    kvtAccID->SetText(gPopResult.value(2).toString());
}

// Unlike PickCode, this reads without comparing the tag: a double click on the method being
// changed drops the edits and shows the stored row locked.
void frmAPayTerms::TakeListRow() {
    const int row = vsFG->Row();
    if (row < vsFG->FixedRows() || IsBlank(vsFG->TextMatrix(row, 0))) return;
    kvtPMID->SetText(vsFG->TextMatrix(row, 0));
    PayTermRead();
}
