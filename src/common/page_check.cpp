#include "common/page_check.h"

#include "common/login_state.h"
#include "common/messages.h"
#include "platform/db/book_wait.h"
#include "platform/db/connection.h"
#include "platform/db/engine_error.h"
#include "platform/os/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <chrono>

#include <sqlite3.h>

namespace {

// The tables a login reads (the user, the rights, the book's settings and
// periods, the start snapshot): few rows each, whatever the years of trade
// behind them (the year end moves a year's snapshot to its archive).
const char* const kLoginTables[] = {"sqlite_master", "gUser",   "gUserForm",    "aGLInfo",
                                    "gSystem",       "aPeriod", "aVoucherType", "aMyAccIni"};

QString Damaged(const QString& finding) { return QStringLiteral("账套文件已损坏（") + finding + QStringLiteral("）"); }

// A file cut short ends inside a page or before the last page its header
// counts (a book in write-ahead mode keeps pages beside the file, and is left
// to the engine's check). Empty when its length is right.
QString LengthFault(const QString& path, const QString& journalMode, qint64 pageSize, qint64 pages) {
    if (journalMode.compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0 || pageSize <= 0) return QString();
    const qint64 size = QFileInfo(path).size();
    if (size % pageSize == 0 && size >= pages * pageSize) return QString();
    return QStringLiteral("账套文件不完整，文件长%1字节，应为%2字节")
        .arg(size)
        .arg(qMax(pages * pageSize, (size / pageSize + 1) * pageSize));
}

// The engine's first finding, on one line, without its header naming the
// database.
QString Finding(const QString& row) {
    return QString(row).remove(QStringLiteral("*** in database main ***")).simplified();
}

// What a failed statement of a check tells: damage in the engine's words, any
// other failure (the disk) as the engine's failures are told.
QString FailureFault(sqlite3* db, int rc) {
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int code = rc & 0xff;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return Damaged(text);
    return EngineErrorText(rc, text);
}

enum class Outcome { Done, Busy, Interrupted };

// Runs the statement of one column on db: the first row's text into value.
Outcome FirstText(sqlite3* db, const char* sql, QString* value, QString* fault) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return Outcome::Done;
    if ((rc & 0xff) == SQLITE_BUSY) return Outcome::Busy;
    if ((rc & 0xff) == SQLITE_INTERRUPT) return Outcome::Interrupted;
    *fault = FailureFault(db, rc);
    return Outcome::Done;
}

// The length and every page of the file open on db. The check runs in one
// read transaction, so it sees one state of the book while others write.
Outcome Examine(sqlite3* db, const QString& path, QString* fault) {
    QString mode, pageSize, pages, first;
    for (const auto& [sql, into] :
         {std::pair{"PRAGMA journal_mode", &mode}, std::pair{"PRAGMA page_size", &pageSize},
          std::pair{"PRAGMA page_count", &pages}, std::pair{"PRAGMA quick_check(1)", &first}}) {
        const Outcome outcome = FirstText(db, sql, into, fault);
        if (outcome != Outcome::Done || !fault->isEmpty()) return outcome;
        // The length is told first: a file cut short fails the page check too.
        if (into == &pages) *fault = LengthFault(path, mode, pageSize.toLongLong(), pages.toLongLong());
        if (!fault->isEmpty()) return Outcome::Done;
    }
    if (first != QLatin1String("ok")) *fault = Damaged(Finding(first));
    return Outcome::Done;
}

sqlite3* OpenReader(const QString& path, QString* fault) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *fault = FailureFault(db, rc);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// ---- the check of the book logged in to ------------------------------------------

// The check of the open book, and whether its damage has been told.
struct Watch {
    std::shared_ptr<PageCheck> check;
    bool told = false;
};

// Read and changed on the interface thread only.
std::shared_ptr<Watch>& Current() {
    static std::shared_ptr<Watch> watch;
    return watch;
}

