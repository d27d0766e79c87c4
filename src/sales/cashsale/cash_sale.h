#pragma once
// frmSCashSale "现款销售": a sale ordered, shipped from one warehouse and paid
// at once. A new cash sale is entered and saved; a saved one is only looked
// at and printed. The window offers no modify and no delete.
#include "common/kit/work_window.h"

class FlexGrid;
class IndexTab;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class RichTextBox;
class kvText;
struct CashSaleDoc;

class frmSCashSale : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSCashSale(QWidget* parent = nullptr);
    ~frmSCashSale() override;

    kvText* kvtSaleOrderID = nullptr;
    kvText* kvtDate = nullptr;
    kvText* kvtSaleRep = nullptr;
    QLabel* lblDept = nullptr;
    kvText* kvtCustID = nullptr;
    QLabel* lblCustName = nullptr;
    QLabel* lblInvoiceAddress = nullptr;
    QLabel* lblPostalCode1 = nullptr;
    kvText* kvtShipAddress = nullptr;
    QLabel* lblPostalCode2 = nullptr;
    QLabel* lblViaStation = nullptr;
    QGroupBox* fraAudit = nullptr;
    QCheckBox* chkAudit = nullptr;
    IndexTab* vsTab = nullptr;
    QWidget* vsE1 = nullptr;
    QWidget* vsE2 = nullptr;
    kvText* kvtShipWay = nullptr;
    kvText* kvtPayMethod = nullptr;
    kvText* kvWarehouse = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblAmount = nullptr;
    QLabel* lblRealAmount = nullptr;
    kvText* kvtInvoiceType = nullptr;
    kvText* kvtTemplate = nullptr;
    RichTextBox* rtbContract = nullptr;
    QLineEdit* txtContractNo = nullptr;
    QLineEdit* txtOthers = nullptr;

    void kvbGroup_Click(int index) override;
    // Loads the saved cash sale whose number stands in kvtSaleOrderID.
    void DataRead();
    // Writes the number into kvtSaleOrderID and loads it (the openers' steps).
    Q_INVOKABLE void DataRead(QString saleOrderId);

    void ClearCashSale();
    void CashSaleDefaults();
    void NewCashSale();
    // The save; true when the sale was written.
    bool DataSave();
    bool SaveFromToolbar();

    // The leaving checks of the header boxes (the save runs the one of the
    // box that holds the focus).
    void SaleOrderIDLeft();
    void DateCheck();
    void PayMethodCheck();
    void ShipWayCheck();
    void WarehouseCheck();
    void CustIDCheck();
    void ShipAddressCheck();
    void SaleRepCheck();
    void TemplateLeft();
    // Lookup buttons.
    void PickSaleOrder();
    void PickCustomer();
    void PickShipAddress();
    void PickSaleRep();
    void PickTemplate();

    // Grid handlers.
    void CellEntered();
    void CellLeft();
    void CellButton(int row, int col);
    void CellValidate(int row, int col, bool& cancel);
    void CellAfterEdit(int row, int col);
    void RefreshTotals();

    bool IsEditing() const { return blnEditing; }
    double Total() const { return total_; }
    int QtyPrecision() const { return intQtyPrecision; }

protected:
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SetCashSaleTips();
    void GridSetup();
    bool FillRowFromCode(int row); // true when the row was filled
    void PickItem(int row);
    void PickPackageUnits(int row);
    void PickPrice(int row);
    bool CheckQuantity(int row, const QString& text);
    bool CheckPrice(int row, const QString& text);
    void AppendRowIfLast();
    void PlaceCursor(int col);
    void LinesEnter();
    bool CellTakesKey(int row, int col) const;
    void EnterLines();
    void FillInvoiceAddress();
    void ClearCustomerLabels();
    void ShowSaleRep();
    void ShowCustomer();
    void LoadContract(const QString& path);
    void Print();
    CashSaleDoc DocFromWindow() const;
    bool SaveIfAsked(const QString& word, bool withCancel, bool* cancelled);
    QString Code(int row) const;

    bool blnEditing = true;
    int intQtyPrecision = 0;
    int intPricePrecision = 2;
    double total_ = 0;
    // Set when a grid handler chose the cell the cursor goes to, so the Enter
    // that ended the edit does not move it on a second time.
    bool cursorPlaced_ = false;
    QString contractFile_;
};
