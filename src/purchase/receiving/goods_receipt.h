#pragma once
// frmPCheck "验收登记": goods delivered against an audited purchase order are
// registered as received: the order's lines with what is still open, the
// quantity received now per line, the receipt date, warehouse and clerk; and
// on the second page the order's receipt history.
#include "common/kit/work_window.h"

class FlexGrid;
class IndexTab;
class QLabel;
class kvText;

class frmPCheck : public WorkWindow {
    Q_OBJECT
public:
    explicit frmPCheck(QWidget* parent = nullptr);
    ~frmPCheck() override;

    kvText* kvOrderID = nullptr;
    kvText* kvDate = nullptr;
    kvText* kvInv = nullptr;
    kvText* kvtRegister = nullptr;
    IndexTab* vsTab = nullptr;
    FlexGrid* vsF1 = nullptr;
    FlexGrid* vsF2 = nullptr;
    QLabel* lblInv = nullptr;
    QLabel* lblEmp = nullptr;
    QLabel* lblShipWay = nullptr;
    QLabel* lblShipDate = nullptr;
    QLabel* lblWarehouse = nullptr;

    bool fOrderFinished = false;
    bool qtyRefused_ = false; // the last quantity typed was over what is open
    QString strSupplierID;
    QString strInvType;
    QString strTaxCode;
    int intQtyDecimals = 2;
    int intPriceDecimals = 2;

    // Loads an audited order for receiving, or a finished one read-only.
    Q_INVOKABLE void FindOrder(QString strOrderID);
    Q_INVOKABLE void FindOrderRun(QString strOrderID);
    // The page of the tab control (0 lines, 1 history), for openers.
    Q_INVOKABLE void ShowPage(int page);
    QString SelEmp(const QString& strId);

    void kvbGroup_Click(int index) override;
    // True when the receipt was saved.
    bool CheckAndSaveReceipt();
    bool SaveFromToolbar();
    void ClearReceiptWindow();
    void SetDefaultWarehouse();
    void WarehouseValidate();
    void RegisterValidate();

protected:
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UnlockHeader();
    void ShowOrderHeader(const QString& orderId);
    void LoadReceiptLines(const QString& orderId);
    void FormatReceiptGrid();
    void LoadReceiptHistory(const QString& orderId);
    void FormatHistoryGrid();
    void NewReceipt();
    void ShowStoredOrder();
    void PickOrder();
    void OrderValidate();
    void CellEntered();
    void CellLeft();
    // Enter and Tab in the lines go from one line's 本次收货数量 to the next, the only cells a receipt is typed
    // into, and Shift+Tab back; past the last line they go on to the next field. False when the key goes its
    // usual way: Shift+Tab on the first line, or a grid without lines.
    bool MoveAmongQuantities(bool forward);
    void PaintCell(int row, int col, bool active);
    bool HasColumnValue(int col) const;

    QString loadedOrder_;
};
