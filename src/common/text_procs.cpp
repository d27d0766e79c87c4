#include "common/text_procs.h"

#include "common/kit/form_controls.h"
#include "platform/runtime/runtime.h"

#include <cmath>

namespace {

const QString kDatePattern = QStringLiteral("yyyy年mm月dd日");

// The text as a date text, or the fallback when it reads as no date.
QString DateTextOr(const QString& text, const QDate& fallback) {
    const QDate d = rt::TypedDate(TrimSpaces(text));
    return rt::Format(d.isValid() ? d : fallback, kDatePattern);
}

QDate FirstOfMonth() {
    const QDate today = rt::Today();
    return QDate(today.year(), today.month(), 1);
}

} // namespace

QString TrimSpaces(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    return text.mid(b, e - b);
}

bool IsBlank(const QString& text) { return TrimSpaces(text).isEmpty(); }

QString SqlQuote(const QString& text) {
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return TrimSpaces(s);
}

QString EscapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out;
}

QString LikeContains(const QString& text) { return u'%' + EscapeLike(text) + u'%'; }

QString LikeStartsWith(const QString& text) { return EscapeLike(text) + u'%'; }

QString LikeEscape() { return QStringLiteral(" ESCAPE '\\'"); }

bool IsNumber(const QString& text) { return !IsBlank(text) && rt::IsNumeric(text); }

QString MoneyToNumText(const QString& text) {
    if (!IsNumber(text)) return QStringLiteral("0");
    QString s = text;
    s.remove(QChar(0xFFE5)); // ￥
    s.remove(QChar(0x00A5)); // ¥, which number reading accepts as well
    s.remove(u',');
    return s;
}

double RoundTo(double value, int digits) {
    // Each step is rounded to a double on its own, exactly as the steps are
    // written: volatile keeps the compiler from fusing the multiply and add.
    // Powers of ten up to 10^22 are exact doubles: the table gives what pow
    // gives, without its cost in long fills.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double p = digits >= 0 && digits <= 22 ? kPowers[digits] : std::pow(10.0, digits);
    volatile double t = value * p;
    // A value too large to scale has no decimals left to round.
    if (!std::isfinite(t)) return value;
    const double sign = value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0;
    volatile double u = t + 0.5 * sign;
    const double w = std::trunc(u);
    return w / p + 0.0; // + 0.0 turns a negative zero into zero
}

QString DateTextOrToday(const QString& text) { return DateTextOr(text, rt::Today()); }

QString NormalizeDateText(const QString& text) { return DateTextOr(text, FirstOfMonth()); }

QString DateTextOrBlank(const QString& text) {
    const QDate d = rt::TypedDate(TrimSpaces(text));
    return d.isValid() ? rt::Format(d, kDatePattern) : QString();
}

QString NoCaseKey(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return text;
}
