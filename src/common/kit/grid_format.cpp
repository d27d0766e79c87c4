/*
 * Lays out grids and looks after the entry cell of line grids. SetGridFormat measures the grid,
 * leaves the arithmetic to SpreadColumnWidths, which works on plain numbers, and writes the widths
 * back. The cell painters share RowStripeColor, so a cell that is left blends into its row again.
 * EnterFromCellEditor closes an open edit and passes Enter on only when the value stood and the
 * cursor did not move. Several helpers count data rows from 1, taking row 0 as the heading.
 */
#include "common/kit/grid_format.h"

#include "common/kit/ask_again.h"

#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/toolbar_host.h"
#include "common/text_procs.h"
#include "platform/grid/flexgrid.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QWidget>
#include <cmath>
#include <cstdlib>

void LockControls(QWidget* form, bool locked) {
    // A record shown locked asks nothing again.
    if (locked) ForgetRefusals(form);
    for (QWidget* w : FormControls(form)) {
        switch (TypeOfControl(w)) {
            case ControlType::TextBox:
            case ControlType::RichTextBox:
            case ControlType::KvText: SetControlLocked(w, locked); break;
            case ControlType::Grid:
                static_cast<FlexGrid*>(w)->SetEditable(locked ? int(flexEDNone) : int(flexEDKbdMouse));
                break;
            default: break;
        }
    }
}

// Example: widths 1000, 1000 and 2000, none hidden, gridWidth 6000, filled, lineWidth 15. The room
// is 6000 - 5 * 15 * 3 = 5775, the shares are 0.25, 0.25 and 0.5, and the columns get 1443, 1443
// and 2887, the last then halved to 1443.
QVector<int> SpreadColumnWidths(const QVector<int>& widths, const QVector<bool>& hidden, int gridWidth, bool filled,
                                int lineWidth) {
    QVector<int> out = widths;
    const int cols = widths.size();
    // hidden may be shorter than widths; columns past its end count as visible.
    auto isHidden = [&](int c) { return c < hidden.size() && hidden[c]; };
    double sum = 0;
    int visible = 0;
    for (int c = 0; c < cols; ++c)
        if (!isHidden(c)) {
            sum += widths[c];
            ++visible;
        }
    // With no visible column, last would stay -1 below and index outside the vector.
    if (visible == 0) return out;
    // cols counts hidden columns too, so they also take their part of the line allowance.
    const double room = (filled ? gridWidth : gridWidth - 270) - double(cols + 2) * lineWidth * 3;
    int last = -1;
    for (int c = 0; c < cols; ++c) {
        if (isHidden(c)) continue;
        // Cutting to whole hundredths leaves a rest: three equal columns get 0.33 each, and 0.01
        // of the room is given to none. The stretched last column in SetGridFormat takes up such
        // rests.
        double share = sum > 0 ? std::floor(widths[c] / sum * 100) / 100 : std::floor(100.0 / visible) / 100;
        // A column of width 0 stays out of sight; one far narrower than the
        // others keeps a sliver of the room.
        if (sum > 0 && widths[c] <= 0)
            share = 0;
        else if (share <= 0)
            share = 0.01;
        out[c] = int(std::floor(share * room));
        last = c;
    }
    out[last] = out[last] / 2;
    return out;
}

