/*
 * Gives a voucher window's line grid its five columns, fit for typing but still locked. Rows
 * already there keep their number unless a clear is asked for.
 */
#include "accounting/vouchers/voucher_grid.h"

#include "common/kit/grid_format.h"
#include "platform/grid/flexgrid.h"

#include <algorithm>

void InitVoucherLineGrid(FlexGrid* grid, bool clear) {
    if (clear) {
        grid->SetRows(1);
        grid->SetCols(1);
    }
    // The lines the user types: laid out to fit the voucher window.
    grid->SetEntryGrid(true);
    grid->SetLineCodeCol(1);
    grid->SetEditable(false);
    // Read before the headings go on and set again afterwards, with the heading row as the least.
    const int rows = grid->Rows();
    grid->SetFormatString(QStringLiteral("摘  要|科目代码|科目名称|借方金额|贷方金额"));
    grid->SetRows(std::max(rows, 1));
    const int widths[] = {2200, 1000, 1500, 1200, 1000};
    for (int c = 0; c < 5; ++c) grid->SetColWidth(c, widths[c]);
    for (int c = 3; c <= 4; ++c) {
        grid->SetColDataType(c, flexDTCurrency);
        grid->SetColFormat(c, QStringLiteral("#,##0.00"));
    }
    SetGridFormat(grid, QStringLiteral("<<<>>"), false);
}
