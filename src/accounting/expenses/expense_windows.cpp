/*
 * Ties the names of four expense windows to lambdas that each make a new window without arguments,
 * so WindowRegistry can build one from its name alone and nothing is constructed at registration.
 */
#include "accounting/expenses/expense_windows.h"

#include "accounting/expenses/emp_expense.h"
#include "accounting/expenses/expense_claim.h"
#include "accounting/expenses/expense_list.h"
#include "accounting/expenses/expense_setup.h"
#include "common/kit/window_registry.h"

void RegisterExpenseWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmAExpenseSetup"), [] { return new frmAExpenseSetup; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAEmpExpense"), [] { return new frmAEmpExpense; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAExpense"), [] { return new frmAExpense; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAExpenseList"), [] { return new frmAExpenseList; });
}
