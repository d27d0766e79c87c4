// Errors, parameters, declared column types and result reading over sqlite3.
#include "platform/db/statement.h"

#include "platform/db/db_error.h"
#include "platform/db/engine_error.h"
#include "platform/db/db_values.h"
#include "platform/db/recordset_data.h"
#include "platform/runtime/runtime.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kvdb {

// The low byte of a result code is its primary code and the higher bits only refine it, so
// extended codes map as their primary does. SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is
// 19, so it gives kFail; 257 & 0xff is 1, SQLITE_ERROR, and gives kSyntax.
int ErrorNumber(int rc) { return (rc & 0xff) == SQLITE_ERROR ? DbError::kSyntax : DbError::kFail; }

void ThrowError(sqlite3* db, int rc) {
    // The connection keeps the message of its latest call only, so it is copied into a QString
    // before anything else is asked of the engine.
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    // "not an error" is the engine's text for SQLITE_OK: the connection has recorded no failure,
    // and the general text of rc has to serve.
    if (text.isEmpty() || text == u"not an error") text = QString::fromUtf8(sqlite3_errstr(rc));
    // The extended code tells more than the primary one (a file moved under
    // the book, not merely read-only) where the engine has it.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // The extended code is believed only when its low byte agrees with rc, since the connection
    // may have recorded a different call by now. For rc 8 (SQLITE_READONLY) an extended 1032 is
    // taken, as 1032 & 0xff is 8; an extended 19 is dropped and rc stands.
    const int code = (extended & 0xff) == (rc & 0xff) ? extended : rc;
    DbError e(ErrorNumber(rc), EngineErrorText(code, text));
    if (IsBookCondition(code)) e.cause = DbError::Cause::Book;
    e.engineCode = code;
    throw e;
}

// Converts in one pass over a buffer sized for the worst case and cut down at the end. One UTF-16
// unit outside the surrogates takes at most three bytes, so n * 3 is room enough and the loop
// needs no bounds checks. U+00E9 becomes C3 A9, U+4E2D becomes E4 B8 AD.
void Utf8Into(QStringView text, QByteArray& buffer) {
    const qsizetype n = text.size();
    buffer.resize(n * 3);
    const char16_t* in = text.utf16();
    const char16_t* const end = in + n;
    char* const start = buffer.data();
    char* out = start;
    while (in < end) {
#ifdef __SSE2__
        // Eight units of ASCII at a time.
        while (end - in >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            // Masking with 0xFF80 leaves zero just for units below 0x80. All sixteen mask bits set
            // means eight ASCII units; otherwise the block is left to the scalar code, which
            // converts one unit before the next block is tried.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xFF80))),
                                                  _mm_setzero_si128())) != 0xFFFF)
                break;
            // The pack narrows the units to bytes, and the store writes exactly the low eight of
            // them, matching the step of out.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            in += 8;
            out += 8;
        }
        // The block loop may have used up the text, for example at a length of 16; reading another
        // unit would then run past its end.
        if (in == end) break;
#endif
        const char16_t c = *in++;
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Pairs and strays of the surrogate range: as Qt writes them.
            buffer = text.toUtf8();
            // The assignment replaced the whole buffer, so out and start no longer point into it
            // and the final resize must not run.
            return;
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    // Cuts the buffer from its worst-case size to the bytes written; callers take size() as the
    // length of the text.
    buffer.resize(out - start);
}

