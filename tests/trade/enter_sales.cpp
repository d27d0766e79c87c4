// The window-driven trade's entries of: 销售订单 发货 中止订单 恢复订单 现款销售 销售退货 收款.
#include "window_trade.h"

void AddSalesEntries(WindowEntries& entries) { Q_UNUSED(entries); }
