// Format(value, pattern): the numeric and date patterns of the old runtime.
//
// Numbers are rounded half away from zero on their decimal text (the value
// written with 15 significant digits), so 2.675 with "0.00" gives "2.68" even
// though the stored double is a little below 2.675.
#include "platform/runtime/runtime.h"

#include <QHash>
#include <QTime>
#include <charconv>
#include <cmath>

namespace rt {

namespace {

// ---------------------------------------------------------------- patterns

// Splits a pattern at ";" outside quotes and backslash escapes.
QStringList SplitSections(const QString& pattern) {
    // Quotes and backslashes are copied into the sections as they stand, because TokenizeNumber
    // reads them again and needs them to tell literals from placeholders. The list has at least
    // one item, even for an empty pattern, so FormatNumber may index secs[0] without a check.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') {
            // A backslash inside quotes is plain text here, so the closing quote after it still
            // ends the quoted part. Outside quotes it takes the next character along, which keeps
            // an escaped ";" from splitting the pattern.
            quoted = !quoted;
        } else if (!quoted && c == u'\\' && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
            continue;
        } else if (!quoted && c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last section has no ";" after it, so it is added here. A pattern that ends in ";" thus
    // gets an empty last section, which FormatNumber treats as not given.
    out << cur;
    return out;
}

// Either case counts, as FormatDate lowers the letter in the same way. Both use this one list: a
// letter added here also needs a case in FormatDate's switches, or it would be swallowed there
// without output.
bool IsDateLetter(QChar c) {
    switch (c.toLower().unicode()) {
        case 'y':
        case 'm':
        case 'd':
        case 'h':
        case 'n':
        case 's':
        case 'q':
        case 'w': return true;
        default: return false;
    }
}

// A pattern is a date pattern when it holds a date or time letter outside
// quotes; anything else is a number pattern.
bool IsDatePattern(const QString& pattern) {
    // One bare letter is enough to decide: "0 d" is a date pattern, while "0 \d" and a quoted "d"
    // after the 0 stay number patterns. The quote and backslash rules must match those of
    // SplitSections and the two formatters.
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\')
            ++i;
        else if (IsDateLetter(c))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- numbers

enum class Tok { Zero, Hash, Point, Comma, Percent, Literal };
struct NumToken {
    Tok kind;
    QString text; // for literals
};

QVector<NumToken> TokenizeNumber(const QString& section) {
    QVector<NumToken> out;
    // Neighbouring literal characters are joined into one token, so a run of plain text is written
    // in one step.
    auto literal = [&out](const QString& t) {
        if (!out.isEmpty() && out.back().kind == Tok::Literal)
            out.back().text += t;
        else
            out.push_back({Tok::Literal, t});
    };
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            // A quote that is not closed runs to the end of the section. Setting i to stop lands
            // on the closing quote, which the loop's own step then passes over.
            const qsizetype stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < section.size()) literal(QString(section[++i]));
        } else if (c == u'0') {
            out.push_back({Tok::Zero, {}});
        } else if (c == u'#') {
            out.push_back({Tok::Hash, {}});
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            out.push_back({Tok::Point, {}});
        } else if (c == u',') {
            out.push_back({Tok::Comma, {}});
        } else if (c == u'%') {
            out.push_back({Tok::Percent, {}});
        } else {
            literal(QString(c));
        }
    }
    return out;
}

// A non-negative decimal: value = 0.digits × 10^pointPos.
struct Decimal {
    // Significant digits without trailing zeros. Empty means the value is 0.
    QString digits;
    // May be negative or larger than the number of digits: 0.05 is "5" with -1, and 1200 is "12"
    // with 4.
    int pointPos = 0;
};

