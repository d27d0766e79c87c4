#pragma once
// The line lists that documents hand to the voucher maker: one piece per
// document line, each followed by "|" (the last "|" may be missing), and the
// texts of several lists joined by "{&}".
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace posting {

inline const QString kPartSeparator = QStringLiteral("{&}");

// Reads a list from the front. The list is finished when what is left is
// blank; a text without "|" is a last piece.
class LineList {
public:
    explicit LineList(const QString& text) : text_(text) {}
    bool Finished() const;
    // The next piece; an empty piece once finished.
    QString Next();
    // The next piece as a number: "￥" and "," removed, 0 when not numeric.
    double NextNumber();

private:
    QString text_;
    qsizetype pos_ = 0;
};

// Removes the first piece (the text before the first "|", or the whole text
// when there is none) from the front of the list and returns it.
QString TakeFirstPiece(QString& list);

// A piece made numeric as the lists are read: 0 when it is no number.
double PieceNumber(const QString& piece);

// The plain text of a number written into a list (17, 14.53, 0).
QString NumberPiece(double value);

// Appends a piece and its "|".
inline void AppendPiece(QString& list, const QString& piece) {
    list += piece;
    list += u'|';
}

// Cuts a text at "{&}" into exactly `parts` texts (missing ones empty).
QStringList SplitParts(const QString& text, int parts);

// A text value as it stands between apostrophes after SqlQuote, for binding:
// the same text with leading and trailing spaces removed.
QString BindText(const QString& text);

// The key under which codes are matched the way the book compares text
// (letter case ignored for A-Z).
QString CodeKey(const QString& code);

// The distinct non-blank codes of a list as a JSON array, for
// "... IN (SELECT value FROM json_each(?))".
QString CodesJson(const QString& list);

// The tax contained in an amount that includes it: rate × (amount ÷ (rate + 1)),
// rounded to 2 decimals. A rate of -1 divides by zero and raises the error.
double TaxInAmount(double amount, double rate);

} // namespace posting
