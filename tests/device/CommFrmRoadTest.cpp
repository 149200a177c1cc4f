// The download window against the simulated device, in process: listing the
// device's dives, ticking them, saving them into the log, and closing.
#include "platform/folders/Folders.h"
#include "tests/device/CommFrmRig.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>

namespace kvl {
namespace {

class CommFrmRoadTest : public test::CommFrmRig {};

TEST_F(CommFrmRoadTest, StartListsTheDevicesDivesAndStoresTheUnitsSettings)
{
    CommFrm& f = Listed();
    EXPECT_EQ(Keys(), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(f.DivesList->Items("1").Caption(), "Dive Date: 04/06/09, Dive Time: 09:15, Dive No.: 01");
    EXPECT_EQ(f.M.UnitSerialNo, 10203);
    EXPECT_EQ(Count("Select count(*) from DC_SETTINGS where DCSERIALNO = 10203"), 1);
    EXPECT_EQ(Count("Select count(*) from DC_NAV where DCSERIALNO = 10203"), 4);
    EXPECT_TRUE(f.SetAwakeTimer->isActive());
}

// The window is built at once, and the interface's test and the device's sleep run once
// it shows, on the real clock: the window answers during their pauses, its commands stay
// on, and one given meanwhile runs once they have ended.
TEST_F(CommFrmRoadTest, TheOpeningsTestRunsOnceTheWindowShowsWhileItAnswers)
{
    SteadyClock steady(0.01);
    for (const bool startDuringTheTest : {false, true}) {
        SCOPED_TRACE(startDuringTheTest ? "Start during the test" : "Start after it");
        const size_t testsBefore = device.FramesOf(CmdTest).size();
        gv.CommMode = DownloadMode;
        frm = std::make_unique<CommFrm>(port, steady);
        CommFrm& f = *frm;
        f.show();
        EXPECT_EQ(device.FramesOf(CmdTest).size(), testsBefore) << "nothing sent while the window is built";
        EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "");
        bool answeredDuringTheTest = false, startOn = false;   // posted after the window's own start of the test
        QTimer::singleShot(0, [&] {
            answeredDuringTheTest = f.RoutineRunning();
            startOn = f.Cmd->Items(CmdKey::Start).Enabled();
            if (startDuringTheTest)
                f.Cmd_ItemClick(CmdKey::Start);
        });
        for (int turn = 0; turn < 1000 && (f.Cmd->Items(CmdKey::Message).Text().isEmpty() || f.RoutineRunning());
             ++turn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        EXPECT_TRUE(answeredDuringTheTest);
        EXPECT_TRUE(startOn);
        EXPECT_TRUE(f.M.VavedaverFound);
        EXPECT_EQ(device.FramesOf(CmdTest).size(), testsBefore + 1);
        EXPECT_FALSE(device.FramesOf(CmdSleep).empty());
        if (!startDuringTheTest) {
            EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "USB Vavedaver FOUND.");
            EXPECT_EQ(f.focusWidget(), static_cast<QWidget*>(f.Cmd->Button(CmdKey::Start)))
                << "the keys stand on Start";
            f.Cmd_ItemClick(CmdKey::Start);
        }
        EXPECT_EQ(Keys(), (std::vector<QString>{"1", "2", "3"}));
        EXPECT_EQ(device.FramesOf(CmdTest).size(), testsBefore + 1) << "the interface is tested once";
        frm.reset();   // before the clock it runs on
    }
}

TEST_F(CommFrmRoadTest, TickingADiveAddsOneStatusLineAndUntickingRemovesIt)
{
    CommFrm& f = Listed();
    f.DivesList->ClickItem("2");
    f.DivesList->ClickItem("2");
    f.DivesList->ClickItem("2");
    EXPECT_EQ(Keys(), (std::vector<QString>{"1", "2", "3", "1002"}));
    EXPECT_EQ(f.DivesList->Items("1002").Caption(), "Status: In queue.");
    EXPECT_EQ(f.DivesList->Items("1002").Color(), QColor(0, 128, 0));
    f.DivesList->ClickItem("2");
    EXPECT_EQ(Keys(), (std::vector<QString>{"1", "2", "3"}));
}

TEST_F(CommFrmRoadTest, SavingStoresTheTickedDivesLockedWithTheirRowsAndKeepsTheUnitAwake)
{
    CommFrm& f = Listed();
    f.Cmd_ItemClick(CmdKey::SelectNew);
    f.Cmd_ItemClick(CmdKey::SaveDives);
    EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "Saving dives...completed.");
    EXPECT_EQ(Count("Select count(*) from DIVEDATA where MODELSERNO = 10203"), 3);
    EXPECT_EQ(Count("Select DATATYPE from DIVEDATA where DIVENO = 2"), 17);
    EXPECT_EQ(Count("Select STIME = '01:25' from DIVEDATA where DIVENO = 2"), 1);
    EXPECT_EQ(Count("Select count(*) from DIVEDETAILS where DIVEID = (select DIVEID from DIVEDATA where DIVENO = 1)"), 9);
    EXPECT_EQ(Count("Select count(*) from DIVE_DC_SETTINGS"), 3);
    EXPECT_EQ(gv.DB->Scalar("Select group_concat(LIFETIMEDIVENO) from (select LIFETIMEDIVENO from DIVEDATA order by 1)")
                  .ToString(),
              "1,2,3");
    EXPECT_TRUE(gv.DivesAdded);
    for (const devsim::PlacedDive& dive : built.dives)   // the next dive's first page is read ahead, once
        EXPECT_EQ(device.FramesOf(0x20, dive.startPage).size(), 1u) << dive.number;
    EXPECT_TRUE(QFile::exists(f.DownloadFilePath));
    EXPECT_TRUE(f.SetAwakeTimer->isActive());

