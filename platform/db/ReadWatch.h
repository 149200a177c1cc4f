#pragma once
// Long work inside one statement (emptying a table of millions of rows) tells nothing
// of how far it has come and cannot be interrupted between its steps. A connection
// opened with a ReadWatch counts the pages it reads from its database file, and a
// Stop makes its next read of that file fail: the statement then ends with an I/O
// error and SQLite rolls its transaction back, leaving the file as it was.

#include <QtGlobal>

#include <atomic>

namespace kvl::db {

// Shared by the thread whose connection reads and the one that watches it.
class ReadWatch {
public:
    qint64 PagesRead() const { return pages_.load(); }
    // The next read of the database file fails, once; StopAsked stays true.
    void Stop()
    {
        asked_ = true;
        failNext_ = true;
    }
    bool StopAsked() const { return asked_.load(); }

    // For the connection's file: counts a read; false when the read is to fail.
    bool TakeRead()
    {
        if (failNext_.exchange(false))
            return false;
        ++pages_;
        return true;
    }

private:
    std::atomic<qint64> pages_{0};
    std::atomic<bool> asked_{false};
    std::atomic<bool> failNext_{false};
};

} // namespace kvl::db