// Tells the damage the check of the open book found, once; a check of a book
// no longer open tells nothing.
void Tell(const std::shared_ptr<Watch>& watch) {
    if (!watch || watch != Current() || watch->told || watch->check->Now() != PageCheck::Verdict::Damaged) return;
    // The verdict may arrive while the interface thread turns events inside
    // a unit of work (a please-wait window, a drawing step): a message box
    // then would keep the book's lock while it waits for the user. It waits
    // for the work to end instead.
    if (gConn && gConn->IsOpen() && gConn->TransDepth() > 0) {
        std::weak_ptr<Watch> later = watch;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [later] { Tell(later.lock()); }, Qt::QueuedConnection);
        return;
    }
    watch->told = true;
    ui::MsgBox(DamagedOpenBookText(watch->check->Path(), watch->check->Fault()), ui::vbInformation,
               QString::fromUtf8(ui::kDefaultTitle));
}

} // namespace

QString PagesFault(const QString& path) {
    // Every page read: the user waits for it.
    const kvdb::ShownWait shown;
    QString fault;
    sqlite3* db = OpenReader(path, &fault);
    if (!db) return fault;
    sqlite3_busy_timeout(db, 5000);
    if (Examine(db, path, &fault) == Outcome::Busy)
        fault = EngineErrorText(SQLITE_BUSY, QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
    sqlite3_close(db);
    return fault;
}

QString LoginPagesFault(Connection& book) {
    try {
        QString fault = LengthFault(book.Path(), book.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
                                    book.Scalar(QStringLiteral("PRAGMA page_size")).toLongLong(),
                                    book.Scalar(QStringLiteral("PRAGMA page_count")).toLongLong());
        if (!fault.isEmpty()) return fault;
        // The engine's check of a table and its indexes reads their pages
        // alone, so it costs the same on a book of any age.
        for (const char* table : kLoginTables) {
            const QString name = QString::fromLatin1(table);
            if (name != QLatin1String("sqlite_master") && !book.TableExists(name)) continue;
            const QString first = book.Scalar(QStringLiteral("PRAGMA quick_check(%1)").arg(name)).toString();
            if (first != QLatin1String("ok")) return Damaged(Finding(first));
        }
    } catch (const DbError& e) {
        return IsDamagedBook(e) ? Damaged(e.description) : e.description;
    }
    return QString();
}

// ---- PageCheck ------------------------------------------------------------------------

PageCheck::PageCheck(const QString& path, std::function<void()> done) : path_(path), done_(std::move(done)) {
    thread_ = std::thread([this] { Run(); });
}

PageCheck::PageCheck(const QString& path, KnownSound) : path_(path), verdict_(Verdict::Sound) {}

PageCheck::~PageCheck() { Stop(); }

void PageCheck::Run() {
    QElapsedTimer timer;
    timer.start();
    QString fault;
    sqlite3* db = OpenReader(path_, &fault);
    Outcome outcome = Outcome::Done;
    if (db) {
        {
            std::lock_guard lock(mutex_);
            if (verdict_ != Verdict::Pending) outcome = Outcome::Interrupted;
            reader_ = db;
        }
        // Another copy of the program about to commit holds readers back for
        // a moment; the check waits for it, as long as it is not stopped.
        sqlite3_busy_handler(
            db,
            [](void* self, int) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                auto* check = static_cast<PageCheck*>(self);
                std::lock_guard lock(check->mutex_);
                return check->verdict_ == Verdict::Pending ? 1 : 0;
            },
            this);
        while (outcome != Outcome::Interrupted && (outcome = Examine(db, path_, &fault)) == Outcome::Busy) {
            {
                std::lock_guard lock(mutex_);
                if (verdict_ != Verdict::Pending) outcome = Outcome::Interrupted;
            }
            if (outcome == Outcome::Busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard lock(mutex_);
        reader_ = nullptr;
        finished_.notify_all();
    }
    sqlite3_close(db);
    std::lock_guard lock(mutex_);
    if (verdict_ != Verdict::Pending || outcome != Outcome::Done) return; // stopped
    fault_ = fault;
    verdict_ = fault.isEmpty() ? Verdict::Sound : Verdict::Damaged;
    seconds_ = timer.nsecsElapsed() / 1e9;
    finished_.notify_all();
    // Under the lock: once Stop has returned, done is never called.
    if (done_) done_();
}

PageCheck::Verdict PageCheck::Now() const {
    std::lock_guard lock(mutex_);
    return verdict_;
}

PageCheck::Verdict PageCheck::Wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return verdict_ != Verdict::Pending; });
    return verdict_;
}

