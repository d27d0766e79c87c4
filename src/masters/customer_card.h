#pragma once
// frmSCustomer "客户卡片": one customer with its own address, further
// addresses and contacts, and its sales history; created, shown, changed and
// deleted here.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

#include <QVector>

class FlexGrid;
class IndexTab;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class kvText;
struct DbError;
namespace partner {
class LeaveChecks;
}

class frmSCustomer : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSCustomer(QWidget* parent = nullptr);
    ~frmSCustomer() override;

    void kvbGroup_Click(int index) override;
    // Shows the customer of that code read-only; a code not on file leaves
    // the card as it was.
    void DataRead(const QString& code);

    bool Editing() const { return blnEditing; }

    // Header.
    kvText* kvtCustID = nullptr;
    kvText* kvtSaleman = nullptr;
    kvText* kvtCustType = nullptr;
    QLineEdit* txtCustName = nullptr;
    QFrame* Frame1 = nullptr;
    QCheckBox* chkStatus = nullptr;
    IndexTab* vsTab = nullptr;
    // Page 0.
    QLineEdit* txtTaxNo = nullptr;
    QLineEdit* txtBank = nullptr;
    QLineEdit* txtBankNo = nullptr;
    QLineEdit* txtMan = nullptr;
    kvText* kvtProvince[2] = {};
    kvText* kvtCity[2] = {};
    QLineEdit* txtAddress[2] = {};
    QLineEdit* txtPostalCode[2] = {};
    QLineEdit* txtBeginBal = nullptr;
    QLabel* lblCurrBal = nullptr;
    QLineEdit* txtCredit = nullptr;
    QLineEdit* txtContact = nullptr;
    QLineEdit* txtPosition = nullptr;
    QLineEdit* txtPhone[3] = {};
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtCellPhone[2] = {};
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtWeb = nullptr;
    kvText* kvtAccount = nullptr;
    QLabel* lblRevenue = nullptr;
    QLabel* lblRecAccVisible = nullptr;
    QLabel* lblAccReceivable = nullptr;
    // Page 1.
    kvText* kvtAddType = nullptr;
    QLineEdit* txtStation = nullptr;
    QLineEdit* txtPass = nullptr;
    QCheckBox* chkAddAddress = nullptr;
    kvText* kvtContact = nullptr;
    kvText* kvtBirthDay = nullptr;
    QLineEdit* txtAddr = nullptr;
    QPlainTextEdit* txtMore = nullptr;
    QCheckBox* chkAddMan = nullptr;
    // Page 2.
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptActive = nullptr;
    FlexGrid* vsFlgList = nullptr;

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void Load();
    void NewCustomer();
    void ModifyCustomer();
    void ClearCustomerCard();
    bool SaveCustomer();
    bool SaveFromToolbar();
    void DeleteCustomer();
    void LoadCustomerHistory(const QString& mode);
    void FormatHistoryGrid();
    void SetFieldHints();
    void SetDefaultCustType();
    // Runs the check of the lookup box that has the keyboard before a save;
    // false when it refused what was typed (the box is asked again).
    bool ValidateActiveLookup();

    // Lookups (button) and checks on leaving.
    void CustIDButton();
    void CustIDValidate();
    // A check returns false when it refused what was typed while editing (a
    // value not on file, emptied and not picked instead; a text that is no
    // date): the box is then asked again.
    void SalemanButton();
    bool SalemanValidate();
    void CustTypeButton();
    bool CustTypeValidate();
    void AccountButton();
    bool AccountValidate();
    void ProvinceButton(int i);
    void CityButton(int i);
    void AddTypeButton();
    bool AddTypeValidate();
    void ContactButton();
    void ContactValidate();
    void BirthDayButton();
    bool BirthDayValidate();
    bool EmailValidate();
    void AmountFocus(QLineEdit* box, bool in);
    int FieldKeyFilter(QWidget* control, int keyAscii);
    bool Pick(const QString& sql);
    void ShowDbError(const DbError& e);

    bool blnEditing = true;
    int intButtonIndex = 0;
    QString loadedCode_; // the customer shown or being changed; empty on a new card
    LoadedRows loaded_;  // its stored card, as loaded or last saved here
    partner::LeaveChecks* checks_ = nullptr;
};
