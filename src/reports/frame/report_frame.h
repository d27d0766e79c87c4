#pragma once
// The report block frame: what every fixed report of the sales, purchase and
// inventory report windows does with its statement.
//
// A block is described by a ReportBlock (statement, header, formats, total
// rows, dressing, alignment marks, widths, hidden columns) and run by
// RunReportBlock on a connection and a grid:
//   1. the statement is opened first, so a statement the book refuses throws
//      DbError and leaves the grid as it was;
//   2. the grid is cleaned of everything an earlier report left in it (total
//      rows, merges, hidden columns, formats, bold cells), so a window reused
//      for another report shows nothing of the last one;
//   3. the rows are bound in one step, the header string replaces the field
//      names, the formats are set;
//   4. the total rows are made below the rows they total (the grid's
//      Subtotal, so group totals repeat the group's values left of the group
//      column unless the total is totals-only);
//   5. the block's own row pass, when it has one;
//   6. dressing: each group total row the grid made (never the grand total)
//      gets the name of the group it closes and an empty row below it;
//   7. SetGridFormat with the alignment marks, then widths and hidden columns.
#include <QString>
#include <QVector>

#include <functional>

class Connection;
class FlexGrid;

// One total: a grand total when groupOn < 0, else a total row after each run
// of rows equal in columns matchFrom..groupOn. totalOnly rows hold only the
// caption (in column matchFrom) and the sums.
struct ReportTotal {
    int groupOn = -1;
    int sumCol = 0;
    QString format;
    QString caption;
    int matchFrom = 0;
    bool totalOnly = false;
    // The sum shows in its own format even where its column has another
    // (a cost total in the price decimals under a money column).
    bool ownFormat = false;
};

struct ReportBlock {
    QString sql;                          // complete statement, the date filter already in place
    QString header;                       // "|"-separated column titles
    QVector<QPair<int, QString>> formats; // (column, display format)
    QVector<ReportTotal> totals;          // in the order they are made
    // Dressing of group total rows: copy into nameCol the text of the row
    // above in sourceCol, and insert an empty row below. nameCol < 0: none.
    int dressNameCol = -1;
    int dressSourceCol = -1;
    QString marks;                   // alignment marks for SetGridFormat
    QVector<QPair<int, int>> widths; // (column, twips), set after SetGridFormat
    QVector<int> hidden;             // hidden columns
    int checkCol = -1;               // a yes/no column shown as check boxes
    // Work on the rows after the totals and before the dressing (unit prices
    // of total rows and the like); empty: none.
    std::function<void(FlexGrid*)> rowPass;
};

// The date condition of a report: lowerTemplate and upperTemplate hold "%1"
// where the date goes (apostrophes doubled); each bound is present only when
// its date is not empty after trimming.
QString ReportDateFilter(const QString& lowerTemplate, const QString& upperTemplate, const QString& dateFrom,
                         const QString& dateTo);

// The statement with every "####" replaced by the filter.
QString PlaceDateFilter(const QString& sql, const QString& filter);

// Removes everything a report leaves in a grid: total rows, merges, hidden
// columns, formats, column widths, bold cells, rows below the header, header
// texts.
void ResetReportGrid(FlexGrid* grid);

// Runs the block on the grid (see above). Throws DbError when the book
// refuses the statement; the grid is then untouched.
void RunReportBlock(Connection& conn, FlexGrid* grid, const ReportBlock& block);

// The number a cell holds, as the grid's ValueMatrix reads it; plain and
// grouped numbers ("-1234.5", "1,234.50") are read directly, many times
// faster than the grid's general reading.
double ReportCellNumber(FlexGrid* grid, int row, int col);

// Adds the totals to the grid, its subtotal position set to below.
void AddReportTotals(FlexGrid* grid, const QVector<ReportTotal>& totals);

// Dresses the group total rows the grid made (IsSubtotal rows that are not
// the grand total row): nameCol takes the text of sourceCol of the row above
// and an empty row is inserted below each. Rows are told by the grid's own
// mark and level, never by their text.
void DressGroupTotals(FlexGrid* grid, int nameCol, int sourceCol);

// Widens the visible columns whose text would be cut (dates, amounts,
// captions of total rows): the reports' widths suit a narrower font. Only the
// header, the first rows and the last rows (where the totals stand) are
// measured, so a long report costs no more than a short one.
void WidenCutColumns(FlexGrid* grid);

// Fills the grid's rows below the header from rows held in memory, in one
// step (column count set from the header).
void FillReportRows(FlexGrid* grid, const QVector<QStringList>& rows);
