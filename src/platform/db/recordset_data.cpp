// Compact storage of a result's cells and their conversion to QVariant.
#include "platform/db/recordset_data.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kvdb {

namespace {

// Decodes UTF-8 into out; malformed bytes become U+FFFD. Returns the end.
char16_t* decodeUtf8(const unsigned char* s, qsizetype n, char16_t* out) {
    const unsigned char* end = s + n;
    while (s < end) {
        const unsigned c = *s;
        if (c < 0x80) {
            // A run of ASCII: eight bytes at a time, then one by one.
            while (end - s >= 8) {
                quint64 chunk;
                std::memcpy(&chunk, s, 8);
                if (chunk & 0x8080808080808080ull) break;
#ifdef __SSE2__
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out),
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), _mm_setzero_si128()));
#else
                for (int k = 0; k < 8; ++k) out[k] = char16_t(s[k]);
#endif
                s += 8;
                out += 8;
            }
            while (s < end && *s < 0x80) *out++ = char16_t(*s++);
            continue;
        }
        // The common three-byte form (Chinese characters) directly.
        if ((c & 0xF0) == 0xE0 && end - s >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
            const unsigned cp = ((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
                *out++ = char16_t(cp);
                s += 3;
                continue;
            }
        }
        unsigned need = 0, cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0)
            need = 1, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            need = 2, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            need = 3, cp = c & 0x07, min = 0x10000;
        else {
            *out++ = 0xFFFD;
            ++s;
            continue;
        }
        if (qsizetype(need) >= end - s) {
            *out++ = 0xFFFD;
            break;
        }
        bool ok = true;
        for (unsigned k = 1; k <= need; ++k) {
            if ((s[k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[k] & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            *out++ = 0xFFFD;
            ++s;
            continue;
        }
        s += need + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *out++ = char16_t(0xD800 + (cp >> 10));
            *out++ = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = char16_t(cp);
        }
    }
    return out;
}

// The storage of the last result released on this thread, up to a bound.
// Results that outlive it (held in static variables) no longer use it. Reusing
// it spares a large result the first touch of fresh pages. A text pool is
// kept only when no string read from it is left.
thread_local bool spareGone = false;
struct Spare {
    PodBuffer<std::uint8_t> tags;
    PodBuffer<qint64> values;
    QString text;
    ~Spare() { spareGone = true; }
};
thread_local Spare spare;
constexpr size_t kSpareBytes = size_t(16) << 20; // per buffer
constexpr size_t kSmallBytes = size_t(256) << 10;

template <typename T>
void takeSpare(PodBuffer<T>& mine, PodBuffer<T>& kept) {
    mine.swap(kept);
    mine.clear();
}

template <typename T>
void giveSpare(PodBuffer<T>& mine, PodBuffer<T>& kept) {
    if (mine.capacity() > kept.capacity() && mine.capacity() * sizeof(T) <= kSpareBytes) kept.swap(mine);
}

// A small result that took a large spare buffer moves into one of its size
// and hands the large one back, so a long-lived result holds little memory.
template <typename T>
void fitSpare(PodBuffer<T>& mine, PodBuffer<T>& kept) {
    if (mine.capacity() * sizeof(T) <= kSmallBytes || mine.size() * 4 >= mine.capacity()) return;
    PodBuffer<T> fit;
    fit.reserve(mine.size());
    std::memcpy(fit.room(mine.size()), mine.data(), mine.size() * sizeof(T));
    fit.grow(mine.size());
    mine.swap(fit);
    giveSpare(fit, kept);
}

bool unshared(const QString& s) { return !s.isNull() && !s.data_ptr().isShared(); }

void takeSparePool(QString& mine) {
    if (!unshared(spare.text)) return;
    mine = std::move(spare.text);
    spare.text = QString();
    mine.data_ptr().size = 0;
}

void giveSparePool(QString& mine) {
    if (unshared(mine) && mine.capacity() > spare.text.capacity() &&
        size_t(mine.capacity()) * sizeof(char16_t) <= kSpareBytes)
        std::swap(spare.text, mine);
}

} // namespace

RecordsetData::RecordsetData(QVector<ColumnInfo> columnList)
    : columns(std::move(columnList)), cols(int(columns.size())) {
    if (spareGone) return;
    takeSpare(tags_, spare.tags);
    takeSpare(slots_, spare.values);
    takeSparePool(pool_);
}

RecordsetData::~RecordsetData() {
    if (spareGone) return;
    giveSpare(tags_, spare.tags);
    giveSpare(slots_, spare.values);
    giveSparePool(pool_);
}

void RecordsetData::finish() {
    // Strings read from here on share the pool and keep it alive, so a small
    // result does not keep a large spare pool: it moves into one of its size.
    const qsizetype used = pool_.size();
    if (size_t(pool_.capacity()) * sizeof(char16_t) > kSmallBytes && used * 4 < pool_.capacity()) {
        QString fit(pool_.constData(), used);
        std::swap(pool_, fit);
        if (!spareGone) giveSparePool(fit);
    }
    shared_ = true;
    if (spareGone) return;
    fitSpare(tags_, spare.tags);
    fitSpare(slots_, spare.values);
}

void RecordsetData::growText(qsizetype n) { pool_.reserve(qMax(pool_.size() + n, pool_.capacity() * 2 + 64)); }

void RecordsetData::reserveRows(qsizetype n) {
    tags_.reserve(size_t(n * cols));
    slots_.reserve(size_t(n * cols));
}

// Each text is followed by a zero, so that the strings read from the pool end
// as every string does.
void RecordsetData::appendUtf8(const char* text, qsizetype bytes) {
    const qsizetype at = pool_.size();
    char16_t* start = textRoom(bytes + 1); // UTF-16 never needs more units than UTF-8 has bytes
    char16_t* end = decodeUtf8(reinterpret_cast<const unsigned char*>(text), bytes, start);
    *end = 0;
    const qsizetype length = end - start;
    pool_.data_ptr().size += length + 1;
    push(Text, qint64((quint64(at) << 32) | quint64(length)));
}

void RecordsetData::appendText(QStringView text) {
    const qsizetype at = pool_.size();
    char16_t* start = textRoom(text.size() + 1);
    std::copy(text.utf16(), text.utf16() + text.size(), start);
    start[text.size()] = 0;
    pool_.data_ptr().size += text.size() + 1;
    push(Text, qint64((quint64(at) << 32) | quint64(text.size())));
}

void RecordsetData::appendDateTime(const QDate& date, const QTime& time) {
    push(DateTime, (date.toJulianDay() << 32) | qint64(time.msecsSinceStartOfDay()));
}

void RecordsetData::appendVariant(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr: return appendNull();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort: return appendInt(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float: return appendReal(v.toDouble());
        case QMetaType::Bool: return appendBool(v.toBool());
        case QMetaType::QString: return appendText(v.toString());
        case QMetaType::QDate: return appendDate(v.toDate());
        case QMetaType::QDateTime: return appendDateTime(v.toDateTime());
        default: others_.push_back(v); push(Other, qint64(others_.size() - 1));
    }
}

} // namespace kvdb
