#pragma once
// frmSExec "订单发货": ships an audited sales order by delivery notes. The user
// picks the order, the warehouse, the ship date, the shipping way and the
// clerk, types the quantity shipped now on each order line and saves; a
// saved note is shown read-only by its number and can be printed.
#include "common/kit/work_window.h"

class FlexGrid;
class IndexTab;
class QLabel;
class kvText;
struct Delivery;

class frmSExec : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSExec(QWidget* parent = nullptr);
    ~frmSExec() override;

    kvText* kvExecOrderID = nullptr;
    kvText* kvShipDate = nullptr;
    kvText* kvInv = nullptr;
    kvText* kvtSaleOrderID = nullptr;
    kvText* kvtShipWay = nullptr;
    kvText* txtMan = nullptr;
    QLabel* lblCustID = nullptr;
    QLabel* lblCustName = nullptr;
    QLabel* lblOrderDate = nullptr;
    QLabel* LblDate = nullptr;
    QLabel* lblShipAddress = nullptr;
    IndexTab* vsTab = nullptr;
    FlexGrid* vsF1 = nullptr;
    FlexGrid* vsF2 = nullptr;
    FlexGrid* vsF3 = nullptr;

    void kvbGroup_Click(int index) override;

    // Shows the saved delivery note strNo read-only within its order.
    Q_INVOKABLE void dblList(const QString& strNo);

    bool IsEditing() const { return editing_; }
    QString CurrentOrder() const { return currentOrder_; }

    // The field checks run when the focus leaves a field.
    void kvExecOrderID_Validate();
    void kvtSaleOrderID_Validate();
    void kvInv_Validate();
    void kvShipDate_Validate();
    void kvtShipWay_Validate();
    void txtMan_Validate();
    // The check after a quantity is typed into the ship grid.
    void vsF1_AfterEdit(int row, int col);

    void LoadOrder(const QString& orderNo);
    void ResetForNewDelivery();
    void ClearOrderShown(); // the order's number, labels and lines
    void SetDeliveryDefaults();
    bool CheckShipQuantities();
    // True when the note was written.
    bool SaveDelivery();

protected:
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowOrderHeader(const QString& orderNo);
    void ShowOrderLines(const QString& orderNo);
    void ShowOrderDeliveries();
    void ShowDeliveryLines(const QString& runId, const QString& orderNo);
    void FormatShipGrid();
    void FormatDeliveriesGrid();
    void LockDeliveryHeader();
    void UnlockDeliveryHeader();
    void PickOrder();
    void PickNote();
    bool UnsavedEntry();
    // "保存"'s checks in order; true when the note may be saved.
    bool SaveChecks();
    bool SaveFromToolbar();
    void NewDelivery();
    void ShowStoredOrder(int refusedLine);
    Delivery DeliveryFromWindow() const;
    void CellEntered();
    void CellLeft();
    bool MoveAmongQuantities(bool forward);

    bool editing_ = true;
    bool finished_ = false;
    // Set by the quantity check when it refused what was typed.
    bool quantityRefused_ = false;
    QString currentOrder_;
    QString invoiceType_;
    int qtyDigits_ = 2;
    int priceDigits_ = 2;
};
