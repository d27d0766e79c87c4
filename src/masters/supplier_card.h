#pragma once
// frmPSupplier "供应商卡片": one supplier with its address, contact, bank and
// balances, the goods it offers and its audited purchase orders.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class IndexTab;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class kvText;
struct DbError;
namespace partner {
class LeaveChecks;
}

class frmPSupplier : public WorkWindow {
    Q_OBJECT
public:
    explicit frmPSupplier(QWidget* parent = nullptr);
    ~frmPSupplier() override;

    void kvbGroup_Click(int index) override;
    // Loads the supplier whose code, or else whose name, is strkey, read-only;
    // a blank key gives a blank card; a key not on file changes nothing.
    void DataRead(const QString& strkey);

    bool Editing() const { return blnEditing; }

    kvText* kvtVendor[2] = {};
    QLineEdit* txtVendorName = nullptr;
    kvText* kvtMan = nullptr;
    kvText* kvtDate[2] = {};
    QCheckBox* chkActive = nullptr;
    IndexTab* vsTab = nullptr;
    kvText* kvtCity = nullptr;
    QLineEdit* txtPost = nullptr;
    QLineEdit* txtAddress = nullptr;
    QLineEdit* txtContact = nullptr;
    QLineEdit* txtPosition = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtHandSet = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtTaxNo = nullptr;
    QLineEdit* txtBank = nullptr;
    QLineEdit* txtBankNo = nullptr;
    QLineEdit* txtBeginBal = nullptr;
    QLineEdit* txtCredit = nullptr;
    QLabel* lblPaybal = nullptr;
    QLabel* lblBegining = nullptr;
    QLabel* lblGLAccNo = nullptr;
    QLabel* lblGLAccNoName = nullptr;
    QLineEdit* txtNote = nullptr;
    QPlainTextEdit* txtItem = nullptr;
    QLineEdit* txtReason = nullptr;
    QRadioButton* optRunning = nullptr;
    QRadioButton* OptAll = nullptr;
    FlexGrid* vsFlgList = nullptr;

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ClearCard();
    void ApplyActiveRule();
    void LoadOrderHistory(const QString& mode);
    bool SaveSupplier();
    bool SaveFromToolbar();
    void ModifySupplier();
    void NewSupplier();
    void DeleteSupplier();
    bool Pick(const QString& sql);
    void ShowDbError(const DbError& e);

    void VendorButton();
    void VendorValidate();
    void ProvinceButton();
    void CityButton();
    void ManButton();
    // False when no employee is the text typed (the box is then emptied).
    bool ManValidate();
    void DateButton(int i);
    bool EmailValidate();
    void AmountFocus(QLineEdit* box, bool in);
    int FieldKeyFilter(QWidget* control, int keyAscii);

    bool blnEditing = true;
    QString strLoadDate;
    QString loadedCode_; // the supplier shown or being changed; empty on a new card
    LoadedRows loaded_;  // its stored card, as loaded or last saved here
    partner::LeaveChecks* checks_ = nullptr;
};
