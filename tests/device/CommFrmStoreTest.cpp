// The download window's save when the log will not take the dives: a log whose pages
// are crossed is refused before the device is read, and a store that fails on the
// database ends the save as "failed" with the cause, never "completed".
#include "shell/core/LogCheck.h"
#include "shell/core/LogOpen.h"
#include "tests/device/CommFrmRig.h"
#include "tests/support/DamagedPages.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Files.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace kvl {
namespace {

class CommFrmStoreTest : public test::CommFrmRig {
protected:
    QString LogPath() const { return Home() + "/road.dlg"; }

    // The rig's log, damaged by damage and opened again as the window opens a log.
    void Reopen(const std::function<void(const QString&)>& damage)
    {
        gv.DB.reset();
        damage(LogPath());
        OpenedLog opened = OpenCheckedLog(LogPath());
        gv.LogLock = std::move(opened.lock);
        gv.DB = std::move(opened.db);
    }

    QString Status() const { return frm->Cmd->Items(CmdKey::Message).Text(); }
};

TEST_F(CommFrmStoreTest, ALogWithDamagedSamplesIsWrittenAndItsFailedStoreSaysSo)
{
    Reopen([](const QString& path) { test::DamageRootPage(path, "DIVEDETAILS", test::PageDamage::Zeros); });
    CommFrm& f = Listed();
    ASSERT_EQ(Keys(), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(Count("Select count(*) from DC_SETTINGS where DCSERIALNO = 10203"), 1);   // the unit's settings went in
    f.Cmd_ItemClick(CmdKey::SelectNew);
    // One message, and the save stops: the unit's settings went in, so it never says that nothing was written.
    dialogs.ExpectMsg("The unit's settings and 0 of 3 dives were stored; the rest could not be written because \""
                      + LogPath() + "\" is damaged.");
    f.Cmd_ItemClick(CmdKey::SaveDives);
    EXPECT_EQ(Status(), "Saving dives...failed.");
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
    EXPECT_EQ(Count("Select count(*) from DIVEDATA"), 0);
    EXPECT_TRUE(f.StoredDives().empty());
}

// Counts its calls and fails each after the first as damage met in the file would.
void FailAfterTheFirst(sqlite3_context* context, int, sqlite3_value**)
{
    int& calls = *static_cast<int*>(sqlite3_user_data(context));
    if (++calls > 1)
        sqlite3_result_error_code(context, SQLITE_CORRUPT);
}

// A log found damaged midway, where the later dives' rows land: the message says what
// went in before (the unit's settings at the download, the first dive) and that the
// rest could not be written, never that nothing was.
TEST_F(CommFrmStoreTest, ALogFoundDamagedMidwaySaysWhatWasStored)
{
    int calls = 0;
    ASSERT_EQ(sqlite3_create_function(gv.DB->Handle(), "fail_after_the_first", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                                      &calls, FailAfterTheFirst, nullptr, nullptr),
              SQLITE_OK);
    gv.DB->Execute("CREATE TEMP TRIGGER LATER_DIVES_DAMAGED AFTER INSERT ON main.DIVEDATA "
                   "BEGIN SELECT fail_after_the_first(); END");
    CommFrm& f = Listed();
    f.Cmd_ItemClick(CmdKey::SelectNew);
    // The first refusal stops the save: nothing more is written to a damaged log, and
    // one message says what went in before it.
    dialogs.ExpectMsg("The unit's settings and 1 of 3 dives were stored; the rest could not be written because \""
                      + LogPath() + "\" is damaged.");
    f.Cmd_ItemClick(CmdKey::SaveDives);
    EXPECT_EQ(Status(), "Saving dives...failed.");
    EXPECT_EQ(Count("Select count(*) from DIVEDATA"), 1);
    EXPECT_EQ(Count("Select count(*) from DC_SETTINGS where DCSERIALNO = 10203"), 1);
}

// Fails each call as a write onto a full disk would.
void FailAsOnAFullDisk(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_error_code(context, SQLITE_FULL);
}

// The dives went in, but their lifetime numbers cannot then be set (a dive of a later date
// must move behind them): one message says what was stored, that the numbers were not
// set and why; the dives stay stored.
TEST_F(CommFrmStoreTest, NumbersThatCannotBeSetAfterTheDivesWentInAreSaidOnce)
{
    test::InsertRow(*gv.DB, "DIVEDATA", {{"LIFETIMEDIVENO", 1}, {"DIVEDATE", "2099/01/01"}, {"DIVETIME", "10:00"}});
    ASSERT_EQ(sqlite3_create_function(gv.DB->Handle(), "fail_as_on_a_full_disk", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                                      nullptr, FailAsOnAFullDisk, nullptr, nullptr),
              SQLITE_OK);
    CommFrm& f = Listed();
    f.Cmd_ItemClick(CmdKey::SelectNew);
    gv.DB->Execute("CREATE TEMP TRIGGER NUMBERS_FAIL BEFORE UPDATE OF LIFETIMEDIVENO ON main.DIVEDATA "
                   "BEGIN SELECT fail_as_on_a_full_disk(); END");
    dialogs.ExpectMsg("The unit's settings and 3 of 3 dives were stored, but their lifetime dive numbers were not "
                      "set.\nThe disk is full.");
    f.Cmd_ItemClick(CmdKey::SaveDives);
    dialogs.VerifyAllUsed();
    EXPECT_EQ(Status(), "Saving dives...completed.");
    EXPECT_EQ(Count("Select count(*) from DIVEDATA"), 4);
    EXPECT_EQ(f.StoredDives().size(), 3u);
}

// A full disk under the transfer: the log cannot grow, so the dives that do not fit in
// its free pages fail to store; each says so with the disk full beneath, and no
// dive is left half-written.
TEST_F(CommFrmStoreTest, AStoreOntoAFullDiskSaysTheSaveFailedAndWhy)
{
    CommFrm& f = Listed();
    f.Cmd_ItemClick(CmdKey::SelectNew);
    const int said = test::RunWithFileSizeLimit(QFileInfo(LogPath()).size(), [&] {
        dialogs.SetFailureHook([](const QString&) {});   // the child's boxes are judged below
        f.Cmd_ItemClick(CmdKey::SaveDives);
        const QStringList texts = dialogs.MessageTexts();
        const bool failed = Status() == "Saving dives...failed.";
        const bool why = !texts.isEmpty() && texts.back().endsWith("\nThe disk is full.");
        const bool road = !texts.isEmpty() && texts.back().startsWith("Error adding new dive.\n");
        return (failed ? 1 : 0) + (why ? 2 : 0) + (road ? 4 : 0);
    });
    EXPECT_EQ(said, 7);
    EXPECT_LT(Count("Select count(*) from DIVEDATA"), 3);
    EXPECT_EQ(gv.DB->Scalar("PRAGMA integrity_check").ToString(), "ok");
}

// The unit's settings, stored as the download starts, say a full disk beneath their
// own message, and the window closes.
TEST_F(CommFrmStoreTest, SettingsStoredOntoAFullDiskSayTheCause)
{
    test::FailWritesAsOnAFullDisk(*gv.DB);
    dialogs.ExpectMsg("Could not save the dive computer settings.\nThe disk is full.");
    Listed();
    dialogs.VerifyAllUsed();
    EXPECT_EQ(Count("Select count(*) from DC_SETTINGS where DCSERIALNO = 10203"), 0);
}

// Crossed pages: the window says so at Start, before the device is read, and nothing is stored.
TEST_F(CommFrmStoreTest, ALogWithCrossedPagesIsRefusedBeforeTheDeviceIsRead)
{
    Reopen([](const QString& path) { test::RootAt(path, "DIVEDETAILS", "DIVEDATA"); });
    const QByteArray before = test::FileBytes(LogPath());
    dialogs.ExpectMsg(DamagedLogText(LogPath()));
    CommFrm& f = Listed();
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(f.M.UnitSerialNo, 0);   // the device was not read
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
    frm.reset();
    gv.DB.reset();
    QFile file(LogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
} // namespace kvl
