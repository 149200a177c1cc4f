// A log the program cannot write (a read-only file, a read-only folder holding a lock
// file left behind) opens with one sentence saying so, is read through every form and
// lets the diver leave: the saves the program makes on its own are skipped, a write the
// diver asks for is refused with the same sentence, and the file is never changed.
#include "tests/shell/MainFrmTest.h"
#include "tests/support/OrdinaryUser.h"

#include "people/PersonalFrm.h"
#include "platform/widgets/PropertyGrid.h"

#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/FormCode.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogStore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QSysInfo>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace kvl::test {
namespace {

// The lock file a program of this machine left when it ended.
QByteArray LeftLock()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return QByteArray::number(child) + '\n' + QCoreApplication::applicationFilePath().toUtf8() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n';
}

constexpr QFile::Permissions kReadable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kEnterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr QFile::Permissions kWritable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

class UnwritableLogTest : public MainFrmTest {
protected:
    // As an ordinary user: the log opens with its one sentence, every form is visited, a
    // write the diver asks for is refused with that sentence, and exit ends the program
    // after the backup question; the file is unchanged.
    void ReadEveryFormAndExit(const QString& log, const std::function<void()>& exit)
    {
        const QByteArray bytes = FileBytes(log);
        {
            AsOrdinaryUser diver;
            dialogs.ExpectMsg(UnwritableLogText(log));
            ASSERT_TRUE(StartUp());
            EXPECT_EQ(dialogs.Prompts().back().icon, MsgIcon::Exclamation);
            for (const char* item : {"Dive", "Location", "Buddies", "History", "Queries", "DiveComputer", "Personal",
                                     "Dive", "Personal"})
                MainFrm().SmartBar->Items(item).SetSelected(true);
            dialogs.ExpectMsg(UnwritableLogText(log));
            EXPECT_FALSE(LogTakesWrites());
            dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
            exit();
            dialogs.VerifyAllUsed();
            EXPECT_TRUE(MainFrm().ProgramEnded());
        }
        EXPECT_EQ(FileBytes(log), bytes);
        DestroyMainFrm();
        gv = Global_Vars();
    }

    // Everything of the program folder open to everyone, so that the ordinary user can
    // use it as the diver's own.
    void OpenHomeToEveryone()
    {
        QFile::setPermissions(Home(), kReadable | kEnterable | kWritable);
        QDirIterator it(Home(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            QFile::setPermissions(entry.filePath(), kReadable | kWritable | (entry.isDir() ? kEnterable : QFile::Permissions()));
        }
    }
};

TEST_F(UnwritableLogTest, OneSentenceAtTheOpenThenEveryFormIsReadAndTheProgramEnds)
{
    const struct {
        const char* name;
        const char* folder;
        bool leftLock;
    } cases[] = {
        {"a read-only file", "Logs", false},
        {"a read-only folder holding a left lock", "Logs/Shared", true},
    };
    const std::pair<const char*, std::function<void()>> exits[] = {
        {"File > Exit", [] { EXPECT_TRUE(MainFrm().mnuExit_Click()); }},
        {"the window's close", [] {
             QCloseEvent close;
             QCoreApplication::sendEvent(&MainFrm(), &close);
             EXPECT_TRUE(close.isAccepted());
         }},
    };
    for (const auto& c : cases) {
        for (const auto& [exitName, exit] : exits) {
            SCOPED_TRACE(std::string(c.name) + ", " + exitName);
            const QString folder = Home() + "/" + c.folder;
            QDir().mkpath(folder);
            const QString log = folder + "/Trip.dlg";
            QFile::remove(log);
            ASSERT_TRUE(QFile::copy(SampleLog(), log));
            WriteKvlSetting("LastDiveLog", log);
            OpenHomeToEveryone();
            if (c.leftLock) {
                ASSERT_EQ(WriteFile(QString(c.folder) + "/Trip.dlg.lock", LeftLock()), log + ".lock");
                ASSERT_TRUE(QFile::setPermissions(folder, kReadable | kEnterable));
            } else {
                ASSERT_TRUE(QFile::setPermissions(log, kReadable));
            }
            ReadEveryFormAndExit(log, exit);
            QFile::setPermissions(folder, kReadable | kEnterable | kWritable);
            QFile::remove(log + ".lock");
        }
    }
}

// A folder mounted a second time, read-only (a read-only medium), for as long as it lives.
class ReadOnlyMount {
public:
    ReadOnlyMount(const QString& folder, const QString& at) : at_(QFile::encodeName(at))
    {
        const QByteArray from = QFile::encodeName(folder);
        if (::mount(from.constData(), at_.constData(), nullptr, MS_BIND, nullptr) != 0) {
            error_ = errno;
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, at_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            error_ = errno;
    }
    ~ReadOnlyMount()
    {
        if (mounted_)
            (void)::umount2(at_.constData(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    // Why the read-only mount could not be made (no right to mount here), or empty.
    QString Failure() const { return error_ ? QString::fromLocal8Bit(strerror(error_)) : QString(); }

private:
    QByteArray at_;
    bool mounted_ = false;
    int error_ = 0;
};

TEST_F(UnwritableLogTest, ALogOnAReadOnlyMountIsReadAndTheProgramEnds)
{
    const QString folder = Home() + "/Logs/Medium";
    const QString mountPoint = Home() + "/Logs/Mounted";
    QDir().mkpath(folder);
    QDir().mkpath(mountPoint);
    ASSERT_TRUE(QFile::copy(SampleLog(), folder + "/Trip.dlg"));
    OpenHomeToEveryone();
    const ReadOnlyMount medium(folder, mountPoint);
    if (!medium.Failure().isEmpty())
        GTEST_SKIP() << "no read-only mount can be made here: " << medium.Failure().toStdString();
    const QString log = mountPoint + "/Trip.dlg";
    WriteKvlSetting("LastDiveLog", log);
    ReadEveryFormAndExit(log, [] { EXPECT_TRUE(MainFrm().mnuExit_Click()); });
}

// A folder that turns read-only after the log was opened and written: the diver's form's
// save says why beneath its own message and the diver goes on; the exit ends the program.
TEST_F(UnwritableLogTest, ALogThatTurnsUnwritableLetsTheDiverGoOn)
{
    const QString folder = Home() + "/Logs/Shared";
    QDir().mkpath(folder);
    const QString log = folder + "/Trip.dlg";
    ASSERT_TRUE(QFile::copy(SampleLog(), log));
    WriteKvlSetting("LastDiveLog", log);
    OpenHomeToEveryone();
    {
        AsOrdinaryUser diver;
        ASSERT_TRUE(StartUp());
        PersonalFrm::Instance().PInfo().TypeValue("CITY", "Kona");
        MainFrm().SmartBar->Items("Dive").SetSelected(true);   // the diver's form is saved
        MainFrm().SmartBar->Items("Personal").SetSelected(true);
    }
    ASSERT_TRUE(QFile::setPermissions(folder, kReadable | kEnterable));
    {
        AsOrdinaryUser diver;
        PersonalFrm::Instance().PInfo().TypeValue("CITY", "Hilo");   // something to write
        dialogs.ExpectMsg("Could not save the diver's information.\n\"" + log
                          + "\" cannot be written: Permission denied.");
        MainFrm().SmartBar->Items("Dive").SetSelected(true);
        EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
        dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
        EXPECT_TRUE(MainFrm().mnuExit_Click());
        dialogs.VerifyAllUsed();
        EXPECT_TRUE(MainFrm().ProgramEnded());
    }
    QFile::setPermissions(folder, kReadable | kEnterable | kWritable);
}

} // namespace
} // namespace kvl::test
