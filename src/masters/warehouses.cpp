/*
 * Lays out the warehouse window and moves one record between its boxes and the iWareHouse table. A
 * record comes in from a double-clicked list row or by its code; both routes put a stamp of the
 * stored row in loaded_, lock the boxes and drop editing_, and 修改 raises editing_ again with the
 * code still locked. Saving passes the stamp to SaveLoadedRows, which ties the write to the row as
 * it was shown. After a save or a delete the list is refilled and the form cleared, which returns
 * it to a new entry. The keeper box carries a text for the eye and an employee code in its tag,
 * and the tag is what gets saved.
 */
#include "masters/warehouses.h"

#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "masters/item_form_parts.h"
#include "masters/warehouse_records.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kWindowWidth = 10200; // twips

// Accepts True in any letter case, 1 and -1 as a set flag. Any other text, an empty cell included,
// reads as false.
bool ReadsTrue(const QString& cell) {
    return cell.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || cell == QLatin1String("1") ||
           cell == QLatin1String("-1");
}

} // namespace

frmIWareHouse::frmIWareHouse(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmIWareHouse"));
    using P = ItemFormParts;
    P::Caption(this, QStringLiteral("lblWareId"), QStringLiteral("仓库代码"), 200, 760);
    kvtWareId = P::LookupBox(this, QStringLiteral("kvtWareId"), 8, 1100, 760, 1800);
    MarkEntryName(kvtWareId);
    P::Star(this, 2950, 760);
    P::Caption(this, QStringLiteral("lblName"), QStringLiteral("仓库名称"), 3800, 760);
    txtWareHouseName = P::TextBox(this, QStringLiteral("txtWareHouseName"), 20, 4700, 760, 2400);
    P::Star(this, 7150, 760);
    P::Caption(this, QStringLiteral("lblAddress"), QStringLiteral("仓库地址"), 200, 1120);
    txtWareHouseAddress = P::TextBox(this, QStringLiteral("txtWareHouseAddress"), 30, 1100, 1120, 6000);
    P::Caption(this, QStringLiteral("lblPhone"), QStringLiteral("电话"), 200, 1480);
    txtTelephone = P::TextBox(this, QStringLiteral("txtTelephone"), 18, 1100, 1480, 1800);
    P::Caption(this, QStringLiteral("lblPrincipal"), QStringLiteral("负责人"), 3800, 1480);
    kvtPrincipal = P::LookupBox(this, QStringLiteral("kvtPrincipal"), 8, 4700, 1480, 2400);
    P::Caption(this, QStringLiteral("lblMemo"), QStringLiteral("备注"), 200, 1840);
    txtMemo = P::TextBox(this, QStringLiteral("txtMemo"), 20, 1100, 1840, 1800);
    chkDefault = P::CheckBox(this, QStringLiteral("chkDefault"), QStringLiteral("设定为主仓库"), 3800, 1840, 1600);
    P::Caption(this, QStringLiteral("lblState"), QStringLiteral("当前状态"), 5500, 1840);
    chkUseFlag = P::CheckBox(this, QStringLiteral("chkUseFlag"), QStringLiteral("活动"), 6350, 1840, 800);

    vsFWare = new FlexGrid(this);
    vsFWare->setObjectName(QStringLiteral("vsFWare"));
    geom::SetGeometry(vsFWare, 100, 2250, 7285, 3050);
    lblCount = P::Caption(this, QStringLiteral("lblCount"), QString(), 200, 5400, 4000);

    connect(kvtWareId, &kvText::BtnClick, this, &frmIWareHouse::PickWarehouse);
    // Leaving an open code box looks the code up, so a code on file turns the entry into browsing.
    // During a change the box is locked, and the test keeps the stored row from being read back
    // over what was just typed.
    connect(kvtWareId, &kvText::LostFocus, this, [this] {
        if (!kvtWareId->Locked()) LoadWarehouseByCode();
    });
    connect(kvtPrincipal, &kvText::BtnClick, this, &frmIWareHouse::PickKeeper);
    // A keeper no employee is, typed while editing, is emptied and asked again.
    CheckOnLeaving(this, kvtPrincipal, [this] { return KeeperLeft() || !editing_; });
    connect(vsFWare, &FlexGrid::DblClick, this, &frmIWareHouse::TakeListRow);

    // Load.
    InitForm(QStringLiteral("Inventory"), gMenuKey, QStringLiteral("新增保存删除打印清除修改帮助"), this,
             QStringLiteral("仓库维护"));
    // Eight columns of the list need more room than a standard window gives.
    geom::Resize(this, kWindowWidth, geom::Height(this));
    // Freezes the size that the resize above has just given, so it has to come after it.
    setFixedSize(size());
    // Widens the grid placed earlier to 10200 - 260 = 9940 twips. From its left edge at 100 it
    // then ends at 10040, inside the window's width.
    geom::SetWidth(vsFWare, kWindowWidth - 260);
    LayoutFrame();
    FillWarehouseGrid();
    chkUseFlag->setChecked(true);
    editing_ = true;
    vsFWare->SetEditable(false);
}

