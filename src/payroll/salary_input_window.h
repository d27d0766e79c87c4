#pragma once
// frmHSalaryInput "数据录入": the monthly salary sheet of a year, month and
// sheet number, one row per employee of the scope (all employees or one leaf
// department) and one column per active salary item. Amounts are typed or
// taken from the standing values, "计算" works out fixed rates, formulas and
// income tax, "保存" stores the sheet; a month with a paid amount is locked.
#include "common/kit/work_window.h"
#include "payroll/salary_sheet.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class QRadioButton;
class kvText;

class frmHSalaryInput : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHSalaryInput(QWidget* parent = nullptr);

    QLineEdit* txtYear = nullptr;
    kvText* kvTPeriod = nullptr;
    kvText* kvtSalaryInputID = nullptr;
    QRadioButton* OptFreeItem = nullptr;
    QRadioButton* OptDept = nullptr;
    kvText* kvTDept = nullptr;
    QLabel* LblDept = nullptr;
    FlexGrid* vsFGSalary = nullptr;
    FlexGrid* vsFGSalaryItems = nullptr;

    void kvbGroup_Click(int index) override;

    void ItemListLoad();
    void SheetGridBuild();
    void EmployeeRowsLoad();
    void EmployeeRowsLoadAll();
    void SalaryLoad();
    // True when the sheet was stored.
    bool SalarySave();
    bool SaveFromToolbar();
    void SalaryDelete();
    void SalaryCalcAll();
    void StandingValuesFill();

    bool IsEditing() const { return blnEditing; }
    bool IsCalculated() const { return blnCalculated; }
    bool IsNotPaid() const { return blnNotPaid; }
    bool IsCalculating() const { return calculating_; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    SalarySheet SheetFromGrid() const;
    void SheetToGrid(const SalarySheet& sheet);
    SalarySheetKey Key() const;
    int YearValue() const;
    int MonthValue() const;
    // The tests "保存" applies before it saves; false with the message shown.
    bool MaySave();
    void MonthLeft();
    void YearLeft();
    // Loads the sheet of the year and month now typed, when they are not
    // those of the sheet shown (always when asked so), after the question
    // about the amounts typed and not saved; false when that keeps them.
    bool LoadTypedMonth(bool always);
    // Before the amounts typed and not saved are left: asks whether to save
    // them (under the year and month they were typed for). True when they
    // may go; false when they stay, shown under their own year and month.
    bool MayLeaveTypedAmounts();
    // Amounts typed or calculated since the sheet was started, loaded or
    // saved, while it is edited: the work the closing and another month's
    // load ask about.
    bool HasUnsavedAmounts() const;
    void NumberLeft();
    void DeptLeft();
    void PickMonth();
    void PickNumber();
    void PickDept();
    void ScopeAll();
    void ScopeDept();
    void SetFieldsLocked(bool locked);
    // Shows a save's or a delete's refusal; a month paid since the load
    // locks the window.
    void RefusedWrite(const QString& refusal);
    // An item column whose amounts are typed (entered each month or fixed),
    // not made by the calculation.
    bool TypedItemCol(int col) const;
    void CellEntered();
    void CellLeft();

    bool blnEditing = true;
    bool blnNotPaid = true;
    bool blnCalculated = false;
    // Calculated, or an amount typed, since the sheet was started or loaded
    // (a save loads it again).
    bool calculatedSinceLoad_ = false;
    bool typedSinceLoad_ = false;
    // The edit being taken changed its cell.
    bool editChanged_ = false;
    bool calculating_ = false;
    QList<SalaryListItem> items_;
    LoadedRows loaded_;        // the stored sheet shown, as loaded
    SalarySheetKey loadedKey_; // and its key
};