Decimal ToDecimal(double absValue) {
    Decimal d;
    // Zero and values that are not finite come back with no digits, which the rest of the code
    // reads as 0. Format sends the values that are not finite elsewhere before they get here.
    if (absValue == 0 || !std::isfinite(absValue)) return d;
    // Whole numbers and amounts in cents, most of what is formatted: their
    // digits are those of the cents. A decimal of at most 15 significant
    // digits is what the 15-digit writing of its nearest double gives back.
    const double cents = std::round(absValue * 100);
    // Dividing back must give the very same double, or the value has more than two decimals: 2.675
    // rounds to 268 cents, 2.68 is not 2.675, and the 15-digit way below is taken. Below 1e15 the
    // cents also fit a qint64 and a double exactly.
    if (cents < 1e15 && cents / 100 == absValue) {
        d.digits = QString::number(qint64(cents));
        // The cents have two digits after the point: 1234.5 gives "123450" with the point at 4,
        // then "12345" once the trailing zero is gone. For 0.05 the digits are "5" and the point
        // is at -1.
        d.pointPos = int(d.digits.size()) - 2;
        while (d.digits.endsWith(u'0')) d.digits.chop(1);
        return d;
    }
    const QString s = QString::number(absValue, 'e', 14); // d.dddddddddddddde+XX
    const qsizetype e = s.indexOf(u'e');
    d.digits = s.left(e);
    d.digits.remove(u'.');
    // The exponent form has one digit before its point while Decimal has none, hence the 1 added:
    // 2.675 is written with e+00 and gets pointPos 1.
    d.pointPos = s.mid(e + 1).toInt() + 1;
    while (d.digits.endsWith(u'0')) d.digits.chop(1);
    return d;
}

// Rounds half away from zero to `decimals` places after the point.
void RoundDecimal(Decimal& d, int decimals) {
    // keep is how many digits survive. If it reaches past the last digit there is nothing to cut,
    // and digits[keep] below would not exist.
    const qsizetype keep = qsizetype(d.pointPos) + decimals;
    if (keep >= d.digits.size()) return;
    // The first digit lies more than one place beyond the last one shown, so the value is under a
    // tenth of the last place and rounds to 0.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // The first dropped digit alone decides. keep may be 0 here: 0.005 to two places is "5" with
    // pointPos -2, so all digits go, and the carry below leaves "1" with pointPos -1, which is
    // 0.01.
    const bool up = d.digits[keep] >= u'5';
    d.digits.truncate(keep);
    if (up) {
        // The carry runs left through the nines. For 9.995 to two places, "999" becomes "000", no
        // digit is left to raise, a 1 goes in front and the point moves right: "1" with pointPos
        // 2, which is 10.
        qsizetype i = keep - 1;
        while (i >= 0 && d.digits[i] == u'9') d.digits[i--] = u'0';
        if (i >= 0) {
            d.digits[i] = QChar(d.digits[i].unicode() + 1);
        } else {
            d.digits.prepend(u'1');
            ++d.pointPos;
        }
    }
    while (d.digits.endsWith(u'0')) d.digits.chop(1);
}

struct NumberResult {
    QString text;
    // Taken from the digits after rounding, so that FormatNumber can see when a negative value has
    // nothing left to show and drop its sign.
    bool zero = true; // every shown digit is 0
};

// What a number section asks for, worked out once per section text: a
// column or a report formats thousands of values with the same pattern.
struct SectionPlan {
    QVector<NumToken> toks;
    // Index of the point's token, or the number of tokens when there is no point. Placeholders
    // before it belong to the whole part, those after it to the fraction.
    qsizetype intEnd = 0;
    // nInt and nFrac count the placeholders on each side of the point; minInt and minFrac are the
    // digits written even when they are 0. percents and scale count the signs and commas that move
    // the point.
    int nInt = 0, minInt = 0, nFrac = 0, minFrac = 0, percents = 0, scale = 0;
    bool grouping = false;
};

SectionPlan MakePlan(const QString& section) {
    SectionPlan plan;
    const QVector<NumToken> toks = TokenizeNumber(section);
    qsizetype pointAt = -1;
    for (qsizetype i = 0; i < toks.size(); ++i)
        if (toks[i].kind == Tok::Point) {
            pointAt = i;
            break;
        }
    const qsizetype intEnd = pointAt < 0 ? toks.size() : pointAt;

    auto isDigitTok = [](Tok k) { return k == Tok::Zero || k == Tok::Hash; };
    int nInt = 0, minInt = 0, nFrac = 0, minFrac = 0, percents = 0, scale = 0;
    bool grouping = false;
    // The last whole-part placeholder has to be known before the main loop, since a comma's
    // meaning depends on whether a digit still follows it. "#,##0" groups, while the second comma
    // of "#,##0," divides by a thousand.
    qsizetype lastIntDigit = -1;
    for (qsizetype i = 0; i < intEnd; ++i)
        if (isDigitTok(toks[i].kind)) lastIntDigit = i;
    bool seenZero = false;
    for (qsizetype i = 0; i < toks.size(); ++i) {
        const Tok k = toks[i].kind;
        if (k == Tok::Percent) ++percents;
        if (i < intEnd) {
            if (isDigitTok(k)) {
                ++nInt;
                if (k == Tok::Zero) seenZero = true;
                // From the first 0 onward a # counts as well, because a forced digit needs those
                // to its right: "0##" asks for at least three digits, "#,##0" for one.
                if (seenZero) ++minInt;
            } else if (k == Tok::Comma) {
                // Commas after the last digit scale by a thousand; others group.
                if (lastIntDigit >= 0 && i > lastIntDigit)
                    ++scale;
                else
                    grouping = true;
            }
        } else if (i > intEnd && isDigitTok(k)) {
            ++nFrac;
            // The last 0 sets the minimum, whatever # stands before it: "0.0##" needs one decimal,
            // "0.##0" three.
            if (k == Tok::Zero) minFrac = nFrac;
        }
    }

    plan.toks = toks;
    plan.intEnd = intEnd;
    plan.nInt = nInt;
    plan.minInt = minInt;
    plan.nFrac = nFrac;
    plan.minFrac = minFrac;
    plan.percents = percents;
    plan.scale = scale;
    plan.grouping = grouping;
    return plan;
}

