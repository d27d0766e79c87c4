// The window-driven trade's entries of: 入库单 出库单 盘点.
#include "window_trade.h"

void AddStockEntries(WindowEntries& entries) { Q_UNUSED(entries); }
