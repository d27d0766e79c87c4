#pragma once
// frmSOrder "销售订单": one sales order at a time: its header (number, dates,
// sales representative, customer with invoice and delivery address), the
// pages "基本信息" (lines, settlement and shipping method, prepayment,
// subtotal), "其它信息" (delivery date, invoice kind, contract, other
// matters) and "执行情况" (stop, delivery and payment state, shipping state
// of the lines). Orders are saved, opened again, changed, deleted, audited,
// stopped and resumed here.
//
// Other windows open an order by its number: DataRead(number), or write the
// number into kvtSaleOrderID and call DataRead().
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class IndexTab;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class RichTextBox;
class kvText;
struct DbError;
namespace partner {
class LeaveChecks;
}

class frmSOrder : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSOrder(QWidget* parent = nullptr);
    ~frmSOrder() override;

    void kvbGroup_Click(int index) override;

    // Loads the order whose number stands in kvtSaleOrderID, unless it is the
    // one loaded last; a number not on file changes nothing.
    Q_INVOKABLE void DataRead();
    // Writes the number into kvtSaleOrderID and loads it.
    Q_INVOKABLE void DataRead(const QString& orderNo);
    // Trims strPrice in place; "0.00" when it holds a point, else "0".
    QString FormatPrice(QString& strPrice) const;

    bool Editing() const { return blnEditing; }
    bool Valid() const { return blnValid; }
    double Subtotal() const { return subtotal_; }

    // Header.
    kvText* kvtSaleOrderID = nullptr;
    kvText* kvtDate = nullptr;
    kvText* kvtSaleRep = nullptr;
    QLabel* LblDept = nullptr;
    kvText* kvtCustID = nullptr;
    QLabel* lblCustName = nullptr;
    QLabel* lblInvoiceAddress = nullptr;
    QLabel* lblPostalCode1 = nullptr;
    kvText* kvtShipAddress = nullptr;
    QLabel* lblViaStation = nullptr;
    QLabel* lblPostalCode2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QCheckBox* chkAudit = nullptr;
    QCheckBox* chkStop1 = nullptr;
    IndexTab* vsTab = nullptr;
    QWidget* vsE1 = nullptr;
    QWidget* vsE2 = nullptr;
    QWidget* vsE3 = nullptr;
    // Page 0 "基本信息".
    FlexGrid* vsF1 = nullptr;
    kvText* kvtPayMethod = nullptr;
    kvText* kvtShipWay = nullptr;
    QLineEdit* txtPrePay = nullptr;
    QLabel* lblAmount = nullptr;
    // Page 1 "其它信息".
    kvText* kvtShipDate = nullptr;
    kvText* kvtInvoiceType = nullptr;
    kvText* kvtTemplate = nullptr;
    RichTextBox* rtbContract = nullptr;
    QLineEdit* txtContractNo = nullptr;
    QLineEdit* txtOthers = nullptr;
    // Page 2 "执行情况".
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkStop = nullptr;
    QCheckBox* chkFinished = nullptr;
    QLabel* lblstop = nullptr;
    QLabel* lblfinished = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtCurBal = nullptr;
    QLineEdit* txtAccCollection = nullptr;
    QLineEdit* txtLastCollection = nullptr;
    QLineEdit* txtPrePay1 = nullptr;
    FlexGrid* vsF2 = nullptr;

    // The window's procedures, public for the windows and tests that drive it.
    void newdata();
    void dataclear();
    void SetDefaults();
    bool datasave();
    bool SaveFromToolbar();
    void DataDelete();
    void DataModify();
    void DataAudit();
    void SumOrderAmount();
    void AddLineRow();
    void ShipStatusRead();
    void FillCustomerInfo();
    void FillSaleRepInfo();

    // Field handlers (lookup buttons and checks on leaving).
    void SaleOrderIDButton();
    void SaleOrderIDLeave();
    bool DateValidate();
    void SaleRepButton();
    void SaleRepValidate();
    void CustButton();
    void CustValidate();
    void ShipAddressButton();
    void ShipAddressValidate();
    void PayMethodButton();
    void PayMethodValidate();
    void ShipWayButton();
    void ShipWayValidate();
    void InvoiceTypeButton();
    void ShipDateButton();
    bool ShipDateValidate();
    void TemplateButton();
    void TemplateLeave();

protected:
    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void WireEvents();
    void InitGrids();
    void SetFieldHints();
    void ValidateActive();
    void ResetForNew();
    void EnterLines();
    void ShowDbError(const DbError& e);
    bool Pick(const QString& sql);
    void InvoiceAddressFill(bool fullForm);
    void ClearCustomer();
    // What the customer filled in (names, addresses), its code left as it stands.
    void ClearCustomerShown();

    // The lines grid.
    void CellEnter();
    void CellLeave();
    void GridClick();
    void GridKeyDown(int& keyCode, int shift);
    bool CellTakesKey(int row, int col) const;
    void LinesEnter();
    void CellValidate(int row, int col, bool& cancel);
    void CellAfterEdit(int row, int col);
    void CellButton(int row, int col);
    void QuantityChecks(int row, const QString& typed, bool& cancel);
    double CellNumber(int row, int col) const;
    void ClearLineCells(int row, int lastCol);
    quint32 RowColour(int row) const;

    bool blnEditing = true;
    bool blnRuned = false;
    bool blnStop = false;
    bool blnValid = true;
    bool modifying_ = false;
    int intQuantityPrecision = 2;
    int intPricePrecision = 2;
    double subtotal_ = 0;
    int pendingCol_ = -1;       // the column a cell check moves to once the edit is stored
    bool cursorPlaced_ = false; // a cell check put the cursor where the Enter leaves it
    QString areaKey_;
    LoadedRows loaded_; // the stored order shown, as loaded or last saved here
    partner::LeaveChecks* checks_ = nullptr;
};
