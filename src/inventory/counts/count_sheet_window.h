#pragma once
// frmICheck "盘点登记": registers the stock count of one warehouse as a count
// sheet, by counted quantity (vsFlgBrow, filled with the warehouse's stock)
// or by difference (vsFlgList, entered item by item). A saved sheet is shown
// again read-only and printed, never changed.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;

class frmICheck : public WorkWindow {
    Q_OBJECT
public:
    explicit frmICheck(QWidget* parent = nullptr);
    ~frmICheck() override;

    kvText* txtCheckNo = nullptr;
    kvText* kvtDate = nullptr;
    kvText* kvtStock = nullptr;
    QLabel* lblWhName = nullptr;
    kvText* kvtMan = nullptr;
    QLineEdit* txtMemo = nullptr;
    QRadioButton* OptReal = nullptr;
    QRadioButton* OptDiff = nullptr;
    FlexGrid* vsFlgBrow = nullptr;
    FlexGrid* vsFlgList = nullptr;

    bool blnEditing = false;
    QString strFilledHouse; // the warehouse the counted grid was last filled with

    void kvbGroup_Click(int index) override;

    // Writes the number into txtCheckNo and shows that saved sheet.
    Q_INVOKABLE void ShowSheet(const QString& number);

    void NewCountSheet();
    bool SaveCountSheet();
    bool SaveFromToolbar();
    void ShowCountSheet();
    void FillCountedGrid();
    void AddDifferenceLine();
    void OptReal_Click();
    void OptDiff_Click();
    void txtCheckNo_Validate();
    void kvtDate_Validate();
    void kvtStock_Validate();
    void kvtMan_Validate();

    // The grids' cell handling, by grid.
    void CellEntered(FlexGrid* g);
    void CellLeft(FlexGrid* g);
    void CellValidate(FlexGrid* g, int row, int col, const QString& typed);
    void CellAfterEdit(FlexGrid* g, int row, int col);
    void CellButton(FlexGrid* g, int row);
    void GridKeyDown(FlexGrid* g, int& keyCode);

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FlexGrid* CurrentGrid() const;
    void FormatGrid(FlexGrid* g, const QString& heads);
    void ConnectGrid(FlexGrid* g);
    void PickNumber();
    void PickStock();
    void PickMan();
    void StockFollowUp();
    QString StockRowSql(const QString& itemId) const;

    int qtyDigits_ = 2;
};
