// Number and date recognition, Val, number-to-text, integer conversions,
// GBK byte lengths and the settable clock. Format patterns are in format.cpp.
#include "platform/runtime/runtime.h"

#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Saving a document allocates and frees some hundreds of kilobytes at a time
// (the engine's savepoint journals, result rows, texts). By default the
// allocator hands such memory back to the system as soon as it lies free at
// the top of the heap, or maps each large block anew, and the next document
// asks for it again: a system call and a flush of the processor's address
// tables each time, a third of a save's time. Free memory up to 64 MiB is
// kept, blocks under 32 MiB come from the heap, and the heap grows 16 MiB at
// a time. Set once, before main, in every program and tool (everything links
// this library).
[[maybe_unused]] const bool kHeapKept = [] {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    return true;
}();

} // namespace

namespace rt {

namespace {

const QChar kYuanWide(0xFFE5);   // "￥", the book's currency sign
const QChar kYuanNarrow(0x00A5); // "¥", typed on some keyboards

bool IsBlankChar(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

// Trims the blanks that recognition ignores around a text.
QStringView TrimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlankChar(s[b])) ++b;
    while (e > b && IsBlankChar(s[e - 1])) --e;
    return s.mid(b, e - b);
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Parses the strict number form: [sign][￥][sign] digits with grouping commas,
// one point, fraction digits, optional exponent. On success puts the plain
// form (sign, digits, point, exponent; no commas or currency) into plain.
// The double of a plain number form; false when it is none or not finite.
bool PlainToDouble(const QString& plain, double* value) {
    // Short forms, nearly all, are read straight from their characters (the
    // same correctly rounded value as the general conversion gives).
    char buffer[64];
    const qsizetype n = plain.size();
    if (n > 0 && n < qsizetype(sizeof buffer)) {
        for (qsizetype k = 0; k < n; ++k) buffer[k] = char(plain[k].unicode());
        double v = 0;
        const auto [end, ec] = std::from_chars(buffer, buffer + n, v);
        if (ec == std::errc() && end == buffer + n && std::isfinite(v)) {
            *value = v;
            return true;
        }
    }
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool ParseNumber(QStringView text, QString* plain, double* value = nullptr) {
    QStringView s = TrimBlanks(text);
    qsizetype i = 0;
    const qsizetype n = s.size();
    QString out;
    bool sign = false, currency = false;
    // A sign and a currency sign in either order ("-￥5", "￥-5").
    for (int k = 0; k < 2 && i < n; ++k) {
        if (!sign && (s[i] == u'-' || s[i] == u'+')) {
            if (s[i] == u'-') out += u'-';
            sign = true;
            ++i;
        } else if (!currency && (s[i] == kYuanWide || s[i] == kYuanNarrow)) {
            currency = true;
            ++i;
        }
    }
    int intDigits = 0, fracDigits = 0;
    while (i < n && (IsDigit(s[i]) || s[i] == u',')) {
        if (s[i] == u',') {
            // A grouping comma only stands after a digit and before a digit.
            if (intDigits == 0 || i + 1 >= n || !IsDigit(s[i + 1])) return false;
        } else {
            out += s[i];
            ++intDigits;
        }
        ++i;
    }
    if (i < n && s[i] == u'.') {
        out += u'.';
        ++i;
        while (i < n && IsDigit(s[i])) {
            out += s[i];
            ++fracDigits;
            ++i;
        }
    }
    if (intDigits + fracDigits == 0) return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        out += u'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) out += s[i++];
        int expDigits = 0;
        while (i < n && IsDigit(s[i])) {
            out += s[i++];
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    double v = 0;
    if (!PlainToDouble(out, &v)) return false;
    if (plain) *plain = out;
    if (value) *value = v;
    return true;
}

// Reads 1 or 2 (up to max) digits at i; -1 when there is none.
int ReadInt(QStringView s, qsizetype& i, int maxDigits) {
    int v = 0, count = 0;
    while (i < s.size() && IsDigit(s[i]) && count < maxDigits) {
        v = v * 10 + s[i].digitValue();
        ++i;
        ++count;
    }
    return count == 0 ? -1 : v;
}

void SkipBlanks(QStringView s, qsizetype& i) {
    while (i < s.size() && IsBlankChar(s[i])) ++i;
}

const QChar kYearSign(0x5E74);  // 年
const QChar kMonthSign(0x6708); // 月
const QChar kDaySign(0x65E5);   // 日

// The recognised date forms: "yyyy年m月d日", "yyyy-m-d", "yyyy/m/d", each
// optionally followed by "h:m" or "h:m:s". The closing "日" may be missing
// ("yyyy年mm月dd" is written by the voucher posting). With storedForms also
// "yyyy.m.d", "m/d/yyyy", a "T" before the time and fractions of a second.
bool ParseDateTime(QStringView text, QDate* date, QTime* time, bool* hasTime, bool storedForms) {
    QStringView s = storedForms ? text.trimmed() : TrimBlanks(text);
    qsizetype i = 0;
    const int first = ReadInt(s, i, 4);
    if (first < 0 || i >= s.size()) return false;
    const QChar sep = s[i];
    int y = 0, m = 0, d = 0;
    bool daySign = false;
    if (i == 4 && (sep == u'-' || sep == u'/' || sep == kYearSign || (storedForms && sep == u'.'))) {
        const QChar sep2 = sep == kYearSign ? kMonthSign : sep;
        ++i;
        y = first;
        m = ReadInt(s, i, 2);
        if (m < 0 || i >= s.size() || s[i] != sep2) return false;
        ++i;
        d = ReadInt(s, i, 2);
        if (d < 0) return false;
        if (sep == kYearSign && i < s.size() && s[i] == kDaySign) {
            ++i;
            daySign = true;
        }
    } else if (storedForms && i <= 2 && sep == u'/') { // m/d/yyyy
        ++i;
        m = first;
        d = ReadInt(s, i, 2);
        if (d < 0 || i >= s.size() || s[i] != u'/') return false;
        ++i;
        const qsizetype at = i;
        y = ReadInt(s, i, 4);
        if (y < 0 || i - at != 4) return false;
    } else {
        return false;
    }
    if (!daySign && i < s.size() && IsDigit(s[i])) return false;
    const QDate dt(y, m, d);
    if (!dt.isValid() || y < 100) return false;
    QTime tm(0, 0, 0);
    const bool timeGiven = i < s.size();
    if (timeGiven) {
        const qsizetype before = i;
        if (storedForms) {
            while (i < s.size() && (s[i].isSpace() || s[i] == u'T')) ++i;
        } else {
            SkipBlanks(s, i);
        }
        // A time must be set apart by a blank, except after the closing "日".
        if (i == before && !daySign) return false;
        const int h = ReadInt(s, i, 2);
        if (h < 0 || i >= s.size() || s[i] != u':') return false;
        ++i;
        const int mi = ReadInt(s, i, 2);
        if (mi < 0) return false;
        int sec = 0;
        if (i < s.size() && s[i] == u':') {
            ++i;
            sec = ReadInt(s, i, 2);
            if (sec < 0) return false;
            if (storedForms && i < s.size() && s[i] == u'.') {
                ++i;
                while (i < s.size() && IsDigit(s[i])) ++i;
            }
        }
        if (i != s.size()) return false;
        if (h > 23 || mi > 59 || sec > 59) return false;
        tm = QTime(h, mi, sec);
    }
    if (date) *date = dt;
    if (time) *time = tm;
    if (hasTime) *hasTime = timeGiven;
    return true;
}

QDateTime gFixedNow; // invalid: the system clock

} // namespace

bool ReadNumber(QStringView text, double* value) {
    // Plain decimals ("-1234.5", the bulk of what grids and results hold) are
    // read directly; everything else goes through the full rules.
    const qsizetype n = text.size();
    if (n > 0 && n < 32) {
        char buf[32];
        bool plain = true, point = false, digit = false;
        for (qsizetype i = 0; plain && i < n; ++i) {
            const char16_t ch = text[i].unicode();
            if (ch >= u'0' && ch <= u'9')
                digit = true;
            else if (ch == u'.' && !point)
                point = true;
            else
                plain = ch == u'-' && i == 0;
            buf[i] = char(ch);
        }
        if (plain && digit) {
            double v = 0;
            const auto [end, ec] = std::from_chars(buf, buf + n, v);
            if (ec == std::errc() && end == buf + n) {
                if (value) *value = v;
                return true;
            }
        }
    }
    double v = 0;
    if (!ParseNumber(text, nullptr, &v)) return false;
    if (value) *value = v;
    return true;
}

bool ReadDateTime(QStringView text, QDate* date, QTime* time, bool* hasTime, bool storedForms) {
    return ParseDateTime(text, date, time, hasTime, storedForms);
}

bool IsNumeric(const QString& text) { return ParseNumber(text, nullptr); }

double ToDouble(const QString& text) {
    double v = 0;
    return ReadNumber(text, &v) ? v : 0.0;
}

double Val(const QString& text) {
    // Blanks, tabs and line feeds are ignored wherever they stand.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (n >= 2 && s[0] == u'&') {
        const QChar k = s[1].toUpper();
        int base = k == u'H' ? 16 : k == u'O' ? 8 : 0;
        if (base) {
            double v = 0;
            for (i = 2; i < n; ++i) {
                const int dv = s[i].isDigit() ? s[i].digitValue()
                                              : (base == 16 && s[i].toUpper() >= u'A' && s[i].toUpper() <= u'F'
                                                     ? s[i].toUpper().unicode() - 'A' + 10
                                                     : -1);
                if (dv < 0 || dv >= base) break;
                v = v * base + dv;
            }
            return v;
        }
    }
    QString out;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        if (s[i] == u'-') out += u'-';
        ++i;
    }
    int digits = 0;
    while (i < n && IsDigit(s[i])) {
        out += s[i++];
        ++digits;
    }
    if (i < n && s[i] == u'.') {
        out += u'.';
        ++i;
        while (i < n && IsDigit(s[i])) {
            out += s[i++];
            ++digits;
        }
    }
    if (digits == 0) return 0.0;
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        QString ex = QStringLiteral("e");
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ex += s[j++];
        int ed = 0;
        while (j < n && IsDigit(s[j])) {
            ex += s[j++];
            ++ed;
        }
        if (ed > 0) out += ex;
    }
    const double v = out.toDouble();
    return std::isfinite(v) ? v : 0.0;
}

