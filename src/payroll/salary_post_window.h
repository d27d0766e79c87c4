#pragma once
// frmHSalaryPost "工资费用分配表": the month's salary cost by employee type
// (or by salary item) as the allocation set-up charges it, the lines of the
// transfer voucher below, and "保存" writing that voucher.
#include "common/kit/work_window.h"
#include "payroll/salary_posting.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class SalaryMonthPair;

class frmHSalaryPost : public WorkWindow {
    Q_OBJECT
public:
    explicit frmHSalaryPost(QWidget* parent = nullptr);
    ~frmHSalaryPost() override;

    SalaryMonthPair* month = nullptr;
    QRadioButton* OptAccEmpType = nullptr;
    QRadioButton* OptSalaryItem = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* Label3 = nullptr;
    FlexGrid* vsF2 = nullptr;

    void kvbGroup_Click(int index) override;
    void AllocationBuild();
    void AllocationVoucherSave();

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    QVector<AllocationLine> lines_;
    int builtYear_ = -1;
    int builtMonth_ = -1;
};
