/*
 * Counts the saves begun whose decrement, held by LaterLast, has not yet run.
 */
#include "platform/os/save_run.h"

#include "platform/os/later.h"

#include <QCoreApplication>

namespace ui {

namespace {
// A count, not a flag: two overlapping saves need both decrements.
int running = 0;
} // namespace

void SaveRunsUntilDone() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    ++running;
    LaterLast(app, [] { --running; });
}

bool SaveRunning() { return running > 0; }

} // namespace ui
