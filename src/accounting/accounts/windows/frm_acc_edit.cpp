#include "accounting/accounts/windows/frm_acc_edit.h"

#include "accounting/accounts/account_changes.h"
#include "accounting/accounts/account_code.h"
#include "accounting/accounts/windows/frm_acc_setup.h"
#include "accounting/accounts/windows/frm_month_check.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr int kInfo = int(ui::vbOKOnly) | ui::vbInformation;
const QString kCaption = QStringLiteral("科目编辑");

QLabel* Caption(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 1000) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    geom::SetGeometry(l, left, top, width, 300);
    return l;
}

kvText* Box(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* b = new kvText(parent);
    b->setObjectName(name);
    geom::SetGeometry(b, left, top, width, 300);
    return b;
}

QString Money(double value) { return rt::Format(value, QStringLiteral("￥#,##0.00")); }

} // namespace

frmAccEdit::frmAccEdit(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAccEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    geom::Resize(this, 7200, 5200);

    const int l1 = 300, b1 = 1300, top = 900;
    lblAccID = Caption(this, QStringLiteral("lblAccID"), QStringLiteral("科目代码"), l1, top);
    kvAccID = Box(this, QStringLiteral("kvAccID"), b1, top, 2000);
    auto* hint =
        Caption(this, QStringLiteral("lblHint"),
                QStringLiteral("新建科目时请输入本级代码，回车后自动显示本科目全代码。"), 3450, top - 30, 3500);
    hint->setWordWrap(true);
    geom::SetHeight(hint, 480);
    Caption(this, QStringLiteral("lblSuper"), QStringLiteral("上级科目"), l1, top + 450);
    kvSuperAccID = Box(this, QStringLiteral("kvSuperAccID"), b1, top + 450, 2000);
    lblSuperAccName = Caption(this, QStringLiteral("lblSuperAccName"), QString(), 3450, top + 450, 3400);
    Caption(this, QStringLiteral("lblName"), QStringLiteral("科目名称"), l1, top + 900);
    txtAccName = new TextLine(this);
    txtAccName->setObjectName(QStringLiteral("txtAccName"));
    geom::SetGeometry(txtAccName, b1, top + 900, 5500, 300);
    Caption(this, QStringLiteral("lblClass"), QStringLiteral("归属总账科目类别"), l1, top + 1350, 1800);

    Caption(this, QStringLiteral("lblDC"), QStringLiteral("借贷方向"), l1, top + 1850);
    framDC = new QGroupBox(this);
    framDC->setObjectName(QStringLiteral("framDC"));
    geom::SetGeometry(framDC, b1, top + 1750, 2500, 500);
    optD = new QRadioButton(QStringLiteral("借方余额"), framDC);
    optD->setObjectName(QStringLiteral("optD"));
    geom::SetGeometry(optD, 100, 150, 1100, 300);
    optC = new QRadioButton(QStringLiteral("贷方余额"), framDC);
    optC->setObjectName(QStringLiteral("optC"));
    geom::SetGeometry(optC, 1300, 150, 1100, 300);

    Caption(this, QStringLiteral("lblEnd"), QStringLiteral("科目类型"), l1, top + 2450);
    framEnd = new QGroupBox(QStringLiteral("记账类型"), this);
    framEnd->setObjectName(QStringLiteral("framEnd"));
    geom::SetGeometry(framEnd, b1, top + 2250, 5500, 700);
    optEnd = new QRadioButton(QStringLiteral("末级科目(可记账)"), framEnd);
    optEnd->setObjectName(QStringLiteral("optEnd"));
    geom::SetGeometry(optEnd, 100, 330, 2400, 300);
    optNotEnd = new QRadioButton(QStringLiteral("非末级科目(不可记账)"), framEnd);
    optNotEnd->setObjectName(QStringLiteral("optNotEnd"));
    geom::SetGeometry(optNotEnd, 2700, 330, 2700, 300);
    framEnd->setEnabled(false); // shows LastLevel; the user never changes it

    Caption(this, QStringLiteral("lblMoney1"), QStringLiteral("期初余额"), l1, top + 3100);
    txtMoney1 = new TextLine(this);
    txtMoney1->setObjectName(QStringLiteral("txtMoney1"));
    txtMoney1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    geom::SetGeometry(txtMoney1, b1, top + 3100, 2000, 300);
    txtMoney1->setReadOnly(true);
    Caption(this, QStringLiteral("lblCurr"), QStringLiteral("当前余额"), 3700, top + 3100);
    lblCurrBal = Caption(this, QStringLiteral("lblCurrBal"), QString(), 4700, top + 3100, 2100);

    Caption(this, QStringLiteral("lblStruct"), QStringLiteral("科目结构"), l1, top + 3600);
    LblAccStruct = Caption(this, QStringLiteral("LblAccStruct"), QString(), b1, top + 3600, 3000);

    // Held values, never shown: the class from the parent, the stored
    // currency and the active flag.
    kvtType = Box(this, QStringLiteral("kvtType"), 3450, top + 1350, 1500);
    kvtType->setVisible(false);
    auto* curr = Caption(this, QStringLiteral("lblCurrency"), QStringLiteral("币种"), 5000, top + 1350, 500);
    curr->setVisible(false);
    kvCurr = Box(this, QStringLiteral("kvCurr"), 5500, top + 1350, 1300);
    kvCurr->setVisible(false);
    framState = new QGroupBox(this);
    framState->setObjectName(QStringLiteral("framState"));
    auto* stateLabel = Caption(framState, QStringLiteral("lblState"), QStringLiteral("目前状态"), 100, 100);
    Q_UNUSED(stateLabel);
    chkState = new QCheckBox(QStringLiteral("活动科目"), framState);
    chkState->setObjectName(QStringLiteral("chkState"));
    framState->setVisible(false);

    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    vsFG->setVisible(false);

    // The parent comes before the code: the code box takes the level's own
    // digits and shows the full code once it is left, so Enter from it goes on
    // to the name (the parent box, taking the keyboard, would show the level's
    // digits alone again).
    setTabOrder(kvSuperAccID, kvAccID);
    setTabOrder(kvAccID, txtAccName);

    connect(kvAccID, &kvText::GotFocus, this, [this] { AccIDGotFocus(); });
    connect(kvAccID, &kvText::LostFocus, this, [this] {
        AccIDValidate();
        AccIDLeave();
    });
    connect(kvAccID, &kvText::BtnClick, this, [this] { AccIDButton(); });
    connect(kvAccID, &kvText::KeyPress, this, [this](int& key) {
        key = DbAccess::FilterNumberKey(key, kvAccID->Text(), 0, kvAccID->SelStart(), kvAccID->SelLength(), false);
    });
    connect(kvSuperAccID, &kvText::GotFocus, this, [this] { SuperGotFocus(); });
    connect(kvSuperAccID, &kvText::LostFocus, this, [this] {
        if (SuperValidate()) SuperLeave();
    });
    connect(kvSuperAccID, &kvText::BtnClick, this, [this] { SuperButton(); });
    connect(kvSuperAccID, &kvText::KeyPress, this, [this](int& key) {
        key = DbAccess::FilterNumberKey(key, kvSuperAccID->Text(), 0, kvSuperAccID->SelStart(),
                                        kvSuperAccID->SelLength(), false);
    });
    connect(optD, &QRadioButton::clicked, this, [this] { optD->setChecked(true); });

    Load();
}

