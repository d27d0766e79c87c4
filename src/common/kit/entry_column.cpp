#include "common/kit/entry_column.h"

#include "common/kit/toolbar_host.h"
#include "platform/grid/flexgrid.h"

namespace {
bool IsEntryLine(const FlexGrid* grid, int row) {
    return row >= 1 && row < grid->Rows() && !grid->TextMatrix(row, 0).isEmpty();
}
} // namespace

int NextEntryRow(const FlexGrid* grid, int entryCol, bool forward) {
    if (!IsEntryLine(grid, 1)) return 0;
    int last = 1;
    while (IsEntryLine(grid, last + 1)) ++last;
    const int row = grid->Row();
    if (forward) {
        if (row < 1) return 1;
        if (row > last) return 0;
        if (grid->Col() != entryCol) return row;
        return row < last ? row + 1 : 0;
    }
    if (row > last) return last;
    if (row < 1) return 0;
    if (grid->Col() != entryCol) return row;
    return row > 1 ? row - 1 : 0;
}

void EnterOnEntryCell(FlexGrid* grid, int entryCol) {
    if (!IsEntryLine(grid, 1)) return;
    if (grid->Col() == entryCol && IsEntryLine(grid, grid->Row())) return;
    grid->Select(1, entryCol);
}

bool MoveAlongEntryColumn(QWidget* form, FlexGrid* grid, int entryCol, bool forward, bool& refused, bool enter) {
    if (!IsEntryLine(grid, 1)) return false;
    if (grid->IsEditing()) {
        refused = false;
        if (!grid->FinishEditing() || refused) return true;
    }
    if (const int target = NextEntryRow(grid, entryCol, forward)) {
        grid->Select(target, entryCol);
        return true;
    }
    if (!forward) return false;
    // Past the last line Enter goes on to the next field below the lines;
    // with none that takes a key, back to the first line: never round to the
    // window's first box, where the keys typed on would replace the
    // document's number or load another document over this one. Tab goes
    // round the window as it always does.
    if (!(enter ? FocusFollowingField(form) : FocusNextTabStop(form))) grid->Select(1, entryCol);
    return true;
}

bool EntryColumnKeyDown(QWidget* form, FlexGrid* grid, int entryCol, int keyCode, int shift, bool& refused) {
    if ((keyCode != 9 && keyCode != 13) || (shift & ~1) != 0 || !grid->IsActiveControl()) return false;
    return MoveAlongEntryColumn(form, grid, entryCol, keyCode == 13 || !(shift & 1), refused, keyCode == 13);
}
