/*
 * Runs the window for one sales region above the list of all of them. strState decides what may be
 * typed and which buttons act: RegionClear starts a new entry, ShowRegion fills the form and locks
 * it, and 修改 opens a locked region for change. The tag of kvtSuperRegion carries the level the
 * save starts from, and the tag of kvtRegionName the name before the change. RegionSave hands both
 * to SaveRegionRecord with the boxes, under the stamp in loaded_, then clears the form and reads
 * the list again.
 */
#include "masters/region_window.h"

#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "masters/partner_forms.h"
#include "masters/region_records.h"
#include "pickers/pop_picker.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace partner;

namespace {

// The order matters to three readers that go by position: ShowRegion takes fields 0 to 6,
// RegionListLoad takes the level from 6, and the captions in RegionGridHeader follow the same
// sequence.
const QString kColumns =
    QStringLiteral("select RegionID,RegionName,SuperRegionID,SuperRegionName,LowestRegion,Description,RegionLevel ");

QString Cell(const Recordset& rs, int c) { return FieldValue(rs.Fields(c)).toString(); }

} // namespace

frmSRegion::frmSRegion(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSRegion"));
    // Tab order: superior, code, name, description, base-level box.
    Label(this, QStringLiteral("隶属上级地区"), 3350, 800, 1200);
    kvtSuperRegion = LookupBox(this, QStringLiteral("kvtSuperRegion"), 4550, 770, 1300, 10);
    MarkEntryName(kvtSuperRegion);
    LabName = new QLabel(this);
    LabName->setObjectName(QStringLiteral("LabName"));
    geom::SetGeometry(LabName, 5900, 800, 1500, 270);
    LabName->hide();
    Label(this, QStringLiteral("地区编码"), 150, 1180, 1000);
    kvtRegionID = LookupBox(this, QStringLiteral("kvtRegionID"), 1250, 1150, 1800, 10);
    Label(this, QStringLiteral("*"), 3080, 1180, 150)->setStyleSheet(QStringLiteral("color:red"));
    Label(this, QStringLiteral("地区名称"), 150, 800, 1000);
    kvtRegionName = TextBox(this, QStringLiteral("kvtRegionName"), 1250, 770, 1800, 20);
    Label(this, QStringLiteral("*"), 3080, 800, 150)->setStyleSheet(QStringLiteral("color:red"));
    Label(this, QStringLiteral("区域描述"), 150, 1560, 1000);
    TxtDescription = TextBox(this, QStringLiteral("TxtDescription"), 1250, 1530, 6100, 250);
    chkRegion = CheckBox(this, QStringLiteral("chkRegion"), QStringLiteral("属基层地区"), 3350, 1150, 1800);
    Label(this, QStringLiteral("已建区域一览表"), 150, 1930, 2000);
    vsFGRegion = new FlexGrid(this);
    vsFGRegion->setObjectName(QStringLiteral("vsFGRegion"));
    geom::SetGeometry(vsFGRegion, 100, 2200, 7250, 3250);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    geom::SetGeometry(lblTotal, 150, 5560, 4000, 270);
    lblTotal->hide();

    connect(kvtSuperRegion, &kvText::BtnClick, this, [this] { SuperButton(); });
    connect(kvtRegionID, &kvText::BtnClick, this, [this] { RegionIDButton(); });
    connect(vsFGRegion, &FlexGrid::DblClick, this, [this] { GridDoubleClick(); });
    checks_ = new LeaveChecks(this);
    // A superior not on file opens its picker; left without a pick, the
    // superior is asked again rather than saved as typed.
    checks_->Add(kvtSuperRegion, [this] { return SuperValidate(); });
    // This check lets the keyboard go in every case, because a code that is not on file is simply
    // that of a new region.
    checks_->Add(kvtRegionID, [this] {
        RegionIDValidate();
        return true;
    });

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("新增保存删除打印修改帮助"), this,
             QStringLiteral("销售区域"));
    RegionListLoad();
    RegionClear();
}

// This body runs before the QWidget base deletes the child boxes, so the checks, whose lambdas
// capture this window, go first.
frmSRegion::~frmSRegion() { delete checks_; }

