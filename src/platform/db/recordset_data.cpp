// Compact storage of a result's cells and their conversion to QVariant.
#include "platform/db/recordset_data.h"

#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kvdb {

// Every sequence of k bytes gives at most k units, so the output written so
// far is never longer than the input read: while eight bytes are left there
// is room for eight units, and a chunk of eight bytes is widened whole even
// when only its first bytes are ASCII (the pointers move past those only).
char16_t* DecodeUtf8(const char* text, qsizetype n, char16_t* out) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = s + n;
    while (s < end) {
        unsigned c = *s;
        if (c < 0x80) {
            while (end - s >= 8) {
                quint64 chunk;
                std::memcpy(&chunk, s, 8);
#ifdef __SSE2__
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out),
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), _mm_setzero_si128()));
#else
                for (int k = 0; k < 8; ++k) out[k] = char16_t(s[k]);
#endif
                const quint64 high = chunk & 0x8080808080808080ull;
                const int ascii = high ? __builtin_ctzll(high) >> 3 : 8; // bytes before a non-ASCII one
                s += ascii;
                out += ascii;
                if (ascii < 8) break;
            }
            while (s < end && *s < 0x80) *out++ = char16_t(*s++);
            if (s == end) break;
            c = *s;
        }
        // The common three-byte form (Chinese characters), a run of them directly.
        while ((c & 0xF0) == 0xE0 && end - s >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
            const unsigned cp = ((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) break;
            *out++ = char16_t(cp);
            s += 3;
            if (s == end) return out;
            c = *s;
        }
        if (c < 0x80) continue;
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

namespace {

// The storage of results released on this thread, for the next results to
// take: the largest buffers released, up to a bound, and a few small sets
// for results read while others are still held (a procedure reads one query
// while it walks another). Results that outlive it (held in static
// variables) no longer use it. Reused storage spares a result its
// allocations, and a large result the first touch of fresh pages.
struct Buffers {
    PodBuffer<std::uint8_t> tags;
    PodBuffer<qint64> values;
    PodBuffer<char> bytes;
    bool empty() const { return !tags.capacity() && !values.capacity() && !bytes.capacity(); }
};
constexpr int kSmallSets = 8;
thread_local bool spareGone = false;
struct Spare {
    Buffers large;
    Buffers small[kSmallSets]; // those below smallCount hold storage
    int smallCount = 0;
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

inline int digits2(const char* p) {
    return (p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9') ? (p[0] - '0') * 10 + (p[1] - '0') : -1;
}

bool validDay(int y, int m, int d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The day number of a valid Gregorian date of a positive year, as
// QDate counts it; reckoned here, as a date column is read for every row.
qint64 julianDay(int y, int m, int d) {
    const int a = (14 - m) / 12;
    const qint64 yy = y + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// The form date parameters are stored in ("yyyy-mm-dd", with " hh:mm:ss" for
// a date-time), read straight from the bytes: it gives what the runtime's
// date recognition gives for it. An invalid variant for every other text.
QVariant storedDate(const char* p, qsizetype bytes) {
    if ((bytes != 10 && bytes != 19) || p[4] != '-' || p[7] != '-') return {};
    const int hi = digits2(p), lo = digits2(p + 2), m = digits2(p + 5), d = digits2(p + 8);
    if (hi < 0 || lo < 0 || m < 0 || d < 0) return {};
    const int y = hi * 100 + lo;
    if (y < 100 || !validDay(y, m, d)) return {};
    const QDate date = QDate::fromJulianDay(julianDay(y, m, d));
    if (bytes == 10) return InPlaceVariant(date);
    if (p[10] != ' ' || p[13] != ':' || p[16] != ':') return {};
    const int h = digits2(p + 11), mi = digits2(p + 14), s = digits2(p + 17);
    if (h < 0 || mi < 0 || s < 0 || h > 23 || mi > 59 || s > 59) return {};
    return QVariant(QDateTime(date, QTime(h, mi, s)));
}

} // namespace

RecordsetData::RecordsetData(QVector<ColumnInfo> columnList) : RecordsetData(int(columnList.size())) {
    columns = std::move(columnList);
}

RecordsetData::RecordsetData(int columnCount) : cols(columnCount) {
    if (spareGone) return;
    Buffers* from = &spare.large;
    if (from->empty() && spare.smallCount > 0) from = &spare.small[--spare.smallCount];
    takeSpare(tags_, from->tags);
    takeSpare(slots_, from->values);
    takeSpare(bytes_, from->bytes);
}

RecordsetData::~RecordsetData() {
    if (spareGone) return;
    giveSpare(tags_, spare.large.tags);
    giveSpare(slots_, spare.large.values);
    giveSpare(bytes_, spare.large.bytes);
    // What the large set did not take waits, when small, for a result read
    // beside another.
    const bool any = tags_.capacity() || slots_.capacity() || bytes_.capacity();
    const bool small = tags_.capacity() * sizeof(std::uint8_t) <= kSmallBytes &&
                       slots_.capacity() * sizeof(qint64) <= kSmallBytes && bytes_.capacity() <= kSmallBytes;
    if (any && small && spare.smallCount < kSmallSets) {
        Buffers& to = spare.small[spare.smallCount++];
        to.tags.swap(tags_);
        to.values.swap(slots_);
        to.bytes.swap(bytes_);
    }
}

void RecordsetData::finish() {
    if (spareGone) return;
    fitSpare(tags_, spare.large.tags);
    fitSpare(slots_, spare.large.values);
    fitSpare(bytes_, spare.large.bytes);
}

void RecordsetData::reserveRows(qsizetype n) {
    tags_.reserve(size_t(n * cols));
    slots_.reserve(size_t(n * cols));
}

// Decodes the cell into the last chunk (a new one when it has no room), so
// that it is decoded once however often it is read, and reads allocate
// nothing. A text too long for a slot's fields is decoded on its own.
QVariant RecordsetData::textValue(qsizetype cell) const {
    const quint64 u = quint64(slots_[size_t(cell)]);
    const char* bytes = bytes_.data() + (u >> 32);
    const qsizetype length = qsizetype(u & 0xFFFFFFFFu);
    if (length == 0) return QVariant(QStringLiteral(""));
    constexpr qsizetype kLongest = 0xFFFFFF, kChunk = 64 * 1024;
    if (length >= kLongest) return QVariant(QString::fromUtf8(bytes, length));
    if (roomLeft_ < length + 1) {
        if (chunks_.size() >= 0xFFFF) return QVariant(QString::fromUtf8(bytes, length));
        // Chunks grow with what is read: a result read whole takes a few.
        // The first holds every text of a small result (a text decodes to
        // no more units than it has bytes, and each takes one more for its
        // zero), so a result of a few rows takes no more than it needs.
        const qsizetype all = qsizetype(bytes_.size() + tags_.size());
        const qsizetype first = std::min(kChunk, all);
        const qsizetype size = std::min<qsizetype>(
            kLongest,
            std::max<qsizetype>({length + 1, chunks_.empty() ? first : kChunk,
                                 chunks_.empty() ? 0 : chunks_.back().capacity() * 2}));
        QString chunk;
        chunk.reserve(size);
        room_ = reinterpret_cast<char16_t*>(chunk.data()); // not shared yet
        roomLeft_ = std::min<qsizetype>(chunk.capacity(), kLongest);
        chunks_.push_back(std::move(chunk));
    }
    // The text shares the chunk. The reference is taken before the text is
    // written: its locked add waits for the stores still pending, and the
    // text's own would be the slowest (fresh memory).
    QString::DataPointer view(chunks_.back().data_ptr());
    char16_t* end = DecodeUtf8(bytes, length, room_);
    *end = 0;
    const qsizetype offset = room_ - view.data();
    const qsizetype decoded = end - room_;
    view.ptr = room_;
    view.size = decoded;
    room_ = end + 1;
    roomLeft_ -= decoded + 1;
    tags_.data()[cell] = Decoded;
    slots_.data()[cell] = qint64((quint64(chunks_.size() - 1) << 48) | (quint64(offset) << 24) | quint64(decoded));
    return InPlaceVariant(QString(std::move(view)));
}

void RecordsetData::appendText(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    pushBytes(Text, utf8.constData(), utf8.size());
}

void RecordsetData::appendDateTime(const QDate& date, const QTime& time) {
    push(DateTime, (date.toJulianDay() << 32) | qint64(time.msecsSinceStartOfDay()));
}

// A date column's text: the stored form read from its bytes, any other text
// as the runtime reads dates; a text that is no date stays text.
QVariant RecordsetData::dateTextValue(qint64 slot) const {
    const quint64 u = quint64(slot);
    const char* p = bytes_.data() + (u >> 32);
    const qsizetype n = qsizetype(u & 0xFFFFFFFFu);
    QVariant v = storedDate(p, n);
    if (v.isValid()) return v;
    const QString text = QString::fromUtf8(p, n);
    QDate date;
    QTime time;
    bool hasTime = false;
    if (!rt::ReadDateTime(text, &date, &time, &hasTime, true)) return text;
    if (hasTime) return QDateTime(date, time);
    return date;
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
