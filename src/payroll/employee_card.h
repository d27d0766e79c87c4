#pragma once
// frmGEmp "员工档案": one employee at a time. A blank new card (editing), an
// employee loaded by its code (browsing, every box locked), and the loaded
// employee after "修改" (editing, the code box locked so the save updates it).
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;
class kvText;

class frmGEmp : public WorkWindow {
    Q_OBJECT
public:
    explicit frmGEmp(QWidget* parent = nullptr);

    kvText* kvtEmpID = nullptr;
    QLineEdit* txtEmpName = nullptr;
    QLineEdit* TxtUniformID = nullptr;
    QGroupBox* framStatus = nullptr;
    QRadioButton* optPresent = nullptr;
    QRadioButton* optOnLeave = nullptr;
    QRadioButton* optOthers = nullptr;
    kvText* kvtBirthDay = nullptr;
    QRadioButton* optMale = nullptr;
    QRadioButton* optFemale = nullptr;
    QLineEdit* txtNation = nullptr;
    QLineEdit* txtHandPhone = nullptr;
    QLineEdit* txtBB = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtEducationLevel = nullptr;
    QLineEdit* txtGraduateFR = nullptr;
    QLineEdit* txtSpeciality = nullptr;
    kvText* kvtEmpType = nullptr; // text: type name; tag: type number
    QLineEdit* txtPosition = nullptr;
    QLineEdit* txtPhoneWork = nullptr;
    kvText* kvTDept = nullptr; // text: department name; tag: department code
    kvText* kvtDateBeginWork = nullptr;
    kvText* kvtDateEntry = nullptr;
    kvText* kvtDateLeave = nullptr;
    QLineEdit* txtLeaveReason = nullptr;

    void kvbGroup_Click(int index) override;

    // Loads the employee with this code and turns the card to browsing; a
    // blank code or one of no employee changes nothing.
    void DataLoad(const QString& strEmpID);
    void EmpCardClear();
    // True when the employee was saved.
    bool DataSave();
    bool SaveFromToolbar();
    void DataDelete(const QString& code);

    bool IsEditing() const { return blnEditing; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StatusChosen();
    void DeptCheck();
    void EmpTypeCheck();
    void DateCheck(kvText* field);
    void PickEmployee();
    void PickDept();
    void PickEmpType();
    void PickDate(kvText* field);
    void SetBrowsing();

    bool blnEditing = true;
    QString loadedCode_; // the employee the card shows (empty on a new card)
    LoadedRows loaded_;  // its stored row, as loaded
};
