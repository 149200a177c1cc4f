// A log the program closed sound is not checked again while it stays as the close left
// it; any other file is, and a write the diver would not wait for is not made.

#include "dive/core/DivesListingModel.h"
#include "platform/printer/RecordingPrinter.h"
#include "reports/core/DivesList.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogOpen.h"
#include "shell/core/LogStore.h"
#include "shell/core/LogVerdict.h"
#include "tests/support/BigLog.h"
#include "tests/support/DamagedPages.h"
#include "tests/support/KvlTest.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

#include <csignal>
#include <functional>
#include <span>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

struct Road {
    const char* name;
    std::function<QString(const QString& log)> between;   // the log to open next
};

class LogVerdictTest : public test::KvlTest {
protected:
    void SetUp() override
    {
        test::KvlTest::SetUp();
        gv = Global_Vars{};
        InstallCheckWaiter(CountingWaiter());
        test::MakeBigLog(Log(), {.dives = 40, .samplesPerDive = 20});
    }

    void TearDown() override
    {
        InstallCheckWaiter({});
        WaitAgainForCheck();
        gv = Global_Vars{};
        test::KvlTest::TearDown();
    }

    QString Log() const { return Home() + "/Kept.dlg"; }

    // Every wait is seen: a wait means the whole file is being checked.
    CheckWaiter CountingWaiter()
    {
        return [this](const CheckWait& wait) {
            ++checks_;
            while (!wait.finished()) {
            }
            return true;
        };
    }

    void Open(const QString& path)
    {
        OpenedLog opened = OpenCheckedLog(path);
        gv.LogLock = std::move(opened.lock);
        gv.DB = std::move(opened.db);
    }

    // Opens the log, writes a memo (the first write takes the check's verdict), and
    // tells whether the whole file was checked for it.
    bool OpenAndWriteChecks(const QString& path, const QString& memo)
    {
        checks_ = 0;
        Open(path);
        gv.DB->Execute("Update DIVEDATA set MEMO = ? where DIVEID = 1", {memo});
        return checks_ > 0;
    }

    // The session as the program ends it: the log closed.
    void Close() { CloseLogDatabase(); }

    // Each road, taken after a clean close noted the log, leaves a file that is checked.
    void ExpectEachChecked(std::span<const Road> roads)
    {
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            OpenAndWriteChecks(Log(), "before");
            Close();
            const QString next = road.between(Log());
            EXPECT_TRUE(OpenAndWriteChecks(next, "after"));
            Close();
        }
    }

    int checks_ = 0;
};