void frmAccEdit::Load() {
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存删除修改上条下条帮助"), this, kCaption);
    ShowAccStruct();
    LoadAccGrid();
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select AccStruct from aGLInfo"));
        if (!rs.IsEOF()) {
            gAccStruct = FieldValue(rs.Fields(0)).toString(); // as stored: the editor keeps no default
            WriteOpeningLog(this, kCaption);
        } else {
            ui::MsgBox(QStringLiteral("您还没有进行财务初始化设置,请先进行初始化操作再进行本次操作"), kInfo);
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description, kInfo);
    }
    Cleardata();
}

QString frmAccEdit::Code() const { return kvAccID->Text(); }
QString frmAccEdit::Parent() const { return kvSuperAccID->Text(); }

void frmAccEdit::ShowAccStruct() {
    QString text;
    for (int w : AccStructWidths(gAccStruct)) text += QLatin1Char(' ') + QString(w, QLatin1Char('*'));
    LblAccStruct->setText(text);
}

void frmAccEdit::LoadAccGrid() {
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT A.AccID, '' AS IsUser, B.AccID FROM aMyAccList AS A LEFT JOIN aAccList AS B "
                           "ON A.AccID = B.AccID WHERE A.\"Year\" = ? AND A.Period = ? ORDER BY A.AccID"),
            {gCurYear, gCurPeriod});
        vsFG->SetDataSource(rs);
        if (vsFG->Rows() > vsFG->FixedRows()) vsFG->SetRow(vsFG->FixedRows());
    } catch (const DbError& e) {
        ui::MsgBox(e.description, kInfo);
    }
}

