#pragma once
// frmPPay "付款登记": one payment to a supplier, settling an audited order or
// the supplier's opening balance, with the payable, the amount owed and what
// remains after the payment; saved payments are shown read-only.
#include "common/kit/work_window.h"

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class kvText;

class frmPPay : public WorkWindow {
    Q_OBJECT
public:
    explicit frmPPay(QWidget* parent = nullptr);
    ~frmPPay() override;

    kvText* kvtRevNo = nullptr;
    kvText* kvtMan = nullptr;
    kvText* kvtDate = nullptr;
    kvText* kvtVendor = nullptr;
    QLineEdit* txtInvoice = nullptr;
    kvText* kvtPayMethod = nullptr;
    QLineEdit* txtPayNo = nullptr;
    kvText* kvtPOrderNo = nullptr;
    QLineEdit* txtPayment = nullptr;
    QCheckBox* chkBookBegining = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblCustName = nullptr;
    QLabel* lblPayable = nullptr;
    QLabel* lblPayBal = nullptr;
    QLabel* lblOrderR = nullptr;
    QLabel* lblLeftAfter = nullptr;
    QLabel* lblLeft = nullptr;
    QLabel* lblBeginingLeft = nullptr;
    QLabel* lblLeftAfterCap = nullptr;
    QLabel* lblBeginingLeftCap = nullptr;
    QLabel* lblPayBalCap = nullptr;

    bool fEditing = false;
    double curOrderOwed = 0;
    double payable = 0;       // the supplier's payable as loaded
    double beginningLeft = 0; // the remaining opening balance as read
    QString strProposedNo;
    QString strPreNo;
    int intQtyDecimals = 2;
    int intPriceDecimals = 2;

    Q_INVOKABLE void dataclear();
    // Shows the saved payment strNo read-only.
    Q_INVOKABLE void PayDetail(QString strNo);

    void kvbGroup_Click(int index) override;
    bool PaymentSave();
    bool SaveFromToolbar();
    // The number box left (or the supplier entered): a number proposed for an empty box; false when the
    // number typed is one already used (told so).
    bool NumberLeft();
    void PayerValidate();
    void MethodValidate();
    void VendorValidate();
    void OrderValidate();
    void LoadSupplierOrders();
    void SetDefaultPayMethod();
    double Amount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormatOpenOrderGrid();
    void ShowOrderLines();
    void NewPayment();
    void OpeningBalanceClicked();
    void AmountChanged();
    bool AmountValidate();
    void EmptyGrid();
};
