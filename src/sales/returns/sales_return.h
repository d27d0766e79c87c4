#pragma once
// frmSReturn "销售退货": goods a customer sends back against one of the
// customer's audited sales orders: the header, the order's shipped lines with
// the quantity returned per line, the totals; saved returns are displayed
// read-only and printed.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;

class frmSReturn : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSReturn(QWidget* parent = nullptr);
    ~frmSReturn() override;

    kvText* kvtReturnID = nullptr;
    kvText* kvtReturnTime = nullptr;
    kvText* kvtCustID = nullptr;
    kvText* kvtBillCode = nullptr;
    kvText* kvtPowerMan = nullptr;
    kvText* kvtRMoneyKind = nullptr;
    kvText* kvtStore = nullptr;
    QLineEdit* txtReason = nullptr;
    FlexGrid* vsfWareDetail = nullptr;
    QLabel* lblname = nullptr;
    QLabel* lblWarehouse = nullptr;
    QLabel* lblMoney = nullptr;
    QLabel* lblReturnMoney = nullptr;

    bool fEditing = false;
    bool fQtyRefused = false;
    bool FC = false;
    bool fDataWrite = false;
    double curTotal = 0; // the total beside its labels
    QString strPreNo;
    QString strStoreID;
    QString strInvoiceType;
    int intQtyDecimals = 2;
    int intPriceDecimals = 2;

    // The opener's steps: number into kvtReturnID, show, lines, header.
    Q_INVOKABLE void OpenReturn(QString returnId);
    Q_INVOKABLE void DataMainInf();
    Q_INVOKABLE void DataGoodsInf();
    Q_INVOKABLE void DataSumMOney();
    Q_INVOKABLE void SetFC(bool fc) { FC = fc; }
    Q_INVOKABLE void SetDataWrite(bool dataWrite) { fDataWrite = dataWrite; }
    void DataMainInf1();
    void DataGoodsInf1();

    void kvbGroup_Click(int index) override;
    // True when the return was saved.
    bool SaveSalesReturn();
    bool SaveFromToolbar();
    void SetSalesReturnDefaults();
    void ClearReturnForm();
    void LoadOrderLines();
    void NumberLeft();
    void CustomerLeft();
    void ApproverLeft();
    void RefundWayLeft();
    void StoreLeft();

protected:
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PickCustomer();
    void PickSalesOrder();
    void PickApprover();
    void PickRefundWay();
    void PickReturnNumber();
    void CellEntered();
    void PaintCell(int row, int col, bool active);
    void SetColumnFormats();
    void Print();
    bool HasLines() const;
    bool MoveAmongQuantities(bool forward);

    bool qtyRefused_ = false; // the last return quantity typed was above what was shipped
};
