#pragma once
// Reading fields without Null, writing values as SQL literals, positioning a
// lookup recordset on a typed code or name.
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>

// The field's value; for Null a default by the field's type: 0 for 32-bit
// integer, single, double, currency, byte and decimal fields, the text "0:00"
// for date and time fields, false for yes/no fields, the empty text for any
// other type (16-bit integers included). Any failure to read gives the empty
// text; it never throws.
QVariant FieldValue(const Field& field);

// The literal kinds of ToSqlValue.
enum SqlValueKind { kSqlText = 0, kSqlNumber = 1, kSqlDate = 2, kSqlYesNo = 3 };

// The value as an SQL literal of the given kind. An empty value gives "Null".
//  text:   cut to byteLimit GBK bytes when byteLimit > 0 (never half a
//          character), apostrophes doubled, between apostrophes; not trimmed.
//  number: the plain number text, or "Null" when the value is no number.
//  date:   "." read as "-"; the date as 'yyyy-mm-dd', or "Null".
//  yes/no: "1" or "0" for exactly "true"/"false" in any case, or for a
//          number (true unless 0), else "Null".
// Any other kind gives the empty text.
QString ToSqlValue(const QString& value, int kind, int byteLimit = 0);

// Moves the recordset to the first row whose column col1 equals the typed
// value, else (when col2 is not empty) to the first row whose col2 equals it.
// True when a row was found; false leaves the recordset where it was (also
// before the first or after the last row). Failing steps are passed over.
bool FindCodeOrName(Recordset& rs, const QString& typed, const QString& col1, const QString& col2 = QString());
