// The exit road: the open form's changes, closing the log and the backup offer,
// whether the user exits by the menu or closes the window.
#include "tests/shell/MainFrmTest.h"
#include "tests/support/ProgressCancel.h"

#include "dive/DiveFrm.h"
#include "people/PersonalFrm.h"
#include "platform/widgets/PropertyGrid.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/FormCode.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogStore.h"
#include "shell/core/StateCodes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <functional>

namespace kvl::test {
namespace {

// Every test here starts after StartUp has returned true; a failed start stops the test before any
// exit is tried, so an exit failure is never confused with a start failure.
class ExitTest : public MainFrmTest {
protected:
    void SetUp() override
    {
        MainFrmTest::SetUp();
        ASSERT_TRUE(StartUp());
    }
    // Reads the diver's row (USERTYPE = 1) through a connection of its own on path, apart from
    // gv.DB, so the check sees what the file holds after the exit has closed the window's
    // connection.
    QString DiverNameInLog(const QString& path)
    {
        return db::Database::Open(path)->Scalar("Select NAME from USERINFO where USERTYPE = 1 ;").ToString();
    }
};

// Answering No to the backup question still lets the exit end the program and close gv.DB, and the
// Backup folder stays empty.
TEST_F(ExitTest, OffersABackupAfterClosingTheLogAndEnds)
{
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
    EXPECT_TRUE(MainFrm().mnuExit_Click());
    // LastPrompt is the final dialog shown, so this also checks that the backup question comes
    // after every other question of the exit.
    EXPECT_EQ(LastPrompt().title, "Backup PC Vavedaver Program Data");
    EXPECT_EQ(LastPrompt().icon, MsgIcon::Information);
    EXPECT_TRUE(MainFrm().ProgramEnded());
    EXPECT_FALSE(gv.DB->IsOpen());
    EXPECT_TRUE(QDir(Home() + "/Backup").isEmpty());
}

// Another program renames a different log over the one this window holds, or removes
// its name. The window notices at its next write, or as the log is closed (another log
// opened, the exit): nothing is written to
// the file now under the name nor backed up from it, the diver is told once and offered
// to save the held log (alive only through the window's connection) under a new name,
// and the program ends.
class ReplacedLogTest : public MainFrmTest {
protected:
    // Builds the full offer text: ReplacedLogText's wording for the log and its use, then the
    // question on a new line. Tests compare the whole string, so any change to either part breaks
    // every case.
    QString Offer(const QString& log, LogUse use)
    {
        return ReplacedLogText(log, use) + "\nDo you want to save your log under a new name?";
    }
    // Queues the three answers a copy takes, in the order they are asked: Yes to the offer, the
    // path for the save dialog, then the notice naming that path.
    void ExpectSavedCopy(const QString& question, const QString& saved)
    {
        dialogs.ExpectMsg(question, MsgAnswer::Yes).ExpectSaveFile(saved).ExpectMsg("Your log has been saved to: " + saved);
    }
};

TEST_F(ReplacedLogTest, TheHeldLogIsOfferedOnceUnderANewNameAndTheProgramEnds)
{
    const QString log = Logs() + "/Trip.dlg";
    const QString other = Logs() + "/Other.dlg";
    const QString saved = Logs() + "/Saved.dlg";
    // Puts the dive record in front by selecting the side bar's Dive item; cases use it before the
    // name is lost, and the dive road uses it again after.
    auto toDive = [] { MainFrm().SmartBar->Items("Dive").SetSelected(true); };
    const struct {
        const char* name;
        // When true the log's name is deleted and other keeps its own name; when false other is
        // renamed onto the log's name.
        bool removed;                   // the name is removed, not replaced
        std::function<void()> before;   // while the name still leads to the held log
        std::function<void()> road;     // after, up to the exit
    } cases[] = {
        {"leaving the diver's form after an edit", false, [] {},
         [&] {
             PersonalFrm::Instance().PInfo().TypeValue("CITY", "Hilo");
             ExpectSavedCopy(Offer(log, LogUse::Open), saved);
             toDive();
         }},
        {"saving a dive", false,
         [&] {
             toDive();
             // The next dive was entered in the other units, which showing it takes.
             const qint64 next = gv.DB->Scalar("Select DIVEID from DIVEDATA where LIFETIMEDIVENO > ? "
                                               "order by LIFETIMEDIVENO limit 1 ;",
                                               {gv.CurrentDive.LIFETIMEDIVENO})
                                     .ToLong();
             // This row is written through gv.DB while the name still leads to the held log, so
             // only the held log carries the change.
             gv.DB->Execute("Update DIVE_DC_SETTINGS set UNITS = ? where DIVEID = ? ;", {int(gv.UnitSystem), next});
         },
         [&] {
             // The KeyDown signal goes out before the text is set, in the order a keystroke gives
             // them.
             emit DiveFrm::Instance().MemoTxt().KeyDown(0);
             DiveFrm::Instance().MemoTxt().SetText("Night dive");
             // The save asked for offers the copy, and goes into it.
             dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::Yes);
             ExpectSavedCopy(Offer(log, LogUse::Open), saved);
             // Moving to the next dive asks about the unsaved memo first, and the offer follows,
             // matching the queue above.
             MainFrm().SmartUI1->Items("NextDive").SetSelected(true);
         }},
        {"opening another log", false, toDive,
         [&] {
             const QString another = Logs() + "/Another.dlg";
             QFile::remove(another);
             ASSERT_TRUE(QFile::copy(SampleLog(), another));
             dialogs.ExpectOpenFile(another);
             ExpectSavedCopy(Offer(log, LogUse::Open), saved);
             MainFrm().OpenDiveLog();
             EXPECT_EQ(gv.LogFilePath, another);
             // Once another log is open, the exit that follows asks about backing up that log,
             // answered No.
             dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
         }},
        {"the exit", false, [] {}, [&] { ExpectSavedCopy(Offer(log, LogUse::Backup), saved); }},
        {"the exit, the name removed", true, [] {}, [&] { ExpectSavedCopy(Offer(log, LogUse::Backup), saved); }},
    };
    // Each case starts from nothing: files are removed first because QFile::copy refuses to
    // overwrite an existing target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : {log, other, saved})
            QFile::remove(file);
        ASSERT_TRUE(QFile::copy(SampleLog(), log));
        ASSERT_TRUE(QFile::copy(SampleLog(), other));
        WriteKvlSetting("LastDiveLog", log);
        ASSERT_TRUE(StartUp());
        // HELD exists in neither sample copy and is written only through the held connection, so
        // finding it in saved proves the copy came from the held log.
        gv.DB->Execute("Create table HELD (MARK TEXT) ; Insert into HELD values ('held') ;");
        c.before();
        // Taken after before() but before the rename, so the check after the exit proves nothing
        // was written to the file that now bears the log's name.
        const QByteArray otherBytes = FileBytes(other);
        // On POSIX, ::rename replaces the target name in one step, while the window's open
        // connection still reads the file it opened.
        if (c.removed)
            ASSERT_TRUE(QFile::remove(log));
        else
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(log).constData()), 0);

        c.road();
        EXPECT_TRUE(MainFrm().mnuExit_Click());
        dialogs.VerifyAllUsed();
        EXPECT_TRUE(MainFrm().ProgramEnded());
        // With the name removed, other still has its own name, so its bytes are compared there;
        // otherwise they are compared under the log's name.
        EXPECT_EQ(FileBytes(c.removed ? other : log), otherBytes);
        EXPECT_EQ(db::Database::Open(saved)->Scalar("Select MARK from HELD ;").ToString(), "held");
        EXPECT_TRUE(QDir(Home() + "/Backup").isEmpty());
        // The ended window and the globals are reset so that the next case's StartUp begins as a
        // first start; without this the previous case's state would carry over.
        DestroyMainFrm();
        gv = Global_Vars();
    }
}

