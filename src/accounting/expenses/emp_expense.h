#pragma once
// frmAEmpExpense "费用借支": records advances to employees one at a time. The
// employee's department, advances with what is still owed on them, and
// ceiling are shown; a save refuses an amount that would take the employee
// past the ceiling, stores the advance with the new ceiling and the advance
// voucher of posting rule "4004" in one transaction.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;

class frmAEmpExpense : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAEmpExpense(QWidget* parent = nullptr);
    ~frmAEmpExpense() override;

    kvText* kvtEmpID = nullptr; // tag: the remembered employee code
    QLabel* lblempname = nullptr;
    kvText* kvtDeptID = nullptr;
    QLabel* LblDept = nullptr;
    kvText* kvtDate = nullptr;
    QLineEdit* TxtMoneyJ = nullptr;
    QLineEdit* TxtMax = nullptr;
    QLineEdit* txtNote = nullptr;
    QCheckBox* ChkPZ = nullptr;
    QGroupBox* fam1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblCS = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblSumMoney = nullptr; // tag: the outstanding total

    // Shows the window on one employee; an empty code closes it.
    Q_INVOKABLE void pubShowMe(const QString& empCode);
    void kvbGroup_Click(int index) override;

    void LoanEmpLoad();
    void LoanTotals();
    void LoanCeilingMark();
    void LoanValidateActive();
    bool LoanSave();
    void LoanClear();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EmpValidate();
    bool DeptValidate();
    void DateValidate();
    void PickEmp();
    void PickDept();
    void ShowAdvance();
    void GridReset();
    bool IsComplete() const;

    LoadedRows loaded_; // the employee's stored advances and ceiling shown, as loaded
    QString loadedEmp_; // and his code
};
