#pragma once
// frmSPriceAdjust "货品定价": applies one price plan to the items. The user
// picks a plan; every item is listed with the plan's four prices; prices may
// be changed and items taken out of the list; "保存" replaces the whole price
// list iItemPrices by the listed items' prices and sets their retail and
// lowest prices in iItem.
#include "common/kit/work_window.h"
#include "sales/prices/price_records.h"

#include <optional>

class FlexGrid;
class QLabel;
class kvText;
namespace pricegrid {
class Rules;
}

class frmSPriceAdjust : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSPriceAdjust(QWidget* parent = nullptr);

    kvText* kvTSaleReportID = nullptr;
    kvText* kvTReportDate = nullptr;
    FlexGrid* vsFG_Price = nullptr;

    void kvbGroup_Click(int index) override;

    void ClearAdjustView();
    void FormatPriceGrid();
    // False when the save was refused (no plan) or failed.
    bool SavePrices();
    // The validation of the plan number: the plan's items listed, or the
    // window emptied when the number names no plan.
    void PlanValidate();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PickPlan();

    int intPriceDecimals = 2;
    pricegrid::Rules* rules_ = nullptr;
    // The stored price list as it stood when the shown plan was opened: the
    // list its save replaces, handed to the save to hold it against.
    std::optional<ItemPriceMap> reading_;
};
