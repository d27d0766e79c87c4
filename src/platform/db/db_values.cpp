// Date texts for the database layer.
#include "platform/db/db_values.h"

namespace kvdb {

QVariant DateVariant(const QDate& date, const QTime& time, bool hasTime) {
    if (!hasTime) return QVariant(date);
    return QVariant(QDateTime(date, time));
}

// The variant's type picks the form: a QDate of 5 March 2024 gives "2024-03-05".
QString StoredDateText(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QTime) return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    // Any other type goes through toDateTime, so a value that does not convert gives an empty
    // text.
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace kvdb
