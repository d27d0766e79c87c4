#pragma once
// frmHDept "部门设置": the card of one department above the outline of all
// departments. States: a new department (editing), a department shown for
// browsing (every box locked), and the shown department after "修改".
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class kvText;

class frmHDept : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHDept(QWidget* parent = nullptr);

    kvText* kvtSuperDept = nullptr;
    QLabel* lblSuperDept = nullptr;
    kvText* kvtDeptID = nullptr;
    QLineEdit* txtDeptName = nullptr;
    kvText* kvtDeptAccID = nullptr;
    QLabel* lblAccName = nullptr;
    QLineEdit* txtDeptHeader = nullptr;
    QGroupBox* fraLowestDept = nullptr;
    QCheckBox* ChkLowestDept = nullptr;
    QLineEdit* TxtDescription = nullptr;
    QLineEdit* txtDeptPerson = nullptr;
    FlexGrid* vsFGDept = nullptr;
    QLabel* lblTotal = nullptr;

    void kvbGroup_Click(int index) override;
    // Shows the department with this code for browsing (an unknown code
    // changes nothing) and brings the window forward.
    void pubShwoDept(const QString& strDeptID);

    bool IsLocked() const { return blnLocked; }
    bool IsNewDept() const { return blnNewDept; }
    int DeptLevel() const { return intDeptLevel; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeptLoad(const QString& code);
    void DeptClear();
    void DeptLockControls(bool locked);
    void DeptPick();
    void DeptPopShow();
    void DeptGridFormat();
    void DeptTreeLoad();
    // False when the save was refused or failed (the card keeps its entry).
    bool DeptSave();
    void DeptDelete();
    void LevelRule();
    // False when the typed superior names no department that may have
    // departments under it (emptied then, the card back at the first level).
    bool SuperValidate();
    void SuperPick();
    void DeptIDGotFocus();
    void DeptIDLostFocus();
    void NameLostFocus();
    void AccPick();
    // False when the typed account is no last-level account of the period:
    // the box shows the account it held again (or is emptied) and is asked again.
    bool AccValidate();

    QString strEncodeRule;
    short intDeptLevel = 1;
    bool blnLocked = false;
    bool blnNewDept = true;
    LoadedRows loaded_; // the stored department shown, as loaded
};
