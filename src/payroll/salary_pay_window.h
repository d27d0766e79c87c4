#pragma once
// frmHRSalaryPay "工资支付": a month's salary by employee and item, all
// employees with one total or grouped by leaf department with subtotals,
// and "保存" marking every shown employee's rows of the month paid.
#include "common/kit/work_window.h"
#include "payroll/salary_posting.h"

class FlexGrid;
class QRadioButton;
class SalaryMonthPair;

class frmHRSalaryPay : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHRSalaryPay(QWidget* parent = nullptr);
    ~frmHRSalaryPay() override;

    SalaryMonthPair* month = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* optByDept = nullptr;
    FlexGrid* vsFGSalary = nullptr;

    void kvbGroup_Click(int index) override;
    // The reload: pending, then columns, rows and values.
    void Reload();
    void SalaryColumnsBuild();
    void SalaryRowsLoad();
    void SalaryValuesLoad();
    // True when the marks were stored.
    bool PaymentMarksSave();
    bool SaveFromToolbar();
    bool PayPending() const { return blnPayPending; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int CodeCol() const;

    QStringList items_;
    QVector<int> employeeRows_; // the grid rows that show an employee
    SalaryMonthAmounts shown_;  // the month as the grid shows it: what the marks confirm
    bool blnPayPending = true;
    bool monthHasRows_ = false;
    int loadedYear_ = -1;
    int loadedMonth_ = -1;
};
