#include "reports/choosers/inventory_report_chooser.h"
#include "common/kit/ask_again.h"

#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/runtime/runtime.h"

#include <QGroupBox>
#include <QLabel>

namespace {

// The name a box showed when its code was set; a text that differs from it
// no longer names that code.
const char* const kShownName = "kvShownName";

} // namespace

frmIFixreport::frmIFixreport(QWidget* parent) : ReportChooser(ChooserArea::Inventory, parent) {
    setObjectName(QStringLiteral("frmIFixreport"));
    Frame2 = new QGroupBox(QStringLiteral("请选择查询条件"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    geom::SetGeometry(Frame2, 3200, 2100, 3000, 1300);
    Label2 = FormParts::Caption(Frame2, QStringLiteral("Label2"), QStringLiteral("仓库名称"), 150, 380, 900);
    kvtWareHouse = FormParts::LookupBox(Frame2, QStringLiteral("kvtWareHouse"), 0, 1050, 340, 1800);
    Label3 = FormParts::Caption(Frame2, QStringLiteral("Label3"), QStringLiteral("货品名称"), 150, 840, 900);
    kvtItem = FormParts::LookupBox(Frame2, QStringLiteral("kvtItem"), 0, 1050, 800, 1800);
    Frame2->raise();

    connect(kvtWareHouse, &kvText::BtnClick, this, &frmIFixreport::PickWareHouse);
    connect(kvtWareHouse, &kvText::LostFocus, this, &frmIFixreport::WareHouseValidate);
    connect(kvtItem, &kvText::BtnClick, this, &frmIFixreport::PickItem);
    connect(kvtItem, &kvText::LostFocus, this, &frmIFixreport::ItemValidate);
    // Editing the text of a picked warehouse or item drops its code: the
    // report must not be limited to what the box no longer shows.
    for (kvText* box : {kvtWareHouse, kvtItem})
        connect(box, &kvText::Change, this, [box] {
            if (box->Text() != box->property(kShownName).toString()) SetControlTag(box, QString());
        });
    Load(kvtItem);
}

void frmIFixreport::SetPicked(kvText* box, const QString& code, const QString& name) {
    box->setProperty(kShownName, name);
    box->SetText(name);
    SetControlTag(box, code);
}

void frmIFixreport::PickWareHouse() {
    kvtWareHouse->setFocus();
    gPopSQL = QStringLiteral("select warehouseid as 仓库代码,whname as 名称 "
                             "from iWareHouse where WHUseFlag=1  order by warehouseid ");
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool())
        SetPicked(kvtWareHouse, gPopResult.value(1).toString(), gPopResult.value(2).toString());
}

void frmIFixreport::PickItem() {
    kvtItem->setFocus();
    gPopSQL = QStringLiteral("select itemID as 货品代码,itemname as 货品名称 from iItem order by itemID");
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool())
        SetPicked(kvtItem, gPopResult.value(1).toString(), gPopResult.value(2).toString());
}

void frmIFixreport::WareHouseValidate() {
    const QString text = kvtWareHouse->Text();
    if (IsBlank(text)) {
        SetControlTag(kvtWareHouse, QString());
        return;
    }
    try {
        // Resolved on every leave, so an edited name is looked up again.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where WHUseFlag=1"));
        if (!rs.IsEOF() && FindCodeOrName(rs, text, QStringLiteral("名称"), QStringLiteral("代码")))
            SetPicked(kvtWareHouse, FieldValue(rs.Fields(QStringLiteral("代码"))).toString(),
                      FieldValue(rs.Fields(QStringLiteral("名称"))).toString());
        else
            RefuseCode(kvtWareHouse); // emptied: all warehouses, unless another is typed
    } catch (const DbError&) {
        SetPicked(kvtWareHouse, QString(), QString());
    }
}

void frmIFixreport::ItemValidate() {
    const QString text = kvtItem->Text();
    if (IsBlank(text)) {
        SetControlTag(kvtItem, QString());
        return;
    }
    // A code still set belongs to the text shown (an edit clears it), so two
    // items of one name keep the one picked.
    if (!ControlTag(kvtItem).isEmpty()) return;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("select itemid,itemname from iItem "));
        if (!rs.IsEOF() && FindCodeOrName(rs, text, QStringLiteral("itemid"), QStringLiteral("itemname")))
            SetPicked(kvtItem, FieldValue(rs.Fields(QStringLiteral("itemid"))).toString(),
                      FieldValue(rs.Fields(QStringLiteral("itemname"))).toString());
        else
            RefuseCode(kvtItem); // emptied: all items, unless another is typed
    } catch (const DbError&) {
        SetPicked(kvtItem, QString(), QString());
    }
}

void frmIFixreport::HandOverFilters() {
    // Handed over also while the filter frame is hidden.
    gReportWareHouse = ControlTag(kvtWareHouse);
    gReportItem = ControlTag(kvtItem);
}

void frmIFixreport::ReportChosen(const QString& reportID) {
    strReportID = reportID;
    const QString id = reportID.toLower();
    static const QStringList noFilters = {"iii1", "iii2", "iii3", "iii4", "iii9"};
    static const QStringList datesOnly = {"iii5", "iii6", "iii8"};
    static const QStringList allFilters = {"iii10", "iii11"};
    if (noFilters.contains(id)) {
        Frame1->hide();
        Frame2->hide();
    } else if (datesOnly.contains(id)) {
        Frame1->show();
        Frame2->hide();
    } else if (allFilters.contains(id)) {
        Frame1->show();
        Frame2->show();
    }
    // Any other report (iii12 among them) leaves the frames as they were.
}

void frmIFixreport::EndDateLeft() {
    const QDate d = rt::ToDate(kvtEnddate->Text().trimmed());
    kvtEnddate->SetText(d.isValid() ? DateText(d) : QString());
}
