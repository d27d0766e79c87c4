#pragma once
// Each employee's standing amounts (HSalaryAffirm) of the items entered each
// month, by item name.

#include "common/loaded_rows.h"

#include <QHash>
#include <QList>
#include <QString>

class Connection;

struct StandingAmount {
    QString itemId;
    QString itemName;
    QString amount;       // the cell's text; empty when the employee has none
    bool touched = false; // the user changed the cell since it was loaded
};

// The items entered each month (AccountType 0) in sheet order with the
// employee's amounts (empty text where there is none). A blank code gives the
// items with empty amounts.
QList<StandingAmount> EmpAffirmRead(Connection& conn, const QString& empId);
// The employee's stored amounts by item (keys by StandingItemKey), read at once.
QHash<QString, QString> EmpAffirmAmounts(Connection& conn, const QString& empId);
// The employee's stored amounts as the window loads and saves them back.
QVector<RowsRead> EmpAffirmRows(const QString& empId);
// Items are matched by name, blanks around and letter case aside, as the book compares them.
QString StandingItemKey(const QString& itemName);
// Writes the touched cells in one transaction: a number (also 0) is stored, an
// emptied cell removes the item's row for the employee; untouched cells write
// nothing. Returns the message to show ("保存完毕！" after the commit).
QString EmpAffirmSave(Connection& conn, const QString& empId, const QList<StandingAmount>& rows);
// Removes every standing amount of the employee; the error text, empty when done.
QString EmpAffirmDelete(Connection& conn, const QString& empId);
