// Clearing a window's inputs before a new document is typed.
#include "common/kit/clear_controls.h"

#include "common/kit/ask_again.h"

#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/toolbar_host.h"
#include "platform/grid/flexgrid.h"

namespace {

void ClearGrid(FlexGrid* grid) {
    // Row 0 is the heading row; rows are kept, only their text goes.
    const int rows = grid->Rows();
    const int cols = grid->Cols();
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid->SetTextMatrix(r, c, QString());
}

// The first column of grid that shows and is not fixed; 0 when none does.
int FirstShownColumn(FlexGrid* grid) {
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
        if (!grid->ColHidden(c)) return c;
    return 0;
}

} // namespace

void ClearFormControls(QWidget* window) {
    // The window's controls as the kit sees them: rich text boxes, combo and
    // spin boxes, lists and the controls of child windows stay as they are.
    for (QWidget* w : FormControls(window)) {
        try {
            switch (TypeOfControl(w)) {
                case ControlType::TextBox:
                case ControlType::KvText: SetControlText(w, QString()); break;
                case ControlType::Grid: ClearGrid(static_cast<FlexGrid*>(w)); break;
                default: break;
            }
        } catch (...) {
            // A control that refuses the change is passed over.
        }
    }
}

void StartNewEntry(QWidget* window, QWidget* first) {
    // A cell of the entry before still to be asked again (a value refused as
    // the save took the open edit in) would take the keyboard back into the
    // new entry's grid, on a row of the old one.
    ForgetRefusals(window);
    QWidget* to = first ? first : FirstField(window);
    auto* target = qobject_cast<FlexGrid*>(to);
    // A grid that takes the keyboard is entered on its first line; the other
    // grids are left first, their own leaving run on the cell they were on,
    // and stand there when they are entered next.
    if (target && target->EntryGrid() && !target->IsActiveControl()) StartOnFirstLine(target, FirstShownColumn(target));
    if (to) to->setFocus(Qt::OtherFocusReason);
    for (FlexGrid* grid : window->findChildren<FlexGrid*>()) {
        if (!grid->EntryGrid() || grid->Rows() < 2 || grid->Row() == 1) continue;
        if (grid == target)
            grid->Select(1, FirstShownColumn(grid));
        else
            StartOnFirstLine(grid, FirstShownColumn(grid));
    }
}
