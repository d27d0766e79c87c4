#pragma once
// The share of a test's cases one run takes when kv_test's SHARDS n runs it
// as n CTest tests side by side, each given "--shard i/n" (i from 1).
#include <QStringList>
#include <QtGlobal>

struct Shard {
    int index = 0; // from 0
    int count = 1;
};

// Reads "--shard i/n" and takes it out of args; without it, the whole run.
inline Shard TakeShard(QStringList& args) {
    Shard s;
    const int at = args.indexOf(QStringLiteral("--shard"));
    if (at > 0 && at + 1 < args.size()) {
        const QStringList parts = args[at + 1].split(u'/');
        s.index = qMax(0, parts.value(0).toInt() - 1);
        s.count = qMax(1, parts.value(1).toInt());
        args.remove(at, 2);
    }
    return s;
}