// Cancel on the copy's progress leaves no file at the new name, and the held log is
// offered again.
TEST_F(ReplacedLogTest, ACancelledCopyLeavesNothingAndTheLogIsOfferedAgain)
{
    const QString log = Logs() + "/Trip.dlg";
    const QString saved = Logs() + "/Saved.dlg";
    ASSERT_TRUE(QFile::copy(SampleLog(), log));
    QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner);
    WriteKvlSetting("LastDiveLog", log);
    ASSERT_TRUE(StartUp());
    // The name is removed before anything is written, and SaveReplacedLog is called directly
    // instead of through an exit.
    ASSERT_TRUE(QFile::remove(log));

    dialogs.ExpectMsg(Offer(log, LogUse::Backup), MsgAnswer::Yes).ExpectSaveFile(saved);
    // The next progress shown is cancelled, so the copy under way stops after the save path was
    // given.
    CancelTheComingProgress();
    dialogs.ExpectMsg(Offer(log, LogUse::Backup), MsgAnswer::No);
    // After the cancelled copy the offer comes back, answered No this time; SaveReplacedLog still
    // returns true.
    EXPECT_TRUE(MainFrm().SaveReplacedLog(LogUse::Backup));
    dialogs.VerifyAllUsed();
    // Hidden names and names with suffixes also match, so a part-written file left beside
    // Saved.dlg would show up too.
    EXPECT_EQ(QDir(Logs()).entryList({"Saved.dlg*", ".Saved.dlg*"}, QDir::Files | QDir::Hidden), QStringList());

    // Second round: the first attempt is cancelled again, then the repeated offer is answered Yes
    // and the copy completes.
    dialogs.ExpectMsg(Offer(log, LogUse::Backup), MsgAnswer::Yes).ExpectSaveFile(saved);
    CancelTheComingProgress();
    ExpectSavedCopy(Offer(log, LogUse::Backup), saved);
    EXPECT_TRUE(MainFrm().SaveReplacedLog(LogUse::Backup));
    dialogs.VerifyAllUsed();
    // The copy has as many dives as the held log still has through gv.DB.
    EXPECT_EQ(db::Database::Open(saved)->Scalar("Select count(*) from DIVEDATA ;").ToLong(),
              gv.DB->Scalar("Select count(*) from DIVEDATA ;").ToLong());
}

