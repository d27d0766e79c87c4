/*
 * Turns a grid into a price list of one item per row and back into lines for the save.
 * FormatPriceGrid lays out the columns, GridLines and RowKey read the rows, and a Rules object
 * handles the grid's events: entering a cell decides whether it may be edited and paints it,
 * leaving restores its colours, and Enter walks from price to price. Column 0 drives it all: a row
 * whose code is blank holds no item, takes no price and is not saved.
 */
#include "sales/prices/price_grid.h"

#include "common/kit/amount_boxes.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/kit/toolbar_host.h"
#include "common/text_procs.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <cmath>
#include <cstdlib>

namespace pricegrid {

namespace {
constexpr int kCols = 9;
constexpr int kPriceEditLength = 8;
constexpr int kKeyBack = 8; // key codes of the grid's key events
constexpr int kKeyDelete = 46;
const QColor kStrong = kvcolor::ToQColor(0x91614B);
const QColor kStrongText = kvcolor::ToQColor(0xF0F0F0);

// The cells that take a key: the prices of an item row. (The code cell under
// the last item opens its editor, but drops every key typed there.)
bool TakesKey(const FlexGrid* grid, int row, int col) { return row >= 1 && IsItemRow(grid, row) && IsPriceCol(col); }
} // namespace

// Columns 0 to 3 describe the item; 4 to 8 are numbers sharing one format. SetGridFormat comes
// last because it shares out the widths set here.
void FormatPriceGrid(FlexGrid* grid, int decimals) {
    grid->SetCols(kCols);
    grid->SetFormatString(QStringLiteral("货品代码|货品名称|货品规格|单位|单位成本|零售价|批发价|代理价|最低价"));
    // Starting widths by what the columns hold; the grid set-up shares the room in their proportion.
    const int widths[kCols] = {1100, 1900, 1300, 600, 1000, 1000, 1000, 1000, 1000};
    for (int c = 0; c < kCols; ++c) grid->SetColWidth(c, widths[c]);
    const QString format = DbAccess::NumberFormat(decimals);
    for (int c = 4; c < kCols; ++c) grid->SetColFormat(c, format);
    for (int c = 0; c < 3; ++c) grid->SetColAlignment(c, flexAlignLeftCenter);
    grid->SetColAlignment(3, flexAlignCenterCenter);
    for (int c = 4; c < kCols; ++c) grid->SetColAlignment(c, flexAlignRightCenter);
    SetGridFormat(grid, QString(), false);
}

bool IsItemRow(const FlexGrid* grid, int row) { return row >= 0 && !IsBlank(grid->TextMatrix(row, 0)); }

// Blank or unreadable text counts as 0, so an emptied price cell is saved as a price of 0.
double CellNumber(const QString& text) {
    double value = 0;
    return rt::ReadNumber(text, &value) ? value : 0;
}

// Writes the text without a terminator and returns its length; out must hold kPriceTextRoom units.
// A 0 from NumberTextInto means it wrote nothing usable, and the slower QString route takes over,
// copying no more than the room holds.
int PriceTextTo(double price, char16_t* out) {
    if (price == 0) {
        out[0] = u'0';
        return 1;
    }
    if (const int n = rt::NumberTextInto(price, out)) return n;
    const QString text = rt::NumberText(price);
    const int n = int(qMin<qsizetype>(text.size(), kPriceTextRoom));
    std::copy(text.utf16(), text.utf16() + n, out);
    return n;
}

QString PriceText(double price) {
    char16_t room[kPriceTextRoom];
    const int n = PriceTextTo(price, room);
    // The QString copies the characters, so the local buffer may go.
    return QString(reinterpret_cast<const QChar*>(room), n);
}

// The key by which rows are matched whatever the outer spaces or ASCII case: " Ab1 " gives "ab1".
// An empty key means no item.
QByteArray RowKey(const FlexGrid* grid, int row) {
    if (row < 0) return QByteArray();
    QStringView code = grid->TextMatrixView(row, 0);
    while (!code.isEmpty() && code.front() == u' ') code = code.mid(1);
    while (!code.isEmpty() && code.back() == u' ') code.chop(1);
    if (code.isEmpty()) return QByteArray();
    QByteArray key = code.toUtf8();
    // Bytes of multi-byte UTF-8 characters lie outside A to Z, so folding byte by byte leaves them
    // intact.
    for (char& ch : key)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return key;
}

// Row 0 is the heading. Lines keep grid order and the code as it stands in the cell, neither
// trimmed nor folded as in RowKey; a code listed twice gives two lines.
QVector<PriceLine> GridLines(const FlexGrid* grid) {
    QVector<PriceLine> lines;
    lines.reserve(grid->Rows());
    for (int r = 1; r < grid->Rows(); ++r) {
        if (!IsItemRow(grid, r)) continue;
        PriceLine l;
        l.itemID = grid->TextMatrix(r, 0);
        for (int k = 0; k < 4; ++k) l.prices[k] = CellNumber(grid->TextMatrix(r, kFirstPriceCol + k));
        lines.append(l);
    }
    return lines;
}

void ClearBody(FlexGrid* grid) {
    // The former redraw state is put back rather than turned on, so a caller that is holding back
    // painting keeps doing so.
    const bool redraw = grid->Redraw();
    grid->SetRedraw(false);
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c) grid->SetTextMatrix(r, c, QString());
    grid->SetRedraw(redraw);
}

