#pragma once
// The print entries every window calls, and what they use to turn a grid or
// a voucher into the print job.
#include <QHash>
#include <QString>

class FlexGrid;

// Prints what a window shows: checks for a printer, sets the print job,
// stores the window's free texts in the layout, converts the grid and shows
// the modal preview frmGPreview. Arguments 8 to 10 are not used.
void PrintGrid(const QString& printKey, const QString& areaKey, int mode, FlexGrid* grid, int firstRow = 0,
               int textCount = 0, const QString& texts = QString(), double unused8 = 0,
               const QString& unused9 = QString(), const QString& unused10 = QString(), bool resetLayout = false,
               bool keepBlankRows = false, int reportType = 0, bool sumOn = false, const QString& sumCols = QString(),
               const QString& headSpans = QString());

// Prints the vouchers listed in a voucher grid (column 0 word "_" number,
// column 1 non-blank, column 3 the period), each voucher as blocks on sheets.
void PrintVoucherList(FlexGrid* grid);

// ---- grid-to-page builder ---------------------------------------------------

void BuildReportPage(FlexGrid* grid, bool keepBlankRows, int firstRow);
int GetLastVisibleCol(FlexGrid* grid);
QString GetLastColWidth(FlexGrid* grid);
// Canvas alignment code of a grid alignment (0..9).
int CanvasAlign(int gridAlignment);

// Merged cells of a report grid as "row,col,colspan,rowspan|" items.
QString FormatReportCols(FlexGrid* grid, int threshold);

// ---- voucher page -------------------------------------------------------------

// Names of the current period's chart by account code, read once per drawing.
using AccountNames = QHash<QString, QString>;
AccountNames ReadAccountNames();

// Fills gPrintCells with the voucher's lines and writes its head and foot
// texts into layout "30". names: the chart read once per drawing (nullptr:
// read from the book). Throws DbError.
void BuildVoucherPage(const QString& voucherWord, const QString& voucherNo, int period,
                      const AccountNames* names = nullptr);
// The names of the account and its parents, first level first, joined by "-".
QString GetAccFullName(const QString& accID);
QString GetAccFullName(const QString& accID, const AccountNames& names);
