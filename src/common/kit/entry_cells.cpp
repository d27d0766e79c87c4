#include "common/kit/entry_cells.h"

#include "common/kit/toolbar_host.h"
#include "common/text_procs.h"
#include "platform/grid/flexgrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QObject>
#include <algorithm>

namespace {

// Marks a grid wired by MoveAlongKeyCells.
constexpr char kKeyCells[] = "kvMovesAlongKeyCells";

// The first cell taking a key from (row, col) on, the row's next columns
// first; false when none is left before the end of the grid.
bool FindKeyCell(const FlexGrid* grid, const CellTakesKey& takesKey, int& row, int& col) {
    const int rows = grid->Rows(), cols = grid->Cols();
    for (int r = std::max(row, grid->FixedRows()); r < rows; ++r, col = 0) {
        if (grid->RowHidden(r)) continue; // in a folded branch of an outline
        for (int c = std::max(col, 0); c < cols; ++c)
            if (!grid->ColHidden(c) && takesKey(r, c)) {
                row = r;
                col = c;
                return true;
            }
    }
    return false;
}

void MakeCurrent(FlexGrid* grid, int row, int col) {
    grid->Select(row, col);
    grid->ShowCell(row, col);
}

bool IsEnterOrTab(int key, int shift) { return key == 13 || (key == 9 && !(shift & 1)); }

// A cell shown as a check box, which Space ticks: it takes no typed text.
bool IsCheckBoxCell(const FlexGrid* grid, int col) { return grid->ColDataType(col) == flexDTBoolean; }

// The cells of a rule that take typed text: Enter goes along these, Tab
// along every cell that takes a key.
CellTakesKey TextCells(const FlexGrid* grid, const CellTakesKey& takesKey) {
    return [grid, takesKey](int row, int col) { return takesKey(row, col) && !IsCheckBoxCell(grid, col); };
}

// Tab on a cell of such a grid (not in its editor, whose keys the grid hands
// on as KeyDownEdit): Qt would take it to the next control before the grid
// hears of it.
class TabAlongKeyCells : public QObject {
public:
    TabAlongKeyCells(QWidget* form, FlexGrid* grid, CellTakesKey takesKey)
        : QObject(grid), form_(form), grid_(grid), takesKey_(std::move(takesKey)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::NoModifier || grid_->IsEditing()) return false;
        MoveToNextKeyCell(form_, grid_, takesKey_);
        return true;
    }

private:
    QPointer<QWidget> form_;
    FlexGrid* grid_;
    CellTakesKey takesKey_;
};

// The rules noted for OffersKeyCell, by grid.
QHash<const QObject*, CellTakesKey>& NotedRules() {
    static QHash<const QObject*, CellTakesKey> rules;
    return rules;
}

} // namespace

void EnterOnKeyCell(FlexGrid* grid, const CellTakesKey& takesKey) {
    int row = grid->Row(), col = grid->Col();
    if (row >= grid->FixedRows() && takesKey(row, col)) return;
    if (FindKeyCell(grid, takesKey, row, col)) return MakeCurrent(grid, row, col);
    row = col = 0;
    if (FindKeyCell(grid, takesKey, row, col)) MakeCurrent(grid, row, col);
}

bool SelectNextKeyCell(FlexGrid* grid, const CellTakesKey& takesKey) {
    int row = grid->Row(), col = grid->Col() + 1;
    if (!FindKeyCell(grid, takesKey, row, col)) return false;
    MakeCurrent(grid, row, col);
    return true;
}

void MoveToNextKeyCell(QWidget* form, FlexGrid* grid, const CellTakesKey& takesKey) {
    if (grid->IsEditing() && !grid->FinishEditing()) return;
    if (SelectNextKeyCell(grid, takesKey)) return;
    // Past the last one, on to the next field; with none that takes a key
    // (the grid is the window's only field), back to the first such cell.
    if (form && FocusNextField(form)) return;
    int row = 0, col = 0;
    if (FindKeyCell(grid, takesKey, row, col)) MakeCurrent(grid, row, col);
}

void NoteKeyCells(FlexGrid* grid, CellTakesKey takesKey) {
    if (!NotedRules().contains(grid))
        QObject::connect(grid, &QObject::destroyed, [grid] { NotedRules().remove(grid); });
    NotedRules().insert(grid, std::move(takesKey));
}

