/*
 * Runs the window in which provinces and their cities are entered, changed, deleted and listed.
 * The form is either open for entry or locked for browsing (blnEditing), and changing_ tells a
 * change of a stored area from a new one. AreaClear starts a blank entry, ShowArea loads a stored
 * area and locks the form, and 修改 unlocks it again for AreaSave. The stamp in loaded_, taken by
 * ShowArea, lets the save notice that the row has changed meanwhile. The tag of kvtSuperArea
 * carries the area's level from the checks to the save.
 */
#include "masters/area_window.h"

#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "masters/area_records.h"
#include "masters/partner_forms.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>

using namespace partner;

namespace {

// The order matters: the grid takes these six fields as its columns 0 to 5, and ShowArea reads
// them by the same positions.
const QString kColumns =
    QStringLiteral("select ProvinceID,Province,SuperProvinceID,SuperProvinceName,Description,ProvincLevel ");

} // namespace

frmMArea::frmMArea(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmMArea"));
    Label(this, QStringLiteral("地区名称"), 150, 800, 1000);
    kvtAreaName = TextBox(this, QStringLiteral("kvtAreaName"), 1250, 770, 1800, 10);
    MarkEntryName(kvtAreaName);
    Label(this, QStringLiteral("*"), 3080, 800, 150)->setStyleSheet(QStringLiteral("color:red"));
    Label(this, QStringLiteral("隶属上级地区"), 3350, 800, 1200);
    kvtSuperArea = LookupBox(this, QStringLiteral("kvtSuperArea"), 4550, 770, 1300, 50);
    lblname = new QLabel(this);
    lblname->setObjectName(QStringLiteral("lblname"));
    geom::SetGeometry(lblname, 5900, 800, 1500, 270);
    Label(this, QStringLiteral("地区代码"), 150, 1180, 1000);
    kvtAreaID = LookupBox(this, QStringLiteral("kvtAreaID"), 1250, 1150, 1800, 10);
    Label(this, QStringLiteral("*"), 3080, 1180, 150)->setStyleSheet(QStringLiteral("color:red"));
    Label(this, QStringLiteral("区域描述"), 150, 1560, 1000);
    TxtDescription = TextBox(this, QStringLiteral("TxtDescription"), 1250, 1530, 6100, 250);
    Label(this, QStringLiteral("已建区域一览表"), 150, 1930, 2000);
    vsFGArea = new FlexGrid(this);
    vsFGArea->setObjectName(QStringLiteral("vsFGArea"));
    geom::SetGeometry(vsFGArea, 100, 2200, 7250, 3250);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    geom::SetGeometry(lblTotal, 150, 5560, 4000, 270);
    lblTotal->hide();

    connect(kvtSuperArea, &kvText::BtnClick, this, [this] { SuperAreaButton(); });
    connect(kvtAreaID, &kvText::BtnClick, this, [this] { AreaIDButton(); });
    connect(vsFGArea, &FlexGrid::DblClick, this, [this] { GridDoubleClick(); });
    checks_ = new LeaveChecks(this);
    // A province not on file is emptied and asked again: the area is not
    // saved as a province in its place.
    checks_->Add(kvtSuperArea, [this] { return SuperAreaValidate() || !blnEditing; });
    // The code check does not hold the user in the field: a code that is not on file is simply
    // that of a new area.
    checks_->Add(kvtAreaID, [this] {
        AreaIDValidate();
        return true;
    });
    // Entry and leaving work as a pair: AreaIDFocus takes the province's code off the front, and
    // AreaIDValidate puts it back.
    checks_->AddEntry(kvtAreaID, [this] { AreaIDFocus(); });

    InitForm(QStringLiteral("Others"), gMenuKey, QStringLiteral("新增保存删除打印修改帮助"), this,
             QStringLiteral("地区设置"));
    SetFormHelpContextID(this, 900014);
    AreaListLoad();
    AreaClear();
}

// The checks go before the base class destroys the child controls that they refer to.
frmMArea::~frmMArea() { delete checks_; }

void frmMArea::AreaGridHeader() {
    const QStringList captions = QStringLiteral("地区代码|地区名称|上级代码|上级地区|地区描述|地区级别").split(u'|');
    vsFGArea->SetCols(captions.size());
    for (int c = 0; c < captions.size(); ++c) vsFGArea->SetTextMatrix(0, c, captions[c]);
    vsFGArea->SetColHidden(4, true);
    vsFGArea->SetColHidden(5, true);
    SetGridFormat(vsFGArea, QStringLiteral("<<<<>>"), false);
}