void SetGridFormat(FlexGrid* grid, QString& alignments, bool keepPlace) {
    if (!grid) return;
    grid->SetScrollBars(flexScrollBarBoth);
    alignments = TrimSpaces(alignments);

    QWidget* container = grid->parentWidget();
    // The grid's place is settled before its width is read for the column spread below; the other
    // way round the columns would be shared out over the old width.
    if (!keepPlace && container && geom::Width(container) > 5000 && geom::Height(container) > 3500) {
        geom::SetLeft(grid, 100);
        geom::SetWidth(grid, geom::Width(container) - 260);
    }

    const int lineWidth = grid->GridLineWidth();
    const int height = geom::Height(grid);
    const int available = height - 10 * lineWidth;
    const int lastRow = grid->Rows() - 1;
    // Adds the top of row 1 to the bottom of the last row. For 10 unscrolled rows of 270 that is 0
    // + 270 + 2430 + 270 = 2970, one row more than the 2700 they take.
    const int used = grid->Cell(flexcpTop, 0, 0).toInt() + std::abs(grid->Cell(flexcpTop, 1, 0).toInt()) +
                     grid->Cell(flexcpTop, lastRow, 0).toInt() + grid->Cell(flexcpHeight, lastRow, 0).toInt();
    const int rowHeight = grid->RowHeight(0);
    const bool filled = used < available;
    // Rows are added here, not removed: a height of 4000 with rows of 270 holds 14, so a grid of 5
    // rows grows to 14. filled keeps its earlier value, and the columns then share the full width.
    if (filled && rowHeight > 0 && height / rowHeight > grid->Rows()) grid->SetRows(height / rowHeight);
    grid->SetRowHeight(-1, rowHeight);

    const int cols = grid->Cols();
    QVector<int> widths(cols);
    QVector<bool> hidden(cols);
    for (int c = 0; c < cols; ++c) {
        widths[c] = grid->ColWidth(c);
        hidden[c] = grid->ColHidden(c);
    }
    const QVector<int> spread = SpreadColumnWidths(widths, hidden, geom::Width(grid), filled, lineWidth);
    for (int c = 0; c < cols; ++c) {
        if (hidden[c]) continue;
        grid->SetColWidth(c, spread[c]);
        if (alignments.isEmpty()) continue;
        // Marks go by column index, hidden columns counted. With "<>" column 0 is left, column 1
        // right, and later ones are centred because a missing mark is a null character.
        const QChar mark = c < alignments.size() ? alignments[c] : QChar();
        grid->SetColAlignment(c, mark == u'<'   ? flexAlignLeftCenter
                                 : mark == u'>' ? flexAlignRightCenter
                                                : flexAlignCenterCenter);
    }
    grid->SetExtendLastCol(true);
    for (int c = 0; c < cols; ++c) grid->SetFixedAlignment(c, flexAlignCenterCenter);
}

// marks is a non-const variable, so the call picks the QString& overload and does not recurse; the
// trimming stays in this copy.
void SetGridFormat(FlexGrid* grid, const QString& alignments, bool keepPlace) {
    QString marks = alignments;
    SetGridFormat(grid, marks, keepPlace);
}

void FitGridToParent(FlexGrid* grid, bool useParent, QWidget* container) {
    if (!grid) return;
    int sum = 0;
    for (int c = 0; c < grid->Cols(); ++c) sum += grid->ColWidth(c);
    geom::SetWidth(grid, sum);
    QWidget* box = useParent ? grid->parentWidget() : container;
    if (!box) return;
    // A box of 8000 and columns of 5000 give left 1500. When both are equally wide half is 0, and
    // the grid is treated like one that is too wide.
    const double half = (geom::Width(box) - sum) / 2.0;
    if (half > 0) {
        geom::SetLeft(grid, int(std::lround(half)));
        // Rows are taken as 270 high, the height ApplyFormStyle sets: 10 rows ask for more than
        // 2700 or get the vertical bar, with 180 of extra width for it.
        if (geom::Height(grid) <= grid->Rows() * 270) {
            grid->SetScrollBars(flexScrollBarVertical);
            geom::SetWidth(grid, sum + 180);
        } else {
            grid->SetScrollBars(flexScrollBarNone);
        }
    } else {
        geom::SetLeft(grid, 10);
        geom::SetWidth(grid, geom::Width(box) - 20);
        grid->SetScrollBars(flexScrollBarBoth);
    }
}

// The odd-row grey equals the back colour styleGrid sets; change both together, or restored cells
// will stand out from their row.
QColor RowStripeColor(const FlexGrid* grid, int row) {
    return row % 2 ? QColor(0xF0, 0xF0, 0xF0) : grid->BackColorAlternate();
}

