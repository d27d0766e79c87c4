#include "support/busy_cores.h"

#include <QThread>

#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

Load::Load(int spinners) {
    if (spinners <= 0) spinners = qMax(1, QThread::idealThreadCount());
    const pid_t parent = getpid();
    for (int i = 0; i < spinners; ++i) {
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            // Only what is safe after a fork in a process with threads:
            // killed when the test goes, even when it went before this line;
            // none of the test's files held open (a pipe kept open would keep
            // a reader of it waiting); then spin.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(0);
            for (int fd = 3; fd < 1024; ++fd) close(fd);
            for (volatile unsigned long n = 0;; n = n + 1) {
            }
        }
        pids_ << int(pid);
    }
}

Load::~Load() {
    for (const int pid : pids_) kill(pid_t(pid), SIGKILL);
    for (const int pid : pids_) waitpid(pid_t(pid), nullptr, 0);
}

bool Load::Asked() {
    const QByteArray v = qgetenv("KV_REAL_LOAD");
    return !v.isEmpty() && v != "0";
}

void Load::KeepBusyIfAsked() {
    static std::unique_ptr<Load> load;
    if (!load && Asked()) load = std::make_unique<Load>();
}
