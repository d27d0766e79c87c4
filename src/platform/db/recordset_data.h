#pragma once
// The rows a Recordset shows, stored compactly: one 8-byte slot and one tag
// byte per cell, row after row, with all text in one pool of the bytes the
// database gave (UTF-8). A value is turned into what the reader gets only
// when it is read: a text is decoded, a date text is read as a date, and a
// QVariant is made, for the cells the reader asks and not for the others.
// A large result costs no allocation per cell and little memory.
#include "platform/db/recordset.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace kvdb {

// A growing array of plain values on malloc/realloc, so that a large array
// grows in place (the system remaps its pages instead of copying them).
template <typename T>
class PodBuffer {
public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer&) = delete;
    PodBuffer& operator=(const PodBuffer&) = delete;
    ~PodBuffer() { std::free(data_); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    const T& operator[](size_t i) const { return data_[i]; }

    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n <= cap_) return;
        void* p = std::realloc(data_, n * sizeof(T));
        if (!p) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        cap_ = n;
    }
    // Room for n more values; returns where they go (commit them with grow).
    T* room(size_t n) {
        if (size_ + n > cap_) reserve(qMax(size_ + n, cap_ * 2 + 64));
        return data_ + size_;
    }
    void grow(size_t n) { size_ += n; }
    void push_back(T v) {
        if (size_ == cap_) reserve(cap_ * 2 + 64);
        data_[size_++] = v;
    }
    void swap(PodBuffer& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
    }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t cap_ = 0;
};

// Decodes n bytes of UTF-8 into out (room for n units is enough); malformed
// bytes become U+FFFD. Returns the end of what was written.
char16_t* DecodeUtf8(const char* s, qsizetype n, char16_t* out);

class RecordsetData {
public:
    // DateText: a date column's text, read as a date (or, when it is none,
    // as the text) when the cell is read. Decoded: a Text cell once read,
    // its text kept decoded (strings read from it share that text).
    enum Tag : std::uint8_t { Null, Int, Real, Bool, Text, Date, DateTime, Other, DateText, Decoded };

    explicit RecordsetData(QVector<ColumnInfo> columnList);
    // Cells of columnCount columns, without their descriptions (a single
    // value read as a result's cell is).
    explicit RecordsetData(int columnCount);
    ~RecordsetData();
    RecordsetData(const RecordsetData&) = delete;
    RecordsetData& operator=(const RecordsetData&) = delete;

    QVector<ColumnInfo> columns;
    int cols = 0;
    int rows = 0; // complete rows

    void reserveRows(qsizetype n);
    void appendNull() { push(Null, 0); }
    void appendInt(qint64 v) { push(Int, v); }
    void appendReal(double v) {
        qint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        push(Real, bits);
    }
    void appendBool(bool v) { push(Bool, v ? 1 : 0); }
    void appendUtf8(const char* text, qsizetype bytes) { pushBytes(Text, text, bytes); }
    void appendDateText(const char* text, qsizetype bytes) { pushBytes(DateText, text, bytes); }
    void appendText(QStringView text);
    void appendDate(const QDate& d) { push(Date, d.toJulianDay()); }
    void appendDateTime(const QDateTime& dt) { appendDateTime(dt.date(), dt.time()); }
    void appendDateTime(const QDate& date, const QTime& time);
    void appendVariant(const QVariant& v);
    // Counts a row as complete once all its cells are appended.
    void endRow() { ++rows; }
    // Called once the last row is in: releases storage the rows do not need.
    void finish();