// 保存, and 是 to the question before 新增 or closing: the keeper typed is
// looked up as leaving the box looks it up (a name or a code); one no
// employee is is asked again, not saved as none.
bool frmIWareHouse::SaveFromToolbar() {
    // While the keeper box is still the active control its leaving check has not run, and its tag
    // may hold the employee taken before. KeeperLeft settles text and tag together before
    // SaveWarehouse reads the tag.
    if (ActiveControl(this) == kvtPrincipal && !CheckBeforeSave(kvtPrincipal, [this] { return KeeperLeft(); }))
        return false;
    return SaveWarehouse();
}

// Chooses by the button's caption, not its index, so the words compared here must stay equal to
// those given to InitForm. 保存 needs editing_ on and 删除 needs it off, while 修改 tests the state
// inside EditWarehouse. A word not handled here, such as 帮助, goes to the base class.
void frmIWareHouse::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        NewWarehouse();
    } else if (word == QStringLiteral("保存")) {
        if (!editing_) {
            ItemFormParts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("删除")) {
        if (editing_)
            ItemFormParts::Info(EditStateMessage(word));
        else
            DeleteWarehouse();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("gwarehouse"), ControlTag(this), 1, vsFWare);
    } else if (word == QStringLiteral("清除")) {
        ClearWarehouseForm();
    } else if (word == QStringLiteral("修改")) {
        EditWarehouse();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Reads the whole list again on each call, so the grid and the count line come from the same
// recordset. Redraw is off while data, widths and format are applied, and has to be switched on
// again as the last step.
void frmIWareHouse::FillWarehouseGrid() {
    Recordset rs = WarehouseList(*gConn);
    const int rows = rs.RecordCount();
    vsFWare->SetRedraw(false);
    vsFWare->SetFixedCols(0);
    vsFWare->SetDataSource(rs);
    vsFWare->AutoSize(0, vsFWare->Cols() - 1);
    vsFWare->SetEditable(false);
    lblCount->setText(QStringLiteral("总计有") + QString::number(rows) + QStringLiteral("个仓库"));
    SetGridFormat(vsFWare, QString(), false);
    vsFWare->SetRedraw(true);
}

// The grid is made read-only whichever way the boxes go, so unlocking the form does not open the
// list to typing.
void frmIWareHouse::SetInputsLocked(bool locked) {
    LockControls(this, locked);
    vsFWare->SetEditable(false);
}

void frmIWareHouse::TakeListRow() {
    const int row = vsFWare->Row();
    // A header row, or a row without a code, takes nothing and leaves the form as it stands.
    if (row < vsFWare->FixedRows() || vsFWare->TextMatrix(row, 0).isEmpty()) return;
    // The warehouse is shown as stored now, with its stamp, not as the list
    // was read: another copy may have changed it since.
    const QString code = vsFWare->TextMatrix(row, 0);
    LoadedRows stamp;
    stamp.Take(*gConn, WarehouseRows(code));
    Recordset rs = WarehouseList(*gConn);
    while (!rs.IsEOF() && FieldValue(rs.Fields(0)).toString() != code) rs.MoveNext();
    if (rs.IsEOF()) return;
    // The stamp is adopted only once the row has been found. If the warehouse was deleted
    // meanwhile, the return above leaves both the boxes and the previous stamp as they were.
    loaded_ = stamp;
    // Columns are read by position in the order WarehouseList returns them: 1 name, 2 address, 3
    // phone, 4 keeper, 5 memo, 6 active, 7 main warehouse. A change of that order has to be
    // followed here.
    auto text = [&rs](int col) { return FieldValue(rs.Fields(col)).toString(); };
    kvtWareId->SetText(code);
    txtWareHouseName->setText(text(1));
    txtWareHouseAddress->setText(text(2));
    txtTelephone->setText(text(3));
    kvtPrincipal->SetText(text(4));
    // The list supplies the keeper's name, but SaveWarehouse writes the tag, so the employee code
    // is looked up now. Without it, a save after 修改 would write whatever code the tag held before.
    SetControlTag(kvtPrincipal, EmployeeIdByName(*gConn, text(4)));
    txtMemo->setText(text(5));
    chkUseFlag->setChecked(ReadsTrue(text(6)));
    chkDefault->setChecked(ReadsTrue(text(7)));
    SetInputsLocked(true);
    chkUseFlag->setEnabled(false);
    chkDefault->setEnabled(false);
    editing_ = false;
}

void frmIWareHouse::LoadWarehouseByCode() {
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, WarehouseRows(kvtWareId->Text()));
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT * FROM iWareHouse WHERE WareHouseID = ?"), {kvtWareId->Text()});
    // A code not on file returns before any box, the stamp or editing_ is touched. What was typed
    // stays, and the entry can go on as a new warehouse under that code.
    if (rs.IsEOF()) return;
    loaded_ = stamp;
    txtWareHouseName->setText(FieldValue(rs.Fields(QStringLiteral("WHName"))).toString());
    txtWareHouseAddress->setText(FieldValue(rs.Fields(QStringLiteral("WhAddress"))).toString());
    txtTelephone->setText(FieldValue(rs.Fields(QStringLiteral("WhPhone"))).toString());
    txtMemo->setText(FieldValue(rs.Fields(QStringLiteral("WhMemo"))).toString());
    const QString keeper = FieldValue(rs.Fields(QStringLiteral("WhPersonID"))).toString();
    kvtPrincipal->SetText(keeper);
    SetControlTag(kvtPrincipal, keeper);
    chkUseFlag->setChecked(FieldValue(rs.Fields(QStringLiteral("WHUseFlag"))).toBool());
    chkDefault->setChecked(FieldValue(rs.Fields(QStringLiteral("MainWH"))).toBool());
    SetInputsLocked(true);
    editing_ = false;
}

