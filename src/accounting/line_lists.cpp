/*
 * Cuts the "|" lists of document lines into pieces and turns the pieces into numbers, keys or a
 * JSON array. LineList walks its own copy with a position that moves forward, while TakeFirstPiece
 * shortens the caller's string; a text without "|" counts as one last piece in both. CodesJson
 * reads its codes through LineList, and NextNumber goes through PieceNumber.
 */
#include "accounting/line_lists.h"

#include "common/text_procs.h"
#include "platform/db/db_error.h"
#include "platform/runtime/runtime.h"

#include <QSet>

namespace posting {

// Spaces alone count as finished, a "|" does not: after "a" is read from "a||" one empty piece is
// still due, and the list is finished after that.
bool LineList::Finished() const {
    for (qsizetype i = pos_; i < text_.size(); ++i)
        if (text_[i] != u' ') return false;
    return true;
}

QString LineList::Next() {
    if (pos_ >= text_.size()) return QString();
    const qsizetype bar = text_.indexOf(u'|', pos_);
    QString piece;
    if (bar < 0) {
        piece = text_.mid(pos_);
        pos_ = text_.size();
    } else {
        piece = text_.mid(pos_, bar - pos_);
        pos_ = bar + 1;
    }
    return piece;
}

double LineList::NextNumber() { return PieceNumber(Next()); }

QString TakeFirstPiece(QString& list) {
    const qsizetype bar = list.indexOf(u'|');
    QString piece;
    if (bar < 0) {
        piece = list;
        list.clear();
    } else {
        piece = list.left(bar);
        list.remove(0, bar + 1);
    }
    return piece;
}

double PieceNumber(const QString& piece) { return rt::ToDouble(MoneyToNumText(piece)); }

QString NumberPiece(double value) { return rt::NumberText(value); }

// The last part takes the whole rest, separators included: "a{&}b{&}c" cut into 2 gives "a" and
// "b{&}c", and "a" cut into 3 gives "a" and two empty texts.
QStringList SplitParts(const QString& text, int parts) {
    QStringList out;
    qsizetype at = 0;
    bool cut = false; // no separator left: the remaining parts are empty
    for (int i = 0; i < parts; ++i) {
        if (cut) {
            out.append(QString());
        } else if (i == parts - 1) {
            out.append(text.mid(at));
        } else {
            const qsizetype sep = text.indexOf(kPartSeparator, at);
            if (sep < 0) {
                out.append(text.mid(at));
                cut = true;
            } else {
                out.append(text.mid(at, sep - at));
                at = sep + kPartSeparator.size();
            }
        }
    }
    return out;
}

QString BindText(const QString& text) { return TrimSpaces(text); }

QString CodeKey(const QString& code) {
    QString key = code;
    for (QChar& ch : key)
        if (ch >= u'A' && ch <= u'Z') ch = QChar(ch.unicode() + 32);
    return key;
}

QString CodesJson(const QString& list) {
    // Written by hand: every voucher asks for it, and a JSON document would
    // cost more than the statement that reads it. Quotes, backslashes and
    // control characters are escaped; any other character stands as itself.
    QString json = QStringLiteral("[");
    QSet<QString> seen;
    LineList pieces(list);
    while (!pieces.Finished()) {
        const QString code = pieces.Next();
        if (IsBlank(code)) continue;
        // Codes are compared exactly here, unlike CodeKey, so "a1" and "A1" both go into the
        // array.
        if (seen.contains(code)) continue;
        seen.insert(code);
        if (json.size() > 1) json += u',';
        json += u'"';
        for (const QChar ch : code) {
            if (ch == u'"' || ch == u'\\') {
                json += u'\\';
                json += ch;
            } else if (ch.unicode() < 0x20) {
                json += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QChar(u'0'));
            } else {
                json += ch;
            }
        }
        json += u'"';
    }
    json += u']';
    return json;
}

double TaxInAmount(double amount, double rate) {
    const double divisor = rate + 1;
    if (divisor == 0) throw DbError(11, QStringLiteral("除数为零"));
    // 117 at a rate of 0.17 is 100 without tax, and 0.17 × 100 gives 17.
    return RoundTo(rate * (amount / divisor), 2);
}

} // namespace posting
