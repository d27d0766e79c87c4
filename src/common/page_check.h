#pragma once
// Whether a book's file is sound: its length against the pages its header
// counts, and the engine's quick check of its pages (each page of each table
// and index read and its structure checked, leaving out the comparison of
// indexes with their tables).
//
// The check of every page reads the whole file, so its cost grows with every
// year of trade. A login does not wait for it: it checks what costs the same
// on every book (the length, the schema and the few small tables the login
// reads, LoginPagesFault) and then starts the check of every page in a thread
// of its own, on a read-only connection of its own (CheckPagesAfterLogin),
// while the user begins to work. Until that check has passed, the book's
// connection writes nothing: a write waits for the verdict, and on a damaged
// book every write is refused and the user is told once. Backup and restore,
// which read the whole file anyway, check every page themselves (PagesFault).
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class Connection;
struct DbError;
struct sqlite3;

// What is wrong with the book file at path, as the user is told it ("账套文件
// 已损坏（<the engine's first finding>）", "账套文件不完整，…"); empty when every
// page is sound. Reads the whole file.
QString PagesFault(const QString& path);
// The same of the open book, at a cost that does not grow with the book: its
// length, its schema and the tables the login reads. Writes nothing.
QString LoginPagesFault(Connection& book);

// The check of every page of one book file, in a thread of its own from its
// making to its verdict.
class PageCheck {
public:
    // done runs in the check's thread once the verdict is in (never after
    // Stop has returned).
    explicit PageCheck(const QString& path, std::function<void()> done = {});
    // A file whose pages were checked just now: sound, nothing runs.
    enum KnownSound { Sound };
    PageCheck(const QString& path, KnownSound);
    ~PageCheck(); // stops it
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    enum class Verdict {
        Pending, // still reading
        Sound,
        Damaged,
        Stopped // stopped before its end: nothing is known
    };
    // The verdict as it stands.
    Verdict Now() const;
    // Waits while the check reads, then the verdict.
    Verdict Wait();
    // The same, waiting ms at the most: Pending when the check still reads.
    Verdict WaitFor(int ms);
    // What is wrong (as PagesFault) once the verdict is Damaged; else empty.
    QString Fault() const;
    // Ends the check at once, where it stands, and waits for its thread; a
    // check without its verdict yet is Stopped.
    void Stop();
    // How long the check took, in seconds; 0 until its verdict is in.
    double Seconds() const;
    QString Path() const { return path_; }

private:
    void Run();

    const QString path_;
    std::function<void()> done_;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    sqlite3* reader_ = nullptr; // while it reads, for Stop
    Verdict verdict_ = Verdict::Pending;
    QString fault_;
    double seconds_ = 0;
    std::thread thread_;
};

// Every login calls it on the book it has just opened, once the login's own
// check passed: every page of the book is checked in the background, and
// from now on every write on the book waits for that check; on a damaged
// book each write is refused (DamagedBookWriteError) and nothing is written,
// and the user is told once, as soon as the check finds the damage
// (DamagedOpenBookText). The check of the book open before stops without a
// word. knownSound: the pages were checked just now (a restore checks its
// backup), and no check runs. Called on the interface thread.
void CheckPagesAfterLogin(Connection& book, bool knownSound = false);
// The book is closed or about to be replaced (the end of the program, a
// restore): its check stops at once and tells nothing, and a write on it
// afterwards is refused, nothing written, until a login checks it again.
void StopPageCheck();
// The check of the book last logged in to; null when there is none.
std::shared_ptr<PageCheck> CurrentPageCheck();

// What the user is told when the book already open is found damaged
// (fault as PagesFault gives it).
QString DamagedOpenBookText(const QString& path, const QString& fault);
// The refusal of a write to a book found damaged; IsDamagedBook holds for it.
DbError DamagedBookWriteError(const QString& fault);
