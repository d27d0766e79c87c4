#pragma once
// Centimetres on the screen, twips in the layout: the page setting window
// shows every length in centimetres ("2.5397cm") and reads what the user
// types by its leading number, whatever follows it.
#include <QString>

// The number at the start of a text: leading blanks skipped, an optional
// sign, digits with at most one decimal point; 0 when the text starts with no
// number. "2.5cm" gives 2.5, "abc" 0. *tooLarge is set when the digits do not
// fit a double (the result is then 0).
double LeadingNumber(const QString& text, bool* tooLarge = nullptr);

// Twips as the centimetres a box shows: value / 567 with at most four
// decimals, trailing zeros and a final point dropped, then "cm".
// 1134 gives "2cm", 1000 "1.7637cm".
QString TwipsToCm(double twips);

// The twips of a typed centimetre text: its leading number x 567. A number
// too large to convert shows "错误号： ..." and gives 0.
double CmToTwips(const QString& text);

// A number written plainly: no grouping, a point before any fraction, up to
// 15 significant digits ("2.523", "1417.5", "-0.023").
QString PlainNumber(double value);

// A number as the old Str() wrote it: a blank in the place of a plus sign and
// no zero before the point of a fraction (" .5", " 1.023", "-.25").
QString StrNumber(double value);