bool IsDate(const QString& text) { return ParseDateTime(text, nullptr, nullptr, nullptr, false); }

QDate ToDate(const QString& text) {
    QDate d;
    return ParseDateTime(text, &d, nullptr, nullptr, false) ? d : QDate();
}

QDate TypedDate(const QString& text) {
    const QStringView s = TrimBlanks(text);
    if (s.size() == 8 && std::all_of(s.begin(), s.end(), IsDigit)) {
        const int y = s.first(4).toInt(), m = s.sliced(4, 2).toInt(), d = s.sliced(6).toInt();
        // Years below 100 are no date here, as in ToDate.
        return y >= 100 ? QDate(y, m, d) : QDate();
    }
    return ToDate(text);
}

QDateTime ToDateTime(const QString& text) {
    QDate d;
    QTime t;
    return ParseDateTime(text, &d, &t, nullptr, false) ? QDateTime(d, t) : QDateTime();
}

namespace {

// The general number text: at most `digits` significant digits, trailing
// zeros and a bare point dropped, the exponent form only below 1E-4 or from
// 10^digits up, written as "1E+20" / "1E-05".
QString GeneralText(double value, int digits) {
    if (digits == 15) {
        char16_t room[kNumberTextRoom];
        if (const int n = NumberTextInto(value, room)) return QString(reinterpret_cast<const QChar*>(room), n);
    }
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (value == 0) return QStringLiteral("0"); // also negative zero
    QString s = QString::number(value, 'G', digits);
    const qsizetype e = s.indexOf(u'E');
    if (e >= 0) {
        // Mantissa trailing zeros are already gone; make the exponent two digits at least.
        QString mant = s.left(e);
        QString ex = s.mid(e + 1);
        QChar sign = u'+';
        if (!ex.isEmpty() && (ex[0] == u'+' || ex[0] == u'-')) {
            sign = ex[0];
            ex = ex.mid(1);
        }
        while (ex.size() > 2 && ex.startsWith(u'0')) ex.remove(0, 1);
        while (ex.size() < 2) ex.prepend(u'0');
        return mant + u'E' + sign + ex;
    }
    return s;
}

} // namespace

