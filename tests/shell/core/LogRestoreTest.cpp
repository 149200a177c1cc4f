// A backup put in the place of a log: the old log's unfinished writes never reach it.
#include "shell/core/LogRestore.h"

#include "shell/core/LogOpen.h"
#include "tests/support/KilledWrite.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace kvl {
namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString DiverName(db::Database& log)
{
    return log.Scalar("SELECT NAME FROM USERINFO WHERE USERTYPE = 1").ToString();
}

class LogRestoreTest : public test::KvlTest {
protected:
    void SetUp() override
    {
        test::KvlTest::SetUp();
        folder = Home() + "/Logs";
        ASSERT_TRUE(QDir().mkpath(folder));
        backup = Home() + "/Trip.bak";
        target = folder + "/Trip.dlg";
        ASSERT_TRUE(QFile::copy(test::SampleLogPath(), backup));
        db::Database::Open(backup)->Execute("UPDATE USERINFO SET NAME = 'Backed Up'");
    }

    QString folder;
    QString backup;
    QString target;
};

QByteArray JournalModeBytes(const QString& path)
{
    return FileBytes(path).mid(18, 2);
}

const QByteArray kRollbackJournal("\x01\x01", 2);

// How the diver names the log the backup is restored over.
enum class Naming { TheFile, AChainOfTwoLinks };

// The database rolls a journal left beside a log into whatever file next bears the log's
// name: the restored log must still open as the backup was, with the backup's rows. The
// journal lies beside the file the whole chain of links leads to.
TEST_F(LogRestoreTest, TheRestoredLogOpensAsTheBackupWasWhateverTheOldLogLeft)
{
    const auto killASave = [](const QString& log) { test::KillASaveMidway(log, "Killed Save"); };
    const struct {
        const char* name;
        std::function<void(const QString&)> leave;
    } cases[] = {
        {"a sound log", [](const QString&) {}},
        {"a log whose save was killed midway", killASave},
        {"the journal of a killed save whose log is gone",
         [killASave](const QString& log) {
             killASave(log);
             QFile::remove(log);
         }},
    };
    const QString firstLink = folder + "/First.dlg";
    const QString secondLink = folder + "/Second.dlg";
    ASSERT_TRUE(QFile::link(target, secondLink));
    ASSERT_TRUE(QFile::link(secondLink, firstLink));
    for (const Naming naming : {Naming::TheFile, Naming::AChainOfTwoLinks}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(naming == Naming::TheFile ? "the file" : "a chain of two links");
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(test::SampleLogPath(), target));
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            db::Database::Open(target)->Execute("UPDATE USERINFO SET NAME = 'Old Log'");
            c.leave(target);

            EXPECT_EQ(RestoreBackup(backup, naming == Naming::TheFile ? target : firstLink, {}), QString());
            {
                const OpenedLog restored = OpenCheckedLog(target);
                EXPECT_EQ(DiverName(*restored.db), "Backed Up");
                EXPECT_FALSE(restored.db->TableExists("FILLER"));
            }
            EXPECT_TRUE(FileBytes(target) == FileBytes(backup));
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                      (QStringList{"First.dlg", "Second.dlg", "Trip.dlg"}));
            EXPECT_TRUE(QFileInfo(firstLink).isSymLink());
        }
    }
}

// A backup that keeps its writes in a "-wal" may hold every row there, and none in its
// main file: the restored log has the rows, and keeps the rollback journal the logs use.
TEST_F(LogRestoreTest, ABackupThatKeepsAWalIsRestoredWithTheRowsOfItsWal)
{
    ASSERT_TRUE(QFile::copy(test::SampleLogPath(), target));
    test::LeaveRowsInAWal(backup, "In The Wal");

    EXPECT_EQ(RestoreBackup(backup, target, {}), QString());
    EXPECT_EQ(JournalModeBytes(target), kRollbackJournal);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Trip.dlg"});
    const OpenedLog restored = OpenCheckedLog(target);
    EXPECT_EQ(DiverName(*restored.db), "In The Wal");
}

// A copy that does not open as a sound log never takes the old log's place: the old log
// and the journal a killed save left beside it stay byte for byte, and the diver is told
// that nothing was restored.
TEST_F(LogRestoreTest, ACopyThatFailsItsCheckReplacesNothing)
{
    ASSERT_TRUE(QFile::copy(test::SampleLogPath(), target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    test::KillASaveMidway(target, "Killed Save");
    const QByteArray old = FileBytes(target);
    const QByteArray journal = FileBytes(target + "-journal");
    internal::OnRestoreCopy([](const QString& copy) { QFile::resize(copy, 1024); });

    EXPECT_EQ(RestoreBackup(backup, target, {}),
              target + ": The copy does not open as a dive log.\nNothing was restored.");
    internal::OnRestoreCopy({});
    EXPECT_TRUE(FileBytes(target) == old);
    EXPECT_TRUE(FileBytes(target + "-journal") == journal);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"Trip.dlg", "Trip.dlg-journal"}));
}

// A restore killed while it had journal files set aside leaves them beside the log. The
// next open or restore of the log removes them, but gives a "-wal" back to the log that
// keeps one: its rows are there.
TEST_F(LogRestoreTest, JournalsSetAsideByAKilledRestoreAreDealtWithNextTime)
{
    const auto setAside = [this](const char* suffix) { return folder + "/.Trip.dlg" + suffix + ".kvl-set-aside"; };
    const struct {
        const char* name;
        std::function<void()> leave;
        const char* diverAtOpen;
    } cases[] = {
        {"stale journals beside a log that keeps the rollback journal",
         [&] {
             for (const char* suffix : {"-journal", "-wal", "-shm"})
                 WriteFile(setAside(suffix), QByteArray(512, '\0'));
         },
         "Old Log"},
        {"the -wal of a log that keeps one",
         [&] {
             test::LeaveRowsInAWal(target, "In The Wal");
             ASSERT_TRUE(QFile::rename(target + "-wal", setAside("-wal")));
             QFile::remove(target + "-shm");
         },
         "In The Wal"},
    };
    enum class Road { Open, Restore };
    for (const Road road : {Road::Open, Road::Restore}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(road == Road::Open ? "open" : "restore");
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(folder + "/" + name);
            ASSERT_TRUE(QFile::copy(test::SampleLogPath(), target));
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            db::Database::Open(target)->Execute("UPDATE USERINFO SET NAME = 'Old Log'");
            c.leave();

            if (road == Road::Open) {
                const OpenedLog opened = OpenCheckedLog(target);
                EXPECT_EQ(DiverName(*opened.db), c.diverAtOpen);
            } else {
                EXPECT_EQ(RestoreBackup(backup, target, {}), QString());
                EXPECT_TRUE(FileBytes(target) == FileBytes(backup));
            }
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Trip.dlg"});
        }
    }
}

} // namespace
} // namespace kvl