const SectionPlan& PlanOf(const QString& section) {
    // A pass formats many values with one pattern: the section used last is
    // answered without hashing it.
    thread_local bool known = false;
    // The caches are kept per thread, so no lock is needed. The reference returned is to lastPlan,
    // which the next call with another section overwrites; a caller must be done with it before
    // asking for another plan.
    thread_local QString lastSection;
    thread_local SectionPlan lastPlan;
    if (known && lastSection == section) return lastPlan;
    thread_local QHash<QString, SectionPlan> plans;
    auto hit = plans.constFind(section);
    if (hit != plans.constEnd()) {
        lastSection = section;
        lastPlan = *hit;
        known = true;
        return lastPlan;
    }
    if (plans.size() >= 512) plans.clear(); // patterns are few; a bound all the same
    // The plan is copied out of the hash, so a later clear of plans leaves lastPlan intact.
    lastPlan = *plans.insert(section, MakePlan(section));
    lastSection = section;
    known = true;
    return lastPlan;
}

NumberResult FormatSection(double absValue, const QString& section) {
    const SectionPlan& plan = PlanOf(section);
    const QVector<NumToken>& toks = plan.toks;
    const qsizetype intEnd = plan.intEnd;
    const int nInt = plan.nInt, minInt = plan.minInt, nFrac = plan.nFrac, minFrac = plan.minFrac;
    const int percents = plan.percents, scale = plan.scale;
    const bool grouping = plan.grouping;

    Decimal d = ToDecimal(absValue);
    // A percent sign moves the point two places right, a scaling comma three left: 0.256 with
    // "0.0%" shows 25.6%, and 1234567 with "#,##0," shows 1,235. This must come before rounding,
    // which works on the places shown. Zero is left out, as a moved point would pad it to "00"
    // below.
    if (!d.digits.isEmpty()) d.pointPos += 2 * percents - 3 * scale;
    RoundDecimal(d, nFrac);

    // The digits carry no trailing zeros, so those of a whole number are put back up to the point:
    // "12" with pointPos 4 becomes "1200". A value below 1 has no whole digits at all.
    QString intDigits = d.pointPos > 0 ? d.digits.left(d.pointPos) : QString();
    while (intDigits.size() < d.pointPos) intDigits += u'0';
    QString frac;
    for (int k = 0; k < nFrac; ++k) {
        // A negative index stands for a zero between the point and the first digit: 0.05 has
        // pointPos -1, so the first place gives 0 and the second 5.
        const int idx = d.pointPos + k;
        frac += (idx >= 0 && idx < d.digits.size()) ? d.digits[idx] : QChar(u'0');
    }
    NumberResult res;
    res.zero = d.digits.isEmpty();
    // Zeros at the end of the fraction go until a place a 0 asks for: 1.5 with "0.0##" leaves "5"
    // of "500". The point itself is written regardless, so 2 with "0.##" gives "2.".
    int fracKeep = nFrac;
    while (fracKeep > minFrac && frac[fracKeep - 1] == u'0') --fracKeep;

    QString S = intDigits;
    while (S.size() < minInt) S.prepend(u'0');
    const int len = int(S.size());
    auto emitDigit = [&](int j) {
        // A comma goes before a digit when the digits from it to the end make whole groups of
        // three. Counting in S rather than in the pattern keeps this right for numbers longer than
        // the pattern.
        if (grouping && j > 0 && (len - j) % 3 == 0) res.text += u',';
        res.text += S[j];
    };

    // k counts the whole-part placeholders passed, q those of the fraction.
    int k = 0, q = 0;
    for (qsizetype i = 0; i < toks.size(); ++i) {
        const NumToken& t = toks[i];
        switch (t.kind) {
            case Tok::Zero:
            case Tok::Hash:
                if (i < intEnd) {
                    if (k == 0) {
                        // The first placeholder takes the digits the others have no room for, so
                        // no digit is lost and literals keep their place from the right. With
                        // "#-##", 12345 has len 5 and nInt 3: three digits here, then one each,
                        // giving "123-45".
                        for (int j = 0; j < len - (nInt - 1); ++j) emitDigit(j);
                    } else {
                        // Digits are aligned to the right. A negative j means the number is
                        // shorter than the pattern, and this placeholder writes nothing: 5 with
                        // "###" is written by the last # alone.
                        const int j = len - (nInt - k);
                        if (j >= 0) emitDigit(j);
                    }
                    ++k;
                } else {
                    if (q < fracKeep) res.text += frac[q];
                    ++q;
                }
                break;
            case Tok::Point:
                // Without placeholders before the point, the whole part would have no place to go
                // and is written here: 12.5 with ".00" gives "12.50".
                if (nInt == 0)
                    for (int j = 0; j < len; ++j) emitDigit(j);
                res.text += u'.';
                break;
            // Commas have done their work in the plan; the separators come from emitDigit.
            case Tok::Comma: break;
            case Tok::Percent: res.text += u'%'; break;
            case Tok::Literal: res.text += t.text; break;
        }
    }
    return res;
}

