// The whole-file check before a log's first write: crossed pages and index keys that no
// longer match their rows, which the open road's per-table check takes, refuse every
// write with the diver's sentence and leave the file as it was; damage in the samples
// alone stays accepted.

#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogOpen.h"
#include "tests/support/BigLog.h"
#include "tests/support/DamagedPages.h"
#include "tests/support/Files.h"
#include "tests/support/KvlTest.h"

#include <QFile>

#include <functional>

#include <sqlite3.h>

namespace kvl {
namespace {

using test::FileBytes;

using test::PageDamage;

constexpr int kDives = 60;
constexpr int kKeptProfiles = 40;   // the later dives' samples are deleted: their pages go free

struct CraftedLog {
    const char* name;
    std::function<void(const QString&)> craft;
    bool takesWrites;
};

const CraftedLog kCraftedLogs[] = {
    {"a free-list entry naming a samples page",
     [](const QString& path) { test::FreeListNames(path, "DIVEDETAILS"); }, false},
    {"a free-list entry naming a dives page", [](const QString& path) { test::FreeListNames(path, "DIVEDATA"); },
     false},
    {"the samples rooted at the dives table", [](const QString& path) { test::RootAt(path, "DIVEDETAILS", "DIVEDATA"); },
     false},
    {"a dive index rooted at the samples' index",
     [](const QString& path) { test::RootAt(path, "DIVEDATA_DIVENO", "DIVEDETAILS_DIVEID_ORDNO"); }, false},
    {"damage in the samples only",
     [](const QString& path) { test::DamageRootPage(path, "DIVEDETAILS", PageDamage::Zeros); }, true},
    {"damage in the samples' index only",
     [](const QString& path) { test::DamageRootPage(path, "DIVEDETAILS_DIVEID_ORDNO", PageDamage::RandomBytes); },
     true},
    {"a flipped key byte in the samples' index",
     [](const QString& path) { test::FlipIndexKeyByte(path, "DIVEDETAILS_DIVEID_ORDNO"); }, true},
    {"a flipped key byte in the dives' date index",
     [](const QString& path) { test::FlipIndexKeyByte(path, "DIVEDATA_DATETIME"); }, false},
    {"a flipped key byte in the dives' number index",
     [](const QString& path) { test::FlipIndexKeyByte(path, "DIVEDATA_LIFETIMEDIVENO"); }, false},
    {"a flipped key byte in the dive types' index",
     [](const QString& path) { test::FlipIndexKeyByte(path, "DIVETYPES_DIVEID"); }, false},
    {"a flipped key byte in the dive settings' index",
     [](const QString& path) { test::FlipIndexKeyByte(path, "DIVE_DC_SETTINGS_DIVEID"); }, false},
    {"a sound log", [](const QString&) {}, true},
};

class FirstWriteCheckTest : public test::KvlTest {
protected:
    void TearDown() override
    {
        InstallCheckWaiter({});
        gv = Global_Vars{};
        test::KvlTest::TearDown();
    }

