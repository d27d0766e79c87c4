// Date texts for the database layer.
#include "platform/db/db_values.h"

namespace kvdb {

namespace {

// Reads an unsigned decimal of at most maxDigits digits at text[*i].
bool readInt(QStringView text, qsizetype* i, int maxDigits, int* value, int* digits = nullptr)
{
    int n = 0, v = 0;
    while (*i < text.size() && n < maxDigits && text[*i].isDigit()) {
        v = v * 10 + text[*i].digitValue();
        ++*i;
        ++n;
    }
    if (digits)
        *digits = n;
    *value = v;
    return n > 0;
}

bool readChar(QStringView text, qsizetype* i, QChar c)
{
    if (*i < text.size() && text[*i] == c) {
        ++*i;
        return true;
    }
    return false;
}

} // namespace

bool ParseDateText(QStringView text, QDateTime* out, bool* hasTime)
{
    text = text.trimmed();
    qsizetype i = 0;
    int a = 0, b = 0, c = 0, aDigits = 0;
    if (!readInt(text, &i, 4, &a, &aDigits) || i >= text.size())
        return false;
    int year = 0, month = 0, day = 0;
    const QChar sep = text[i];
    if (aDigits == 4 && (sep == u'-' || sep == u'/' || sep == u'.' || sep == u'年')) {
        ++i;
        if (!readInt(text, &i, 2, &b))
            return false;
        const QChar sep2 = sep == u'年' ? QChar(u'月') : sep;
        if (!readChar(text, &i, sep2) || !readInt(text, &i, 2, &c))
            return false;
        if (sep == u'年')
            readChar(text, &i, u'日');
        year = a, month = b, day = c;
    } else if (aDigits <= 2 && sep == u'/') { // m/d/yyyy
        ++i;
        int yDigits = 0;
        if (!readInt(text, &i, 2, &b) || !readChar(text, &i, u'/') || !readInt(text, &i, 4, &c, &yDigits)
            || yDigits != 4)
            return false;
        year = c, month = a, day = b;
    } else {
        return false;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    bool timeGiven = false;
    if (i < text.size()) {
        if (text[i] != u' ' && text[i] != u'T')
            return false;
        while (i < text.size() && (text[i] == u' ' || text[i] == u'T'))
            ++i;
        int h = 0, m = 0, s = 0;
        if (!readInt(text, &i, 2, &h) || !readChar(text, &i, u':') || !readInt(text, &i, 2, &m))
            return false;
        if (readChar(text, &i, u':') && !readInt(text, &i, 2, &s))
            return false;
        if (readChar(text, &i, u'.')) { // fractions of a second are dropped
            int ignored = 0;
            readInt(text, &i, 9, &ignored);
        }
        if (i != text.size())
            return false;
        time = QTime(h, m, s);
        if (!time.isValid())
            return false;
        timeGiven = true;
    }
    if (out)
        *out = QDateTime(date, time);
    if (hasTime)
        *hasTime = timeGiven;
    return true;
}

QVariant DateVariant(const QDateTime& dt, bool hasTime)
{
    if (!hasTime)
        return QVariant(dt.date());
    return QVariant(dt);
}

QString StoredDateText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace kvdb