void frmAccEdit::LocateAccRow(const QString& strAccID) {
    if (IsBlank(strAccID) || vsFG->Rows() <= vsFG->FixedRows()) return;
    const int col = vsFG->FixedCols();
    if (vsFG->TextMatrix(vsFG->Row(), col) != strAccID) {
        const int found = vsFG->FindRow(strAccID, -1, col);
        if (found >= 0) vsFG->SetRow(found);
    }
    SetControlTag(lblAccID, vsFG->TextMatrix(vsFG->Row(), col + 2));
}

void frmAccEdit::Cleardata() {
    for (kvText* box : {kvAccID, kvSuperAccID, kvtType, kvCurr}) box->SetText(QString());
    SetControlTag(kvAccID, QString());
    SetControlTag(kvSuperAccID, QString());
    txtAccName->clear();
    txtMoney1->clear();
    kvSuperAccID->SetEnabled(true);
    kvAccID->SetEnabled(true);
    lblSuperAccName->clear();
    lblCurrBal->clear();
    chkState->setChecked(false);
    optEnd->setChecked(true);
    optD->setChecked(true);
    fEdit = true;
    strState_AccEdit = QStringLiteral("Insert");
    loaded_.Forget();
    LockControls(this, false);
    txtMoney1->setReadOnly(true);
    txtAccName->setFocus();
}

void frmAccEdit::SetCurrBal(double current, double opening) {
    lblCurrBal->setText(Money(current != 0 ? current : opening));
}