// What the diver just typed goes into the copy: the pending edits are taken first (the
// dive record asks as it always does), the offer follows at their save, and the copy
// saved is the log the edits go into and the window uses from then on.
TEST_F(ReplacedLogTest, TheCopyHoldsWhatTheDiverJustTyped)
{
    const QString log = Logs() + "/Trip.dlg";
    const QString other = Logs() + "/Other.dlg";
    const QString saved = Logs() + "/Saved.dlg";
    const QString another = Logs() + "/Another.dlg";
    // Starts at -1 and is set by typeMemo to the dive shown when the memo was typed, so memoIn
    // reads that same row from the copy.
    qint64 typedDive = -1;
    const auto typeMemo = [&typedDive] {
        MainFrm().SmartBar->Items("Dive").SetSelected(true);
        typedDive = gv.CurrentDiveID;
        emit DiveFrm::Instance().MemoTxt().KeyDown(0);
        DiveFrm::Instance().MemoTxt().SetText("Night dive");
    };
    const auto memoIn = [&typedDive](const QString& path) {
        return db::Database::Open(path)->Scalar("Select MEMO from DIVEDATA where DIVEID = ? ;", {typedDive}).ToString();
    };
    const auto diverIn = [](const QString& path) {
        return db::Database::Open(path)->Scalar("Select NAME from USERINFO where USERTYPE = 1 ;").ToString();
    };
    const struct {
        const char* name;
        std::function<void()> type;   // while the name still leads to the held log
        std::function<void()> road;   // after, with the answers it takes
        std::function<QString()> kept;   // what was typed, as the copy holds it
        QString typed;
    } cases[] = {
        {"the exit", typeMemo,
         [&] {
             // The dive's save question comes first and the offer follows at that save, so the
             // answers are queued in that order.
             dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::Yes);
             ExpectSavedCopy(Offer(log, LogUse::Open), saved);
             EXPECT_TRUE(MainFrm().mnuExit_Click());
         },
         [&] { return memoIn(saved); }, "Night dive"},
        {"leaving the diver's form", [] { PersonalFrm::Instance().PInfo().TypeValue("NAME", "Sample O'Diver"); },
         [&] {
             ExpectSavedCopy(Offer(log, LogUse::Open), saved);
             // Leaving the diver's form for Buddies saves the typed name, which raises the offer;
             // after it, gv.LogFilePath shows that the window works on the saved copy.
             MainFrm().SmartBar->Items("Buddies").SetSelected(true);
             EXPECT_EQ(gv.ActiveFormID, FormCode::Buddies);
             EXPECT_EQ(gv.LogFilePath, saved);
             EXPECT_TRUE(MainFrm().mnuExit_Click());
         },
         [&] { return diverIn(saved); }, "Sample O'Diver"},
        {"opening another log", typeMemo,
         [&] {
             // The record is saved as it closes, before the log is chosen.
             ExpectSavedCopy(Offer(log, LogUse::Open), saved);
             dialogs.ExpectOpenFile(another);
             MainFrm().OpenDiveLog();
             EXPECT_EQ(gv.LogFilePath, another);
             dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
             EXPECT_TRUE(MainFrm().mnuExit_Click());
         },
         [&] { return memoIn(saved); }, "Night dive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : {log, other, saved, another})
            QFile::remove(file);
        // another is copied too because the open road opens it. All three are removed first, since
        // a copy onto an existing file fails.
        for (const QString& file : {log, other, another})
            ASSERT_TRUE(QFile::copy(SampleLog(), file));
        WriteKvlSetting("LastDiveLog", log);
        ASSERT_TRUE(StartUp());
        c.type();
        const QByteArray otherBytes = FileBytes(other);
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(log).constData()), 0);

        c.road();
        dialogs.VerifyAllUsed();
        EXPECT_TRUE(MainFrm().ProgramEnded());
        // The file now under the log's name still has exactly the bytes other had before the
        // rename.
        EXPECT_EQ(FileBytes(log), otherBytes);
        EXPECT_EQ(c.kept(), c.typed);
        DestroyMainFrm();
        gv = Global_Vars();
    }
}

