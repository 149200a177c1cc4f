// A backup put in the place of a log: the old log's unfinished writes never reach it.
#include "shell/core/LogRestore.h"
#include "tests/support/Files.h"

#include "platform/folders/OwnTemporaryFile.h"
#include "shell/core/LogOpen.h"
#include "tests/support/KilledWrite.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <functional>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

using test::FileBytes;
using test::WriteFile;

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

    // Empties the logs' folder and puts a log that can be written at target.
    void FreshTarget()
    {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(folder + "/" + name);
        ASSERT_TRUE(QFile::copy(test::SampleLogPath(), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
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
            FreshTarget();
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

// A journal left beside a log at its next open: one a killed write never synced holds
// nothing and goes; one that holds pages is rolled back into the log, as the database
// does; one that belongs to a write still going on stays.
TEST_F(LogRestoreTest, AJournalLeftBesideTheLogGoesAtTheNextOpenOnlyWhenItHoldsNothing)
{
    const auto dives = [](db::Database& log) { return log.Scalar("SELECT count(*) FROM DIVEDATA").ToLong(); };
    const struct {
        const char* name;
        std::function<void()> leave;
        bool writerGoesOn;
    } cases[] = {
        {"a Delete all killed before its journal was synced",
         [&] { test::KillADeleteAllBeforeItsJournalIsSynced(target); }, false},
        {"an empty journal", [&] { WriteFile(target + "-journal", {}); }, false},
        {"a save killed midway (rolled back)", [&] { test::KillASaveMidway(target, "Killed"); }, false},
        {"the journal of a deletion still going on (stays)", [] {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshTarget();
        const qint64 divesBefore = dives(*db::Database::Open(target));
        ASSERT_GT(divesBefore, 0);
        c.leave();
        std::unique_ptr<db::Database> writer;
        if (c.writerGoesOn) {
            writer = db::Database::Open(target);
            writer->Execute("BEGIN IMMEDIATE");
            writer->Execute("DELETE FROM DIVEDATA");
            ASSERT_TRUE(FileBytes(target + "-journal").startsWith(QByteArray(8, '\0')));
            RemoveColdJournal(target);
            EXPECT_TRUE(QFile::exists(target + "-journal"));
            writer->Execute("ROLLBACK");
            continue;
        }
        {
            const OpenedLog opened = OpenCheckedLog(target);
            EXPECT_EQ(dives(*opened.db), divesBefore);
            EXPECT_EQ(DiverName(*opened.db),
                      DiverName(*db::Database::Open(test::SampleLogPath(), db::OpenMode::ReadOnly)));
            EXPECT_FALSE(QFile::exists(target + "-journal"));
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Trip.dlg"});
    }
}

// Bytes of filler between the backup's first pages and its last, so the copy reads its
// two ends more than a chunk apart.
constexpr int kFillerRows = 800;
constexpr int kFillerBytes = 4000;

// The journal a backup keeps its writes in.
enum class Journal { Rollback, Wal };

// Grows the backup with filler and ends it with the table LATE, whose one row is written
// in the same transaction as the diver's name by PairedWriter: two rows far apart in the
// file that always hold the same number.
void AddFarRow(const QString& backup, Journal journal)
{
    auto db = db::Database::Open(backup);
    if (journal == Journal::Wal)
        db->Execute("PRAGMA journal_mode = WAL");
    db->Execute("CREATE TABLE FILLER (B BLOB)");
    db->Execute("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                "INSERT INTO FILLER SELECT zeroblob(?) FROM N",
                {kFillerRows, kFillerBytes});
    db->Execute("CREATE TABLE LATE (V TEXT)");
    db->Execute("INSERT INTO LATE VALUES ('0')");
    db->Execute("UPDATE USERINFO SET NAME = '0'");
}

constexpr useconds_t kPauseMicroseconds = 10000;

// Another program that writes the log over and over: the diver's name and LATE's row
// set to the same number, a transaction at a time, until it is killed.
class PairedWriter {
public:
    explicit PairedWriter(const QString& log)
    {
        int started[2];
        EXPECT_EQ(::pipe(started), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            try {
                auto db = db::Database::Open(log);
                db->Execute("PRAGMA synchronous = OFF");   // quick commits: the test is about their order
                for (int n = 1;; ++n) {
                    db->Execute("BEGIN IMMEDIATE");
                    db->Execute("UPDATE USERINFO SET NAME = ?", {QString::number(n)});
                    db->Execute("UPDATE LATE SET V = ?", {QString::number(n)});
                    db->Execute("COMMIT");
                    if (n == 1 && ::write(started[1], "1", 1) != 1)
                        _exit(2);
                    ::usleep(kPauseMicroseconds);   // room for a reader between two writes
                }
            } catch (...) {
                _exit(1);
            }
        }
        ::close(started[1]);
        char byte = 0;
        EXPECT_EQ(::read(started[0], &byte, 1), 1) << "the writer did not start";
        ::close(started[0]);
    }
    ~PairedWriter()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Writing() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

// Makes the file at source a log that keeps journal, with its far row, and runs copy on
// it while PairedWriter writes it, each chunk of the copy leaving the writer time to
// commit; the file at copied is then a sound log of one state of source: the two rows
// written together agree.
void ExpectOneStateCopied(const QString& source, const QString& copied, Journal journal,
                          const std::function<QString(const WorkProgress&)>& copy)
{
    SCOPED_TRACE(journal == Journal::Rollback ? "rollback journal" : "-wal");
    QFile::remove(source);
    QFile::remove(copied);
    ASSERT_TRUE(QFile::copy(test::SampleLogPath(), source));
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
    AddFarRow(source, journal);
    {
        PairedWriter writer(source);
        const auto slowly = [](qint64, qint64) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return true;
        };
        EXPECT_EQ(copy(slowly), QString());
        EXPECT_TRUE(writer.Writing()) << "the writer stopped: the copy proves nothing";
    }
    EXPECT_NO_THROW(CheckLogFile(copied, LogUse::Restore));
    auto result = db::Database::Open(copied, db::OpenMode::ReadOnly);
    EXPECT_EQ(DiverName(*result), result->Scalar("SELECT V FROM LATE").ToString());
    EXPECT_NE(DiverName(*result), "0");
}

// A backup another program writes while it is restored gives a log of one of its states:
// the two rows written together agree, whichever journal the backup keeps.
TEST_F(LogRestoreTest, ABackupWrittenWhileItIsRestoredGivesALogOfOneOfItsStates)
{
    for (const Journal journal : {Journal::Rollback, Journal::Wal})
        ExpectOneStateCopied(backup, target, journal,
                             [&](const WorkProgress& slowly) { return RestoreBackup(backup, target, {}, slowly); });
}

// A log another program writes while it is backed up gives a backup of one of its states,
// sound as a log, whichever journal the log keeps.
TEST_F(LogRestoreTest, ALogWrittenWhileItIsBackedUpGivesABackupOfOneOfItsStates)
{
    const QString copy = Home() + "/Trip-copy.bak";
    for (const Journal journal : {Journal::Rollback, Journal::Wal})
        ExpectOneStateCopied(backup, copy, journal,
                             [&](const WorkProgress& slowly) { return BackUpLog(backup, copy, slowly); });
}

// A backup stopped on the way, or one that cannot be written, leaves the target as it was.
TEST_F(LogRestoreTest, ABackupStoppedOrFailedLeavesTheTargetAsItWas)
{
    const QString old = Home() + "/Old.bak";
    WriteFile(old, "earlier backup");
    EXPECT_THROW(BackUpLog(backup, old, [](qint64, qint64) { return false; }), WorkStopped);
    EXPECT_EQ(FileBytes(old), "earlier backup");
    const QString missing = Home() + "/missing.dlg";
    EXPECT_EQ(BackUpLog(missing, old), QFileInfo(missing).absoluteFilePath() + ": The data file is gone.");
    EXPECT_EQ(FileBytes(old), "earlier backup");
    EXPECT_EQ(QDir(Home()).entryList(QDir::Files | QDir::Hidden), (QStringList{"Old.bak", "Trip.bak"}));
}

// Cancel during the copy, or once the copy is whole and on the disk: the old log and the
// journal a killed save left beside it stay byte for byte, and nothing of the restore is
// left beside them.
TEST_F(LogRestoreTest, ACancelledRestoreLeavesTheOldLogAsItWas)
{
    enum class Cancel { AtTheFirstChunk, OnceTheCopyIsWhole };
    for (const Journal journal : {Journal::Rollback, Journal::Wal}) {
        if (journal == Journal::Wal)
            test::LeaveRowsInAWal(backup, "In The Wal");
        for (const Cancel when : {Cancel::AtTheFirstChunk, Cancel::OnceTheCopyIsWhole}) {
            SCOPED_TRACE(journal == Journal::Rollback ? "rollback journal" : "-wal");
            SCOPED_TRACE(when == Cancel::AtTheFirstChunk ? "at the first chunk" : "once the copy is whole");
            FreshTarget();
            test::KillASaveMidway(target, "Killed Save");
            const QByteArray old = FileBytes(target);
            const QByteArray journalBytes = FileBytes(target + "-journal");

            bool whole = false;   // the copy said it has all
            const auto cancel = [&](qint64 done, qint64 total) {
                if (when == Cancel::AtTheFirstChunk || whole)
                    return false;
                whole = done == total;
                return true;
            };
            EXPECT_THROW(RestoreBackup(backup, target, {}, cancel), WorkStopped);
            EXPECT_TRUE(FileBytes(target) == old);
            EXPECT_TRUE(FileBytes(target + "-journal") == journalBytes);
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                      (QStringList{"Trip.dlg", "Trip.dlg-journal"}));
        }
    }
}

// A copy of the open log under a new name that the diver cancels leaves no file there.
TEST_F(LogRestoreTest, ACancelledCopyOfALogLeavesNothingAtItsName)
{
    auto log = db::Database::Open(backup);
    const auto cancel = [](qint64, qint64) { return false; };
    EXPECT_THROW(SaveLogCopy(*log, target, cancel), WorkStopped);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    EXPECT_EQ(SaveLogCopy(*log, target), QString());
    EXPECT_EQ(DiverName(*db::Database::Open(target, db::OpenMode::ReadOnly)), "Backed Up");
}

// A restore killed while it checked its copy leaves the copy beside the log under its
// temporary name, with the journals the database made of it. The next open or restore of
// the log removes them; a copy another restore still writes stays.
TEST_F(LogRestoreTest, TheCopyOfAKilledRestoreIsRemovedNextTime)
{
    const struct {
        const char* name;
        QStringList journals;
    } cases[] = {
        {"the copy alone", {}},
        {"the copy with its -wal and -shm", {"-wal", "-shm"}},
        {"the copy with its rollback journal", {"-journal"}},
    };
    enum class Road { Open, Restore };
    for (const Road road : {Road::Open, Road::Restore}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(road == Road::Open ? "open" : "restore");
            FreshTarget();
            OwnTemporaryFile inUse(target);
            ASSERT_TRUE(inUse.Open());
            QFile(inUse.Path() + "-wal").open(QIODevice::WriteOnly);
            const QString inUseName = QFileInfo(inUse.Path()).fileName();
            const pid_t child = ::fork();
            if (child == 0) {
                internal::OnRestoreCopy([&c](const QString& copy) {
                    for (const QString& suffix : c.journals)
                        QFile(copy + suffix).open(QIODevice::WriteOnly);
                    _exit(0);   // killed while it checks the copy
                });
                RestoreBackup(backup, target, {});
                _exit(1);
            }
            int status = -1;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_EQ(status, 0) << "the restore did not reach its copy";
            ASSERT_EQ(QDir(folder).entryList({".Trip.dlg.kvl-*"}, QDir::Files | QDir::Hidden).size(),
                      3 + c.journals.size());   // with the copy in use and its -wal

            if (road == Road::Open)
                EXPECT_NO_THROW(OpenCheckedLog(target));
            else
                EXPECT_EQ(RestoreBackup(backup, target, {}), QString());
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                      (QStringList{inUseName, inUseName + "-wal", "Trip.dlg"}));
        }
    }
}

// Reading a backup whose header says it keeps a "-wal", with none beside it, makes one:
// the restore leaves the backup's folder as it found it, whether it restored or not.
TEST_F(LogRestoreTest, ARestoreLeavesTheBackupsFolderAsItFoundIt)
{
    db::Database::Open(backup)->Execute("PRAGMA journal_mode = WAL");
    ASSERT_EQ(JournalModeBytes(backup), QByteArray("\x02\x02", 2));
    const QStringList found = QDir(Home()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);

    EXPECT_EQ(RestoreBackup(backup, target, {}), QString());
    EXPECT_EQ(QDir(Home()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), found);

    internal::OnRestoreCopy([](const QString& copy) { QFile::resize(copy, 1024); });
    EXPECT_NE(RestoreBackup(backup, target, {}), QString());
    internal::OnRestoreCopy({});
    EXPECT_EQ(QDir(Home()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), found);
}

} // namespace
} // namespace kvl
