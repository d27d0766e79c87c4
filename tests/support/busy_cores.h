#pragma once
// A busy machine on demand: every core kept busy by a process of its own
// that does nothing but spin, at the ordinary priority, as an office
// computer scanning for viruses or building an index keeps them. The
// program under test then gets the processor in slices among them, and the
// window system and the window manager answer late, as they do there: a
// quiet developer machine shows what a busy one shows.
//
// The spinners are children of the test; they end with the Load, and with
// the test however it ends (a crash, a kill, a timeout): the system kills
// them once their parent is gone.
#include <QList>

class Load {
public:
    // spinners processes, as many as the machine has cores when 0.
    explicit Load(int spinners = 0);
    ~Load();
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

    int Spinners() const { return int(pids_.size()); }

    // Whether the run asks for a busy machine: KV_REAL_LOAD set to anything
    // but 0. Every test on the real program honours it (see real_desk.h),
    // and so does the typing benchmark.
    static bool Asked();
    // The machine kept busy for the rest of the process when Asked(), from
    // the first call on; the spinners then end with the process.
    static void KeepBusyIfAsked();

private:
    QList<int> pids_;
};
