// Taking the values out of a statement's text (see sql_shape.h).
#include "platform/db/sql_shape.h"

#include <cstring>

namespace kvdb {

namespace {

bool isNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
}
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The word equals keyword (upper case) in any case.
bool is(const char* word, qsizetype n, const char* keyword) {
    if (qsizetype(std::strlen(keyword)) != n) return false;
    for (qsizetype i = 0; i < n; ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != keyword[i]) return false;
    }
    return true;
}

// Where a value stands, at one bracket depth.
enum Clause : unsigned char {
    Plain,   // values are taken out
    Columns, // a select list: its expressions' texts name its columns
    Ordered, // ORDER BY or GROUP BY: a number names a column
    Kept,    // inside brackets within a select list or an ordering
};

} // namespace

bool SqlShape::Read(const QByteArray& sql) {
    // Emptied, keeping their room for the next text.
    key.resize(0);
    texts.resize(0);
    values.clear();
    const char* s = sql.constData();
    const qsizetype n = sql.size();
    qsizetype i = 0;

    // The first word decides whether the statement has a shape.
    while (i < n && (isBlank(s[i]) || s[i] == '(')) ++i;
    qsizetype w = i;
    while (w < n && isNameByte(s[w])) ++w;
    if (!(is(s + i, w - i, "SELECT") || is(s + i, w - i, "INSERT") || is(s + i, w - i, "UPDATE") ||
          is(s + i, w - i, "DELETE") || is(s + i, w - i, "REPLACE") || is(s + i, w - i, "WITH")))
        return false;

    key.reserve(n);
    std::vector<Clause> clauses{Plain};
    const char* lastWord = nullptr; // the word before, for ORDER BY and GROUP BY
    qsizetype lastSize = 0;
    i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        Clause& clause = clauses.back();
        if (c == '\'') {
            // A text literal; '' stands for one apostrophe.
            qsizetype j = i + 1;
            bool doubled = false;
            for (;; ++j) {
                if (j >= n) return false; // unterminated: the engine says so
                if (s[j] != '\'') continue;
                if (j + 1 < n && s[j + 1] == '\'') {
                    doubled = true;
                    ++j;
                    continue;
                }
                break;
            }
            // A pattern after LIKE or GLOB stays: bound, it makes the engine
            // prepare the statement again at every run.
            const bool pattern = lastWord && (is(lastWord, lastSize, "LIKE") || is(lastWord, lastSize, "GLOB"));
            if (clause == Plain && !pattern) {
                const int at = int(texts.size());
                if (doubled) {
                    for (qsizetype k = i + 1; k < j; ++k) {
                        texts += s[k];
                        if (s[k] == '\'') ++k;
                    }
                } else {
                    texts.append(s + i + 1, j - i - 1);
                }
                values.push_back({Text, 0, at, int(texts.size()) - at});
                key += '?';
            } else {
                key.append(s + i, j + 1 - i);
            }
            i = j + 1;
            lastWord = nullptr;
        } else if (c == '"' || c == '`' || c == '[') {
            // A quoted name, as it stands.
            const char close = c == '[' ? ']' : char(c);
            const char* end = static_cast<const char*>(std::memchr(s + i + 1, close, size_t(n - i - 1)));
            if (!end) return false;
            const qsizetype j = end - s + 1;
            key.append(s + i, j - i);
            i = j;
            lastWord = nullptr;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') key += s[i++];
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const qsizetype close = sql.indexOf("*/", i + 2);
            const qsizetype j = close < 0 ? n : close + 2;
            key.append(s + i, j - i);
            i = j;
        } else if (c == '?' || c == ':' || c == '@' || c == '$') {
            return false; // placeholders of the caller's
        } else if (c == ';') {
            for (qsizetype j = i + 1; j < n; ++j) {
                if (isBlank(s[j])) continue;
                if (s[j] == '-' && j + 1 < n && s[j + 1] == '-') {
                    while (j < n && s[j] != '\n') ++j;
                    continue;
                }
                return false; // another statement follows
            }
            break;
        } else if (c == '(') {
            clauses.push_back(clause == Plain ? Plain : Kept);
            key += '(';
            ++i;
            lastWord = nullptr;
        } else if (c == ')') {
            if (clauses.size() > 1) clauses.pop_back();
            key += ')';
            ++i;
            lastWord = nullptr;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            // A number: digits, a point and digits, an exponent.
            qsizetype j = i;
            while (j < n && isDigit(s[j])) ++j;
            const qsizetype whole = j - i;
            bool point = false, exponent = false;
            if (j < n && s[j] == '.') {
                point = true;
                ++j;
                while (j < n && isDigit(s[j])) ++j;
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                exponent = true;
                ++j;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                while (j < n && isDigit(s[j])) ++j;
            }
            const bool bounded = j >= n || !isNameByte(s[j]);
            if (clause == Plain && bounded && !exponent && !point && whole >= 2 && whole <= 18) {
                values.push_back({Integer, QByteArray::fromRawData(s + i, whole).toLongLong(), 0, 0});
                key += '?';
            } else if (clause == Plain && bounded && !exponent && point && whole > 0 && j - i > whole + 1) {
                const int at = int(texts.size());
                texts.append(s + i, j - i);
                values.push_back({Decimal, 0, at, int(j - i)});
                key += "(CAST(? AS REAL)+0)";
            } else {
                key.append(s + i, j - i);
            }
            i = j;
            lastWord = nullptr;
        } else if (isNameByte(c)) {
            qsizetype j = i;
            while (j < n && isNameByte(s[j])) ++j;
            const char* word = s + i;
            const qsizetype size = j - i;
            if (j < n && s[j] == '\'' && size == 1 && (c == 'x' || c == 'X')) {
                // A blob literal, as it stands.
                const char* end = static_cast<const char*>(std::memchr(s + j + 1, '\'', size_t(n - j - 1)));
                if (!end) return false;
                j = end - s + 1;
            } else if (clause != Kept) {
                if (is(word, size, "SELECT"))
                    clause = Columns;
                else if (is(word, size, "BY") && lastWord &&
                         (is(lastWord, lastSize, "ORDER") || is(lastWord, lastSize, "GROUP")))
                    clause = Ordered;
                else if (is(word, size, "FROM") || is(word, size, "WHERE") || is(word, size, "HAVING") ||
                         is(word, size, "LIMIT") || is(word, size, "UNION") || is(word, size, "EXCEPT") ||
                         is(word, size, "INTERSECT") || is(word, size, "WINDOW") || is(word, size, "VALUES") ||
                         is(word, size, "SET"))
                    clause = Plain;
            }
            key.append(s + i, j - i);
            lastWord = word;
            lastSize = size;
            i = j;
        } else {
            if (!isBlank(c)) lastWord = nullptr;
            key += char(c);
            ++i;
        }
    }
    return true;
}

} // namespace kvdb
