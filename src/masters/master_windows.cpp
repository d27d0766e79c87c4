/*
 * Ties the names of the master data windows to functions that create them, so that other code can
 * open a window by name without including its class.
 */
#include "masters/master_windows.h"

#include "masters/area_window.h"
#include "masters/customer_card.h"
#include "masters/customer_list.h"
#include "masters/item_card.h"
#include "masters/item_categories.h"
#include "masters/item_list.h"
#include "masters/region_window.h"
#include "masters/supplier_card.h"
#include "masters/warehouses.h"
#include "common/kit/window_registry.h"

// Only the makers are stored here; a window is built when its maker runs. It must be called before
// any of these windows is opened by name: the item list, for one, asks for "frmIinvitem" on a
// double click, so the spelling must match.
void RegisterMasterWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmMArea"), [] { return new frmMArea; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSCustomer"), [] { return new frmSCustomer; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSCustomerList"), [] { return new frmSCustomerList; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIinvitem"), [] { return new frmIinvitem; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIitemkind"), [] { return new frmIitemkind; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIitemfind"), [] { return new frmIitemfind; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSRegion"), [] { return new frmSRegion; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmPSupplier"), [] { return new frmPSupplier; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmIWareHouse"), [] { return new frmIWareHouse; });
}