// File > Open roads that end the program after the held log's name was lost offer the
// held log first, as the open of a sound log and the exit do.
TEST_F(ReplacedLogTest, TheOpenRoadsThatEndTheProgramOfferTheHeldLogFirst)
{
    const QString log = Logs() + "/Trip.dlg";
    const QString saved = Logs() + "/Saved.dlg";
    const struct {
        const char* name;
        std::function<QString()> chosen;   // the file File > Open is given
        QString said;                      // before the offer
        MsgAnswer answer;
    } cases[] = {
        {"a log without the model row, answered No", [this] { return LogWithoutModelRow("Broken.dlg"); },
         "Invalid data file. Do you want to open another data file?\n\"" + Logs()
             + "/Broken.dlg\" has no QX07 model row, so it was not opened.",
         MsgAnswer::No},
        {"a file gone by the time it opens", [this] { return Logs() + "/Gone.dlg"; },
         "Database file is missing. Program terminated.", MsgAnswer::OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : {log, saved})
            QFile::remove(file);
        ASSERT_TRUE(QFile::copy(SampleLog(), log));
        WriteKvlSetting("LastDiveLog", log);
        ASSERT_TRUE(StartUp());
        gv.DB->Execute("Create table HELD (MARK TEXT) ; Insert into HELD values ('held') ;");
        ASSERT_TRUE(QFile::remove(log));

        // The chosen file is queued before the message it causes. That message comes before the
        // offer, so the held log is offered only after the open has failed.
        dialogs.ExpectOpenFile(c.chosen()).ExpectMsg(c.said, c.answer);
        ExpectSavedCopy(Offer(log, LogUse::Open), saved);
        MainFrm().OpenDiveLog();
        dialogs.VerifyAllUsed();
        EXPECT_TRUE(MainFrm().ProgramEnded());
        EXPECT_EQ(db::Database::Open(saved)->Scalar("Select MARK from HELD ;").ToString(), "held");
        DestroyMainFrm();
        gv = Global_Vars();
    }
}

