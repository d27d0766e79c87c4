#pragma once
// The texts a bulk reader takes from the engine's rows (Connection::StepRows),
// kept in one store of UTF-16: a reader that fills a long list decodes each
// text once, holds where it stands, and hands the list views of it. A column
// whose text repeats from row to row (the date and number of a document's
// lines) is decoded only when it changes.
#include "platform/db/recordset_data.h"

#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

namespace kvdb {

// The key under which the engine's NOCASE comparison finds a text equal: its
// UTF-8 bytes with the Latin capitals made small (null reads as empty).
inline std::string NoCaseKey(const char* bytes, int n) {
    std::string key(bytes ? bytes : "", bytes && n > 0 ? size_t(n) : 0);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

// Where a text stands in its store.
struct TextRef {
    quint32 at = 0;
    quint32 size = 0;
};

template <int Columns>
class StepTexts {
public:
    // The text of the UTF-8 bytes (null for none): the column's last one when
    // their bytes are the same.
    TextRef Add(int column, const char* bytes, int n) {
        Last& last = last_[column];
        const std::string_view seen(bytes ? bytes : "", bytes ? size_t(n) : 0);
        if (last.set && seen == last.bytes) return last.ref;
        last.bytes.assign(seen);
        last.set = true;
        last.ref = Store(seen.data(), int(seen.size()));
        return last.ref;
    }
    TextRef Store(const char* bytes, int n) {
        if (!bytes || n <= 0) return {};
        const size_t at = store_.size();
        store_.resize(at + size_t(n)); // UTF-8 never takes fewer bytes than UTF-16 units
        const char16_t* end = DecodeUtf8(bytes, n, store_.data() + at);
        store_.resize(size_t(end - store_.data()));
        return {quint32(at), quint32(store_.size() - at)};
    }
    TextRef Store(QStringView text) {
        const size_t at = store_.size();
        store_.insert(store_.end(), text.utf16(), text.utf16() + text.size());
        return {quint32(at), quint32(text.size())};
    }
    QStringView View(TextRef r) const { return QStringView(store_.data() + r.at, qsizetype(r.size)); }

private:
    struct Last {
        std::string bytes;
        TextRef ref;
        bool set = false;
    };
    std::vector<char16_t> store_;
    Last last_[Columns];
};

} // namespace kvdb
