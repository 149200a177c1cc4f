// A log the program closed sound is not checked again while it stays as the close left
// it; any other file is, and a write the diver would not wait for is not made.

#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogOpen.h"
#include "shell/core/LogStore.h"
#include "shell/core/LogVerdict.h"
#include "tests/support/BigLog.h"
#include "tests/support/KvlTest.h"

#include <QFile>

#include <csignal>
#include <functional>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

class LogVerdictTest : public test::KvlTest {
protected:
    void SetUp() override
    {
        test::KvlTest::SetUp();
        gv = Global_Vars{};
        // Every wait is seen: a wait means the whole file is being checked.
        InstallCheckWaiter([this](const CheckWait& wait) {
            ++checks_;
            while (!wait.finished()) {
            }
            return true;
        });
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

struct Road {
    const char* name;
    std::function<QString(const QString& log)> between;   // the log to open next
};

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
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        OpenAndWriteChecks(Log(), "before");
        Close();
        const QString next = road.between(Log());
        EXPECT_TRUE(OpenAndWriteChecks(next, "after"));
        Close();
    }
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
    InstallCheckWaiter([&waits](const CheckWait& wait) {
        ++waits;
        while (!wait.finished()) {
        }
        return true;
    });
    EXPECT_EQ(gv.DB->Execute("Update DIVEDATA set MEMO = 'typed' where DIVEID = 1"), 1);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(memo(), "typed");
    Close();
    checks_ = 0;
    EXPECT_FALSE(OpenAndWriteChecks(Log(), "noted after the wait"));
}

// The wait is told how far the check has come: moving on, never all the way while the
// check runs, all the way once it is done.
TEST_F(LogVerdictTest, TheWaitIsToldHowFarTheCheckHasCome)
{
    std::vector<CheckProgress> whileRunning;
    CheckProgress last;
    InstallCheckWaiter([&](const CheckWait& wait) {
        while (!wait.finished())
            whileRunning.push_back(wait.progress());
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
