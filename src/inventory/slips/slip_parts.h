#pragma once
// What the two slip windows and their two lists share: the one layout of a
// slip (only names and captions differ), the lookups of its header fields, the
// line grid's colours, the money caption of the total, the refusal of a save,
// and the filter rows and footer of a list.
#include "inventory/slips/stock_slip_records.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class FlexGrid;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class kvText;
class Recordset;
struct DbError;

namespace slipparts {

// ---- Lookups and messages ------------------------------------------------------

// The check of a lookup field when the focus leaves it: an empty text ends
// it (keeping the tag); otherwise the rows of sql are searched by firstCol,
// then by secondCol. Found: the text becomes the row's textCol and the tag
// its tagCol; not found (or no rows at all): both are emptied.
void CheckLookup(kvText* box, const QString& sql, const QString& firstCol, const QString& secondCol,
                 const QString& textCol, const QString& tagCol);

// The warehouse field of a slip holds the code, its name stands in a label:
// the same check over "代码"/"名称" rows, name first, then code.
void CheckWarehouse(kvText* box, QWidget* nameLabel, const QString& sql);

// The department field: the lowest departments, code first, then name.
void CheckDept(kvText* box);

// Opens the code and name picker over sql for the window's active control;
// true when a row was picked (gPopResult then holds it).
bool Pick(QWidget* window, const QString& sql);

// Picks over sql ("code, name" rows): the box shows the name, its tag keeps
// the code. False when nothing was picked (the box is left as it was).
bool PickCodeName(QWidget* window, kvText* box, const QString& sql);

// "￥###,###.00" of the total, and the number a caption shows (0 when none).
QString MoneyCaption(double value);
double CaptionValue(const QString& caption);

// The message titled "提示" with the information icon; returns the answer.
int Info(const QString& text, int buttons = 0);

// The keys of a window with a grid: Enter outside the grid is spent and
// answers true (the window moves the focus on); inside it passes through.
// Any other key is filtered of the refused characters.
bool EntryKey(QWidget* window, QWidget* grid, int& keyAscii, const QString& refused);

// ---- The slip form ----------------------------------------------------------------

// The names and captions of a slip window's controls; the places are the same.
struct SlipFormNames {
    QString numberLabel, numberBox, numberCaption;
    QString typeCaption, dateCaption, stockCaption, deptCaption;
    QString grid;
    QString noteLabel, noteBox;
    QString sumLabel, sumBox;
    // The three people of the foot row, left to right: label, box, caption.
    struct Person {
        QString label, box, caption;
    } people[3];
};

struct SlipForm {
    kvText* number = nullptr;
    kvText* type = nullptr;
    kvText* date = nullptr;
    kvText* stock = nullptr;
    QLabel* warehouse = nullptr;
    kvText* dept = nullptr;
    QLabel* source = nullptr;
    FlexGrid* grid = nullptr;
    QLineEdit* note = nullptr;
    QLabel* sum = nullptr;
    kvText* people[3] = {};
};

// Lays out the controls of a slip on window and sets their tab order.
SlipForm BuildSlipForm(QWidget* window, const SlipFormNames& names);

// Empties the header, the people and the grid's cells, unlocks every field
// and lets the grid be edited, its first line's code current. The number,
// the total and the focus are the window's own.
void ClearSlipForm(QWidget* window, const SlipForm& form);

// Locks or unlocks every text and lookup box of window.
void SetSlipEditable(QWidget* window, bool editable);

// The main warehouse of the book in the warehouse field and its name label
// (both emptied without one).
void ShowMainWarehouse(kvText* stock, QLabel* name);

// A slip with a number and a nonzero total is an entry not yet saved.
bool HasPendingEntry(const SlipForm& form, bool editing);

// Shows sum in the total label; a sum beyond any real amount is refused with
// the message and the quantity, price and amount of the current row emptied.
void ShowSlipTotal(FlexGrid* grid, QLabel* sum, double value);

// The number field left: empty proposes the next number; a number in use is
// said and replaced by the rule's bare counter. True when it was replaced.
bool CheckSlipNumber(kvText* box);

// Picks a saved movement of the direction into the number box and empties
// the grid's lines; false (the box as it was) when nothing was picked.
bool PickSlipNumber(QWidget* window, kvText* box, FlexGrid* grid, const QString& direction);

// A refused or failed save: the message, the replacement of a number in use,
// and the focus sent to the field the refusal names (when it is shown).
void ShowRefusal(QWidget* window, const SlipSaveResult& r, kvText* number,
                 std::initializer_list<std::pair<SlipField, QWidget*>> fields);

// Asks whether to save an entry of the window not yet saved before it closes
// (AskSaveEntry). True when the window must stay open: the user cancelled,
// or the save was refused or failed.
bool KeepOpen(QWidget* form, bool pending, const std::function<bool()>& save);

// ---- The line grid -----------------------------------------------------------------

// The alignment and widths of the six shown columns.
void SetLineColumns(FlexGrid* grid, const QString& align);
// The number formats of quantity, price and amount.
void SetLineFormats(FlexGrid* grid, int qtyDigits, int priceDigits);
// The cell taking an entry, and the cell given back its stripe.
void PaintEntry(FlexGrid* grid, int row, int col);
void RestoreEntry(FlexGrid* grid, int row, int col);
// Grows the grid by a row as high as the first.
void AddLine(FlexGrid* grid);
// The grid's open edit is ended, or the current cell's after-edit is run.
void FinishLineEntry(FlexGrid* grid, const std::function<void(int, int)>& afterEdit);
// A key typed into a grid cell: spent on a locked slip; Enter ends the edit
// and goes on at once as Enter on the cell does (enterOnCell, the window's
// key-down of the grid; a refused value stays to be typed again); quantity
// and price take digits only.
void LineEditKey(FlexGrid* grid, int col, int& key, bool editable, const std::function<void(int&)>& enterOnCell,
                 int qtyDigits, int priceDigits);
// Tab and Shift+Tab pressed on the grid (not in a cell's editor) are keys
// pressed in the grid too: on a row below an empty one they send the
// keyboard to the note, as every key there does. True when the key was spent
// so (the window then recomputes its total).
bool TabBelowEmptyLine(QWidget* window, FlexGrid* grid, int keyCode, QWidget* note);
// A key on a row past the lines (the grid's current row): below the line
// after the last one every key ends them, the keyboard going on to leaveTo
// (the note or the memo); so does Enter on the line after the lines, none of
// whose cells past its code takes a key. True when the key was spent so
// (keyCode is then 0).
bool KeyPastLines(FlexGrid* grid, int& keyCode, QWidget* leaveTo);
// An item code typed into a row that is not in the book: asks whether to
// enter the item (bringing its card forward with the row's former code), then
// empties the row and the edit, its code cell current: answered 否, the cell
// asks for another code at once. Returns the answer, or 0 when the code is
// known or empty.
int RefuseUnknownItem(FlexGrid* grid, int row, const QString& typed);
// The saved lines of a slip in their rows.
void ShowSlipLines(FlexGrid* grid, const QVector<SavedSlipLine>& lines);

// ---- The slip lists ---------------------------------------------------------------

// A radio option of a list's filter rows.
QRadioButton* Option(QWidget* parent, const QString& name, const QString& text, int left, int top, int width);

// The names and texts that differ between the two lists' filter rows.
struct ListNames {
    QString allDates;
    QString fromLabel, fromBox, toLabel, toBox;
    QString byStore;
    int byStoreWidth = 0;
    QString byKind;
    int byKindLeft = 0, byKindWidth = 0;
};

struct ListForm {
    QRadioButton* dateRange = nullptr;
    QRadioButton* allDates = nullptr;
    QLabel* fromLabel = nullptr;
    kvText* from = nullptr;
    QLabel* toLabel = nullptr;
    kvText* to = nullptr;
    QRadioButton* all = nullptr;
    QRadioButton* byStore = nullptr;
    QRadioButton* byKind = nullptr;
    QLabel* title = nullptr;
};

// The date row and the content row of a list (without the content's boxes).
ListForm BuildListFilter(QWidget* window, const ListNames& names);
// The count and sum row under a list's grid.
void BuildListFooter(QWidget* window, QLabel*& number, QLabel*& sum);
// The filter the two rows and the named box set.
SlipListFilter ListFilter(const ListForm& form, kvText* warehouse, kvText* type);
// A list query that failed: the error, a zero count and sum.
void ShowListError(const DbError& e, QLabel* number, QLabel* sum);
// The count of the rows and the sum of their amounts (the fifth column).
void ShowListCount(Recordset& rs, QLabel* number, QLabel* sum);

} // namespace slipparts