namespace {

// An amount a sum has left a hair off its cents (100 + 0.07): its shortest
// text is longer than fifteen digits, but rounded to fifteen it reads as
// the cents when it lies well within half a unit of the fifteenth digit of
// them. Returns the length, or 0 when the value is not such an amount.
int CentsTextInto(qint64 cents, char16_t* out);

int NearCentsTextInto(double value, char16_t* out) {
    const double scaled = value * 100;
    if (!(std::fabs(scaled) < 1e15)) return 0;
    const qint64 cents = std::llround(scaled);
    if (cents == 0 || std::fabs(value - double(cents) / 100) > std::fabs(value) * 3e-16) return 0;
    return CentsTextInto(cents, out);
}

// The text of a whole number of cents, without trailing zeros.
int CentsTextInto(qint64 cents, char16_t* out) {
    const bool negative = cents < 0;
    if (negative) cents = -cents;
    char digits[24];
    const int nd = int(std::to_chars(digits, digits + sizeof digits, cents / 100).ptr - digits);
    int n = 0;
    if (negative) out[n++] = u'-';
    for (int i = 0; i < nd; ++i) out[n++] = char16_t(digits[i]);
    const int fraction = int(cents % 100);
    if (fraction != 0) {
        out[n++] = u'.';
        out[n++] = char16_t(u'0' + fraction / 10);
        if (fraction % 10 != 0) out[n++] = char16_t(u'0' + fraction % 10);
    }
    return n;
}

} // namespace

