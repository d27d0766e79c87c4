#pragma once
// Dates shared by the result reader and the Find/Filter criteria: the value a
// DATETIME field holds and the text a date is stored as. Date texts are read
// by the runtime's date recognition with its stored forms (rt::ReadDateTime).
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace kvdb {

// A date-time as the variant a DATETIME field holds: QDate when it has no time.
QVariant DateVariant(const QDate& date, const QTime& time, bool hasTime);

// The text a date or date-time parameter is stored as: "yyyy-mm-dd", with
// " hh:mm:ss" for a date-time, so stored dates sort as they compare.
QString StoredDateText(const QVariant& value);

} // namespace kvdb