PageCheck::Verdict PageCheck::WaitFor(int ms) {
    std::unique_lock lock(mutex_);
    finished_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return verdict_ != Verdict::Pending; });
    return verdict_;
}

QString PageCheck::Fault() const {
    std::lock_guard lock(mutex_);
    return fault_;
}

void PageCheck::Stop() {
    std::unique_lock lock(mutex_);
    if (verdict_ == Verdict::Pending) verdict_ = Verdict::Stopped;
    finished_.notify_all();
    // The engine forgets an interrupt that comes between two statements, so
    // it is repeated until the check has let go of the file.
    while (reader_) {
        sqlite3_interrupt(reader_);
        finished_.wait_for(lock, std::chrono::milliseconds(5));
    }
    lock.unlock();
    if (thread_.joinable()) thread_.join();
}

double PageCheck::Seconds() const {
    std::lock_guard lock(mutex_);
    return seconds_;
}

// ---- the book logged in to --------------------------------------------------------------

void CheckPagesAfterLogin(Connection& book, bool knownSound) {
    StopPageCheck();
    auto watch = std::make_shared<Watch>();
    if (knownSound) {
        watch->check = std::make_shared<PageCheck>(book.Path(), PageCheck::Sound);
    } else {
        QCoreApplication* app = QCoreApplication::instance();
        static const bool stopAtExit = [] {
            // The program's end stops the check before the engine and the
            // application go away.
            qAddPostRoutine(StopPageCheck);
            return true;
        }();
        Q_UNUSED(stopAtExit);
        std::weak_ptr<Watch> told = watch;
        watch->check = std::make_shared<PageCheck>(book.Path(), [app, told] {
            if (app)
                QMetaObject::invokeMethod(
                    app, [told] { Tell(told.lock()); }, Qt::QueuedConnection);
        });
    }
    Current() = watch;
    book.SetWriteGate([check = watch->check] {
        // A write that waits for what is left of the check past a moment
        // shows that it waits.
        PageCheck::Verdict verdict = check->WaitFor(kvdb::kWaitMomentMs);
        if (verdict == PageCheck::Verdict::Pending) {
            const kvdb::ShownWait shown;
            verdict = check->Wait();
        }
        switch (verdict) {
            case PageCheck::Verdict::Sound: return;
            case PageCheck::Verdict::Damaged: throw DamagedBookWriteError(check->Fault());
            default: throw DbError::BookRefusal(QStringLiteral("账套已经关闭，本次修改没有保存"));
        }
    });
}

void StopPageCheck() {
    if (std::shared_ptr<Watch> watch = std::exchange(Current(), nullptr)) watch->check->Stop();
}

std::shared_ptr<PageCheck> CurrentPageCheck() { return Current() ? Current()->check : nullptr; }

QString DamagedOpenBookText(const QString& path, const QString& fault) {
    return QStringLiteral("账套“") + QDir::toNativeSeparators(path) + QStringLiteral("”：") + fault +
           QStringLiteral("。") + msg::ViewOnlyLogin() +
           QStringLiteral("\n请用最近的备份进行数据还原：用“文件”菜单的“恢复从...”选择备份的账套文件，"
                          "或在登录窗口选择备份的账套文件登录。");
}

DbError DamagedBookWriteError(const QString& fault) {
    DbError e = DbError::BookRefusal(fault + QStringLiteral("，本次修改没有保存，请用备份进行数据还原"));
    e.engineCode = SQLITE_CORRUPT;
    return e;
}