// Column 4 is LowestRegion, shown as a check box. Columns 5 and 6, the description and the level,
// stay in the grid but hidden.
void frmSRegion::RegionGridHeader() {
    const QStringList captions =
        QStringLiteral("区域编号|区域名称|上级编号|上级区域|基层区域|区域描述|区域级别").split(u'|');
    vsFGRegion->SetCols(captions.size());
    for (int c = 0; c < captions.size(); ++c) vsFGRegion->SetTextMatrix(0, c, captions[c]);
    vsFGRegion->SetColHidden(5, true);
    vsFGRegion->SetColHidden(6, true);
    vsFGRegion->SetColDataType(4, flexDTBoolean);
    SetGridFormat(vsFGRegion, QStringLiteral("<<<<^>>"), false);
}

void frmSRegion::RegionListLoad() {
    try {
        // Since a region's code begins with its superior's, sorting by code puts each region after
        // its superior and before the next branch: "02", "0201", "0202", "03". The outline below
        // relies on that order.
        Recordset rs = gConn->OpenRecordset(kColumns + QStringLiteral(" from cRegion order by regionid"));
        const int count = rs.RecordCount();
        lblTotal->setText(QStringLiteral("总共检索到") + QString::number(count) + QStringLiteral("个区域."));
        lblTotal->show();
        vsFGRegion->SetDataSource(rs);
        RegionGridHeader();
        // The format pads the grid with blank rows; here they would show empty
        // check boxes in the basic-region column and give the last region an
        // outline button as if it had regions below it.
        vsFGRegion->SetRows(count + 1);
        // Row 0 holds the captions, so the first region is in row 1. Levels in the table start at
        // 1 and outline levels at 0: a top region gets 0, a region at level 3 gets 2.
        int n = 1;
        for (rs.MoveFirst(); !rs.IsEOF() && n <= count; rs.MoveNext(), ++n) {
            vsFGRegion->SetIsSubtotal(n, true);
            vsFGRegion->SetRowOutlineLevel(n, FieldValue(rs.Fields(6)).toInt() - 1);
        }
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
}

// Sets which boxes are open in the three states 新增, 修改 and 锁定. The superior can be chosen only for
// a new region. The code stays open on a locked form, so another region can be called up by
// typing, but is closed during a change, where it is the key of the row being replaced.
void frmSRegion::RegionSetState(const QString& stateWord) {
    strState = stateWord;
    const bool isNew = stateWord == u"新增";
    const bool changing = stateWord == u"修改";
    kvtSuperRegion->SetEnabled(isNew);
    kvtRegionID->SetEnabled(!changing);
    kvtRegionName->setEnabled(!(stateWord == u"锁定"));
    TxtDescription->setEnabled(!(stateWord == u"锁定"));
    if (isNew) {
        chkRegion->setEnabled(true);
    } else if (changing) {
        // The name as it stands before any typing is kept, so that SaveRegionRecord can tell a
        // rename and carry it to the rows below.
        SetControlTag(kvtRegionName, kvtRegionName->text());
        int children = 0;
        try {
            children = RegionChildCount(*gConn, kvtRegionID->Text());
        } catch (const DbError& e) {
            Info(ErrorNumberText(e));
        }
        // A region with others below it cannot be turned into a base-level one: the box then stays
        // closed, as the locked state left it.
        if (children == 0) chkRegion->setEnabled(true);
    } else {
        chkRegion->setEnabled(false);
    }
}

void frmSRegion::RegionClear() {
    RegionSetState(QStringLiteral("新增"));
    loaded_.Forget();
    kvtSuperRegion->SetText(QString());
    // Level 0 stands for having no superior, so a region saved without one gets level 0 + 1 = 1.
    SetControlTag(kvtSuperRegion, QStringLiteral("0"));
    LabName->clear();
    kvtRegionID->SetText(QString());
    kvtRegionName->clear();
    SetControlTag(kvtRegionName, QString());
    TxtDescription->clear();
    LabName->show();
    chkRegion->setChecked(false);
}

// The picker takes its query from gPopSQL and answers in gPopResult: 0 tells whether something was
// picked, 1 is the code, 2 the name. The superior's level is not among them; SuperValidate reads
// it.
void frmSRegion::SuperButton() {
    gPopSQL = QStringLiteral("select RegionID as 区域代码,RegionName as 区域名称 from cRegion ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtSuperRegion->SetText(gPopResult.value(1).toString());
    LabName->setText(gPopResult.value(2).toString());
}

bool frmSRegion::SuperValidate() {
    const QString text = TrimSpaces(kvtSuperRegion->Text());
    if (text.isEmpty()) return true;
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select RegionID,RegionName,RegionLevel from cRegion where regionid=?"), {text});
        if (rs.IsEOF()) {
            // A superior picked in its place is taken as a typed one is (its
            // level too): the box has been left already.
            SuperButton();
            const QString picked = TrimSpaces(kvtSuperRegion->Text());
            // A picker closed without a choice leaves the old text, which fails the first test, so
            // the call to itself is made only for a different, non-empty code.
            return picked != text && !picked.isEmpty() && SuperValidate();
        }
        kvtSuperRegion->SetText(Cell(rs, 0));
        LabName->setText(Cell(rs, 1));
        // For a new region the tag holds the superior's level; SaveRegionRecord adds 1, so a
        // superior at level 2 gives a region at level 3.
        SetControlTag(kvtSuperRegion, Cell(rs, 2));
        if (!kvtRegionID->Text().isEmpty())
            kvtRegionID->SetText(RegionCode(kvtRegionID->Text(), kvtSuperRegion->Text()));
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
    return true;
}

void frmSRegion::RegionIDButton() {
    gPopSQL = QStringLiteral("select RegionID as 区域代码,RegionName as 区域名称 from cRegion");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtRegionID->SetText(gPopResult.value(1).toString());
    kvtRegionName->setText(gPopResult.value(2).toString());
    RegionIDValidate();
}

// Completes the typed code with the superior's before looking it up: "01" under "02" is searched
// as "0201". A region found replaces what the form shows and locks it; otherwise the entry goes on
// as a new one.
void frmSRegion::RegionIDValidate() {
    if (TrimSpaces(kvtRegionID->Text()).isEmpty()) return;
    kvtRegionID->SetText(RegionCode(kvtRegionID->Text(), kvtSuperRegion->Text()));
    ShowRegion(kvtRegionID->Text());
}

bool frmSRegion::ShowRegion(const QString& code) {
    try {
        LoadedRows stamp; // before the read: a change between them refuses the save
        stamp.Take(*gConn, RegionRows(code));
        Recordset rs =
            gConn->OpenRecordset(kColumns + QStringLiteral(" from cRegion where regionid=?"), {TrimSpaces(code)});
        // Returning before loaded_ or a box is touched keeps what was typed for a region not on
        // file.
        if (rs.IsEOF()) return false;
        loaded_ = stamp;
        kvtRegionID->SetText(Cell(rs, 0));
        kvtRegionName->setText(Cell(rs, 1));
        kvtSuperRegion->SetText(Cell(rs, 2));
        LabName->setText(Cell(rs, 3));
        chkRegion->setChecked(FieldValue(rs.Fields(4)).toBool());
        // Here the tag holds the region's own level, not the superior's, because a changed region
        // is saved at the level it is given.
        SetControlTag(kvtSuperRegion, Cell(rs, 6));
        TxtDescription->setText(Cell(rs, 5));
        RegionSetState(QStringLiteral("锁定"));
        return true;
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
    return false;
}

void frmSRegion::GridDoubleClick() {
    const int r = vsFGRegion->Row();
    if (r < 1 || IsBlank(vsFGRegion->TextMatrix(r, 0))) return;
    // The region is shown as stored now, with its stamp, not as the list was
    // read; one deleted since leaves a blank entry and the list read again.
    if (ShowRegion(vsFGRegion->TextMatrix(r, 0))) return;
    RegionClear();
    RegionListLoad();
}

// 保存, and 是 to the question before 新增: the superior still in its box is
// checked as leaving it checks it, and a refusal stops the save there.
bool frmSRegion::SaveFromToolbar() {
    if (ActiveControl(this) == kvtSuperRegion && !CheckBeforeSave(kvtSuperRegion, [this] { return SuperValidate(); }))
        return false;
    return RegionSave();
}

bool frmSRegion::RegionSave() {

    if (IsBlank(kvtRegionID->Text())) {
        Info(QStringLiteral("地区编号不能为空。"));
        kvtRegionID->setFocus();
        return false;
    }
    if (IsBlank(kvtRegionName->text())) {
        Info(QStringLiteral("区域名称不能为空."));
        kvtRegionName->setFocus();
        return false;
    }
    frmPrompt::pubShowMe(QStringLiteral("正在保存记录......"), false, true, 0);
    RegionRecord rec;
    rec.code = kvtRegionID->Text();
    rec.name = kvtRegionName->text();
    rec.superCode = kvtSuperRegion->Text();
    rec.superName = LabName->text();
    rec.description = TxtDescription->text();
    rec.lowest = chkRegion->isChecked();
    // kvbGroup_Click turns 保存 away on a locked form, so what is not 修改 here is a new entry.
    const bool isNew = strState != u"修改";
    if (isNew) loaded_.Forget(); // a new region has nothing stored to compare
    try {
        RegionSaveResult result = RegionSaveResult::Saved;
        // Two kinds of refusal come out of this call: a text in stale, and a result other than
        // Saved, which the lambda passes out by reference. Both leave the form filled, since it is
        // cleared only after a save that went through.
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            result =
                SaveRegionRecord(*gConn, rec, ControlTag(kvtSuperRegion).toInt(), isNew, ControlTag(kvtRegionName));
            return result == RegionSaveResult::Saved;
        });
        frmPrompt::pubShowMe(QStringLiteral("正在保存记录......"), false, false, 0);
        if (!stale.isEmpty()) {
            Info(stale);
            return false;
        }
        if (result == RegionSaveResult::CodeExists) {
            Info(QStringLiteral("区域编号已经存在！"));
            return false;
        }
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QStringLiteral("正在保存记录......"), false, false, 0);
        Info(ErrorNumberText(e));
        return false;
    }
    RegionClear();
    RegionListLoad();
    StartNewEntry(this);
    return true;
}