// The general text of a double (NumberText: fifteen significant digits, no
// trailing zeros) written straight into out, for the common case of a
// value between 0.0001 and 10^15 whose shortest exact text has at most
// fifteen digits. Fifteen digits always survive a round trip through a
// double, so that shortest text is also the value rounded to fifteen digits,
// and in this range the general text is plain decimal notation. Returns the
// length, or 0 when the value needs the full conversion.
int NumberTextInto(double value, char16_t* out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) return 0;
    // Most values are amounts and quantities of whole cents. Such a value is
    // the double nearest its cents over 100 (the division rounds exactly),
    // so the cents' text reads back as the value and, having at most fifteen
    // digits below 10^13, is its shortest text.
    if (magnitude >= 0.01 && magnitude < 1e13) {
        const qint64 cents = std::llround(value * 100);
        if (double(cents) / 100 == value) return CentsTextInto(cents, out);
    }
    char buf[40];
    char* end = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific).ptr;
    *end = 0; // "-d.ddde-XX"
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[24];
    int nd = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits[nd++] = *p;
    if (*p != 'e') return 0;
    if (nd > 15) return NearCentsTextInto(value, out);
    int exp10 = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exp10);
    while (nd > 1 && digits[nd - 1] == '0') --nd;
    int n = 0;
    if (negative) out[n++] = u'-';
    if (exp10 < 0) {
        out[n++] = u'0';
        out[n++] = u'.';
        for (int i = -1; i > exp10; --i) out[n++] = u'0';
        for (int i = 0; i < nd; ++i) out[n++] = char16_t(digits[i]);
    } else {
        for (int i = 0; i <= exp10; ++i) out[n++] = i < nd ? char16_t(digits[i]) : u'0';
        if (nd > exp10 + 1) {
            out[n++] = u'.';
            for (int i = exp10 + 1; i < nd; ++i) out[n++] = char16_t(digits[i]);
        }
    }
    return n;
}

QString NumberText(double value) { return GeneralText(value, 15); }
QString SingleText(float value) { return GeneralText(double(value), 7); }

QString ToText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        if (value.typeId() == QMetaType::QString) return QString();
        if (!value.isValid()) return QString();
    }
    switch (value.typeId()) {
        case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double: return NumberText(value.toDouble());
        case QMetaType::Float: return SingleText(value.toFloat());
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::LongLong: return QString::number(value.toLongLong());
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULong:
        case QMetaType::ULongLong: return QString::number(value.toULongLong());
        case QMetaType::QDate: {
            const QDate d = value.toDate();
            return d.isValid() ? d.toString(QStringLiteral("yyyy-M-d")) : QString();
        }
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            return t.isValid() ? t.toString(QStringLiteral("H:mm:ss")) : QString();
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid()) return QString();
            const QString d = dt.date().toString(QStringLiteral("yyyy-M-d"));
            if (dt.time() == QTime(0, 0)) return d;
            return d + u' ' + dt.time().toString(QStringLiteral("H:mm:ss"));
        }
        default: return value.toString();
    }
}

namespace {

template <typename T>
T RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value); // the default mode rounds half to even
    if (r >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (r <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    return T(r);
}

} // namespace

qint64 CLng(double value) { return RoundHalfEven<qint64>(value); }
int CInt(double value) { return RoundHalfEven<int>(value); }
double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

// Every non-ASCII character counts two bytes, as in the GBK code page; a
// character outside the basic plane (a surrogate pair) also counts two.
int GbkLength(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            n += 1;
        } else {
            n += 2;
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        }
    }
    return n;
}

QString LeftGbk(const QString& text, int bytes) {
    int n = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        qsizetype len = 1;
        int w = 1;
        if (c.unicode() >= 0x80) {
            w = 2;
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) len = 2;
        }
        if (n + w > bytes) break;
        n += w;
        i += len;
    }
    return text.left(i);
}

QDate Today() { return Now().date(); }

QDateTime Now() {
    if (gFixedNow.isValid()) return gFixedNow;
    return QDateTime::currentDateTime();
}

void SetToday(const QDateTime& now) { gFixedNow = now; }

} // namespace rt