// Checks the count before anything is bound, then picks the bind call by the variant's type. The
// statement must be new or reset: the engine refuses to bind to one that is in the middle of its
// rows, and that ends in ThrowError. A failure part way leaves the earlier parameters bound.
void BindParams(sqlite3_stmt* stmt, const QVariantList& params) {
    // A text's bytes, written here and copied by the engine.
    thread_local QByteArray bytes;
    const int count = sqlite3_bind_parameter_count(stmt);
    if (count != params.size())
        throw DbError(
            DbError::kFail,
            QStringLiteral("The statement takes %1 parameters, %2 were given.").arg(count).arg(params.size()));
    for (int i = 0; i < count; ++i) {
        const QVariant& v = params[i];
        // SQLite numbers parameters from 1, the list from 0.
        const int at = i + 1;
        int rc = SQLITE_OK;
        switch (v.typeId()) {
            case QMetaType::UnknownType:
            // An invalid variant or a nullptr binds NULL. A null QString does not come here: its
            // type is still QString, so it binds as empty text.
            case QMetaType::Nullptr: rc = sqlite3_bind_null(stmt, at); break;
            case QMetaType::Bool: rc = sqlite3_bind_int(stmt, at, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar:
            case QMetaType::Long:
            case QMetaType::ULong: rc = sqlite3_bind_int64(stmt, at, v.toLongLong()); break;
            // An unsigned 64-bit value may exceed the signed range of SQLite's integers, so it
            // goes in as a REAL, which holds whole numbers exactly up to 2^53.
            case QMetaType::ULongLong: rc = sqlite3_bind_double(stmt, at, v.toDouble()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt, at, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes the engine take its own copy; b is gone at the end of
                // this case, long before the statement is stepped.
                rc = sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime: {
                const QByteArray t = StoredDateText(v).toUtf8();
                rc = sqlite3_bind_text(stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString:
                // The string is read inside the variant without a copy. The shared buffer is
                // overwritten by the next text parameter, which is why this bind also has to be
                // SQLITE_TRANSIENT.
                Utf8Into(*static_cast<const QString*>(v.constData()), bytes);
                rc = sqlite3_bind_text(stmt, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            default: {
                const QByteArray t = rt::ToText(v).toUtf8();
                rc = sqlite3_bind_text(stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        if (rc != SQLITE_OK) ThrowError(sqlite3_db_handle(stmt), rc);
    }
}

namespace {

// How the cells of a column are turned into values.
enum class Kind : unsigned char { Any, Text, Int, Real, Bool, Date, Blob };

struct TypeName {
    const char* name;
    int type;
    Kind kind;
};

// Looked up by exact comparison with a word declaredKind has put in capitals, so a name added here
// must be in capitals, made of letters, digits or underscores, and at most 23 characters long.
const TypeName kTypeNames[] = {
    {"SHORT", adSmallInt, Kind::Int},
    {"SMALLINT", adSmallInt, Kind::Int},
    {"INT2", adSmallInt, Kind::Int},
    {"LONG", adInteger, Kind::Int},
    {"INTEGER", adInteger, Kind::Int},
    {"INT", adInteger, Kind::Int},
    {"INT4", adInteger, Kind::Int},
    {"COUNTER", adInteger, Kind::Int},
    {"AUTOINCREMENT", adInteger, Kind::Int},
    {"BYTE", adUnsignedTinyInt, Kind::Int},
    {"TINYINT", adUnsignedTinyInt, Kind::Int},
    {"SINGLE", adSingle, Kind::Real},
    {"REAL", adSingle, Kind::Real},
    {"FLOAT4", adSingle, Kind::Real},
    {"DOUBLE", adDouble, Kind::Real},
    {"FLOAT", adDouble, Kind::Real},
    {"FLOAT8", adDouble, Kind::Real},
    {"NUMBER", adDouble, Kind::Real},
    {"CURRENCY", adCurrency, Kind::Real},
    {"MONEY", adCurrency, Kind::Real},
    {"DECIMAL", adNumeric, Kind::Real},
    {"NUMERIC", adNumeric, Kind::Real},
    {"DEC", adNumeric, Kind::Real},
    {"DATETIME", adDate, Kind::Date},
    {"DATE", adDate, Kind::Date},
    {"TIME", adDate, Kind::Date},
    {"TIMESTAMP", adDate, Kind::Date},
    {"BIT", adBoolean, Kind::Bool},
    {"BOOLEAN", adBoolean, Kind::Bool},
    {"BOOL", adBoolean, Kind::Bool},
    {"YESNO", adBoolean, Kind::Bool},
    {"LOGICAL", adBoolean, Kind::Bool},
    {"VARCHAR", adVarWChar, Kind::Text},
    {"NVARCHAR", adVarWChar, Kind::Text},
    {"CHAR", adVarWChar, Kind::Text},
    {"NCHAR", adVarWChar, Kind::Text},
    {"CHARACTER", adVarWChar, Kind::Text},
    {"TEXT", adVarWChar, Kind::Text},
    {"STRING", adVarWChar, Kind::Text},
    {"MEMO", adLongVarWChar, Kind::Text},
    {"LONGTEXT", adLongVarWChar, Kind::Text},
    {"NOTE", adLongVarWChar, Kind::Text},
    {"LONGCHAR", adLongVarWChar, Kind::Text},
    {"CLOB", adLongVarWChar, Kind::Text},
    {"BLOB", adLongVarBinary, Kind::Blob},
    {"LONGBINARY", adLongVarBinary, Kind::Blob},
    {"OLEOBJECT", adLongVarBinary, Kind::Blob},
    {"IMAGE", adLongVarBinary, Kind::Blob},
    {"BINARY", adLongVarBinary, Kind::Blob},
    {"VARBINARY", adLongVarBinary, Kind::Blob},
};

constexpr int kMemoSize = 536870910;

// Judges a declared type by its first word. "varchar(20)" gives VARCHAR, adVarWChar and size 20;
// "MEMO TEXT" gives MEMO and kMemoSize; a null pointer, which the engine returns for an
// expression, gives Kind::Any and adEmpty.
Kind declaredKind(const char* declared, ColumnInfo* info) {
    info->type = adEmpty;
    info->definedSize = 0;
    if (!declared) return Kind::Any;
    const char* p = declared;
    while (*p == ' ') ++p;
    char word[24];
    size_t n = 0;
    // Stops at 23 characters to leave room for the terminating zero. A longer word is cut, and no
    // name in the table is long enough to match what remains.
    while (((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_') &&
           n + 1 < sizeof word) {
        word[n++] = char(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
        ++p;
    }
    word[n] = 0;
    for (const TypeName& t : kTypeNames) {
        if (std::strcmp(word, t.name) != 0) continue;
        info->type = t.type;
        if (t.type == adVarWChar) {
            info->definedSize = 255;
            // The search starts behind the word, so "VARCHAR (30)" gives 30 as well. Without a
            // positive number in the parentheses the 255 set above stays.
            if (const char* open = std::strchr(p, '(')) {
                const int size = std::atoi(open + 1);
                if (size > 0) info->definedSize = size;
            }
        } else if (t.type == adLongVarWChar) {
            info->definedSize = kMemoSize;
        }
        return t.kind;
    }
    // An unknown name keeps type adEmpty. DeclaredType passes that on, while columnsOf turns it
    // into text of size 255.
    return Kind::Any;
}

// Appends a cell by its storage class alone.
void appendStored(RecordsetData& out, sqlite3_value* v, int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return out.appendInt(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return out.appendReal(sqlite3_value_double(v));
        case SQLITE_TEXT: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            // The text is fetched before its length is asked: sqlite3_value_text may convert the
            // value to UTF-8, and sqlite3_value_bytes then counts the converted bytes.
            return out.appendUtf8(p, sqlite3_value_bytes(v));
        }
        case SQLITE_BLOB: {
            const char* p = static_cast<const char*>(sqlite3_value_blob(v));
            // The QByteArray copies the bytes, because the engine's pointer is good only until the
            // statement moves on.
            return out.appendVariant(QVariant(QByteArray(p, sqlite3_value_bytes(v))));
        }
        default: return out.appendNull();
    }
}

// Appends a cell converted to the kind of value its column declares. The
// column's value object is read directly (the connection has one thread).
inline void appendCell(RecordsetData& out, sqlite3_stmt* st, int c, Kind kind) {
    sqlite3_value* v = sqlite3_column_value(st, c);
    // Asked before any text or blob is fetched, since a conversion made by those calls leaves the
    // reported type undefined.
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return out.appendNull();
    switch (kind) {
        case Kind::Text:
            if (storage == SQLITE_INTEGER) {
                // Declared names such as STRING and MEMO give a column NUMERIC affinity in SQLite,
                // so the text "123" may be stored as an integer. It is turned back into its digits
                // here.
                const QByteArray digits = QByteArray::number(sqlite3_value_int64(v));
                return out.appendUtf8(digits.constData(), digits.size());
            }
            if (storage == SQLITE_FLOAT) return out.appendText(rt::NumberText(sqlite3_value_double(v)));
            break;
        case Kind::Real:
            // NUMERIC affinity, as CURRENCY gets it, stores 5.0 as the integer 5; the column still
            // has to yield a real.
            if (storage == SQLITE_INTEGER) return out.appendReal(sqlite3_value_double(v));
            break;
        case Kind::Bool:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                return out.appendBool(sqlite3_value_double(v) != 0);
            if (storage == SQLITE_TEXT) {
                const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                // Compared without regard to ASCII case. Any other text, such as "yes", falls
                // through and is kept as text.
                if (sqlite3_stricmp(p, "true") == 0) return out.appendBool(true);
                if (sqlite3_stricmp(p, "false") == 0) return out.appendBool(false);
            }
            break;
        case Kind::Date:
            // Kept as the text; read as a date when the cell is read.
            if (storage == SQLITE_TEXT) {
                const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                return out.appendDateText(p, sqlite3_value_bytes(v));
            }
            break;
        // No conversion: a 2.5 stored in an INTEGER column stays a real.
        case Kind::Int:
        case Kind::Blob:
        case Kind::Any: break;
    }
    appendStored(out, v, storage);
}

// The type code an expression column takes from its first non-Null value.
int tagTypeCode(RecordsetData::Tag tag) {
    switch (tag) {
        case RecordsetData::Int: return adInteger;
        case RecordsetData::Real: return adDouble;
        case RecordsetData::Other: return adLongVarBinary;
        default: return adVarWChar;
    }
}

} // namespace
ColumnInfo DeclaredType(const char* declared) {
    ColumnInfo info;
    declaredKind(declared, &info);
    return info;
}

namespace {

// The columns of the statement's result: as kept, unless the engine has
// prepared the statement again since they were read; else read now (into
// kept when there is one). Read after the first step, as the step is where
// the engine prepares a statement again.
const ResultColumns& columnsOf(sqlite3_stmt* st, ResultColumns* kept, ResultColumns& fresh) {
    // The last argument 0 reads the counter without resetting it, so it can be compared between
    // runs. New columns hold -1 and are read at the first run; a second run finds 0 == 0 and
    // reuses them; a re-preparation makes it 1 and they are read again.
    const int prepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (kept && kept->prepared == prepared) return *kept;
    // The returned reference points into kept or fresh, so both must outlive its use by the
    // caller.
    ResultColumns& out = kept ? *kept : fresh;
    const int n = qMax(sqlite3_column_count(st), 0);
    QVector<ColumnInfo> columns(n);
    out.kinds.assign(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        const Kind kind = declaredKind(sqlite3_column_decltype(st, c), &columns[c]);
        out.kinds[size_t(c)] = static_cast<unsigned char>(kind);
        // Copied into a QString, as the engine may free the name when it prepares the statement
        // again.
        columns[c].name = QString::fromUtf8(sqlite3_column_name(st, c));
        // A column of no declared type (an expression) is text until a
        // value of the result says otherwise.
        if (kind == Kind::Any) {
            columns[c].type = adVarWChar;
            columns[c].definedSize = 255;
        }
    }
    out.columns = std::move(columns);
    out.prepared = prepared;
    return out;
}

} // namespace

// A statement without result columns is stepped too and gives a recordset of no columns and no
// rows.
Recordset ReadResult(sqlite3_stmt* st, ResultColumns* kept) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowError(sqlite3_db_handle(st), rc);
    ResultColumns fresh;
    const ResultColumns& result = columnsOf(st, kept, fresh);
    const int n = int(result.kinds.size());
    auto data = std::make_shared<RecordsetData>(result.columns);
    data->reserveRows(64);
    const unsigned char* kinds = result.kinds.data();
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        for (int c = 0; c < n; ++c) appendCell(*data, st, c, Kind(kinds[c]));
        data->endRow();
    }
    // The loop also ends on an error in the middle of the rows; the rows read so far are then
    // dropped with data.
    if (rc != SQLITE_DONE) ThrowError(sqlite3_db_handle(st), rc);
    data->finish();
    // An expression column takes the type of its first value that is not Null.
    for (int c = 0; c < n; ++c) {
        if (Kind(kinds[c]) != Kind::Any) continue;
        for (int r = 0; r < data->rows; ++r) {
            const RecordsetData::Tag tag = data->tag(r, c);
            // Leading Nulls are passed over and the first other value decides: Null, Null, 3.5
            // makes the column adDouble, whatever follows. A column of Nulls alone stays text of
            // size 255.
            if (tag == RecordsetData::Null) continue;
            const int type = tagTypeCode(tag);
            if (type != adVarWChar) {
                // Written to the recordset's own columns, not to kept, so the next run judges by
                // its own values.
                ColumnInfo& info = data->columns[c];
                info.type = type;
                info.definedSize = 0;
            }
            break;
        }
    }
    return Recordset(std::move(data));
}

// Takes one step and leaves the statement on its row; the caller must reset or finalise it before
// binding again.
QVariant ReadFirstRow(sqlite3_stmt* st, ResultColumns* kept) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowError(sqlite3_db_handle(st), rc);
    if (rc != SQLITE_ROW || sqlite3_column_count(st) < 1) return QVariant();
    ColumnInfo info;
    // With kept given, columnsOf does not touch its third argument, so passing *kept again merely
    // fills the place. Index 0 exists because the column count was checked above.
    const Kind kind =
        kept ? Kind(columnsOf(st, kept, *kept).kinds[0]) : declaredKind(sqlite3_column_decltype(st, 0), &info);
    // The one cell, stored and read as a result's cell is.
    RecordsetData cell(1);
    // The value goes through appendCell and a one-cell store, so it gets the same conversions as
    // in ReadResult, dates and booleans included.
    appendCell(cell, st, 0, kind);
    cell.endRow();
    return cell.value(0, 0);
}

} // namespace kvdb
