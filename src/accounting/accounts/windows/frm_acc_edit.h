#pragma once
// frmAccEdit "科目编辑": adds, changes and deletes single accounts of the
// current period under the account code structure. Opened by the chart list
// (frmAccSetup), which then closes itself.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QCheckBox;
class kvText;

class frmAccEdit : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAccEdit(QWidget* parent = nullptr);

    // "Insert" while a new account is entered, "update" while a stored one is
    // changed, "" while a stored one is shown.
    QString strState_AccEdit;
    bool fEdit = false;
    LoadedRows loaded_; // the stored account shown, as read

    void Cleardata();
    void ReadData(const QString& strAccID);
    void StateMode(bool blnEdit);
    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;

    QLabel* lblAccID = nullptr;
    kvText* kvAccID = nullptr;
    kvText* kvSuperAccID = nullptr;
    QLabel* lblSuperAccName = nullptr;
    QLineEdit* txtAccName = nullptr;
    QGroupBox* framDC = nullptr;
    QRadioButton* optD = nullptr;
    QRadioButton* optC = nullptr;
    QGroupBox* framEnd = nullptr;
    QRadioButton* optEnd = nullptr;
    QRadioButton* optNotEnd = nullptr;
    QLineEdit* txtMoney1 = nullptr;
    QLabel* lblCurrBal = nullptr;
    kvText* kvtType = nullptr;
    kvText* kvCurr = nullptr;
    QGroupBox* framState = nullptr;
    QCheckBox* chkState = nullptr;
    QLabel* LblAccStruct = nullptr;
    FlexGrid* vsFG = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    bool SearchAccID(const QString& strAccID);
    bool BeforeSaveCheck();
    bool IsDataComplete();
    QString GetSuperAccName(const QString& strSuperAccID);
    void ShowAccStruct();
    void LoadAccGrid();
    void LocateAccRow(const QString& strAccID);
    void CommitActiveEdit();
    void ModifyCommand();
    void MoveRecord(const QString& direction);
    bool InsertAcc();
    bool UpdateAcc();
    bool SaveFromToolbar();
    void DeleteCommand();
    void DeleteAcc(const QString& strAccID);

    void AccIDGotFocus();
    void AccIDValidate();
    void AccIDLeave();
    void AccIDButton();
    void SuperGotFocus();
    bool SuperValidate();
    void SuperLeave();
    void SuperButton();
    void CompleteCode();
    QString Code() const;
    QString Parent() const;
    void SetCurrBal(double current, double opening);
    struct AccountEntry Entry() const;

    bool closeAsked_ = false;
};

// Makes the account windows known to the window registry by class name:
// frmAccSetup ("aAccSetup"), FrmAMonthCheck ("aMonthCheck") and frmAccEdit.
void RegisterAccountWindows();
