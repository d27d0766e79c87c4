/*
 * Ties each window name to a lambda that makes a new window of that type whenever the registry
 * calls it.
 */
#include "sales/collections/collection_windows.h"

#include "common/kit/window_registry.h"
#include "sales/collections/collection_list.h"
#include "sales/collections/collection_window.h"

void RegisterCollectionWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmSCollection"), [] { return new frmSCollection; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmSCollectionList"), [] { return new frmSCollectionList; });
}
