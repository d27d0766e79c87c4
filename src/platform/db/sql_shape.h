#pragma once
// The shape of a statement: its text with the values written into it taken
// out as ? placeholders. Most statements of the program carry their values
// quoted inline, so each text is new; statements of one shape are prepared
// once and run again with their values bound, which gives the same rows as
// the text itself.
//
// A value is taken out only where a placeholder means exactly what the
// literal meant:
// - in SELECT, INSERT, UPDATE, DELETE and REPLACE statements (also after WITH);
// - never in a select list, where an expression's text names its column, nor
//   in ORDER BY or GROUP BY, where a number names a column;
// - text literals bind as text; whole numbers of two to eighteen digits bind
//   as integers; decimals ("12.50") become (CAST(? AS REAL)+0) with their
//   text bound, so the engine reads the number as it reads the literal, and
//   the sum, like the literal, has no affinity of its own (a CAST alone
//   would compare a text column as a number). Single
//   digits stay (flags such as "Check"=1 keep matching partial indexes),
//   as do numbers with exponents, blobs, and the text after LIKE or GLOB
//   (a bound pattern makes the engine prepare the statement at every run).
// A text that holds placeholders or more than one statement has no shape.
#include <QByteArray>

#include <vector>

namespace kvdb {

struct SqlShape {
    enum Kind : unsigned char { Text, Integer, Decimal };
    struct Value {
        Kind kind;
        qint64 integer; // Integer
        int at, size;   // Text and Decimal: the bytes in texts
    };
    QByteArray key;   // the text with ? for each value taken out
    QByteArray texts; // text values (unescaped) and decimals, one after another
    std::vector<Value> values;

    // Fills the shape of a statement's UTF-8 text; false when it has none.
    bool Read(const QByteArray& sql);
};

} // namespace kvdb
