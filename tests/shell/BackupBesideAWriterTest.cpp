// A backup while another connection writes the log: one that holds the file for longer
// than the backup waits leaves nothing backed up, and the words say the log is in use;
// one that has only begun its write is waited for by nobody, and the backup holds the
// log as it was before that write.
#include "tests/shell/MainFrmTest.h"

#include "platform/db/Db.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/NotesWhileShown.h"

#include <QDir>

#include <functional>

namespace kvl::test {
namespace {

class BackupBesideAWriterTest : public MainFrmTest {
protected:
    void SetUp() override
    {
        MainFrmTest::SetUp();
        ASSERT_TRUE(StartUp());
    }

    QString Target() const { return Home() + "/Backup/Trip.bak"; }

    // A connection of its own that has changed the diver's name without committing it,
    // holding the log as lock says ("IMMEDIATE" or "EXCLUSIVE").
    std::unique_ptr<db::Database> Writer(const char* lock)
    {
        auto writer = db::Database::Open(SampleLog());
        writer->Execute(QStringLiteral("BEGIN %1").arg(QLatin1String(lock)));
        writer->Execute("Update USERINFO set NAME = 'Half Written' where USERTYPE = 1");
        return writer;
    }

    QString DiverIn(const QString& path)
    {
        auto log = db::Database::Open(path);
        return log->Scalar("Select NAME from USERINFO where USERTYPE = 1").ToString();
    }
};

TEST_F(BackupBesideAWriterTest, AWriterHoldingTheLogLeavesNothingBackedUpAndIsNamed)
{
    const struct {
        const char* name;
        std::function<void()> backUp;
    } roads[] = {
        {"File > Backup", [] { MainFrm().BackUpDiveLog(); }},
        {"the backup at Exit", [] { MainFrm().mnuExit_Click(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        // The writer takes the log as the backup is asked for: Exit's own saves come before.
        std::unique_ptr<db::Database> writer;
        NotesWhileShown asked(dialogs, [&] {
            if (!writer)
                writer = Writer("EXCLUSIVE");
            return QStringList();
        });
        InstallDialogs(&asked);
        dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::Yes)
            .ExpectSaveFile(Target())
            .ExpectMsg("Could not back up data file.\n" + SampleLog() + ": The data file is in use by another program.");
        road.backUp();
        InstallDialogs(&dialogs);
        dialogs.VerifyAllUsed();
        EXPECT_EQ(QDir(Home() + "/Backup").entryList(QDir::Files | QDir::Hidden), QStringList{});
        ASSERT_TRUE(writer);
        writer->Execute("ROLLBACK");
    }
}

TEST_F(BackupBesideAWriterTest, AWriteBegunBesideIsNotInTheBackup)
{
    const auto writer = Writer("IMMEDIATE");
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::Yes).ExpectSaveFile(Target());
    MainFrm().BackUpDiveLog();
    dialogs.VerifyAllUsed();
    writer->Execute("COMMIT");
    EXPECT_EQ(DiverIn(Target()), "Sample Diver");
    EXPECT_EQ(DiverIn(SampleLog()), "Half Written");
}

} // namespace
} // namespace kvl::test
