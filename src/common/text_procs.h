#pragma once
// Small text, number and date procedures that the windows apply to what they
// read from their controls and write into SQL text. None touches the database.
#include <QString>

// The text without its leading and trailing spaces. Only the space character
// is removed, as the old Trim did: tabs and line breaks stay. Values that the
// program binds in place of quoting them are trimmed with it, so they are
// stored as the quoting would have stored them.
QString TrimSpaces(const QString& text);

// A code as the book's key columns (COLLATE NOCASE) compare it: the plain
// letters A-Z without case; for keys of hashes that stand for such look-ups.
QString NoCaseKey(QString text);

// True when the text is empty once leading and trailing spaces are removed
// (only the space character counts).
bool IsBlank(const QString& text);

// The text with each apostrophe doubled, then trimmed of spaces; the caller
// puts the result between apostrophes in the SQL text.
QString SqlQuote(const QString& text);

// What the user typed, as part of a LIKE pattern that finds it as typed: "%",
// "_" and the escape character "\" each get a "\" before them, so a typed
// "%" finds a "%" and not every row. The statement names the escape right
// after the pattern (LikeEscape()); without it the engine reads "\" as a
// plain character.
QString EscapeLike(const QString& text);
// The bound pattern that finds the text anywhere in a value.
QString LikeContains(const QString& text);
// The bound pattern that finds the values that begin with the text.
QString LikeStartsWith(const QString& text);
// " ESCAPE '\'", written after every pattern made by the three above.
QString LikeEscape();

// True when the text reads as a number and is not blank.
bool IsNumber(const QString& text);

// A shown money text ("￥1,234.50") as a plain number text ("1234.50"): every
// "￥" and "," removed when the text is a number, else "0".
QString MoneyToNumText(const QString& text);

// value rounded half away from zero to `digits` decimals, computed on the
// stored double without correction: 2.675 gives 2.68, 1.005 gives 1.00.
double RoundTo(double value, int digits);

// The text as a "yyyy年mm月dd日" date when it reads as a date typed into a
// date box (rt::TypedDate: eight digits too), else today.
QString DateTextOrToday(const QString& text);

// The text as a "yyyy年mm月dd日" date when it reads as a typed date, else
// the first day of the current month.
QString NormalizeDateText(const QString& text);

// The text as a "yyyy年mm月dd日" date when it reads as a typed date, else
// empty: a date box that may be left blank.
QString DateTextOrBlank(const QString& text);
