#pragma once
// The lines grid the voucher windows share: summary, account code and name,
// debit and credit, the two amounts as currency.
class FlexGrid;

// Lays the five headings and widths over the grid, an entry grid, read only
// (the window unlocks it). With clear the old rows and columns go first;
// otherwise the rows it holds stay.
void InitVoucherLineGrid(FlexGrid* grid, bool clear);