// The sections of the pattern used last, kept for the next value.
const QStringList& SectionsOf(const QString& pattern) {
    // Without this flag an empty pattern would match the empty initial lastPattern and get a list
    // with no items, where callers count on one at least.
    thread_local bool known = false;
    thread_local QString lastPattern;
    thread_local QStringList lastSections;
    if (!known || lastPattern != pattern) {
        lastSections = SplitSections(pattern);
        lastPattern = pattern;
        known = true;
    }
    return lastSections;
}

// "#,##0.00", the money pattern of nearly every report column, for a value
// in whole cents: the cents' own digits grouped, as the general path writes
// them (no rounding is needed). Empty when the value needs the general path.
QString MoneyText(double value) {
    const double magnitude = std::fabs(value);
    const double cents = std::round(magnitude * 100);
    // The test is written so that a NaN fails it too. Zero and amounts under half a cent also go
    // the general way, which has the rules for showing zero and for dropping the sign.
    if (!(cents >= 1 && cents < 1e15 && cents / 100 == magnitude)) return QString();
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, qint64(cents)).ptr;
    const int n = int(end - digits);
    // At most 15 digits come in: a sign, 13 whole digits, 4 commas, the point and 2 decimals make
    // 21 characters, so 40 leave room. If the bound of 1e15 is raised, this must be counted again.
    char16_t out[40];
    int k = 0;
    if (value < 0) out[k++] = u'-';
    // 1234.5 gives "123450", so n is 6 and four digits stand before the point: "1,234.50". For
    // 0.05 there is one digit and whole is -1, so both the 0 before the point and the first
    // decimal are supplied.
    const int whole = n - 2; // digits before the point
    if (whole <= 0) {
        out[k++] = u'0';
    } else {
        for (int i = 0; i < whole; ++i) {
            if (i > 0 && (whole - i) % 3 == 0) out[k++] = u',';
            out[k++] = char16_t(digits[i]);
        }
    }
    out[k++] = u'.';
    out[k++] = n >= 2 ? char16_t(digits[n - 2]) : u'0';
    out[k++] = char16_t(digits[n - 1]);
    return QString(reinterpret_cast<const QChar*>(out), k);
}

QString FormatNumber(double value, const QString& pattern) {
    if (pattern == u"#,##0.00") {
        QString money = MoneyText(value);
        if (!money.isEmpty()) return money;
    }
    // The sections are for positive, negative and zero values, in that order; an empty or absent
    // second or third one falls back to the first.
    const QStringList secs = SectionsOf(pattern);
    if (secs[0].isEmpty() && secs.size() == 1) return NumberText(value);
    auto zeroText = [&secs]() {
        const QString& sec = secs.size() >= 3 && !secs[2].isEmpty() ? secs[2] : secs[0];
        return FormatSection(0, sec).text;
    };
    if (value < 0) {
        // A negative section of its own gets the bare magnitude and has to show the sign itself:
        // -3.5 with "0.00;(0.00)" gives "(3.50)". With the first section a minus is put in front.
        const bool own = secs.size() >= 2 && !secs[1].isEmpty();
        const NumberResult r = FormatSection(-value, own ? secs[1] : secs[0]);
        // A negative value that rounds to nothing shows as zero, without a sign.
        if (r.zero) return zeroText();
        return own ? r.text : u'-' + r.text;
    }
    if (value == 0) return zeroText();
    // A positive value that rounds to 0 stays with the first section; only a true 0, or a negative
    // value that rounds to it, uses the third.
    return FormatSection(value, secs[0]).text;
}

