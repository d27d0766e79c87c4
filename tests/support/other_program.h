#pragma once
// Another program on a book, on a thread of its own: it takes a lock (a write
// transaction, "begin immediate", or a read inside a transaction, "begin;
// select ..."), holds it for a time and lets go. The lock is held once the
// object is made; the object's end waits until it has let go.
#include <QFile>
#include <QString>

#include <chrono>
#include <future>
#include <thread>

#include <sqlite3.h>

class OtherProgram {
public:
    OtherProgram(const QString& path, const char* lockSql, int ms) {
        std::promise<void> locked;
        std::future<void> taken = locked.get_future();
        thread_ = std::thread([path, lockSql, ms, locked = std::move(locked)]() mutable {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            sqlite3_exec(db, lockSql, nullptr, nullptr, nullptr);
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        taken.wait();
    }
    ~OtherProgram() { thread_.join(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    std::thread thread_;
};
