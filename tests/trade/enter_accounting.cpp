// The window-driven trade's entries of: 凭证 结转损益 凭证审核 批量审核 批量登账 结账 工资.
#include "window_trade.h"

void AddAccountingEntries(WindowEntries& entries) { Q_UNUSED(entries); }