bool OffersKeyCell(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        auto* grid = qobject_cast<const FlexGrid*>(p);
        if (!grid) continue;
        const auto it = NotedRules().constFind(grid);
        // Without a rule, the grid's own switch: the window opens it on the
        // cells that take a key as the keyboard reaches them.
        if (it == NotedRules().cend()) return grid->Editable() || grid->IsEditing();
        int row = 0, col = 0;
        return FindKeyCell(grid, *it, row, col);
    }
    // A list or tree that edits nothing.
    auto* view = qobject_cast<const QAbstractItemView*>(w);
    return !view || view->editTriggers() != QAbstractItemView::NoEditTriggers;
}

bool OffersTextCell(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        auto* grid = qobject_cast<const FlexGrid*>(w);
        if (!grid) continue;
        const auto it = NotedRules().constFind(grid);
        if (it == NotedRules().cend()) return OffersKeyCell(grid);
        int row = 0, col = 0;
        return FindKeyCell(grid, TextCells(grid, *it), row, col);
    }
    return OffersKeyCell(w);
}

void MoveAlongKeyCells(QWidget* form, FlexGrid* grid, CellTakesKey takesKey) {
    grid->setProperty(kKeyCells, true);
    NoteKeyCells(grid, takesKey);
    QObject::connect(grid, &FlexGrid::GotFocus, grid, [grid, takesKey] { EnterOnKeyCell(grid, takesKey); });
    // Tab goes along every cell that takes a key; Enter passes the check
    // boxes, which take no typed text, so what is typed after it lands in
    // the next cell that takes it.
    const CellTakesKey takesText = TextCells(grid, takesKey);
    if (auto* view = grid->findChild<QAbstractItemView*>())
        view->installEventFilter(new TabAlongKeyCells(form, grid, takesKey));
    const auto onKey = [form, grid, takesKey, takesText](int& key, int shift) {
        if (!IsEnterOrTab(key, shift)) return;
        const bool enter = key == 13;
        key = 0;
        MoveToNextKeyCell(form, grid, enter ? takesText : takesKey);
    };
    QObject::connect(grid, &FlexGrid::KeyDown, grid, onKey);
    QObject::connect(grid, &FlexGrid::KeyDownEdit, grid, [onKey](int, int, int& key, int shift) { onKey(key, shift); });
}

void ToNotedKeyCell(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        auto* grid = qobject_cast<FlexGrid*>(w);
        if (!grid) continue;
        const auto it = NotedRules().constFind(grid);
        if (it == NotedRules().cend() || grid->IsEditing()) return;
        if (grid->Row() < grid->FixedRows() || !(*it)(grid->Row(), grid->Col())) EnterOnKeyCell(grid, *it);
        return;
    }
}

bool KeyboardInKeyCellsGrid() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<FlexGrid*>(w)) return w->property(kKeyCells).toBool();
    return false;
}

void EnterAlongItemLine(QWidget* form, FlexGrid* grid, bool& placed, const CellTakesKey& takesKey,
                        const std::function<void()>& leaveLine, QWidget* after) {
    placed = false;
    if (grid->IsEditing() && !grid->FinishEditing()) return;
    if (placed) {
        placed = false;
        return;
    }
    const int row = grid->Row(), col = grid->Col();
    if (row < 1) return;
    if (IsBlank(grid->TextMatrix(row, 0))) {
        leaveLine();
        after->setFocus();
        return;
    }
    if (col >= 0 && col <= 2) grid->SetCol(3);
    MoveToNextKeyCell(form, grid, takesKey);
}

bool CellsBlank(const FlexGrid* grid, int row, int cols) {
    for (int c = 0; c < cols; ++c)
        if (!IsBlank(grid->TextMatrix(row, c))) return false;
    return true;
}

void EnterAlongLines(FlexGrid* grid, const CellTakesKey& takesKey, const NextCell& next, const LineBlank& lineBlank,
                     QWidget* leaveTo) {
    int row = grid->Row(), col = grid->Col();
    if (row < grid->FixedRows()) return;
    for (int from = row; next(row, col); from = row) {
        // Past a blank line the lines are over: nothing further down is the document's.
        if (row != from && lineBlank(from)) break;
        if (takesKey(row, col)) return MakeCurrent(grid, row, col);
    }
    if (leaveTo) leaveTo->setFocus();
}

void EnterAlongPlainLines(FlexGrid* grid, int cols, const CellTakesKey& takesKey, QWidget* leaveTo) {
    EnterAlongLines(
        grid, takesKey,
        [grid, cols](int& r, int& c) {
            if (c < cols - 1) {
                ++c;
                return true;
            }
            if (r + 1 >= grid->Rows()) return false;
            ++r;
            c = 0;
            return true;
        },
        [grid, cols](int r) { return CellsBlank(grid, r, cols); }, leaveTo);
}
