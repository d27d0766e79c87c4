/*
 * Binds the class name of each payroll window, as text, to a small function that creates that
 * window. Code that asks the window registry by name therefore needs neither the window's header
 * nor its type. Registering only hands over the functions: a window's constructor runs when its
 * maker is called.
 */
#include "payroll/payroll_windows.h"

#include "common/kit/window_registry.h"
#include "payroll/dept_card.h"
#include "payroll/dept_list.h"
#include "payroll/emp_salary_window.h"
#include "payroll/employee_list.h"
#include "payroll/employee_card.h"
#include "payroll/salary_input_window.h"
#include "payroll/salary_item_window.h"
#include "payroll/salary_report_window.h"
#include "payroll/salary_verify_window.h"
#include "payroll/tax_window.h"
#include "payroll/salary_expmatch_window.h"
#include "payroll/salary_list_window.h"
#include "payroll/salary_pay_window.h"
#include "payroll/salary_post_window.h"
#include "payroll/salary_report_chooser.h"

// The key is plain text that the compiler can't check against the class, so renaming a window
// means changing both on its line. A further window needs its header included above and a line
// here.
void RegisterPayrollWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmHDept"), [] { return new frmHDept; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHDeptList"), [] { return new frmHDeptList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHEmployeeList"), [] { return new frmHEmployeeList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmGEmp"), [] { return new frmGEmp; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHEmpSalary"), [] { return new frmHEmpSalary; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmMTax2"), [] { return new frmMTax2; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHEmpSalaryItem"), [] { return new frmHEmpSalaryItem; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHSalaryInput"), [] { return new frmHSalaryInput; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHSalaryVerify"), [] { return new frmHSalaryVerify; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmASalaryReport"), [] { return new frmASalaryReport; });
    // This window's constructor reads the stored set-up through gConn, so the connection must be
    // open when the maker is called.
    WindowRegistry::RegisterMaker(QStringLiteral("frmHSalaryExpMatch"), [] { return new frmHSalaryExpMatch; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHSalaryPost"), [] { return new frmHSalaryPost; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHRSalaryPay"), [] { return new frmHRSalaryPay; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHSalaryList"), [] { return new frmHSalaryList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmHSalaryReport"), [] { return new frmHSalaryReport; });
}
