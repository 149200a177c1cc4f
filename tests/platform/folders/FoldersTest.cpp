/*
 * Tests for laying out the program folder and for where the program and share folders are found.
 * The fixture fills a temporary share folder with files whose content is their own name, and
 * points KVL_SHARE_DIR at it. Each test then runs LayOutProgramFolder over Home() and checks its
 * result: the folders it makes, the files it copies byte for byte, user files it keeps, a second
 * run, temporary files left by cut-short copies, and its error text. An empty returned string
 * means success.
 */
#include "platform/folders/Folders.h"
#include "tests/support/Files.h"
#include "tests/support/KvlTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/file.h>

namespace kvl {
namespace {

// Paths are relative to the share folder; "Logs/Sample Diver.dlg" also checks that a copy lands
// inside a folder the layout makes.
const QStringList kShareFiles = {"Tpls/Dlg.tpl", "Tpls/dat.tpl", "Logs/Sample Diver.dlg", "KVL.html"};

// A share folder holding each file with its own name as its content.
class LayOutTest : public test::KvlTest {
protected:
    void SetUp() override
    {
        KvlTest::SetUp();
        // Checked before writing, since every share file is written under this folder.
        ASSERT_TRUE(share_.isValid());
        for (const QString& name : kShareFiles)
            test::WriteFile(share_.filePath(name), "share:" + name.toUtf8());
    }

    // Home() is where LayOutProgramFolder works, as ProgramFolderFollowsKvlHome shows.
    QString At(const QString& name) const { return QDir(Home()).filePath(name); }

    // Names in the program folder, relative to it, sorted.
    QStringList Contents() const
    {
        QStringList names;
        // Hidden is included so that a leftover dot-named temporary file of a copy would show up
        // in the listing and fail RunningAgainChangesNothing.
        for (const QFileInfo& info : QDir(Home()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            names << info.fileName();
        // Only one level inside these four folders is listed, which is enough for the share files
        // laid out here.
        for (const char* folder : {"Logs", "Backup", "Tpls", "data"})
            for (const QString& name : QDir(At(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                names << QString(folder) + "/" + name;
        names.sort();
        return names;
    }

    QTemporaryDir share_;
    // Declared after share_ so that share_ is already built when its path is read here, since
    // members are initialised in declaration order.
    test::ScopedEnv shareEnv_{"KVL_SHARE_DIR", share_.path().toLocal8Bit()};
};

TEST_F(LayOutTest, MakesTheFoldersAndCopiesTheShareFiles)
{
    ASSERT_EQ(LayOutProgramFolder(), "");
    EXPECT_EQ(Contents(), QStringList({"Backup", "KVL.html", "Logs", "Logs/Sample Diver.dlg", "Tpls",
                                       "Tpls/Dlg.tpl", "Tpls/dat.tpl", "data"}));
    for (const QString& name : kShareFiles)
        EXPECT_EQ(test::FileBytes(At(name)), "share:" + name.toUtf8()) << qPrintable(name);
}

TEST_F(LayOutTest, NeverReplacesAUsersFile)
{
    test::WriteFile(At("Logs/Sample Diver.dlg"), "my dives");
    test::WriteFile(At("KVL.html"), "my notes");
    ASSERT_EQ(LayOutProgramFolder(), "");
    EXPECT_EQ(test::FileBytes(At("Logs/Sample Diver.dlg")), "my dives");
    EXPECT_EQ(test::FileBytes(At("KVL.html")), "my notes");
    EXPECT_EQ(test::FileBytes(At("Tpls/Dlg.tpl")), "share:Tpls/Dlg.tpl");
}

TEST_F(LayOutTest, RunningAgainChangesNothing)
{
    ASSERT_EQ(LayOutProgramFolder(), "");
    const QStringList first = Contents();
    // The share's copy now differs, but the second run must keep the file already in the program
    // folder.
    test::WriteFile(share_.filePath("Tpls/Dlg.tpl"), "a newer template");
    ASSERT_EQ(LayOutProgramFolder(), "");
    EXPECT_EQ(Contents(), first);  // no temporary files left behind either
    EXPECT_EQ(test::FileBytes(At("Tpls/Dlg.tpl")), "share:Tpls/Dlg.tpl");
}

// A copy cut short (the program killed) leaves its temporary file; the next copy of that
// file removes it, but not the file of a copy still writing, nor a file of another name.
TEST_F(LayOutTest, RemovesTheTemporaryFileOfACopyThatEnded)
{
    // The two names differ only in the number after "kvl-", so removing one and keeping the other
    // depends on the lock below, not on the name.
    const QString ended = At("Tpls/.Dlg.tpl.kvl-4242-abcdef"), writing = At("Tpls/.Dlg.tpl.kvl-4243-abcdef");
    const QString foreign = At("Tpls/.kvl-copy-AbCdEf");
    for (const QString& path : {ended, writing, foreign})
        test::WriteFile(path, "part");
    QFile live(writing);
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    // An exclusive, non-blocking lock held on this file stands for a copy still writing it, which
    // the layout must leave in place.
    ASSERT_EQ(flock(live.handle(), LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(LayOutProgramFolder(), "");
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(writing));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_EQ(test::FileBytes(At("Tpls/Dlg.tpl")), "share:Tpls/Dlg.tpl");
}

TEST_F(LayOutTest, SkipsFilesTheShareFolderLacks)
{
    QFile::remove(share_.filePath("KVL.html"));
    ASSERT_EQ(LayOutProgramFolder(), "");
    EXPECT_FALSE(QFileInfo::exists(At("KVL.html")));
    EXPECT_TRUE(QFileInfo::exists(At("Tpls/dat.tpl")));
}

TEST_F(LayOutTest, SaysWhichFolderCouldNotBeMade)
{
    // A plain file where the Backup folder belongs makes that folder impossible to create, so the
    // error must name it.
    test::WriteFile(At("Backup"), "a file where the folder belongs");
    const QString error = LayOutProgramFolder();
    EXPECT_TRUE(error.startsWith("Could not make the folder")) << qPrintable(error);
    EXPECT_TRUE(error.contains(At("Backup"))) << qPrintable(error);
}

TEST_F(LayOutTest, ProgramFolderFollowsKvlHome)
{
    EXPECT_EQ(ProgramFolder(), Home());
    test::ScopedEnv other("KVL_HOME", "/somewhere/else");
    EXPECT_EQ(ProgramFolder(), "/somewhere/else");
}

TEST_F(LayOutTest, ShareFolderFollowsKvlShareDir)
{
    EXPECT_EQ(ShareFolder(), share_.path());
}

} // namespace
} // namespace kvl
