#pragma once
// Where the book holds a key on more than one row, a look-up by the key finds
// the first: the row of the lowest rowid. A read that fetches the rows of
// several keys in no particular order keeps, per key, the row that look-up
// would have found: the row whose rank (its rowid, or the rowids of a join)
// is the lowest seen so far.
#include <QHash>
#include <QString>

template <class Rank>
class FirstRows {
public:
    // True when the row ranks before every row of its key seen so far: the
    // caller takes its figures.
    bool Takes(const QString& key, const Rank& rank) {
        const auto it = first_.find(key);
        if (it == first_.end()) {
            first_.insert(key, rank);
            return true;
        }
        if (!(rank < *it)) return false;
        *it = rank;
        return true;
    }
    bool Seen(const QString& key) const { return first_.contains(key); }

private:
    QHash<QString, Rank> first_;
};