// Killed in a child process with the log open: no close ends the session, and the
// file stays as it was.
void KillWithTheLogOpen(const QString& path)
{
    const pid_t child = fork();
    if (child == 0) {
        try {
            OpenedLog opened = OpenCheckedLog(path);
        } catch (...) {
            _exit(1);
        }
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(LogVerdictTest, ALogClosedSoundAndUnchangedIsNotCheckedAgain)
{
    EXPECT_TRUE(OpenAndWriteChecks(Log(), "first"));
    Close();
    EXPECT_FALSE(OpenAndWriteChecks(Log(), "second"));
    Close();
    EXPECT_FALSE(OpenAndWriteChecks(Log(), "third")) << "each clean close notes the log anew";
    EXPECT_EQ(gv.DB->Scalar("Select MEMO from DIVEDATA where DIVEID = 1").ToString(), "third");
    Close();
    EXPECT_EQ(ReadKvlSetting("CheckedLogs").split(';'), QStringList{ReadKvlSetting("CheckedLogs")})
        << "one note, and no word of a setting not found";
}

// A log opened without a write and closed keeps the verdict of its check once that ran.
TEST_F(LogVerdictTest, ALogOnlyReadIsNotedOnceItsCheckPassed)
{
    Open(Log());
    gv.DB->CheckWrites();
    Close();
    EXPECT_FALSE(OpenAndWriteChecks(Log(), "after a read"));
}

// A copy of the log beside it, under a name of its own.
QString CopyOf(const QString& log)
{
    const QString copy = log + ".copy.dlg";
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(log, copy));
    return copy;
}

// The log's reads take no part in the verdict: a session that only read a log noted
// sound leaves it noted.
TEST_F(LogVerdictTest, ReadsLeaveTheNote)
{
    const Road reads[] = {
        {"the dives listing read through",
         [](const QString&) {
             DivesListingModel listing;
             listing.Reload();
             for (int row = 0; row < listing.rowCount(); ++row)
                 EXPECT_NE(listing.DiveId(row), -1);
             return QString();
         }},
        {"the dives list printed",
         [](const QString&) {
             RecordingPrinter printer;
             PrintDivesList(printer);
             EXPECT_EQ(printer.ended, 1);
             return QString();
         }},
    };
    gv.SortOrder = "LIFETIMEDIVENO ASC";
    ResetDiveList();
    OpenAndWriteChecks(Log(), "noted");
    Close();
    for (const Road& read : reads) {
        SCOPED_TRACE(read.name);
        Open(Log());
        read.between(Log());
        Close();
        EXPECT_FALSE(OpenAndWriteChecks(Log(), "after the read"));
        Close();
    }
}

// Each road below leaves a file the last clean close did not: it is checked.
TEST_F(LogVerdictTest, AFileTheCloseDidNotLeaveIsChecked)
{
    const Road roads[] = {
        {"a change by another program",
         [](const QString& log) {
             db::Database::Open(log)->Execute("Update DIVEDATA set MEMO = 'other' where DIVEID = 3");
             return log;
         }},
        {"a change by another program while the log was open",
         [this](const QString& log) {
             Open(log);
             gv.DB->Execute("Update DIVEDATA set MEMO = 'ours' where DIVEID = 4");
             db::Database::Open(log)->Execute("Update DIVEDATA set MEMO = 'theirs' where DIVEID = 5");
             Close();
             return log;
         }},
        {"a copy under another name", [](const QString& log) { return CopyOf(log); }},
        {"a copy put in the log's place",
         [](const QString& log) {
             const QString copy = CopyOf(log);
             QFile::remove(log);
             EXPECT_TRUE(QFile::rename(copy, log));
             return log;
         }},
        {"a kill before the close",
         [](const QString& log) {
             KillWithTheLogOpen(log);
             return log;
         }},
        {"a session without a close that wrote nothing",
         [this](const QString& log) {
             Open(log);
             gv = Global_Vars{};
             return log;
         }},
        {"a write that did not go in",
         [this](const QString& log) {
             Open(log);
             EXPECT_THROW(gv.DB->Execute("Insert into DIVEDATA (DIVEID) values (1)"), db::DbError);
             Close();
             return log;
         }},
    };
    ExpectEachChecked(roads);
}

// The bytes of page `page` (numbered from 1) of the log at path written back over
// themselves by another program: the file's bytes stay, its times move.
void RawRewrite(const QString& path, qint64 page)
{
    const qint64 pageSize = db::Database::Open(path, db::OpenMode::ReadOnly)->Scalar("PRAGMA page_size").ToLong();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    const QByteArray bytes = file.read(pageSize);
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    ASSERT_EQ(file.write(bytes), pageSize);
}

// A page of the log that no first write touches: one in the middle of the file.
qint64 MiddlePage(const QString& path)
{
    return db::Database::Open(path, db::OpenMode::ReadOnly)->Scalar("PRAGMA page_count").ToLong() / 2;
}

// Sets the modification time of the file at path, as `touch -r` or `cp -p` does.
void SetModified(const QString& path, qint64 modifiedNs)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(modifiedNs / 1'000'000'000), long(modifiedNs % 1'000'000'000)}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

qint64 ModifiedAt(const QString& path)
{
    const std::optional<LogFileTimes> times = LogFileTimesAt(path);
    return times ? times->modifiedNs : -1;
}

// The bytes of the file at from written into the file at to (its inode kept, as `cp`
// does), with from's modification time (as `cp -p` does).
void CopyKeepingTimes(const QString& from, const QString& to)
{
    QFile source(from);
    QFile target(to);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));   // truncates, the inode stays
    ASSERT_EQ(target.write(source.readAll()), source.size());
    target.close();
    SetModified(to, ModifiedAt(from));
}

// Waits out the file system's timestamp step, so that a write now leaves other times
// than the last one did.
void NextTimestamp(const QString& path)
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(TimestampGranularityNs(path)));
}