TEST_F(ExitTest, BackupProposesADatedNameInTheBackupFolderAndCopiesTheLog)
{
    // This fixed name is the answer given to the save dialog; the proposed name is checked only
    // against a pattern, so the test does not depend on the clock.
    const QString target = Home() + "/Backup/Sample Diver_200905211530.bak";
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::Yes).ExpectSaveFile(target);
    MainFrm().mnuExit_Click();

    const FileDialogRequest& asked = LastPrompt().file;
    EXPECT_EQ(asked.title, "Save As");
    EXPECT_EQ(asked.folder, Home() + "/Backup");
    EXPECT_EQ(asked.filter, "Backup data files|*.bak");
    // The proposed name must be the diver's name, an underscore, twelve digits and .bak.
    EXPECT_TRUE(QRegularExpression("^Sample Diver_\\d{12}\\.bak$").match(asked.fileName).hasMatch())
        << qPrintable(asked.fileName);
    // Compared with the sample log after the exit, so the backup is a byte-for-byte copy of the
    // log file as it stands then.
    EXPECT_EQ(FileBytes(target), FileBytes(SampleLog()));
    EXPECT_EQ(QDir(Home() + "/Backup").entryList(QDir::Files), QStringList{"Sample Diver_200905211530.bak"});
    EXPECT_TRUE(MainFrm().ProgramEnded());
}

TEST_F(ExitTest, BackupThatCannotBeWrittenSaysSoAndTheExitGoesOn)
{
    // Backup/file is a plain file, so no path beneath it can be created; the backup fails with
    // "Not a directory".
    const QString notAFolder = WriteFile("Backup/file", "x");
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::Yes)
        .ExpectSaveFile(notAFolder + "/Sample Diver.bak")
        .ExpectMsg("Could not back up data file.\n" + notAFolder + "/Sample Diver.bak: Not a directory");
    MainFrm().mnuExit_Click();
    EXPECT_EQ(LastPrompt().title, "Backup PC Vavedaver Program Data");
    EXPECT_EQ(LastPrompt().icon, MsgIcon::Critical);
    EXPECT_TRUE(MainFrm().ProgramEnded());
    // The failed backup leaves the log itself readable and unchanged.
    EXPECT_EQ(DiverNameInLog(SampleLog()), "Sample Diver");
    EXPECT_EQ(FileBytes(notAFolder), "x");
}

TEST_F(ExitTest, BackupCancelledAtTheSaveDialogWritesNothing)
{
    // An empty path stands for Cancel in the save dialog: nothing is written and the exit goes on.
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::Yes).ExpectSaveFile("");
    MainFrm().mnuExit_Click();
    EXPECT_TRUE(QDir(Home() + "/Backup").isEmpty());
    EXPECT_TRUE(MainFrm().ProgramEnded());
}

TEST_F(ExitTest, ClosingTheWindowGoesTheExitRoad)
{
    MainFrm().show();
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
    // close() returns true only when the window accepted the close.
    EXPECT_TRUE(MainFrm().close());
    EXPECT_TRUE(MainFrm().ProgramEnded());
    EXPECT_FALSE(gv.DB->IsOpen());
    EXPECT_EQ(dialogs.Prompts().size(), 1u);  // asked once, not again by the close that ends it
}

TEST_F(ExitTest, KeepsTheDiversEdits)
{
    // The name holds an apostrophe, so reading it back shows that the quote survives the save.
    PersonalFrm::Instance().PInfo().TypeValue("NAME", "Sample O'Diver");
    PersonalFrm::Instance().PInfo().TypeValue("CITY", "Cozumel");
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
    MainFrm().mnuExit_Click();
    EXPECT_EQ(DiverNameInLog(SampleLog()), "Sample O'Diver");
    // Both fields typed into the diver's form are stored by the exit without any save question.
    EXPECT_EQ(db::Database::Open(SampleLog())->Scalar("Select CITY from USERINFO where USERTYPE = 1 ;").ToString(),
              "Cozumel");
}

TEST_F(ExitTest, KeepsTheDiversEditsInALogWithoutDives)
{
    // The new log takes two inputs, its file name and the diver's full name, answered in this
    // order.
    dialogs.ExpectInput("Enter your desired Dive Log file name:", "Empty")
        .ExpectInput("Enter your full name:", "Ann");
    MainFrm().CreateNewDiveLog();
    // -1 means the new log has no dive to show.
    ASSERT_EQ(gv.CurrentDiveID, -1);
    PersonalFrm::Instance().PInfo().TypeValue("NAME", "Ann Lee");
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
    MainFrm().close();
    EXPECT_EQ(DiverNameInLog(Logs() + "/Empty.dlg"), "Ann Lee");
}

