// The window-driven trade's entries of: 采购订单 收货 采购退货 付款.
#include "window_trade.h"

void AddPurchasingEntries(WindowEntries& entries) { Q_UNUSED(entries); }
