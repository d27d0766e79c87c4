#pragma once
// What the two slip windows share: the check of a lookup field against its
// query, the money caption of the total and the messages of the grid.
#include <QString>

class kvText;
class QWidget;

namespace slipparts {

// The check of a lookup field when the focus leaves it: an empty text ends
// it (keeping the tag); otherwise the rows of sql are searched by firstCol,
// then by secondCol. Found: the text becomes the row's textCol and the tag
// its tagCol; not found (or no rows at all): both are emptied.
void CheckLookup(kvText* box, const QString& sql, const QString& firstCol, const QString& secondCol,
                 const QString& textCol, const QString& tagCol);

// The warehouse field of a slip holds the code, its name stands in a label:
// the same check over "代码"/"名称" rows, name first, then code.
void CheckWarehouse(kvText* box, QWidget* nameLabel, const QString& sql);

// Opens the code and name picker over sql for the window's active control;
// true when a row was picked (gPopResult then holds it).
bool Pick(QWidget* window, const QString& sql);

// "￥###,###.00" of the total, and the number a caption shows (0 when none).
QString MoneyCaption(double value);
double CaptionValue(const QString& caption);

// The message titled "提示" with the information icon; returns the answer.
int Info(const QString& text, int buttons = 0);

} // namespace slipparts
