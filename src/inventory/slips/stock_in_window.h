#pragma once
// frmIIn "货品入库": one stock-in slip at a time, entered new (editable) or a
// saved one shown again (locked: printed or replaced by a new slip, never
// changed). Goods enter one warehouse under one in-type, for one department,
// with the people who put them in, sign for them and inspect them.
#include "common/kit/work_window.h"
#include "inventory/slips/slip_parts.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;

class frmIIn : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIIn(QWidget* parent = nullptr);
    ~frmIIn() override;

    kvText* txtinno = nullptr;
    kvText* kvtType = nullptr;
    kvText* kvtDate = nullptr;
    kvText* kvtStock = nullptr;
    QLabel* lblWarehouse = nullptr;
    kvText* kvTDept = nullptr;
    QLabel* lblSourceID = nullptr;
    kvText* kvtVerifier = nullptr;
    kvText* kvtRegister = nullptr;
    kvText* kvtReceiver = nullptr;
    QLineEdit* txtNote = nullptr;
    QLabel* lblSum = nullptr;
    FlexGrid* vsinhouse = nullptr;

    bool blnEditing = false;

    void kvbGroup_Click(int index) override;

    // Shows the saved stock-in movement whose number stands in txtinno.
    Q_INVOKABLE void DataRead();
    // Writes the number into txtinno and shows that movement (list windows,
    // the stock ledger).
    Q_INVOKABLE void ShowSlip(const QString& number);

    void ClearSlip();
    void SetSlipEditable(bool editable);
    void SetDefaultWarehouse();
    void UpdateSlipTotal();
    // True when the slip was saved (the window then shows a blank slip).
    bool SaveSlip();
    bool SaveFromToolbar();

    // The after-edit handling of a grid cell, as the grid runs it.
    void vsinhouse_AfterEdit(int row, int col);
    // Validate handlers of the header fields (the focus leaving them).
    void txtinno_Validate();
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
    bool DuplicateCode(int row) const;
    void SetAmount(int row);
    bool PendingEntry();

    slipparts::SlipForm form_;
    bool openingSlip_ = false; // the slip on screen was begun before the book was started
    int qtyDigits_ = 2;
    int priceDigits_ = 2;
};
