#pragma once
// Long work inside one statement (emptying a table of millions of rows) tells nothing
// of how far it has come and cannot be interrupted between its steps: SQLite clears a
// whole table in one step of its program, so its progress handler is not called and
// sqlite3_interrupt is not looked at meanwhile. A connection opened with a ReadWatch
// counts the pages it reads from its database file, and a stop makes its next read of
// that file fail: the statement then ends with an I/O error and SQLite rolls its
// transaction back, leaving the file as it was.
//
// The pages read are also the one measure of how far a whole-file check has come: SQLite's
// progress handler is called there (about 1,200 times a second of a quick_check, at no
// cost to be seen), but it counts steps of SQLite's program, whose number is not known
// before the check has run.

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <utility>

namespace kvl::db {

// Shared by the thread whose connection reads and the one that watches it.
class ReadWatch {
public:
    // look, when given, hears the pages read so far at each read, on the reading thread
    // (how far the work has come); false from it stops the work as Stop does, failing
    // that very read.
    explicit ReadWatch(std::function<bool(qint64 pagesRead)> look = {}) : look_(std::move(look)) {}

    qint64 PagesRead() const { return pages_.load(); }
    // The next read of the database file fails, once; StopAsked stays true.
    void Stop()
    {
        asked_ = true;
        failNext_ = true;
    }
    bool StopAsked() const { return asked_.load(); }
    // True once a read failed for a stop: an error the work then meets is the stop's own.
    // Without it, an error is the work's own, whether or not a stop was asked.
    bool StoppedARead() const { return stoppedRead_.load(); }

    // For the connection's file: counts a read; false when the read is to fail.
    bool TakeRead()
    {
        if (!failNext_.exchange(false)) {
            const qint64 read = ++pages_;
            if (!look_ || asked_ || look_(read))
                return true;
            asked_ = true;
        }
        stoppedRead_ = true;
        return false;
    }

private:
    const std::function<bool(qint64)> look_;
    std::atomic<qint64> pages_{0};
    std::atomic<bool> asked_{false};
    std::atomic<bool> failNext_{false};
    std::atomic<bool> stoppedRead_{false};
};

} // namespace kvl::db
