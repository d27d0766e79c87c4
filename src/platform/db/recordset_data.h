#pragma once
// The rows a Recordset shows, stored compactly: one 8-byte slot and one tag
// byte per cell, row after row, with all text in one UTF-16 pool. A value
// becomes a QVariant only when it is read, so a large result costs no
// allocation per cell and little memory. Once the rows are complete the pool
// is one shared string, and a text read is a view of it (each text ends in a
// terminating zero of its own), so reading a text allocates nothing; a text
// changed after it was read detaches as any shared string does. A string read
// from a result keeps the result's text (not its rows) until it goes.
#include "platform/db/recordset.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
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

class RecordsetData {
public:
    enum Tag : std::uint8_t { Null, Int, Real, Bool, Text, Date, DateTime, Other };

    explicit RecordsetData(QVector<ColumnInfo> columnList);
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
    void appendUtf8(const char* text, qsizetype bytes);
    void appendText(QStringView text);
    void appendDate(const QDate& d) { push(Date, d.toJulianDay()); }
    void appendDateTime(const QDateTime& dt) { appendDateTime(dt.date(), dt.time()); }
    void appendDateTime(const QDate& date, const QTime& time);
    void appendVariant(const QVariant& v);
    // Counts a row as complete once all its cells are appended.
    void endRow() { ++rows; }
    // Called once the last row is in: releases storage the rows do not need
    // and turns the text into the shared pool.
    void finish();

    Tag tag(int row, int col) const { return Tag(tags_[index(row, col)]); }
    QVariant value(int row, int col) const;
    // The stored value of an Int, Real or Text cell, read in place.
    qint64 intAt(int row, int col) const { return slots_[size_t(index(row, col))]; }
    double realAt(int row, int col) const {
        double d;
        const qint64 slot = slots_[size_t(index(row, col))];
        std::memcpy(&d, &slot, sizeof d);
        return d;
    }
    QStringView textAt(int row, int col) const {
        const quint64 u = quint64(slots_[size_t(index(row, col))]);
        return QStringView(pool_.constData() + (u >> 32), qsizetype(u & 0xFFFFFFFFu));
    }

private:
    qsizetype index(int row, int col) const { return qsizetype(row) * cols + col; }
    void push(Tag t, qint64 slot) {
        tags_.push_back(t);
        slots_.push_back(slot);
    }

    PodBuffer<std::uint8_t> tags_;
    PodBuffer<qint64> slots_; // integer, double bits, text offset<<32|length, date ...
    // Room for n more text units at the end of the pool (commit them with
    // pool_.data_ptr().size); the pool is not shared while rows are read.
    char16_t* textRoom(qsizetype n);
    void growText(qsizetype n);
    QVariant textValue(qint64 slot) const;

    QString pool_;                 // every text cell, one after another, each followed by a zero
    bool shared_ = false;          // reads share the pool (once the rows are complete)
    std::vector<QVariant> others_; // values of any other kind (blobs)
};

// Every path returns a variant built in the caller's place: prvalues, and
// the text's one named variant.
inline QVariant RecordsetData::value(int row, int col) const {
    const qsizetype i = index(row, col);
    const qint64 slot = slots_[size_t(i)];
    switch (Tag(tags_[size_t(i)])) {
        case Null: return QVariant();
        case Int:
            if (slot >= INT_MIN && slot <= INT_MAX) return QVariant(int(slot));
            return QVariant(qlonglong(slot));
        case Real: {
            double d;
            std::memcpy(&d, &slot, sizeof d);
            return QVariant(d);
        }
        case Bool: return QVariant(slot != 0);
        case Text: return textValue(slot);
        case Date: return QVariant(QDate::fromJulianDay(slot));
        case DateTime:
            return QVariant(
                QDateTime(QDate::fromJulianDay(slot >> 32), QTime::fromMSecsSinceStartOfDay(int(slot & 0xFFFFFFFF))));
        case Other: return others_[size_t(slot)];
    }
    return QVariant();
}

inline QVariant RecordsetData::textValue(qint64 slot) const {
    const quint64 u = quint64(slot);
    const qsizetype length = qsizetype(u & 0xFFFFFFFFu);
    // The text is built inside the variant, sparing the reference counting of a copy.
    QVariant v(QMetaType::fromType<QString>());
    QString& text = *static_cast<QString*>(v.data()); // data() also marks the variant as not null
    if (length == 0) {
        text = QStringLiteral("");
    } else if (shared_) {
        QString::DataPointer view(pool_.data_ptr()); // shares the pool
        view.ptr += u >> 32;
        view.size = length;
        text = QString(std::move(view));
    } else {
        text = QString(pool_.constData() + (u >> 32), length);
    }
    return v;
}

inline char16_t* RecordsetData::textRoom(qsizetype n) {
    if (pool_.size() + n > pool_.capacity()) growText(n);
    return pool_.data_ptr().data() + pool_.size();
}

} // namespace kvdb
