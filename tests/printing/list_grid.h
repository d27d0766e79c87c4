#pragma once
// A list grid as the list windows fill it for printing: a heading row, then
// the rows; a column given a width keeps it, the others keep the grid's.
#include "platform/grid/flexgrid.h"

#include <QStringList>
#include <QVector>

inline void FillGrid(FlexGrid& grid, const QStringList& heads, const QVector<QStringList>& rows,
                     const QVector<int>& widths = {}) {
    grid.SetCols(int(heads.size()));
    grid.SetRows(int(rows.size()) + 1);
    for (int c = 0; c < heads.size(); ++c) {
        grid.SetTextMatrix(0, c, heads[c]);
        if (c < widths.size()) grid.SetColWidth(c, widths[c]);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) grid.SetTextMatrix(r + 1, c, rows[r][c]);
}
