#pragma once
// frmIitemfind "货品明细表": the items of the book, all of them, those of one
// category or one item, with costs, prices and stock, a count line and the
// totals. It only reads; a double click hands the item to the item card and
// closes the list.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmIitemfind : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIitemfind(QWidget* parent = nullptr);

    QRadioButton* OptAll = nullptr;
    QRadioButton* OptCat = nullptr;
    QRadioButton* optItem = nullptr;
    kvText* wtItem = nullptr; // text: a category or item name; tag: its code
    FlexGrid* vs1 = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblQuantity = nullptr;
    QLabel* lblMoney = nullptr;

    void kvbGroup_Click(int index) override;
    void QueryItems();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void OptionChosen();
    void PickItemOrCategory();
    // False when the item or category typed is not on file (the box is then emptied).
    bool CheckItemOrCategory();
    void OpenInCard();

    short quantityDecimals_ = 0;
    short priceDecimals_ = 2;
};
