#include "payroll/payroll_windows.h"

#include "common/kit/window_registry.h"
#include "payroll/employee_card.h"

void RegisterPayrollWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmGEmp"), [] { return new frmGEmp; });
}
