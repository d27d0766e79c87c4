#pragma once
// Salary items (hSalaryItems): the save and delete of the salary item window
// as procedures on the book, and the renumbering of the sheet order.

#include "common/loaded_rows.h"

#include <QString>
#include <QStringList>

class Connection;

// What the window holds when "保存" is pressed.
struct SalaryItemEntry {
    QString loadedCode; // code of the item shown by a load (and then "修改"); empty for a new entry
    QString code;
    QString name;
    QString property;   // "A" to "D": the tag of the property lookup
    QString empTypeTag; // employee type number as the lookup's tag holds it
    QString empTypeName;
    bool plus = true;
    bool onSheet = true;
    int kind = 0;        // the kind option chosen on the item's tab (0 to 3)
    QString fixedAmount; // text of the fixed-amount box ("1200.00" or "￥1,200.00")
    QString baseItem;    // rate base item name
    QString percentText; // text of the rate box
    QString formula;     // the formula of the item's tab
    QString taxTypeId;   // property D
    QString taxTypeName;
    bool active = true;
};

enum class SalaryItemField { None, Code, Name, Property, Formula, TaxType };

struct SalaryItemSaveResult {
    bool saved = false;
    QString message; // empty when saved
    SalaryItemField focus = SalaryItemField::None;
    int tab = 0; // tab to show with the message (1 to 3), 0 to leave it
};

// The tab that shows items of a property: 1 for A and B, 2 for C, 3 for D, 0 otherwise.
int SalaryItemTab(const QString& property);

// The stored row of a salary item that the window loads and saves back (its
// place on the sheet left out: the list's own order moves it).
QVector<RowsRead> SalaryItemRows(const QString& code);

// Checks and stores the entry in one transaction: a new code is inserted with
// the next sheet position, the loaded code updated with the columns of its
// property and kind.
SalaryItemSaveResult SalaryItemSave(Connection& conn, const SalaryItemEntry& entry);

// Deletes the item unless a formula or rate base names it; returns the message
// to show (empty when deleted).
QString SalaryItemDelete(Connection& conn, const QString& code, const QString& name);

// Renumbers RankInSheet 1, 2, 3 ... in the order of the codes given, in one
// transaction (throws DbError after rolling back).
void SalaryItemRenumber(Connection& conn, const QStringList& codesInOrder);

// The sheet position of a new item: the listed items (in sheet order, up to the
// first one without a code) plus 1.
int SalaryItemNextRank(Connection& conn);
