#pragma once
// frmPReturn "采购退货": goods sent back to a supplier against one of the
// supplier's audited purchase orders: the header, the order's lines with the
// quantity returned per line, the amounts and the total; saved returns are
// shown read-only and printed.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;

class frmPReturn : public WorkWindow {
    Q_OBJECT
public:
    explicit frmPReturn(QWidget* parent = nullptr);
    ~frmPReturn() override;

    kvText* txtreturnno = nullptr;
    kvText* kvtMan = nullptr; // element 0 of the approver array
    kvText* kvtDate = nullptr;
    kvText* kvtVendor = nullptr;
    QLabel* lblname = nullptr;
    QLineEdit* txtSpperAllowNo = nullptr;
    kvText* kvtRType = nullptr;
    kvText* kvtBillType = nullptr;
    kvText* kvtPOrderNo = nullptr;
    QLineEdit* txtRerurnWay = nullptr;
    FlexGrid* vsFlgReturn = nullptr;
    kvText* kvtStore = nullptr;
    QLabel* lblWarehouse = nullptr;
    QLabel* lblMoney = nullptr;
    QLabel* lblReturnAmount = nullptr;

    bool fEditing = false;
    bool fAmountsValid = true;
    bool fco = false;
    bool qtyRefused_ = false; // the last quantity typed was above the line's stock
    double curTotal = 0;
    QString strInvType;
    QString strTaxCode;
    int intQtyDecimals = 2;
    int intPriceDecimals = 2;

    // The opener's steps: the number into txtreturnno, fco set, the number checked.
    Q_INVOKABLE void OpenReturn(QString returnNo);
    Q_INVOKABLE void txtReturnNo_Validate();
    Q_INVOKABLE void DataRead();

    void kvbGroup_Click(int index) override;
    // True when the return was saved.
    bool PurchaseReturnSave();
    bool SaveFromToolbar();
    void ClearPurchaseReturn();
    void SetReturnDefaults();
    void FormatReturnGrid();
    void AfterCellEdit(int row);
    void SumPurchaseReturn();
    void LoadPurchaseOrderLines();
    void ApproverValidate();
    void VendorValidate();
    void TypeValidate();
    void OrderValidate();
    void StoreValidate();

protected:
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Enter and Tab in the lines go from one line's 退货数量 to the next, the only cells a return is typed into,
    // and Shift+Tab back; past the last line they go on to the next field. False when the key goes its usual
    // way: Shift+Tab on the first line, or a grid without lines.
    bool MoveAmongQuantities(bool forward);
    void PickOrder();
    // Leaving the return number.
    void NumberLeft();
    // A new return with something typed in it (beyond the defaults the window proposes).
    bool EntryTyped() const;
    void DateEntered();
    void CellEntered();
    void PaintCell(int row, int col, bool active);
    void Print();
    bool AnyStock() const;
};
