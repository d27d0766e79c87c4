// The window-driven trade's entries of: 存取款 借支 费用报销.
#include "window_trade.h"

void AddMoneyEntries(WindowEntries& entries) { Q_UNUSED(entries); }