// Brings the window back to a new entry from either of the other states. Forgetting loaded_
// matters as much as emptying the boxes: a stamp left behind would tie the next new warehouse to
// the row shown before it.
void frmIWareHouse::ClearWarehouseForm() {
    for (QLineEdit* e : {txtWareHouseName, txtWareHouseAddress, txtTelephone, txtMemo}) e->clear();
    kvtWareId->SetText(QString());
    kvtPrincipal->SetText(QString());
    SetControlTag(kvtPrincipal, QString());
    chkDefault->setChecked(false);
    SetInputsLocked(false);
    editing_ = true;
    loaded_.Forget();
    kvtWareId->SetLocked(false);
    chkDefault->setEnabled(true);
    chkUseFlag->setEnabled(true);
    chkUseFlag->setChecked(true);
}

// While browsing there is nothing unsaved, so the form is cleared at once. While editing, an entry
// lacking code or name is left as it is without a question; a fuller one is saved on 是 and dropped
// on 否. The clearing after 是 is done by SaveWarehouse, and only when the save succeeds.
void frmIWareHouse::NewWarehouse() {
    if (!editing_) {
        ClearWarehouseForm();
        return;
    }
    if (IsBlank(kvtWareId->Text()) || IsBlank(txtWareHouseName->text())) return;
    const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
    if (answer == ui::vbYes)
        SaveFromToolbar();
    else if (answer == ui::vbNo)
        ClearWarehouseForm();
}

void frmIWareHouse::EditWarehouse() {
    if (editing_) {
        ItemFormParts::Info(EditStateMessage(QStringLiteral("修改")));
        return;
    }
    ItemFormParts::Info(msg::EditAllowed());
    SetInputsLocked(false);
    editing_ = true;
    // Has to follow SetInputsLocked(false), which opens the inputs in general. The code identifies
    // the row to update, so it stays closed during a change. loaded_ is left alone, since the save
    // still needs the stamp taken when the row was shown.
    kvtWareId->SetLocked(true);
    chkDefault->setEnabled(true);
    chkUseFlag->setEnabled(true);
}