    Tag tag(int row, int col) const { return Tag(tags_[index(row, col)]); }
    QVariant value(int row, int col) const;
    // The stored value of an Int, Real or Text cell, read in place; a Text
    // cell's bytes are UTF-8 (DecodeUtf8 turns them into text).
    qint64 intAt(int row, int col) const { return slots_[size_t(index(row, col))]; }
    double realAt(int row, int col) const {
        double d;
        const qint64 slot = slots_[size_t(index(row, col))];
        std::memcpy(&d, &slot, sizeof d);
        return d;
    }
    QByteArrayView utf8At(int row, int col) const {
        const quint64 u = quint64(slots_[size_t(index(row, col))]);
        return QByteArrayView(bytes_.data() + (u >> 32), qsizetype(u & 0xFFFFFFFFu));
    }
    // The text of a Decoded cell, in place.
    QStringView decodedAt(int row, int col) const {
        const quint64 u = quint64(slots_[size_t(index(row, col))]);
        return QStringView(chunks_[u >> 48].constData() + ((u >> 24) & 0xFFFFFFu), qsizetype(u & 0xFFFFFFu));
    }

private:
    qsizetype index(int row, int col) const { return qsizetype(row) * cols + col; }
    void push(Tag t, qint64 slot) {
        tags_.push_back(t);
        slots_.push_back(slot);
    }
    void pushBytes(Tag t, const char* text, qsizetype n) {
        const size_t at = bytes_.size();
        copyBytes(bytes_.room(size_t(n)), text, size_t(n));
        bytes_.grow(size_t(n));
        push(t, qint64((quint64(at) << 32) | quint64(n)));
    }
    // Most texts are short (codes, names, units, dates): copied in place by
    // two overlapping moves, without a call, never touching past either end.
    static void copyBytes(char* to, const char* from, size_t n) {
        if (n > 32) return void(std::memcpy(to, from, n));
        if (n >= 16) return copyTwo<16>(to, from, n);
        if (n >= 8) return copyTwo<8>(to, from, n);
        if (n >= 4) return copyTwo<4>(to, from, n);
        for (size_t k = 0; k < n; ++k) to[k] = from[k];
    }
    template <size_t W>
    static void copyTwo(char* to, const char* from, size_t n) {
        char head[W], tail[W];
        std::memcpy(head, from, W);
        std::memcpy(tail, from + n - W, W);
        std::memcpy(to, head, W);
        std::memcpy(to + n - W, tail, W);
    }
    QVariant textValue(qsizetype cell) const;
    QVariant decodedValue(qint64 slot) const;
    QVariant dateTextValue(qint64 slot) const;

    // A read Text cell becomes Decoded: its tag and slot change, the
    // result's rows do not.
    mutable PodBuffer<std::uint8_t> tags_;
    mutable PodBuffer<qint64> slots_; // integer, double bits, text offset<<32|length, date ...
    PodBuffer<char> bytes_;           // every text cell's bytes, one after another
    std::vector<QVariant> others_;    // values of any other kind (blobs)
    // The texts decoded so far, each followed by a zero, in chunks that never
    // move once strings share them; a Decoded slot is chunk<<48|offset<<24|length.
    mutable std::vector<QString> chunks_;
    mutable char16_t* room_ = nullptr; // free room at the end of the last chunk
    mutable qsizetype roomLeft_ = 0;
};

// A variant of a type the variant holds in its own room, built there in
// place: the same variant as its constructor makes, without the call into
// the library and the copy of a temporary.
template <typename T>
inline QVariant InPlaceVariant(T&& value) {
    using V = std::decay_t<T>;
    static_assert(QVariant::Private::CanUseInternalSpace<V>);
    QVariant v;
    QVariant::Private& d = v.data_ptr();
    new (&d) QVariant::Private(QMetaType::fromType<V>());
    new (&d.data.data) V(std::forward<T>(value));
    return v;
}

// Every path returns a variant built in the caller's place.
inline QVariant RecordsetData::value(int row, int col) const {
    const qsizetype i = index(row, col);
    const qint64 slot = slots_[size_t(i)];
    switch (Tag(tags_[size_t(i)])) {
        case Null: return QVariant();
        case Int:
            if (slot >= INT_MIN && slot <= INT_MAX) return InPlaceVariant(int(slot));
            return InPlaceVariant(qlonglong(slot));
        case Real: {
            double d;
            std::memcpy(&d, &slot, sizeof d);
            return InPlaceVariant(d);
        }
        case Bool: return InPlaceVariant(slot != 0);
        case Text: return textValue(i);
        case Decoded: return decodedValue(slot);
        case Date: return InPlaceVariant(QDate::fromJulianDay(slot));
        case DateTime:
            return QVariant(
                QDateTime(QDate::fromJulianDay(slot >> 32), QTime::fromMSecsSinceStartOfDay(int(slot & 0xFFFFFFFF))));
        case Other: return others_[size_t(slot)];
        case DateText: return dateTextValue(slot);
    }
    return QVariant();
}

inline QVariant RecordsetData::decodedValue(qint64 slot) const {
    const quint64 u = quint64(slot);
    const QString& chunk = chunks_[u >> 48];
    QString::DataPointer view(const_cast<QString&>(chunk).data_ptr()); // shares the chunk
    view.ptr += (u >> 24) & 0xFFFFFFu;
    view.size = qsizetype(u & 0xFFFFFFu);
    return InPlaceVariant(QString(std::move(view)));
}

} // namespace kvdb
