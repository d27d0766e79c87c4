#pragma once
// frmSPriceList "货品价目表": the items' current prices from the price list
// iItemPrices, for all items, one category or one item, with a count line;
// printed under the print key "S8". The window only reads.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmSPriceList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSPriceList(QWidget* parent = nullptr);

    QRadioButton* OptAll = nullptr;
    QRadioButton* OptByCat = nullptr;
    QRadioButton* optByItemNo = nullptr;
    QLabel* Label3 = nullptr;
    kvText* kvTIcat = nullptr;
    QLabel* lblCatName = nullptr;
    QLabel* lblItemNo = nullptr;
    kvText* kvTItemNo = nullptr;
    QLabel* lblItemName = nullptr;
    FlexGrid* vsFG_Price = nullptr;
    QLabel* LblStat = nullptr;

    void kvbGroup_Click(int index) override;

    void FormatListGrid();
    void QueryPriceList();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void ModeChosen();
    void PickCategory();
    void CategoryValidate();
    void PickItem();
    void ItemValidate();

    int intPriceDecimals = 2;
};
