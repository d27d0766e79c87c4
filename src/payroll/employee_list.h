#pragma once
// frmHEmployeeList "员工一览表": every employee or those matching one condition
// on one field, by employee code, by department, or as the tree of all
// departments with their employees and head counts. A double-click opens the
// employee card.
#include "common/kit/work_window.h"

class FlexGrid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;

class frmHEmployeeList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHEmployeeList(QWidget* parent = nullptr);

    QRadioButton* OptAllEmp = nullptr;
    QRadioButton* OptTerm = nullptr;
    QGroupBox* FraTerm = nullptr;
    kvText* kvtContent = nullptr;
    QLineEdit* txtCondition = nullptr;
    QGroupBox* FraEmblem = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* optEqual = nullptr;
    QRadioButton* optOver = nullptr;
    QRadioButton* optBelow = nullptr;
    QRadioButton* optEmpNo = nullptr;
    QRadioButton* OptDept = nullptr;
    QGroupBox* FraOption = nullptr;
    QCheckBox* ChkAllLevel = nullptr;
    QCheckBox* chkSumup = nullptr;
    QLabel* lblAmount = nullptr;
    FlexGrid* vsFGEmp = nullptr;
    QFrame* vsEPop = nullptr;
    FlexGrid* vsFGPop = nullptr;

    void kvbGroup_Click(int index) override;
    void EmpListQuery();
    // The condition the choices make ("" for none), without " Where ".
    QString EmpCondition() const;
    // The double-click on the current row of vsFGEmp.
    void OpenCard();
    // The double-click on the field list: takes its current row.
    void FieldChosen();

protected:
    void Form_KeyPress(int& keyAscii) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EmpFilterGridInit();
    void TermChosen();
    void ShowFieldList();
};