    // The window opened again on the same device lists them disabled, and "SelectNew" ticks none.
    frm.reset();
    CommFrm& again = Listed();
    again.Cmd_ItemClick(CmdKey::SelectNew);
    for (const QString key : {"1", "2", "3"}) {
        EXPECT_FALSE(again.DivesList->Items(key).Enabled()) << qPrintable(key);
        EXPECT_FALSE(again.DivesList->Items(key).Ticked()) << qPrintable(key);
    }
}

TEST_F(CommFrmRoadTest, AnArchiveThatCannotBeSavedSaysTheDivesWereStored)
{
    CommFrm& f = Listed();
    f.Cmd_ItemClick(CmdKey::SelectNew);
    ASSERT_TRUE(QDir(ProgramFolder() + "/data").removeRecursively());
    dialogs.SetFailureHook([](const QString&) {});   // the path holds the time of the save: judged below
    f.Cmd_ItemClick(CmdKey::SaveDives);
    ASSERT_FALSE(dialogs.MessageTexts().isEmpty());
    EXPECT_EQ(dialogs.MessageTexts().back(),
              "Error saving dive data.\nThe dives were stored in the log; their archive copy \""
                  + QDir::toNativeSeparators(f.DownloadFilePath) + "\" was not saved.");
    EXPECT_EQ(Count("Select count(*) from DIVEDATA where MODELSERNO = 10203"), 3);
    EXPECT_FALSE(QFile::exists(f.DownloadFilePath));
}

TEST_F(CommFrmRoadTest, CloseSendsTwoSleepFramesAndRemovesTheArchive)
{
    CommFrm& f = Listed();
    f.Cmd_ItemClick(CmdKey::SelectAll);
    f.Cmd_ItemClick(CmdKey::SaveDives);
    const QString archive = f.DownloadFilePath;
    ASSERT_TRUE(QFile::exists(archive));
    const auto sleepsBefore = device.FramesOf(0x98).size();
    Close();
    EXPECT_EQ(device.FramesOf(0x98).size() - sleepsBefore, 2u);
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(CommFrmRoadTest, ReadSettingsStoresTheUnitAndAsksToClose)
{
    CommFrm& f = Open(ReadSettingsMode);
    f.Cmd_ItemClick(CmdKey::Start);
    EXPECT_EQ(Count("Select MAXDEPTH from DC_SETTINGS where DCSERIALNO = 10203"), 130);
    EXPECT_EQ(gv.SelectedSerialNo, 10203);
    EXPECT_TRUE(f.M.CloseRequested);
    EXPECT_TRUE(f.CloseTimer->isActive());
}

// Two bit errors in one read of page 5 that cancel in its sum (130 ft would read
// 450 ft, EDT 45 would read 13): the unit's row is stored from the copy that two
// reads agree on.
class DamagedSettingsRead : public CommFrmRoadTest, public ::testing::WithParamInterface<quint8> {};

TEST_P(DamagedSettingsRead, StoresTheUnitsRowAsTheUnitHoldsIt)
{
    AddFault("twobits:page=5,at=1/3,bit=5,count=1");
    Open(GetParam()).Cmd_ItemClick(CmdKey::Start);
    EXPECT_EQ(device.FramesOf(0x20, 5).size(), 3u);
    EXPECT_EQ(Count("Select MAXDEPTH from DC_SETTINGS where DCSERIALNO = 10203"), 130);
    EXPECT_EQ(Count("Select EDT from DC_SETTINGS where DCSERIALNO = 10203"), 45);
}

INSTANTIATE_TEST_SUITE_P(Transfers, DamagedSettingsRead, ::testing::Values(ReadSettingsMode, DownloadMode),
                         [](const ::testing::TestParamInfo<quint8>& row) {
                             return row.param == DownloadMode ? std::string("Download") : std::string("ReadSettings");
                         });

// Index entry bytes that make no dive (as a hostile unit or a damaged line would
// send them twice alike): the dive is refused, never stored, and its line says it
// came damaged, not as a value the diver typed.
struct UnmadeDive {
    const char* name;
    const char* fault;     // hits the first index entry
    const char* listed;    // the dive's line in the list
};

class UnmadeDiveTest : public CommFrmRoadTest, public ::testing::WithParamInterface<UnmadeDive> {};

TEST_P(UnmadeDiveTest, IsRefusedAsDamagedOverTheCable)
{
    AddFault(GetParam().fault);
    CommFrm& f = Listed();
    EXPECT_EQ(f.DivesList->Items("1").Caption(), GetParam().listed);
    f.Cmd_ItemClick(CmdKey::SelectAll);
    f.Cmd_ItemClick(CmdKey::SaveDives);
    EXPECT_EQ(f.DivesList->Items("1001").Caption(), DamagedDiveStatus);
    EXPECT_EQ(Count("Select count(*) from DIVEDATA"), 2);
    EXPECT_EQ(Count("Select count(*) from DIVEDATA where DIVENO = 1"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UnmadeDiveTest,
    ::testing::Values(UnmadeDive{"NoSuchMinute", "byte:page=64,at=3,value=226",   // not stored at "09:226"
                                 "Dive Date: 04/06/09, Dive Time: 09:226, Dive No.: 01"},
                      UnmadeDive{"StartOffTheRing", "byte:page=64,at=5,value=5",   // its first page 5, no profile page
                                 "Dive Date: 04/06/09, Dive Time: 09:15, Dive No.: 01"}),
    [](const ::testing::TestParamInfo<UnmadeDive>& row) { return std::string(row.param.name); });

TEST_F(CommFrmRoadTest, StartWithoutTheInterfaceSaysSo)
{
    portEnv.reset();   // the old value comes back before the new one is set
    portEnv = std::make_unique<test::ScopedEnv>("KVL_PORT", QByteArray("/nonexistent/port"));
    CommFrm& f = Open(DownloadMode);
    dialogs.ExpectMsg("USB Vavedaver NOT FOUND. Process is terminated.");
    f.Cmd_ItemClick(CmdKey::Start);
    EXPECT_TRUE(Keys().empty());
}

} // namespace
} // namespace kvl
