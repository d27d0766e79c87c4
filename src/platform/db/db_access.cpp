// DbAccess: key filters, number format patterns, SQL escape and opening databases.
#include "platform/db/db_access.h"

namespace {

// Helpers for key input, number patterns, SQL text and opening databases. The two key filters
// return the key code to accept a key and 0 to drop it, and let codes from 0 up to this limit
// through so that control keys such as Backspace keep working.
constexpr int kFirstPrintable = 32;

int digitsAfter(const QString& text, qsizetype from) {
    int n = 0;
    for (qsizetype i = from; i < text.size(); ++i)
        if (text[i].isDigit()) ++n;
    return n;
}

} // namespace

int DbAccess::FilterNumberKey(int keyCode, const QString& text, int decimals, int selStart, int selLength,
                              bool allowNegative) {
    if (keyCode >= 0 && keyCode < kFirstPrintable) return keyCode;
    const int start = qBound(0, selStart, int(text.size()));
    const int length = qBound(0, selLength, int(text.size()) - start);
    // The text that stays around the typed key, and where the key lands.
    const QString rest = text.left(start) + text.mid(start + length);
    const bool beforeMinus = start == 0 && rest.startsWith(u'-');
    const qsizetype point = rest.indexOf(u'.');

    if (keyCode >= '0' && keyCode <= '9') {
        if (beforeMinus) return 0;
        // Only digits landing behind the point are limited: with two decimals, "1.25" refuses a
        // digit at its end but takes one before the point.
        if (point >= 0 && start > point && digitsAfter(rest, point + 1) >= qMax(0, decimals)) return 0;
        return keyCode;
    }
    if (keyCode == '.') {
        if (decimals <= 0 || point >= 0 || beforeMinus) return 0;
        // The digits behind the new point must fit: with two decimals, "1234" takes a point after
        // 12 but not after 1.
        return digitsAfter(rest, start) <= decimals ? keyCode : 0;
    }
    if (keyCode == '-') {
        if (!allowNegative || start != 0 || rest.contains(u'-')) return 0;
        return keyCode;
    }
    return 0;
}

QString DbAccess::NumberFormat(int decimals) {
    if (decimals <= 0) return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, u'0');
}

QString DbAccess::SqlEscape(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return escaped;
}

int DbAccess::FilterCharKey(int keyCode, const QString& chars, bool onlyListed, bool onlyListed2) {
    if (keyCode >= 0 && keyCode < kFirstPrintable) return keyCode;
    // The bound keeps the cast from wrapping a larger code onto an unrelated character.
    const bool listed = keyCode <= 0xFFFF && chars.contains(QChar(char16_t(keyCode)));
    // Both flags true admit only the listed characters; both false admit all but those.
    if (listed) return onlyListed ? keyCode : 0;
    return onlyListed2 ? 0 : keyCode;
}

ConnectionPtr DbAccess::OpenDatabase(const QString& path) {
    auto conn = std::make_shared<Connection>();
    try {
        conn->Open(path);
    } catch (const DbError&) {
        return nullptr;
    }
    return conn;
}
