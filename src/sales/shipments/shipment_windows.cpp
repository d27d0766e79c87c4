/*
 * Ties the two shipment window classes to their registry names; each maker builds a new window
 * whenever it is called.
 */
#include "sales/shipments/shipment_windows.h"

#include "common/kit/window_registry.h"
#include "sales/shipments/shipment_list.h"
#include "sales/shipments/shipment_window.h"

void RegisterShipmentWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmSExec"), [] { return new frmSExec; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSExecList"), [] { return new frmSExecList; });
}
