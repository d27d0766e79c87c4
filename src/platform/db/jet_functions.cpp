// The old engine's SQL functions that the program's SQL texts use and SQLite
// lacks (IIf, Sum, Max, Count and the like are SQLite's own):
//   Val(x)              the leading number of a text, as the runtime's Val
//   Left(s, n)          the first n characters
//   Mid(s, start[, n])  n characters from position start (1-based)
//   Len(s)              the count of characters
//   Round(x[, digits])  x * 10^digits, plus half its sign, cut toward zero,
//                       divided again: the program's own rounding (2.675 -> 2.68)
//   Format(x[, pattern]) the runtime's Format
//   IsNull(x)           1 when x is Null, else 0
//   CStr(x)             x as text (numbers as the runtime writes them)
//   CCur(x)             x as currency: rounded half to even at 4 decimals
// A Null argument gives Null, except to IsNull. Numbers given where text is
// expected are first written as text. LEFT and ISNULL being SQLite keywords,
// the connection quotes those two names before a bracket (QuoteKeywordFunctions).
#include "platform/db/jet_functions.h"

#include "platform/runtime/runtime.h"

#include <sqlite3.h>

#include <cmath>

namespace kvdb {

namespace {

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

QString argText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return rt::NumberText(sqlite3_value_double(v));
        default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

QVariant argValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
        case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
        case SQLITE_NULL: return QVariant();
        default: return QVariant(argText(v));
    }
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void fnVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    sqlite3_result_double(ctx, rt::Val(argText(argv[0])));
}

void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString text = argText(argv[0]);
    const int start = qMax(1, sqlite3_value_int(argv[1])) - 1;
    if (argc < 3) return resultText(ctx, text.mid(start));
    resultText(ctx, text.mid(start, qMax(0, sqlite3_value_int(argv[2]))));
}

void fnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const double value = sqlite3_value_double(argv[0]);
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double scale = std::pow(10.0, digits);
    const double half = value > 0 ? 0.5 : (value < 0 ? -0.5 : 0.0);
    sqlite3_result_double(ctx, std::trunc(value * scale + half) / scale);
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QVariant value = argValue(argv[0]);
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL) return resultText(ctx, rt::ToText(value));
    resultText(ctx, rt::Format(value, argText(argv[1])));
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
}

void fnCStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]));
}

void fnCCur(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const double value =
        sqlite3_value_type(argv[0]) == SQLITE_TEXT ? rt::ToDouble(argText(argv[0])) : sqlite3_value_double(argv[0]);
    sqlite3_result_double(ctx, std::nearbyint(value * 10000.0) / 10000.0);
}

struct Function {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const Function kFunctions[] = {
    {"Val", 1, fnVal},       {"Left", 2, fnLeft},     {"Mid", 2, fnMid},     {"Mid", 3, fnMid},
    {"Len", 1, fnLen},       {"Round", 1, fnRound},   {"Round", 2, fnRound}, {"Format", 1, fnFormat},
    {"Format", 2, fnFormat}, {"IsNull", 1, fnIsNull}, {"CStr", 1, fnCStr},   {"CCur", 1, fnCCur},
};

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

QString QuoteKeywordFunctions(const QString& sql) {
    if (!sql.contains(u"left", Qt::CaseInsensitive) && !sql.contains(u"isnull", Qt::CaseInsensitive)) return sql;
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const qsizetype close = sql.indexOf(c == u'[' ? QChar(u']') : c, i + 1);
            const qsizetype end = close < 0 ? n : close + 1;
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            const qsizetype end = eol < 0 ? n : eol;
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(sql[j])) ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            qsizetype k = j;
            while (k < n && sql[k].isSpace()) ++k;
            const bool call =
                k < n && sql[k] == u'(' && (i == 0 || sql[i - 1] != u'.') &&
                (word.compare(u"left", Qt::CaseInsensitive) == 0 || word.compare(u"isnull", Qt::CaseInsensitive) == 0);
            if (call) out += u'"';
            out += word;
            if (call) out += u'"';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void RegisterJetFunctions(sqlite3* db) {
    for (const Function& f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   f.fn, nullptr, nullptr, nullptr);
}

} // namespace kvdb
