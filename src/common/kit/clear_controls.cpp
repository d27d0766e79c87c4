// Clearing a window's inputs before a new document is typed.
#include "common/kit/clear_controls.h"

#include "common/kit/form_controls.h"
#include "platform/grid/flexgrid.h"

namespace {

void ClearGrid(FlexGrid* grid) {
    // Row 0 is the heading row; rows are kept, only their text goes.
    const int rows = grid->Rows();
    const int cols = grid->Cols();
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid->SetTextMatrix(r, c, QString());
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
