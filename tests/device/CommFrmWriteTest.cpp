// Writing the edited settings to the simulated device through the download
// window: the pages the device ends up holding, the clock, and the ways a write
// is refused or fails.
#include "settings/core/SettingsRecords.h"
#include "shell/core/Lookups.h"
#include "tests/device/CommFrmRig.h"

#include <map>

namespace kvl {
namespace {

using settings::NavLegRow;
using settings::SettingsValues;

constexpr int WritePageCommand = 0x40;
constexpr int SetClockCommand = 0x94;

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

class CommFrmWriteTest : public test::CommFrmRig {
protected:
    void SetUp() override
    {
        test::CommFrmRig::SetUp();
        pageFiveBefore = Page(5);
    }

    void EditSet(qint64 systemClock, const std::vector<NavLegRow>& legs)
    {
        settings::WriteSettingsRow(*gv.DB, {kServedModel, settings::EditedSerial},
                                   {{"MAXDEPTH", 200}, {"EDT", 130}, {"PO2", 150}, {"BACKLIGHT", 2},
                                    {"DIVESAMPLE", 3}, {"HOUR", 0}, {"AUDIBLEALARM", -1}, {"FO2", -1},
                                    {"UNITS", 1}, {"WATER", 0}, {"NAVBACKLIGHT", 0}, {"CHRONO", 0},
                                    {"CHRONO_ASCENT_ON_OFF", -1}, {"NAVDIVE", -1}, {"ALTTIME", -1},
                                    {"SYSTEMCLOCK", systemClock}});
        settings::ReplaceLegs(*gv.DB, {kServedModel, settings::EditedSerial}, legs);
    }

    CommFrm& Write()
    {
        CommFrm& f = Open(WriteSettingsMode);
        f.Cmd_ItemClick(CmdKey::Start);
        return f;
    }

    QByteArray Page(int page) const
    {
        const devsim::Page& p = device.PageAt(page);
        return QByteArray(reinterpret_cast<const char*>(p.data()), devsim::PageSize);
    }

    size_t Writes(int page = -1) const { return device.FramesOf(WritePageCommand, page).size(); }

    // The unit's settings row and legs as the log holds them.
    std::pair<SettingsValues, std::vector<NavLegRow>> UnitRows()
    {
        return {settings::ReadSettingsRow(*gv.DB, Unit).value_or(SettingsValues{}), settings::ReadLegs(*gv.DB, Unit)};
    }

    // A settings read of the unit, as the read command makes it.
    void ReadUnit()
    {
        Open(ReadSettingsMode).Cmd_ItemClick(CmdKey::Start);
        frm.reset();
    }

    const settings::SettingsKey Unit{kServedModel, 10203};