bool frmIWareHouse::SaveWarehouse() {
    if (IsBlank(kvtWareId->Text())) {
        ItemFormParts::Info(msg::RequiredMissing());
        kvtWareId->setFocus();
        return false;
    }
    if (IsBlank(txtWareHouseName->text())) {
        ItemFormParts::Info(msg::RequiredMissing());
        txtWareHouseName->setFocus();
        return false;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    WarehouseRecord w;
    w.id = kvtWareId->Text();
    w.name = txtWareHouseName->text();
    w.address = txtWareHouseAddress->text();
    w.phone = txtTelephone->text();
    w.personId = ControlTag(kvtPrincipal);
    w.memo = txtMemo->text();
    w.useFlag = chkUseFlag->isChecked();
    w.mainWH = chkDefault->isChecked();
    QString stale;
    try {
        // The write runs inside the callback, and a text coming back means the stored row no
        // longer matches the stamp. The leading :: is needed to reach the procedure, because the
        // plain name would find this member function. A refusal or a database error returns false
        // with the entry still in the boxes.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            ::SaveWarehouse(*gConn, w);
            return true;
        });
    } catch (const DbError& e) {
        ItemFormParts::Info(ErrorDescriptionText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        ItemFormParts::Info(stale);
        return false;
    }
    FillWarehouseGrid();
    ClearWarehouseForm();
    kvtWareId->setFocus();
    return true;
}

void frmIWareHouse::DeleteWarehouse() {
    if (IsBlank(kvtWareId->Text())) return;
    if (ItemFormParts::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    try {
        // InUse leaves the record on display. The toolbar comes here only with editing_ off, which
        // happens only after a record was loaded, so the code is that of a shown warehouse.
        if (::DeleteWarehouse(*gConn, kvtWareId->Text()) == WarehouseDeleteResult::InUse) {
            ItemFormParts::Info(QStringLiteral("仓库已经使用,不能删除!"));
            return;
        }
    } catch (const DbError& e) {
        ItemFormParts::Info(ErrorDescriptionText(e));
        return;
    }
    FillWarehouseGrid();
    ClearWarehouseForm();
}

bool frmIWareHouse::KeeperLeft() {
    const QString typed = kvtPrincipal->Text();
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM gEmployee"));
    if (!rs.IsEOF() && FindCodeOrName(rs, typed, QStringLiteral("EmpName"), QStringLiteral("EmpID"))) {
        kvtPrincipal->SetText(FieldValue(rs.Fields(QStringLiteral("EmpName"))).toString());
        SetControlTag(kvtPrincipal, FieldValue(rs.Fields(QStringLiteral("EmpID"))).toString());
        return true;
    }
    // Text and tag are emptied together, so no employee code outlives its name. A box that was
    // blank to begin with returns true, since a warehouse may have no keeper; an unknown name
    // returns false and the caller asks again.
    kvtPrincipal->SetText(QString());
    SetControlTag(kvtPrincipal, QString());
    return IsBlank(typed);
}

void frmIWareHouse::PickWarehouse() {
    gPopSQL = QStringLiteral("select WareHouseID as 仓库代码, whname as 仓库名称 from iWareHouse");
    kvtWareId->setFocus();
    ShowPopPicker(this);
    // The picker takes its query from gPopSQL and answers in gPopResult, both shared by the
    // windows that use it, so the answer is read straight after the call. Element 0 tells whether
    // a row was chosen, and the row's columns start at 1.
    if (!gPopResult.value(0).toBool()) return;
    kvtWareId->SetText(gPopResult.value(1).toString());
    LoadWarehouseByCode();
}

void frmIWareHouse::PickKeeper() {
    if (!editing_) return;
    gPopSQL = QStringLiteral("select EmpId as 代码,EmpName as 名称  from gEmployee ");
    kvtPrincipal->setFocus();
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // The query lists the code first and the name second, so element 2 is the text to show and
    // element 1 the code for the tag.
    kvtPrincipal->SetText(gPopResult.value(2).toString());
    SetControlTag(kvtPrincipal, gPopResult.value(1).toString());
}

void frmIWareHouse::Form_KeyPress(int& keyAscii) {
    if (FormParts::EntryKey(this, editing_, keyAscii)) return;
}

void frmIWareHouse::closeEvent(QCloseEvent* event) {
    if (editing_ && !kvtWareId->Text().isEmpty() && !kvtPrincipal->Text().isEmpty() &&
        !txtWareHouseName->text().isEmpty()) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // Cancelling and a save that was refused both keep the window open with the entry. 否 falls
        // through and closes without saving.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
