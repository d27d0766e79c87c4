/*
 * Gives the window registry one maker for each of three window names; each maker returns a new
 * window without a parent whenever it is run.
 */
#include "accounting/newbook/new_book_windows.h"

#include "accounting/newbook/balance_windows.h"
#include "accounting/newbook/new_book_wizard.h"
#include "common/kit/window_registry.h"

void RegisterNewBookWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmMNew"), [] { return new frmMNew; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAccInitialize"), [] { return new frmAccInitialize; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmAccIniBalEdit"), [] { return new frmAccIniBalEdit; });
}
