#pragma once
// Waits on the book that the person at the desk would notice: a statement
// waiting for the lock another program or copy holds on the book, a backup
// or a restore, a write held until the check of the book's pages has its
// verdict. While such a wait lasts it is shown (the program shows the busy
// pointer), and the showing ends as soon as the wait does, whatever its
// outcome, before anything the wait leads to (a refusal, a notice) is shown.
//
// Waits are counted per thread: the first one shown begins the showing, the
// end of the last one ends it. Only the thread that shows windows is shown
// waiting; the show function itself leaves other threads alone.
#include <functional>

namespace kvdb {

// A wait shorter than this is not shown: the pointer would only flicker.
constexpr int kWaitMomentMs = 100;

// How a wait is shown: called with true as this thread's first shown wait
// begins and with false as its last one ends. Set by the program before any
// wait is shown (an empty function shows nothing); returns the one replaced.
using WaitShow = std::function<void(bool waiting)>;
WaitShow SetWaitShow(WaitShow show);

// A wait shown for as long as the object lives.
class ShownWait {
public:
    ShownWait();
    ~ShownWait();
    ShownWait(const ShownWait&) = delete;
    ShownWait& operator=(const ShownWait&) = delete;
};

// The same as a pair of calls, for a wait whose end is found elsewhere (a
// statement's wait ends with the call that ran it).
void BeginShownWait();
void EndShownWait();

} // namespace kvdb
