#pragma once
// frmAExpenseList "费用查询": the read-only query of expenses. The expenses
// view shows the year budget against the claimed and paid sums per category
// and the list of claims; the advances view lists the employees' advances in
// one of three orders. A double-click opens the claim or the employee's
// advances in their own windows.
#include "common/kit/work_window.h"

class FlexGrid;
class IndexTab;
class QGroupBox;
class QLabel;
class QRadioButton;
class kvText;
struct ExpenseQueryFilter;

class frmAExpenseList : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAExpenseList(QWidget* parent = nullptr);
    ~frmAExpenseList() override;

    QRadioButton* OptExpense = nullptr;
    QRadioButton* OptEmpExp = nullptr;
    QRadioButton* optDateRange = nullptr;
    QRadioButton* optAllDate = nullptr;
    kvText* kvtDateFr = nullptr;
    kvText* kvtDateTo = nullptr;
    QLabel* LblDate = nullptr;
    QRadioButton* optAll = nullptr;
    QRadioButton* optKind = nullptr;
    kvText* kvExpenseKind = nullptr; // tag: the category code
    IndexTab* vsTab = nullptr;
    FlexGrid* vsFGExpense = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblMoney = nullptr;
    QGroupBox* FraEE = nullptr;
    FlexGrid* vsFGEmpExp = nullptr;
    QRadioButton* OptEmpDate = nullptr;
    QRadioButton* OptEmpDept = nullptr;
    QRadioButton* OptEmpID = nullptr;

    void kvbGroup_Click(int index) override;

    void ExpenseQueryRun();
    void ExpenseQueryCategories();
    void ExpenseQueryClaims();
    void ExpenseQueryAdvances();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ExpenseQueryFilter Filter() const;
    void DateShown(bool shown);
    void KindShown(bool shown);
    void PickKind();
    void KindLeft();
    void OpenClaim();
    void OpenAdvances();
};
