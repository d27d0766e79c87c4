#include "sales/prices/price_adjust.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "sales/prices/price_grid.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QLabel>

namespace {

const QString kCaption = QStringLiteral("货品定价");
const QString kSaving = QStringLiteral("正在保存数据......");
const QString kRefused = QStringLiteral("'%\"&_[ ]?");
constexpr int kWidth = 10800;
constexpr int kHeight = 7400;

} // namespace

frmSPriceAdjust::frmSPriceAdjust(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSPriceAdjust"));
    FormParts::Caption(this, QStringLiteral("lblSaleReportID"), QStringLiteral("选择当前定价方案"), 200, 750);
    kvTSaleReportID = FormParts::LookupBox(this, QStringLiteral("kvTSaleReportID"), 0, 1750, 750, 2200);
    MarkEntryName(kvTSaleReportID);
    FormParts::Star(this, 4000, 750);
    FormParts::Caption(this, QStringLiteral("lblReportDate"), QStringLiteral("定价日期"), 4500, 750);
    kvTReportDate = FormParts::LookupBox(this, QStringLiteral("kvTReportDate"), 0, 5350, 750, 2000);
    FormParts::Caption(this, QStringLiteral("lblPrices"), QStringLiteral("本方案确定的货品价格"), 200, 1200);
    vsFG_Price = new FlexGrid(this);
    vsFG_Price->setObjectName(QStringLiteral("vsFG_Price"));
    geom::SetGeometry(vsFG_Price, 100, 1550, kWidth - 260, kHeight - 1650);

    connect(kvTSaleReportID, &kvText::BtnClick, this, &frmSPriceAdjust::PickPlan);
    connect(kvTSaleReportID, &kvText::LostFocus, this, &frmSPriceAdjust::PlanValidate);
    rules_ = new pricegrid::Rules(
        vsFG_Price, [] { return true; }, [this] { return intPriceDecimals; });

    // Load.
    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("保存帮助"), this, kCaption);
    geom::Resize(this, kWidth, kHeight);
    LayoutFrame();
    intPriceDecimals = GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt();
    ClearAdjustView();
    FormatPriceGrid();
}

void frmSPriceAdjust::kvbGroup_Click(int index) {
    if (ButtonCaption(index) == QStringLiteral("保存"))
        SavePrices();
    else
        WorkWindow::kvbGroup_Click(index);
}

void frmSPriceAdjust::ClearAdjustView() {
    kvTReportDate->SetText(QString());
    kvTReportDate->SetLocked(true);
    kvTSaleReportID->SetText(QString());
    SetControlTag(kvTSaleReportID, QString());
    reading_.reset();
    // The rows of the last plan go; the grid set-up fills the height with empty rows again.
    vsFG_Price->SetRedraw(false);
    vsFG_Price->SetRows(1);
    SetGridFormat(vsFG_Price, QString(), false);
    vsFG_Price->SetEditable(false);
    vsFG_Price->SetRedraw(true);
}

void frmSPriceAdjust::FormatPriceGrid() { pricegrid::FormatPriceGrid(vsFG_Price, intPriceDecimals); }

void frmSPriceAdjust::PlanValidate() {
    const QString number = TrimSpaces(kvTSaleReportID->Text());
    // The plan shown stays as the user changed it while its number is unchanged.
    if (!number.isEmpty() && number == ControlTag(kvTSaleReportID)) return;
    const RefusalTold told(kvTSaleReportID);
    if (number.isEmpty() || !ReadPlanHeader(*gConn, number)) {
        ClearAdjustView();
        // A number of no plan is said and asked for again.
        if (!number.isEmpty()) {
            told.Tell();
            AskAgain(kvTSaleReportID);
        }
        return;
    }
    SetControlTag(kvTSaleReportID, number);
    // The price list is read before the plan, so a change between the two
    // refuses the save rather than slip under it.
    reading_ = ReadItemPrices(*gConn, vsFG_Price->Rows());
    Recordset rs = AdjustItemList(*gConn, number);
    vsFG_Price->SetRedraw(false);
    vsFG_Price->SetDataSource(rs);
    FormatPriceGrid();
    vsFG_Price->SetRedraw(true);
    // The grid is entered on the first item's retail price, the first cell
    // that takes a key.
    if (pricegrid::IsItemRow(vsFG_Price, 1)) vsFG_Price->Select(1, pricegrid::kFirstPriceCol);
}

void frmSPriceAdjust::PickPlan() {
    gPopSQL = QStringLiteral("select SaleReportID as 定价单号,ReportDate as 定价日期 from sPrice");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvTSaleReportID->SetText(gPopResult.value(1).toString());
    kvTReportDate->SetText(gPopResult.value(2).toString());
    // A plan picked from the list is listed afresh, even the one shown.
    SetControlTag(kvTSaleReportID, QString());
    PlanValidate();
    if (ActiveControl(this) == kvTSaleReportID) FocusNextField(this);
}

bool frmSPriceAdjust::SavePrices() {
    if (IsBlank(kvTSaleReportID->Text())) {
        FormParts::Info(msg::RequiredMissing());
        kvTSaleReportID->setFocus();
        return false;
    }
    if (vsFG_Price->IsEditing() && !vsFG_Price->FinishEditing()) return false;
    frmPrompt::pubShowMe(kSaving, false, true, 1500);
    QString stale;
    try {
        // A plan never opened here read no list: the list is taken as it stands.
        if (!reading_) reading_ = ReadItemPrices(*gConn);
        stale = ::SavePrices(*gConn, pricegrid::GridLines(vsFG_Price), *reading_);
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(kSaving, false, false, 0);
        FormParts::Info(ErrorNumberText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        frmPrompt::pubShowMe(kSaving, false, false, 0);
        FormParts::Info(stale);
        return false;
    }
    ClearAdjustView();
    frmPrompt::pubShowMe(kSaving, false, false, 0);
    FormParts::Info(QStringLiteral("货品价格保存完毕!"));
    StartNewEntry(this, kvTSaleReportID);
    return true;
}

void frmSPriceAdjust::Form_KeyPress(int& keyAscii) {
    QWidget* active = ActiveControl(this);
    if (keyAscii == 13) {
        // In the grid Enter moves to the next cell; the cell editor does so itself.
        if (active == vsFG_Price) {
            if (!vsFG_Price->IsEditing()) {
                keyAscii = 0;
                rules_->NextCell();
            }
            return;
        }
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    keyAscii = DbAccess::FilterCharKey(keyAscii, kRefused, false, false);
}

void frmSPriceAdjust::closeEvent(QCloseEvent* event) {
    if (!IsBlank(kvTSaleReportID->Text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // Cancel, or a save that did not go through, keeps the window with the plan.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SavePrices())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