void frmMArea::AreaListLoad() {
    // One heading row and ten rows for areas are there from the start, so a short list ends in
    // blank rows, which GridDoubleClick has to skip.
    vsFGArea->SetRows(11);
    vsFGArea->SetCols(6);
    vsFGArea->SetFixedRows(1);
    vsFGArea->SetRedraw(false);
    vsFGArea->Clear();
    int row = 1;
    try {
        // The cities of every province in one read, kept in the table's own
        // order under their province's code.
        Recordset cities = gConn->OpenRecordset(kColumns + QStringLiteral(" from cProvince where ProvincLevel=2"));
        QHash<QString, QVector<QStringList>> byProvince;
        for (; !cities.IsEOF(); cities.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << FieldValue(cities.Fields(c)).toString();
            // Column 2 is the superior's code, so each city is filed under the code that the
            // province loop below looks up.
            byProvince[cells[2]].append(cells);
        }
        // The first sort key is false for codes of one character and so puts them first: 2 and 9
        // come before 10, where plain text order would give 10, 2, 9. Longer codes follow in text
        // order among themselves.
        Recordset rs = gConn->OpenRecordset(
            kColumns +
            QStringLiteral(" from cProvince where ProvincLevel=1 order by length(ProvinceID)<>1,ProvinceID "));
        auto write = [this](int r, const QStringList& cells, int level) {
            // Rows 1 to 10 fit the initial grid; the eleventh area, at row 11, is the first to
            // make it grow, to 12 rows.
            if (r >= vsFGArea->Rows()) vsFGArea->SetRows(r + 1);
            for (int c = 0; c < 6; ++c) vsFGArea->SetTextMatrix(r, c, cells[c]);
            vsFGArea->SetIsSubtotal(r, true);
            vsFGArea->SetRowOutlineLevel(r, level);
        };
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << FieldValue(rs.Fields(c)).toString();
            write(row++, cells, 0);
            // A province without cities yields an empty list here and so adds only its own row.
            for (const QStringList& city : byProvince.value(cells[0])) write(row++, city, 1);
        }
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
    // This stands after the catch so that the captions and the redrawing come back even when the
    // read failed.
    AreaGridHeader();
    vsFGArea->SetRedraw(true);
    // The counter points at the next free row, so one less is the number of areas: two provinces
    // with three cities leave it at 6 and show 5.
    lblTotal->setText(QStringLiteral("总共检索到") + QString::number(row - 1) + QStringLiteral("个区域."));
    lblTotal->show();
}

// Returns the form to a blank new entry. The level tag goes back to 1, because an area without a
// superior is a province, and the stamp is dropped so that the next save is not compared with the
// area shown before. The two code fields are enabled explicitly because ShowArea and 修改 disable
// them.
void frmMArea::AreaClear() {
    kvtSuperArea->SetText(QString());
    SetControlTag(kvtSuperArea, QStringLiteral("1"));
    lblname->clear();
    kvtAreaID->SetText(QString());
    kvtAreaName->clear();
    TxtDescription->clear();
    LockControls(this, false);
    vsFGArea->SetEditable(false);
    blnEditing = true;
    changing_ = false;
    loadedName_.clear();
    loaded_.Forget();
    kvtAreaID->SetEnabled(true);
    kvtSuperArea->SetEnabled(true);
}

// Callers that show a stored area disable the two code fields themselves after this call.
void frmMArea::Browse() {
    blnEditing = false;
    changing_ = false;
    LockControls(this, true);
}

void frmMArea::SuperAreaButton() {
    // The query goes to the picker through gPopSQL and the choice comes back in gPopResult:
    // element 0 tells whether a row was chosen, 1 and 2 hold its code and name.
    gPopSQL = QStringLiteral("select ProvinceID as 地区代码,Province as 地区名称 from cProvince where ProvincLevel=1 "
                             "order by length(ProvinceID)<>1,ProvinceID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtSuperArea->SetText(gPopResult.value(1).toString());
    lblname->setText(gPopResult.value(2).toString());
}

// Accepts either the code or the name of a province and replaces it with the stored code, name and
// level. Only areas of level 1 qualify, which keeps the tree at two levels. A blank field passes,
// since a province has no superior. After a database error the message is shown and the field is
// let go.
bool frmMArea::SuperAreaValidate() {
    const QString text = TrimSpaces(kvtSuperArea->Text());
    if (text.isEmpty()) return true;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select ProvinceID,Province,ProvincLevel from cProvince "
                                                           "where (ProvinceID=? or Province=?) and ProvincLevel=1"),
                                            {text, text});
        if (rs.IsEOF()) {
            kvtSuperArea->SetText(QString());
            lblname->clear();
            SetControlTag(kvtSuperArea, QStringLiteral("1"));
            return false;
        }
        kvtSuperArea->SetText(FieldValue(rs.Fields(0)).toString());
        lblname->setText(FieldValue(rs.Fields(1)).toString());
        // The new area lies one level below its superior: a province of level 1 gives the tag 2,
        // which AreaSave writes as the level.
        SetControlTag(kvtSuperArea, QString::number(FieldValue(rs.Fields(2)).toInt() + 1));
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
    return true;
}

