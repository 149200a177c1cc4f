#include "tests/support/Files.h"
#include "tests/support/KilledWrite.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kvl::test {

namespace {

// Enough new pages that a cache this small must write some of them to the file before
// the save commits.
constexpr int kCachePages = 10;
constexpr int kFillerRows = 200;
constexpr int kFillerBytes = 4000;

// The child's work is done by this test program started afresh, not by a fork of it: a
// fork copies the locks that other threads (the log's check, inside the database) hold
// at that moment, and the child would wait on them for good.
constexpr char kChildJob[] = "KVL_TEST_KILLED_WRITE";
enum class Job { KillASave = 1, LeaveAWal = 2, KillADeleteAll = 3 };

// The tables Delete all empties.
const char* const kDiveTables[] = {"DIVE_DC_SETTINGS", "DIVEDATA", "BUDDIES", "CAPTAIN",
                                   "CREWS", "DIVEDETAILS", "DIVETYPES", "PHOTOS"};

void KillASave(const QString& log, const QString& newName)
{
    auto db = db::Database::Open(log);
    db->Execute(QStringLiteral("PRAGMA cache_size = %1").arg(kCachePages));
    db->Execute("BEGIN");
    db->Execute("UPDATE USERINFO SET NAME = ?", {newName});
    db->Execute("CREATE TABLE FILLER (B BLOB)");
    for (int row = 0; row < kFillerRows; ++row)
        db->Execute("INSERT INTO FILLER VALUES (zeroblob(?))", {kFillerBytes});
    _exit(0);   // killed with the save open: no commit, no rollback, the journal stays
}

void KillADeleteAll(const QString& log)
{
    auto db = db::Database::Open(log);
    db->Execute("BEGIN IMMEDIATE");
    for (const char* table : kDiveTables)
        db->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    _exit(0);   // killed while the deleted pages sit in the cache: the journal is not yet synced
}

void LeaveAWal(const QString& log, const QString& newName)
{
    auto db = db::Database::Open(log);
    db->Execute("PRAGMA journal_mode = WAL");
    db->Execute("PRAGMA wal_autocheckpoint = 0");
    db->Execute("UPDATE USERINFO SET NAME = ?", {newName});
    _exit(0);   // ended with the connection open: no checkpoint, the "-wal" stays
}

// A test program started for a job does it as it starts, and ends.
const bool kStartedForAJob = [] {
    const char* job = std::getenv(kChildJob);
    if (!job)
        return false;
    const QStringList parts = QString::fromUtf8(job).split(QLatin1Char('\n'));
    try {
        if (parts.size() == 3 && parts[0].toInt() == int(Job::KillASave))
            KillASave(parts[1], parts[2]);
        if (parts.size() == 3 && parts[0].toInt() == int(Job::LeaveAWal))
            LeaveAWal(parts[1], parts[2]);
        if (parts.size() == 3 && parts[0].toInt() == int(Job::KillADeleteAll))
            KillADeleteAll(parts[1]);
    } catch (...) {
    }
    _exit(1);
}();

// Runs job in this test program started afresh; its exit status, or -1.
int RunJob(Job job, const QString& log, const QString& newName)
{
    const std::string setting = std::string(kChildJob) + '=' + std::to_string(int(job)) + '\n'
                                + log.toStdString() + '\n' + newName.toStdString();
    std::vector<char*> env{const_cast<char*>(setting.c_str())};
    for (char** each = environ; *each; ++each)
        env.push_back(*each);
    env.push_back(nullptr);
    char name[] = "kvl-test-job";
    char* argv[] = {name, nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    int status = -1;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

void KillASaveMidway(const QString& log, const QString& newName)
{
    ASSERT_FALSE(kStartedForAJob);
    const QByteArray before = FileBytes(log);
    ASSERT_EQ(RunJob(Job::KillASave, log, newName), 0);
    ASSERT_TRUE(QFileInfo::exists(log + "-journal"));
    ASSERT_NE(FileBytes(log), before) << "the save wrote nothing into the log before it was killed";
}

void KillADeleteAllBeforeItsJournalIsSynced(const QString& log)
{
    ASSERT_FALSE(kStartedForAJob);
    const QByteArray before = FileBytes(log);
    ASSERT_EQ(RunJob(Job::KillADeleteAll, log, QString()), 0);
    ASSERT_EQ(FileBytes(log), before) << "the deletion wrote into the log: its journal was synced";
    ASSERT_TRUE(FileBytes(log + "-journal").startsWith(QByteArray(8, '\0'))) << "the journal's header was written";
}

void LeaveRowsInAWal(const QString& log, const QString& newName)
{
    ASSERT_EQ(RunJob(Job::LeaveAWal, log, newName), 0);
    ASSERT_TRUE(QFileInfo(log + "-wal").size() > 0);
    ASSERT_EQ(FileBytes(log).mid(18, 2), QByteArray("\x02\x02", 2)) << "the log keeps no -wal";
}

} // namespace kvl::test
