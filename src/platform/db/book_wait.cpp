/*
 * Keeps a count of nested waits for each thread and calls one process-wide function when that
 * count leaves or returns to zero.
 */
#include "platform/db/book_wait.h"

#include <utility>

namespace kvdb {

namespace {

WaitShow& Show() {
    static WaitShow show;
    return show;
}

thread_local int tShown = 0; // waits of this thread now shown

} // namespace

WaitShow SetWaitShow(WaitShow show) {
    std::swap(Show(), show);
    return show;
}

void BeginShownWait() {
    if (tShown++ == 0 && Show()) Show()(true);
}

void EndShownWait() {
    // An end without a begin is ignored, so the count never goes below zero.
    if (tShown > 0 && --tShown == 0 && Show()) Show()(false);
}

ShownWait::ShownWait() { BeginShownWait(); }
ShownWait::~ShownWait() { EndShownWait(); }

} // namespace kvdb
