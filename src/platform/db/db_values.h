#pragma once
// Date texts shared by the result reader and the Find/Filter criteria: what a
// DATETIME column or a #date# literal may hold, and the text a date is stored as.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace kvdb {

// Reads "yyyy-m-d", "yyyy/m/d", "yyyy年m月d日" or "m/d/yyyy", each with an
// optional time "h:mm[:ss]" after a blank or a "T". hasTime tells whether a
// time was given. False when the text is no date.
bool ParseDateText(QStringView text, QDateTime* out, bool* hasTime = nullptr);

// A date-time as the variant a DATETIME field holds: QDate when it has no time.
QVariant DateVariant(const QDateTime& dt, bool hasTime);

// The text a date or date-time parameter is stored as: "yyyy-mm-dd", with
// " hh:mm:ss" for a date-time, so stored dates sort as they compare.
QString StoredDateText(const QVariant& value);

} // namespace kvdb