    // The crafted log, opened as the window opens a log.
    QString OpenCrafted(const CraftedLog& crafted)
    {
        gv = Global_Vars{};
        const QString path = Home() + "/Crossed.dlg";
        QFile::remove(path);
        test::MakeBigLog(path, {.dives = kDives, .samplesPerDive = 50, .siteNames = 3, .siteTypes = 3})
            ->Execute("Delete from DIVEDETAILS where DIVEID > ?", {kKeptProfiles});
        crafted.craft(path);
        OpenedLog opened = OpenCheckedLog(path);
        gv.LogLock = std::move(opened.lock);
        gv.DB = std::move(opened.db);
        return path;
    }
};

TEST_F(FirstWriteCheckTest, CrossedPagesRefuseEveryWriteAndDamagedSamplesDoNot)
{
    for (const CraftedLog& crafted : kCraftedLogs) {
        SCOPED_TRACE(crafted.name);
        QString path;
        ASSERT_NO_THROW(path = OpenCrafted(crafted)) << "the open road takes it";
        const QByteArray before = FileBytes(path);
        const QString memo(300 * 1024, 'm');   // a long memo takes pages from the free list
        if (crafted.takesWrites) {
            EXPECT_TRUE(LogTakesWrites());
            EXPECT_EQ(gv.DB->Execute("Update DIVEDATA set MEMO = ? where DIVEID = 1", {memo}), 1);
            EXPECT_EQ(gv.DB->Scalar("Select length(MEMO) from DIVEDATA where DIVEID = 1").ToLong(), memo.size());
            continue;
        }
        const QString refusal = DamagedLogText(path);
        dialogs.ExpectMsg(refusal).ExpectMsg(refusal);
        EXPECT_FALSE(LogTakesWrites());
        EXPECT_FALSE(DeleteDiveInfo(1));   // a road that asks first
        for (const auto& prompt : dialogs.Messages())
            EXPECT_EQ(prompt.icon, MsgIcon::Critical);
        try {
            gv.DB->Execute("Update DIVEDATA set MEMO = ? where DIVEID = 1", {memo});   // a write that did not ask
            ADD_FAILURE() << "the memo was written";
        } catch (const db::WriteRefused& refused) {
            EXPECT_EQ(db::KnownCause(refused), refusal);
        }
        gv = Global_Vars{};
        EXPECT_EQ(FileBytes(path), before);
    }
}

// The verdict belongs to the opened log: opening the log again checks it again.
TEST_F(FirstWriteCheckTest, EachOpeningChecksAgain)
{
    const QString path = OpenCrafted(kCraftedLogs[0]);
    dialogs.ExpectMsg(DamagedLogText(path));
    EXPECT_FALSE(LogTakesWrites());
    gv = Global_Vars{};
    test::MakeBigLog(path + ".sound", {2, 5});
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(path + ".sound", path));
    OpenedLog opened = OpenCheckedLog(path);
    gv.LogLock = std::move(opened.lock);
    gv.DB = std::move(opened.db);
    EXPECT_TRUE(LogTakesWrites());
}

// The check runs beside the window from the opening; the first write waits for its
// verdict through the installed waiter. A write let in by the events that wait lets run
// is turned away, not let in unchecked, and its road's message says why beneath it; the
// waiting write then takes the verdict.
TEST_F(FirstWriteCheckTest, TheFirstWriteWaitsForTheVerdictAndAWriteWhileItWaitsIsTurnedAway)
{
    OpenCrafted(kCraftedLogs[std::size(kCraftedLogs) - 1]);
    const auto memoOf = [](int dive) {
        return gv.DB->Scalar("Select MEMO from DIVEDATA where DIVEID = ?", {dive}).ToString();
    };
    const QString before = memoOf(2);
    int waits = 0;
    InstallCheckWaiter([&waits](const CheckWait& wait) {
        ++waits;
        try {
            gv.DB->Execute("Update DIVEDATA set MEMO = 'inner' where DIVEID = 2");
            ADD_FAILURE() << "the write while the first one waits went in";
        } catch (const db::DbError&) {
            ShowWriteFailure("Could not save the dive.");
        }
        while (!wait.finished()) {
        }
        return true;
    });
    dialogs.ExpectMsg("Could not save the dive.\nThe data file is being checked.");
    EXPECT_EQ(gv.DB->Execute("Update DIVEDATA set MEMO = 'outer' where DIVEID = 1"), 1);
    EXPECT_EQ(gv.DB->Execute("Update DIVEDATA set MEMO = 'again' where DIVEID = 3"), 1);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(memoOf(1), "outer");
    EXPECT_EQ(memoOf(2), before);
}

// A read that failed on a road is said in words that are never empty: the log's refusal
// when it has one, else the failure's cause, else its own reason.
TEST_F(FirstWriteCheckTest, AFailedReadIsSaidByItsCause)
{
    const CraftedLog& sound = kCraftedLogs[std::size(kCraftedLogs) - 1];
    const struct {
        const char* name;
        const CraftedLog& log;
        db::DbError failure;
        std::function<QString(const QString& path)> said;
    } cases[] = {
        {"damage the check has not yet judged", sound, db::DbError(SQLITE_CORRUPT, "database disk image is malformed"),
         DamagedLogText},
        {"a read on a log refused as damaged", kCraftedLogs[0], db::DbError(SQLITE_BUSY, "database is locked"),
         DamagedLogText},
        {"a busy log", sound, db::DbError(SQLITE_BUSY, "database is locked"),
         [](const QString&) { return QStringLiteral("The data file is in use by another program."); }},
        {"a failure of no known cause", sound, db::DbError(SQLITE_ERROR, "no such column: X"),
         [](const QString&) { return QStringLiteral("no such column: X"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = OpenCrafted(c.log);
        if (&c.log != &sound) {
            dialogs.ExpectMsg(DamagedLogText(path));
            EXPECT_FALSE(LogTakesWrites());
        }
        EXPECT_EQ(ReadFailureText(c.failure), c.said(path));
    }
}

} // namespace
} // namespace kvl