    QByteArray pageFiveBefore;
    // 45 degrees for 1:01:01 with both alarms, 300 degrees for 10:00 with none.
    const std::vector<NavLegRow> twoLegs{{1, 45, 3661, -1, -1}, {2, 300, 600, 0, 0}};
    // Four legs fill page 48; page 49 goes out all zeros.
    const std::vector<NavLegRow> fourLegs{{1, 10, 60, 0, 0}, {2, 20, 60, 0, 0}, {3, 30, 60, 0, 0}, {4, 40, 60, 0, 0}};
    // The line a write that stopped after the unit took a page adds to its message.
    const QString mayHold = "\nQX07 may hold part of the new settings; read its settings again before writing.";
};

TEST_F(CommFrmWriteTest, TheDeviceHoldsTheEditedBlockAndLegsAndTheUnitsRowsFollow)
{
    EditSet(settings::KeepDeviceClock, twoLegs);
    const QByteArray pageFortyNine = Page(49);
    CommFrm& f = Write();

    QByteArray block = pageFiveBefore;
    block[0] = 40;                                            // 200 ft
    block[1] = 0;
    block[2] = 30;                                            // 1:30
    block[3] = 1;
    block[8] = char((quint8(pageFiveBefore[8]) & 0x03) | 0xE8);   // units, FO2, alarm, bit 3; 12-hour, salt
    block[11] = char(150);
    block[12] = 10;                                           // back light 10 seconds
    block[14] = char((quint8(pageFiveBefore[14]) & 0x0D) | 0xD0);
    block[15] = 3;
    EXPECT_EQ(Page(5).toHex(' '), block.toHex(' '));
    EXPECT_EQ(Page(48).toHex(' '),
              (Bytes({0x2D, 0x1C, 0x01, 0x01, 0x2C, 0x01, 0x0A, 0x00}) + QByteArray(8, '\0')).toHex(' '));
    EXPECT_EQ(Page(49), pageFortyNine);
    EXPECT_EQ(Writes(5), 1u);
    EXPECT_EQ(Writes(48), 1u);
    EXPECT_EQ(Writes(), 2u);

    EXPECT_EQ(Count("Select MAXDEPTH from DC_SETTINGS where DCSERIALNO = 10203"), 200);
    EXPECT_EQ(Count("Select count(*) from DC_NAV where DCSERIALNO = 10203"), 2);
    EXPECT_EQ(gv.SelectedSerialNo, 10203);
    EXPECT_TRUE(f.CloseTimer->isActive());
}

TEST_F(CommFrmWriteTest, AfterAWriteTheUnitsRowsAreWhatAFreshReadOfTheUnitStores)
{
    EditSet(settings::KeepDeviceClock, twoLegs);
    settings::WriteSettingsRow(*gv.DB, {kServedModel, settings::EditedSerial}, {{"MAXDEPTH", 100}, {"DTR", 7}});
    CommFrm& f = Write();
    EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
    EXPECT_TRUE(f.SettingsWritten());
    const auto written = UnitRows();
    EXPECT_EQ(settings::ValueOf(written.first, "MAXDEPTH").ToLong(), 100);
    EXPECT_EQ(settings::ValueOf(written.first, "DTR").ToLong(), 15) << "the unit keeps its own DTR";
    frm.reset();

    ReadUnit();
    const auto read = UnitRows();
    EXPECT_EQ(written.first, read.first);
    EXPECT_EQ(written.second, read.second);
    ASSERT_EQ(read.second.size(), 2u);
    EXPECT_EQ(read.second[0].HEADING.ToLong(), 45);
}

// The edited set without legs: only page 5 goes out, and the unit's legs stay as the unit holds them.
struct NoLegs {
    const char* fixture;
    size_t unitLegs;
};

class NoLegsTest : public CommFrmWriteTest, public ::testing::WithParamInterface<NoLegs> {};

TEST_P(NoLegsTest, OnlyTheSettingsPageIsWrittenAndReadBack)
{
    LoadDevice(GetParam().fixture);
    pageFiveBefore = Page(5);
    const QByteArray legPage = Page(48);
    EditSet(settings::KeepDeviceClock, {});
    CommFrm& f = Write();
    EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
    EXPECT_EQ(Writes(), 1u);
    EXPECT_EQ(Writes(5), 1u);
    EXPECT_EQ(Page(5)[0], 40);
    EXPECT_EQ(Page(48), legPage);
    const settings::SettingsKey unit{kServedModel, f.M.UnitSerialNo};
    EXPECT_EQ(settings::ReadLegs(*gv.DB, unit).size(), GetParam().unitLegs);
    EXPECT_EQ(settings::ValueOf(*settings::ReadSettingsRow(*gv.DB, unit), "MAXDEPTH").ToLong(), 200);
}

INSTANTIATE_TEST_SUITE_P(Units, NoLegsTest,
                         ::testing::Values(NoLegs{"empty.json", 0}, NoLegs{"three_dives.json", 4}),
                         [](const ::testing::TestParamInfo<NoLegs>& row) {
                             return row.param.unitLegs == 0 ? std::string("UnitWithoutLegs")
                                                            : std::string("UnitWithLegs");
                         });

TEST_F(CommFrmWriteTest, AMissingEditedSetIsSaidAndNothingIsSent)
{
    ReadUnit();
    const auto before = UnitRows();
    dialogs.ExpectMsg("QX07 Settings data is missing. Process is terminated.");
    CommFrm& f = Write();
    EXPECT_EQ(Writes(), 0u);
    EXPECT_TRUE(f.M.CloseRequested);
    EXPECT_EQ(UnitRows().first, before.first);
    EXPECT_EQ(UnitRows().second, before.second);
}

class ClockFrameTest : public CommFrmWriteTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClockFrameTest, TheClockIsSetOnlyWhenTheRowAsksForIt)
{
    EditSet(GetParam(), twoLegs);
    Write();
    const auto clockFrames = device.FramesOf(SetClockCommand);
    EXPECT_EQ(clockFrames.size(), GetParam() == settings::SetDeviceClock ? 1u : 0u);
    if (!clockFrames.empty()) {
        const auto& frames = device.Frames();
        EXPECT_EQ(frames.back().command(), SetClockCommand) << "after the last page was verified";
    }
}

INSTANTIATE_TEST_SUITE_P(SystemClock, ClockFrameTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return row.param == 1 ? std::string("Set") : std::string("Kept");
                         });

