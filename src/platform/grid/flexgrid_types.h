#pragma once
// Constants of the grid control and the grid's colour numbers. The values
// are fixed because windows also hand them over as plain numbers (an
// alignment worked out from a layout string, a colour number, a data type
// set by number), so a name and its number must always mean the same thing.
#include <QColor>

#include "platform/os/ole_color.h"

enum FlexAlignment {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9 // numbers right, other text left; vertically centred
};

// The cell properties that Cell()/SetCell() understand.
enum FlexCellProperty {
    flexcpText = 0,
    flexcpAlignment = 2,
    flexcpBackColor = 6, // QColor (invalid: none); setter also takes &HBBGGRR, 0 = none
    flexcpForeColor = 7,
    flexcpFontBold = 13,
    flexcpFontItalic = 14,
    flexcpValue = 18,       // numeric value of the text (empty reads 0)
    flexcpTextDisplay = 19, // the text as shown, column format applied
    flexcpLeft = 22,        // cell rectangle in twips, relative to the grid
    flexcpTop = 23,
    flexcpWidth = 24,
    flexcpHeight = 25,
    flexcpFormat = 100 // the cell's own display format, shown over its column's (empty: the column's)
};

enum FlexEditable { flexEDNone = 0, flexEDKbd = 1, flexEDKbdMouse = 2 };
enum FlexTabBehavior { flexTabControls = 0, flexTabCells = 1 };
enum FlexSelectionMode {
    flexSelectionFree = 0,
    flexSelectionByRow = 1,
    flexSelectionByColumn = 2,
    flexSelectionListBox = 3
};
enum FlexAllowUserResizing { flexResizeNone = 0, flexResizeColumns = 1, flexResizeRows = 2, flexResizeBoth = 3 };
enum FlexScrollBars {
    flexScrollBarNone = 0,
    flexScrollBarHorizontal = 1,
    flexScrollBarVertical = 2,
    flexScrollBarBoth = 3
};
enum FlexMergeSetting {
    flexMergeNever = 0,
    flexMergeFree = 1,
    flexMergeRestrictRows = 2,    // a row merges across only where the row above merges too
    flexMergeRestrictColumns = 3, // a column merges down only where the column to its left merges too
    flexMergeRestrictAll = 4,
    flexMergeFixedOnly = 5 // only heading cells merge
};
enum FlexSubtotalFunction { flexSTNone = 0, flexSTClear = 1, flexSTSum = 2 };
enum FlexSubtotalPosition { flexSTAbove = 0, flexSTBelow = 1 };
enum FlexOutlineState { flexOutlineExpanded = 0, flexOutlineSubtotals = 1, flexOutlineCollapsed = 2 };
enum FlexOutlineBar { flexOutlineBarNone = 0, flexOutlineBarComplete = 1, flexOutlineBarSimple = 2 };

// One row's outline settings, for FlexGrid::SetRowOutlines.
struct FlexRowOutline {
    int level = 0;     // RowOutlineLevel
    bool node = false; // IsSubtotal
    bool bold = false; // the whole row in bold; false: the row takes the grid's font
};
enum FlexSort {
    flexSortNone = 0,
    flexSortGenericAscending = 1,
    flexSortGenericDescending = 2, // numbers as numbers, else text
    flexSortNumericAscending = 3,
    flexSortNumericDescending = 4,
    flexSortStringNoCaseAscending = 5,
    flexSortStringNoCaseDescending = 6,
    flexSortStringAscending = 7,
    flexSortStringDescending = 8
};
enum FlexClearWhere { flexClearEverywhere = 0, flexClearScrollable = 1, flexClearSelection = 2 };
enum FlexClearWhat { flexClearEverything = 0, flexClearText = 1, flexClearFormatting = 2 };
// Column data types. They share their numbers with the field types of query
// results (adCurrency 6, adBoolean 11 in platform/db/recordset.h), so a
// column's type and the type of the field it shows read alike. Only Boolean
// changes what the grid does: such columns show check boxes, toggled by a
// click or the space bar.
enum FlexDataType {
    flexDTEmpty = 0,
    flexDTShort = 2,
    flexDTLong = 3,
    flexDTSingle = 4,
    flexDTDouble = 5,
    flexDTCurrency = 6,
    flexDTDate = 7,
    flexDTString = 8,
    flexDTBoolean = 11,
    flexDTDecimal = 14
};
enum FlexGridLines { flexGridNone = 0, flexGridFlat = 1 }; // any other value draws flat lines

// Colour numbers &HBBGGRR (low byte red), or with the high bit set a system
// colour by index (&H8000000E highlighted text). The grid converts through
// the program's one conversion (controls/kvtext/ole_color.h, header-only),
// so a grid colour given as a system colour shows that system colour, as it
// does on every other control.
inline QColor OleToColor(quint32 ole) { return kvctl::OleColorToQColor(ole); }
// Always a plain &HBBGGRR number; an invalid colour (none of its own) is 0.
inline quint32 ColorToOle(const QColor& c) { return c.isValid() ? kvctl::QColorToOleColor(c) : 0; }