// Even rows take the alternate colour if the grid has a valid one: row 2 does, row 1 does not.
QColor BandColor(const FlexGrid* grid, int row) {
    const QColor alternate = grid->BackColorAlternate();
    return row % 2 == 0 && alternate.isValid() ? alternate : grid->BackColor();
}

// The grid owns this object, so what the callbacks capture must live as long as the grid. active
// and decimals are called unchecked and must be given; onBlankEnd may be empty. Both are asked
// again at each event, so later changes count at once.
Rules::Rules(FlexGrid* grid, std::function<bool()> active, std::function<int()> decimals,
             std::function<void()> onBlankEnd)
    : QObject(grid), grid_(grid), active_(std::move(active)), decimals_(std::move(decimals)),
      onBlankEnd_(std::move(onBlankEnd)) {
    // Prices are typed into it: the walks check that Enter stops only where a key is taken.
    grid->SetEntryGrid(true);
    NoteKeyCells(grid, [grid](int row, int col) { return TakesKey(grid, row, col); });
    connect(grid, &FlexGrid::EnterCell, this, [this] {
        if (active_()) EnterCell();
    });
    connect(grid, &FlexGrid::GotFocus, this, [this] {
        if (!active_()) return;
        // Reached by the keyboard, the grid stands on a price: what is typed
        // first lands in a cell that takes it.
        EnterOnKeyCell(grid_, [this](int row, int col) { return TakesKey(grid_, row, col); });
        EnterCell();
    });
    connect(grid, &FlexGrid::LeaveCell, this, &Rules::LeaveCell);
    connect(grid, &FlexGrid::LostFocus, this, &Rules::LeaveCell);
    // One click opens a price, but only where EnterCell has left the grid editable.
    connect(grid, &FlexGrid::Click, this, [this] {
        if (IsPriceCol(grid_->Col()) && grid_->Editable()) grid_->EditCell();
    });
    // The limit counts characters, point included: "12345.67" just fits.
    connect(grid, &FlexGrid::BeforeEdit, this,
            [this](int, int col, bool&) { grid_->SetEditMaxLength(IsPriceCol(col) ? kPriceEditLength : 0); });
    AmountCells(grid_, [](int col) { return IsPriceCol(col); });
    connect(grid, &FlexGrid::KeyDown, this, &Rules::KeyDown);
    connect(grid, &FlexGrid::KeyPressEdit, this, &Rules::KeyPressEdit);
    connect(grid, &FlexGrid::ValidateEdit, this, &Rules::ValidateEdit);
}

void Rules::EnterCell() {
    grid_->SetTabBehavior(flexTabCells);
    const int row = grid_->Row(), col = grid_->Col();
    if (row < 1) {
        grid_->SetEditable(false);
    } else {
        // Besides an item's prices, the code cell right below an item is editable. For row 1 the
        // row above is the heading, whose text counts as a code, so this holds in an empty list
        // too.
        const bool editable = (IsItemRow(grid_, row) && IsPriceCol(col)) || (col == 0 && IsItemRow(grid_, row - 1));
        grid_->SetEditable(editable);
    }
    const int far = grid_->RowSel();
    // Two blank rows running mean the selection is past the end. With items in rows 1 to 3, row 4
    // still follows an item, while row 5 is painted plain and reported through onBlankEnd_.
    if (far >= 2 && !IsItemRow(grid_, far) && !IsItemRow(grid_, far - 1)) {
        const QColor band = BandColor(grid_, far);
        grid_->SetBackColorSel(band);
        grid_->SetCell(flexcpBackColor, row, col, band);
        if (onBlankEnd_) onBlankEnd_();
        return;
    }
    if (far >= 2) grid_->SetBackColorSel(BandColor(grid_, row));
    if (IsPriceCol(col)) {
        grid_->SetCell(flexcpBackColor, row, col, kStrong);
        grid_->SetCell(flexcpForeColor, row, col, kStrongText);
    }
}

