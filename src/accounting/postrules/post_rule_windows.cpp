/*
 * Gives WindowRegistry a maker that builds a new frmAPostSet at each call.
 */
#include "accounting/postrules/post_rule_windows.h"

#include "accounting/postrules/post_set_window.h"
#include "common/kit/window_registry.h"

void RegisterPostRuleWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmAPostSet"), [] { return new frmAPostSet; });
}