void frmAccEdit::ReadData(const QString& strAccID) {
    if (IsBlank(strAccID)) return;
    Cleardata();
    Recordset rs;
    LoadedRows stamp; // before the read: a change between them refuses the save
    try {
        stamp.Take(*gConn, AccountRows(strAccID, gCurYear, gCurPeriod));
        rs = gConn->OpenRecordset(
            QStringLiteral("SELECT * FROM aMyAccList WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
            {TrimSpaces(strAccID), gCurYear, gCurPeriod});
    } catch (const DbError& e) {
        ui::MsgBox(e.description, kInfo);
        return;
    }
    if (rs.IsEOF()) return;
    loaded_ = stamp;
    kvAccID->SetText(FieldValue(rs.Fields(QStringLiteral("AccID"))).toString());
    SetControlTag(kvAccID, kvAccID->Text());
    txtAccName->setText(FieldValue(rs.Fields(QStringLiteral("AccName"))).toString());
    const QString parent = FieldValue(rs.Fields(QStringLiteral("SuperAcc"))).toString();
    kvSuperAccID->SetText(parent);
    SetControlTag(kvSuperAccID, parent);
    lblSuperAccName->setText(GetSuperAccName(parent));
    chkState->setChecked(FieldValue(rs.Fields(QStringLiteral("Active"))).toBool());
    kvtType->SetText(FieldValue(rs.Fields(QStringLiteral("AccType"))).toString());
    kvCurr->SetText(FieldValue(rs.Fields(QStringLiteral("CMType"))).toString());
    const bool last = FieldValue(rs.Fields(QStringLiteral("LastLevel"))).toBool();
    optEnd->setChecked(last);
    optNotEnd->setChecked(!last);
    const bool dc = FieldValue(rs.Fields(QStringLiteral("DC"))).toBool();
    optD->setChecked(dc);
    optC->setChecked(!dc);
    const double opening = FieldValue(rs.Fields(QStringLiteral("MonthBeginBal"))).toDouble();
    txtMoney1->setText(Money(opening));
    SetCurrBal(FieldValue(rs.Fields(QStringLiteral("CurrentBal"))).toDouble(), opening);
    fEdit = false;
    LockControls(this, true);
    strState_AccEdit.clear();
    StateMode(false);
    LocateAccRow(kvAccID->Text());
}

void frmAccEdit::StateMode(bool blnEdit) {
    if (blnEdit) {
        framDC->setEnabled(true);
        kvSuperAccID->SetEnabled(gAccStruct.size() > 1);
    } else {
        framDC->setEnabled(false);
        framEnd->setEnabled(false);
        framState->setEnabled(false);
    }
}

QString frmAccEdit::GetSuperAccName(const QString& strSuperAccID) {
    if (IsBlank(strSuperAccID)) return QString();
    try {
        return gConn->Scalar(QStringLiteral("SELECT AccName FROM aMyAccList WHERE AccID = ? LIMIT 1"), {strSuperAccID})
            .toString();
    } catch (const DbError&) {
        return QString();
    }
}

bool frmAccEdit::SearchAccID(const QString& strAccID) { return ::SearchAccID(*gConn, strAccID); }

// ---- the code box --------------------------------------------------------

// The boxes' tags are the code and parent the editor took (read, picked or
// checked), never their text as the keyboard comes to them: a parent put
// back or typed before a message is checked as its box is left.
void frmAccEdit::AccIDGotFocus() {
    const QString parent = Parent();
    if (!IsBlank(parent) && Code().startsWith(parent)) kvAccID->SetText(Code().mid(parent.size()));
}

void frmAccEdit::AccIDValidate() {
    if (!fEdit) return;
    const QString parent = Parent();
    if (!Code().isEmpty() && !parent.isEmpty() && !Code().contains(parent)) kvAccID->SetText(parent + Code());
    if (Code() != ControlTag(kvAccID)) {
        try {
            if (gConn->Exists(QStringLiteral("SELECT 1 FROM aMyAccList WHERE AccID = ?"), {Code()})) ReadData(Code());
        } catch (const DbError& e) {
            ui::MsgBox(e.description, kInfo);
        }
    }
}

void frmAccEdit::AccIDLeave() {
    const QString parent = Parent();
    if (!IsBlank(parent) && !Code().startsWith(parent)) kvAccID->SetText(TrimSpaces(parent) + TrimSpaces(Code()));
}

void frmAccEdit::AccIDButton() {
    gPopSQL = QStringLiteral("Select DISTINCT AccID as 科目代码,AccName as 科目名称 from AMyAccList order by AccID");
    ShowPopPicker(this);
    if (gPopResult.isEmpty() || !gPopResult[0].toBool()) return;
    const QString code = gPopResult.value(1).toString();
    kvAccID->SetText(code);
    txtAccName->setText(GetSuperAccName(code));
    if (code != ControlTag(kvAccID)) ReadData(code);
}

// ---- the parent box ------------------------------------------------------

void frmAccEdit::SuperGotFocus() {
    const QString parent = Parent();
    if (!IsBlank(Code()) && Code().startsWith(parent)) kvAccID->SetText(Code().mid(parent.size()));
}

void frmAccEdit::CompleteCode() {
    if (strState_AccEdit == QStringLiteral("Insert") && !Code().isEmpty() && !Code().contains(Parent()))
        kvAccID->SetText(Parent() + Code());
}

void frmAccEdit::SuperButton() {
    if (!fEdit) return;
    gPopSQL = QStringLiteral("Select DISTINCT AccID as 科目代码,AccName as 科目名称,AccType as 科目类别,"
                             "iif(DC,'借','贷') as 借贷方向 from AMyAccList Where ((MonthBeginBal=0 "
                             "And CurrentBal=0) and LastLevel<>0) Or LastLevel=0 order by AccID");
    ShowPopPicker(this);
    if (gPopResult.isEmpty() || !gPopResult[0].toBool()) return;
    const QString code = gPopResult.value(1).toString();
    if (IsBlank(code)) return;
    kvSuperAccID->SetText(code);
    SetControlTag(kvSuperAccID, code);
    if (gPopResult.value(4).toString() == QStringLiteral("借"))
        optD->setChecked(true);
    else
        optC->setChecked(true);
    kvtType->SetText(gPopResult.value(3).toString());
    lblSuperAccName->setText(GetSuperAccName(code));
    CompleteCode();
}

bool frmAccEdit::SuperValidate() {
    if (!fEdit || Parent() == ControlTag(kvSuperAccID)) return true;
    const RefusalTold told(kvSuperAccID);
    if (Parent().isEmpty()) {
        kvSuperAccID->SetText(QString());
        SetControlTag(kvSuperAccID, QString());
        kvtType->SetText(QString());
        lblSuperAccName->clear();
        return true;
    }
    Recordset rs;
    try {
        rs = gConn->OpenRecordset(
            QStringLiteral("SELECT DISTINCT AccID, AccName, AccType, DC FROM aMyAccList WHERE AccID = ? AND "
                           "(((MonthBeginBal = 0 AND CurrentBal = 0) OR (MonthBeginBal IS NULL AND CurrentBal IS NULL) "
                           "AND LastLevel <> 0) OR LastLevel = 0) ORDER BY AccID"),
            {Parent()});
    } catch (const DbError& e) {
        ui::MsgBox(e.description, kInfo);
        return false;
    }
    if (rs.IsEOF()) {
        // A parent of none, or one that may take no sub-account, is said,
        // emptied and asked for again.
        kvSuperAccID->SetText(QString());
        SetControlTag(kvSuperAccID, QString());
        kvtType->SetText(QString());
        lblSuperAccName->clear();
        told.Tell();
        AskAgain(kvSuperAccID);
        return false;
    }
    const QString code = FieldValue(rs.Fields(0)).toString();
    kvSuperAccID->SetText(code);
    if (FieldValue(rs.Fields(3)).toBool())
        optD->setChecked(true);
    else
        optC->setChecked(true);
    kvtType->SetText(FieldValue(rs.Fields(2)).toString());
    lblSuperAccName->setText(GetSuperAccName(code));
    CompleteCode();
    SetControlTag(kvSuperAccID, code);
    return true;
}

void frmAccEdit::SuperLeave() {
    const QString parent = Parent();
    if (!IsBlank(Code()) && !Code().startsWith(parent)) kvAccID->SetText(TrimSpaces(parent) + TrimSpaces(Code()));
}

void frmAccEdit::CommitActiveEdit() {
    QWidget* active = ActiveControl(this);
    if (active == kvSuperAccID) {
        // As leaving the box: the code shown there as the level's digits
        // becomes the full code again.
        if (SuperValidate()) SuperLeave();
    } else if (active == kvAccID) {
        AccIDValidate();
        AccIDLeave();
        SetControlTag(kvAccID, Code());
    }
}

// ---- checks and commands -------------------------------------------------

bool frmAccEdit::IsDataComplete() {
    return !Code().isEmpty() && !txtAccName->text().isEmpty() && !kvtType->Text().isEmpty() &&
           CheckSubject(gAccStruct, Parent(), Code());
}

bool frmAccEdit::BeforeSaveCheck() {
    QWidget* focus = nullptr;
    bool ok = true;
    if (Code().isEmpty()) {
        ok = false;
        focus = kvAccID;
    } else if (txtAccName->text().isEmpty()) {
        ok = false;
        focus = txtAccName;
    } else if (kvtType->Text().isEmpty()) {
        ok = false;
    } else if (!CheckSubject(gAccStruct, Parent(), Code())) {
        ok = false;
        focus = kvAccID;
    }
    if (ok) return true;
    ui::MsgBox(msg::RequiredMissing(), kInfo);
    if (focus) focus->setFocus();
    return false;
}

AccountEntry frmAccEdit::Entry() const {
    AccountEntry e;
    e.accID = Code();
    e.accName = txtAccName->text();
    e.accType = kvtType->Text();
    e.superAcc = Parent();
    e.superAccName = lblSuperAccName->text();
    e.cmType = kvCurr->Text();
    e.lastLevel = optEnd->isChecked();
    e.debit = optD->isChecked();
    e.active = chkState->isChecked();
    e.openingAmount = MoneyToNumText(txtMoney1->text()).toDouble();
    e.shownBalance = MoneyToNumText(lblCurrBal->text()).toDouble();
    return e;
}

bool frmAccEdit::InsertAcc() {
    CommitActiveEdit();
    const QString code = Code();
    if (!::InsertAcc(*gConn, Entry(), gCurYear, gCurPeriod)) return false;
    LoadAccGrid();
    LocateAccRow(code);
    Cleardata();
    return true;
}

bool frmAccEdit::UpdateAcc() {
    CommitActiveEdit();
    return ::UpdateAcc(*gConn, Entry(), gCurYear, gCurPeriod, &loaded_);
}

void frmAccEdit::DeleteCommand() {
    if (fEdit) {
        ui::MsgBox(EditStateMessage(QStringLiteral("删除")), kInfo);
        return;
    }
    bool used = false;
    try {
        used = SearchAccID(Code());
    } catch (const DbError& e) {
        ui::MsgBox(e.description, kInfo);
        return;
    }
    if (used) {
        ui::MsgBox(AccountUsedMessage(), kInfo);
        fEdit = false;
        LockControls(this, true);
        strState_AccEdit.clear();
        StateMode(false);
        return;
    }
    DeleteAcc(Code());
}

void frmAccEdit::DeleteAcc(const QString& strAccID) {
    AccountEntry e = Entry();
    e.accID = strAccID;
    if (!::DeleteAcc(*gConn, e, gCurYear, gCurPeriod)) return;
    Cleardata();
    fEdit = true;
    LockControls(this, false);
    kvAccID->SetLocked(false);
    txtMoney1->setReadOnly(true);
    strState_AccEdit = QStringLiteral("Insert");
    StateMode(true);
    const int row = vsFG->Row();
    LoadAccGrid();
    if (vsFG->Rows() > vsFG->FixedRows()) vsFG->SetRow(qMin(row, vsFG->Rows() - 1));
}

void frmAccEdit::ModifyCommand() {
    if (fEdit) return;
    if (ControlTag(lblAccID) == Code() && !Code().isEmpty()) {
        ui::MsgBox(QStringLiteral("当前科目为预设科目，不能进行修改。"), kInfo);
        return;
    }
    if (MoneyToNumText(txtMoney1->text()).toDouble() != 0 || MoneyToNumText(lblCurrBal->text()).toDouble() != 0) {
        ui::MsgBox(QStringLiteral("当前科目已启用，不能进行修改。"), kInfo);
        return;
    }
    fEdit = true;
    ui::MsgBox(msg::EditAllowed(), kInfo);
    LockControls(this, false);
    txtMoney1->setReadOnly(true);
    strState_AccEdit = QStringLiteral("update");
    StateMode(true);
    // While the parent box has the keyboard the code shows only its own
    // digits; disabled now, the box never hears itself left, so the full
    // code is put back here (else the next leaving of the code box would
    // read the account anew and drop the change).
    SuperLeave();
    kvSuperAccID->SetEnabled(false);
    kvAccID->SetLocked(true);
    const QString preset =
        vsFG->Rows() > vsFG->FixedRows() ? vsFG->TextMatrix(vsFG->Row(), vsFG->FixedCols() + 2) : QString();
    if (IsBlank(preset))
        txtAccName->setFocus();
    else
        txtAccName->setEnabled(false);
}

void frmAccEdit::MoveRecord(const QString& direction) {
    const int first = vsFG->FixedRows();
    if (vsFG->Rows() <= first) return;
    if (direction == QStringLiteral("N") && vsFG->Row() < vsFG->Rows() - 1) vsFG->SetRow(vsFG->Row() + 1);
    if (direction == QStringLiteral("P") && vsFG->Row() > first) vsFG->SetRow(vsFG->Row() - 1);
    const QString code = vsFG->TextMatrix(vsFG->Row(), vsFG->FixedCols());
    if (!IsBlank(code)) ReadData(code);
}

// 保存, and 是 to the question before closing: what the box the keyboard is
// in holds is checked first, and a refusal stops the save there. Returns
// whether the account was stored.
bool frmAccEdit::SaveFromToolbar() {
    if (!SaveMayGoOn([this] { CommitActiveEdit(); })) return false;
    if (strState_AccEdit == QStringLiteral("Insert")) return BeforeSaveCheck() && InsertAcc();
    if (strState_AccEdit == QStringLiteral("update")) return UpdateAcc();
    return false;
}

void frmAccEdit::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("退出")) {
        CloseForm();
    } else if (word == QStringLiteral("新增")) {
        Cleardata();
        fEdit = true;
        LockControls(this, false);
        kvAccID->SetLocked(false);
        txtMoney1->setReadOnly(true);
        strState_AccEdit = QStringLiteral("Insert");
        StateMode(true);
    } else if (word == QStringLiteral("保存")) {
        if (!fEdit) {
            ui::MsgBox(QStringLiteral("此科目已被锁定，不需保存"), kInfo);
            return;
        }
        // A refused or failed save keeps the entry for the user to mend.
        if (SaveFromToolbar()) Cleardata();
    } else if (word == QStringLiteral("删除")) {
        DeleteCommand();
    } else if (word == QStringLiteral("修改")) {
        ModifyCommand();
    } else if (word == QStringLiteral("上条")) {
        MoveRecord(QStringLiteral("P"));
    } else if (word == QStringLiteral("下条")) {
        MoveRecord(QStringLiteral("N"));
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmAccEdit::Form_KeyPress(int& keyAscii) {
    if (fEdit) {
        if (keyAscii == 13) {
            keyAscii = 0;
            FocusNextField(this);
            return;
        }
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'"), false, false);
        return;
    }
    keyAscii = 0;
    ui::MsgBox(msg::Locked(), kInfo);
}

void frmAccEdit::closeEvent(QCloseEvent* event) {
    if (fEdit && (strState_AccEdit == QStringLiteral("Insert") || strState_AccEdit == QStringLiteral("update")) &&
        IsDataComplete()) {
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
    WriteWorkLog(kCaption, opCloseForm);
    WorkWindow::closeEvent(event);
}

void RegisterAccountWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmAccEdit"), [] { return new frmAccEdit; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAccSetup"), [] { return new frmAccSetup; });
    WindowRegistry::RegisterMaker(QStringLiteral("FrmAMonthCheck"), [] { return new FrmAMonthCheck; });
}
