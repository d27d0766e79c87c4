/*
 * Ties four window names to functions that build the cash and bank windows. Nothing is built here:
 * WindowRegistry is handed each name with its maker, and each call of a maker allocates a new
 * window without a parent.
 */
#include "accounting/cashbank/cashbank_windows.h"

#include "accounting/cashbank/bank_access.h"
#include "accounting/cashbank/bank_access_list.h"
#include "accounting/cashbank/cash_bank.h"
#include "accounting/cashbank/pay_terms.h"
#include "common/kit/window_registry.h"

void RegisterCashBankWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmACashBank"), [] { return new frmACashBank; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAPayTerms"), [] { return new frmAPayTerms; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmABankAccess"), [] { return new frmABankAccess; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmABankAccessList"), [] { return new frmABankAccessList; });
}