TEST_F(ExitTest, SavesTheCompanionsFormWhenItHoldsAnEdit)
{
    MainFrm().SmartBar->Items("Buddies").SetSelected(true);
    ASSERT_EQ(gv.ActiveFormID, FormCode::Buddies);
    // gv.PersonChanged is set directly, as the form's grid would set it after an edit.
    gv.PersonChanged = true;  // as the form's grid marks an edit
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
    MainFrm().mnuExit_Click();
    EXPECT_FALSE(gv.PersonChanged);  // the form's save ran
}

class DiveRecordExitTest : public ExitTest {
protected:
    void SetUp() override
    {
        // Each test starts with the dive record in front, and diveId remembers the dive shown,
        // which StoredMemo reads back.
        ExitTest::SetUp();
        MainFrm().SmartBar->Items("Dive").SetSelected(true);
        ASSERT_EQ(gv.ActiveFormID, FormCode::Dive);
        diveId = gv.CurrentDiveID;
    }
    void TypeMemo(const QString& text)
    {
        // Same order as a keystroke: KeyDown first, then the new text.
        emit DiveFrm::Instance().MemoTxt().KeyDown(0);
        DiveFrm::Instance().MemoTxt().SetText(text);
    }
    QString StoredMemo()
    {
        // Opens its own connection on the sample log, so after the exit it reads what the file
        // holds, not the window's state.
        return db::Database::Open(SampleLog())
            ->Scalar("Select MEMO from DIVEDATA where DIVEID = ? ;", {diveId})
            .ToString();
    }
    qint32 diveId = 0;
};

TEST_F(DiveRecordExitTest, AsksToSaveAnEditedDiveAndYesSavesIt)
{
    TypeMemo("Night dive");
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::Yes).ExpectMsg(kBackupQuestion, MsgAnswer::No);
    EXPECT_TRUE(MainFrm().mnuExit_Click());
    // The first prompt is the dive's save question, titled Warning with a critical icon; the
    // backup question comes second.
    EXPECT_EQ(dialogs.Prompts()[0].title, "Warning");
    EXPECT_EQ(dialogs.Prompts()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(StoredMemo(), "Night dive");
}

TEST_F(DiveRecordExitTest, NoLeavesTheDiveAsStored)
{
    const QString before = db::Database::Open(SampleLog())
                               ->Scalar("Select MEMO from DIVEDATA where DIVEID = ? ;", {diveId})
                               .ToString();
    TypeMemo("Night dive");
    // Answering No drops the edit; the backup question still follows, and the close ends the
    // program.
    dialogs.ExpectMsg("Do you want to save the changes?", MsgAnswer::No).ExpectMsg(kBackupQuestion, MsgAnswer::No);
    MainFrm().close();
    EXPECT_TRUE(MainFrm().ProgramEnded());
    // The memo on disk is the one read before the edit.
    EXPECT_EQ(StoredMemo(), before);
}

TEST_F(DiveRecordExitTest, UnchangedDiveIsNotAskedAbout)
{
    // Only the backup question is queued; an unedited dive gives no save question.
    dialogs.ExpectMsg(kBackupQuestion, MsgAnswer::No);
    EXPECT_TRUE(MainFrm().mnuExit_Click());
}

TEST_F(DiveRecordExitTest, RefusedEditKeepsTheProgramOpen)
{
    TypeMemo("Night dive");
    // Month 99 fails the date check, so saving the dive is refused with the message queued next.
    DiveFrm::Instance().Masked1(DiveMasked::Date).SetText("99/99/2009");
    dialogs.ExpectMsg("Invalid month. Please re-enter date with a valid month.");
    MainFrm().show();
    // The refused save stops the close: close() returns false, the log stays open and the dive
    // record stays in front, marked kDiveRefused.
    EXPECT_FALSE(MainFrm().close());
    EXPECT_FALSE(MainFrm().ProgramEnded());
    EXPECT_TRUE(gv.DB->IsOpen());
    EXPECT_EQ(gv.DiveChanged, kDiveRefused);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
}

} // namespace
} // namespace kvl::test