void frmMArea::AreaIDButton() {
    gPopSQL = QStringLiteral("select ProvinceID as 地区代码,Province as 地区名称 from cProvince "
                             "order by length(ProvinceID)<>1,ProvinceID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtAreaID->SetText(gPopResult.value(1).toString());
    kvtAreaName->setText(gPopResult.value(2).toString());
    AreaIDValidate();
}

// While the code box has the focus it shows a city's own part only.
void frmMArea::AreaIDFocus() {
    const QString super = kvtSuperArea->Text();
    const QString code = kvtAreaID->Text();
    // With the superior 01, the code 0105 is shown as 05 while it is being edited.
    if (!super.isEmpty() && code.startsWith(super)) kvtAreaID->SetText(code.mid(super.size()));
}

void frmMArea::AreaIDValidate() {
    // A loaded city already shows its full code; without this test, leaving the field would turn
    // 0105 into 010105.
    if (!blnEditing) return;
    // A blank code must stay blank, since adding the superior to it would give the province's own
    // code and load the province.
    if (TrimSpaces(kvtAreaID->Text()).isEmpty()) return;
    kvtAreaID->SetText(kvtSuperArea->Text() + kvtAreaID->Text());
    // If the completed code is on file, that area is loaded and the form is locked; otherwise the
    // entry goes on as a new area.
    ShowArea(kvtAreaID->Text());
}

// Fills the form from the stored row and locks it. False means that the area is not on file or
// that the read failed, and in the latter case the message has already been shown.
bool frmMArea::ShowArea(const QString& code) {
    try {
        LoadedRows stamp; // before the read: a change between them refuses the save
        stamp.Take(*gConn, AreaRows(code));
        Recordset rs =
            gConn->OpenRecordset(kColumns + QStringLiteral(" from cProvince where ProvinceID=?"), {TrimSpaces(code)});
        if (rs.IsEOF()) return false;
        // The stamp is taken over only once the row is found, so a code not on file leaves loaded_
        // as it was.
        loaded_ = stamp;
        kvtAreaID->SetText(FieldValue(rs.Fields(0)).toString());
        kvtAreaName->setText(FieldValue(rs.Fields(1)).toString());
        kvtSuperArea->SetText(FieldValue(rs.Fields(2)).toString());
        lblname->setText(FieldValue(rs.Fields(3)).toString());
        TxtDescription->setText(FieldValue(rs.Fields(4)).toString());
        // The stored level goes into the tag, so that saving a change keeps the area on its level.
        SetControlTag(kvtSuperArea, FieldValue(rs.Fields(5)).toString());
        loadedName_ = FieldValue(rs.Fields(1)).toString();
        Browse();
        kvtSuperArea->SetEnabled(false);
        kvtAreaID->SetEnabled(false);
        return true;
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
    return false;
}

void frmMArea::GridDoubleClick() {
    const int r = vsFGArea->Row();
    // Row 0 holds the captions, and the spare rows below a short list have no code.
    if (r < 1 || IsBlank(vsFGArea->TextMatrix(r, 0))) return;
    // The area is shown as stored now, with its stamp, not as the list was
    // read; one deleted since leaves a blank entry and the list read again.
    if (ShowArea(vsFGArea->TextMatrix(r, 0))) return;
    AreaClear();
    AreaListLoad();
}

bool frmMArea::AreaSave() {
    if (IsBlank(kvtAreaName->text())) {
        Info(msg::RequiredMissing());
        kvtAreaName->setFocus();
        return false;
    }
    if (IsBlank(kvtAreaID->Text())) {
        Info(msg::RequiredMissing());
        kvtAreaID->setFocus();
        return false;
    }
    // The code may still be in its short form if the field has not been left, so it is completed
    // here; one that already carries its superior's code, such as 0105 under 01, is not extended
    // twice.
    kvtAreaID->SetText(AreaSaveCode(kvtAreaID->Text(), kvtSuperArea->Text()));
    frmPrompt::pubShowMe(QStringLiteral("正在保存记录......"), false, true, 1500);
    AreaRecord rec;
    rec.code = kvtAreaID->Text();
    rec.name = kvtAreaName->text();
    rec.superCode = kvtSuperArea->Text();
    rec.superName = lblname->text();
    rec.description = TxtDescription->text();
    rec.level = ControlTag(kvtSuperArea).toInt();
    // A tag that is empty or not a number converts to 0 and is saved as level 1.
    if (rec.level < 1) rec.level = 1;
    if (!changing_) loaded_.Forget(); // a new area has nothing stored to compare
    try {
        AreaSaveResult result = AreaSaveResult::Saved;
        // There are two separate refusals: a text returned here means that the stored row no
        // longer matches the stamp, while a code already in use comes back through result. The
        // function passed in reports success only for Saved.
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            result = SaveAreaRecord(*gConn, rec, !changing_);
            return result == AreaSaveResult::Saved;
        });
        if (!stale.isEmpty()) {
            frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
            Info(stale);
            return false;
        }
        if (result == AreaSaveResult::CodeExists) {
            frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
            Info(QStringLiteral("地区代码已经存在！"));
            return false;
        }
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        Info(ErrorNumberText(e));
        return false;
    }
    // Only a completed save gets here; every refusal above returns with the entry still in the
    // form, so the user can correct it.
    AreaClear();
    AreaListLoad();
    kvtAreaName->setFocus();
    return true;
}

