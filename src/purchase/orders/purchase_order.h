#pragma once
// frmPOrder "采购订单": one purchase order at a time is entered, looked up,
// modified, deleted, printed and audited. A saved order moves no balance;
// its audit raises the supplier's payable and records a prepayment.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class kvText;
struct PurchaseOrderDoc;

class frmPOrder : public WorkWindow {
    Q_OBJECT
public:
    explicit frmPOrder(QWidget* parent = nullptr);
    ~frmPOrder() override;

    kvText* kvtPOrderNo = nullptr;
    kvText* kvtMan[2] = {nullptr, nullptr};
    kvText* kvtDate = nullptr;
    kvText* kvtVendor = nullptr;
    QLabel* lblSupplier = nullptr;
    QLineEdit* txtArriveAddr = nullptr;
    QLabel* lblPostCode = nullptr;
    kvText* kvtDate1 = nullptr;
    QLineEdit* txtContractNo = nullptr;
    QLineEdit* txtNote = nullptr;
    FlexGrid* vsflgItem = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkShenHe = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkAccept = nullptr;
    QLabel* lblSubTotal = nullptr;
    kvText* kvtPayMethod = nullptr;
    QLineEdit* txtPreMoney = nullptr;
    kvText* kvtShipWay = nullptr;
    kvText* kvtInvType = nullptr;
    kvText* kvtTax = nullptr;
    QLabel* lblPurchaseTax = nullptr;

    // Public state the openers and the grid use.
    bool FC = false;
    bool blnEditPermit = true;
    int maxQ = 0;
    float currentQ = 0;

    void kvbGroup_Click(int index) override;
    void dataclear();
    void DataModify();
    void DataDelete();
    // True when the order was saved.
    bool datasave();
    bool SaveFromToolbar();
    // Loads the order whose number stands in kvtPOrderNo.
    void DataRead();
    // The opener's steps: FC set, the number written, the order loaded.
    Q_INVOKABLE void DataRead(QString orderId);

    void OrderDefaultsLoad();
    void AuditOrder();
    void RefreshOrderTotal();

    // Header checks (the save runs the one of the focused field).
    void POrderNoLeft();
    void PickOrder();
    void VendorCheck();
    void ManCheck(int index);
    void DateCheck(kvText* box);
    void PayMethodCheck();
    void ShipWayCheck();
    void InvTypeCheck();
    void TaxSwitch();
    void TaxCheck();
    void PickTax();

    // Grid handlers.
    void CellEntered();
    void CellLeft();
    void CellButton(int row, int col);
    void CellValidate(int row, int col, bool& cancel);
    void CellAfterEdit(int row, int col);

    bool Checked() const { return blnChecked; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ItemGridInit();
    // Enter on a line of the item grid (on a cell or in its editor).
    void EnterAlongLine();
    void AddLine();
    void ItemLookup(int row);
    void PickItem(int row);
    void PickPackageUnits(int row);
    void PickPrice(int row);
    void Print();
    bool AskToSave(const QString& word, bool withCancel, bool* cancelled);
    PurchaseOrderDoc DocFromWindow() const;
    QString Code(int row) const;
    double SubTotal() const;

    bool blnChecked = false;
    int intQtyPrecision = 0;
    int intPricePrecision = 2;
    QString prefix_;
    QString loadedNumber_; // the stored order being modified; empty for a new one
    LoadedRows loaded_;    // the stored order shown, as loaded
};
