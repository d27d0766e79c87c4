#pragma once
// Document numbers from the book's numbering rules (gAutoOddNumber): in date
// mode the prefix, today's date and a serial of the day; in counter mode the
// prefix and a stored counter that is moved past every number in use.
#include <QString>

class Connection;

// The next number of the prefix for today: prefix + yyyymmdd + "001".."999".
// Returns an empty text (after telling the user) when the day's 999 numbers
// are used up.
QString NextDateNumber(const QString& table, const QString& keyColumn, const QString& prefix);
QString NextDateNumber(Connection& conn, const QString& table, const QString& keyColumn, const QString& prefix);

// After a save: moves a counter-mode rule's counter to the first value whose
// number is not yet used in table.keyColumn. A counter that would need more
// than 9 characters is left as it is and the user is told.
void UpdateAutoNumber(const QString& sysId, const QString& table, const QString& keyColumn);
void UpdateAutoNumber(Connection& conn, const QString& sysId, const QString& table, const QString& keyColumn);
