#pragma once
// frmAccStockIni "财务库存初始化": the opening balances of the stock ledger
// for the current period, per item quantity, average cost and value; saved
// once more at will until the user confirms them, then only shown.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QRadioButton;
class kvText;

class frmAccStockIni : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAccStockIni(QWidget* parent = nullptr);
    ~frmAccStockIni() override;

    QRadioButton* OptAll = nullptr;
    QRadioButton* OptCat = nullptr;
    QRadioButton* optItem = nullptr;
    kvText* kvtItem = nullptr;
    FlexGrid* vsFG = nullptr;

    bool blnIniConfirmed = false;
    bool blnIniLocked = true;
    bool blnIniChanged = false;

    void kvbGroup_Click(int index) override;
    void ReadStockIniFlag();
    void FormatIniGrid();
    void LoadIniGrid();
    void FillItemRow(const QString& code);
    // True when the save committed.
    bool SaveStockIni();
    void OptAll_Click();
    void OptCat_Click();
    void optItem_Click();
    void kvtItem_Validate();
    // The validation of an edited cell, with the editor's text.
    void vsFG_ValidateEdit(int row, int col, QString& text);

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CellEntered();
    void EnterOnFirstLine();
    void CellButton(int row, int col);
    void GridKeyDown(int& keyCode, int shift);
    void PickCategory();
    int lastRow() const;
    int qtyDigits_ = 2;
    QString remembered_; // the category box's text as the grid was loaded
    LoadedRows loaded_;  // the stored opening figures shown, as loaded or last saved here
};