// ---------------------------------------------------------------- dates

const QDate kSerialBase(1899, 12, 30);

// Dates and times are kept as a date and a time of day: a local date-time is
// slow to make, and Format runs for every shown cell of a formatted column.
double DateToSerial(const QDate& date, const QTime& time) {
    const double days = double(kSerialBase.daysTo(date));
    const double frac = time.msecsSinceStartOfDay() / 86400000.0;
    // The time is counted away from zero on both sides: 6:00 on 29 December 1899 is -1.25, not
    // -0.75. SerialToDate undoes this by cutting toward zero and taking the fraction without its
    // sign.
    return days < 0 ? days - frac : days + frac;
}

void SerialToDate(double serial, QDate* date, QTime* time) {
    const double whole = std::trunc(serial);
    const double frac = std::fabs(serial - whole);
    // Rounded to whole seconds, since a fraction of a day held in a double rarely hits one exactly
    // and would otherwise show a second too few.
    const qint64 ms = qint64(std::llround(frac * 86400000.0 / 1000.0)) * 1000;
    const QDate d = kSerialBase.addDays(qint64(whole));
    // Rounding can reach a full day, which QTime cannot hold, so it becomes midnight of the next
    // day.
    if (ms >= 86400000) {
        *date = d.addDays(1);
        *time = QTime(0, 0);
    } else {
        *date = d;
        *time = QTime::fromMSecsSinceStartOfDay(int(ms));
    }
}

QString Pad2(int v) { return QString::number(v).rightJustified(2, u'0'); }

QString ChineseNumber(int v) {
    static const char16_t* names[] = {u"一", u"二", u"三", u"四", u"五",   u"六",
                                      u"七", u"八", u"九", u"十", u"十一", u"十二"};
    // The range check guards the table; other numbers are written as digits.
    return v >= 1 && v <= 12 ? QString::fromUtf16(names[v - 1]) : QString::number(v);
}

QString WeekdayName(const QDate& d, bool full) {
    static const char16_t* names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    // dayOfWeek runs from Monday 1 to Sunday 7, and is 0 for an invalid date, which would index
    // before the table. Format lets only valid dates through to here.
    const QString n = QString::fromUtf16(names[d.dayOfWeek() - 1]);
    return (full ? QStringLiteral("星期") : QStringLiteral("周")) + n;
}

// Qt's Sunday, 7, becomes 1, Monday 2 and Saturday 7.
int WeekdayNumber(const QDate& d) { return d.dayOfWeek() % 7 + 1; } // Sunday 1

