#pragma once
// How the program reads and writes numbers and dates as text: what users type
// and what the books store must be read the same way everywhere (a document
// saved today must load, compare and total tomorrow exactly as it was typed).
// Text reads as a number or a date, Val, number-to-text, Format patterns, the
// rounding of integer conversions and the byte length of text in the GBK code
// page, which the books' text limits count in.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rt {

// Number recognition: blanks around, a sign, digits, one point, grouping
// commas, a leading "￥". Empty or blank text is no number.
bool IsNumeric(const QString& text);
// IsNumeric and ToDouble in one reading; value is left alone when the text
// reads as no number.
bool ReadNumber(QStringView text, double* value);
// The number a text reads as (0 when it reads as none).
double ToDouble(const QString& text);
// The leading number of a text: "12abc" -> 12, "abc" -> 0. Document numbers
// end in serials that are counted on this way ("XS20240315007" -> its tail).
double Val(const QString& text);

// Date recognition: "yyyy年m月d日", "yyyy-m-d", "yyyy/m/d" (with optional time).
bool IsDate(const QString& text);
// The reading behind IsDate: the date and the time of day apart (0:00 when
// none is given; hasTime tells whether one was), so that no local date-time
// (slow to make) is built. With storedForms it further reads what a stored
// value or an old #date# literal may hold: "m/d/yyyy", "yyyy.m.d", a "T"
// before the time and fractions of a second (dropped).
bool ReadDateTime(QStringView text, QDate* date, QTime* time = nullptr, bool* hasTime = nullptr,
                  bool storedForms = false);
// The date a text reads as; an invalid QDate when it reads as none.
QDate ToDate(const QString& text);
// The date a person typed into a date box: the forms ToDate reads
// ("yyyy-m-d", "yyyy/m/d", "yyyy年m月d日", leading zeros or not) and eight
// digits "yyyymmdd"; an invalid QDate when it reads as none. Only typing
// reads eight digits as a date: elsewhere they are a number.
QDate TypedDate(const QString& text);
QDateTime ToDateTime(const QString& text);

// Number to text with 15 significant digits for doubles, 7 for singles, and no
// exponent for ordinary sizes: a rate stored as 0.17 shows as "17" percent
// (0.17*100 is 17.000000000000004 as a double), and money never shows noise
// digits.
QString NumberText(double value);
QString SingleText(float value);
// NumberText written into out (room for kNumberTextRoom characters) for the
// common case of a value between 0.0001 and 10^15 whose shortest exact text
// has at most fifteen digits; returns the length, or 0 when the value needs
// NumberText's general conversion. The grid's binding fills cells with it.
constexpr int kNumberTextRoom = 48;
int NumberTextInto(double value, char16_t* out);
// Any value to text: numbers as NumberText, dates "yyyy-m-d" (with " H:mm:ss"
// when the time is not midnight), bools "True"/"False", Null the empty text.
QString ToText(const QVariant& value);

// Format(value, pattern) for the patterns the program uses: "0", "0.00",
// "#,##0.00", "￥#,##0.00", "###,###.00", "0.00%", "yyyy年mm月dd日", "yyyy-mm-dd",
// "yyyymmdd", "yyyymmddhhmmss", "hh:mm:ss", "000", ... A text value that reads
// as a number or a date is formatted as one; other text is returned unchanged.
// Number patterns: 0 and # placeholders, grouping and scaling commas, one
// point, %, literal text ("￥", quoted, after a backslash) and up to three
// sections "positive;negative;zero". Halves round away from zero on the
// 15-digit decimal text (2.675 gives 2.68); a negative value that rounds to
// zero shows as zero. Date patterns: yyyy yy y, m mm (minutes right after an
// hour), d dd, h hh, n nn, s ss, q, w; letters compare in any case.
QString Format(const QVariant& value, const QString& pattern);

// The integer conversions round half to even (CInt(2.5) = 2, CInt(3.5) = 4).
qint64 CLng(double value);
int CInt(double value);
// Int and Fix: toward minus infinity, toward zero.
double Int(double value);
double Fix(double value);

// Byte length of a text in the GBK code page: ASCII 1, any other character 2.
int GbkLength(const QString& text);
// The longest head of text whose GBK length is at most bytes (no half character).
QString LeftGbk(const QString& text, int bytes);

// Date of today from the clock the tests can set (see SetToday).
QDate Today();
QDateTime Now();
// Tests fix the date; an invalid date returns to the system clock.
void SetToday(const QDateTime& now);

} // namespace rt