struct FailedWrite {
    const char* name;
    const char* fault;
    const char* message;
    size_t writesOfPageFive;
    size_t writesOfPageFortyEight;
    bool unitTookAPage;   // the message adds that the unit may hold part of the new settings
};

void PrintTo(const FailedWrite& write, std::ostream* os)
{
    *os << write.name;
}

class FailedWriteTest : public CommFrmWriteTest, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(FailedWriteTest, StopsAtThePageWithNoClockNoSuccessAndTheUnitsRowsAsTheyWere)
{
    ReadUnit();
    const auto before = UnitRows();
    EditSet(settings::SetDeviceClock, twoLegs);
    settings::WriteSettingsRow(*gv.DB, {kServedModel, settings::EditedSerial}, {{"MAXDEPTH", 25}});
    AddFault(GetParam().fault);
    dialogs.ExpectMsg(GetParam().message + (GetParam().unitTookAPage ? mayHold : QString()));
    CommFrm& f = Write();
    EXPECT_EQ(Writes(5), GetParam().writesOfPageFive);
    EXPECT_EQ(Writes(48), GetParam().writesOfPageFortyEight);
    EXPECT_FALSE(f.SettingsWritten());
    EXPECT_EQ(UnitRows().first, before.first);
    EXPECT_EQ(UnitRows().second, before.second);
    EXPECT_TRUE(device.FramesOf(SetClockCommand).empty());
    EXPECT_NE(f.Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
    EXPECT_FALSE(f.M.Busy);
    EXPECT_FALSE(f.CloseTimer->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedWriteTest,
    ::testing::Values(
        FailedWrite{"NoAcknowledge", "noack:command=0x40,page=5", "Error Writing Setting to QX07", 5, 0, false},
        FailedWrite{"ReadBackDiffers", "readback:page=5", "Read/Write data error.", 1, 0, true},
        // The transfer's own reads of page 5 come first, twice.
        FailedWrite{"ReadBackTimesOut", "noreply:command=0x20,page=5,skip=2", "Reading back time out.", 1, 0, true},
        FailedWrite{"ReadBackKeepsFailingItsSum", "badsum:page=5,skip=2", "Reading back error.", 1, 0, true},
        FailedWrite{"LegPageNotAcknowledged", "noack:command=0x40,page=48", "Error Writing Setting to QX07", 1, 5, true},
        FailedWrite{"LegPageReadBackDiffers", "readback:page=48", "Read/Write data error.", 1, 1, true},
        FailedWrite{"LegPageReadBackKeepsFailingItsSum", "badsum:page=48,skip=2", "Reading back error.", 1, 1, true},
        // The reads after the last page: page 4 as read at the start, page 48 as written.
        FailedWrite{"LastReadOfPage4KeepsFailingItsSum", "badsum:page=4,skip=2", "Reading back error.", 1, 1, true},
        FailedWrite{"LastReadsOfPage48AgreeOnOtherBytes", "twobits:page=48,at=1/2,bit=0,skip=3", "Read/Write data error.",
                    1, 1, true}),
    [](const ::testing::TestParamInfo<FailedWrite>& row) { return std::string(row.param.name); });

// A bit of a write frame's page number hit on the line: the page lands elsewhere,
// and the read-back of the page meant still matches (its old bytes equal the new).
struct FlippedPage {
    const char* name;
    const char* fault;
    bool sameSetWrittenBefore;   // so that page 5 already holds what is sent
};

void PrintTo(const FlippedPage& page, std::ostream* os)
{
    *os << page.name;
}

class FlippedPageTest : public CommFrmWriteTest, public ::testing::WithParamInterface<FlippedPage> {};

TEST_P(FlippedPageTest, IsFoundByTheLastReadsAndEndsTheWriteAsAMismatch)
{
    EditSet(settings::SetDeviceClock, GetParam().sameSetWrittenBefore ? twoLegs : fourLegs);
    if (GetParam().sameSetWrittenBefore) {
        ASSERT_EQ(Write().Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
        frm.reset();
    } else {
        ReadUnit();
    }
    const auto before = UnitRows();
    const size_t clockFrames = device.FramesOf(SetClockCommand).size();
    const size_t writes = Writes();
    AddFault(GetParam().fault);
    dialogs.ExpectMsg("Read/Write data error." + mayHold);
    CommFrm& f = Write();
    EXPECT_EQ(Writes() - writes, GetParam().sameSetWrittenBefore ? 2u : 3u) << "no page is written again";
    EXPECT_FALSE(f.SettingsWritten());
    EXPECT_NE(f.Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
    EXPECT_EQ(device.FramesOf(SetClockCommand).size(), clockFrames);
    EXPECT_FALSE(f.CloseTimer->isActive());
    EXPECT_EQ(UnitRows().first, before.first);
    EXPECT_EQ(UnitRows().second, before.second);
}

INSTANTIATE_TEST_SUITE_P(Line, FlippedPageTest,
                         ::testing::Values(FlippedPage{"LegPage49WrittenTo48", "pageflip:page=49,mask=1,count=1", false},
                                           FlippedPage{"SettingsPage5WrittenTo4", "pageflip:page=5,mask=1,count=1", true}),
                         [](const ::testing::TestParamInfo<FlippedPage>& row) { return std::string(row.param.name); });

TEST_F(CommFrmWriteTest, AfterTheLastPageEveryLogPageIsReadOnceMoreBeforeTheClockIsSet)
{
    EditSet(settings::SetDeviceClock, twoLegs);
    Write();
    const auto& frames = device.Frames();
    const auto lastWrite = std::find_if(frames.rbegin(), frames.rend(),
                                        [](const devsim::FrameRecord& r) { return r.command() == WritePageCommand; });
    ASSERT_NE(lastWrite, frames.rend());
    std::vector<int> after;
    for (auto it = lastWrite.base(); it != frames.end(); ++it)
        after.push_back(it->command() == SetClockCommand ? -1 : it->page());
    std::vector<int> expected = {48, 0, 1, 2, 3, 4, 5};   // the read-back of page 48, then the log pages
    for (int p = 48; p <= 60; ++p)
        expected.push_back(p);
    expected.push_back(-1);
    EXPECT_EQ(after, expected);
}

// Two bit errors that cancel in the sum, in one read of page 5 at the start: the
// block is built on the copy two reads agree on, so the bytes the form does not
// set go back to the unit as it holds them.
TEST_F(CommFrmWriteTest, TheBlockIsBuiltOnTheAgreedCopyOfPageFive)
{
    EditSet(settings::KeepDeviceClock, twoLegs);
    AddFault("twobits:page=5,at=5/1,bit=4,count=1");
    CommFrm& f = Write();
    EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
    for (int k : {4, 5, 6, 7, 9, 10, 13})
        EXPECT_EQ(Page(5)[k], pageFiveBefore[k]) << "byte " << k;
    EXPECT_EQ(settings::ValueOf(UnitRows().first, "TURNPSI").ToLong(), 1500);
}

// The unit's legs stored after a write that sends no leg page come from the reads
// after the last page, never from a damaged read at the start.
TEST_F(CommFrmWriteTest, TheUnitsLegsStoredAfterAWriteAreTheLegsItHolds)
{
    EditSet(settings::KeepDeviceClock, {});
    AddFault("twobits:page=48,at=9/13,bit=7,count=1");   // leg 3: 180 degrees would read 52
    CommFrm& f = Write();
    EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
    const auto legs = UnitRows().second;
    ASSERT_EQ(legs.size(), 4u);
    EXPECT_EQ(legs[2].HEADING.ToLong(), 180);
    EXPECT_EQ(legs[3].HEADING.ToLong(), 270);
}

// One fault of the line in a read-back of a page just written or in the reads after
// the last page: the page is read again, the write completes (a whole write is
// never said failed), and the unit's rows are the pages read back.
struct RecoveredLastRead {
    const char* name;
    const char* fault;
};

void PrintTo(const RecoveredLastRead& read, std::ostream* os)
{
    *os << read.name;
}

class RecoveredLastReadTest : public CommFrmWriteTest, public ::testing::WithParamInterface<RecoveredLastRead> {};

TEST_P(RecoveredLastReadTest, TheWriteCompletesAndTheUnitsRowsAreStored)
{
    ReadUnit();
    EditSet(settings::KeepDeviceClock, twoLegs);
    AddFault(GetParam().fault);
    CommFrm& f = Write();
    EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
    EXPECT_TRUE(f.SettingsWritten());
    EXPECT_EQ(Writes(), 2u) << "no page is written again";
    const auto [row, legs] = UnitRows();
    EXPECT_EQ(settings::ValueOf(row, "MAXDEPTH").ToLong(), 200);
    EXPECT_EQ(legs, (std::vector<NavLegRow>{{1, 45, 3661, -1, -1}, {2, 300, 600, 0, 0}}));
    frm.reset();
    ReadUnit();
    EXPECT_EQ(UnitRows().first, row) << "what was stored is what the unit holds";
}

// Pages 4, 5 and 48 are read twice by the transfer's log read, pages 5 and 48 once
// more by their read-backs.
INSTANTIATE_TEST_SUITE_P(
    Line, RecoveredLastReadTest,
    ::testing::Values(RecoveredLastRead{"FailedSumOfTheSettingsPagesReadBack", "badsum:page=5,skip=2,count=1"},
                      RecoveredLastRead{"FailedSumOfALegPagesReadBack", "badsum:page=48,skip=2,count=1"},
                      RecoveredLastRead{"ShortReadBack", "short:page=48,bytes=9,skip=2,count=1"},
                      RecoveredLastRead{"CompensatingPairInAReadBack", "twobits:page=48,at=1/2,bit=0,skip=2,count=1"},
                      RecoveredLastRead{"FailedSumOfAPageAsRead", "badsum:page=4,skip=2,count=1"},
                      RecoveredLastRead{"FailedSumOfAPageAsWritten", "badsum:page=48,skip=3,count=1"},
                      RecoveredLastRead{"ShortReply", "short:page=48,bytes=9,skip=3,count=1"},
                      RecoveredLastRead{"OverlongReply", "glue:page=4,skip=2,count=1"},
                      RecoveredLastRead{"Silence", "noreply:page=4,skip=2,count=1"},
                      RecoveredLastRead{"CompensatingPair", "twobits:page=48,at=1/2,bit=0,skip=3,count=1"}),
    [](const ::testing::TestParamInfo<RecoveredLastRead>& row) { return std::string(row.param.name); });

// Close pressed while the host waits for the reply to a frame: the moment is the
// frame, the `nth` of its command and page that the unit takes after the write's
// first frame (or from the start, for a moment before any write).
struct CloseMoment {
    const char* name;
    int command;
    int page;
    bool afterAWrite;          // counted from the write's first frame on
    int nth;
    std::vector<int> changed;  // the pages the unit then holds changed
};

void PrintTo(const CloseMoment& moment, std::ostream* os)
{
    *os << moment.name;
}

class CloseDuringWriteTest : public CommFrmWriteTest, public ::testing::WithParamInterface<CloseMoment> {
protected:
    // Presses Close once the unit takes the frame of the moment; the frames the
    // unit had then.
    void CloseAt(const CloseMoment& m)
    {
        sim.afterReceive = [this, m] {
            if (closedAt > 0 || !frm)
                return;
            const auto& frames = device.Frames();
            int seen = 0;
            bool writing = !m.afterAWrite;
            for (const auto& frame : frames) {
                writing = writing || frame.command() == WritePageCommand;
                if (writing && frame.command() == m.command && frame.page() == m.page)
                    ++seen;
            }
            if (seen < m.nth)
                return;
            closedAt = frames.size();
            frm->mnuClose_Click();
        };
    }
    size_t closedAt = 0;
};

TEST_P(CloseDuringWriteTest, NothingIsSentAfterCloseAndTheDiverHearsWhatTheUnitMayHold)
{
    const CloseMoment& m = GetParam();
    ReadUnit();
    const auto before = UnitRows();
    std::map<int, QByteArray> pagesBefore;
    for (int page : {5, 48, 49})
        pagesBefore[page] = Page(page);
    // Six legs: pages 5, 48 and 49 to write.
    EditSet(settings::SetDeviceClock, {{1, 10, 60, 0, 0}, {2, 20, 60, 0, 0}, {3, 30, 60, 0, 0}, {4, 40, 60, 0, 0},
                                       {5, 50, 60, -1, 0}, {6, 60, 60, 0, -1}});
    if (!m.changed.empty() || m.afterAWrite)
        dialogs.ExpectMsg("QX07 may hold part of the new settings; read its settings again before writing.");
    CloseAt(m);
    CommFrm& f = Write();

    ASSERT_GT(closedAt, 0u) << "Close was never pressed";
    const auto& frames = device.Frames();
    for (size_t i = closedAt; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].command(), 0x98) << "frame " << i << " of page " << frames[i].page() << " after Close";
    for (const auto& [page, bytes] : pagesBefore) {
        const bool changed = std::find(m.changed.begin(), m.changed.end(), page) != m.changed.end();
        EXPECT_EQ(Page(page) != bytes, changed) << "page " << page;
    }
    EXPECT_FALSE(f.SettingsWritten());
    EXPECT_NE(f.Cmd->Items(CmdKey::Message).Text(), "Writing Setting to QX07...Completed!");
    EXPECT_EQ(UnitRows().first, before.first);
    EXPECT_EQ(UnitRows().second, before.second);
    EXPECT_TRUE(f.CloseTimer->isActive()) << "the window closes once the write has ended";
    EXPECT_FALSE(f.M.Busy);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CloseDuringWriteTest,
    ::testing::Values(CloseMoment{"DuringTheReadOfTheUnit", 0x20, 5, false, 1, {}},
                      CloseMoment{"AtTheFirstWrite", WritePageCommand, 5, true, 1, {5}},
                      CloseMoment{"DuringTheSettingsPagesReadBack", 0x20, 5, true, 1, {5}},
                      CloseMoment{"DuringALegPagesReadBack", 0x20, 48, true, 1, {5, 48}},
                      CloseMoment{"AtTheLastWrite", WritePageCommand, 49, true, 1, {5, 48, 49}},
                      CloseMoment{"DuringTheFinalPass", 0x20, 0, true, 1, {5, 48, 49}},
                      CloseMoment{"AtTheFinalPassLastPage", 0x20, 60, true, 1, {5, 48, 49}}),
    [](const ::testing::TestParamInfo<CloseMoment>& row) { return std::string(row.param.name); });

TEST_F(CommFrmWriteTest, FiftyTwoLegsAreRefusedBeforeAnythingIsSent)
{
    std::vector<NavLegRow> legs;
    for (int n = 1; n <= 52; ++n)
        legs.push_back({n, n, 60, 0, 0});
    EditSet(settings::SetDeviceClock, legs);
    dialogs.ExpectMsg("Too many navigation legs (51 at most). Nothing was written to the Radarar Edeze.");
    Write();
    EXPECT_EQ(Writes(), 0u);
    EXPECT_TRUE(device.FramesOf(SetClockCommand).empty());
    EXPECT_EQ(Page(5), pageFiveBefore);
}

} // namespace
} // namespace kvl