// Each road below writes to the log after a clean close noted it (or while it is open)
// and leaves its modification time, size and change counter as they were, in a page no
// first write touches: the log is checked all the same.
TEST_F(LogVerdictTest, AWriteThatLeftTheTimesAsTheyWereIsChecked)
{
    const Road roads[] = {
        {"a write in place, its modification time put back",
         [](const QString& log) {
             const qint64 modified = ModifiedAt(log);
             RawRewrite(log, MiddlePage(log));
             SetModified(log, modified);
             return log;
         }},
        {"a copy kept with its times, damaged where it was kept and put back the same way",
         [](const QString& log) {
             const QString kept = log + ".kept";
             QFile::remove(kept);
             CopyKeepingTimes(log, kept);
             const qint64 modified = ModifiedAt(kept);
             RawRewrite(kept, MiddlePage(kept));
             SetModified(kept, modified);   // media damage leaves the times
             CopyKeepingTimes(kept, log);
             return log;
         }},
        {"another program's raw write while the log was open",
         [this](const QString& log) {
             Open(log);
             gv.DB->Execute("Update DIVEDATA set MEMO = 'ours' where DIVEID = 4");
             NextTimestamp(log);
             RawRewrite(log, MiddlePage(log));
             Close();
             return log;
         }},
        {"another program's raw write while the log was open, without a write of ours",
         [this](const QString& log) {
             Open(log);
             NextTimestamp(log);
             RawRewrite(log, MiddlePage(log));
             Close();
             return log;
         }},
    };
    ExpectEachChecked(roads);
}

