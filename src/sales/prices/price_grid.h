#pragma once
// The price grid vsFG_Price the plan window and the price adjustment share:
// nine columns (code, name, model, unit, unit cost and the four prices), the
// rules of its cells (which cells take input, the colour of the current
// price cell, the cell editor's length and key filter, the check of a typed
// price, removing a row with Delete) and reading its item rows.
#include "sales/prices/price_records.h"

#include <QObject>
#include <functional>

class FlexGrid;
class QColor;

namespace pricegrid {

constexpr int kFirstPriceCol = 5;
constexpr int kLastPriceCol = 8;
inline bool IsPriceCol(int col) { return col >= kFirstPriceCol && col <= kLastPriceCol; }

// The headers, the price format of columns 4 to 8, the alignments, then the
// standard grid set-up (empty filler rows to the grid's height).
void FormatPriceGrid(FlexGrid* grid, int decimals);
// Whether the row holds an item (its code cell is not blank).
bool IsItemRow(const FlexGrid* grid, int row);
// The number a cell's text reads as; 0 for an empty text or one that is no number.
double CellNumber(const QString& text);
// A price as a cell's text: the plain number as the program writes numbers
// (rt::NumberText), made quickly for the prices of whole cents that fill
// the grids by the ten thousand.
QString PriceText(double price);
// The same written into out, which has room for kPriceTextRoom characters;
// returns the length.
constexpr int kPriceTextRoom = 48;
int PriceTextTo(double price, char16_t* out);
// The map key (PriceKey) of a row's item code, read in place; an empty key
// for a row that holds no item.
QByteArray RowKey(const FlexGrid* grid, int row);
// The item rows as they are saved: the code, and the four prices (0 for an
// empty cell or one that is no number).
QVector<PriceLine> GridLines(const FlexGrid* grid);
// Empties every cell text below the header; the rows stay.
void ClearBody(FlexGrid* grid);
// The band colour of a row: odd rows the grid's back colour, even rows its
// alternate colour.
QColor BandColor(const FlexGrid* grid, int row);

// The cell rules, connected to the grid's events. active(): whether the rules
// apply now (the window is editing); decimals: the price decimals; onBlankEnd
// runs when the selection reaches two empty rows or Enter passes the last
// item's last price (the plan window moves the focus on; without it the
// window's next field takes the keyboard).
class Rules : public QObject {
public:
    Rules(FlexGrid* grid, std::function<bool()> active, std::function<int()> decimals,
          std::function<void()> onBlankEnd = {});

    // The enter-cell step: editability, selection and current cell colours.
    void EnterCell();
    // The leave-cell step: the current cell and the selection back in the band colour.
    void LeaveCell();
    // Enter in the grid: the open edit is committed and the next price
    // becomes current, across the item rows.
    void NextCell();

private:
    void KeyDown(int& keyCode, int shift);
    void KeyPressEdit(int row, int col, int& keyAscii);
    void ValidateEdit(int row, int col, bool& cancel);
    void RemoveRow(int row);

    FlexGrid* grid_;
    std::function<bool()> active_;
    std::function<int()> decimals_;
    std::function<void()> onBlankEnd_;
};

} // namespace pricegrid