void frmMArea::AreaDelete() {
    if (ui::MsgBox(msg::ConfirmDelete(), int(ui::vbOKCancel) | int(ui::vbInformation), QStringLiteral("提示")) !=
        ui::vbOK)
        return;
    try {
        // Cities are listed only beneath their province, so deleting a province that still has
        // some would take them out of the list as well.
        if (AreaChildCount(*gConn, kvtAreaID->Text()) != 0) {
            Info(QStringLiteral("有下级地区不能进行删除."));
            return;
        }
        frmPrompt::pubShowMe(QStringLiteral("正在删除记录......"), true, false, 0);
        DeleteAreaRecord(*gConn, kvtAreaID->Text());
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
        return;
    }
    AreaClear();
    AreaListLoad();
}

// 保存, and 是 to the question before 新增 or closing: a superior area typed
// is checked first, and a refusal stops the save there.
bool frmMArea::SaveFromToolbar() {
    // AreaSave takes the superior's name from lblname and the level from the tag, and both follow
    // typed text only through SuperAreaValidate. If the focus is still in that field, the check
    // therefore has to run first.
    QWidget* active = ActiveControl(this);
    if (active && active->objectName().toLower() == u"kvtsuperarea" &&
        !CheckBeforeSave(kvtSuperArea, [this] { return SuperAreaValidate(); }))
        return false;
    return AreaSave();
}

void frmMArea::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"新增") {
        // The question comes only when both code and name are filled in; an entry lacking either
        // is cleared without asking.
        if (blnEditing && !IsBlank(kvtAreaID->Text()) && !IsBlank(kvtAreaName->text())) {
            const int answer = AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                // No clearing is needed after this: AreaSave clears the form itself when it
                // succeeds, and after a refusal the entry has to stay.
                SaveFromToolbar();
                return;
            }
        }
        AreaClear();
    } else if (word == u"保存") {
        if (!blnEditing) {
            Info(EditStateMessage(QStringLiteral("保存")));
            return;
        }
        SaveFromToolbar();
    } else if (word == u"删除") {
        if (blnEditing) {
            Info(EditStateMessage(QStringLiteral("删除")));
            return;
        }
        AreaDelete();
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("Area"), QStringLiteral("Others"), 1, vsFGArea, 0, 0, QString(), 0, QString(),
                  QString(), false, false, 0, false, QString(), QString());
    } else if (word == u"修改") {
        if (blnEditing) {
            Info(EditStateMessage(QStringLiteral("修改")));
            return;
        }
        // The stamp from ShowArea stays in force, so the save compares against the row as it was
        // loaded. The code and superior are disabled again after the unlocking, because the save
        // finds the row to replace by its code.
        Info(msg::EditAllowed());
        blnEditing = true;
        changing_ = true;
        LockControls(this, false);
        vsFGArea->SetEditable(false);
        kvtAreaID->SetEnabled(false);
        kvtSuperArea->SetEnabled(false);
        kvtAreaName->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmMArea::Form_KeyPress(int& keyAscii) {
    // While the form is locked every key, Enter included, is swallowed and answered with the
    // message.
    if (!blnEditing) {
        keyAscii = 0;
        Info(msg::Locked());
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}

void frmMArea::closeEvent(QCloseEvent* event) {
    // The window stays open when the user cancels or when the save they asked for is refused, so
    // that the entry is not lost; the answer no closes it without saving.
    if (blnEditing && !IsBlank(kvtAreaID->Text()) && !IsBlank(kvtAreaName->text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