// Each field of the note counts: a note that differs from the file in one of them, or
// one taken within the file system's timestamp step of the file's times, is not trusted.
TEST_F(LogVerdictTest, EachFieldOfTheNoteIsCompared)
{
    struct Case {
        const char* field;
        std::function<void(LogFileState&)> change;
        bool checked;
    };
    const Case cases[] = {
        {"none (the note as the close left it)", [](LogFileState&) {}, false},
        {"device", [](LogFileState& note) { ++note.device; }, true},
        {"inode", [](LogFileState& note) { ++note.inode; }, true},
        {"size", [](LogFileState& note) { note.times.size += 4096; }, true},
        {"modification time", [](LogFileState& note) { note.times.modifiedNs -= 1'000'000'000; }, true},
        {"change time", [](LogFileState& note) { note.times.changedNs -= 1'000'000'000; }, true},
        {"change counter", [](LogFileState& note) { ++note.changeCounter; }, true},
        {"first pages", [](LogFileState& note) { note.firstPages[0] = char(~note.firstPages[0]); }, true},
        {"noted within the timestamp step",
         [](LogFileState& note) { note.notedNs = std::max(note.times.modifiedNs, note.times.changedNs); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        OpenAndWriteChecks(Log(), c.field);
        Close();
        LogFileState note = SoundVerdictNotes().at(0);   // the latest: this close's
        ASSERT_FALSE(note.firstPages.isEmpty());
        c.change(note);
        KeepSoundVerdictNotes({note});
        EXPECT_EQ(OpenAndWriteChecks(Log(), c.field), c.checked);
        Close();
    }
}

// Damage a disk fault leaves under unchanged times, where a first write would meet it:
// the free list's trunk names a table's root page. The note's times are moved to the
// file's, as if nothing had written it: the pages it keeps still differ, and the check
// refuses the write.
TEST_F(LogVerdictTest, DamageUnderUnchangedTimesInTheFirstWritesPagesIsRefused)
{
    const QString log = Home() + "/Freed.dlg";
    test::MakeBigLog(log, {.dives = 200, .samplesPerDive = 50})
        ->Execute("Delete from DIVEDETAILS where DIVEID > 20");   // free pages
    OpenAndWriteChecks(log, "noted");
    Close();
    test::FreeListNames(log, "DIVEDATA");
    std::vector<LogFileState> notes = SoundVerdictNotes();
    ASSERT_FALSE(notes.empty());
    notes[0].times = *LogFileTimesAt(log);
    notes[0].notedNs = std::max(notes[0].times.modifiedNs, notes[0].times.changedNs) + 10'000'000'000;
    KeepSoundVerdictNotes({notes[0]});
    checks_ = 0;
    Open(log);
    EXPECT_THROW(gv.DB->Execute("Update DIVEDATA set MEMO = 'into damage' where DIVEID = 1"), LogDamaged);
    EXPECT_GT(checks_, 0);
}

// A save the diver would not wait for, made later once the check ended: the log closes
// with every change saved and is not checked at the next start.
TEST_F(LogVerdictTest, AWaitCancelledOnceIsNotPaidAgain)
{
    const auto save = [](const QString& memo) {
        db::Transaction tx(*gv.DB);   // as the stores write: under a guard
        gv.DB->Execute("Update DIVEDATA set MEMO = ? where DIVEID = 1", {memo});
        tx.Commit();
    };
    InstallCheckWaiter([](const CheckWait&) { return false; });
    Open(Log());
    EXPECT_THROW(save("typed"), WriteNotWaited);
    WaitAgainForCheck();   // the next leave
    InstallCheckWaiter(CountingWaiter());
    save("typed");
    Close();
    EXPECT_FALSE(OpenAndWriteChecks(Log(), "next start"));
    EXPECT_EQ(gv.DB->Scalar("Select MEMO from DIVEDATA where DIVEID = 1").ToString(), "next start");
}

TEST_F(LogVerdictTest, ALogNeverSeenIsChecked)
{
    const QString other = Home() + "/Other.dlg";
    test::MakeBigLog(other, {.dives = 5, .samplesPerDive = 5});
    OpenAndWriteChecks(Log(), "noted");
    Close();
    EXPECT_TRUE(OpenAndWriteChecks(other, "never seen"));
}

// Cancel of the wait: the write is not made, nor is any other of the same command; the
// check goes on, and the next command's write waits for it again and goes in.
TEST_F(LogVerdictTest, AWriteTheDiverWouldNotWaitForIsNotMade)
{
    int waits = 0;
    InstallCheckWaiter([&waits](const CheckWait&) {
        ++waits;
        return false;
    });
    Open(Log());
    const auto memo = [] { return gv.DB->Scalar("Select MEMO from DIVEDATA where DIVEID = 1").ToString(); };
    const QString before = memo();
    try {
        gv.DB->Execute("Update DIVEDATA set MEMO = 'typed' where DIVEID = 1");
        ADD_FAILURE() << "the write went in";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.Reason(), NotWaitedText(Log()));
        dialogs.ExpectMsg("Could not save.\n" + NotWaitedText(Log()));
        ShowWriteFailure("Could not save.");
    }
    EXPECT_THROW(gv.DB->Execute("Update DIVEDATA set MEMO = 'more' where DIVEID = 1"), WriteNotWaited);
    EXPECT_EQ(waits, 1) << "the command's other writes do not wait again";
    dialogs.ExpectMsg("Could not save.\n" + NotWaitedText(Log()));
    ShowWriteFailure("Could not save.", nullptr);   // a road that gave up before its write
    EXPECT_EQ(memo(), before);

    WaitAgainForCheck();   // the next command
    InstallCheckWaiter([&waits, counting = CountingWaiter()](const CheckWait& wait) {
        ++waits;
        return counting(wait);
    });
    EXPECT_EQ(gv.DB->Execute("Update DIVEDATA set MEMO = 'typed' where DIVEID = 1"), 1);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(memo(), "typed");
    Close();
    checks_ = 0;
    EXPECT_FALSE(OpenAndWriteChecks(Log(), "noted after the wait"));
}

// The wait is told how far the check has come: moving on, never all the way while the
// check runs, all the way once it is done. A step is known to come from the running
// check only when the check was not finished after it was read, however fast it runs.
TEST_F(LogVerdictTest, TheWaitIsToldHowFarTheCheckHasCome)
{
    std::vector<CheckProgress> whileRunning;
    CheckProgress last;
    InstallCheckWaiter([&](const CheckWait& wait) {
        for (CheckProgress step = wait.progress(); !wait.finished(); step = wait.progress())
            whileRunning.push_back(step);
        last = wait.progress();
        return true;
    });
    test::MakeBigLog(Home() + "/Bigger.dlg", {.dives = 2000, .samplesPerDive = 50});
    Open(Home() + "/Bigger.dlg");
    gv.DB->Execute("Update DIVEDATA set MEMO = 'x' where DIVEID = 1");
    EXPECT_GE(last.total, QFile(Home() + "/Bigger.dlg").size());
    EXPECT_EQ(last.done, last.total);
    qint64 before = 0;
    for (const CheckProgress& step : whileRunning) {
        EXPECT_LT(step.done, step.total);
        EXPECT_GE(step.done, before);
        before = step.done;
    }
}

} // namespace
} // namespace kvl