void frmSRegion::RegionDelete() {
    try {
        // The rows below name their superior by its code, so deleting it would leave them pointing
        // at a region that is gone.
        if (RegionChildCount(*gConn, kvtRegionID->Text()) != 0) {
            Info(QStringLiteral("有下级区域不能进行删除."));
            return;
        }
        frmPrompt::pubShowMe(QStringLiteral("正在删除记录......"), true, false, 0);
        DeleteRegionRecord(*gConn, kvtRegionID->Text());
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
        return;
    }
    RegionClear();
    RegionListLoad();
    StartNewEntry(this);
}

void frmSRegion::NewRegion() {
    RegionClear();
    StartNewEntry(this);
}

void frmSRegion::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    const bool locked = strState == u"锁定";
    if (word == u"新增") {
        // The question comes only when code and name are both filled, the least a save accepts.
        // After 是 a successful save empties the form itself, so NewRegion is not called as well.
        if (!locked && !IsBlank(kvtRegionID->Text()) && !IsBlank(kvtRegionName->text())) {
            if (ui::MsgBox(QStringLiteral("是否保存当前记录？"), int(ui::vbYesNo) | int(ui::vbInformation),
                           QStringLiteral("提示")) == ui::vbYes)
                SaveFromToolbar(); // a refused save keeps the entry, the keyboard where it asks
            else
                NewRegion();
            return;
        }
        NewRegion();
    } else if (word == u"保存") {
        if (locked) {
            Info(QStringLiteral("锁定状态下不能进行保存"));
        } else {
            SaveFromToolbar();
        }
    } else if (word == u"删除") {
        if (locked)
            RegionDelete();
        else
            Info(QStringLiteral("编辑状态不能进行删除."));
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("sRegion"), QStringLiteral("Sale"), 1, vsFGRegion, 0, 0, QString(), 0, QString(),
                  QString(), false, false, 0, false, QString(), QString());
    } else if (word == u"修改") {
        if (locked)
            RegionSetState(QStringLiteral("修改"));
        else
            Info(QStringLiteral("编辑状态下不能进行修改"));
    } else if (word == u"退出") {
        WorkWindow::kvbGroup_Click(index);
    }
    // "帮助": the regions have no help page of their own.
}

void frmSRegion::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Enter is used up here as the move to the next field and goes no further.
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = RefuseCharKey(keyAscii);
}
