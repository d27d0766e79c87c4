#pragma once
// Document numbers from the book's numbering rules (gAutoOddNumber): in date
// mode the prefix, today's date and a serial of the day; in counter mode the
// prefix and a stored counter that is moved past every number in use.
#include "platform/db/db_error.h"

#include <QString>

class Connection;
class Recordset;

// The numbering rule sysId as "select * from gAutoOddNumber where sysID=?"
// gives it (no row when the book has none), kept while the rules are
// unchanged: a save reads its rules several times, and a rule in date mode
// never changes. A counter moved, on this connection or by another one's
// commit, makes the next call read it afresh.
Recordset NumberRule(Connection& conn, const QString& sysId);

// The number a rule (as NumberRule gives it, with its row) gives now for
// table.keyColumn: in date mode the next of today's numbers, in counter mode
// the prefix and the stored counter. When the day's numbers are used up it
// throws NumbersUsedUpRefusal(document), or, without a document, gives an
// empty text to a caller that words its own refusal.
QString RuleNumber(Connection& conn, const Recordset& rule, const QString& table, const QString& keyColumn,
                   const QString& document = QString());

// The next number of the prefix for today: prefix + yyyymmdd + "001".."999".
// Empty when the day's 999 numbers are used up: the caller refuses its work
// with NumbersUsedUpRefusal, once, and writes nothing.
QString NextDateNumber(const QString& table, const QString& keyColumn, const QString& prefix);
QString NextDateNumber(Connection& conn, const QString& table, const QString& keyColumn, const QString& prefix);

// The refusal of work that needs a number of a date-mode rule whose serials
// of today are used up: the book's own (DbError::BookRefusal), saying
// msg::NumbersUsedUp(document), so every window shows it as it stands.
DbError NumbersUsedUpRefusal(const QString& document);

// After a save: moves a counter-mode rule's counter to the first value whose
// number is not yet used in table.keyColumn. A counter that would need more
// than 9 characters is left as it is (a save's transaction holds the book
// then, so nothing is shown).
void UpdateAutoNumber(const QString& sysId, const QString& table, const QString& keyColumn);
void UpdateAutoNumber(Connection& conn, const QString& sysId, const QString& table, const QString& keyColumn);
