#pragma once
// Small reads of reference data (settings, posting rules, periods, accounts)
// that saves repeat for every document or line, kept with the change stamp of
// the tables they were read from and read again only when one has changed:
//
//     static kvdb::KeptReads<QString, QString> kept({"gSystem"});
//     return kept.Get(conn, sysId, [&] { return ...read it...; });
//
// The key holds everything besides the tables that the result depends on
// (the bound values, the current year and period). What is kept belongs to
// one connection at a time: a read on another connection starts afresh.
// Not for use from several threads.
#include "platform/db/connection.h"

#include <QHash>

#include <initializer_list>
#include <vector>

namespace kvdb {

template <typename Key, typename Value>
class KeptReads {
public:
    // The tables must be string literals (their names are kept, not copied).
    KeptReads(std::initializer_list<const char*> tables) : tables_(tables) {}
    KeptReads(const KeptReads&) = delete;
    KeptReads& operator=(const KeptReads&) = delete;

    // The value of key: as kept while no table has changed, else read()'s,
    // which is then kept. A read that throws keeps nothing.
    template <typename Read>
    Value Get(Connection& conn, const Key& key, Read&& read) {
        const quint64 stamp = conn.ChangeStamp(tables_.data(), int(tables_.size()));
        if (stamp == 0) return read(); // a closed connection: read() says why
        if (stamp != stamp_) {
            values_.clear();
            stamp_ = stamp;
        }
        const auto it = values_.constFind(key);
        if (it != values_.cend()) return it.value();
        Value value = read();
        values_.insert(key, value);
        return value;
    }

private:
    std::vector<const char*> tables_;
    quint64 stamp_ = 0;
    QHash<Key, Value> values_;
};

} // namespace kvdb