// Undoes the paint of EnterCell on the current cell, also when the grid loses focus. The range
// check covers a current cell that no longer exists after rows were cut.
void Rules::LeaveCell() {
    const int row = grid_->Row(), col = grid_->Col();
    if (row < 1 || row >= grid_->Rows() || col < 0 || col >= grid_->Cols()) return;
    const QColor band = BandColor(grid_, row);
    grid_->SetCell(flexcpBackColor, row, col, band);
    grid_->SetCell(flexcpForeColor, row, col, QColor(Qt::black));
    grid_->SetBackColorSel(band);
    grid_->SetForeColorSel(QColor(Qt::black));
}

// A blank row is added for the one removed, so the row count stays the same and the grid stays
// filled; it takes the heading's height.
void Rules::RemoveRow(int row) {
    grid_->RemoveItem(row);
    grid_->AddItem();
    grid_->SetRowHeight(grid_->Rows() - 1, grid_->RowHeight(0));
}

void Rules::KeyDown(int& keyCode, int) {
    const int row = grid_->Row();
    if (row < 1 || row >= grid_->Rows()) return;
    // Delete removes the whole row from whichever column, Backspace only from the code column. The
    // item leaves the grid alone; GridLines then no longer returns it.
    if (keyCode == kKeyDelete) {
        keyCode = 0;
        RemoveRow(row);
    } else if (keyCode == kKeyBack && grid_->Col() == 0 && grid_->Rows() > 1) {
        keyCode = 0;
        RemoveRow(row);
    }
}

// A key set to 0 is dropped, which is how typing into the code cell has no effect. The number
// filter gets the caret and selection because the key may replace selected text.
void Rules::KeyPressEdit(int, int col, int& keyAscii) {
    if (!active_()) return;
    if (keyAscii == 13) {
        keyAscii = 0;
        // At once: a key typed right after the Enter belongs to the cell the
        // Enter moves to.
        NextCell();
        return;
    }
    if (IsPriceCol(col))
        keyAscii = DbAccess::FilterNumberKey(keyAscii, grid_->EditText(), decimals_(), grid_->EditSelStart(),
                                             grid_->EditSelLength(), false);
    else
        keyAscii = 0;
}

// An edit that cannot be finished keeps the cursor where it is. The search starts right of the
// current cell and at column 0 in later rows: from column 8 of row 2 it passes columns 0 to 4 of
// row 3 and stops at its retail price, column 5.
void Rules::NextCell() {
    if (grid_->IsEditing() && !grid_->FinishEditing()) return;
    // From price to price, then the next item's first price; past the last
    // item the keyboard leaves the grid (the plan window's rate boxes, or
    // the window's next field).
    for (int row = grid_->Row(), col = grid_->Col() + 1; row < grid_->Rows(); ++row, col = 0)
        for (; col < grid_->Cols(); ++col)
            if (!grid_->ColHidden(col) && TakesKey(grid_, row, col)) {
                grid_->Select(row, col);
                grid_->ShowCell(row, col);
                return;
            }
    if (onBlankEnd_)
        onBlankEnd_();
    else
        FocusNextField(grid_->parentWidget());
}

void Rules::ValidateEdit(int row, int col, bool& cancel) {
    if (!active_() || !grid_->Editable()) return;
    // Text in a row without an item is wiped from both editor and cell, without a message or a
    // cancel.
    if (!IsItemRow(grid_, row)) {
        grid_->SetEditText(QString());
        grid_->SetTextMatrix(row, col, QString());
        return;
    }
    const QString text = grid_->EditText();
    // KeyPressEdit judges single keys; here the whole text is judged. Blank passes and later reads
    // as 0, while "1.2.3" is reported, cleared and refused.
    if (IsPriceCol(col) && !IsBlank(text) && !IsNumber(text)) {
        FormParts::Info(QStringLiteral("输入错误，请输入数字。"));
        grid_->SetEditText(QString());
        grid_->SetTextMatrix(row, col, QString());
        cancel = true;
        grid_->RefuseEdit();
    }
}

} // namespace pricegrid
