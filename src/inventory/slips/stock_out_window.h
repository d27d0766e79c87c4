#pragma once
// frmIOut "出库登记": one stock-out slip at a time, entered new or a saved one
// shown again locked. Goods leave one warehouse for one out-type; the grid
// offers only items the warehouse holds, at its average price and within its
// stock. The state is the lock of the number field: locked shows a saved slip.
#include "common/kit/work_window.h"
#include "inventory/slips/slip_parts.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;

class frmIOut : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIOut(QWidget* parent = nullptr);
    ~frmIOut() override;

    kvText* txtoutno = nullptr;
    kvText* kvtType = nullptr;
    kvText* kvtDate = nullptr;
    kvText* kvtStock = nullptr;
    QLabel* lblWarehouse = nullptr;
    kvText* kvTDept = nullptr;
    QLabel* lblSourceID = nullptr;
    kvText* kvtIman = nullptr;
    kvText* kvtMan = nullptr;
    kvText* kvtEman = nullptr;
    QLineEdit* txtMemo = nullptr;
    QLabel* lblMoney = nullptr;
    FlexGrid* vsFlgList = nullptr;

    void kvbGroup_Click(int index) override;

    // Shows the saved stock-out movement whose number stands in txtoutno.
    Q_INVOKABLE void DataRead();
    // Writes the number into txtoutno and shows that movement.
    Q_INVOKABLE void ShowSlip(const QString& number);

    bool IsLocked() const;
    void ClearSlip();
    void SetSlipEditable(bool editable);
    void SetDefaultWarehouse();
    void UpdateSlipTotal();
    bool SaveSlip();
    bool SaveFromToolbar();

    void vsFlgList_AfterEdit(int row, int col);
    void txtoutno_Validate();
    void kvtType_Validate();
    void kvtDate_Validate();
    void kvtStock_Validate();
    void kvTDept_Validate();
    void Person_Validate(kvText* box);

protected:
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    StockSlip SlipFromWindow() const;
    QString WarehouseItemsSql() const;
    void PickNumber();
    void PickType();
    void PickStock();
    void PickDept();
    void PickPerson(kvText* box);
    void CellEntered();
    void CellLeft();
    void CellButton(int row, int col);
    void CellValidate(int row, int col, bool& cancel);
    void GridKeyDown(int& keyCode, int shift);
    bool PendingEntry();

    slipparts::SlipForm form_;
    int qtyDigits_ = 2;
    int priceDigits_ = 2;
};