// The selection colours belong to the whole grid, not to a row, so this has to run again when the
// current row changes stripe.
void HideSelectionHighlight(FlexGrid* grid, int row) {
    grid->SetBackColorSel(RowStripeColor(grid, row));
    grid->SetForeColorSel(QColor(Qt::black));
}

void PaintEntryCell(FlexGrid* grid, int row, int col, unsigned int back) {
    if (row < grid->FixedRows() || col < 0) return;
    grid->SetCell(flexcpBackColor, row, col, back);
    grid->SetCell(flexcpForeColor, row, col, 0xF0F0F0u);
    HideSelectionHighlight(grid, row);
}

void ShadeEntryCell(FlexGrid* grid, int row, int col, bool active, unsigned int back) {
    if (row < 1 || row >= grid->Rows() || col < 0) return;
    if (active) {
        grid->SetCell(flexcpBackColor, row, col, back);
        grid->SetCell(flexcpForeColor, row, col, QColor(0xF0, 0xF0, 0xF0));
    } else {
        grid->SetCell(flexcpBackColor, row, col, RowStripeColor(grid, row));
        grid->SetCell(flexcpForeColor, row, col, QColor(Qt::black));
    }
}

// Reads the grid's current cell, so call it after the cursor has moved. It sets the switch both
// ways: leaving the column locks the grid again.
bool OpenEntryColumn(FlexGrid* grid, int entryCol) {
    const int r = grid->Row();
    const bool editable = grid->Col() == entryCol && r >= 1 && !grid->TextMatrix(r, 0).isEmpty();
    grid->SetEditable(editable);
    return editable;
}

void ClearGridBody(FlexGrid* grid) {
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c) grid->SetTextMatrix(r, c, QString());
}

void RestoreEntryCell(FlexGrid* grid, int row, int col) {
    // The upper bounds count here because rows may have been removed since the cell was painted.
    if (row < grid->FixedRows() || col < 0 || row >= grid->Rows() || col >= grid->Cols()) return;
    grid->SetCell(flexcpBackColor, row, col, RowStripeColor(grid, row));
    grid->SetCell(flexcpForeColor, row, col, QColor(Qt::black));
    HideSelectionHighlight(grid, row);
}

namespace {

// The work window a control lies in (the kit's host), else its top-level window.
QWidget* WorkWindowOf(QWidget* w) {
    // The search starts at w itself and stops at the nearest host, so two work windows inside one
    // main window count as different although they share a top-level window.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (AsToolbarHost(p)) return p;
    return w ? w->window() : nullptr;
}

bool KeyboardInOtherWindow(QWidget* control) {
    QWidget* focus = QApplication::focusWidget();
    return focus && WorkWindowOf(focus) != WorkWindowOf(control);
}

} // namespace

// typed is read before FinishEditing, as a check may empty the cell. Text typed but a blank cell
// afterwards means the value was refused; blank typed into a blank cell is no refusal, and Enter
// goes on.
void EnterFromCellEditor(FlexGrid* grid, const std::function<void(int&)>& onCell) {
    const int row = grid->Row(), col = grid->Col();
    const QString typed = grid->EditText();
    if (!grid->FinishEditing()) return;
    if (grid->Row() != row || grid->Col() != col) return;
    if (!IsBlank(typed) && IsBlank(grid->TextMatrix(row, col))) {
        // A message asked about the refused value: the keyboard comes back to its cell. A window the check
        // brought forward instead (the item card for a code not on file) keeps it; the grid gets it back as that
        // window closes.
        if (KeyboardInOtherWindow(grid)) return;
        if (grid->isVisible() && !grid->IsActiveControl()) grid->setFocus();
        return;
    }
    // onCell takes the code by reference and may change it; the changed value is dropped.
    int key = 13;
    onCell(key);
}

void StartOnFirstLine(FlexGrid* grid, int col) {
    if (grid->Rows() < 2) return;
    // Signals stay blocked until the function returns, so the handlers that react to a cell change
    // do not run for this move.
    const QSignalBlocker quiet(grid);
    grid->Select(1, col);
}
