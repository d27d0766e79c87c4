#pragma once
// frmSPricePlan "定价方案": a price plan is entered, computed from the items'
// unit cost and a profit rate per price kind (a mark-up on cost or a margin
// on the sale price), adjusted by hand, saved under its number, opened again
// for browsing, printed and deleted. The window writes only the plan tables.
#include "common/kit/work_window.h"
#include "sales/prices/price_records.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;
namespace pricegrid {
class Rules;
}

class frmSPricePlan : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSPricePlan(QWidget* parent = nullptr);

    kvText* kvTSaleReportID = nullptr;
    kvText* kvTReportDate = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptCat = nullptr;
    QRadioButton* OptSingleItem = nullptr;
    QRadioButton* OptNoPrice = nullptr;
    kvText* kvTIcat = nullptr;
    QLabel* lblCatName = nullptr;
    kvText* kvTItemName = nullptr;
    QLineEdit* txtRetailRate = nullptr;
    QLineEdit* txtWholeSaleRate = nullptr;
    QLineEdit* txtAgentRate = nullptr;
    QLineEdit* txtLowestRate = nullptr;
    QRadioButton* OptSalePrice = nullptr;
    QRadioButton* OptCost = nullptr;
    FlexGrid* vsFG_Price = nullptr;

    void kvbGroup_Click(int index) override;

    void NewPlan();
    void LockPlan(bool locked);
    void FormatPriceGrid();
    void CalcPriceColumn(double rate, int col);
    void FillPlanPrices();
    // False when the save was refused (no number) or failed.
    bool SavePlan();
    bool SaveFromToolbar();
    void DeletePlan();
    // Opening the plan whose number the box holds (the box's validation).
    void OpenPlan();

    bool IsEditing() const { return blnEditing; }
    QString LoadedPlan() const { return strLoadedPlan; }
    int PriceDecimals() const { return intPriceDecimals; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadList(class Recordset& rs);
    void AllChosen();
    void CategoryChosen();
    void SingleItemChosen();
    void UnpricedChosen();
    void ClearRates();
    void ShowCategoryRow(bool shown);
    void ShowItemRow(bool shown);
    void BasisChosen();
    void CategoryValidate();
    void ItemValidate();
    void DateValidate();
    void PickPlan();
    void PickCategory();
    void PickItem();
    void PickDate();
    int RateColumn(const QObject* box) const;
    void RateLeft(QLineEdit* box);
    void Print();
    void LayoutFormula();

    bool blnEditing = true;
    QString strLoadedPlan;
    QString strLoadedItem;
    PlanReading reading_; // the stored plan opened, as read when it was opened
    QString stampPlan_;   // and its number
    int intPriceDecimals = 2;
    QLabel* lblCat = nullptr;
    QLabel* lblItem = nullptr;
    pricegrid::Rules* rules_ = nullptr;
};