QString FormatDate(const QDate& date, const QTime& time, const QString& pattern) {
    QString out;
    // Literals do not reset it, so in "hh:mm" the m still follows the h and means minutes.
    QChar lastField; // the letter of the previous field, for "m" after "h"
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            // Past a backslash at the very end this steps beyond the pattern, which ends the loop
            // with nothing written.
            i += 2;
            continue;
        }
        if (!IsDateLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        const QChar letter = c.toLower();
        // A run of one letter, in either case, is cut into fields from the left, each as long as
        // that letter allows: six y make a four-digit year and then a two-digit one. take is at
        // least 1, so the inner loop ends.
        int run = 0;
        while (i + run < pattern.size() && pattern[i + run].toLower() == letter) ++run;
        i += run;
        while (run > 0) {
            int take = 1;
            switch (letter.unicode()) {
                case 'y': take = run >= 4 ? 4 : run >= 2 ? 2 : 1; break;
                case 'm': take = qMin(run, 4); break;
                case 'd': take = qMin(run, 6); break;
                case 'w': take = qMin(run, 2); break;
                case 'q': take = 1; break;
                default: take = qMin(run, 2); break;
            }
            run -= take;
            switch (letter.unicode()) {
                case 'y':
                    if (take == 4)
                        out += QString::number(date.year()).rightJustified(4, u'0');
                    else if (take == 2)
                        out += Pad2(date.year() % 100);
                    else
                        out += QString::number(date.dayOfYear());
                    break;
                case 'm':
                    // Only one or two m directly after an hour field are minutes; three or four
                    // are the month's name even there. After any other field m is the month, and n
                    // gives minutes wherever it stands.
                    if (lastField == u'h' && take <= 2) {
                        out += take == 2 ? Pad2(time.minute()) : QString::number(time.minute());
                    } else if (take == 1) {
                        out += QString::number(date.month());
                    } else if (take == 2) {
                        out += Pad2(date.month());
                    } else {
                        out += ChineseNumber(date.month()) + QStringLiteral("月");
                    }
                    break;
                case 'd':
                    if (take == 1)
                        out += QString::number(date.day());
                    else if (take == 2)
                        out += Pad2(date.day());
                    else if (take == 3)
                        out += WeekdayName(date, false);
                    else if (take == 4)
                        out += WeekdayName(date, true);
                    else if (take == 5)
                        out += date.toString(QStringLiteral("yyyy-M-d"));
                    else
                        out += date.toString(QStringLiteral("yyyy年M月d日"));
                    break;
                case 'h': out += take == 2 ? Pad2(time.hour()) : QString::number(time.hour()); break;
                case 'n': out += take == 2 ? Pad2(time.minute()) : QString::number(time.minute()); break;
                case 's': out += take == 2 ? Pad2(time.second()) : QString::number(time.second()); break;
                // Whole-number division groups the months by three: May gives 4 / 3 + 1, the
                // second quarter.
                case 'q': out += QString::number((date.month() - 1) / 3 + 1); break;
                case 'w':
                    if (take == 1) {
                        out += QString::number(WeekdayNumber(date));
                    } else {
                        // Days from Sunday to 1 January. Weeks begin on Sunday and week 1 is the
                        // one holding 1 January: if that is a Wednesday, jan1 is 3, 4 January
                        // gives (3 + 3) / 7 + 1 = 1 and 5 January, a Sunday, gives 2.
                        const int jan1 = WeekdayNumber(QDate(date.year(), 1, 1)) - 1;
                        out += QString::number((date.dayOfYear() - 1 + jan1) / 7 + 1);
                    }
                    break;
            }
            lastField = letter;
        }
    }
    return out;
}

} // namespace

QString Format(const QVariant& value, const QString& pattern) {
    if (!value.isValid() || value.isNull()) return QString();
    bool isNumber = false, isDate = false;
    double number = 0;
    QDate date;
    QTime time(0, 0);
    switch (value.typeId()) {
        case QMetaType::QString: {
            const QString text = value.toString();
            // Numbers are tried before dates, so text that could be read as both is taken as a
            // number.
            if (ReadNumber(text, &number))
                isNumber = true;
            else if (ReadDateTime(text, &date, &time))
                isDate = true;
            else
                return text; // text that is neither a number nor a date stays as it is
            break;
        }
        case QMetaType::Bool:
            // True counts as -1, so it goes through the negative section of a number pattern.
            number = value.toBool() ? -1 : 0;
            isNumber = true;
            break;
        case QMetaType::QDate:
            date = value.toDate();
            isDate = true;
            break;
        case QMetaType::QTime:
            // A time alone is put on day 0 of the serial count, so as a number it is just the
            // fraction of the day: 6:00 is 0.25.
            date = kSerialBase;
            time = value.toTime();
            isDate = true;
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            date = dt.date();
            time = dt.time();
            isDate = true;
            break;
        }
        default: {
            bool ok = false;
            number = value.toDouble(&ok);
            if (!ok) return ToText(value);
            isNumber = true;
        }
    }
    if (isDate && (!date.isValid() || !time.isValid())) return QString();
    if (pattern.isEmpty()) return isDate ? ToText(QDateTime(date, time)) : NumberText(number);
    // The pattern decides, not the value's type: a number under a date pattern is read as a
    // serial, and a date under a number pattern becomes one. Noon on 1 January 1900 with "0.00"
    // gives "2.50".
    if (IsDatePattern(pattern)) {
        if (isNumber) SerialToDate(number, &date, &time);
        return date.isValid() ? FormatDate(date, time, pattern) : QString();
    }
    if (isDate) number = DateToSerial(date, time);
    // ToDecimal gives no digits for these, so without this step an infinity would be shown as 0.
    if (!std::isfinite(number)) return NumberText(number);
    return FormatNumber(number, pattern);
}

} // namespace rt
